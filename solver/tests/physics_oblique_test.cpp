// Oblique waves: a plane wave over a flat open basin at any direction and
// basin shape, refraction and shoaling over straight parallel contours, and a
// harbour whose grid starts on land at both side edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/numbers.h"
#include "solver/tests/physics_basin.h"

namespace brel::solver {
namespace {

using testing::Basin;
using testing::DrawWallLine;
using testing::ReferenceWavelength;
using testing::WaveComponent;

// 13.18 m deep, 3.5 m cells, 8 s (L = 78 m, 22 cells a wavelength), 128
// steps a period, 30 periods. The lateral side the wave comes from is fed with the
// height its strip finds, which must be the incident one: a strip whose
// water became shore fed nothing (below 15.5°), and one whose travel times
// followed the directions it found, or whose incident wave came in at once,
// rang with ±10-80 % (30-60°, basins two wavelengths across the shore), and
// one that took Snell's law with the exact alongshore wave number, 0.7 %
// above the one its periodic columns admit, sent its wave 1° too steep at
// 60° and came in 4 % low.
TEST(ObliqueBasin, KeepsTheIncidentHeightAtEveryDirectionAndShape) {
  struct Case {
    float direction;  // degrees
    int rows, columns;
    float tolerance;
  } const cases[] = {
      {5.0f, 60, 60, 0.03f},   {10.0f, 60, 120, 0.03f}, {15.0f, 60, 60, 0.03f},
      // The long basin's lowest cell is 0.964 after 30 periods, as low with
      // the exact incident height on its lateral side: the grid's own.
      {-15.0f, 120, 60, 0.04f},
      {20.0f, 60, 60, 0.03f},  {30.0f, 60, 60, 0.03f},  {30.0f, 60, 120, 0.03f}, {-30.0f, 120, 60, 0.03f},
      {45.0f, 60, 120, 0.03f}, {60.0f, 60, 60, 0.03f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.direction << "°, " << c.rows << " x " << c.columns);
    Basin b(c.rows, c.columns, 3.5f, 3.5f);
    b.Fill(13.18f);
    const WaveComponent w{.height = 0.01f, .direction = static_cast<float>(Radians(c.direction)), .stepsPerPeriod = 128,
                          .repetitions = 30};
    ASSERT_EQ(b.Run(w), 0);
    float lowest = 2.0f, highest = 0.0f;
    for (int i = 6; i <= c.rows - 5; ++i)
      for (int j = 6; j <= c.columns - 5; ++j) {
        lowest = std::min(lowest, b.Ratio(i, j));
        highest = std::max(highest, b.Ratio(i, j));
      }
    EXPECT_NEAR(lowest, 1.0f, c.tolerance);
    EXPECT_NEAR(highest, 1.0f, c.tolerance);
  }
}

// Flat 7 m, 2 m cells, 7 s (L = 52.4 m), 64 steps, 40 periods, 150 rows:
// along the lateral side the wave comes in across, the phase the grid
// carries is its own plane wave's, that of the staggered scheme,
// (2/Δt·sin(ωΔt/2))² = c²·((2/Δx·sin(kxΔx/2))² + (2/Δy·sin(kyΔy/2))²),
// c = L/T and ky = k·sin θ by linear theory. The strip, whose columns are a
// fifteenth of the wave's length along them, sees 1.5 % less of the wave
// number along them squared and ran its wave ahead along its run by that:
// the side fed a phase that drifted off the grid's linearly toward the
// shore, and the cells along the side with it, 0.049 rad over the 290 m at
// 25°, 0.150 at 45°, 0.352 at 65° (now 0.002 at most). At 65° the strip
// still rings by some 2 % in height and 0.05 rad in phase after 40 periods.
//
// So where a full wall line that runs out through the side (through the
// side's column at x 200 m, out through the shoreward side) turns the strip
// along the line's normal: the wave the side takes in toward the shore,
// apart from the wall's reflection, drifted 0.09 / 0.21 rad over 190 m met
// at 55° / 65° off the normal of a line at 45° (-10° / -20°, mirrored
// alike), 0.15 at 60° off one at 35°; now 0.00 / 0.02 / 0.02. Next to the
// side the cells carry the wall's reflection as well: there the phase
// checked is the one fed (EDGEPHASE).
TEST(ObliqueBasin, CarriesTheGridsOwnPlaneWaveAlongTheSideItComesIn) {
  constexpr int kRows = 150, kColumns = 90, kSteps = 64;
  constexpr double kDepth = 7.0, kPeriod = 7.0, kCell = 2.0, kRoot = 200.0;
  const double length = ReferenceWavelength(kDepth, kPeriod), k = 2.0 * M_PI / length, c = length / kPeriod;
  const double dt = kPeriod / kSteps, omega = 2.0 * M_PI / kPeriod;
  const auto square = [](double v) { return v * v; };
  struct Case {
    float direction;
    double line = 0.0;  // the wall line's normal from +x, degrees (0: none)
    double drift = 0.01;
  };
  for (const Case& t : {Case{25.0f}, Case{45.0f}, Case{65.0f}, Case{-10.0f, 45.0, 0.03}, Case{10.0f, -45.0, 0.03},
                        Case{-20.0f, 45.0, 0.03}, Case{-25.0f, 35.0, 0.03}}) {
    SCOPED_TRACE(::testing::Message() << t.direction << "°, a wall line at " << t.line << "°");
    Basin b(kRows, kColumns, static_cast<float>(kCell), static_cast<float>(kCell));
    b.Fill(static_cast<float>(kDepth));
    const bool wall = t.line != 0.0, fromLow = t.direction > 0.0f;
    if (wall) DrawWallLine(b, t.line, -99.0f, static_cast<float>(kDepth), kRoot, fromLow ? 0.0 : kColumns * kCell);
    const WaveComponent w{.period = static_cast<float>(kPeriod), .height = 0.01f,
                          .direction = static_cast<float>(Radians(t.direction)), .stepsPerPeriod = kSteps,
                          .repetitions = 40};
    ASSERT_EQ(b.Run(w), 0);
    const double ky = k * std::sin(w.direction);
    const double alongX = square(2.0 / (c * dt) * std::sin(omega * dt / 2.0)) -
                          square(2.0 / kCell * std::sin(ky * kCell / 2.0));
    const double kx = 2.0 / kCell * std::asin(std::sqrt(alongX) * kCell / 2.0);
    // The phase of the cells next to the side (or the one fed along it), off
    // the plane wave's from the offshore row on, and the straight line
    // fitted through it, out to 5 rows before the basin's end or 6 before
    // the line.
    constexpr int kColumn = 2;
    const auto phase = [&](int i) {
      return wall ? b.s.EDGEPHASE[static_cast<std::size_t>(i)] - b.s.EDGEPHASE[1]
                  : b.s.PHASE(1, kColumn) - b.s.PHASE(i, kColumn);
    };
    const int rows = wall ? static_cast<int>(kRoot / kCell) - 6 : kRows - 5;
    double sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0, worst = 0.0;
    for (int i = 1; i <= rows; ++i) {
      const double x = (i - 1) * kCell;
      const double off = std::remainder(phase(i) - kx * x, 2.0 * M_PI);
      worst = std::max(worst, std::fabs(off));
      sx += x, sy += off, sxx += x * x, sxy += x * off;
    }
    const double n = rows, x = (rows - 1) * kCell;
    const double drift = (n * sxy - sx * sy) / (n * sxx - sx * sx) * x;
    EXPECT_NEAR(drift, 0.0, t.drift);
    EXPECT_LT(worst, 0.06);
  }
}

// A flat 12 m strip, then a 1/50 slope to 2 m (8 s, 64 steps) or a 1/20 one
// (6 s, down to the least step the checks accept, 41: Courant 0.498 in 12 m),
// 2.5 m cells: across the middle columns the height follows Snell's law and
// linear shoaling, H/H0 = √(Cg0/Cg · cos θ0/cos θ), down to 2.5 m. At 41
// steps the open sides' travel time across a cell was shorter than a step at
// 8° and 12°, and the run diverged, its message clearing Δt.
TEST(ObliqueBasin, RefractsAndShoalsOverParallelContours) {
  struct Case {
    float direction;  // degrees
    double period, slope;
    int steps;
  } const cases[] = {
      {5.0f, 8.0, 50.0, 64}, {10.0f, 8.0, 50.0, 64}, {15.0f, 8.0, 50.0, 64}, {30.0f, 8.0, 50.0, 64},
      {8.0f, 6.0, 20.0, 41}, {12.0f, 6.0, 20.0, 41}, {8.0f, 6.0, 20.0, 48}, {30.0f, 6.0, 20.0, 41},
  };
  constexpr int kFlat = 20, kTail = 10, kColumns = 120;
  constexpr float kStep = 2.5f;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.direction << "°, " << c.period << " s, 1/" << c.slope << ", " << c.steps
                                      << " steps");
    const int rows = kFlat + static_cast<int>(10.0 * c.slope / kStep) + kTail;
    auto depth = [&](int i) {
      const double x = (i - 0.5) * kStep - kFlat * kStep;
      return std::max(2.0, 12.0 - std::max(0.0, x) / c.slope);
    };
    auto wave = [&](double h) {  // wave number and group speed
      return std::pair{2.0 * M_PI / ReferenceWavelength(h, c.period), testing::ReferenceGroupVelocity(h, c.period)};
    };
    Basin b(rows, kColumns, kStep, kStep);
    for (int i = 1; i <= rows; ++i)
      for (int j = 1; j <= kColumns; ++j) b.Node(i, j) = static_cast<float>(depth(i));
    const WaveComponent w{.period = static_cast<float>(c.period), .height = 0.01f,
                          .direction = static_cast<float>(Radians(c.direction)), .stepsPerPeriod = c.steps,
                          .repetitions = 30};
    ASSERT_EQ(b.Run(w), 0);
    const auto [k0, cg0] = wave(12.0);
    const double theta0 = w.direction, ky = k0 * std::sin(theta0);
    for (int i = kFlat / 2; depth(i) >= 2.5; ++i) {
      const auto [k, cg] = wave(depth(i));
      const double expected = std::sqrt(cg0 / cg * std::cos(theta0) / std::cos(std::asin(ky / k)));
      double mean = 0.0;
      for (int j = kColumns / 3; j <= 2 * kColumns / 3; ++j) mean += b.Ratio(i, j);
      mean /= kColumns / 3 + 1;
      EXPECT_NEAR(mean / expected, 1.0, 0.03) << "row " << i << ", " << depth(i) << " m";
    }
  }
}

