// Inside test of area-frame points (grid nodes, contour vertices) against a closed
// polygon in model coordinates, as the area-editing commands use it.
#pragma once

#include "main/model/points.h"

class AreaPolygonTest {
 public:
  // The area origin (X0, Y0), an angle a in degrees (callers pass minus the area
  // rotation) and the polygon. A null or empty polygon contains nothing.
  AreaPolygonTest(const CPointD& origin, double angle, const CPointList* polygon);

  // Whether the area-frame point (x, y), carried to the model as
  // (x cos a - y sin a + X0, x sin a + y cos a + Y0), lies inside: the summed-angle
  // test answers 0 with the polygon's own winding as traversal direction.
  bool Contains(const CPointF& p) const;

 private:
  const CPointList* polygon_;
  CPointD origin_;
  double c_ = 1.0;
  double s_ = 0.0;
  int reverse_ = -1;
  // Bounding box of the vertices: a point outside it sums to no turn at all, so
  // the box only saves the angle walk and never changes an answer.
  double minX_ = 0.0, maxX_ = -1.0, minY_ = 0.0, maxY_ = -1.0;
};
