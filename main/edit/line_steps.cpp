/*
 * Line elements are entered and offset by mouse. A click resolves to a survey point or to the
 * nearest line element, and the view's pick fields carry that choice from one click to the next
 * while SetEditMode switches between each step's start and end mode. An offset first runs
 * OffsetCorners to get the mitred corner positions. AddOffset then stores them as points and plain
 * lines, with an OffsetTry recording what it made. CreateOffsetLines shows the result and takes it
 * back with Undo when the user cancels.
 */
#include "main/edit/line_steps.h"

#include "main/edit/edit_modes.h"
#include <algorithm>
#include <cmath>

#include "main/model/geometry.h"
#include "platform/ui.h"

namespace {

using enum EditMode;

// The survey point for a mouse click: an existing one within the pick tolerance
// of the rounded click, or a new one there. `added` tells which; -1 (nothing
// added) for a click at a position no point can be stored at.
int PointForClick(EditContext& c, double x, double y, bool& added) {
  CPointD p = RoundedPoint(x, y);
  added = false;
  // Checked before the search, so a click at an unstorable position neither adds a point nor
  // matches an existing one.
  if (!StorablePoint(p)) return -1;
  int point = c.doc.m_Sokuten.FindNearPoint(p.x, p.y, c.PickTolerance());
  added = point < 0;
  if (added) point = AddEditPoint(c.doc, p.x, p.y);
  return point;
}

// One offset segment: from the offset of its start (u) to the offset of its end (t).
struct OffsetSegment {
  CPointD u, t;
};

// The corners of the offset by d, or false when two consecutive offset segments
// are parallel (or a segment has no length) or a corner lies where no point can
// be stored (an offset of 1e308).
bool OffsetCorners(const CBrel_WinDoc& doc, const std::vector<int>& path, double d, std::vector<CPointD>& corners) {
  // Needs at least two path entries, since there are n - 1 segments; CreateOffsetLines checks
  // this. An open path of 3 points gives 2 segments and three corners: the start offset of segment
  // 0, the meeting point of segments 0 and 1, and the end offset of segment 1.
  std::size_t n = path.size();
  std::vector<OffsetSegment> segments(n - 1);
  for (std::size_t k = 0; k + 1 < n; ++k) {
    CPointD a = doc.m_Sokuten.GetAt(path[k]).GetPoint();
    CPointD b = doc.m_Sokuten.GetAt(path[k + 1]).GetPoint();
    OffsetSegment& s = segments[k];
    if (PerpendicularPoint(a.x, a.y, b.x, b.y, d, s.t.x, s.t.y) != 0 ||
        PerpendicularPoint(b.x, b.y, a.x, a.y, -d, s.u.x, s.u.y) != 0)
      return false;
  }
  auto corner = [&](const OffsetSegment& p, const OffsetSegment& q, CPointD& out) {
    double x = 0.0, y = 0.0;
    if (IntersectSegments(p.u.x, p.u.y, p.t.x, p.t.y, q.u.x, q.u.y, q.t.x, q.t.y, x, y) == -1) return false;
    out = RoundedPoint(x, y);
    return true;
  };
  corners.assign(n, CPointD());
  corners[0] = RoundedPoint(segments[0].u.x, segments[0].u.y);
  for (std::size_t k = 1; k + 1 < n; ++k)
    if (!corner(segments[k - 1], segments[k], corners[k])) return false;
  // A closed path p0,p1,p2,p0 has no free end: corner 0 is where the offsets of segments 2 and 0
  // meet, and the repeated last entry shares that corner.
  if (path.front() == path.back()) {
    if (!corner(segments[n - 2], segments[0], corners[0])) return false;
    corners[n - 1] = corners[0];
  } else {
    corners[n - 1] = RoundedPoint(segments[n - 2].t.x, segments[n - 2].t.y);
  }
  return std::all_of(corners.begin(), corners.end(), StorablePoint);
}

// Everything one try of an offset added, so that a Cancel can take it back.
struct OffsetTry {
  std::vector<int> points, lines;

