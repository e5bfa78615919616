/*
 * Records each drawing call with the drawing state current at that call. When the canvas is built
 * by WithPixels, it also paints some calls into an RGB pixel buffer, so both the calls and the
 * picture can be checked. The Set* calls update state_ and then record. Drawing calls record
 * first, add the origin to their coordinates, and paint through Plot, which drops pixels off the
 * device and applies XOR only when asked. Ellipse, Arc, Chord and TextOut only record. Without a
 * pixel buffer every call still records but nothing is painted.
 */
#include "platform/recording_canvas.h"

#include "platform/canvas_clip.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace brel {

namespace {

// Per-channel XOR, used by Plot for the XOR raster op; painting the same colour twice puts the
// pixel back as it was.
Rgb Xor(Rgb a, Rgb b) {
  return {static_cast<std::uint8_t>(a.r ^ b.r), static_cast<std::uint8_t>(a.g ^ b.g),
          static_cast<std::uint8_t>(a.b ^ b.b)};
}

// Pixels of a shape before they are painted, so that a pixel the fill and the
// outline both reach is painted once (XOR would otherwise cancel it).
enum : char { kUntouched = 0, kByBrush = 1, kByPen = 2 };

// The arguments of a call taking points: x and y of each in turn.
std::vector<int> PointArgs(const CanvasPoint* points, int count) {
  std::vector<int> args;
  for (int i = 0; i < count; ++i) {
    args.push_back(points[i].x);
    args.push_back(points[i].y);
  }
  return args;
}

}  // namespace

RecordingCanvas::RecordingCanvas(int width, int height) {
  // Only the size is set here; pixels_ stays empty, so this canvas records calls but paints
  // nothing.
  device_.width = width;
  device_.height = height;
}

RecordingCanvas RecordingCanvas::WithPixels(int width, int height, Rgb fill) {
  RecordingCanvas canvas(width, height);
  // Negative sizes count as zero and give an empty buffer; pixels are stored row by row at index y
  // * width + x.
  canvas.pixels_.assign(static_cast<std::size_t>(std::max(width, 0)) * std::max(height, 0), fill);
  return canvas;
}

// Returns the recorded calls with this op name in recording order; an unknown name gives an empty
// list.
std::vector<CanvasCall> RecordingCanvas::Calls(const std::string& op) const {
  std::vector<CanvasCall> out;
  for (const CanvasCall& call : calls_) {
    if (call.op == op) out.push_back(call);
  }
  return out;
}

Rgb RecordingCanvas::Pixel(int x, int y) const {
  // Off the device, or with no buffer, this returns a default Rgb instead of reading out of range.
  if (x < 0 || y < 0 || x >= device_.width || y >= device_.height || pixels_.empty()) return {};
  return pixels_[static_cast<std::size_t>(y) * device_.width + x];
}

std::vector<std::string> RecordingCanvas::PixelRows(const std::vector<std::pair<char, Rgb>>& legend) const {
  std::vector<std::string> rows;
  for (int y = 0; y < device_.height && HasPixels(); ++y) {
    std::string row;
    for (int x = 0; x < device_.width; ++x) {
      Rgb p = Pixel(x, y);
      // Each pixel becomes the character of the first legend entry with its colour, or '?' when
      // none matches; with no buffer the result is empty.
      auto it = std::find_if(legend.begin(), legend.end(), [&](const auto& e) { return e.second == p; });
      row += it == legend.end() ? '?' : it->first;
    }
    rows.push_back(row);
  }
  return rows;
}

CanvasCall& RecordingCanvas::Record(std::string op, std::vector<int> args) {
  // The call carries state_ as it stands now, so later Set* calls do not change it. The returned
  // reference is the back of calls_ and is only good until the next Record, which may reallocate,
  // so callers set text or pixels at once.
  calls_.push_back(CanvasCall{std::move(op), std::move(args), {}, {}, state_});
  return calls_.back();
}

void RecordingCanvas::SetPen(PenStyle style, int width, Rgb colour) {
  state_.penStyle = style;
  state_.penWidth = width;
  state_.penColour = colour;
  Record("SetPen", {static_cast<int>(style), width, colour.r, colour.g, colour.b});
}

