/*
 * Plays a plot page back onto a canvas. PlotPlayback walks the page's items in file order, taking
 * pen and text colour from each record's layer and the dash pattern from that layer's line type.
 * Paper millimetres are moved by the sheet offset, scaled by the device's pixels per inch and
 * flipped so y grows downward. Polylines, arcs, ellipses and circles all become runs of
 * DrawPolyVertex calls that share one running dash pattern, while a lone line fits its pattern to
 * its own length. Texts are set character by character with a cached font.
 */
#include "main/output/print_playback.h"

#include "platform/numbers.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace brel::output {

namespace {

using brel::kPi;
constexpr Rgb kBlack{0, 0, 0};
// A damaged file may give a line, an arc or a dash pattern so long against its
// steps that drawing it would never end; past this many steps a dashed line is
// drawn solid and an arc keeps to this many segments.
constexpr double kMostSteps = 200000.0;

struct Point {
  double x = 0.0, y = 0.0;
};

// A new playback is made for each DrawPlotPage or DrawPlotText call, so the dash pattern and
// cached font never outlive one call.
class PlotPlayback {
 public:
  PlotPlayback(Canvas& canvas, const PlotPage& page, PlotOffset offset)
      : canvas_(canvas), page_(page), offset_(offset), device_(canvas.Device()) {
    // These are device units per millimetre on each axis.
    unitsX_ = device_.pixelsPerInchX / 25.4;
    unitsY_ = device_.pixelsPerInchY / 25.4;
  }

  void DrawPage() {
    // The caller's pen, colours and background come back after the page. Text backgrounds stay
    // transparent so they leave what lies below uncovered.
    const CanvasState saved = canvas_.State();
    canvas_.SetBackground(BackgroundMode::kTransparent, saved.backgroundColour);
    canvas_.SetTextColour(kBlack);
    canvas_.SetPen(PenStyle::kSolid, 1, kBlack);
    canvas_.SetRasterOp(RasterOp::kCopy);
    // Line-type and layer items fall to the default case and draw nothing; StyleOf reads those
    // tables directly.
    for (const PlotItemRef& item : page_.items) DrawItem(item);
    canvas_.Restore(saved);
  }

  // Here x, y, height and width are used as device units, without the sheet offset or mm scaling
  // that DrawTextRecord applies.
  void DrawDeviceText(double x, double y, double height, double width, const std::string& text, double angle,
                      int layer) {
    DrawText({x, y}, height, width, text, angle, StyleOf(layer));
  }

 private:
  // What a record's layer gives it.
  struct Style {
    const PlotLayer* layer;
    const PlotLineType* lineType;
    bool dashed() const { return lineType->kind >= 1 && lineType->kind <= 4; }
  };

  template <typename Record>
  static const Record* At(const std::vector<Record>& records, int index) {
    // This returns null for any index outside the list, so a damaged record number is skipped
    // instead of being read out of range.
    return index >= 0 && index < static_cast<int>(records.size()) ? &records[index] : nullptr;
  }

  // Layer and line-type numbers outside the page fall back to entry 0, the
  // built-in layer and the continuous line.
  Style StyleOf(int layerNumber) const {
    static const PlotLayer kBuiltInLayer{0, 0, 7, 0, {}};
    static const PlotLineType kContinuous{};
    const PlotLayer* layer = At(page_.layers, layerNumber);
    // For example, layer 12 on a page with 9 layers uses the page's layer 0. When the page has no
    // layers, it uses the built-in continuous layer with colour 7.
    if (!layer) layer = page_.layers.empty() ? &kBuiltInLayer : &page_.layers[0];
    const PlotLineType* lineType = At(page_.lineTypes, layer->lineType);
    if (!lineType) lineType = page_.lineTypes.empty() ? &kContinuous : &page_.lineTypes[0];
    // A pattern without a positive dash and gap would never advance.
    if (!(lineType->dash > 0.0 && lineType->gap > 0.0)) lineType = &kContinuous;
    return {layer, lineType};
  }

  Point Offset(double x, double y) const { return {x + offset_.x, y + offset_.y}; }
  // Paper y grows upward and device y downward from the top, so y is taken from the device height.
  Point ToDevice(Point p) const { return {p.x * unitsX_, device_.height - p.y * unitsY_}; }
  double DeviceLength(double mm) const { return mm * unitsX_; }
  Rgb Colour(const Style& style) const { return PlotColorToRgb(style.layer->colour, device_); }