  bool Created(int point) const { return std::find(points.begin(), points.end(), point) != points.end(); }
  void Undo(CBrel_WinDoc& doc) {
    // Lines go first, since they end at points that may be deleted next.
    for (int line : lines) doc.m_Line.DeleteLine(line);
    for (int point : points) doc.m_Sokuten.DeletePoint(point);
    lines.clear();
    points.clear();
  }
};

void AddOffset(CBrel_WinDoc& doc, const std::vector<CPointD>& corners, OffsetTry& tried) {
  std::vector<int> q;
  for (const CPointD& v : corners) {
    int point = doc.m_Sokuten.FindNearPoint(v.x, v.y, kSamePointDistance);
    if (point < 0) {
      point = AddEditPoint(doc, v.x, v.y);
      tried.points.push_back(point);
    }
    q.push_back(point);
  }
  int last = q[0];
  for (std::size_t k = 1; k < q.size(); ++k) {
    int next = q[k];
    // Corners that resolved to one point give no line: q = {5, 5, 7} adds only the line from 5 to
    // 7.
    if (next == last) continue;
    // A pair of points that both existed before is skipped when CheckDuplicate returns -1 for it;
    // a pair with a newly made point is always joined.
    if (!tried.Created(last) && !tried.Created(next) && doc.m_Line.CheckDuplicate(last, next) == -1) {
      last = next;
      continue;
    }
    tried.lines.push_back(AddPlainLine(doc, last, next));
    last = next;
  }
}

}  // namespace

void OnClickLineStart(EditContext& c, double x, double y) {
  bool added = false;
  const int start = PointForClick(c, x, y, added);
  if (start < 0) return;
  c.view.m_nFirstPoint = start;
  c.view.m_ptRubberEnd = CPointD(kUnsetRubberEnd, kUnsetRubberEnd);
  c.view.SetEditMode(kModeLineAddEnd);
  c.port.RefreshFeedback();
}

void OnClickLineEnd(EditContext& c, double x, double y) {
  bool added = false;
  int q = PointForClick(c, x, y, added);
  if (q < 0) return;
  if (added) c.Modified();
  int start = c.view.m_nFirstPoint;
  // A click back on the chain's start would give a zero-length line, so nothing is added.
  if (q == start) return;
  c.view.m_nSecondPoint = q;
  // LineExistsBetween matches only lines stored from the lower slot to the higher one, hence the
  // max/min order.
  if (LineExistsBetween(c.doc, std::max(start, q), std::min(start, q)) != 0) return;
  AddPlainLine(c.doc, start, q);
  c.Modified();
  // The chain moves on: the next click joins from q.
  c.view.m_nFirstPoint = q;
  c.view.m_ptRubberEnd = CPointD(kUnsetRubberEnd, kUnsetRubberEnd);
  c.MarkChanged();
}

int LineExistsBetween(const CBrel_WinDoc& doc, int higher, int lower) {
  int found = 0;
  doc.m_Line.ForEachInUse([&](int, const CLineZokusei& line) {
    if (line.GetStartIndex() == lower && line.GetEndIndex() == higher) found = -1;
  });
  return found;
}

int PickLineEnd(EditContext& c, double x, double y, int filter) {
  int index = c.NearLine(x, y, filter);
  if (index < 0) return -1;
  CLineZokusei line = c.doc.m_Line.GetAt(index);
  CPointD s = line.GetStartPoint(), e = line.GetEndPoint();
  // The line's stored end coordinates are used. A click 2 from the start and 5 from the end makes
  // the start the reference, so first = start slot and second = end slot.
  bool startIsReference = std::hypot(x - e.x, y - e.y) > std::hypot(x - s.x, y - s.y);
  c.view.m_nPickLine = index;
  c.view.m_nFirstPoint = startIsReference ? line.GetStartIndex() : line.GetEndIndex();
  c.view.m_nSecondPoint = startIsReference ? line.GetEndIndex() : line.GetStartIndex();
  c.view.m_nPickPoint = c.view.m_nFirstPoint;
  c.port.RefreshFeedback();
  return 0;
}

