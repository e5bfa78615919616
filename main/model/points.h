// Points of model space.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "main/model/archive.h"
#include "main/model/slot_table.h"

// Coordinates a point holds while it means "no point"; owners set them, the point
// itself never does.
inline constexpr double kUnsetCoordD = 99999999.999;
inline constexpr float kUnsetCoordF = 99999000.0f;

// A point of model space in metres.
class CPointD {
 public:
  constexpr CPointD() = default;
  constexpr CPointD(double px, double py) : x(px), y(py) {}
  friend bool operator==(const CPointD&, const CPointD&) = default;

  // Record: x double, y double.
  void Serialize(CArchive& ar, int schema);

  double x = 0.0;
  double y = 0.0;
};

// True when both coordinates are numbers a record can hold (StorableNumber).
bool StorablePoint(const CPointD& p);

// The compact point of grid nodes and contour vertices.
class CPointF {
 public:
  constexpr CPointF() = default;
  constexpr CPointF(float px, float py) : x(px), y(py) {}
  friend bool operator==(const CPointF&, const CPointF&) = default;

  // Record: x float, y float.
  void Serialize(CArchive& ar, int schema);

  float x = 0.0f;
  float y = 0.0f;
};

// A polygon's vertices in order. A finished polygon is closed: its last vertex
// repeats its first. It has no record of its own; its owners store the vertices.
class CPointList {
 public:
  // A place in the list; kNoPosition after the last (or before the first) vertex.
  using Position = int;
  static constexpr Position kNoPosition = -1;

  CPointList() = default;
  explicit CPointList(const CPointD& first) : vertices_{first} {}

  int GetCount() const { return static_cast<int>(vertices_.size()); }
  void AddTail(const CPointD& p) { vertices_.push_back(p); }
  Position GetHeadPosition() const { return vertices_.empty() ? kNoPosition : 0; }
  Position GetTailPosition() const { return GetCount() - 1; }
  // Copies of the first and last vertex; (0, 0) for an empty list.
  CPointD GetHead() const { return GetAt(0); }
  CPointD GetTail() const { return GetAt(GetCount() - 1); }
  // The vertex at pos, moving pos to the next (previous) vertex.
  CPointD GetNext(Position& pos) const;
  CPointD GetPrev(Position& pos) const;
  // Vertex i in list order; (0, 0) when i is out of range.
  CPointD GetAt(int i) const;

 private:
  std::vector<CPointD> vertices_;
};

// One survey point: a vertex of the line elements, with the ground height there.
class CSokutenZokusei {
 public:
  static constexpr int kMaxLinks = 8;

  CSokutenZokusei() { ClearLinks(); }

  CPointD GetPoint() const { return position_; }
  void SetPoint(double x, double y) { position_ = CPointD(x, y); }
  // −1 marks a free slot, a value >= 0 a point in use.
  int GetState() const { return state_; }
  void SetState(int state) { state_ = state; }
  // Ground height in metres.
  double GetHeight() const { return height_; }
  void SetHeight(double height) { height_ = height; }
  void SetName(const brel::Cp932String& name) { name_ = name; }

  // Slot indices of the line elements ending here; −1 for i outside 0..7 or unused.
  int GetLink(int i) const { return i >= 0 && i < kMaxLinks ? links_[static_cast<std::size_t>(i)] : -1; }
  int GetLinkCount() const { return linkCount_; }
  void ClearLinks();
  // False, and nothing changes, when the point already holds eight links.
  bool AddLink(int line);

  // Record (28 bytes): position, state int32, height double. Name and links are
  // kept in memory only.
  void Serialize(CArchive& ar, int schema);

 private:
  CPointD position_{kUnsetCoordD, kUnsetCoordD};
  brel::Cp932String name_;
  int state_ = -1;
  std::array<int, kMaxLinks> links_{};
  int linkCount_ = 0;
  double height_ = 0.0;
};

// The document's table of survey points. Points keep their slot for life; line
// elements, links and dialogs refer to them by slot index.
class CSokuten {
 public:
  static constexpr int kInitialSlots = 5000;
  static constexpr int kGrowthStep = 1000;
  static constexpr std::size_t kRecordBytes = 28;

  CSokuten() = default;
  CSokuten(const CSokuten&) = delete;
  CSokuten& operator=(const CSokuten&) = delete;

  // Back to a fresh table.
  void RemoveAll();
  // The used count; the setter only stores the number.
  int GetCount() const { return slots_.GetCount(); }
  void SetCount(int n) { slots_.SetCount(n); }
  // The slot count; the setter only stores the number, Allocate applies it.
  int GetCapacity() const { return slots_.GetCapacity(); }
  void SetCapacity(int n) { slots_.SetCapacity(n); }
  // Every slot becomes a fresh record.
  void Allocate() { slots_.Allocate(); }
  // Copies in and out of slot i (0 <= i < slot count, else std::out_of_range).
  CSokutenZokusei GetAt(int i) const { return slots_.GetAt(i); }
  void SetAt(int i, const CSokutenZokusei& point) { slots_.SetAt(i, point); }
  // Adds growth-step slots, keeping the old ones; false when that is impossible.
  bool Grow() { return slots_.Grow(); }
  // Hears of every slot whose element is deleted or newly taken, -1 for all.
  void WatchSlots(std::function<void(int slot)> watcher) { slots_.Watch(std::move(watcher)); }

  // Scratch corners of the view's fit commands; not stored.
  CPointD GetExtentMin() const { return extentMin_; }
  CPointD GetExtentMax() const { return extentMax_; }
  void SetExtentMin(const CPointD& p) { extentMin_ = p; }
  void SetExtentMax(const CPointD& p) { extentMax_ = p; }

  // Slot of the nearest point lying strictly within tol of (x, y), or −1; of equally
  // near points the lowest slot wins.
  int FindNearPoint(double x, double y, double tol) const;
  // Slot of the nearest point, or −1 for an empty table; ties as above.
  int FindNearestPoint(double x, double y) const;
  // Stores the point in the lowest free slot (growing a full table) and returns it.
  int AddPoint(double x, double y, int state, double height, const brel::Cp932String& name);
  // Frees slot i; its lines must be gone already.
  bool DeletePoint(int i);

  // Calls f(slot, point) for every point in use, in slot order.
  template <class F>
  void ForEachInUse(F&& f) const { slots_.ForEachInUse(f); }

  // Record: used count, slot count, growth step, then (slot, point) for every
  // point in use. Throws ArchiveError on a damaged record, the table unchanged.
  void Serialize(CArchive& ar, int schema) { slots_.Serialize(ar, schema, kRecordBytes); }

 private:
  SlotTable<CSokutenZokusei> slots_{kInitialSlots, kGrowthStep};
  static constexpr CPointD kFreshExtentMin{-999999.999, -999999.999};
  static constexpr CPointD kFreshExtentMax{999999.999, 999999.999};
  CPointD extentMin_ = kFreshExtentMin;
  CPointD extentMax_ = kFreshExtentMax;
};