  void DrawItem(const PlotItemRef& item) {
    switch (item.kind) {
      case kItemLine:
        if (const PlotLine* l = At(page_.lines, item.index))
          DrawSegment(Offset(l->x1, l->y1), Offset(l->x2, l->y2), StyleOf(l->layer));
        break;
      case kItemPolyVertex:
        if (const PlotPolyVertex* v = At(page_.polyVertices, item.index))
          DrawPolyVertex(Offset(v->x, v->y), v->pen, v->closed, StyleOf(v->layer));
        break;
      case kItemMark:
        if (const PlotMark* m = At(page_.marks, item.index)) DrawMark(Offset(m->x, m->y), m->size, m->code, StyleOf(m->layer));
        break;
      case kItemEllipse:
        if (const PlotEllipse* e = At(page_.ellipses, item.index))
          DrawEllipseArc(Offset(e->cx, e->cy), e->rx, e->ry, e->rotation, e->start, e->end, StyleOf(e->layer));
        break;
      case kItemArc:
        if (const PlotArc* a = At(page_.arcs, item.index))
          DrawArcThroughPoints(Offset(a->sx, a->sy), Offset(a->cx, a->cy), Offset(a->ex, a->ey), a->direction,
                               StyleOf(a->layer));
        break;
      case kItemArrow:
        if (const PlotArrow* a = At(page_.arrows, item.index))
          DrawArrow(Offset(a->tailX, a->tailY), Offset(a->tipX, a->tipY), a->headLength, a->headWidth, a->kind,
                    StyleOf(a->layer));
        break;
      case kItemText:
        if (const PlotText* t = At(page_.texts, item.index)) DrawTextRecord(*t);
        break;
      default:
        break;
    }
  }

  // Culls a segment lying wholly beyond one side of the page (false), else
  // selects the layer's pen for it.
  bool PrepareSegment(Point d1, Point d2, const Style& style) {
    // A segment is dropped only when both its ends lie past the same edge; one crossing a corner
    // is still drawn.
    if ((d1.x < 0 && d2.x < 0) || (d1.x > device_.width && d2.x > device_.width) || (d1.y < 0 && d2.y < 0) ||
        (d1.y > device_.height && d2.y > device_.height))
      return false;
    // Pen width is in 1/100 mm. Width 25 at 600 dpi gives 0.25 × 23.62 ≈ 5.9, rounded to 6 device
    // units.
    canvas_.SetPen(PenStyle::kSolid, TruncateToInt(DeviceLength(style.layer->penWidth / 100.0) + 0.5), Colour(style));
    return true;
  }

  static bool Degenerate(Point p1, Point p2) {
    return std::fabs(p2.x - p1.x) < 0.001 && std::fabs(p2.y - p1.y) < 0.001;
  }

  void MoveTo(Point d) { canvas_.MoveTo(TruncateToInt(d.x), TruncateToInt(d.y)); }
  void LineTo(Point d) { canvas_.LineTo(TruncateToInt(d.x), TruncateToInt(d.y)); }

  void DrawSegment(Point p1, Point p2, const Style& style) {
    // patternCount_ is set at a dashed pen-0 vertex and cleared at pen 2. Lines, mark strokes and
    // arrows outside such a run use the fitted pattern.
    if (patternCount_ != 0)
      DrawPatternSegment(p1, p2, style);
    else
      DrawFittedSegment(p1, p2, style);
  }

