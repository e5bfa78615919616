// Land outlines of the terrain blocks and the land they mark.
//
// A block is a point on the land side of a terrain line. From the nearest
// terrain line the outline walks along connected terrain lines keeping the land
// on its left; at a junction it turns into the line with the largest
// counter-clockwise angle from the way back. An outline that does not close is
// walked backwards from its start as well and closed along the area's border,
// one frame unit outside it, counter-clockwise from where it leaves the area to
// where it enters.
#include <algorithm>
#include <array>
#include <cmath>

#include "main/compute/depth_stages.h"
#include "main/model/geometry.h"
#include "main/model/lines.h"
#include "platform/numbers.h"
#include "platform/ui.h"

namespace brel::depth {

int ProjectToRectEdges(const CPointD& maxCorner, const CPointD& minCorner, const CPointD& point, double* along) {
  const double x0 = minCorner.x, y0 = minCorner.y, x1 = maxCorner.x, y1 = maxCorner.y;
  const double edges[4][4] = {{x0, y0, x0, y1}, {x0, y1, x1, y1}, {x1, y1, x1, y0}, {x1, y0, x0, y0}};
  for (int e = 0; e < 4; ++e) {
    const double* g = edges[e];
    double fx = g[0], fy = g[1];
    ProjectOnSegment(g[0], g[1], g[2], g[3], point.x, point.y, fx, fy, 0);
    double off = Distance(point.x - fx, point.y - fy);
    *along = Distance(fx - g[0], fy - g[1]);
    if (off < 0.0001) return e;
  }
  return -1;
}

namespace {

constexpr int kMaxLinks = 8;

// The terrain lines that end at each point, in line-slot order, at most eight.
struct PointLinks {
  explicit PointLinks(const Terrain& terrain) : lists(terrain.points.size()), counts(terrain.points.size(), 0) {
    for (std::size_t slot = 0; slot < terrain.lines.size(); ++slot) {
      const TerrainLine& line = terrain.lines[slot];
      if (!line.IsTerrain()) continue;
      ++terrainLines;
      for (int p : {line.start, line.end}) {
        if (p < 0 || p >= static_cast<int>(counts.size()) || counts[p] >= kMaxLinks) continue;
        lists[p][counts[p]++] = static_cast<int>(slot);
      }
    }
  }
  std::vector<std::array<int, kMaxLinks>> lists;
  std::vector<int> counts;
  int terrainLines = 0;
};

enum class WalkEnd { Closed, DeadEnd, Endless };

class OutlineWalker {
 public:
  OutlineWalker(const Terrain& terrain, const PointLinks& links) : terrain_(terrain), links_(links) {}

  // Walks from `current`, coming from `previous` along `line`, appending every
  // point reached. The forward walk keeps the land on its left and stops when
  // it comes back to `stopAt`; the backward walk keeps it on its right.
  // Faulty networks (more than eight lines at a point, lines on top of each
  // other) can send a walk round for ever: a walk longer than twice the number
  // of terrain lines cannot be an outline and ends as Endless.
  WalkEnd Walk(bool forward, int previous, int current, int line, int stopAt, std::vector<int>& points) const {
    const int limit = 2 * links_.terrainLines + 2;
    for (int steps = 0; steps < limit; ++steps) {
      int next = NextLine(forward, previous, current, line);
      if (next < 0) return WalkEnd::DeadEnd;
      const TerrainLine& l = terrain_.lines[next];
      previous = current;
      current = l.start == current ? l.end : l.start;
      line = next;
      points.push_back(current);
      if (forward && current == stopAt) return WalkEnd::Closed;
    }
    return WalkEnd::Endless;
  }

