/*
 * Draws each toolbar icon in code and keeps no image files. The kPictures table ties a command
 * name to a painter function. ToolBarIcon looks the name up, and Render runs that function on a
 * transparent pixmap once at 1x and once at 2x, so both sizes come from the same coordinates. The
 * painter functions build on the shared helpers Use, Head, Page, Wave, ArcArrow and Magnifier.
 * These set pen and brush on the painter as they go, so each shape first sets the ink it needs.
 * Render makes a new QPainter for every pixmap, so turns and hints never carry from one icon to
 * the next.
 */
#include "main/app/toolbar_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>

#include "platform/numbers.h"

namespace {

// Coordinates are in button pixels (16 x 15, y down); a 1-pixel stroke sits on
// pixel centres (n + 0.5) so that it covers whole pixels at 1x and at 2x.
const QColor kInk(45, 45, 55);
const QColor kPaper(255, 255, 255);
const QColor kShade(200, 200, 206);
const QColor kDim(140, 140, 150);
const QColor kBlue(30, 90, 190);
const QColor kWater(170, 210, 245);
const QColor kLand(120, 180, 80);
const QColor kLandInk(50, 110, 40);
const QColor kEarth(190, 140, 80);
const QColor kEarthInk(120, 80, 40);
const QColor kGold(250, 210, 100);
const QColor kGoldDark(220, 165, 55);
const QColor kRed(210, 50, 40);
const QColor kGreen(40, 150, 60);

// The pen is one pixel wide with square caps and mitred joins, so outlines drawn on pixel centres
// close fully at their corners. The default brush is NoBrush, so a call with only an ink draws
// outlines and fills nothing.
void Use(QPainter& p, const QColor& ink, const QBrush& fill = Qt::NoBrush) {
  p.setPen(QPen(ink, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  p.setBrush(fill);
}

// A filled arrow head whose point is `tip`, pointing along `direction`;
// `size` is its length.
void Head(QPainter& p, QPointF tip, QPointF direction, const QColor& color, double size = 3.5) {
  // Only the heading of `direction` counts: its length is divided out, so (2, -3) and (4, -6) give
  // the same head. `n` is the unit normal to that heading.
  const double length = std::hypot(direction.x(), direction.y());
  const QPointF d = direction / length;
  const QPointF n(-d.y(), d.x());
  // With no pen the head keeps exactly its `size`: 3.5 long and 2 × 0.7 × 3.5 = 4.9 wide at its
  // base. The pen stays off afterwards, so callers set it again through Use.
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  p.drawPolygon(QPolygonF{tip, tip - d * size + n * size * 0.7, tip - d * size - n * size * 0.7});
}

// A sheet of paper with its top right corner folded.
void Page(QPainter& p, double left, double top, double right, double bottom) {
  // The outline cuts off a corner 3 pixels along each side. The polyline then draws the crease
  // from the cut down and across to the right edge.
  constexpr double fold = 3;
  Use(p, kInk, kPaper);
  p.drawPolygon(QPolygonF{{left, top}, {right - fold, top}, {right, top + fold}, {right, bottom}, {left, bottom}});
  Use(p, kInk);
  p.drawPolyline(QPolygonF{{right - fold, top}, {right - fold, top + fold}, {right, top + fold}});
}

// A wave line across [left, right] about the height y.
void Wave(QPainter& p, double left, double right, double y, const QColor& color) {
  // Each step is a half wave 2.5 pixels long. Its two control points sit 2 pixels above the line
  // on even steps (y grows down) and 2 below on odd steps. The 0.1 margin keeps float rounding
  // from adding a sliver step. `std::min` cuts the last step short at `right`. Example: Wave(p, 2,
  // 8.5, …) steps from 2 to 4.5, 4.5 to 7 and 7 to 8.5.
  constexpr double half = 2.5, rise = 2;
  QPainterPath path({left, y});
  int k = 0;
  for (double x = left; x < right - 0.1; x += half, ++k) {
    const double end = std::min(x + half, right);
    const double peak = k % 2 ? y + rise : y - rise;
    path.cubicTo(x + (end - x) / 3, peak, x + 2 * (end - x) / 3, peak, end, y);
  }
  // Round caps and joins, unlike Use, so the curve's ends and turns show no square corners.
  p.setPen(QPen(color, 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
}

// An arc along `ring` from `start` through `span` degrees (counter-clockwise
// when positive) with an arrow head at its end.
void ArcArrow(QPainter& p, const QRectF& ring, double start, double span, const QColor& color) {
  Use(p, color);
  // drawArc takes sixteenths of a degree, with positive angles turning counter-clockwise on
  // screen.
  p.drawArc(ring, static_cast<int>(start * 16), static_cast<int>(span * 16));
  const double end = brel::Radians(start + span);
  // Screen y grows downwards, so the sine is subtracted. The ring's half width and half height
  // serve as the two radii, so an oval ring works too.
  const QPointF at(ring.center().x() + ring.width() / 2 * std::cos(end),
                   ring.center().y() - ring.height() / 2 * std::sin(end));
  // This is the tangent at the arc's end in screen coordinates, flipped for a clockwise span. The
  // tip sits 2 pixels ahead of the end, so the head caps the arc. Example: Redraw starts at 100°
  // and turns −290°, so it ends clockwise at −190°, which is 170°, leaving a 70° gap.
  const QPointF ahead = span > 0 ? QPointF(-std::sin(end), -std::cos(end)) : QPointF(std::sin(end), std::cos(end));
  Head(p, at + ahead * 2, ahead, color);
}

void Magnifier(QPainter& p, bool plus) {
  // The 2-pixel handle is drawn first. The lens drawn next, centred at 6.5 with radius 5, reaches
  // to 11.5, so it covers the handle's inner end at 10.5.
  p.setPen(QPen(kInk, 2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(10.5, 10.5), QPointF(13.5, 13.5));
  Use(p, kInk, kWater);
  p.drawEllipse(QPointF(6.5, 6.5), 5, 5);
  Use(p, kBlue);
  p.drawLine(QPointF(4.5, 6.5), QPointF(8.5, 6.5));
  if (plus) p.drawLine(QPointF(6.5, 4.5), QPointF(6.5, 8.5));
}

// ---------------------------------------------------------------------------
// One picture per command.

void FileNew(QPainter& p) { Page(p, 2.5, 0.5, 13.5, 14.5); }

void FileOpen(QPainter& p) {
  Use(p, kInk, kGoldDark);
  p.drawPolygon(QPolygonF{{0.5, 1.5}, {5.5, 1.5}, {7.5, 3.5}, {13.5, 3.5}, {13.5, 13.5}, {0.5, 13.5}});
  Use(p, kInk, kGold);
  p.drawPolygon(QPolygonF{{3.5, 6.5}, {15.5, 6.5}, {13.5, 13.5}, {0.5, 13.5}});
}

void FileSave(QPainter& p) {
  Use(p, kInk, kBlue);
  p.drawPolygon(QPolygonF{{1.5, 0.5}, {12.5, 0.5}, {14.5, 2.5}, {14.5, 14.5}, {1.5, 14.5}});
  Use(p, kInk, kShade);
  p.drawRect(QRectF(QPointF(4.5, 0.5), QPointF(11.5, 5.5)));
  // fillRect works on pixel edges, not centres. This 1 × 4 block covers exactly pixel column 9,
  // rows 1 to 4.
  p.fillRect(QRectF(9, 1, 1, 4), kInk);
  Use(p, kInk, kPaper);
  p.drawRect(QRectF(QPointF(3.5, 8.5), QPointF(12.5, 14.5)));
}

void FilePrint(QPainter& p) {
  Use(p, kInk, kPaper);
  p.drawRect(QRectF(QPointF(3.5, 0.5), QPointF(12.5, 5.5)));
  Use(p, kInk, kShade);
  p.drawRect(QRectF(QPointF(0.5, 5.5), QPointF(15.5, 11.5)));
  Use(p, kInk, kPaper);
  p.drawRect(QRectF(QPointF(3.5, 9.5), QPointF(12.5, 14.5)));
  Use(p, kBlue);
  p.drawLine(QPointF(5.5, 11.5), QPointF(10.5, 11.5));
  p.drawLine(QPointF(5.5, 13), QPointF(8.5, 13));
  p.fillRect(QRectF(13, 7, 1, 1), kGreen);
}

void ZoomIn(QPainter& p) { Magnifier(p, true); }
void ZoomOut(QPainter& p) { Magnifier(p, false); }

// The whole terrain: an island between the four corners of the window.
void FitAll(QPainter& p) {
  Use(p, kLandInk, kLand);
  p.drawPolygon(QPolygonF{
      {3.5, 9.5}, {4.5, 5.5}, {7.5, 3.5}, {10.5, 4.5}, {12.5, 7.5}, {11.5, 10.5}, {8.5, 11.5}, {6.5, 10.5}});
  Use(p, kInk);
  // The four brackets mark the corners of the window around the island.
  p.drawPolyline(QPolygonF{{0.5, 3.5}, {0.5, 0.5}, {3.5, 0.5}});
  p.drawPolyline(QPolygonF{{12.5, 0.5}, {15.5, 0.5}, {15.5, 3.5}});
  p.drawPolyline(QPolygonF{{0.5, 11.5}, {0.5, 14.5}, {3.5, 14.5}});
  p.drawPolyline(QPolygonF{{12.5, 14.5}, {15.5, 14.5}, {15.5, 11.5}});
}

void Redraw(QPainter& p) { ArcArrow(p, QRectF(2.5, 2, 11, 11), 100, -290, kBlue); }

// The drawing sheet: its frame and title block.
void BaseScreen(QPainter& p) {
  Use(p, kInk, kPaper);
  p.drawRect(QRectF(QPointF(0.5, 1.5), QPointF(15.5, 13.5)));
  Use(p, kDim);
  p.drawRect(QRectF(QPointF(2.5, 3.5), QPointF(13.5, 11.5)));
  Use(p, kDim, kShade);
  p.drawRect(QRectF(QPointF(9.5, 9.5), QPointF(13.5, 11.5)));
  Use(p, kBlue);
  p.drawPolyline(QPolygonF{{3.5, 8.5}, {5.5, 6.5}, {7.5, 7.5}, {10.5, 5.5}});
}

// The view turned back upright: a tilted outline behind, the upright one and
// the arrow turning back.
void RestoreRotation(QPainter& p) {
  p.save();
  // The outline is centred on the origin and the origin moved to (7.5, 8.5), so it turns about the
  // same centre as the upright square drawn after. restore() keeps the turn off everything else.
  p.translate(7.5, 8.5);
  p.rotate(30);
  Use(p, kDim);
  p.drawRect(QRectF(-3.5, -3.5, 7, 7));
  p.restore();
  Use(p, kInk);
  p.drawRect(QRectF(QPointF(4.5, 5.5), QPointF(10.5, 11.5)));
  ArcArrow(p, QRectF(1, 2, 13, 13), 10, 130, kBlue);
}

// A ruler under a measured distance.
void MeasureMode(QPainter& p) {
  Use(p, kInk, kGold);
  p.drawRect(QRectF(QPointF(0.5, 8.5), QPointF(15.5, 13.5)));
  // Ticks stand at even x. Where x is not a multiple of 4 the line has zero length, and its square
  // cap leaves a single pixel. At multiples of 4 the tick reaches one pixel further. Example: x =
  // 2 gives a dot; x = 4 gives a 2-pixel tick.
  for (int x = 2; x <= 14; x += 2) p.drawLine(QPointF(x + 0.5, 9.5), QPointF(x + 0.5, x % 4 ? 9.5 : 10.5));
  Use(p, kBlue);
  p.drawLine(QPointF(0.5, 2.5), QPointF(0.5, 6.5));
  p.drawLine(QPointF(15.5, 2.5), QPointF(15.5, 6.5));
  // The shaft stops at 3 and 13, inside the 3.5-long heads whose tips rest at 1.5 and 14.5, just
  // inside the end bars.
  p.drawLine(QPointF(3, 4.5), QPointF(13, 4.5));
  Head(p, QPointF(1.5, 4.5), QPointF(-1, 0), kBlue);
  Head(p, QPointF(14.5, 4.5), QPointF(1, 0), kBlue);
}

void ToggleGrid(QPainter& p) {
  Use(p, kBlue, kWater);
  p.drawRect(QRectF(QPointF(1.5, 1.5), QPointF(13.5, 13.5)));
  // k takes the values 4.5, 7.5 and 10.5, giving three lines each way and four cells of 3 pixels
  // across the 12-pixel square.
  for (double k = 4.5; k < 13; k += 3) {
    p.drawLine(QPointF(k, 1.5), QPointF(k, 13.5));
    p.drawLine(QPointF(1.5, k), QPointF(13.5, k));
  }
}

// A wave ray bouncing off a wall.
void ToggleReflectivity(QPainter& p) {
  Use(p, kInk, kShade);
  p.drawRect(QRectF(QPointF(0.5, 11.5), QPointF(15.5, 14.5)));
  // Five hatch strokes, from x = 2.5 to 14.5, mark the wall.
  for (double x = 2.5; x < 16; x += 3) p.drawLine(QPointF(x, 14.5), QPointF(x + 2, 12));
  Use(p, kBlue);
  p.drawLine(QPointF(1.5, 1.5), QPointF(7.5, 10.5));
  p.drawLine(QPointF(8.5, 10.5), QPointF(13, 3.5));
  Head(p, QPointF(14.5, 1.5), QPointF(2, -3), kBlue);
}

// Land beside the sea.
void ToggleLand(QPainter& p) {
  Use(p, kBlue, kWater);
  p.drawRect(QRectF(QPointF(0.5, 0.5), QPointF(15.5, 14.5)));
  Use(p, kLandInk, kLand);
  p.drawPolygon(QPolygonF{{7.5, 0.5}, {15.5, 0.5}, {15.5, 14.5}, {11.5, 14.5}, {10.5, 11.5}, {8.5, 9.5}, {9.5, 6.5}});
  Wave(p, 1.5, 6.5, 5.5, kBlue);
}

// The computation conditions: a clipboard with its form.
void CalcConditions(QPainter& p) {
  Use(p, kEarthInk, kEarth);
  p.drawRect(QRectF(QPointF(2.5, 1.5), QPointF(13.5, 14.5)));
  p.fillRect(QRectF(4, 3, 8, 11), kPaper);
  Use(p, kInk, kShade);
  p.drawRect(QRectF(QPointF(5.5, 0.5), QPointF(10.5, 2.5)));
  Use(p, kBlue);
  for (double y = 5.5; y < 12; y += 2) p.drawLine(QPointF(5.5, y), QPointF(y < 11 ? 10.5 : 8.5, y));
}

// The computation area: a turned rectangle over the sea.
void CalcArea(QPainter& p) {
  // Only this icon turns off the antialiasing that Render sets and draws with integer points. The
  // painter belongs to this icon alone, so no other icon is affected.
  p.setRenderHint(QPainter::Antialiasing, false);
  Use(p, kRed, kWater);
  p.drawPolygon(QPolygon{{0, 5}, {11, 1}, {15, 10}, {4, 14}});
  Use(p, kBlue);
  p.drawLine(QPoint(2, 10), QPoint(13, 6));
  p.drawLine(QPoint(5, 3), QPoint(9, 12));
}

void TimeConditions(QPainter& p) {
  Use(p, kInk, kPaper);
  p.drawEllipse(QPointF(7.5, 7.5), 6.5, 6.5);
  for (QPointF tick : {QPointF(7, 2), QPointF(12, 7), QPointF(7, 12), QPointF(2, 7)})
    p.fillRect(QRectF(tick, QSizeF(1, 1)), kInk);
  Use(p, kInk);
  p.drawLine(QPointF(7.5, 7.5), QPointF(7.5, 3.5));
  Use(p, kBlue);
  p.drawLine(QPointF(7.5, 7.5), QPointF(10.5, 9.5));
}

// The drawing conditions: a sheet with a pencil.
void DrawConditions(QPainter& p) {
  Page(p, 0.5, 0.5, 10.5, 14.5);
  Use(p, kBlue);
  p.drawPolyline(QPolygonF{{2.5, 11.5}, {4.5, 7.5}, {6.5, 9.5}, {8.5, 4.5}});
  // The turn stays in force to the end of this function. The pencil is its last shape, and the
  // painter ends with Render.
  p.translate(12.5, 8);
  p.rotate(25);
  Use(p, kInk, kGold);
  p.drawRect(QRectF(-1.5, -7, 3, 9));
  Use(p, kInk, kShade);
  p.drawPolygon(QPolygonF{{-1.5, 2}, {1.5, 2}, {0, 5.5}});
}

// The reflectivities of the line kinds: each kind's line beside its value.
void Reflectivity(QPainter& p) {
  struct Row {
    double y;
    QColor line;
    // The boxes' inner width runs from pixel 8 to 15, so a value of 7 would fill a box completely.
    int value;  // of 7 pixels
  };
  for (const Row& row : {Row{2.5, kRed, 6}, Row{7.5, kBlue, 4}, Row{12.5, kLandInk, 2}}) {
    Use(p, row.line);
    p.drawLine(QPointF(0.5, row.y), QPointF(5.5, row.y));
    Use(p, kInk, kPaper);
    p.drawRect(QRectF(QPointF(7.5, row.y - 1.5), QPointF(15.5, row.y + 1.5)));
    p.fillRect(QRectF(8, row.y - 1, row.value, 2), kBlue);
  }
}

// Colour contours: nested bands from blue to red.
void ColorContourColors(QPainter& p) {
  Use(p, kInk, QColor(60, 120, 220));
  p.drawEllipse(QPointF(7.5, 7.5), 7, 6.5);
  // The bands are drawn without outlines, in the listed order, so each smaller band covers the one
  // before and red ends on top.
  p.setPen(Qt::NoPen);
  struct Band {
    QPointF centre;
    double rx, ry;
    QColor color;
  };
  for (const Band& band : {Band{{8, 7.5}, 5, 4.5, QColor(80, 200, 230)}, Band{{8.5, 7}, 3.5, 3, QColor(120, 200, 80)},
                           Band{{9, 7}, 2, 1.8, QColor(250, 220, 60)}, Band{{9, 7}, 1, 1, kRed}}) {
    p.setBrush(band.color);
    p.drawEllipse(band.centre, band.rx, band.ry);
  }
}

// Depths: the water between its surface and the sloping seabed.
void DepthComputation(QPainter& p) {
  // The water fills from pixel row 3 down. The surface stroke runs along that top row, and the
  // seabed polygon is drawn over the water.
  p.fillRect(QRectF(0, 3, 16, 12), kWater);
  Use(p, kBlue);
  p.drawLine(QPointF(0.5, 3.5), QPointF(15.5, 3.5));
  Use(p, kEarthInk, kEarth);
  p.drawPolygon(QPolygonF{{0.5, 14.5}, {0.5, 12.5}, {8.5, 10.5}, {15.5, 5.5}, {15.5, 14.5}});
  Use(p, kInk);
  p.drawLine(QPointF(4.5, 6), QPointF(4.5, 9));
  // The shaft runs from 6 to 9, and the 2.5-long heads reach back from their tips at 4 and 11 to
  // 6.5 and 8.5, overlapping its ends.
  Head(p, QPointF(4.5, 4), QPointF(0, -1), kInk, 2.5);
  Head(p, QPointF(4.5, 11), QPointF(0, 1), kInk, 2.5);
}

void WaveComputation(QPainter& p) {
  for (double y : {3.5, 7.5, 11.5}) Wave(p, 0.5, 15.5, y, kBlue);
}

// A trial run: waves and a test flask.
void WaveComputationTest(QPainter& p) {
  for (double y : {2.5, 6.5}) Wave(p, 0.5, 15.5, y, kBlue);
  Use(p, kInk, kPaper);
  p.drawPolygon(QPolygonF{{10.5, 8.5}, {12.5, 8.5}, {12.5, 10.5}, {15.5, 14.5}, {7.5, 14.5}, {10.5, 10.5}});
  p.setPen(Qt::NoPen);
  p.setBrush(kGreen);
  // The liquid has no pen, so it sits inside the flask's outline and does not redraw it.
  p.drawPolygon(QPolygonF{{9.5, 12}, {13.5, 12}, {15, 14}, {8, 14}});
}

// Data for a series of runs: a stack of sheets of waves.
void MakeContinuousData(QPainter& p) {
  // The sheets are drawn from back to front, so each covers the one before; the wave lies on the
  // front sheet.
  Page(p, 4.5, 0.5, 14.5, 10.5);
  Page(p, 2.5, 2.5, 12.5, 12.5);
  Page(p, 0.5, 4.5, 10.5, 14.5);
  Wave(p, 2, 8.5, 9.5, kBlue);
}

void AppAbout(QPainter& p) {
  Use(p, kBlue, kBlue);
  p.drawEllipse(QPointF(7.5, 7.5), 6.5, 6.5);
  Use(p, kPaper);
  p.drawPolyline(QPolygonF{{5.5, 5.5}, {5.5, 4.5}, {6.5, 3.5}, {8.5, 3.5}, {9.5, 4.5}, {9.5, 5.5}, {7.5, 7.5}, {7.5, 8.5}});
  p.fillRect(QRectF(7, 10, 1, 2), kPaper);
}

using Painter = void (*)(QPainter&);
struct Picture {
  std::string_view command;
  Painter paint;
};
// Looked up by exact name in listed order, so if a name appeared twice only its first entry would
// ever be used.
constexpr Picture kPictures[] = {
    {"FileNew", FileNew},
    {"FileOpen", FileOpen},
    {"FileSave", FileSave},
    {"FilePrint", FilePrint},
    {"ZoomIn", ZoomIn},
    {"ZoomOut", ZoomOut},
    {"FitAll", FitAll},
    {"Redraw", Redraw},
    {"BaseScreen", BaseScreen},
    {"RestoreRotation", RestoreRotation},
    {"MeasureMode", MeasureMode},
    {"ToggleGrid", ToggleGrid},
    {"ToggleReflectivity", ToggleReflectivity},
    {"ToggleLand", ToggleLand},
    {"CalcConditions", CalcConditions},
    {"CalcArea", CalcArea},
    {"TimeConditions", TimeConditions},
    {"DrawConditions", DrawConditions},
    {"Reflectivity", Reflectivity},
    {"ColorContourColors", ColorContourColors},
    {"DepthComputation", DepthComputation},
    {"WaveComputation", WaveComputation},
    {"WaveComputationTest", WaveComputationTest},
    {"MakeContinuousData", MakeContinuousData},
    {"AppAbout", AppAbout},
};

QPixmap Render(Painter paint, int scale) {
  // The pixmap has kToolIconSize × scale real pixels. With the device pixel ratio set to scale,
  // the painter still works in button pixels, so at 2x the same coordinates draw at double detail.
  QPixmap picture(kToolIconSize * scale);
  picture.setDevicePixelRatio(scale);
  // The transparent fill leaves everything except the drawn shapes see-through.
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  paint(p);
  return picture;
}

}  // namespace

QIcon ToolBarIcon(std::string_view name) {
  for (const Picture& picture : kPictures) {
    if (picture.command != name) continue;
    QIcon icon;
    // The icon holds both pixmaps, one at each device pixel ratio.
    for (int scale : {1, 2}) icon.addPixmap(Render(picture.paint, scale));
    return icon;
  }
  // A name missing from kPictures gives an empty QIcon.
  return {};
}
