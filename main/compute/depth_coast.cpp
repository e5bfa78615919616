// Coast nodes: grid nodes between land and sea cells; shore nodes: land nodes
// beside the sea that no land cell made coast. Each takes the terrain line
// nearest to it within 2.3 pitches, whose reflection kind and transmissivity
// the wave solver's boundary uses there. A reflecting line that no such node
// took is one the waves pass through.
#include <algorithm>
#include <cmath>
#include <vector>

#include "main/compute/depth_stages.h"
#include "main/model/geometry.h"

namespace brel::depth {

namespace {

bool IsCoastNode(const WorkGrids& g, int j, int i) {
  const int last = g.nx - 1, bottom = g.ny - 1;
  if ((j == 0 || j == bottom) && (i == 0 || i == last)) return false;
  if (j == 0) return g.Cell(0, i - 1) != g.Cell(0, i);
  if (j == bottom) return g.Cell(bottom - 1, i - 1) != g.Cell(bottom - 1, i);
  if (i == 0) return g.Cell(j - 1, 0) != g.Cell(j, 0);
  if (i == last) return g.Cell(j - 1, last - 1) != g.Cell(j, last - 1);
  int sum = g.Cell(j - 1, i - 1) + g.Cell(j - 1, i) + g.Cell(j, i - 1) + g.Cell(j, i);
  return sum != 0 && sum != -4;
}

// The terrain lines in the working frame, for the search of the one nearest to
// a node.
class NearestTerrainLine {
 public:
  NearestTerrainLine(const DepthArea& area, const Terrain& terrain) : reach_(2.3 * area.pitch) {
    for (std::size_t slot = 0; slot < terrain.lines.size(); ++slot) {
      const TerrainLine& l = terrain.lines[slot];
      if (!l.IsTerrain()) continue;
      FrameSegment s{static_cast<int>(slot), 0, 0, 0, 0};
      area.frame.ToFrame(l.sx, l.sy, s.su, s.sv);
      area.frame.ToFrame(l.ex, l.ey, s.eu, s.ev);
      segments_.push_back(s);
    }
  }

  // The slot of the terrain line nearest to (u, v) within the reach (the first
  // of equally near ones), or -1.
  int At(double u, double v) const {
    double best = 99999.0;
    int nearest = -1;
    for (const FrameSegment& s : segments_) {
      double fx = 0.0, fy = 0.0, distance;
      if (ProjectOnSegment(s.su, s.sv, s.eu, s.ev, u, v, fx, fy, 1) == 0) {
        distance = Distance(u - fx, v - fy);
      } else {
        distance = std::min(Distance(u - s.su, v - s.sv), Distance(u - s.eu, v - s.ev));
      }
      if (distance > reach_) continue;
      if (distance < best) {
        best = distance;
        nearest = s.slot;
      }
    }
    return nearest;
  }

