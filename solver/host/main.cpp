// Starts one irregular-wave computation on a worker thread with the Qt
// progress box, as the main program does: brel_solver_host <data set .cal>
// [repetitions steps-per-period period-components direction-divisions].
// The conditions are the data set's own (its .pnz); the counts given replace
// its counts. Without a display the run reports to stderr and ends without
// waiting for anyone. The exit code is the solver's result (0 finished,
// 1 stopped), 2 for bad use.
#include <QApplication>

#include <cstdio>
#include <memory>

#include "platform/numbers.h"
#include "platform/qt/qt_translation.h"
#include "platform/qt/qt_ui.h"
#include "solver/host/host_job.h"

namespace {

// Qt's off-screen platforms show nothing that a user could click.
bool HasDisplay() {
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if (platform.startsWith("offscreen") || platform.startsWith("minimal")) return false;
  return !platform.isEmpty() || !qEnvironmentVariableIsEmpty("DISPLAY") ||
         !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

}  // namespace

int main(int argc, char** argv) {
  const bool display = HasDisplay();
  std::unique_ptr<QCoreApplication> app =
      display ? std::make_unique<QApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
  if (display) {
    brel::InstallQtUi();
    brel::InstallQtJapaneseTranslation();
  }
  brel::solver_host::Overrides overrides;
  overrides.quietEnd = display ? 0 : 1;
  std::optional<int>* counts[] = {&overrides.repetitions, &overrides.stepsPerPeriod, &overrides.periods,
                                  &overrides.directions};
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
  auto job = brel::solver_host::Job::FromCal(argv[1], overrides, error);
  if (!job) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  const int result = job->RunOnWorker();
  if (display) brel::UninstallQtUi();
  return result;
}
