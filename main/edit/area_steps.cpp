/*
 * Handles clicks and confirming right clicks for the edit modes that act on computation results
 * and on drawn areas, and BindAreaSteps maps each mode to its handler. World clicks are carried
 * into the computation area's frame by ToAreaFrame before digital-map nodes or contours are
 * searched. In the polygon modes, each click adds a vertex. The right click closes the polygon,
 * marks what lies inside through the view's flags or the map's or contours' own selection, asks
 * the user, then applies or undoes the selection and drops the polygon. Handlers call MarkChanged
 * to refresh the display and Modified when the document changed.
 */
#include "main/edit/area_steps.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "main/edit/edit_modes.h"
#include "main/model/area_frame.h"
#include "main/model/geometry.h"
#include "main/output/contour_pick.h"
#include "main/output/contour_trace.h"
#include "platform/ui.h"
#include "platform/numbers.h"

namespace {

using enum EditMode;
using brel::kPi;

// Any value kind other than 0 counts as 1, so indexes into m_ResultContGroup and m_ResultContPara
// are always 0 or 1.
int ValueKind(const CBrel_WinDoc& doc) { return doc.m_Inf.m_nValueKind == 0 ? 0 : 1; }

// The nearest digital-map node to a world click; -1 when none.
int NodeAt(const CBrel_WinDoc& doc, double x, double y) {
  CPointD p = ToAreaFrame(doc, x, y);
  return doc.m_DigitalMap.FindNearestNode(p.x, p.y);
}

// A right click on a polygon being entered: -1 when none is open (the mode
// ends); 0 when it would not close and was dropped; 1 when it is closed.
int ClosePolygon(EditContext& c, PolygonInput& polygon) {
  if (!polygon.IsOpen()) return -1;
  if (polygon.Close()) return 1;
  // Redrawn so the feedback shows the polygon after the failed close.
  c.port.RefreshFeedback();
  return 0;
}

// The class a polygon mode releases, or -1 for every class (deletion).
int ReleasedClass(EditMode mode) {
  // Only the three release modes name a class. Deletion modes return -1, which SelectInside reads
  // as every class and OnRClickAreaApply reads as delete.
  switch (mode) {
    case kModeDepthLineAreaRelease: return kDepthLine;
    case kModeTerrainLineAreaRelease: return kTerrainLine;
    case kModeAuxLineAreaRelease: return kAuxiliaryLine;
    default: return -1;
  }
}

// Selects what lies inside the closed polygon by the mode; true when anything was.
bool SelectInside(EditContext& c, EditMode mode, const CPointList* polygon) {
  CBrel_WinDoc& doc = c.doc;
  // Map nodes and contours keep their own selection; the other modes mark the view's flags.
  if (mode == kModeDigitalMapAreaDelete) return doc.m_DigitalMap.SelectNodesInPolygon(AreaFrame(doc), polygon) != 0;
  if (mode == kModeContourAreaDelete)
    return doc.m_ResultContGroup[ValueKind(doc)].SelectInPolygon(AreaFrame(doc), polygon) != 0;
  // The winding is found once and used by every inside test.
  int winding = PolygonWinding(polygon);
  auto inside = [&](const CPointD& p) { return PointInPointList(p.x, p.y, winding, polygon) == 0; };
  std::vector<int> chosen;
  if (mode == kModePointAreaDelete) {
    doc.m_Sokuten.ForEachInUse([&](int i, const CSokutenZokusei& p) {
      // Points that any line uses are never chosen.
      if (p.GetLinkCount() == 0 && inside(p.GetPoint())) chosen.push_back(i);
    });
    for (int i : chosen) PointFlag(c, i) = 1;
  } else {
    int lineClass = ReleasedClass(mode);
    doc.m_Line.ForEachInUse([&](int i, const CLineZokusei& line) {
      // A line is chosen only when both its ends lie inside; a line crossing the outline stays.
      if ((lineClass < 0 || line.GetLineClass() == lineClass) && inside(line.GetStartPoint()) &&
          inside(line.GetEndPoint()))
        chosen.push_back(i);
    });
    for (int i : chosen) LineFlag(c, i) = 1;
  }
  return !chosen.empty();
}

std::vector<int> Flagged(const std::vector<int>& flags) {
  std::vector<int> out;
  for (std::size_t i = 0; i < flags.size(); ++i)
    if (flags[i] == 1) out.push_back(static_cast<int>(i));
  return out;
}

void ApplyInside(EditContext& c, EditMode mode) {
  CBrel_WinDoc& doc = c.doc;
  if (mode == kModeDigitalMapAreaDelete) {
    doc.m_DigitalMap.EraseSelectedNodes();
  } else if (mode == kModeContourAreaDelete) {
    doc.m_ResultContGroup[ValueKind(doc)].DeleteSelectedInPolygon();
  } else if (mode == kModePointAreaDelete) {
    for (int point : Flagged(c.view.m_pPointSel)) doc.m_Sokuten.DeletePoint(point);
  } else {
    for (int index : Flagged(c.view.m_pLineSel)) {
      // Delete mode removes the line; release modes turn it back into a plain line with
      // kGroundHeightLine.
      if (mode == kModeLineAreaDelete) {
        doc.m_Line.DeleteLine(index);
        continue;
      }
      CLineZokusei line = doc.m_Line.GetAt(index);
      line.SetLineClass(kPlainLine);
      line.SetBoundaryMode(kGroundHeightLine);
      doc.m_Line.SetAt(index, line);
    }
  }
  // Flags are cleared in every branch, including the map and contour ones.
  ClearSelectionFlags(c);
}

// When the user declines, map nodes are restored, contours are deselected and view flags are
// cleared.
void UndoSelection(EditContext& c, EditMode mode) {
  if (mode == kModeDigitalMapAreaDelete)
    c.doc.m_DigitalMap.RestoreSelectedNodes();
  else if (mode == kModeContourAreaDelete)
    c.doc.m_ResultContGroup[ValueKind(c.doc)].ClearSelection();
  else
    ClearSelectionFlags(c);
}

}  // namespace

