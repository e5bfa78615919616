// The frame every solver entry runs in: names and extents from the parameter
// block, the work arrays, the busy marker, the open .cal, and the ways a run
// ends. A run that is left without Finish or Stop (an exception) still releases
// its arrays and clears its busy marker.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "solver/core/oblique.h"
#include "solver/core/run_files.h"
#include "solver/core/state.h"
#include "solver/param_block.h"

namespace brel::solver {

// The paragraph that tells, per period component, how many of its water cells
// the grid could not carry and made shore ("" when none).
std::string ShoreNoteText(const SolverState& s);

// The paragraph that tells how many components had not settled at the end
// of their `repetitions` periods, names the one that changed most and how
// much, and sends the user to 定常解までの繰り返し数 ("" when all settled).
std::string UnsettledNoteText(const SolverState& s, std::int32_t repetitions);

// How many direction components a run computes: the divisions asked for, the
// bins the spread was cut into, and the fewest and most a component computed
// after the small bins were gathered.
struct DirectionCounts {
  std::int32_t asked, cut, fewest, most;
};

// The sentence that tells how many of the asked directions are computed and
// why fewer ("" when all are); `done` words it for the end of the run.
std::string DirectionCountText(const DirectionCounts& counts, bool done);

// Every message of a run: no owner window, caption "Error", error icon.
void ShowRunError(const char* textUtf8);

// A string of the block as the run uses it: exactly `length` bytes (a negative
// length counts as 0): the caller's bytes up to its terminator, at most 513,
// filled up with blanks.
std::string BlockString(const char* text, std::int32_t length);

class SolverRun {
 public:
  SolverRun(SolverState& s, const SolverParamBlock& block);
  ~SolverRun();
  SolverRun(const SolverRun&) = delete;
  SolverRun& operator=(const SolverRun&) = delete;

  // Reserves the work arrays for `splitCount` components, sets the run's
  // conditions from the block (DIRCOMP its principal direction, in radians),
  // takes the start time, marks the run busy, opens and reads the .cal. False
  // when the run has stopped (its message shown, everything released).
  // A `directionCount` of 0 or more reserves the direction results table too.
  bool Start(std::int32_t splitCount, std::int32_t directionCount = -1);

  // Shows the progress box titled `titleUtf8` and the data-set name, with the
  // memory estimate, `dt` and the block's mesh points, and prepares its
  // preview. False (after a message) when no box could be made.
  bool OpenBox(const char* titleUtf8, float dt);

  // Shows `text` in the box's direction line.
  void ShowDirectionNote(const std::string& text);
  // Adds `text` (unless empty) to the end message, before the other notes.
  void AddEndNote(const std::string& text);

  // Writes the .elm summary; false (after a message) when it cannot.
  bool WriteSummary(const std::vector<std::string>& records);

  // Ends a stopped run: closes the box without a message, releases the arrays,
  // clears the busy marker. Returns the run's result, 1.
  int Stop();

  // Normal end: writes the result table through `write`, releases the arrays,
  // closes the box with the end message, and only once that is dismissed
  // writes TIME.TMP and clears the busy marker. A file that cannot be written
  // is reported and gives result 1; so does a table that `write` refused (a
  // value that does not fit its field: the computation diverged), which is
  // never written.
  int Finish(const std::function<bool(std::ostream&)>& write);

  // The bytes the box shows: the work arrays (WorkArrayEstimate) and, once
  // Start has read the grid, the wall history of its walls.
  float MemoryEstimate() const { return memory_; }
  const std::string& BaseName() const { return baseName_; }

 private:
  // A file of the data set: found in any case, else named in lower case.
  std::filesystem::path DataFile(const char* extension) const;
  void CloseBoxQuietly();

  SolverState& s_;
  const SolverParamBlock& block_;
  std::string dataDirectory_, baseName_, startupDirectory_;
  CalcDatMarker marker_;
  std::ifstream cal_;
  float memory_ = 0.0f;
  std::vector<std::string> endNotes_;
  bool reserved_ = false;
};

// The entry of the period-and-direction library: one irregular-wave
// computation by period components and, per period, direction components.
int RunPeriodDirectionComputation(SolverState& s, const SolverParamBlock& block);

// Moves a division bar and its count; a cancel the user confirms gives true.
bool StepDivision(SolverState& s, int countId, int barId, int index, int total, std::int32_t& percent);

// The first .ELM records of every run: ΔX, Δt under the label `dtLabelUtf8`,
// the repetitions to the steady state and the period T.
std::vector<std::string> SummaryHead(const SolverState& s, const SolverParamBlock& block, float dt,
                                     const char* dtLabelUtf8);
// Adds the .ELM records of an irregular sea's spread of directions: the
// direction divisions, Smax and the spread to the right and to the left.
void AddDirectionSpread(std::vector<std::string>& records, const SolverParamBlock& block);

// The component that runs after the current one: its period, height and
// direction (radians).
struct NextComponent {
  float period, height, direction;
};

// One component of a run, as every library's driver runs it: the work arrays
// cleared, the component's sides laid (SIDES, SidesOf) and the current
// component (period TCOMP, height HCOMP, direction DIRCOMP) set up on the
// driver grid ZOFFSET, one that is pre-run after its pre-run (taken from `ahead` where it was made there, else made in place and
// cleared away again; while the one made ahead still runs, the component is
// cleared and set up beside it on the calling thread, which changes no
// result); the pre-run of `next`, when there is one, started ahead; then
// `step` steps it. False when the run stops: a set-up step failed
// (ERRFLAG non-zero) or the steps stopped (STOPFLAG 1: a confirmed cancel or
// a divergence), its message shown. Otherwise a declined cancel is forgotten
// (CANCELCODE 0).
bool RunOneComponent(SolverState& s, PreRunAhead& ahead, const std::optional<NextComponent>& next,
                     const std::function<void()>& step);

// Runs an entry so that no exception leaves the library: an unexpected
// failure is reported and gives result 1.
int GuardedEntry(const SolverParamBlock* block, int (*run)(SolverState&, const SolverParamBlock&));

}  // namespace brel::solver
