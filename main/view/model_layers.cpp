/*
 * Draws the model's layers onto the view: line elements with pens chosen by class and selection,
 * survey points as square markers, blocks as boxed crosses, the computation grid, the land fill
 * from results, and the reflectivity and transmissivity labels. The LayerTarget layers skip each
 * figure that PointShows or SegmentMayShow rules out before converting it to logical positions
 * less the scroll. The land fill works instead from ResultInputs and its Device conversion. With
 * the grid toggle on and a calc state of 1 or more, both label layers draw per boundary node
 * instead of per terrain line.
 */
#include "main/view/model_layers.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "main/model/geometry.h"
#include "main/view/screen_primitives.h"
#include "platform/numbers.h"

namespace {

using brel::CanvasPoint;
using brel::PenStyle;
using brel::Rgb;

const Rgb kBlack{0, 0, 0};
const Rgb kGrey{192, 192, 192};
const Rgb kLandColour{210, 180, 140};
// This is the colour code PenOfLine gives a selected or highlighted line.
constexpr int kYellowCode = 6;

// Colour code and style of a reflection kind, for terrain lines and boundary nodes;
// a kind outside the table draws solid white.
struct KindStyle {
  int colourCode;
  PenStyle style;
};
KindStyle ReflectKindStyle(int kind) {
  // The ten listed kinds pair up: kind k and kind k+5 share a code, and kinds from 5 up are
  // dotted. For example, kind 2 and kind 7 both get code 3, the first solid and the second dotted.
  static constexpr int kCodes[kReflectKinds] = {7, 5, 3, 4, 2, 7, 5, 3, 4, 2};
  if (kind < 0 || kind >= kReflectKinds) return {7, PenStyle::kSolid};
  return {kCodes[kind], kind < 5 ? PenStyle::kSolid : PenStyle::kDot};
}

struct LinePen {
  PenStyle style = PenStyle::kSolid;
  int colourCode = 0;
  Rgb background = kBlack;
  bool plain = false;  // one grey stroke whatever the grid toggle
};

// The pen of a line element: the selected style, or its class's; false for a
// class that is not drawn.
bool PenOfLine(const CLineZokusei& line, bool selected, LinePen& pen) {
  // The pen is reset first so that no style or background carries over from an earlier element. A
  // selected line takes kYellowCode, solid on black, before its class is looked at, so a line of a
  // class that is not drawn still shows while it is selected.
  pen = LinePen{};
  if (selected) {
    pen.colourCode = kYellowCode;
    return true;
  }
  switch (line.GetLineClass()) {
    case kPlainLine:
      pen.plain = true;
      return true;
    case kTerrainLine: {
      KindStyle k = ReflectKindStyle(line.GetReflectionKind());
      pen.style = k.style;
      pen.colourCode = k.colourCode;
      return true;
    }
    case kDepthLine:
      pen.style = PenStyle::kDot;
      // A depth line above height 0 gets code 2; one at or below 0 gets code 5. The gaps in its
      // dots are blue.
      pen.colourCode = line.GetLineHeight() > 0.0 ? 2 : 5;
      pen.background = {0, 0, 255};
      return true;
    case kAuxiliaryLine:
      pen.colourCode = 1;
      return true;
    default:
      return false;
  }
}

// Draws from a to b (logical positions less the scroll) with the pen, the gaps of
// a dotted pen in its background colour.
void StrokeLine(const LayerTarget& t, CPointD a, CPointD b, const LinePen& pen) {
  brel::Canvas& dc = t.dc;
  const brel::CanvasState& state = dc.State();
  // The background colour is copied before SetBackground changes it and is put back after the
  // stroke. The background mode is kept as it was found.
  const Rgb previousBackground = state.backgroundColour;
  const brel::BackgroundMode mode = state.backgroundMode;
  dc.SetBackground(mode, pen.background);
  if (pen.plain) {
    // A plain line ignores the grid toggle. It puts its own previous pen back, because no
    // CanvasStateScope covers this function.
    SelectedPen previous = SelectNewPen(dc, 1, PenStyle::kSolid, kGrey);
    DrawLine(a.x, a.y, b.x, b.y, dc);
    RestorePen(dc, previous);
  } else {
    DrawPenLine(a.x, a.y, b.x, b.y, pen.style, pen.colourCode, 1, t.view.gridToggle, dc);
  }
  dc.SetBackground(mode, previousBackground);
}

CPointD Shifted(CPointD p, int sx, int sy) { return {p.x - sx, p.y - sy}; }

// A selection flag array applies only when it has one flag per slot.
bool SelectionApplies(const std::vector<int>& flags, int slotCount) {
  // An empty array, or one whose length differs from the slot count, is ignored, and then nothing
  // shows as selected.
  return !flags.empty() && static_cast<int>(flags.size()) == slotCount;
}

// Screen units of one grid cell, truncated; 0 for an unusable pitch or scale.
int CellUnits(const LayerTarget& t) {
  double units = t.view.frame.GetScale() * t.doc.m_CalArea.GetPitch();
  // For example, scale 0.5 and pitch 45 give 22.5, truncated to 22. A NaN or infinite product
  // gives 0, which the callers' test for less than 20 rejects.
  return std::isfinite(units) ? brel::TruncateToInt(units) : 0;
}

// Fills the polygon of world points (logical, truncated, less the scroll).
void FillWorldPolygon(brel::Canvas& dc, const ResultInputs& in, std::span<const CPointD> world) {
  std::vector<CanvasPoint> points;
  points.reserve(world.size());
  for (const CPointD& w : world) points.push_back(in.Device(w));
  dc.Polygon(points.data(), static_cast<int>(points.size()));
}

// A cell of the area frame as a closed five-point world polygon.
std::vector<CPointD> AreaRectangle(const AreaFrame& area, double u0, double v0, double u1, double v1) {
  // The first corner is repeated at the end so the ring closes. The corners run u0v0, u0v1, u1v1,
  // u1v0 around the cell.
  return {area.ToWorld(u0, v0), area.ToWorld(u0, v1), area.ToWorld(u1, v1), area.ToWorld(u1, v0),
          area.ToWorld(u0, v0)};
}

// The world position of a boundary node.
CPointD BoundaryWorld(const AreaFrame& area, const CBndValue& node) {
  CPointF p = node.GetPoint();
  return area.ToWorld(p.x, p.y);
}

// A label beside a terrain line: offset `across` from the middle (left end
// first), `back` units toward the left end, along the line.
void DrawLineLabel(const LayerTarget& t, const CLineZokusei& line, const std::string& text, double across,
                   int colourCode) {
  CPointD p1 = ToLogical(t.view, line.GetStartPoint());
  CPointD p2 = ToLogical(t.view, line.GetEndPoint());
  if (!SegmentMayShow(t, ToPoint(t.view, line.GetStartPoint()), ToPoint(t.view, line.GetEndPoint()))) return;
  // Ordering the ends by x makes the label's side and angle the same whichever way the line was
  // entered.
  if (p1.x > p2.x) std::swap(p1, p2);
  // m is the midpoint, since p1.y - (p1.y - p2.y) / 2 equals (p1.y + p2.y) / 2.
  CPointD m{p1.x + (p2.x - p1.x) * 0.5, p1.y - (p1.y - p2.y) * 0.5};
  CPointD a, b, at;
  // A nonzero result from any of the three geometry steps drops the label.
  if (PerpendicularPoint(p1.x, p1.y, m.x, m.y, across, a.x, a.y) != 0) return;
  if (PerpendicularPoint(a.x, a.y, p1.x, p1.y, -across, b.x, b.y) != 0) return;
  if (ExtendSegment(b.x, b.y, a.x, a.y, -10.0, at.x, at.y) != 0) return;
  double angle = std::atan2(p1.x - p2.x, p1.y - p2.y) * 180.0 / 3.14 + 90.0;
  DrawRotatedText(at.x - t.sx, at.y - t.sy, 14.0, 14.0, LabelText(text), angle, colourCode, t.dc);
}

bool ShowsBoundaryNodes(const LayerTarget& t) {
  // The label layers switch to per-node marks only with the grid toggle on and a calc state of 1
  // or more. Otherwise they label terrain lines.
  return t.view.gridToggle != 0 && t.doc.m_Inf.m_nCalcState >= 1;
}

}  // namespace

