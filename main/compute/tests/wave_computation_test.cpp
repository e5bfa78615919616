#include "main/compute/wave_computation.h"

#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <fcntl.h>
#include <optional>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include "batch/batch_runner.h"
#include "main/compute/calc_dialogs.h"
#include "platform/numbers.h"
#include "platform/files.h"
#include "platform/project_lock.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "solver/param_block.h"
#include "solver/result_files.h"
#include "testsupport/killed_program.h"
#include "testsupport/small_disk.h"

namespace fs = std::filesystem;
using brel::MsgAnswer;

namespace {

std::string ReadFile(const fs::path& p) { return brel::ReadFileBytes(p).value_or(""); }

void WriteFile(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// One result-table record as the solver writes it.
std::string KkaRecord(double x, double y, double bed, double ratio, double height, double direction) {
  return "  " + brel::FortranF(x, 16, 3) + "  " + brel::FortranF(y, 16, 3) + "  " + brel::FortranF(bed, 8, 3) + "  " +
         brel::FortranF(ratio, 7, 4) + "  " + brel::FortranF(height, 7, 4) + "  " + brel::FortranF(direction, 10, 4) +
         "\r\n";
}

// The stub solver: waits until released, then writes a result table whose ratio
// at record k is 0.1 * (k + 1).
struct StubSolver {
  static inline std::atomic<bool> release{false};
  static inline std::atomic<int> calls{0};
  static int Entry(const SolverParamBlock* block) {
    ++calls;
    while (!release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::string table;
    int k = 0;
    for (int i = 0; i < block->gridRows; ++i)
      for (int j = 0; j < block->gridColumns; ++j, ++k)
        table += KkaRecord(i * 5.0, j * 5.0, -1.0, 0.1 * (k + 1), 0.2 * (k + 1), 0.0);
    WriteFile(fs::path(std::string(block->dataDirectory)) / (std::string(block->baseName) + ".KKA"), table);
    return 0;
  }
};

class WaveComputationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("brel-wc-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "home");
    context_.startupDirectory = dir_ / "home";
    WriteFile(dir_ / "home" / "CALC.DAT", "0\r\n");
    doc_ = std::make_unique<CBrel_WinDoc>(context_);
    Populate(*doc_);
    doc_->SetPathName((dir_ / "port.zvk").string());
    StubSolver::release = true;
    StubSolver::calls = 0;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // A 3-row, 4-column map: row 0 (bottom) all water, row 1 with a boundary node
  // of reflection kind 2 in column 3 and land in column 2, row 2 water.
  static void Populate(CBrel_WinDoc& doc) {
    CBrel_Inf& inf = doc.m_Inf;
    inf.m_nWaveModel = 2;
    inf.m_dWaveHeight = 1.5;
    inf.m_dWavePeriod = 8.0;
    inf.m_dDesignTide = 0.0;
    inf.m_dDeepGroundHeight = -10.0;
    inf.m_nRepetitions = 10;
    inf.m_nTimeStepIndex = 27;
    inf.m_nPeriodDivisions = 5;
    inf.m_dSmax = 10.0;
    inf.m_dReflectivity[2] = 0.3;
    inf.m_strRemarks = brel::ToCp932("テスト\r\n港");
    inf.m_nCalcState = 1;
    doc.m_CalArea.SetPitch(5.0);
    CDigitalMap& map = doc.m_DigitalMap;
    map.SetRowCount(3);
    map.SetColumnCount(4);
    map.SetPitch(5.0);
    map.SetNodeCount(10);
    map.AllocNodesAndGrids();
    map.SetBoundaryCount(1);
    map.AllocBoundaries();
    int n = 0;
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 4; ++c) {
        if (r == 1 && c >= 2) continue;
        CCalValue v;
        v.SetDepth(static_cast<float>(r * 10 + c) + 0.25f);
        map.SetNode(n, v);
        map.SetNodeIndex(r, c, n++);
      }
    CBndValue b;
    b.SetReflectKind(2);
    map.SetBoundary(0, b);
    map.SetNodeBoundary(1, 3, 0);
  }

  CWaveComputation Commands() {
    return CWaveComputation(*doc_, context_.startupDirectory, SolverEntries{nullptr, nullptr, &StubSolver::Entry});
  }
  // The conditions the project computes with, as the marker of a run of them
  // vouches for them.
  std::uint64_t Conditions() { return Commands().ProjectConditions().value(); }

  fs::path dir_;
  DocumentContext context_;
  std::unique_ptr<CBrel_WinDoc> doc_;
};

TEST_F(WaveComputationTest, SolverInputAndDataSetFiles) {
  brel::ScriptedUi ui;
  auto commands = Commands();
  ASSERT_EQ(commands.WriteCalcData(CWaveComputation::kNormal, 5), 0);
  // Counts, pitch twice, T and H, an empty line; then rows from the top:
  // row 2 water, row 1 water, water, land, boundary (-100 x 0.3), row 0 water.
  EXPECT_EQ(ReadFile(dir_ / "port.cal"),
            "    3    4\r\n"
            "     5.000     5.000\r\n"
            "     8.000     1.500\r\n"
            "\r\n"
            "    20.250\r\n    21.250\r\n    22.250\r\n    23.250\r\n"
            "    10.250\r\n    11.250\r\n -9999.000\r\n   -30.000\r\n"
            "     0.250\r\n     1.250\r\n     2.250\r\n     3.250\r\n");
  EXPECT_EQ(ReadFile(dir_ / "port.pnz"),
            "\"" + brel::ToCp932("テスト  港").bytes() + "\"\r\n"
            "2\r\n"
            "    3,    4\r\n"
            "1\r\n"
            "        10\r\n"
            "       800\r\n"
            "0\r\n"
            "      0.00\r\n"
            "      8.00\r\n"
            "     1.500\r\n"
            "        20\r\n"
            "     10.00\r\n"
            "      90.0,      90.0\r\n"
            "         5\r\n"
            "0\r\n"
            "    0\r\n"
            "    0\r\n");
  EXPECT_TRUE(fs::exists(dir_ / "port.zvk"));  // saved after writing
  EXPECT_EQ(doc_->m_DigitalMap.GetWaveHeight(), 1.5);

  doc_->m_Inf.m_nEdgeColumnLand = 1;
  doc_->m_Inf.m_dReflectivity[2] = 0.0;
  ASSERT_EQ(commands.WriteCalcData(CWaveComputation::kContinuous, 5), 0);
  const std::string cal = ReadFile(dir_ / "port.cal");
  EXPECT_NE(cal.find("     0.000\r\n    11.250\r\n -9999.000\r\n     0.000\r\n"), std::string::npos);
  EXPECT_NE(cal.find("     0.000\r\n    21.250\r\n    22.250\r\n     0.000\r\n"), std::string::npos);
  EXPECT_TRUE(ReadFile(dir_ / "port.pnz").ends_with("    1\r\n"));

  doc_->m_Inf.m_nEdgeColumnLand = 0;
  ASSERT_EQ(commands.WriteCalcData(CWaveComputation::kTest, 1), 0);
  EXPECT_NE(ReadFile(context_.startupDirectory / "test.cal").find("    -0.000\r\n"), std::string::npos);
  EXPECT_TRUE(ui.Problems().empty());
}

// The batch runner opens the .pnz by name: the message says which file it is.
TEST_F(WaveComputationTest, ContinuousDataMessageNamesItsFile) {
  brel::ScriptedUi ui;
  auto commands = Commands();
  ASSERT_EQ(commands.OnMakeContinuousData(), 0);
  const fs::path pnz = fs::absolute(dir_ / "port.pnz");
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages()[0].text, "連続計算用にＰＮＺデータを作成しました\n" + pnz.string());
  EXPECT_EQ(ui.messages()[0].caption, "ＣＡＬデータ作成");
  EXPECT_TRUE(fs::exists(pnz));
  EXPECT_TRUE(ui.Problems().empty());
}

TEST_F(WaveComputationTest, EachRefusalWritesNothing) {
  struct Row {
    const char* message;
    std::function<void(CBrel_WinDoc&)> spoil;
    MsgAnswer answer = MsgAnswer::Ok;
  } rows[] = {
      {"データファイルを保存してください。", [](CBrel_WinDoc& d) { d.SetPathName(kUntitledPath); }},
      {"水深計算を行ってください。", [](CBrel_WinDoc& d) { d.m_Inf.m_nCalcState = 0; }},
      {"入射波高値が不正です。", [](CBrel_WinDoc& d) { d.m_Inf.m_dWaveHeight = 0.00009; }},
      {"入射波周期が不正です。", [](CBrel_WinDoc& d) { d.m_Inf.m_dWavePeriod = 0.0; }},
      // Used to run to a normal end with a table of asterisks.
      {"Smaxが不正です。", [](CBrel_WinDoc& d) { d.m_Inf.m_dSmax = std::nan(""); }},
      {"波高分割数が推奨値(100)以下です。このまま続けますか？",
       [](CBrel_WinDoc& d) { d.m_Inf.m_nWaveModel = 1; d.m_Inf.m_nHeightDivisions = 99; }, MsgAnswer::No},
      {"周期分割数が推奨値(5)以下です。このまま続けますか？", [](CBrel_WinDoc& d) { d.m_Inf.m_nPeriodDivisions = 4; },
       MsgAnswer::No},
      {"定常解までの繰り返し数が不正です。", [](CBrel_WinDoc& d) { d.m_Inf.m_nRepetitions = 0; }},
      {"Δｔ算出用ﾊﾟﾗﾒｰﾀが不正です。", [](CBrel_WinDoc& d) { d.m_Inf.m_nTimeStepIndex = 3; }},
      {"Δｔ算出用ﾊﾟﾗﾒｰﾀが不正です。", [](CBrel_WinDoc& d) { d.m_Inf.m_nTimeStepIndex = 28; }},
      {"反射率の種類が不正な境界があります。", [](CBrel_WinDoc& d) {
         CBndValue b = d.m_DigitalMap.GetBoundary(0);
         b.SetReflectKind(12);
         d.m_DigitalMap.SetBoundary(0, b);
       }},
  };
  for (const Row& row : rows) {
    Populate(*doc_);
    doc_->SetPathName((dir_ / "port.zvk").string());
    row.spoil(*doc_);
    brel::ScriptedUi ui;
    if (row.answer != MsgAnswer::Ok) ui.Answer(row.answer);
    auto commands = Commands();
    EXPECT_EQ(commands.WriteCalcData(CWaveComputation::kNormal, 5), -1) << row.message;
    ASSERT_EQ(ui.messages().size(), 1u) << row.message;
    // A message may go on to say where to mend the value.
    EXPECT_TRUE(ui.messages()[0].text.starts_with(row.message)) << ui.messages()[0].text;
    EXPECT_TRUE(ui.Problems().empty());
    EXPECT_FALSE(fs::exists(dir_ / "port.cal")) << row.message;
    EXPECT_FALSE(fs::exists(dir_ / "port.pnz")) << row.message;
    EXPECT_FALSE(fs::exists(dir_ / "port.zvk")) << row.message;
  }
  // The questions asked and answered Yes go on.
  brel::ScriptedUi ui;
  Populate(*doc_);
  doc_->m_Inf.m_nPeriodDivisions = 4;
  doc_->m_Inf.m_nTimeStepIndex = 27;
  ui.Answer(MsgAnswer::Yes);
  auto commands = Commands();
  EXPECT_EQ(commands.WriteCalcData(CWaveComputation::kNormal, 5), 0);
}

// A project named with a newline ran to a normal end, and then its own marker
// (the name on a line of its own) was refused, at every opening too: its
// results could never be read in. The run and the continuous data refuse such
// a name before anything is written, naming the character; the test run,
// whose data set is "test", still runs.
TEST_F(WaveComputationTest, ANameTheMarkerCannotHoldIsRefusedBeforeAnythingIsWritten) {
  doc_->SetPathName((dir_ / "port\n1.zvk").string());
  const std::string named = "ﾌｧｲﾙ名 port<0x0A>1.zvk に改行 (LF, 0x0A) が含まれています。"
                            "計算結果の目印と計算中の印にはﾃﾞｰﾀ名を1行で書くため、この名前はそのまま書けません。\n";
  struct Row {
    const char* command;
    std::function<int(CWaveComputation&)> run;
    std::string said, caption;
  } rows[] = {
      {"波浪計算", [](CWaveComputation& c) { return c.OnWaveComputation(); },
       named + "波浪計算は始めません。改行や制御文字を含まない名前を付けてください。", "波浪計算"},
      {"連続計算用ﾃﾞｰﾀ作成", [](CWaveComputation& c) { return c.OnMakeContinuousData(); },
       named + "連続計算用ﾃﾞｰﾀは作成しません。改行や制御文字を含まない名前を付けてください。", "ＣＡＬデータ作成"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.command);
    brel::ScriptedUi ui;
    auto commands = Commands();
    EXPECT_EQ(row.run(commands), -1);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, row.said);
    EXPECT_EQ(ui.messages()[0].caption, row.caption);
    EXPECT_EQ(StubSolver::calls, 0);
    for (const auto& e : fs::directory_iterator(dir_)) EXPECT_EQ(e.path().filename(), "home");
  }
  brel::ScriptedUi ui;
  doc_->m_Inf.m_nWaveModel = 1;
  doc_->m_Inf.m_nHeightDivisions = 100;
  ui.Answer(MsgAnswer::Ok);  // "波浪計算を開始します。"
  CWaveComputation commands(*doc_, context_.startupDirectory, SolverEntries{nullptr, &StubSolver::Entry, nullptr});
  ASSERT_EQ(commands.OnWaveComputationTest(), 0);
  commands.Holder()->Wait();
  EXPECT_EQ(StubSolver::calls, 1);
}

