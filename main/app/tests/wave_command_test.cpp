// The wave computation as the menu starts it: every wave model reaches the
// solver library linked into the program.
#include <algorithm>
#include <fstream>

#include "main/app/tests/app_support.h"
#include "main/compute/calc_dialogs.h"
#include "main/compute/wave_computation.h"
#include "platform/files.h"
#include "solver/result_files.h"
#include "testsupport/killed_program.h"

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
    CBrel_WinDoc& doc = view->doc();
    doc.m_Inf.m_nWaveModel = model;
    // The sample's time step suits its regular waves; the longest period
    // component of the irregular sea needs a finer one.
    doc.m_Inf.m_nTimeStepIndex =
        std::max(doc.m_Inf.m_nTimeStepIndex, ReferenceTimeConditions(doc.m_Inf, doc.m_CalArea).stepIndex);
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
// A hidden table this program did not set aside used to replace the project's
// own at the opening, without a word.
TEST_F(AppTest, OpeningAProjectPutsBackWhatAKilledRunSetAsideAndNamesTheRest) {
  namespace fs = std::filesystem;
  const fs::path sample = CopySample(scratch);
  const auto write = [](const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; };
  write(scratch / "harbour.kka", "previous table");
  write(scratch / "harbour.elm", "previous summary");
  ASSERT_TRUE(brel::testing::KillWhenReady(scratch / "ready", [&] {
    static auto run = brel::SetAsideFiles::Take(ResultFiles(scratch, "harbour"));
    write(scratch / "harbour.elm", "partial");
  }));
  ASSERT_FALSE(fs::exists(scratch / "harbour.kka"));
  write(scratch / ".harbour.yno.kept", "2\r\n");  // not this program's
  Start({QString::fromStdString(sample.string())});
  ASSERT_NE(frame().ActiveView(), nullptr);
  EXPECT_EQ(brel::ReadFileBytes(scratch / "harbour.kka").value_or(""), "previous table");
  EXPECT_EQ(brel::ReadFileBytes(scratch / "harbour.elm").value_or(""), "previous summary");
  EXPECT_FALSE(fs::exists(scratch / ".harbour.kka.kept"));
  EXPECT_FALSE(fs::exists(scratch / ".harbour.elm.kept"));
  EXPECT_TRUE(fs::exists(scratch / ".harbour.yno.kept"));
  EXPECT_TRUE(Said(*ui, "次のファイルは、このプログラムが計算の間だけ退避したものではないため、元に戻さずにそのまま残しています。"
                        "中身を確かめて、不要なら削除してください。\n" + (scratch / ".harbour.yno.kept").string()));
}

}  // namespace
