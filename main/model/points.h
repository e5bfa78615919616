// Points of model space.
#pragma once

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
