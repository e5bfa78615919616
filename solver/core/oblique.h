// Pre-run of a wave component that arrives at an angle θ0 ≠ 0 (DIRCOMP), and
// of one square to the shore (θ0 = 0) where a lateral side sees its sea: the
// height of the incident wave along the lateral side it comes from (EDGEH,
// per row i), which changes across the shore with the depth, breaking
// included. The main run's generating lateral side takes it from there, and
// so does every side that takes in the strip's sea (Sides, domain.h).
//
// The reference column is the lateral side's column of cells: column 1 for θ0 ≥ 0,
// column NY otherwise. A side that starts on land (a headland at the offshore
// corner) has the sea of its first water cell run out to the offshore edge:
// the cells before it take that cell's level, so that the wave can come in.
// The reference depth h_ref is that of the column's first cell so made (the
// deepest of the grid where the column has no water); L_ref its wavelength.
//
// The strip: 16 columns (NY = 16) that all have the reference column's depth
// profile, spacing Δy = L_ref / |sin θ0| / 15, so that 15 columns span one
// wavelength along y (L_ref / 15 and no alongshore wave at θ0 = 0), and periodic lateral faces (Qy(i, 1) = Qy(i, 16),
// Qy(i, 17) = Qy(i, 2)): the oblique wave crosses the strip as over a shore
// whose depth varies along x only.
//
// Where the contours the side crosses are turned against the grid (the bed
// of the side's column and the two inward rises toward the shore on the mean
// at an angle φ to x, SideContourTurn), the strip runs along their normal:
// its profile is the reference column's read at x = d / cos φ for the distance
// d along the normal, and its wave is the component's, at θ0 - φ to that
// normal in the offshore row's deepest water, as Snell's law over the
// contours turns and shoals it to the strip's reference depth (the offshore
// side's columns take theirs alike), so that the sea bed turns it toward the
// contours' normal as it turns the wave beyond the side. The side's cells take the strip's height and phase at their own
// distance d = x·cos φ, the phase running on along the contours at the
// strip's alongshore wave number, and the wave number along y that Snell's
// law over the contours gives at that distance (EDGEKY). A strip that
// repeated the column's own profile refracted the wave toward the grid's axis:
// on a plane beach turned 20-35° against the grid, the side's first column
// followed Snell's law at the grid's angle and the heights departed from
// the square beach's at the same distance by rms 0.018-0.086, worst 0.14-0.25
// (1/50 and 1/20, waves square to the beach and 20° off it), still 0.05 rms
// 175 m from the side on 1/50; along the contours' normal, rms 0.005-0.010,
// worst 0.020-0.040. A wave the contours
// would turn away from the shore (|θ0 - φ| ≥ 90°) keeps the column's own axis.
// Where no contours turn, a wall line that runs out through the side at an
// angle (WallLineInward, boundary.h) turns the strip alike, along its normal;
// where what the wall sends back crosses the side outward, the side's cells
// take the strip's incoming wave alone; where it crosses the side inward,
// they take the incoming wave and the wall's reflection apart (EDGEREFLECTION),
// each with its own wave number along y. The strip is one value, its domain
// (StripDomain, domain.h), which the set-up keeps and the rest asks: its
// set-up is the grid's (setup.h) with the quarter-wave rule over Δx alone,
// only x walls on the high-x side of their water cell are listed, no
// lateral face is open, and no wave is damped for standing above the
// limiting height (its instabilities must show).
//
// Its periodic columns admit one alongshore wave number, that of a wave 15 columns
// long as the difference equations see it:
//
//   k_s = (2/Δy)·sin(π/15)          (0.7 % short of 2π/(15·Δy))
//
// and every face's direction follows by Snell's law from the cell's
// wavelength L: θ = sign(θ0)·asin(min(1, k_s·L / 2π)) (TravelDirection,
// boundary.cpp). The generating side (x face 1) sends the wave in at that
// direction. Its incident wave grows in over the first third of the strip's
// periods, t_g = NREPEAT·T/3, by the share
//
//   s(t) = ½(1 - cos(π·t / t_g)) for 0 < t < t_g, 1 after   (IncidentShare)
//
// since the periodic columns keep for ever the free wave a sudden start rings.
//
// Each of the NREPEAT periods steps as the main run (timestep.h); after it
// EDGEH(i) = 2·a(i, 1), the heights of the strip's first column, and its phases
// EDGEPHASE are kept (at the side's own distances where the strip is
// turned), the field is checked to be finite, and the direction,
// breaking points and breaking dissipation are renewed; every column then takes
// the dissipation of the column the wave crossed last (column 16 for θ0 > 0, else
// column 1).
//
// The main grid's lateral inflow (PrepareLateralInflow, boundary.h) takes its
// alongshore wave number alike (AlongshoreWaveNumber, domain.h): k_y = k·sin θ0 with k that of
// the side's first water column (the columns before it take its k). Its
// phase across the shore is the strip's own (EDGEPHASE(i), the phase of the
// strip's first column less k_y·y there): the strip's wave has crossed the
// same shore on the same grid, what that shore sends back included, where
// a phase summed from the wave numbers carried the reflected wave's heights
// with the incident wave's phase.
//
// A run of several components can have the pre-run of the next one made
// ahead, on a thread of its own over a state of its own, while the current
// one steps (PreRunAhead); its passes go to workers of their own
// (UseAsideWorkers), so that neither waits for the other's.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <thread>
#include <utility>

