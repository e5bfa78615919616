#include "main/compute/wave_formulas.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

TEST(WaveFormulas, DispersionRelation) {
  EXPECT_NEAR(CalcWaveLength(10.0, 10.0), 92.32, 0.005);
  // Deep water: L0 = g T^2 / 2 pi.
  EXPECT_NEAR(CalcWaveLength(10.0, 1000.0), 9.8 * 100.0 / 6.283185307179586, 1e-6);
  // Shallow water: L -> T sqrt(g h).
  EXPECT_NEAR(CalcWaveLength(100.0, 1.0) / (100.0 * std::sqrt(9.8)), 1.0, 0.002);
  // The result satisfies the relation it solves.
  for (double h : {0.5, 3.0, 12.0, 40.0}) {
    double L = CalcWaveLength(8.0, h);
    EXPECT_NEAR(L, 9.8 * 64.0 / 6.283185307179586 * std::tanh(6.283185307179586 * h / L), 1e-4) << h;
  }
  EXPECT_EQ(CalcWaveLength(10.0, 0.0), 0.0);
  EXPECT_EQ(CalcWaveLength(0.0, 10.0), 0.0);
}

TEST(WaveFormulas, ComponentPeriodsOfAnIrregularSea) {
  double shortest = 0, longest = 0;
  SplitIrregularWave(5, 10.0, 0, shortest);
  SplitIrregularWave(5, 10.0, 1, longest);
  EXPECT_NEAR(shortest, 4.74, 0.005);
  EXPECT_NEAR(longest, 12.36, 0.005);
  double single = 0;
  SplitIrregularWave(1, 10.0, 0, single);
  EXPECT_NEAR(single, 0.9 * 10.0 / std::sqrt(2.912 * 0.5), 1e-7);  // about 0.746 T
  double none = 0;
  SplitIrregularWave(0, 10.0, 0, none);
  EXPECT_EQ(none, 99999.9);
  SplitIrregularWave(0, 10.0, 1, none);
  EXPECT_EQ(none, -99999.9);
}

// A damaged period-division count used to run the split two billion times.
TEST(WaveFormulas, SplitRefusesACountAboveThirty) {
  double period = 1.0;
  EXPECT_EQ(SplitIrregularWave(30, 10.0, 0, period), 0);
  EXPECT_LT(period, 10.0);
  period = 1.0;
  EXPECT_EQ(SplitIrregularWave(2000000000, 10.0, 0, period), -1);
  EXPECT_EQ(period, 1.0);
  EXPECT_EQ(CalcDepthWaveLength(2, 2000000000, 2.0, -8.0, 10.0, 0), 0.0);
  EXPECT_EQ(FindStepIndex(2, 31, 0.0, -10.0, 10.0, 1.0), 0);
}

TEST(WaveFormulas, ErfApproximation) {
  EXPECT_NEAR(ErfApprox(0.0), 0.0, 2e-9);
  for (double x : {0.1, 0.5, 1.0, 2.0, 3.0}) EXPECT_NEAR(ErfApprox(x), std::erf(x), 1.5e-7) << x;
}

TEST(WaveFormulas, DepthWaveLengthPicksThePeriodByModel) {
  EXPECT_NEAR(CalcDepthWaveLength(0, 5, 2.0, -8.0, 10.0, 1), 92.32, 0.005);
  EXPECT_NEAR(CalcDepthWaveLength(1, 5, 2.0, -8.0, 10.0, 1), 92.32, 0.005);
  EXPECT_NEAR(CalcDepthWaveLength(2, 5, 2.0, -8.0, 10.0, 0), CalcWaveLength(4.737, 10.0), 0.05);
  EXPECT_EQ(CalcDepthWaveLength(0, 5, 1.0, 1.0 - 0.00005, 10.0, 0), 0.0);
}

