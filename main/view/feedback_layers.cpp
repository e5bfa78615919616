/*
 * Draws the short-lived marks an edit mode shows: plus and minus signs at picked survey points,
 * discs on the view's two picks, XOR rubber lines and the XOR drag rectangle. Each function reads
 * world points from the document's survey point table through PointAt and draws nothing when an
 * index falls outside that table. It then turns them into the view frame's logical positions and
 * subtracts the scroll position held in the LayerTarget. The functions that change the pen, brush
 * or raster op do it inside a CanvasStateScope, so the canvas is put back when they return.
 */
#include "main/view/feedback_layers.h"

#include "main/model/geometry.h"
#include "main/view/screen_primitives.h"

namespace {

using brel::CanvasPoint;

// The world position of a survey point; false for an index outside the table.
bool PointAt(const LayerTarget& t, int index, CPointD& world) {
  // The index is checked against the table's capacity. A negative index, or one at or past the
  // capacity, returns false and leaves world unchanged.
  if (index < 0 || index >= t.doc.m_Sokuten.GetCapacity()) return false;
  world = t.doc.m_Sokuten.GetAt(index).GetPoint();
  return true;
}

bool RubberEndUnset(const CPointD& end) { return end.x == kUnsetRubberEnd && end.y == kUnsetRubberEnd; }

void XorLine(const LayerTarget& t, CPointD startWorld, CPointD end, brel::Rgb colour) {
  if (RubberEndUnset(end)) return;
  CanvasStateScope scope(t.dc);
  // Under XOR, drawing the same stroke twice removes it, so the line can be taken off again
  // without repainting the model under it.
  t.dc.SetRasterOp(brel::RasterOp::kXor);
  t.dc.SetPen(brel::PenStyle::kSolid, 1, colour);
  CPointD start = ToLogical(t.view, startWorld);
  // Only the start is converted here, because the end already arrives in logical units. Both then
  // lose the scroll.
  DrawLine(start.x - t.sx, start.y - t.sy, end.x - t.sx, end.y - t.sy, t.dc);
}

const brel::Cp932String& Plus() {
  // The text is converted once, on first use, and every later call reuses it.
  static const brel::Cp932String text = brel::ToCp932("＋");
  return text;
}

const brel::Cp932String& Minus() {
  static const brel::Cp932String text = brel::ToCp932("－");
  return text;
}

}  // namespace

void DrawStretchSigns(const LayerTarget& t, int first, int second) {
  CPointD a, b;
  if (!PointAt(t, first, a) || !PointAt(t, second, b)) return;
  CPointD la = ToLogical(t.view, a), lb = ToLogical(t.view, b);
  DrawRotatedText(la.x - t.sx, la.y - t.sy, 14.0, 14.0, Plus(), 0.0, 6, t.dc);
  DrawRotatedText(lb.x - t.sx, lb.y - t.sy, 14.0, 14.0, Minus(), 0.0, 6, t.dc);
}

void DrawOffsetSigns(const LayerTarget& t, int first, int second) {
  CPointD a, b;
  if (!PointAt(t, first, a) || !PointAt(t, second, b)) return;
  const CPointD m{(a.x + b.x) / 2.0, (a.y + b.y) / 2.0};
  const double k = t.view.frame.GetScale();
  CPointD plus, minus;
  // The sign sits 14 screen units off the line's middle. Dividing by the frame scale k turns that
  // into world units: k = 2 puts it 7 world units away. A nonzero result from the first
  // perpendicular step draws neither sign.
  if (PerpendicularPoint(a.x, a.y, m.x, m.y, 14.0 / k, plus.x, plus.y) != 0) return;
  PerpendicularPoint(a.x, a.y, m.x, m.y, -14.0 / k, minus.x, minus.y);
  plus = ToLogical(t.view, plus);
  minus = ToLogical(t.view, minus);
  DrawRotatedText(plus.x - 3.5 - t.sx, plus.y + 7 - t.sy, 14.0, 14.0, Plus(), 0.0, 6, t.dc);
  DrawRotatedText(minus.x - 3.5 - t.sx, minus.y + 7 - t.sy, 14.0, 14.0, Minus(), 0.0, 6, t.dc);
}

void DrawPickMarks(const LayerTarget& t) {
  const struct {
    int pick;
    brel::Rgb colour;
  } marks[] = {{t.view.m_nFirstPoint, {0, 255, 0}}, {t.view.m_nSecondPoint, {255, 0, 255}}};
  CanvasStateScope scope(t.dc);
  for (const auto& mark : marks) {
    CPointD world;
    if (!PointAt(t, mark.pick, world)) continue;
    t.dc.SetPen(brel::PenStyle::kSolid, 1, mark.colour);
    t.dc.SetBrush(true, mark.colour);
    CanvasPoint d = MinusScroll(t, ToPoint(t.view, world));
    const int l = Offset(d.x, -3);
    // Both radial points are the same left-middle point of the 6 by 6 box, so the chord closes the
    // whole ellipse and gives a disc of radius 3. Offset keeps the box corners from wrapping when
    // the point lies far off the screen.
    t.dc.Chord(l, Offset(d.y, -3), Offset(d.x, 3), Offset(d.y, 3), l, d.y, l, d.y);
  }
}

void DrawRubberLine(const LayerTarget& t, int point, CPointD end) {
  CPointD start;
  if (!PointAt(t, point, start)) return;
  XorLine(t, start, end, {192, 192, 192});
}

void DrawMeasureLine(const LayerTarget& t, CPointD start, CPointD end) { XorLine(t, start, end, {255, 255, 0}); }

void DrawDragRect(const LayerTarget& t, const ViewRect& r) {
  CanvasStateScope scope(t.dc);
  t.dc.SetRasterOp(brel::RasterOp::kXor);
  t.dc.SetPen(brel::PenStyle::kSolid, 1, {255, 255, 255});
  t.dc.SetBrush(false, {});
  // A hollow brush leaves the inside of the rectangle untouched. Under XOR, drawing the same
  // rectangle a second time removes it.
  t.dc.Rectangle(r.left, r.top, r.right + 2, r.bottom + 2);
}
