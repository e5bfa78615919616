// Contour and triangulation data: contour-set parameters, result contour lines with
// per-vertex display flags, stored label and hidden-segment positions, the
// depth-check contour drawing and the edge list of the node triangulation.
//
// Positions are CPointF values in the computation area's own frame, like the
// digital-map nodes. Counts are members of their own; setting one does not
// reallocate, and every accessor answers its out-of-range value (and ignores a
// write) outside the count or outside what is allocated.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "main/model/archive.h"
#include "main/model/area_frame.h"
#include "main/model/points.h"

// Parameters of one contour set.
class CContPara {
 public:
  double GetMinLevel() const { return minLevel_; }
  void SetMinLevel(double v) { minLevel_ = v; }
  double GetMaxLevel() const { return maxLevel_; }
  void SetMaxLevel(double v) { maxLevel_ = v; }
  double GetInterval() const { return interval_; }
  void SetInterval(double v) { interval_ = v; }
  int GetExtraCount() const { return extraCount_; }
  void SetExtraCount(int n) { extraCount_ = n; }
  // The extra levels that exist, at most the extra count of them.
  std::span<const double> GetExtraLevels() const;
  // With an extra count above 0: a new array of that many levels copied from
  // `levels` (0 for any the caller does not supply); otherwise nothing.
  void SetExtraLevels(std::span<const double> levels);
  void AllocExtraLevels();
  void FreeExtraLevels();
  double GetColorMin() const { return colorMin_; }
  void SetColorMin(double v) { colorMin_ = v; }
  double GetColorMax() const { return colorMax_; }
  void SetColorMax(double v) { colorMax_ = v; }
  // Bands 0..3; 0 (and no change) for another index.
  double GetBandMin(int i) const;
  void SetBandMin(int i, double v);
  double GetBandMax(int i) const;
  void SetBandMax(int i, double v);

  // Record: lowest, highest, interval, extra count m, m levels, colour range,
  // then lower and upper of bands 0..3.
  void Serialize(CArchive& ar, int schema);

 private:
  double minLevel_ = 0.0;
  double maxLevel_ = 0.0;
  double interval_ = 1.0;
  std::int32_t extraCount_ = 0;
  std::vector<double> extraLevels_;
  double colorMin_ = 0.0;
  double colorMax_ = 0.0;
  double bandMin_[4] = {0.0, 0.0, 0.0, 0.0};
  double bandMax_[4] = {0.0, 0.0, 0.0, 0.0};
};

// Positions of contour vertices (height labels or hidden segments) that survive a
// save: the level, the ordinal of the polyline among the polylines of that level
// and the vertex index.
class CContHgtPos {
 public:
  int GetCount() const { return count_; }
  void SetCount(int n) { count_ = n; }
  void Alloc();
  void Free();
  // Entry i for 0 <= i < count; 0 outside (a write outside is ignored).
  double GetLevel(int i) const;
  int GetLineNo(int i) const;
  int GetPointNo(int i) const;
  void SetLevel(int i, double level);
  void SetLineNo(int i, int lineNo);
  void SetPointNo(int i, int pointNo);

  // Record: count, then per entry level double, line number int32, point int32.
  void Serialize(CArchive& ar, int schema);

 private:
  std::int32_t count_ = 0;
  std::vector<double> levels_;
  std::vector<std::int32_t> lineNos_;
  std::vector<std::int32_t> pointNos_;
};

// A contour vertex with its display flags.
class CContPoint {
 public:
  // Record: the position only; a loaded vertex has the flags of a new one.
  void Serialize(CArchive& ar, int schema);

  CPointF point;
  std::int16_t label = 0;     // 1: a height label stands on the segment from here
  std::int16_t selected = 0;  // 1: selected by an edit
  std::int16_t drawn = 1;     // 0: the segment from here to the next vertex is hidden
};

// One contour line. A copy has its own vertices.
class CContPolyLine {
 public:
  int GetCount() const { return count_; }
  void SetCount(int n) { count_ = n; }
  double GetLevel() const { return level_; }
  void SetLevel(double level) { level_ = level; }
  void AllocPoints();
  void FreePoints();
  // Vertex i for 0 <= i < count; a new vertex outside (a write outside is ignored).
  CContPoint GetPoint(int i) const;
  void SetPoint(int i, const CContPoint& p);

  // Record: point count, level, the vertex records.
  void Serialize(CArchive& ar, int schema);

 private:
  friend class CContGroup;
  void Store(CArchive& ar, int schema) const;
  // The vertices that exist, at most count of them.
  std::span<CContPoint> Vertices();
  std::span<const CContPoint> Vertices() const;

  std::int32_t count_ = 0;
  double level_ = 0.0;
  std::vector<CContPoint> points_;
};

// The contour lines of one set; polylines of one level follow one another.
//
// A polyline index is valid for reading below the line count and for writing
// below the capacity of allocated polylines.
class CContGroup {
 public:
  int GetLineCount() const { return lineCount_; }
  void SetLineCount(int n) { lineCount_ = n; }
  int GetCapacity() const { return capacity_; }
  void SetCapacity(int n) { capacity_ = n; }  // does not reallocate
  void SetGrowStep(int step) { growStep_ = step; }
  // Capacity default polylines (nothing for a capacity of 0 or less).
  void AllocLines();
  // Capacity += growth step; when that exceeds the line count, the polylines in use
  // that have points are kept and every other slot starts as a default polyline.
  void Grow();
  void FreeLines();

  int GetPointCount(int i) const;
  void SetPointCount(int i, int n);
  void AllocPoints(int i);
  double GetLevel(int i) const;
  void SetLevel(int i, double level);
  // Vertex j of polyline i; a new vertex when either is outside.
  CContPoint GetPoint(int i, int j) const;
  void SetPoint(int i, int j, const CContPoint& p);