void DrawLineElements(const LayerTarget& t) {
  CanvasStateScope scope(t.dc);
  t.dc.SetRasterOp(brel::RasterOp::kCopy);
  // The selection array is checked once against the line table's capacity; only then is it indexed
  // by slot inside the loop.
  const bool selection = SelectionApplies(t.view.m_pLineSel, t.doc.m_Line.GetCapacity());
  t.doc.m_Line.ForEachInUse([&](int slot, const CLineZokusei& line) {
    CanvasPoint a = ToPoint(t.view, line.GetStartPoint()), b = ToPoint(t.view, line.GetEndPoint());
    // Off-screen lines are rejected on device points before a pen is chosen. Lines of a class that
    // is not drawn make PenOfLine return false and are skipped as well.
    if (!SegmentMayShow(t, a, b)) return;
    LinePen pen;
    if (!PenOfLine(line, selection && t.view.m_pLineSel[static_cast<std::size_t>(slot)] == 1, pen)) return;
    StrokeLine(t, Shifted(ToLogical(t.view, line.GetStartPoint()), t.sx, t.sy),
               Shifted(ToLogical(t.view, line.GetEndPoint()), t.sx, t.sy), pen);
  });
}

void DrawLineElement(const LayerTarget& t, int index, int highlight, int prepared) {
  if (index < 0 || index >= t.doc.m_Line.GetCapacity()) return;
  // prepared and highlight must each be 0 or 1, and any other value draws nothing. With prepared
  // set to 1, no scroll is subtracted from the positions.
  if (prepared != 0 && prepared != 1) return;
  if (highlight != 0 && highlight != 1) return;
  const CLineZokusei line = t.doc.m_Line.GetAt(index);
  const int sx = prepared == 0 ? t.sx : 0, sy = prepared == 0 ? t.sy : 0;
  CPointD a = Shifted(ToLogical(t.view, line.GetStartPoint()), sx, sy);
  CPointD b = Shifted(ToLogical(t.view, line.GetEndPoint()), sx, sy);
  LinePen pen;
  if (!PenOfLine(line, highlight == 1, pen)) return;
  CanvasStateScope scope(t.dc);
  t.dc.SetRasterOp(brel::RasterOp::kCopy);
  if (pen.plain) {
    // A heavy yellow highlight is wider than the grey stroke: black it out first.
    DrawPenLine(a.x, a.y, b.x, b.y, PenStyle::kSolid, 0, 1, t.view.gridToggle, t.dc);
  }
  StrokeLine(t, a, b, pen);
}

