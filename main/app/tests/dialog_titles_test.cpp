// Every dialog a user opens is wide enough for the window manager's title bar
// to show its title whole.
#include <functional>
#include <utility>
#include <vector>

#include "main/app/dialogs/acad_version_dialog.h"
#include "main/app/dialogs/contour_dialogs_qt.h"
#include "main/app/dialogs/element_dialogs_qt.h"
#include "main/app/dialogs/import_dialogs.h"
#include "main/app/tests/app_support.h"
#include "platform/qt/tests/dialog_watch.h"

namespace {

using brel::DialogWatch;
using brel::ShownDialog;

// Each dialog's width must reach what titleNeeds() reports for it, with its title attached to a
// failure; then the titles seen, in order, must match `titles`.
void ExpectWideEnough(const std::vector<ShownDialog>& shown, const QStringList& titles) {
  QStringList seen;
  for (const ShownDialog& dialog : shown) {
    seen << dialog.title;
    EXPECT_GE(dialog.width, dialog.titleNeeds()) << dialog.title.toStdString();
  }
  // Joining both lists with " / " makes count and order part of one check: seen {"A", "B"} against
  // expected {"A"} fails as "A / B" versus "A".
  EXPECT_EQ(seen.join(" / ").toStdString(), titles.join(" / ").toStdString());
}

TEST_F(AppTest, EveryCommandsDialogShowsItsTitleWhole) {
  const std::filesystem::path sample = CopySample(scratch);
  Start({QString::fromStdString(sample.string())});
  ASSERT_EQ(frame().Views().size(), 1u);
  ui->Answer(brel::MsgAnswer::Ok);  // start the depth computation: the depth maps need it
  // The depth computation has to run before the loop, because the two depth-map commands in the
  // list need it.
  ASSERT_TRUE(frame().RunCommand("DepthComputation"));
  // Each command with the dialogs it opens, in order (each one cancelled).
  const std::pair<const char*, QStringList> commands[] = {
      {"CalcConditions", {"計算条件"}},
      {"TimeConditions", {"時間条件"}},
      {"DrawConditions", {"図面条件"}},
      {"Reflectivity", {"反射率設定"}},
      {"ColorContourColors", {"ｶﾗｰｺﾝﾀｰ使用色"}},
      {"DepthContourMap", {"ｺﾝﾀｰ表示条件"}},
      {"DepthDigitalMap", {"デジタルマップの表示間隔"}},
      {"DxfOutput", {"AutoCADのﾊﾞｰｼﾞｮﾝ"}},
      {"ReadDrawingSetup", {"読取設定"}},
      {"SerialPortSetup", {"シリアルポート設定"}},
      {"AppAbout", {"ﾊﾞｰｼﾞｮﾝ情報"}},
  };
  // Each command gets a fresh DialogWatch, so only the dialogs that this command opened are
  // compared.
  for (const auto& [command, titles] : commands) {
    SCOPED_TRACE(command);
    DialogWatch watch;
    // The result is not asserted here: a command that opens no dialog still fails through the
    // title comparison.
    frame().RunCommand(command);
    // The watch is read only after Settle(), so whatever the command left pending has run first.
    Settle();
    ExpectWideEnough(watch.shown(), titles);
  }
}

// The dialogs that open over a picked element, inside another dialog or over
// wave results, built from their classes.
TEST_F(AppTest, EveryElementAndQuestionDialogShowsItsTitleWhole) {
  // The reflectivity opener captures `defaults` by reference, so it is declared before the array
  // and outlives every call.
  CBrel_Inf defaults;
  const std::function<void()> opens[] = {
      [] { CLineSelectDlg d; RunLineSelectDialog(nullptr, d); },
      [] { CGroundHeightDlg d; RunGroundHeightDialog(nullptr, d); },
      [] { CAngleDistanceDlg d; RunAngleDistanceDialog(nullptr, d); },
      [] { CTransmissivityDlg d; RunTransmissivityDialog(nullptr, d); },
      [&] { CReflectivityDlg d; RunReflectivityDialog(nullptr, d, defaults); },
      [] { CGroundHeightValueDlg d; RunGroundHeightValueDialog(nullptr, d); },
      [] { CValueInputDlg d; RunValueInputDialog(nullptr, d, EditMode{33}); },
      [] { CPointAddDlg d; RunPointAddDialog(nullptr, d, EditMode{1}, [](const CPointAddDlg&) {}); },
      [] { int unit = 0; RunCoordUnitDialog(nullptr, unit); },
      [] { int axes = 0; RunCoordAxisDialog(nullptr, axes); },
      [] { CColorSelectDlg d; ColorSelectDialog(d).exec(); },
      [] { CContourCondDlg d; d.m_nForm = 1; ContourCondDialog(d).exec(); },
      [] { CContourColorCondDlg d; ContourCondDialog(d).exec(); },
      [] { CDigitalMapIntervalDlg d; d.m_nForm = 1; DigitalMapIntervalDialog(d).exec(); },
      [] { CHeightCheckDlg d; CContGroup group; HeightCheckDialog(d, group, [] {}).exec(); },
      [] { brel::output::CAcadVersionDlg d; AcadVersionDialog::Ask(d, nullptr); },
  };
  // One watch records all sixteen openers, so the expected titles follow the array's order.
  DialogWatch watch;
  for (const auto& open : opens) open();
  // Two titles appear twice because two dialogs share each of them: GroundHeight and
  // GroundHeightValue, and the two ContourCondDialog uses.
  ExpectWideEnough(watch.shown(), {"線分選択", "地盤高設定", "角度・距離指定", "透過率設定", "反射率設定", "地盤高設定",
                                   "計測", "点追加", "読み込み座標単位", "座標軸設定", "色選択", "ｺﾝﾀｰ表示条件",
                                   "ｺﾝﾀｰ表示条件", "デジタルマップの表示間隔", "高さ確認", "AutoCADのﾊﾞｰｼﾞｮﾝ"});
}

}  // namespace
