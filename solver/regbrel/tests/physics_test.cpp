// Wave fields the linear theory knows, computed from a .cal to the result
// table: a progressive wave along a flume, the standing wave before a fully
// reflecting end, and an oblique wave crossing a basin of constant depth.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "solver/regbrel/tests/regular_run.h"
#include "solver/tests/physics_basin.h"

namespace brel::solver {
namespace {

using testing::CellRecord;
using testing::ReferenceWavelength;
using testing::RegularRun;

// A 400 m flume of 10 m depth along x, three cells wide on 4 m; 8 s waves of
// 1 m (L = 70.9 m, 17.7 cells to the wavelength), 25 periods of 40 steps.
struct Flume : RegularRun {
  static constexpr int kRows = 100, kColumns = 3;
  static constexpr double kStep = 4.0;
  std::vector<CellRecord> RunWithEnd(double endValue) {
    WriteCal(kRows, kColumns, kStep, kStep, 8.0, 1.0,
             [=](int i, int) { return i == kRows ? endValue : 10.0; });
    block.repetitions = 25;
    EXPECT_EQ(Run(), 0);
    return Table();
  }
  static const CellRecord& At(const std::vector<CellRecord>& t, int i, int j) {
    return t[static_cast<std::size_t>((i - 1) * kColumns + (j - 1))];
  }
};

TEST_F(Flume, NormalIncidenceKeepsTheIncidentHeight) {
  const auto t = RunWithEnd(10.0);  // water to the end: the far side absorbs
  ASSERT_EQ(t.size(), static_cast<std::size_t>(kRows * kColumns));
  for (int i = 1; i <= kRows; ++i) {
    for (int j = 1; j <= kColumns; ++j) {
      EXPECT_NEAR(At(t, i, j).ratio, 1.0, 0.03) << i << "," << j;
      EXPECT_NEAR(At(t, i, j).direction, 0.0, 2.0) << i << "," << j;
    }
  }
}

// Antinodes of twice the incident height every half wavelength, the last at the wall.
TEST_F(Flume, FullReflectorMakesAStandingWave) {
  const auto t = RunWithEnd(-99.0);
  ASSERT_EQ(t.size(), static_cast<std::size_t>(kRows * kColumns));
  EXPECT_DOUBLE_EQ(At(t, kRows, 2).depth, 0.0) << "the reflector is no water";
  std::vector<int> antinodes;
  double lowest = 2.0;
  for (int i = 2; i < kRows - 1; ++i) {
    const double r = At(t, i, 2).ratio;
    lowest = std::min(lowest, r);
    if (r >= At(t, i - 1, 2).ratio && r > At(t, i + 1, 2).ratio) antinodes.push_back(i);
  }
  ASSERT_GE(antinodes.size(), 9u);
  for (const int i : antinodes) EXPECT_NEAR(At(t, i, 2).ratio, 2.0, 0.06) << "antinode at row " << i;
  const double halfLength = ReferenceWavelength(10.0, 8.0) / 2.0;
  const double spacing = (antinodes.back() - antinodes.front()) * kStep / static_cast<double>(antinodes.size() - 1);
  EXPECT_NEAR(spacing, halfLength, 0.03 * halfLength);
  EXPECT_NEAR(At(t, kRows - 1, 2).ratio, 2.0, 0.1) << "antinode at the wall";
  EXPECT_LT(lowest, 0.1) << "nodes between the antinodes";
}

// A wave at 30 degrees either way over 10 m in a 240 m square: it comes in
// through the offshore side and through the lateral side it comes from (low y
// for +30, high y for -30) with the height of the pre-run. The open sides
// reflect a little at an angle: the directions this leaves stay within 2
// degrees at +30; at -30 they reach 2.7 next to the far corner on the high-y
// side (the mirror image of +30 differs by up to 1 degree).
TEST_F(RegularRun, ObliqueWaveCrossesAFlatBasinAtItsAngle) {
  constexpr int kSide = 60;
  WriteCal(kSide, kSide, 4.0, 4.0, 8.0, 1.0, [](int, int) { return 10.0; });
  block.repetitions = 20;
  for (const float direction : {30.0f, -30.0f}) {
    SCOPED_TRACE(direction);
    block.principalDirection = direction;
    ASSERT_EQ(Run(), 0);
    const auto t = Table();
    ASSERT_EQ(t.size(), static_cast<std::size_t>(kSide * kSide));
    for (int i = 5; i <= kSide - 5; ++i) {
      for (int j = 5; j <= kSide - 5; ++j) {
        const CellRecord& r = t[static_cast<std::size_t>((i - 1) * kSide + (j - 1))];
        EXPECT_NEAR(r.ratio, 1.0, 0.05) << i << "," << j;
        EXPECT_NEAR(r.direction, direction, 3.0) << i << "," << j;
      }
    }
  }
}

}  // namespace
}  // namespace brel::solver
