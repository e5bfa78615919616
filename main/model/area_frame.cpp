#include "main/model/area_frame.h"

#include <algorithm>
#include <cmath>

#include "main/model/document.h"
#include "main/model/geometry.h"
#include "platform/numbers.h"

AreaFrame::AreaFrame(const CBrel_WinDoc& doc) : AreaFrame(doc.m_CalArea.GetOrigin(), doc.m_Inf.m_dAreaRotation) {}

AreaFrame::AreaFrame(CPointD origin, double rotationDegrees)
    : origin_(origin), c_(std::cos(brel::Radians(rotationDegrees))), s_(std::sin(brel::Radians(rotationDegrees))) {}

CPointD AreaFrame::ToWorld(double u, double v) const {
  CPointD w;
  WorldToPaper(u, v, 0.0, 0.0, c_, s_, 1.0, origin_.x, origin_.y, w.x, w.y);
  return w;
}

// The cosine of minus an angle is its cosine and the sine is its sine negated,
// to the bit (the conversion to radians and the library's cos and sin are odd
// and even exactly), so this is the turn by minus the rotation.
CPointD AreaFrame::FromWorld(double x, double y) const {
  CPointD a;
  WorldToPaper(x, y, origin_.x, origin_.y, c_, -s_, 1.0, 0.0, 0.0, a.x, a.y);
  return a;
}

AreaBox AreaFrame::BoxOfWorld(double xLow, double xHigh, double yLow, double yHigh) const {
  AreaBox box{HUGE_VAL, -HUGE_VAL, HUGE_VAL, -HUGE_VAL};
  for (const double x : {xLow, xHigh})
    for (const double y : {yLow, yHigh}) {
      const CPointD a = FromWorld(x, y);
      box = {std::min(box.uLow, a.x), std::max(box.uHigh, a.x), std::min(box.vLow, a.y), std::max(box.vHigh, a.y)};
    }
  return box;
}
