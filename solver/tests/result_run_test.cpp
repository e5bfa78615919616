#include "solver/result_run.h"

#include <sys/resource.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <map>

#include "solver/tests/test_support.h"

namespace brel::solver {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::ScratchDirectory;
using testing::WriteBytes;

// Every file in `dir`, hidden ones included, with its bytes.
std::map<std::string, std::string> Files(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(dir))
    files[entry.path().filename().string()] = ReadBytes(entry.path());
  return files;
}

// The marker of data set "port" for `table`, field by field.
std::string MarkerOf(const std::string& table) {
  char digest[17];
  std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(brel::Fnv1a64(table)));
  return "2\r\nbrel result table 1\r\nport\r\n" + std::to_string(table.size()) + " " + digest + "\r\n";
}

// A disk that is full while the object lives: no file can grow.
class FullDisk {
 public:
  FullDisk() {
    getrlimit(RLIMIT_FSIZE, &saved_);
    handler_ = std::signal(SIGXFSZ, SIG_IGN);
    const rlimit none{0, saved_.rlim_max};
    setrlimit(RLIMIT_FSIZE, &none);
  }
  ~FullDisk() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, handler_);
  }

 private:
  rlimit saved_{};
  void (*handler_)(int) = nullptr;
};

// Each end of a run, over a data set with previous results (a table, its
// summary and the marker of a batch run not yet imported) or none: only a
// normal end whose marker is written, or a run no project imports, leaves the
// run's files; every other end leaves the previous ones, byte for byte, and no
// hidden file stays behind.
TEST(ResultRun, EachEndLeavesTheRunsFilesOrThePreviousOnes) {
  using Ending = ResultRun::Ending;
  const std::string kPreviousTable = "previous table\r\n", kNewTable = "new table\r\n";
  const std::map<std::string, std::string> kPrevious{
      {"port.kka", kPreviousTable}, {"port.elm", "previous summary\r\n"}, {"port.yno", MarkerOf(kPreviousTable)}};
  const std::map<std::string, std::string> kRuns{{"port.kka", kNewTable}, {"port.elm", "new summary\r\n"}};
  std::map<std::string, std::string> runsMarked = kRuns;
  runsMarked["port.yno"] = MarkerOf(kNewTable);
  struct Row {
    const char* name;
    bool previous;  // the data set had results before the run
    Ending ending;
    bool fullDisk;  // the disk is full by the end of the run
    bool kept;      // what End says
    std::map<std::string, std::string> left;
  };
  const Row rows[] = {
      {"normal end", true, Ending::kNormal, false, true, runsMarked},
      {"first normal end", false, Ending::kNormal, false, true, runsMarked},
      {"test run", true, Ending::kUnmarked, false, true, kRuns},
      {"stopped", true, Ending::kStopped, false, false, kPrevious},
      {"first run stopped", false, Ending::kStopped, false, false, {}},
      {"marker not writable", true, Ending::kNormal, true, false, kPrevious},
      {"first marker not writable", false, Ending::kNormal, true, false, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const fs::path dir = ScratchDirectory();
    if (row.previous)
      for (const auto& [name, bytes] : kPrevious) WriteBytes(dir / name, bytes);
    std::string refusal;
    std::optional<ResultRun> run = ResultRun::Begin(dir, "port", &refusal);
    ASSERT_TRUE(run) << refusal;
    // Nothing of the previous results is left under its own name for the run.
    for (const auto& [name, bytes] : kPrevious) EXPECT_FALSE(fs::exists(dir / name)) << name;
    for (const auto& [name, bytes] : kRuns) WriteBytes(dir / name, bytes);
    std::optional<FullDisk> full;
    if (row.fullDisk) full.emplace();
    EXPECT_EQ(run->End(row.ending), row.kept);
    full.reset();
    EXPECT_EQ(Files(dir), row.left);
  }
}

}  // namespace
}  // namespace brel::solver