void DrawPoints(const LayerTarget& t) {
  // The check is the same as for lines, but against the survey point table's capacity.
  const bool selection = SelectionApplies(t.view.m_pPointSel, t.doc.m_Sokuten.GetCapacity());
  t.doc.m_Sokuten.ForEachInUse([&](int slot, const CSokutenZokusei& point) {
    CanvasPoint p = ToPoint(t.view, point.GetPoint());
    if (!PointShows(t, p)) return;
    bool selected = selection && t.view.m_pPointSel[static_cast<std::size_t>(slot)] == 1;
    CanvasPoint d = MinusScroll(t, p);
    // Selected points get a yellow marker, all the others red.
    DrawSquareMarker(d.x, d.y, 4, selected ? Rgb{255, 255, 0} : Rgb{255, 0, 0}, t.view.gridToggle, t.dc);
  });
}

void DrawBlocks(const LayerTarget& t) {
  CanvasStateScope scope(t.dc);
  t.dc.SetRasterOp(brel::RasterOp::kCopy);
  t.dc.SetPen(PenStyle::kSolid, 1, {255, 0, 0});
  for (int i = 0; i < t.doc.m_Block.GetCount(); ++i) {
    CanvasPoint p = ToPoint(t.view, t.doc.m_Block.GetAt(i).GetPoint());
    if (!PointShows(t, p)) continue;
    CanvasPoint d = MinusScroll(t, p);
    // The second diagonal ends at a corner, and the pen carries on from there round the four
    // sides, boxing the cross in an 8 by 8 square.
    t.dc.MoveTo(d.x + 4, d.y + 4);
    t.dc.LineTo(d.x - 4, d.y - 4);
    t.dc.MoveTo(d.x + 4, d.y - 4);
    t.dc.LineTo(d.x - 4, d.y + 4);
    t.dc.LineTo(d.x - 4, d.y - 4);
    t.dc.LineTo(d.x + 4, d.y - 4);
    t.dc.LineTo(d.x + 4, d.y + 4);
    t.dc.LineTo(d.x - 4, d.y + 4);
  }
}

