// The diffraction of waves round the tip of a semi-infinite, fully reflecting
// breakwater: Sommerfeld's exact solution for one regular wave, and its
// combination over a directional spectrum, the Bretschneider-Mitsuyasu
// frequency spectrum with Mitsuyasu's spreading, the way the irregular
// diffraction diagrams for design are made. All in double precision and
// independent of the solver's own routines.
//
// Frame: the principal wave travels towards +x; a direction alpha (radians)
// turns from +x towards +y. The breakwater lies on x = 0 from the tip at the
// origin towards y = -infinity; its lee (the shadow) is x > 0, y < 0.
#pragma once

#include <cmath>
#include <complex>

#include "solver/tests/physics_basin.h"

namespace brel::solver::testing {

// Fresnel integrals C(x) = int_0^x cos(pi t^2 / 2) dt and S(x) (the sine
// twin): the power series up to 1.5, Lentz's continued fraction of the
// complementary error function beyond.
inline std::complex<double> Fresnel(double x) {
  const double ax = std::fabs(x);
  double c = 0.0, s = 0.0;
  if (ax < 1.5) {
    // C = sum (-1)^n (pi/2)^2n x^(4n+1) / ((2n)! (4n+1)), S likewise with the odd powers.
    const double u = M_PI / 2.0 * ax * ax;
    double term = ax;  // (pi/2)^k x^(2k+1) / k!
    for (int k = 0; k < 60; ++k) {
      if (k > 0) term *= u / k;
      const double sign = (k / 2) % 2 == 0 ? 1.0 : -1.0;
      (k % 2 == 0 ? c : s) += sign * term / (2 * k + 1);
      if (term < 1e-17) break;
    }
  } else {
    const double pix2 = M_PI * ax * ax;
    std::complex<double> b(1.0, -pix2);
    std::complex<double> cc(1e300, 0.0);
    std::complex<double> d = 1.0 / b;
    std::complex<double> h = d;
    for (int n = 1, k = 2; k < 200; ++k, n += 2) {
      const double a = -static_cast<double>(n) * (n + 1);
      b += 4.0;
      d = 1.0 / (a * d + b);
      cc = b + a / cc;
      const std::complex<double> del = cc * d;
      h *= del;
      if (std::fabs(del.real() - 1.0) + std::fabs(del.imag()) < 1e-15) break;
    }
    h *= std::complex<double>(ax, -ax);
    const std::complex<double> cs =
        std::complex<double>(0.5, 0.5) * (1.0 - std::complex<double>(std::cos(0.5 * pix2), std::sin(0.5 * pix2)) * h);
    c = cs.real();
    s = cs.imag();
  }
  return x < 0.0 ? std::complex<double>(-c, -s) : std::complex<double>(c, s);
}

// Height ratio at (x, y) (in wavelengths) of a regular wave of direction alpha.
inline double SommerfeldRatio(double x, double y, double alpha) {
  // Sommerfeld's frame: the breakwater on the ray theta = 0, the water at
  // 0 < theta < 2 pi, the incident wave travelling in direction beta.
  const double xs = -y, ys = x;
  double theta = std::atan2(ys, xs);
  if (theta < 0.0) theta += 2.0 * M_PI;
  const double beta = alpha + M_PI / 2.0;
  const double kr = 2.0 * M_PI * std::hypot(xs, ys);
  // f(sigma) = (1 - i)/2 int_-inf^sigma exp(i pi t^2 / 2) dt
  auto f = [](double sigma) {
    const std::complex<double> fr = Fresnel(sigma);
    return std::complex<double>(0.5, -0.5) * std::complex<double>(0.5 + fr.real(), 0.5 + fr.imag());
  };
  const double scale = 2.0 * std::sqrt(kr / M_PI);
  const std::complex<double> i(0.0, 1.0);
  const std::complex<double> incident = f(scale * std::sin((theta - beta) / 2.0)) * std::exp(i * kr * std::cos(theta - beta));
  const std::complex<double> reflected = f(-scale * std::sin((theta + beta) / 2.0)) * std::exp(i * kr * std::cos(theta + beta));
  return std::abs(incident + reflected);
}

// A directional sea: significant period (s), maximum spreading parameter,
// directions from -spread to +spread about +x (radians), over a flat bed.
struct DirectionalSea {
  double period, smax, spread, depth;
};

// Bretschneider-Mitsuyasu spectral density per unit H1/3^2.
inline double SpectralDensity(double f, double period) {
  const double x = period * f;
  return 0.257 * period / std::pow(x, 5.0) * std::exp(-1.03 / std::pow(x, 4.0));
}

// Mitsuyasu's spreading parameter at frequency f.
inline double Spreading(double f, const DirectionalSea& sea) {
  const double r = f * 1.05 * sea.period;
  return r < 1.0 ? sea.smax * std::pow(r, 5.0) : sea.smax * std::pow(r, -2.5);
}

// Simpson's rule over n (even) panels of [a, b].
template <typename F>
double Simpson(double a, double b, int n, F f) {
  const double h = (b - a) / n;
  double sum = f(a) + f(b);
  for (int k = 1; k < n; ++k) sum += (k % 2 == 1 ? 4.0 : 2.0) * f(a + k * h);
  return sum * h / 3.0;
}

// The frequencies of a sea worth integrating over: from 0.3 to 8 times the peak.
inline double LowestFrequency(const DirectionalSea& sea) { return 0.3 / (1.05 * sea.period); }
inline double HighestFrequency(const DirectionalSea& sea) { return 8.0 / (1.05 * sea.period); }

// sqrt of the mean of r(alpha)^2 over the directional spectrum, r =
// `ratioAt(f)` at each frequency, the spreading normalised over the
// directions at every frequency: the height ratio of the irregular sea when
// r is that of a regular wave.
template <typename RatioAt>
double SpectralRatio(const DirectionalSea& sea, RatioAt ratioAt, int frequencyPanels = 80, int directionPanels = 60) {
  const double f0 = LowestFrequency(sea), f1 = HighestFrequency(sea);
  const double energy = Simpson(f0, f1, frequencyPanels, [&](double f) {
    const double s = Spreading(f, sea);
    auto spread = [&](double alpha) { return std::pow(std::cos(alpha / 2.0), 2.0 * s); };
    const double norm = Simpson(-sea.spread, sea.spread, directionPanels, spread);
    const auto ratio = ratioAt(f);
    const double squared = Simpson(-sea.spread, sea.spread, directionPanels, [&](double alpha) {
      const double r = ratio(alpha);
      return spread(alpha) * r * r;
    });
    return SpectralDensity(f, sea.period) * squared / norm;
  });
  const double total = Simpson(f0, f1, frequencyPanels, [&](double f) { return SpectralDensity(f, sea.period); });
  return std::sqrt(energy / total);
}

// The irregular sea's height ratio at (x, y) metres behind the breakwater.
inline double SpectralDiffraction(const DirectionalSea& sea, double x, double y) {
  return SpectralRatio(sea, [&](double f) {
    const double length = ReferenceWavelength(sea.depth, 1.0 / f);
    return [=](double alpha) { return SommerfeldRatio(x / length, y / length, alpha); };
  });
}

}  // namespace brel::solver::testing