// A start the irregular-sea library would refuse used to clear the previous
// results and delete the result table first; now it is refused before that.
TEST_F(WaveComputationTest, WhatTheLibraryRefusesIsRefusedBeforeResultsAreCleared) {
  struct Row {
    const char* message;
    std::function<void(CBrel_Inf&)> spoil;
  } rows[] = {
      {"方向分割数は1から250の範囲で指定して下さい。", [](CBrel_Inf& i) { i.m_nDirectionDivisions = 0; }},
      {"成分波の広がりは0以上180未満を指定して下さい。", [](CBrel_Inf& i) { i.m_dSpreadRight = 180.0; }},
      {"成分波の広がりは0以上180未満を指定して下さい。", [](CBrel_Inf& i) { i.m_dSpreadLeft = -1.0; }},
      {"成分波の広がりは0以上180未満を指定して下さい。", [](CBrel_Inf& i) { i.m_dSpreadLeft = i.m_dSpreadRight = 0.0; }},
      {"周期分割数は1から30の範囲で指定して下さい。", [](CBrel_Inf& i) { i.m_nPeriodDivisions = 0; }},
      {"波高分割数は0から250の範囲で指定して下さい。", [](CBrel_Inf& i) {
         i.m_nWaveModel = 1;
         i.m_nHeightDivisions = 251;
       }},
  };
  for (const Row& row : rows) {
    doc_->m_Inf = CBrel_Inf();
    Populate(*doc_);
    doc_->m_Inf.m_nCalcState = 3;
    CCalValue node = doc_->m_DigitalMap.GetNode(0);
    node.SetResult(0.75f);
    doc_->m_DigitalMap.SetNode(0, node);
    WriteFile(dir_ / "port.kka", "previous");
    row.spoil(doc_->m_Inf);
    brel::ScriptedUi ui;
    ui.Answer(MsgAnswer::Ok);
    auto commands = Commands();
    EXPECT_EQ(commands.OnWaveComputation(), -1) << row.message;
    ASSERT_FALSE(ui.messages().empty()) << row.message;
    EXPECT_EQ(ui.messages()[0].text, row.message);
    EXPECT_EQ(doc_->m_Inf.m_nCalcState, 3) << row.message;
    EXPECT_FLOAT_EQ(static_cast<float>(doc_->m_DigitalMap.GetNode(0).GetResult(0, 0)), 0.75f) << row.message;
    EXPECT_EQ(ReadFile(dir_ / "port.kka"), "previous") << row.message;
    EXPECT_EQ(StubSolver::calls.load(), 0);
  }
  // Regular waves take no spreading or divisions.
  doc_->m_Inf = CBrel_Inf();
  Populate(*doc_);
  doc_->m_Inf.m_nWaveModel = 0;
  doc_->m_Inf.m_nDirectionDivisions = 0;
  brel::ScriptedUi ui;
  EXPECT_EQ(Commands().WriteCalcData(CWaveComputation::kNormal, 5), 0);
}

// The solver places nodes at the pitch its input holds, 3 decimals: with a pitch
// of 2.5006 every table used to be refused as another grid's.
TEST_F(WaveComputationTest, ImportComparesPositionsAtThePitchAsWritten) {
  doc_->m_Inf.m_nCalcState = 2;
  // One row of 12 nodes: at the last one 2.501 and 2.5006 part by 0.0044 m.
  CDigitalMap& map = doc_->m_DigitalMap;
  map.FreeNodeGrid();
  map.SetRowCount(1);
  map.SetColumnCount(12);
  map.SetNodeCount(12);
  map.AllocNodes();
  map.AllocNodeGrid();
  for (int c = 0; c < 12; ++c) map.SetNodeIndex(0, c, c);
  map.SetPitch(2.5006);
  std::string table;
  for (int k = 0; k < 12; ++k) table += KkaRecord(0.0, k * 2.501, -1.0, 0.5, 0.75, 0.0);
  WriteFile(dir_ / "port.kka", table);
  brel::ScriptedUi ui;
  auto commands = Commands();
  const ContentStamp::Value before = map.GridStamp();
  EXPECT_EQ(commands.ImportWaveResults(), 0);
  EXPECT_EQ(doc_->m_Inf.m_nCalcState, 3);
  EXPECT_FLOAT_EQ(static_cast<float>(map.GetNode(11).GetResult(0, 0)), 0.5f);
  EXPECT_NE(map.GridStamp(), before);  // what the view keeps its results picture by
}

TEST_F(WaveComputationTest, RunOnAWorkerThreadThenImport) {
  brel::ScriptedUi ui;
  StubSolver::release = false;
  WriteFile(dir_ / "port.kka", "stale");
  auto commands = Commands();
  ui.Answer(MsgAnswer::Ok);
  ASSERT_EQ(commands.OnWaveComputation(), 0);
  EXPECT_FALSE(fs::exists(dir_ / "port.kka"));  // the old table is set aside for the run
  EXPECT_EQ(doc_->m_Inf.m_nCalcState, 1);        // the project is left as it was while the run goes
  const SolverParamBlock& r = commands.Holder()->Record();
  // The project's folder, held open for the run: reached through its descriptor.
  EXPECT_TRUE(std::string(r.dataDirectory).starts_with("/proc/self/fd/")) << r.dataDirectory;
  EXPECT_TRUE(std::string(r.dataDirectory).ends_with("/"));
  EXPECT_TRUE(fs::equivalent(std::string(r.dataDirectory), dir_));
  EXPECT_EQ(std::string(r.baseName), "port");
  EXPECT_EQ(r.baseNameLength, 4);
  EXPECT_EQ(r.gridRows, 3);
  EXPECT_EQ(r.gridColumns, 4);
  EXPECT_EQ(r.stepsPerPeriod, 800);
  EXPECT_EQ(r.splitCount, 5);
  EXPECT_EQ(r.quietEnd, 0);

  // While it runs: a second start and an import are refused with the running name.
  ui.Answer(MsgAnswer::Ok);
  EXPECT_EQ(commands.OnWaveComputation(), -1);
  EXPECT_EQ(commands.ImportWaveResults(), -2);
  auto messages = ui.messages();
  ASSERT_GE(messages.size(), 2u);
  EXPECT_EQ(messages[messages.size() - 2].text, "現在【port】を計算中です");
  EXPECT_EQ(messages.back().text, "現在【port】を計算中です");

  StubSolver::release = true;
  commands.Holder()->Wait();
  EXPECT_EQ(StubSolver::calls.load(), 1);  // the refused start ran nothing
  EXPECT_EQ(commands.Holder()->ExitCode(), 0);
  EXPECT_EQ(commands.ImportWaveResults(), 0);
  EXPECT_EQ(doc_->m_Inf.m_nCalcState, 3);
  // Record k of the table (rows from the top) lands on the node of that cell:
  // record 0 is row 2, column 0; record 8 is row 0, column 0.
  EXPECT_FLOAT_EQ(static_cast<float>(doc_->m_DigitalMap.GetNode(doc_->m_DigitalMap.GetNodeIndex(2, 0)).GetResult(0, 0)), 0.1f);
  EXPECT_FLOAT_EQ(static_cast<float>(doc_->m_DigitalMap.GetNode(doc_->m_DigitalMap.GetNodeIndex(0, 0)).GetResult(0, 0)), 0.9f);
  EXPECT_EQ(ui.messages().back().text, "計算結果を読み込みました。ﾃﾞｰﾀﾌｧｲﾙに保存します。");
  EXPECT_EQ(commands.ImportWaveResults(), -3);
  EXPECT_TRUE(ui.Problems().empty());
}

// The wave command used to delete the previous result table before the run: a
// run that failed or was cancelled left the project with no result at all.
TEST_F(WaveComputationTest, PreviousResultsStayUntilTheNewRunEndsNormally) {
  struct FailingSolver {
    static int Entry(const SolverParamBlock* block) {
      // A summary at the start, then a stop before any table.
      WriteFile(fs::path(std::string(block->dataDirectory)) / (std::string(block->baseName) + ".elm"), "new summary");
      return 1;
    }
  };
  brel::ScriptedUi ui;
  WriteFile(dir_ / "port.KKA", "previous table");
  WriteFile(dir_ / "port.elm", "previous summary");
  {
    CWaveComputation commands(*doc_, context_.startupDirectory, SolverEntries{nullptr, nullptr, &FailingSolver::Entry});
    ui.Answer(MsgAnswer::Ok);
    ASSERT_EQ(commands.OnWaveComputation(), 0);
    commands.Holder()->Wait();
    EXPECT_EQ(commands.Holder()->ExitCode(), 1);
    EXPECT_EQ(ReadFile(dir_ / "port.KKA"), "previous table");
    EXPECT_EQ(ReadFile(dir_ / "port.elm"), "previous summary");
  }
  auto commands = Commands();
  ui.Answer(MsgAnswer::Ok);
  ASSERT_EQ(commands.OnWaveComputation(), 0);
  commands.Holder()->Wait();
  EXPECT_EQ(commands.SettleEndedRun(), CWaveComputation::RunEnd::Normal);
  EXPECT_EQ(ReadFile(brel::ResolveNoCase(dir_ / "port.kka")).substr(0, 2), "  ");  // the new table
  EXPECT_FALSE(fs::exists(dir_ / "port.elm"));  // the stub writes none: the old one went with the normal end
  int hidden = 0;
  for (const auto& e : fs::directory_iterator(dir_)) hidden += e.path().filename().string().starts_with(".");
  EXPECT_EQ(hidden, 0);
  EXPECT_TRUE(ui.Problems().empty());
}

// A normal end used to be told twice: by the computation as the project let its
// results go, and again by the window that took the end in.
TEST_F(WaveComputationTest, ANormalEndIsToldOnceByWhoeverTakesItIn) {
  brel::ScriptedUi ui;
  int heard = 0;
  const auto listening = doc_->Changes().Listen([&](const DocumentChange& c) { heard += c.element ? 0 : 1; });
  auto commands = Commands();
  ui.Answer(MsgAnswer::Ok);
  ASSERT_EQ(commands.OnWaveComputation(), 0);
  commands.Holder()->Wait();
  ASSERT_EQ(commands.SettleEndedRun(), CWaveComputation::RunEnd::Normal);
  EXPECT_EQ(doc_->m_Inf.m_nCalcState, 2);
  EXPECT_EQ(heard, 0);
  doc_->TellChanges();
  EXPECT_EQ(heard, 1);
  EXPECT_TRUE(ui.Problems().empty());
}

// A NaN depth used to be written into the solver input as "nan".
TEST_F(WaveComputationTest, ANonFiniteDepthIsRefusedBeforeTheInputIsWritten) {
  brel::ScriptedUi ui;
  CCalValue v = doc_->m_DigitalMap.GetNode(4);
  v.SetDepth(std::nanf(""));
  doc_->m_DigitalMap.SetNode(4, v);
  auto commands = Commands();
  EXPECT_EQ(commands.OnWaveComputation(), -1);
  EXPECT_FALSE(fs::exists(dir_ / "port.cal"));
  EXPECT_FALSE(fs::exists(dir_ / "port.pnz"));
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages()[0].text, "水深が不正な節点があります。水深計算からやり直してください。");
  EXPECT_EQ(doc_->m_Inf.m_nCalcState, 1);
}

