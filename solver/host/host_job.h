// A solver run as a desktop program starts it: the parameter block filled for
// one data set (.cal), and the period-and-direction library's entry run on a
// worker thread while the GUI thread keeps its event loop, so the progress box,
// its questions and its preview stay alive.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "solver/param_block.h"

namespace brel::solver_host {

// The conditions the block carries besides what the .cal gives.
struct Conditions {
  int repetitions = 6;
  int stepsPerPeriod = 20;
  int periods = 5;
  int directions = 3;
  float smax = 10.0f;
  float spread = 45.0f;  // to each side of the principal direction
  int quietEnd = 0;
};

class Job {
 public:
  // Grid counts, period and height come from the .cal's header; nullopt with
  // `error` set when it cannot be read.
  static std::optional<Job> FromCal(const std::filesystem::path& cal, const Conditions& conditions, std::string& error);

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
