#include "solver/result_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "solver/tests/test_support.h"
#include "testsupport/small_disk.h"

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

// Each end of a run, over a data set with previous results (a table, its
// summary and the marker of a batch run not yet imported) or none: only a
// normal end whose marker is written, or a run no project imports, leaves the
// run's files; every other end leaves the previous ones, byte for byte, and no
// hidden file stays behind. A full disk is a small file system of its own,
// filled up before the end, in a child process (skipped where none may be
// mounted).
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
    bool fullDisk;  // the disk is full at the end of the run
    bool kept;      // what End says
    std::map<std::string, std::string> left;
  };
  const Row rows[] = {
      {"normal end", true, Ending::kNormal, false, true, runsMarked},
      {"first normal end", false, Ending::kNormal, false, true, runsMarked},
      {"test run", true, Ending::kUnmarked, false, true, kRuns},
      {"stopped", true, Ending::kStopped, false, false, kPrevious},
      {"first run stopped", false, Ending::kStopped, false, false, {}},
      {"marker on a full disk", true, Ending::kNormal, true, false, kPrevious},
      {"first marker on a full disk", false, Ending::kNormal, true, false, {}},
  };
  brel::testing::SmallDisks disks;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const fs::path dir = ScratchDirectory();
    const auto run = [&] {
      if (row.previous)
        for (const auto& [name, bytes] : kPrevious) WriteBytes(dir / name, bytes);
      std::string refusal;
      std::optional<ResultRun> started = ResultRun::Begin(dir, "port", &refusal);
      EXPECT_TRUE(started) << refusal;
      if (!started) return;
      // Nothing of the previous results is left under its own name for the run.
      for (const auto& [name, bytes] : kPrevious) EXPECT_FALSE(fs::exists(dir / name)) << name;
      for (const auto& [name, bytes] : kRuns) WriteBytes(dir / name, bytes);
      const fs::path filler = row.fullDisk ? brel::testing::FillUp(dir) : fs::path();
      EXPECT_EQ(started->End(row.ending), row.kept);
      if (row.fullDisk) fs::remove(filler);
      EXPECT_EQ(Files(dir), row.left);
    };
    if (row.fullDisk)
      disks.Run(dir, 256 * 1024, run);
    else
      run();
  }
  if (!disks.Skipped().empty()) GTEST_SKIP() << "the rows on a full disk: " << disks.Skipped();
}

}  // namespace
}  // namespace brel::solver
