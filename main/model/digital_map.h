// The computed state of the computation grid: node depths and wave-height ratios,
// boundary nodes, per-node marks, per-cell land codes and the grid-to-node tables.
//
// Positions are in the computation area's own frame: origin at the area's origin
// corner, X along the grid rows (increasing column), Y along the columns
// (increasing row), metres. Node (row r, column c) lies at (c * pitch, r * pitch).
#pragma once

#include <cstdint>
#include <vector>

#include "main/model/archive.h"
#include "main/model/area_frame.h"
#include "main/model/content_stamp.h"
#include "main/model/model_arrays.h"
#include "main/model/points.h"

inline constexpr float kNoDepth = -9999.0f;

// One grid node.
class CCalValue {
 public:
  CPointF GetPoint() const { return point_; }
  void SetPoint(float x, float y) { point_ = CPointF(x, y); }
  float GetDepth() const { return depth_; }
  void SetDepth(float depth) { depth_ = depth; }
  // The ratio when flag is 0, else the ratio times the wave height h.
  double GetResult(int flag, double h) const { return flag == 0 ? ratio_ : ratio_ * h; }
  void SetResult(float ratio) { ratio_ = ratio; }

  // Record: depth float, ratio float (the position is rebuilt on opening).
  void Serialize(CArchive& ar, int schema);

 private:
  CPointF point_;
  float depth_ = kNoDepth;
  float ratio_ = 0.0f;
};

// One node on a reflecting boundary.
class CBndValue {
 public:
  CPointF GetPoint() const { return point_; }
  void SetPoint(float x, float y) { point_ = CPointF(x, y); }
  std::int16_t GetReflectKind() const { return reflectKind_; }
  void SetReflectKind(std::int16_t kind) { reflectKind_ = kind; }
  float GetTransmissivity() const { return transmissivity_; }
  void SetTransmissivity(float t) { transmissivity_ = t; }

  // Record: reflection kind int16 (position and transmissivity are not stored).
  void Serialize(CArchive& ar, int schema);

 private:
  CPointF point_;
  std::int16_t reflectKind_ = 0;
  float transmissivity_ = 0.0f;
};

// The digital map. Setting a count does not reallocate: the owner sets the counts,
// then allocates. Every accessor answers its out-of-range value (and ignores a
// write) for an index outside the counts or outside what is allocated.
class CDigitalMap {
 public:
  int GetNodeCount() const { return nodeCount_; }
  void SetNodeCount(int n) {
    nodeCount_ = n;
    gridStamp_.Touch();
  }
  int GetColumnCount() const { return columns_; }
  void SetColumnCount(int n) {
    columns_ = n;
    gridStamp_.Touch();
  }
  int GetRowCount() const { return rows_; }
  void SetRowCount(int n) {
    rows_ = n;
    gridStamp_.Touch();
  }
  double GetPitch() const { return pitch_; }
  void SetPitch(double pitch) {
    pitch_ = pitch;
    gridStamp_.Touch();
  }
  double GetWaveHeight() const { return waveHeight_; }
  void SetWaveHeight(double h) {
    waveHeight_ = h;
    gridStamp_.Touch();
  }

  // The stamp of the grid as its pictures draw it: the counts, the pitch, the
  // nodes, the node grid, the cell codes and the wave height. Every change of
  // these changes it; the marks, the boundary nodes and the ranges, which those
  // pictures do not draw from, leave it as it is.
  ContentStamp::Value GridStamp() const { return gridStamp_.Get(); }
  int GetBoundaryCount() const { return boundaryCount_; }
  void SetBoundaryCount(int n) { boundaryCount_ = n; }

  float GetMinDepth() const { return minDepth_; }
  float GetMaxDepth() const { return maxDepth_; }
  void SetMinDepth(float v) { minDepth_ = v; }
  void SetMaxDepth(float v) { maxDepth_ = v; }
  // The ratio bound when flag is 0, else the bound times the wave height.
  double GetMinResult(int flag) const { return flag == 0 ? minResult_ : minResult_ * waveHeight_; }
  double GetMaxResult(int flag) const { return flag == 0 ? maxResult_ : maxResult_ * waveHeight_; }
  void SetMinResult(float v) { minResult_ = v; }
  void SetMaxResult(float v) { maxResult_ = v; }

