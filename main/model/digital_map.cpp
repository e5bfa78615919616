/*
 * Implements the grid of computation nodes: per-node values and marks, a row-by-column grid from
 * position to node index, a grid of cell codes one smaller on each side, a boundary-node index
 * grid and the boundary values. Accessors check indices against the element counts and grid sizes
 * and answer a default outside them, which is -1 for the grids. Changes to nodes, the node grid or
 * the cell grid touch gridStamp_, while marks, boundaries and the boundary grid do not. Built on
 * these are depth and result ranges, a nearest-node lookup from a position, averages and selection
 * inside a polygon, and a record whose load checks sizes and indices before moving a new map into
 * place.
 */
#include "main/model/digital_map.h"

#include <cmath>
#include <string>

#include "main/model/geometry.h"
#include "main/model/area_polygon.h"
#include "main/model/record_fields.h"

void CCalValue::Serialize(CArchive& ar, int) {
  TransferField(ar, depth_);
  TransferField(ar, ratio_);
}

void CBndValue::Serialize(CArchive& ar, int) { TransferField(ar, reflectKind_); }

// ---- element access ----

CCalValue CDigitalMap::GetNode(int i) const { return CountedValue(nodes_, nodeCount_, i, CCalValue()); }
void CDigitalMap::SetNode(int i, const CCalValue& node) {
  SetCountedValue(nodes_, nodeCount_, i, node);
  // Touched even when i is out of range and nothing was written.
  gridStamp_.Touch();
}
std::int16_t CDigitalMap::GetDepthMark(int i) const {
  return CountedValue(depthMarks_, nodeCount_, i, std::int16_t{0});
}
void CDigitalMap::SetDepthMark(int i, std::int16_t mark) { SetCountedValue(depthMarks_, nodeCount_, i, mark); }
std::int16_t CDigitalMap::GetResultMark(int i) const {
  return CountedValue(resultMarks_, nodeCount_, i, std::int16_t{0});
}
void CDigitalMap::SetResultMark(int i, std::int16_t mark) { SetCountedValue(resultMarks_, nodeCount_, i, mark); }

namespace {

// The cell of a grid when (row, column) lies within rows x columns and the grid
// holds it, else null.
template <class Grid>
auto GridCell(Grid& grid, int rows, int columns, int row, int column) -> decltype(grid.At(row, column)) {
  // Bounds are checked here against the given sizes before the grid's own At, which can still
  // answer null when the grid does not hold the cell.
  if (row < 0 || row >= rows || column < 0 || column >= columns) return nullptr;
  return grid.At(row, column);
}

}  // namespace

int CDigitalMap::GetNodeIndex(int row, int column) const {
  const std::int32_t* cell = GridCell(nodeGrid_, rows_, columns_, row, column);
  return cell ? *cell : -1;
}

void CDigitalMap::SetNodeIndex(int row, int column, int index) {
  if (std::int32_t* cell = GridCell(nodeGrid_, rows_, columns_, row, column)) *cell = index;
  // Touched even when the position is outside the grid.
  gridStamp_.Touch();
}

int CDigitalMap::GetNodeBoundary(int row, int column) const {
  const std::int32_t* cell = GridCell(boundaryGrid_, rows_, columns_, row, column);
  return cell ? *cell : -1;
}

void CDigitalMap::SetNodeBoundary(int row, int column, int index) {
  if (std::int32_t* cell = GridCell(boundaryGrid_, rows_, columns_, row, column)) *cell = index;
}

std::int16_t CDigitalMap::GetCellCode(int row, int column) const {
  // The cell grid is rows - 1 by columns - 1, so with 3 rows the valid cell rows are 0 and 1.
  const std::int16_t* cell = GridCell(cellGrid_, rows_ - 1, columns_ - 1, row, column);
  return cell ? *cell : std::int16_t{-1};
}

void CDigitalMap::SetCellCode(int row, int column, std::int16_t code) {
  if (std::int16_t* cell = GridCell(cellGrid_, rows_ - 1, columns_ - 1, row, column)) *cell = code;
  gridStamp_.Touch();
}

CBndValue CDigitalMap::GetBoundary(int i) const {
  return CountedValue(boundaries_, boundaryCount_, i, CBndValue());
}
void CDigitalMap::SetBoundary(int i, const CBndValue& boundary) {
  SetCountedValue(boundaries_, boundaryCount_, i, boundary);
}

// ---- allocation ----