// The dispersion relation solved for the depth gives the wavelength back.
TEST(WaveFormulas, DepthOfAWaveLength) {
  for (double T : {3.8, 8.0, 14.0})
    for (double h : {0.01, 0.5, 4.0, 30.0}) {
      const double L = CalcWaveLength(T, h);
      EXPECT_NEAR(DepthOfWaveLength(T, L), h, 1e-5 * h) << T << " s, " << h << " m";
    }
  // 8 s: L0 = 99.82 m, and a 50 m wave runs over 4.38 m of water.
  EXPECT_NEAR(DepthOfWaveLength(8.0, 50.0), 4.3807, 0.0001);
  EXPECT_TRUE(std::isinf(DepthOfWaveLength(8.0, 9.8 * 64.0 / 6.283185307179586)));
  EXPECT_TRUE(std::isinf(DepthOfWaveLength(8.0, 100.0)));
  EXPECT_EQ(DepthOfWaveLength(8.0, 0.0), 0.0);
  EXPECT_EQ(DepthOfWaveLength(0.0, 50.0), 0.0);
  // The checks' period: T for models 0 and 1, a component of model 2.
  EXPECT_EQ(CheckPeriod(1, 5, 8.0, 0), 8.0);
  EXPECT_NEAR(CheckPeriod(2, 5, 10.0, 0), 4.74, 0.005);
  EXPECT_NEAR(CheckPeriod(2, 5, 10.0, 1), 12.36, 0.005);
  EXPECT_EQ(CheckPeriod(2, 31, 10.0, 0), 0.0);
}

TEST(WaveFormulas, FindStepIndex) {
  const double L = CalcWaveLength(10.0, 10.0);
  struct Row { double pitch; int expected; } rows[] = {
      {2.0 * L / 640.0, 26},           // m = 640
      {2.0 * L / 640.5, 27},           // m = 641
      {2.0 * L * 1.5, 0},              // m = 1
      {2.0 * L / 100.0 * 1.0001, 14},  // m = 100
      {2.0 * L / 100.0 * 0.9999, 15},  // m = 101
      {0.00005, 0},                    // pitch below the smallest
  };
  for (const Row& r : rows) EXPECT_EQ(FindStepIndex(0, 5, 0.0, -10.0, 10.0, r.pitch), r.expected) << r.pitch;
  EXPECT_EQ(FindStepIndex(0, 5, 0.0, 0.0, 10.0, 1.0), 0);  // no water
  EXPECT_EQ(FindStepIndex(2, 0, 0.0, -10.0, 10.0, 1.0), 27);  // n = 0: a very long period
}

// The least step the checks accept keeps the fastest wave's Courant number
// C·Δt/pitch at 1/2 or below, for every depth, pitch, period and wave model,
// where the solver refuses only above 1/√2; the entry below it in the list
// would exceed 1/2.
TEST(WaveFormulas, TheLeastStepStaysWellBelowTheSolversLimit) {
  for (const int model : {0, 2})
    for (const double depth : {0.5, 3.0, 13.18, 30.0, 100.0})
      for (const double pitch : {0.5, 1.0, 2.5, 3.5, 5.0, 10.0, 25.0})
        for (const double period : {4.0, 8.0, 12.0, 20.0}) {
          const int index = FindStepIndex(model, 5, 2.0, 2.0 - depth, period, pitch);
          const int steps = StepList[static_cast<std::size_t>(index)];
          const double checked = CheckPeriod(model, 5, period, 1);
          const double courant = CalcWaveLength(checked, depth) / steps / pitch;  // (L/T)·(T/steps)/pitch
          SCOPED_TRACE(::testing::Message() << "model " << model << ", " << depth << " m deep, pitch " << pitch
                                            << ", T " << period << " s: " << steps << " steps, Courant " << courant);
          if (index == 27) continue;  // the list's last entry, whatever it gives
          EXPECT_LE(courant, 0.5);
          if (index > 0) {
            const int fewer = StepList[static_cast<std::size_t>(index - 1)];
            EXPECT_GT(courant * steps / fewer, 0.5);  // the entry below is refused
          }
        }
  // The first bay: 13.18 m at its deepest, pitch 3.5 m, 8 s. The old least
  // step, 32 (Courant 0.699), blew up; 50 is the least now.
  EXPECT_EQ(StepList[static_cast<std::size_t>(FindStepIndex(0, 5, 0.0, -13.18, 8.0, 3.5))], 50);
}

}  // namespace
