#include "main/output/contour_trace.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

#include "main/model/geometry.h"

namespace {

constexpr double kLowestLevel = 0.0001;
constexpr double kOnLevel = 1e-7;
constexpr int kMaxDegree = 32;
constexpr int kDepth = -1;  // value selector: node depths instead of a result kind

using Segment = std::array<int, 2>;

// The crossing points of one level and the segments joining them. A point's index
// is its identity: node points and edge crossings sorted by their key pairs.
struct LevelCrossings {
  std::vector<CPointF> points;
  std::vector<Segment> segments;  // smaller point index first
};

// Keys of the points a triangle contributes: (node, -1) for a node on the level,
// (smaller node, larger node) for a crossing inside an edge.
struct KeyList {
  std::vector<int> first, second;
  void Add(int a, int b) {
    first.push_back(a);
    second.push_back(b);
  }
  std::size_t Size() const { return first.size(); }
  void Truncate(std::size_t n) {
    first.resize(n);
    second.resize(n);
  }
};

int TriangleCount(const CBrel_WinDoc& doc) {
  const auto fits = [&](std::size_t size, std::size_t per) { return static_cast<int>(size / per); };
  return std::min({doc.m_nTriangles, fits(doc.m_pTriNodes.size(), 3), fits(doc.m_pTriEdges.size(), 3),
                   fits(doc.m_pTriDepthMin.size(), 1), fits(doc.m_pTriDepthMax.size(), 1),
                   fits(doc.m_pTriResultMin.size(), 1), fits(doc.m_pTriResultMax.size(), 1)});
}

// `kind` is kDepth for node depths, else the result value kind.
LevelCrossings FindLevelCrossings(const CBrel_WinDoc& doc, int kind, double z) {
  LevelCrossings out;
  if (z < kLowestLevel) return out;
  const CDigitalMap& map = doc.m_DigitalMap;
  const double waveHeight = map.GetWaveHeight();
  const double resultScale = kind == 1 ? waveHeight : 1.0;
  const auto value = [&](int node) {
    const CCalValue v = map.GetNode(node);
    return kind == kDepth ? static_cast<double>(v.GetDepth()) : v.GetResult(kind, waveHeight);
  };

  // Segment made along each triangulation edge, so that an edge lying on the level
  // and shared by two triangles yields one segment.
  std::vector<int> edgeSegment(static_cast<std::size_t>(std::max(doc.m_TriLine.GetCount(), 0)), -1);
  KeyList keys;
  std::vector<std::array<int, 4>> segmentKeys;
  const int triangles = TriangleCount(doc);
  for (int t = 0; t < triangles; ++t) {
    const double low = kind == kDepth ? doc.m_pTriDepthMin[t] : doc.m_pTriResultMin[t] * resultScale;
    const double high = kind == kDepth ? doc.m_pTriDepthMax[t] : doc.m_pTriResultMax[t] * resultScale;
    if (!(z >= low - kOnLevel && z <= high + kOnLevel)) continue;
    const std::int32_t* node = &doc.m_pTriNodes[3 * static_cast<std::size_t>(t)];
    const double v[3] = {value(node[0]), value(node[1]), value(node[2])};

    const std::size_t before = keys.Size();
    int mask = 0;
    for (int i = 0; i < 3; ++i)
      if (std::fabs(v[i] - z) < kOnLevel) {
        keys.Add(node[i], -1);
        mask |= 1 << i;
      }
    if (mask == 7) {  // the whole triangle lies on the level
      keys.Truncate(before);
      continue;
    }
    const bool alongEdge = mask == 3 || mask == 5 || mask == 6;
    if (!alongEdge)
      for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        if ((mask & ((1 << i) | (1 << j))) != 0) continue;  // with a node on the level only the opposite edge
        if ((v[i] < z && z < v[j]) || (v[j] < z && z < v[i])) keys.Add(std::min(node[i], node[j]), std::max(node[i], node[j]));
      }
    if (keys.Size() - before < 2) {
      keys.Truncate(before);
      continue;
    }
    const std::size_t n = keys.Size();
    if (alongEdge) {
      const int slot = mask == 3 ? 0 : mask == 6 ? 1 : 2;
      const int edge = doc.m_pTriEdges[3 * static_cast<std::size_t>(t) + slot];
      if (edge >= 0 && static_cast<std::size_t>(edge) < edgeSegment.size()) {
        if (edgeSegment[edge] != -1) continue;
        edgeSegment[edge] = static_cast<int>(segmentKeys.size());
      }
    }
    segmentKeys.push_back({keys.first[n - 2], keys.second[n - 2], keys.first[n - 1], keys.second[n - 1]});
  }
  if (keys.Size() == 0 || segmentKeys.empty()) return out;

  int count = static_cast<int>(keys.Size());
  CombSort11(keys.first.data(), keys.second.data(), count);
  keys.Truncate(static_cast<std::size_t>(count));

