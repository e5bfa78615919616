// Coast nodes: grid nodes between land and sea cells. Each takes the terrain
// line nearest to it within 2.3 pitches, whose reflection kind and
// transmissivity the wave solver's boundary uses there.
#include <algorithm>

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

// A terrain line's ends in the working frame.
struct FrameSegment {
  int slot;
  double su, sv, eu, ev;
};

}  // namespace

StageEnd FindCoastNodes(const DepthArea& area, const Terrain& terrain, WorkGrids& grids, CCalcProgressDlg& progress) {
  std::vector<FrameSegment> segments;
  for (std::size_t slot = 0; slot < terrain.lines.size(); ++slot) {
    const TerrainLine& l = terrain.lines[slot];
    if (!l.IsTerrain()) continue;
    FrameSegment s{static_cast<int>(slot), 0, 0, 0, 0};
    area.frame.ToFrame(l.sx, l.sy, s.su, s.sv);
    area.frame.ToFrame(l.ex, l.ey, s.eu, s.ev);
    segments.push_back(s);
  }
  const double reach = 2.3 * area.pitch;
  for (int j = 0; j < grids.ny; ++j) {
    if (progress.Advance()) return StageEnd::Cancelled;
    const double v = area.NodeV(j);
    for (int i = 0; i < grids.nx; ++i) {
      if (!IsCoastNode(grids, j, i)) continue;
      ++grids.coastNodes;
      const double u = area.NodeU(i);
      double best = 99999.0;
      for (const FrameSegment& s : segments) {
        double fx = 0.0, fy = 0.0, distance;
        if (ProjectOnSegment(s.su, s.sv, s.eu, s.ev, u, v, fx, fy, 1) == 0) {
          distance = Distance(u - fx, v - fy);
        } else {
          distance = std::min(Distance(u - s.su, v - s.sv), Distance(u - s.eu, v - s.ev));
        }
        if (distance > reach) continue;
        if (distance < best) {
          best = distance;
          grids.Near(j, i) = s.slot;
        }
      }
    }
  }
  return StageEnd::Done;
}

}  // namespace brel::depth
