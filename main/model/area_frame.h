// The computation area's own frame: (u, v) in metres from the area origin along
// the area's axes. The area rotation (degrees) carries a frame point into the
// world and a world point back; the screen layers, the edit steps and the
// document's texts that work in the frame go through this one type, so that a
// node, its drawing and a click on it agree to the last bit. The plot and the
// digital-map interval dialog keep their own turn (AreaToWorld, BasePointShown):
// they convert degrees by one constant factor, which rounds differently.
#pragma once

#include "main/model/points.h"

class CBrel_WinDoc;

// A box in the area's frame.
struct AreaBox {
  double uLow, uHigh, vLow, vHigh;
};

class AreaFrame {
 public:
  // The document's computation area: its origin and the area rotation.
  explicit AreaFrame(const CBrel_WinDoc& doc);
  AreaFrame(CPointD origin, double rotationDegrees);

  // (u, v) to world: X = u·c + v·s + X0, Y = v·c − u·s + Y0 (c, s of the rotation).
  CPointD ToWorld(double u, double v) const;
  // World to (u, v), the inverse: the same turn by minus the rotation, about the origin.
  CPointD FromWorld(double x, double y) const;
  // The frame box that holds the world box xLow..xHigh × yLow..yHigh.
  AreaBox BoxOfWorld(double xLow, double xHigh, double yLow, double yHigh) const;

  // For code that composes the frame with a further turn of its own.
  CPointD Origin() const { return origin_; }
  double Cos() const { return c_; }
  double Sin() const { return s_; }

 private:
  CPointD origin_;
  double c_, s_;
};