CPointD ToAreaFrame(const CBrel_WinDoc& doc, double x, double y) { return AreaFrame(doc).FromWorld(x, y); }

bool ContourLevelAt(const CBrel_WinDoc& doc, double x, double y, double& level) {
  int edge = FindNearTriEdge(doc, x, y);
  if (edge < 0) return false;
  const CDigitalMap& map = doc.m_DigitalMap;
  CTriLineZokusei e = doc.m_TriLine.GetAt(edge);
  CPointF n1 = map.GetNode(e.GetStart()).GetPoint(), n2 = map.GetNode(e.GetEnd()).GetPoint();
  // The angle between the directions to n1 and n2 seen from the click, wrapped into [0, 2π); above
  // π selects the edge's second triangle slot.
  double d = std::atan2(n1.y - y, n1.x - x) - std::atan2(n2.y - y, n2.x - x);
  if (d < 0.0) d += 2.0 * kPi;
  // Each edge has two slots, 2*edge and 2*edge+1; edge 5 with d = 4.0 gives slot 11.
  std::size_t side = 2 * static_cast<std::size_t>(edge) + (d > kPi ? 1 : 0);
  if (side >= doc.m_pEdgeTriangles.size()) return false;
  int triangle = doc.m_pEdgeTriangles[side];
  // A negative triangle or one whose three nodes fall outside m_pTriNodes means there is no
  // triangle on that side.
  if (triangle < 0 || 3 * static_cast<std::size_t>(triangle) + 2 >= doc.m_pTriNodes.size()) return false;
  double vx[3], vy[3], vz[3];
  int kind = ValueKind(doc);
  for (int k = 0; k < 3; ++k) {
    CCalValue node = map.GetNode(doc.m_pTriNodes[3 * static_cast<std::size_t>(triangle) + k]);
    vx[k] = node.GetPoint().x;
    vy[k] = node.GetPoint().y;
    vz[k] = node.GetResult(kind, map.GetWaveHeight());
  }
  // When the first two vertices share x, vertex 0 swaps with vertex 2 so the division by vx[0] -
  // vx[1] below is not by zero.
  if (std::fabs(vx[0] - vx[1]) < 0.0001) {
    std::swap(vx[0], vx[2]);
    std::swap(vy[0], vy[2]);
    std::swap(vz[0], vz[2]);
  }
  double det = (vx[0] - vx[1]) * (vy[0] - vy[2]) - (vx[0] - vx[2]) * (vy[0] - vy[1]);
  // A near-zero determinant means the three nodes are collinear, so no plane is defined.
  if (std::fabs(det) < 1e-6 || std::fabs(vx[0] - vx[1]) < 1e-6) return false;
  // Solves z = a*x + b*y + c through the nodes. Example: (0,0,1), (1,0,3), (0,1,2) give det 1, b
  // 1, a 2 and c 1, so the level at (0.5, 0.5) is 2.5.
  double b = ((vx[0] - vx[1]) * (vz[0] - vz[2]) - (vx[0] - vx[2]) * (vz[0] - vz[1])) / det;
  double a = ((vz[0] - vz[1]) - (vy[0] - vy[1]) * b) / (vx[0] - vx[1]);
  double c = vz[0] - a * vx[0] - b * vy[0];
  level = RoundToDecimals(a * x + b * y + c, 2);
  return true;
}