  // The line a walk takes at `current` after coming from `previous` along
  // `line`; -1 at a dead end.
  int NextLine(bool forward, int previous, int current, int line) const {
    const int count = links_.counts[current];
    const auto& list = links_.lists[current];
    if (count <= 1) return -1;
    if (count == 2) return list[0] != line ? list[0] : list[1];
    const TerrainPoint& apex = terrain_.points[current];
    const TerrainPoint& back = terrain_.points[previous];
    double best = forward ? -99999.999 : 99999.999;
    int chosen = -1;
    for (int k = 0; k < count; ++k) {
      if (list[k] == line) continue;
      const TerrainLine& l = terrain_.lines[list[k]];
      const TerrainPoint& q = terrain_.points[l.start == current ? l.end : l.start];
      double phi = AngleBetween(apex.x, apex.y, q.x, q.y, back.x, back.y);
      if (forward ? phi > best : phi < best) {
        best = phi;
        chosen = list[k];
      }
    }
    return chosen;
  }

 private:
  const Terrain& terrain_;
  const PointLinks& links_;
};

// The closed rings of terrain lines every point of which ends exactly two
// terrain lines (a structure's crown drawn over the sea bed, an island, a land
// outline drawn closed): each its line slots and its points, first point
// repeated last.
struct Ring {
  std::vector<int> lines;
  std::vector<CPointD> corners;
  double area = 0.0;
};

std::vector<Ring> SimpleRings(const Terrain& terrain, const PointLinks& links) {
  std::vector<Ring> rings;
  std::vector<bool> walked(terrain.lines.size(), false);
  for (std::size_t first = 0; first < terrain.lines.size(); ++first) {
    if (walked[first] || !terrain.lines[first].IsTerrain()) continue;
    const int start = terrain.lines[first].start;
    Ring ring;
    int line = static_cast<int>(first), p = start;
    bool closed = false;
    while (!walked[static_cast<std::size_t>(line)]) {
      walked[static_cast<std::size_t>(line)] = true;
      ring.lines.push_back(line);
      const TerrainPoint& at = terrain.points[p];
      ring.corners.emplace_back(at.x, at.y);
      const TerrainLine& l = terrain.lines[line];
      p = l.start == p ? l.end : l.start;
      if (links.counts[p] != 2) break;
      if (p == start) {
        closed = true;
        break;
      }
      line = links.lists[p][0] != line ? links.lists[p][0] : links.lists[p][1];
    }
    if (!closed || ring.lines.size() < 3) continue;
    ring.corners.push_back(ring.corners.front());
    for (std::size_t k = 1; k < ring.corners.size(); ++k)
      ring.area += ring.corners[k - 1].x * ring.corners[k].y - ring.corners[k].x * ring.corners[k - 1].y;
    ring.area = std::fabs(ring.area) / 2;
    rings.push_back(std::move(ring));
  }
  return rings;
}

// A block inside such a ring marks the land inside the innermost one that
// holds it, though a line across the ring lies nearer (the shore a breakwater
// is attached to, by its root): its walk starts on the ring's line nearest to
// it. Elsewhere its nearest terrain line stays its start.
std::vector<BlockStart> StartsInsideRings(const Terrain& terrain, const PointLinks& links,
                                          const std::vector<BlockStart>& blocks) {
  const std::vector<Ring> rings = SimpleRings(terrain, links);
  std::vector<BlockStart> starts = blocks;
  for (BlockStart& block : starts) {
    const Ring* innermost = nullptr;
    for (const Ring& ring : rings) {
      std::vector<double> mirrored(ring.corners.size());
      for (std::size_t k = 0; k < ring.corners.size(); ++k) mirrored[k] = 30000 - ring.corners[k].y;
      if (PointInPolygon(block.x, block.y, ring.corners.data(), mirrored.data(),
                         static_cast<int>(ring.corners.size()) - 1, 1) != 0)
        continue;
      if (!innermost || ring.area < innermost->area) innermost = &ring;
    }
    if (!innermost) continue;
    double nearest = 0.0;
    for (int line : innermost->lines) {
      const TerrainLine& l = terrain.lines[static_cast<std::size_t>(line)];
      double fx = 0.0, fy = 0.0;
      const double d = ProjectOnSegment(l.sx, l.sy, l.ex, l.ey, block.x, block.y, fx, fy, 0) == 0
                           ? Distance(block.x - fx, block.y - fy)
                           : std::min(Distance(block.x - l.sx, block.y - l.sy), Distance(block.x - l.ex, block.y - l.ey));
      if (line == innermost->lines.front() || d < nearest) {
        nearest = d;
        block.line = line;
      }
    }
  }
  return starts;
}

enum class Trace { Outline, Skip, Endless, EndsInside };

// Whether the block's point lies on the left of its nearest terrain line, taken
// from the line's start to its end. Where the point nearest to the block is
// inside the line, the line's own side answers. Where it is an end of the line,
// the line's direction alone says nothing (the block may lie far beyond the
// line's extension, as it does beside a coast of many short steep steps): the
// corner the outline turns at that end answers instead.
bool BlockOnTheLeft(const Terrain& terrain, const OutlineWalker& walker, const BlockStart& block) {
  const TerrainLine& near = terrain.lines[block.line];
  double fx = 0.0, fy = 0.0;
  if (ProjectOnSegment(near.sx, near.sy, near.ex, near.ey, block.x, block.y, fx, fy, 1) != 0) {
    const bool atStart = Distance(block.x - near.sx, block.y - near.sy) <= Distance(block.x - near.ex, block.y - near.ey);
    const int corner = atStart ? near.start : near.end;
    const int other = atStart ? near.end : near.start;
    const int next = walker.NextLine(true, other, corner, block.line);
    if (next >= 0) {
      // The land on the left of the walk other -> corner -> beyond is the
      // sector turning counter-clockwise from the way on to the way back.
      const TerrainLine& l = terrain.lines[next];
      const TerrainPoint& apex = terrain.points[corner];
      const TerrainPoint& back = terrain.points[other];
      const TerrainPoint& beyond = terrain.points[l.start == corner ? l.end : l.start];
      const bool cornerLeft = AngleBetween(apex.x, apex.y, block.x, block.y, beyond.x, beyond.y) <
                              AngleBetween(apex.x, apex.y, back.x, back.y, beyond.x, beyond.y);
      // That walk runs along the line from its end when the corner is its start.
      return atStart ? !cornerLeft : cornerLeft;
    }
  }
  double a1 = std::atan2(near.ey - near.sy, near.ex - near.sx);
  double a2 = std::atan2(block.y - near.sy, block.x - near.sx);
  if (a1 < 0) a1 += 2 * kPi;
  if (a2 < 0) a2 += 2 * kPi;
  double d = a1 - a2;
  return d > kPi || (-kPi <= d && d <= 0);
}

// The outline of one block in the working frame, first point repeated last.
Trace TraceOutline(const DepthArea& area, const Terrain& terrain, const OutlineWalker& walker, const BlockStart& block,
                   TracedLand& land) {
  std::vector<CPointD>& outline = land.outline;
  const TerrainLine& near = terrain.lines[block.line];
  // The walk starts so that the block's point lies on the left of the first edge.
  std::vector<int> chain = BlockOnTheLeft(terrain, walker, block) ? std::vector<int>{near.start, near.end}
                                                                   : std::vector<int>{near.end, near.start};

  WalkEnd end = walker.Walk(true, chain[0], chain[1], block.line, chain[0], chain);
  if (end == WalkEnd::Endless) return Trace::Endless;
  bool closed = end == WalkEnd::Closed;
  if (!closed) {
    std::vector<int> backward;
    if (walker.Walk(false, chain[1], chain[0], block.line, -1, backward) == WalkEnd::Endless) return Trace::Endless;
    chain.insert(chain.begin(), backward.rbegin(), backward.rend());
  }

  std::vector<CPointD> mapped(chain.size());
  for (std::size_t k = 0; k < chain.size(); ++k) {
    const TerrainPoint& p = terrain.points[chain[k]];
    area.frame.ToFrame(p.x, p.y, mapped[k].x, mapped[k].y);
  }
  land.closedAlongBorder = !closed;
  if (closed) {
    outline = std::move(mapped);
    return Trace::Outline;
  }
  for (int k : {0, 1}) {
    const TerrainPoint& end = terrain.points[k == 0 ? chain.front() : chain.back()];
    land.looseEnds[k] = CPointD(end.x, end.y);
  }
  land.chainRing = mapped;
  land.chainRing.push_back(mapped.front());

  const CPointD lowerLeft(area.umin, area.vmin), upperRight(area.umax, area.vmax);
  int kf = -1, kl = -1;
  CPointD entry, exit;
  for (std::size_t k = 1; k < mapped.size(); ++k) {
    double x1 = mapped[k - 1].x, y1 = mapped[k - 1].y, x2 = mapped[k].x, y2 = mapped[k].y;
    if (ClipSegmentToRect(x1, y1, x2, y2, lowerLeft, upperRight) == -1) continue;
    if (kf < 0) {
      kf = static_cast<int>(k);
      entry = CPointD(x1, y1);
    }
    kl = static_cast<int>(k);
    exit = CPointD(x2, y2);
  }
  if (kf < 0) return Trace::Skip;

  double exitAlong = 0.0, entryAlong = 0.0;
  int ee = ProjectToRectEdges(upperRight, lowerLeft, exit, &exitAlong);
  int ei = ProjectToRectEdges(upperRight, lowerLeft, entry, &entryAlong);
  // A chain that stops inside the area has no border to close along.
  if (ee < 0 || ei < 0) return Trace::EndsInside;
  if (ei == ee && entryAlong < exitAlong) ei += 4;
  if (ei < ee) ei += 4;

  static constexpr double kOutward[4][2] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}};
  const CPointD corners[4] = {{area.umin - 1, area.vmax + 1},
                              {area.umax + 1, area.vmax + 1},
                              {area.umax + 1, area.vmin - 1},
                              {area.umin - 1, area.vmin - 1}};
  outline.clear();
  outline.push_back(entry);
  outline.insert(outline.end(), mapped.begin() + kf, mapped.begin() + kl);
  outline.push_back(exit);
  outline.emplace_back(exit.x + kOutward[ee][0], exit.y + kOutward[ee][1]);
  for (int e = ee; e < ei; ++e) outline.push_back(corners[e % 4]);
  outline.emplace_back(entry.x + kOutward[ei % 4][0], entry.y + kOutward[ei % 4][1]);
  outline.push_back(entry);
  return Trace::Outline;
}

