#include "main/model/model_edits.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "main/model/geometry.h"

int AddEditPoint(CBrel_WinDoc& doc, double x, double y) {
  return doc.m_Sokuten.AddPoint(x, y, 0, 0.0, brel::Cp932String::FromBytes("aaa"));
}

int AddPlainLine(CBrel_WinDoc& doc, int a, int b) {
  CPointD pa = doc.m_Sokuten.GetAt(a).GetPoint();
  CPointD pb = doc.m_Sokuten.GetAt(b).GetPoint();
  return doc.m_Line.AddLine(pa.x, pa.y, pb.x, pb.y, 0, 0, 0, 0.0, 0.0, kPlainLine, a, b);
}

void MoveSurveyPoint(CBrel_WinDoc& doc, int point, double x, double y) {
  CSokutenZokusei p = doc.m_Sokuten.GetAt(point);
  p.SetPoint(x, y);
  doc.m_Sokuten.SetAt(point, p);
  for (int i = 0; i < doc.m_Line.GetCapacity(); ++i) {
    CLineZokusei line = doc.m_Line.GetAt(i);
    if (line.GetState() < 0) continue;
    bool changed = false;
    if (line.GetStartIndex() == point) {
      line.SetStartPoint(x, y);
      changed = true;
    }
    if (line.GetEndIndex() == point) {
      line.SetEndPoint(x, y);
      changed = true;
    }
    if (changed) doc.m_Line.SetAt(i, line);
  }
}

bool IsHeightGiving(const CLineZokusei& line) {
  switch (line.GetLineClass()) {
    case kTerrainLine:
    case kAuxiliaryLine:
      return line.GetBoundaryMode() == kGroundHeightLine;
    case kDepthLine:
      return true;
    default:
      return false;
  }
}

double KnownHeight(const CBrel_WinDoc& doc, int point) {
  CSokutenZokusei p = doc.m_Sokuten.GetAt(point);
  for (int k = 0; k < p.GetLinkCount(); ++k) {
    int line = p.GetLink(k);
    if (line >= 0 && line < doc.m_Line.GetCapacity() && IsHeightGiving(doc.m_Line.GetAt(line)))
      return p.GetHeight();
  }
  return kUnknownHeight;
}

int OtherEnd(const CLineZokusei& line, int point) {
  return line.GetStartIndex() == point ? line.GetEndIndex() : line.GetStartIndex();
}

namespace {

// Closer than this (metres) another line meets a run.
constexpr double kJunctionTolerance = 0.001;

// The far end of line `line` from point `p`, or -1 when the line is not in use
// or does not end there (another window of the project deleted or changed it).
int EndAcross(const CLine& lines, int line, int p) {
  if (line < 0 || line >= lines.GetCapacity()) return -1;
  const CLineZokusei l = lines.GetAt(line);
  if (l.GetState() < 0 || (l.GetStartIndex() != p && l.GetEndIndex() != p)) return -1;
  return OtherEnd(l, p);
}

double Distance(CPointD a, CPointD b) { return std::hypot(b.x - a.x, b.y - a.y); }

// The point of segment ab nearest p.
CPointD NearestOnSegment(CPointD a, CPointD b, CPointD p) {
  const double dx = b.x - a.x, dy = b.y - a.y, length2 = dx * dx + dy * dy;
  if (length2 <= 0.0) return a;
  const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0);
  return {a.x + t * dx, a.y + t * dy};
}

// A point where segments ab and cd meet within the tolerance, if they do.
std::optional<CPointD> Meeting(CPointD a, CPointD b, CPointD c, CPointD d) {
  CPointD m;
  if (IntersectSegments(a.x, a.y, b.x, b.y, c.x, c.y, d.x, d.y, m.x, m.y) == 0) return m;
  for (const CPointD& p : {c, d})
    if (Distance(NearestOnSegment(a, b, p), p) <= kJunctionTolerance) return p;
  for (const CPointD& p : {a, b})
    if (Distance(NearestOnSegment(c, d, p), p) <= kJunctionTolerance) return NearestOnSegment(a, b, p);
  return std::nullopt;
}

// Whether a terrain line that does not end at survey point `p` passes through
// or ends at its position.
bool TerrainLineAtPoint(const CBrel_WinDoc& doc, int p) {
  const CPointD at = doc.m_Sokuten.GetAt(p).GetPoint();
  bool met = false;
  doc.m_Line.ForEachInUse([&](int, const CLineZokusei& x) {
    if (met || x.GetLineClass() != kTerrainLine || x.GetStartIndex() == p || x.GetEndIndex() == p) return;
    met = Distance(NearestOnSegment(x.GetStartPoint(), x.GetEndPoint(), at), at) <= kJunctionTolerance;
  });
  return met;
}