void OnClickDigitalMapFill(EditContext& c, double x, double y) {
  int node = NodeAt(c.doc, x, y);
  if (node < 0) return;
  bool depthMap = c.view.m_nEditMode == kModeDepthMapFill;
  c.view.m_nFillBaseNode = node;
  (depthMap ? c.doc.m_Inf.m_ptDepthMapBase : c.doc.m_Inf.m_ptResultMapBase) = c.doc.m_DigitalMap.GetNode(node).GetPoint();
  MarkDigitalMapCells(c.doc, depthMap ? 1 : 0);
  c.MarkChanged();
  c.Modified();
}

void OnClickDigitalMapToggle(EditContext& c, double x, double y) {
  int node = NodeAt(c.doc, x, y);
  if (node < 0) return;
  CDigitalMap& map = c.doc.m_DigitalMap;
  // Any nonzero mark becomes 0, and 0 becomes 1.
  map.SetResultMark(node, map.GetResultMark(node) != 0 ? 0 : 1);
  c.MarkChanged();
  c.Modified();
}

void OnClickContourInsert(EditContext& c, double x, double y) {
  CPointD p = ToAreaFrame(c.doc, x, y);
  double level = 0.0;
  if (!ContourLevelAt(c.doc, p.x, p.y, level)) return;
  int kind = ValueKind(c.doc);
  CContGroup& group = c.doc.m_ResultContGroup[kind];
  bool existing = false;
  for (int i = 0; i < group.GetLineCount(); ++i) {
    // Levels within 0.0001 count as the same level.
    if (std::fabs(group.GetLevel(i) - level) >= 0.0001) continue;
    existing = true;
    for (int j = 0; j < group.GetPointCount(i); ++j) {
      CContPoint v = group.GetPoint(i, j);
      if (v.drawn == 1) continue;
      v.drawn = 1;
      group.SetPoint(i, j, v);
    }
  }
  // A level with no existing line is traced; when the trace returns 0, the level also joins the
  // sorted extra levels, inserted after any equal value.
  if (!existing && TraceResultContourLevel(c.doc, kind, level) == 0) {
    CContPara& para = c.doc.m_ResultContPara[kind];
    std::span<const double> old = para.GetExtraLevels();
    std::vector<double> levels(old.begin(), old.end());
    levels.insert(std::upper_bound(levels.begin(), levels.end(), level), level);
    para.SetExtraCount(static_cast<int>(levels.size()));
    para.SetExtraLevels(levels);
  }
  c.MarkChanged();
  c.Modified();
}

void OnClickContourValue(EditContext& c, double x, double y) {
  // 10 divided by the frame's scale; at scale 2 the reach is 5.
  double tolerance = 10.0 / c.view.frame.GetScale();
  CPointD p = ToAreaFrame(c.doc, x, y);
  CContGroup& group = c.doc.m_ResultContGroup[ValueKind(c.doc)];
  int line = -1, point = -1;
  group.FindNearSegment(p.x, p.y, tolerance, line, point);
  if (line < 0) return;
  CContPoint v = group.GetPoint(line, point);
  // Any label other than 1 becomes 1.
  v.label = v.label == 1 ? 0 : 1;
  group.SetPoint(line, point, v);
  c.MarkChanged();
  c.Modified();
}

void OnClickContourRunSelect(EditContext& c, double x, double y) {
  CPointD p = ToAreaFrame(c.doc, x, y);
  CContGroup& group = c.doc.m_ResultContGroup[ValueKind(c.doc)];
  int line = -1, point = -1;
  // The area's grid pitch serves as the pick reach.
  group.PickSegment(p.x, p.y, c.doc.m_CalArea.GetPitch(), line, point);
  if (line < 0) return;
  group.ToggleRunSelection(line, point);
  // Selection alone is no edit, so Modified is not called.
  c.MarkChanged();
}

