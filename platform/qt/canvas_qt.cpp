/*
 * Draws the canvas's pen, brush, text and pixel calls through a QPainter, in device coordinates
 * found by adding the origin of the canvas state to each canvas coordinate. The Set calls only
 * record into state_. Each drawing call then runs Prepare, which turns that state into the
 * painter's composition mode, pen, brush and background just before it draws. Text first runs
 * PrepareFont, which builds the Qt font lazily after SetFont. Shapes are clipped against a box
 * around the device before Qt sees their coordinates, and QtRasterCanvas paints on a 32-bit RGB
 * image whose fills, single pixels and pixel rows it writes straight into the scan lines.
 */
#include "platform/qt/canvas_qt.h"

#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/canvas_clip.h"

namespace brel {

namespace {

// Only the three channels are copied, so the colour is always fully opaque.
QColor ToQColor(Rgb c) { return QColor(c.r, c.g, c.b); }

QRgb ToQRgb(Rgb c) { return qRgb(c.r, c.g, c.b); }

// The dash patterns of a one-pixel styled pen, in pixels: on, off, ...
QList<qreal> DashPattern(PenStyle style) {
  // Any other style, solid and null included, gets an empty pattern; Prepare asks for one only for
  // a non-solid one-pixel pen, and a null pen never reaches it.
  switch (style) {
    case PenStyle::kDash: return {18, 6};
    case PenStyle::kDot: return {3, 3};
    case PenStyle::kDashDot: return {9, 6, 3, 6};
    case PenStyle::kDashDotDot: return {9, 3, 3, 3, 3, 3};
    default: return {};
  }
}

// Angle (degrees, counter-clockwise on the screen) of the ellipse parameter whose
// point lies on the radial from the centre through (x, y).
double ParametricAngle(double cx, double cy, double rx, double ry, double x, double y) {
  // Screen y grows downward, hence the minus, and scaling by the radii undoes the ellipse's
  // stretch. Example: centre (0, 0), rx 2, ry 1 and the point (2, -1) give atan2(2, 2), 45
  // degrees, whose ellipse point (1.41, -0.71) lies on that same radial.
  return std::atan2(-(y - cy) * rx, (x - cx) * ry) * 180.0 / std::numbers::pi;
}

}  // namespace

// An empty name, or one containing a gothic or mincho marker in Japanese or Latin letters, maps to
// an IPA gothic face, so a mincho request also gets gothic; any other name is passed to Qt
// unchanged.
QString CanvasFontFamily(const std::string& face) {
  QString name = QString::fromStdString(face);
  if (name.isEmpty() || name.contains(QStringLiteral("ゴシック")) || name.contains(QStringLiteral("明朝")) ||
      name.contains(QStringLiteral("Gothic"), Qt::CaseInsensitive) ||
      name.contains(QStringLiteral("Mincho"), Qt::CaseInsensitive)) {
    // A full- or half-width P anywhere in the name picks the proportional face.
    bool proportional = name.contains(QStringLiteral("Ｐ")) || name.contains(QStringLiteral("P"));
    return proportional ? QStringLiteral("IPAPGothic") : QStringLiteral("IPAGothic");
  }
  return name;
}

QtPainterCanvas::QtPainterCanvas(QPainter& painter, const CanvasDevice& device)
    : painter_(painter), device_(device) {
  // Shapes and text are drawn with hard pixel edges, matching the canvas's whole-pixel
  // coordinates.
  painter_.setRenderHint(QPainter::Antialiasing, false);
  painter_.setRenderHint(QPainter::TextAntialiasing, false);
  // XOR drawing needs the engine's raster-op modes; without an engine, or with one lacking them,
  // Prepare falls back to normal drawing.
  xorSupported_ = painter_.paintEngine() && painter_.paintEngine()->hasFeature(QPaintEngine::RasterOpModes);
}

void QtPainterCanvas::SetPen(PenStyle style, int width, Rgb colour) {
  state_.penStyle = style;
  state_.penWidth = width;
  state_.penColour = colour;
}

void QtPainterCanvas::SetBrush(bool solid, Rgb colour) {
  state_.brushSolid = solid;
  state_.brushColour = colour;
}

void QtPainterCanvas::SetRasterOp(RasterOp op) { state_.rasterOp = op; }

void QtPainterCanvas::SetBackground(BackgroundMode mode, Rgb colour) {
  state_.backgroundMode = mode;
  state_.backgroundColour = colour;
}

void QtPainterCanvas::SetTextColour(Rgb colour) { state_.textColour = colour; }

void QtPainterCanvas::SetFont(const CanvasFont& font) {
  state_.font = font;
  // The Qt font is rebuilt on the next TextOut, not here.
  fontReady_ = false;
}

// The Qt font is made when text is first drawn in it, so a canvas that draws no
// text needs no font database.
void QtPainterCanvas::PrepareFont() {
  if (fontReady_) return;
  fontReady_ = true;
  const CanvasFont& font = state_.font;
  qfont_ = QFont(CanvasFontFamily(font.face));
  qfont_.setStyleStrategy(QFont::NoAntialias);
  // Weights outside 1 to 1000 are clamped into the range QFont accepts.
  qfont_.setWeight(static_cast<QFont::Weight>(std::clamp(font.weight, 1, 1000)));
  // The cell height asked for is ascent + descent, which is more than the em
  // size Qt's pixel size sets: scale by em / (ascent + descent), measured once
  // per face and weight (text switches between two heights all the time).
  const QString key = qfont_.family() + QLatin1Char('/') + QString::number(font.weight);
  auto known = cellPerEm_.find(key);
  if (known == cellPerEm_.end()) {
    QFont reference = qfont_;
    reference.setPixelSize(1000);
    // Measured at 1000 pixels so rounding in the metrics barely moves the ratio, and against the
    // painter's device so its resolution is used.
    QFontMetricsF referenceMetrics(reference, painter_.device());
    known = cellPerEm_.insert(key, (referenceMetrics.ascent() + referenceMetrics.descent()) / 1000.0);
  }
  const double cellPerEm = known.value();
  // A negative height asks for the same cell as a positive one. Example: ascent + descent of 1150
  // at 1000 pixels gives 1.15, and a height of -20 gives round(20 / 1.15) = 17 pixels.
  int cell = std::abs(font.height);
  // A zero or negative ratio falls back to 1, and the pixel size is at least 1.
  qfont_.setPixelSize(std::max(1, static_cast<int>(std::lround(cell / (cellPerEm > 0.0 ? cellPerEm : 1.0)))));
  // TextOut draws at this ascent, so the given point is the top of the cell, not the baseline.
  fontAscent_ = QFontMetricsF(qfont_, painter_.device()).ascent();
}

void QtPainterCanvas::SetOrigin(int x, int y) {
  state_.originX = x;
  state_.originY = y;
}

void QtPainterCanvas::Prepare(Ink ink) {
  // Every drawing call sets the composition mode again, because FillSolidRect and PutPixelRow
  // switch the painter to source-over directly.
  painter_.setCompositionMode(state_.rasterOp == RasterOp::kXor && xorSupported_
                                  ? QPainter::RasterOp_SourceXorDestination
                                  : QPainter::CompositionMode_SourceOver);
  // Brush-only drawing and the null pen style both draw with no outline.
  if (ink == Ink::kBrush || state_.penStyle == PenStyle::kNull) {
    painter_.setPen(Qt::NoPen);
  } else {
    QPen pen(ToQColor(state_.penColour));
    if (state_.penWidth > 1) {
      // A wide pen draws solid with round ends, whatever its style.
      pen.setWidth(state_.penWidth);
      pen.setCapStyle(Qt::RoundCap);
      pen.setJoinStyle(Qt::RoundJoin);
    } else {
      // Width 0 is Qt's cosmetic pen, one device pixel wide whatever the transform.
      pen.setWidth(0);
      pen.setCapStyle(Qt::FlatCap);  // the end pixel of a line stays out
      pen.setJoinStyle(Qt::MiterJoin);
      if (state_.penStyle != PenStyle::kSolid) pen.setDashPattern(DashPattern(state_.penStyle));
    }
    painter_.setPen(pen);
  }
  // Set only when they change: a painter takes every brush as a change, and a
  // recording device (the print preview) keeps each one, once per line drawn.
  const QBrush brush =
      ink != Ink::kPen && state_.brushSolid ? QBrush(ToQColor(state_.brushColour)) : QBrush(Qt::NoBrush);
  if (painter_.brush() != brush) painter_.setBrush(brush);
  // In opaque mode the background colour fills the gaps of dashed lines and the area behind text.
  painter_.setBackgroundMode(state_.backgroundMode == BackgroundMode::kOpaque ? Qt::OpaqueMode : Qt::TransparentMode);
  const QBrush background(ToQColor(state_.backgroundColour));
  if (painter_.background() != background) painter_.setBackground(background);
}

void QtPainterCanvas::Segment(double x0, double y0, double x1, double y1) {
  // Coordinates are clipped in device space before Qt sees them; ClipSegment reports whether any
  // part of the segment lies in the box, and a segment wholly outside draws nothing.
  ClipBox box = SafeBoxAround(device_.width, device_.height);
  if (!ClipSegment(box, x0, y0, x1, y1)) return;
  painter_.drawLine(QLineF(x0, y0, x1, y1));
}

// Only the current point moves; nothing is drawn and no state is prepared.
void QtPainterCanvas::MoveTo(int x, int y) {
  curX_ = x;
  curY_ = y;
}

void QtPainterCanvas::LineTo(int x, int y) {
  Prepare(Ink::kPen);
  // Both ends use the origin in effect now, and the new point becomes the start of the next
  // LineTo.
  Segment(DeviceX(curX_), DeviceY(curY_), DeviceX(x), DeviceY(y));
  curX_ = x;
  curY_ = y;
}

void QtPainterCanvas::Polyline(const CanvasPoint* points, int count) {
  // Fewer than two points draw nothing.
  if (count < 2) return;
  Prepare(Ink::kPen);
  ClipBox box = SafeBoxAround(device_.width, device_.height);
  QPolygonF line;
  bool inside = true;
  for (int i = 0; i < count; ++i) {
    line << QPointF(DeviceX(points[i].x), DeviceY(points[i].y));
    inside = inside && InsideBox(box, line.back().x(), line.back().y());
  }
  // Only when every point is inside is the line drawn as one polyline with its joins; otherwise
  // each segment is clipped and drawn on its own.
  if (inside) {
    painter_.drawPolyline(line);
    return;
  }
  for (int i = 1; i < count; ++i) Segment(line[i - 1].x(), line[i - 1].y(), line[i].x(), line[i].y());
}

void QtPainterCanvas::Polygon(const CanvasPoint* points, int count) {
  if (count < 2) return;
  Prepare(Ink::kPenAndBrush);
  std::vector<std::pair<double, double>> corners;
  for (int i = 0; i < count; ++i) corners.emplace_back(DeviceX(points[i].x), DeviceY(points[i].y));
  ClipBox box = SafeBoxAround(device_.width, device_.height);
  // Clipping is skipped when every corner is inside; otherwise ClipPolygon cuts the outline to the
  // box, and a polygon with nothing left inside draws nothing.
  if (!std::all_of(corners.begin(), corners.end(), [&](const auto& c) { return InsideBox(box, c.first, c.second); })) {
    corners = ClipPolygon(box, corners);
  }
  QPolygonF shape;
  for (const auto& [x, y] : corners) shape << QPointF(x, y);
  // Odd-even filling leaves regions enclosed an even number of times unfilled.
  if (!shape.isEmpty()) painter_.drawPolygon(shape, Qt::OddEvenFill);
}

void QtPainterCanvas::Rectangle(int left, int top, int right, int bottom) {
  if (!RectVisible(left, top, right, bottom)) return;
  Prepare(Ink::kPenAndBrush);
  ClipBox box = SafeBoxAround(device_.width, device_.height);
  // Each edge is clamped to the box in device space, so a very large rectangle still reaches Qt
  // with bounded coordinates.
  double l = std::clamp(DeviceX(left), box.left, box.right), r = std::clamp(DeviceX(right), box.left, box.right);
  double t = std::clamp(DeviceY(top), box.top, box.bottom), b = std::clamp(DeviceY(bottom), box.top, box.bottom);
  // The outline runs on the last column and row inside; without a pen the fill
  // ends one short of right and bottom.
  painter_.drawRect(QRectF(l, t, r - l - 1, b - t - 1));
}

// Unlike Rectangle the bounds are not clamped; the ellipse fills the given box less one pixel on
// the right and bottom.
void QtPainterCanvas::Ellipse(int left, int top, int right, int bottom) {
  if (!RectVisible(left, top, right, bottom)) return;
  Prepare(Ink::kPenAndBrush);
  painter_.drawEllipse(QRectF(DeviceX(left), DeviceY(top), DeviceX(right) - DeviceX(left) - 1,
                              DeviceY(bottom) - DeviceY(top) - 1));
}

// kind 0 draws an open arc with the pen alone; any other value closes the arc with a chord and
// fills it with the brush as well.
void QtPainterCanvas::ArcShape(int kind, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye) {
  if (!RectVisible(left, top, right, bottom)) return;
  Prepare(kind == 0 ? Ink::kPen : Ink::kPenAndBrush);
  double l = DeviceX(left), t = DeviceY(top), r = DeviceX(right), b = DeviceY(bottom);
  double cx = (l + r) / 2.0, cy = (t + b) / 2.0, rx = (r - l) / 2.0, ry = (b - t) / 2.0;
  // The start and end points need not lie on the ellipse; only their directions from the centre
  // count.
  double start = ParametricAngle(cx, cy, rx, ry, DeviceX(xs), DeviceY(ys));
  // The arc runs counter-clockwise from start to end. Example: start 90 and end 0 give -90, which
  // the loop below turns into 270 degrees.
  double span = ParametricAngle(cx, cy, rx, ry, DeviceX(xe), DeviceY(ye)) - start;
  while (span <= 1e-9) span += 360.0;  // coinciding radials: the whole ellipse
  QRectF rect(l, t, r - l - 1, b - t - 1);
  // Qt takes angles in sixteenths of a degree, so 45 degrees becomes 720.
  int a16 = static_cast<int>(std::lround(start * 16.0)), s16 = static_cast<int>(std::lround(span * 16.0));
  if (kind == 0) {
    painter_.drawArc(rect, a16, s16);
  } else {
    painter_.drawChord(rect, a16, s16);
  }
}

void QtPainterCanvas::Arc(int left, int top, int right, int bottom, int xs, int ys, int xe, int ye) {
  ArcShape(0, left, top, right, bottom, xs, ys, xe, ye);
}

void QtPainterCanvas::Chord(int left, int top, int right, int bottom, int xs, int ys, int xe, int ye) {
  ArcShape(1, left, top, right, bottom, xs, ys, xe, ye);
}

void QtPainterCanvas::FillSolidRect(int left, int top, int width, int height, Rgb colour) {
  // No pen, brush or raster op applies here: the area is always filled with the given colour.
  if (width <= 0 || height <= 0 || !RectVisible(left, top, left + width, top + height)) return;
  ClipBox box = SafeBoxAround(device_.width, device_.height);
  // Left and top are raised to the box and right and bottom lowered to it, keeping only the part
  // of the fill inside the box.
  double l = std::max(DeviceX(left), box.left), t = std::max(DeviceY(top), box.top);
  double r = std::min(DeviceX(left) + width, box.right), b = std::min(DeviceY(top) + height, box.bottom);
  painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter_.fillRect(QRectF(l, t, r - l, b - t), ToQColor(colour));
}

// A pixel is a one-by-one fill, so it goes through the same visibility test and clipping.
void QtPainterCanvas::SetPixel(int x, int y, Rgb colour) { FillSolidRect(x, y, 1, 1, colour); }

void QtPainterCanvas::PutPixelRow(int x, int y, const Rgb* pixels, int count) {
  if (count <= 0 || !RectVisible(x, y, x + count, y + 1)) return;
  // The row becomes a one-line image so it draws in a single call; it is not clipped, only skipped
  // when wholly outside the device.
  QImage row(count, 1, QImage::Format_RGB32);
  auto* line = reinterpret_cast<QRgb*>(row.scanLine(0));
  for (int i = 0; i < count; ++i) line[i] = ToQRgb(pixels[i]);
  painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter_.drawImage(QPointF(DeviceX(x), DeviceY(y)), row);
}

void QtPainterCanvas::TextOut(int x, int y, const Cp932String& text) {
  // Empty text or a zero font height draws nothing.
  if (text.empty() || state_.font.height == 0) return;
  double dx = DeviceX(x), dy = DeviceY(y);
  ClipBox box = SafeBoxAround(device_.width, device_.height);
  // Text whose anchor lies outside the box is dropped whole, even if part of it would show.
  if (!InsideBox(box, dx, dy)) return;
  PrepareFont();
  Prepare(Ink::kPen);
  // The pen from Prepare is replaced by the text colour; Prepare still set the raster op and the
  // background mode used behind the text.
  painter_.setPen(ToQColor(state_.textColour));
  if (painter_.font() != qfont_) painter_.setFont(qfont_);
  // Turned about the text's corner and back: only the transform changes, which
  // a recording device keeps far more cheaply than a saved and restored state.
  const QTransform around = painter_.worldTransform();
  // Escapement is in tenths of a degree counter-clockwise; 900 becomes a rotation of -90 in Qt's
  // clockwise sense, so the text reads upward.
  painter_.setWorldTransform(QTransform(around).translate(dx, dy).rotate(-state_.font.escapement / 10.0));
  // Drawing at the ascent puts the top of the cell, not the baseline, at (x, y).
  painter_.drawText(QPointF(0.0, fontAscent_), QString::fromStdString(ToUtf8Lossy(text)));
  painter_.setWorldTransform(around);
}

bool QtPainterCanvas::RectVisible(int left, int top, int right, int bottom) const {
  double l = DeviceX(left), t = DeviceY(top), r = DeviceX(right), b = DeviceY(bottom);
  // Right and bottom are exclusive: the rectangle must overlap the device and be neither empty nor
  // inverted, so one ending exactly at x 0 counts as not visible.
  return r > 0 && b > 0 && l < device_.width && t < device_.height && l < r && t < b;
}

QImage* detail::ImagePainter::As32BitRgb(QImage& image) {
  // Converted in place before the painter opens on it, so the scan lines written later hold 32-bit
  // RGB values.
  if (image.format() != QImage::Format_RGB32) image.convertTo(QImage::Format_RGB32);
  return &image;
}

CanvasDevice QtRasterCanvas::DeviceOf(QImage& image) {
  // Only the size is set; the other fields keep CanvasDevice's defaults.
  CanvasDevice device;
  device.width = image.width();
  device.height = image.height();
  return device;
}

// ImagePainter comes first in the base list, so its painter is built before QtPainterCanvas stores
// a reference to it.
QtRasterCanvas::QtRasterCanvas(QImage& image)
    : detail::ImagePainter(image), QtPainterCanvas(imagePainter, DeviceOf(image)), image_(image) {}

void QtRasterCanvas::FillSolidRect(int left, int top, int width, int height, Rgb colour) {
  if (width <= 0 || height <= 0) return;
  // Clipped to the image itself, not to a box. Example: left -3 with origin 0 and width 10 fills
  // columns 0 to 6.
  double l = std::max(DeviceX(left), 0.0), t = std::max(DeviceY(top), 0.0);
  double r = std::min(DeviceX(left) + width, static_cast<double>(image_.width()));
  double b = std::min(DeviceY(top) + height, static_cast<double>(image_.height()));
  if (l >= r || t >= b) return;
  const QRgb value = ToQRgb(colour);
  // The bounds are truncated to whole pixels, and the rows are written without the painter, so no
  // raster op or composition mode applies.
  for (int y = static_cast<int>(t); y < static_cast<int>(b); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image_.scanLine(y));
    std::fill(line + static_cast<int>(l), line + static_cast<int>(r), value);
  }
}

