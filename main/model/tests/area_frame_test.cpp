#include "main/model/area_frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "main/model/geometry.h"
#include "platform/numbers.h"

namespace {

constexpr double kRotations[] = {0.0, 30.0, 90.0, 270.0, 359.9};
const CPointD kOrigin{1234.5, -678.25};
// The origin itself (zero offsets), points on the world axes through it, a far
// one and one with fractions in both coordinates.
const CPointD kPoints[] = {{1234.5, -678.25}, {1334.5, -678.25}, {1234.5, -578.25},
                           {-3.75, 91.125},   {98765.4321, -45678.9}, {1234.6, -678.3}};

std::uint64_t Bits(double v) { return std::bit_cast<std::uint64_t>(v); }

// The frame's results to the last bit, sign of zero included, against the
// hand-written transforms it replaced: the edit steps and the status line turned
// a world click by minus the rotation, the grid and sheet boxes wrote the inverse
// turn out by hand. Screen pixels, picks and plot bytes depend on these bits.
TEST(AreaFrame, KeepsTheBitsOfTheTransformsItReplaced) {
  for (const double rotation : kRotations) {
    const AreaFrame frame(kOrigin, rotation);
    for (const CPointD& w : kPoints) {
      SCOPED_TRACE(testing::Message() << rotation << " degrees at " << w.x << ", " << w.y);
      const double a = brel::Radians(-rotation);
      CPointD click;
      WorldToPaper(w.x, w.y, kOrigin.x, kOrigin.y, std::cos(a), std::sin(a), 1.0, 0.0, 0.0, click.x, click.y);
      const CPointD p = frame.FromWorld(w.x, w.y);
      EXPECT_EQ(Bits(p.x), Bits(click.x));
      EXPECT_EQ(Bits(p.y), Bits(click.y));

      const double t = brel::Radians(rotation), c = std::cos(t), s = std::sin(t);
      const double dx = w.x - kOrigin.x, dy = w.y - kOrigin.y;
      // The box bounds only take part in comparisons and floors, where a zero's
      // sign cannot tell.
      const AreaBox box = frame.BoxOfWorld(w.x, w.x, w.y, w.y);
      EXPECT_EQ(box.uLow, dx * c - dy * s);
      EXPECT_EQ(box.vLow, dx * s + dy * c);

      CPointD drawn;
      WorldToPaper(p.x, p.y, 0.0, 0.0, c, s, 1.0, kOrigin.x, kOrigin.y, drawn.x, drawn.y);
      const CPointD back = frame.ToWorld(p.x, p.y);
      EXPECT_EQ(Bits(back.x), Bits(drawn.x));
      EXPECT_EQ(Bits(back.y), Bits(drawn.y));
    }
  }
}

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
