// Fluxes at the faces that border a water cell but are not between two water
// cells: the open sides of the rectangle and the walls (structures, shore
// lines). Each handler writes the new flux of one face.
//
// The offshore and shoreward sides, and the lateral side an oblique
// component comes from, let out what is not the incident wave as a wave that
// travels out, by the surface it carries (OpenFlux):
//
//   Q = Qin(face, t) ± Z·e(cell, t - τ/2),   e = η - ηin,
//
// e the outgoing part of the surface of the water cell inside the face, taken
// at time t - τ/2 from the sinusoid of the wave's period through its last two
// levels; τ/2 = (Δ/2)·cos θn / C the time the outgoing wave takes from the
// cell's centre to the face, cos θn its crossing (the cosine of its angle to
// the face's normal), Z = C·cos θn·sinc(k_n·Δ/2)/sinc(ωΔt/2) the flux per unit
// surface of such a wave in the difference equations (k_n = k·cos θn), the
// sign that of the outward normal along the axis. The generating sides add
// the incident wave, its flux Z times its surface: on the offshore side the
// wave the sea bed beyond the side carries to each column (below), on the lateral side it comes
// from the heights and phases the oblique pre-run's strip leaves (EDGEH,
// EDGEPHASE), so that what the shore ahead sends back comes in as well, at
// the wave number along the side the strip leaves where the contours the
// side crosses are turned against the grid (EDGEKY), its flux and crossing
// those of that wave. Read
// from the surface, the face lets any slow level out at the speed Z and holds
// for any τ: the level the start of a run sets leaves.
//
// A lateral side beyond which the sea bed, the walls and the shore run on
// unchanged (Sides::bedRunsOn, domain.h) sees the pre-run's strip's wave as
// its undisturbed sea, the side the component comes from and the other
// alike, a wave square to the shore included: it takes in that wave and
// lets out what is not that wave, as the generating side does, at the
// crossing what is not that wave shows itself (LateralCrossing on the
// cells' Fourier parts less the strip's). A wave that a shoal or a
// breakwater spreads across the side leaves at its own crossing, and one
// that a wall sends back along the side meets a side closed to it. A side
// that only passed on the flux at the crossing of the whole sea, near 0
// beside a wave that runs along it, sent back 0.95 of what crossed it at
// 45°: the same shoal and gap square to the grid gave fields that moved by
// rms 0.064-0.072 when only the lateral sides moved, against 0.004-0.013
// where the side lets out what is not the strip's wave at its own crossing.
//
// Any other lateral side that only lets waves out passes on the flux one
// cell inward, delayed by the time τ = Δy·cos θn / C the wave takes across
// a cell:
//
//   Q(face, t) = Q(inner face, t - τ),
//
// within a step read off the straight line through the inner flux's old and
// new values, beyond it off the sinusoid through them. At the small angles
// where a wave runs nearly along the side, a wrong crossing makes Z send much
// of the wave back, while the delayed flux stays close for any crossing; and
// a side crosses the waves the sea bed and the walls turn at crossings no
// single direction gives. The crossing is the one the phase of the cells
// beside the side shows (LateralCrossingOf, crossing.h), and where the
// level's phase turns inward at least the one the flux across the side shows
// against the energy the cell carries: the sea before a side that sends a
// wave back stands, and its phase turns toward neither side. Read off the
// sinusoid within a step, as the faces did, the fit of a slowly varying
// flux came out larger than the flux itself by cos(ω(Δt/2 - τ))/cos(ωΔt/2):
// a flux across the basin drained one side and filled the other, and the
// basin's tilt grew without bound (10 m, 2 m cells, T 6 s, 49 steps, 7.5°:
// ×2 every 5 periods, heights 0.015-2.43 after 56 periods). The line passes
// a slow flux on as it is.
//
// The offshore side's wave has the component's height and direction in the
// row's deepest water; where the row crosses depth contours each column takes
// that wave as Snell's law turns it over the contours at the row (their
// normal from the rise of the bed across the row and along it) and shoals
// it: the wave number along the contours kept, the height by the energy
// flux between rays, √(Cg₀·cos α₀ / (Cg·cos α)), α the angle to the
// contours' normal, and the phase along the row gathered from the wave number
// along it (OFFSHOREWAVE). The cell's own k with the component's direction
// sent the wave along the row with the wrong wave number and unshoaled: a
// straight coast at 45° to the grid read up to 0.27 above Snell's law on its
// offshore row at -20°, and moving the offshore side 2 L out moved the field
// by rms 0.053 at 0°, against 0.011 with the turned and shoaled wave.
// Within a wavelength of the lateral side an oblique wave comes in across,
// the row hands over to the wave that side brings, which the pre-run's strip
// starts from the component's wave at the corner's depth. The offshore side crosses the waves at that direction,
// cos θn = |cos θ|; the shoreward side and the generating lateral side at
// the component's as Snell's law turns it across the shore (the alongshore
// wave number LATERALKY kept over the faces' wavelengths). Where the bed
// rises across a lateral side, its contours meet the side at an angle and
// turn the wave otherwise: the side's cell takes the crossing Snell's law
// gives over its own contours from the offshore row's deepest water
// (LATERALCROSSING), as the offshore row does: the generating side always,
// the others where they take the component's crossing. The shoreward
// side's cell alike where the bed rises along that side (SHOREWARDCROSSING):
// a coast at 45° to the grid that runs out through it crosses it at 0.81-0.89
// at +20° where the crossing over contours parallel to it is 0.97-0.99, and
// moving that side 2 L out moved the field by rms 0.041 (0.027 at the
// crossing over its own contours). On a coast at 45° to the
// grid, the wave coming in at -20° across the side that meets the shore
// turns out across it again near the shore, at cos θn up to 0.7 where the
// crossing over contours parallel to the side is some 0.05; at that one the
// side sent it back, and the corner stood at 9.47, against 4.60 at the
// crossing over the side's own contours (1.54 with the sides 2 L further
// out, the remainder from the strip's sea the side feeds). The generating
// sides keep it, the shoreward one takes the wave's own from the second
// period where one travels at the face clearly otherwise, or wherever one
// travels where the sea bed runs on unchanged beyond the side
// (ShorewardCrossing, crossing.h). In a field that stands partly, a wave and its reflection,
// the direction of the flux is neither wave's, and faces that took it sent
// oblique reflections back.
//
// Where a wall line turned against the grid runs out through the sides of an
// area whose bed is level along them, its reflection's direction is known
// (KNOWNREFLECTION): the incident wave mirrored about the line. The offshore
// side, and a lateral side the incident wave does not leave across, let out
// what is not the incident wave at the crossing of that reflection wherever
// it reaches them (traced back, it meets the stretch of line the walls
// hold, carried on beyond a side it runs out through), in place of the one
// they read or assume. A reflection that crossed them otherwise than they
// let it out, they sent back by (cos β - cos α)/(cos β + cos α): a full
// line at 30° met at 10° to its normal stood 2.66 high, where a straight
// wall met alike stands 1.995, and 2.11 letting the reflection out at its
// own crossing (and the line's ends carried on, WallEndReflection). A side
// that the incident wave leaves across as well lets both out at the
// crossing it reads. The shoreward side, where the line meets it and its
// reflection runs along it, takes that reflection in as the line beyond
// the side sends it and lets out what is not it: letting it all out at the
// incident wave's crossing, it drained the reflection, and a full line at
// 45° met straight on stood 2.15 high, 2.06 now. A reflection that comes
// in across the offshore side and goes out across the shoreward one, where
// the lateral side it comes in across feeds it, the offshore side feeds
// beside the incident wave, and the shoreward side takes the incident wave
// apart on a bed level throughout and lets the rest out at the
// reflection's crossing: a full line at 50° met straight on stood 2.40
// high, 2.21 so.
// Where the bed rises toward the wall, it turns the reflection on its way:
// on a bed rising by 0.03 from 7 m to 3 m toward a 45° line met at 65° in
// the deep water, the area whose sides let out the reflection at its
// crossing as it leaves the wall lay 0.234 rms off one 60 cells wider
// (0.065 reading their crossings), and no reflection is known there.
//
// Walls: a wall takes its flux from its own water cell's level, the flux
// of the wave that leaves the cell through the wall face:
//
//   Q = ±β·C·c·η(t - δ)   (+ out of the cell through its high face)
//
// C the phase speed and c the projection on the face normal of the
// direction the wave comes in from, found from the direction in which it
// carries its energy at the cell over the last period (C·c·η is the normal
// flux of a wave running at that angle), the part along the wall's line
// taken back by what the reflection adds there; the line's direction is
// that of the wall faces round the cell, so the steps of a staircase let
// out together what a straight wall along its line lets out,
// β from R so that the grid's own wave is reflected by R at any angle, δ
// the time the grid's wave takes over the half cell from the cell's centre
// to the face. A wall so only ever takes energy out of its cell. A shore
// that absorbs (R 0) where the bed rises toward it lets out the wave that
// comes in over the two cells before it instead, whose flux the rise of the
// bed changes in size and timing (ShoreMatch, boundary.cpp): let out as over
// a level bed, a plane beach sent back up to 0.06 (1/20, 2.5 m cells) by
// where its shore fell in its last cell.
// Taking the flux one cell inward instead, lagged by the standing-wave
// relation (a gain and a lag from R and the cell's width), carried a wave
// that leaves the wall outward as well: on a staircase of walls at an angle
// to the grid the wave reflected along a face, whose direction projects
// nearly nothing on it, makes that relation a copy (gain 1, no lag), and the
// face fed the reflected wave from behind the wall. Staircases of R 0.5 and 0.9 blew up within ten
// periods at any time step.
//
// The direction the walls take before the first period's sums (and where a
// cell carries no energy) is the component's in the first repetition and the
// cell's afterwards (CellDirection, direction.h).
//
// The pre-run's oblique strip (DOMAIN, domain.h) differs in four ways. The
// direction of its walls and open faces alike is, at every period, the one
// Snell's law gives from the strip's alongshore wave number, fixed for the
// component. Its generating side lets the incident wave in growing, as
// a raised cosine over the first third of the strip's periods (IncidentShare,
// boundary.cpp; oblique.h says why); on the grid it comes in whole. And its
// walls take, in place of the level δ earlier, the level smoothed step by
// step, y(n) = y(n-1) + α·(η(n) - y(n-1)), α and the gain so that at the
// component's period it is that level: a smoothed level lags a wave of any
// period by less than a quarter of it, so the wall takes energy out of every
// wave, where a fixed lag feeds any wave whose period is under 4δ. The
// strip's columns are finer than the grid's spacing limits (a wavelength along
// them in 15), and a saw-tooth across them has a period of about πΔy/√(gh):
// 2.6 s at an absorbing made shore 8.4 m deep with columns 7.4 m apart, a wall
// lag of 0.86 s, a 9.47 s wave at -56.3°. The wall fed it from round-off
// until it showed at the 37th period and grew ×3 every two (34.8 times the
// incident height at the 48th). Its offshore and shoreward faces take the
// outgoing part of their cell's level smoothed the same way, as late as the
// sinusoid through the last two levels read it (τ/2 before the half step),
// where the wave takes at least half a step from the cell to the face. Read
// between its two samples, that sinusoid turns round a level that changes
// sign from one step to the next, and the offshore face fed a saw-tooth
// across the strip's rows and columns: on 5 m cells at 8 m, 32 steps of an
// 8 s wave square to the shore, τ/2 0.63 steps behind the last level, it
// showed at the 40th period and stood 2.5 to 80 times the incident height at
// the 80th.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>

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

