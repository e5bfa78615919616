#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTimer>

#include <fstream>
#include <functional>

#include "main/app/dialogs/acad_version_dialog.h"
#include "main/app/output_commands.h"
#include "main/app/app_document.h"
#include "main/app/tests/app_support.h"
#include "main/app/view_print.h"
#include "main/shell/startup.h"
#include "platform/file_dialog.h"
#include "platform/recording_canvas.h"

namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Acts on the version dialog once it is up: `act` picks, then OK or ｷｬﾝｾﾙ.
void OnVersionDialog(std::function<void(AcadVersionDialog&)> act) {
  QTimer::singleShot(0, [act] {
    auto* dialog = dynamic_cast<AcadVersionDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    act(*dialog);
  });
}

QPushButton* Button(QWidget& dialog, const QString& text) {
  for (QPushButton* b : dialog.findChildren<QPushButton*>())
    if (b->text() == text) return b;
  return nullptr;
}

TEST_F(AppTest, DxfExportAsksTheVersionOncePerViewAndHandsTheFileToTheConverter) {
  Start({QString::fromStdString(CopySample(scratch).string())});
  brel::ScriptedFileDialogs files;
  CBrel_WinView* view = frame().ActiveView();
  ASSERT_NE(view, nullptr);
  const fs::path startup = frame().app().document.startupDirectory;

  // Cancelled: nothing composed.
  fs::remove(startup / "pdata000.plt");
  int shownR12 = -1;
  OnVersionDialog([&](AcadVersionDialog& d) {
    shownR12 = d.r12()->isChecked();
    d.r2000()->click();
    Button(d, QStringLiteral("ｷｬﾝｾﾙ"))->click();
  });
  frame().RunCommand("DxfOutput");
  EXPECT_EQ(shownR12, 1);
  EXPECT_FALSE(fs::exists(startup / "pdata000.plt"));
  EXPECT_EQ(view->state().dxfVersionChoice, 0);

  // 2000 chosen: the sheet composed; the project was drawn from harbour.dxf,
  // so the save dialog proposes the project's name with the drawing's title;
  // the hand-over file names the plot file and the chosen file.
  view->document().SetImportedFrom(scratch / "harbour.dxf");
  files.Choose(scratch / "sheet.dxf");
  OnVersionDialog([](AcadVersionDialog& d) {
    d.r2000()->click();
    Button(d, QStringLiteral("OK"))->click();
  });
  frame().RunCommand("DxfOutput");
  EXPECT_EQ(view->state().dxfVersionChoice, 1);
  ASSERT_EQ(files.requests().size(), 1u);
  EXPECT_EQ(files.requests()[0].fileName, "harbour_波高比.dxf");
  EXPECT_EQ(files.requests()[0].folder, scratch);
  // No converter lies beside the test program: the failure is told in a box,
  // and the status bar names no file.
  EXPECT_FALSE(fs::exists(scratch / "sheet.dxf"));
  EXPECT_TRUE(frame().statusBar()->currentMessage().isEmpty());
  EXPECT_EQ(ReadText(startup / "dxf_conv.tmp"),
            "10.000000\r\n10.000000\r\n" + (startup / "pdata000.plt").string() + "\r\n" + (scratch / "sheet.dxf").string() +
                "\r\n");
  EXPECT_FALSE(QApplication::overrideCursor());

  // The same view offers 2000 next time; a new window of the project starts at R12.
  int shown2000 = -1;
  OnVersionDialog([&](AcadVersionDialog& d) {
    shown2000 = d.r2000()->isChecked();
    Button(d, QStringLiteral("ｷｬﾝｾﾙ"))->click();
  });
  frame().RunCommand("DxfOutput");
  EXPECT_EQ(shown2000, 1);
  frame().RunCommand("WindowNew");
  Settle();
  ASSERT_NE(frame().ActiveView(), view);
  EXPECT_EQ(frame().ActiveView()->state().dxfVersionChoice, 0);
}

TEST_F(AppTest, QrdExportOfAnUntitledProjectProposesNoName) {
  Start();
  brel::ScriptedFileDialogs files;
  files.Cancel();
  // Nothing of an empty project lies on the sheet: asked, and going on.
  ui->Answer(brel::MsgAnswer::Yes);
  frame().RunCommand("QrdOutput");
  ASSERT_EQ(files.requests().size(), 1u);
  EXPECT_EQ(files.requests()[0].title, "QRDﾌｧｲﾙ出力");
  EXPECT_EQ(files.requests()[0].fileName, ".qrd");
  EXPECT_TRUE(files.requests()[0].folder.empty());
}

TEST_F(AppTest, PrintingPlaysTheComposedSheetOntoThePrinter) {
  Start({QString::fromStdString(CopySample(scratch).string())});
  CBrel_WinView& view = *frame().ActiveView();
  const std::optional<PrintedSheet> sheet = PreparePrinting(view);
  ASSERT_TRUE(sheet);
  brel::RecordingCanvas printer;
  brel::CanvasDevice device;
  device.width = 4960;  // A3 across at 300 dots per inch
  device.height = 3508;
  device.pixelsPerInchX = device.pixelsPerInchY = 300;
  device.printing = true;
  printer.SetDevice(device);
  PaintPrinterPage(view, *sheet, printer);
  // The title "波高比" character by character, in the 8 mm title at the top
  // left; the incident direction in its cell of the title band.
  std::vector<std::string> texts;
  std::string all;
  for (const brel::CanvasCall& call : printer.Calls("TextOut")) {
    texts.push_back(call.text);
    all += call.text;
  }
  ASSERT_GE(texts.size(), 3u);
  EXPECT_EQ(texts[0] + texts[1] + texts[2], "波高比");
  EXPECT_NE(all.find("波向：N"), std::string::npos);
  EXPECT_FALSE(printer.Calls("LineTo").empty());
}

TEST_F(AppTest, TheDxfVersionDialogAsTheUserSeesIt) {
  TestQtApp();
  brel::output::CAcadVersionDlg data;
  data.m_nVersion = 1;
  AcadVersionDialog dialog(data);
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("AutoCADのﾊﾞｰｼﾞｮﾝ"));
  EXPECT_TRUE(dialog.r2000()->isChecked());
  EXPECT_NE(Button(dialog, QStringLiteral("OK")), nullptr);
  dialog.grab().save(ArtefactPath("acad_version_dialog.png"));
  dialog.r12()->click();
  dialog.Exchange(data);
  EXPECT_EQ(data.m_nVersion, 0);
}

}  // namespace
