// The window without a display: its list, menus and commands drive the batch.
#include "batch/qt/brelren_window.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>

#include <deque>

#include <gtest/gtest.h>

#include "batch/tests/batch_support.h"
#include "platform/files.h"
#include "platform/numbers.h"
#include "platform/qt/qt_ui.h"
#include "platform/qt/tests/dialog_watch.h"
#include "platform/qt/window_polish.h"
#include "platform/ui.h"
#include "platform/version_text.h"

namespace {

namespace fs = std::filesystem;
using batch_testing::StubSolvers;

// Left to the end of the process: destroyed among the exit handlers, the
// application would outlive the input devices that a shown window registered.
QApplication& App() {
  static int argc = 1;
  static char name[] = "batch_qt_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

QStringList Column(QTreeWidget* list, int column) {
  QStringList texts;
  for (int k = 0; k < list->topLevelItemCount(); ++k) texts << list->topLevelItem(k)->text(column);
  return texts;
}

TEST(BatchWindow, MenusDriveTheListAndTheBatch) {
  App();
  brel::ScriptedUi ui;
  const fs::path root = batch_testing::ScratchDirectory();
  batch_testing::WriteBytes(root / "CALC.DAT", "0\r\n");
  batch_testing::WriteBytes(root / "west.pnz", batch_testing::PnzText(0, "west quay"));
  batch_testing::WriteBytes(root / "east.pnz", batch_testing::PnzText(2, "east quay"));
  StubSolvers::Reset();

  CMainFrame frame(root, StubSolvers::All());
  frame.SetVersionText("2.0 test");
  frame.show();
  EXPECT_EQ(frame.windowTitle(), "連続計算 - BrelRen");
  QTreeWidget* list = frame.View()->List();
  ASSERT_EQ(list->columnCount(), 3);
  EXPECT_EQ(list->headerItem()->text(0), "ファイル名");
  EXPECT_EQ(list->headerItem()->text(1), "タイトル");
  EXPECT_EQ(list->headerItem()->text(2), "状態");
  EXPECT_EQ(list->topLevelItemCount(), 0);

  QAction* open = frame.Command("開く(&O)...");
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
  frame.View()->chooseFiles = [&root] {
    return QStringList{QString::fromStdString((root / "west.pnz").string()), QString::fromStdString((root / "east.pnz").string())};
  };
  open->trigger();
  EXPECT_EQ(Column(list, 0), (QStringList{"west", "east"}));
  EXPECT_EQ(Column(list, 1), (QStringList{"west quay", "east quay"}));
  EXPECT_EQ(Column(list, 2), (QStringList{"待ち", "待ち"}));

  // Inside the first computation the row shows it running and the frame cannot close.
  QStringList duringFirst;
  StubSolvers::during = [&] {
    if (StubSolvers::calls.size() != 1) return;
    duringFirst = Column(list, 2);
    frame.close();
  };
  frame.Command("開始(&S)")->trigger();
  QElapsedTimer clock;
  clock.start();
  while (frame.View()->Runner().BatchOn() && clock.elapsed() < 10000) QCoreApplication::processEvents();
  EXPECT_EQ(duringFirst, (QStringList{"計算中", "待ち"}));
  EXPECT_TRUE(frame.isVisible());
  EXPECT_EQ(StubSolvers::calls.size(), 2u);
  EXPECT_EQ(Column(list, 2), (QStringList{"終了", "終了"}));

  list->setCurrentItem(list->topLevelItem(0));
  frame.Command("削除(&T)")->trigger();
  ASSERT_EQ(ui.messages().size(), 3u);
  EXPECT_EQ(ui.messages()[0].text, "現在この操作を行うことはできません.");
  EXPECT_EQ(ui.messages()[1].text, "連続計算が終了しました。\n終了：2件　中断：0件　待ち：0件");
  EXPECT_EQ(ui.messages()[2].text,
            "指定したデータは削除できません\n計算が終わったデータです。一覧から消すには全削除で一覧を空にしてください。");

  ui.Answer(brel::MsgAnswer::Ok);
  frame.Command("全削除(&D)")->trigger();
  EXPECT_EQ(list->topLevelItemCount(), 0);

  // Ctrl+N starts an empty list with the same question, never without it.
  open->trigger();
  QAction* newList = nullptr;
  for (QAction* action : frame.actions())
    if (action->shortcut() == QKeySequence(QKeySequence::New)) newList = action;
  ASSERT_NE(newList, nullptr);
  ui.Answer(brel::MsgAnswer::Cancel);
  newList->trigger();
  EXPECT_EQ(list->topLevelItemCount(), 2);
  ui.Answer(brel::MsgAnswer::Ok);
  newList->trigger();
  EXPECT_EQ(list->topLevelItemCount(), 0);
  EXPECT_EQ(ui.messages().back().text, "登録されているデータを全て削除します.よろしいですか？");
  EXPECT_TRUE(ui.Problems().empty());
}

// The batch used to end without a word: the last row turned "終了" and nothing
// told the user that the list had been run through, or stopped; where it
// stopped and why (here a stop the library reported nothing about: the user's
// cancel) is told too.
TEST(BatchWindow, TheEndOfABatchIsToldWithItsCounts) {
  App();
  struct Case {
    const char* what;
    std::deque<int> results;  // of the solver calls in order; 0 when none is left
    int calls;
    std::string text;
    const char* stoppedAt = nullptr;
  };
  const Case cases[] = {
      {"all finish", {}, 3, "連続計算が終了しました。\n終了：3件　中断：0件　待ち：0件"},
      {"the second stops", {0, 1}, 2, "連続計算を中断しました。\n終了：1件　中断：1件　待ち：1件", "b"},
      {"the first stops", {1}, 1, "連続計算を中断しました。\n終了：0件　中断：1件　待ち：2件", "a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    brel::ScriptedUi ui;
    const fs::path root = batch_testing::ScratchDirectory();
    batch_testing::WriteBytes(root / "CALC.DAT", "0\r\n");
    QStringList files;
    for (const char* name : {"a", "b", "c"}) {
      batch_testing::WriteBytes(root / (std::string(name) + ".pnz"), batch_testing::PnzText(0, name));
      files << QString::fromStdString((root / (std::string(name) + ".pnz")).string());
    }
    StubSolvers::Reset();
    StubSolvers::results = c.results;
    CMainFrame frame(root, StubSolvers::All());
    frame.View()->chooseFiles = [&files] { return files; };
    frame.Command("開く(&O)...")->trigger();
    frame.Command("開始(&S)")->trigger();
    QElapsedTimer clock;
    clock.start();
    while (frame.View()->Runner().BatchOn() && clock.elapsed() < 10000) QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(StubSolvers::calls.size(), static_cast<std::size_t>(c.calls));
    ASSERT_EQ(ui.messages().size(), 1u);
    const std::string stop =
        c.stoppedAt ? "\n\n" + (root / (std::string(c.stoppedAt) + ".pnz")).string() + " で中断しました。\n計算はキャンセルされました。"
                    : "";
    EXPECT_EQ(ui.messages()[0].text, c.text + stop);
    EXPECT_EQ(ui.messages()[0].caption, "連続計算");
  }
}

TEST(BatchWindow, AboutBoxShowsTheVersionText) {
  App();
  CBatchAboutDlg about("3.1.4", nullptr);
  EXPECT_EQ(about.windowTitle(), "ﾊﾞｰｼﾞｮﾝ情報");
  const QLabel* line = about.findChild<QLabel*>("version");
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->text(), "ﾊﾞｰｼﾞｮﾝ 3.1.4");
  // The suite runs on Linux; the box said "ｆｏｒ　Ｗｉｎｄｏｗｓ".
  const QLabel* platform = about.findChild<QLabel*>("platform");
  ASSERT_NE(platform, nullptr);
  EXPECT_TRUE(platform->text().endsWith("ｆｏｒ　Ｌｉｎｕｘ")) << platform->text().toStdString();
}

// The version box is wide enough for the title bar to show its title whole.
TEST(BatchWindow, AboutBoxShowsItsTitleWhole) {
  App();
  brel::DialogWatch watch;
  CBatchAboutDlg("3.1.4", nullptr).exec();
  ASSERT_EQ(watch.shown().size(), 1u);
  EXPECT_GE(watch.shown()[0].width, watch.shown()[0].titleNeeds());
}

// The suite ships its version file: a first start in an empty start-up
// directory puts it there, so the version box shows the shipped version
// instead of a warning and an empty line; a user's own copy is kept.
TEST(BatchWindow, AboutBoxShowsTheShippedVersionInAFreshStartupDirectory) {
  App();
  const fs::path root = batch_testing::ScratchDirectory();
  const std::string shipped = batch_testing::ReadBytes(BREL_SHIPPED_VERSION_FILE);
  ASSERT_FALSE(shipped.empty());
  const std::string shippedLine = shipped.substr(0, shipped.find_first_of("\r\n"));
  const std::string home = std::getenv("BREL_HOME");
  struct Case {
    const char* what;
    std::string ownFile;  // empty: a fresh start-up directory
    std::string fileAfter, versionLine;
  };
  const Case cases[] = {
      {"fresh", "", shipped, "ﾊﾞｰｼﾞｮﾝ " + shippedLine},
      {"user's own copy", "7.7 site\r\n", "7.7 site\r\n", "ﾊﾞｰｼﾞｮﾝ 7.7 site"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path startup = root / c.what;
    fs::create_directories(startup);
    if (!c.ownFile.empty()) batch_testing::WriteBytes(startup / "SYSVER.DAT", c.ownFile);
    setenv("BREL_HOME", startup.c_str(), 1);
    brel::ScriptedUi ui;
    brel::SeedStartupDirectory();
    CMainFrame frame(startup, StubSolvers::All());
    frame.SetVersionText(brel::LoadVersionText());
    QString shown;
    QTimer::singleShot(0, [&] {
      auto* about = dynamic_cast<CBatchAboutDlg*>(QApplication::activeModalWidget());
      if (!about) return;
      shown = about->findChild<QLabel*>("version")->text();
      EXPECT_FALSE(about->findChild<QLabel*>("icon")->pixmap().isNull());
      about->accept();
    });
    frame.Command("ﾊﾞｰｼﾞｮﾝ情報(&A)...")->trigger();
    EXPECT_EQ(shown.toStdString(), c.versionLine);
    EXPECT_EQ(batch_testing::ReadBytes(startup / "SYSVER.DAT"), c.fileAfter);
    EXPECT_TRUE(ui.messages().empty());
  }
  setenv("BREL_HOME", home.c_str(), 1);
}

// The window opened partly below the bottom of a 1000-pixel screen: it opens
// in the middle of the screen's available area, frame and all.
TEST(BatchWindow, TheWindowOpensInsideTheAvailableArea) {
  App();
  brel::InstallWindowPolish();  // as the program's start-up does
  CMainFrame frame(batch_testing::ScratchDirectory(), StubSolvers::All());
  frame.show();
  QCoreApplication::processEvents();
  const QRect area = frame.screen()->availableGeometry();
  const QRect outer(frame.pos(), frame.size().grownBy(brel::FrameMargins(frame)));
  EXPECT_TRUE(area.contains(outer));
  EXPECT_LE((outer.center() - area.center()).manhattanLength(), 2);
}

#ifdef BREL_LINKED_IRGBRELT
// A real computation runs inside the window's own event handling: the library's
// progress box keeps events flowing, so a command given meanwhile is refused,
// and the quiet end of the computation leaves only the batch's end message.
TEST(BatchWindow, RealLibraryRunsInsideTheWindowsEventLoop) {
  App();
  brel::InstallQtUi();
  const fs::path root = batch_testing::ScratchDirectory();
  batch_testing::WriteBytes(root / "CALC.DAT", "0\r\n");
  // 5 m cells carry even the shortest component (3.8 s) over the 10 m bed.
  std::string cal = "    6    9\r\n     5.000     5.000\r\n     8.000     1.250\r\n\r\n";
  for (int k = 0; k < 6 * 9; ++k) cal += "    10.000\r\n";
  batch_testing::WriteBytes(root / "basin.cal", cal);
  // Forty repetitions: the flat basin settles, and its run has nothing to tell.
  batch_testing::WriteBytes(root / "basin.pnz", batch_testing::PnzText(2, "basin", "8.00", 40));

  CMainFrame frame(root, SolverEntries{nullptr, nullptr, &IRGBRELT});
  frame.show();
  frame.View()->chooseFiles = [&root] { return QStringList{QString::fromStdString((root / "basin.pnz").string())}; };
  frame.Command("開く(&O)...")->trigger();

  QStringList boxes;
  bool askedDuringTheRun = false;
  // Two timers: a timer does not fire again while its own handler waits in a box.
  QTimer user, reader;
  user.setInterval(1);
  reader.setInterval(1);
  QObject::connect(&user, &QTimer::timeout, [&] {
    if (frame.View()->Runner().Computing() && !askedDuringTheRun) {
      askedDuringTheRun = true;
      frame.Command("全削除(&D)")->trigger();
    }
  });
  QObject::connect(&reader, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      boxes << box->text();
      box->accept();
    }
  });
  user.start();
  reader.start();
  frame.Command("開始(&S)")->trigger();
  QElapsedTimer clock;
  clock.start();
  while (frame.View()->Runner().BatchOn() && clock.elapsed() < 60000) QCoreApplication::processEvents();
  user.stop();
  reader.stop();
  brel::UninstallQtUi();

  EXPECT_TRUE(askedDuringTheRun);
  EXPECT_EQ(boxes, (QStringList{"現在この操作を行うことはできません.", "連続計算が終了しました。\n終了：1件　中断：0件　待ち：0件"}));
  EXPECT_EQ(Column(frame.View()->List(), 2), QStringList{"終了"});
  EXPECT_EQ(batch_testing::ReadBytes(root / "CALC.DAT"), "0\r\n");
  EXPECT_TRUE(fs::exists(root / "basin.kka"));
}
#endif

}  // namespace
