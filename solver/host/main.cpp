// Starts one irregular-wave computation on a worker thread with the Qt
// progress box, as the main program does: brel_solver_host <data set .cal>
// [repetitions steps-per-period period-components direction-divisions].
// The exit code is the solver's result (0 finished, 1 stopped), 2 for bad use.
#include <QApplication>

#include <cstdio>

#include "platform/numbers.h"
#include "platform/qt/qt_ui.h"
#include "solver/host/host_job.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  brel::InstallQtUi();
  brel::solver_host::Conditions conditions;
  int* counts[] = {&conditions.repetitions, &conditions.stepsPerPeriod, &conditions.periods, &conditions.directions};
  if (argc < 2 || argc > 6) {
    std::fprintf(stderr, "usage: %s DATASET.cal [REPETITIONS STEPS PERIODS DIRECTIONS]\n", argv[0]);
    return 2;
  }
  for (int k = 2; k < argc; ++k) {
    long long value = 0;
    if (!brel::ParseInt(argv[k], value) || value < 1 || value > 10000) {
      std::fprintf(stderr, "not a count: %s\n", argv[k]);
      return 2;
    }
    *counts[k - 2] = static_cast<int>(value);
  }
  std::string error;
  auto job = brel::solver_host::Job::FromCal(argv[1], conditions, error);
  if (!job) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  const int result = job->RunOnWorker();
  brel::UninstallQtUi();
  return result;
}