// Where a terrain line that shares no survey point with line `line` meets it
// between its ends, if one does.
std::optional<CPointD> TerrainLineAcross(const CBrel_WinDoc& doc, int line) {
  const CLineZokusei l = doc.m_Line.GetAt(line);
  const CPointD a = l.GetStartPoint(), b = l.GetEndPoint();
  const int ia = l.GetStartIndex(), ib = l.GetEndIndex();
  std::optional<CPointD> found;
  doc.m_Line.ForEachInUse([&](int slot, const CLineZokusei& x) {
    if (found || slot == line || x.GetLineClass() != kTerrainLine) return;
    if (x.GetStartIndex() == ia || x.GetStartIndex() == ib || x.GetEndIndex() == ia || x.GetEndIndex() == ib) return;
    const std::optional<CPointD> m = Meeting(a, b, x.GetStartPoint(), x.GetEndPoint());
    if (m && Distance(*m, a) > kJunctionTolerance && Distance(*m, b) > kJunctionTolerance) found = m;
  });
  return found;
}

bool Reached(const LineRun& run, int last) { return run.stop == RunStop::kReached && run.lines.back() == last; }

// A "boundary invalid" outline stands over the sea bed (a breakwater's crown):
// the shore lines it crosses are where it is attached, not a junction on it.
bool CrossingsOnItCount(const CLine& lines, int line) {
  return lines.GetAt(line).GetBoundaryMode() != kBoundaryInvalid;
}

}  // namespace

bool WalkRun(const CBrel_WinDoc& doc, int first, int p0, int last, LineRun& run, bool terrainJunctions) {
  const CLine& lines = doc.m_Line;
  run = LineRun{};
  run.lines.assign(1, first);
  int p = EndAcross(lines, first, p0);
  if (p < 0) return false;
  run.points = {p0, p};
  int current = first;
  while (current != last) {
    CSokutenZokusei at = doc.m_Sokuten.GetAt(p);
    // A branch or a free end ends the run.
    if (at.GetLinkCount() > 2 ||
        (terrainJunctions && CrossingsOnItCount(lines, current) && TerrainLineAtPoint(doc, p))) {
      run.stop = RunStop::kBranch;
      break;
    }
    if (at.GetLinkCount() < 2) {
      run.stop = RunStop::kFreeEnd;
      break;
    }
    int next = at.GetLink(0) == current ? at.GetLink(1) : at.GetLink(0);
    if (next == first) return false;
    if (run.lines.size() > static_cast<std::size_t>(lines.GetCount())) return false;
    const int q = EndAcross(lines, next, p);
    if (q < 0) return false;
    if (terrainJunctions && next != last && CrossingsOnItCount(lines, next)) {
      if (const std::optional<CPointD> m = TerrainLineAcross(doc, next)) {
        run.stop = RunStop::kCrossing;
        run.crossing = *m;
        break;
      }
    }
    p = q;
    run.lines.push_back(next);
    run.points.push_back(p);
    current = next;
  }
  return true;
}

bool ChooseRun(const CBrel_WinDoc& doc, int first, int clickedEnd, int last, LineRun& run, bool terrainJunctions) {
  LineRun away, back;
  const bool awayOk = WalkRun(doc, first, clickedEnd, last, away, terrainJunctions);
  const int otherEnd = EndAcross(doc.m_Line, first, clickedEnd);
  const bool backOk =
      first != last && otherEnd >= 0 && WalkRun(doc, first, otherEnd, last, back, terrainJunctions);
  const bool awayReached = awayOk && Reached(away, last), backReached = backOk && Reached(back, last);
  // The first line clicked by the end the last line meets: the way away from it,
  // all round the ring, is how a whole ring is taken in one run.
  const bool roundTheRing = awayReached && backReached && back.lines.size() == 2;
  const bool takeBack = backReached && !roundTheRing && (!awayReached || back.lines.size() < away.lines.size());
  LineRun& taken = takeBack ? back : away;
  const LineRun& other = takeBack ? away : back;
  const bool otherOk = takeBack ? awayOk : backOk;
  if (!takeBack && !awayOk) return false;
  // The way not taken, when there is one: it went on past the first line, or
  // only a crossing kept it from doing so.
  if (otherOk && (other.lines.size() > 1 || other.stop == RunStop::kCrossing)) {
    taken.otherWay = other.lines.size();
    taken.otherReached = Reached(other, last);
    if (!taken.otherReached) {
      taken.otherStop = other.stop;
      taken.otherStopPoint = other.points.back();
      taken.otherCrossing = other.crossing;
    }
  }
  run = std::move(taken);
  return true;
}
