// The stages of the depth computation, in the order the driver runs them. Each
// advances the progress dialog once per unit of work and stops when the user
// cancels.
#pragma once

#include <span>
#include <utility>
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

// The land of one block as traced: its outline in the working frame (first
// point repeated last). For a chain of terrain lines that does not close, which
// the outline closes along the area's border, also the chain itself closed
// straight from its last point to its first (working frame) and its two loose
// ends (model coordinates).
struct TracedLand {
  int block = -1;
  std::vector<CPointD> outline;
  bool closedAlongBorder = false;
  std::vector<CPointD> chainRing;
  CPointD looseEnds[2];
};

// Traces the land outline of every block along the terrain lines, closes open
// outlines along the area's border, stores them in `outlines` (model
// coordinates, first point repeated last) and in `traced`, and marks the land
// nodes and cells. Refused when an open outline ends inside the area.
StageEnd TraceLandOutlines(const DepthArea& area, const Terrain& terrain, const std::vector<BlockStart>& blocks,
                           DepthMethod method, WorkGrids& grids, CCalcProgressDlg& progress, TimingLog& log,
                           CBlkXY& outlines, std::vector<TracedLand>& traced);

// The traced land whose closing along the area's border alone makes the work
// node (j, i) land: the node lies inside that outline but neither inside its
// chain closed straight nor inside a closed outline. The node's inner
// neighbours answer when no outline holds the node (border nodes copy their
// land from there). nullptr when the land there is drawn as such.
const TracedLand* BorderClosureAtNode(const DepthArea& area, const std::vector<TracedLand>& traced, int j, int i);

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

// A terrain line standing above the tide between two stretches of open sea
// (a structure drawn with ground heights or as a dry boundary): the depths are
// not interpolated across it, so the sea bed may step there. Looked for along
// the rows and columns of the grid between two open-sea nodes at most kStepGap
// nodes apart; the step is the change of depth between them beyond what the
// steeper of the slopes on either side would make over that distance, and
// `step` the largest of a line's steps of kSeaBedStep metres or more. Runs on
// the depths, after the boundary checks.
struct SeaBedStep {
  int slot;
  double step;
};
constexpr double kSeaBedStep = 1.0;
constexpr int kStepGap = 4;
std::vector<SeaBedStep> FindSeaBedSteps(const DepthArea& area, const Terrain& terrain, const WorkGrids& grids);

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
// eight scan lines. A node that no scan line brackets between two crossings
// at or below the tide takes the mean of the nearest crossings' elevations;
// where no scan line crosses a line of any height on both sides of it, it lies
// beyond the depth lines and the terrain and is added to `beyond` (row, column).
StageEnd InterpolateNodes(const DepthArea& area, const ScanFamilies& scans, DepthMethod method, WorkGrids& grids,
                          CCalcProgressDlg& progress, std::vector<std::pair<int, int>>& beyond);

// Elevations become depths below the tide; the border is made consistent with
// the land cells; lateral land (1) and offshore land (2) are refusals. Returns
// the refusal and the number of open-sea nodes.
struct BoundaryCheck {
  int refusal = 0;
  int seaNodes = 0;
  // On a refusal, the work node (row, column) of the refused border where land
  // cuts it.
  std::pair<int, int> cutNode{-1, -1};
};
BoundaryCheck CheckBoundaries(const DepthArea& area, WorkGrids& grids);

// Fills the digital map from the work grids. Cancelled leaves a half-filled map
// that the caller empties.
StageEnd FillDigitalMap(const DepthArea& area, const Terrain& terrain, const WorkGrids& grids, int seaNodes,
                        CDigitalMap& map, CCalcProgressDlg& progress);

}  // namespace brel::depth
