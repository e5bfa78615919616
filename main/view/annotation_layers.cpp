/*
 * Draws the annotation layers onto the canvas of a LayerTarget. World points go through the view's
 * frame to logical or integer canvas points, and the target's scroll position (sx, sy) is taken
 * off before drawing, except where a caller passes prepared 1. The marks size themselves from
 * paper millimetres as millimetres × drawing scale / 1000 × frame scale, so at a drawing scale of
 * 1000 and frame scale 1 one millimetre is one unit. Each function keeps its pen, brush and raster
 * changes inside a CanvasStateScope.
 */
#include "main/view/annotation_layers.h"

#include <cmath>

#include "main/model/geometry.h"
#include "main/model/wave_direction.h"
#include "main/view/screen_primitives.h"
#include "platform/numbers.h"

namespace {

using brel::CanvasPoint;
using brel::PenStyle;
using brel::Rgb;

// A point is unset only when both of its coordinates exceed this; a point with one large
// coordinate counts as set.
constexpr double kUnsetAbove = 99999999.9;
const Rgb kYellow{255, 255, 0};
const Rgb kMagenta{255, 0, 255};

bool Unset(const CPointD& p) { return p.x > kUnsetAbove && p.y > kUnsetAbove; }

// Colour code of a mark's text: black when erasing, yellow while its placing mode
// runs, else magenta.
int MarkTextCode(const LayerTarget& t, int draw, EditMode placingMode) {
  if (draw == 0) return 0;
  return t.view.InMode(placingMode) ? 6 : 3;
}

int Trunc(double v) { return brel::TruncateToInt(v); }

}  // namespace

void DrawCalcArea(const LayerTarget& t) {
  const CBrel_WinDoc& doc = t.doc;
  const int nx = doc.m_CalArea.GetCountX(), ny = doc.m_CalArea.GetCountY();
  // The area needs at least two nodes each way; with fewer, its outline has no extent.
  if (nx < 2 || ny < 2) return;
  CanvasStateScope scope(t.dc);
  t.dc.SetRasterOp(brel::RasterOp::kCopy);
  // Black is set as the background colour, keeping the current background mode, behind the dotted
  // white outline.
  t.dc.SetBackground(t.dc.State().backgroundMode, {0, 0, 0});
  t.dc.SetPen(PenStyle::kDot, 1, {255, 255, 255});
  const AreaFrame frame(doc);
  const double p = doc.m_CalArea.GetPitch();
  // Corners in area-frame coordinates: o is the origin node, a the last node along v, b the far
  // corner and c the last node along u. The outline runs o, a, b, c and back to o.
  const CPointD o = ToLogical(t.view, frame.ToWorld(0.0, 0.0));
  const CPointD a = ToLogical(t.view, frame.ToWorld(0.0, (ny - 1) * p));
  const CPointD b = ToLogical(t.view, frame.ToWorld((nx - 1) * p, (ny - 1) * p));
  const CPointD c = ToLogical(t.view, frame.ToWorld((nx - 1) * p, 0.0));
  CanvasPoint od = MinusScroll(t, o);
  t.dc.MoveTo(od.x, od.y);
  for (const CPointD& corner : {a, b, c, o}) {
    CanvasPoint d = MinusScroll(t, corner);
    t.dc.LineTo(d.x, d.y);
  }
  const int left = Offset(od.x, -10), top = Offset(od.y, -10);
  // The arc's start and end are the same point, the top-left corner of a box reaching 10 units
  // each way round the origin.
  t.dc.Arc(left, top, Offset(od.x, 10), Offset(od.y, 10), left, top, left, top);
  CPointD at;
  // The label's place comes from ExtendSegment on a and o with 20 units; a nonzero result leaves
  // the outline without a label.
  if (ExtendSegment(a.x, a.y, o.x, o.y, 20.0, at.x, at.y) != 0) return;
  // The mesh count is multiplied in long so that a large grid, such as 50000 × 50000 = 2.5e9,
  // cannot overflow int where long is wider.
  const std::string label = "メッシュ数：" + brel::Format("%ld", static_cast<long>(nx) * ny);
  const double angle = AreaScreenAngle(doc, t.view);
  DrawRotatedText(static_cast<double>(Trunc(at.x)) - t.sx, static_cast<double>(Trunc(at.y)) - t.sy, 14.0, 14.0,
                  LabelText(label), angle, 7, t.dc);
}