TEST_F(WaveComputationTest, ABusyMarkerFromAnotherProgramRefusesTheStart) {
  brel::ScriptedUi ui;
  WriteFile(dir_ / "home" / "CALC.DAT", "1\r\nharbour_b\r\n");
  const int held = open((dir_ / "home" / "CALC.DAT").c_str(), O_RDWR);
  ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
  WriteFile(dir_ / "port.cal", "the input harbour_b's run may read");
  auto commands = Commands();
  EXPECT_EQ(commands.OnWaveComputation(), -1);
  close(held);
  EXPECT_EQ(ui.messages().back().text, "現在【harbour_b】を計算中です");
  // The input was asked about before it was rewritten.
  EXPECT_EQ(ReadFile(dir_ / "port.cal"), "the input harbour_b's run may read");
  EXPECT_FALSE(fs::exists(dir_ / "port.pnz"));
  EXPECT_EQ(doc_->m_Inf.m_nCalcState, 1);
  EXPECT_EQ(StubSolver::calls.load(), 0);
  // Cancel at the confirmation: the files are written, nothing starts. The "1"
  // that nobody holds is what a killed run leaves: it no longer refuses, and
  // the user learns whose run it was and that its mark is gone.
  ui.Answer(MsgAnswer::Ok);
  ui.Answer(MsgAnswer::Cancel);
  EXPECT_EQ(commands.OnWaveComputation(), -1);
  EXPECT_EQ(ReadFile(dir_ / "home" / "CALC.DAT"), "0\r\n");
  EXPECT_EQ(ui.messages()[ui.messages().size() - 2].text,
            "CALC.DAT は計算【harbour_b】の計算中のままでしたが、その計算は強制終了などで終わっています。\n"
            "計算中の印を消しました。【harbour_b】の結果は計算し直してください。");
  EXPECT_EQ(ui.messages().back().text, "波浪計算を開始します。");
  EXPECT_TRUE(fs::exists(dir_ / "port.cal"));
  EXPECT_EQ(StubSolver::calls.load(), 0);
  // A model whose library is not there.
  doc_->m_Inf.m_nWaveModel = 0;
  ui.Answer(MsgAnswer::Ok);
  EXPECT_EQ(commands.OnWaveComputation(), -1);
  EXPECT_TRUE(ui.Problems().empty());
}

TEST_F(WaveComputationTest, MalformedResultTablesAreRefusedAndTheStateStays) {
  doc_->m_Inf.m_nCalcState = 2;
  std::string good;
  for (int k = 0; k < 12; ++k) good += KkaRecord((k / 4) * 5.0, (k % 4) * 5.0, -1.0, 0.5, 0.75, 0.0);
  std::string asterisks = good;
  asterisks.replace(asterisks.find("0.5000"), 6, "******");
  // A height that overflowed its field is a diverged run; it used to be
  // refused as "…が計算領域と合いません", the wrong cause.
  std::string height = good;
  height.replace(height.find("0.7500"), 6, "******");
  // Values another program may write: a ratio beyond the float range was
  // imported as infinity (and the save then refused); "nan" was blamed on the grid.
  auto ratio = [&good](const char* text) {
    std::string table = good;
    table.replace(table.find("0.5000"), 6, text);
    return table;
  };
  enum Why { kOtherGrid, kDiverged, kNoTable };
  struct Row {
    const char* name;
    std::string table;
    Why why;
  } rows[] = {
      {"short", good.substr(0, good.size() / 2), kOtherGrid},
      {"ratio of 100 or more", asterisks, kDiverged},
      {"height of 100 or more", height, kDiverged},
      {"ratio 1.0e39", ratio("1.0e39"), kDiverged},
      {"ratio -1e400", ratio("-1e400"), kDiverged},
      {"ratio nan", ratio("   nan"), kDiverged},
      {"ratio -inf", ratio("  -inf"), kDiverged},
      {"height NaN", [&good] {
         std::string table = good;
         table.replace(table.find("0.7500"), 6, "   NaN");
         return table;
       }(), kDiverged},
      {"another grid", good + KkaRecord(15.0, 0.0, -1.0, 0.5, 0.75, 0.0), kOtherGrid},
      {"another pitch", [] {
         std::string t;
         for (int k = 0; k < 12; ++k) t += KkaRecord((k / 4) * 4.0, (k % 4) * 4.0, -1.0, 0.5, 0.75, 0.0);
         return t;
       }(), kOtherGrid},
      // Files that are no table at all used to be blamed on the grid, or, with
      // a '*' among their bytes, on a divergence.
      {"garbage", std::string(500, 'x'), kNoTable},
      {"binary bytes with asterisks", std::string("\x01\x02****\x7f", 7) + std::string(100, '*') + "\n", kNoTable},
  };
  auto commands = Commands();
  auto refusal = [](Why why) {
    return why == kDiverged ? "計算結果ファイル(port.kka)の値が発散しています。読み込みを中止します。"
           : why == kNoTable ? "計算結果ファイル(port.kka)は計算結果の表ではありません。読み込みを中止します。"
                             : "計算結果ファイル(port.kka)が計算領域と合いません。読み込みを中止します。";
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    brel::ScriptedUi ui;
    WriteFile(dir_ / "port.kka", row.table);
    EXPECT_EQ(commands.ImportWaveResults(), -2);
    EXPECT_EQ(doc_->m_Inf.m_nCalcState, 2);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, refusal(row.why));
  }
  // A batch's table that is no result, on a project that has results: it used
  // to be passed over without a word, and a table of 1.0e39 taken in and lost
  // with its marker. The project keeps its results, the marker stays.
  doc_->m_Inf.m_nCalcState = 3;
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string("batch, ") + row.name);
    brel::ScriptedUi ui;
    WriteFile(dir_ / "port.kka", row.table);
    ASSERT_TRUE(WriteResultMarker(dir_, "port", Conditions()));
    EXPECT_EQ(commands.ImportWaveResults(), -2);
    EXPECT_EQ(doc_->m_Inf.m_nCalcState, 3);
    EXPECT_TRUE(fs::exists(dir_ / "port.yno"));
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, refusal(row.why));
  }
  fs::remove(dir_ / "port.yno");
  doc_->m_Inf.m_nCalcState = 2;
  brel::ScriptedUi ui;
  fs::remove(dir_ / "port.kka");
  EXPECT_EQ(commands.ImportWaveResults(), -2);  // missing: no message
  EXPECT_TRUE(ui.messages().empty());
  WriteFile(dir_ / "port.kka", good);
  EXPECT_EQ(commands.ImportWaveResults(), 0);
  EXPECT_EQ(doc_->m_Inf.m_nCalcState, 3);
}

TEST_F(WaveComputationTest, BatchMarkerBringsInTheNewerTable) {
  brel::ScriptedUi ui;
  doc_->m_Inf.m_nCalcState = 3;
  std::string table;
  for (int k = 0; k < 12; ++k) table += KkaRecord((k / 4) * 5.0, (k % 4) * 5.0, -1.0, 0.25, 0.5, 0.0);
  WriteFile(dir_ / "port.kka", table);
  ASSERT_TRUE(WriteResultMarker(dir_, "port", Conditions()));
  auto commands = Commands();
  EXPECT_EQ(commands.ImportWaveResults(), 0);
  EXPECT_FALSE(fs::exists(dir_ / "port.yno"));
  EXPECT_EQ(doc_->m_Inf.m_nCalcState, 3);
  EXPECT_FLOAT_EQ(static_cast<float>(doc_->m_DigitalMap.GetNode(0).GetResult(0, 0)), 0.25f);
  // A marker in state 0 is not honoured.
  doc_->m_Inf.m_nCalcState = 0;
  ASSERT_TRUE(WriteResultMarker(dir_, "port", Conditions()));
  EXPECT_EQ(commands.ImportWaveResults(), -2);
  EXPECT_TRUE(fs::exists(dir_ / "port.yno"));
}

// The batch computes the project while it is open here: once its run has let
// the data set go and its marker and table are there, the open project hears of
// it (results pending, Normal) without waiting for ｺﾝﾀｰ発生, and only once;
// the import then takes the table in. A marker the project already knows (its
// own results pending) is nothing new.
TEST_F(WaveComputationTest, AnOpenProjectHearsOfABatchRunsEndOnce) {
  brel::ScriptedUi ui;
  doc_->m_Inf.m_nCalcState = 3;
  auto commands = Commands();
  EXPECT_EQ(commands.HearOtherRunsEnd(), CWaveComputation::RunEnd::None);  // nothing there
  std::string table;
  for (int k = 0; k < 12; ++k) table += KkaRecord((k / 4) * 5.0, (k % 4) * 5.0, -1.0, 0.25, 0.5, 0.0);
  WriteFile(dir_ / "port.kka", table);
  // A marker that vouches for no table is not heard (written a while ago, so
  // that the good one after it has a time of its own).
  WriteFile(dir_ / "port.yno", "2\r\n");
  fs::last_write_time(dir_ / "port.yno", fs::file_time_type::clock::now() - std::chrono::seconds(10));
  EXPECT_EQ(commands.HearOtherRunsEnd(), CWaveComputation::RunEnd::None);
  ASSERT_TRUE(WriteResultMarker(dir_, "port", Conditions()));

  // Still running (CALC.DAT held, naming this data set): not yet.
  WriteFile(dir_ / "home" / "CALC.DAT", "1\r\nport\r\n");
  const int held = open((dir_ / "home" / "CALC.DAT").c_str(), O_RDWR);
  ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
  EXPECT_EQ(commands.HearOtherRunsEnd(), CWaveComputation::RunEnd::None);
  EXPECT_EQ(doc_->m_Inf.m_nCalcState, 3);
  close(held);

  EXPECT_EQ(commands.HearOtherRunsEnd(), CWaveComputation::RunEnd::Normal);
  EXPECT_EQ(doc_->m_Inf.m_nCalcState, 2);
  EXPECT_TRUE(doc_->IsModified());
  EXPECT_EQ(commands.RunEndText(CWaveComputation::RunEnd::Normal),
            "計算が終了しました。ｺﾝﾀｰ発生で結果を読み込みます。");
  EXPECT_EQ(commands.HearOtherRunsEnd(), CWaveComputation::RunEnd::None);  // told once

  EXPECT_EQ(commands.ImportWaveResults(), 0);
  EXPECT_EQ(doc_->m_Inf.m_nCalcState, 3);
  EXPECT_FLOAT_EQ(static_cast<float>(doc_->m_DigitalMap.GetNode(0).GetResult(0, 0)), 0.25f);
  EXPECT_EQ(commands.HearOtherRunsEnd(), CWaveComputation::RunEnd::None);

  // Another view of the project, whose own pending results the marker stands for.
  doc_->m_Inf.m_nCalcState = 2;
  ASSERT_TRUE(WriteResultMarker(dir_, "port", Conditions()));
  auto other = Commands();
  EXPECT_EQ(other.HearOtherRunsEnd(), CWaveComputation::RunEnd::None);
  doc_->m_Inf.m_nCalcState = 3;
  EXPECT_EQ(other.HearOtherRunsEnd(), CWaveComputation::RunEnd::None);  // a marker it knows
  EXPECT_TRUE(ui.Problems().empty());
}

// A marker that vouches for a table of another grid is looked at once: the
// table stays the bytes it vouches for, so it never reads for the project, and
// the window's idle look digested and read it again four times a second. Once
// looked at it is known, even where the project's grid would take it now.
TEST_F(WaveComputationTest, AnOpenProjectLooksAtAMarkerOfAnotherGridOnce) {
  brel::ScriptedUi ui;
  doc_->m_Inf.m_nCalcState = 3;
  auto commands = Commands();
  std::string table;
  for (int k = 0; k < 12; ++k) table += KkaRecord((k / 4) * 4.0, (k % 4) * 4.0, -1.0, 0.25, 0.5, 0.0);
  WriteFile(dir_ / "port.kka", table);
  ASSERT_TRUE(WriteResultMarker(dir_, "port", Conditions()));
  ASSERT_EQ(CheckResultMarker(dir_, "port", Conditions()), ResultMarker::kVouches);
  EXPECT_EQ(commands.HearOtherRunsEnd(), CWaveComputation::RunEnd::None);
  doc_->m_DigitalMap.SetPitch(4.0);
  EXPECT_EQ(commands.HearOtherRunsEnd(), CWaveComputation::RunEnd::None);
  EXPECT_EQ(doc_->m_Inf.m_nCalcState, 3);
  EXPECT_TRUE(ui.Problems().empty());
}

