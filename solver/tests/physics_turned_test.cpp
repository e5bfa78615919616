// The same sea bed square to the grid and turned on it. A user whose area is
// not turned to the waves gets the bathymetry turned by θ on the grid and the
// wave coming at θ; rotated back, the field must be the one the grid square
// to the bathymetry gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <vector>

#include "platform/numbers.h"
#include "solver/tests/physics_basin.h"

namespace brel::solver {
namespace {

using testing::Basin;
using testing::ReferenceWavelength;
using testing::WaveComponent;

constexpr double kStep = 2.5, kDepth = 10.0, kPeriod = 8.0;

// A sea bed in its own frame: x' along the wave from the feature's centre, y'
// across it. `value` is the .cal value at a point; the box holds the features
// and the field compared, and `margin` of flat sea lies between it and every
// side of the grid.
struct Scene {
  std::function<float(double x, double y)> value;
  double x0, x1, halfWidth, margin;  // m
};

// A run's field: the complex height ratio of every cell (0 off the water) and
// where the scene's origin lies on the grid.
struct Field {
  int rows = 0, columns = 0;
  double originX = 0.0, originY = 0.0;  // m from the grid's low corner
  std::vector<std::complex<double>> ratio;
  std::vector<char> water;
  std::size_t Index(int i, int j) const { return static_cast<std::size_t>((i - 1) * columns + (j - 1)); }
  bool Water(int i, int j) const { return i >= 1 && i <= rows && j >= 1 && j <= columns && water[Index(i, j)]; }
};

// The scene turned by `degrees` on a grid of kStep cells that holds its box
// and margin, run with the regular wave coming at that direction (H 0.01 m,
// T 8 s, 64 steps, 60 periods: settled to 0.002 rms).
Field RunTurned(const Scene& scene, double degrees) {
  const double t = Radians(degrees), c = std::cos(t), s = std::sin(t);
  double lowX = 1e9, highX = -1e9, lowY = 1e9, highY = -1e9;
  for (const double x : {scene.x0, scene.x1})
    for (const double y : {-scene.halfWidth, scene.halfWidth}) {
      lowX = std::min(lowX, x * c - y * s), highX = std::max(highX, x * c - y * s);
      lowY = std::min(lowY, x * s + y * c), highY = std::max(highY, x * s + y * c);
    }
  Field f;
  // The origin on a cell corner, so that the square grid's walls lie on faces.
  f.originX = std::ceil((scene.margin - lowX) / kStep) * kStep;
  f.originY = std::ceil((scene.margin - lowY) / kStep) * kStep;
  f.rows = static_cast<int>(std::ceil((f.originX + highX + scene.margin) / kStep));
  f.columns = static_cast<int>(std::ceil((f.originY + highY + scene.margin) / kStep));
  Basin b(f.rows, f.columns, static_cast<float>(kStep), static_cast<float>(kStep));
  for (int i = 1; i <= f.rows; ++i)
    for (int j = 1; j <= f.columns; ++j) {
      const double x = (i - 0.5) * kStep - f.originX, y = (j - 0.5) * kStep - f.originY;
      b.Node(i, j) = scene.value(x * c + y * s, -x * s + y * c);
    }
  const WaveComponent w{.period = static_cast<float>(kPeriod),
                        .height = 0.01f,
                        .direction = static_cast<float>(t),
                        .stepsPerPeriod = 64,
                        .repetitions = 60};
  EXPECT_EQ(b.Run(w), 0);
  f.ratio.resize(static_cast<std::size_t>(f.rows * f.columns));
  f.water.resize(f.ratio.size());
  for (int i = 1; i <= f.rows; ++i)
    for (int j = 1; j <= f.columns; ++j) {
      const std::size_t n = f.Index(i, j);
      f.water[n] = b.s.CELLMASK(i, j) == 0;
      f.ratio[n] = f.water[n] ? std::polar<double>(b.Ratio(i, j), b.s.PHASE(i, j)) : 0.0;
    }
  return f;
}

// The complex ratio at (x, y) m from the scene's origin on the field's grid,
// by cubic interpolation through 4 x 4 cells, all of them water; false where
// one is not. The complex field is as smooth as the wave; its modulus, where
// a wave and its reflection stand, is not.
bool Interpolate(const Field& f, double x, double y, std::complex<double>& z) {
  const double u = (x + f.originX) / kStep + 0.5, v = (y + f.originY) / kStep + 0.5;
  const int i0 = static_cast<int>(std::floor(u)), j0 = static_cast<int>(std::floor(v));
  auto weights = [](double p, double w[4]) {
    w[0] = -p * (p - 1.0) * (p - 2.0) / 6.0;
    w[1] = (p + 1.0) * (p - 1.0) * (p - 2.0) / 2.0;
    w[2] = -(p + 1.0) * p * (p - 2.0) / 2.0;
    w[3] = (p + 1.0) * p * (p - 1.0) / 6.0;
  };
  double wu[4], wv[4];
  weights(u - i0, wu);
  weights(v - j0, wv);
  z = 0.0;
  for (int a = 0; a < 4; ++a)
    for (int b = 0; b < 4; ++b) {
      if (!f.Water(i0 - 1 + a, j0 - 1 + b)) return false;
      z += wu[a] * wv[b] * f.ratio[f.Index(i0 - 1 + a, j0 - 1 + b)];
    }
  return true;
}

struct Agreement {
  double rms = 0.0, worst = 0.0, worstX = 0.0,
         worstY = 0.0;  // worst: turned - square, where: m in the scene
  int points = 0;
};

// The turned field rotated back against the square one over the scene's box,
// on the square grid's cell centres.
Agreement Compare(const Scene& scene, const Field& square, const Field& turned, double degrees) {
  const double t = Radians(degrees), c = std::cos(t), s = std::sin(t);
  Agreement a;
  double sum = 0.0;
  for (int i = 1; i <= square.rows; ++i)
    for (int j = 1; j <= square.columns; ++j) {
      const double x = (i - 0.5) * kStep - square.originX, y = (j - 0.5) * kStep - square.originY;
      if (x < scene.x0 || x > scene.x1 || std::fabs(y) > scene.halfWidth) continue;
      std::complex<double> z0, z;
      if (!Interpolate(square, x, y, z0) || !Interpolate(turned, x * c - y * s, x * s + y * c, z)) continue;
      const double e = std::abs(z) - std::abs(z0);
      sum += e * e;
      ++a.points;
      if (std::fabs(e) > std::fabs(a.worst)) a.worst = e, a.worstX = x, a.worstY = y;
    }
  a.rms = std::sqrt(sum / std::max(a.points, 1));
  return a;
}

// 10 m deep, T 8 s (L = 73 m, 29 cells of 2.5 m), 1.5 L of flat sea round
// each scene. A flat sea checks the comparison itself (rms 0.006 at 45°,
// worst 0.015). A paraboloid shoal of 1 L radius rising to 4 m focuses the wave
// to 2.2 at 0.6 L behind its centre; a straight breakwater of full reflection
// across the wave, one cell thick, arms of 1 L beside a gap of 2 L, drawn on
// the turned grid as the staircase of the cells whose centres lie within it.
//
// Before the open sides let out what is not the incident wave, a like shoal
// turned gave rms 0.075 / 0.080 (30° / 45°) and a like gap 0.081 / 0.191;
// while the lateral sides passed on the flux inward at the one crossing the
// cells showed, which beside a wave that runs along a side is near 0, they
// sent back 0.95 of what the shoal and the gap spread at 45° to them, and
// the square grid disagreed with itself by rms 0.064 (shoal) and 0.072 (gap)
// when only its sides moved (1.5 L against 3 L of sea round the box); turned
// against square, shoal 0.073 / 0.077 and gap 0.074 / 0.095. The lateral
// sides now let out what is not the strip's sea (the sea bed runs on
// unchanged beyond them here) at the crossing it shows: the square grid
// agrees with itself within rms 0.004 (shoal) and 0.013 (gap), and turned
// against square the shoal gave 0.022 / 0.032 and the gap 0.044 / 0.063,
// the same at cells of 1.25 m: the shoreward side of the turned grid still
// let the fan behind the focus out at the component's crossing, its rays
// within 0.2 of it, and sent the steeper ones back along the side across
// the basin (a ripple of 0.03-0.05 before the shoal). It now takes the
// wave's own crossing there: shoal 0.017 / 0.018 (worst 0.07 and -0.06),
// gap 0.041 / 0.054 (worst -0.20 by the gap's edge and +0.23 before an
// arm's end, where the turned grid draws the breakwater as a staircase: at
// cells of 1.25 m and 128 steps, shoal 0.016 / 0.021 and gap 0.031 / 0.043).
Scene Shoal(double length) {
  return {[=](double x, double y) {
            const double rise = 6.0 * std::max(0.0, 1.0 - (x * x + y * y) / (length * length));
            return static_cast<float>(kDepth - rise);
          },
          -1.2 * length, 3.0 * length, 1.5 * length, 1.5 * length};
}

TEST(TurnedSeaBed, TheSquareGridsFieldDoesNotMoveWithItsSides) {
  const double length = ReferenceWavelength(kDepth, kPeriod);
  const Scene shoal = Shoal(length);
  Scene wide = shoal;
  wide.margin = 3.0 * length;
  const Agreement a = Compare(shoal, RunTurned(shoal, 0.0), RunTurned(wide, 0.0), 0.0);
  EXPECT_GT(a.points, 8000);
  EXPECT_LT(a.rms, 0.01);
  EXPECT_LT(std::fabs(a.worst), 0.03) << "at (" << a.worstX / length << ", " << a.worstY / length << ") L";
}

TEST(TurnedSeaBed, AgreesWithTheSeaBedSquareToTheGrid) {
  const double length = ReferenceWavelength(kDepth, kPeriod), margin = 1.5 * length;
  const Scene flat{[](double, double) { return static_cast<float>(kDepth); }, -1.2 * length, 3.0 * length, 1.5 * length,
                   margin};
  const Scene shoal = Shoal(length);
  const double half = std::round(length / kStep) * kStep,
               arm = half;  // whole cells on the square grid
  const Scene gap{[=](double x, double y) {
                    const bool wall = x >= 0.0 && x < kStep && std::fabs(y) >= half && std::fabs(y) < half + arm;
                    return wall ? -99.0f : static_cast<float>(kDepth);
                  },
                  -1.0 * length, 2.5 * length, 2.0 * length, margin};
  const struct {
    const char* name;
    const Scene& scene;
    std::vector<double> degrees;
    double rms, worst;
  } cases[] = {
#ifdef BREL_SANITIZED_BUILD
      {"shoal", shoal, {45.0}, 0.03, 0.1},
#else
      {"flat", flat, {45.0}, 0.01, 0.02},
      {"shoal", shoal, {30.0, 45.0}, 0.03, 0.1},
      {"gap", gap, {30.0, 45.0}, 0.065, 0.3},
#endif
  };
  for (const auto& c : cases) {
    const Field square = RunTurned(c.scene, 0.0);
    for (const double degrees : c.degrees) {
      SCOPED_TRACE(::testing::Message() << c.name << " turned " << degrees << "°");
      const Agreement a = Compare(c.scene, square, RunTurned(c.scene, degrees), degrees);
      EXPECT_GT(a.points, 8000);
      EXPECT_LT(a.rms, c.rms);
      EXPECT_LT(std::fabs(a.worst), c.worst) << "at (" << a.worstX / length << ", " << a.worstY / length << ") L";
    }
  }
}

// A harbour: a basin behind two rubble breakwaters of R 0.4 with a gap of
// 0.8 L on the wave's way, closed by quays on its three other sides, an
// absorbing coast outside. On the grid turned 30° every wall is a staircase;
// rotated back, the sea before the harbour and the basin must be the ones
// the square grid gives. Each step of a staircase took the part of the
// wave's flux along its own face back as if the step were a straight wall,
// and let out 1.2-1.3 times too much: turned against square, the sea before
// the harbour differed by rms 0.073 (quays of R 0.95) and 0.071 (R 0.4), the
// basin by 0.108 and 0.072 with a mean 5.6 % and 7.3 % lower; then 0.047
// and 0.035 before it, 0.091 and 0.055 in the basin, 4.5 % and 5.0 % lower
// (quays of R 0: 0.036, 0.023, 3.0 %). Round the heads and along the lee of
// the arms the wave runs along short staircases, and each step let it out
// through the faces it runs away from as well, and fed its own outflow back
// into the direction it read: with those faces letting nothing out and the
// steps reading the flux of their water faces, and the offshore side
// letting out at their own crossing the waves the staircases send back, the
// basin differs by 0.090, 0.043 and 0.021 (quays of R 0.95, 0.4 and 0), its
// mean 4.2 %, 3.4 % and 2.1 % lower. The steps' line read from the period
// they repeat with, not over seven cells (1-3° off), leaves it as it was:
// 0.089, 0.044 and 0.022, 4.2 %, 3.5 % and 2.3 %. With quays of R 0.4,
// closing 10 m of the arms' inner face, 11-21 m from the heads, took the
// basin to 0.033 and 2.2 %, the whole inner face to 0.030 and 1.1 %: the wave
// from the gap runs along that face, read a little away from it here and
// there, and each step let it out by its faces' own projections of a
// direction along the line. With the steps sharing the line's crossing
// there too, the basin differs by 0.089, 0.036 and 0.018, its mean 4.3 %,
// 2.7 % and 1.7 % lower; but the wave spreading from the heads runs away from
// the arms' inner faces at some 10°, and each step let out the crossing's
// size whichever way it ran: 7.5-22.5 m from the heads those faces let out 30
// times what the square grid's do. Letting nothing out where the energy
// leaves the line, the basin differs by 0.082, 0.029 and 0.016, its mean
// 2.3 %, 0.9 % and 0.9 % lower (the sea before the harbour 0.053, 0.037 and
// 0.036). A step that lets nothing out turns the flux along the line round
// itself, so it could read the energy leaving and stay shut, whichever the
// first periods chose: 0.082, 0.026 and 0.017, the mean 1.4 % lower, 0.2 %
// higher and 0.8 % lower, and turned -30° the quays of R 0.4 stood 0.027.
// Read over the steps about each face, 0.085, 0.033 and 0.019, the mean
// 2.4 %, 0.8 % and 0.7 % lower (the sea 0.050, 0.037 and 0.036); turned 20°
// to 40° the quays of R 0.4 stand 0.030-0.046 (0.026-0.042 before), so the
// turn the bounds hold at is not the hardest. The sum reaches neither
// across an arm nor round its head (the heads' cells read no staircase);
// what moved the basin is the arms' lee: read so there alone, the basin
// differs by 0.032 (quays of R 0.4), read so everywhere but there, 0.027
// (0.017 and 0.080 with quays of R 0 and R 0.95). The lee's steps at 30°
// are two cells long, and each cell's sum holds two cells of the other kind
// and one of its own: the steps' corner cells, which let out by their own
// faces, let out nothing, and the cells beside them let out instead, where
// the square grid's lee 8-25 m from the heads lets out next to nothing.
// The lee 4-30 m from the heads lets out 1.9 times what the square grid's
// does (its faces' gains times the level squared: 2.4 and 1.5 times on
// the two arms); by their own faces, 2.3 times (4.4 times on the one arm
// and a quarter on the other, as the first periods chose). With half the
// weight on the cells about each it lets out 1.4 times, and the basin's
// mean stands 0.3 % and 0.1 % low (quays of R 0.4 and R 0), but the basin
// differs by 0.033 and 0.023, turned 20° to 40° by 0.033-0.046 (quays of
// R 0.4), a line of R 0.5 at 50° met square stood 1.83 high and a
// breakwater at 30° met at 10° 0.0033 at worst off its mirror; read over
// the steps within two cells of each, the basin 0.031 and 0.021; over a
// whole period of the steps centred on each (seven cells of the lee's
// 29.7° line), the lee lets out 1.2 times (0.7 times with quays of R 0),
// the mean stands 0.1 % low, but the basin differs by 0.031 and 0.021
// (turned -30°, 0.030 and 0.019; 0.032 and 0.018 as read now). The
// basin's rms follows no one reading of the lee's steps.
// What is left is at the breakwater heads: drawn as
// staircases, the heads of R 0.4 take out 1.5-2.5 times the energy the
// straight ones take out, and the quays of the basin take out 3-4 % less. The
// staircase of a gap lets in what a straight one does: with the heads' last
// 7.5 m closed the quays take out within 1.5 % of the square grid's, and
// with all the arms closed the basin's mean stands within 2 % (rms 0.016
// with quays of R 0, 0.037 with quays of R 0.4).
// Moving the square grid half a cell costs 0.017 and 1.3 %, and the quays
// of R 0.4 are held to about twice that; a basin closed by quays of R 0.95
// is a resonator: half a cell costs rms 0.049 there.
// The harbour's lines now lie on the square grid's faces (whole cells):
// between faces, the square grid drew the back quay and the breakwaters'
// front a third of a cell beyond their lines and the gap a third of a cell
// narrower on each side, where the turned grid's staircases stand on their
// lines on average. So drawn alike, the basin differs by 0.089, 0.029 and
// 0.012 (quays of R 0.95, 0.4 and 0; 0.080, 0.033 and 0.019 before), its
// mean 2.2 %, 1.3 % and 0.6 % lower (2.2 %, 0.8 % and 0.7 %), the sea 0.054,
// 0.028 and 0.021; turned 20° to 40° the quays of R 0.4 stand 0.029-0.048
// with the mean 1.3-4.2 % lower, where the square grid's narrower gap had
// let less into its basin and the means scattered from 1.6 % lower to 1.9 %
// higher. A quarter of a cell moves the square grid's walls off their lines
// by as much and costs the basin closed by quays of R 0.95 0.034 (along the
// wave) or 0.016 (across it), a whole cell of its back quay 0.14 and of its
// side quays 0.09-0.12; turned 1°, 2° and 5°, where long runs of wall stand
// off their lines by up to half a cell, it differs by 0.102, 0.040 and 0.047.
// A staircase met obliquely reflects from beyond its line: met at α from its
// normal, the 30° line of R 0.95 reflects from 0.04, 0.17, 0.25 and 0.55
// cells beyond it at 20°, 40°, 50° and 55° (R 0.4 alike; a straight wall
// of R 0.95 from within 0.05 of its face at any of them), a quarter to
// half a cell times tan²α, the same with its cells whole: its steps hold
// the water the line leaves them but not the flow along it. The basin's
// side quays, met obliquely by the wave spreading from the gap, stand as if
// 0.7 cells further out: the square grid's field with its side quays moved
// so fits the turned one within 0.053 (0.087 as drawn), and the turned grid
// with its side lines half a cell further in differs by 0.057, its mean
// 1.1 % lower.
// With the back or the side quays of R 0 the basin differs by 0.022 or
// 0.026. On cells of 1.25 m (128 steps) the offsets shrink with the cell:
// the basin of quays of R 0.95 differs by 0.042 turned 30° (the mean still
// 2.2 % lower), a quarter of a cell costs 0.018 and 0.010.
TEST(TurnedHarbour, KeepsTheSeaBeforeItAndItsBasinWhenTheGridTurns) {
  const double length = ReferenceWavelength(kDepth, kPeriod), cell = kStep, turn = 30.0;
  const auto whole = [](double m) { return std::round(m / kStep) * kStep; };  // on the square grid's faces
  const double mouth = whole(0.8 * length), back = whole(2.0 * length), side = whole(1.2 * length),
               gap = whole(0.4 * length);
  const double thick = 3.0 * cell;
  const struct {
    float quay;
    double sea, basin, mean;
  } cases[] = {
#ifndef BREL_SANITIZED_BUILD
      {-95.0f, 0.06, 0.1, 0.05},
      {-0.0f, 0.035, 0.015, 0.02},
#endif
      {-40.0f, 0.035, 0.035, 0.02},
  };
  for (const auto& h : cases) {
    SCOPED_TRACE(::testing::Message() << "quays of " << h.quay);
    const Scene harbour{[=](double x, double y) {
                          if (x < mouth) return static_cast<float>(kDepth);
                          if (x < mouth + thick)
                            return std::fabs(y) < gap ? static_cast<float>(kDepth) : std::fabs(y) < side + thick ? -40.0f : -0.0f;
                          return x < back && std::fabs(y) < side ? static_cast<float>(kDepth) : h.quay;
                        },
                        -0.5 * length, back + thick, side + thick, 1.0 * length};
    const Field square = RunTurned(harbour, 0.0), turned = RunTurned(harbour, turn);
    // The sea before the harbour, and the basin, a cell and a half clear of
    // the walls.
    Scene sea = harbour, basin = harbour;
    sea.x1 = mouth - 1.5 * cell;
    basin.x0 = mouth + thick + 1.5 * cell;
    basin.x1 = back - 1.5 * cell;
    basin.halfWidth = side - 1.5 * cell;
    EXPECT_LT(Compare(sea, square, turned, turn).rms, h.sea);
    EXPECT_LT(Compare(basin, square, turned, turn).rms, h.basin);
    double squareSum = 0.0, turnedSum = 0.0;
    const double c = std::cos(Radians(turn)), s = std::sin(Radians(turn));
    for (int i = 1; i <= square.rows; ++i)
      for (int j = 1; j <= square.columns; ++j) {
        const double x = (i - 0.5) * kStep - square.originX, y = (j - 0.5) * kStep - square.originY;
        if (x < basin.x0 || x > basin.x1 || std::fabs(y) > basin.halfWidth) continue;
        std::complex<double> z0, z;
        if (!Interpolate(square, x, y, z0) || !Interpolate(turned, x * c - y * s, x * s + y * c, z)) continue;
        squareSum += std::abs(z0);
        turnedSum += std::abs(z);
      }
    ASSERT_GT(squareSum, 0.0);
    EXPECT_NEAR(turnedSum / squareSum, 1.0, h.mean);
  }
}

}  // namespace
}  // namespace brel::solver