void DrawIncidentArrow(const LayerTarget& t, int draw) {
  const CBrel_WinDoc& doc = t.doc;
  const CBrel_Inf& inf = doc.m_Inf;
  if (Unset(inf.m_ptIncidentInfo)) return;
  // The arrow's direction on screen is 180 less the travel direction, turned with the frame.
  const double theta = brel::Radians(180.0 - TravelDirection(inf)) + brel::Radians(FrameAngle(t.view));
  const double ct = std::cos(theta), st = std::sin(theta);
  const CanvasPoint p = ToPoint(t.view, inf.m_ptIncidentInfo);
  if (!PointShows(t, p)) return;
  const double n = inf.m_nScale, k = t.view.frame.GetScale();
  const std::string label = brel::Format("H=%3.2fm", inf.m_dWaveHeight);
  // The text is 3 paper mm high; below one unit the label is left out, but the arrow is still
  // drawn.
  const double textHeight = n * 3 / 1000 * k;

  CanvasStateScope scope(t.dc);
  t.dc.SetRasterOp(brel::RasterOp::kXor);
  t.dc.SetPen(PenStyle::kSolid, 1, t.view.InMode(EditMode::kModeIncidentInfo) ? kYellow : kMagenta);
  // a (1 mm) is the head's half-width and b (3 mm) its length, in world units. h1 and h2 lie b
  // along (ct, st) from the tip d and a to either side, so the head points at d. With n = 1000 and
  // k = 1 the head is 3 units long and 2 across.
  const double a = n * 1 / 1000, b = n * 3 / 1000;
  const CanvasPoint d = MinusScroll(t, p);
  const CanvasPoint h1{Offset(d.x, k * (b * ct - a * st)), Offset(d.y, k * (a * ct + b * st))};
  const CanvasPoint h2{Offset(d.x, k * (b * ct + a * st)), Offset(d.y, -(k * (a * ct - b * st)))};
  t.dc.MoveTo(h1.x, h1.y);
  t.dc.LineTo(d.x, d.y);
  t.dc.LineTo(h2.x, h2.y);
  // The shaft runs 21 mm from the tip, in the same direction as the head's sides, to the tail.
  const double shaft = n * 21 / 1000;
  const CanvasPoint tail{Offset(d.x, k * shaft * ct), Offset(d.y, k * shaft * st)};
  t.dc.MoveTo(d.x, d.y);
  t.dc.LineTo(tail.x, tail.y);
  if (textHeight < 1.0) return;
  // The ends are ordered by X so that the text runs left to right along the shaft, whichever way
  // the arrow points.
  const CanvasPoint left = tail.x < d.x ? tail : d, right = tail.x < d.x ? d : tail;
  double ox = 0.0, oy = 0.0, angle = 0.0;
  CenterTextOnSegment(left.x, left.y, right.x, right.y, static_cast<int>(label.size()), textHeight / 2,
                      textHeight / 2, ox, oy, angle);
  t.dc.SetRasterOp(brel::RasterOp::kCopy);  // the text is written plainly and erased in black
  DrawRotatedText(ox, oy, textHeight, textHeight, LabelText(label), angle, MarkTextCode(t, draw, EditMode::kModeIncidentInfo), t.dc);
}

