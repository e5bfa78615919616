// Time stepping of one wave component to its steady state.
//
// The unsteady gentle-slope wave equation as a first-order pair for the
// surface elevation η (at cells) and the depth-integrated volume flux
// (Qx at x faces, Qy at y faces) on the staggered grid, stepped explicitly,
// momentum first, then continuity with the new fluxes. Breaking takes energy
// out at the rate f of the faces, half from the flux and half from the
// surface, each implicitly (so the damping only ever shrinks a value, however
// large f·Δt grows in the shallowest breaking cells):
//
//   Qx' = (Qx - (Δt/Δx)·Cx²·(η(i) - η(i-1))) / (1 + Δt·fx/2)
//   Qy' = (Qy - (Δt/Δy)·Cy²·(η(j) - η(j-1))) / (1 + Δt·fy/2)
//   η'  = (η - (Δt/n)·[(nY·Qy'(j+1) - nY·Qy'(j))/Δy + (nX·Qx'(i+1) - nX·Qx'(i))/Δx])
//         / (1 + Δt·f̄/2),   f̄ the mean f of the cell's four faces
//
// C the phase speed, n the group-to-phase speed ratio (nX, nY at the faces),
// fx, fy the breaking dissipation. Shared between flux and surface, the
// damping keeps a travelling wave's ratio of flux to surface; on the flux
// alone it turned the broken zone into a wall the surface heaped up against.
// Rows whose damping is all zero skip the division.
//
// The sea starts at rest and is run through NREPEAT wave periods of NSTEPS
// steps; each period's Fourier analysis gives the amplitude a and phase φ of
// η = a·sin(ωt + φ), and the breaking state is renewed after every period.
// After every period the field is checked (FieldDiverged): one that is not
// finite, or whose heights average more than three times the incident height
// over the water or reach ten times it anywhere (heights no sea makes), has
// diverged and its amplitudes are no answer. At the end the run's trend is
// judged (JudgeRunEnd) over its last periods, not its last one alone, so
// that neighbouring run lengths get the same verdict: a field whose highest
// height grows at a steady rate above what a standing wave makes has
// diverged; one whose heights still change by more than 0.02 of the incident
// height a period has not settled, and ends with its amplitudes and a note
// (UNSETTLED); else it has settled.
//
// The sweeps below read only the previous level (or, for continuity, the
// fluxes already complete), so rows may be split across threads without
// changing a bit; the boundary handlers run serially in their order.
#pragma once

#include <complex>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "solver/core/crossing.h"
#include "solver/core/state.h"

