// The wave computation as the menu starts it: every wave model reaches the
// solver library linked into the program.
#include <algorithm>

#include "main/app/tests/app_support.h"
#include "main/compute/wave_computation.h"

namespace {

bool Said(const brel::ScriptedUi& ui, const std::string& text) {
  const auto messages = ui.messages();
  return std::any_of(messages.begin(), messages.end(), [&](const auto& m) { return m.text == text; });
}

TEST_F(AppTest, EveryWaveModelStartsItsSolverLibrary) {
  const std::filesystem::path sample = CopySample(scratch);
  Start({QString::fromStdString(sample.string())});
  CBrel_WinView* view = frame().ActiveView();
  ASSERT_NE(view, nullptr);
  ui->Answer(brel::MsgAnswer::Ok);  // "水深計算を開始します。"
  frame().RunCommand("DepthComputation");
  for (int model : {0, 1, 2}) {
    SCOPED_TRACE(model);
    view->doc().m_Inf.m_nWaveModel = model;
    ui->Answer(brel::MsgAnswer::Ok);  // "波浪計算を開始します。"
    ui->CancelAfterPolls(0);          // stop the run at its first look at the progress box
    ui->Answer(brel::MsgAnswer::Yes);  // "処理を中断しますか？"
    frame().RunCommand("WaveComputation");
    EXPECT_TRUE(Said(*ui, "波浪計算を開始します。"));
    EXPECT_FALSE(Said(*ui, "この計算方法の計算ライブラリがありません。"));
    CSolverThreadWnd* run = view->waveComputation().Holder();
    ASSERT_NE(run, nullptr);
    run->Wait();
    EXPECT_TRUE(run->HasEnded());
    Settle();
  }
}

}  // namespace