void RecordingCanvas::SetBrush(bool solid, Rgb colour) {
  state_.brushSolid = solid;
  state_.brushColour = colour;
  Record("SetBrush", {solid ? 1 : 0, colour.r, colour.g, colour.b});
}

void RecordingCanvas::SetRasterOp(RasterOp op) {
  state_.rasterOp = op;
  Record("SetRasterOp", {static_cast<int>(op)});
}

void RecordingCanvas::SetBackground(BackgroundMode mode, Rgb colour) {
  state_.backgroundMode = mode;
  state_.backgroundColour = colour;
  Record("SetBackground", {static_cast<int>(mode), colour.r, colour.g, colour.b});
}

void RecordingCanvas::SetTextColour(Rgb colour) {
  state_.textColour = colour;
  Record("SetTextColour", {colour.r, colour.g, colour.b});
}

void RecordingCanvas::SetFont(const CanvasFont& font) {
  state_.font = font;
  // The face goes into the call's text because args hold only ints.
  Record("SetFont", {font.height, font.escapement, font.weight}).text = font.face;
}

void RecordingCanvas::SetOrigin(int x, int y) {
  state_.originX = x;
  state_.originY = y;
  Record("SetOrigin", {x, y});
}

// Coordinates are long long so that origin-shifted values cannot overflow int before the range
// check. With useRasterOp false the colour replaces the pixel whatever the raster op; the pixel
// calls and FillSolidRect paint this way.
void RecordingCanvas::Plot(long long x, long long y, Rgb colour, bool useRasterOp) {
  if (pixels_.empty() || x < 0 || y < 0 || x >= device_.width || y >= device_.height) return;
  Rgb& p = pixels_[static_cast<std::size_t>(y) * device_.width + static_cast<std::size_t>(x)];
  p = useRasterOp && state_.rasterOp == RasterOp::kXor ? Xor(p, colour) : colour;
}

// Paints the half-open span [x0, x1), clipped to the device, through the raster op.
void RecordingCanvas::FillSpan(long long y, long long x0, long long x1, Rgb colour) {
  if (y < 0 || y >= device_.height) return;
  for (long long x = std::max(x0, 0LL); x < std::min(x1, static_cast<long long>(device_.width)); ++x) {
    Plot(x, y, colour, true);
  }
}

// Bresenham from (x0, y0) towards (x1, y1), leaving out the end pixel; one
// pixel wide and solid whatever the pen.
void RecordingCanvas::PenSegment(long long x0, long long y0, long long x1, long long y1) {
  if (pixels_.empty() || state_.penStyle == PenStyle::kNull) return;
  ClipBox box = SafeBoxAround(device_.width, device_.height);
  double ax = x0, ay = y0, bx = x1, by = y1;
  // A segment that ClipSegment rejects draws nothing; otherwise the clipped ends are rounded back
  // to whole pixels.
  if (!ClipSegment(box, ax, ay, bx, by)) return;
  x0 = std::llround(ax), y0 = std::llround(ay), x1 = std::llround(bx), y1 = std::llround(by);
  long long dx = std::llabs(x1 - x0), dy = -std::llabs(y1 - y0);
  long long sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  long long err = dx + dy;
  // Stops on reaching the end without plotting it: from (0,0) to (3,0) it plots x 0, 1 and 2.
  // Segments joined end to start therefore paint each shared corner once, which matters under XOR.
  while (x0 != x1 || y0 != y1) {
    Plot(x0, y0, state_.penColour, true);
    long long e2 = 2 * err;
    if (e2 >= dy) { err += dy; x0 += sx; }
    if (e2 <= dx) { err += dx; y0 += sy; }
  }
}

void RecordingCanvas::MoveTo(int x, int y) {
  Record("MoveTo", {x, y});
  // MoveTo paints nothing; the current point is kept without the origin.
  curX_ = x;
  curY_ = y;
}

void RecordingCanvas::LineTo(int x, int y) {
  Record("LineTo", {x, y});
  // The origin is added at draw time, so a SetOrigin between MoveTo and LineTo shifts both ends.
  PenSegment(static_cast<long long>(curX_) + state_.originX, static_cast<long long>(curY_) + state_.originY,
             static_cast<long long>(x) + state_.originX, static_cast<long long>(y) + state_.originY);
  curX_ = x;
  curY_ = y;
}