namespace brel::solver {

// Runs the current component (set up by SETCOEFFICIENTS). h is the component's
// wave height, w its direction weight, p the 1-based number of its period
// component; the last two arguments are not used. Leaves AMP, PHASE, QXAMP,
// QYAMP and WAVEDIR of the last period. A stop confirmed by the user leaves
// STOPFLAG 1; a field that has diverged (not finite, heights no sea makes,
// or still rising at the end) shows a message and leaves STOPFLAG and
// ERRFLAG 1.
void RUNCOMPONENT(SolverState& s, const float& h, const float& w, const std::int32_t& p, const float& periodWeight,
                  const std::int32_t& direction);

// The time loop of the current component: NREPEAT periods of NSTEPS steps with
// their bars and cancel checks (RunPeriods), after each period the field
// checked (FieldDiverged), before the breaking search of the period
// BreakPointsForgottenAt names the lines' own breaking points forgotten, and
// at the end the run's trend judged (JudgeRunEnd). The preview shows HCOMB / previewScale before the first
// period and after each one; `fillPreview` sets HCOMB once a period's amplitudes
// are formed. Stops as RUNCOMPONENT does.
void RunComponentLoop(SolverState& s, float previewScale, const std::function<void()>& fillPreview);

// What a run of periods leaves to its caller: the grid's bars, divergence
// test and preview, or the pre-run strip's edge heights.
struct PeriodHooks {
  // Before period r (k = 0) and before each of its steps k: true stops.
  std::function<bool(int r, int k)> stop;
  // Once period r's amplitudes are formed: false stops (after the caller's
  // message).
  std::function<bool(int r)> formed;
  // Once the period's direction and breaking are renewed (none: nothing);
  // `tookKept` is what WAVEDIRECTION returned.
  std::function<void(int r, bool tookKept)> renewed = nullptr;
};

// The periods of a run over the domain set up (DOMAIN: the grid or the
// pre-run's strip, its walls listed): NREPEAT periods of NSTEPS steps;
// before each period the terms of its walls and open faces worked out (from
// the period before; the strip has no open lateral faces), the Fourier sums
// cleared and the undamped rows found, after it the amplitudes formed and
// the wave direction, breaking points and breaking dissipation renewed, and
// on the grid the damping of waves above the limiting height (DAMPABOVELIMIT;
// the strip's instabilities must show). True when every period ran, IREPEAT
// then NREPEAT + 1 (1 for none); false when a hook stopped it.
bool RunPeriods(SolverState& s, const PeriodHooks& hooks);

// The pieces of a period, over the domain set up (the grid or the pre-run's
// strip).
//
// The open faces of the rectangle and the walls, each face by its handler.
// An x face's handler reads and writes only the x faces of its own line J, a
// y face's only the y faces of its own row I, so the lines are shared among
// the threads; within a line the open faces go first, then the walls in
// order. The strip's lateral faces, the y faces J = 1 and NY + 1, are
// periodic, not open: they take the flux of the face NY - 1 columns across
// (QY(I, 1) = QY(I, NY), QY(I, NY + 1) = QY(I, 2), where they are not
// flagged), last, from the fluxes the walls leave.
void ApplyBoundaryLines(SolverState& s);
// Work out the open x or y faces' fixed terms for the period, and the known
// reflection's ends they feed (PrepareKnownReflectionEnds, boundary.h); run
// before each period's steps (the y faces after PrepareLateralInflow), while
// the Fourier sums still hold the period before.
void PrepareOpenXFaceTerms(SolverState& s);
void PrepareOpenYFaceTerms(SolverState& s);
// Lists the walls of the current masks in WALLCELLS: on the grid every wall
// of every water cell, with the lines those on its rim read inward
// (RIMLINES), on the pre-run's strip only walls on the high-x side of their
// water cell; and the runs of flagged faces and dry cells that the
// time step keeps (XKEPT, YKEPT, DRYKEPT). Once per component, after its
// set-up, before its first step.
void ListWalls(SolverState& s);
// The wall cells ListWalls lists on the .cal grid as read,
// before a component makes any shore: what the run's memory estimate sizes
// the wall history by.
std::size_t GridWallCells(const SolverState& s);
// Works out the listed walls' terms from the last period's wave (its
// Fourier sums, before they are cleared); runs before each period's steps.
void PrepareWallTerms(SolverState& s);
// False when an amplitude of the period just formed is not a finite number.
bool AmplitudesFinite(const SolverState& s);
// The heights 2a of the period just formed over the water cells: their root
// mean square and the highest.
struct FieldMeasure {
  double rms = 0.0, highest = 0.0;
};
FieldMeasure MeasureField(const SolverState& s);
// Whether a component of incident height `height` has diverged by the
// measure `now` of a period: heights no sea makes (an rms above three times
// the incident height, or a highest above ten times it). A height of 0 never
// diverges.
bool FieldDiverged(const FieldMeasure& now, double height);

// The trend of a run's last periods, in incident heights. The periods of
// the start from rest (at least the first) are never judged: a wave front
// still crossing the grid raises the highest as it reaches a wall (a 3.32 s
// component at 66° reached a breakwater's face after 17 periods, went
// 1.54, 1.96, 2.21, 2.35, 2.66, 2.78 incident heights and stood at 2.5).
// Over the last kGrowthPeriods periods after that start (all of them when
// fewer): the slope of ln(highest) a period (`growth`) and the largest fall
// of the highest from a peak before it (`fall`, a share of the peak) with
// that peak; over kGrowthPeriods such periods the rise of the highest a
// period over their first and their last kRecentPeriods (`earlierRise`,
// `laterRise`); the change of the highest's mean over the last
// kRecentPeriods (at most half the periods judged) from that of as many
// periods half the judged periods before (`drift`, a share). Besides: the
// change of the cells' heights a period, root mean square over the water
// cells and the last kRecentPeriods periods; the highest; the periods
// judged.
inline constexpr int kGrowthPeriods = 10, kRecentPeriods = 5;
struct FieldTrend {
  int periods = 0, judged = 0;
  double growth = 0.0, earlierRise = 0.0, laterRise = 0.0, change = 0.0, highest = 0.0;
  double fall = 0.0, fallenFrom = 0.0, drift = 0.0;
};
// The trend from the highest height of every period of the run (in incident
// heights, first to last), the rms change a period of the cells, and the
// periods of the start from rest.
FieldTrend TrendOf(const std::vector<double>& highest, double change, int fromRest);
// The periods a component takes from rest to reach every water cell of the
// grid set up: the longest travel at the group speed from the rectangle's
// edge, through the water. At least 1.
int PeriodsFromRest(const SolverState& s);
// At most PeriodsFromRest, read without the search: the farthest a water
// cell lies from the rectangle's edge in a straight line, at the fastest
// group speed of the grid. At least 1.
int PeriodsFromRestAtLeast(const SolverState& s);

// The verdict on a field at the end of its run, from the periods after its
// start from rest. Diverged, from at least kGrowthPeriods such periods: its
// highest grows, by more than 2 % a period over the last ten, above 2.2
// incident heights (more than a standing wave makes), and rises over their
// last five periods at least as fast as over the five before: a field still
// building up slows down as it fills, one that grows without bound does
// not. Diverged too: within the last ten its highest fell by more than a
// third from a peak above 2.2 incident heights: a sound field building up
// or swaying does not, one blowing up in bursts (and breaking back) does.
// Unsettled: fewer than kRecentPeriods periods judged (too few to tell),
// its heights change by more than 0.02 of the incident height a period, or
// its highest by more than 1 % a period over the last ten, or by more than
// 2 % over the last half of the periods judged; more repetitions are
// needed. Settled otherwise.
enum class RunVerdict { Settled, Unsettled, Diverged };
RunVerdict JudgeRunEnd(const FieldTrend& trend);
// Whether the time step of the current set-up is beyond the safe Courant
// number (kSafeCourant, solver/grid_limits.h), so that a smaller one may cure
// a divergence.
bool StepMayCauseDivergence(const SolverState& s);
// Shows that the computation has diverged, sending the user to a smaller Δt
// only where the step may be the cause.
void ReportDivergence(bool stepMayBeTheCause = true);
// Leaves the program that ran the library (LeaveNote) the component whose
// field diverged, which the box does not name.
void NoteDivergedComponent(const SolverState& s);
// Model time at step k of period r, less `back` (half a step while the
// fluxes are advanced).
float ModelTime(const SolverState& s, int r, int k, float back);
// The Fourier parts (sin, cos) of a flux at the level's time. A step sums
// its new fluxes with the weights of its end, the level's time, though they
// are those of the half step before: the summed parts lag by ωΔt/2 and are
// turned on by it here.
std::complex<float> FluxAtLevelTime(const SolverState& s, std::complex<float> sinCos);
// The Fourier parts of water cell (i, j)'s flux over the last period, each
// the mean of its two faces'.
FluxParts MeanFluxParts(const SolverState& s, int i, int j);
// Which of a cell's flux parts RunningPart reads: those at the level's time
// (FluxAtLevelTime), or as summed, half a step early.
enum class FluxTime { Level, Summed };
// The Fourier parts (sin, cos) of the part of water cell (i, j)'s wave that
// runs along the unit vector (nx, ny) (`sign` 1) or back against it (-1):
// with the level η and the cell's flux along (nx, ny) Q (MeanFluxParts) as
// complex amplitudes, and C the phase speed of a free wave in the cell's
// depth, (η ± Q/(C·cos θ))/2, θ the angle between the wave's own direction
// and (nx, ny) (`crossing` cos θ): a wave that runs one way carries
// Q = ±C·cos θ·η.
std::complex<float> RunningPart(const SolverState& s, int i, int j, float nx, float ny, float crossing, float sign,
                                FluxTime time);
// The flux the momentum sweep gives x face (i, j) (2..NX) this step, from
// the old levels and flux: for a face read before the sweep has written it
// (the open faces are written alongside the sweep's rows).
float XFaceMomentum(const SolverState& s, int i, int j);
// Step k of period r: the new level becomes the old one (the levels are
// swapped, so that until continuity writes it ETANEW holds the level before,
// which the open faces read); the fluxes are advanced at the half step,
// interior faces first (momentum on the x faces I = 2..NX and the y faces
// J = 2..NY that are not flagged), then the boundaries (ApplyBoundaryLines);
// then continuity on every water cell, and the Fourier sums at the full step.
// The sweeps share their rows among the state's threads.
void AdvanceOneStep(SolverState& s, int r, int k);
// The same in one pass over the rows (the bits are the same): a block of rows
// carries each row from momentum to the sums while the row is in its core's
// cache. A grid of one row takes AdvanceOneStep.
void AdvanceGridStep(SolverState& s, int r, int k);
// Before a period's steps, once the damping is set, in one pass over the rows
// (a pass each woke the threads for a few microseconds of work): the Fourier
// sums cleared, the rows whose momentum, and those whose continuity, read no
// damping but +0 marked (UNDAMPEDROWS, so that AdvanceGridStep need not read
// it there; a grid never marked reads every row's), and the continuity factor
// Δt/n of every cell (STEPFACTOR) worked out as continuity would at every
// step. RunPeriods spends the factors as the period's steps end.
void PreparePeriodRows(SolverState& s);
// Moves progress bar `bar` to `percent`; on Cancel asks whether to stop. True
// when the user confirmed the stop (STOPFLAG 1); a declined stop goes on with
// CANCELCODE 0. The run driver's division bars use it too.
bool ProgressStopped(SolverState& s, int bar, int percent);

}  // namespace brel::solver