  // A lone dashed segment: whole dashes at both ends, the pattern stretched to fit.
  void DrawFittedSegment(Point p1, Point p2, const Style& style) {
    const Point d1 = ToDevice(p1), d2 = ToDevice(p2);
    if (!PrepareSegment(d1, d2, style) || Degenerate(p1, p2)) return;
    const double length = std::hypot(p2.x - p1.x, p2.y - p1.y);
    const PlotLineType& type = *style.lineType;
    // A continuous line type, or more dashes or gaps than kMostSteps for this length, draws one
    // solid stroke.
    if (!style.dashed() || length / type.gap > kMostSteps || length / type.dash > kMostSteps) {
      MoveTo(d1);
      LineTo(d2);
      return;
    }
    // A dashed segment of 0.1 mm or less is left out altogether.
    if (length <= 0.1) return;
    const int b = std::clamp(type.kind, 2, 4);
    // k is the stretch between two dashes. It is one gap for kinds 1 and 2, gap-dash-gap (3g) for
    // kind 3, and gap-dash-gap-dash-gap (5g) for kind 4, the inner dashes being gap-long.
    const double d = type.dash, g = type.gap, k = (2 * b - 3) * g;
    // n dashes and n − 1 spaces fill the length once stretched. Length 10, dash 2, gap 1, kind 1
    // gives k 1, n = int(11/3 + 0.5) = 4 and stretch 10/11. That yields dashes of about 1.82 and
    // gaps of 0.91, with whole dashes at both ends.
    const int n = std::max(2, static_cast<int>((length + k) / (k + d) + 0.5));
    const double stretch = length / (n * d + (n - 1) * k);
    double along = 0.0;
    const auto at = [&](double mm) {
      // Pattern millimetres map to a fraction of the device segment, so the last dash ends exactly
      // at d2.
      const double t = mm * stretch / length;
      return Point{d1.x + (d2.x - d1.x) * t, d1.y + (d2.y - d1.y) * t};
    };
    const auto dash = [&](double mm) {
      MoveTo(at(along));
      along += mm;
      LineTo(at(along));
    };
    for (int i = 0; i < n; ++i) {
      dash(d);
      if (i + 1 == n) break;
      along += g;
      for (int s = 0; s < b - 2; ++s) {
        dash(g);
        along += g;
      }
    }
  }

  // A segment of a polyline, arc or ellipse: the running pattern goes on from
  // where the previous segment left it.
  void DrawPatternSegment(Point p1, Point p2, const Style& style) {
    Point current = ToDevice(p1);
    const Point end = ToDevice(p2);
    if (!PrepareSegment(current, end, style) || Degenerate(p1, p2)) return;
    MoveTo(current);
    double s = std::hypot(p2.x - p1.x, p2.y - p1.y);
    // The shortest entry is checked, so a segment that would need more than kMostSteps pattern
    // steps goes solid.
    if (s / *std::min_element(pattern_, pattern_ + patternCount_) > kMostSteps) {
      LineTo(end);
      return;
    }
    // remaining_ is what is left of the current entry: even entries are dashes and are drawn, odd
    // ones are gaps and are skipped. Take dash 2, gap 1 with 2 remaining over a 5 mm segment. The
    // loop draws to 2 mm and skips to 3 mm. The next dash's 2 mm are drawn to the end, and with 0
    // left the next segment starts on the gap.
    while (remaining_ + 0.1 <= s) {
      // t is a fraction of what lies between current and end, since current moves forward on each
      // pass.
      const double t = remaining_ / s;
      current = {current.x + (end.x - current.x) * t, current.y + (end.y - current.y) * t};
      if (patternIndex_ % 2 == 0)
        LineTo(current);
      else
        MoveTo(current);
      s -= remaining_;
      NextPatternEntry();
    }
    remaining_ -= s;
    if (patternIndex_ % 2 == 0) LineTo(end);
    // An entry with under 0.1 mm left is finished here, so the next segment does not start with a
    // sliver.
    if (remaining_ < 0.1) NextPatternEntry();
  }

  void NextPatternEntry() {
    patternIndex_ = (patternIndex_ + 1) % patternCount_;
    remaining_ = pattern_[patternIndex_];
  }

  void SetDashPattern(const Style& style) {
    if (!style.dashed()) return;
    const int kind = style.lineType->kind;
    // Kinds 1 and 2 give dash and gap, 3 a dash and three gaps, 4 a dash and five gaps. Each entry
    // after the first is gap-long, so the even ones among them are short dashes.
    patternCount_ = kind <= 2 ? 2 : kind == 3 ? 4 : 6;
    pattern_[0] = style.lineType->dash;
    for (int i = 1; i < patternCount_; ++i) pattern_[i] = style.lineType->gap;
    patternIndex_ = 0;
    remaining_ = pattern_[0];
  }

