// An irregular sea shoaling and breaking on a plane 1:20 slope, against the
// significant heights measured along a laboratory flume (Mase & Kirby 1992).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/numbers.h"
#include "solver/irgbrelh/height_classes.h"
#include "solver/tests/scratch_run.h"
#include "solver/tests/test_support.h"

namespace brel::solver {
namespace {

using testing::CrLfLines;
using testing::ReadBytes;
using testing::WriteBytes;

// A gauge: still-water depth, the measured set-up (the record's mean level)
// and significant height, in metres.
struct Gauge {
  double depth, setup, significant;
};

// The gauges of a data file in tests/data; a data line holds the depth, the
// mean level, Hm0 and H1/3 (cm), and more.
std::vector<Gauge> ReadGauges(const std::string& name) {
  std::ifstream in(testing::TestDataFile(name));
  EXPECT_TRUE(in.is_open()) << name;
  std::vector<Gauge> gauges;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    double depth = 0.0, mean = 0.0, hm0 = 0.0, third = 0.0;
    if (fields >> depth >> mean >> hm0 >> third) gauges.push_back({depth / 100.0, mean / 100.0, third / 100.0});
  }
  return gauges;
}

// The flume: 2 m of flat bed 0.47 m deep, then the 1:20 slope up to 1 cm of
// water, the shore beyond; cells of 2.5 cm (20 to the wavelength in the
// shallowest gauge's 2.5 cm of water), three across. Waves of T = 1 s and the
// H1/3 of the deepest gauge, 6.49 cm, in nine Rayleigh height classes, from
// one direction; 100 steps a period (the limit in 0.47 m is 85).
struct SlopeRun : brel::solver::testing::ScratchRun {
  static constexpr int kColumns = 3;
  static constexpr double kStep = 0.025, kFlat = 2.0, kDeep = 0.47, kSlope = 1.0 / 20.0, kDry = 0.01;
  static constexpr int kRows = static_cast<int>((kFlat + kDeep / kSlope) / kStep) + 4;

  static double Depth(int row) {
    const double x = (row - 0.5) * kStep;
    return x < kFlat ? kDeep : kDeep - (x - kFlat) * kSlope;
  }

  void SetUp() override {
    base = "slope";
    ScratchRun::SetUp();
    std::string text = Format("%5d%5d\r\n", kRows, kColumns) + Format("%10.3lf%10.3lf\r\n", kStep, kStep) +
                       Format("%10.3lf%10.3lf\r\n", 1.0, 0.065) + "\r\n";
    for (int i = 1; i <= kRows; ++i)
      for (int j = 1; j <= kColumns; ++j) text += Format("%10.4f\r\n", Depth(i) > kDry ? Depth(i) : 0.0);
    WriteBytes(data / "slope.cal", text);
    testing::SetSmallRunConditions(block, kRows, kColumns);
    block.period = 1.0f;
    block.stepsPerPeriod = 100;
    block.directionDivisions = 1;
    block.spreadRight = block.spreadLeft = 1.0f;
    block.splitCount = 9;
  }

  // H1/3 along the middle of the flume, row by row, from the result table.
  std::vector<double> Heights() {
    std::vector<double> heights;
    int record = 0;
    for (const std::string& line : CrLfLines(ReadBytes(data / "slope.kka"))) {
      std::istringstream fields(line);
      double x = 0.0, y = 0.0, level = 0.0, ratio = 0.0, height = 0.0;
      if (fields >> x >> y >> level >> ratio >> height && record++ % kColumns == 1) heights.push_back(height);
    }
    return heights;
  }

  // A row field at a depth of the slope, linear between the cell centres.
  static double AtDepth(const std::vector<double>& field, double depth) {
    int row = static_cast<int>(kFlat / kStep);
    while (row + 1 < kRows && Depth(row + 1) >= depth) ++row;
    const double f = (Depth(row) - depth) / (Depth(row) - Depth(row + 1));
    return field[row - 1] * (1.0 - f) + field[row] * f;
  }
};

// Shoaling takes the significant height down by 8 % to 20 cm of water, where
// it levels off down to 10 cm; breaking begins between 10 and 7.5 cm and
// leaves about 40 % of it at 2.5 cm. The height classes shoal and break as
// regular waves, each with its own breaking point, and the highest third of
// them is compared: within 20 % at every gauge, and the fall (5 % below the
// highest value shoreward of 20 cm, measured at 9.1 cm) within a gauge of the
// measured one.
//
// The model keeps the still water level, while the breaking waves of the
// flume raised the mean level by 0.27 cm at the 2.5 cm gauge (by less than
// 0.07 cm elsewhere): each gauge is compared where the computed water is as
// deep as the measured mean water, 2.77 cm at that gauge.
//
// Under the sanitizers the full run takes minutes: there a few periods of three
// classes take the same paths through the code, and the heights are left to
// the normal build.
TEST_F(SlopeRun, SignificantHeightShoalsAndBreaksAsMeasured) {
#ifdef BREL_SANITIZED_BUILD
  constexpr bool kFullCase = false;
#else
  constexpr bool kFullCase = true;
#endif
  const std::vector<Gauge> gauges = ReadGauges("mase_kirby_1992_random_breaking.txt");
  ASSERT_EQ(gauges.size(), 12u);
  block.height = static_cast<float>(gauges.front().significant);
  block.repetitions = kFullCase ? 30 : 3;  // the waves cross the flume in about 15
  if (!kFullCase) block.splitCount = 3;
  ASSERT_EQ(RunHeightClassComputation(state, block), 0);
  const std::vector<double> heights = Heights();
  ASSERT_EQ(heights.size(), static_cast<std::size_t>(kRows));
  if (!kFullCase) GTEST_SKIP() << "the heights are checked by the normal build";

  for (const Gauge& g : gauges) {
    SCOPED_TRACE(g.depth);
    const double computed = AtDepth(heights, g.depth + g.setup);
    std::printf("h = %4.1f cm: H1/3 measured %.2f cm, computed %.2f cm (%.3f)\n", g.depth * 100.0,
                g.significant * 100.0, computed * 100.0, computed / g.significant);
    EXPECT_NEAR(computed / g.significant, 1.0, 0.2);
  }

  // Where the height has fallen 5 % below its highest value shoreward of
  // 20 cm: between two gauges linearly, to the row in the computed field.
  double measuredFall = 0.0, top = 0.0;
  for (std::size_t k = 1; k < gauges.size() && measuredFall == 0.0; ++k) {
    const Gauge &a = gauges[k - 1], &b = gauges[k];
    if (a.depth <= 0.2) top = std::max(top, a.significant);
    if (b.depth <= 0.2 && b.significant < 0.95 * top)
      measuredFall = a.depth + (a.significant - 0.95 * top) / (a.significant - b.significant) * (b.depth - a.depth);
  }
  double computedFall = 0.0;
  top = 0.0;
  for (int i = 1; i <= kRows && Depth(i) > kDry && computedFall == 0.0; ++i) {
    if (Depth(i) > 0.2) continue;
    top = std::max(top, heights[i - 1]);
    if (heights[i - 1] < 0.95 * top) computedFall = Depth(i);
  }
  std::printf("falls 5 %% below its highest at h = %.1f cm measured, %.1f cm computed\n", measuredFall * 100.0,
              computedFall * 100.0);
  EXPECT_NEAR(measuredFall, 0.091, 0.001);
  EXPECT_NEAR(computedFall, measuredFall, 0.025);
}

}  // namespace
}  // namespace brel::solver
