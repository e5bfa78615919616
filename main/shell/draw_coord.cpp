/*
 * Implements the view frame's scale handling and its world-logical transforms, both built on
 * WorldToPaper. The forward transform moves, turns and scales the point, then flips Y about
 * kCanvasSize. The backward one flips first, then calls WorldToPaper with centre and origin
 * swapped, the inverse scale and the negated angle.
 */
#include "main/shell/draw_coord.h"

#include <algorithm>
#include <cmath>

#include "main/model/geometry.h"
#include "platform/numbers.h"

namespace {


// Keeps FitScale from dividing by a world box of zero width.
double Extent(double a, double b) {
  double e = std::fabs(a - b);
  return e < 0.001 ? 1.0 : e;
}

}  // namespace

void CDrawCoord::SetScale(double scale) {
  if (std::isfinite(scale) && scale > 0.0) scale_ = std::clamp(scale, kMinScale, kMaxScale);
}

double CDrawCoord::FitScale(CPointD worldA, CPointD worldB, CPointD windowC, CPointD windowD, int mode) {
  double rx = std::fabs(windowC.x - windowD.x) / Extent(worldA.x, worldB.x);
  double ry = std::fabs(windowC.y - windowD.y) / Extent(worldA.y, worldB.y);
  // For a 1000-unit window over 500 m in x and 1000 m in y, rx is 2 and ry is 1, so mode 0 stores
  // 0.9 and any other mode stores 2.
  SetScale(mode == 0 ? 0.9 * std::min(rx, ry) : std::max(rx, ry));
  return scale_;
}

double CDrawCoord::Radians() const { return brel::Radians(angle_); }

void CDrawCoord::WorldToLogicalEx(double originX, double originY, int centerX, int centerY, double c, double s,
                                  double scale, double& x, double& y) {
  WorldToPaper(x, y, originX, originY, c, s, scale, centerX, centerY, x, y);
  y = kCanvasSize - y;
}

void CDrawCoord::LogicalToWorldEx(double originX, double originY, int centerX, int centerY, double c, double s,
                                  double scale, double& x, double& y) {
  y = kCanvasSize - y;
  // Passing the centre as the origin and the origin as the target undoes the forward shift.
  WorldToPaper(x, y, centerX, centerY, c, s, 1.0 / scale, originX, originY, x, y);
}

void CDrawCoord::WorldToLogical(double& x, double& y) const {
  double t = Radians();
  WorldToLogicalEx(originX_, originY_, centerX_, centerY_, std::cos(t), std::sin(t), scale_, x, y);
}

void CDrawCoord::LogicalToWorld(double& x, double& y) const {
  double t = -Radians();
  LogicalToWorldEx(originX_, originY_, centerX_, centerY_, std::cos(t), std::sin(t), scale_, x, y);
}

void CDrawCoord::WorldToPoint(double wx, double wy, int& lx, int& ly) const {
  WorldToLogical(wx, wy);
  lx = brel::TruncateToInt(wx);
  ly = brel::TruncateToInt(wy);
}

void CDrawCoord::PointToWorld(int lx, int ly, double& wx, double& wy) const {
  wx = lx;
  wy = ly;
  LogicalToWorld(wx, wy);
}
