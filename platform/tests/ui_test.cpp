#include "platform/process.h"
#include "platform/ui.h"

#include <gtest/gtest.h>
#include <chrono>
#include <csignal>
#include <thread>

namespace brel {
namespace {

TEST(ScriptedUiTest, AnswersInOrderAndReportsProblems) {
  ScriptedUi ui;
  ui.Answer(MsgAnswer::No);
  EXPECT_EQ(ShowMessage("q?", "cap", MsgButtons::YesNo, MsgIcon::Question), MsgAnswer::No);
  EXPECT_EQ(ShowMessage("info", "cap"), MsgAnswer::Ok);  // a plain Ok needs no script
  EXPECT_TRUE(ui.Problems().empty());
  ASSERT_EQ(ui.messages().size(), 2u);
  EXPECT_EQ(ui.messages()[0].text, "q?");

  EXPECT_EQ(ShowMessage("again?", "cap", MsgButtons::YesNo), MsgAnswer::Yes);
  ui.Answer(MsgAnswer::Cancel);
  EXPECT_EQ(ui.Problems().size(), 2u);  // one unexpected question, one unused answer
  ShowMessage("drain", "c", MsgButtons::OkCancel);
}

TEST(ScriptedUiTest, ScriptedCancelAndProgressLog) {
  ScriptedUi ui;
  ui.CancelAfterPolls(2);
  {
    auto box = Progress().Open("calc");
    box->SetText("title", "t");
    EXPECT_FALSE(box->CancelRequested());
    EXPECT_FALSE(box->CancelRequested());
    EXPECT_TRUE(box->CancelRequested());
    box->ResetCancel();
    EXPECT_FALSE(box->CancelRequested());
  }
  EXPECT_EQ(ui.progressLog(), (std::vector<std::string>{"calc:open", "calc:title=t", "calc:close"}));
}

TEST(ScriptedUiTest, CallsFromAWorkerThreadAreSeen) {
  ScriptedUi ui;
  ui.Answer(MsgAnswer::Yes);
  MsgAnswer got = MsgAnswer::Ok;
  std::thread t([&] { got = ShowMessage("stop?", "c", MsgButtons::YesNo); });
  t.join();
  EXPECT_EQ(got, MsgAnswer::Yes);
  EXPECT_TRUE(ui.Problems().empty());
}

// A run's thread learns what the library it called told the user; boxes of
// other threads and those shown before or after do not count.
TEST(ThreadMessageLogTest, KeepsWhatItsOwnThreadShowedOrLeftWhileItLived) {
  ScriptedUi ui;
  ShowMessage("before", "c");
  LeaveNote("left before");
  std::vector<std::string> outer, inner, outerNotes, innerNotes;
  std::thread run([&] {
    ThreadMessageLog log;
    ShowMessage("first", "c");
    {
      ThreadMessageLog nested;
      ShowMessage("nested", "c");
      LeaveNote("nested note");
      inner = nested.texts();
      innerNotes = nested.notes();
    }
    std::thread other([] {
      ShowMessage("another thread", "c");
      LeaveNote("another thread's note");
    });
    other.join();
    ShowMessage("last", "c");
    LeaveNote("note");
    outer = log.texts();
    outerNotes = log.notes();
  });
  run.join();
  ShowMessage("after", "c");
  EXPECT_EQ(outer, (std::vector<std::string>{"first", "last"}));
  EXPECT_EQ(inner, (std::vector<std::string>{"nested"}));
  EXPECT_EQ(outerNotes, (std::vector<std::string>{"note"}));
  EXPECT_EQ(innerNotes, (std::vector<std::string>{"nested note"}));
  EXPECT_EQ(ui.messages().size(), 6u);  // every box was still shown, and no note in a box
}

TEST(HeadlessUiTest, DefaultsWithoutABackend) {
  EXPECT_EQ(ShowMessage("headless", "c", MsgButtons::YesNo), MsgAnswer::Yes);
  EXPECT_FALSE(Progress().Open("solver")->CancelRequested());
}

// With nobody to answer, a question is declined: the first button (はい, OK)
// would go on with what nobody agreed to. The text still reaches stderr.
TEST(UnattendedUiTest, DeclinesEveryQuestionAndSaysSoOnStderr) {
  UnattendedUi unattended;
  SetMessageService(&unattended);
  const struct {
    MsgButtons buttons;
    MsgAnswer answer;
    const char* said;
  } rows[] = {
      {MsgButtons::Ok, MsgAnswer::Ok, "[c] told\n"},
      {MsgButtons::OkCancel, MsgAnswer::Cancel, "[c] told -> Cancel\n"},
      {MsgButtons::YesNo, MsgAnswer::No, "[c] told -> No\n"},
      {MsgButtons::YesNoCancel, MsgAnswer::Cancel, "[c] told -> Cancel\n"},
      {MsgButtons::RetryCancel, MsgAnswer::Cancel, "[c] told -> Cancel\n"},
      {MsgButtons::AbortRetryIgnore, MsgAnswer::Abort, "[c] told -> Abort\n"},
  };
  for (const auto& row : rows) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(ShowMessage("told", "c", row.buttons), row.answer);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), row.said);
  }
  SetMessageService(nullptr);
}

TEST(ProcessTest, ArgumentsReachTheProgramUnchangedAndWorkingDirectoryIsSet) {
  auto r = StartProgram({"/bin/sh", "-c", "test \"$1\" = 'a b;c' && test \"$(pwd)\" = /tmp", "sh", "a b;c"}, "/tmp", true);
  ASSERT_TRUE(r.started) << r.error;
  EXPECT_EQ(r.exitCode, 0);
  auto missing = StartProgram({"/nonexistent/program"}, "", true);
  EXPECT_FALSE(missing.started && missing.exitCode == 0);
}

TEST(ProcessTest, AProgramNotWaitedForIsCollectedWhenItEnds) {
  auto r = StartProgram({"/bin/true"}, "", false);
  ASSERT_TRUE(r.started) << r.error;
  // Once collected the pid is gone: kill(pid, 0) fails instead of finding a zombie.
  bool gone = false;
  for (int i = 0; i < 500 && !gone; ++i) {
    gone = kill(r.pid, 0) != 0;
    if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(gone);
}

}  // namespace
}  // namespace brel
