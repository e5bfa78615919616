// Wave fields the linear theory knows: a progressive wave in a flume, standing
// waves before full and partial reflectors, a plane beach with breaking, and an
// oblique wave over a flat bed. The solver must reproduce them within the
// accuracy of an explicit scheme with about 18 cells per wavelength.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "solver/core/breaking.h"
#include "solver/tests/physics_basin.h"

namespace brel::solver {
namespace {

using testing::Basin;
using testing::ReferenceWavelength;
using testing::WaveComponent;

// A 400 m flume of 10 m depth along x, three cells wide; 8 s waves (L = 70.9 m,
// 17.7 cells per wavelength), 25 periods. The last row is `endValue` (.cal coding).
struct Flume {
  static constexpr int kRows = 100, kColumns = 3;
  static constexpr float kStep = 4.0f;
  Basin b{kRows, kColumns, kStep, kStep};
  explicit Flume(float endValue, float height = 1.0f) {
    b.Fill(10.0f);
    for (int j = 1; j <= kColumns; ++j) b.Node(kRows, j) = endValue;
    WaveComponent c;
    c.height = height;
    c.repetitions = 25;
    EXPECT_EQ(b.Run(c), 0);
  }
  std::vector<float> Ratios(int from, int to) const {
    std::vector<float> r;
    for (int i = from; i <= to; ++i) r.push_back(b.Ratio(i, 2));
    return r;
  }
};

TEST(Flume, ProgressiveWaveKeepsItsHeight) {
  Flume f(10.0f);  // water to the end: the far side absorbs
  for (int i = 1; i <= Flume::kRows; ++i) {
    EXPECT_NEAR(f.b.Ratio(i, 2), 1.0f, 0.03f) << "row " << i;
    EXPECT_EQ(f.b.Ratio(i, 1), f.b.Ratio(i, 2)) << "no variation across a flume at normal incidence";
  }
  EXPECT_NEAR(f.b.s.WAVEDIR(50, 2), 0.0f, 2.0f * M_PI / 180.0f);
}

// Antinodes of 2H every half wavelength before a fully reflecting end, the
// last one at the wall; a land cell without a reflection code acts the same.
TEST(Flume, StandingWaveBeforeAFullReflector) {
  const double halfLength = ReferenceWavelength(10.0, 8.0) / 2.0;
  for (const float wall : {-99.0f, -9999.0f}) {
    SCOPED_TRACE(wall);
    Flume f(wall);
    const std::vector<float> r = f.Ratios(1, Flume::kRows - 1);
    std::vector<int> antinodes;
    for (int k = 1; k + 1 < static_cast<int>(r.size()); ++k)
      if (r[k] >= r[k - 1] && r[k] > r[k + 1]) antinodes.push_back(k + 1);
    ASSERT_GE(antinodes.size(), 9u);
    for (const int i : antinodes) EXPECT_NEAR(f.b.Ratio(i, 2), 2.0f, 0.06f) << "antinode at row " << i;
    const double spacing = (antinodes.back() - antinodes.front()) * Flume::kStep / (antinodes.size() - 1);
    EXPECT_NEAR(spacing, halfLength, 0.03 * halfLength);
    EXPECT_NEAR(f.b.Ratio(Flume::kRows - 1, 2), 2.0f, 0.1f) << "antinode at the wall";
    EXPECT_LT(*std::min_element(r.begin(), r.end()), 0.1f) << "nodes between them";
  }
}

// This used to take the reflection coefficient 99.99 of an uncoded land cell
// into the partial-reflection formula.
TEST(Flume, UncodedLandReflectsLikeAFullReflector) {
  Flume coded(-99.0f), uncoded(-9999.0f);
  for (int i = 1; i <= Flume::kRows; ++i) EXPECT_EQ(coded.b.s.AMP(i, 2), uncoded.b.s.AMP(i, 2)) << "row " << i;
}

// Partial standing wave: envelope (1 + R) / (1 - R) = 3 for R = 0.5.
TEST(Flume, HalfReflectionGivesAnEnvelopeOfThree) {
  Flume f(-50.0f);
  const std::vector<float> r = f.Ratios(1, Flume::kRows - 1);
  const float highest = *std::max_element(r.begin(), r.end()), lowest = *std::min_element(r.begin(), r.end());
  EXPECT_NEAR(highest, 1.5f, 0.05f);
  EXPECT_NEAR(lowest, 0.5f, 0.05f);
  EXPECT_NEAR(highest / lowest, 3.0f, 0.3f);
}

// An absorbing end (coded 0, R = 0) on a grid so coarse that a cell spans
// nearly a quarter of the wavelength (6 m deep, 3 m cells, 2.85 s: k·Δ = 1.5,
// the most the grid carries; at 2.67 s, k·Δ = 1.7, the grid is refused) still
// lets the wave out: it neither reflects nor feeds energy back, however long
// the run. The wave is kept low so that it does not break.
TEST(Flume, AnAbsorbingEndLetsTheWaveOutWhereACellSpansNearlyAQuarterWave) {
  for (const int repetitions : {38, 80}) {
    SCOPED_TRACE(repetitions);
    Basin b(40, 3, 3.0f, 3.0f);
    b.Fill(6.0f);
    for (int j = 1; j <= 3; ++j) b.Node(40, j) = -0.0f;
    WaveComponent c;
    c.period = 2.85f;
    c.height = 0.01f;
    c.repetitions = repetitions;
    ASSERT_EQ(b.Run(c), 0);
    for (int i = 1; i < 40; ++i) {
      EXPECT_GT(b.Ratio(i, 2), 0.75f) << "row " << i;
      EXPECT_LT(b.Ratio(i, 2), 1.3f) << "row " << i;
    }
  }
}

TEST(Flume, NoIncidentWaveLeavesTheSeaAtRest) {
  Flume f(-50.0f, 0.0f);
  const SolverState& s = f.b.s;
  for (int i = 0; i <= Flume::kRows + 1; ++i) {
    for (int j = 0; j <= Flume::kColumns + 1; ++j) {
      EXPECT_EQ(s.AMP(i, j), 0.0f);
      EXPECT_EQ(s.PHASE(i, j), 0.0f);
    }
  }
  EXPECT_EQ(s.IBREAK(2), 0);
}

// A 1:30 beach from 10 m depth to the shore, 8 s waves of 1.5 m.
struct Beach {
  static constexpr int kRows = 240, kColumns = 3;
  static constexpr float kStep = 1.25f, kSlope = 1.0f / 30.0f, kHeight = 1.5f;
  Basin b{kRows, kColumns, kStep, kStep};
  Beach() {
    for (int i = 1; i <= kRows; ++i) {
      const float depth = 10.0f - (static_cast<float>(i) - 0.5f) * kStep * kSlope;
      for (int j = 1; j <= kColumns; ++j) b.Node(i, j) = depth > 0.05f ? depth : -0.0f;
    }
  }
  int Run(int periods) {
    WaveComponent c;
    c.height = kHeight;
    c.stepsPerPeriod = 100;
    c.repetitions = periods;
    return b.Run(c);
  }
  static float Depth(int row) { return 10.0f - (static_cast<float>(row) - 0.5f) * kStep * kSlope; }
};

// The breaking criterion evaluated on the linear theory's shoaling wave
// (energy flux conserved, H·√Cg constant) with the crest particle speed over
// the phase speed, a·k / tanh(kh): the first depth where it exceeds γ.
double IndependentBreakingDepth() {
  const double g = 9.8, period = 8.0, deepLength = g * period * period / (2.0 * M_PI);
  const double tanBeta = 1.0 / 30.0;
  for (double h = 10.0; h > 0.1; h -= 0.01) {
    const double k = 2.0 * M_PI / ReferenceWavelength(h, period);
    const double height =
        Beach::kHeight * std::sqrt(testing::ReferenceGroupVelocity(10.0, period) / testing::ReferenceGroupVelocity(h, period));
    const double ratio = height / 2.0 * k / std::tanh(k * h);
    const double r = std::sqrt(h / deepLength);
    const double limit = 0.53 - 0.3 * std::exp(-3.0 * r) + 5.0 * std::pow(tanBeta, 1.5) * std::exp(-45.0 * (r - 0.1) * (r - 0.1));
    if (ratio > limit) return h;
  }
  return 0.0;
}

TEST(Beach, BreaksWhereTheCriterionSaysOnTheShoalingWave) {
  const double expected = IndependentBreakingDepth();
  ASSERT_NEAR(expected, 2.6, 0.1);
  // The first period in which the arriving wave breaks, before any dissipation
  // has shaped it.
  int first = 0;
  for (int periods = 1; periods <= 10 && first == 0; ++periods) {
    Beach beach;
    ASSERT_EQ(beach.Run(periods), 0);
    first = beach.b.s.IBREAK(2);
  }
  ASSERT_NE(first, 0);
  EXPECT_NEAR(Beach::Depth(first), expected, 0.15) << "row " << first;
}

TEST(Beach, HeightFallsShorewardOfTheBreakingPoint) {
  Beach beach;
  ASSERT_EQ(beach.Run(20), 0);
  const SolverState& s = beach.b.s;
  EXPECT_NE(s.IBREAK(2), 0);
  // Highest wave about where it breaks; from there on a falling height.
  int highest = 1;
  for (int i = 1; i <= Beach::kRows; ++i)
    if (beach.b.Ratio(i, 2) > beach.b.Ratio(highest, 2)) highest = i;
  EXPECT_NEAR(Beach::Depth(highest), IndependentBreakingDepth(), 0.5);
  for (int i = highest + 10; i + 3 <= Beach::kRows; i += 3)
    EXPECT_LT(beach.b.Ratio(i + 3, 2), beach.b.Ratio(i, 2)) << "row " << i;
  EXPECT_LT(beach.b.Ratio(Beach::kRows - 3, 2), 0.2f);
  const float rampStart = s.XBREAK(2) - 0.25f * s.WAVELEN(s.IBREAK(2), 2);
  for (int i = 1; i <= Beach::kRows; ++i) {
    if (s.XCELL(i, 2) < rampStart) {
      EXPECT_EQ(s.DAMPX(i, 2), 0.0f) << "no dissipation before the ramp, row " << i;
    }
  }
}

// A 30° wave over 10 m depth in a 240 m square basin: it enters through the
// offshore side and the lateral side with the height the pre-run found.
TEST(ObliqueWave, CrossesAFlatBasinAtItsAngle) {
  Basin b(60, 60, 4.0f, 4.0f);
  b.Fill(10.0f);
  WaveComponent c;
  c.direction = 30.0f * 3.141593f / 180.0f;
  c.repetitions = 20;
  ASSERT_EQ(b.Run(c), 0);
  for (int i = 5; i <= 55; ++i) {
    for (int j = 5; j <= 55; ++j) {
      EXPECT_NEAR(b.Ratio(i, j), 1.0f, 0.05f) << i << "," << j;
      EXPECT_NEAR(b.s.WAVEDIR(i, j) * 180.0f / 3.141593f, 30.0f, 2.0f) << i << "," << j;
    }
  }
  for (int i = 1; i <= 60; ++i) EXPECT_NEAR(b.s.EDGEH(i), 1.0f, 0.15f) << "lateral height, column " << i;
}

}  // namespace
}  // namespace brel::solver