// Classifies points of one frame row against a closed outline without the
// summed-angle test where that test's answer is certain: away from every edge
// (farther than kNear) the test says inside exactly when the winding number is
// not zero, and the winding number follows from where the edges cross the row.
// Points near an edge are left to the exact test.
class RowClassifier {
 public:
  enum Answer { kInside, kOutside, kNearEdge };
  static constexpr double kNear = 1e-3;

  void Build(const std::vector<CPointD>& outline, double v) {
    crossings_.clear();
    near_.clear();
    for (std::size_t k = 0; k + 1 < outline.size(); ++k) {
      const CPointD& a = outline[k];
      const CPointD& b = outline[k + 1];
      if ((a.y <= v && v < b.y) || (b.y <= v && v < a.y))
        crossings_.push_back({a.x + (v - a.y) * (b.x - a.x) / (b.y - a.y), b.y > a.y ? 1 : -1});
      if (std::min(a.y, b.y) - kNear > v || std::max(a.y, b.y) + kNear < v) continue;
      double lo = std::min(a.x, b.x), hi = std::max(a.x, b.x);
      if (std::fabs(b.y - a.y) > kNear) {
        // The part of the edge within kNear of the row, widened again for rounding.
        double t0 = std::clamp((v - kNear - a.y) / (b.y - a.y), 0.0, 1.0);
        double t1 = std::clamp((v + kNear - a.y) / (b.y - a.y), 0.0, 1.0);
        double u0 = a.x + t0 * (b.x - a.x), u1 = a.x + t1 * (b.x - a.x);
        lo = std::max(lo, std::min(u0, u1));
        hi = std::min(hi, std::max(u0, u1));
      }
      near_.push_back({lo - 2 * kNear, hi + 2 * kNear});
    }
    std::sort(crossings_.begin(), crossings_.end(), [](const Crossing& p, const Crossing& q) { return p.u < q.u; });
    std::sort(near_.begin(), near_.end(), [](const Span& p, const Span& q) { return p.lo < q.lo; });
    // Merge overlapping spans so that a query is one binary search.
    std::vector<Span> merged;
    for (const Span& s : near_) {
      if (!merged.empty() && s.lo <= merged.back().hi)
        merged.back().hi = std::max(merged.back().hi, s.hi);
      else
        merged.push_back(s);
    }
    near_ = std::move(merged);
    // Winding numbers of the stretches between crossings, counted from the right.
    suffix_.assign(crossings_.size() + 1, 0);
    for (std::size_t k = crossings_.size(); k-- > 0;) suffix_[k] = suffix_[k + 1] + crossings_[k].direction;
  }

