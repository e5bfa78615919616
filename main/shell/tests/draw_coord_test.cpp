/*
 * Checks CDrawCoord, which maps world coordinates to the logical canvas and back through an
 * origin, a centre, a turn and a scale. A Frame carries these settings, and Make applies them
 * through the setters. Each test then compares a kind of conversion with values worked by hand:
 * forward, inverse, integer points and the explicit-parameter forms. The last tests check the
 * scale fitting and the refusal of unusable scales.
 */
#include "main/shell/draw_coord.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/numbers.h"

namespace {

// The four settings of a CDrawCoord, in the order Make applies them; the centre is in whole
// logical units.
struct Frame {
  double originX, originY;
  int centerX, centerY;
  double angle, scale;
};

CDrawCoord Make(const Frame& f) {
  CDrawCoord coord;
  coord.SetOrigin(f.originX, f.originY);
  coord.SetCenter(f.centerX, f.centerY);
  coord.SetAngle(f.angle);
  coord.SetScale(f.scale);
  return coord;
}

// The settings a new CDrawCoord starts with, as the first test checks.
constexpr Frame kDefaultFrame{0.0, 0.0, 15000, 15000, 0.0, 1.0};

TEST(DrawCoord, StartsAtTheCanvasCentreWithoutTurnOrScale) {
  CDrawCoord coord;
  double x, y, angle;
  int cx, cy;
  coord.GetOrigin(x, y);
  coord.GetCenter(cx, cy);
  coord.GetAngle(angle);
  EXPECT_EQ(x, 0.0);
  EXPECT_EQ(y, 0.0);
  EXPECT_EQ(cx, 15000);
  EXPECT_EQ(cy, 15000);
  EXPECT_EQ(angle, 0.0);
  EXPECT_EQ(coord.GetScale(), 1.0);
}

// Expected positions worked by hand: on the screen the world turns clockwise by
// the angle (at 90 degrees world X points down, world Y to the right), and the
// logical Y grows downwards.
TEST(DrawCoord, WorldToLogicalPlacesPointsOnTheCanvas) {
  // Cases traced through the mapping: the logical Y is mirrored against 30000. With the default
  // frame, world (10, 20) gives X = 15000 + 10 and Y = 30000 − (15000 + 20) = 14980. With the
  // centre at (700, 900), the origin lands on (700, 30000 − 900).
  struct Case {
    const char* what;
    Frame frame;
    double wx, wy;
    double lx, ly;
  } cases[] = {
      {"up is a smaller logical Y", kDefaultFrame, 10, 20, 15010, 14980},
      {"90: world X points down", {0, 0, 15000, 15000, 90, 1}, 10, 0, 15000, 15010},
      {"90: world Y points right", {0, 0, 15000, 15000, 90, 1}, 0, 10, 15010, 15000},
      {"270: world X points up", {0, 0, 15000, 15000, 270, 1}, 10, 0, 15000, 14990},
      {"270: world Y points left", {0, 0, 15000, 15000, 270, 1}, 0, 10, 14990, 15000},
      {"33.3, scale 2, origin moved", {100, 200, 1000, 2000, 33.3, 2}, 110, 200, 1016.7161472273654,
       28010.98045635996},
      {"180, scale 0.5", {-50, 40, 0, 30000, 180, 0.5}, -40, 60, -5, 10},
      {"the origin lands on the centre", {123.4, -56.7, 700, 900, 33.3, 7}, 123.4, -56.7, 700, 29100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDrawCoord coord = Make(c.frame);
    double x = c.wx, y = c.wy;
    coord.WorldToLogical(x, y);
    EXPECT_NEAR(x, c.lx, 1e-9);
    EXPECT_NEAR(y, c.ly, 1e-9);
  }
}

TEST(DrawCoord, LogicalToWorldUndoesWorldToLogical) {
  // A negative turn of more than a full circle (−725.5) and scales far below and above 1 must all
  // round-trip. The tolerance grows with the size of the coordinate, so large points are held to a
  // relative error.
  const double angles[] = {0, 90, 270, 33.3, -725.5};
  const double scales[] = {1, 0.013, 250};
  const double points[][2] = {{0, 0}, {10, 20}, {-3456.789, 12.5}, {98765.4, -4321.0}};
  for (double angle : angles)
    for (double scale : scales)
      for (const auto& p : points) {
        SCOPED_TRACE(testing::Message() << "angle " << angle << " scale " << scale << " point " << p[0] << ","
                                        << p[1]);
        CDrawCoord coord = Make({512.25, -77.5, 14000, 16000, angle, scale});
        double x = p[0], y = p[1];
        coord.WorldToLogical(x, y);
        coord.LogicalToWorld(x, y);
        EXPECT_NEAR(x, p[0], 1e-9 * (1 + std::fabs(p[0])));
        EXPECT_NEAR(y, p[1], 1e-9 * (1 + std::fabs(p[1])));
      }
}

TEST(DrawCoord, IntegerPointsTruncateTowardZero) {
  // With zero origin, centre and turn at scale 1, logical X equals world X and logical Y is 30000
  // less world Y. So −0.7 goes to 0, and 30001.6 gives −1.6, which goes to −1, both toward zero.
  // 1e12 and −1e12 give values beyond int on both axes and saturate at 2147483647.
  CDrawCoord coord = Make({0, 0, 0, 0, 0, 1});
  struct Case {
    double wx, wy;
    int lx, ly;
  } cases[] = {
      {-0.7, 30000 - 2.9, 0, 2},
      {-1.3, 30000 + 1.6, -1, -1},
      {4.99, 30000 - 7.01, 4, 7},
      {1e12, -1e12, 2147483647, 2147483647},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.wx << "," << c.wy);
    // Started at 99 so that a case the call does not write fails.
    int lx = 99, ly = 99;
    coord.WorldToPoint(c.wx, c.wy, lx, ly);
    EXPECT_EQ(lx, c.lx);
    EXPECT_EQ(ly, c.ly);
  }
}

TEST(DrawCoord, IntegerPointToWorld) {
  double wx, wy;
  Make(kDefaultFrame).PointToWorld(15010, 14980, wx, wy);
  EXPECT_NEAR(wx, 10, 1e-12);
  EXPECT_NEAR(wy, 20, 1e-12);
  // Scale 4, turned 90: 40 units below the centre is 10 m along world X.
  Make({0, 0, 15000, 15000, 90, 4}).PointToWorld(15000, 15040, wx, wy);
  EXPECT_NEAR(wx, 10, 1e-12);
  EXPECT_NEAR(wy, 0, 1e-12);
}

TEST(DrawCoord, ExplicitVariantsAgreeWithTheFrame) {
  const Frame frame{-812.5, 433.25, 14200, 15900, 33.3, 3.75};
  CDrawCoord coord = Make(frame);
  // The explicit forms take the turn as a cosine and sine worked out by the caller; the inverse
  // below takes those of the negated angle.
  double t = brel::Radians(frame.angle);

  double fx = 250.5, fy = -99.0, ex = fx, ey = fy;
  coord.WorldToLogical(fx, fy);
  CDrawCoord::WorldToLogicalEx(frame.originX, frame.originY, frame.centerX, frame.centerY, std::cos(t), std::sin(t),
                               frame.scale, ex, ey);
  // EXPECT_DOUBLE_EQ allows only a few units in the last place, so the frame's conversion and the
  // explicit one must compute all but identically.
  EXPECT_DOUBLE_EQ(ex, fx);
  EXPECT_DOUBLE_EQ(ey, fy);

  coord.LogicalToWorld(fx, fy);
  CDrawCoord::LogicalToWorldEx(frame.originX, frame.originY, frame.centerX, frame.centerY, std::cos(-t),
                               std::sin(-t), frame.scale, ex, ey);
  EXPECT_DOUBLE_EQ(ex, fx);
  EXPECT_DOUBLE_EQ(ey, fy);
  EXPECT_NEAR(ex, 250.5, 1e-9);
  EXPECT_NEAR(ey, -99.0, 1e-9);
}

TEST(DrawCoord, FitScaleFitsTheWorldBoxIntoTheWindow) {
  struct Case {
    const char* what;
    CPointD a, b, c, d;
    // Mode 0 takes the smaller of window size over box extent on the two axes and keeps 90 % of
    // it; mode 1 takes the larger. For a 100 × 50 box in 800 × 600 the ratios are 8 and 12, giving
    // 7.2 and 12. An extent of zero or below 0.001 counts as 1, so a 0 × 200 box in 400 × 300
    // gives min(400, 1.5) × 0.9 = 1.35.
    int mode;
    double scale;
  } cases[] = {
      {"mode 0: smaller ratio less 10 %", {0, 0}, {100, 50}, {0, 0}, {800, 600}, 0, 7.2},
      {"mode 1: larger ratio", {0, 0}, {100, 50}, {0, 0}, {800, 600}, 1, 12},
      {"corners in any order", {100, 50}, {0, 0}, {800, 600}, {0, 0}, 0, 7.2},
      {"zero-width box counts 1 m across", {5, 0}, {5, 200}, {0, 0}, {400, 300}, 0, 1.35},
      {"a single point", {3, 3}, {3, 3}, {0, 0}, {200, 100}, 0, 90},
      {"an extent below 0.001 counts 1 m", {0, 0}, {0.0005, 10}, {0, 0}, {100, 100}, 0, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDrawCoord coord;
    EXPECT_NEAR(coord.FitScale(c.a, c.b, c.c, c.d, c.mode), c.scale, 1e-12);
    // FitScale also stores the scale it returns.
    EXPECT_NEAR(coord.GetScale(), c.scale, 1e-12);
  }
}

TEST(DrawCoord, AScaleOfZeroIsRefused) {
  CDrawCoord coord;
  // With a zero-width window, FitScale returns the scale already set and leaves it in place.
  coord.SetScale(2.5);
  // A window with no client area.
  EXPECT_EQ(coord.FitScale({0, 0}, {100, 100}, {0, 0}, {0, 300}, 0), 2.5);
  // Zero, negative and NaN scales are each ignored, so the 2.5 set earlier remains and the inverse
  // conversion of the centre stays finite.
  coord.SetScale(0.0);
  coord.SetScale(-1.0);
  coord.SetScale(NAN);
  EXPECT_EQ(coord.GetScale(), 2.5);
  double x = 15000, y = 15000;
  coord.LogicalToWorld(x, y);
  EXPECT_TRUE(std::isfinite(x) && std::isfinite(y));
}

}  // namespace