void CDigitalMap::AllocNodes() {
  AllocateCounted(nodes_, nodeCount_, CCalValue());
  gridStamp_.Touch();
}
void CDigitalMap::FreeNodes() {
  FreeCounted(nodes_);
  gridStamp_.Touch();
}
void CDigitalMap::AllocDepthMarks() { AllocateCounted(depthMarks_, nodeCount_, std::int16_t{0}); }
void CDigitalMap::FreeDepthMarks() { FreeCounted(depthMarks_); }
void CDigitalMap::AllocResultMarks() { AllocateCounted(resultMarks_, nodeCount_, std::int16_t{0}); }
void CDigitalMap::FreeResultMarks() { FreeCounted(resultMarks_); }
void CDigitalMap::AllocNodeGrid() {
  // Every grid position starts at -1, the value for no node.
  nodeGrid_.Allocate(rows_, columns_, -1);
  gridStamp_.Touch();
}
void CDigitalMap::FreeNodeGrid() {
  nodeGrid_.Free();
  gridStamp_.Touch();
}
void CDigitalMap::AllocCellGrid() {
  // With fewer than two rows or columns no cell grid is allocated, and GetCellCode answers -1
  // through its size check.
  if (rows_ >= 2 && columns_ >= 2) cellGrid_.Allocate(rows_ - 1, columns_ - 1, std::int16_t{-1});
  gridStamp_.Touch();
}
void CDigitalMap::FreeCellGrid() {
  cellGrid_.Free();
  gridStamp_.Touch();
}
void CDigitalMap::AllocBoundaryGrid() { boundaryGrid_.Allocate(rows_, columns_, -1); }
void CDigitalMap::FreeBoundaryGrid() { boundaryGrid_.Free(); }
void CDigitalMap::AllocBoundaries() { AllocateCounted(boundaries_, boundaryCount_, CBndValue()); }
void CDigitalMap::FreeBoundaries() { FreeCounted(boundaries_); }
void CDigitalMap::AllocNodesAndGrids() {
  AllocNodes();
  AllocDepthMarks();
  AllocResultMarks();
  AllocNodeGrid();
  AllocCellGrid();
  AllocBoundaryGrid();
}

// ---- computations ----

void CDigitalMap::UpdateDepthRange() {
  // The sentinels let the first node set both ends. With no nodes, max stays below min and both
  // become 0. E.g. depths 3 and -2 give min -2 and max 3.
  float maxDepth = -999999.0f;
  float minDepth = 999999.0f;
  for (int i = 0; i < nodeCount_; ++i) {
    const float depth = GetNode(i).GetDepth();
    if (depth > maxDepth) maxDepth = depth;
    if (depth < minDepth) minDepth = depth;
  }
  if (maxDepth < minDepth) maxDepth = minDepth = 0.0f;
  minDepth_ = minDepth;
  maxDepth_ = maxDepth;
}

void CDigitalMap::UpdateResultRange() {
  double maxResult = -99999.9;
  double minResult = 99999.9;
  for (int i = 0; i < nodeCount_; ++i) {
    // Uses flag 0 of GetResult with the map's wave height; the range is kept as float.
    const double ratio = GetNode(i).GetResult(0, waveHeight_);
    if (ratio > maxResult) maxResult = ratio;
    if (ratio < minResult) minResult = ratio;
  }
  if (maxResult < minResult) maxResult = minResult = 0.0;
  minResult_ = static_cast<float>(minResult);
  maxResult_ = static_cast<float>(maxResult);
}

int CDigitalMap::FindNearestNode(double x, double y) const {
  // Rows run along y and columns along x. Adding 0.501 before floor rounds to the nearest index,
  // e.g. with pitch 10, x = 24 gives column 2 and x = 25 gives column 3.
  const double fr = std::floor(y / pitch_ + 0.501);
  const double fc = std::floor(x / pitch_ + 0.501);
  // A position more than one step outside the grid has no node around it (this
  // also keeps a zero pitch or a wild coordinate away from the int conversion).
  if (!(fr >= -1.0 && fr <= rows_ && fc >= -1.0 && fc <= columns_)) return -1;
  const int row = static_cast<int>(fr);
  const int column = static_cast<int>(fc);
  // An occupied grid position answers at once, even if a neighbouring node lies closer.
  const int here = GetNodeIndex(row, column);
  if (here >= 0) return here;

  static constexpr int kNeighbours[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};
  int best = -1;
  double bestDistance = 99999999.999;
  // Out-of-grid and empty neighbours give -1 and are skipped. Because of d <= bestDistance a later
  // neighbour wins a tie, and -1 is returned when all eight are empty.
  for (const auto& step : kNeighbours) {
    const int index = GetNodeIndex(row + step[0], column + step[1]);
    if (index < 0) continue;
    const CPointF p = GetNode(index).GetPoint();
    const double dx = p.x - x;
    const double dy = p.y - y;
    const double d = std::sqrt(dx * dx + dy * dy);
    if (d <= bestDistance) {
      bestDistance = d;
      best = index;
    }
  }
  return best;
}