void DrawNorthArrow(const LayerTarget& t, int draw) {
  const CBrel_Inf& inf = t.doc.m_Inf;
  if (Unset(inf.m_ptNorthArrow)) return;
  // The bearing of north comes from the magnetic-north setting. A setting of 90 gives 360 and 45
  // gives 405, and each loses one turn to become 0 and 45; at most one turn is ever taken off.
  double h = 360.0 - (inf.m_dMagneticNorth - 90.0);
  if (h > 359.99999) h -= 360.0;
  const double frameAngle = FrameAngle(t.view);
  const double phi = brel::Radians(h) + brel::Radians(frameAngle);
  const double ux = std::sin(phi), uy = -std::cos(phi);  // needle
  const double vx = std::cos(phi), vy = std::sin(phi);   // bar
  const CanvasPoint p = ToPoint(t.view, inf.m_ptNorthArrow);
  if (!PointShows(t, p)) return;
  const double n = inf.m_nScale, k = t.view.frame.GetScale();

  CanvasStateScope scope(t.dc);
  t.dc.SetRasterOp(brel::RasterOp::kXor);
  t.dc.SetPen(PenStyle::kSolid, 1, t.view.InMode(EditMode::kModeNorthArrow) ? kYellow : kMagenta);
  const CanvasPoint d = MinusScroll(t, p);
  // A ring of radius 6 mm round the anchor, and a bar reaching 12 mm to each side of it.
  const double r = n * 6 / 1000 * k;
  const int l = Offset(d.x, -r), tp = Offset(d.y, -r);
  t.dc.Arc(l, tp, Offset(d.x, r), Offset(d.y, r), l, tp, l, tp);
  const double bar = k * n * 12 / 1000;
  t.dc.MoveTo(Offset(d.x, -(bar * vx)), Offset(d.y, -(bar * vy)));
  t.dc.LineTo(Offset(d.x, bar * vx), Offset(d.y, bar * vy));
  // Gives the point `needle` mm along the needle plus `across` mm along the bar, measured from the
  // anchor.
  auto along = [&](double needle, double across) {
    return CanvasPoint{Offset(d.x, k * n / 1000 * (needle * ux + across * vx)),
                       Offset(d.y, k * n / 1000 * (needle * uy + across * vy))};
  };
  // The needle runs from 22 mm behind the anchor to its tip 26 mm ahead. From there it goes back
  // to points 3 mm off either side, at 19 mm and then at 15 mm.
  const CanvasPoint c = along(-22, 0), tip = along(26, 0), e = along(19, -3), f = along(15, 3);
  t.dc.MoveTo(c.x, c.y);
  t.dc.LineTo(tip.x, tip.y);
  t.dc.LineTo(e.x, e.y);
  t.dc.LineTo(f.x, f.y);
  const double textHeight = n * 4 / 1000 * k;
  if (textHeight < 1.0) return;
  // The letter's angle is the needle's screen bearing counted the other way round. With h and the
  // frame angle both 0, it comes out just below 360.
  const double alpha = 360.0 - std::fmod(h + frameAngle + 0.000001, 360.0);
  const double ar = brel::Radians(alpha);
  t.dc.SetRasterOp(brel::RasterOp::kCopy);  // the letter is written plainly and erased in black
  DrawRotatedText(tip.x - std::cos(ar) * textHeight / 4, tip.y + std::sin(ar) * textHeight / 4, textHeight,
                  textHeight, LabelText("N"), alpha, MarkTextCode(t, draw, EditMode::kModeNorthArrow), t.dc);
}

void DrawSheetFrame(const LayerTarget& t) {
  const CBrel_Inf& inf = t.doc.m_Inf;
  // A drawing scale of zero or below draws no sheet.
  if (inf.m_nScale <= 0) return;
  // Zoomed far in, the sheet's edges lie beyond the int range: they are worked
  // out wide and held to it.
  using Wide = long long;
  auto mm = [&](double v) -> Wide { return Trunc(PaperToScreen(t, v)); };
  auto at = [](Wide v) { return brel::ClampToInt(v); };
  const CanvasPoint c = MinusScroll(t, ToPoint(t.view, CPointD(inf.m_dCenterX, inf.m_dCenterY)));
  const Wide hw = mm(inf.m_nDrawWidth / 2.0), hh = mm(inf.m_nDrawHeight / 2.0);
  const Wide ht = mm(inf.m_nDrawHeight / 2.0 + 10.0);
  const Wide right = c.x + hw, bottom = c.y + hh;
  int l = at(c.x - hw), r = at(right), tp = at(c.y - ht), b = at(bottom);
  // The swaps keep left ≤ right and top ≤ bottom when mapped lengths come out negative.
  if (l > r) std::swap(l, r);
  if (tp > b) std::swap(tp, b);
  if (!t.dc.RectVisible(l, tp, r, b)) return;

  CanvasStateScope scope(t.dc);
  t.dc.SetRasterOp(brel::RasterOp::kXor);
  t.dc.SetPen(PenStyle::kSolid, 1, t.view.InMode(EditMode::kModeSheetCentre) ? kYellow : kMagenta);
  t.dc.SetBrush(false, {0, 0, 0});
  t.dc.Rectangle(l, tp, r, b);
  t.dc.MoveTo(l, at(c.y - hh));
  t.dc.LineTo(r, at(c.y - hh));
  // The digits of the scale number size the scale box. A scale of 1000 gives trunc(log10
  // 1000.0001) + 1 = 4 digits, so the box starts 5 × (4 + 8) + 10 = 70 mm left of the right edge
  // and ends 10 mm from it, between 2.5 and 7.5 mm above the bottom.
  const int digits = Trunc(std::log10(inf.m_nScale + 0.0001)) + 1;
  t.dc.Rectangle(at(right - mm(5.0 * (digits + 8) + 10)), at(bottom - mm(7.5)), at(right - mm(10.0)),
                 at(bottom - mm(2.5)));
  // With reflectivity shown, a legend box runs from 60 to 10 mm left of the right edge and rises
  // from 10 mm above the bottom by 5 mm per legend entry.
  if (inf.m_nShowReflectivity == 1) {
    t.dc.Rectangle(at(right - mm(60.0)), at(bottom - mm(5.0 * inf.m_nLegendCount + 10)), at(right - mm(10.0)),
                   at(bottom - mm(10.0)));
  }
}