  // Pen 0 only records the start and sets the pattern. Each later vertex strokes from the previous
  // one, and pen 2 also closes back to the first vertex when closed is 1, then stops the running
  // pattern.
  void DrawPolyVertex(Point p, int pen, int closed, const Style& style) {
    if (pen == 0) {
      SetDashPattern(style);
      first_ = p;
    } else {
      DrawSegment(previous_, p, style);
      if (pen == 2) {
        if (closed == 1) DrawSegment(p, first_, style);
        patternCount_ = 0;
      }
    }
    previous_ = p;
  }

  void DrawMark(Point c, double size, int code, const Style& style) {
    const double r = size / 2.0;
    // The tens digit picks the frame and the units digit the symbol. Code 33 is a square of
    // half-side r with a plus of arm r. Code 24 is a double circle with a cross inside the inner
    // one.
    const int frame = code / 10, symbol = code % 10;
    double p = r, q = r;
    const auto line = [&](double x1, double y1, double x2, double y2) {
      DrawSegment({c.x + x1, c.y + y1}, {c.x + x2, c.y + y2}, style);
    };
    switch (frame) {
      case 1:
        DrawCircle(c, r, style);
        break;
      case 2:
        DrawCircle(c, r, style);
        DrawCircle(c, r / 2.0, style);
        p = q = r / 2.0;
        break;
      case 3:
        line(-r, -r, -r, r);
        line(-r, r, r, r);
        line(r, r, r, -r);
        line(r, -r, -r, -r);
        q = r * std::sqrt(2.0);
        break;
      case 4: {
        const double t = r * std::sqrt(3.0) / 2.0;
        line(-t, -r / 2.0, 0.0, r);
        line(0.0, r, t, -r / 2.0);
        line(t, -r / 2.0, -t, -r / 2.0);
        p = r / 2.0;
        q = std::hypot(r - t, r / 2.0);
        break;
      }
      default:
        // Frame digits 5 and up draw nothing at all; frame 0 draws no frame but still draws its
        // symbol.
        if (frame >= 5) return;
    }
    // q is how far the cross's arms reach from the centre, so on a square (q = r√2) they run
    // corner to corner.
    const double x = q / std::sqrt(2.0);
    switch (symbol) {
      case 2: {
        const Point d = ToDevice(c);
        // The dot is one device pixel, whatever the mark's size.
        canvas_.SetPixel(TruncateToInt(d.x), TruncateToInt(d.y), Colour(style));
        break;
      }
      case 3:
        line(-p, 0.0, p, 0.0);
        line(0.0, p, 0.0, -p);
        break;
      case 4:
        line(-x, -x, x, x);
        line(-x, x, x, -x);
        break;
      case 5:
        line(0.0, p, 0.0, -p);
        break;
      case 6:
        line(-p, 0.0, p, 0.0);
        break;
      default:
        break;
    }
  }

  void DrawCircle(Point c, double r, const Style& style) {
    // Start and end coincide, which DrawArcThroughPoints takes as a full circle.
    DrawArcThroughPoints({c.x - r, c.y}, c, {c.x - r, c.y}, 1, style);
  }

  // The result is in degrees in [0, 360); a point on the centre counts as 0.
  static double AngleOf(Point p, Point c) {
    const double dx = p.x - c.x, dy = p.y - c.y;
    if (std::fabs(dx) <= 0.001 && std::fabs(dy) <= 0.001) return 0.0;
    double a = std::atan2(dy, dx) / kDegree;
    if (a < 0.0) a += 360.0;
    return a;
  }

  void DrawArcThroughPoints(Point s, Point c, Point e, int direction, const Style& style) {
    // A clockwise arc is drawn counter-clockwise from its end to its start, which covers the same
    // arc.
    const Point p1 = direction == 1 ? s : e, p2 = direction == 1 ? e : s;
    double a1 = AngleOf(p1, c), a2 = AngleOf(p2, c);
    // a2 is made larger than a1: start 300° and end 30° give 300 to 390.
    if (a1 >= a2) a2 += 360.0;
    if (std::fabs(s.x - e.x) <= 0.000001 && std::fabs(s.y - e.y) <= 0.000001) {
      a1 = 0.0;
      a2 = 360.0;
    }
    // The radius is the mean of both ends' distances, so an end slightly off the circle still
    // gives one round arc.
    const double radius = (std::hypot(p1.x - c.x, p1.y - c.y) + std::hypot(p2.x - c.x, p2.y - c.y)) / 2.0;
    DrawEllipseArc(c, radius, radius, 0.0, a1, a2, style);
  }

