/*
 * Computes linear-dispersion wavelengths and, from them, the smallest time-step index whose steps
 * per period keep the longest wave within the stepping limit for a grid pitch. FindStepIndexAt
 * calls CalcDepthWaveLength. That picks the governing period through CheckPeriod and
 * SplitIrregularWave, then solves for the wavelength with CalcWaveLength. The answer is an index
 * into StepList, and every function is pure arithmetic on its arguments.
 */
#include "main/compute/wave_formulas.h"

#include <algorithm>
#include <cmath>

#include "main/model/project_record.h"
#include "solver/grid_limits.h"
#include "solver/wave_depth.h"

namespace {

constexpr double kGravity = 9.8;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kTolerance = 1e-6;
constexpr double kSmallest = 0.0001;
// Newton's method converges in a handful of steps on every depth above the
// smallest; the cap only guards against a NaN or infinite argument.
constexpr int kMaxIterations = 200;
// Steps a period per wavelength-to-pitch ratio: the fastest wave at the safe
// Courant number.
constexpr double kLeastStepsPerPitch = 1.0 / brel::kSafeCourant;

}  // namespace

double CalcWaveLength(double period, double depth) {
  // The negated comparison also rejects a NaN depth; a negative period passes, since only its
  // square is used.
  if (!(depth >= kSmallest) || period == 0.0 || !std::isfinite(depth) || !std::isfinite(period)) return 0.0;
  const double deep = kGravity * period * period / kTwoPi;
  double length = deep;
  double step = 1.0;
  // Stops once a Newton step moves the length by no more than kTolerance of its new value.
  for (int i = 0; step > kTolerance && i < kMaxIterations; ++i) {
    const double x = kTwoPi * depth / length;
    const double f = length / deep - std::tanh(x);
    const double c = std::cosh(x);
    // Derivative of f in L: tanh(2πh/L) falls as L grows, giving x/(L cosh²x), plus 1/L0 from the
    // first term.
    const double df = x / (length * c * c) + 1.0 / deep;
    const double next = length - f / df;
    step = std::fabs((f / df) / next);
    length = next;
  }
  return length;
}

double ErfApprox(double x) {
  const double t = 1.0 / (1.0 + 0.3275911 * x);
  const double poly = 0.254829592 * t - 0.284496736 * t * t + 1.421413741 * t * t * t -
                      1.453152027 * t * t * t * t + 1.061405429 * t * t * t * t * t;
  return 1.0 - poly * std::exp(-x * x);
}

int SplitIrregularWave(int n, double period, int extreme, double& result) {
  if (n > kMaxPeriodDivisions) return -1;
  double chosen = extreme == 0 ? 99999.9 : -99999.9;
  for (int p = 1; p <= n; ++p) {
    // For p == 1 the logarithm of n/0 would be infinite and the erf term tends to 1, so its half,
    // 0.5, is written directly.
    const double a = p == 1 ? 0.5 : ErfApprox(std::sqrt(std::log(static_cast<double>(n) / (p - 1)))) / 2.0;
    const double b = ErfApprox(std::sqrt(std::log(static_cast<double>(n) / p))) / 2.0;
    const double frequency = std::sqrt(2.912 * n * (a - b)) / (0.9 * period);
    const double componentPeriod = 1.0 / frequency;
    if (extreme == 0 ? componentPeriod < chosen : componentPeriod > chosen) chosen = componentPeriod;
  }
  result = chosen;
  return 0;
}

double CheckPeriod(int waveModel, int divisions, double period, int extreme) {
  double componentPeriod = period;
  // A refused split gives period 0, which CalcWaveLength turns into wavelength 0.
  if (waveModel > 1 && SplitIrregularWave(divisions, period, extreme, componentPeriod) != 0) return 0.0;
  return componentPeriod;
}

double CalcDepthWaveLength(int waveModel, int divisions, double tide, double ground, double period, int extreme) {
  const double depth = tide - ground;
  if (depth < kSmallest) return 0.0;
  const double length = CalcWaveLength(CheckPeriod(waveModel, divisions, period, extreme), depth);
  return length >= kSmallest ? length : 0.0;
}

double DepthOfWaveLength(double period, double length) { return brel::DepthOfWavelength(period, length, kGravity); }

int StepIndexOf(int stepsPerPeriod) {
  const auto found = std::find(StepList.begin(), StepList.end(), stepsPerPeriod);
  return found == StepList.end() ? -1 : static_cast<int>(found - StepList.begin());
}

double LeastStepsPerPitch() { return kLeastStepsPerPitch; }

int FindStepIndex(int waveModel, int divisions, double tide, double deepestGround, double period, double pitch) {
  return FindStepIndexAt(kLeastStepsPerPitch, waveModel, divisions, tide, deepestGround, period, pitch);
}

int FindStepIndexAt(double stepsPerPitch, int waveModel, int divisions, double tide, double deepestGround,
                    double period, double pitch) {
  if (!(pitch >= kSmallest)) return 0;
  const double length = CalcDepthWaveLength(waveModel, divisions, tide, deepestGround, period, 1);
  // Example with stepsPerPitch 2, L = 50 and pitch 10: needed is 10, and the loop returns index 5,
  // where StepList holds 10.
  const double needed = std::ceil(stepsPerPitch * length / pitch);
  // A zero wavelength (water too shallow or split refused) or a NaN gives index 0.
  if (!(needed > 0.0)) return 0;
  for (int i = 0; i < 27; ++i)
    if (StepList[static_cast<size_t>(i)] >= needed) return i;
  // No entry reaches `needed`, so the largest index (800 steps) is returned anyway.
  return 27;
}
