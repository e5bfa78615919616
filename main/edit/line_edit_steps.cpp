/*
 * Click steps for editing lines: joining points, splitting and merging lines, moving a line end to
 * another point, adding a point where two lines cross, rotating the view, measuring distances, and
 * the right click that deletes selected lines. Several steps take two clicks: the first stores a
 * pick in the view (m_nFirstPoint, m_nPickLine or m_nPickPoint) and switches to the next mode, and
 * the second checks the document, edits it and returns through BackTo to the first mode with the
 * pick cleared. After an edit the steps call Modified, then MarkChanged, often through BackTo.
 * BindLineEditSteps puts each step into its mode's row, with world or logical coordinates.
 */
#include "main/edit/line_edit_steps.h"

#include "main/edit/edit_modes.h"
#include <algorithm>
#include <cmath>
#include <vector>

#include "main/edit/line_steps.h"
#include "main/model/geometry.h"
#include "platform/ui.h"
#include "platform/numbers.h"

namespace {

using enum EditMode;

// Heights within this of each other count as equal, both in the depth-line checks and in deciding
// whether to interpolate.
constexpr double kHeightAgreement = 0.0001;

// The larger index is passed first whatever order a and b come in, so callers need not order them.
bool Joined(const CBrel_WinDoc& doc, int a, int b) {
  return LineExistsBetween(doc, std::max(a, b), std::min(a, b)) != 0;
}

// A copy of `line`'s attributes between two survey points.
int AddLineLike(CBrel_WinDoc& doc, const CLineZokusei& line, int a, int b, int lineClass, int boundaryMode) {
  // The new line takes the state, reflection kind, transmissivity and line height of `line`, the
  // two points' current coordinates, and the class and boundary mode given.
  CPointD pa = doc.m_Sokuten.GetAt(a).GetPoint(), pb = doc.m_Sokuten.GetAt(b).GetPoint();
  return doc.m_Line.AddLine(pa.x, pa.y, pb.x, pb.y, line.GetState(), boundaryMode, line.GetReflectionKind(),
                            line.GetTransmissivity(), line.GetLineHeight(), lineClass, a, b);
}

void SetHeight(CBrel_WinDoc& doc, int point, double h) {
  // Points are read and written by value, so the change takes effect only through SetAt.
  CSokutenZokusei p = doc.m_Sokuten.GetAt(point);
  p.SetHeight(h);
  doc.m_Sokuten.SetAt(point, p);
}

double Distance(const CPointD& a, const CPointD& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The end of a two-click step, done or abandoned: back to its first mode, its
// pick cleared, and what the step did to the document shown in every window.
void BackTo(EditContext& c, EditMode mode, int& pick) {
  c.view.SetEditMode(mode);
  pick = -1;
  c.MarkChanged();
}

// Lines of the point's attached list that are in use and really end there.
std::vector<int> AttachedLines(const CBrel_WinDoc& doc, int point) {
  std::vector<int> lines;
  CSokutenZokusei p = doc.m_Sokuten.GetAt(point);
  for (int k = 0; k < p.GetLinkCount(); ++k) {
    int i = p.GetLink(k);
    if (i < 0 || i >= doc.m_Line.GetCapacity()) continue;
    CLineZokusei line = doc.m_Line.GetAt(i);
    // A point's link list can name lines no longer in use or no longer ending at the point; both
    // are left out.
    if (line.GetState() >= 0 && (line.GetStartIndex() == point || line.GetEndIndex() == point)) lines.push_back(i);
  }
  return lines;
}

// The nearest survey point becomes the first pick, from which the mouse moves
// draw a rubber line in the next mode.
void StartRubberLine(EditContext& c, double x, double y, EditMode nextMode) {
  int point = c.NearPoint(x, y);
  // A click away from every survey point does nothing and keeps the mode.
  if (point < 0) return;
  c.view.m_nFirstPoint = point;
  // The rubber end is set to the unset marker, dropping any end left by an earlier step.
  c.view.m_ptRubberEnd = CPointD(kUnsetRubberEnd, kUnsetRubberEnd);
  c.view.SetEditMode(nextMode);
  c.port.RefreshFeedback();
}

}  // namespace

// Precedence is plain, then auxiliary, then terrain: e.g. a terrain and an auxiliary line merge
// into an auxiliary line, and the result is a depth line only when neither class is plain,
// auxiliary or terrain.
int MergedLineClass(int a, int b) {
  if (a == kPlainLine || b == kPlainLine) return kPlainLine;
  if (a == kAuxiliaryLine || b == kAuxiliaryLine) return kAuxiliaryLine;
  if (a == kTerrainLine || b == kTerrainLine) return kTerrainLine;
  return kDepthLine;
}

void OnClickConnectStart(EditContext& c, double x, double y) { StartRubberLine(c, x, y, kModeJoinEnd); }

void OnClickConnectEnd(EditContext& c, double x, double y) {
  int q = c.NearPoint(x, y);
  int start = c.view.m_nFirstPoint;
  // No point, the start point itself or no start ignores the click.
  if (q < 0 || q == start || start < 0) return;
  c.view.m_nSecondPoint = q;
  // When the two points are already joined, the second pick is recorded but no line is added and
  // the chain does not move on.
  if (Joined(c.doc, start, q)) return;
  AddPlainLine(c.doc, start, q);
  c.Modified();
  // The new end becomes the next start, so successive clicks chain lines point to point while the
  // mode stays kModeJoinEnd.
  c.view.m_nFirstPoint = q;
  c.view.m_ptRubberEnd = CPointD(kUnsetRubberEnd, kUnsetRubberEnd);
  c.MarkChanged();
}

void OnClickSplitMergeLine(EditContext& c, double x, double y) {
  int index = c.NearLine(x, y);
  if (index < 0) return;
  CLineZokusei line = c.doc.m_Line.GetAt(index);
  c.view.m_nPickLine = index;
  c.view.m_nFirstPoint = line.GetStartIndex();
  c.view.m_nSecondPoint = line.GetEndIndex();
  // Split and merge share the first click: a picked line goes on to its split point, or a merge's
  // first line to its second line.
  c.view.SetEditMode(c.view.m_nEditMode == kModeSplitLine ? kModeSplitPoint : kModeMergeSecond);
  c.port.RefreshFeedback();
}

void OnClickSplitLine(EditContext& c, double x, double y) {
  if (c.view.m_nPickLine < 0) return;
  CLineZokusei line = c.doc.m_Line.GetAt(c.view.m_nPickLine);
  int s = line.GetStartIndex(), e = line.GetEndIndex();
  int p = c.NearPoint(x, y);
  // The split point must be a third point; a line end or no point ignores the click.
  if (p < 0 || p == s || p == e) return;
  // If either half already exists, the split is abandoned and the pick cleared.
  if (Joined(c.doc, s, p) || Joined(c.doc, p, e)) return BackTo(c, kModeSplitLine, c.view.m_nPickLine);
  double hp = KnownHeight(c.doc, p);
  // A point with a known height must match a depth line's height, else the split is abandoned; a
  // point without one, on a height-giving line, gets an interpolated height.
  if (HeightKnown(hp)) {
    if (line.GetLineClass() == kDepthLine && std::fabs(hp - line.GetLineHeight()) > kHeightAgreement)
      return BackTo(c, kModeSplitLine, c.view.m_nPickLine);
  } else if (IsHeightGiving(line)) {
    double hs = c.doc.m_Sokuten.GetAt(s).GetHeight(), he = c.doc.m_Sokuten.GetAt(e).GetHeight();
    double d1 = Distance(c.PointAt(s), c.PointAt(p)), d2 = Distance(c.PointAt(p), c.PointAt(e));
    bool interpolate = std::fabs(hs - he) >= kHeightAgreement && d1 + d2 > 0.0;
    // Linear by distance from s: e.g. hs 10, he 20, d1 3, d2 1 gives 10 + 10 * 3 / 4 = 17.5; equal
    // end heights, or two zero distances, give hs.
    SetHeight(c.doc, p, interpolate ? hs + (he - hs) * d1 / (d1 + d2) : hs);
  }
  AddLineLike(c.doc, line, s, p, line.GetLineClass(), line.GetBoundaryMode());
  AddLineLike(c.doc, line, p, e, line.GetLineClass(), line.GetBoundaryMode());
  c.Modified();
  // The old line is deleted only after both halves are added, then the point link lists are
  // rebuilt so they name the halves.
  c.doc.m_Line.DeleteLine(c.view.m_nPickLine);
  c.doc.RebuildPointLinks(0);
  BackTo(c, kModeSplitLine, c.view.m_nPickLine);
}

void OnClickMergeLine(EditContext& c, double x, double y) {
  int l1 = c.view.m_nPickLine;
  int l2 = c.NearLine(x, y);
  if (l1 < 0 || l2 < 0 || l2 == l1) return;
  CLineZokusei first = c.doc.m_Line.GetAt(l1), second = c.doc.m_Line.GetAt(l2);
  int s1 = first.GetStartIndex(), e1 = first.GetEndIndex(), s2 = second.GetStartIndex(), e2 = second.GetEndIndex();
  int a = -1, b = -1;
  // The shared end decides the merged line's ends a and b, which are the two ends not shared; when
  // more than one test matches, the last one wins.
  if (s1 == s2) a = e1, b = e2;
  if (e1 == s2) a = s1, b = e2;
  if (s1 == e2) a = e1, b = s2;
  if (e1 == e2) a = s1, b = s2;
  // No shared end; or two lines over the same two points, whose merge would
  // join a point to itself.
  if (a < 0 || a == b) return;
  // A line already between a and b abandons the merge.
  if (Joined(c.doc, a, b)) return BackTo(c, kModeMergeFirst, c.view.m_nPickLine);
  int lineClass = MergedLineClass(first.GetLineClass(), second.GetLineClass());
  // A merged depth line needs equal heights at its two remaining ends.
  if (lineClass == kDepthLine &&
      std::fabs(c.doc.m_Sokuten.GetAt(a).GetHeight() - c.doc.m_Sokuten.GetAt(b).GetHeight()) > kHeightAgreement)
    return BackTo(c, kModeMergeFirst, c.view.m_nPickLine);
  // Terrain and auxiliary results keep the larger of the two boundary modes; the other classes
  // take kGroundHeightLine.
  int boundary = lineClass == kTerrainLine || lineClass == kAuxiliaryLine
                     ? std::max(first.GetBoundaryMode(), second.GetBoundaryMode())
                     : kGroundHeightLine;
  // The merged line copies the first line's remaining attributes; both originals are deleted after
  // it is added.
  AddLineLike(c.doc, first, a, b, lineClass, boundary);
  c.Modified();
  c.doc.m_Line.DeleteLine(l2);
  c.doc.m_Line.DeleteLine(l1);
  BackTo(c, kModeMergeFirst, c.view.m_nPickLine);
}

void OnClickEndPointPick(EditContext& c, double x, double y) {
  int q = c.NearPoint(x, y);
  // Only a point with attached lines can have line ends moved off it.
  if (q < 0 || c.doc.m_Sokuten.GetAt(q).GetLinkCount() == 0) return;
  c.view.m_nPickPoint = q;
  c.view.SetEditMode(kModeEndChangeTarget);
  c.port.RefreshFeedback();
}

void OnClickEndPointMove(EditContext& c, double x, double y) {
  int q = c.view.m_nPickPoint;
  int n = c.NearPoint(x, y);
  if (q < 0 || n < 0 || n == q) return;
  std::vector<int> attached = AttachedLines(c.doc, q);
  bool heightGiving = false, depth = false;
  for (int i : attached) {
    CLineZokusei line = c.doc.m_Line.GetAt(i);
    int other = line.GetStartIndex() == q ? line.GetEndIndex() : line.GetStartIndex();
    // Abandoned when the move would duplicate a line, with n already joined to another line's far
    // end; a line whose far end is n itself is handled below instead.
    if (other != n && Joined(c.doc, n, other)) return BackTo(c, kModeEndChangePick, c.view.m_nPickPoint);
    if (IsHeightGiving(line)) {
      heightGiving = true;
      depth = depth || line.GetLineClass() == kDepthLine;
    }
  }
  // q's height counts only if a height-giving line ends there; otherwise it is taken as unknown.
  double hq = heightGiving ? c.doc.m_Sokuten.GetAt(q).GetHeight() : kUnknownHeight;
  double hn = KnownHeight(c.doc, n);
  // With a depth line attached, two known heights must agree; when n has none, it takes q's.
  if (depth && HeightKnown(hq) && HeightKnown(hn) && std::fabs(hq - hn) > kHeightAgreement)
    return BackTo(c, kModeEndChangePick, c.view.m_nPickPoint);
  if (HeightKnown(hq) && !HeightKnown(hn)) SetHeight(c.doc, n, hq);
  CPointD at = c.PointAt(n);
  for (int i : attached) {
    CLineZokusei line = c.doc.m_Line.GetAt(i);
    int other = line.GetStartIndex() == q ? line.GetEndIndex() : line.GetStartIndex();
    if (other == n) {
      // A line between q and n would shrink to a point at n, so it is deleted.
      c.doc.m_Line.DeleteLine(i);
      continue;
    }
    CPointD o = c.PointAt(other);
    // Each moved line is stored with the lower point index as its start, its coordinates ordered
    // to match.
    bool nFirst = n < other;
    line.SetStartIndex(nFirst ? n : other);
    line.SetEndIndex(nFirst ? other : n);
    line.SetStartPoint(nFirst ? at.x : o.x, nFirst ? at.y : o.y);
    line.SetEndPoint(nFirst ? o.x : at.x, nFirst ? o.y : at.y);
    c.doc.m_Line.SetAt(i, line);
  }
  c.Modified();
  // The link lists are rebuilt because the lines now end at n instead of q.
  c.doc.RebuildPointLinks(0);
  BackTo(c, kModeEndChangePick, c.view.m_nPickPoint);
}

void OnClickUpSelectLines(EditContext& c, double lx, double ly) {
  // The logical point is passed through the frame to world coordinates before NearLine.
  c.view.frame.LogicalToWorld(lx, ly);
  int line = c.NearLine(lx, ly);
  if (line >= 0) {
    int& flag = LineFlag(c, line);
    // Each click toggles the hit line's selection flag between 1 and 0.
    flag = flag == 1 ? 0 : 1;
    c.port.RefreshFeedback();
  }
  // No line stays picked after the click, whether or not a line was hit.
  c.view.m_nPickLine = -1;
}

int OnRClickDeleteLines(EditContext& c) {
  std::vector<int> selected;
  c.doc.m_Line.ForEachInUse([&](int i, const CLineZokusei&) {
    // Only lines in use whose flag is 1 are deleted; a line past the selection array's end counts
    // as unselected.
    if (static_cast<std::size_t>(i) < c.view.m_pLineSel.size() && c.view.m_pLineSel[static_cast<std::size_t>(i)] == 1)
      selected.push_back(i);
  });
  // Nothing selected or an answer other than Yes returns -1, which resets the mode; after a
  // delete, 0 keeps the mode, with the flags redone by PrepareLineFlags.
  if (selected.empty()) return -1;
  if (c.Ask("選択した要素を削除します。", "要素削除", brel::MsgButtons::YesNo, brel::MsgIcon::Warning) !=
      brel::MsgAnswer::Yes)
    return -1;
  for (int line : selected) c.doc.m_Line.DeleteLine(line);
  c.Modified();
  PrepareLineFlags(c);
  c.MarkChanged();
  return 0;
}

void OnClickIntersection(EditContext& c, double x, double y) {
  // The line flags must be prepared; with none the click is ignored.
  if (c.view.m_pLineSel.empty()) return;
  int b = c.NearLine(x, y);
  if (b < 0) return;
  // The hit line is flagged at once, before it is known whether it is the first or the second
  // line.
  LineFlag(c, b) = 1;
  c.port.RefreshFeedback();
  // The first line's ends fill m_nFirstPoint, which marks the next click as the second line.
  if (c.view.m_nFirstPoint < 0) {
    CLineZokusei line = c.doc.m_Line.GetAt(b);
    c.view.m_nPickLine = b;
    c.view.m_nFirstPoint = line.GetStartIndex();
    c.view.m_nSecondPoint = line.GetEndIndex();
    return;
  }
  int a = c.view.m_nPickLine;
  if (b == a || a < 0) return;
  CLineZokusei la = c.doc.m_Line.GetAt(a), lb = c.doc.m_Line.GetAt(b);
  CPointD p1 = la.GetStartPoint(), p2 = la.GetEndPoint(), q1 = lb.GetStartPoint(), q2 = lb.GetEndPoint();
  double ix = 0.0, iy = 0.0;
  // A result of -1 from IntersectSegments is taken as parallel, and no point is offered.
  bool parallel = IntersectSegments(p1.x, p1.y, p2.x, p2.y, q1.x, q1.y, q2.x, q2.y, ix, iy) == -1;
  // On parallel lines or an occupied spot only the second line is unflagged, so the first stays
  // picked for another try; otherwise both picks are cleared.
  if (parallel || OfferPoint(c, RoundedPoint(ix, iy), "２線分の交点を追加します", "交点追加") == Offer::kOccupied) {
    LineFlag(c, b) = 0;
    c.port.Redraw();
    return;
  }
  LineFlag(c, a) = 0;
  LineFlag(c, b) = 0;
  c.view.m_nPickLine = c.view.m_nFirstPoint = c.view.m_nSecondPoint = -1;
  c.port.Redraw();
}

void OnClickRotateCentre(EditContext& c, double x, double y) { StartRubberLine(c, x, y, kModeRotateLine); }

void OnClickRotateLine(EditContext& c, double lx, double ly) {
  if (c.view.m_nFirstPoint < 0) return;
  CDrawCoord& frame = c.view.frame;
  CPointD centre = c.PointAt(c.view.m_nFirstPoint);
  double cx = centre.x, cy = centre.y;
  frame.WorldToLogical(cx, cy);
  // The stored screen rotation has always been computed with 3.14 here.
  double t = std::atan2(cx - lx, cy - ly) * 180.0 / 3.14 + 90.0;
  double angle = 0.0;
  frame.GetAngle(angle);
  // a is the new frame angle, the current one plus the turn, rounded to whole degrees; f is the
  // turn alone, rounded the same way.
  double a = RoundToDecimals(angle + t, 0);
  double f = RoundToDecimals(t, 0);
  double ox = 0.0, oy = 0.0, nx = 0.0, ny = 0.0;
  frame.GetOrigin(ox, oy);
  double r = brel::Radians(-f);
  // The frame origin is rotated by -f degrees about the centre point.
  WorldToPaper(ox, oy, centre.x, centre.y, std::cos(r), std::sin(r), 1.0, centre.x, centre.y, nx, ny);
  frame.SetOrigin(nx, ny);
  // One wrap brings a into range and a value under 0.1 becomes 360, so the stored rotation a - 360
  // lies between -359.9 and 0: e.g. 450 becomes 90 and is stored as -270.
  if (a < 0.0)
    a += 360.0;
  else if (a > 360.0)
    a -= 360.0;
  if (a < 0.1) a = 360.0;
  frame.SetAngle(a - 360.0);
  // The document record receives the same rotation as the frame.
  c.doc.m_Inf.m_dRotation = a - 360.0;
  // Back to the centre pick for the next rotation.
  c.view.SetEditMode(kModeRotateCentre);
  c.Modified();
  c.MarkChanged();
}

void OnClickMeasureStart(EditContext& c, double x, double y) {
  // Measuring may start anywhere; no survey point needs to be near the click.
  c.view.m_ptMeasureStart = CPointD(x, y);
  c.view.m_ptRubberEnd = CPointD(kUnsetRubberEnd, kUnsetRubberEnd);
  c.view.SetEditMode(kModeMeasureEnd);
  c.port.RefreshFeedback();
}

void OnClickMeasureEnd(EditContext& c, double x, double y) {
  CValueInputDlg result;
  // The world distance between the two clicks is shown through the value dialog, after which
  // measuring starts over.
  result.m_dValue = Distance(c.view.m_ptMeasureStart, CPointD(x, y));
  c.RunValueInput(result);
  c.view.SetEditMode(kModeMeasureStart);
  c.port.Redraw();
}

// Only the rotation's second click takes logical coordinates, since it compares against the centre
// mapped to logical; every other click here takes world coordinates, and the delete is a
// right-click confirm step.
void BindLineEditSteps(EditModeTable& t) {
  t.BindClick(kModeJoinStart, WorldStep<OnClickConnectStart>());
  t.BindClick(kModeJoinEnd, WorldStep<OnClickConnectEnd>());
  t.BindClick(kModeRotateCentre, WorldStep<OnClickRotateCentre>());
  t.BindClick(kModeRotateLine, LogicalStep<OnClickRotateLine>());
  t.BindClick(kModeMeasureStart, WorldStep<OnClickMeasureStart>());
  t.BindClick(kModeMeasureEnd, WorldStep<OnClickMeasureEnd>());
  t.BindClick(kModeSplitLine, WorldStep<OnClickSplitMergeLine>());
  t.BindClick(kModeMergeFirst, WorldStep<OnClickSplitMergeLine>());
  t.BindClick(kModeSplitPoint, WorldStep<OnClickSplitLine>());
  t.BindClick(kModeMergeSecond, WorldStep<OnClickMergeLine>());
  t.BindClick(kModeIntersection, WorldStep<OnClickIntersection>());
  t.BindClick(kModeEndChangePick, WorldStep<OnClickEndPointPick>());
  t.BindClick(kModeEndChangeTarget, WorldStep<OnClickEndPointMove>());
  t.BindConfirm(kModeLineDelete, OnRClickDeleteLines);
}
