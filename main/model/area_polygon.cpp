#include "main/model/area_polygon.h"

#include <cmath>

#include "main/model/geometry.h"
#include "platform/numbers.h"

AreaPolygonTest::AreaPolygonTest(const CPointD& origin, double angle, const CPointList* polygon)
    : polygon_(polygon), origin_(origin) {
  const double theta = brel::Radians(-angle);
  c_ = std::cos(theta);
  s_ = std::sin(theta);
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
  double x = 0.0;
  double y = 0.0;
  WorldToPaper(p.x, p.y, 0.0, 0.0, c_, s_, 1.0, origin_.x, origin_.y, x, y);
  if (!(x >= minX_ && x <= maxX_ && y >= minY_ && y <= maxY_)) return false;
  return PointInPointList(x, y, reverse_, polygon_) == 0;
}
