// Local wave direction and wave breaking of the current component, from the
// Fourier parts of the last simulated period (a field F at phase θ is
// Fc·cos θ + Fs·sin θ). Called in this order after every period; each routine
// needs what the one before it wrote.
//
// Breaking works in two ways. Along each column the first cell whose crest
// particle speed exceeds γ times the phase speed is the column's own breaking
// point; a column holds it for the component and lets it move only seaward, and
// breaks from the point its neighbours along the crest hold
// (FINDBREAKPOINTS); the faces from a quarter wavelength before that point
// on take the line's dissipation (BREAKINGDISSIPATION). Wherever a wave stands
// above the steepness limit of its depth it breaks there as well, met by a
// line's search or not: the cell's damping rises while it stays above and
// eases while below, until the wave sits at the limit (DAMPABOVELIMIT). The
// limit is that of a progressive wave, Hb = 0.142·L·tanh(kh), rising with
// how far the cell's wave stands to that of a standing wave, 0.218·L·tanh(kh)
// (antinodes before a wall reach it): the cell's flux against C·η, which a
// progressive wave carries and the antinode of a standing wave lacks. The
// damping enters the time step implicitly, shared between flux and surface
// (timestep.h).
#pragma once

#include "solver/core/state.h"

namespace brel::solver {

// Fourier parts of a cell's flux: x component pc·cos θ + ps·sin θ, y component
// qc·cos θ + qs·sin θ.
struct CellFlux {
  float pc, ps, qc, qs;
};

// The trial phases of the direction search, 1°, 4°, ..., 178° (3° apart, and
// 3° from the last round to the first, as the flux magnitude repeats every
// 180°), with their cosines and sines.
struct DirectionTrials {
  static constexpr int kCount = 60;
  float angle[kCount], cosine[kCount], sine[kCount];
  explicit DirectionTrials(float pi);
};

// The trial of largest flux magnitude √(u² + v²) as the full search finds
// it (LargestTrialOfAll), without trying every phase: the magnitude squared
// is M + R·cos 2(θ - θ*) with θ* = ½·atan2(2b, a - c) from the flux moments
// a = pc² + qc², b = pc·ps + qc·qs, c = ps² + qs², so only the trials next to
// θ* can hold the largest; every trial is tried when the flux is too nearly
// circular (R small against M) for that to be certain. A `guess` (0 to 59,
// else none) that is a strict top among its two neighbours is the answer
// without the estimate.
int LargestTrial(const CellFlux& f, const DirectionTrials& trials, int guess = -1);

// The same by trying every phase: the first trial strictly above all before
// it and above 0, or -1.
int LargestTrialOfAll(const CellFlux& f, const DirectionTrials& trials);

// QMAXX, QMAXY and WAVEDIR of every computed cell (WAVELEN ≠ 0): the cell's
// flux vector at the phase of largest flux, tried every 3° from 1° to 178°,
// turned round when the surface is below still water there, and its
// direction. Where the surface at that phase is within a quarter of the
// cell's amplitude of still water, flux and level are near quadrature, as in
// a standing wave or flux sloshing across a line of shallow cells, and the
// level does not tell which way the wave runs: the flux keeps the sense it
// had the period before (when it had one). Taken from the level, the sense
// there turned with small changes of the field, and the slope along the
// wave, the breaking line's dissipation and the field with it went back and
// forth every other period. A cell without flux takes the phase and flux
// kept last (see SolverState). Between the periods of a run (IREPEAT from 1
// to NREPEAT - 1) WAVEDIR is left as it is: the solver reads a direction by
// CellDirection (direction.h), and the last period's directions are written
// for the results. True when the kept values it started from decided a cell
// or are still kept.
bool WAVEDIRECTION(SolverState& s);

// Per column j the first cell along i whose crest particle speed over the local
// phase speed (no lower than half a free wave's) exceeds
// γ = 0.53 - 0.3·exp(-3r) + 5·tan^1.5 β·exp(-45(r - 0.1)²), r = √(h/L0), β the
// mean bed slope along the wave over one wavelength up-wave, and whose
// incident wave's, the part of level and flux that runs the way the flux
// runs, does too within a margin (at the nodes of a partly standing wave the
// cell's own ratio reads up to 2·(1 + R) times the incident's): the column's
// own point (OWNBREAK). A column keeps the point it holds unless a
// cell seaward of it breaks: its own points of a component only move
// seaward, but once, when the wave has settled (BreakPointsForgottenAt),
// they are forgotten and searched afresh. The point it breaks from, IBREAK,
// XBREAK, YBREAK (0 when none), is on the line through the points held by the breaking columns within a
// wavelength of it along the crest whose points lie within half a wavelength
// of its own (the median of their slopes, the median of their offsets from
// it, of the two middle ones the one nearer its own), between cells: XBREAK
// there, IBREAK the cell nearest it, where that cell is water.
void FINDBREAKPOINTS(SolverState& s);

// The period of a component's run on the grid before whose search every
// line forgets the points it has found (OWNBREAK), 0 for none: twice the
// periods the wave takes from rest to reach every water cell (`fromRest`,
// PeriodsFromRest), where the run goes on for as many again after it. The
// front of a wave from rest is no steady wave: it stands higher than the
// wave behind it, and the sides read their crossing off a field that has
// not settled. A line that breaks while the front passes keeps that point,
// as it may only move seaward, and the steady answer hung on the start from
// rest: over a straight coast at 45° to the grid (12 m, then 1/30) met by a
// wave of 1 m, the last three lines by one side of a 400 m area broke two
// rows seaward of those of the same coast with its sides 2 L0 out, found in
// periods 5-6 while the wave arrived (its cells stood 1.29 where the wider
// area's stood 1.20 in the first period after the wave arrived, 1-2 %
// apart settled), and the wider area's own lines stood in stairs where the
// coast runs straight. Once the wave has come in and what the coast sends
// back has gone out, the lines search afresh, on the field the old points
// damped: each finds its point again within two periods, from the
// shoreward side, and holds the most seaward it finds from then on. The
// two areas' heights over the seaward cells more than 1 m deep then stood
// apart by rms 0.0054 / 0.0114 / 0.0135 at 0 / +20 / -20° on 5 m cells
// (0.0133 / 0.0124 / 0.0130 before; cells off by more than 0.1: 0 / 7 / 0,
// before 15 / 17 / 0) and 0.0051 / 0.0043 / 0.0104 on 2.5 m cells (0.0071 /
// 0.0119 / 0.0113; 0 / 0 / 0, before 0 / 89 / 0). Forgotten after the
// periods from rest alone, the front had not passed (10 cells off at 0° on
// 5 m cells); after three times them, alike (0 / 4 / 2 and 0 / 0 / 0).
int BreakPointsForgottenAt(int fromRest, int repeats);

// Dissipation coefficients DAMPX, DAMPY of the faces of breaking columns, from a
// quarter wavelength before the breaking point on: ramped from 0 to 2.5 over
// half a wavelength, times tan β·√(g/h)·√((q - Qr)/(Qs - Qr)) with the flux
// q at the face, Qr = 0.135·√(g h³) and Qs = 0.4·(0.57 + 5.3 tan β)·√(g h³).
// Uses the along-wave slopes of the period that FINDBREAKPOINTS began.
void BREAKINGDISSIPATION(SolverState& s);

// After BREAKINGDISSIPATION in a component's periods on the grid (RunPeriods;
// not the oblique pre-run's strip, whose instabilities must show): a wave
// above the limiting
// height of its depth, Hb = 0.142·L·tanh(kh) (0.89·h in shallow water) for a
// progressive wave, up to 0.218·L·tanh(kh) as far as it stands (see above),
// breaks where it stands, whether its line's search met it or not. The
// search ends at the line's breaking point, and over a bed step one cell
// wide the slope that weights the line's dissipation (the mean along a
// wavelength) is nearly nothing, while the deep water on either side
// carries the wave onto the step. After each period the cell's damping
// (OVERLIMITDAMP, kept for the component) moves by ω·(H/Hb - 1), by ω at
// most either way and never below 0: it rises while the wave stands above
// the limit and eases while the wave stands below it, so that it settles
// where the wave is at the limit. Dropped at once, the wave would rise,
// break the next period, and the answer would flip with the run's length;
// never eased, what a period above the limit raised would keep the wave
// below it. Each face of a water cell, but the open ones, takes the larger
// of its own damping and that of its two cells.
void DAMPABOVELIMIT(SolverState& s);

// The limiting steepness H/(L·tanh kh) of cell (i, j) from the last period's
// Fourier parts: 0.142 for a progressive wave, rising to 0.218 as far as the
// wave stands (its flux against C·η).
float CellSteepness(const SolverState& s, int i, int j);

// The breaking limit γ above for relative depth r = √(h/L0) and slope tan β ≥ 0.
float BreakingLimit(float r, float tanBeta);

}  // namespace brel::solver
