// Fluxes at the faces that border a water cell but are not between two water
// cells: the open sides of the rectangle and the walls (structures, shore
// lines). Each handler writes the new flux of one face.
//
// Open sides: the flux at the face is the flux one cell inside, fitted by a
// sinusoid of the wave frequency through its old and new value and shifted by
// the travel time of the wave across that cell; a partially reflecting face
// (coefficient R) shifts it in amplitude and phase by the standing-wave
// relation of an incident and a reflected wave; the generating sides add the
// incident wave.
//
// Walls: a run's walls (ListWalls) do not fit a sinusoid. Each takes the
// inner face's own past flux, the same lag earlier, times (1 - R)/norm
// (WallFlux, from the walls' flux history, wall_history.h); the two-point fit
// turned the grid's shortest wiggle into a high wave and in front of a strong
// reflector fed itself until the run blew up.
//
// The direction used for travel times is the component's in the first
// repetition and the cell's afterwards (CellDirection); in the pre-run's
// oblique strip it is the one Snell's law gives from the strip's alongshore
// wave number STRIPKY, fixed for the component.
#pragma once

#include <cstddef>

#include "solver/core/state.h"

namespace brel::solver {

// The sinusoid Q(s) = q0·sin(psi - ω·s) through Q(t - Δt) = a and Q(t) = b.
// q0 may be negative. Degenerate cases: a zero sinusoid when both are 0, and
// a crest of value b at time t when a = b·cos(ωΔt).
struct FluxFit {
  float q0 = 0.0f;
  float psi = 0.0f;
};
FluxFit ABSORBINGFLUX(float a, float b, float omega, float dt, float pi, float t);

// Flux at a face with reflection coefficient r (0 ≤ r < 1) from the fit of the
// face one cell inward: amplitude (1 - r)/√(r² + 1 - 2r·cos 2kΔc), phase lag
// δ = atan((1 + r)/(1 - r)·tan kΔc)/ω, the arc tangent taken on the branch
// that runs on with kΔc (for r = 0 the travel time kΔc/ω, also where a cell
// spans more than a quarter wave). k wave number, delta the spacing across the
// cell, c the projection of the wave direction on the face normal.
float PartialReflectionFlux(const FluxFit& fit, float omega, float t, float r, float k, float delta, float c);

ReflectionTerms ReflectionAt(float omega, float r, float k, float delta, float c);
float PartialReflectionFlux(const FluxFit& fit, float omega, float t, const ReflectionTerms& terms);

// Open x face (I, J): code 1 generates the incident wave and lets the
// reflected one out; code 2 absorbs.
void XOPENBOUNDARY(SolverState& s);
// Open y face (I, J): the side an oblique component comes from (code 1 with a
// positive direction, code 2 with a negative one) generates the incident wave
// with the height profile EDGEH; every other lateral face absorbs.
// PrepareLateralInflow must have run for the component.
void YOPENBOUNDARY(SolverState& s);
// The same in two halves: the terms of open face (i, j) for the current wave
// direction, and the new flux from them.
OpenFaceTerms XOpenTerms(const SolverState& s, int i, int j);
OpenFaceTerms YOpenTerms(const SolverState& s, int i, int j);
void ApplyXOpen(SolverState& s, int i, int j, const OpenFaceTerms& terms);
// The new flux ApplyXOpen writes, with `newInner` the new flux of the face one
// cell inward (code 1 face 2, code 2 face NX).
float XOpenFlux(const SolverState& s, int i, int j, const OpenFaceTerms& terms, float newInner);
void ApplyYOpen(SolverState& s, int i, int j, const OpenFaceTerms& terms);
// The reflection coefficient R of a wall from the level v of the cell behind
// it: 1 for v = 99, else v/100; R ≥ 1 reflects fully.
float WallReflection(float level);
// The terms of wall side 1 (low face) or 2 (high face) of water cell (i, j)
// for the current wave direction, R that of the cell behind the wall
// (WallReflection); R ≥ 1 reflects fully (closed, zero flux). With
// FULLREFLECT = 1 every x wall on the low side of its water cell reflects
// fully.
ReflectionTerms XWallTerms(const SolverState& s, int i, int j, int side);
ReflectionTerms YWallTerms(const SolverState& s, int i, int j, int side);

// The walls of a run (ListWalls) take their flux from the inner face's own
// past instead: the flux one cell inward, `lag` earlier (modulo a period,
// between the samples linearly), times (1 - R)/norm. For a wave of the
// period that is the same flux; but the sinusoid fitted to two values one
// step apart turns the grid's shortest wiggle into a wave 2/(ωΔt) times as
// high, and in front of a strong reflector, whose lag nears a quarter period,
// that fed itself: a breakwater of R 0.9 blew a run up at time steps the
// grid allows. `wall` is the wall's slot in WALLHISTORY (WallHistory::XSlot
// or YSlot of its cell); `newInner` is the inner face's new flux, the sample
// of the step under way.
float WallFlux(const SolverState& s, std::size_t wall, const ReflectionTerms& terms, float newInner);
// The inner face of a wall side of water cell (i, j): x face i + 1 (side 1)
// or i (side 2), y face j + 1 or j.
int WallInnerFace(int at, int side);

// Alongshore wave number and cross-shore phase of the incident wave on the
// lateral side an oblique component comes from (Snell's law along the
// boundary row), fixed for the whole component.
void PrepareLateralInflow(SolverState& s);

}  // namespace brel::solver