  // As a polyline of about one segment per 0.1 mm of arc along the x radius.
  void DrawEllipseArc(Point c, double rx, double ry, double rotation, double a, double b, const Style& style) {
    if (b < a) b += 360.0;
    const double sweep = (b - a) * kDegree;
    // A sweep within 1e-6 of 360 is a ring: its last vertex is dropped and the polyline closes
    // back to its first one instead.
    const bool closed = std::fabs(b - a) > 359.999999 && std::fabs(b - a) < 360.000001;
    const double segments = rx * std::fabs(sweep) * 10.0;
    // The count is at least 8 and at most kMostSteps; rx 5 over a full turn gives 5 × 2π × 10 ≈
    // 314.
    const int n = segments >= 8.0 ? static_cast<int>(std::min(segments, kMostSteps)) : 8;
    const int last = closed ? n - 1 : n;
    const double cr = std::cos(rotation * kDegree), sr = std::sin(rotation * kDegree);
    for (int i = 0; i <= last; ++i) {
      const double theta = a * kDegree + i * sweep / n;
      const double u = rx * std::cos(theta), v = ry * std::sin(theta);
      // Each point is turned by `rotation` about the centre and goes through DrawPolyVertex, so
      // the layer's dash pattern runs around the whole arc.
      DrawPolyVertex({c.x + u * cr - v * sr, c.y + u * sr + v * cr}, i == 0 ? 0 : i == last ? 2 : 1,
                     closed ? 1 : 0, style);
    }
  }

  void DrawArrow(Point tail, Point tip, double headLength, double headWidth, int kind, const Style& style) {
    const double length = std::hypot(tip.x - tail.x, tip.y - tail.y);
    if (length <= 0.0) return;  // no direction for the heads
    // u points from tail to tip, and n is u turned a quarter to the left.
    const Point u{(tip.x - tail.x) / length, (tip.y - tail.y) / length}, n{-u.y, u.x};
    const double half = headWidth / 2.0;
    // Each barb runs to the point from a base `back` along u, half the head width to either side.
    const auto head = [&](Point point, double back) {
      const Point base{point.x + back * u.x, point.y + back * u.y};
      DrawSegment({base.x - half * n.x, base.y - half * n.y}, point, style);
      DrawSegment({base.x + half * n.x, base.y + half * n.y}, point, style);
    };
    // Kinds 20 and up add a head at the tail, and kinds over 9 add the shaft; the tip always gets
    // its head.
    if (kind >= 20) head(tail, headLength);
    if (kind > 9) DrawSegment(tail, tip, style);
    head(tip, -headLength);
  }

  void DrawTextRecord(const PlotText& t) {
    const Point d = ToDevice(Offset(t.x, t.y));
    DrawText(d, DeviceLength(t.height), DeviceLength(t.width), t.text.bytes(), t.angle, StyleOf(t.layer));
  }

