// An irregular sea of the period-and-direction library on plane beaches,
// against Goda's formula for the significant height.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "platform/numbers.h"
#include "solver/core/run.h"
#include "solver/tests/goda_surf_zone.h"
#include "solver/tests/scratch_run.h"
#include "solver/tests/test_support.h"

namespace brel::solver {
namespace {

using testing::GodaSignificantHeight;

// A beach of slope s from 6 H0' of water up to the shore, three columns
// across, cells of H0'/2 (8 or more to the shortest component's wavelength
// down to h = H0'/2); the incident height is H0' shoaled to the offshore
// depth; 5 period components from one direction, steps for Courant 0.4
// offshore and periods enough for the longest component to cross twice.
struct PlaneBeachRun : testing::ScratchRun {
  static constexpr int kColumns = 3;
  double slope = 0.1, deepHeight = 1.0, period = 8.0;

  double Offshore() const { return 6.0 * deepHeight; }
  double Pitch() const { return 0.5 * deepHeight; }
  double Depth(int row) const { return Offshore() - (row - 1) * Pitch() * slope; }
  int Rows() const { return static_cast<int>(Offshore() / slope / Pitch()) + 3; }

  // H1/3 along the middle column, row by row.
  std::vector<double> Run() {
    std::string text = Format("%5d%5d\r\n", Rows(), kColumns) + Format("%10.3lf%10.3lf\r\n", Pitch(), Pitch()) +
                       Format("%10.3lf%10.3lf\r\n", period, 1.0) + "\r\n";
    for (int i = 1; i <= Rows(); ++i)
      for (int j = 1; j <= kColumns; ++j) text += Format("%10.4f\r\n", Depth(i) > 0.01 ? Depth(i) : 0.0);
    testing::WriteBytes(data / "harbour1.cal", text);
    testing::SetSmallRunConditions(block, Rows(), kColumns);
    block.period = static_cast<float>(period);
    block.height = static_cast<float>(testing::LinearShoaling(Offshore(), period) * deepHeight);
    const double longest = 1.24 * period, speed = std::sqrt(9.8 * Offshore());
    block.stepsPerPeriod = static_cast<int>(std::ceil(longest / (0.4 * Pitch() / speed)));
    block.repetitions = static_cast<int>(4.0 * (Offshore() / slope) / speed / longest) + 8;
    block.splitCount = 5;
    block.directionDivisions = 1;
    block.spreadRight = block.spreadLeft = 1.0f;
    EXPECT_EQ(RunPeriodDirectionComputation(state, block), 0);
    std::vector<double> heights;
    int record = 0;
    for (const std::string& line : testing::CrLfLines(testing::ReadBytes(data / "harbour1.kka"))) {
      std::istringstream fields(line);
      double x = 0.0, y = 0.0, level = 0.0, ratio = 0.0, height = 0.0;
      if (fields >> x >> y >> level >> ratio >> height && record++ % kColumns == 1) heights.push_back(height);
    }
    return heights;
  }

  // Computed over Goda's height at the row nearest depth `relative` H0'.
  double AgainstGoda(const std::vector<double>& heights, double relative) const {
    const int row = static_cast<int>(std::lround((Offshore() - relative * deepHeight) / (Pitch() * slope))) + 1;
    return heights[static_cast<std::size_t>(row - 1)] / GodaSignificantHeight(Depth(row), deepHeight, period, slope);
  }
};

// Down to h = H0' the sea follows Goda within 25 %. Inside the surf zone each
// component decays as the regular wave of H1/3 it is, so the combined height
// falls below Goda's (0.55 to 0.78 of it at h = H0'/2 over 18 beaches, as the
// guide says); it must not fall further, nor rise above Goda's by more than
// 25 %. Under the sanitizers one beach takes the paths through the code.
TEST_F(PlaneBeachRun, SignificantHeightAgainstGoda) {
  struct Case {
    double slope, deepHeight, period;
  };
  std::vector<Case> cases = {{1.0 / 10, 1.0, 6.0}, {1.0 / 10, 3.0, 14.0}, {1.0 / 30, 1.0, 10.0}};
#ifdef BREL_SANITIZED_BUILD
  cases.resize(1);
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "slope 1/" << std::lround(1.0 / c.slope) << ", H0' " << c.deepHeight
                                      << " m, T1/3 " << c.period << " s");
    slope = c.slope;
    deepHeight = c.deepHeight;
    period = c.period;
    const std::vector<double> heights = Run();
    ASSERT_EQ(heights.size(), static_cast<std::size_t>(Rows()));
    for (double relative : {4.0, 3.0, 2.0, 1.5, 1.0}) EXPECT_NEAR(AgainstGoda(heights, relative), 1.0, 0.25) << relative;
    EXPECT_GT(AgainstGoda(heights, 0.5), 0.5);
    EXPECT_LT(AgainstGoda(heights, 0.5), 1.25);
  }
}

}  // namespace
}  // namespace brel::solver
