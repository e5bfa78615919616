// Depths below the design tide, the boundary checks and the digital map.
//
// A node is open sea when it has a depth and no terrain line of its own; coast
// nodes with a terrain line become the map's boundary nodes. The wave enters
// along the offshore row and leaves through the lateral columns, so land may cut
// each of them only once: a lateral column may run from sea onto land once, the
// offshore row may turn from sea to land once but not back.
#include "main/compute/depth_stages.h"
#include "main/model/digital_map.h"

namespace brel::depth {

namespace {

// Land cells in cell column or row make their four corners land.
void LandCellCorners(WorkGrids& g, int j, int i) {
  if (g.Cell(j, i) != -1) return;
  g.Elev(j, i) = g.Elev(j + 1, i) = g.Elev(j, i + 1) = g.Elev(j + 1, i + 1) = kLand;
}

// Number of changes between open sea and anything else along a walk, stopping
// at the second.
template <typename Node>
int CountChanges(int count, Node openSea, bool startOpen) {
  int changes = 0;
  bool state = startOpen;
  for (int k = 0; k < count && changes < 2; ++k) {
    bool open = openSea(k);
    if (open != state) ++changes;
    state = open;
  }
  return changes;
}

// The node of a refused walk that land cuts: the first one that is not open
// sea with open sea before and after it along the walk, or else the first one
// that is not open sea.
template <typename Node>
int FirstCutNode(int count, Node openSea) {
  int firstShut = -1, seaSeen = -1, candidate = -1;
  for (int k = 0; k < count; ++k) {
    if (!openSea(k)) {
      if (firstShut < 0) firstShut = k;
      if (seaSeen >= 0 && candidate < 0) candidate = k;
    } else if (candidate >= 0) {
      return candidate;
    } else {
      seaSeen = k;
    }
  }
  return firstShut;
}

}  // namespace

BoundaryCheck CheckBoundaries(const DepthArea& area, WorkGrids& g) {
  const int ny = g.ny, nx = g.nx;
  for (double& e : g.elevation) {
    if (IsUnknown(e) || IsLand(e)) {
      e = kLand;
    } else {
      e = area.tide - e;
      if (e < 0.0001) e = kLand;  // dry or awash ground is land
    }
  }
  BoundaryCheck check;
  if (!area.edgeColumns) {
    for (int j = 0; j < ny; ++j) {
      if (IsLand(g.Elev(j, 1))) g.Elev(j, 0) = g.Elev(j, 1);
      if (IsLand(g.Elev(j, nx - 2))) g.Elev(j, nx - 1) = g.Elev(j, nx - 2);
    }
    for (int j = 0; j + 1 < ny; ++j) {
      LandCellCorners(g, j, 0);
      LandCellCorners(g, j, nx - 2);
    }
    for (int column : {0, nx - 1}) {
      auto open = [&](int j) { return g.OpenSea(j, column); };
      // The first node sets the state, so only changes from one node to the next count.
      if (CountChanges(ny, open, open(0)) >= 2) {
        check.refusal = 1;
        check.cutNode = {FirstCutNode(ny, open), column};
        break;
      }
    }
  }
  if (check.refusal == 0) {
    for (int i = 0; i < nx; ++i)
      if (IsLand(g.Elev(1, i))) g.Elev(0, i) = g.Elev(1, i);
    for (int i = 0; i + 1 < nx; ++i) LandCellCorners(g, 0, i);
    int first = 0;
    while (first < nx && !g.OpenSea(0, first)) ++first;
    if (first < nx) {
      auto open = [&](int k) { return g.OpenSea(0, first + 1 + k); };
      if (CountChanges(nx - first - 1, open, true) >= 2) {
        check.refusal = 2;
        check.cutNode = {0, first + 1 + FirstCutNode(nx - first - 1, open)};
      }
    }
  }
  if (check.refusal == 0) {
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i)
        if (g.OpenSea(j, i)) ++check.seaNodes;
  }
  return check;
}

StageEnd FillDigitalMap(const DepthArea& area, const Terrain& terrain, const WorkGrids& g, int seaNodes,
                        CDigitalMap& map, CCalcProgressDlg& progress) {
  const int nx = area.fullNx, ny = area.ny;
  const double p = area.pitch;
  const int shift = area.edgeColumns ? 1 : 0;
  auto isEdgeColumn = [&](int q) { return area.edgeColumns && (q == 0 || q == nx - 1); };
  map.SetColumnCount(nx);
  map.SetRowCount(ny);
  map.SetPitch(p);
  map.SetNodeCount(seaNodes);
  map.AllocNodesAndGrids();
  map.SetBoundaryCount(g.coastNodes);
  map.AllocBoundaries();

  // Map rows count from the origin, work rows from the offshore side.
  int n = 0;
  for (int r = 0; r < ny; ++r) {
    if (progress.Advance()) return StageEnd::Cancelled;
    const int j = ny - 1 - r;
    for (int q = 0; q < nx; ++q) {
      map.SetNodeIndex(r, q, -1);
      if (isEdgeColumn(q) || !g.OpenSea(j, q - shift)) continue;
      CCalValue node;
      node.SetPoint(static_cast<float>(q * p), static_cast<float>(r * p));
      node.SetDepth(static_cast<float>(g.Elev(j, q - shift)));
      map.SetNode(n, node);
      map.SetNodeIndex(r, q, n);
      ++n;
    }
  }
  for (int r = 0; r + 1 < ny; ++r) {
    for (int q = 0; q + 1 < nx; ++q) {
      const bool edgeCell = area.edgeColumns && (q == 0 || q == nx - 2);
      map.SetCellCode(r, q, edgeCell ? -1 : g.Cell(ny - 2 - r, q - shift));
    }
  }
  if (progress.Advance()) return StageEnd::Cancelled;
  int b = 0;
  for (int r = 0; r < ny; ++r) {
    const int j = ny - 1 - r;
    for (int q = 0; q < nx; ++q) {
      map.SetNodeBoundary(r, q, -1);
      if (isEdgeColumn(q)) continue;
      const int slot = g.Near(j, q - shift);
      if (slot == -1) continue;
      const TerrainLine& line = terrain.lines[slot];
      CBndValue boundary;
      boundary.SetPoint(static_cast<float>(q * p), static_cast<float>(r * p));
      boundary.SetReflectKind(static_cast<std::int16_t>(line.reflectKind));
      boundary.SetTransmissivity(static_cast<float>(line.transmissivity));
      map.SetBoundary(b, boundary);
      map.SetNodeBoundary(r, q, b);
      ++b;
    }
  }
  if (progress.Advance()) return StageEnd::Cancelled;
  return StageEnd::Done;
}

}  // namespace brel::depth
