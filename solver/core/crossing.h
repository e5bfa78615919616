// The crossings cos θn at which the open faces let waves out, as functions of
// plain values: what a face's cells showed over the last period in, the
// crossing out. The faces (boundary.cpp) read those values from the state and
// keep the first period, the pre-run's strip and a cell without a wave to
// themselves (there the component's crossing holds).
#pragma once

#include <complex>
#include <optional>

namespace brel::solver {

// The values the crossing rules take. None of them was derived: each was set
// by trial on the basins the faces' tests run (a value round it moved the
// fields less than the fault it guards against), and what each guards
// against is given with it.
struct CrossingParameters {
  // The thinnest flux ellipse (its smaller axis over its larger, over a
  // period) still taken for a wave that travels. A wave and its reflection
  // trace a fat ellipse whose long axis is neither wave's; a single wave
  // traces a line. 0.2 lets a wave that a little of the face's own
  // reflection crosses still count as one.
  float thinnest = 0.2f;
  // How far (in cos θn) the wave's own crossing must lie from the
  // component's before the shoreward side takes it: below it the crossing
  // that the face's own reflection turns would be taken for the wave's.
  float clearlyOtherwise = 0.2f;
  // The least amplitude, over half the component's height, whose phase a
  // lateral side reads: below it (before the wave has come, in a lee) the
  // phase is mostly what the side itself sends back.
  float weakest = 0.1f;
  // How many times the flux the cell's level could carry the first face
  // inward must carry for the side to be taken as holding the level down
  // (it then lets the wave out square).
  float heldDown = 2.0f;
  // The share by which a period's crossing moves from the one before toward
  // the one measured: a face that went back and forth between two crossings
  // from one period to the next made the field do so as well. Half way.
  float relaxation = 0.5f;
  // The most by which what is not the incident wave at the offshore side may
  // have changed over a period, as a share of itself, for the side to read
  // its crossing: within the period a reflection's front first reaches the
  // side, its phase is not a wave's.
  float steadier = 0.2f;
};

// A crossing measured this period, moved toward it from the period before's
// (none in the first period a face has terms):
//
//   c = r·m + (1 - r)·c_before
float Relaxed(float measured, std::optional<float> before, const CrossingParameters& p = {});

// The Fourier parts (cos, sin) over the last period of a water cell's flux,
// the mean of its two faces' along x (p) and along y (q).
struct FluxParts {
  float pc, ps, qc, qs;
};

// Whether the flux swings along one line, as in a wave that travels: with
// a = |P|², c = |Q|², b = Re(P·conj Q), the ellipse's axes squared are
// m ± √(((a - c)/2)² + b²), m = (a + c)/2, and the smaller is under
// thinnest² times the larger.
bool FluxTravels(const FluxParts& flux, const CrossingParameters& p = {});

// The crossing at which the shoreward side (and it alone) lets waves out,
// from the second period on: `component` that of the component as Snell's
// law turns it over the depths, `local` = |cos θ| of the direction the wave
// at the cell inside the face carries its energy in, `travels` whether its
// flux travels (FluxTravels), `stripSea` whether the sea bed runs on
// unchanged beyond the side:
//
//   m = local      where travels and (stripSea or |local - component| > δ)
//   m = component  otherwise
//
// relaxed from the period before's (Relaxed), δ = clearlyOtherwise.
float ShorewardCrossing(float component, std::optional<float> before, float local, bool stripSea, bool travels,
                        const CrossingParameters& p = {});

// The Fourier parts (cos, sin) of the last period beside a lateral face: the
// level of the water cell beside it (η) and of the one inward (η'), the flux
// across the side of the first face inward (Q) and of the one after it (Q'),
// and the cell's flux along the side (the mean of its two faces', Qa).
struct SideParts {
  std::complex<float> cell, inner, face, faceInner, along;
};

// What a lateral side's cells carry beside the parts: the column's
// wavelength L and the spacing Δ across the side, the component's period T
// and height H, and the state's π.
struct SideWave {
  float length, spacing, period, height, pi;
};

// What a lateral side reads a crossing from: the whole sea its cells show
// (Sea), what is not the strip's sea (Scattered: the parts are then those
// less the strip's), or the sea beside a component that runs along the side
// whose flux across it the side passes on one cell inward (FluxAcross).
enum class SideRead { Sea, Scattered, FluxAcross };

// The crossing at which a lateral face that lets waves out passes the flux
// on one cell inward or lets out what `read` says, from the second period on.
// With C = L/T, a = |η|, k = 2π/L and turn(u, v) = clamp(arg(u·conj v)/(kΔ), 0, 1):
//
//   a < w·H/2 (w = weakest, 0 when scattered):
//       c = Relaxed(1)           where |Q| > heldDown·a·C (the side holds the level down)
//       c = c_before, else component
//   m = (1 - s)·turn(η, η') + s·turn(Q, Q'),  s = min(1, |Q|/(a·C))
//       (the level's turn alone where the flux has no phase;
//        m = max(m, turn(Q, Q')) for FluxAcross)
//   c = Relaxed(m)                                           where the phase turns outward, or scattered
//   c = Relaxed(max(m, min(1, |Q|/(C·√((|η|² + (|Qa|² + |Q|²)/C²)/2)))))
//                                                            where it turns inward (Im(η·conj η') < 0)
//
// and the component's crossing where the level's phase is undefined. Why
// each branch is there: boundary.cpp, LateralCrossing.
float LateralCrossingOf(float component, std::optional<float> before, const SideParts& parts, const SideWave& wave,
                        SideRead read, const CrossingParameters& p = {});

}  // namespace brel::solver
