#include "solver/host/host_job.h"

#include <QEventLoop>

#include <fstream>
#include <thread>

#include "platform/files.h"
#include "platform/numbers.h"
#include "platform/text.h"

namespace brel::solver_host {

std::optional<Job> Job::FromCal(const std::filesystem::path& cal, const Conditions& c, std::string& error) {
  std::ifstream in(cal, std::ios::binary);
  std::string counts, pitch, wave;
  if (!in || !ReadLine(in, counts) || !ReadLine(in, pitch) || !ReadLine(in, wave)) {
    error = "cannot read " + cal.string();
    return std::nullopt;
  }
  long long rows = 0, columns = 0;
  double period = 0, height = 0;
  if (counts.size() < 10 || !ParseInt(counts.substr(0, 5), rows) || !ParseInt(counts.substr(5, 5), columns) ||
      wave.size() < 20 || !ParseDouble(wave.substr(0, 10), period) || !ParseDouble(wave.substr(10, 10), height)) {
    error = "not a solver input file: " + cal.string();
    return std::nullopt;
  }
  Job job;
  job.dataDirectory_ = cal.parent_path().string() + "/";
  job.baseName_ = cal.stem().string();
  job.startupDirectory_ = StartupDirectory().string();
  SolverParamBlock& b = job.block_;
  b.gridRows = static_cast<std::int32_t>(rows);
  b.gridColumns = static_cast<std::int32_t>(columns);
  b.caseCount = 1;
  b.repetitions = c.repetitions;
  b.stepsPerPeriod = c.stepsPerPeriod;
  b.resultLayout = 0;
  b.principalDirection = 0.0f;
  b.period = static_cast<float>(period);
  b.height = static_cast<float>(height);
  b.directionDivisions = c.directions;
  b.smax = c.smax;
  b.spreadRight = c.spread;
  b.spreadLeft = c.spread;
  b.splitCount = c.periods;
  b.periodOrder = 0;
  b.fullReflection = 0;
  b.quietEnd = c.quietEnd;
  return job;
}

SolverParamBlock Job::Block() const {
  SolverParamBlock b = block_;
  b.dataDirectory = dataDirectory_.c_str();
  b.dataDirectoryLength = static_cast<std::int32_t>(dataDirectory_.size());
  b.baseName = baseName_.c_str();
  b.baseNameLength = static_cast<std::int32_t>(baseName_.size());
  b.startupDirectory = startupDirectory_.c_str();
  b.startupDirectoryLength = static_cast<std::int32_t>(startupDirectory_.size());
  return b;
}

int Job::RunOnWorker() const {
  const SolverParamBlock block = Block();
  int result = 1;
  QEventLoop loop;
  std::thread worker([&] {
    result = IRGBRELT(&block);
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  loop.exec();
  worker.join();
  return result;
}

}  // namespace brel::solver_host
