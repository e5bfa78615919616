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

// The solver input and the data set of "port" that the runs read.
const std::string kCal = "    3    4\r\n     5.000     5.000\r\n", kPnz = "\"title\"\r\n2\r\n    3,    4\r\n    0\r\n";

std::string Hex(std::uint64_t value) {
  char digest[17];
  std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(value));
  return digest;
}

// The marker of data set "port" for `table`, field by field: the conditions
// are the solver input's bytes and the data set's lines from the second to
// the sixteenth (neither the title nor the continuous-data mark).
std::string MarkerOf(const std::string& table) {
  const std::uint64_t conditions = brel::Fnv1a64("2\r\n    3,    4\r\n    0\r\n", brel::Fnv1a64(kCal));
  return "2\r\nbrel result table 2\r\nport\r\n" + std::to_string(table.size()) + " " + Hex(brel::Fnv1a64(table)) +
         "\r\n" + Hex(conditions) + "\r\n";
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
      WriteBytes(dir / "port.cal", kCal);
      WriteBytes(dir / "port.pnz", kPnz);
      if (row.previous)
        for (const auto& [name, bytes] : kPrevious) WriteBytes(dir / name, bytes);
      std::string refusal;
      std::optional<ResultRun> started = ResultRun::Begin(dir, "port", &refusal);
      EXPECT_TRUE(started) << refusal;
      if (!started) return;
      // Nothing of the previous results is left under its own name for the run.
      for (const auto& [name, bytes] : kPrevious) EXPECT_FALSE(fs::exists(dir / name)) << name;
      // Put in place as a run puts its files, each noted as the run's.
      for (const auto& [name, bytes] : kRuns) {
        std::optional<brel::StagedFile> made = brel::StagedFile::Write(dir / name, bytes);
        ASSERT_TRUE(made);
        brel::NoteMadeFile(ResultFiles(dir, "port"), *made);
        ASSERT_TRUE(made->Commit());
      }
      const fs::path filler = row.fullDisk ? brel::testing::FillUp(dir) : fs::path();
      EXPECT_EQ(started->End(row.ending), row.kept);
      if (row.fullDisk) fs::remove(filler);
      std::map<std::string, std::string> left = row.left;
      left["port.cal"] = kCal;
      left["port.pnz"] = kPnz;
      EXPECT_EQ(Files(dir), left);
    };
    if (row.fullDisk)
      disks.Run(dir, 256 * 1024, run);
    else
      run();
  }
  if (!disks.Skipped().empty()) GTEST_SKIP() << "the rows on a full disk: " << disks.Skipped();
}

// A run ends once. A second End used to act again: after a stop had put the
// previous table back, a normal end wrote a marker for that table, and the
// project would have taken the old results in as new ones.
TEST(ResultRun, EndsOnceWhateverIsAskedAfter) {
  using Ending = ResultRun::Ending;
  const std::map<std::string, std::string> kPrevious{{"port.cal", kCal}, {"port.pnz", kPnz},
                                                     {"port.kka", "previous table\r\n"}};
  for (const Ending first : {Ending::kStopped, Ending::kNormal, Ending::kUnmarked}) {
    SCOPED_TRACE(static_cast<int>(first));
    const fs::path dir = ScratchDirectory();
    for (const auto& [name, bytes] : kPrevious) WriteBytes(dir / name, bytes);
    std::optional<ResultRun> run = ResultRun::Begin(dir, "port", nullptr);
    ASSERT_TRUE(run);
    WriteBytes(dir / "port.kka", "new table\r\n");
    const bool kept = run->End(first);
    EXPECT_EQ(kept, first != Ending::kStopped);
    const std::map<std::string, std::string> left = Files(dir);
    for (const Ending then : {Ending::kNormal, Ending::kStopped, Ending::kUnmarked}) {
      EXPECT_EQ(run->End(then), kept);
      EXPECT_EQ(Files(dir), left);
    }
    if (first == Ending::kStopped) {
      EXPECT_EQ(left, kPrevious);
    }
  }
}

}  // namespace
}  // namespace brel::solver