// A project another program holds, opened read-only: neither the look at the
// opening nor the import takes in the pending table that a run marked, and
// neither the solver input nor a save writes a byte, though no caller tells
// them the document is read-only. Each would have saved the project, written
// the data set beside it or taken the marker away.
TEST_F(WaveComputationTest, AReadOnlyDocumentWritesAndTakesInNothing) {
  brel::ScriptedUi ui;
  doc_->m_Inf.m_nCalcState = 2;
  ASSERT_TRUE(doc_->OnSaveDocument(dir_ / "port.zvk"));
  std::string table;
  for (int k = 0; k < 12; ++k) table += KkaRecord((k / 4) * 5.0, (k % 4) * 5.0, -1.0, 0.25, 0.5, 0.0);
  WriteFile(dir_ / "port.kka", table);
  ASSERT_TRUE(WriteResultMarker(dir_, "port", Conditions()));
  brel::ProjectLock otherProgram;
  ASSERT_EQ(otherProgram.Take(dir_ / "port.zvk"), brel::ProjectLock::Outcome::kTaken);
  doc_ = std::make_unique<CBrel_WinDoc>(context_);
  ui.Answer(MsgAnswer::Yes);  // "…読み取り専用で開きますか？"
  ASSERT_EQ(doc_->Open(dir_ / "port.zvk"), CBrel_WinDoc::OpenOutcome::kOpened);
  ASSERT_TRUE(doc_->ReadOnly());
  const std::string zvk = ReadFile(dir_ / "port.zvk"), yno = ReadFile(dir_ / "port.yno");

  auto commands = Commands();
  EXPECT_EQ(commands.RecoverInterruptedRun(), CWaveComputation::RunEnd::None);
  EXPECT_EQ(commands.ImportWaveResults(), -2);
  EXPECT_EQ(ui.messages().back().text, "読み取り専用で開いているため、計算結果を読み込めません。");
  EXPECT_EQ(doc_->m_Inf.m_nCalcState, 2);
  EXPECT_FALSE(doc_->IsModified());
  EXPECT_EQ(ReadFile(dir_ / "port.zvk"), zvk);
  EXPECT_EQ(ReadFile(dir_ / "port.yno"), yno);

  const std::string refusal = (dir_ / "port.zvk").string() + " は読み取り専用で開いています。名前を付けて保存してください。";
  doc_->SetModifiedFlag();
  EXPECT_EQ(commands.WriteCalcData(CWaveComputation::kNormal, 5), -1);
  EXPECT_EQ(ui.messages().back().text, refusal);
  EXPECT_FALSE(doc_->Save());
  EXPECT_FALSE(doc_->OnSaveDocument(dir_ / "port.zvk"));
  EXPECT_EQ(ui.messages().back().text, refusal);
  EXPECT_EQ(ReadFile(dir_ / "port.zvk"), zvk);
  EXPECT_FALSE(fs::exists(dir_ / "port.cal"));
  EXPECT_FALSE(fs::exists(dir_ / "port.pnz"));
}


// Another program wrote the project file after this document last saved it.
// The run's save of the project before it writes the solver input, and the
// save after the results come in, overwrite that only when the user says so;
// on いいえ nothing is written (the run does not start, the marker of the
// newer table stays).
TEST_F(WaveComputationTest, ASaveOfARunAsksBeforeOverwritingWhatAnotherProgramWrote) {
  const std::string kOverwrite =
      " は、このウィンドウで開いた後に他のプログラムによって書き換えられています。\n"
      "上書きすると、その変更は失われます。上書きしますか？";
  for (const MsgAnswer answer : {MsgAnswer::No, MsgAnswer::Yes}) {
    SCOPED_TRACE(answer == MsgAnswer::Yes ? "Yes" : "No");
    const bool yes = answer == MsgAnswer::Yes;
    brel::ScriptedUi ui;
    ASSERT_TRUE(doc_->OnSaveDocument(dir_ / "port.zvk"));
    fs::remove(dir_ / "port.cal");
    WriteFile(dir_ / "port.zvk", "written by another program");
    ui.Answer(answer);
    auto commands = Commands();
    EXPECT_EQ(commands.WriteCalcData(CWaveComputation::kNormal, 5), yes ? 0 : -1);
    ASSERT_FALSE(ui.messages().empty());
    EXPECT_EQ(ui.messages().back().text, (dir_ / "port.zvk").string() + kOverwrite);
    EXPECT_EQ(ui.messages().back().caption, "上書き保存");
    EXPECT_EQ(fs::exists(dir_ / "port.cal"), yes);
    EXPECT_EQ(ReadFile(dir_ / "port.zvk") == "written by another program", !yes);

    // The results of a run come in while the file is someone else's again.
    std::string table;
    for (int k = 0; k < 12; ++k) table += KkaRecord((k / 4) * 5.0, (k % 4) * 5.0, -1.0, 0.25, 0.5, 0.0);
    WriteFile(dir_ / "port.kka", table);
    ASSERT_TRUE(WriteResultMarker(dir_, "port", Conditions()));
    doc_->m_Inf.m_nCalcState = 2;
    WriteFile(dir_ / "port.zvk", "written by another program again");
    ui.Answer(MsgAnswer::Ok);  // "計算結果を読み込みました。ﾃﾞｰﾀﾌｧｲﾙに保存します。"
    ui.Answer(answer);
    EXPECT_EQ(commands.ImportWaveResults(), 0);
    EXPECT_EQ(ui.messages().back().caption, "上書き保存");
    EXPECT_EQ(ReadFile(dir_ / "port.zvk") == "written by another program again", !yes);
    EXPECT_EQ(fs::exists(dir_ / "port.yno"), !yes);
    EXPECT_TRUE(ui.Problems().empty()) << ui.Problems().front();
  }
}

// ---------------------------------------------------------------------------
// How a run ends, and what the project and its files are afterwards

// A solver whose behaviour each test sets.
struct ScriptedSolver {
  static inline std::function<int(const SolverParamBlock&)> run;
  static int Entry(const SolverParamBlock* block) { return run(*block); }
};

fs::path RunFile(const SolverParamBlock& b, const char* extension) {
  return fs::path(std::string(b.dataDirectory, static_cast<size_t>(b.dataDirectoryLength))) /
         (std::string(b.baseName, static_cast<size_t>(b.baseNameLength)) + extension);
}

// A table for the fixture's 3 x 4 grid with one ratio throughout.
std::string Table(double ratio) {
  std::string table;
  for (int k = 0; k < 12; ++k) table += KkaRecord((k / 4) * 5.0, (k % 4) * 5.0, -1.0, ratio, 1.5 * ratio, 0.0);
  return table;
}

// The marker that vouches for `table` of data set `name` computed with
// `conditions`, field by field: "2", the tag, the name, the table's size and
// its digest, the conditions' digest.
std::string MarkerOf(const std::string& name, const std::string& table, std::uint64_t conditions) {
  return "2\r\nbrel result table 2\r\n" + name + "\r\n" + std::to_string(table.size()) + " " +
         brel::Format("%016llx", static_cast<unsigned long long>(brel::Fnv1a64(table))) + "\r\n" +
         brel::Format("%016llx", static_cast<unsigned long long>(conditions)) + "\r\n";
}

// What a user sees of a project's results.
struct Snapshot {
  int state;
  std::vector<double> ratios;
  int contourLines;
  bool modified;
  bool operator==(const Snapshot&) const = default;
};

Snapshot Take(const CBrel_WinDoc& doc) {
  Snapshot s{doc.m_Inf.m_nCalcState, {}, doc.m_ResultContGroup[0].GetLineCount(), doc.IsModified()};
  for (int i = 0; i < doc.m_DigitalMap.GetNodeCount(); ++i) s.ratios.push_back(doc.m_DigitalMap.GetNode(i).GetResult(0, 0));
  return s;
}

std::ostream& operator<<(std::ostream& out, const Snapshot& s) {
  out << "state " << s.state << ", contour lines " << s.contourLines << ", modified " << s.modified << ", ratios";
  for (double r : s.ratios) out << ' ' << r;
  return out;
}

// The files of the data set beside the project, hidden ones included.
std::map<std::string, std::string> Files(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (e.is_regular_file() && name.find("port.") != std::string::npos && !name.ends_with(".zvk") &&
        !name.ends_with(".brl") && !name.ends_with(".cal") && !name.ends_with(".pnz"))
      files[name] = ReadFile(e.path());
  }
  return files;
}

class RunEndTest : public WaveComputationTest {
 protected:
  // The sample's trip: a computed project (results read from its table, a
  // contour drawn), then the period changed from 8 to 7 in the conditions.
  void MakeComputedProject() {
    doc_ = std::make_unique<CBrel_WinDoc>(context_);
    Populate(*doc_);
    doc_->SetPathName((dir_ / "port.zvk").string());
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.path().filename() != "home") fs::remove_all(e.path());
    WriteFile(dir_ / "port.kka", Table(0.5));
    WriteFile(dir_ / "port.elm", "previous summary");
    doc_->m_Inf.m_nCalcState = 2;
    {
      brel::ScriptedUi ui;
      ASSERT_EQ(Commands().ImportWaveResults(), 0);
    }
    CContGroup& contours = doc_->m_ResultContGroup[0];
    contours.SetCapacity(1);
    contours.AllocLines();
    contours.SetLineCount(1);
    contours.SetLevel(0, 0.5);
    doc_->m_Inf.m_dWavePeriod = 7.0;
    doc_->SetModifiedFlag();
  }

  // The computed project, saved: as the next opening finds it on the disk.
  void MakeSavedComputedProject() {
    MakeComputedProject();
    brel::ScriptedUi ui;
    ASSERT_TRUE(doc_->OnSaveDocument(doc_->m_strPath));
  }

  CWaveComputation Scripted() {
    return CWaveComputation(*doc_, context_.startupDirectory, SolverEntries{nullptr, nullptr, &ScriptedSolver::Entry});
  }

  // The project as the next opening finds it on the disk.
  std::unique_ptr<CBrel_WinDoc> Reopened() {
    auto doc = std::make_unique<CBrel_WinDoc>(context_);
    EXPECT_TRUE(doc->OnOpenDocument(dir_ / "port.zvk"));
    doc->SetModifiedFlag(false);
    return doc;
  }

  // The summary of a run that gets that far, and the table of a normal end.
  static constexpr const char* kSummary = "new summary";
  void WriteSummary(const SolverParamBlock& b) const { WriteFile(RunFile(b, ".elm"), kSummary); }
  int NormalEnd(const SolverParamBlock& b) const {
    WriteSummary(b);
    WriteFile(RunFile(b, ".KKA"), Table(0.25));
    return 0;
  }

  // Where the program is killed; the project is opened again after a kill.
  enum class Kill { None, MidRun, AfterSettle, BatchMidRun };
  using End = CWaveComputation::RunEnd;
  struct Row {
    const char* name;
    std::function<int(const SolverParamBlock&)> solver;
    std::string lastMessage;  // the last message of the start and the end; empty: none
    End end;  // how the window (or the recovery after a kill) takes the run's end
    bool refused = false;
    Kill kill = Kill::None;
  };

  // Runs the data set of a computed project as `row` says, and checks what the
  // project, the files beside it and the next result command make of the end.
  void RunThrough(const Row& row) {
    SCOPED_TRACE(row.name);
    MakeComputedProject();
    Snapshot before = Take(*doc_);
    before.modified = false;  // saved with the solver input, before the question
    brel::ScriptedUi ui;
    std::optional<brel::SetAsideFiles> otherRun =
        row.refused ? brel::SetAsideFiles::Take(ResultFiles(dir_, "port")) : std::nullopt;
    int calls = 0;
    ScriptedSolver::run = [&](const SolverParamBlock& b) {
      ++calls;
      return row.solver(b);
    };
    std::optional<CWaveComputation> commands;
    End end = End::None;
    if (row.kill == Kill::None) {
      commands.emplace(*doc_, context_.startupDirectory, SolverEntries{nullptr, nullptr, &ScriptedSolver::Entry});
      ui.Answer(MsgAnswer::Ok);  // "波浪計算を開始します。"
      ASSERT_EQ(commands->OnWaveComputation(), row.refused ? -1 : 0);
      if (!row.refused) commands->Holder()->Wait();
      end = commands->SettleEndedRun();
      EXPECT_EQ(calls, row.refused ? 0 : 1);
      if (otherRun) otherRun->Settle(false);
    } else {
      // The batch computes the data set the main program wrote, beside the saved project.
      if (row.kill == Kill::BatchMidRun) {
        ASSERT_EQ(Scripted().WriteCalcData(CWaveComputation::kNormal, 5), 0);
      }
      KillWhenReady([&] {
        ui.Answer(MsgAnswer::Ok);
        if (row.kill == Kill::BatchMidRun) {
          CBatchRunner batch(context_.startupDirectory, SolverEntries{nullptr, nullptr, &ScriptedSolver::Entry});
          batch.LoadPnzFiles({dir_ / "port.pnz"});
          batch.StartBatch();
          batch.RunNextBatchEntry();
          return;
        }
        auto killed = Scripted();
        if (killed.OnWaveComputation() != 0) return;
        killed.Holder()->Wait();
        killed.SettleEndedRun();
      });
      doc_ = Reopened();
      commands.emplace(*doc_, context_.startupDirectory, SolverEntries{nullptr, nullptr, &ScriptedSolver::Entry});
      end = commands->RecoverInterruptedRun();
    }
    if (row.lastMessage.empty()) {
      EXPECT_TRUE(ui.messages().empty()) << ui.messages().back().text;
    } else {
      ASSERT_FALSE(ui.messages().empty());
      EXPECT_EQ(ui.messages().back().text, row.lastMessage);
    }

    EXPECT_EQ(end, row.end);
    const bool normal = row.end == End::Normal;
    std::map<std::string, std::string> files = Files(dir_);
    if (normal) {
      // Results pending: the old ones and their contours are gone, the table
      // waits with the marker that says it is newer than the project's results.
      const Snapshot pending{2, std::vector<double>(before.ratios.size(), 0.0), 0, true};
      EXPECT_EQ(Take(*doc_), pending);
      EXPECT_EQ(files, (std::map<std::string, std::string>{
                           {"port.KKA", Table(0.25)}, {"port.elm", kSummary}, {"port.yno", MarkerOf("port", Table(0.25), Conditions())}}));
    } else {
      EXPECT_EQ(Take(*doc_), before);
      const std::map<std::string, std::string> previous{{"port.kka", Table(0.5)}, {"port.elm", "previous summary"}};
      EXPECT_EQ(files, previous);
    }

    // The next result command: only the normal end brings in a table, its own.
    const size_t messages = ui.messages().size();
    EXPECT_EQ(commands->ImportWaveResults(), normal ? 0 : -3);
    EXPECT_EQ(doc_->m_Inf.m_nCalcState, 3);
    EXPECT_DOUBLE_EQ(doc_->m_DigitalMap.GetNode(0).GetResult(0, 0), normal ? 0.25 : 0.5);
    EXPECT_EQ(ui.messages().size(), messages + (normal ? 1u : 0u));
    EXPECT_FALSE(fs::exists(dir_ / "port.yno"));  // taken in with its table
    EXPECT_TRUE(ui.Problems().empty());
  }

  // In a program that is to be killed: says it may be, and waits.
  [[noreturn]] void ReadyToBeKilled() const { brel::testing::ReadyToBeKilled(dir_ / "ready"); }

  // Runs `program` in a child process, killed (SIGKILL) once it is ready: when
  // `program` has returned, or where it calls ReadyToBeKilled itself.
  void KillWhenReady(const std::function<void()>& program) {
    CSolverThreadWnd::JoinAll([] {});  // the child starts from a process without other threads
    ASSERT_TRUE(brel::testing::KillWhenReady(dir_ / "ready", program));
  }
};