// Calls visit(i) for every node i inside the polygon, in node order.
template <class Visit>
void CDigitalMap::ForEachNodeInPolygon(const AreaFrame& frame, const CPointList* polygon,
                                       Visit visit) const {
  const AreaPolygonTest inside(frame, polygon);
  for (int i = 0; i < nodeCount_; ++i)
    if (inside.Contains(GetNode(i).GetPoint())) visit(i);
}

double CDigitalMap::AverageInPolygon(int flag, int mode, const AreaFrame& frame, const CPointList* polygon) const {
  // Mode 0 returns 0 without visiting any node; mode 2 gives the root mean square, and any other
  // mode the mean.
  if (mode == 0) return 0.0;
  double sum = 0.0;
  int count = 0;
  ForEachNodeInPolygon(frame, polygon, [&](int i) {
    // Each value is rounded to two decimals before summing and the result to three. E.g. values 3
    // and 4 give 3.5 in the mean mode, and in mode 2 the square root of 12.5, about 3.536.
    const double v = RoundToDecimals(GetNode(i).GetResult(flag, waveHeight_), 2);
    sum += mode == 2 ? v * v : v;
    ++count;
  });
  // No node inside gives 0 instead of a division by zero.
  if (count == 0) return 0.0;
  const double mean = sum / count;
  return RoundToDecimals(mode == 2 ? std::sqrt(mean) : mean, 3);
}

int CDigitalMap::SelectNodesInPolygon(const AreaFrame& frame, const CPointList* polygon) {
  int selected = 0;
  ForEachNodeInPolygon(frame, polygon, [&](int i) {
    // A node marked 0 is never selected; any other mark becomes 2.
    if (GetResultMark(i) == 0) return;
    SetResultMark(i, 2);
    selected = 1;
  });
  return selected;
}

void CDigitalMap::RestoreSelectedNodes() {
  // Walks every allocated mark, not only those below the node count; a selection mark of 2 goes
  // back to 1 here and to 0 in EraseSelectedNodes.
  for (std::int16_t& mark : resultMarks_)
    if (mark == 2) mark = 1;
}

void CDigitalMap::EraseSelectedNodes() {
  for (std::int16_t& mark : resultMarks_)
    if (mark == 2) mark = 0;
}

// ---- record ----

void CDigitalMap::Serialize(CArchive& ar, int schema) {
  if (ar.IsStoring())
    Store(ar, schema);
  else
    Load(ar, schema);
}

namespace {

// Calls f(row, column) row by row over a rows x columns grid; nothing at all when
// either side is empty (a record may give a long side against an empty one).
template <class F>
void ForEachGridPosition(int rows, int columns, F f) {
  if (rows <= 0 || columns <= 0) return;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) f(r, c);
}

// An index of a grid is -1 or below `limit`.
void CheckGridIndex(std::int32_t index, int limit, const char* what) {
  // -1 is the empty-position value that AllocNodeGrid and AllocBoundaryGrid fill in; anything else
  // must index an existing node or boundary.
  if (index < -1 || index >= limit)
    throw ArchiveError(std::string("デジタルマップの") + what + "番号 " + std::to_string(index) + " が範囲外です");
}

// Reads one grid of indices, each -1 or below `limit`.
void ReadIndexGrid(CArchive& ar, CDigitalMap& map, int limit, const char* what,
                   void (CDigitalMap::*set)(int, int, int)) {
  ForEachGridPosition(map.GetRowCount(), map.GetColumnCount(), [&](int r, int c) {
    std::int32_t index = 0;
    ar >> index;
    CheckGridIndex(index, limit, what);
    (map.*set)(r, c, index);
  });
}