  out.points.reserve(keys.Size());
  for (std::size_t i = 0; i < keys.Size(); ++i) {
    const int a = keys.first[i], b = keys.second[i];
    const CPointF pa = map.GetNode(a).GetPoint();
    if (b < 0) {
      out.points.push_back(pa);
      continue;
    }
    const CPointF pb = map.GetNode(b).GetPoint();
    const double va = value(a), f = (z - va) / (value(b) - va);
    out.points.emplace_back(static_cast<float>(pa.x + (static_cast<double>(pb.x) - pa.x) * f),
                            static_cast<float>(pa.y + (static_cast<double>(pb.y) - pa.y) * f));
  }
  out.segments.reserve(segmentKeys.size());
  for (const auto& k : segmentKeys) {
    const int p = FindPair(k[0], k[1], keys.first.data(), keys.second.data(), count);
    const int q = FindPair(k[2], k[3], keys.first.data(), keys.second.data(), count);
    out.segments.push_back({std::min(p, q), std::max(p, q)});
  }
  return out;
}

// Point chains of the level's segments, each walked from an open end, a branch
// point or, for what is left, the smaller end of a closed loop.
std::vector<std::vector<int>> ChainSegments(const LevelCrossings& level) {
  const std::size_t pointCount = level.points.size(), segmentCount = level.segments.size();
  std::vector<int> degree(pointCount, 0);
  std::vector<std::array<int, kMaxDegree>> adjacent(pointCount);
  for (std::size_t s = 0; s < segmentCount; ++s)
    for (int p : level.segments[s])
      if (degree[p] < kMaxDegree) adjacent[p][degree[p]++] = static_cast<int>(s);

  // The start of the next chain by the first search that still succeeds:
  // 0 an open end, 1 a branch point, 2 any unused segment. Degrees are fixed
  // and segments only become used, so a segment passed over by a search never
  // qualifies for it later: each search resumes where it stopped.
  std::vector<char> used(segmentCount, 0);
  int search = 0;
  std::size_t from = 0;
  const auto nextStart = [&](int& start) -> int {
    for (; search < 3; ++search, from = 0)
      for (std::size_t s = from; s < segmentCount; ++s) {
        if (used[s]) continue;
        const auto [a, b] = level.segments[s];
        const auto qualifies = [&](int p) { return search == 0 ? degree[p] == 1 : search == 1 ? degree[p] > 2 : true; };
        if (qualifies(a) || qualifies(b)) {
          start = qualifies(a) ? a : b;
          from = s;
          return static_cast<int>(s);
        }
      }
    return -1;
  };

  std::vector<std::vector<int>> chains;
  int start = -1;
  for (int segment = nextStart(start); segment >= 0; segment = nextStart(start)) {
    std::vector<int>& chain = chains.emplace_back();
    for (;;) {
      used[segment] = 1;
      chain.push_back(start);
      const Segment& ends = level.segments[segment];
      const int current = ends[0] == start ? ends[1] : ends[0];
      const int next = degree[current] != 2 ? -1 : adjacent[current][adjacent[current][0] == segment ? 1 : 0];
      if (next < 0 || used[next]) {
        chain.push_back(current);
        break;
      }
      start = current;
      segment = next;
    }
  }
  return chains;
}

// Room for polyline k in a group that was never sized for it.
void MakeRoom(CContGroup& group, int k) {
  constexpr int kFallbackGrowth = 100;
  if (group.GetCapacity() > k) return;
  group.SetCapacity(k);
  group.Grow();
  if (group.GetCapacity() > k) return;
  group.SetCapacity(k);
  group.SetGrowStep(kFallbackGrowth);
  group.Grow();
}

}  // namespace

void TraceDepthContourLevel(CBrel_WinDoc& doc, double z) {
  const LevelCrossings level = FindLevelCrossings(doc, kDepth, z);
  if (level.segments.empty()) return;
  const int base = doc.m_HCheckPoint.GetCount();
  doc.m_HCheckPoint.Grow(static_cast<int>(level.points.size()));
  for (std::size_t i = 0; i < level.points.size(); ++i) {
    doc.m_HCheckPoint.SetPoint(base + static_cast<int>(i), level.points[i]);
    doc.m_HCheckPoint.SetHeight(base + static_cast<int>(i), static_cast<float>(z));
  }
  const int first = doc.m_HCheckLine.GetCount();
  doc.m_HCheckLine.Grow(static_cast<int>(level.segments.size()));
  for (std::size_t s = 0; s < level.segments.size(); ++s) {
    doc.m_HCheckLine.SetStart(first + static_cast<int>(s), base + level.segments[s][0]);
    doc.m_HCheckLine.SetEnd(first + static_cast<int>(s), base + level.segments[s][1]);
  }
}

int TraceResultContourLevel(CBrel_WinDoc& doc, int kind, double z) {
  if (kind != 0 && kind != 1) return -1;
  const LevelCrossings level = FindLevelCrossings(doc, kind, z);
  if (level.segments.empty()) return -1;
  CContGroup& group = doc.m_ResultContGroup[kind];
  for (const std::vector<int>& chain : ChainSegments(level)) {
    const int k = group.GetLineCount();
    MakeRoom(group, k);
    group.SetPointCount(k, static_cast<int>(chain.size()));
    group.AllocPoints(k);
    group.SetLevel(k, z);
    for (std::size_t j = 0; j < chain.size(); ++j) {
      CContPoint vertex;
      vertex.point = level.points[chain[j]];
      group.SetPoint(k, static_cast<int>(j), vertex);
    }
    group.SetLineCount(k + 1);
    if (k + 1 == group.GetCapacity()) group.Grow();
  }
  return 0;
}
