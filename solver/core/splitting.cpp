#include "solver/core/splitting.h"

#include <cmath>
#include <vector>

#include "platform/ui.h"

namespace brel::solver {
namespace {

constexpr float kPi = 3.1415927f;
constexpr float kDegree = kPi / 180.0f;

// Erf by the rational approximation 7.1.26 of Abramowitz and Stegun.
float Erf(float x) {
  const float t = 1.0f / (1.0f + 0.3275911f * x);
  const float t2 = t * t, t3 = t2 * t, t4 = t3 * t, t5 = t4 * t;
  const float poly = 0.254829592f * t - 0.284496736f * t2 + 1.421413741f * t3 - 1.453152027f * t4 +
                     1.061405429f * t5;
  return 1.0f - poly * std::exp(-x * x);
}

// Six-panel trapezoid rule over the bin [centre - width/2, centre + width/2].
template <typename F>
float BinIntegral(float centre, float width, F f) {
  const float h = width / 6.0f;
  const float a = centre - width / 2.0f;
  float sum = 0.0f;
  float previous = f(a);
  for (int k = 1; k <= 6; ++k) {
    const float current = f(a + static_cast<float>(k) * h);
    sum += (previous + current) * 0.5f * h;
    previous = current;
  }
  return sum;
}

// Cuts [thetaMin, thetaMax] (radians) into bins of width (thetaMax - thetaMin)/ND
// around a centre bin on theta0. An end piece wider than 0.501 of a bin is a
// bin of its own; a narrower one widens its neighbour (on the low side the
// centre bin when no full bin lies below it).
std::int32_t MakeBins(float theta0, float thetaMin, float thetaMax, std::int32_t nd, ComponentTable& centres,
                      ComponentTable& widths) {
  std::int32_t count = 0;
  auto add = [&](float centre, float width) {
    if (count == kTableEntries) return;
    ++count;
    centres[count] = centre;
    widths[count] = width;
  };
  const float delta = (thetaMax - thetaMin) / static_cast<float>(nd);
  const float nLow = (std::fabs(thetaMin - theta0) - delta / 2.0f) / delta;
  const float nHigh = (std::fabs(thetaMax - theta0) - delta / 2.0f) / delta;
  const int nLowWhole = static_cast<int>(nLow), nHighWhole = static_cast<int>(nHigh);
  const float frLow = nLow - static_cast<float>(nLowWhole), frHigh = nHigh - static_cast<float>(nHighWhole);

  const bool lowPartial = frLow > 0.501f;
  const int lowBins = lowPartial ? nLowWhole + 1 : nLowWhole;
  const float firstWidth = lowPartial ? frLow * delta : (1.0f + frLow) * delta;
  if (lowBins >= 1) {
    const float firstCentre = thetaMin + firstWidth / 2.0f;
    add(firstCentre, firstWidth);
    for (int k = 2; k <= lowBins; ++k)
      add(firstCentre + firstWidth / 2.0f - delta / 2.0f + static_cast<float>(k - 1) * delta, delta);
    add(theta0, delta);
  } else {
    add(theta0 - frLow * delta / 2.0f, (1.0f + frLow) * delta);
  }
  for (int k = 1; k <= nHighWhole; ++k) add(theta0 + static_cast<float>(k) * delta, delta);
  if (frHigh > 0.501f) {
    const float width = frHigh * delta;
    add(centres[count] + widths[count] / 2.0f + width / 2.0f, width);
  } else {
    widths[count] += frHigh * delta;
    centres[count] += frHigh * delta / 2.0f;
  }
  return count;
}

// Gathers the small bins (below 0.05) of each tail, from the inside out, into
// bins of at least 0.05 each, every one at the weighted mean direction of the
// bins it holds; what is left at the edge, less than 0.05, is one bin more. No
// energy is lost: the spread of wind waves puts a tenth or more of it into the
// small bins, and just that energy reaches the lee of a breakwater. The
// weights are scaled to sum 1 against rounding. When every bin is below 0.05
// they are all kept as they are.
void GatherSmallBins(ComponentTable& centres, ComponentTable& weights, std::int32_t& count) {
  std::int32_t first = 0, last = 0;
  for (std::int32_t k = 1; k <= count; ++k)
    if (weights[k] >= kSmallDirectionBin) {
      if (first == 0) first = k;
      last = k;
    }
  if (first == 0) return;

  struct Bin {
    float centre, weight;
  };
  // The tail from bin `from` outwards by `step` to the edge, gathered; the
  // gathered bins come out from the inside outwards.
  auto gather = [&](std::int32_t from, std::int32_t step) {
    std::vector<Bin> gathered;
    Bin open{0.0f, 0.0f};
    float moment = 0.0f;
    for (std::int32_t k = from; k >= 1 && k <= count; k += step) {
      open.weight += weights[k];
      moment += weights[k] * centres[k];
      if (open.weight < kSmallDirectionBin) continue;
      open.centre = moment / open.weight;
      gathered.push_back(open);
      open = {0.0f, 0.0f};
      moment = 0.0f;
    }
    if (open.weight > 0.0f) {
      open.centre = moment / open.weight;
      gathered.push_back(open);
    }
    return gathered;
  };
  const std::vector<Bin> low = gather(first - 1, -1), high = gather(last + 1, 1);

  std::vector<Bin> bins(low.rbegin(), low.rend());
  for (std::int32_t k = first; k <= last; ++k) bins.push_back({centres[k], weights[k]});
  bins.insert(bins.end(), high.begin(), high.end());
  float sum = 0.0f;
  for (const Bin& b : bins) sum += b.weight;
  count = static_cast<std::int32_t>(bins.size());
  for (std::int32_t k = 1; k <= count; ++k) {
    const Bin& b = bins[static_cast<std::size_t>(k - 1)];
    centres[k] = b.centre;
    weights[k] = b.weight + (1.0f - sum) * b.weight / sum;
  }
}

void NotConverged(std::int32_t& errflag) {
  ShowMessage("エネルギー累加曲線の計算が収束しませんでした.", "Error", MsgButtons::Ok, MsgIcon::Error);
  errflag = 1;
}

constexpr int kFrequencyNodes = 999;

}  // namespace

void COMPONENTPERIODS(std::int32_t n, float t, std::int32_t periodOrder, ComponentTable& periods) {
  if (n <= 0 || n > kTableEntries) return;
  const float count = static_cast<float>(n);
  float previous = 0.5f;  // F(0)
  for (std::int32_t m = 1; m <= n; ++m) {
    const float current = 0.5f * Erf(std::sqrt(std::log(count / static_cast<float>(m))));
    const float f = std::sqrt(2.912f * count * (previous - current)) / (0.9f * t);
    periods[periodOrder != 0 ? m : n + 1 - m] = 1.0f / f;
    previous = current;
  }
}

float SPREADPARAMETER(float t, float f, float smax) {
  const float fp = 1.0f / t / 1.05f;
  const float r = f / fp;
  if (f < fp) return smax * (r * r * r * r * r);
  return smax / std::pow(r, 2.5f);
}

float BMSPECTRUM(float f, float t) {
  const float x = t * f;
  const float x4 = x * x * x * x;
  return 0.257f * t * (1.0f / (x4 * x)) * std::exp(-1.03f * (1.0f / x4));
}

float SPREADFUNCTION(float s, float theta, float theta0) {
  return std::pow(std::cos((theta - theta0) * 0.5f), 2.0f * s);
}

float SPREADNORM(float s, const ComponentTable& centres, const ComponentTable& widths, float theta0,
                 std::int32_t count) {
  float total = 0.0f;
  for (std::int32_t k = 1; k <= count; ++k)
    total += BinIntegral(centres[k], widths[k], [&](float theta) { return SPREADFUNCTION(s, theta, theta0); });
  return 1.0f / total;
}

void DIRECTIONWEIGHTS(float s, const ComponentTable& centres, const ComponentTable& widths, float theta0,
                      std::int32_t count, ComponentTable& weights) {
  float total = 0.0f;
  for (std::int32_t k = 1; k <= count; ++k) {
    weights[k] = BinIntegral(centres[k], widths[k], [&](float theta) { return SPREADFUNCTION(s, theta, theta0); });
    total += weights[k];
  }
  for (std::int32_t k = 1; k <= count; ++k) weights[k] /= total;
}

std::int32_t DIRECTIONBINS(float theta0, float thetaMin, float thetaMax, std::int32_t nd) {
  ComponentTable centres{}, widths{};
  return MakeBins(theta0 * kDegree, thetaMin * kDegree, thetaMax * kDegree, nd, centres, widths);
}

void SPLITDIRECTIONS(float smax, float tc, float t, float theta0, float thetaMin, float thetaMax, std::int32_t nd,
                     ComponentTable& centres, ComponentTable& weights, std::int32_t& count) {
  ComponentTable widths{};
  const float centre = theta0 * kDegree;
  count = MakeBins(centre, thetaMin * kDegree, thetaMax * kDegree, nd, centres, widths);
  DIRECTIONWEIGHTS(SPREADPARAMETER(t, 1.0f / tc, smax), centres, widths, centre, count, weights);
  GatherSmallBins(centres, weights, count);
}

float ENERGYTOTAL(float t, float smax, float df, const ComponentTable& centres, const ComponentTable& widths,
                  float theta0, std::int32_t count, std::int32_t& errflag) {
  float sum = 0.0f;
  float previous = 0.0f;  // the energy density at f = 0
  for (int n = 0; n < kFrequencyNodes; ++n) {
    const float f = static_cast<float>(n) * df;
    const float spectrum = f < 1e-5f ? 0.0f : BMSPECTRUM(f, t);
    const float s = f < 1e-5f ? 0.0f : SPREADPARAMETER(t, f, smax);
    const float norm = SPREADNORM(s, centres, widths, theta0, count);
    float energy = 0.0f;
    for (std::int32_t k = 1; k <= count; ++k)
      energy += BinIntegral(centres[k], widths[k],
                            [&](float theta) { return spectrum * norm * SPREADFUNCTION(s, theta, theta0); });
    if (std::fabs(energy - previous) < 1e-4f && f > 1.0f / t) return sum * df * 0.5f;
    sum += previous + energy;
    previous = energy;
  }
  NotConverged(errflag);
  return sum * df * 0.5f;
}

void ENERGYCURVE(float t, float smax, const ComponentTable& centres, const ComponentTable& widths, float theta0,
                 std::int32_t count, ComponentTable& weights, std::int32_t& errflag) {
  constexpr float df = 0.01f;
  std::int32_t failed = 0;
  const float total = ENERGYTOTAL(t, smax, df, centres, widths, theta0, count, failed);
  if (failed != 0) {
    errflag = failed;
    return;
  }
  // Phi(theta): the directional density integrated over frequency.
  auto phi = [&](float theta) {
    float integral = 0.0f, previous = 0.0f, previousSpectrum = 0.0f;
    for (int n = 1; n <= kFrequencyNodes; ++n) {
      const float f = static_cast<float>(n) * df;
      const float spectrum = BMSPECTRUM(f, t);
      if (std::fabs(spectrum - previousSpectrum) < 1e-4f && f > 1.0f / t) return integral;
      const float s = SPREADPARAMETER(t, f, smax);
      const float value = spectrum * SPREADNORM(s, centres, widths, theta0, count) * SPREADFUNCTION(s, theta, theta0);
      integral += (previous + value) * df * 0.5f;
      previous = value;
      previousSpectrum = spectrum;
    }
    failed = 1;
    return integral;
  };
  for (std::int32_t k = 1; k <= count; ++k) {
    weights[k] = BinIntegral(centres[k], widths[k], phi) / total;
    if (failed != 0) {
      NotConverged(errflag);
      return;
    }
  }
}

void SPECTRUMDIRECTIONS(float smax, float t, float theta0, float thetaMin, float thetaMax, std::int32_t nd,
                        ComponentTable& centres, ComponentTable& weights, std::int32_t& count,
                        std::int32_t& errflag) {
  ComponentTable widths{};
  const float centre = theta0 * kDegree;
  count = MakeBins(centre, thetaMin * kDegree, thetaMax * kDegree, nd, centres, widths);
  ENERGYCURVE(t, smax, centres, widths, centre, count, weights, errflag);
  if (errflag == 0) GatherSmallBins(centres, weights, count);
}

void HEIGHTCLASSES(std::int32_t n, float h, ComponentTable& heights) {
  for (std::int32_t i = 1; i <= n && i <= kTableEntries; ++i)
    heights[i] = 0.706f * h * std::sqrt(std::log(2.0f * static_cast<float>(n) / static_cast<float>(2 * i - 1)));
}

}  // namespace brel::solver
