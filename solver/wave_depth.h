// The depth over which a wave of a given period has a given length: the
// linear dispersion relation solved for the depth. The solver's shore rule
// (the least depth a grid carries) and the main program's pitch advice (the
// depth below which a pitch is beyond the advice) both take it from here, with
// their shares of a wave from solver/grid_limits.h. Header only, like the parameter record: the
// main program links no solver library.
#pragma once

#include <cmath>
#include <limits>

#include "platform/numbers.h"

namespace brel {

// ω² = g·k·tanh(k·h) with ω = 2π/T and k = 2π/L, solved for h:
//
//   h = artanh(ω² / (g·k)) / k
//
// ω²/(g·k) is L/L0, L0 = g·T²/2π the deep-water wavelength. Every depth gives
// a wave shorter than L0: a length of L0 or more gives +∞. 0 for a length or
// a period that is not positive. Period in seconds, length in metres, g in
// m/s².
inline double DepthOfWavelength(double period, double length, double g) {
  if (!(length > 0.0) || !(period > 0.0)) return 0.0;
  const double k = 2.0 * kPi / length;
  const double omega = 2.0 * kPi / period;
  const double x = omega * omega / (g * k);
  return x < 1.0 ? std::atanh(x) / k : std::numeric_limits<double>::infinity();
}

}  // namespace brel