  Answer Classify(double u) const {
    auto span = std::upper_bound(near_.begin(), near_.end(), u, [](double x, const Span& s) { return x < s.lo; });
    if (span != near_.begin() && u <= std::prev(span)->hi) return kNearEdge;
    auto first = std::upper_bound(crossings_.begin(), crossings_.end(), u,
                                  [](double x, const Crossing& c) { return x < c.u; });
    return suffix_[first - crossings_.begin()] != 0 ? kInside : kOutside;
  }

 private:
  struct Crossing {
    double u;
    int direction;
  };
  struct Span {
    double lo, hi;
  };
  std::vector<Crossing> crossings_;
  std::vector<Span> near_;
  std::vector<int> suffix_;
};

// Marks land nodes and land cells inside one outline. Returns the number of
// nodes tested, or -1 when cancelled.
int MarkLand(const DepthArea& area, const std::vector<CPointD>& outline, DepthMethod method, WorkGrids& grids,
             CCalcProgressDlg& progress) {
  const int n = static_cast<int>(outline.size());
  double minU = outline[0].x, maxU = minU, minV = outline[0].y, maxV = minV;
  for (const CPointD& p : outline) {
    minU = std::min(minU, p.x);
    maxU = std::max(maxU, p.x);
    minV = std::min(minV, p.y);
    maxV = std::max(maxV, p.y);
  }
  std::vector<double> mirrored(outline.size());
  for (std::size_t k = 0; k < outline.size(); ++k) mirrored[k] = 30000 - outline[k].y;

  RowClassifier row;
  // True when (u, v) lies inside the outline or on it; the summed-angle test decides.
  auto inside = [&](double u, double v) {
    if (method == DepthMethod::Fast) {
      RowClassifier::Answer answer = row.Classify(u);
      if (answer != RowClassifier::kNearEdge) return answer == RowClassifier::kInside;
    }
    return PointInPolygon(u, v, outline.data(), mirrored.data(), n - 1, 1) == 0;
  };

  int tested = 0;
  for (int j = 0; j < grids.ny; ++j) {
    if (progress.Advance()) return -1;
    double v = area.NodeV(j);
    if (v < minV || v > maxV) continue;
    if (method == DepthMethod::Fast) row.Build(outline, v);
    for (int i = 0; i < grids.nx; ++i) {
      double u = area.NodeU(i);
      if (u < minU || u > maxU || !(grids.Elev(j, i) > 0.0)) continue;
      ++tested;
      if (inside(u, v)) grids.Elev(j, i) = kLand;
    }
  }
  for (int j = 0; j + 1 < grids.ny; ++j) {
    if (progress.Advance()) return -1;
    double v = area.vmin + (j + 0.5) * area.pitch;
    if (v < minV || v > maxV) continue;
    if (method == DepthMethod::Fast) row.Build(outline, v);
    for (int i = 0; i + 1 < grids.nx; ++i) {
      double u = area.umin + (i + 0.5) * area.pitch;
      if (u < minU || u > maxU || grids.Cell(j, i) != 0) continue;
      if (inside(u, v)) grids.Cell(j, i) = -1;
    }
  }
  return tested;
}

}  // namespace