void DrawCalcGrid(const LayerTarget& t) {
  const CCalArea& area = t.doc.m_CalArea;
  const int nx = area.GetCountX(), ny = area.GetCountY();
  const double p = area.GetPitch();
  if (CellUnits(t) < 20 || nx <= 1 || ny <= 1) return;
  CanvasStateScope scope(t.dc);
  // The lines are dotted white on a black background, so the gaps between the dots are drawn
  // black.
  t.dc.SetBackground(t.dc.State().backgroundMode, kBlack);
  t.dc.SetPen(PenStyle::kDot, 1, {255, 255, 255});
  const AreaFrame frame(t.doc);
  auto line = [&](double u0, double v0, double u1, double v1) {
    CPointD a = frame.ToWorld(u0, v0), b = frame.ToWorld(u1, v1);
    if (!SegmentMayShow(t, ToPoint(t.view, a), ToPoint(t.view, b))) return;
    CPointD la = ToLogical(t.view, a), lb = ToLogical(t.view, b);
    DrawLine(la.x - t.sx, la.y - t.sy, lb.x - t.sx, lb.y - t.sy, t.dc);
  };
  // Only the lines that may cross the client area, whatever the counts: the
  // world box of its corners bounds them.
  double xLow = HUGE_VAL, xHigh = -HUGE_VAL, yLow = HUGE_VAL, yHigh = -HUGE_VAL;
  // The four client corners, moved by the scroll and turned back into world points, bound what can
  // be seen even when the display is turned. The area frame then turns that box into u and v
  // ranges.
  for (const double x : {0.0, 1.0 * t.view.clientWidth})
    for (const double y : {0.0, 1.0 * t.view.clientHeight}) {
      CPointD corner{t.sx + x, t.sy + y};
      t.view.frame.LogicalToWorld(corner.x, corner.y);
      xLow = std::min(xLow, corner.x);
      xHigh = std::max(xHigh, corner.x);
      yLow = std::min(yLow, corner.y);
      yHigh = std::max(yHigh, corner.y);
    }
  const AreaBox box = frame.BoxOfWorld(xLow, xHigh, yLow, yHigh);
  // Only inner lines are candidates, indices 1 to n-2: ny = 5 allows rows 1 to 3, narrowed further
  // to those GridLinesNear returns for the visible range at pitch p.
  const auto [jFirst, jLast] = GridLinesNear(box.vLow, box.vHigh, p, 1, ny - 2);
  const auto [iFirst, iLast] = GridLinesNear(box.uLow, box.uHigh, p, 1, nx - 2);
  // Rows span the full u extent, 0 to (nx-1)·p, at v = j·p. Columns span the full v extent at u =
  // i·p.
  for (int j = jFirst; j <= jLast; ++j) line(0.0, j * p, (nx - 1) * p, j * p);
  for (int i = iFirst; i <= iLast; ++i) line(i * p, 0.0, i * p, (ny - 1) * p);
}

void DrawLandFill(brel::Canvas& dc, const ResultInputs& in, const ResultGrid& grid, int colourFlag) {
  // A calc state of 0 draws no land at all.
  if (in.calcState == 0) return;
  CanvasStateScope scope(dc);
  // Without colourFlag, land is filled black, the same colour as the background set below.
  const Rgb colour = colourFlag != 0 ? kLandColour : kBlack;
  dc.SetPen(PenStyle::kSolid, 1, colour);
  dc.SetBrush(true, colour);
  dc.SetBackground(dc.State().backgroundMode, kBlack);
  const AreaFrame frame = in.Area();
  const double p = in.pitch;
  const CDigitalMap& map = grid.map;
  const int rows = std::max(map.GetRowCount(), 0), cols = std::max(map.GetColumnCount(), 0);
  // With edgeColumnLand set to 1, the first and last cell columns are filled over the full height.
  // For example, with cols = 10 and pitch 5, u runs 0 to 5 and 40 to 45, over v from 0 to
  // (rows-1)·5.
  if (in.edgeColumnLand == 1) {
    FillWorldPolygon(dc, in, AreaRectangle(frame, 0.0, 0.0, p, (rows - 1) * p));
    FillWorldPolygon(dc, in, AreaRectangle(frame, (cols - 2) * p, 0.0, (cols - 1) * p, (rows - 1) * p));
  }
  // With the grid toggle on, each cell with a negative code is filled as its own quadrilateral.
  // The function returns before the outlines are used.
  if (in.gridToggle != 0) {
    for (int r = 0; r + 1 < rows; ++r) {
      for (int c = 0; c + 1 < cols; ++c) {
        if (map.GetCellCode(r, c) >= 0) continue;
        std::vector<CPointD> cell = AreaRectangle(frame, c * p, r * p, (c + 1) * p, (r + 1) * p);
        std::vector<CanvasPoint> d;
        for (const CPointD& w : cell) d.push_back(in.Device(w));
        auto any = [&](auto test) { return std::any_of(d.begin(), d.end(), test); };
        // A cell is skipped when all its corners lie past one side of the client area, checked
        // against 0 and the client width and height.
        if (!any([](CanvasPoint q) { return q.x >= 0; }) || !any([](CanvasPoint q) { return q.y >= 0; }) ||
            !any([&](CanvasPoint q) { return q.x <= in.clientWidth; }) ||
            !any([&](CanvasPoint q) { return q.y <= in.clientHeight; })) {
          continue;
        }
        dc.Polygon(d.data(), static_cast<int>(d.size()));
      }
    }
    return;
  }
  // A ring of three or fewer vertices is no area.
  const CBlkXY& outlines = grid.landOutlines;
  for (int i = 0; i < outlines.HeldCount(); ++i) {
    const std::span<const CPointD> vertices = outlines.HeldPoints(i);
    if (vertices.size() > 3) FillWorldPolygon(dc, in, vertices);
  }
}

