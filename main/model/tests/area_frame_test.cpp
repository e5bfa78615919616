#include "main/model/area_frame.h"

#include <gtest/gtest.h>

namespace {

constexpr double kRotations[] = {0.0, 30.0, 90.0, 270.0, 359.9};
const CPointD kOrigin{1234.5, -678.25};
// The origin itself (zero offsets), points on the world axes through it, a far
// one and one with fractions in both coordinates.
const CPointD kPoints[] = {{1234.5, -678.25}, {1334.5, -678.25}, {1234.5, -578.25},
                           {-3.75, 91.125},   {98765.4321, -45678.9}, {1234.6, -678.3}};

// The rotation turns the area's axes clockwise (at 90 degrees u points toward
// −Y and v toward +X), the two directions undo each other, and the box of a
// world box holds the frame position of every point inside it.
TEST(AreaFrame, DirectionsUndoEachOtherAndTheBoxHoldsTheWorldBox) {
  const AreaFrame quarter(CPointD(100.0, 50.0), 90.0);
  const CPointD w = quarter.ToWorld(3.0, 4.0);
  EXPECT_NEAR(w.x, 104.0, 1e-12);
  EXPECT_NEAR(w.y, 47.0, 1e-12);
  for (const double rotation : kRotations) {
    SCOPED_TRACE(rotation);
    const AreaFrame frame(kOrigin, rotation);
    for (const CPointD& q : kPoints) {
      const CPointD p = frame.FromWorld(q.x, q.y), back = frame.ToWorld(p.x, p.y);
      EXPECT_NEAR(back.x, q.x, 1e-9);
      EXPECT_NEAR(back.y, q.y, 1e-9);
    }
    const AreaBox box = frame.BoxOfWorld(1000.0, 1500.0, -900.0, -600.0);
    for (const double x : {1000.0, 1200.0, 1500.0})
      for (const double y : {-900.0, -750.0, -600.0}) {
        const CPointD p = frame.FromWorld(x, y);
        EXPECT_TRUE(p.x >= box.uLow - 1e-9 && p.x <= box.uHigh + 1e-9 && p.y >= box.vLow - 1e-9 &&
                    p.y <= box.vHigh + 1e-9)
            << x << ", " << y;
      }
  }
}

}  // namespace