  // The drawn segment for a height label near (x, y): among segments whose midpoint
  // lies within 2t of (x, y) along both axes and whose distance is at most t, the
  // nearest one starting at a labelled vertex, else the nearest plain one (a later
  // segment wins a tie). line = -1 when none (point then is not written).
  void FindNearSegment(double x, double y, double t, int& line, int& point) const;
  // The nearest drawn segment within 2t whose start vertex lies within 4t of (x, y)
  // along both axes (a later segment wins a tie); line = -1 when none.
  void PickSegment(double x, double y, double t, int& line, int& point) const;
  // Gives the run of drawn segments through vertex `point` of polyline `line` the
  // opposite of that vertex's selected flag; the last vertex is never changed.
  void ToggleRunSelection(int line, int point);
  // Selects every vertex inside the polygon (vertices in the area frame); 1 when
  // any vertex was selected, else 0.
  int SelectInPolygon(const AreaFrame& frame, const CPointList* polygon);
  void ClearSelection();
  // Hides the segment leaving every selected vertex and clears the selection.
  void DeleteSelected();
  // Hides the segments selected at both ends and clears the selection.
  void DeleteSelectedInPolygon();

  // Record: line count L, capacity C, growth step, then L polylines. A load refuses
  // a record with L > C or a negative count.
  void Serialize(CArchive& ar, int schema);

 private:
  // Polyline i for reading (below the line count), or null.
  const CContPolyLine* LineAt(int i) const;
  // Polyline i for writing (below the capacity of allocated polylines), or null.
  // Slots come into being when first written, so a large capacity costs nothing
  // until it is used.
  CContPolyLine* WritableLine(int i);
  // Calls visit(line, vertex, start, end) for every segment whose start vertex is
  // drawn, in polyline and vertex order.
  template <class Visit>
  void ForEachDrawnSegment(Visit visit) const;
  // Every polyline in use that exists.
  std::span<CContPolyLine> LinesInUse();
  std::span<const CContPolyLine> LinesInUse() const;

  std::int32_t lineCount_ = 0;
  std::int32_t capacity_ = 0;
  std::int32_t growStep_ = 0;
  bool allocated_ = false;
  std::vector<CContPolyLine> lines_;
};

// Vertices of the depth-check contour drawing, each with the level of its contour.
class CHCheckPoint {
 public:
  int GetCount() const { return count_; }
  void SetCount(int n) { count_ = n; }
  void Alloc();
  // Count += n; when the count rose, the arrays grow keeping the old entries.
  void Grow(int n);
  void Free();
  CPointF GetPoint(int i) const;  // (0, 0) outside
  void SetPoint(int i, const CPointF& p);
  float GetHeight(int i) const;  // 0 outside
  void SetHeight(int i, float height);

  // Record: count, then per vertex position (two floats) and height float.
  void Serialize(CArchive& ar, int schema);

 private:
  std::int32_t count_ = 0;
  std::vector<CPointF> points_;
  std::vector<float> heights_;
};

// Segments of the depth-check contour drawing as vertex index pairs into
// CHCheckPoint, and the depth range of the triangulation (not stored).
class CHCheckLine {
 public:
  int GetCount() const { return count_; }
  void SetCount(int n) { count_ = n; }
  float GetMinHeight() const { return minHeight_; }
  void SetMinHeight(float h) { minHeight_ = h; }
  float GetMaxHeight() const { return maxHeight_; }
  void SetMaxHeight(float h) { maxHeight_ = h; }
  void Alloc();
  // Count += n; when the count rose, the arrays grow keeping the old entries.
  void Grow(int n);
  void Free();
  int GetStart(int i) const;  // 0 outside
  int GetEnd(int i) const;
  void SetStart(int i, int vertex);
  void SetEnd(int i, int vertex);

  // Whether every segment refers to a vertex below vertexCount (checked by the
  // owner after loading the vertices and the segments).
  bool VerticesBelow(int vertexCount) const;

  // Record: count, then per segment start and end index (int32). A load refuses a
  // negative index.
  void Serialize(CArchive& ar, int schema);

 private:
  std::int32_t count_ = 0;
  float minHeight_ = 0.0f;
  float maxHeight_ = 0.0f;
  std::vector<std::int32_t> starts_;
  std::vector<std::int32_t> ends_;
};

// One triangulation edge between two digital-map nodes.
class CTriLineZokusei {
 public:
  CTriLineZokusei() = default;
  CTriLineZokusei(int start, int end) : start_(start), end_(end) {}
  int GetStart() const { return start_; }
  int GetEnd() const { return end_; }
  void SetStart(int node) { start_ = node; }
  void SetEnd(int node) { end_ = node; }

  // Record: start node int32, end node int32.
  void Serialize(CArchive& ar, int schema);

 private:
  std::int32_t start_ = 0;
  std::int32_t end_ = 0;
};

// The edges of the node triangulation.
class CTriLine {
 public:
  int GetCount() const { return count_; }
  void SetCount(int n) { count_ = n; }
  void Alloc();
  void Free();
  CTriLineZokusei GetAt(int i) const;  // edge (0, 0) outside
  void SetAt(int i, const CTriLineZokusei& edge);

  // Whether every edge joins nodes below nodeCount (checked by the owner after
  // loading the digital map and the edges).
  bool NodesBelow(int nodeCount) const;

  // Record: count, then the edge records. A load refuses a negative node index.
  void Serialize(CArchive& ar, int schema);

 private:
  std::int32_t count_ = 0;
  std::vector<CTriLineZokusei> edges_;
};
