/*
 * Tests CGamen, the world-to-device transform, with the free screen-mapping, fitting and axis-tick
 * helpers. Device y counts down the page, so a world y is measured up from the device's bottom
 * edge. Device coordinates are truncated toward zero and clamped near the device. The tests call
 * the setters first, then read the mapping or the fitted scales.
 */
#include "viewer/core/gamen.h"

#include <gtest/gtest.h>

#include <cmath>

namespace brel::viewer {
namespace {

TEST(Gamen, NewTransformMapsTheOriginToTheCentre) {
  CGamen g;
  g.SetDeviceSize(20000, 20000);
  int x, y;
  g.WorldToDevice(0, 0, &x, &y);
  EXPECT_EQ(x, 10000);
  EXPECT_EQ(y, 10000);
  g.SetDeviceSize(500, 300);
  g.SetCenter(100, 50);
  g.SetScale(2);
  // World (3, 4) lands at x = 100 + 3 * 2 = 106 and, counted up from the bottom, at 50 + 4 * 2 =
  // 58, so y = 300 - 58.
  g.WorldToDevice(3, 4, &x, &y);
  EXPECT_EQ(x, 106);
  EXPECT_EQ(y, 300 - 58);
}

TEST(Gamen, QuarterTurnMovesEastDownThePage) {
  double ox, oy;
  WorldToScreen(6, 2, 5, 2, 0.0, 1.0, 3.0, 100, 200, &ox, &oy);
  EXPECT_DOUBLE_EQ(ox, 100);
  EXPECT_DOUBLE_EQ(oy, 197);
  WorldToScreenXY(6, 3, 5, 2, 1.0, 0.0, 3.0, 100, 200, 2.0, 0.5, &ox, &oy);
  EXPECT_DOUBLE_EQ(ox, 106);
  EXPECT_DOUBLE_EQ(oy, 201.5);
}

TEST(Gamen, DeviceCoordinatesTruncateTowardZero) {
  CGamen g;
  g.SetCenter(0, 0);
  g.SetDeviceSize(0, 0);
  int x, y;
  // Truncation, not rounding down: 10.9 gives 10, -0.5 gives 0 and -1.5 gives -1.
  for (auto [wx, want] : {std::pair{10.9, 10}, {-0.5, 0}, {-1.5, -1}}) {
    g.WorldToDevice(wx, 0, &x, &y);
    EXPECT_EQ(x, want) << wx;
  }
  g.SetScaleX(2.0);
  // With X scale 2, 10.9 becomes 21.8 and truncates to 21. WorldToDeviceScaled with factor 3 gives
  // 32.7, so 32.
  g.WorldToDeviceXY(10.9, 0, &x, &y);
  EXPECT_EQ(x, 21);
  g.WorldToDeviceScaled(10.9, 0, 3.0, 1.0, &x, &y);
  EXPECT_EQ(x, 32);
}

// Points far off the device or NaN were converted to int as they were (undefined).
TEST(Gamen, FarAndNonFinitePointsAreHeldNearTheDevice) {
  CGamen g;
  g.SetDeviceSize(100, 100);
  g.SetCenter(50, 50);
  int x = 1, y = 1;
  // A magnitude of 1e300 is clamped to 1 << 24 on both axes instead of being converted to int
  // directly.
  g.WorldToDevice(1e300, -1e300, &x, &y);
  EXPECT_EQ(x, 1 << 24);
  EXPECT_EQ(y, 1 << 24);  // the page runs downwards
  g.WorldToDevice(std::nan(""), 0, &x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);  // the turn mixes x into y
}

TEST(Gamen, Fitting) {
  struct Case {
    CPointD a, b;
    int fill;
    double scale, unitXY;
  };
  // Fill 0 fits the larger extent with a 0.7 margin: 400 / 100 * 0.7 = 2.8, and a box 400 high
  // gives 0.7. Fill 1 fits the smaller extent, 400 / 50 = 8. FitScaleXY returns the plain 400 /
  // 100 = 4.
  for (const Case& c : {Case{{0, 0}, {100, 50}, 0, 2.8, 1.0 / 400}, Case{{0, 0}, {100, 50}, 1, 8, 1.0 / 800},
                        Case{{0, 0}, {0.0005, 400}, 0, 0.7, 1.0 / 400}}) {
    CGamen g;
    EXPECT_NEAR(g.FitScale(c.a, c.b, {0, 0}, {400, 400}, c.fill), c.scale, 1e-12);
    EXPECT_NEAR(g.GetScale(), c.scale, 1e-12);
    g.FitScaleXY(c.a, c.b, {0, 0}, {400, 400}, c.fill);
    EXPECT_NEAR(g.GetUnitFactor(), c.unitXY, 1e-15);
  }
  CGamen g;
  EXPECT_DOUBLE_EQ(g.FitScaleXY({0, 0}, {100, 50}, {0, 0}, {400, 400}, 0), 4.0);
}

TEST(NiceAxisScale, AutomaticAndGivenPitches) {
  struct Case {
    int autoPitch;
    double min, max, pitchIn, pitch;
    int count;
    double start;
  };
  // A range of 0.30000000000000004 gives the same count as 0.2, so a tiny floating excess adds no
  // tick, while 0.31 adds one. A minimum of 0.05 starts the ticks at 0.1.
  for (const Case& c : {Case{1, 0, 1, 0, 0.1, 10, 0}, Case{1, 0, 7.3, 0, 1, 8, 0}, Case{1, 0.05, 1, 0, 0.1, 9, 0.1},
                        Case{1, 0, 0.2, 0, 0.1, 3, 0}, Case{1, 0, 0.30000000000000004, 0, 0.1, 3, 0},
                        Case{1, 0, 0.31, 0, 0.1, 4, 0}, Case{1, 0, 230, 0, 25, 10, 0}, Case{1, 0, 0.9, 0, 0.1, 9, 0},
                        Case{0, 1, 9, 2, 2, 3, 2}, Case{0, 0, 10, 2.5, 2.5, 4, 0},
                        // a pitch that is not positive, or one giving thousands
                        // of ticks, falls back to the automatic choice
                        Case{0, 0, 1, 0, 0.1, 10, 0}, Case{0, 0, 1, -1, 0.1, 10, 0}, Case{0, 0, 1, 1e-9, 0.1, 10, 0}}) {
    double pitch = c.pitchIn, start, end;
    int count;
    NiceAxisScale(c.autoPitch, c.min, c.max, &pitch, &count, &start, &end);
    EXPECT_DOUBLE_EQ(pitch, c.pitch) << c.min << " " << c.max;
    EXPECT_EQ(count, c.count) << c.min << " " << c.max;
    EXPECT_DOUBLE_EQ(start, c.start) << c.min << " " << c.max;
    // The end always comes back as the given maximum.
    EXPECT_EQ(end, c.max);
  }
}

TEST(NiceAxisScale, RangeWithoutNumbersEnds) {
  double pitch = 0, start, end;
  int count;
  // A NaN maximum still returns, with the pitch falling back to 0.1.
  NiceAxisScale(1, 0, std::numeric_limits<double>::quiet_NaN(), &pitch, &count, &start, &end);
  EXPECT_EQ(pitch, 0.1);
}

}  // namespace
}  // namespace brel::viewer
