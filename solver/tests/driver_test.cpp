#include <dlfcn.h>
#include <gtest/gtest.h>

#include <regex>

#include "platform/numbers.h"
#include "platform/ui.h"
#include "solver/core/run.h"
#include "solver/core/run_files.h"
#include "solver/param_block.h"
#include "solver/tests/test_support.h"

namespace brel::solver {
namespace {

namespace fs = std::filesystem;
using testing::CrLfLines;
using testing::ReadBytes;
using testing::ScratchDirectory;
using testing::WriteBytes;

const std::string kEndMessage = "処理は正常終了しました.";

// A data set "harbour1" of 4 x 5 nodes, 10 m deep on a 10 m grid, and a block for it.
struct DriverRun : ::testing::Test {
  fs::path root, data, home;
  std::string dataDir, base = "harbour1", homeDir;
  SolverParamBlock block{};
  SolverState state;
  ScriptedUi ui;

  void SetUp() override {
    root = ScratchDirectory();
    data = root / "data";
    home = root / "home";
    fs::create_directories(data);
    fs::create_directories(home);
    dataDir = data.string() + "/";
    homeDir = home.string();
    WriteBytes(home / "CALC.DAT", "0\r\n");
    WriteCal(4, 5);
    block.dataDirectory = dataDir.c_str();
    block.dataDirectoryLength = static_cast<int>(dataDir.size());
    block.baseName = base.c_str();
    block.baseNameLength = static_cast<int>(base.size());
    block.startupDirectory = homeDir.c_str();
    block.startupDirectoryLength = static_cast<int>(homeDir.size());
    block.gridRows = 4;
    block.gridColumns = 5;
    block.caseCount = 1;
    block.repetitions = 2;
    block.stepsPerPeriod = 64;
    block.resultLayout = 0;
    block.principalDirection = 0.0f;
    block.period = 10.0f;
    block.height = 1.5f;
    block.directionDivisions = 3;
    block.smax = 25.0f;
    block.spreadRight = 45.0f;
    block.spreadLeft = 45.0f;
    block.splitCount = 3;
    block.periodOrder = 0;
    block.fullReflection = 0;
    block.quietEnd = 1;
  }

  // The .cal as the main program writes it: lower-case extension, C formats.
  void WriteCal(int rows, int columns, const std::string& name = "harbour1.cal") {
    std::string text = Format("%5d%5d\r\n", rows, columns) + Format("%10.3lf%10.3lf\r\n", 10.0, 10.0) +
                       Format("%10.3lf%10.3lf\r\n", 10.0, 1.5) + "\r\n";
    for (int k = 0; k < rows * columns; ++k) text += Format("%10.3f\r\n", 10.0);
    WriteBytes(data / name, text);
  }

