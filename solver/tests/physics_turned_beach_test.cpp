// A plane beach whose contours are turned against the grid, the wave coming
// in across a lateral side: every cell seaward of the shallows must read what
// the same beach drawn square to the grid reads at the same distance from
// its contours, next to that side as well.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/numbers.h"
#include "solver/tests/physics_basin.h"

namespace brel::solver {
namespace {

using testing::Basin;
using testing::WaveComponent;

// 2.5 m cells, 120 columns, T 7 s (L0 76 m, 27 cells a wavelength in 12 m),
// 61 steps, 50 periods.
constexpr float kCell = 2.5f, kPeriod = 7.0f;
constexpr double kDepth = 12.0, kShallow = 2.0;
constexpr int kColumns = 120;

// Flat 12 m, then a slope of `slope` to `floor` (2 m, flat again to the
// shoreward side, or 0: dry land); its contours' normal turned `turn` degrees
// from x. `foot` is the distance along that normal from the grid's offshore
// corner to the foot of the slope.
struct Beach {
  double slope, turn, foot, floor = kShallow;
  double Depth(double d) const { return std::max(floor, kDepth - std::max(0.0, d - foot) * slope); }
  // Rows enough for the whole shoreward row to lie on the shallow flat (on land).
  int Rows() const {
    const double last = std::max(0.0, -std::sin(Radians(turn))) * kColumns * kCell;
    return static_cast<int>(std::ceil((foot + (kDepth - floor) / slope + 30.0 + last) / std::cos(Radians(turn)) / kCell));
  }
  // The distance of cell (i, j) along the normal.
  double Distance(int i, int j) const {
    return (i - 0.5) * kCell * std::cos(Radians(turn)) + (j - 0.5) * kCell * std::sin(Radians(turn));
  }
};

// The height ratio of every cell (row-major, -1 off the water) with the wave
// at `direction` degrees from x.
std::vector<float> RunBeach(const Beach& beach, double direction) {
  const int rows = beach.Rows();
  Basin b(rows, kColumns, kCell, kCell);
  for (int i = 1; i <= rows; ++i)
    for (int j = 1; j <= kColumns; ++j) b.Node(i, j) = static_cast<float>(beach.Depth(beach.Distance(i, j)));
  const WaveComponent w{.period = kPeriod,
                        .height = 0.01f,
                        .direction = static_cast<float>(Radians(direction)),
                        .stepsPerPeriod = 61,
                        .repetitions = 50};
  std::vector<float> ratio(static_cast<std::size_t>(rows * kColumns), -1.0f);
  EXPECT_EQ(b.Run(w), 0);
  for (int i = 1; i <= rows; ++i)
    for (int j = 1; j <= kColumns; ++j)
      if (b.s.CELLMASK(i, j) == 0) ratio[static_cast<std::size_t>((i - 1) * kColumns + j - 1)] = b.Ratio(i, j);
  return ratio;
}

// The lateral side was fed by a strip that repeated the side's own depth
// profile, over which the wave refracted toward the grid's axis: against the
// square beach, rms 0.018-0.086 and worst -0.135 to -0.253 over these cases,
// at 1/50 turned 35° with the wave 20° off still 0.05-0.07 rms in each band
// of 10 columns out to 70 columns (175 m) from the side. Fed by a strip along
// the contours' normal: rms 0.005-0.010, worst 0.020-0.040, 0.005 in the 10
// columns beside the side; turned the other way, the wave coming in across
// the high side, rms 0.006-0.007, worst 0.023-0.030.
//
// A beach that runs on to dry land (`floor` 0) is read deeper than 1 m. The
// side the wave leaves across let out the flux of a plane wave, while the
// wave grows toward it as it shoals: that side sent back a wave mirrored
// across it (0.3 % of the wave in 3-8 m, more toward the shore), and 8-9
// columns from it, 1.0-1.1 m deep, cells stood 0.055 off at 35° and 0.051 at
// -35° (the low side), the rest within 0.041. With the part of the flux the
// shoaling adds (GrowingOutflowAt, boundary.cpp) 0.035 and 0.033; the rows
// above mostly closer (1/20 turned -35° with the wave 20° off: 0.025 to
// 0.015), none more than 0.0011 further off (1/50 at -35°: 0.0237).
TEST(TurnedBeach, ReadsWhatTheSquareBeachReadsAtTheSameDistance) {
  const struct {
    double slope, off;  // the wave's direction off the beach's normal, degrees
    double floor = kShallow;
  } beaches[] = {
#ifdef BREL_SANITIZED_BUILD
      {1.0 / 20.0, 20.0},
#else
      {1.0 / 50.0, 0.0},
      {1.0 / 50.0, 20.0},
      {1.0 / 20.0, 0.0},
      {1.0 / 20.0, 20.0},
      {1.0 / 20.0, 0.0, 0.0},  // to dry land
#endif
  };
  // The whole offshore row of the grid turned 35° lies on the flat.
  const double foot = kColumns * kCell * std::sin(Radians(35.0)) + 50.0;
  for (const auto& k : beaches) {
    const Beach square{k.slope, 0.0, foot, k.floor};
    const std::vector<float> reference = RunBeach(square, k.off);
    // The square beach by distance: its middle column, linear between cells.
    const auto at = [&](double d, float& value) {
      const double u = d / kCell - 0.5;
      const int i = static_cast<int>(std::floor(u));
      if (i < 0 || i + 1 >= square.Rows()) return false;
      const float a = reference[static_cast<std::size_t>(i * kColumns + kColumns / 2 - 1)];
      const float b = reference[static_cast<std::size_t>((i + 1) * kColumns + kColumns / 2 - 1)];
      if (a < 0.0f || b < 0.0f) return false;
      value = static_cast<float>(a + (b - a) * (u - i));
      return true;
    };
    // Turned the other way, the wave comes in across the high side.
    for (const double turn : {20.0, 35.0, -35.0}) {
      SCOPED_TRACE(::testing::Message() << "1/" << 1.0 / k.slope << " turned " << turn << "°, the wave " << k.off
                                        << "° off its normal");
      const Beach turned{k.slope, turn, foot, k.floor};
      const std::vector<float> ratio = RunBeach(turned, turn + std::copysign(k.off, turn));
      double sum = 0.0, worst = 0.0;
      int cells = 0, worstI = 0, worstJ = 0, nearSide = 0;
      for (int i = 1; i <= turned.Rows(); ++i)
        for (int j = 1; j <= kColumns; ++j) {
          const float r = ratio[static_cast<std::size_t>((i - 1) * kColumns + j - 1)];
          const double d = turned.Distance(i, j);
          float expected = 0.0f;
          // Seaward of the shallow flat (deeper than 1 m on a beach to dry
          // land), where the square beach has the cell.
          if (r < 0.0f || turned.Depth(d) < std::max(k.floor + 0.5, 1.0) || !at(d, expected)) continue;
          const double e = r - expected;
          sum += e * e;
          ++cells;
          if ((turn > 0.0 ? j : kColumns + 1 - j) <= 3) ++nearSide;
          if (std::fabs(e) > std::fabs(worst)) worst = e, worstI = i, worstJ = j;
        }
      EXPECT_GT(nearSide, 3 * 100);
      EXPECT_LT(std::sqrt(sum / std::max(cells, 1)), 0.015);
      EXPECT_LT(std::fabs(worst), 0.05) << "at row " << worstI << ", column " << worstJ;
    }
  }
}

}  // namespace
}  // namespace brel::solver
