// Coefficient set-up of one wave component (period T = TCOMP, direction θ =
// DIRCOMP) over the .cal grid: which cells take part, the made shore, the
// open-boundary codes, cell and face positions and levels, bed slopes, and the
// linear wave quantities at every cell and face; and the checks that refuse a
// component the grid cannot run.
//
// Bed levels: the .cal value d of a node becomes z = -(d + offset); z < 0 is
// water (depth h = -z), z = 100·r (99 for full reflection) a reflecting
// boundary cell of coefficient r, 9999 land, 0 a node left out. Only cells
// with z < 0 take part. The rectangle's sides are open faces: code 1 on the
// low side of either axis, 2 on the high side (boundary.h). A face between two water cells takes their mean
// level; a water cell beside a reflecting boundary cell, land or the rim has
// a level bed, one beside an absorbing one (0: a node left out, or the made
// shore that absorbs) the bed running on under it (SetFaceLevels, setup.cpp).
// Bed slopes atan(rise / spacing) from a cell's face levels.
//
// Wave quantities: the dispersion relation ω² = g·k·tanh(k·h), ω = 2π/T,
// solved for k·h by Newton's method in single precision (SolveDispersion),
// gives L = 2π/k, n = ½(1 + 2kh / sinh 2kh) and, at faces, C = L/T.
//
// Time step: Δt = T / NSTEPS must keep Δt ≤ Δ / (√2·Cmax) along both
// spacings, Cmax = L(h_max)/T over the deepest water h_max
// (TimeStepViolation); beyond it the component is refused.
//
// The quarter-wave rule: the difference equations carry a wave only while
// k·Δ < π/2, a quarter wave a cell (kCellsPerCarriedWave, solver/grid_limits.h,
// beside the main program's pitch advice). With Δ = max(Δx, Δy) on the grid (the
// x spacing alone on the pre-run's strip, whose periodic columns hold the wave
// along y by construction: domain.h) the least depth carried is
//
//   h_min = artanh(ω² / (g·k)) / k,   k = π / (2Δ)   (LeastCarriedDepth)
//
// and none where ω²/(g·k) ≥ 1 (the pitch is too coarse even for deep water).
//
// The made shore: every water cell shallower than h_min becomes a boundary
// cell (MakeShallowCellsShore). Its code is what lies ahead of it
// (ShoreAhead): from the cell the wave goes on in the direction θ, a cell a
// step along the faster axis in grid units ((cos θ / Δx, sin θ / Δy) scaled to
// a largest part of 1, each step rounded to the nearest cell), through water
// the grid cannot carry either. A partly reflecting boundary it reaches lends
// its code, so its reflection stays one or more cells further out; it
// absorbs (0) where it would meet a full reflector (99, or a code of 100 or
// more: land among them), carried water, or the grid's edge. The made shore
// is water, not a wall: a quay or land beside or behind it must not turn it
// into one. All codes are taken from the grid as it came, then set.
//
// A grid that carries no wave at all (water, but none of it at least h_min
// deep, or no h_min) is refused with the pitch, the component and the pitch
// that would carry its deepest water, L(h_max)/4. SHOREMADE counts the water
// cells, those carried and those made shore; the first component of a period
// that made shore adds the period to SHORENOTES for the end message.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "solver/core/state.h"