// After a cancelled, diverged or failed re-run the previous table used to come
// back on disk while the project had already dropped its results: the next
// contour command imported the T = 8 table into the T = 7 project as its new
// result ("計算結果を読み込みました。") and saved it. A start refused because
// the previous table could not be set aside had cleared the results as well.
// A program killed on the way is opened again, and must find the project as
// the row's end left it.
TEST_F(RunEndTest, OnlyANormalEndChangesTheProjectAndOnlyItsOwnTableIsImported) {
  // After a divergence the window says where to act: the fixture's step
  // parameter is already the largest, where the solver named Δt; a table that
  // overflowed at that step, well above the least, is no matter of Δt.
  const std::string kLargestStepAdvice =
      "Δｔ算出用ﾊﾟﾗﾒｰﾀ(設定 > 時間条件)はすでに最大の 800 で、Δtはこれ以上小さくできません。"
      "設定 > 計算条件 の条件を見直してください。";
  const std::string kSafeStepAdvice =
      "Δｔ算出用ﾊﾟﾗﾒｰﾀ 800 でΔtは安定条件を十分に満たしており、Δtを小さくしても発散は止まりません。"
      "設定 > 計算条件 の波向きと計算領域、反射率設定 を見直すか、ﾒｯｼｭﾋﾟｯﾁ を推奨値の範囲で"
      "より細かくして、水深計算からやり直してください。";
  const auto summary = [&](const SolverParamBlock& b) { WriteSummary(b); };
  const auto normalEnd = [&](const SolverParamBlock& b) { return NormalEnd(b); };
  const Row rows[] = {
      {"normal end", normalEnd, "波浪計算を開始します。", End::Normal},
      {"cancel",
       [&](const SolverParamBlock& b) {
         summary(b);
         return 1;
       },
       "波浪計算を開始します。", End::Stopped},
      {"divergence",
       [&](const SolverParamBlock& b) {
         summary(b);
         brel::ShowMessage("計算が発散しました. 時間間隔Δtを小さくして計算し直してください.", "Error",
                           brel::MsgButtons::Ok, brel::MsgIcon::Error);
         return 1;
       },
       kLargestStepAdvice, End::Stopped},
      // A "normal end" whose table held asterisks: it used to replace the
      // previous table and then be refused as "…が計算領域と合いません".
      {"overflowing table",
       [&](const SolverParamBlock& b) {
         summary(b);
         std::string table = Table(0.25);
         table.replace(table.find("0.2500"), 6, "******");
         WriteFile(RunFile(b, ".KKA"), table);
         return 0;
       },
       kSafeStepAdvice, End::Stopped},
      {"exception in the library",
       [&](const SolverParamBlock& b) -> int {
         summary(b);
         throw std::runtime_error("out of order");
       },
       "波浪計算を開始します。", End::Stopped},
      // Another program's live run holds the set-aside of this data set.
      {"refused start", nullptr, "計算結果ファイル(port.kka)を退避できません。\n同じデータの計算が実行中です。", End::None, true},
      // Killed while the run wrote its table: the table's temporary file stayed for good.
      {"killed mid-run",
       [&](const SolverParamBlock& b) -> int {
         summary(b);
         static std::optional<brel::StagedFile> table = brel::StagedFile::Create(RunFile(b, ".kka"));
         if (table) table->Append(Table(0.25).substr(0, 100));
         ReadyToBeKilled();
       },
       "", End::None, false, Kill::MidRun},
      // Killed once the window had taken in a normal end (its status bar said
      // "計算が終了しました。ｺﾝﾀｰ発生で結果を読み込みます。"): the project on the
      // disk kept its old results in state 3, and the next import said "loaded
      // already" while the viewer showed the new table.
      {"killed after the settle", normalEnd, "", End::Normal, false, Kill::AfterSettle},
      // A batch killed mid-run left its marker: the next import took the
      // previous table in as the batch's new result.
      {"batch killed mid-run",
       [&](const SolverParamBlock& b) -> int {
         summary(b);
         WriteFile(RunFile(b, ".kka"), Table(0.25).substr(0, 200));
         ReadyToBeKilled();
       },
       "", End::None, false, Kill::BatchMidRun},
  };
  for (const Row& row : rows) RunThrough(row);
}

// Regular waves of 8 s at pitch 5 m over the fixture's grid. The water of the
// breaking point decides the advice: 4 m gives L = 47.98 m, advice 1.2～4.8 m,
// 10 m gives L = 70.85 m, advice 1.8～7.1 m. Under-resolved at pitch 5 m is
// water shallower than 4.38 m (L < 50 m): the nodes of 0.25, 1.25, 2.25 and
// 3.25 m, of the ten.
class CoarsePitchTest : public RunEndTest {
 protected:
  void SetUp() override {
    RunEndTest::SetUp();
    doc_->m_Inf.m_nWaveModel = 0;
    doc_->m_Inf.m_nTimeStepIndex = 16;  // 128 steps
  }
  void BreakingWater(double depth) { doc_->m_Inf.m_dBreakGroundHeight = doc_->m_Inf.m_dDesignTide - depth; }
  CWaveComputation Regular() {
    return CWaveComputation(*doc_, context_.startupDirectory, SolverEntries{&ScriptedSolver::Entry, nullptr, nullptr});
  }
  static constexpr const char* kQuestion =
      "ﾒｯｼｭﾋﾟｯﾁ 5.0m は推奨値(1.2～4.8m)より粗く、水深計算済みの水域 10 ﾒｯｼｭのうち 4 ﾒｯｼｭで波長の1/10を超えます。"
      "このまま続けますか？";
};

