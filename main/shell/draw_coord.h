// The coordinate frame of the main view: world metres (X right, Y up) onto the
// view's logical canvas of kCanvasSize × kCanvasSize units (Y down) and back.
// A world point is moved so that the frame origin lands on the frame centre,
// turned clockwise on the screen by the frame angle, scaled, and flipped about
// kCanvasSize.
#pragma once

#include "main/model/points.h"

class CDrawCoord {
 public:
  static constexpr double kCanvasSize = 30000.0;

  void GetAngle(double& degrees) const { degrees = angle_; }
  void SetAngle(double degrees) { angle_ = degrees; }
  // The zoom's bounds, in logical units a metre. At the largest a millimetre (the
  // finest step of a stored coordinate) spans 100 units; at the smallest the
  // earth's circumference spans 400.
  static constexpr double kMinScale = 1e-5;
  static constexpr double kMaxScale = 1e5;

  double GetScale() const { return scale_; }
  // A scale that is not a positive finite number is refused (the frame keeps its
  // scale): every inverse transform divides by it. Any other is held within
  // [kMinScale, kMaxScale]: the zoom stops there.
  void SetScale(double scale);

  // The scale that fits the world box A-B into the window box C-D: mode 0 the
  // smaller axis ratio less a 10 % margin, any other mode the larger ratio. A world
  // extent below 0.001 counts as 1.0. The scale is stored (unless refused as by
  // SetScale, e.g. for a window of no area, or held within its bounds) and the
  // frame's scale is returned.
  double FitScale(CPointD worldA, CPointD worldB, CPointD windowC, CPointD windowD, int mode);

  void SetOrigin(double x, double y) { originX_ = x; originY_ = y; }
  void GetOrigin(double& x, double& y) const { x = originX_; y = originY_; }
  void SetCenter(int x, int y) { centerX_ = x; centerY_ = y; }
  void GetCenter(int& x, int& y) const { x = centerX_; y = centerY_; }

  // In place, not rounded.
  void WorldToLogical(double& x, double& y) const;
  void LogicalToWorld(double& x, double& y) const;
  // The logical position truncated toward zero (−0.7 gives 0).
  void WorldToPoint(double wx, double wy, int& lx, int& ly) const;
  // An integer logical point (a mouse position plus the scroll position).
  void PointToWorld(int lx, int ly, double& wx, double& wy) const;

  // The same transforms with every frame value given, for loops over many points
  // that take the cosine and sine once. WorldToLogicalEx wants the cosine and sine
  // of the angle, LogicalToWorldEx those of minus the angle and the frame scale.
  static void WorldToLogicalEx(double originX, double originY, int centerX, int centerY, double c, double s,
                               double scale, double& x, double& y);
  static void LogicalToWorldEx(double originX, double originY, int centerX, int centerY, double c, double s,
                               double scale, double& x, double& y);

  friend bool operator==(const CDrawCoord&, const CDrawCoord&) = default;

 private:
  double Radians() const;

  double originX_ = 0.0;
  double originY_ = 0.0;
  int centerX_ = 15000;
  int centerY_ = 15000;
  double angle_ = 0.0;
  double scale_ = 1.0;
};
