#include "platform/qt/window_polish.h"

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTreeView>

#include <gtest/gtest.h>

#include "platform/qt/qt_ui.h"
#include "platform/qt/tests/qt_test_app.h"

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

// The date column read "2026/1… 15:33": the columns fit what the folder holds.
TEST_F(WindowPolishTest, TheFileDialogsColumnsFitTheirContents) {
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
  for (int column = 0; column < view->header()->count(); ++column) {
    for (int row = 0; row < model->rowCount(root); ++row) {
      const QString text = model->index(row, column, root).data().toString();
      SCOPED_TRACE(text.toStdString());
      EXPECT_GT(view->header()->sectionSize(column), view->fontMetrics().horizontalAdvance(text));
    }
  }
}

}  // namespace
}  // namespace brel
