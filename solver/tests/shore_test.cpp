// Waves at the shore: plane beaches over the slopes, pitches, periods and
// heights a user meets, an answer that does not hang on the run's length, and
// the first bay a user draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <vector>

#include "solver/core/cal_file.h"
#include "solver/tests/physics_basin.h"
#include "solver/tests/test_support.h"

namespace brel::solver {
namespace {

using testing::Basin;
using testing::ReferenceWavelength;
using testing::WaveComponent;

constexpr double kG = 9.8;

// Group velocity by linear theory.
double GroupVelocity(double depth, double period) {
  const double length = ReferenceWavelength(depth, period), kh = 2.0 * M_PI * depth / length;
  return 0.5 * (1.0 + 2.0 * kh / std::sinh(2.0 * kh)) * length / period;
}

// The breaking index of regular waves on a slope tan β (Goda): the highest
// wave that a depth h carries, A·L0·(1 - exp(-1.5·π·h/L0·(1 + 15·tan^(4/3) β))),
// A = 0.17.
double BreakingHeight(double depth, double period, double tanBeta) {
  const double l0 = kG * period * period / (2.0 * M_PI);
  return 0.17 * l0 * (1.0 - std::exp(-1.5 * M_PI * depth / l0 * (1.0 + 15.0 * std::pow(tanBeta, 4.0 / 3.0))));
}

// The time-step parameters offered, and the smallest whose step fits the grid
// over the deepest water (√2·L/Δ steps a period at least).
int LeastSteps(double deepest, double period, double pitch) {
  static const int kSteps[] = {1, 2, 4, 5, 8, 10, 16, 20, 25, 32, 40, 50, 64, 80, 100, 125, 128, 160, 200, 250, 256, 320};
  const double least = std::ceil(std::sqrt(2.0) * ReferenceWavelength(deepest, period) / pitch);
  for (const int steps : kSteps)
    if (steps >= least) return steps;
  return 400;
}

// A plane beach: 10 m of water over two wavelengths, then the slope up to the
// shore, an absorbing edge (coded 0) behind the last cell with water; rows
// along x from the offshore side, four columns.
struct Beach {
  static constexpr double kDeep = 10.0;
  static constexpr int kColumns = 4;
  double slope, pitch, period, height;
  int flat = static_cast<int>(std::ceil(2.0 * ReferenceWavelength(kDeep, period) / pitch));
  int rows = flat + static_cast<int>(std::ceil(kDeep / slope / pitch)) + 2;
  Basin b{rows, kColumns, static_cast<float>(pitch), static_cast<float>(pitch)};