// Open x face (I, J): code 1 generates the incident wave and lets the
// reflected one out; code 2 lets waves out.
void XOPENBOUNDARY(SolverState& s);
// Open y face (I, J): the side an oblique component comes from (code 1 with a
// positive direction, code 2 with a negative one), and a side that sees the
// strip's sea (Sides::TakesStripSea), take in the wave of the pre-run's strip (EDGEH,
// EDGEPHASE); every lateral face lets waves out. PrepareLateralInflow must
// have run for the component.
void YOPENBOUNDARY(SolverState& s);
// The same in two halves: the terms of open face (i, j) for the period (from
// the Fourier sums of the period before, and `before`, the face's terms of
// that period, when there were any), and the new flux from them.
OpenFaceTerms XOpenTerms(const SolverState& s, int i, int j, const OpenFaceTerms* before = nullptr);
OpenFaceTerms YOpenTerms(const SolverState& s, int i, int j, const OpenFaceTerms* before = nullptr);
void ApplyXOpen(SolverState& s, int i, int j, OpenFaceTerms& terms);
// The new flux ApplyXOpen writes; on the strip it moves the face's smoothed
// level on by the step, so it is called once a step.
float XOpenFlux(const SolverState& s, int i, int j, OpenFaceTerms& terms);
void ApplyYOpen(SolverState& s, int i, int j, const OpenFaceTerms& terms);
// The flux of an open face at the half step TIME from the surface of the
// water cell inside it: `before` the level before the old one, `now` the old
// one; `inner` and `innerBefore` the new and the old flux one cell inward,
// which a lateral face that lets waves out passes on where the contours do
// not turn the wave out across it.
float OpenFlux(const SolverState& s, const OpenFaceTerms& terms, float before, float now, float inner, float innerBefore);
// The reflection coefficient R of a wall from the level v of the cell behind
// it: 1 for v = 99, else v/100; R ≥ 1 reflects fully.
float WallReflection(float level);
// The wave number along x the difference equations give a wave at face
// speed `speed` whose part along the other axis is `along`, (2/Δ·sin(kΔ/2))²
// of its wave number along it on cells Δ long (0 where none runs along x).
float SchemeWaveNumberX(const SolverState& s, float speed, float along);
// The phase a staircase's reflection lags one from its mean face by: it
// reflects as from a line some Δx·(1/cos θ - 1) beyond that face, θ the
// wave's angle to its normal, whatever its steps (fitted over the standing
// wave 1 L deep on 2 m cells, 0.71-0.74 m at 45°, 1.04-1.18 at 50°, 1.9 at
// 60°, about half that on 1 m cells), so a wave of wave number k, k_n of it
// along the normal, gains 2·Δx·(k - k_n) going there and back. `spacing` is
// the grid's Δx.
float StaircaseReflectionLag(float spacing, float k, float kn);
// The terms of wall side 1 (low face) or 2 (high face) of water cell (i, j)
// from the last period's wave (its Fourier sums), R that of the cell behind
// the wall (WallReflection); R ≥ 1 reflects fully (closed, zero flux), and so
// does a wave running along the wall (c = 0). With FULLREFLECT = 1 every x wall on
// the low side of its water cell reflects fully.
// `line` is the wall line the cell lies on (WallLineAt).
ReflectionTerms XWallTerms(const SolverState& s, int i, int j, const WallLine& line, int side);
ReflectionTerms YWallTerms(const SolverState& s, int i, int j, const WallLine& line, int side);
// The least cosine between the normals of two readings of one wall line
// (within 3°): the sides' staircases that are one line, the walls about a
// cell that one line cuts.
inline constexpr float kSameLine = 0.9986f;
// The reflection coefficient of wall side 1 (low face) or 2 (high face) of
// water cell (i, j) across the x faces (`alongY` false) or the y faces: that
// of the cell behind it, 1 where FULLREFLECT shuts it. R ≥ 1 carries no flux.
float WallFaceReflection(const SolverState& s, int i, int j, int side, bool alongY);
// The line the walls of water cell (i, j) lie on, from the masks (once, as
// the walls are listed): on a staircase the slope its steps repeat, else the
// faces of the wall cells a few cells round it.
WallLine WallLineAt(const SolverState& s, int i, int j);
// The line the steps of water cell (i, j) on the grid's rim read inward, off
// a side's longer reach (the side cuts off the faces on its own side), as
// the walls are listed: what the side reads where a wall line runs out
// through it. None off the rim, on the pre-run's strip, or where no steps
// repeat.
std::optional<WallLine> RimWallLineAt(const SolverState& s, int i, int j);
// The new flux of a listed wall: its gain times its cell's level its lag
// earlier, from the walls' level history (WALLHISTORY, wall_history.h);
// `wall` is the wall cell's slot there (its index in WALLCELLS).
float WallFlux(const SolverState& s, std::size_t wall, const ReflectionTerms& terms);

