// Goda's formula for the significant wave height on a plane beach, from his
// published coefficients, in double precision and independent of the solver:
//   H1/3 = Ks H0'                                     for h / L0 >= 0.2
//   H1/3 = min{b0 H0' + b1 h, bmax H0', Ks H0'}       otherwise
//   b0   = 0.028 (H0'/L0)^-0.38 exp(20 tan^1.5 theta)
//   b1   = 0.52 exp(4.2 tan theta)
//   bmax = max{0.92, 0.32 (H0'/L0)^-0.29 exp(2.4 tan theta)}
// with H0' the equivalent deep-water height, L0 the deep-water wavelength of
// T1/3 and tan theta the beach slope. Ks is taken here by linear theory.
#pragma once

#include <algorithm>
#include <cmath>

#include "solver/tests/physics_basin.h"

namespace brel::solver::testing {

// Linear shoaling coefficient of a wave of period t (s) in depth h (m).
inline double LinearShoaling(double h, double t) {
  return std::sqrt(9.8 * t / (4.0 * M_PI) / ReferenceGroupVelocity(h, t));
}

inline double GodaSignificantHeight(double h, double deepHeight, double t, double slope) {
  const double l0 = 9.8 * t * t / (2.0 * M_PI), steepness = deepHeight / l0;
  const double ks = LinearShoaling(h, t);
  if (h / l0 >= 0.2) return ks * deepHeight;
  const double b0 = 0.028 * std::pow(steepness, -0.38) * std::exp(20.0 * std::pow(slope, 1.5));
  const double b1 = 0.52 * std::exp(4.2 * slope);
  const double bmax = std::max(0.92, 0.32 * std::pow(steepness, -0.29) * std::exp(2.4 * slope));
  return std::min({b0 * deepHeight + b1 * h, bmax * deepHeight, ks * deepHeight});
}

}  // namespace brel::solver::testing