void DrawReflectivityLabels(const LayerTarget& t) {
  const CBrel_WinDoc& doc = t.doc;
  if (ShowsBoundaryNodes(t)) {
    // Below 20 units per cell this layer draws nothing; it does not fall back to line labels.
    if (CellUnits(t) < 20) return;
    CanvasStateScope scope(t.dc);
    t.dc.SetBackground(t.dc.State().backgroundMode, kBlack);
    t.dc.SetBrush(false, kBlack);
    const AreaFrame frame(doc);
    for (int i = 0; i < doc.m_DigitalMap.GetBoundaryCount(); ++i) {
      const CBndValue node = doc.m_DigitalMap.GetBoundary(i);
      CanvasPoint p = ToPoint(t.view, BoundaryWorld(frame, node));
      if (!PointShows(t, p)) continue;
      const int kind = node.GetReflectKind();
      KindStyle style = ReflectKindStyle(kind);
      t.dc.SetPen(style.style, 1, ColorCodeToRgb(style.colourCode));
      CanvasPoint d = MinusScroll(t, p);
      // Kinds below 5, negative ones included, get a circle of radius 10, drawn as an arc whose
      // start and end are the same point. Kinds of 5 and up get a 20 by 20 square.
      if (kind < 5) {
        t.dc.Arc(d.x - 10, d.y - 10, d.x + 10, d.y + 10, d.x - 10, d.y - 10, d.x - 10, d.y - 10);
      } else {
        t.dc.Rectangle(d.x - 10, d.y - 10, d.x + 10, d.y + 10);
      }
    }
    return;
  }
  doc.m_Line.ForEachInUse([&](int, const CLineZokusei& line) {
    const int kind = line.GetReflectionKind();
    // The kind indexes the document's per-kind reflectivity array, so only terrain lines whose
    // kind lies inside that array are labelled.
    if (line.GetLineClass() != kTerrainLine || kind < 0 || kind >= kReflectKinds) return;
    // The label shows the kind's reflectivity to two decimals, offset -5 from the line.
    DrawLineLabel(t, line, brel::Format("%0.2lf", doc.m_Inf.m_dReflectivity[kind]), -5.0, 4);
  });
}

void DrawTransmissivityLabels(const LayerTarget& t) {
  const CBrel_WinDoc& doc = t.doc;
  if (ShowsBoundaryNodes(t)) {
    const AreaFrame frame(doc);
    for (int i = 0; i < doc.m_DigitalMap.GetBoundaryCount(); ++i) {
      const CBndValue node = doc.m_DigitalMap.GetBoundary(i);
      double share = node.GetTransmissivity();
      // !(share >= 0.001) also skips a NaN share. The cap at 0.99 keeps the two-digit percent
      // below 100: 1.0 shows as 99 and 0.456 as 45.
      if (!(share >= 0.001)) continue;
      share = std::min(share, 0.99);
      CanvasPoint p = ToPoint(t.view, BoundaryWorld(frame, node));
      if (!PointShows(t, p)) continue;
      DrawRotatedText(static_cast<double>(p.x) - t.sx - 7, static_cast<double>(p.y) - t.sy + 7, 14.0, 14.0,
                      LabelText(brel::Format("%2d", static_cast<int>(share * 100))), 0.0, 7, t.dc);
    }
    return;
  }
  doc.m_Line.ForEachInUse([&](int, const CLineZokusei& line) {
    // The transmissivity label uses an offset of 17, against -5 for reflectivity, so it goes on
    // the far side of the line.
    if (line.GetLineClass() != kTerrainLine || !(line.GetTransmissivity() >= 0.001)) return;
    DrawLineLabel(t, line, brel::Format("%0.2lf", line.GetTransmissivity()), 17.0, 7);
  });
}
