#include "solver/core/splitting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "platform/ui.h"

namespace brel::solver {
namespace {

constexpr float kDeg = 3.1415927f / 180.0f;

float WeightSum(const ComponentTable& w, int count) {
  return std::accumulate(w.begin() + 1, w.begin() + 1 + count, 0.0f);
}

TEST(ComponentPeriods, FiveComponentsOfTenSecondsInBothOrders) {
  const float expected[] = {4.737f, 7.613f, 9.035f, 10.392f, 12.363f};
  ComponentTable shortFirst{}, longFirst{};
  COMPONENTPERIODS(5, 10.0f, 0, shortFirst);
  COMPONENTPERIODS(5, 10.0f, 1, longFirst);
  for (int k = 1; k <= 5; ++k) {
    EXPECT_NEAR(shortFirst[k], expected[k - 1], 0.0015f) << k;
    EXPECT_NEAR(longFirst[k], expected[5 - k], 0.0015f) << k;
  }
}

TEST(ComponentPeriods, OneComponentAndNoComponent) {
  ComponentTable periods{};
  COMPONENTPERIODS(1, 8.0f, 0, periods);
  EXPECT_NEAR(periods[1], 0.9f * 8.0f / std::sqrt(1.456f), 1e-4f);
  ComponentTable untouched{};
  untouched.fill(-1.0f);
  COMPONENTPERIODS(0, 8.0f, 0, untouched);
  EXPECT_EQ(untouched[1], -1.0f);
}

TEST(ComponentPeriods, BandsOfEqualEnergyRiseInFrequency) {
  for (int n : {2, 7, 30, 250}) {
    ComponentTable periods{};
    COMPONENTPERIODS(n, 10.0f, 0, periods);
    for (int k = 2; k <= n; ++k) ASSERT_LT(periods[k - 1], periods[k]) << n << " components, entry " << k;
  }
}

struct BinCase {
  const char* name;
  float theta0, right, left;
  int nd;
  std::vector<float> centres;  // degrees
};

// Bins before any is dropped: Smax 0 weighs every bin by its width.
TEST(DirectionBins, EndPiecesAndCentreBin) {
  const BinCase cases[] = {
      {"one division covers the whole range", 10.0f, 30.0f, 30.0f, 1, {10.0f}},
      {"odd divisions, no end pieces", 0.0f, 45.0f, 45.0f, 3, {-30.0f, 0.0f, 30.0f}},
      // Four divisions of 90: half a bin at each end joins its neighbour.
      {"half pieces merge", 0.0f, 45.0f, 45.0f, 4, {-28.125f, 0.0f, 28.125f}},
      // Two divisions: the low half bin joins the centre bin like the high one.
      {"two divisions give one bin", 0.0f, 30.0f, 30.0f, 2, {0.0f}},
      // Right 40, left 20 in 3 bins of 20: 1.5 bins below, half a bin above, both merged.
      {"lopsided range", 0.0f, 40.0f, 20.0f, 3, {-25.0f, 5.0f}},
      // Bins of 10 with end pieces of 0.52 and 0.48 of a bin: the larger stands alone.
      {"piece above 0.501 at the low end", 0.0f, 20.2f, 9.8f, 3, {-17.6f, -10.0f, 2.4f}},
      {"piece above 0.501 at the high end", 0.0f, 9.8f, 20.2f, 3, {-2.4f, 10.0f, 17.6f}},
      // Bins of 16: 0.875 of a bin at the low end stands alone, 0.125 at the high end widens the centre bin.
      {"wide end piece is its own bin", 0.0f, 22.0f, 10.0f, 2, {-15.0f, 1.0f}},
  };
  for (const BinCase& c : cases) {
    SCOPED_TRACE(c.name);
    ComponentTable centres{}, weights{};
    int count = -1;
    SPLITDIRECTIONS(0.0f, 10.0f, 10.0f, c.theta0, c.theta0 - c.right, c.theta0 + c.left, c.nd, centres, weights,
                    count);
    ASSERT_EQ(count, static_cast<int>(c.centres.size()));
    // The cut alone, as the run tells it, before any bin is gathered.
    EXPECT_EQ(DIRECTIONBINS(c.theta0, c.theta0 - c.right, c.theta0 + c.left, c.nd), count);
    for (int k = 1; k <= count; ++k) EXPECT_NEAR(centres[k] / kDeg, c.centres[k - 1], 1e-3f) << k;
    EXPECT_NEAR(WeightSum(weights, count), 1.0f, 1e-6f);
  }
}

TEST(DirectionBins, EqualWeightsFollowBinWidths) {
  // Smax 0: the spreading function is 1, so a weight is the bin's share of the range.
  ComponentTable centres{}, weights{};
  int count = 0;
  // Bins of 22 over -46..20: a partial bin of 13, a full one, the centre bin widened by 9.
  SPLITDIRECTIONS(0.0f, 10.0f, 10.0f, 0.0f, -46.0f, 20.0f, 3, centres, weights, count);
  ASSERT_EQ(count, 3);
  const float centresDeg[] = {-39.5f, -22.0f, 4.5f};
  const float shares[] = {13.0f / 66, 22.0f / 66, 31.0f / 66};
  for (int k = 1; k <= 3; ++k) {
    EXPECT_NEAR(centres[k] / kDeg, centresDeg[k - 1], 1e-3f) << k;
    EXPECT_NEAR(weights[k], shares[k - 1], 1e-5f) << k;
  }
}

TEST(DirectionBins, ConcentratedSpreadGathersItsTails) {
  // Smax 75 at the peak period: 9 bins of 20 degrees, of which the outer three
  // on each side hold less than 0.05 between them: one bin each side, at
  // their weighted mean, close to the inner one of them (at 40 degrees).
  ComponentTable centres{}, weights{};
  int count = 0;
  SPLITDIRECTIONS(75.0f, 10.0f, 10.0f, 0.0f, -90.0f, 90.0f, 9, centres, weights, count);
  ASSERT_EQ(count, 5);
  EXPECT_NEAR(WeightSum(weights, count), 1.0f, 1e-5f);
  EXPECT_LT(weights[1], 0.05f);
  EXPECT_GT(weights[1], 0.0f);
  EXPECT_GT(centres[1] / kDeg, -45.0f);
  EXPECT_LT(centres[1] / kDeg, -40.0f);
  // Symmetric about the principal direction.
  for (int k = 1; k <= count; ++k) EXPECT_NEAR(centres[k], -centres[count + 1 - k], 1e-5f);
  EXPECT_NEAR(weights[1], weights[count], 1e-5f);
}

TEST(DirectionBins, ManySmallBinsAreAllKept) {
  // 31 bins of an even spread: every weight is 1/31, below 0.05. Dropping them
  // all left the period without energy while the table still counted it.
  ComponentTable centres{}, weights{};
  int count = 0;
  SPLITDIRECTIONS(0.0f, 10.0f, 10.0f, 0.0f, -77.5f, 77.5f, 31, centres, weights, count);
  EXPECT_EQ(count, 31);
  EXPECT_NEAR(WeightSum(weights, count), 1.0f, 1e-5f);
}

// Mean of |theta - theta0| (degrees) under the spreading function cos^2S((theta - theta0)/2)
// over [lower, upper] (degrees from theta0), by the midpoint rule in double precision.
double MeanDeviation(double s, double lower, double upper) {
  double sum = 0.0, weighted = 0.0;
  const int n = 20000;
  for (int k = 0; k < n; ++k) {
    const double theta = lower + (upper - lower) * (k + 0.5) / n;
    const double d = std::pow(std::cos(theta * M_PI / 360.0), 2.0 * s);
    sum += d;
    weighted += d * std::fabs(theta);
  }
  return weighted / sum;
}

// Whatever the spread, no energy is lost: the weights sum to 1 and their mean
// deviation from the principal direction is the spreading function's. Bins
// run in order of direction and none is below 0.05 but an outermost one.
TEST(DirectionBins, SplitKeepsTheSpreadOverManyConditions) {
  for (float smax : {10.0f, 25.0f, 75.0f})
    for (float tc : {3.8f, 4.7f, 10.0f, 12.4f})
      for (int nd : {1, 2, 5, 8, 13, 20, 30}) {
        SCOPED_TRACE(::testing::Message() << "Smax " << smax << ", Tc " << tc << ", " << nd << " divisions");
        ComponentTable centres{}, weights{};
        int count = 0;
        SPLITDIRECTIONS(smax, tc, 10.0f, 15.0f, 15.0f - 60.0f, 15.0f + 80.0f, nd, centres, weights, count);
        ASSERT_GE(count, 1);
        ASSERT_LE(count, nd);
        EXPECT_NEAR(WeightSum(weights, count), 1.0f, 2e-5f);
        // An even spread over many bins has no bin of 0.05: all are kept.
        const bool spread = *std::max_element(weights.begin() + 1, weights.begin() + 1 + count) >= 0.05f;
        double deviation = 0.0;
        for (int k = 1; k <= count; ++k) {
          deviation += weights[k] * std::fabs(centres[k] / kDeg - 15.0f);
          if (k == 1) continue;
          EXPECT_GT(centres[k], centres[k - 1]);
          if (k < count && spread) {
            EXPECT_GE(weights[k], 0.05f) << k;
          }
        }
        // The bins hold their spread to within a quarter of a bin (the centre
        // bin's own spread, a bin's centre for its centroid); a single bin or
        // two hold none.
        if (nd >= 5) {
          const double s = SPREADPARAMETER(10.0f, 1.0f / tc, smax);
          EXPECT_NEAR(deviation, MeanDeviation(s, -60.0, 80.0), 140.0 / nd / 4.0);
        }
      }
}

TEST(Spectrum, FrequencySpectrumHoldsASixteenthOfHSquared) {
  // The Bretschneider-Mitsuyasu spectrum integrates to 0.257 / (4 * 1.03) H^2, about H^2 / 16.
  double sum = 0.0;
  const double df = 1e-4;
  for (double f = df; f < 5.0; f += df) sum += BMSPECTRUM(static_cast<float>(f), 8.0f) * df;
  EXPECT_NEAR(sum, 0.257 / 4.12, 2e-4);
}

TEST(Spectrum, SpreadingParameterPeaksAtThePeakFrequency) {
  const float t = 10.0f, fp = 1.0f / (1.05f * t);
  EXPECT_NEAR(SPREADPARAMETER(t, fp, 25.0f), 25.0f, 1e-3f);
  EXPECT_NEAR(SPREADPARAMETER(t, fp / 2.0f, 25.0f), 25.0f / 32.0f, 1e-4f);
  EXPECT_NEAR(SPREADPARAMETER(t, fp * 4.0f, 25.0f), 25.0f / 32.0f, 1e-4f);
  EXPECT_FLOAT_EQ(SPREADFUNCTION(10.0f, 0.3f, 0.3f), 1.0f);
}

TEST(Spectrum, TotalEnergyIsTheFrequencyIntegral) {
  // The spreading is normalised over the bins, so the energy over all bins is
  // the frequency spectrum's, about 0.0624 per unit H^2.
  ComponentTable centres{}, weights{};
  int count = 0, errflag = 0;
  SPECTRUMDIRECTIONS(25.0f, 10.0f, 0.0f, -90.0f, 90.0f, 9, centres, weights, count, errflag);
  EXPECT_EQ(errflag, 0);
  ASSERT_GE(count, 3);
  EXPECT_NEAR(WeightSum(weights, count), 1.0f, 1e-4f);
  EXPECT_NEAR(weights[1], weights[count], 1e-4f);
  ComponentTable widths{};
  for (int k = 1; k <= 9; ++k) {
    centres[k] = (-80.0f + 20.0f * static_cast<float>(k - 1)) * kDeg;
    widths[k] = 20.0f * kDeg;
  }
  int flag = 0;
  EXPECT_NEAR(ENERGYTOTAL(10.0f, 25.0f, 0.01f, centres, widths, 0.0f, 9, flag), 0.0624f, 0.001f);
  EXPECT_EQ(flag, 0);
}

TEST(Spectrum, UnconvergedIntegrationIsReported) {
  // A period so long that the spectrum still changes at the last frequency node.
  ScriptedUi ui;
  ComponentTable centres{}, weights{};
  int count = 0, errflag = 0;
  SPECTRUMDIRECTIONS(25.0f, 1e-3f, 0.0f, -45.0f, 45.0f, 3, centres, weights, count, errflag);
  EXPECT_EQ(errflag, 1);
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages()[0].text, "エネルギー累加曲線の計算が収束しませんでした.");
  EXPECT_EQ(ui.messages()[0].caption, "Error");
}

TEST(HeightClasses, RayleighMidProbabilityHeights) {
  ComponentTable heights{};
  HEIGHTCLASSES(5, 2.0f, heights);
  const float expected[] = {1.0713f, 0.7747f, 0.5878f, 0.4216f, 0.2292f};
  for (int i = 1; i <= 5; ++i) EXPECT_NEAR(heights[i], 2.0f * expected[i - 1], 2e-4f) << i;
  ComponentTable untouched{};
  HEIGHTCLASSES(0, 2.0f, untouched);
  EXPECT_EQ(untouched[1], 0.0f);
}

}  // namespace
}  // namespace brel::solver
