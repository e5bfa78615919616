/*
 * Two helpers work in grid and edge terms of the computation area. FindNearTriEdge scans
 * triangulation edges, prefilters them by midpoint box, and keeps the closest under a tie rule.
 * MarkDigitalMapCells clears one kind of node mark. It then rounds the stored base point and steps
 * to whole pitches and marks the nodes on that lattice.
 */
#include "main/output/contour_pick.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "main/model/geometry.h"

namespace {

constexpr double kTie = 1e-10;

// Grid index nearest to a distance along an axis, as a wide integer (a base
// point far outside the grid must not overflow).
bool NearestIndex(double distance, double pitch, std::int64_t& index) {
  // Adding 0.501 before floor rounds to the nearest index, with values just under a half also
  // rounding up: distance 24.9 at pitch 10 gives floor(2.991) = 2, while 24.99 gives 3.
  const double v = std::floor(distance / pitch + 0.501);
  if (!std::isfinite(v) || std::fabs(v) > 1e15) return false;
  index = static_cast<std::int64_t>(v);
  return true;
}

// The indices base + k * stride (k any integer) inside [0, count).
template <class Visit>
void ForEachStride(std::int64_t base, std::int64_t stride, int count, Visit visit) {
  // C++ % keeps the sign of base, so a negative remainder is shifted up: base -3, stride 4 gives
  // -3, then 1, visiting 1, 5, 9 and so on.
  std::int64_t first = base % stride;
  if (first < 0) first += stride;
  for (std::int64_t i = first; i < count; i += stride) visit(static_cast<int>(i));
}

}  // namespace

int FindNearTriEdge(const CBrel_WinDoc& doc, double x, double y) {
  const double tolerance = 2.0 * doc.m_CalArea.GetPitch();
  // Starting best at the tolerance means an edge farther than twice the pitch can never be chosen.
  double best = tolerance;
  double bestOutside = std::numeric_limits<double>::infinity();
  int result = -1;
  for (int i = 0; i < doc.m_TriLine.GetCount(); ++i) {
    const CTriLineZokusei edge = doc.m_TriLine.GetAt(i);
    const CPointF a = doc.m_DigitalMap.GetNode(edge.GetStart()).GetPoint();
    const CPointF b = doc.m_DigitalMap.GetNode(edge.GetEnd()).GetPoint();
    const double mx = (static_cast<double>(a.x) + b.x) / 2, my = (static_cast<double>(a.y) + b.y) / 2;
    if (std::fabs(x - mx) > tolerance || std::fabs(y - my) > tolerance) continue;

    double fx = 0.0, fy = 0.0, distance = 0.0, outside = 0.0;
    const int where = ProjectOnSegment(a.x, a.y, b.x, b.y, x, y, fx, fy, 1);
    if (where == 0) {
      distance = std::hypot(x - fx, y - fy);
    } else {
      // Off the segment the distance is to the nearer end point; only result 1 records fx as the
      // tie-break value, other results leave it 0.
      if (where == 1) outside = fx;
      distance = std::min(std::hypot(x - a.x, y - a.y), std::hypot(x - b.x, y - b.y));
    }
    if (distance > best + kTie) continue;
    // Within kTie of best, a smaller outside wins; an exactly equal one keeps the earlier edge.
    // min stops a tie slightly above best from raising it.
    if (distance < best - kTie || outside < bestOutside) {
      best = std::min(best, distance);
      bestOutside = outside;
      result = i;
    }
  }
  return result;
}

void MarkDigitalMapCells(CBrel_WinDoc& doc, int selector) {
  CDigitalMap& map = doc.m_DigitalMap;
  const bool depth = selector != 0;
  for (int i = 0; i < map.GetNodeCount(); ++i) {
    if (depth)
      map.SetDepthMark(i, 0);
    else
      map.SetResultMark(i, 0);
  }
  const double pitch = doc.m_CalArea.GetPitch();
  // With no positive pitch the marks stay all cleared.
  if (!(pitch > 0.0)) return;
  const CPointF base = depth ? doc.m_Inf.m_ptDepthMapBase : doc.m_Inf.m_ptResultMapBase;
  const double rowStep = depth ? doc.m_Inf.m_dDepthMapRowStep : doc.m_Inf.m_dResultMapRowStep;
  const double colStep = depth ? doc.m_Inf.m_dDepthMapColStep : doc.m_Inf.m_dResultMapColStep;
  std::int64_t row0 = 0, col0 = 0, rowStride = 0, colStride = 0;
  // Rows come from base.y and columns from base.x. A step under half a pitch rounds to stride 0
  // and marks nothing: pitch 10 and step 30 give stride 3.
  if (!NearestIndex(base.y, pitch, row0) || !NearestIndex(base.x, pitch, col0) ||
      !NearestIndex(rowStep, pitch, rowStride) || !NearestIndex(colStep, pitch, colStride) || rowStride < 1 ||
      colStride < 1)
    return;
  ForEachStride(row0, rowStride, doc.m_CalArea.GetCountY(), [&](int row) {
    ForEachStride(col0, colStride, doc.m_CalArea.GetCountX(), [&](int column) {
      const int node = map.GetNodeIndex(row, column);
      // Grid cells without a node give a negative index and are skipped.
      if (node < 0) return;
      if (depth)
        map.SetDepthMark(node, 1);
      else
        map.SetResultMark(node, 1);
    });
  });
}