StageEnd TraceLandOutlines(const DepthArea& area, const Terrain& terrain, const std::vector<BlockStart>& blocks,
                           DepthMethod method, WorkGrids& grids, CCalcProgressDlg& progress, TimingLog& log,
                           CBlkXY& outlines, std::vector<TracedLand>& traced) {
  const PointLinks links(terrain);
  const OutlineWalker walker(terrain, links);
  const int rowsPerBlock = 2 * grids.ny - 1;
  traced.clear();
  const std::vector<BlockStart> starts = StartsInsideRings(terrain, links, blocks);
  for (std::size_t b = 0; b < starts.size(); ++b) {
    const int number = static_cast<int>(b);
    TracedLand land;
    land.block = number;
    Trace trace = starts[b].line < 0 ? Trace::Skip : TraceOutline(area, terrain, walker, starts[b], land);
    if (trace == Trace::EndsInside) {
      ShowMessage(Format("地形ブロック%d（X=%.3f, Y=%.3f）の地形線が計算領域の中で途切れています。"
                         "地形線をつなぐか計算領域の外まで延ばしてください",
                         number + 1, starts[b].x, starts[b].y),
                  "計算不可", MsgButtons::Ok, MsgIcon::Error);
      return StageEnd::Refused;
    }
    if (trace == Trace::Endless) {
      ShowMessage(Format("地形ブロック%d（X=%.3f, Y=%.3f）の陸地をたどれません。"
                         "一点に集まる地形線の数と重なりを確かめてください",
                         number + 1, starts[b].x, starts[b].y),
                  "水深計算", MsgButtons::Ok, MsgIcon::Warning);
    }
    if (trace != Trace::Outline) {
      if (progress.AdvanceBy(rowsPerBlock)) return StageEnd::Cancelled;
      continue;
    }
    const int n = static_cast<int>(land.outline.size());
    outlines.SetPointCount(number, n);
    outlines.AllocPoints(number);
    log.Stage("", Format(",%d", n));
    int tested = MarkLand(area, land.outline, method, grids, progress);
    if (tested < 0) return StageEnd::Cancelled;
    std::vector<CPointD> model = land.outline;
    for (CPointD& p : model) area.frame.ToModel(p.x, p.y, p.x, p.y);
    outlines.SetPoints(number, model);
    log.Stage("", Format(",%d", tested));
    traced.push_back(std::move(land));
  }
  return StageEnd::Done;
}