  int Run() { return RunPeriodDirectionComputation(state, block); }
  std::string CalcDat() { return ReadBytes(home / "CALC.DAT"); }
  bool Exists(const char* name) { return fs::exists(data / name); }
  std::vector<std::string> Messages() {
    std::vector<std::string> texts;
    for (const auto& m : ui.messages()) texts.push_back(m.text);
    return texts;
  }
};

TEST_F(DriverRun, NormalEndWritesTableSummaryAndTimes) {
  ASSERT_EQ(Run(), 0);
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(CalcDat(), "0\r\n");
  EXPECT_EQ(ReadBytes(data / "harbour1.elm"), ReadBytes(fs::path(std::getenv("BREL_TEST_DATA")) / "three_periods.elm"));

  const auto table = CrLfLines(ReadBytes(data / "harbour1.kka"));
  ASSERT_EQ(table.size(), 20u);
  for (const std::string& record : table) EXPECT_EQ(record.size(), 76u) << record;
  EXPECT_EQ(table[5].substr(2, 34), "          10.000             0.000");  // the second row starts at x = DX

  const auto times = CrLfLines(ReadBytes(home / "TIME.TMP"));
  ASSERT_EQ(times.size(), 4u);
  const std::regex date("[0-3][0-9]-(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)-[0-9][0-9]");
  const std::regex time("[0-2][0-9]:[0-5][0-9]:[0-5][0-9]");
  EXPECT_TRUE(std::regex_match(times[0], date)) << times[0];
  EXPECT_TRUE(std::regex_match(times[1], time)) << times[1];
  EXPECT_TRUE(std::regex_match(times[2], date)) << times[2];
  EXPECT_TRUE(std::regex_match(times[3], time)) << times[3];
  EXPECT_FALSE(state.CALGRID.Reserved());
  EXPECT_FALSE(state.ESUM.Reserved());
}

TEST_F(DriverRun, EndMessageUnlessQuietAndAnyCaseCountRunsOnce) {
  block.quietEnd = 0;
  block.caseCount = 0;
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(Messages(), std::vector<std::string>{kEndMessage});
  EXPECT_TRUE(Exists("harbour1.kka"));

  fs::remove(data / "harbour1.kka");
  block.quietEnd = 1;
  block.caseCount = 3;
  ASSERT_EQ(Run(), 0);
  EXPECT_TRUE(Exists("harbour1.kka"));
  EXPECT_EQ(CrLfLines(ReadBytes(data / "harbour1.elm")).size(), 13u);
}

TEST_F(DriverRun, ExistingFilesOfAnyCaseAreReplaced) {
  fs::rename(data / "harbour1.cal", data / "harbour1.CAL");
  WriteBytes(data / "harbour1.KKA", "old\r\n");
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(CrLfLines(ReadBytes(data / "harbour1.KKA")).size(), 20u);
  EXPECT_FALSE(Exists("harbour1.kka"));
  EXPECT_TRUE(Exists("harbour1.elm"));
}

// Answers the stop question and notes what CALC.DAT held while it was asked.
struct StopQuestion : MessageService {
  ScriptedUi& ui;
  fs::path calcDat;
  std::string seen;
  StopQuestion(ScriptedUi& u, fs::path file) : ui(u), calcDat(std::move(file)) { SetMessageService(this); }
  ~StopQuestion() override { SetMessageService(&ui); }
  MsgAnswer Show(const std::string& text, const std::string& caption, MsgButtons b, MsgIcon i) override {
    seen = ReadBytes(calcDat);
    return ui.Show(text, caption, b, i);
  }
};

TEST_F(DriverRun, ConfirmedCancelStopsKeepingTheSummary) {
  ui.CancelAfterPolls(0);
  ui.Answer(MsgAnswer::Yes);
  StopQuestion question(ui, home / "CALC.DAT");
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(question.seen, "1\r\nharbour1\r\n");
  EXPECT_EQ(Messages(), std::vector<std::string>{"処理を中断しますか？"});
  EXPECT_EQ(CalcDat(), "0\r\n");
  EXPECT_TRUE(Exists("harbour1.elm"));
  EXPECT_FALSE(Exists("harbour1.kka"));
  EXPECT_FALSE(fs::exists(home / "TIME.TMP"));
  EXPECT_FALSE(state.CALGRID.Reserved());
}

TEST_F(DriverRun, DeclinedCancelGoesOn) {
  ui.CancelAfterPolls(2);
  ui.Answer(MsgAnswer::No);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Messages(), std::vector<std::string>{"処理を中断しますか？"});
  EXPECT_TRUE(Exists("harbour1.kka"));
  EXPECT_TRUE(ui.Problems().empty());
}

TEST_F(DriverRun, MissingInputStopsWithoutFiles) {
  fs::remove(data / "harbour1.cal");
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(Messages(), std::vector<std::string>{"計算用データファイル(.CAL)が見つかりません."});
  EXPECT_EQ(ui.messages()[0].caption, "Error");
  EXPECT_EQ(CalcDat(), "0\r\n");
  EXPECT_FALSE(Exists("harbour1.elm"));
  EXPECT_FALSE(Exists("harbour1.kka"));
  EXPECT_FALSE(fs::exists(home / "TIME.TMP"));
}

TEST_F(DriverRun, GridThatDisagreesWithTheBlockStops) {
  // A .cal of 40 x 50 nodes for a block of 4 x 5: it was read past the arrays.
  struct Case {
    const char* name;
    int calRows, calColumns, blockRows, blockColumns;
  };
  const Case cases[] = {
      {"header larger than the block", 40, 50, 4, 5},
      {"header smaller than the block", 3, 5, 4, 5},
      {"block counts zero", 4, 5, 0, 0},
      {"block counts negative", 4, 5, -4, -5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedUi local;
    WriteCal(c.calRows, c.calColumns);
    block.gridRows = c.blockRows;
    block.gridColumns = c.blockColumns;
    EXPECT_EQ(Run(), 1);
    ASSERT_EQ(local.messages().size(), 1u);
    EXPECT_EQ(local.messages()[0].text, "計算用データファイル(.CAL)の格子点数が計算条件と一致しません.");
    EXPECT_EQ(CalcDat(), "0\r\n");
    EXPECT_FALSE(Exists("harbour1.elm"));
  }
}

TEST_F(DriverRun, UnusableConditionsAreRefusedBeforeAnythingIsWritten) {
  struct Case {
    const char* name;
    void (*spoil)(SolverParamBlock&);
  };
  const Case cases[] = {
      {"no period component", [](SolverParamBlock& b) { b.splitCount = 0; }},
      {"more period components than the table", [](SolverParamBlock& b) { b.splitCount = 251; }},
      {"no direction division", [](SolverParamBlock& b) { b.directionDivisions = 0; }},
      {"more directions than the table", [](SolverParamBlock& b) { b.directionDivisions = 251; }},
      {"zero period", [](SolverParamBlock& b) { b.period = 0.0f; }},
      {"negative period", [](SolverParamBlock& b) { b.period = -8.0f; }},
      {"zero height", [](SolverParamBlock& b) { b.height = 0.0f; }},
      {"no time steps", [](SolverParamBlock& b) { b.stepsPerPeriod = 0; }},
      {"no spread", [](SolverParamBlock& b) { b.spreadLeft = b.spreadRight = 0.0f; }},
      {"negative spread", [](SolverParamBlock& b) { b.spreadRight = -10.0f; }},
      {"unknown table layout", [](SolverParamBlock& b) { b.resultLayout = 2; }},
  };
  WriteBytes(home / "CALC.DAT", "untouched");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedUi local;
    SetUp();
    WriteBytes(home / "CALC.DAT", "untouched");
    c.spoil(block);
    EXPECT_EQ(Run(), 1);
    ASSERT_EQ(local.messages().size(), 1u);
    EXPECT_EQ(local.messages()[0].caption, "Error");
    EXPECT_EQ(CalcDat(), "untouched");
    EXPECT_FALSE(Exists("harbour1.elm"));
  }
}

TEST_F(DriverRun, FailedReservationLeavesAnotherRunsMarker) {
  WriteBytes(home / "CALC.DAT", "1\r\nother\r\n");
  block.gridRows = 70000;  // 4.9e9 cells: beyond 32-bit byte counts
  block.gridColumns = 70000;
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(Messages(), std::vector<std::string>{"計算に必要な仮想ﾒﾓﾘｰが確保できません."});
  EXPECT_EQ(CalcDat(), "1\r\nother\r\n");
  EXPECT_FALSE(Exists("harbour1.elm"));
}

TEST_F(DriverRun, RunningComputationHoldsTheMarker) {
  CalcDatMarker other(home);
  ASSERT_EQ(other.MarkBusy("other"), CalcDatMarker::Outcome::Done);
  EXPECT_EQ(Run(), 1);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(CalcDat(), "1\r\nother\r\n");
  EXPECT_FALSE(Exists("harbour1.elm"));
  EXPECT_FALSE(state.CALGRID.Reserved());
}

TEST_F(DriverRun, FilesThatCannotBeWrittenEndTheRunWithResultOne) {
  // A directory in the way of each file; it used to end with the normal-end message.
  struct Case {
    const char* name;
    fs::path (*obstacle)(const DriverRun&);
    const char* message;
    bool marker;
  };
  const Case cases[] = {
      {"summary", [](const DriverRun& r) { return r.data / "harbour1.elm"; }, "計算条件ファイル(.ELM)に書き込めません.",
       true},
      {"result table", [](const DriverRun& r) { return r.data / "harbour1.kka"; },
       "計算結果ファイル(.KKA)に書き込めません.", true},
      {"times", [](const DriverRun& r) { return r.home / "TIME.TMP"; }, "TIME.TMP に書き込めません.", true},
      {"busy marker", [](const DriverRun& r) { return r.home / "CALC.DAT"; }, "CALC.DAT に書き込めません.", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedUi local;
    SetUp();
    block.quietEnd = 0;
    fs::remove(c.obstacle(*this));
    fs::create_directory(c.obstacle(*this));
    EXPECT_EQ(Run(), 1);
    std::vector<std::string> texts;
    for (const auto& m : local.messages()) texts.push_back(m.text);
    EXPECT_EQ(texts, std::vector<std::string>{c.message});
    if (c.marker) {
      EXPECT_EQ(CalcDat(), "0\r\n");
    }
    EXPECT_FALSE(state.CALGRID.Reserved());
    fs::remove_all(c.obstacle(*this));
  }
}

TEST_F(DriverRun, StringsAreTakenAtTheirStatedLength) {
  EXPECT_EQ(BlockString("harbour1.pnz", 8), "harbour1");
  EXPECT_EQ(BlockString("ab", 4), "ab  ");
  EXPECT_EQ(BlockString("ab", -3), "");
  EXPECT_EQ(BlockString(nullptr, 2), "  ");
  const std::string longName(600, 'x');
  EXPECT_EQ(BlockString(longName.c_str(), 600), std::string(513, 'x') + std::string(87, ' '));
  // A base name given one byte short names another data set, which is missing.
  block.baseNameLength = 7;
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(Messages(), std::vector<std::string>{"計算用データファイル(.CAL)が見つかりません."});
}

#ifdef BREL_IRGBRELT_PATH
TEST_F(DriverRun, LibraryExportsOnlyItsEntryAndProgressRoutines) {
  void* lib = dlopen(BREL_IRGBRELT_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  for (const char* name : {"IRGBRELT", "DISPLAYPROGRESSBOX", "SETPROGRESS", "SETCOUNT", "DESTROYPROGRESSBOX"})
    EXPECT_NE(dlsym(lib, name), nullptr) << name;
  EXPECT_EQ(dlsym(lib, "_ZN4brel6solver11ModuleStateEv"), nullptr);
  EXPECT_EQ(dlsym(lib, "_ZN4brel6solver6READCALERNS0_11SolverStateERSiii"), nullptr);

  auto entry = reinterpret_cast<int (*)(const SolverParamBlock*)>(dlsym(lib, "IRGBRELT"));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry(nullptr), 1);
  EXPECT_EQ(entry(&block), 0);
  EXPECT_TRUE(Exists("harbour1.kka"));
  EXPECT_EQ(CalcDat(), "0\r\n");
  // The library's state is its own: the test's state object was never touched.
  EXPECT_EQ(state.NXA, 0);
  dlclose(lib);
}
#endif

}  // namespace
}  // namespace brel::solver
