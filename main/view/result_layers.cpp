/*
 * Draws computed data placed in the calculation area's frame. Each position goes through an
 * AreaFrame built from the document to world coordinates, then through ToPoint to a canvas point,
 * and through MinusScroll to the device. Segments are skipped when SegmentMayShow rejects them,
 * and nodes when PointShows does. Text sizes are paper millimetres turned into screen units, and
 * node values below kLegibleTextUnits leave only their squares.
 */
#include "main/view/result_layers.h"

#include <cmath>

#include "main/model/geometry.h"
#include "main/view/screen_primitives.h"
#include "platform/numbers.h"

namespace {

using brel::CanvasPoint;
using brel::Rgb;

// Digital-map values whose characters would be smaller than this on the screen
// cannot be read: only their squares are drawn, until the user zooms in.
constexpr double kLegibleTextUnits = 9.0;

double TextUnits(const LayerTarget& t, double mm) { return PaperToScreen(t, mm); }

// Returns a canvas point with the scroll not yet subtracted; SolidLine and the callers subtract
// it.
CanvasPoint NodePoint(const LayerTarget& t, const AreaFrame& frame, CPointF p) {
  return ToPoint(t.view, frame.ToWorld(p.x, p.y));
}

void SolidLine(const LayerTarget& t, CanvasPoint a, CanvasPoint b, Rgb colour) {
  SelectedPen previous = SelectNewPen(t.dc, 1, brel::PenStyle::kSolid, colour);
  CanvasPoint da = MinusScroll(t, a), db = MinusScroll(t, b);
  t.dc.MoveTo(da.x, da.y);
  t.dc.LineTo(db.x, db.y);
  RestorePen(t.dc, previous);
}

// A node's value written beside it, turned with the area: the text starts
// `lead` half-characters left of the node, then turns about it. Over the colour
// contour map a black copy one unit lower right keeps it apart from the colours.
void DrawNodeText(const LayerTarget& t, CanvasPoint p, const std::string& text, double lead, double height,
                  int colourCode) {
  const double angle = AreaScreenAngle(t.doc, t.view);  // along the area's X axis
  const double a = brel::Radians(angle);
  const double n = static_cast<double>(text.size());
  CPointD at;
  // Example: "1.50" (4 characters) with lead 2.75 and height 10 starts (4 − 2.75) × 10 / 2 = 6.25
  // units left of the node before it turns.
  WorldToPaper(p.x - (n - lead) * height / 2, p.y, p.x, p.y, std::cos(a), std::sin(a), 1.0, p.x, p.y, at.x, at.y);
  // The offset black copy goes down first, so the coloured text lies on it. It is drawn only over
  // shown colours (colour map on and results loaded, calc state 3) and only with a non-black code.
  const bool overColours = t.doc.m_Inf.m_nColorContour == 1 && t.doc.m_Inf.m_nCalcState == 3;
  if (overColours && colourCode != 0)
    DrawRotatedText(at.x - t.sx + 1, at.y - t.sy + 1, height, height, LabelText(text), angle, 0, t.dc);
  DrawRotatedText(at.x - t.sx, at.y - t.sy, height, height, LabelText(text), angle, colourCode, t.dc);
}

// Colour code of a result contour segment from p to q under the edit mode.
int ContourColourCode(const LayerTarget& t, const CContPoint& p, const CContPoint& q) {
  // Run delete colours a segment by its start point only, while area delete needs both ends
  // selected. Selected gives 6, and all else gives 7.
  if (t.view.InMode(EditMode::kModeContourRunDelete)) return p.selected == 1 ? 6 : 7;
  if (t.view.InMode(EditMode::kModeContourAreaDelete)) return p.selected == 1 && q.selected == 1 ? 6 : 7;
  if (t.view.m_nEditMode == EditMode::kModeHeightCheck) return p.selected == 1 ? 6 : 7;
  return 7;
}

}  // namespace

void DrawDepthCheckContours(const LayerTarget& t) {
  const CBrel_WinDoc& doc = t.doc;
  const AreaFrame frame(doc);
  CanvasStateScope scope(t.dc);
  for (int i = 0; i < doc.m_HCheckLine.GetCount(); ++i) {
    CanvasPoint a = NodePoint(t, frame, doc.m_HCheckPoint.GetPoint(doc.m_HCheckLine.GetStart(i)));
    CanvasPoint b = NodePoint(t, frame, doc.m_HCheckPoint.GetPoint(doc.m_HCheckLine.GetEnd(i)));
    if (!SegmentMayShow(t, a, b)) continue;
    SolidLine(t, a, b, {0, 255, 0});
  }
}

void DrawResultContours(const LayerTarget& t, int polyline) {
  const CBrel_WinDoc& doc = t.doc;
  const int kind = doc.m_Inf.m_nValueKind;
  if (kind != 0 && kind != 1) return;
  const CContGroup& group = doc.m_ResultContGroup[kind];
  // A negative index takes every polyline. An index at or past the count gives an empty range:
  // polyline 5 of 3 lines gives first 5 and last min(6, 3) = 3.
  const int first = polyline < 0 ? 0 : polyline;
  const int last = polyline < 0 ? group.GetLineCount() : std::min(polyline + 1, group.GetLineCount());
  const AreaFrame frame(doc);
  CanvasStateScope scope(t.dc);
  for (int labelled = 0; labelled < 2; ++labelled) {
    for (int i = first; i < last; ++i) {
      for (int j = 0; j + 1 < group.GetPointCount(i); ++j) {
        const CContPoint p = group.GetPoint(i, j), q = group.GetPoint(i, j + 1);
        // Whether a segment is drawn, and in which round, is read from its start point. Round 0
        // draws the plain lines, and round 1 draws the labels over them.
        if (p.drawn == 0 || (p.label == 1) != (labelled == 1)) continue;
        const int code = ContourColourCode(t, p, q);
        if (labelled == 1) {
          DrawContourSegment(t, p.point, q.point, group.GetLevel(i), code, 0);
          continue;
        }
        CanvasPoint a = NodePoint(t, frame, p.point), b = NodePoint(t, frame, q.point);
        if (SegmentMayShow(t, a, b)) SolidLine(t, a, b, ColorCodeToRgb(code));
      }
    }
  }
}