#include "solver/core/state.h"

namespace brel::solver {

// Leaves EDGEH(0..NX+1) = twice the amplitude of the strip's first column and
// EDGEPHASE its phase (and EDGEKY where the strip is turned), which of those
// seas it left in the component's sides (SIDES, laid by SidesOf, setup.h,
// before it), and the strip in the work arrays (NY = 16, DY = the
// strip spacing, DOMAIN the strip) for the driver's clearing to wipe. errflag 0 after a complete pre-run; 1 after a
// message: no solution of the dispersion relation, a diverging strip, or a
// grid with too few columns to hold the strip's columns.
void PRERUNCOMPONENT(SolverState& s, const FloatArray& zoffset, std::int32_t& errflag);

// What a pre-run reads of the state besides the .cal grid and the lateral
// heights it leaves alone when it runs no period (EDGEH): the run's
// conditions, the component it is made for (TCOMP, HCOMP, DIRCOMP) and the
// kept values of the direction search it starts from (KEPTANGLE, KEPTFLUXX,
// KEPTFLUXY).
struct PreRunInputs {
  float spacing1 = 0.0f, spacing2 = 0.0f, g = 0.0f, pi = 0.0f;
  std::int32_t repeats = 0, steps = 0, fullReflect = 0;
  std::array<float, 5> openReflect{};
  float period = 0.0f, height = 0.0f, direction = 0.0f;
  float keptAngle = 0.0f, keptFluxX = 0.0f, keptFluxY = 0.0f;
};

// The pre-run of the component after the current one, made while the current
// one steps. It reads a copy of the state and writes a state of its own, so it
// races with nothing; what it leaves is taken only where it is what the pre-run
// would leave in its serial place: the direction search of the component
// stepping meanwhile changes the kept values (KEPTANGLE, KEPTFLUXX,
// KEPTFLUXY), so a pre-run whose outcome depends on those is taken only when
// they are still the ones it started from. Anything else, a failure included,
// is run again in place, where its message shows as it always did.
//
// With one solver thread nothing is made ahead, but the pre-run of the
// current component is made on that state of its own all the same, in its
// serial place (Take): its rows lie together there, where the grid's arrays
// hold them a grid row apart, and the strip steps in a fraction of the time.
class PreRunAhead {
 public:
  PreRunAhead() = default;
  // Gives up and waits for a pre-run still running: no thread outlives it.
  ~PreRunAhead();
  PreRunAhead(const PreRunAhead&) = delete;
  PreRunAhead& operator=(const PreRunAhead&) = delete;

  // Starts the pre-run of the component of period `period`, height `height`
  // and direction `direction` (radians) over the state as it is now. Nothing
  // for a direction of 0 where no lateral side sees the strip's sea, with one
  // solver thread (the serial order stays as it is), or when the state of its
  // own cannot be reserved. Its passes take `threads` threads: more than one
  // only where the run's own passes leave cores free, as while the box opens
  // (beside a component stepping on every core they would take cores from it).
  void Start(const SolverState& s, float period, float height, float direction, int threads = 1);

  // The pre-run of the current component (TCOMP, HCOMP, DIRCOMP, its work
  // arrays cleared), leaving what PRERUNCOMPONENT leaves there: taken from the
  // one made ahead where that holds (with one solver thread, made here on the
  // state of its own and taken), else made in place. errflag as for
  // PRERUNCOMPONENT. True when it was made in place, with the strip left in
  // the work arrays. With `setUp`, the work arrays hold the component's
  // set-up, made while the pre-run ran (RunOneComponent): one taken leaves
  // it and what the set-up gave (the grid's extents and spacings, the
  // domain, the time step, the dispersion values) as they are, one made in
  // place clears it away first.
  bool Take(SolverState& s, std::int32_t& errflag, bool setUp = false);

  // Whether a pre-run made ahead is still running.
  bool Running() const { return running_.load(); }

 private:
  void Join();
  // Lays what the pre-run of the given component reads into the state of its
  // own, its passes on `threads` threads; false where it cannot be made there.
  bool Lay(const SolverState& s, float period, float height, float direction, int threads);
  // Makes the pre-run laid (on the calling thread).
  void Make();

  // The state of its own, as wide as the strip, and the grid's deepest cell.
  SolverState strip_;
  bool reserved_ = false;
  std::pair<int, int> deepest_{0, 0};
  // The deepest water of the grid's offshore row.
  float offshore_ = 0.0f;
  std::thread thread_;
  std::atomic<bool> abandon_{false};
  std::atomic<bool> running_{false};
  // What the pre-run ahead was given; whether it is under way, whether it
  // completed, whether its outcome depends on the kept values it was given,
  // and whether it was made ahead (not here, with one solver thread).
  PreRunInputs inputs_;
  bool started_ = false, done_ = false, readsKept_ = false, ahead_ = false;
};

// How often a pre-run made ahead was taken and how often it had to be made
// again in place, over the life of the library.
struct PreRunAheadCount {
  std::int64_t taken = 0, remade = 0;
};
PreRunAheadCount PreRunsAhead();

}  // namespace brel::solver