// The start of a run questions a pitch beyond the advice, after the checks and
// before "波浪計算を開始します。": はい goes on, いいえ stops with nothing written.
TEST_F(CoarsePitchTest, TheRunsStartQuestionsAPitchBeyondTheAdvice) {
  struct Row {
    const char* name;
    double breakingWater;
    std::vector<MsgAnswer> answers;
    std::vector<std::string> messages;
    bool started;
  } rows[] = {
      {"within the advice", 10.0, {MsgAnswer::Ok}, {"波浪計算を開始します。"}, true},
      {"beyond, はい", 4.0, {MsgAnswer::Yes, MsgAnswer::Ok}, {kQuestion, "波浪計算を開始します。"}, true},
      {"beyond, いいえ", 4.0, {MsgAnswer::No}, {kQuestion}, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    fs::remove(dir_ / "port.cal");
    BreakingWater(r.breakingWater);
    doc_->m_agreedCoarsePitches.clear();  // no setting agreed to before
    int calls = 0;
    ScriptedSolver::run = [&](const SolverParamBlock& b) {
      ++calls;
      WriteFile(RunFile(b, ".KKA"), Table(0.25));
      return 0;
    };
    brel::ScriptedUi ui;
    for (MsgAnswer a : r.answers) ui.Answer(a);
    auto commands = Regular();
    EXPECT_EQ(commands.OnWaveComputation(), r.started ? 0 : -1);
    if (r.started) commands.Holder()->Wait();
    std::vector<std::string> shown;
    for (const auto& m : ui.messages()) shown.push_back(m.text);
    EXPECT_EQ(shown, r.messages);
    if (!r.messages.empty() && r.messages[0] == kQuestion) {
      EXPECT_EQ(ui.messages()[0].caption, "確認");
      EXPECT_EQ(ui.messages()[0].buttons, brel::MsgButtons::NoYes);
    }
    EXPECT_EQ(calls, r.started ? 1 : 0);
    EXPECT_EQ(fs::exists(dir_ / "port.cal"), r.started);
    EXPECT_TRUE(ui.Problems().empty());
  }
}

// A run on a full disk said only "計算データファイルがオープンできません", where a
// save names the file and the cause: the solver input's refusal now does too.
TEST_F(WaveComputationTest, SolverInputOnAFullDiskSaysWhichFileAndWhy) {
  brel::testing::SmallDisks disks;
  disks.Run(dir_, 256 * 1024, [&] {
    fs::create_directories(dir_ / "home");
    // The project is taken in the folder mounted over its own: another folder.
    doc_->SetPathName(doc_->m_strPath);
    brel::ScriptedUi ui;
    auto commands = Commands();
    const fs::path filler = brel::testing::FillUp(dir_);
    EXPECT_EQ(commands.WriteCalcData(CWaveComputation::kNormal, 5), -1);
    fs::remove(filler);
    ASSERT_EQ(ui.messages().size(), 1u);
    const std::string said = ui.messages()[0].text;
    EXPECT_TRUE(said.starts_with("計算データファイルがオープンできません\n" + (dir_ / "port.cal").string())) << said;
    EXPECT_TRUE(said.ends_with("（ディスクがいっぱいです）。")) << said;
    EXPECT_EQ(ui.messages()[0].caption, "ＣＡＬデータ作成");
    EXPECT_FALSE(fs::exists(dir_ / "port.cal"));
  });
  if (!disks.Skipped().empty()) GTEST_SKIP() << disks.Skipped();
}

// A regular sea of 8 s over 10 m of water at the breaking point is within the
// advice at pitch 5 m; switched to irregular by periods (five, the shortest
// 3.79 s) it is coarse. The conditions' OK, the run's start and the batch
// data each judge the pitch: the user is asked once, at the OK, and asked
// again only under a new setting (a longer period). An いいえ agrees to nothing.
TEST_F(CoarsePitchTest, ACoarsePitchIsQuestionedOncePerSetting) {
  MakeComputedProject();
  doc_->m_Inf.m_nWaveModel = 0;
  doc_->m_Inf.m_dWavePeriod = 8.0;
  doc_->m_Inf.m_nTimeStepIndex = 16;
  BreakingWater(10.0);
  ScriptedSolver::run = [this](const SolverParamBlock& b) { return NormalEnd(b); };
  brel::ScriptedUi ui;
  const auto pitchQuestions = [&ui] {
    int n = 0;
    for (const auto& m : ui.messages()) n += m.text.starts_with("ﾒｯｼｭﾋﾟｯﾁ 5.0m は推奨値(") ? 1 : 0;
    return n;
  };
  // The conditions dialog as the command fills it, OK pressed on `edit`.
  const auto conditionsOk = [this](const std::function<void(CCalcCondDlg&)>& edit) {
    CCalcCondDlg dlg;
    dlg.CopyFrom(doc_->m_Inf, doc_->m_CalArea);
    dlg.m_agreedCoarsePitches = &doc_->m_agreedCoarsePitches;
    edit(dlg);
    if (!dlg.OnOK()) return false;
    dlg.CopyTo(doc_->m_Inf, doc_->m_CalArea);
    return true;
  };
  const auto irregular = [](CCalcCondDlg& d) { d.m_nWaveModel = 2; };
  EXPECT_TRUE(conditionsOk([](CCalcCondDlg&) {}));
  EXPECT_EQ(pitchQuestions(), 0);

  ui.Answer(MsgAnswer::No);
  EXPECT_FALSE(conditionsOk(irregular));
  ui.Answer(MsgAnswer::Yes);
  EXPECT_TRUE(conditionsOk(irregular));
  EXPECT_EQ(pitchQuestions(), 2);
  ASSERT_EQ(doc_->m_Inf.m_nWaveModel, 2);

  auto commands = Scripted();
  ui.Answer(MsgAnswer::Ok);  // "波浪計算を開始します。"
  ASSERT_EQ(commands.OnWaveComputation(), 0);
  commands.Holder()->Wait();
  EXPECT_EQ(commands.SettleEndedRun(), CWaveComputation::RunEnd::Normal);
  EXPECT_EQ(commands.OnMakeContinuousData(), 0);
  EXPECT_TRUE(conditionsOk([](CCalcCondDlg&) {}));
  EXPECT_EQ(pitchQuestions(), 2);

  ui.Answer(MsgAnswer::Yes);
  EXPECT_TRUE(conditionsOk([](CCalcCondDlg& d) { d.m_dWavePeriod = 9.0; }));
  EXPECT_EQ(pitchQuestions(), 3);
  EXPECT_EQ(commands.OnMakeContinuousData(), 0);
  EXPECT_EQ(pitchQuestions(), 3);
  EXPECT_TRUE(ui.Problems().empty());
}

// The solver's divergence box keeps its text; once the run has ended the
// window says where to act: the coarse pitch where it is beyond the advice,
// else the time-step parameter where the solver's box named Δt (a table that
// overflowed: where the step is below the least the checks accept), else the
// other conditions. A cancel or another stop gets no advice.
TEST_F(CoarsePitchTest, ADivergenceIsFollowedByWhereToAct) {
  const std::string diverged = "計算が発散しました. 時間間隔Δtを小さくして計算し直してください.";
  const std::string stepAdvice =
      "Δtを小さくするには、設定 > 時間条件 の Δｔ算出用ﾊﾟﾗﾒｰﾀ を今の 128 より大きな値にしてください。"
      "値が大きいほど Δt は小さくなります。";
  const std::string pitchAdvice =
      "ﾒｯｼｭﾋﾟｯﾁ 5.0m が推奨値(1.2～4.8m)より粗いことが発散の原因と考えられます。設定 > 計算条件 で ﾒｯｼｭﾋﾟｯﾁ "
      "を推奨値の範囲にして、水深計算からやり直してください。";
  const std::string safeStepDiverged =
      "計算が発散しました. 時間間隔Δtは安定条件を十分に満たしており, 発散の原因ではありません. "
      "格子間隔, 境界の反射率, 波向きを見直してください.";
  const std::string otherAdvice =
      "Δｔ算出用ﾊﾟﾗﾒｰﾀ 128 でΔtは安定条件を十分に満たしており、Δtを小さくしても発散は止まりません。"
      "設定 > 計算条件 の波向きと計算領域、反射率設定 を見直すか、ﾒｯｼｭﾋﾟｯﾁ を推奨値の範囲で"
      "より細かくして、水深計算からやり直してください。";
  auto shows = [](const std::string& text) {
    return [text](const SolverParamBlock&) {
      brel::ShowMessage(text, "Error", brel::MsgButtons::Ok, brel::MsgIcon::Error);
      return 1;
    };
  };
  const auto divergence = shows(diverged);
  struct Row {
    const char* name;
    double breakingWater;
    std::function<int(const SolverParamBlock&)> solver;
    std::vector<std::string> afterStart;  // the messages from the run on
  } rows[] = {
      {"divergence, advised pitch", 10.0, divergence, {diverged, stepAdvice}},
      {"divergence, coarse pitch", 4.0, divergence, {diverged, pitchAdvice}},
      {"divergence at a safe step", 10.0, shows(safeStepDiverged), {safeStepDiverged, otherAdvice}},
      {"table that overflowed", 10.0,
       [](const SolverParamBlock& b) {
         std::string table = Table(0.25);
         table.replace(table.find("0.2500"), 6, "******");
         WriteFile(RunFile(b, ".KKA"), table);
         return 0;
       },
       {"計算結果ファイル(port.KKA)の値が発散しています。読み込みを中止します。", otherAdvice}},
      {"cancel", 10.0, [](const SolverParamBlock&) { return 1; }, {}},
      {"another failure", 4.0,
       [](const SolverParamBlock&) {
         brel::ShowMessage("計算用データファイル(.CAL)が見つかりません.", "Error", brel::MsgButtons::Ok,
                           brel::MsgIcon::Error);
         return 1;
       },
       {"計算用データファイル(.CAL)が見つかりません."}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    MakeComputedProject();
    doc_->m_Inf.m_nWaveModel = 0;
    doc_->m_Inf.m_dWavePeriod = 8.0;
    doc_->m_Inf.m_nTimeStepIndex = 16;
    BreakingWater(r.breakingWater);
    ScriptedSolver::run = r.solver;
    brel::ScriptedUi ui;
    if (r.breakingWater < 5.0) ui.Answer(MsgAnswer::Yes);  // the pitch question
    ui.Answer(MsgAnswer::Ok);                               // "波浪計算を開始します。"
    auto commands = Regular();
    ASSERT_EQ(commands.OnWaveComputation(), 0);
    commands.Holder()->Wait();
    EXPECT_EQ(commands.SettleEndedRun(), CWaveComputation::RunEnd::Stopped);
    EXPECT_EQ(commands.SettleEndedRun(), CWaveComputation::RunEnd::None);  // advised once
    // The run's own messages come from its thread, which may show them
    // before the command returns: what follows the start question.
    size_t atStart = 0;
    for (size_t i = 0; i < ui.messages().size(); ++i)
      if (ui.messages()[i].text == "波浪計算を開始します。") atStart = i + 1;
    ASSERT_GT(atStart, 0u);
    std::vector<std::string> shown;
    for (size_t i = atStart; i < ui.messages().size(); ++i) shown.push_back(ui.messages()[i].text);
    EXPECT_EQ(shown, r.afterStart);
    if (shown.size() == 2) {
      EXPECT_EQ(ui.messages().back().caption, "波浪計算");
      EXPECT_EQ(ui.messages().back().icon, brel::MsgIcon::Information);
    }
    EXPECT_TRUE(ui.Problems().empty());
  }
}
// The disk fills up during the run: the regular-wave library's own end finds
// no room for its summary, says so, and stops; the previous results stay the
// project's. The data set lives on a small file system of its own, filled up
// once the run has set the previous files aside, in a child process with its
// own mounts; where no file system may be mounted the test says so and skips.
TEST_F(RunEndTest, ARunOntoAFullDiskLeavesThePreviousResults) {
  CSolverThreadWnd::JoinAll([] {});  // the child starts from a process without other threads
  brel::testing::SmallDisks disks;
  disks.Run(dir_, 256 * 1024, [&] {
    fs::create_directories(context_.startupDirectory);
    WriteFile(context_.startupDirectory / "CALC.DAT", "0\r\n");
    RunThrough({"full disk",
                [&](const SolverParamBlock& b) {
                  const fs::path filler = brel::testing::FillUp(dir_);
                  const int result = REGBREL(&b);
                  fs::remove(filler);
                  return result;
                },
                "計算条件ファイル(.ELM)に書き込めません.", End::Stopped});
    CSolverThreadWnd::JoinAll([] {});
  });
  if (!disks.Skipped().empty()) GTEST_SKIP() << disks.Skipped();
}


// A killed program left the previous table and summary set aside under hidden
// names, beside the killed run's partial summary; nothing put them back, and a
// later run set the partial summary aside as the "previous" one.
TEST_F(RunEndTest, AKilledRunsPreviousTableIsBackWhenTheProjectIsOpenedAgain) {
  MakeSavedComputedProject();
  // The program that is killed in the middle of its run.
  auto killedMidRun = [this](CWaveComputation& commands) {
    brel::ScriptedUi ui;
    ui.Answer(MsgAnswer::Ok);
    ScriptedSolver::run = [this](const SolverParamBlock& b) -> int {
      WriteFile(RunFile(b, ".elm"), "partial sum");
      ReadyToBeKilled();
    };
    commands.OnWaveComputation();
    for (;;) pause();
  };
  KillWhenReady([&] {
    auto commands = Scripted();
    killedMidRun(commands);
  });
  std::map<std::string, std::string> left = Files(dir_);
  left.erase(".port.kka.aside");  // the record of what was set aside
  ASSERT_EQ(left, (std::map<std::string, std::string>{
                      {".port.kka.kept", Table(0.5)}, {".port.elm.kept", "previous summary"}, {"port.elm", "partial sum"}}));

  // Opened again: the previous table and summary are back.
  brel::ScriptedUi ui;
  CBrel_WinDoc reopened(context_);
  ASSERT_TRUE(reopened.OnOpenDocument(dir_ / "port.zvk"));
  CWaveComputation commands(reopened, context_.startupDirectory, SolverEntries{nullptr, nullptr, &ScriptedSolver::Entry});
  commands.RecoverInterruptedRun();
  const std::map<std::string, std::string> previous{{"port.kka", Table(0.5)}, {"port.elm", "previous summary"}};
  EXPECT_EQ(Files(dir_), previous);
  EXPECT_EQ(reopened.m_Inf.m_nCalcState, 3);

  // Killed again, leaving its hidden files; the next start puts them back
  // before it sets anything aside, and a stop of that run keeps them.
  KillWhenReady([&] {
    CWaveComputation again(reopened, context_.startupDirectory, SolverEntries{nullptr, nullptr, &ScriptedSolver::Entry});
    killedMidRun(again);
  });
  ScriptedSolver::run = [](const SolverParamBlock&) { return 1; };
  // The killed run saved the project after this document read it: the save
  // of the next run asks before it overwrites that.
  ui.Answer(MsgAnswer::Yes);
  ui.Answer(MsgAnswer::Ok);
  ASSERT_EQ(commands.OnWaveComputation(), 0);
  commands.Holder()->Wait();
  EXPECT_EQ(commands.SettleEndedRun(), CWaveComputation::RunEnd::Stopped);
  EXPECT_EQ(Files(dir_), previous);
  EXPECT_EQ(commands.ImportWaveResults(), -3);
  EXPECT_TRUE(ui.Problems().empty());
}

// In a folder others may write into, a second user renamed the project's
// folder during a run and put a link to another folder of the user's in its
// place: the run's table landed there over that folder's port.kka, and the
// import's save wrote the project there too. The run holds its folder from its
// start and names every file through it; its end, seeing the folder gone from
// under its name, takes nothing in and says so, naming the folder; a save
// goes nowhere either. Nothing changes in the other folder.
TEST_F(RunEndTest, AFolderSwappedForALinkDuringARunTakesNothingElsewhere) {
  const fs::path shared = dir_ / "shared", project = shared / "harbour", moved = shared / "harbour-moved",
                 victim = dir_ / "victim";
  fs::create_directories(project);
  fs::create_directories(victim);
  auto everything = [](const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(dir)) files[e.path().filename().string()] = ReadFile(e.path());
    return files;
  };
  for (const char* name : {"port.kka", "port.zvk", "port.brl", "port.yno", "port.elm", "port.cal", "port.pnz"})
    WriteFile(victim / name, std::string("the victim's ") + name);
  const std::map<std::string, std::string> victims = everything(victim);
  brel::ScriptedUi ui;
  doc_->SetPathName((project / "port.zvk").string());
  ASSERT_TRUE(doc_->OnSaveDocument(doc_->m_strPath));
  WriteFile(project / "port.kka", Table(0.5));
  WriteFile(project / "port.elm", "previous summary");
  ScriptedSolver::run = [&](const SolverParamBlock& b) {
    fs::rename(project, moved);
    fs::create_directory_symlink(victim, project);
    return NormalEnd(b);
  };
  auto commands = Scripted();
  ui.Answer(MsgAnswer::Ok);  // "波浪計算を開始します。"
  ASSERT_EQ(commands.OnWaveComputation(), 0);
  commands.Holder()->Wait();
  EXPECT_EQ(commands.SettleEndedRun(), CWaveComputation::RunEnd::Stopped);
  const std::string folderGone = project.string() + " は、このﾌﾟﾛｼﾞｪｸﾄを開いた（保存した）ときのフォルダーではなくなっています";
  ASSERT_FALSE(ui.messages().empty());
  EXPECT_TRUE(ui.messages().back().text.starts_with(folderGone)) << ui.messages().back().text;
  EXPECT_EQ(everything(victim), victims);
  // The run's table went into the project's own folder, where the previous
  // results are back after the stop.
  EXPECT_EQ(Files(moved), (std::map<std::string, std::string>{{"port.kka", Table(0.5)}, {"port.elm", "previous summary"}}));
  // Nothing of the project is written under the name either.
  doc_->SetModifiedFlag();
  EXPECT_FALSE(doc_->Save());
  EXPECT_TRUE(ui.messages().back().text.starts_with(folderGone));
  EXPECT_EQ(everything(victim), victims);
  EXPECT_TRUE(ui.Problems().empty());
}

// A program killed while it wrote the solver input left its hidden staged
// ".port.cal.XXXXXX" (or ".port.pnz.XXXXXX") for good: only the result files'
// and the project's leftovers were removed. Now the opening and the next run's
// start remove them; one being written right now is left alone, and the start
// is refused, naming the file.
TEST_F(RunEndTest, AKilledWriteOfTheSolverInputLeavesNothingHidden) {
  MakeSavedComputedProject();
  const std::map<std::string, std::string> saved = Files(dir_);
  auto killedWritingInput = [this] {
    KillWhenReady([&] {
      std::optional<brel::StagedFile> cal = brel::StagedFile::Create(dir_ / "port.cal");
      std::optional<brel::StagedFile> pnz = brel::StagedFile::Create(dir_ / "port.pnz");
      if (cal && pnz && cal->Append("half a solver input") && pnz->Append("\"half a data set")) ReadyToBeKilled();
    });
  };
  auto hidden = [this] {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.path().filename().string().starts_with(".port.")) names.push_back(e.path().filename().string());
    return names;
  };

  // Killed, then the project is opened again.
  killedWritingInput();
  ASSERT_EQ(hidden().size(), 2u);
  brel::ScriptedUi ui;
  doc_ = Reopened();
  CWaveComputation commands = Scripted();
  commands.RecoverInterruptedRun();
  EXPECT_TRUE(hidden().empty());
  EXPECT_EQ(Files(dir_), saved);

  // Killed again; a write of the input by another program going on at the
  // start is left alone and named; once it has gone, the start removes the
  // killed one's and runs.
  killedWritingInput();
  ASSERT_EQ(hidden().size(), 2u);
  ScriptedSolver::run = [this](const SolverParamBlock& b) { return NormalEnd(b); };
  {
    std::optional<brel::StagedFile> going = brel::StagedFile::Create(dir_ / "port.cal");
    ASSERT_TRUE(going);
    EXPECT_EQ(commands.OnWaveComputation(), -1);
    ASSERT_FALSE(ui.messages().empty());
    EXPECT_EQ(ui.messages().back().text, (dir_ / "port.cal").string() +
                                             " は別のウィンドウかプログラムが書いている最中です。しばらくしてからやり直してください。");
    EXPECT_EQ(hidden().size(), 1u);  // the killed one's went; the one going stays
  }
  ui.Answer(MsgAnswer::Ok);  // "波浪計算を開始します。"
  ASSERT_EQ(commands.OnWaveComputation(), 0);
  commands.Holder()->Wait();
  EXPECT_EQ(commands.SettleEndedRun(), CWaveComputation::RunEnd::Normal);
  EXPECT_TRUE(hidden().empty()) << hidden().front();
  EXPECT_TRUE(ui.Problems().empty());
}

