// Line elements, terrain blocks and the land outlines derived from them.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "main/model/archive.h"
#include "main/model/content_stamp.h"
#include "main/model/points.h"
#include "main/model/slot_table.h"

// Classes of line elements.
enum LineClass : int { kPlainLine = 0, kTerrainLine = 1, kDepthLine = 2, kAuxiliaryLine = 3 };

// Boundary modes of terrain and auxiliary lines.
enum BoundaryMode : int { kGroundHeightLine = 0, kBoundaryValid = 1, kBoundaryInvalid = 2 };

// One line element between two survey points; the start is the end with the lower
// point index. The two positions are copies of the points' positions, filled by the
// document, and are not stored.
class CLineZokusei {
 public:
  CPointD GetStartPoint() const { return start_; }
  CPointD GetEndPoint() const { return end_; }
  void SetStartPoint(double x, double y) { start_ = CPointD(x, y); }
  void SetEndPoint(double x, double y) { end_ = CPointD(x, y); }
  int GetStartIndex() const { return startIndex_; }
  void SetStartIndex(int i) { startIndex_ = i; }
  int GetEndIndex() const { return endIndex_; }
  void SetEndIndex(int i) { endIndex_ = i; }
  // −1 marks a free slot, >= 0 a line in use.
  int GetState() const { return state_; }
  void SetState(int state) { state_ = state; }
  int GetBoundaryMode() const { return boundaryMode_; }
  void SetBoundaryMode(int mode) { boundaryMode_ = mode; }
  // 0..9, index into the project's reflectivity and line-style tables.
  int GetReflectionKind() const { return reflectionKind_; }
  void SetReflectionKind(int kind) { reflectionKind_ = kind; }
  // 0..1.
  double GetTransmissivity() const { return transmissivity_; }
  void SetTransmissivity(double t) { transmissivity_ = t; }
  // Ground height in metres that a depth line carries.
  double GetLineHeight() const { return lineHeight_; }
  void SetLineHeight(double h) { lineHeight_ = h; }
  int GetLineClass() const { return lineClass_; }
  void SetLineClass(int c) { lineClass_ = c; }

  // Record (40 bytes): start index, end index, state, boundary mode, reflection
  // kind (int32 each), transmissivity, line height (double), line class (int32).
  void Serialize(CArchive& ar, int schema);

 private:
  CPointD start_;
  CPointD end_;
  int startIndex_ = -1;
  int endIndex_ = -1;
  int state_ = -1;
  int boundaryMode_ = 0;
  int reflectionKind_ = 0;
  double transmissivity_ = 0.0;
  double lineHeight_ = 0.0;
  int lineClass_ = kPlainLine;
};

// The document's table of line elements, in the slot scheme of the point table.
class CLine {
 public:
  static constexpr int kInitialSlots = 5000;
  static constexpr int kGrowthStep = 1000;
  static constexpr std::size_t kRecordBytes = 40;

  CLine() = default;
  CLine(const CLine&) = delete;
  CLine& operator=(const CLine&) = delete;

  void RemoveAll() { slots_.RemoveAll(); }
  int GetCount() const { return slots_.GetCount(); }
  int GetCapacity() const { return slots_.GetCapacity(); }
  // Only stores the number.
  void SetCapacity(int n) { slots_.SetCapacity(n); }
  // Copies in and out of slot i (0 <= i < slot count, else std::out_of_range).
  CLineZokusei GetAt(int i) const { return slots_.GetAt(i); }
  void SetAt(int i, const CLineZokusei& line) { slots_.SetAt(i, line); }
  bool Grow() { return slots_.Grow(); }
  // Hears of every slot whose element is deleted or newly taken, -1 for all.
  void WatchSlots(std::function<void(int slot)> watcher) { slots_.Watch(std::move(watcher)); }

  // Slot of the line in use nearest to (x, y), measured to the foot of the
  // perpendicular when it lies on the line, else to the nearer end; −1 when there is
  // none. Of equally near lines the highest slot wins.
  int FindNearLine(double x, double y) const;
  // The same over the lines whose class passes the filter: 0 plain or depth, 1 depth,
  // 2 plain or terrain, 3 terrain, 4 plain or auxiliary, 5 auxiliary, other values
  // every class.
  int FindNearLineOfClass(double x, double y, int filter) const;
  // Every line that passes the filter within `reach` of (x, y), measured so,
  // nearest first (of equally near lines the highest slot first).
  std::vector<int> FindLinesOfClassWithin(double x, double y, int filter, double reach) const;
  // −1 when a line in use joins points a and b (either way round), else 0.
  int CheckDuplicate(int a, int b) const;
  // Stores a line in the lowest free slot (growing a full table), the end with the
  // lower point index first, and returns the slot. Duplicates are not refused here.
  int AddLine(double x1, double y1, double x2, double y2, int state, int boundaryMode, int reflectionKind,
              double transmissivity, double lineHeight, int lineClass, int pointIndex1, int pointIndex2);
  bool DeleteLine(int i);