// An L-shaped harbour on a 3 m grid: 12 m offshore shoaling to 4 m, a quay
// (full reflection) across the back, an attached breakwater (R 0.9) along
// one side, a detached one (R 0.9) in front, and a headland at each offshore
// corner, so that both side edges of the grid start on land. A side that
// starts on land took in nothing before (its alongshore wave number and its
// strip came from the land cell); now it takes in the incident height from
// its first water cell on, and the harbour's field does not hang on the time
// step.
TEST(ObliqueHarbour, SidesThatStartOnLandTakeTheWaveIn) {
  constexpr int kRows = 48, kColumns = 60, kHead = 6;
  for (const float direction : {15.0f, -15.0f}) {
    float largest[2] = {0.0f, 0.0f};
    for (const int steps : {128, 256}) {
      SCOPED_TRACE(::testing::Message() << direction << "°, " << steps << " steps");
      Basin b(kRows, kColumns, 3.0f, 3.0f);
      for (int i = 1; i <= kRows; ++i)
        for (int j = 1; j <= kColumns; ++j) {
          float v = 12.0f - 8.0f * static_cast<float>(i - 1) / (kRows - 1);
          if (i <= kHead - (j - 1) || i <= kHead - (kColumns - j)) v = -9999.0f;   // the headlands
          if (i >= kRows - 6 && j >= 10 && j <= kColumns - 10) v = i == kRows - 6 ? -99.0f : -9999.0f;  // quay
          if (j == kColumns - 10 && i >= kRows - 22 && i < kRows - 6) v = -90.0f;  // attached breakwater
          if (i == kRows - 28 && j >= 16 && j <= 34) v = -90.0f;                   // detached breakwater
          b.Node(i, j) = v;
        }
      WaveComponent w;
      w.height = 0.5f;
      w.direction = static_cast<float>(Radians(direction));
      w.stepsPerPeriod = steps;
      w.repetitions = 20;
      ASSERT_EQ(b.Run(w), 0);
      // Over the side's water deeper than 8 m, where it shoals by less than 5 %.
      for (int i = kHead + 1; i <= kRows / 2; ++i)
        EXPECT_NEAR(b.s.EDGEH(i) / w.height, 1.0f, 0.1f) << "lateral height, row " << i;
      float& most = largest[steps == 128 ? 0 : 1];
      for (int i = 1; i <= kRows; ++i)
        for (int j = 1; j <= kColumns; ++j)
          if (b.s.CELLMASK(i, j) == 0) most = std::max(most, b.Ratio(i, j));
      EXPECT_TRUE(std::isfinite(most));
      // Within the linear envelope of the quay and a breakwater before it,
      // (1 + 1)·(1 + 0.9): where the quay's and the breakwaters' reflections
      // meet the incident wave past the detached breakwater's end, 3.02 at
      // 15° at both step counts.
      EXPECT_LT(most, 3.8f);
    }
    EXPECT_NEAR(largest[0], largest[1], 0.15f) << direction << "°";
  }
}

}  // namespace
}  // namespace brel::solver
