// REGBREL as a loaded library: what it shows of itself, and that its run
// leaves the period-and-direction library's state alone when both are in one
// process.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "solver/regbrel/tests/regular_run.h"
#include "solver/tests/held_question.h"

namespace brel::solver {
namespace {

namespace fs = std::filesystem;
using testing::HeldQuestion;
using testing::ReadBytes;
using testing::RegularRun;

using Entry = int (*)(const SolverParamBlock*);

TEST_F(RegularRun, LibraryExportsOnlyItsEntryAndProgressRoutines) {
  void* lib = dlopen(BREL_REGBREL_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  for (const char* name : {"REGBREL", "DISPLAYPROGRESSBOX", "SETPROGRESS", "SETCOUNT", "DESTROYPROGRESSBOX"})
    EXPECT_NE(dlsym(lib, name), nullptr) << name;
  for (const char* name : {"IRGBRELT", "IRGBRELH", "_ZN4brel6solver11ModuleStateEv",
                           "_ZN4brel6solver15RUNCOMPONENTREGERNS0_11SolverStateE"})
    EXPECT_EQ(dlsym(lib, name), nullptr) << name;

  auto entry = reinterpret_cast<Entry>(dlsym(lib, "REGBREL"));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry(nullptr), 1);
  EXPECT_EQ(entry(&block), 0);
  EXPECT_EQ(Table().size(), 80u);
  EXPECT_EQ(CalcDat(), "0\r\n");
  EXPECT_EQ(ModuleState().NXA, 0) << "the copy of the core in this program was never touched";
  dlclose(lib);
}

#ifdef BREL_IRGBRELT_PATH

// An irregular sea in IRGBRELT is held at its first stop question, arrays
// reserved, while REGBREL computes a whole regular wave; the irregular sea
// then ends as it ends alone, and its box keeps its own division labels.
TEST_F(RegularRun, RunBesideThePeriodDirectionLibraryLeavesItsStateAlone) {
  void* irregular = dlopen(BREL_IRGBRELT_PATH, RTLD_NOW | RTLD_GLOBAL);
  void* regular = dlopen(BREL_REGBREL_PATH, RTLD_NOW | RTLD_GLOBAL);
  ASSERT_NE(irregular, nullptr) << dlerror();
  ASSERT_NE(regular, nullptr) << dlerror();
  auto runIrregular = reinterpret_cast<Entry>(dlsym(irregular, "IRGBRELT"));
  auto runRegular = reinterpret_cast<Entry>(dlsym(regular, "REGBREL"));
  ASSERT_NE(runIrregular, nullptr);
  ASSERT_NE(runRegular, nullptr);

  // The irregular sea: "bay", 8 x 9 cells, its own start-up directory.
  const fs::path bayHome = root / "bayhome";
  fs::create_directories(bayHome);
  const std::string bayHomeDir = bayHome.string(), bay = "bay";
  WriteCal(8, 9, 10.0, 10.0, 10.0, 1.5, [](int, int) { return 10.0; }, "bay.cal");
  SolverParamBlock sea = block;
  testing::NameDataSet(sea, dataDir, bay, bayHomeDir);
  sea.repetitions = 2;
  sea.stepsPerPeriod = 64;
  sea.period = 10.0f;
  sea.height = 1.5f;
  sea.directionDivisions = 3;
  sea.smax = 25.0f;
  sea.spreadRight = 45.0f;
  sea.spreadLeft = 45.0f;
  sea.splitCount = 3;
  // The regular wave: "harbour1", 12 x 10 cells at 20 degrees.
  WriteCal(12, 10, 10.0, 10.0, 8.0, 1.0, [](int, int) { return 10.0; });
  block.principalDirection = 20.0f;

  ASSERT_EQ(runIrregular(&sea), 0);
  const std::string seaAlone = ReadBytes(data / "bay.kka");
  ASSERT_EQ(runRegular(&block), 0);
  const std::string waveAlone = ReadBytes(data / "harbour1.kka");

  ui.CancelAfterPolls(0);
  ui.Answer(MsgAnswer::No);
  HeldQuestion question(ui);
  int seaResult = -1;
  std::thread held([&] { seaResult = runIrregular(&sea); });
  question.WaitUntilAsked();
  EXPECT_EQ(runRegular(&block), 0);
  question.Release();
  held.join();
  EXPECT_EQ(seaResult, 0);
  EXPECT_EQ(ReadBytes(data / "bay.kka"), seaAlone);
  EXPECT_EQ(ReadBytes(data / "harbour1.kka"), waveAlone);
  EXPECT_EQ(ReadBytes(bayHome / "CALC.DAT"), "0\r\n");
  EXPECT_EQ(CalcDat(), "0\r\n");

  ASSERT_EQ(runIrregular(&sea), 0);
  const auto log = ui.progressLog();
  EXPECT_EQ(std::count(log.begin(), log.end(), "solver:outerLabel=周期分割"), 3);
  EXPECT_EQ(std::count(log.begin(), log.end(), "solver:innerLabel=方向分割"), 3);
  EXPECT_EQ(std::count(log.begin(), log.end(), "solver:outerLabel=--------"), 2);
  dlclose(regular);
  dlclose(irregular);
}

#endif

}  // namespace
}  // namespace brel::solver