// A hidden ".port.kka.kept" that this program did not set aside used to replace
// the project's own table at the next opening, without a word. One that was no
// regular file stayed for good, and every later run stopped with
// "計算結果ファイル(port.kka)を退避できません。", which did not say what was in the way.
TEST_F(RunEndTest, OnlyWhatThisProgramSetAsideComesBack) {
  const fs::path kept = dir_ / ".port.kka.kept", record = dir_ / ".port.kka.aside";
  // The hidden files a program killed in a run of data set `name` in `folder` left.
  auto killedSetAside = [this](const fs::path& folder, const std::string& name) {
    KillWhenReady([&] {
      static std::optional<brel::SetAsideFiles> run = brel::SetAsideFiles::Take(ResultFiles(folder, name));
    });
  };
  struct Row {
    const char* name;
    std::function<void()> plant;
    std::vector<fs::path> named;  // what the opening names and leaves
  };
  const Row rows[] = {
      {"planted", [&] { WriteFile(kept, Table(0.9)); }, {kept}},
      {"another project's",
       [&] {
         WriteFile(dir_ / "other.kka", Table(0.9));
         killedSetAside(dir_, "other");
         fs::rename(dir_ / ".other.kka.kept", kept);
         fs::rename(dir_ / ".other.kka.aside", record);
       },
       {record, kept}},
      {"copied in with a folder",
       [&] {
         const fs::path original = dir_ / "original";
         fs::create_directories(original);
         WriteFile(original / "port.kka", Table(0.9));
         killedSetAside(original, "port");
         for (const fs::path& hidden : {original / kept.filename(), original / record.filename()}) {
           fs::copy_file(hidden, dir_ / hidden.filename());
           fs::last_write_time(dir_ / hidden.filename(), fs::last_write_time(hidden));
         }
         fs::remove_all(original);
       },
       {record, kept}},
      {"a directory", [&] { fs::create_directories(kept / "in"); }, {kept}},
      {"a FIFO", [&] { ASSERT_EQ(mkfifo(kept.c_str(), 0600), 0); }, {kept}},
      {"a symbolic link",
       [&] {
         WriteFile(dir_ / "elsewhere.kka", Table(0.9));
         fs::create_symlink(dir_ / "elsewhere.kka", kept);
       },
       {kept}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    MakeSavedComputedProject();
    row.plant();
    brel::ScriptedUi ui;
    doc_ = Reopened();
    auto commands = Scripted();
    EXPECT_EQ(commands.RecoverInterruptedRun(), CWaveComputation::RunEnd::None);
    // The project keeps its own table; what it did not set aside is named, and stays.
    EXPECT_EQ(ReadFile(dir_ / "port.kka"), Table(0.5));
    std::string named =
        "次のファイルは、このプログラムが計算の間だけ退避したものではないため、元に戻さずにそのまま残しています。"
        "中身を確かめて、不要なら削除してください。";
    for (const fs::path& file : row.named) {
      named += "\n" + file.string();
      EXPECT_NE(fs::symlink_status(file).type(), fs::file_type::not_found) << file;
    }
    // Set aside by a killed run of this data set in the folder it was copied
    // from: the previous results, which the user may put back.
    if (std::string(row.name) == "copied in with a folder")
      named = "次のファイルは、強制終了された計算がその間だけ退避した前回の計算結果です。フォルダーがその後に別の場所へ"
              "コピーまたは移動されたため、自動では元に戻していません。\n前回の結果に戻すには、それぞれの名前を → の右の"
              "名前に変え（同じ名前のファイルは置き換えます）、記録ファイル " +
              record.string() + " を削除してください。\n" + kept.string() + " → port.kka";
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, named);
    EXPECT_EQ(commands.ImportWaveResults(), -3);
    EXPECT_DOUBLE_EQ(doc_->m_DigitalMap.GetNode(0).GetResult(0, 0), 0.5);

    // A run cannot set the table aside where that file stands: it says which it is.
    ui.Answer(MsgAnswer::Ok);  // "波浪計算を開始します。"
    EXPECT_EQ(commands.OnWaveComputation(), -1);
    EXPECT_EQ(ui.messages().back().text, "計算結果ファイル(port.kka)を退避できません。\n退避先に、このプログラムが退避したものではない " +
                                             kept.string() + " があります。中身を確かめて、不要なら削除してください。");
    EXPECT_EQ(ReadFile(dir_ / "port.kka"), Table(0.5));
    EXPECT_TRUE(ui.Problems().empty());
  }
}

