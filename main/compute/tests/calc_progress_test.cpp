/*
 * Checks the progress dialog through a scripted UI: a cancel answered Cancel lets the work finish,
 * and one answered Ok stops it while the window stays open until it is destroyed. The bar never
 * moves past its end. A nested BusyScope neither takes nor releases the flag.
 */
#include "main/compute/calc_progress.h"

#include <gtest/gtest.h>

namespace brel {
namespace {

// Runs `units` units of work the way the long computations do and returns how
// many were done before the loop stopped.
int RunUnits(CCalcProgressDlg& dlg, int units) {
  int done = 0;
  for (int k = 0; k < units; ++k) {
    // The unit is counted before Advance is asked, so a stop still counts the unit in hand.
    ++done;
    if (dlg.Advance()) break;
  }
  return done;
}

TEST(CalcProgressDlgTest, CancelAnsweredWithCancelLetsTheWorkFinish) {
  ScriptedUi ui;
  ui.CancelAfterPolls(3);
  // Cancel answers the interruption question by withdrawing it, so all 10 units run.
  ui.Answer(MsgAnswer::Cancel);
  CCalcProgressDlg dlg("水深計算中");
  dlg.SetRange(0, 10);
  EXPECT_EQ(RunUnits(dlg, 10), 10);
  EXPECT_EQ(dlg.CancelFlag(), 0);
  EXPECT_EQ(dlg.GetPos(), 10);
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages()[0].text, "処理を中断します");
  EXPECT_EQ(ui.messages()[0].caption, "中断");
  EXPECT_EQ(ui.messages()[0].buttons, MsgButtons::OkCancel);
  EXPECT_TRUE(ui.Problems().empty());
}

TEST(CalcProgressDlgTest, CancelConfirmedStopsAfterTheCurrentUnitAndTheWindowStaysUntilDestroyed) {
  ScriptedUi ui;
  ui.CancelAfterPolls(3);
  ui.Answer(MsgAnswer::Ok);
  {
    CCalcProgressDlg dlg("水深計算中");
    dlg.SetRange(0, 10);
    // The cancel confirmed in the fourth unit ends the loop after that unit.
    EXPECT_EQ(RunUnits(dlg, 10), 4);
    EXPECT_EQ(dlg.CancelFlag(), 1);
    EXPECT_NE(ui.progressLog().back(), "calc:close");
    dlg.DestroyWindow();
    EXPECT_EQ(ui.progressLog().back(), "calc:close");
  }
  EXPECT_EQ(ui.progressLog().front(), "calc:open");
  EXPECT_EQ(ui.progressLog()[1], "calc:title=水深計算中");
  EXPECT_TRUE(ui.Problems().empty());
}

TEST(CalcProgressDlgTest, TheBarNeverRunsPastItsEnd) {
  ScriptedUi ui;
  CCalcProgressDlg dlg("t");
  dlg.SetRange(0, 0);
  EXPECT_FALSE(dlg.Advance());
  EXPECT_EQ(dlg.GetPos(), 0);
  dlg.SetRange(0, 10);
  dlg.SetPos(0);
  EXPECT_FALSE(dlg.AdvanceBy(7));
  EXPECT_EQ(dlg.GetPos(), 7);
  // 7 + 7 = 14 would pass the end of 10, so the step is dropped and the position stays 7.
  EXPECT_FALSE(dlg.AdvanceBy(7));  // would pass the end: passed over
  EXPECT_EQ(dlg.GetPos(), 7);
  // From 7, three Advances reach 10 and the last two leave it there.
  for (int k = 0; k < 5; ++k) dlg.Advance();
  EXPECT_EQ(dlg.GetPos(), 10);
}

TEST(BusyFlagTest, ASecondScopeDoesNotTakeOrReleaseTheFlag) {
  BusyFlag flag;
  {
    BusyScope outer(flag);
    EXPECT_TRUE(outer.Acquired());
    {
      BusyScope inner(flag);
      // The flag is already held by the outer scope, so this one does not take it and does not
      // clear it on leaving.
      EXPECT_FALSE(inner.Acquired());
    }
    EXPECT_TRUE(flag.IsSet());
  }
  EXPECT_FALSE(flag.IsSet());
}

}  // namespace
}  // namespace brel