namespace brel::solver {

// The linear dispersion relation ω² = g·k·tanh(k·h), ω = 2π/T, solved for
// x = k·h by Newton's method on x - x0/tanh(x) = 0 with x0 = (h/g)·ω² (single
// precision throughout). Deep water (x0 > 10) takes x = x0 without iterating.
// Depth h in metres, period T in seconds, g in m/s²; pi is the caller's π.
// `solved` is false for a depth that is not a positive finite number, or when
// the iteration does not settle to 1e-5 within its cap; kh and wavelength are
// then 0.
struct Dispersion {
  bool solved = false;
  float kh = 0.0f;
  float wavelength = 0.0f;  // metres
};
Dispersion SolveDispersion(float depth, float period, float g, float pi);
// Group-to-phase speed ratio n = ½(1 + 2kh / sinh 2kh), with 2kh = 4πh/L.
float GroupRatio(float pi, float depth, float wavelength);

// Solves for the depth DISPDEPTH with the period TCOMP: sets DISPKH and
// DISPLENGTH and errflag 0, or shows "分散関係式がうまく解けません！" (with
// `report`) and sets errflag 1.
void SOLVEDISPERSION(SolverState& s, std::int32_t& errflag, bool report = true);

// Which grid spacing an explicit step dt breaks for the fastest phase speed
// cmax (the stability limit is spacing / (√2 · cmax); equality passes):
// 0 none, 1 the x spacing, 2 the y spacing (checked only when x passes).
int TimeStepViolation(float dt, float dx, float dy, float cmax);

// The dispersion of the grid's deepest water `deepest` (DISPDEPTH, DISPKH,
// DISPLENGTH) and whether the time step DT keeps within both spacings for
// its phase speed. errflag 0 when it does; 1 after a message (with
// `report`): no solution of the dispersion relation, or the spacing the
// step breaks.
void CheckTimeStep(SolverState& s, float deepest, std::int32_t& errflag, bool report = true);

// Set-up of the current component (period TCOMP) over the .cal grid. errflag 0
// when complete; 1 after a message (time step too large for the grid, no
// solution of the dispersion relation, a grid without water included, or
// water that the grid carries nowhere: every water cell shallower than a
// quarter wave a cell, the pitch and the component named). Water cells the
// grid cannot carry become shore (SHOREMADE); the first component of a
// period that had some adds the period to SHORENOTES. Without `report` a
// failure shows no message.
void SETCOEFFICIENTS(SolverState& s, const FloatArray& zoffset, std::int32_t& errflag, bool report = true);
// The component being computed, as the user's messages name it: "周期 7.61 s",
// with "、波向 +15.0°" when it comes in at an angle.
std::string ComponentText(const SolverState& s);

// The part of the set-up that the main grid and the oblique pre-run's strip
// share, once NX, NY, DX, DY and the cell levels are in place: the domain
// kept (DOMAIN, domain.h), masks and face flags, open-boundary codes, the
// rim, face positions and levels, bed slopes, wavelengths, n and C. Water
// shallower than the domain carries (a quarter wave a cell across the
// spacings that limit it) becomes shore first. errflag as for
// SETCOEFFICIENTS; without `report` a failure shows no message.
void SetUpMasksAndWaveFields(SolverState& s, std::int32_t& errflag, bool report = true, const Domain& domain = {});

// The start of a component's set-up that the main grid and the oblique
// pre-run share: the .cal grid loaded (NX, NY, DX, DY), the deep-water
// wavelength and the time step of the period TCOMP, and the positions and
// levels of the cells 1..NX by 1..NY (z = -(d + offset)). Returns the largest
// depth (0 when no cell is under water).
float LoadComponentGrid(SolverState& s, const FloatArray& zoffset);

// The direction, from +x, of the bed's mean rise toward the shore over the
// water of the band of columns low, low + 1 and low + 2 of a grid of `rows`
// rows, its cells spaced dx, dy, whose bed level (below 0 in water) `level`
// gives (radians); 0 where it does not rise toward the shore or rises alike
// in every row of the band.
template <typename Level>
float ContourTurn(int rows, int low, float dx, float dy, Level level) {
  const int middle = low + 1, high = low + 2;
  const auto water = [&](int i, int j) { return level(i, j) < 0.0f; };
  double across = 0.0, along = 0.0;
  for (int i = 2; i < rows; ++i) {
    if (!water(i - 1, middle) || !water(i + 1, middle) || !water(i, low) || !water(i, high)) continue;
    across += (level(i + 1, middle) - level(i - 1, middle)) / dx;
    along += (level(i, high) - level(i, low)) / dy;
  }
  if (!(across > 0.0) || along == 0.0) return 0.0f;
  return static_cast<float>(std::atan(along / across));
}

// The sides of the .cal grid (with its offsets) for a component at
// `direction` (radians), as the grid and the work arrays give them (Sides,
// domain.h): no pre-run has left a sea yet.
Sides SidesOf(const SolverState& s, float direction);

}  // namespace brel::solver
