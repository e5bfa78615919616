#include "solver/host/host_job.h"

#include <QEventLoop>

#include <thread>

#include "solver/formats/pnz_file.h"
#include "platform/files.h"

namespace brel::solver_host {

std::optional<Job> Job::FromCal(const std::filesystem::path& input, const Overrides& overrides, std::string& error) {
  // A name relative to the current folder names its folder too.
  const std::filesystem::path cal = std::filesystem::absolute(input);
  const std::filesystem::path pnz = ResolveNoCase(BaseName(cal).string() + ".pnz");
  PnzDataSet data;
  int badLine = 0;
  switch (ReadPnzFile(pnz, data, badLine)) {
    case PnzStatus::Read:
      break;
    case PnzStatus::CannotOpen:
      error = "cannot read the data set's conditions " + pnz.string();
      return std::nullopt;
    case PnzStatus::Malformed:
      error = pnz.string() + ": line " + std::to_string(badLine) + " is not as expected";
      return std::nullopt;
  }
  if (data.solverType == 0 || data.solverType == 1) {
    error = pnz.string() + ": not a data set of irregular waves by period and direction";
    return std::nullopt;
  }
  Job job;
  job.dataDirectory_ = cal.parent_path().string() + "/";
  job.baseName_ = cal.stem().string();
  job.startupDirectory_ = StartupDirectory().string();
  SolverParamBlock& b = job.block_;
  b = data.Conditions();
  b.repetitions = overrides.repetitions.value_or(b.repetitions);
  b.stepsPerPeriod = overrides.stepsPerPeriod.value_or(b.stepsPerPeriod);
  b.splitCount = overrides.periods.value_or(b.splitCount);
  b.directionDivisions = overrides.directions.value_or(b.directionDivisions);
  b.quietEnd = overrides.quietEnd;
  return job;
}

SolverParamBlock Job::Block() const {
  SolverParamBlock b = block_;
  SetRunPaths(b, dataDirectory_, baseName_, startupDirectory_);
  return b;
}

int Job::RunOnWorker() const {
  const SolverParamBlock block = Block();
  int result = 1;
  QEventLoop loop;
  std::thread worker([&] {
    result = IRGBRELT(&block);
    // By name, so that the queued call is made and run inside Qt: a call
    // object built here would be handed over through Qt's own locks, which
    // the thread sanitizer does not see.
    QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
  });
  loop.exec();
  worker.join();
  return result;
}

}  // namespace brel::solver_host