void DrawAreaPolygon(const LayerTarget& t, const CPointList* polygon, int prepared, int kind, CPointD cursor) {
  // A null or empty polygon draws nothing.
  if (polygon == nullptr || polygon->GetCount() == 0) return;
  CanvasStateScope scope(t.dc);
  t.dc.SetRasterOp(brel::RasterOp::kXor);
  t.dc.SetPen(PenStyle::kSolid, 1, kind == 1 || kind == 2 ? kYellow : Rgb{0, 255, 0});
  std::vector<CanvasPoint> points;
  for (int i = 0; i < polygon->GetCount(); ++i) points.push_back(ToPoint(t.view, polygon->GetAt(i)));
  if (kind == 2) {
    if (!Unset(cursor)) {
      const CanvasPoint end = ToPoint(t.view, cursor);
      const std::size_t n = points.size();
      // The line to the cursor closes back to the first point when there are three or more points,
      // or two points with the cursor off the second. With one point, or with the cursor on the
      // second of two, closing would retrace an edge already drawn, and XOR would erase it.
      const bool closes = n > 2 || (n == 2 && !(points[1] == end));
      points.push_back(end);
      if (closes) points.push_back(points.front());
    }
  }
  // Prepared polygons are drawn as one polyline straight from the canvas points, with no
  // visibility test and no scroll taken off.
  if (prepared == 1) {
    t.dc.MoveTo(points.front().x, points.front().y);
    for (std::size_t i = 1; i < points.size(); ++i) t.dc.LineTo(points[i].x, points[i].y);
    return;
  }
  for (std::size_t i = 1; i < points.size(); ++i) {
    // Unprepared polygons are drawn edge by edge, and an edge is skipped only when neither of its
    // ends shows.
    if (!PointShows(t, points[i - 1]) && !PointShows(t, points[i])) continue;
    CanvasPoint a = MinusScroll(t, points[i - 1]), b = MinusScroll(t, points[i]);
    t.dc.MoveTo(a.x, a.y);
    t.dc.LineTo(b.x, b.y);
  }
}

void DrawAverageAreas(const LayerTarget& t) {
  const CAveArea& areas = t.doc.m_AveArea;
  for (CAveArea::Position pos = areas.GetHeadPosition(); pos != CAveArea::kNoPosition;) {
    // Kind 0 with the default unset cursor gives green outlines that are not closed through any
    // cursor.
    DrawAreaPolygon(t, areas.GetNext(pos), 0, 0);
  }
}

void DrawAverageValue(const LayerTarget& t, int index, int prepared, int colourCode) {
  const CBrel_WinDoc& doc = t.doc;
  const double value = doc.m_AveArea.GetValue(index);
  // Values below 0.0005, which would print as 0.000, and NaN are left out.
  if (!(value >= 0.0005)) return;
  const double height = PaperToScreen(t, doc.m_Inf.m_dAverageTextSize);
  // The value is also left out when its text would be under one unit high, or when the height is
  // NaN.
  if (!(height >= 1.0)) return;
  CanvasPoint p = ToPoint(t.view, doc.m_AveArea.GetLabelPos(index));
  if (prepared == 0) {
    if (!PointShows(t, p)) return;
    p = MinusScroll(t, p);
  }
  const std::string text = brel::Format("%4.3f", value);
  const double n = static_cast<double>(text.size());
  // The text is shifted left by a quarter of its height per character and down by half its height.
  // For "0.125" at height 8, that is 10 left and 4 down.
  DrawRotatedText(p.x - n * height / 4, p.y + height / 2, height, height, LabelText(text), 0.0, colourCode, t.dc);
}

void DrawAverageValues(const LayerTarget& t, int prepared) {
  // Every value is drawn with colour code 4.
  for (int i = 0; i < t.doc.m_AveArea.GetCount(); ++i) DrawAverageValue(t, i, prepared, 4);
}
