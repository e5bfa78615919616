#include "platform/qt/window_polish.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QRegularExpression>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QMainWindow>
#include <QMessageBox>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include "platform/qt/qt_translation.h"
#include "platform/qt/qt_ui.h"
#include "platform/qt/tests/qt_test_app.h"
#include "platform/ui.h"

namespace brel {
namespace {

struct WindowPolishTest : ::testing::Test {
  void SetUp() override {
    TestApp<QApplication>();
    InstallQtUi();
  }
  void TearDown() override { UninstallQtUi(); }
};

// Dialogs laid out narrower than their titles: the digital-map interval
// dialog showed "デジタルマ… 表示間隔" and the DXF version dialog was cut too.
TEST_F(WindowPolishTest, ADialogIsAsWideAsItsTitleNeeds) {
  struct Case {
    const char* title;
    int width;
    bool fixed;
  };
  const Case cases[] = {
      {"デジタルマップ表示間隔", 120, false},
      {"AutoCADのﾊﾞｰｼﾞｮﾝ", 90, true},
      {"計算条件", 600, false},  // already wide enough: left as it is
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    QDialog dialog;
    dialog.setWindowTitle(QString::fromUtf8(c.title));
    if (c.fixed)
      dialog.setFixedSize(c.width, 80);
    else
      dialog.resize(c.width, 80);
    dialog.show();
    QCoreApplication::processEvents();
    const int need = TitleBarWidth(dialog.windowTitle());
    EXPECT_GE(dialog.width(), need);
    if (c.width >= need) {
      EXPECT_EQ(dialog.width(), c.width);
    }
    EXPECT_GT(need, QFontMetrics(QApplication::font()).horizontalAdvance(dialog.windowTitle()));
  }
}

TEST_F(WindowPolishTest, AMessageBoxIsAsWideAsItsTitleNeeds) {
  QMessageBox box(QMessageBox::Warning, QStringLiteral("波浪変形(非定常緩勾配方程式) - 計算結果の読み込み"),
                  QStringLiteral("OK?"), QMessageBox::Ok);
  box.show();
  QCoreApplication::processEvents();
  EXPECT_GE(box.width(), TitleBarWidth(box.windowTitle()));
}

// Message boxes had minimise and maximise buttons in their title bars.
TEST_F(WindowPolishTest, AMessageBoxHasOnlyACloseButtonInItsTitleBar) {
  Qt::WindowFlags flags;
  QTimer::singleShot(0, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
        flags = box->windowFlags();
        box->accept();
      }
  });
  ShowMessage("計算を開始します。", "確認", MsgButtons::Ok, MsgIcon::Information);
  EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
}