// Writes one grid of indices; a checking store refuses one that ReadIndexGrid would.
void WriteIndexGrid(CArchive& ar, const CDigitalMap& map, int limit, const char* what,
                    int (CDigitalMap::*get)(int, int) const) {
  ForEachGridPosition(map.GetRowCount(), map.GetColumnCount(), [&](int r, int c) {
    const auto index = static_cast<std::int32_t>((map.*get)(r, c));
    // Outside the archive's checking mode, the index is written as it is.
    if (ar.Checks()) CheckGridIndex(index, limit, what);
    ar << index;
  });
}

}  // namespace

// Written through the accessors, so a map whose counts run ahead of its arrays
// still gives a record that loads (missing elements as their defaults).
void CDigitalMap::Store(CArchive& ar, int schema) const {
  // Record order: node count, columns, rows, pitch, node values, depth marks, result marks, node
  // grid, wave height, boundary count, boundary values, cell codes, boundary grid. Load reads in
  // the same order.
  ar << nodeCount_ << columns_ << rows_ << pitch_;
  for (int i = 0; i < nodeCount_; ++i) GetNode(i).Serialize(ar, schema);
  for (int i = 0; i < nodeCount_; ++i) ar << GetDepthMark(i);
  for (int i = 0; i < nodeCount_; ++i) ar << GetResultMark(i);
  WriteIndexGrid(ar, *this, nodeCount_, "節点", &CDigitalMap::GetNodeIndex);
  ar << waveHeight_ << boundaryCount_;
  for (int i = 0; i < boundaryCount_; ++i) GetBoundary(i).Serialize(ar, schema);
  // Cell codes go through GetCellCode, so a map without a cell grid writes -1 for each position.
  ForEachGridPosition(rows_ - 1, columns_ - 1, [&](int r, int c) { ar << GetCellCode(r, c); });
  WriteIndexGrid(ar, *this, boundaryCount_, "境界節点", &CDigitalMap::GetNodeBoundary);
}

void CDigitalMap::Load(CArchive& ar, int schema) {
  // Read into a fresh map and moved into *this only at the end, so a failing load leaves the
  // current map intact.
  CDigitalMap map;
  ar >> map.nodeCount_ >> map.columns_ >> map.rows_ >> map.pitch_;
  if (map.columns_ < 0 || map.rows_ < 0) throw ArchiveError("デジタルマップの格子数が負です");
  // Nodes take 12 bytes of the record (value and two marks), grid positions 8 (node
  // and boundary index): both must fit into what is left before anything is allocated.
  ar.CheckCount(map.nodeCount_, 12);
  // The product is taken in 64 bits, so large row and column counts cannot overflow int before the
  // check.
  ar.CheckCount(std::int64_t{map.rows_} * map.columns_, 8);
  // The loops below read one value per allocated element.
  map.AllocNodesAndGrids();
  for (CCalValue& node : map.nodes_) node.Serialize(ar, schema);
  for (std::int16_t& mark : map.depthMarks_) ar >> mark;
  for (std::int16_t& mark : map.resultMarks_) ar >> mark;
  // Node indices are checked against the node count read above.
  ReadIndexGrid(ar, map, map.nodeCount_, "節点", &CDigitalMap::SetNodeIndex);
  ar >> map.waveHeight_ >> map.boundaryCount_;
  // The boundary count comes later in the record, so it is checked only here, at 2 bytes per
  // boundary value.
  ar.CheckCount(map.boundaryCount_, 2);
  map.AllocBoundaries();
  for (CBndValue& boundary : map.boundaries_) boundary.Serialize(ar, schema);
  // Cell codes are read without a range check.
  ForEachGridPosition(map.rows_ - 1, map.columns_ - 1, [&](int r, int c) {
    std::int16_t code = 0;
    ar >> code;
    map.SetCellCode(r, c, code);
  });
  // Boundary grid indices are checked against the boundary count.
  ReadIndexGrid(ar, map, map.boundaryCount_, "境界節点", &CDigitalMap::SetNodeBoundary);
  *this = std::move(map);
}

void CDigitalMap::Empty() {
  // Counts drop to zero along with the arrays, and the pitch goes back to 1.0, the value
  // FindNearestNode divides by.
  SetNodeCount(0);
  FreeNodes();
  FreeDepthMarks();
  FreeResultMarks();
  FreeNodeGrid();
  FreeCellGrid();
  FreeBoundaryGrid();
  SetColumnCount(0);
  SetRowCount(0);
  SetPitch(1.0);
  SetMinDepth(0.0f);
  SetMaxDepth(0.0f);
  SetBoundaryCount(0);
  FreeBoundaries();
}
