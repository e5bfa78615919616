// The wave computation as the menu starts it: every wave model reaches the
// solver library linked into the program.
#include <algorithm>
#include <fstream>

#include "main/app/tests/app_support.h"
#include "main/compute/wave_computation.h"
#include "platform/files.h"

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
    GoOnWithItsPitch(*view);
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


// A program killed during a wave run left the previous table and summary under
// hidden names beside the killed run's partial summary; nothing put them back.
TEST_F(AppTest, OpeningAProjectPutsBackWhatAKilledRunSetAside) {
  namespace fs = std::filesystem;
  const fs::path sample = CopySample(scratch);
  const auto write = [](const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; };
  write(scratch / ".harbour.kka.kept", "previous table");
  write(scratch / ".harbour.elm.kept", "previous summary");
  write(scratch / "harbour.elm", "partial");
  Start({QString::fromStdString(sample.string())});
  ASSERT_NE(frame().ActiveView(), nullptr);
  EXPECT_EQ(brel::ReadFileBytes(scratch / "harbour.kka").value_or(""), "previous table");
  EXPECT_EQ(brel::ReadFileBytes(scratch / "harbour.elm").value_or(""), "previous summary");
  EXPECT_FALSE(fs::exists(scratch / ".harbour.kka.kept"));
  EXPECT_FALSE(fs::exists(scratch / ".harbour.elm.kept"));
}

}  // namespace