// A marker used to be taken at its word: any file under the name, "2" or
// random bytes, a FIFO or a folder, brought in whatever table stood beside it,
// another project's copied or linked in included ("計算結果を読み込みました。").
// Now only the marker of this data set's run, naming the table that is there,
// brings it in; any other is named once (at the opening: the import used to
// name it again), and the project keeps its own results with every file as it
// was. A table that is a named pipe was said to have "changed since": it is
// said to be no regular file.
TEST_F(RunEndTest, OnlyAMarkerThatVouchesForTheTableThereBringsItIn) {
  const fs::path marker = dir_ / "port.yno", table = dir_ / "port.kka";
  const std::string kNoFile = "は通常のファイルではないため、計算結果の目印とは見なしません。";
  const std::string kOther = "は、いまの計算結果ファイル(port.kka)を書いた計算の目印ではありません";
  const std::string kOtherConditions = "は、計算結果ファイル(port.kka)がいまの計算条件で計算されたことを示していません";
  const std::string kTableNoFile = "は通常のファイルではありません（名前付きパイプやフォルダーなど）。";
  // The table of a run of this data set and its marker, as the run leaves them.
  const auto ownRun = [&] {
    WriteFile(table, Table(0.25));
    ASSERT_TRUE(WriteResultMarker(dir_, "port", Conditions()));
  };
  // The conditions of another variant of the project: another wave height.
  const auto variantsConditions = [&] {
    const double height = doc_->m_Inf.m_dWaveHeight;
    doc_->m_Inf.m_dWaveHeight = height + 0.5;
    const std::uint64_t conditions = Conditions();
    doc_->m_Inf.m_dWaveHeight = height;
    return conditions;
  };
  struct Case {
    const char* name;
    std::function<void()> make;  // the table and marker beside the computed project
    std::string why;             // empty: the marker vouches for the table
    fs::path named = {};         // what the message names first: the marker unless given
  };
  const Case cases[] = {
      {"this data set's run", ownRun, ""},
      {"another variant's table and marker of the same name copied in",
       [&] {
         fs::create_directory(dir_ / "variant");
         WriteFile(dir_ / "variant" / "port.kka", Table(0.25));
         ASSERT_TRUE(WriteResultMarker(dir_ / "variant", "port", variantsConditions()));
         fs::copy_file(dir_ / "variant" / "port.kka", table, fs::copy_options::overwrite_existing);
         fs::copy_file(dir_ / "variant" / "port.yno", marker);
       },
       kOtherConditions},
      {"the project's conditions changed since the run",
       [&] {
         ownRun();
         brel::ScriptedUi saving;
         doc_->m_Inf.m_dWaveHeight += 0.5;
         ASSERT_TRUE(doc_->OnSaveDocument(doc_->m_strPath));
       },
       kOtherConditions},
      {"random bytes", [&] { WriteFile(table, Table(0.25)); WriteFile(marker, "\x13\x37 random"); }, kOther},
      {"another data set's pair copied in",
       [&] {
         WriteFile(dir_ / "other.kka", Table(0.25));
         ASSERT_TRUE(WriteResultMarker(dir_, "other", Conditions()));
         fs::copy_file(dir_ / "other.kka", table, fs::copy_options::overwrite_existing);
         fs::copy_file(dir_ / "other.yno", marker);
       },
       kOther},
      {"the table linked to another one since",
       [&] {
         ownRun();
         WriteFile(dir_ / "other.kka", Table(0.75));
         fs::remove(table);
         fs::create_symlink(dir_ / "other.kka", table);
       },
       kOther},
      {"the table changed since",
       [&] {
         ownRun();
         WriteFile(table, Table(0.75));
       },
       kOther},
      {"the table gone", [&] { ASSERT_TRUE(WriteResultMarker(dir_, "port", Conditions())); fs::remove(table); }, kOther},
      {"a FIFO", [&] { WriteFile(table, Table(0.25)); ASSERT_EQ(mkfifo(marker.c_str(), 0600), 0); }, kNoFile},
      {"a FIFO table",
       [&] {
         ownRun();
         fs::remove(table);
         ASSERT_EQ(mkfifo(table.c_str(), 0600), 0);
       },
       kTableNoFile, table},
      {"a folder", [&] { WriteFile(table, Table(0.25)); fs::create_directory(marker); }, kNoFile},
      {"a link to a marker that vouches",
       [&] {
         ownRun();
         fs::rename(marker, dir_ / "real.yno");
         fs::create_symlink(dir_ / "real.yno", marker);
       },
       kNoFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeSavedComputedProject();
    c.make();
    const std::map<std::string, std::string> files = Files(dir_);
    brel::ScriptedUi ui;
    doc_ = Reopened();
    auto commands = Scripted();
    if (c.why.empty()) {
      EXPECT_EQ(commands.RecoverInterruptedRun(), CWaveComputation::RunEnd::Normal);
      ui.Answer(MsgAnswer::Ok);  // "計算結果を読み込みました。ﾃﾞｰﾀﾌｧｲﾙに保存します。"
      EXPECT_EQ(commands.ImportWaveResults(), 0);
      EXPECT_DOUBLE_EQ(doc_->m_DigitalMap.GetNode(0).GetResult(0, 0), 0.25);
      EXPECT_FALSE(fs::exists(marker));
      continue;
    }
    EXPECT_EQ(commands.RecoverInterruptedRun(), CWaveComputation::RunEnd::None);
    EXPECT_EQ(commands.ImportWaveResults(), -3);  // the project's own results stand
    ASSERT_EQ(ui.messages().size(), 1u);
    const auto said = ui.messages()[0];
    EXPECT_EQ(said.caption, "ファイルオープン");
    EXPECT_EQ(said.text.rfind((c.named.empty() ? marker : c.named).string() + " " + c.why, 0), 0u) << said.text;
    EXPECT_NE(said.text.find("計算結果は読み込みません。"), std::string::npos);
    EXPECT_EQ(doc_->m_Inf.m_nCalcState, 3);
    EXPECT_DOUBLE_EQ(doc_->m_DigitalMap.GetNode(0).GetResult(0, 0), 0.5);
    EXPECT_FALSE(doc_->IsModified());
    EXPECT_EQ(Files(dir_), files);
    EXPECT_NE(fs::symlink_status(marker).type(), fs::file_type::not_found);
    fs::remove_all(marker);
  }
}

// A marker of an earlier version ("2" alone) was refused for ever, and nothing
// said why: the table it stands for could never be read in. The opening says
// why; ｺﾝﾀｰ発生 offers the table where it fits the project's grid, and takes it
// in only on はい. The question used to vouch for what it had not checked:
// beside another variant's table it said "計算条件(…port.pnz)もﾌﾟﾛｼﾞｪｸﾄと同じです"
// of the data set this very project had written. Now it compares the run's
// summary (.elm) with the project, refuses naming each record that differs,
// and says plainly what it could not check.
TEST_F(RunEndTest, AnEarlierVersionsMarkerSaysWhyAndItsTableIsOfferedWhereItsSummaryAgrees) {
  const fs::path marker = dir_ / "port.yno", table = dir_ / "port.kka", elm = dir_ / "port.elm";
  const std::string earlier =
      marker.string() + " は以前の版が書いた目印で、どの計算条件で計算された結果かを示していません。\n";
  // A summary as a run of periods and directions writes it: each value in 16
  // columns, then its label (code page 932). The project computes with ΔX 5,
  // 800 steps a period, 10 repetitions, T 7, H 1.5, 5 periods and Smax 10.
  struct Summary {
    double dx = 5.0, t = 7.0, h = 1.5, smax = 10.0;
    int repetitions = 10, periods = 5;
    std::string Text(const CBrel_Inf& inf) const {
      const std::vector<double> split{9.10, 8.00, 7.00, 6.20, 5.10};
      const auto record = [](const std::string& value, const char* label) {
        return value + brel::ToCp932(label).bytes() + "\r\n";
      };
      std::string text = record(brel::FortranF(dx, 16, 2), " $ ΔX") +
                         record(brel::FortranF(9.10 / 800, 16, 6), " $ Δt：最長周期に対する値") +
                         record(brel::FortranI(repetitions, 16), " $ 定常解までの繰りかえし数") +
                         record(brel::FortranF(t, 16, 2), " $ Ｔ：入射波周期") +
                         record(brel::FortranI(periods, 16), " $ 周期分割数");
      for (std::size_t i = 0; i < split.size(); ++i)
        text += brel::FortranF(split[i], 16, 2) + brel::ToCp932(" $ Ｔ").bytes() +
                brel::FortranI(static_cast<long long>(i + 1), 2) + brel::ToCp932("：計算周期").bytes() + "\r\n";
      return text + record(brel::FortranF(h, 16, 2), " $ Ｈ：入射波高") +
             record(brel::FortranI(inf.m_nDirectionDivisions, 16), " $ 方向分割数") +
             record(brel::FortranF(smax, 16, 1), " $ Smax") +
             record(brel::FortranF(inf.m_dSpreadRight, 16, 1), " $ 成分波の広がり（右）") +
             record(brel::FortranF(inf.m_dSpreadLeft, 16, 1), " $ 成分波の広がり（左）");
    }
  };
  const std::string agreed =
      "表 " + table.string() + " はこのﾌﾟﾛｼﾞｪｸﾄの計算領域と合います。\n計算の記録 " + elm.string() +
      " の 格子間隔 ΔX、時間間隔 Δt、定常解までの繰り返し数、入射波周期、入射波高、周期分割数、方向分割数、Smax、"
      "成分波の広がり（右）、成分波の広がり（左） はﾌﾟﾛｼﾞｪｸﾄと同じです。\n水深・地形と反射率は記録にないため確かめられません。"
      "また、この記録がこの表を書いた計算のものかどうかも確かめられません。\nこの表を計算結果として読み込みますか？";
  const std::string differs = "計算の記録 " + elm.string() + " の計算条件がいまのﾌﾟﾛｼﾞｪｸﾄと違うため、計算結果は読み込みません。\n";
  struct Case {
    const char* name;
    std::optional<Summary> summary;  // none: no summary beside the table
    std::string said;                // the question, or the refusal
    MsgAnswer answer = MsgAnswer::No;
    bool otherGrid = false;
    bool damagedStep = false;  // the reopened project's step index is out of its table
  };
  Summary otherVariant;
  otherVariant.t = 8.0;
  otherVariant.repetitions = 0;
  Summary nearlySame;  // within the last printed digit
  nearlySame.dx = 5.004;
  nearlySame.h = 1.496;
  const Case cases[] = {
      {"another variant's table and summary (T 8, no repetitions)", otherVariant,
       earlier + differs + "定常解までの繰り返し数: 記録は 0、ﾌﾟﾛｼﾞｪｸﾄは 10\n入射波周期: 記録は 8.00、ﾌﾟﾛｼﾞｪｸﾄは 7.00"},
      {"a summary of the project's conditions, declined", Summary{}, earlier + agreed, MsgAnswer::No},
      {"the same to the digits it holds, taken", nearlySame, earlier + agreed, MsgAnswer::Yes},
      {"no summary, taken", std::nullopt,
       earlier + "表 " + table.string() + " はこのﾌﾟﾛｼﾞｪｸﾄの計算領域と合います。\n計算の記録 " + elm.string() +
           " がない（または読めない）ため、どの計算条件で計算された表かは確かめられません。\nこの表を計算結果として読み込みますか？",
       MsgAnswer::Yes},
      {"a table of another grid", Summary{},
       earlier + table.string() + " がこのﾌﾟﾛｼﾞｪｸﾄの計算領域と合わないため、計算結果は読み込みません。", MsgAnswer::No, true},
      // It used to be looked up out of the table's bounds.
      {"a project whose step is out of its table", Summary{},
       earlier + "ﾌﾟﾛｼﾞｪｸﾄの時間条件(Δｔ算出用ﾊﾟﾗﾒｰﾀ)が壊れていて計算条件と比べられないため、計算結果は読み込みません。",
       MsgAnswer::No, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeSavedComputedProject();
    {
      auto commands = Scripted();
      brel::ScriptedUi ui;
      ASSERT_EQ(commands.WriteCalcData(CWaveComputation::kContinuous, commands.SplitCount()), 0);
    }
    WriteFile(table, c.otherGrid ? Table(0.25).substr(0, Table(0.25).size() / 2) : Table(0.25));
    fs::remove(elm);
    if (c.summary) WriteFile(elm, c.summary->Text(doc_->m_Inf));
    WriteFile(marker, "2\r\n");
    brel::ScriptedUi ui;
    doc_ = Reopened();
    if (c.damagedStep) doc_->m_Inf.m_nTimeStepIndex = 99;
    auto commands = Scripted();
    EXPECT_EQ(commands.RecoverInterruptedRun(), CWaveComputation::RunEnd::None);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text,
              marker.string() + " は以前の版のプログラムが書いた目印で、計算結果ファイル(port.kka)がどの計算条件で"
                                "計算されたかを示していないため、そのままでは読み込みません。\nｺﾝﾀｰ発生 のとき、表がこのﾌﾟﾛｼﾞｪｸﾄの"
                                "計算領域と合い、計算の記録(.elm)の計算条件がﾌﾟﾛｼﾞｪｸﾄと食い違わなければ、確かめられたことと"
                                "確かめられないことを示して、読み込むかどうかをお聞きします。");
    const bool asked = c.said.ends_with("読み込みますか？");
    const bool taken = asked && c.answer == MsgAnswer::Yes;
    ui.Answer(asked ? c.answer : MsgAnswer::Ok);
    if (taken) ui.Answer(MsgAnswer::Ok);  // "計算結果を読み込みました。ﾃﾞｰﾀﾌｧｲﾙに保存します。"
    EXPECT_EQ(commands.ImportWaveResults(), taken ? 0 : -3);
    ASSERT_GE(ui.messages().size(), 2u);
    EXPECT_EQ(ui.messages()[1].text, c.said);
    EXPECT_EQ(ui.messages()[1].buttons, asked ? brel::MsgButtons::NoYes : brel::MsgButtons::Ok);
    EXPECT_EQ(ui.messages()[1].text.find("ﾌﾟﾛｼﾞｪｸﾄと同じです。\nこの表"), std::string::npos);
    EXPECT_DOUBLE_EQ(doc_->m_DigitalMap.GetNode(0).GetResult(0, 0), taken ? 0.25 : 0.5);
    EXPECT_EQ(fs::exists(marker), !taken);
    EXPECT_TRUE(ui.Problems().empty());
  }
}

// A test run's end used to be announced as a normal end ("計算が終了しました。
// ｺﾝﾀｰ発生で結果を読み込みます。"), though nothing of it is ever read.
TEST_F(WaveComputationTest, ATestRunSaysWhereItsTableIsAndLeavesTheProjectAlone) {
  brel::ScriptedUi ui;
  doc_->m_Inf.m_nWaveModel = 1;
  doc_->m_Inf.m_nHeightDivisions = 100;
  CWaveComputation commands(*doc_, context_.startupDirectory, SolverEntries{nullptr, &StubSolver::Entry, nullptr});
  ui.Answer(MsgAnswer::Ok);  // "波浪計算を開始します。"
  ASSERT_EQ(commands.OnWaveComputationTest(), 0);
  commands.Holder()->Wait();
  const CWaveComputation::RunEnd end = commands.SettleEndedRun();
  EXPECT_EQ(end, CWaveComputation::RunEnd::Test);
  const fs::path table = dir_ / "home" / "test.KKA";
  EXPECT_TRUE(fs::exists(table));
  EXPECT_EQ(commands.RunEndText(end),
            "ﾃｽﾄ計算が終了しました。結果は " + table.string() + " にあり、ﾌﾟﾛｼﾞｪｸﾄには読み込みません。");
  EXPECT_EQ(doc_->m_Inf.m_nCalcState, 1);
  EXPECT_FALSE(doc_->IsModified());
  EXPECT_FALSE(fs::exists(dir_ / "home" / "test.yno"));
  EXPECT_FALSE(fs::exists(dir_ / "port.yno"));
  EXPECT_EQ(commands.ImportWaveResults(), -2);  // "波浪計算を行ってください。"
}

}  // namespace