// The component's alongshore wave number LATERALKY (0 along x), the wave
// numbers of the lateral side it comes from (LATERALK; the low side for a
// wave along x, but the high one where the contours turn it in across that
// side; the other side's where that one holds no water), the crossing of
// the lateral sides' cells over their contours (LATERALCROSSING) and whether
// the wave leaves across them there (LATERALLEAVES) and how fast it grows
// toward them (LATERALGROWTH), that of the shoreward side's cells over
// theirs (SHOREWARDCROSSING) and the wave the offshore side feeds each
// column (OFFSHOREWAVE), fixed for the whole component.
void PrepareLateralInflow(SolverState& s);

// The reflection of the wall line that runs out through the sides
// (KNOWNREFLECTION) from the listed walls (ListWalls, timestep.h) at the
// sides' cells that the component meets: none where none lies on a
// staircase turned against the grid, where they do not lie on one line
// (normals more than 3° apart, or more than two cells off it), or where the
// sea bed along the sides is not level (every water cell of the sides of
// the wall's wavelength). Fixed for the whole component.
void PrepareKnownReflection(SolverState& s);
// The reflection the known reflection's line sends in from its ends beyond
// the sides (KNOWNENDS), from the period before; before each period's open
// faces' terms.
void PrepareKnownReflectionEnds(SolverState& s);

