/*
 * Records the polygon's winding and its vertex bounding box once. Contains then carries each frame
 * point into the world, rejects it by the box, and only then walks the angles.
 */
#include "main/model/area_polygon.h"

#include <cmath>

#include "main/model/geometry.h"

AreaPolygonTest::AreaPolygonTest(const AreaFrame& frame, const CPointList* polygon)
    : polygon_(polygon), frame_(frame) {
  if (polygon == nullptr || polygon->GetCount() == 0) return;
  reverse_ = PolygonWinding(polygon);
  const CPointD first = polygon->GetAt(0);
  minX_ = maxX_ = first.x;
  minY_ = maxY_ = first.y;
  for (int i = 1; i < polygon->GetCount(); ++i) {
    const CPointD v = polygon->GetAt(i);
    minX_ = std::fmin(minX_, v.x);
    maxX_ = std::fmax(maxX_, v.x);
    minY_ = std::fmin(minY_, v.y);
    maxY_ = std::fmax(maxY_, v.y);
  }
}

bool AreaPolygonTest::Contains(const CPointF& p) const {
  const CPointD w = frame_.ToWorld(p.x, p.y);
  // The negated test also rejects a point with a NaN coordinate.
  if (!(w.x >= minX_ && w.x <= maxX_ && w.y >= minY_ && w.y <= maxY_)) return false;
  return PointInPointList(w.x, w.y, reverse_, polygon_) == 0;
}