void DrawContourSegment(const LayerTarget& t, CPointF start, CPointF end, double level, int colourCode, int mode) {
  const AreaFrame frame(t.doc);
  CanvasPoint a = NodePoint(t, frame, start), b = NodePoint(t, frame, end);
  // Ordering the ends left to right keeps the label reading left to right, whichever way the
  // contour runs.
  if (a.x >= b.x) std::swap(a, b);
  if (!SegmentMayShow(t, a, b)) return;
  CanvasStateScope scope(t.dc);
  if (mode == 1 && colourCode != 0) SolidLine(t, a, b, {0, 0, 0});
  const std::string text = brel::Format("%3.2f", level);
  const double height = TextUnits(t, t.doc.m_Inf.m_dContourTextSize);
  CanvasPoint da = MinusScroll(t, a), db = MinusScroll(t, b);
  double ox = 0.0, oy = 0.0, angle = 0.0;
  CenterTextOnSegment(da.x, da.y, db.x, db.y, static_cast<int>(text.size()), height / 2, -height / 2, ox, oy, angle);
  // Labels under one unit high are not drawn, but the black-out and white restore of mode 1 still
  // are.
  if (height >= 1.0) DrawRotatedText(ox, oy, height, height, LabelText(text), angle, colourCode, t.dc);
  if (mode == 1 && colourCode == 0) SolidLine(t, a, b, {255, 255, 255});
}

void DrawDepthCheckDigitalMap(const LayerTarget& t) {
  const CDigitalMap& map = t.doc.m_DigitalMap;
  const double height = TextUnits(t, t.doc.m_Inf.m_dMapTextSize);
  const AreaFrame frame(t.doc);
  for (int i = 0; i < map.GetNodeCount(); ++i) {
    if (map.GetDepthMark(i) == 0) continue;
    const CCalValue node = map.GetNode(i);
    const CanvasPoint p = NodePoint(t, frame, node.GetPoint());
    if (!PointShows(t, p)) continue;
    const CanvasPoint d = MinusScroll(t, p);
    t.dc.FillSolidRect(d.x, d.y, 3, 3, {192, 192, 192});
    if (height >= kLegibleTextUnits) DrawNodeText(t, p, brel::Format("%2.1f", node.GetDepth()), 1.75, height, 8);
  }
}

void DrawResultDigitalMap(const LayerTarget& t, int node) {
  const CDigitalMap& map = t.doc.m_DigitalMap;
  const double height = TextUnits(t, t.doc.m_Inf.m_dMapTextSize);
  const AreaFrame frame(t.doc);
  const int first = node < 0 ? 0 : node;
  const int last = node < 0 ? map.GetNodeCount() : std::min(node + 1, map.GetNodeCount());
  for (int i = first; i < last; ++i) {
    const int mark = map.GetResultMark(i);
    if (node < 0 && mark == 0) continue;
    // Mark 0 gives code 0, mark 1 gives 5 and any other mark gives 6; mark 2, for example, gives
    // 6. With a single index, an unmarked node is still drawn, in code 0.
    const int code = mark == 0 ? 0 : mark == 1 ? 5 : 6;
    const CCalValue value = map.GetNode(i);
    const CanvasPoint p = NodePoint(t, frame, value.GetPoint());
    if (!PointShows(t, p)) continue;
    const CanvasPoint d = MinusScroll(t, p);
    t.dc.FillSolidRect(d.x, d.y, 3, 3, ColorCodeToRgb(code));
    if (height < kLegibleTextUnits) continue;
    // The value shown follows the project's value kind, read with the map's wave height.
    const double result = value.GetResult(t.doc.m_Inf.m_nValueKind, map.GetWaveHeight());
    DrawNodeText(t, p, brel::Format("%3.2f", result), 2.75, height, code);
  }
}

void DrawDigitalMapMarks(const LayerTarget& t, int node, int style) {
  if (style != 0 && style != 1) return;
  const CDigitalMap& map = t.doc.m_DigitalMap;
  if (node < 0) {
    // The cell size in units is scale × pitch: scale 0.5 and pitch 8 give 4, which is under 5, so
    // no marks are drawn. The negated test also refuses NaN.
    double cell = t.view.frame.GetScale() * t.doc.m_CalArea.GetPitch();
    if (!(cell >= 5.0)) return;
  }
  const AreaFrame frame(t.doc);
  const int first = node < 0 ? 0 : node;
  const int last = node < 0 ? map.GetNodeCount() : std::min(node + 1, map.GetNodeCount());
  for (int i = first; i < last; ++i) {
    const CanvasPoint d = MinusScroll(t, NodePoint(t, frame, map.GetNode(i).GetPoint()));
    // Culls against the client rectangle, with its right and bottom edges included.
    if (d.x < 0 || d.y < 0 || d.x > t.view.clientWidth || d.y > t.view.clientHeight) continue;
    if (style == 0) {
      t.dc.FillSolidRect(d.x, d.y, 3, 3, {255, 255, 0});
    } else {
      t.dc.FillSolidRect(d.x, d.y, 2, 2, {0, 120, 120});
    }
  }
}