void RecordingCanvas::Polyline(const CanvasPoint* points, int count) {
  Record("Polyline", PointArgs(points, count));
  // Fewer than two points draw nothing, and the last point's pixel is left out like every segment
  // end.
  for (int i = 1; i < count; ++i) {
    PenSegment(static_cast<long long>(points[i - 1].x) + state_.originX,
               static_cast<long long>(points[i - 1].y) + state_.originY,
               static_cast<long long>(points[i].x) + state_.originX,
               static_cast<long long>(points[i].y) + state_.originY);
  }
}

void RecordingCanvas::Polygon(const CanvasPoint* points, int count) {
  Record("Polygon", PointArgs(points, count));
  // The call is recorded even when nothing gets painted.
  if (pixels_.empty() || count < 2) return;
  const int w = device_.width, h = device_.height;
  // One mask cell per device pixel decides who paints it, so the fill and the outline together
  // touch each pixel at most once.
  std::vector<char> mask(static_cast<std::size_t>(w) * h, kUntouched);
  // An index equal to count wraps to 0, which closes the polygon; the origin is already added
  // here.
  auto px = [&](int i) { return static_cast<double>(points[i % count].x) + state_.originX; };
  auto py = [&](int i) { return static_cast<double>(points[i % count].y) + state_.originY; };
  if (state_.brushSolid) {
    // Alternate rule at pixel centres.
    for (int y = 0; y < h; ++y) {
      double cy = y + 0.5;
      std::vector<double> xs;
      for (int i = 0; i < count; ++i) {
        double ya = py(i), yb = py(i + 1);
        // The half-open test counts a vertex lying on the scanline for only one of its two edges,
        // and it skips horizontal edges, so the division never has a zero divisor.
        if ((ya <= cy) != (yb <= cy)) xs.push_back(px(i) + (cy - ya) / (yb - ya) * (px(i + 1) - px(i)));
      }
      std::sort(xs.begin(), xs.end());
      // Sorted crossings pair up as inside spans, and an odd leftover is ignored. A pixel is
      // inside when its centre lies in [xs[k], xs[k+1]). For crossings 1.0 and 4.0, the loop
      // starts at ceil(0.5) = 1 and ends at x 3, since 3.5 < 4.0.
      for (std::size_t k = 0; k + 1 < xs.size(); k += 2) {
        for (int x = std::max(0, static_cast<int>(std::ceil(xs[k] - 0.5)));
             x < w && x + 0.5 < xs[k + 1]; ++x) {
          mask[static_cast<std::size_t>(y) * w + x] = kByBrush;
        }
      }
    }
  }
  // The outline is traced into the mask by drawing it onto a scratch copy.
  if (state_.penStyle != PenStyle::kNull) {
    // The outline is painted into a cleared buffer in a marker colour with COPY, and the pixels
    // left in that colour are its outline. The real pixels and state are put back afterwards.
    std::vector<Rgb> saved = pixels_;
    const Rgb marker{1, 2, 3};
    std::fill(pixels_.begin(), pixels_.end(), Rgb{});
    CanvasState keep = state_;
    state_.rasterOp = RasterOp::kCopy;
    state_.penColour = marker;
    for (int i = 0; i < count; ++i) {
      // Here the doubles are cut toward zero, while the fill uses the exact crossing points.
      PenSegment(static_cast<long long>(px(i)), static_cast<long long>(py(i)),
                 static_cast<long long>(px(i + 1)), static_cast<long long>(py(i + 1)));
    }
    for (std::size_t k = 0; k < mask.size(); ++k) {
      // Pen marks overwrite brush marks, so the outline wins on pixels both reach.
      if (pixels_[k] == marker) mask[k] = kByPen;
    }
    state_ = keep;
    pixels_ = std::move(saved);
  }
  for (std::size_t k = 0; k < mask.size(); ++k) {
    if (mask[k] == kUntouched) continue;
    // Each marked pixel is painted once, through the raster op.
    Plot(static_cast<long long>(k % w), static_cast<long long>(k / w),
         mask[k] == kByPen ? state_.penColour : state_.brushColour, true);
  }
}

