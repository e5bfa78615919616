// Points of model space.
#pragma once

#include <vector>

#include "main/model/archive.h"

// Coordinates a point holds while it means "no point"; owners set them, the point
// itself never does.
inline constexpr double kUnsetCoordD = 99999999.999;
inline constexpr float kUnsetCoordF = 99999000.0f;

// A point of model space in metres.
class CPointD {
 public:
  CPointD() = default;
  CPointD(double px, double py) : x(px), y(py) {}
  friend bool operator==(const CPointD&, const CPointD&) = default;

  // Record: x double, y double.
  void Serialize(CArchive& ar, int schema);

  double x = 0.0;
  double y = 0.0;
};

// The compact point of grid nodes and contour vertices.
class CPointF {
 public:
  CPointF() = default;
  CPointF(float px, float py) : x(px), y(py) {}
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