// The date column read "2026/1… 15:33": the columns fit what the folder holds.
// And the type column said "Folder" among Japanese texts.
TEST_F(WindowPolishTest, TheFileDialogsColumnsReadJapaneseAndFitTheirContents) {
  ASSERT_TRUE(InstallQtJapaneseTranslation()) << "qtbase_ja.qm missing (qt6-translations-l10n)";
  // Japanese dates ("2026/12/14 15:33") are what the column was too narrow for.
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
  struct RestoreLocale {
    QLocale locale;
    ~RestoreLocale() { QLocale::setDefault(locale); }
  } restore{before};
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QFile file(folder.filePath(QStringLiteral("とても長い名前の計算結果ファイル.kka")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("x");
  file.close();
  ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("data")));

  QFileDialog dialog(nullptr, QStringLiteral("開く"), folder.path());
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setViewMode(QFileDialog::Detail);
  auto* model = dialog.findChild<QFileSystemModel*>();
  ASSERT_NE(model, nullptr);
  bool loaded = false;
  QObject::connect(model, &QFileSystemModel::directoryLoaded, [&] { loaded = true; });
  dialog.show();
  QElapsedTimer clock;
  clock.start();
  while (!loaded && clock.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  ASSERT_TRUE(loaded) << "the folder was not read within 10 s";
  QCoreApplication::processEvents();

  auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  ASSERT_NE(view, nullptr);
  ASSERT_GT(model->rowCount(view->rootIndex()), 0);
  const QModelIndex root = view->rootIndex();
  const QModelIndex data = model->index(folder.filePath(QStringLiteral("data")));
  EXPECT_EQ(data.siblingAtColumn(2).data().toString(), QStringLiteral("フォルダー"));
  for (int column = 0; column < view->header()->count(); ++column) {
    for (int row = 0; row < model->rowCount(root); ++row) {
      const QString text = model->index(row, column, root).data().toString();
      SCOPED_TRACE(text.toStdString());
      EXPECT_GT(view->header()->sectionSize(column), view->fontMetrics().horizontalAdvance(text));
    }
  }
}

// Qt's Japanese translation leaves some texts of its own dialogs in English:
// the file dialog's type column said "Folder", the printer properties
// "Advanced".
TEST_F(WindowPolishTest, QtsOwnDialogTextsReadJapanese) {
  ASSERT_TRUE(InstallQtJapaneseTranslation()) << "qtbase_ja.qm missing (qt6-translations-l10n)";
  const struct {
    const char* context;
    const char* source;
  } texts[] = {{"QAbstractFileIconProvider", "Folder"},
               {"QPrintPropertiesWidget", "Advanced"},
               {"QPrintSettingsOutput", "Double Sided Printing"}};
  for (const auto& text : texts) {
    const QString shown = QCoreApplication::translate(text.context, text.source);
    EXPECT_NE(shown, QString::fromUtf8(text.source)) << text.context << " " << text.source;
    EXPECT_FALSE(shown.contains(QRegularExpression(QStringLiteral("[A-Za-z]{3,}")))) << shown.toStdString();
  }

}

// The frame a window will have on the screen, as the window manager draws it.
QRect Frame(const QWidget& window) { return {window.pos(), window.size().grownBy(FrameMargins(window))}; }

// Pictor's and BrelRen's main windows opened partly below the bottom of a
// 1000-pixel screen: every window opens inside the available area, shrunk when
// it is larger, and a main window that nobody placed opens in the middle.
TEST_F(WindowPolishTest, EveryWindowOpensInsideTheAvailableArea) {
  const QRect area = QApplication::primaryScreen()->availableGeometry();
  struct Case {
    const char* what;
    bool dialog;
    QSize size;
    std::optional<QPoint> at;  // none: not placed by the program
  };
  const Case cases[] = {
      {"main window, not placed", false, {area.width() / 2, area.height() / 2}, std::nullopt},
      {"main window as tall as the screen", false, {area.width() - 40, area.height()}, std::nullopt},
      {"main window larger than the screen", false, {area.width() + 300, area.height() + 200}, std::nullopt},
      {"main window placed low", false, {400, 300}, QPoint(area.left() + 50, area.bottom() - 100)},
      {"dialog placed off the right edge", true, {300, 200}, QPoint(area.right() - 60, area.top() + 40)},
      {"dialog taller than the screen", true, {300, area.height() + 100}, QPoint(area.left() + 10, area.top() + 10)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<QWidget> window;
    if (c.dialog)
      window = std::make_unique<QDialog>();
    else
      window = std::make_unique<QMainWindow>();
    window->setWindowTitle(QString::fromUtf8(c.what));
    window->resize(c.size);
    if (c.at) window->move(*c.at);
    window->show();
    QCoreApplication::processEvents();
    const QRect frame = Frame(*window);
    EXPECT_TRUE(area.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                      << frame.height();
    EXPECT_TRUE(area.contains(window->frameGeometry()));
    if (!c.at) {
      EXPECT_LE((frame.center() - area.center()).manhattanLength(), 2);
    }
    if (c.at && area.contains(QRect(*c.at, c.size.grownBy(FrameMargins(*window))))) {
      EXPECT_EQ(window->pos(), *c.at);
    }
  }
}

// A dialog that opens on a click lies clear of the pointer: the line-select
// dialog opened under it, and the right click meant for the view opened a
// box's context menu. It stays inside the available area.
TEST_F(WindowPolishTest, ADialogOpeningOnAClickLiesClearOfThePointer) {
  const QRect area = QApplication::primaryScreen()->availableGeometry();
  const QSize size(260, 300);
  struct Case {
    const char* what;
    QPoint dialogAt, pointer;
  };
  const Case cases[] = {
      {"pointer in the middle", area.center() - QPoint(130, 150), area.center()},
      {"near the right edge", QPoint(area.right() - 280, area.top() + 100), QPoint(area.right() - 100, area.top() + 200)},
      {"near the left edge", QPoint(area.left() + 5, area.top() + 100), QPoint(area.left() + 60, area.top() + 150)},
      {"in a bottom corner", QPoint(area.right() - 270, area.bottom() - 320),
       QPoint(area.right() - 20, area.bottom() - 20)},
      {"already clear", QPoint(area.left() + 10, area.top() + 10), QPoint(area.right() - 10, area.bottom() - 10)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QDialog dialog;
    dialog.resize(size);
    dialog.move(c.dialogAt);
    KeepClearOfPointer(dialog, c.pointer);
    const QRect frame = Frame(dialog);
    EXPECT_FALSE(frame.adjusted(-8, -8, 8, 8).contains(c.pointer));
    EXPECT_TRUE(area.contains(frame));
    if (!QRect(c.dialogAt, size.grownBy(FrameMargins(dialog))).adjusted(-16, -16, 16, 16).contains(c.pointer)) {
      EXPECT_EQ(dialog.pos(), c.dialogAt);
    }
  }
}

// A dialog that asks about a selection opens beside it: a run of lines across
// the middle of the screen, a dialog opened over it.
TEST_F(WindowPolishTest, ADialogLiesClearOfWhatItAsksAbout) {
  const QRect area = QApplication::primaryScreen()->availableGeometry();
  const QSize size(260, 300);
  struct Case {
    const char* what;
    QRect covered;
  };
  const Case cases[] = {
      {"a wide run in the middle", QRect(area.center() - QPoint(200, 40), QSize(400, 80))},
      {"a tall run at the right edge", QRect(area.right() - 100, area.top() + 20, 80, area.height() - 40)},
      {"a small one at the top left", QRect(area.topLeft() + QPoint(10, 10), QSize(30, 30))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QDialog dialog;
    dialog.resize(size);
    dialog.move(c.covered.center() - QPoint(130, 150));
    KeepClearOf(dialog, c.covered);
    const QRect frame = Frame(dialog);
    EXPECT_FALSE(frame.intersects(c.covered));
    EXPECT_TRUE(area.contains(frame));
  }
}

}  // namespace
}  // namespace brel