const TracedLand* BorderClosureAtNode(const DepthArea& area, const std::vector<TracedLand>& traced, int j, int i) {
  auto holds = [](const std::vector<CPointD>& ring, double u, double v) {
    std::vector<double> mirrored(ring.size());
    for (std::size_t k = 0; k < ring.size(); ++k) mirrored[k] = 30000 - ring[k].y;
    return PointInPolygon(u, v, ring.data(), mirrored.data(), static_cast<int>(ring.size()) - 1, 1) == 0;
  };
  const int innerColumn = i == 0 ? 1 : i == area.nx - 1 ? area.nx - 2 : i;
  const std::pair<int, int> nodes[] = {{j, i}, {j, innerColumn}, {j == 0 ? 1 : j, i}};
  for (const auto& [row, column] : nodes) {
    const double u = area.NodeU(column), v = area.NodeV(row);
    const TracedLand* closure = nullptr;
    bool held = false;
    for (const TracedLand& land : traced) {
      if (!holds(land.outline, u, v)) continue;
      held = true;
      if (!land.closedAlongBorder || holds(land.chainRing, u, v)) return nullptr;
      if (!closure) closure = &land;
    }
    if (held) return closure;
  }
  return nullptr;
}

void SpreadBorderLand(const DepthArea& area, WorkGrids& grids) {
  const int cellRows = grids.ny - 1, cellColumns = grids.nx - 1;
  if (!area.edgeColumns) {
    for (int j = 0; j < cellRows; ++j) {
      if (grids.Cell(j, 1) == -1) grids.Cell(j, 0) = -1;
      if (grids.Cell(j, cellColumns - 2) == -1) grids.Cell(j, cellColumns - 1) = -1;
    }
  }
  for (int i = 0; i < cellColumns; ++i)
    if (grids.Cell(1, i) == -1) grids.Cell(0, i) = -1;
}

}  // namespace brel::depth