 private:
  // A terrain line's ends in the working frame.
  struct FrameSegment {
    int slot;
    double su, sv, eu, ev;
  };
  std::vector<FrameSegment> segments_;
  double reach_;
};

}  // namespace

StageEnd FindCoastNodes(const DepthArea& area, const Terrain& terrain, WorkGrids& grids, CCalcProgressDlg& progress) {
  const NearestTerrainLine nearest(area, terrain);
  for (int j = 0; j < grids.ny; ++j) {
    if (progress.Advance()) return StageEnd::Cancelled;
    const double v = area.NodeV(j);
    for (int i = 0; i < grids.nx; ++i) {
      if (!IsCoastNode(grids, j, i)) continue;
      ++grids.coastNodes;
      grids.Near(j, i) = nearest.At(area.NodeU(i), v);
    }
  }
  return StageEnd::Done;
}

void FindShoreNodes(const DepthArea& area, const Terrain& terrain, WorkGrids& grids) {
  const NearestTerrainLine nearest(area, terrain);
  const int nx = grids.nx, ny = grids.ny;
  for (int j = 0; j < ny; ++j) {
    for (int i = 0; i < nx; ++i) {
      if (!IsLand(grids.Elev(j, i)) || grids.Near(j, i) != -1) continue;
      const bool besideSea = (j > 0 && grids.OpenSea(j - 1, i)) || (j + 1 < ny && grids.OpenSea(j + 1, i)) ||
                             (i > 0 && grids.OpenSea(j, i - 1)) || (i + 1 < nx && grids.OpenSea(j, i + 1));
      if (!besideSea) continue;
      grids.Near(j, i) = nearest.At(area.NodeU(i), area.NodeV(j));
      if (grids.Near(j, i) != -1) ++grids.coastNodes;
    }
  }
}

namespace {

// Whether the line, where it lies inside the area, passes through a cell whose
// four corners are open sea. Looked at every quarter pitch along the line: a
// line that only grazes such a cell's corner is not across the sea.
bool CrossesOpenSea(const DepthArea& area, const WorkGrids& grids, const TerrainLine& line) {
  double u0, v0, u1, v1;
  area.frame.ToFrame(line.sx, line.sy, u0, v0);
  area.frame.ToFrame(line.ex, line.ey, u1, v1);
  if (!std::isfinite(u0) || !std::isfinite(v0) || !std::isfinite(u1) || !std::isfinite(v1)) return false;
  if (ClipSegmentToRect(u0, v0, u1, v1, CPointD(area.umin, area.vmin), CPointD(area.umax, area.vmax)) == -1)
    return false;
  // A clip that could not be told (ends far beyond the area) gives up.
  const double length = Distance(u1 - u0, v1 - v0);
  if (!(length <= Distance(area.umax - area.umin, area.vmax - area.vmin) + area.pitch)) return false;
  const int steps = static_cast<int>(std::ceil(length / (area.pitch / 4)));
  for (int k = 0; k <= steps; ++k) {
    const double t = steps == 0 ? 0.0 : static_cast<double>(k) / steps;
    const double u = u0 + (u1 - u0) * t, v = v0 + (v1 - v0) * t;
    const int i = std::clamp(static_cast<int>(std::floor((u - area.umin) / area.pitch)), 0, grids.nx - 2);
    const int j = std::clamp(static_cast<int>(std::floor((v - area.vmin) / area.pitch)), 0, grids.ny - 2);
    if (grids.OpenSea(j, i) && grids.OpenSea(j + 1, i) && grids.OpenSea(j, i + 1) && grids.OpenSea(j + 1, i + 1))
      return true;
  }
  return false;
}

}  // namespace

int CountIdleReflectingLines(const DepthArea& area, const Terrain& terrain, const WorkGrids& grids,
                             std::span<const double> reflectivity) {
  std::vector<bool> taken(terrain.lines.size(), false);
  for (int slot : grids.nearestLine)
    if (slot >= 0) taken[static_cast<std::size_t>(slot)] = true;
  int idle = 0;
  for (std::size_t slot = 0; slot < terrain.lines.size(); ++slot) {
    const TerrainLine& line = terrain.lines[slot];
    if (!line.IsTerrain() || taken[slot] || line.reflectKind < 0 ||
        static_cast<std::size_t>(line.reflectKind) >= reflectivity.size() || !(reflectivity[line.reflectKind] > 0.0))
      continue;
    if (CrossesOpenSea(area, grids, line)) ++idle;
  }
  return idle;
}

namespace {

// Where the segment between the work nodes a and b (frame coordinates) crosses
// the line, whether the line stands above the tide there: a dry boundary does
// everywhere, a line of ground heights where the height between its ends does.
bool DryCrossing(const DepthArea& area, const Terrain& terrain, const TerrainLine& line, double au, double av,
                 double bu, double bv) {
  if (!line.IsTerrain() || line.mode == 2) return false;
  double su, sv, eu, ev, x, y;
  area.frame.ToFrame(line.sx, line.sy, su, sv);
  area.frame.ToFrame(line.ex, line.ey, eu, ev);
  if (IntersectSegments(su, sv, eu, ev, au, av, bu, bv, x, y) != 0) return false;
  if (line.mode == 1) return true;
  const double whole = Distance(eu - su, ev - sv);
  const double t = whole > 0.0 ? Distance(x - su, y - sv) / whole : 0.0;
  const double hS = terrain.points[line.start].height, hE = terrain.points[line.end].height;
  return hS + (hE - hS) * t > area.tide;
}

}  // namespace

std::vector<SeaBedStep> FindSeaBedSteps(const DepthArea& area, const Terrain& terrain, const WorkGrids& grids) {
  std::vector<double> worst(terrain.lines.size(), 0.0);
  // Walks of the rows (by column) and of the columns (by row).
  for (const bool alongRows : {true, false}) {
    const int walks = alongRows ? grids.ny : grids.nx, length = alongRows ? grids.nx : grids.ny;
    auto node = [&](int walk, int k) { return alongRows ? std::pair(walk, k) : std::pair(k, walk); };
    auto open = [&](int walk, int k) {
      const auto [j, i] = node(walk, k);
      return grids.OpenSea(j, i);
    };
    auto depth = [&](int walk, int k) {
      const auto [j, i] = node(walk, k);
      return grids.Elev(j, i);
    };
    for (int walk = 0; walk < walks; ++walk) {
      for (int a = 1; a + 2 < length; ++a) {
        if (!open(walk, a - 1) || !open(walk, a)) continue;
        // b: the next open-sea node, past at most kStepGap other nodes.
        int b = a + 1;
        while (b < length && b - a - 1 <= kStepGap && !open(walk, b)) ++b;
        if (b + 1 >= length || b - a - 1 > kStepGap || !open(walk, b + 1)) continue;
        // The change from a to b beyond what the steeper of the slopes on
        // either side would make over that distance.
        const double slope = std::max(std::fabs(depth(walk, a) - depth(walk, a - 1)),
                                      std::fabs(depth(walk, b + 1) - depth(walk, b)));
        const double step = std::fabs(depth(walk, b) - depth(walk, a)) - (b - a) * slope;
        if (step < kSeaBedStep) continue;
        const auto [ja, ia] = node(walk, a);
        const auto [jb, ib] = node(walk, b);
        for (std::size_t slot = 0; slot < terrain.lines.size(); ++slot)
          if (DryCrossing(area, terrain, terrain.lines[slot], area.NodeU(ia), area.NodeV(ja), area.NodeU(ib),
                          area.NodeV(jb)))
            worst[slot] = std::max(worst[slot], step);
      }
    }
  }
  std::vector<SeaBedStep> steps;
  for (std::size_t slot = 0; slot < worst.size(); ++slot)
    if (worst[slot] > 0.0) steps.push_back({static_cast<int>(slot), worst[slot]});
  return steps;
}

}  // namespace brel::depth