// Whether cell (i, j) is a wall cell: 0 < ZCELL ≤ 100, a reflecting boundary
// of any coefficient (false beyond the grid).
bool IsWallCell(const SolverState& s, int i, int j);

// A wall line that runs out through a side of the grid, followed inward from
// it: the run of wall cells (IsWallCell) nearest `position` within kWallDrift cells on the side's own
// line (row `line` where `rows`, else column `line`), then on each line
// inward (`step` +1 or -1) the run nearest the one before within as many
// cells, over `lines` lines at most. Gives the middle of the run on the
// side's line, the shift of the middles per line inward (in cells, their
// least-squares slope) and where the runs' first cells (the lowest index)
// lie on the side's line on that slope (their least-squares fit); none where
// fewer than three lines hold the wall.
inline constexpr int kWallDrift = 4, kWallLines = 12;
struct InwardWallLine {
  float middle, shift, first;
};
std::optional<InwardWallLine> WallLineInward(const SolverState& s, bool rows, int line, int step, int position,
                                             int lines = kWallLines);
// The same over any grid whose wall cells `wall` (row, column) tells.
std::optional<InwardWallLine> WallLineInward(const std::function<bool(int, int)>& wall, bool rows, int line, int step,
                                             int position, int lines = kWallLines);

}  // namespace brel::solver