  Beach(double s, double p, double t, double h) : slope(s), pitch(p), period(t), height(h) {
    for (int i = 1; i <= rows; ++i) {
      const double d = Depth(i);
      for (int j = 1; j <= kColumns; ++j) b.Node(i, j) = d > 0.0001 ? static_cast<float>(d) : -0.0f;
    }
  }
  double Depth(int row) const {
    const double x = (row - 0.5) * pitch;
    return x < flat * pitch ? kDeep : kDeep - slope * (x - flat * pitch);
  }
  // Twice the travel time over the water, and ten periods more.
  int Periods() const {
    double time = 0.0;
    for (int i = 1; i <= rows && Depth(i) > 0.05; ++i) time += 2.0 * pitch / GroupVelocity(Depth(i), period);
    return static_cast<int>(std::ceil(time / period)) + 10;
  }
  int Run(int periods) {
    WaveComponent c;
    c.period = static_cast<float>(period);
    c.height = static_cast<float>(height);
    c.stepsPerPeriod = LeastSteps(kDeep, period, pitch);
    c.repetitions = periods;
    return b.Run(c);
  }
  double Ratio(int row) const { return b.Ratio(row, 2); }
  bool Wet(int row) const { return b.s.CELLMASK(row, 2) == 0; }
  // The pitch the computation conditions advise at most: a tenth of the
  // wavelength where the waves break (taken at h = H / 0.78).
  bool WithinAdvice() const { return pitch <= ReferenceWavelength(height / 0.78, period) / 10.0; }
};

struct BeachCase {
  double slope, pitch, period, height;
};

// Seaward of breaking, where the grid resolves the wave (k·Δ < 1), the height
// follows linear shoaling; a steep beach reflects part of the wave, and the
// partial standing wave this makes in front of it, with the grid's own
// dispersion (7 % at k·Δ = 1), is allowed 12 %. Where the pitch is coarser than
// the advice the grid slows the wave by up to a quarter before the cells it can
// no longer carry become shore: 40 %. Shoreward of breaking, and everywhere,
// the height stays within Goda's breaking index for the slope.
TEST(PlaneBeach, ShoalsAsLinearTheoryAndStaysWithinTheBreakingIndex) {
#ifdef BREL_SANITIZED_BUILD
  const std::vector<double> slopes = {1.0 / 30.0}, pitches = {5.0}, periods = {10.0}, heights = {1.0};
#else
  const std::vector<double> slopes = {0.1, 1.0 / 30.0, 0.01}, pitches = {2.0, 5.0, 10.0}, periods = {6.0, 10.0, 14.0},
                            heights = {0.3, 1.0};
#endif
  for (const double slope : slopes)
    for (const double pitch : pitches)
      for (const double period : periods)
        for (const double height : heights) {
          SCOPED_TRACE(::testing::Message() << "slope 1/" << std::lround(1.0 / slope) << ", " << pitch << " m cells, "
                                            << period << " s, H " << height << " m");
          Beach beach(slope, pitch, period, height);
          ASSERT_EQ(beach.Run(beach.Periods()), 0);
          const double cg0 = GroupVelocity(Beach::kDeep, period);
          const double allowed = beach.WithinAdvice() ? 0.12 : 0.4;
          bool breaking = false;
          double worstShoaling = 0.0, worstBreaking = 0.0;
          for (int i = 1; i <= beach.rows && beach.Wet(i); ++i) {
            const double depth = beach.Depth(i);
            breaking = breaking || beach.b.s.DAMPX(i, 2) > 0.0f;
            const double k = 2.0 * M_PI / ReferenceWavelength(depth, period);
            if (!breaking && k * pitch < 1.0 && depth < Beach::kDeep) {
              const double shoaled = std::sqrt(cg0 / GroupVelocity(depth, period));
              worstShoaling = std::max(worstShoaling, std::fabs(beach.Ratio(i) / shoaled - 1.0));
            }
            worstBreaking = std::max(worstBreaking, beach.Ratio(i) * height / BreakingHeight(depth, period, slope));
          }
          EXPECT_LE(worstShoaling, allowed);
          EXPECT_LE(worstBreaking, 1.0);
        }
}

// On a steep beach the breaking point damps the wave a quarter wave before
// it: searched afresh on that field the point was not found, the next period
// ran undamped and found it again, and the answer at 0.3 m depth was 2.72 or
// 0.89 times the incident height with the parity of the run's length.
TEST(PlaneBeach, TheAnswerDoesNotHangOnTheParityOfTheRunsLength) {
  std::vector<double> ratios;
  for (const int periods : {20, 21}) {
    Beach beach(0.1, 2.0, 6.0, 0.3);
    ASSERT_EQ(beach.Run(periods), 0);
    int row = 1;
    while (beach.Depth(row) > 0.3 + 1e-6) ++row;
    ratios.push_back(beach.Ratio(row));
  }
  EXPECT_NEAR(ratios[0], ratios[1], 0.03 * ratios[0]);
}

// Cells the grid cannot carry, those where a cell of the wider spacing spans
// more than a quarter wave, become shore. At 8 s with 5 m by 10 m cells that
// is water shallower than 2.70 m (0.65 m for the narrower spacing); each such
// cell takes the code of the nearest reflecting cell reached through such
// cells, 0 where none is reached. Row 1 offshore; a shallow row 3 in front of
// walls of R 0.5 and 0.3, and a shallow cell (4, 3) that leads to a wall of R
// 0.7 between two deep ones.
TEST(ShallowCells, BecomeShoreWithTheCodeOfTheNearestWall) {
  const float rows[5][6] = {
      {10.0f, 10.0f, 1.0f, 10.0f, 10.0f, 10.0f},
      {2.8f, 2.8f, 2.8f, 2.8f, 2.8f, 2.8f},
      {2.6f, 2.6f, 2.6f, 2.6f, 2.6f, 2.6f},
      {-50.0f, 10.0f, 2.6f, 10.0f, -30.0f, -30.0f},
      {-50.0f, -50.0f, -70.0f, -30.0f, -30.0f, -30.0f},
  };
  struct Case {
    const char* what;
    float period;
    float coast[6], shoal, inlet;  // ZCELL of row 3, of (1, 3) and of (4, 3)
  };
  const Case cases[] = {
      {"8 s: the shallow cells become shore", 8.0f, {50.0f, 50.0f, 70.0f, 30.0f, 30.0f, 30.0f}, 0.0f, 70.0f},
      // Beyond a quarter wave a cell even in deep water: no depth singled out.
      {"4 s: every cell keeps its depth", 4.0f, {-2.6f, -2.6f, -2.6f, -2.6f, -2.6f, -2.6f}, -1.0f, -2.6f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Basin b{5, 6, 5.0f, 10.0f};
    for (int i = 1; i <= 5; ++i)
      for (int j = 1; j <= 6; ++j) b.Node(i, j) = rows[i - 1][j - 1];
    ASSERT_EQ(b.SetUp(c.period, 40), 0);
    const SolverState& s = b.s;
    for (int j = 1; j <= 6; ++j) {
      EXPECT_EQ(s.ZCELL(2, j), -2.8f) << "column " << j;
      EXPECT_EQ(s.ZCELL(3, j), c.coast[j - 1]) << "column " << j;
      EXPECT_EQ(s.CELLMASK(3, j), c.coast[j - 1] < 0.0f ? 0 : 1) << "column " << j;
    }
    EXPECT_EQ(s.ZCELL(1, 3), c.shoal);
    EXPECT_EQ(s.CELLMASK(1, 3), c.shoal < 0.0f ? 0 : 1);
    EXPECT_EQ(s.ZCELL(4, 3), c.inlet);
    EXPECT_EQ(s.ZCELL(4, 2), -10.0f);
    EXPECT_EQ(s.ZCELL(4, 4), -10.0f);
  }
}

// The bay of the guide's recipe (tests/data/first_bay.cal, as its project
// wrote it: 229 x 286 cells of 3.5 m, 8 s waves of 1 m, a shore at 0 m, depth
// lines at -5, -10 and -15 m, two breakwater arms). It diverged at its own
// conditions, with a Δt four times smaller, with a wave of 1 cm, and made
// waves of up to 55 times the incident height in its shallowest cells.
class FirstBay : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ifstream in(testing::TestDataFile("first_bay.cal"));
    ASSERT_TRUE(in.is_open());
    b.s.CALGRID.Fill(0.0f);
    ASSERT_TRUE(READCAL(b.s, in, kRows, kColumns));
  }
  static constexpr int kRows = 229, kColumns = 286;
  Basin b{kRows, kColumns, 3.5f, 3.5f};
};

TEST_F(FirstBay, RunsToANormalEndWithHeightsTheSeaCanMake) {
  struct Conditions {
    float height;
    int steps, periods;
  };
#ifdef BREL_SANITIZED_BUILD
  const Conditions cases[] = {{1.0f, 64, 3}};
#else
  // its own conditions, the least time step the dialog accepts, a wave of
  // 1 cm, a time step four times smaller
  const Conditions cases[] = {{1.0f, 128, 56}, {1.0f, 64, 56}, {0.01f, 128, 56}, {1.0f, 512, 20}};
#endif
  for (const Conditions& c : cases) {
    SCOPED_TRACE(::testing::Message() << "H " << c.height << " m, " << c.steps << " steps, " << c.periods << " periods");
    WaveComponent w;
    w.period = 8.0f;
    w.height = c.height;
    w.stepsPerPeriod = c.steps;
    w.repetitions = c.periods;
    ASSERT_EQ(b.Run(w), 0);
    const SolverState& s = b.s;
    double highest = 0.0, worstBreaking = 0.0;
    for (int i = 1; i <= s.NX; ++i)
      for (int j = 1; j <= s.NY; ++j) {
        if (s.CELLMASK(i, j) != 0) continue;
        const double depth = -s.ZCELL(i, j), ratio = b.Ratio(i, j);
        ASSERT_TRUE(std::isfinite(ratio));
        highest = std::max(highest, ratio);
        // The breaking index holds where the bed is a slope: a cell less than
        // half as deep as a wet neighbour stands on a step of the bed (the
        // flank of a breakwater's crest), where the surface is that of the
        // deeper water on either side.
        bool step = false;
        const int ni[4] = {i - 1, i + 1, i, i}, nj[4] = {j, j, j - 1, j + 1};
        for (int n = 0; n < 4; ++n)
          step = step || (s.CELLMASK(ni[n], nj[n]) == 0 && -s.ZCELL(ni[n], nj[n]) > 2.0 * depth);
        if (!step) worstBreaking = std::max(worstBreaking, ratio * c.height / BreakingHeight(depth, 8.0, 0.1));
      }
    // From the deepest water, 13.2 m, linear shoaling to the shallowest cells
    // the grid carries (0.31 m) gives 2.1. The shore the grid makes there
    // absorbs the wave that reaches it unbroken only in part (the grid slows
    // a wave of a quarter wavelength a cell, which the shore's lag does not
    // know), and the partial standing wave in front of it may add half.
    const double shoaled = std::sqrt(GroupVelocity(13.2, 8.0) / GroupVelocity(0.31, 8.0));
    EXPECT_LT(highest, 1.6 * shoaled);
    EXPECT_LE(worstBreaking, 1.0);
  }
}

}  // namespace
}  // namespace brel::solver
