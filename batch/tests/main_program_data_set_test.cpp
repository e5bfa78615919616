// The batch reads the data sets exactly as the main program writes them, and the
// main program takes up the results of a batch run.
#include <gtest/gtest.h>

#include <sstream>

#include "batch/batch_runner.h"
#include "main/compute/linked_solvers.h"
#include "main/compute/pitch_advice.h"
#include "batch/tests/batch_support.h"
#include "main/compute/wave_computation.h"
#include "main/compute/wave_formulas.h"
#include "platform/numbers.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "solver/result_files.h"

namespace {

namespace fs = std::filesystem;
using batch_testing::ReadBytes;
using batch_testing::StubSolvers;
using batch_testing::WriteBytes;

// A project "flat" over a flat bed 10 m deep, 20 x 10 nodes 10 m apart, whose
// conditions differ from every default of the data-set reader.
struct MainProgramDataSet : ::testing::Test {
  fs::path root, home;
  DocumentContext context;
  std::unique_ptr<CBrel_WinDoc> doc;
  brel::ScriptedUi ui;

  void SetUp() override {
    root = batch_testing::ScratchDirectory();
    home = root / "home";
    fs::create_directories(home);
    WriteBytes(home / "CALC.DAT", "0\r\n");
    context.startupDirectory = home;
    doc = std::make_unique<CBrel_WinDoc>(context);
    doc->SetPathName((root / "flat.zvk").string());
    CBrel_Inf& inf = doc->m_Inf;
    inf.m_nWaveModel = 2;
    inf.m_dWaveHeight = 1.234;
    inf.m_dWavePeriod = 10.0;
    inf.m_dDesignTide = 0.0;
    inf.m_dDeepGroundHeight = -10.0;
    inf.m_nRepetitions = 10;
    inf.m_nTimeStepIndex = 12;  // 64 steps a period
    inf.m_nPeriodDivisions = 3;
    inf.m_nDirectionDivisions = 1;
    inf.m_dSmax = 25.0;
    inf.m_dSpreadRight = 45.0;
    inf.m_dSpreadLeft = 30.0;
    inf.m_nSuperposeOrder = 1;
    inf.m_nFullReflection = 1;
    inf.m_nEdgeColumnLand = 0;
    inf.m_strRemarks = brel::ToCp932("平坦な港\r\n第2案");
    inf.m_nCalcState = 1;
    doc->m_CalArea.SetPitch(10.0);
    CDigitalMap& map = doc->m_DigitalMap;
    map.SetRowCount(20);
    map.SetColumnCount(10);
    map.SetPitch(10.0);
    map.SetNodeCount(200);
    map.AllocNodesAndGrids();
    map.AllocBoundaries();
    for (int n = 0; n < 200; ++n) {
      CCalValue node;
      node.SetDepth(10.0f);
      map.SetNode(n, node);
      map.SetNodeIndex(n / 10, n % 10, n);
    }
  }
};

TEST_F(MainProgramDataSet, EveryValueTheMainProgramWritesIsReadBack) {
  CWaveComputation commands(*doc, home, SolverEntries{});
  ui.Answer(brel::MsgAnswer::Yes);  // fewer period divisions than advised
  ASSERT_EQ(commands.OnMakeContinuousData(), 0);
  ASSERT_EQ(ReadBytes(root / "flat.pnz").substr(0, 1), "\"");

  CBatchRunner runner(home, SolverEntries{});
  ASSERT_EQ(runner.LoadPnzFiles({root / "flat.pnz"}), 1);
  const PnzDataSet& read = runner.Entries()[0].data;
  EXPECT_EQ(runner.Entries()[0].TitleText(), "平坦な港  第2案");
  EXPECT_EQ(read.solverType, 2);
  EXPECT_EQ(read.continuousMark, 1);
  const SolverParamBlock c = read.Conditions();
  EXPECT_EQ(c.gridRows, 20);
  EXPECT_EQ(c.gridColumns, 10);
  EXPECT_EQ(c.caseCount, 1);
  EXPECT_EQ(c.repetitions, 10);
  EXPECT_EQ(c.stepsPerPeriod, 64);
  EXPECT_EQ(c.resultLayout, 0);
  EXPECT_EQ(c.principalDirection, 0.0f);
  EXPECT_EQ(c.period, 10.0f);
  EXPECT_EQ(c.height, 1.234f);
  EXPECT_EQ(c.directionDivisions, 1);
  EXPECT_EQ(c.smax, 25.0f);
  EXPECT_EQ(c.spreadRight, 45.0f);
  EXPECT_EQ(c.spreadLeft, 30.0f);
  EXPECT_EQ(c.splitCount, 3);
  EXPECT_EQ(c.periodOrder, 1);
  EXPECT_EQ(c.fullReflection, 1);
}

// The batch ran what the window refuses: a data set with 4 steps a period
// (made by hand, or by a version with a smaller least step) ran, blew up and
// stopped the batch. The window's checks now come first, with the window's
// message: the data set the window wrote at its least step, then changed to
// fewer steps a period or to no incident height, is refused before anything of
// it is touched; at the least it runs.
TEST_F(MainProgramDataSet, TheBatchRefusesWhatTheWindowRefusesInTheWindowsWords) {
  CWaveComputation commands(*doc, home, SolverEntries{});
  const int least = LeastStepIndex(doc->m_Inf, doc->m_CalArea);
  ASSERT_GT(least, 2) << "4 steps a period is below the least";
  doc->m_Inf.m_nTimeStepIndex = least;
  ui.Answer(brel::MsgAnswer::Yes);  // fewer period divisions than advised
  ASSERT_EQ(commands.WriteCalcData(CWaveComputation::kContinuous, commands.SplitCount()), 0);
  const std::string written = ReadBytes(root / "flat.pnz");
  // What the window says of the project with one step less, and with no height.
  const auto windowSays = [&](CBrel_Inf inf) {
    std::swap(inf, doc->m_Inf);
    ui.Answer(brel::MsgAnswer::Yes);
    EXPECT_EQ(commands.WriteCalcData(CWaveComputation::kContinuous, commands.SplitCount()), -1);
    std::swap(inf, doc->m_Inf);
    return ui.messages().back().text;
  };
  CBrel_Inf fewer = doc->m_Inf, flat = doc->m_Inf;
  fewer.m_nTimeStepIndex = least - 1;
  flat.m_dWaveHeight = 0.0;
  const std::string fewerSteps = windowSays(fewer), noHeight = windowSays(flat);
  EXPECT_TRUE(fewerSteps.starts_with("Δｔ算出用ﾊﾟﾗﾒｰﾀが不正です。")) << fewerSteps;
  EXPECT_EQ(noHeight, "入射波高値が不正です。");

  // The data set's line 6 (steps a period) or line 10 (height) changed.
  const auto withLine = [&](int number, const std::string& text) {
    std::istringstream in(written);
    std::string bytes, line;
    for (int k = 1; std::getline(in, line); ++k) bytes += (k == number ? text + "\r" : line) + "\n";
    return bytes;
  };
  const auto steps = [](int index) { return brel::Format("%10d", StepList[static_cast<std::size_t>(index)]); };
  struct Case {
    const char* what;
    std::string pnz;
    std::string refusal;  // empty: it runs
  };
  const Case cases[] = {
      // No earlier version accepted 4: the refusal without the note on the raised least.
      {"4 steps a period", withLine(6, "         4"), fewerSteps.substr(0, fewerSteps.find("\n\n"))},
      {"one step below the least", withLine(6, steps(least - 1)), fewerSteps},
      {"no height", withLine(10, "     0.000"), noHeight},
      {"at the least", written, ""},
      // Values the window never writes used to run: a library type of 7 (as
      // the period library), 100000 cases; a step outside the step list was
      // taken as the entry below it and named so ("保存されている 25" for 31).
      {"library type 7", withLine(2, "7"),
       "計算方法(2行目)に保存されている 7 は、Brel_Win が書くことのない値です（0、1、2 のどれか）。"},
      {"100000 cases", withLine(4, "100000"),
       "ケース数(4行目)に保存されている 100000 は、Brel_Win が書くことのない値です（いつも 1）。"},
      {"31 steps a period", withLine(6, "        31"),
       "Δｔ算出用ﾊﾟﾗﾒｰﾀ(6行目)に保存されている 31 は、Brel_Win が書くことのない値です（時間条件の一覧にある値）。"},
      {"a result layout of 1", withLine(7, "1"),
       "計算結果の形式(7行目)に保存されている 1 は、Brel_Win が書くことのない値です（いつも 0）。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(root / "flat.pnz", c.pnz);
    WriteBytes(root / "flat.kka", "previous\r\n");
    fs::remove(root / "flat.yno");
    StubSolvers::Reset();
    CBatchRunner runner(home, StubSolvers::All());
    ASSERT_EQ(runner.LoadPnzFiles({root / "flat.pnz"}), 1);
    runner.StartBatch();
    while (runner.BatchOn()) runner.RunNextBatchEntry();
    if (c.refusal.empty()) {
      EXPECT_EQ(StubSolvers::calls.size(), 1u);
      EXPECT_STREQ(RowStateText(runner.Entries()[0].state), "終了");
      continue;
    }
    EXPECT_TRUE(StubSolvers::calls.empty());
    EXPECT_STREQ(RowStateText(runner.Entries()[0].state), "中断");
    EXPECT_EQ(ui.messages().back().text,
              "連続計算を中断しました。\n終了：0件　中断：1件　待ち：0件\n\n" + (root / "flat.pnz").string() +
                  " で中断しました。\n" + c.refusal +
                  "\nBrel_Win で条件を直し、連続計算用ﾃﾞｰﾀ作成 でデータを作り直してください。");
    EXPECT_EQ(ReadBytes(root / "flat.kka"), "previous\r\n");
    EXPECT_FALSE(fs::exists(root / "flat.yno"));
  }
}

// The window takes the least step from the depth typed into the project
// (design tide less the deepest ground height), the batch took it from the
// grid's deepest water: where the grid is deeper (T 8 s, ΔX 2.5 m: 12.5 m
// typed, 15 m in the grid) the batch refused a data set the window wrote and
// ran, asking for more steps than the window's dialog showed. Both take it
// from the same depth now; a data set with no project beside it still takes
// the grid's.
TEST_F(MainProgramDataSet, TheBatchTakesTheLeastStepFromTheDepthTheWindowTakesItFrom) {
  CBrel_Inf& inf = doc->m_Inf;
  inf.m_nWaveModel = 0;  // a regular wave: the step is the incident period's
  inf.m_dWavePeriod = 8.0;
  inf.m_dDeepGroundHeight = -12.5;
  doc->m_CalArea.SetPitch(2.5);
  doc->m_DigitalMap.SetPitch(2.5);
  for (int n = 0; n < 200; ++n) {
    CCalValue node = doc->m_DigitalMap.GetNode(n);
    node.SetDepth(15.0f);  // deeper than the record says
    doc->m_DigitalMap.SetNode(n, node);
  }
  const int typed = LeastStepIndex(inf, doc->m_CalArea);
  CBrel_Inf gridDepth = inf;
  gridDepth.m_dDeepGroundHeight = -15.0;
  const int deepest = LeastStepIndex(gridDepth, doc->m_CalArea);
  ASSERT_LT(typed, deepest) << "the grid's depth must ask for more steps";
  inf.m_nTimeStepIndex = typed;
  CWaveComputation commands(*doc, home, SolverEntries{});
  ASSERT_EQ(commands.WriteCalcData(CWaveComputation::kContinuous, commands.SplitCount()), 0);

  for (const bool projectBeside : {true, false}) {
    SCOPED_TRACE(projectBeside ? "the project beside" : "the data set alone");
    if (!projectBeside) fs::rename(root / "flat.zvk", root / "elsewhere.zvk");
    StubSolvers::Reset();
    CBatchRunner runner(home, StubSolvers::All());
    ASSERT_EQ(runner.LoadPnzFiles({root / "flat.pnz"}), 1);
    runner.StartBatch();
    while (runner.BatchOn()) runner.RunNextBatchEntry();
    EXPECT_EQ(StubSolvers::calls.size(), projectBeside ? 1u : 0u);
    if (!projectBeside) {
      EXPECT_NE(ui.messages().back().text.find(brel::Format(
                    "設定 > 時間条件 で %d 以上を選んでください。", StepList[static_cast<std::size_t>(deepest)])),
                std::string::npos)
          << ui.messages().back().text;
    }
  }
}

// The whole way for each wave model whose library is linked: the main program
// writes the data set, the batch computes it quietly, the main program imports
// the result.
TEST_F(MainProgramDataSet, BatchRunsOfTheRealLibrariesAreImportedByTheMainProgram) {
  const SolverEntries linked = LinkedSolvers();
  struct Case {
    int model;
    SolverEntry library;
    bool flatBedKeepsTheHeight;  // the ratio is the incident height's share
  };
  const Case cases[] = {{0, linked.regular, true}, {1, linked.irregularH, false}, {2, linked.irregularT, true}};
  doc->m_Inf.m_dSpreadLeft = 45.0;  // the one direction bin runs straight along X
  doc->m_Inf.m_nHeightDivisions = 3;
  doc->m_Inf.m_nRepetitions = 60;   // long enough for every component to settle: the run has nothing to tell (at 40 the 5.42 s component still changed by 0.022 a period)
  for (const Case& c : cases) {
    if (!c.library) continue;
    SCOPED_TRACE(c.model);
    doc->m_Inf.m_nWaveModel = c.model;
    CWaveComputation commands(*doc, home, SolverEntries{});
    if (c.model != 0) ui.Answer(brel::MsgAnswer::Yes);  // fewer divisions than advised
    ASSERT_EQ(commands.WriteCalcData(CWaveComputation::kContinuous, commands.SplitCount()), 0);
    const size_t asked = ui.messages().size();

    CBatchRunner runner(home, linked);
    ASSERT_EQ(runner.LoadPnzFiles({root / "flat.pnz"}), 1);
    runner.StartBatch();
    while (runner.BatchOn()) runner.RunNextBatchEntry();
    EXPECT_STREQ(RowStateText(runner.Entries()[0].state), "終了");
    // Only the batch's end: no message from the library, no refusal of the
    // data set the window wrote.
    ASSERT_EQ(ui.messages().size(), asked + 1) << ui.messages().back().text;
    EXPECT_EQ(ui.messages().back().text, "連続計算が終了しました。\n終了：1件　中断：0件　待ち：0件");
    EXPECT_EQ(ReadBytes(home / "CALC.DAT"), "0\r\n");
    // The same marker as the main program's own runs write: "2", then the table.
    EXPECT_TRUE(ReadBytes(root / "flat.yno").starts_with("2\r\n"));
    EXPECT_EQ(CheckResultMarker(root, "flat"), ResultMarker::kVouches);

    ASSERT_EQ(commands.ImportWaveResults(), 0);
    EXPECT_FALSE(fs::exists(root / "flat.yno"));
    EXPECT_EQ(doc->m_Inf.m_nCalcState, 3);
    if (!c.flatBedKeepsTheHeight) continue;
    // Over a flat bed every component keeps the incident height, up to the
    // scheme's few per cent.
    const CDigitalMap& map = doc->m_DigitalMap;
    for (int n = 0; n < 200; ++n) EXPECT_NEAR(map.GetNode(n).GetResult(0, 0.0), 1.0, 0.07) << n;
  }
}

}  // namespace