int OnRClickContourRunDelete(EditContext& c) {
  CContGroup& group = c.doc.m_ResultContGroup[ValueKind(c.doc)];
  bool selected = false;
  // Searches for a selected point that starts a segment; j + 1 leaves out each line's last point.
  for (int i = 0; i < group.GetLineCount() && !selected; ++i)
    for (int j = 0; j + 1 < group.GetPointCount(i); ++j)
      if (group.GetPoint(i, j).selected) selected = true;
  // The mode ends whether or not anything is deleted.
  c.view.EndEditMode();
  if (!selected) return 0;
  if (c.Ask("選択線分を削除します。", "要素削除", brel::MsgButtons::YesNo, brel::MsgIcon::Warning) ==
      brel::MsgAnswer::Yes) {
    group.DeleteSelected();
    c.Modified();
  } else {
    group.ClearSelection();
  }
  c.MarkChanged();
  return 0;
}

void OnClickPolygonVertex(EditContext& c, double x, double y) {
  c.view.PolygonInputOf(c.view.m_nEditMode)->AddVertex(CPointD(x, y));
  c.port.RefreshFeedback();
}

int OnRClickAreaApply(EditContext& c) {
  PolygonInput& polygon = c.view.areaPolygon;
  // -1 (no polygon, so the mode ends) and 0 (the close failed) go straight back to the caller.
  if (const int closed = ClosePolygon(c, polygon); closed <= 0) return closed;
  const EditMode mode = c.view.m_nEditMode;
  // When nothing lies inside, the polygon is dropped without asking.
  if (!SelectInside(c, mode, polygon.Vertices())) {
    polygon.Drop();
    c.port.RefreshFeedback();
    return 0;
  }
  // Shown before the question so the selection is visible while the user answers.
  c.MarkChanged();
  bool release = ReleasedClass(mode) >= 0;
  brel::MsgAnswer answer =
      c.Ask(release ? "選択したﾃﾞｰﾀを解除します。" : "選択したﾃﾞｰﾀを削除します。", release ? "解除" : "削除",
                        brel::MsgButtons::YesNo, brel::MsgIcon::Warning);
  if (answer == brel::MsgAnswer::Yes) {
    ApplyInside(c, mode);
    c.Modified();
  } else {
    UndoSelection(c, mode);
  }
  polygon.Drop();
  c.MarkChanged();
  return 0;
}

int OnRClickAverageAreaSet(EditContext& c) {
  PolygonInput& polygon = c.view.averagePolygon;
  if (const int closed = ClosePolygon(c, polygon); closed <= 0) return closed;
  CBrel_WinDoc& doc = c.doc;
  // Take moves the outline out of the polygon input; stored is taken before ownership passes to
  // AddArea.
  std::unique_ptr<CPointList> outline = polygon.Take();
  const CPointList* stored = outline.get();
  int area = doc.m_AveArea.AddArea(std::move(outline));
  // A value is computed only when m_nCalcState is 3; otherwise the area is added without one.
  if (doc.m_Inf.m_nCalcState == 3)
    doc.m_AveArea.SetValue(area, doc.m_DigitalMap.AverageInPolygon(ValueKind(doc), doc.m_Inf.m_nAverageMethod,
                                                                   AreaFrame(doc), stored));
  c.Modified();
  c.MarkChanged();
  return 0;
}

void BindAreaSteps(EditModeTable& t) {
  for (EditMode mode : {kModeDepthMapFill, kModeResultMapFill})
    t.BindClick(mode, WorldStep<OnClickDigitalMapFill>());
  t.BindClick(kModeDigitalMapToggle, WorldStep<OnClickDigitalMapToggle>());
  t.BindClick(kModeContourInsert, WorldStep<OnClickContourInsert>());
  t.BindClick(kModeContourValue, WorldStep<OnClickContourValue>());
  t.BindClick(kModeContourRunDelete, WorldStep<OnClickContourRunSelect>());
  t.BindConfirm(kModeContourRunDelete, OnRClickContourRunDelete);
  // Every mode that shows the selection polygon confirms through OnRClickAreaApply.
  for (EditMode mode : ModesShowing(FeedbackLayer::kAreaPolygon)) t.BindConfirm(mode, OnRClickAreaApply);
  t.BindConfirm(kModeAverageAreaSet, OnRClickAverageAreaSet);
  // In the modes of either polygon layer, a click adds a vertex.
  for (FeedbackLayer polygon : {FeedbackLayer::kAreaPolygon, FeedbackLayer::kAveragePolygon})
    for (EditMode mode : ModesShowing(polygon)) t.BindClick(mode, WorldStep<OnClickPolygonVertex>());
}
