// The stages of the depth computation, in the order the driver runs them. Each
// advances the progress dialog once per unit of work and stops when the user
// cancels.
#pragma once

#include <span>
#include <vector>

#include "main/compute/calc_progress.h"
#include "main/compute/depth_compute.h"
#include "main/compute/depth_work.h"
#include "main/model/points.h"

class CBlkXY;
class CDigitalMap;

namespace brel::depth {

enum class StageEnd { Done, Cancelled, Refused };

// A terrain block: its point and the terrain line nearest to it (-1 none).
struct BlockStart {
  double x, y;
  int line;
};

// Edge e of the area rectangle (0 first column, 1 the origin's row, 2 last
// column, 3 offshore row) whose infinite line lies within 0.0001 of the point,
// or -1; `along` gets the distance from the edge's start corner to the foot.
int ProjectToRectEdges(const CPointD& maxCorner, const CPointD& minCorner, const CPointD& point, double* along);

// Traces the land outline of every block along the terrain lines, closes open
// outlines along the area's border, stores them in `outlines` (model
// coordinates, first point repeated last) and marks the land nodes and cells.
// Refused when an open outline ends inside the area.
StageEnd TraceLandOutlines(const DepthArea& area, const Terrain& terrain, const std::vector<BlockStart>& blocks,
                           DepthMethod method, WorkGrids& grids, CCalcProgressDlg& progress, TimingLog& log,
                           CBlkXY& outlines);

// Land cells next to the grid's border spread onto the border cells.
void SpreadBorderLand(const DepthArea& area, WorkGrids& grids);

// Coast nodes (between land and sea cells) and the terrain line nearest to each
// within 2.3 pitches.
StageEnd FindCoastNodes(const DepthArea& area, const Terrain& terrain, WorkGrids& grids, CCalcProgressDlg& progress);

// Shore nodes: land nodes that no block made coast (dry ground behind a terrain
// line, or a line above the tide drawn without a block) but that border an
// open-sea node along a row or a column. Each takes the terrain line nearest to
// it within 2.3 pitches and so becomes a boundary node with that line's
// reflection; without a line in reach it stays land, which the wave solver
// treats as a wall that reflects fully. Runs on the depths, after the boundary
// checks.
void FindShoreNodes(const DepthArea& area, const Terrain& terrain, WorkGrids& grids);

// Terrain lines whose reflection the wave run never meets: lines with a
// reflectivity above 0 (`reflectivity` by reflection kind) that no coast or
// shore node took as its nearest line and that run across open sea, through a
// cell whose four corners are open-sea nodes. They border no land on the grid,
// so the waves pass through them. Runs on the final work grids.
int CountIdleReflectingLines(const DepthArea& area, const Terrain& terrain, const WorkGrids& grids,
                             std::span<const double> reflectivity);

// The crossings of one scan line: positions along it and elevations there.
struct CrossingList {
  std::vector<double> positions;
  std::vector<double> values;
};

// Crossings of every scan line of the eight direction families, family by family.
struct ScanFamilies {
  std::vector<std::vector<CrossingList>> families;  // [family][scan line]
};

StageEnd CollectCrossings(const DepthArea& area, const Terrain& terrain, DepthMethod method, ScanFamilies& scans,
                          CCalcProgressDlg& progress);

// Bottom elevations of the nodes still unknown, from the crossings along their
// eight scan lines.
StageEnd InterpolateNodes(const DepthArea& area, const ScanFamilies& scans, DepthMethod method, WorkGrids& grids,
                          CCalcProgressDlg& progress);

// Elevations become depths below the tide; the border is made consistent with
// the land cells; lateral land (1) and offshore land (2) are refusals. Returns
// the refusal and the number of open-sea nodes.
struct BoundaryCheck {
  int refusal = 0;
  int seaNodes = 0;
};
BoundaryCheck CheckBoundaries(const DepthArea& area, WorkGrids& grids);

// Fills the digital map from the work grids. Cancelled leaves a half-filled map
// that the caller empties.
StageEnd FillDigitalMap(const DepthArea& area, const Terrain& terrain, const WorkGrids& grids, int seaNodes,
                        CDigitalMap& map, CCalcProgressDlg& progress);

}  // namespace brel::depth