// Right and bottom are exclusive. With a pen, 0,0,4,3 paints rows 0 and 2 in pen across x 0..3;
// row 1 gets pen at x 0 and 3 and brush at x 1..2.
void RecordingCanvas::Rectangle(int left, int top, int right, int bottom) {
  Record("Rectangle", {left, top, right, bottom});
  if (pixels_.empty()) return;
  long long l = static_cast<long long>(left) + state_.originX, t = static_cast<long long>(top) + state_.originY;
  long long r = static_cast<long long>(right) + state_.originX, b = static_cast<long long>(bottom) + state_.originY;
  bool pen = state_.penStyle != PenStyle::kNull;
  // Without a pen the filled rectangle is one pixel smaller each way.
  long long fr = pen ? r : r - 1, fb = pen ? b : b - 1;
  for (long long y = std::max(t, 0LL); y < std::min(fb, static_cast<long long>(device_.height)); ++y) {
    bool edgeRow = pen && (y == t || y == b - 1);
    if (edgeRow) {
      for (long long x = std::max(l, 0LL); x < r && x < device_.width; ++x) Plot(x, y, state_.penColour, true);
      continue;
    }
    if (pen) {
      Plot(l, y, state_.penColour, true);
      // A rectangle one pixel wide gets a single side pixel per row, not two.
      if (r - 1 > l) Plot(r - 1, y, state_.penColour, true);
    }
    if (state_.brushSolid) FillSpan(y, pen ? l + 1 : l, pen ? r - 1 : fr, state_.brushColour);
  }
}

// Recorded only; nothing is painted.
void RecordingCanvas::Ellipse(int left, int top, int right, int bottom) {
  Record("Ellipse", {left, top, right, bottom});
}

void RecordingCanvas::Arc(int left, int top, int right, int bottom, int xs, int ys, int xe, int ye) {
  Record("Arc", {left, top, right, bottom, xs, ys, xe, ye});
}

void RecordingCanvas::Chord(int left, int top, int right, int bottom, int xs, int ys, int xe, int ye) {
  Record("Chord", {left, top, right, bottom, xs, ys, xe, ye});
}

void RecordingCanvas::FillSolidRect(int left, int top, int width, int height, Rgb colour) {
  // The colour is kept in the call's pixels. Pixels are written directly and ignore XOR.
  Record("FillSolidRect", {left, top, width, height}).pixels = {colour};
  long long l = static_cast<long long>(left) + state_.originX, t = static_cast<long long>(top) + state_.originY;
  for (long long y = std::max(t, 0LL); y < std::min(t + height, static_cast<long long>(device_.height)); ++y) {
    for (long long x = std::max(l, 0LL); x < std::min(l + width, static_cast<long long>(device_.width)); ++x) {
      Plot(x, y, colour, false);
    }
  }
}

void RecordingCanvas::SetPixel(int x, int y, Rgb colour) {
  Record("SetPixel", {x, y}).pixels = {colour};
  Plot(static_cast<long long>(x) + state_.originX, static_cast<long long>(y) + state_.originY, colour, false);
}

void RecordingCanvas::PutPixelRow(int x, int y, const Rgb* pixels, int count) {
  CanvasCall& call = Record("PutPixelRow", {x, y, count});
  // A negative count stores no pixels and paints none.
  call.pixels.assign(pixels, pixels + std::max(count, 0));
  for (int i = 0; i < count; ++i) {
    Plot(static_cast<long long>(x) + state_.originX + i, static_cast<long long>(y) + state_.originY,
         pixels[i], false);
  }
}

void RecordingCanvas::TextOut(int x, int y, const Cp932String& text) {
  // Text is kept as lossy UTF-8, so bytes that cannot convert become U+FFFD instead of throwing.
  Record("TextOut", {x, y}).text = ToUtf8Lossy(text);
}

bool RecordingCanvas::RectVisible(int left, int top, int right, int bottom) const {
  long long l = static_cast<long long>(left) + state_.originX, t = static_cast<long long>(top) + state_.originY;
  long long r = static_cast<long long>(right) + state_.originX, b = static_cast<long long>(bottom) + state_.originY;
  // True when the origin-shifted rectangle is non-empty and overlaps the device. With width 10,
  // left 9 and right 12 is visible, while left 10 is not.
  return r > 0 && b > 0 && l < device_.width && t < device_.height && l < r && t < b;
}

}  // namespace brel
