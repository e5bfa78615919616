/*
 * Computes the crossing cos θn at which open faces let waves out, from Fourier parts of the last
 * period. Relaxed blends a measured crossing with the one before it. FluxTravels tests whether the
 * flux ellipse is thin enough to count as one travelling wave. ShorewardCrossing chooses between
 * the local and the component crossing, and LateralCrossingOf measures how far level and flux turn
 * in phase across one spacing.
 */
#include "solver/core/crossing.h"

#include <algorithm>
#include <cmath>

namespace brel::solver {
namespace {

// The turn of the phase of u from that of v, over `most`; -1 where either has
// none.
float PhaseTurn(std::complex<float> u, std::complex<float> v, float most) {
  const float c1 = u.real(), s1 = u.imag(), c2 = v.real(), s2 = v.imag();
  // re and im are the real and imaginary parts of u·conj v, so atan2 gives u's phase less v's, in
  // (-π, π].
  const float re = c1 * c2 + s1 * s2, im = s1 * c2 - c1 * s2;
  if (re == 0.0f && im == 0.0f) return -1.0f;
  // most is kΔ, the turn of a wave crossing square over one spacing; a turn of half that gives
  // 0.5, and any backward turn gives 0.
  return std::clamp(std::atan2(im, re) / most, 0.0f, 1.0f);
}

}  // namespace

float Relaxed(float measured, std::optional<float> before, const CrossingParameters& p) {
  // With r = 0.5, a measured 0.8 after 0.4 gives 0.6.
  return before ? p.relaxation * measured + (1.0f - p.relaxation) * *before : measured;
}

bool FluxTravels(const FluxParts& flux, const CrossingParameters& p) {
  const auto [pc, ps, qc, qs] = flux;
  const float a = pc * pc + ps * ps, c = qc * qc + qs * qs, b = pc * qc + ps * qs;
  const float mid = 0.5f * (a + c), spread = std::sqrt(0.25f * (a - c) * (a - c) + b * b);
  // A circular flux (a = c, b = 0) has spread 0 and fails; zero flux fails the first test.
  return mid + spread > 0.0f && mid - spread < p.thinnest * p.thinnest * (mid + spread);
}

float ShorewardCrossing(float component, std::optional<float> before, float local, bool stripSea, bool travels,
                        const CrossingParameters& p) {
  // Local 0.9 against a component of 0.8 stays within δ = 0.2, so 0.8 is kept unless the strip's
  // sea runs on.
  const bool otherwise = stripSea || std::fabs(local - component) > p.clearlyOtherwise;
  return Relaxed(otherwise && travels ? local : component, before, p);
}

float LateralCrossingOf(float component, std::optional<float> before, const SideParts& parts, const SideWave& wave,
                        SideRead read, const CrossingParameters& p) {
  const float amplitude = std::abs(parts.cell), levelFlux = amplitude * wave.length / wave.period;
  const bool scattered = read == SideRead::Scattered;
  // Here the threshold is 0 when scattered, so this branch is never taken in that case.
  if (amplitude < (scattered ? 0.0f : p.weakest) * 0.5f * wave.height)
    return std::abs(parts.face) > p.heldDown * levelFlux ? Relaxed(1.0f, before, p) : before.value_or(component);
  const float most = wave.pi * 2.0f / wave.length * wave.spacing;
  const float level = PhaseTurn(parts.cell, parts.inner, most);
  if (level < 0.0f) return component;
  float measured = level;
  const float flux = PhaseTurn(parts.face, parts.faceInner, most);
  // across weights the flux's turn by the flux crossing against a·C, the flux a progressive wave
  // of amplitude a carries.
  const float across = std::min(1.0f, std::abs(parts.face) / levelFlux);
  if (flux >= 0.0f) {
    measured = (1.0f - across) * level + across * flux;
    if (read == SideRead::FluxAcross) measured = std::max(measured, flux);
  }
  // Inward: the imaginary part of cell · conj(inner) below 0.
  if (scattered || !((parts.cell * std::conj(parts.inner)).imag() < 0.0f)) return Relaxed(measured, before, p);
  const float speed = wave.length / wave.period;
  const float energy =
      std::sqrt(0.5f * (std::norm(parts.cell) + (std::norm(parts.along) + std::norm(parts.face)) / (speed * speed)));
  // energy is the root mean square of the level and of the fluxes over C, so this ratio is the
  // share of the wave's flux that crosses the side.
  return Relaxed(std::max(measured, std::min(1.0f, std::abs(parts.face) / (speed * energy))), before, p);
}

}  // namespace brel::solver