  // Calls f(slot, line) for every line in use, in slot order.
  template <class F>
  void ForEachInUse(F&& f) const { slots_.ForEachInUse(f); }

  // Record: used count, slot count, growth step, then (slot, line) for every line in
  // use. The positions stay (0, 0) after a load until the document fills them.
  void Serialize(CArchive& ar, int schema) { slots_.Serialize(ar, schema, kRecordBytes); }

 private:
  template <class Accept>
  int FindNearest(double x, double y, Accept accept) const;

  SlotTable<CLineZokusei> slots_{kInitialSlots, kGrowthStep};
};

// One terrain block: a point on the land side of a terrain line.
class CBlockZokusei {
 public:
  CPointD GetPoint() const { return point_; }
  void SetPoint(double x, double y) { point_ = CPointD(x, y); }
  // Record (16 bytes): the point.
  void Serialize(CArchive& ar, int schema) { point_.Serialize(ar, schema); }

 private:
  CPointD point_;
};

// The terrain blocks, a dense list.
class CBlock {
 public:
  static constexpr int kInitialCapacity = 10;
  static constexpr int kGrowthStep = 10;
  static constexpr std::size_t kRecordBytes = 16;

  CBlock() = default;
  CBlock(const CBlock&) = delete;
  CBlock& operator=(const CBlock&) = delete;

  void RemoveAll();
  int GetCount() const { return static_cast<int>(blocks_.size()); }
  // Copy of block i (0 <= i < count, else std::out_of_range).
  CBlockZokusei GetAt(int i) const { return blocks_.at(static_cast<std::size_t>(i)); }
  int GetCapacity() const { return capacity_; }
  // Only stores the number.
  void SetCapacity(int n) { capacity_ = n; }
  // Capacity += growth step; false, nothing changed, when that would not enlarge it.
  bool Grow();
  // Index of the nearest block (the lowest of equally near ones), −1 for none.
  int FindNearBlock(double x, double y) const;
  // Appends a block and returns the new count.
  int AddBlock(double x, double y);
  // Removes block i; the later ones move down.
  void DeleteBlock(int i);

  // Record: count, capacity, growth step (int32 each), then count block records.
  void Serialize(CArchive& ar, int schema);

 private:
  std::vector<CBlockZokusei> blocks_;
  int capacity_ = kInitialCapacity;
  int growth_ = kGrowthStep;
};

// Land outlines of the terrain blocks, as the depth computation leaves them. Each
// outline is a closed ring: its last vertex repeats its first.
class CBlkXY {
 public:
  CBlkXY() = default;
  CBlkXY(const CBlkXY&) = delete;
  CBlkXY& operator=(const CBlkXY&) = delete;

  int GetCount() const { return count_; }
  // Only stores the number; AllocOutlines applies it.
  void SetCount(int n) {
    count_ = n;
    stamp_.Touch();
  }
  // Makes count empty outlines (nothing for a count <= 0).
  void AllocOutlines();
  // The outlines that exist, which a count set afterwards does not change.
  int GetAllocatedCount() const { return static_cast<int>(outlines_.size()); }
  // Outline i's vertex count; the setter only stores the number.
  int GetPointCount(int i) const { return outlines_.at(static_cast<std::size_t>(i)).count; }
  void SetPointCount(int i, int n) {
    outlines_.at(static_cast<std::size_t>(i)).count = n;
    stamp_.Touch();
  }
  // Gives outline i vertex-count points (0, 0).
  void AllocPoints(int i);
  // Copies outline i's vertex-count points from source, which must hold as many.
  void SetPoints(int i, std::span<const CPointD> source);
  std::span<const CPointD> GetPoints(int i) const { return outlines_.at(static_cast<std::size_t>(i)).points; }
  // What the outlines hold, which is what is drawn and written: the outlines
  // that exist up to the count, and of outline i (below HeldCount) the vertices
  // that exist up to its vertex count.
  int HeldCount() const;
  std::span<const CPointD> HeldPoints(int i) const;
  // Frees every outline; the count stays, callers set it afterwards.
  void RemoveAll() {
    outlines_.clear();
    stamp_.Touch();
  }
  // Changes with every change of the outlines (see ContentStamp).
  ContentStamp::Value Stamp() const { return stamp_.Get(); }

  // Record: outline count (int32), then per outline its vertex count (int32) and
  // that many points.
  void Serialize(CArchive& ar, int schema);

 private:
  struct Outline {
    int count = 0;
    std::vector<CPointD> points;
  };
  int count_ = 0;
  std::vector<Outline> outlines_;
  ContentStamp stamp_;
};
