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

// The terms of a wall across the axis of spacing `spacing`, of reflection
// coefficient r (0 ≤ r < 1) on a cell of wavelength `length`, c the
// projection of the wave direction on the face normal, `outward` +1 on the
// cell's high face and -1 on its low one: the gain ±β·C·c and the lag δ in
// steps of the period, worked out once a period for WallFlux.
//
// The grid's wave has k̃ along the normal, sin(k̃Δ/2) = c·(Δ/(CΔt))·sin(ωΔt/2)
// (the dispersion of the staggered steps), and its flux at the face is C·c
// times its level there, which is the level at the cell's centre
// δ = k̃Δ/(2ω) earlier. So Q = β·C·c·η(t - δ) lets the grid's wave out
// whole for β = 1 and reflects |1 - β|/|β + exp(-ik̃Δ)| of it: R for
// β = (1 - R²)/(a + √(a² - (1 - R²)²)), a = 1 + R²·cos k̃Δ ((1 - R)/(1 + R)
// on a fine grid). The flux is that of the half step, so the level is taken
// δ - Δt/2 before the cell's last one; no earlier than that last one, and
// at most the history's reach (δ stays below a quarter period).
ReflectionTerms WallTerms(const SolverState& s, float r, float c, float spacing, float length, float outward) {
  const float omega = Omega(s), speed = length / s.TCOMP;
  const float across = std::min(1.0f, c * spacing / (speed * s.DT) * std::sin(omega * s.DT * 0.5f));
  const float turn = 2.0f * std::asin(across);  // k̃Δ
  const float a = 1.0f + r * r * std::cos(turn), b = 1.0f - r * r;
  ReflectionTerms terms;
  terms.r = r;
  terms.lag = 0.5f * turn / omega;
  terms.gain = outward * b / (a + std::sqrt(a * a - b * b)) * speed * c;
  float steps = std::min(terms.lag / s.DT - 0.5f, static_cast<float>(s.WALLHISTORY.LongestLag()));
  if (!(steps >= 0.0f)) steps = 0.0f;  // no history, or a lag within the half step
  terms.back = static_cast<int>(steps);
  terms.part = steps - static_cast<float>(terms.back);
  return terms;
}

// The projection c of the wave at water cell (i, j) on the normal of a wall
// face of reflection coefficient r along axis `normal` (0 x, 1 y), from the
// direction in which the wave carries its energy over the last period: the
// mean of flux times level, (Pc·ηc + Ps·ηs, Qc·ηc + Qs·ηs)/2, the cell's flux
// the mean of its two faces'. Before the wall the incident and the reflected
// wave carry (1 - R²)·cos θ across it and, where they stand in phase at the
// wall, (1 + R)²·sin θ along it, θ the incident wave's angle to the normal:
// the part along is taken back by (1 - R)/(1 + R) to give cos θ. The
// direction of largest flux (the open faces') can lie across the wave's way
// where the flux sloshes sideways: a line of shallow cells between deeper
// water, whose wave runs along the line, carried its largest flux across it,
// and the absorbing wall at its end, taking the wave as one that runs along
// itself, reflected part of it. A cell without energy flux (no period yet)
// and the pre-run's strip take the open faces' direction.
float WallProjection(const SolverState& s, int i, int j, int normal, float r) {
  if (!(s.STRIPKY > 0.0f)) {
    const float pc = 0.5f * (s.QXCOS(i, j) + s.QXCOS(i + 1, j)), ps = 0.5f * (s.QXSIN(i, j) + s.QXSIN(i + 1, j));
    const float qc = 0.5f * (s.QYCOS(i, j) + s.QYCOS(i, j + 1)), qs = 0.5f * (s.QYSIN(i, j) + s.QYSIN(i, j + 1));
    const float ex = pc * s.ETACOS(i, j) + ps * s.ETASIN(i, j), ey = qc * s.ETACOS(i, j) + qs * s.ETASIN(i, j);
    const float across = normal == 0 ? ex : ey, along = (normal == 0 ? ey : ex) * (1.0f - r) / (1.0f + r);
    const float energy = std::hypot(across, along);
    if (energy > 0.0f) return std::fabs(across) / energy;
  }
  const float theta = TravelDirection(s, i, j);
  return std::fabs(std::cos(normal == 0 ? theta : theta - s.PI * 0.5f));
}

}  // namespace

ReflectionTerms XWallTerms(const SolverState& s, int i, int j, int side) {
  const float r = WallReflection(s.ZCELL(side == 1 ? i - 1 : i + 1, j));
  if (r >= 1.0f || (side == 1 && s.FULLREFLECT == 1)) return {.closed = true};
  const float c = WallProjection(s, i, j, 0, r);
  return WallTerms(s, r, c, s.DX, s.WAVELEN(i, j), side == 1 ? -1.0f : 1.0f);
}

ReflectionTerms YWallTerms(const SolverState& s, int i, int j, int side) {
  const float r = WallReflection(s.ZCELL(i, side == 1 ? j - 1 : j + 1));
  if (r >= 1.0f) return {.closed = true};
  const float c = WallProjection(s, i, j, 1, r);
  return WallTerms(s, r, c, s.DY, s.WAVELEN(i, j), side == 1 ? -1.0f : 1.0f);
}

float WallFlux(const SolverState& s, std::size_t wall, const ReflectionTerms& terms) {
  if (terms.closed) return 0.0f;
  const WallHistory& history = s.WALLHISTORY;
  const float level = (1.0f - terms.part) * history.Sample(wall, terms.back) + terms.part * history.Sample(wall, terms.back + 1);
  return terms.gain * level;
}

}  // namespace brel::solver
