// Waves at the shore: plane beaches over the slopes, pitches, periods and
// heights a user meets, an answer that does not hang on the run's length, and
// the first bay a user draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/numbers.h"
#include "platform/ui.h"
#include "solver/tests/first_bay.h"
#include "solver/tests/physics_basin.h"
#include "solver/tests/test_support.h"

namespace brel::solver {
namespace {

using testing::Basin;
using testing::ReferenceGroupVelocity;
using testing::ReferenceWavelength;
using testing::WaveComponent;

constexpr double kG = 9.8;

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
    for (int i = 1; i <= rows && Depth(i) > 0.05; ++i) time += 2.0 * pitch / ReferenceGroupVelocity(Depth(i), period);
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
// no longer carry become shore: 40 %, and 42 % where a low swell surges up
// the steepest beach (1/10, 14 s, H 0.3 m, surf similarity 3.2) and most of
// it comes back: the antinodes of the standing wave in front stand higher
// than a progressive wave of their depth (they were held at its limit, 0.21
// off). Shoreward of breaking, and everywhere, the height stays within
// Goda's breaking index for the slope.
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
          const double cg0 = ReferenceGroupVelocity(Beach::kDeep, period);
          const double surging = slope / std::sqrt(height / (kG * period * period / (2.0 * M_PI)));
          const double allowed = beach.WithinAdvice() ? 0.12 : surging > 3.0 ? 0.42 : 0.4;
          bool breaking = false;
          double worstShoaling = 0.0, worstBreaking = 0.0;
          for (int i = 1; i <= beach.rows && beach.Wet(i); ++i) {
            const double depth = beach.Depth(i);
            breaking = breaking || beach.b.s.DAMPX(i, 2) > 0.0f;
            const double k = 2.0 * M_PI / ReferenceWavelength(depth, period);
            if (!breaking && k * pitch < 1.0 && depth < Beach::kDeep) {
              const double shoaled = std::sqrt(cg0 / ReferenceGroupVelocity(depth, period));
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

// What a plane beach sends back must not hang on how it lies on the grid: flat
// 12 m for 200 m, then 1/30 up to dry land (nodes left out, an absorbing
// edge), an 8 s wave of 1 cm square to the shore, the shore along the grid's
// rows, as a staircase at 45° and at 26.6° (two rows a column). The
// reflection is fitted over the flat part to the partial standing wave
// |η|² = a²(1 + R² + 2R·cos(2κs + φ)), s the distance along the beach's
// normal, within 60 m of the normal through the area's centre, κ searched
// within ±15 % of the grid's wave number along the normal (the staggered
// steps, direction by direction). A perfect absorber on the continuous
// beach, where the grid's shore stands (0.16-0.64 m deep on these pitches),
// sends back 0.02-0.04. The water cell before the absorbing edge had a level
// bed, a step in the depth half a cell before the edge: 0.09-0.13 came back
// along the rows on 5 m cells and 0.12-0.20 on 2.5 m ones, by where the
// shore fell in its cell, 0.04-0.05 and 0.08-0.11 from the staircases;
// with a sloping bed 0.008-0.030 along any of them, and with the shore
// letting out the wave that comes in over that bed (PlaneBeach.
// SendsBackNothingWhereverItsShoreFallsInItsCell) 0.003-0.005 on 5 m cells,
// 0.0015-0.003 on 2.5 m.
// `rise` is the slope's (1/30 unless given), `shift` moves the slope and its
// shore that far shoreward.
double FittedBeachReflection(double turn, double pitch, double rise = 1.0 / 30.0, double shift = 0.0) {
  constexpr double kFlat = 200.0, kPeriod = 8.0;
  const double kSlopeRun = 12.0 / rise;
  const double nx = std::cos(turn), ny = std::sin(turn);
  const bool rows = turn == 0.0;
  const int n = static_cast<int>((rows ? kFlat + kSlopeRun + 30.0 : 700.0) / pitch), columns = rows ? 3 : n;
  const double cx = n * pitch / 2.0, cy = columns * pitch / 2.0;
  // The normal distance where the slope starts: along the rows after the
  // flat part, on a staircase so that the area's centre lies on its seaward half.
  const double toe = (rows ? kFlat : cx * nx + cy * ny - kSlopeRun / 2.0 + 30.0) + shift;
  const auto normal = [&](int i, int j) { return (i - 0.5) * pitch * nx + (j - 0.5) * pitch * ny; };
  Basin b(n, columns, static_cast<float>(pitch), static_cast<float>(pitch));
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= columns; ++j) {
      const double depth = 12.0 - std::max(0.0, normal(i, j) - toe) * rise;
      b.Node(i, j) = depth > 0.0 ? static_cast<float>(depth) : 0.0f;
    }
  const int steps = LeastSteps(12.0, kPeriod, pitch);
  EXPECT_EQ(b.Run({.period = static_cast<float>(kPeriod), .height = 0.01f, .direction = static_cast<float>(turn),
                   .stepsPerPeriod = steps, .repetitions = 40}),
            0);
  // The grid's wave number along the normal: sin²(kx·Δ/2) + sin²(ky·Δ/2) = (Δ/(C·Δt))²·sin²(ω·Δt/2).
  const double speed = ReferenceWavelength(12.0, kPeriod) / kPeriod, dt = kPeriod / steps, omega = 2.0 * M_PI / kPeriod;
  const double target = std::pow(pitch / (speed * dt) * std::sin(omega * dt / 2.0), 2);
  double low = 0.0, high = M_PI / pitch;
  for (int step = 0; step < 60; ++step) {
    const double k = 0.5 * (low + high);
    (std::pow(std::sin(k * nx * pitch / 2.0), 2) + std::pow(std::sin(k * ny * pitch / 2.0), 2) < target ? low : high) = k;
  }
  std::vector<testing::RatioAt> points;
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= columns; ++j) {
      const double s = normal(i, j), along = -(i - 0.5) * pitch * ny + (j - 0.5) * pitch * nx;
      if (s > toe - 5.0 || s < toe - kFlat + 10.0 || (rows ? j != 2 : std::fabs(along - (cy * nx - cx * ny)) > 60.0)) continue;
      points.push_back({s, b.Ratio(i, j)});
    }
  return testing::FitPartialStandingWave(points, low, 0.15).reflection;
}

TEST(PlaneBeach, SendsBackAlikeAlongTheRowsAndAsAStaircase) {
#ifdef BREL_SANITIZED_BUILD
  const std::vector<double> pitches = {5.0};
#else
  const std::vector<double> pitches = {5.0, 2.5};
#endif
  for (const double pitch : pitches) {
    double least = 1.0, most = 0.0;
    for (const double turn : {0.0, 45.0, 26.565}) {
      SCOPED_TRACE(::testing::Message() << pitch << " m cells, shore turned " << turn << "°");
      const double r = FittedBeachReflection(Radians(turn), pitch);
      EXPECT_LE(r, 0.04);
      least = std::min(least, r);
      most = std::max(most, r);
    }
    EXPECT_LE(most - least, 0.02) << pitch << " m cells";
  }
}

// A plane beach that takes in all that reaches its shore sends nothing back:
// on the continuous bed the wave coming in over it (in shallow water a
// Hankel function of 2k·x, x the distance from the shore line) holds no
// reflected part, wherever it is cut off. The grid's last water cell is
// 0.16-0.29 m deep on 2.5 m cells by where the shore falls in it (at 0.16 m
// a quarter wave a cell, the least the grid carries). Letting the wave out as
// over a level bed of that cell's depth, the beach sent back 0.028-0.058 on
// 1/20 (0.060-0.096 on 1/10, 0.017-0.032 on 1/30) by where its shore fell,
// most where the last cell was shallowest, and two beaches whose reflections
// differed so in size and phase stood up to 0.1 apart on the flat (a beach
// turned against the grid, whose staircase takes every place in the cell,
// against the same beach square to it). The bound leaves the grid's own part
// (under 0.005 in these cases) and the fit's.
TEST(PlaneBeach, SendsBackNothingWhereverItsShoreFallsInItsCell) {
  constexpr double kPitch = 2.5;
  for (const double run : {10.0, 20.0, 30.0}) {
    double least = 1.0, most = 0.0;
    for (const double part : {0.0, 0.25, 0.5, 0.75}) {
      SCOPED_TRACE(::testing::Message() << "1/" << run << ", the shore moved " << part << " of a cell");
      const double r = FittedBeachReflection(0.0, kPitch, 1.0 / run, part * kPitch);
      EXPECT_LE(r, 0.01);
      least = std::min(least, r);
      most = std::max(most, r);
    }
    EXPECT_LE(most - least, 0.005) << "1/" << run;
  }
}

// Cells the grid cannot carry, those where a cell of the wider spacing spans
// more than a quarter wave, become shore. At 8 s with 5 m by 10 m cells that
// is water shallower than 2.70 m (0.65 m for the narrower spacing). Each such
// cell takes the code of the boundary the wave reaches going on through such
// cells, 0 (absorbing) where it reaches carried water again, leaves the grid
// or meets a boundary that reflects fully: the made shore is water, never a
// wall. Rows along the wave from row 1 offshore.
TEST(ShallowCells, BecomeShoreWithTheCodeOfThePartlyReflectingShoreAhead) {
  struct Case {
    const char* what;
    float rows[5][6];
    float madeRow3[6];  // ZCELL of row 3 after the set-up (shallow there)
  };
  const Case cases[] = {
      {"walls of R 0.5 and 0.3 behind, an inlet to a wall of R 0.7, deep water behind two cells",
       {{10.0f, 10.0f, 1.0f, 10.0f, 10.0f, 10.0f},
        {2.8f, 2.8f, 2.8f, 2.8f, 2.8f, 2.8f},
        {2.6f, 2.6f, 2.6f, 2.6f, 2.6f, 2.6f},
        {-50.0f, 10.0f, 2.6f, 10.0f, -30.0f, -30.0f},
        {-50.0f, -50.0f, -70.0f, -30.0f, -30.0f, -30.0f}},
       {50.0f, 0.0f, 70.0f, 0.0f, 30.0f, 30.0f}},
      {"side columns of R 1, a quay of R 1 and land behind, a wall of R 0.4 at the end of the grid",
       {{-99.0f, 10.0f, 10.0f, 10.0f, 10.0f, -99.0f},
        {-99.0f, 2.8f, 2.8f, 2.8f, 2.8f, -99.0f},
        {-99.0f, 2.6f, 2.6f, 2.6f, 2.6f, -99.0f},
        {-99.0f, -9999.0f, -99.0f, 2.6f, 2.6f, -99.0f},
        {-99.0f, -9999.0f, -99.0f, -40.0f, 2.6f, -99.0f}},
       {99.0f, 0.0f, 0.0f, 40.0f, 0.0f, 99.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Basin b{5, 6, 5.0f, 10.0f};
    for (int i = 1; i <= 5; ++i)
      for (int j = 1; j <= 6; ++j) b.Node(i, j) = c.rows[i - 1][j - 1];
    ASSERT_EQ(b.SetUp(8.0f, 40), 0);
    const SolverState& s = b.s;
    for (int j = 1; j <= 6; ++j) {
      if (c.rows[1][j - 1] > 0.0f) {
        EXPECT_EQ(s.ZCELL(2, j), -2.8f) << "column " << j;
      }
      EXPECT_EQ(s.ZCELL(3, j), c.madeRow3[j - 1]) << "column " << j;
      EXPECT_EQ(s.CELLMASK(3, j), 1) << "column " << j;
    }
    // A shoal in open water and an inlet between deep cells are shore too.
    if (c.rows[0][2] == 1.0f) {
      EXPECT_EQ(s.ZCELL(1, 3), 0.0f);
      EXPECT_EQ(s.ZCELL(4, 3), 70.0f);
      EXPECT_EQ(s.ZCELL(4, 2), -10.0f);
    }
    EXPECT_EQ(s.SHOREMADE.shore, c.rows[0][2] == 1.0f ? 8 : 7);
  }
}

// The made shore looks ahead along the wave, not straight up the rows: over
// 5 m square cells at 8 s (shallower than 0.65 m is shore) a row of 0.5 m in
// front of a row of walls, full (R 1) and partial (R 0.5, 0.3) in turn, takes
// at each cell the wall the wave going on at its direction meets first: the
// one in front at 0°, the one a column further in y at +45°, a column back at
// -45°; a full reflector or the grid's edge ahead absorbs.
TEST(ShallowCells, MadeShoreTakesTheWallAheadAlongTheWave) {
  const float walls[6] = {-99.0f, -50.0f, -99.0f, -30.0f, -99.0f, -99.0f};
  const struct {
    float direction;  // degrees
    float made[6];    // ZCELL of the shallow row after the set-up
  } cases[] = {
      {0.0f, {0.0f, 50.0f, 0.0f, 30.0f, 0.0f, 0.0f}},
      {45.0f, {50.0f, 0.0f, 30.0f, 0.0f, 0.0f, 0.0f}},
      {-45.0f, {0.0f, 0.0f, 50.0f, 0.0f, 30.0f, 0.0f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.direction << "°");
    Basin b{3, 6, 5.0f, 5.0f};
    for (int j = 1; j <= 6; ++j) {
      b.Node(1, j) = 10.0f;
      b.Node(2, j) = 0.5f;
      b.Node(3, j) = walls[j - 1];
    }
    b.s.DIRCOMP = static_cast<float>(Radians(c.direction));
    ASSERT_EQ(b.SetUp(8.0f, 40), 0);
    for (int j = 1; j <= 6; ++j) EXPECT_EQ(b.s.ZCELL(2, j), c.made[j - 1]) << "column " << j;
    EXPECT_EQ(b.s.SHOREMADE.shore, 6);
  }
}

// A beach of 1/100 from a flat strip of 10 m, three water columns between
// side columns, 5 m cells, 8 s: water shallower than 0.65 m becomes shore.
// The wave that reaches it must be absorbed there whatever the side columns
// are: it took their code, and a side wall of R 1 or land turned the made
// shore into a wall that sent back the whole wave (0.995). The reflection is
// read off the partial standing wave over the flat strip.
TEST(ShallowCells, MadeShoreAbsorbsWhateverTheSideColumnsAre) {
  constexpr double kDeep = 10.0, kSlope = 0.01, kPitch = 5.0, kPeriod = 8.0;
  const int flat = static_cast<int>(std::ceil(2.0 * ReferenceWavelength(kDeep, kPeriod) / kPitch));
  const int rows = flat + static_cast<int>(std::ceil(kDeep / kSlope / kPitch)) + 2;
  auto depth = [&](int row) { return std::max(0.0, kDeep - kSlope * std::max(0.0, (row - 0.5) * kPitch - flat * kPitch)); };
  double travel = 0.0;
  for (int i = 1; i <= rows && depth(i) > 0.65; ++i) travel += 2.0 * kPitch / ReferenceGroupVelocity(depth(i), kPeriod);
  const int periods = static_cast<int>(std::ceil(travel / kPeriod)) + 10;
  for (const float side : {-99.0f, -0.0f, -9999.0f}) {
    SCOPED_TRACE(::testing::Message() << "side columns " << side);
    Basin b{rows, 5, static_cast<float>(kPitch), static_cast<float>(kPitch)};
    for (int i = 1; i <= rows; ++i)
      for (int j = 1; j <= 5; ++j) b.Node(i, j) = j == 1 || j == 5 ? side : depth(i) > 1e-4 ? static_cast<float>(depth(i)) : -0.0f;
    WaveComponent w;
    w.period = static_cast<float>(kPeriod);
    w.height = 0.01f;
    w.stepsPerPeriod = 64;
    w.repetitions = periods;
    ASSERT_EQ(b.Run(w), 0);
    ASSERT_GT(b.s.SHOREMADE.shore, 0);
    double highest = 0.0, lowest = 1e9;
    for (int i = 4; i <= flat; ++i) {
      highest = std::max(highest, static_cast<double>(b.Ratio(i, 3)));
      lowest = std::min(lowest, static_cast<double>(b.Ratio(i, 3)));
    }
    EXPECT_LT((highest - lowest) / (highest + lowest), 0.3) << highest << " " << lowest;
  }
}

// A component none of whose water the grid carries is refused, with the
// pitch and the component named, before a step is taken: it used to run to a
// normal end with every ratio 0.
TEST(ShallowCells, AGridThatCarriesNoWaveIsRefused) {
  struct Case {
    const char* what;
    float depth, pitch, period, direction;  // direction in degrees
    const char* named;
  };
  const Case cases[] = {
      {"every water cell shallower than the grid carries", 5.0f, 14.35f, 8.0f, 0.0f,
       "格子間隔 14.35 m の格子は周期 8.00 s の成分波を運べません"},
      {"beyond a quarter wave a cell even in deep water", 10.0f, 10.0f, 4.0f, 0.0f,
       "格子間隔 10.00 m の格子は周期 4.00 s の成分波を運べません"},
      {"k·Δ 1.7 in 6 m of water", 6.0f, 3.0f, 2.67f, 0.0f, "格子間隔 3.00 m の格子は周期 2.67 s の成分波を運べません"},
      {"an oblique component, named with its direction in degrees", 5.0f, 14.35f, 8.0f, -20.0f,
       "格子間隔 14.35 m の格子は周期 8.00 s、波向 -20.0° の成分波を運べません"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedUi ui;
    Basin b{12, 4, c.pitch, c.pitch};
    b.Fill(c.depth);
    b.s.DIRCOMP = static_cast<float>(Radians(c.direction));
    EXPECT_EQ(b.SetUp(c.period, 64), 1);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_TRUE(ui.messages()[0].text.starts_with(c.named)) << ui.messages()[0].text;
  }
  // One cell deep enough is a grid that carries the wave: it runs.
  ScriptedUi ui;
  Basin b{12, 4, 14.35f, 14.35f};
  b.Fill(5.0f);
  b.Node(1, 1) = 10.0f;
  EXPECT_EQ(b.SetUp(8.0f, 64), 0);
  EXPECT_TRUE(ui.messages().empty());
  EXPECT_EQ(b.s.SHOREMADE.shore, 47);
}

// The limiting height of a wave in water of depth h: 0.142·L·tanh(kh)
// (0.89·h in shallow water).
double LimitingHeight(double depth, double period) {
  const double length = ReferenceWavelength(depth, period);
  return 0.142 * length * std::tanh(2.0 * M_PI * depth / length);
}

// A step of the bed one cell wide: the deep water on either side carries the
// wave onto it, and no wet cell may hold more than the limiting height of its
// own depth. A row of 0.4 m across a 6 m channel held 2.2 times its depth at
// H 1 m (4.1 at 2 m): its line's breaking point was found on it, but the
// line's damping, weighted by the mean slope along a wavelength, was nearly
// nothing there. Rows along x from the offshore side, 8 s.
TEST(StepsOfOneCell, BreakWhereTheyStand) {
  struct Case {
    const char* what;
    float pitch, height;
    enum Shape { RowAcross, SpotInTheMiddle, LineAlong } shape;
  };
  const Case cases[] = {
      {"a row of 0.4 m across, 3.5 m cells, H 1 m", 3.5f, 1.0f, Case::RowAcross},
      {"a row of 0.4 m across, 3.5 m cells, H 2 m", 3.5f, 2.0f, Case::RowAcross},
      {"a row of 0.4 m across, 2 m cells, H 1 m", 2.0f, 1.0f, Case::RowAcross},
      {"one cell of 0.4 m, 3.5 m cells, H 2 m", 3.5f, 2.0f, Case::SpotInTheMiddle},
      {"a line of 0.6 m along the wave between 5 m and 7 m, H 2 m", 3.5f, 2.0f, Case::LineAlong},
  };
  constexpr int kRows = 80, kColumns = 7, kStep = 50;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Basin b{kRows, kColumns, c.pitch, c.pitch};
    for (int i = 1; i <= kRows; ++i)
      for (int j = 1; j <= kColumns; ++j) {
        float depth = 6.0f;
        if (c.shape == Case::RowAcross && i == kStep) depth = 0.4f;
        if (c.shape == Case::SpotInTheMiddle && i == kStep && j == 4) depth = 0.4f;
        if (c.shape == Case::LineAlong) depth = j < 4 ? 5.0f : j > 4 ? 7.0f : i > 20 ? 0.6f : 6.0f;
        b.Node(i, j) = i == kRows ? -0.0f : depth;
      }
    WaveComponent w;
    w.period = 8.0f;
    w.height = c.height;
    w.stepsPerPeriod = 64;
    w.repetitions = 40;
    ASSERT_EQ(b.Run(w), 0);
    double worst = 0.0;
    for (int i = 1; i < kRows; ++i)
      for (int j = 1; j <= kColumns; ++j)
        if (b.s.CELLMASK(i, j) == 0)
          worst = std::max(worst, b.Ratio(i, j) * c.height / LimitingHeight(-b.s.ZCELL(i, j), 8.0));
    EXPECT_LE(worst, 1.03);
    // The wave breaks on the step; well in front of it, it is not damped away.
    double front = 0.0;
    for (int i = 2; i < 18; ++i) front += b.Ratio(i, 1) / 16.0;
    EXPECT_GT(front, 0.8);
  }
}

// The bay of the guide's recipe (first_bay.h). It diverged at its own
// conditions, with a Δt four times smaller, with a wave of 1 cm, and made
// waves of up to 55 times the incident height in its shallowest cells.
using testing::FirstBay;

TEST_F(FirstBay, RunsToANormalEndWithHeightsTheSeaCanMake) {
  struct Conditions {
    float height;
    int steps, periods;
  };
#ifdef BREL_SANITIZED_BUILD
  const Conditions cases[] = {{1.0f, 64, 3}};
#else
  // its own conditions, half its time step (the least the dialog accepts, 50
  // steps, runs in the run-end tests), a wave of 1 cm, a time step four times
  // smaller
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
        // The breaking index holds everywhere, on the line of shallow cells
        // one cell wide between 5 m and 7 m of water too (0.41 to 1.06 m,
        // where a terrain line runs; it held 2.5 times its depth at H 1 m).
        worstBreaking = std::max(worstBreaking, ratio * c.height / BreakingHeight(depth, 8.0, 0.1));
      }
    // From the deepest water, 13.2 m, linear shoaling to the shallowest cells
    // the grid carries (0.31 m) gives 2.1. The shore the grid makes there
    // absorbs the wave that reaches it unbroken only in part (the grid slows
    // a wave of a quarter wavelength a cell, which the shore's lag does not
    // know), and the partial standing wave in front of it may add half.
    const double shoaled = std::sqrt(ReferenceGroupVelocity(13.2, 8.0) / ReferenceGroupVelocity(0.31, 8.0));
    EXPECT_LT(highest, 1.6 * shoaled);
    EXPECT_LE(worstBreaking, 1.0);
  }
}

}  // namespace
}  // namespace brel::solver
