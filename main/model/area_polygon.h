// Inside test of area-frame points (grid nodes, contour vertices) against a closed
// polygon in model coordinates, as the area-editing commands use it.
#pragma once

#include "main/model/area_frame.h"
#include "main/model/points.h"

class AreaPolygonTest {
 public:
  // The computation area's frame and the polygon. A null or empty polygon
  // contains nothing.
  AreaPolygonTest(const AreaFrame& frame, const CPointList* polygon);

  // Whether the area-frame point, carried to the model by the frame, lies inside:
  // the summed-angle test answers 0 with the polygon's own winding as traversal
  // direction.
  bool Contains(const CPointF& p) const;

 private:
  const CPointList* polygon_;
  AreaFrame frame_;
  int reverse_ = -1;
  // Bounding box of the vertices: a point outside it sums to no turn at all, so
  // the box only saves the angle walk and never changes an answer.
  double minX_ = 0.0, maxX_ = -1.0, minY_ = 0.0, maxY_ = -1.0;
};
