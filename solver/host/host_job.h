// A solver run as a desktop program starts it: the parameter block filled for
// one data set, and the period-and-direction library's entry run on a worker
// thread while the GUI thread keeps its event loop, so the progress box, its
// questions and its preview stay alive.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "solver/param_block.h"

namespace brel::solver_host {

// Counts given on the command line in place of the data set's own (quick runs).
struct Overrides {
  std::optional<int> repetitions, stepsPerPeriod, periods, directions;
  int quietEnd = 0;  // non-zero: no message at a normal end (no one to click it)
};

class Job {
 public:
  // The data set of a solver input file `cal`: its conditions come from the
  // .pnz beside it, as the batch program takes them, so both compute the same.
  // nullopt with `error` set when the .pnz cannot be read or names another wave
  // model than irregular waves by period and direction.
  static std::optional<Job> FromCal(const std::filesystem::path& cal, const Overrides& overrides, std::string& error);

  // The block for the entry; it points into this job, which must outlive the run.
  SolverParamBlock Block() const;

  // Runs IRGBRELT on a worker thread and returns its result once it has ended,
  // the calling (GUI) thread running its event loop meanwhile.
  int RunOnWorker() const;

 private:
  std::string dataDirectory_, baseName_, startupDirectory_;
  SolverParamBlock block_{};
};

}  // namespace brel::solver_host