  // Character by character in cells of width f (two-byte) or f/2 (one-byte and
  // raised or lowered characters), each glyph centred in its cell, the cells'
  // bottoms on the line through (x, y) at angle α.
  void DrawText(Point at, double g, double f, const std::string& text, double alpha, const Style& style) {
    const Rgb before = canvas_.State().textColour;
    canvas_.SetTextColour(Colour(style));
    const double c = std::cos(alpha * kDegree), s = std::sin(alpha * kDegree);
    const double cu = std::cos((alpha + 90.0) * kDegree), su = std::sin((alpha + 90.0) * kDegree);
    // h = f − g. Two-byte characters start h/2 into their cell of f, and one-byte ones h/4 into
    // their cell of f/2; with f 4 and g 3 that is 0.5 and 0.25.
    const double h = f - g;
    double x = at.x, y = at.y;
    std::size_t i = 0;
    while (i < text.size()) {
      bool placed = false;
      double height = g;
      Point cell;
      // \U or \D, in either case, sets the next character at half height in a half cell. Its text
      // point sits g above the line when raised or g/2 when lowered. A backslash before anything
      // else prints as itself.
      if (text[i] == '\\' && i + 1 < text.size()) {
        const char e = text[i + 1];
        const bool up = e == 'U' || e == 'u', down = e == 'D' || e == 'd';
        if (up || down) {
          i += 2;
          height = g / 2.0;
          const double rise = up ? g : g / 2.0;
          cell = {x + (h / 4.0) * c + rise * cu, y - (h / 4.0) * s - rise * su};
          x += (f / 2.0) * c;
          y -= (f / 2.0) * s;
          placed = true;
          // An escape at the very end of the text ends it.
          if (i >= text.size()) break;
        }
      }
      const bool twoBytes = IsCp932LeadByte(static_cast<unsigned char>(text[i]));
      // A lead byte in the last position is written alone instead of being read past the end.
      const std::size_t bytes = std::min<std::size_t>(twoBytes ? 2 : 1, text.size() - i);
      if (!placed) {
        const double shift = twoBytes ? h / 2.0 : h / 4.0, advance = twoBytes ? f : f / 2.0;
        // The text point lies g up from the baseline, at right angles to α.
        cell = {x + shift * c + g * cu, y - shift * s - g * su};
        x += advance * c;
        y -= advance * s;
      }
      SelectFont(height, alpha);
      canvas_.TextOut(TruncateToInt(cell.x), TruncateToInt(cell.y), Cp932String::FromBytes(text.substr(i, bytes)));
      i += bytes;
    }
    canvas_.SetTextColour(before);
  }

  void SelectFont(double height, double alpha) {
    // The font is reused while height and angle stay the same. The initial values match no
    // ordinary call, so the first character always makes a font.
    if (height == fontHeight_ && alpha == fontAngle_) return;
    CanvasFont font;
    font.height = TruncateToInt(height);
    font.escapement = EscapementTenths(alpha);
    font.weight = 400;
    font.face = "ＭＳ ゴシック";
    canvas_.SetFont(font);
    fontHeight_ = height;
    fontAngle_ = alpha;
  }

  Canvas& canvas_;
  const PlotPage& page_;
  PlotOffset offset_;
  CanvasDevice device_;
  double unitsX_ = 1.0, unitsY_ = 1.0;

  int patternCount_ = 0;
  double pattern_[6] = {};
  int patternIndex_ = 0;
  double remaining_ = 0.0;
  Point first_, previous_;

  // The font made last, kept for the page: made again only when a character
  // needs another height or angle.
  double fontHeight_ = -1.0, fontAngle_ = -9999.0;
};

}  // namespace

Rgb PlotColorToRgb(int code, const CanvasDevice& device) {
  // On a monochrome device that is not a plotter, every colour prints black, white 255 included.
  // Codes outside the table, 7 among them, are black too.
  if (device.colourCount <= 2 && !device.plotter) return kBlack;
  switch (code) {
    case 1: return {255, 0, 0};
    case 2: return {255, 255, 0};
    case 3: return {0, 255, 0};
    case 4: return {0, 255, 255};
    case 5: return {0, 0, 255};
    case 6: return {255, 0, 255};
    case 8: return {128, 128, 128};
    case 9: return {192, 192, 192};
    case 23: return {192, 128, 64};
    case 30: return {255, 128, 0};
    case 83: return {128, 192, 128};
    case 150: return {0, 128, 255};
    case 190: return {128, 64, 255};
    case 222: return {192, 0, 128};
    case 255: return {255, 255, 255};
    default: return kBlack;
  }
}

void DrawPlotPage(Canvas& canvas, const PlotPage& page, PlotOffset offset) {
  // Each page gets a fresh playback, so no pattern or font state carries over between calls.
  PlotPlayback(canvas, page, offset).DrawPage();
}

void DrawPlotText(Canvas& canvas, const PlotPage& page, double x, double y, double height, double width,
                  const Cp932String& text, double angle, int layer) {
  // This draws one text outside the page's items, styled by `layer` of this page; no offset
  // applies on this path.
  PlotPlayback(canvas, page, {}).DrawDeviceText(x, y, height, width, text.bytes(), angle, layer);
}

}  // namespace brel::output
