// Pre-run of a wave component that arrives at an angle θ0 ≠ 0: the height of
// the incident wave along the lateral side it comes from (EDGEH, per column),
// which changes across the shore with the depth, breaking included.
//
// The same time stepping as the main run, on a strip of 16 rows that all have
// the depth profile of the lateral side's row (row 1 for θ0 > 0, row NY
// otherwise), with a row spacing L/|sin θ0|/15 so that 15 rows span one
// wavelength along y, and periodic lateral faces: the oblique wave crosses the
// strip as over a shore whose depth varies along x only. The strip's faces
// take the wave's direction from Snell's law, its incident wave grows in over
// the first third of its periods, and a side that starts on land has the sea
// of its first water cell run out to the offshore edge.
//
// A run of several components can have the pre-run of the next one made
// ahead, on a thread of its own over a state of its own, while the current
// one steps (PreRunAhead).
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>
#include <utility>

#include "solver/core/state.h"

namespace brel::solver {

// Leaves EDGEH(0..NX+1) = twice the amplitude of the strip's first row, and
// the strip in the work arrays (NY = 16, DY = the strip spacing) for the
// driver's clearing to wipe. errflag 0 after a complete pre-run; 1 after a
// message: no solution of the dispersion relation, a diverging strip, or a
// grid with too few columns to hold the strip's rows.
void PRERUNCOMPONENT(SolverState& s, const FloatArray& zoffset, std::int32_t& errflag);

// The pre-run of the component after the current one, made while the current
// one steps. It reads a copy of the state and writes a state of its own, so it
// races with nothing; what it leaves is taken only where it is what the pre-run
// would leave in its serial place: the direction search of the component
// stepping meanwhile changes the kept values (KEPTANGLE, KEPTFLUXX,
// KEPTFLUXY), so a pre-run whose outcome depends on those is taken only when
// they are still the ones it started from. Anything else, a failure included,
// is run again in place, where its message shows as it always did.
class PreRunAhead {
 public:
  PreRunAhead() = default;
  // Gives up and waits for a pre-run still running: no thread outlives it.
  ~PreRunAhead();
  PreRunAhead(const PreRunAhead&) = delete;
  PreRunAhead& operator=(const PreRunAhead&) = delete;

  // Starts the pre-run of the component of period `period`, height `height`
  // and direction `direction` (radians) over the state as it is now. Nothing
  // for a direction of 0, with one solver thread (the serial order stays as
  // it is), or when the state of its own cannot be reserved.
  void Start(const SolverState& s, float period, float height, float direction);

  // The pre-run of the current component (TCOMP, HCOMP, DIRCOMP, its work
  // arrays cleared), leaving what PRERUNCOMPONENT leaves there: taken from the
  // one made ahead where that holds, else made in place. errflag as for
  // PRERUNCOMPONENT. True when it was made in place, with the strip left in
  // the work arrays.
  bool Take(SolverState& s, std::int32_t& errflag);

 private:
  void Join();

  // The state of its own, as wide as the strip, and the grid's deepest cell.
  SolverState strip_;
  bool reserved_ = false;
  std::pair<int, int> deepest_{0, 0};
  std::thread thread_;
  std::atomic<bool> abandon_{false};
  // The kept values the pre-run ahead was given (the component it is made for
  // is the strip's TCOMP, HCOMP and DIRCOMP, which it leaves as they are);
  // whether it is under way, whether it completed, and whether its outcome
  // depends on those kept values.
  float keptAngle_ = 0.0f, keptFluxX_ = 0.0f, keptFluxY_ = 0.0f;
  bool started_ = false, done_ = false, readsKept_ = false;
};

// How often a pre-run made ahead was taken and how often it had to be made
// again in place, over the life of the library.
struct PreRunAheadCount {
  std::int64_t taken = 0, remade = 0;
};
PreRunAheadCount PreRunsAhead();

}  // namespace brel::solver
