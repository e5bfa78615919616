/*
 * Tests the progress-box entry points (open, bar position, counts, close) against a ScriptedUi
 * that records each UI call as a "solver:" log line and each message box shown. The entry points
 * take every argument by pointer, so the helpers copy plain values into parameters and pass their
 * addresses. A box record stays closed until DISPLAYPROGRESSBOX returns 1; later calls then log
 * against it, and DESTROYPROGRESSBOX may close it or, when a stop is declined, leave it open.
 */
#include "solver/core/progress.h"

#include <gtest/gtest.h>

#include <algorithm>


namespace brel::solver {
namespace {

using Log = std::vector<std::string>;

// The title length passed is the UTF-8 byte count from size(); the opening test expects the memory
// of 42248 to be logged as 41.3 and the 6 mesh points right-aligned in seven places.
int OpenBox(ProgressBoxRecord& box, int noEndMessage, int showCancel) {
  const std::string title = "不規則波計算中 - test";
  const float memory = 42248.0f, dt = 0.125f;
  const int meshPoints = 6;
  return DISPLAYPROGRESSBOX(&box, nullptr, title.data(), static_cast<int>(title.size()), &memory, &dt, &meshPoints,
                            &noEndMessage, &showCancel);
}

// Each wrapper's by-value parameters serve as the locals whose addresses the pointer-taking entry
// point needs.
int SetBar(ProgressBoxRecord& box, int control, int percent) { return SETPROGRESS(&box, &control, &percent); }
int Count(ProgressBoxRecord& box, int control, int i, int n) { return SETCOUNT(&box, &control, &i, &n); }
int Close(ProgressBoxRecord& box, int code) { return DESTROYPROGRESSBOX(&box, &code); }

// Searches the whole log, unlike the checks on back(), so earlier entries also count.
bool Logged(const Log& log, const std::string& entry) { return std::find(log.begin(), log.end(), entry) != log.end(); }

struct OpenBoxTest : ::testing::Test {
  ScriptedUi ui;
  ProgressBoxRecord box;

