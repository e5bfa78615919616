#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <regex>
#include <thread>

#include "platform/calc_flag.h"
#include "platform/numbers.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "solver/core/run.h"
#include "solver/core/run_files.h"
#include "solver/formats/cal_file.h"
#include "solver/param_block.h"
#include "solver/tests/held_question.h"
#include "solver/tests/scratch_run.h"
#include "solver/tests/test_support.h"

namespace brel::solver {
namespace {

namespace fs = std::filesystem;
using testing::CrLfLines;
using testing::ReadBytes;
using testing::ScratchDirectory;
using testing::WriteBytes;

const std::string kEndMessage = "処理は正常終了しました.";

// A data set "harbour1" of 8 x 10 nodes, 10 m deep on a 10 m grid, and a block for it.
struct DriverRun : testing::ScratchRun {
  void SetUp() override {
    ScratchRun::SetUp();
    WriteCal(8, 10);
    testing::SetSmallRunConditions(block, 8, 10);
  }

  // The .cal as the main program writes it: lower-case extension, C formats.
  void WriteCal(int rows, int columns, const std::string& name = "harbour1.cal") {
    WriteBytes(data / name, CalText({rows, columns, 10.0, 10.0, 10.0, 1.5},
                                    std::vector<double>(static_cast<size_t>(rows * columns), 10.0)));
  }

