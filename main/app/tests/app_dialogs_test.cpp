/*
 * Drives the application's boxes through real Qt widgets: the computation progress box with the Qt
 * UI installed, the version box read from a zero timer while it is open, and a project file
 * dropped on the main frame. Boxes are found among the visible top-level widgets by their title,
 * and pictures of them are saved as artefacts.
 */
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include <fstream>

#include "main/app/app_document.h"
#include "main/app/tests/app_support.h"
#include "main/compute/calc_progress.h"
#include "platform/qt/qt_ui.h"
#include "platform/qt/window_polish.h"

namespace {

// Only visible windows count, so a box that was destroyed or hidden gives nullptr.
QWidget* TopLevelTitled(const QString& title) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->windowTitle() == title) return w;
  return nullptr;
}

TEST_F(AppTest, TheComputationProgressBoxHasItsBarAndCancelButton) {
  Start();
  ui.reset();  // the desktop boxes for this test
  // The Qt UI stays installed only inside this test; the scripted UI is put back at its end so
  // later tests answer messages from a script again.
  brel::InstallQtUi();
  {
    brel::CCalcProgressDlg progress("水深計算中");
    // Range 0 to 4 with two Advance calls, so the bar below must read maximum 4 and value 2.
    progress.SetRange(0, 4);
    progress.Advance();
    progress.Advance();
    // Settle runs pending events so the box is shown and laid out before it is searched for.
    Settle();
    QWidget* box = TopLevelTitled(QStringLiteral("水深計算中"));
    ASSERT_NE(box, nullptr);
    QList<QPushButton*> buttons = box->findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons[0]->text(), QStringLiteral("キャンセル"));
    QProgressBar* bar = box->findChild<QProgressBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->maximum(), 4);
    EXPECT_EQ(bar->value(), 2);
    EXPECT_GE(box->width(), brel::TitleBarWidth(box->windowTitle()));  // the title reads whole
    const QImage picture = box->grab().toImage();
    picture.save(ArtefactPath("calc_progress.png"));
    progress.DestroyWindow();
    Settle();
    EXPECT_EQ(TopLevelTitled(QStringLiteral("水深計算中")), nullptr);
  }
  brel::UninstallQtUi();
  ui = std::make_unique<brel::ScriptedUi>();
}

TEST_F(AppTest, TheVersionBoxShowsTheVersionText) {
  Start();
  app->state().versionText = "2.31 (2026)";
  QString shown, platform;
  // The queued check fires once the About command's box is up and closes it, which lets RunCommand
  // return; if no box carries the title, the strings stay empty and the expectations below fail.
  QTimer::singleShot(0, [&] {
    QWidget* box = TopLevelTitled(QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報"));
    if (!box) return;
    if (QLabel* version = box->findChild<QLabel*>(QStringLiteral("version"))) shown = version->text();
    if (QLabel* line = box->findChild<QLabel*>(QStringLiteral("platform"))) platform = line->text();
    box->grab().save(ArtefactPath("version_box.png"));
    box->close();
  });
  frame().RunCommand("AppAbout");
  EXPECT_EQ(shown, QStringLiteral("ﾊﾞｰｼﾞｮﾝ 2.31 (2026)"));
  // The suite runs on Linux; the box said "ｆｏｒ　Ｗｉｎｄｏｗｓ".
  EXPECT_EQ(platform, QStringLiteral("ｆｏｒ　Ｌｉｎｕｘ"));
}

TEST_F(AppTest, AProjectDroppedOnTheWindowOpens) {
  const std::filesystem::path sample = CopySample(scratch);
  Start();
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(sample.string()))});
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&frame(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&frame(), &drop);
  Settle();
  // The untitled project from start-up and the dropped one make two views; the second drop must
  // not add a third.
  ASSERT_EQ(frame().Views().size(), 2u);
  EXPECT_EQ(frame().ActiveView()->document().Title(), QStringLiteral("harbour.zvk"));
  // Dropping it again brings its window forward instead of a second copy.
  QCoreApplication::sendEvent(&frame(), &drop);
  EXPECT_EQ(frame().Views().size(), 2u);
}

}  // namespace