void QtRasterCanvas::SetPixel(int x, int y, Rgb colour) {
  double dx = DeviceX(x), dy = DeviceY(y);
  // Points outside the image are ignored.
  if (dx < 0 || dy < 0 || dx >= image_.width() || dy >= image_.height()) return;
  reinterpret_cast<QRgb*>(image_.scanLine(static_cast<int>(dy)))[static_cast<int>(dx)] = ToQRgb(colour);
}

void QtRasterCanvas::PutPixelRow(int x, int y, const Rgb* pixels, int count) {
  double dy = DeviceY(y), dx = DeviceX(x);
  if (count <= 0 || dy < 0 || dy >= image_.height()) return;
  // first and last select the part of the row that lands in the image. Example: dx -2, count 5 and
  // an image 100 wide give first 2 and last 5, writing columns 0 to 2.
  int first = static_cast<int>(std::max(0.0, -dx));
  int last = static_cast<int>(std::min(static_cast<double>(count), image_.width() - dx));
  auto* line = reinterpret_cast<QRgb*>(image_.scanLine(static_cast<int>(dy)));
  for (int i = first; i < last; ++i) line[static_cast<int>(dx) + i] = ToQRgb(pixels[i]);
}

// Size, logical resolution and colour count come from the paint device; the printing flag is
// always set, and plotter is passed through.
CanvasDevice PrintingDeviceOf(const QPaintDevice& device, bool plotter) {
  CanvasDevice out;
  out.width = device.width();
  out.height = device.height();
  out.pixelsPerInchX = device.logicalDpiX();
  out.pixelsPerInchY = device.logicalDpiY();
  out.colourCount = device.colorCount();
  out.plotter = plotter;
  out.printing = true;
  return out;
}

}  // namespace brel