  // The default showCancel of -1 is odd and logs show.cancel=1; an even 0 leaves cancel hidden.
  int Open(int noEndMessage = 0, int showCancel = -1) { return OpenBox(box, noEndMessage, showCancel); }
};

TEST_F(OpenBoxTest, OpeningShowsTheRunAndTheDivisionLabels) {
  ASSERT_EQ(Open(), 1);
  EXPECT_TRUE(box.dialog);
  const Log expected = {
      "solver:open",
      "solver:title=不規則波計算中 - test",
      "solver:outerLabel=周期分割",
      "solver:innerLabel=方向分割",
      "solver:memory=     41.3",
      "solver:timeStep= 0.125000",
      "solver:meshPoints=      6",
      "solver:show.cancel=1",
  };
  // The whole log is compared, so the order of the open entries matters as well as their text.
  EXPECT_EQ(ui.progressLog(), expected);
  // The window is laid out from the registered template.
  auto layout = FindDialogTemplate(kSolverBoxKind);
  ASSERT_TRUE(layout);
  ASSERT_TRUE(layout->Find("preview"));
  EXPECT_EQ(layout->Find("cancel")->text, "ｷｬﾝｾﾙ");
  // The registered template keeps cancel hidden, even though this run's open logged show.cancel=1.
  EXPECT_TRUE(layout->Find("cancel")->hidden);
}

TEST_F(OpenBoxTest, AnEvenShowCancelFlagLeavesCancelHidden) {
  ASSERT_EQ(Open(0, 0), 1);
  EXPECT_FALSE(Logged(ui.progressLog(), "solver:show.cancel=1"));
}

// Counts of 1,000 and more showed as "***"; a run of many repetitions could not
// be followed.
TEST_F(OpenBoxTest, CountsFillThreePlacesAndLargerCountsShowWhole) {
  ASSERT_EQ(Open(), 1);
  struct Case {
    int control, i, n;
    const char* entry;
  } const cases[] = {
      {kOuterCount, 1, 5, "solver:outerCount=(  1/  5)"},
      {kInnerCount, 12, 999, "solver:innerCount=( 12/999)"},
      {kRepeatCount, 1000, 5, "solver:repeatCount=(1000/  5)"},
      {kOuterCount, 3, 1234, "solver:outerCount=(  3/1234)"},
      {kRepeatCount, 12345, 99999, "solver:repeatCount=(12345/99999)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    // Numbers pad to three places and wider ones are written whole: 1000 gives "(1000/  5)".
    EXPECT_EQ(Count(box, c.control, c.i, c.n), 1);
    EXPECT_EQ(ui.progressLog().back(), c.entry);
  }
}

TEST_F(OpenBoxTest, BarsMoveByIdAndCancelIsReportedOnce) {
  // With cancel scripted after two polls, the third bar update returns -2 and the next one returns
  // 1 again, so a cancel is reported once.
  ui.CancelAfterPolls(2);
  ASSERT_EQ(Open(), 1);
  EXPECT_EQ(SetBar(box, kOuterBar, 20), 1);
  EXPECT_EQ(SetBar(box, kStepBar, 40), 1);
  EXPECT_EQ(SetBar(box, kRepeatBar, 60), -2);  // Cancel pressed
  EXPECT_EQ(SetBar(box, kRepeatBar, 60), 1);   // and reported once
  const Log log = ui.progressLog();
  EXPECT_TRUE(Logged(log, "solver:pos.outerBar=20"));
  EXPECT_TRUE(Logged(log, "solver:pos.stepBar=40"));
  EXPECT_TRUE(Logged(log, "solver:pos.repeatBar=60"));
  // The cancelled update still records its percent.
  EXPECT_EQ(box.lastProgress, 60);
}

TEST(ProgressWithoutBoxTest, CallsOnAClosedBoxDoNothing) {
  ScriptedUi ui;
  ProgressBoxRecord box;
  // Without a successful open, both calls return 1 and log nothing.
  EXPECT_EQ(SetBar(box, kOuterBar, 50), 1);
  EXPECT_EQ(Count(box, kOuterCount, 1, 2), 1);
  EXPECT_TRUE(ui.progressLog().empty());
}

// A service that cannot make the window: the driver is told, nothing is left open.
TEST(ProgressWithoutBoxTest, NoWindowGivesMinusOne) {
  struct NoWindows : ProgressService {
    std::unique_ptr<ProgressBox> Open(const std::string&) override { return nullptr; }
  } noWindows;
  // The service is reset to nullptr afterwards so that later tests do not see it.
  SetProgressService(&noWindows);
  ProgressBoxRecord box;
  EXPECT_EQ(OpenBox(box, 0, -1), -1);
  // A failed open leaves the record without a dialog.
  EXPECT_FALSE(box.dialog);
  SetProgressService(nullptr);
}

TEST(CloseBoxTest, StopQuestionAndEndMessage) {
  struct Case {
    const char* name;
    int code, noEndMessage;
    std::vector<MsgAnswer> answers;
    int result;
    bool stillOpen;
    std::vector<std::string> messages;  // "caption:text"
  } const cases[] = {
      {"stop declined", -1, 0, {MsgAnswer::No}, -1, true, {"実行中断:処理を中断しますか？"}},
      {"stop confirmed", -1, 0, {MsgAnswer::Yes}, 1, false, {"実行中断:処理を中断しますか？"}},
      {"quiet run is still asked", -1, 1, {MsgAnswer::Yes}, 1, false, {"実行中断:処理を中断しますか？"}},
      {"normal end", 0, 0, {}, 1, false, {"終了:処理は正常終了しました."}},
      {"quiet normal end", 0, 1, {}, 1, false, {}},
  };
  // Code -1 asks the stop question even in a quiet run; answering No returns -1 and keeps the box
  // open, and noEndMessage suppresses only the normal-end message.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedUi ui;
    for (MsgAnswer a : c.answers) ui.Answer(a);
    ProgressBoxRecord box;
    ASSERT_EQ(OpenBox(box, c.noEndMessage, -1), 1);
    EXPECT_EQ(Close(box, c.code), c.result);
    EXPECT_EQ(static_cast<bool>(box.dialog), c.stillOpen);
    // "solver:close" is the last entry exactly when the box closed.
    EXPECT_EQ(ui.progressLog().back() == "solver:close", !c.stillOpen);
    std::vector<std::string> shown;
    for (const auto& m : ui.messages()) shown.push_back(m.caption + ":" + m.text);
    EXPECT_EQ(shown, c.messages);
    if (!c.messages.empty()) {
      const ScriptedUi::Message m = ui.messages().front();
      EXPECT_EQ(m.icon, c.code == -1 ? MsgIcon::Warning : MsgIcon::Information);
      EXPECT_EQ(m.buttons, c.code == -1 ? MsgButtons::YesNo : MsgButtons::Ok);
    }
    EXPECT_TRUE(ui.Problems().empty());
  }
}

}  // namespace
}  // namespace brel::solver