void CreateOffsetLines(EditContext& c, const std::vector<int>& path) {
  if (path.size() >= 2) {
    CValueInputDlg amount;
    std::vector<CPointD> corners;
    while (c.RunValueInput(amount)) {
      double d = amount.m_dValue;
      // An amount below 0.001 either way, or corners that cannot be made, re-opens the dialog;
      // closing the dialog ends the loop.
      if (std::fabs(d) < 0.001 || !OffsetCorners(c.doc, path, d, corners)) continue;
      OffsetTry tried;
      AddOffset(c.doc, corners, tried);
      if (tried.lines.empty()) {
        // Corners that fell onto one point: nothing to offer, nothing left behind.
        tried.Undo(c.doc);
        continue;
      }
      // The lines are drawn before the question; Cancel takes them back and asks for another
      // amount.
      c.MarkChanged();
      if (c.Ask("オフセット線を追加します。", "オフセット", brel::MsgButtons::OkCancel) ==
          brel::MsgAnswer::Ok) {
        c.Modified();
        break;
      }
      tried.Undo(c.doc);
      c.MarkChanged();
    }
  }
  // Picks are cleared on every way out, a path that is too short included.
  c.view.m_nPickPoint = c.view.m_nPickLine = c.view.m_nSecondPoint = c.view.m_nFirstPoint = -1;
}

void OnClickOffsetLine(EditContext& c, double x, double y) {
  if (PickLineEnd(c, x, y) != 0) return;
  CreateOffsetLines(c, {c.view.m_nFirstPoint, c.view.m_nSecondPoint});
  c.port.Redraw();
}

void OnClickOffsetRunStart(EditContext& c, double x, double y) {
  if (PickLineEnd(c, x, y) != 0) return;
  static constexpr int kLinkSelector[] = {0, 2, 5, 4};  // by class: all, plain+terrain, plain+depth, plain+aux
  int lineClass = c.doc.m_Line.GetAt(c.view.m_nPickLine).GetLineClass();
  // Classes outside 0 to 3 fall back to selector 0; the pick made by PickLineEnd stays for
  // OnClickOffsetRunEnd.
  c.doc.RebuildPointLinks(lineClass >= 0 && lineClass <= 3 ? kLinkSelector[lineClass] : 0);
  c.view.SetEditMode(kModeOffsetRunEnd);
}

void OnClickOffsetRunEnd(EditContext& c, double x, double y) {
  if (c.view.m_pLineSel.empty()) return;
  const CLine& lines = c.doc.m_Line;
  int first = c.view.m_nPickLine;
  if (first < 0 || first >= lines.GetCapacity()) return;
  int last = -1;
  // The filter for the last line follows the first line's class; any other class uses NearLine's
  // default.
  switch (lines.GetAt(first).GetLineClass()) {
    case kTerrainLine: last = c.NearLine(x, y, 2); break;
    case kDepthLine: last = c.NearLine(x, y, 0); break;
    case kAuxiliaryLine: last = c.NearLine(x, y, 4); break;
    default: last = c.NearLine(x, y); break;
  }
  if (last < 0) return;

  LineRun run;
  if (!WalkRun(c.doc, first, c.view.m_nFirstPoint, last, run)) return;
  // The run is flagged and drawn while the amount is asked for; then PrepareLineFlags resets the
  // flags and the mode returns to the run's start.
  for (int line : run.lines) LineFlag(c, line) = 1;
  c.port.Redraw();
  CreateOffsetLines(c, run.points);
  PrepareLineFlags(c);
  c.port.Redraw();
  c.view.SetEditMode(kModeOffsetRunStart);
}

void BindLineSteps(EditModeTable& t) {
  t.BindClick(kModeLineAddStart, WorldStep<OnClickLineStart>());
  t.BindClick(kModeLineAddEnd, WorldStep<OnClickLineEnd>());
  t.BindClick(kModeOffsetLine, WorldStep<OnClickOffsetLine>());
  t.BindClick(kModeOffsetRunStart, WorldStep<OnClickOffsetRunStart>());
  t.BindClick(kModeOffsetRunEnd, WorldStep<OnClickOffsetRunEnd>());
}