  // Nodes 0 <= i < N; a default node (depth kNoDepth, ratio 0) outside.
  CCalValue GetNode(int i) const;
  void SetNode(int i, const CCalValue& node);
  // Marks 0 <= i < N; 0 outside. Result marks: 1 shown, 2 selected by an area edit.
  std::int16_t GetDepthMark(int i) const;
  void SetDepthMark(int i, std::int16_t mark);
  std::int16_t GetResultMark(int i) const;
  void SetResultMark(int i, std::int16_t mark);
  // Node and boundary index at a grid position; -1 outside the grid or where none.
  int GetNodeIndex(int row, int column) const;
  void SetNodeIndex(int row, int column, int index);
  int GetNodeBoundary(int row, int column) const;
  void SetNodeBoundary(int row, int column, int index);
  // Code of the cell whose lower corner is node (row, column): 0 sea, negative land;
  // -1 outside the (rows - 1) x (columns - 1) cells.
  std::int16_t GetCellCode(int row, int column) const;
  void SetCellCode(int row, int column, std::int16_t code);
  // Boundary nodes 0 <= i < B; a default one outside.
  CBndValue GetBoundary(int i) const;
  void SetBoundary(int i, const CBndValue& boundary);

  // Allocation for the current counts. Grids start at their unset values: node and
  // boundary indices -1, cell codes -1.
  void AllocNodes();
  void FreeNodes();
  void AllocDepthMarks();
  void FreeDepthMarks();
  void AllocResultMarks();
  void FreeResultMarks();
  void AllocNodeGrid();
  void FreeNodeGrid();
  void AllocCellGrid();
  void FreeCellGrid();
  void AllocBoundaryGrid();
  void FreeBoundaryGrid();
  void AllocBoundaries();
  void FreeBoundaries();
  // The nodes, both marks and the node, cell and boundary grids (not the
  // boundary nodes): what every grid of the current counts holds.
  void AllocNodesAndGrids();

  // Drops the grid the depth computation made: no nodes, marks, grids or boundary
  // nodes, counts 0, pitch 1.0, depth range 0. The wave height and the result
  // range stay.
  void Empty();

  // Extreme node depths and ratios (no nodes: both 0).
  void UpdateDepthRange();
  void UpdateResultRange();

  // The node at the grid position nearest to (x, y) in the area frame, or the
  // nearest node of its eight neighbours; -1 when none.
  int FindNearestNode(double x, double y) const;

  // The polygon operations take the computation area's frame, which carries a
  // node into the model, and a closed polygon in model coordinates.
  //
  // Average of the nodes inside, each value rounded to 2 decimals, the mean (mode 1)
  // or root mean square (mode 2) rounded to 3 decimals; 0 for mode 0 or no node
  // inside. Flag 1 averages wave heights instead of ratios.
  double AverageInPolygon(int flag, int mode, const AreaFrame& frame, const CPointList* polygon) const;
  // Result mark 2 on every shown node inside; 1 when any node was marked, else 0.
  int SelectNodesInPolygon(const AreaFrame& frame, const CPointList* polygon);
  // Selected nodes back to shown (an area erase declined) / to hidden (confirmed).
  void RestoreSelectedNodes();
  void EraseSelectedNodes();

  // Record (the schema is not used): counts, pitch, nodes, marks, node grid, wave
  // height, boundary nodes, cell codes, boundary grid. A load checks every count
  // against the bytes left and every grid index against its table, and throws
  // ArchiveError leaving the map as it was.
  void Serialize(CArchive& ar, int schema);

 private:
  void Store(CArchive& ar, int schema) const;
  void Load(CArchive& ar, int schema);
  template <class Visit>
  void ForEachNodeInPolygon(const AreaFrame& frame, const CPointList* polygon, Visit visit) const;

  std::int32_t nodeCount_ = 0;
  std::int32_t columns_ = 0;
  std::int32_t rows_ = 0;
  double pitch_ = 1.0;
  std::vector<CCalValue> nodes_;
  std::vector<std::int16_t> depthMarks_;
  std::vector<std::int16_t> resultMarks_;
  GridArray<std::int32_t> nodeGrid_;
  float minDepth_ = 0.0f;
  float maxDepth_ = 0.0f;
  float minResult_ = 0.0f;
  float maxResult_ = 0.0f;
  double waveHeight_ = 0.0;
  std::int32_t boundaryCount_ = 0;
  std::vector<CBndValue> boundaries_;
  GridArray<std::int16_t> cellGrid_;
  GridArray<std::int32_t> boundaryGrid_;
  ContentStamp gridStamp_;
};
