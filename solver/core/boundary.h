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
// Walls: a wall takes its flux from its own water cell's level, the flux
// of the wave that leaves the cell through the wall face:
//
//   Q = ±β·C·c·η(t - δ)   (+ out of the cell through its high face)
//
// C the phase speed and c the projection on the face normal of the
// direction the wave comes in from, found from the direction in which it
// carries its energy at the cell over the last period (C·c·η is the normal
// flux of a wave running at that angle),
// β from R so that the grid's own wave is reflected by R at any angle, δ
// the time the grid's wave takes over the half cell from the cell's centre
// to the face. A wall so only ever takes energy out of its cell.
// Taking the flux one cell inward instead, lagged by the standing-wave
// relation ((1 - R)/norm), carried a wave that leaves the wall outward as
// well: on a staircase of walls at an angle to the grid the wave reflected
// along a face, whose direction projects nearly nothing on it, makes that
// relation a copy (gain 1, no lag), and the face fed the reflected wave
// from behind the wall. Staircases of R 0.5 and 0.9 blew up within ten
// periods at any time step.
//
// The direction the open faces use for travel times (and the walls before
// the first period's sums) is the component's in the first repetition and
// the cell's afterwards (CellDirection); in the pre-run's oblique strip it
// is the one Snell's law gives from the strip's alongshore wave number
// STRIPKY, fixed for the component, for the walls too.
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
// from the last period's wave (its Fourier sums), R that of the cell behind
// the wall (WallReflection); R ≥ 1 reflects fully (closed, zero flux), and so
// does a wave running along the wall (c = 0). With FULLREFLECT = 1 every x wall on
// the low side of its water cell reflects fully.
ReflectionTerms XWallTerms(const SolverState& s, int i, int j, int side);
ReflectionTerms YWallTerms(const SolverState& s, int i, int j, int side);
// The new flux of a listed wall: its gain times its cell's level its lag
// earlier, from the walls' level history (WALLHISTORY, wall_history.h);
// `wall` is the wall cell's slot there (its index in WALLCELLS).
float WallFlux(const SolverState& s, std::size_t wall, const ReflectionTerms& terms);

// Alongshore wave number and cross-shore phase of the incident wave on the
// lateral side an oblique component comes from (Snell's law along the
// boundary row), fixed for the whole component.
void PrepareLateralInflow(SolverState& s);

}  // namespace brel::solver
