/*
 * Tests the regular-wave run end to end through the RegularRun fixture. Each test changes the
 * fixture's block or .cal, calls Run(), and checks the result code, the messages shown, the
 * CALC.DAT busy marker, the .elm summary, the .kka table, TIME.TMP and whether the state's arrays
 * are still reserved. The fake progress service logs every box update as a "solver:key=value"
 * string, and it scripts cancel questions with CancelAfterPolls and Answer. HeldQuestion keeps a
 * question open so the test can look at the files while the run waits on another thread.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <regex>
#include <thread>

#include "platform/calc_flag.h"
#include "platform/text.h"
#include "solver/regbrel/tests/regular_run.h"
#include "solver/tests/held_question.h"

namespace brel::solver {
namespace {

namespace fs = std::filesystem;
using testing::CrLfLines;
using testing::ReadBytes;
using testing::RegularRun;

// Counts whole-string matches only, so a log entry has to match the full text and not just a
// prefix.
std::size_t CountOf(const std::vector<std::string>& log, const std::string& entry) {
  return static_cast<std::size_t>(std::count(log.begin(), log.end(), entry));
}

TEST_F(RegularRun, NormalEndWritesSummaryTableAndTimes) {
  // The .cal's wave (8 s, 1.2 m) is the one computed; the block's (10 s, 1.5 m)
  // only gives the time step shown and the summary.
  WriteCal(8, 10, 10.0, 12.0, 8.0, 1.2, [](int, int) { return 10.0; });
  // The shown Δt of 0.250000 comes from the block's period over the fixture's steps per period: 10
  // s / 40 = 0.25 s.
  block.period = 10.0f;
  block.height = 1.5f;
  ASSERT_EQ(Run(), 0);
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(CalcDat(), "0\r\n");

  // Each summary row is a 16-character right-aligned value followed by its label: ΔX, Δt,
  // repetitions, then the block's T and H, not the .cal's.
  const std::vector<std::string> summary = {"           10.00 $ ΔX", "        0.250000 $ Δt",
                                            "              10 $ 定常解までの繰りかえし数",
                                            "           10.00 $ Ｔ：入射波周期", "            1.50 $ Ｈ：入射波高"};
  std::string expected;
  // The expected file is CP932 bytes with CRLF line ends, so the Japanese labels are compared byte
  // for byte.
  for (const std::string& r : summary) expected += ToCp932(r).bytes() + "\r\n";
  EXPECT_EQ(ReadBytes(data / "harbour1.elm"), expected);

  const auto table = Table();
  ASSERT_EQ(table.size(), 80u);
  for (int i = 1; i <= 8; ++i) {
    for (int j = 1; j <= 10; ++j) {
      // Records run with j fastest: cell (i, j) is at (i-1)·10 + (j-1), so (2, 3) is record 12.
      const auto& r = table[static_cast<std::size_t>((i - 1) * 10 + (j - 1))];
      // The coordinates come from the WriteCal spacings, 10 along x and 12 along y, so cell (3, 1)
      // is at x = 20.
      EXPECT_DOUBLE_EQ(r.x, (i - 1) * 10.0);
      EXPECT_DOUBLE_EQ(r.y, (j - 1) * 12.0);
      EXPECT_DOUBLE_EQ(r.depth, -10.0);
      EXPECT_NEAR(r.ratio, 1.0, 0.05) << i << "," << j;
      // The ratio is measured against the .cal's 1.2 m, not the block's 1.5 m, so height ≈ 1.2 ×
      // ratio.
      EXPECT_NEAR(r.height, 1.2 * r.ratio, 0.0002) << "the ratio is to the .cal's height";
      EXPECT_NEAR(r.direction, 0.0, 2.0);
    }
  }

  const auto times = CrLfLines(ReadBytes(home / "TIME.TMP"));
  ASSERT_EQ(times.size(), 4u);
  const std::regex date("[0-3][0-9]-(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)-[0-9][0-9]");
  const std::regex time("[0-2][0-9]:[0-5][0-9]:[0-5][0-9]");
  for (int k : {0, 2}) EXPECT_TRUE(std::regex_match(times[k], date)) << times[k];
  for (int k : {1, 3}) EXPECT_TRUE(std::regex_match(times[k], time)) << times[k];
  // After a normal end, the arrays in the shared state are released.
  EXPECT_FALSE(state.ETANEW.Reserved());
  EXPECT_FALSE(state.ZOFFSET.Reserved());
}

TEST_F(RegularRun, ProgressBoxShowsTheRunAndItsPeriods) {
  block.period = 10.0f;
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(Run(), 0);
  // The elapsed whole seconds set the upper limit for the number of preview pictures checked
  // below.
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
  const auto log = ui.progressLog();
  // 8 x 10 cells: the run's extents are 18 by 20, and the memory it reserves
  // is 88783 bytes (86.7 KB): see the worked sum in the solver's state tests.
  for (const char* entry : {"solver:title=規則波計算中 - harbour1", "solver:outerLabel=--------",
                            "solver:innerLabel=--------", "solver:memory=     86.7", "solver:timeStep= 0.250000",
                            "solver:meshPoints=     80", "solver:repeatCount=(  1/ 10)",
                            "solver:repeatCount=( 10/ 10)", "solver:pos.repeatBar=100"})
    EXPECT_EQ(CountOf(log, entry), 1u) << entry;
  // With 10 repetitions, the step bar reaches 100 once in each of the 10 periods.
  EXPECT_EQ(CountOf(log, "solver:pos.stepBar=100"), 10u) << "the step bar fills in every period";
  for (const std::string& entry : log) {
    EXPECT_EQ(entry.find("outerCount"), std::string::npos) << entry;
    EXPECT_EQ(entry.find("innerBar"), std::string::npos) << entry;
  }
  // One picture as the set-up leaves the sea; of the pictures after every
  // period, at most one a second.
  const auto pictures = std::count_if(log.begin(), log.end(),
                                      [](const std::string& e) { return e.rfind("solver:image=", 0) == 0; });
  EXPECT_GE(pictures, 1);
  // One picture comes from the set-up, and at most one more comes per elapsed second.
  EXPECT_LE(pictures, 1 + seconds.count());
}

TEST_F(RegularRun, MarksTheDataSetBusyWhileItRuns) {
  // The question comes after the fifth poll, and the answer No lets the run go on to a normal end
  // with result 0.
  ui.CancelAfterPolls(5);
  ui.Answer(MsgAnswer::No);
  testing::HeldQuestion question(ui);
  int result = -1;
  std::thread run([&] { result = Run(); });
  question.WaitUntilAsked();
  // While the question is held, the marker reads 1, the data set's name and the owner record.
  // After the run it goes back to "0".
  EXPECT_EQ(CalcDat(), "1\r\nharbour1\r\n" + CalcFlagOwnerRecord() + "\r\n");  // and whose run it is
  question.Release();
  run.join();
  EXPECT_EQ(result, 0);
  EXPECT_EQ(CalcDat(), "0\r\n");
}

TEST_F(RegularRun, EndMessageUnlessQuiet) {
  block.quietEnd = 0;
  ASSERT_EQ(Run(), 0);
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages()[0].text, "処理は正常終了しました.");
  EXPECT_EQ(ui.messages()[0].caption, "終了");
}

// A progress service that cannot show a box.
struct NoBoxes : ProgressService {
  // Returning no box makes the run stop with the dialog-creation error.
  std::unique_ptr<ProgressBox> Open(const std::string&) override { return nullptr; }
};

// Every stop: one message, result 1, the busy marker back to "0", the arrays
// released and none of the outputs written.
TEST_F(RegularRun, StopsLeaveNoOutputs) {
  struct Case {
    const char* name;
    std::function<void(RegularRun&)> prepare;
    const char* message;
  };
  // Each case is expected to show exactly this one Error message.
  const Case cases[] = {
      {"missing .cal", [](RegularRun& t) { fs::remove(t.data / "harbour1.cal"); },
       "計算用データファイル(.CAL)が見つかりません."},
      {"step too long along x", [](RegularRun& t) { t.block.stepsPerPeriod = 4; },
       "ΔtがＸ方向の格子間隔を満足していません."},
      {"step too long along y",
       [](RegularRun& t) { t.WriteCal(8, 10, 10.0, 2.0, 8.0, 1.0, [](int, int) { return 10.0; }); },
       "ΔtがＹ方向の格子間隔を満足していません."},
      {"no water", [](RegularRun& t) { t.Flat(8, 10, 0.0); }, "分散関係式がうまく解けません！"},
      {"no height in the .cal",
       [](RegularRun& t) { t.WriteCal(8, 10, 10.0, 10.0, 8.0, 0.0, [](int, int) { return 10.0; }); },
       "計算用データファイル(.CAL)の入射波高が正しくありません."},
      {"no period in the .cal",
       [](RegularRun& t) { t.WriteCal(8, 10, 10.0, 10.0, 0.0, 1.0, [](int, int) { return 10.0; }); },
       "計算用データファイル(.CAL)の入射波周期が正しくありません."},
      {"no steps", [](RegularRun& t) { t.block.stepsPerPeriod = 0; }, "Δtの分割数が正しくありません."},
      {"unknown table layout", [](RegularRun& t) { t.block.resultLayout = 7; }, "結果出力形式が正しくありません."},
      {"grid unlike the block", [](RegularRun& t) { t.block.gridColumns = 11; },
       "計算用データファイル(.CAL)の格子点数が計算条件と一致しません."},
      {"truncated .cal",
       [](RegularRun& t) {
         const std::string cal = ReadBytes(t.data / "harbour1.cal");
         // Cutting the last 24 bytes leaves a .cal the run cannot read fully.
         testing::WriteBytes(t.data / "harbour1.cal", cal.substr(0, cal.size() - 24));
       },
       "計算用データファイル(.CAL)が読み込めません."},
      {"arrays beyond memory",
       [](RegularRun& t) {
         // A 40000 × 40000 grid asks for more memory than can be reserved.
         t.block.gridRows = 40000;
         t.block.gridColumns = 40000;
       },
       "計算に必要な仮想ﾒﾓﾘｰが確保できません."},
      {"no progress box", [](RegularRun&) { static NoBoxes none; SetProgressService(&none); },
       "ダイアログの生成に失敗しました."},
      {"oblique wave on too narrow a grid",
       [](RegularRun& t) {
         t.Flat(8, 6, 10.0);
         // 360 degrees still counts as oblique, so the pre-run needs at least 7 columns, and this
         // grid has 6.
         t.block.principalDirection = 360.0f;
       },
       "斜め入射波の事前計算に必要な格子の列数が不足しています(7列以上必要です)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one test, so SetUp is called again to rebuild the data set and block before
    // each case.
    SetUp();
    c.prepare(*this);
    const std::size_t before = ui.messages().size();
    EXPECT_EQ(Run(), 1);
    // This puts the fake service back after the "no progress box" case replaced it.
    SetProgressService(&ui);
    const auto messages = Messages();
    ASSERT_EQ(messages.size(), before + 1);
    EXPECT_EQ(messages.back(), c.message);
    EXPECT_EQ(ui.messages().back().caption, "Error");
    EXPECT_EQ(CalcDat(), "0\r\n");
    EXPECT_FALSE(Exists("harbour1.elm"));
    EXPECT_FALSE(Exists("harbour1.kka"));
    EXPECT_FALSE(fs::exists(home / "TIME.TMP"));
    EXPECT_FALSE(state.ETANEW.Reserved());
    EXPECT_FALSE(state.BOX.dialog);
  }
}

// The summary is written after the computation, the table last: a file that
// cannot be written stops the run there, with result 1 and no TIME.TMP.
TEST_F(RegularRun, UnwritableOutputStopsTheRun) {
  struct Case {
    const char* blocked;
    const char* message;
    bool summaryWritten;
  };
  const Case cases[] = {{"harbour1.elm", "計算条件ファイル(.ELM)に書き込めません.", false},
                        {"harbour1.kka", "計算結果ファイル(.KKA)に書き込めません.", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.blocked);
    SetUp();
    // A directory with the output's name makes that file impossible to write.
    fs::create_directory(data / c.blocked);
    const std::size_t before = ui.messages().size();
    EXPECT_EQ(Run(), 1);
    const auto messages = Messages();
    ASSERT_EQ(messages.size(), before + 1);
    EXPECT_EQ(messages.back(), c.message);
    // The summary is written before the table, so the .elm exists only when the .kka was the
    // blocked one.
    EXPECT_EQ(fs::is_regular_file(data / "harbour1.elm"), c.summaryWritten);
    EXPECT_FALSE(fs::is_regular_file(data / "harbour1.kka"));
    EXPECT_FALSE(fs::exists(home / "TIME.TMP"));
    EXPECT_EQ(CalcDat(), "0\r\n");
    EXPECT_FALSE(state.ETANEW.Reserved());
  }
}

TEST_F(RegularRun, OnlyAWaveAtAnAngleIsPreRun) {
  // Six columns cannot hold the pre-run's strip: only a direction other than 0 needs it.
  Flat(8, 6, 10.0);
  EXPECT_EQ(Run(), 0);
  block.principalDirection = -30.0f;
  // The same 6-column grid is refused once the wave comes in at -30 degrees.
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(Messages(), std::vector<std::string>{"斜め入射波の事前計算に必要な格子の列数が不足しています(7列以上必要です)."});
}

TEST_F(RegularRun, ConfirmedCancelStopsWithoutOutputs) {
  // Yes confirms the cancel, so the run stops with result 1 and writes no outputs.
  ui.CancelAfterPolls(3);
  ui.Answer(MsgAnswer::Yes);
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(Messages(), std::vector<std::string>{"処理を中断しますか？"});
  EXPECT_EQ(ui.messages()[0].caption, "実行中断");
  EXPECT_EQ(CalcDat(), "0\r\n");
  EXPECT_FALSE(Exists("harbour1.elm"));
  EXPECT_FALSE(Exists("harbour1.kka"));
  EXPECT_FALSE(fs::exists(home / "TIME.TMP"));
  EXPECT_FALSE(state.ETANEW.Reserved());
  // Presumably the fake service's misuse record; nothing should be recorded by this run.
  EXPECT_TRUE(ui.Problems().empty());
}

TEST_F(RegularRun, DeclinedCancelChangesNothing) {
  ASSERT_EQ(Run(), 0);
  const std::string undisturbed = ReadBytes(data / "harbour1.kka");
  // No declines the cancel. The table written afterwards must match the undisturbed run byte for
  // byte.
  ui.CancelAfterPolls(25);
  ui.Answer(MsgAnswer::No);
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(Messages(), std::vector<std::string>{"処理を中断しますか？"});
  EXPECT_EQ(ReadBytes(data / "harbour1.kka"), undisturbed);
}

TEST_F(RegularRun, EveryCaseComputesTheSameWave) {
  std::string first;
  // Zero cases still runs one pass, because the driver takes max(caseCount, 1).
  for (const int cases : {1, 2, 0}) {
    SCOPED_TRACE(cases);
    block.caseCount = cases;
    const std::size_t before = ui.progressLog().size();
    ASSERT_EQ(Run(), 0);
    const auto log = ui.progressLog();
    // Only the entries this run added are counted, since the log carries over from earlier
    // iterations.
    const std::vector<std::string> thisRun(log.begin() + static_cast<std::ptrdiff_t>(before), log.end());
    // Each pass starts its period count from 1, so the first count appears once per pass.
    EXPECT_EQ(CountOf(thisRun, "solver:repeatCount=(  1/ 10)"), static_cast<std::size_t>(std::max(cases, 1)));
    const std::string table = ReadBytes(data / "harbour1.kka");
    if (first.empty()) first = table;
    EXPECT_EQ(table, first);
  }
}

TEST_F(RegularRun, NoPeriodsLeaveTheSeaAtRest) {
  block.repetitions = 0;
  ASSERT_EQ(Run(), 0);
  const auto summary = CrLfLines(ReadBytes(data / "harbour1.elm"));
  ASSERT_EQ(summary.size(), 5u);
  // With zero repetitions, the count field is left as 16 blanks instead of showing 0.
  EXPECT_EQ(summary[2], std::string(16, ' ') + ToCp932(" $ 定常解までの繰りかえし数").bytes()) << "0 is left blank";
  const auto table = Table();
  ASSERT_EQ(table.size(), 80u);
  for (const auto& r : table) {
    // With no periods stepped, every amplitude stays 0, so the ratios and heights are exactly 0.
    EXPECT_EQ(r.ratio, 0.0);
    EXPECT_EQ(r.height, 0.0);
  }
  const auto log = ui.progressLog();
  // Only the set-up's picture is shown, because no period ends.
  EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& e) { return e.rfind("solver:image=", 0) == 0; }),
            1);
}

// Layouts other than 0 and 1 are refused (unknown table layout, above).
TEST_F(RegularRun, LayoutZeroIsOneRecordPerCell) {
  block.resultLayout = 0;
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(Table().size(), 80u);
}

TEST_F(RegularRun, BlockLayoutLeavesAnOddRowOut) {
  // 9 rows by 10 columns in 2 × 2 blocks gives 4 × 5 = 20 blocks. The ninth row has no partner and
  // is left out.
  WriteCal(9, 10, 10.0, 10.0, 8.0, 1.2, [](int, int) { return 10.0; });
  block.resultLayout = 1;
  ASSERT_EQ(Run(), 0);
  const auto records = CrLfLines(ReadBytes(data / "harbour1.kka"));
  ASSERT_EQ(records.size(), 40u) << "4 x 5 blocks, twice";
  for (int k = 0; k < 20; ++k) {
    const std::string& r = records[static_cast<std::size_t>(k)];
    ASSERT_EQ(r.size(), 94u) << r;
    // The first 16 characters give the block's indices: k / 5 + 1 and k % 5 + 1, so k = 7 is block
    // (2, 3).
    EXPECT_EQ(r.substr(0, 16), Format("     %3d     %3d", k / 5 + 1, k % 5 + 1));
    EXPECT_EQ(r.substr(16, 9), std::string(9, ' '));
    // The 7-wide field at column 25 holds the block's mean height, close to the .cal's 1.2 m.
    EXPECT_NEAR(testing::FieldValue(r, 25, 7), 1.2, 0.06) << "the mean height of the block";
    EXPECT_EQ(r.substr(32, 52), std::string(52, ' '));
    EXPECT_NEAR(testing::FieldValue(r, 84, 10), 0.0, 2.0);
  }
  for (int k = 0; k < 20; ++k) {
    // A second set of 20 records repeats the block indices in 5-wide fields, followed by four zero
    // values.
    EXPECT_EQ(records[static_cast<std::size_t>(20 + k)],
              Format("%5d%5d", k / 5 + 1, k % 5 + 1) + "  0.000E+00  0.000E+00  0.000E+00  0.000E+00");
  }
}

}  // namespace
}  // namespace brel::solver
