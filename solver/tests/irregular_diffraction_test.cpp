// Irregular waves behind a semi-infinite breakwater. The reference is
// Sommerfeld's exact solution, itself checked against its limits, integrated
// over the directional spectrum as the design diagrams are made; the split's
// components, each diffracted by the same exact solution, must give it back.
#include "solver/tests/irregular_diffraction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "platform/numbers.h"
#include "solver/core/run.h"
#include "solver/core/splitting.h"
#include "solver/formats/cal_file.h"
#include "solver/tests/scratch_run.h"
#include "solver/tests/test_support.h"

namespace brel::solver {
namespace {

using testing::DirectionalSea;
using testing::Fresnel;
using testing::ReferenceWavelength;
using testing::SommerfeldRatio;

TEST(DiffractionReference, FresnelIntegralsAgainstQuadrature) {
  for (double x : {-2.2, 0.3, 1.2, 1.49, 1.51, 3.1, 6.4}) {
    const int n = 200000;
    double c = 0.0, s = 0.0;
    for (int k = 0; k < n; ++k) {
      const double t = x * (k + 0.5) / n;
      c += std::cos(M_PI * t * t / 2.0) * x / n;
      s += std::sin(M_PI * t * t / 2.0) * x / n;
    }
    EXPECT_NEAR(Fresnel(x).real(), c, 1e-8) << x;
    EXPECT_NEAR(Fresnel(x).imag(), s, 1e-8) << x;
  }
  EXPECT_NEAR(Fresnel(60.0).real(), 0.5, 0.006);
  EXPECT_NEAR(Fresnel(60.0).imag(), 0.5, 0.006);
}

TEST(DiffractionReference, SommerfeldSolutionMeetsItsLimits) {
  struct Case {
    const char* name;
    double x, y, alpha, ratio, tolerance;  // x, y in wavelengths
  };
  const double thirty = M_PI / 6.0;
  const Case cases[] = {
      {"open water beside the tip", 3.0, 30.0, 0.0, 1.0, 0.02},
      {"deep in the lee", 30.0, -30.0, 0.0, 0.0, 0.06},
      {"on the shadow line far behind the tip", 40.0, 0.0, 0.0, 0.5, 0.015},
      {"oblique wave, on its shadow line", 20.0, 20.0 * std::tan(thirty), thirty, 0.5, 0.02},
      {"oblique wave, in the open", 10.0, 30.0, thirty, 1.0, 0.02},
      {"crest of the standing wave in front", -2.5, -30.0, 0.0, 2.0, 0.02},
      {"node of the standing wave in front", -2.75, -30.0, 0.0, 0.0, 0.05},
  };
  for (const Case& c : cases) EXPECT_NEAR(SommerfeldRatio(c.x, c.y, c.alpha), c.ratio, c.tolerance) << c.name;
}

// The height ratio that the split's components give at (x, y) metres: the
// period components of equal energy, each with its direction bins (or, for
// the height-class library, the bins of the whole spectrum at the significant
// period), their energies added with their weights.
double SplitRatio(const DirectionalSea& sea, bool byPeriod, double x, double y) {
  const float t = static_cast<float>(sea.period), smax = static_cast<float>(sea.smax);
  const float spread = static_cast<float>(sea.spread * 180.0 / M_PI);
  constexpr int kPeriods = 5, kDivisions = 20;
  ComponentTable periods{};
  if (byPeriod) COMPONENTPERIODS(kPeriods, t, 0, periods);
  const int periodCount = byPeriod ? kPeriods : 1;
  if (!byPeriod) periods[1] = t;
  double energy = 0.0;
  for (int m = 1; m <= periodCount; ++m) {
    ComponentTable directions{}, weights{};
    int count = 0, errflag = 0;
    if (byPeriod)
      SPLITDIRECTIONS(smax, periods[m], t, 0.0f, -spread, spread, kDivisions, directions, weights, count);
    else
      SPECTRUMDIRECTIONS(smax, t, 0.0f, -spread, spread, kDivisions, directions, weights, count, errflag);
    EXPECT_EQ(errflag, 0);
    const double length = ReferenceWavelength(sea.depth, periods[m]);
    for (int k = 1; k <= count; ++k) {
      const double r = SommerfeldRatio(x / length, y / length, directions[k]);
      energy += weights[k] * r * r;
    }
  }
  return std::sqrt(energy / periodCount);
}

// 10 m of water, T1/3 8 s, directions within 90 degrees of the principal one
// in 20 divisions, 5 period components. Points 1, 2 and 4 wavelengths behind
// the breakwater, from 3 wavelengths into the lee to 1 into the open. The
// spreading of wind waves (Smax 10) puts a tenth or more of a short period's
// energy into bins below 0.05 each; dropping them left the lee 0.08 rms low
// (worst -0.14). The split keeps within 0.01 rms, leaving the rest of the
// 0.03 that a run may miss by to the solver.
TEST(IrregularDiffraction, SplitComponentsGiveTheSpectralReference) {
  struct Case {
    const char* name;
    double smax;
    bool byPeriod;
  };
  const Case cases[] = {
      {"wind waves, period and direction split", 10.0, true},
      {"swell, period and direction split", 75.0, true},
      {"wind waves, directions of the whole spectrum", 10.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DirectionalSea sea{8.0, c.smax, M_PI / 2.0, 10.0};
    const double length = ReferenceWavelength(sea.depth, sea.period);
    double squares = 0.0, worst = 0.0;
    int points = 0;
    for (double behind : {1.0, 2.0, 4.0})
      for (double across : {-3.0, -2.0, -1.0, 0.0, 1.0}) {
        const double x = behind * length, y = across * length;
        const double reference = c.byPeriod ? testing::SpectralDiffraction(sea, x, y)
                                            : testing::SpectralRatio(sea, [&](double) {
                                                return [&](double alpha) {
                                                  return SommerfeldRatio(behind, across, alpha);
                                                };
                                              });
        const double error = SplitRatio(sea, c.byPeriod, x, y) - reference;
        squares += error * error;
        worst = std::max(worst, std::fabs(error));
        ++points;
      }
    const double rms = std::sqrt(squares / points);
    EXPECT_LT(rms, 0.01);
    EXPECT_LT(worst, 0.025);
  }
}

// The whole run of the period-and-direction library over a breakwater in 10 m
// of water, 240 m by 300 m in cells of 4 m: the breakwater two rows thick and
// fully reflecting from the low side to its tip, open water beyond it and
// behind. T1/3 8 s in 2 period components (8.6 s and 4.8 s, 8.8 cells to the
// shorter wavelength), 20 direction divisions over +-90 degrees, 48 steps a
// longest period (Courant 0.4) and 24 periods, which the widest directions
// need to fill the basin from its sides. The table from half a wavelength to
// 1.8 behind the breakwater, 2 into the lee to 1.5 into the open, against the
// spectral reference of the sea. Dropping the small bins left it 0.068 rms
// low at Smax 10 (worst -0.13) and 0.031 at Smax 75.
struct BreakwaterRun : testing::ScratchRun {
  static constexpr int kRows = 60, kColumns = 75, kWall = 21, kTip = 41;
  static constexpr double kPitch = 4.0, kDepth = 10.0;

  void SetUp() override {
    ScratchRun::SetUp();
    std::vector<double> nodes;
    for (int i = 1; i <= kRows; ++i)
      for (int j = 1; j <= kColumns; ++j)
        nodes.push_back((i == kWall || i == kWall + 1) && j <= kTip ? -99.0 : kDepth);
    testing::WriteBytes(data / "harbour1.cal", CalText({kRows, kColumns, kPitch, kPitch, 8.0, 1.0}, nodes));
    testing::SetSmallRunConditions(block, kRows, kColumns);
    block.period = 8.0f;
    block.height = 1.0f;
    block.stepsPerPeriod = 48;
    block.repetitions = 24;
    block.splitCount = 2;
    block.directionDivisions = 20;
    block.spreadRight = block.spreadLeft = 90.0f;
  }

  // Height ratio per node (row-major) from the result table.
  std::vector<double> Ratios() {
    std::vector<double> ratios;
    for (const std::string& record : testing::CrLfLines(testing::ReadBytes(data / "harbour1.kka"))) {
      std::istringstream fields(record);
      double x = 0.0, y = 0.0, level = 0.0, ratio = 0.0;
      fields >> x >> y >> level >> ratio;
      ratios.push_back(ratio);
    }
    return ratios;
  }
};

// The lee against the spectral reference of a sea from `theta` radians, the
// spreading about it: rms and worst over the points of the lee test.
struct LeeError {
  double rms = 0.0, worst = 0.0;
};
LeeError LeeAgainstReference(const std::vector<double>& ratios, double smax, double theta) {
  using R = BreakwaterRun;
  const double lineX = (R::kWall - 0.5) * R::kPitch, tipY = (R::kTip - 0.5) * R::kPitch;
  const DirectionalSea sea{8.0, smax, M_PI / 2.0, R::kDepth};
  double squares = 0.0;
  int points = 0;
  LeeError e;
  for (int i = R::kWall + 9; i <= R::kRows - 6; i += 3)
    for (int j = 5; j <= R::kColumns - 6; j += 4) {
      const double x = (i - 1) * R::kPitch - lineX, y = (j - 1) * R::kPitch - tipY;
      const double run = ratios[static_cast<std::size_t>((i - 1) * R::kColumns + (j - 1))];
      const double reference = testing::SpectralRatio(sea, [&](double f) {
        const double length = ReferenceWavelength(sea.depth, 1.0 / f);
        return [=](double alpha) { return SommerfeldRatio(x / length, y / length, alpha + theta); };
      });
      squares += (run - reference) * (run - reference);
      e.worst = std::max(e.worst, std::fabs(run - reference));
      ++points;
    }
  e.rms = std::sqrt(squares / points);
  return e;
}

// Every component of the irregular sea gets a verdict of its own. When the
// highest of one component's last period alone decided, the components at
// 18° and 2° from the grid, whose fields still change at the open faces,
// rose by 11-17 % in their last period above 2.2 incident heights here
// (Smax 25 at 21 repetitions, Smax 75 from 30° at 25) and stopped the whole
// run as a divergence with no table. From the reference repetitions on (20
// here: the area twice over in the shortest component's wavelengths, and a
// fifth more) every spread and direction ends with its table. The lee is
// 0.023-0.034 rms off the reference from 0°, 0.023-0.051 from 30°, where
// the components a few degrees off the grid have not settled; on cells of
// 2.5 m with five period components and 32 or 40 periods it is 0.015-0.019
// off from 0° and 0.012-0.036 from 30°.
TEST_F(BreakwaterRun, EverySeaEndsWithItsTableFromTheReferenceRepetitionsOn) {
  struct Case {
    float smax, direction;  // degrees
    int repetitions;
  };
#ifdef BREL_SANITIZED_BUILD
  const Case cases[] = {{25.0f, 0.0f, 20}};
#else
  const Case cases[] = {{10.0f, 0.0f, 20}, {25.0f, 0.0f, 20}, {25.0f, 0.0f, 21}, {75.0f, 0.0f, 40},
                        {10.0f, 30.0f, 24}, {25.0f, 30.0f, 24}, {75.0f, 30.0f, 25}};
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "Smax " << c.smax << ", " << c.direction << "°, " << c.repetitions
                                      << " repetitions");
    block.smax = c.smax;
    block.principalDirection = c.direction;
    block.repetitions = c.repetitions;
    ASSERT_EQ(RunPeriodDirectionComputation(state, block), 0) << ::testing::PrintToString(Messages());
    const std::vector<double> ratios = Ratios();
    ASSERT_EQ(ratios.size(), static_cast<std::size_t>(kRows * kColumns));
    const LeeError e = LeeAgainstReference(ratios, c.smax, Radians(c.direction));
    EXPECT_LT(e.rms, 0.06);
  }
}

TEST_F(BreakwaterRun, LeeOfTheBreakwaterFollowsTheSpectralReference) {
  for (float smax : {10.0f, 75.0f}) {
    SCOPED_TRACE(::testing::Message() << "Smax " << smax);
    block.smax = smax;
    ASSERT_EQ(RunPeriodDirectionComputation(state, block), 0);
    const std::vector<double> ratios = Ratios();
    ASSERT_EQ(ratios.size(), static_cast<std::size_t>(kRows * kColumns));
    const LeeError e = LeeAgainstReference(ratios, smax, 0.0);
    EXPECT_LT(e.rms, 0.03);
    EXPECT_LT(e.worst, 0.08);
  }
}

}  // namespace
}  // namespace brel::solver