  int Run() { return RunPeriodDirectionComputation(state, block); }
  // Runs long enough for every component to settle, so that the end message
  // has no note of fields still changing.
  void Settle() { block.repetitions = 40; }
};

TEST_F(DriverRun, NormalEndWritesTableSummaryAndTimes) {
  ASSERT_EQ(Run(), 0);
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(CalcDat(), "0\r\n");
  EXPECT_EQ(ReadBytes(data / "harbour1.elm"), ReadBytes(testing::TestDataFile("three_periods.elm")));

  const auto table = CrLfLines(ReadBytes(data / "harbour1.kka"));
  ASSERT_EQ(table.size(), 80u);
  for (const std::string& record : table) EXPECT_EQ(record.size(), 76u) << record;
  EXPECT_EQ(table[10].substr(2, 34), "          10.000             0.000");  // the second row starts at x = DX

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

TEST_F(DriverRun, FlatBasinKeepsTheIncidentHeight) {
  // Over a flat bed every component keeps the incident height, and the direction
  // weights of a period add up to 1: the superposed height is H everywhere, up to
  // the scheme's few per cent. Counting a direction component without its weight
  // would give sqrt(3) H with three of them.
  struct Case {
    int directions;
    double tolerance, lowestDirection, highestDirection;
  };
  const Case cases[] = {{1, 0.07, -0.05, 0.05}, {3, 0.1, 15.0, 45.0}};
  WriteCal(20, 10);
  block.gridRows = 20;
  block.repetitions = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.directions);
    block.directionDivisions = c.directions;
    ASSERT_EQ(Run(), 0);
    const auto table = CrLfLines(ReadBytes(data / "harbour1.kka"));
    ASSERT_EQ(table.size(), 200u);
    for (const std::string& record : table) {
      const double ratio = std::stod(record.substr(48, 7)), height = std::stod(record.substr(57, 7));
      const double direction = std::stod(record.substr(66, 10));
      EXPECT_NEAR(ratio, 1.0, c.tolerance) << record;
      EXPECT_NEAR(height, ratio * block.height, 2e-4) << record;
      // The direction column is that of the last component run: +30 degrees with three bins over +-45.
      EXPECT_GE(direction, c.lowestDirection) << record;
      EXPECT_LE(direction, c.highestDirection) << record;
    }
  }
}

TEST_F(DriverRun, DivisionBarsMoveAtTheStartOfEachComponent) {
  // Five periods; an even spread over -50..30 in four bins of 20 degrees gives four directions each.
  // Waves of 16 s, so that the 10 m grid carries the shortest component.
  block.period = 16.0f;
  block.splitCount = 5;
  block.smax = 0.0f;
  block.spreadRight = 50.0f;
  block.spreadLeft = 30.0f;
  block.directionDivisions = 4;
  ASSERT_EQ(Run(), 0) << ::testing::PrintToString(Messages());
  std::vector<std::string> outer, inner, counts;
  for (const std::string& entry : ui.progressLog()) {
    if (entry.rfind("solver:pos.outerBar=", 0) == 0) outer.push_back(entry.substr(20));
    if (entry.rfind("solver:pos.innerBar=", 0) == 0) inner.push_back(entry.substr(20));
    if (entry.rfind("solver:outerCount=", 0) == 0) counts.push_back(entry.substr(18));
  }
  EXPECT_EQ(outer, (std::vector<std::string>{"20", "40", "60", "80", "100"}));
  EXPECT_EQ(counts, (std::vector<std::string>{"(  1/  5)", "(  2/  5)", "(  3/  5)", "(  4/  5)", "(  5/  5)"}));
  std::vector<std::string> fourDirections;
  for (int period = 0; period < 5; ++period)
    for (const char* percent : {"25", "50", "75", "100"}) fourDirections.push_back(percent);
  EXPECT_EQ(inner, fourDirections);
}

TEST_F(DriverRun, EndMessageUnlessQuietAndAnyCaseCountRunsOnce) {
  Settle();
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

TEST(DirectionCount, SaysHowManyDirectionsRunAndWhyFewer) {
  const std::string cut = "範囲の端で分割幅の半分に満たない部分は隣の方向に含め";
  const std::string gathered = "エネルギーが 5% に満たない裾の方向はエネルギーを保ったまま外側へ隣とまとめ、平均の波向で計算";
  struct Case {
    const char* name;
    DirectionCounts counts;
    bool done;
    std::string text;
  };
  const Case cases[] = {
      {"every division runs", {20, 20, 20, 20}, false, ""},
      {"an end piece joined", {20, 19, 19, 19}, false, "方向分割 20 のうち 19 方向を計算します(" + cut + "ました)."},
      {"tails gathered", {20, 20, 15, 15}, false, "方向分割 20 のうち 15 方向を計算します(" + gathered + "します)."},
      {"both, at the end over periods",
       {20, 19, 13, 15},
       true,
       "方向分割 20 のうち 周期成分により 13～15 方向を計算しました(" + cut + "、" + gathered + "しました)."},
      {"one period gathered, another not", {20, 20, 17, 20}, true,
       "方向分割 20 のうち 周期成分により 17～20 方向を計算しました(" + gathered + "しました)."},
  };
  for (const Case& c : cases) EXPECT_EQ(DirectionCountText(c.counts, c.done), c.text) << c.name;
}

// A spread of Smax 10 over +-90 degrees in 20 divisions: the box tells each
// period component how many of its directions run, as its count shows them,
// and the end message the fewest and the most.
TEST_F(DriverRun, BoxAndEndTellWhyFewerDirectionsRun) {
  block.period = 16.0f;
  block.splitCount = 3;
  block.smax = 10.0f;
  block.spreadRight = block.spreadLeft = 90.0f;
  block.directionDivisions = 20;
  block.repetitions = 2;
  block.quietEnd = 0;
  ASSERT_EQ(Run(), 0);
  std::vector<int> noted, counted;
  const std::regex note("方向分割 20 のうち ([0-9]+) 方向を計算します\\(.*エネルギーが 5% .*\\)\\.");
  for (const std::string& entry : ui.progressLog()) {
    std::smatch m;
    const std::string text = entry.substr(entry.find('=') + 1);
    if (entry.starts_with("solver:directionNote=") && std::regex_match(text, m, note))
      noted.push_back(std::stoi(m[1]));
    if (entry.starts_with("solver:innerCount=(  1/")) counted.push_back(std::stoi(entry.substr(23)));
  }
  ASSERT_EQ(noted.size(), 3u) << ::testing::PrintToString(ui.progressLog());
  EXPECT_EQ(noted, counted);
  EXPECT_LT(*std::max_element(noted.begin(), noted.end()), 20);
  const auto [fewest, most] = std::minmax_element(noted.begin(), noted.end());
  const std::string range = *fewest == *most ? std::to_string(*most) : Format("周期成分により %d～%d", *fewest, *most);
  ASSERT_FALSE(Messages().empty());
  EXPECT_TRUE(Messages().back().starts_with(kEndMessage + "\n\n方向分割 20 のうち " + range + " 方向を計算しました("))
      << Messages().back();
}

// Water the grid cannot carry becomes shore: the end message says how much of
// it for each period component, and a quiet end leaves the same paragraph for
// the caller in its thread's log (a batch runner tells it). The last row,
// 0.5 m deep, lies below the 1.7 m that 10 m cells carry at 10 s.
TEST_F(DriverRun, TheEndTellsHowMuchWaterBecameShorePerComponent) {
  Settle();
  std::vector<double> nodes(80, 10.0);
  std::fill(nodes.begin() + 70, nodes.end(), 0.5);
  const std::string text = CalText({8, 10, 10.0, 10.0, 10.0, 1.5}, nodes);
  WriteBytes(data / "harbour1.cal", text);
  block.directionDivisions = 1;
  const std::regex note(
      "1格子が1/4波長を超える浅い水域は汀線として計算しました\\(格子間隔 10.00 m\\):"
      "(\n周期 [0-9]+\\.[0-9]{2} s: 水域 80 格子のうち 10 格子){3}");
  block.quietEnd = 0;
  ASSERT_EQ(Run(), 0);
  ASSERT_EQ(Messages().size(), 1u);
  const std::string said = Messages()[0];
  ASSERT_TRUE(said.starts_with(kEndMessage + "\n\n")) << said;
  EXPECT_TRUE(std::regex_match(said.substr(kEndMessage.size() + 2), note)) << said;

  block.quietEnd = 1;
  ThreadMessageLog told;
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(Messages().size(), 1u);
  EXPECT_EQ(told.notes(), std::vector<std::string>{said.substr(kEndMessage.size() + 2)});

  // Without shallow water nothing is added.
  WriteCal(8, 10);
  block.quietEnd = 0;
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(Messages().back(), kEndMessage);
  EXPECT_EQ(told.notes().size(), 1u);

  // Every direction of a period makes the same shore: three directions a
  // period still tell one line a period.
  WriteBytes(data / "harbour1.cal", text);
  block.directionDivisions = 3;
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(Messages().back(), said);
}

// The box shows what the run takes: the work arrays and the wall history,
// a quarter period and two samples more (NSTEPS/4 + 2) of 4 bytes a wall
// cell. A breakwater of three cells in row 4 at the low-j edge has seven
// wall cells: three in front of it and three behind (x walls) and one beyond
// its end (a y wall); 7 cells x 18 samples x 4 bytes = 504 bytes.
TEST_F(DriverRun, MemoryEstimateCountsTheWallHistory) {
  std::vector<double> nodes;
  for (int i = 1; i <= 8; ++i)
    for (int j = 1; j <= 10; ++j) nodes.push_back(i == 4 && j <= 3 ? -99.0 : 10.0);
  WriteBytes(data / "harbour1.cal", CalText({8, 10, 10.0, 10.0, 10.0, 1.5}, nodes));
  // Three periods: at the second the sea before the breakwater is still
  // rising to its standing height (2.39 H over 1.15 H the period before),
  // which the end of a run takes for a blow-up.
  block.repetitions = 3;
  ASSERT_EQ(Run(), 0) << ::testing::PrintToString(Messages());
  EXPECT_EQ(state.WALLCELLS.size(), 7u);
  std::vector<std::string> shown;
  for (const std::string& entry : ui.progressLog())
    if (entry.rfind("solver:memory=", 0) == 0) shown.push_back(entry.substr(14));
  const float bytes = WorkArrayEstimate(18, 20, 3) + 504.0f;
  EXPECT_EQ(shown, std::vector<std::string>{FortranF(bytes / 1024.0f, 9, 1)});
  // The arrays alone would show 0.5 KB less.
  EXPECT_NE(FortranF(WorkArrayEstimate(18, 20, 3) / 1024.0f, 9, 1), FortranF(bytes / 1024.0f, 9, 1));
}

TEST_F(DriverRun, MarkerStaysBusyUntilTheEndMessageIsDismissed) {
  Settle();
  // What the start-up directory holds while the end message is up: the main
  // program must not start another run before the user has dismissed it.
  struct Watch : MessageService {
    DriverRun& run;
    std::string calcDat;
    bool timesWritten = true;
    explicit Watch(DriverRun& r) : run(r) { SetMessageService(this); }
    ~Watch() override { SetMessageService(&run.ui); }
    MsgAnswer Show(const std::string& text, const std::string& caption, MsgButtons b, MsgIcon i) override {
      if (text == kEndMessage) {
        calcDat = run.CalcDat();
        timesWritten = fs::exists(run.home / "TIME.TMP");
      }
      return run.ui.Show(text, caption, b, i);
    }
  } watch(*this);
  block.quietEnd = 0;
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(Messages(), std::vector<std::string>{kEndMessage});
  EXPECT_EQ(watch.calcDat, "1\r\nharbour1\r\n" + CalcFlagOwnerRecord() + "\r\n");
  EXPECT_FALSE(watch.timesWritten);
  EXPECT_EQ(CalcDat(), "0\r\n");
  EXPECT_EQ(CrLfLines(ReadBytes(home / "TIME.TMP")).size(), 4u);
}

TEST_F(DriverRun, ExistingFilesOfAnyCaseAreReplaced) {
  fs::rename(data / "harbour1.cal", data / "harbour1.CAL");
  WriteBytes(data / "harbour1.KKA", "old\r\n");
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(CrLfLines(ReadBytes(data / "harbour1.KKA")).size(), 80u);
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
  EXPECT_EQ(question.seen, "1\r\nharbour1\r\n" + CalcFlagOwnerRecord() + "\r\n");
  EXPECT_EQ(Messages(), std::vector<std::string>{"処理を中断しますか？"});
  EXPECT_EQ(CalcDat(), "0\r\n");
  EXPECT_TRUE(Exists("harbour1.elm"));
  EXPECT_FALSE(Exists("harbour1.kka"));
  EXPECT_FALSE(fs::exists(home / "TIME.TMP"));
  EXPECT_FALSE(state.CALGRID.Reserved());
}

TEST_F(DriverRun, JapaneseDataSetNameIsMarkedInCodePage932) {
  base = "港湾1";
  block.baseName = base.c_str();
  block.baseNameLength = static_cast<int>(base.size());
  fs::rename(data / "harbour1.cal", data / "港湾1.cal");
  ui.CancelAfterPolls(0);
  ui.Answer(MsgAnswer::Yes);
  StopQuestion question(ui, home / "CALC.DAT");
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(question.seen, "1\r\n" + ToCp932("港湾1").bytes() + "\r\n" + CalcFlagOwnerRecord() + "\r\n");
  const auto log = ui.progressLog();
  EXPECT_NE(std::find(log.begin(), log.end(), "solver:title=不規則波計算中 - 港湾1"), log.end());
  EXPECT_TRUE(Exists("港湾1.elm"));
}

TEST_F(DriverRun, DeclinedCancelGoesOn) {
  ui.CancelAfterPolls(2);
  ui.Answer(MsgAnswer::No);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Messages(), std::vector<std::string>{"処理を中断しますか？"});
  EXPECT_TRUE(Exists("harbour1.kka"));
  EXPECT_TRUE(ui.Problems().empty());
}

TEST_F(DriverRun, SetUpFailureOfALaterComponentStopsWithItsOwnMessage) {
  // 14 steps a period: the time step of the 5.42 s and 8.99 s components fits a
  // 10 m grid in 10 m of water, that of the 11.58 s component (0.83 s) does not.
  block.stepsPerPeriod = 14;
  block.directionDivisions = 1;
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(Messages(), std::vector<std::string>{"ΔtがＸ方向の格子間隔を満足していません."});
  EXPECT_EQ(CalcDat(), "0\r\n");
  EXPECT_EQ(CrLfLines(ReadBytes(data / "harbour1.elm")).size(), 13u);
  EXPECT_FALSE(Exists("harbour1.kka"));
  EXPECT_FALSE(fs::exists(home / "TIME.TMP"));
  EXPECT_FALSE(state.CALGRID.Reserved());
  EXPECT_EQ(state.TCOMP, state.PERIODS[3]);
}

TEST_F(DriverRun, ProgressBoxThatCannotBeShownStopsTheRun) {
  struct NoWindows : ProgressService {
    std::unique_ptr<ProgressBox> Open(const std::string&) override { return nullptr; }
  } noWindows;
  SetProgressService(&noWindows);
  EXPECT_EQ(Run(), 1);
  SetProgressService(&ui);
  EXPECT_EQ(Messages(), std::vector<std::string>{"ダイアログの生成に失敗しました."});
  EXPECT_EQ(CalcDat(), "0\r\n");
  EXPECT_FALSE(Exists("harbour1.elm"));
  EXPECT_FALSE(state.CALGRID.Reserved());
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
  // A .cal of 80 x 100 nodes for a block of 8 x 10: it was read past the arrays.
  struct Case {
    const char* name;
    int calRows, calColumns, blockRows, blockColumns;
  };
  const Case cases[] = {
      {"header larger than the block", 80, 100, 8, 10},
      {"header smaller than the block", 7, 10, 8, 10},
      {"block counts zero", 8, 10, 0, 0},
      {"block counts negative", 8, 10, -8, -10},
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
  EXPECT_EQ(CalcDat(), "1\r\nother\r\n" + CalcFlagOwnerRecord() + "\r\n");
  EXPECT_FALSE(Exists("harbour1.elm"));
  EXPECT_FALSE(state.CALGRID.Reserved());
}

TEST_F(DriverRun, FilesThatCannotBeWrittenEndTheRunWithResultOne) {
  // A directory in the way of each file; it used to end with result 0. TIME.TMP
  // is written once the end message is dismissed, so its error follows that.
  struct Case {
    const char* name;
    fs::path (*obstacle)(const DriverRun&);
    std::vector<std::string> messages;
    bool marker;
  };
  const Case cases[] = {
      {"summary", [](const DriverRun& r) { return r.data / "harbour1.elm"; }, {"計算条件ファイル(.ELM)に書き込めません."},
       true},
      {"result table", [](const DriverRun& r) { return r.data / "harbour1.kka"; },
       {"計算結果ファイル(.KKA)に書き込めません."}, true},
      {"times", [](const DriverRun& r) { return r.home / "TIME.TMP"; }, {kEndMessage, "TIME.TMP に書き込めません."},
       true},
      {"busy marker", [](const DriverRun& r) { return r.home / "CALC.DAT"; }, {"CALC.DAT に書き込めません."}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedUi local;
    SetUp();
    Settle();
    block.quietEnd = 0;
    fs::remove(c.obstacle(*this));
    fs::create_directory(c.obstacle(*this));
    EXPECT_EQ(Run(), 1);
    std::vector<std::string> texts;
    for (const auto& m : local.messages()) texts.push_back(m.text);
    EXPECT_EQ(texts, c.messages);
    if (c.marker) {
      EXPECT_EQ(CalcDat(), "0\r\n");
    }
    EXPECT_FALSE(state.CALGRID.Reserved());
    fs::remove_all(c.obstacle(*this));
  }
}

// A run whose table held asterisks where its heights did not fit used to end
// normally ("処理は正常終了しました") and replace the previous table with it.
TEST_F(DriverRun, ATableThatDoesNotFitItsFieldsIsADivergenceAndNoResult) {
  WriteBytes(data / "harbour1.kka", "previous\r\n");
  block.quietEnd = 0;
  SolverRun run(state, block);
  ASSERT_TRUE(run.Start(1));
  EXPECT_EQ(run.Finish([](std::ostream& out) {
    out << "  ******* (the writer found a value that does not fit)\r\n";
    return false;
  }),
            1);
  EXPECT_EQ(Messages(), std::vector<std::string>{"計算が発散しました. 時間間隔Δtを小さくして計算し直してください."});
  EXPECT_EQ(ReadBytes(data / "harbour1.kka"), "previous\r\n");
  EXPECT_FALSE(fs::exists(home / "TIME.TMP"));
  EXPECT_EQ(CalcDat(), "0\r\n");
  EXPECT_FALSE(state.CALGRID.Reserved());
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
  // The library's state is its own: the copy of the core in this program was never touched.
  EXPECT_EQ(ModuleState().NXA, 0);
  dlclose(lib);
}

using testing::HeldQuestion;

TEST_F(DriverRun, SecondCallIntoABusyLibraryIsRefused) {
  // Another start-up directory, so CALC.DAT does not stand in the way: a second
  // call used to free the arrays of the run in progress.
  void* lib = dlopen(BREL_IRGBRELT_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  auto entry = reinterpret_cast<int (*)(const SolverParamBlock*)>(dlsym(lib, "IRGBRELT"));
  const fs::path otherHome = root / "home2";
  fs::create_directories(otherHome);
  const std::string otherHomeDir = otherHome.string();
  SolverParamBlock other = block;
  other.startupDirectory = otherHomeDir.c_str();
  other.startupDirectoryLength = static_cast<int>(otherHomeDir.size());

  ui.CancelAfterPolls(0);
  ui.Answer(MsgAnswer::Ok);  // the refusal, shown while the question waits
  ui.Answer(MsgAnswer::No);
  int firstResult = -1;
  {
    HeldQuestion question(ui);
    std::thread run([&] { firstResult = entry(&block); });
    {
      std::unique_lock lock(question.mutex);
      question.changed.wait(lock, [&] { return question.asked; });
    }
    EXPECT_EQ(entry(&other), 1);
    {
      std::lock_guard lock(question.mutex);
      question.released = true;
    }
    question.changed.notify_all();
    run.join();
  }
  EXPECT_EQ(firstResult, 0);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"このライブラリでは他の波浪計算が実行中です.", "処理を中断しますか？"}));
  EXPECT_EQ(CrLfLines(ReadBytes(data / "harbour1.kka")).size(), 80u);
  EXPECT_FALSE(fs::exists(otherHome / "CALC.DAT"));
  dlclose(lib);
}

TEST_F(DriverRun, TwoLibrariesInOneProcessKeepTheirOwnState) {
  // A second copy of the library stands for a second solver library: both carry the core.
  const fs::path copy = root / "second_library.so";
  fs::copy_file(BREL_IRGBRELT_PATH, copy);
  void* first = dlopen(BREL_IRGBRELT_PATH, RTLD_NOW | RTLD_GLOBAL);
  void* second = dlopen(copy.c_str(), RTLD_NOW | RTLD_GLOBAL);
  ASSERT_NE(first, nullptr) << dlerror();
  ASSERT_NE(second, nullptr) << dlerror();
  auto entryFirst = reinterpret_cast<int (*)(const SolverParamBlock*)>(dlsym(first, "IRGBRELT"));
  auto entrySecond = reinterpret_cast<int (*)(const SolverParamBlock*)>(dlsym(second, "IRGBRELT"));
  ASSERT_NE(entryFirst, entrySecond);

  // The second data set: 8 x 9 nodes, its own start-up directory.
  const fs::path otherHome = root / "home2";
  fs::create_directories(otherHome);
  const std::string otherHomeDir = otherHome.string(), otherBase = "bay";
  WriteCal(8, 9, "bay.cal");
  SolverParamBlock other = block;
  testing::NameDataSet(other, dataDir, otherBase, otherHomeDir);
  other.gridColumns = 9;

  // The first run stops at its first stop question and waits there, arrays
  // reserved, while the second library runs a whole computation.
  ui.CancelAfterPolls(0);
  ui.Answer(MsgAnswer::No);
  HeldQuestion question(ui);
  int firstResult = -1;
  std::thread run([&] { firstResult = entryFirst(&block); });
  {
    std::unique_lock lock(question.mutex);
    question.changed.wait(lock, [&] { return question.asked; });
  }
  EXPECT_EQ(entrySecond(&other), 0);
  {
    std::lock_guard lock(question.mutex);
    question.released = true;
  }
  question.changed.notify_all();
  run.join();
  EXPECT_EQ(firstResult, 0);
  EXPECT_EQ(CrLfLines(ReadBytes(data / "harbour1.kka")).size(), 80u);
  EXPECT_EQ(CrLfLines(ReadBytes(data / "bay.kka")).size(), 72u);
  EXPECT_EQ(CalcDat(), "0\r\n");
  EXPECT_EQ(ReadBytes(otherHome / "CALC.DAT"), "0\r\n");
  dlclose(second);
  dlclose(first);
}
#endif

}  // namespace
}  // namespace brel::solver
