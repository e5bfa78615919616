#include "solver/core/boundary.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "solver/core/breaking.h"

namespace brel::solver {
namespace {

float Omega(const SolverState& s) { return s.PI * 2.0f / s.TCOMP; }

// Direction for travel times: the component's in the first repetition, the
// local one of the water cell next to the face afterwards. In the pre-run's
// strip the one by Snell's law from the strip's alongshore wave number
// (along the face where the cell is too deep to carry it): a direction
// found from the flux turns with what a face reflects, and over the strip's
// periodic rows, which keep whatever is reflected, the travel times and the
// reflection fed each other until the strip's heights were off by ±80 %.
float TravelDirection(const SolverState& s, int i, int j) {
  if (s.STRIPKY > 0.0f && s.WAVELEN(i, j) > 0.0f) {
    const float across = std::min(1.0f, s.STRIPKY * s.WAVELEN(i, j) / (s.PI * 2.0f));
    return std::copysign(std::asin(across), s.DIRCOMP);
  }
  return s.IREPEAT == 1 ? s.DIRCOMP : CellDirection(s, i, j);
}

// ABSORBINGFLUX with cos ωΔt and sin ωΔt given.
FluxFit FitFlux(float a, float b, float omega, float dt, float pi, float t, float cosTurn, float sinTurn) {
  const float e = a - b * cosTurn;
  if (e == 0.0f) {
    if (b == 0.0f) return {0.0f, 0.0f};
    return {b, pi * 0.5f + omega * t};
  }
  FluxFit fit;
  fit.psi = std::atan(b * sinTurn / e) + omega * t;
  const float now = std::sin(fit.psi - omega * t);
  fit.q0 = now != 0.0f ? b / now : a / std::sin(fit.psi - omega * (t - dt));
  return fit;
}

// The terms with the turn ωΔt of the state's period, the same for every face.
ReflectionTerms Turned(const SolverState& s, ReflectionTerms terms) {
  const float turn = Omega(s) * s.DT;
  terms.turnCos = std::cos(turn);
  terms.turnSin = std::sin(turn);
  return terms;
}

// The fit of the inner face's old and new flux.
FluxFit InnerFit(const SolverState& s, float oldInner, float newInner, const ReflectionTerms& terms) {
  return FitFlux(oldInner, newInner, Omega(s), s.DT, s.PI, s.TIME, terms.turnCos, terms.turnSin);
}

// The partially reflected flux at a face from the old and new flux of the face
// one cell inward.
float ReflectedFlux(const SolverState& s, float oldInner, float newInner, const ReflectionTerms& terms) {
  return PartialReflectionFlux(InnerFit(s, oldInner, newInner, terms), Omega(s), s.TIME, terms);
}

// The share of the incident wave that the pre-run's strip lets in at model
// time t: it grows as a raised cosine over the first third of the strip's
// periods, then stays whole (whole on a grid). The strip's periodic
// rows keep for ever what travels along them alone, the free wave of the
// strip's alongshore wave number whose crests do not move across the shore,
// of a lower frequency than the component's (the nearer to it the steeper
// the angle). A wave let in at once sets that wave ringing with about a
// tenth of the incident height at 30°, a quarter at 60°, and what of it a
// period's Fourier sums take in moves with every period; let in smoothly,
// the frequencies of the start stay near the component's.
float IncidentShare(const SolverState& s, float t) {
  if (!(s.STRIPKY > 0.0f)) return 1.0f;
  const float growth = static_cast<float>(s.NREPEAT) * s.TCOMP / 3.0f;
  if (!(t < growth)) return 1.0f;
  if (!(t > 0.0f)) return 0.0f;
  return 0.5f * (1.0f - std::cos(s.PI * t / growth));
}

// Outgoing part of the inner face carried outward by the travel time tau,
// with the inner face's incident part at that earlier time taken off and the
// boundary face's own incident part added at the current time.
float GeneratingFlux(const SolverState& s, float oldInner, float newInner, const OpenFaceTerms& terms) {
  const float omega = Omega(s);
  auto incident = [&](const IncidentWave& w, float time) {
    return IncidentShare(s, time) * w.amplitude * std::sin(w.phase - omega * time);
  };
  const FluxFit fit = InnerFit(s, oldInner, newInner, terms.reflect);
  return fit.q0 * std::sin(fit.psi - omega * (s.TIME - terms.tau)) - incident(terms.inner, s.TIME - terms.tau) +
         incident(terms.edge, s.TIME);
}

}  // namespace

float WallReflection(float level) { return level == 99.0f ? 1.0f : level / 100.0f; }

FluxFit ABSORBINGFLUX(float a, float b, float omega, float dt, float pi, float t) {
  const float turn = omega * dt;
  return FitFlux(a, b, omega, dt, pi, t, std::cos(turn), std::sin(turn));
}

ReflectionTerms ReflectionAt(float omega, float r, float k, float delta, float c) {
  ReflectionTerms terms;
  terms.r = r;
  // The arc tangent alone falls back by π where kΔc passes π/2, which turns
  // an absorbing face into one that feeds the wave back with its sign flipped;
  // the whole turns of tan's period keep the lag on the branch of kΔc.
  const float x = k * delta * c, pi = std::numbers::pi_v<float>;
  const float branch = std::floor(x / pi + 0.5f) * pi;
  terms.lag = 1.0f / omega * (std::atan((r + 1.0f) / (1.0f - r) * std::tan(x)) + branch);
  terms.norm = std::sqrt((r * r + 1.0f) - std::cos(2.0f * k * delta * c) * r * 2.0f);
  return terms;
}

float PartialReflectionFlux(const FluxFit& fit, float omega, float t, const ReflectionTerms& terms) {
  return fit.q0 * (1.0f - terms.r) / terms.norm * std::sin(fit.psi - omega * (t - terms.lag));
}

float PartialReflectionFlux(const FluxFit& fit, float omega, float t, float r, float k, float delta, float c) {
  return PartialReflectionFlux(fit, omega, t, ReflectionAt(omega, r, k, delta, c));
}

OpenFaceTerms XOpenTerms(const SolverState& s, int i, int j) {
  OpenFaceTerms terms;
  const float twoPi = s.PI * 2.0f;
  if (s.XOPENCODE(i, j) == 1) {
    const float theta0 = s.DIRCOMP, travel = TravelDirection(s, 1, j);
    // The strip's wave crosses it at the direction its rows let it take.
    const float across = s.STRIPKY > 0.0f ? travel : theta0;
    const float k = twoPi / s.WAVELENX(1, j);
    terms.tau = std::fabs(std::cos(travel)) * s.DX / s.CXFACE(1, j);
    auto incident = [&](int f) {
      return IncidentWave{std::cos(across) * s.CXFACE(f, j) * s.HCOMP * 0.5f,
                          k * (std::cos(across) * s.XFACEX(f, j) + std::sin(theta0) * s.XFACEY(f, j))};
    };
    terms.inner = incident(2);
    terms.edge = incident(1);
    terms.reflect = Turned(s, {});
  } else if (s.XOPENCODE(i, j) == 2) {
    const int nx = s.NX;
    const float c = std::fabs(std::cos(TravelDirection(s, nx, j)));
    terms.reflect = Turned(s, ReflectionAt(Omega(s), 0.0f, twoPi / s.WAVELENX(nx + 1, j), s.DX, c));
  }
  return terms;
}

float XOpenFlux(const SolverState& s, int i, int j, const OpenFaceTerms& terms, float newInner) {
  if (s.XOPENCODE(i, j) == 1) return GeneratingFlux(s, s.QXOLD(2, j), newInner, terms);
  return ReflectedFlux(s, s.QXOLD(s.NX, j), newInner, terms.reflect);
}

void ApplyXOpen(SolverState& s, int i, int j, const OpenFaceTerms& terms) {
  const std::int32_t code = s.XOPENCODE(i, j);
  if (code != 1 && code != 2) return;
  const int face = code == 1 ? 1 : s.NX + 1, inner = code == 1 ? 2 : s.NX;
  s.QXNEW(face, j) = XOpenFlux(s, i, j, terms, s.QXNEW(inner, j));
}

void XOPENBOUNDARY(SolverState& s) { ApplyXOpen(s, s.I, s.J, XOpenTerms(s, s.I, s.J)); }

void PrepareLateralInflow(SolverState& s) {
  const float theta0 = s.DIRCOMP;
  if (theta0 == 0.0f) return;
  const int jb = theta0 > 0.0f ? 1 : s.NY + 1;
  const float twoPi = s.PI * 2.0f;
  s.LATERALK.assign(static_cast<std::size_t>(s.NX) + 2, 0.0f);
  s.LATERALPHASE.assign(static_cast<std::size_t>(s.NX) + 2, 0.0f);
  // A column that does not take part has no wavelength: it adds no phase.
  // Before the side's first water column (a side that starts on land) the
  // sea of that column runs on to the offshore edge, as in the pre-run's
  // strip: the alongshore wave number is that column's, and the phase
  // reaches it as over that sea.
  for (int i = 1; i <= s.NX; ++i) {
    const float length = s.WAVELENY(i, jb);
    s.LATERALK[i] = length > 0.0f ? twoPi / length : 0.0f;
  }
  int first = 1;
  while (first < s.NX && s.LATERALK[first] == 0.0f) ++first;
  for (int i = 1; i < first; ++i) s.LATERALK[i] = s.LATERALK[first];
  s.LATERALKY = s.LATERALK[1] * std::sin(theta0);
  float phase = 0.0f;
  for (int i = 1; i <= s.NX; ++i) {
    const float k = s.LATERALK[i];
    // Deeper than the first column at a steep angle the wave cannot travel
    // across the shore: no cross-shore phase rather than a root of a negative.
    const float kx = std::sqrt(std::max(0.0f, k * k - s.LATERALKY * s.LATERALKY));
    phase = phase + kx * s.DX;
    s.LATERALPHASE[i] = phase - s.DX * 0.5f * kx;
  }
}

namespace {

// Faces of a lateral open face (I, J) with code 1 or 2: the boundary face,
// the face one cell inward and the water cell between them; whether it
// generates the incident wave.
struct LateralFace {
  int jb, jn, jc;
  bool generating;
};
LateralFace LateralFaceAt(const SolverState& s, std::int32_t code) {
  const int ny = s.NY;
  const float theta0 = s.DIRCOMP;
  return code == 1 ? LateralFace{1, 2, 1, theta0 > 0.0f} : LateralFace{ny + 1, ny, ny, theta0 < 0.0f};
}

}  // namespace

OpenFaceTerms YOpenTerms(const SolverState& s, int i, int j) {
  OpenFaceTerms terms;
  const std::int32_t code = s.YOPENCODE(i, j);
  if (code != 1 && code != 2) return terms;
  const LateralFace face = LateralFaceAt(s, code);
  const float theta = TravelDirection(s, i, face.jc);
  if (!face.generating) {
    const float c = std::fabs(std::cos(theta - s.PI * 0.5f));
    terms.reflect = Turned(s, ReflectionAt(Omega(s), 0.0f, s.PI * 2.0f / s.WAVELENY(i, face.jb), s.DY, c));
    return terms;
  }
  const float cy = s.CYFACE(i, face.jb);
  const float amplitude = s.EDGEH(i) * 0.5f * cy * (s.LATERALKY / s.LATERALK[i]);
  auto incident = [&](int f) { return IncidentWave{amplitude, s.LATERALKY * s.YFACEY(i, f) + s.LATERALPHASE[i]}; };
  terms.inner = incident(face.jn);
  terms.edge = incident(face.jb);
  terms.tau = std::fabs(std::sin(theta)) * s.DY / cy;
  terms.reflect = Turned(s, {});
  return terms;
}

void ApplyYOpen(SolverState& s, int i, int j, const OpenFaceTerms& terms) {
  const std::int32_t code = s.YOPENCODE(i, j);
  if (code != 1 && code != 2) return;
  const LateralFace face = LateralFaceAt(s, code);
  if (!face.generating) {
    s.QYNEW(i, face.jb) = ReflectedFlux(s, s.QYOLD(i, face.jn), s.QYNEW(i, face.jn), terms.reflect);
    return;
  }
  s.QYNEW(i, face.jb) = GeneratingFlux(s, s.QYOLD(i, face.jn), s.QYNEW(i, face.jn), terms);
}

void YOPENBOUNDARY(SolverState& s) { ApplyYOpen(s, s.I, s.J, YOpenTerms(s, s.I, s.J)); }

namespace {

// A wall's terms with its lag in steps and its gain, worked out once a
// period for WallFlux: the lag modulo a period (for a wave of the period the
// same flux), at most the history's length.
ReflectionTerms WallTerms(const SolverState& s, ReflectionTerms terms) {
  terms = Turned(s, terms);
  float steps = std::min(std::fmod(terms.lag, s.TCOMP) / s.DT, static_cast<float>(s.WALLHISTORY.LongestLag()));
  if (!(steps >= 0.0f)) steps = 0.0f;  // no history, or a lag that is no number
  terms.back = static_cast<int>(steps);
  terms.part = steps - static_cast<float>(terms.back);
  terms.gain = (1.0f - terms.r) / terms.norm;
  return terms;
}

}  // namespace

ReflectionTerms XWallTerms(const SolverState& s, int i, int j, int side) {
  const float r = WallReflection(s.ZCELL(side == 1 ? i - 1 : i + 1, j));
  if (r >= 1.0f || (side == 1 && s.FULLREFLECT == 1)) return {.closed = true};
  const float c = std::fabs(std::cos(TravelDirection(s, i, j)));
  return WallTerms(s, ReflectionAt(Omega(s), r, s.PI * 2.0f / s.WAVELEN(i, j), s.DX, c));
}

ReflectionTerms YWallTerms(const SolverState& s, int i, int j, int side) {
  const float r = WallReflection(s.ZCELL(i, side == 1 ? j - 1 : j + 1));
  if (r >= 1.0f) return {.closed = true};
  const float c = std::fabs(std::cos(TravelDirection(s, i, j) - s.PI * 0.5f));
  return WallTerms(s, ReflectionAt(Omega(s), r, s.PI * 2.0f / s.WAVELEN(i, j), s.DY, c));
}

int WallInnerFace(int at, int side) { return side == 1 ? at + 1 : at; }

float WallFlux(const SolverState& s, std::size_t wall, const ReflectionTerms& terms, float newInner) {
  if (terms.closed) return 0.0f;
  const WallHistory& history = s.WALLHISTORY;
  const float delayed = (1.0f - terms.part) * history.Sample(wall, terms.back, newInner) +
                        terms.part * history.Sample(wall, terms.back + 1, newInner);
  return terms.gain * delayed;
}

}  // namespace brel::solver
