// The viewer's windows as a user meets them, without a display.
#include "viewer/core/jxd_file.h"
#include "viewer/qt/dialogs_qt.h"
#include "viewer/qt/main_window.h"

#include "platform/lock_keys.h"
#include "platform/qt/tests/dialog_watch.h"
#include "platform/qt/window_polish.h"
#include "platform/ui.h"
#include "testsupport/test_data.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPrinter>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QWheelEvent>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>

QT_BEGIN_NAMESPACE
void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
QT_END_NAMESPACE

namespace brel::viewer {
namespace {

namespace fs = std::filesystem;

QApplication& App() {
  static int argc = 1;
  static char name[] = "viewer_qt_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    auto* created = new QApplication(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    return created;
  }();
  return *app;
}

fs::path Data(const char* name) { return brel::testing::TestDataDir() / name; }

// A scratch folder of the test with copies of the named data files.
fs::path Scratch(const std::string& name, std::initializer_list<const char*> files) {
  const fs::path dir = fs::path(std::getenv("BREL_HOME")) / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (const char* file : files) fs::copy_file(Data(file), dir / file);
  return dir;
}

// The main program's arguments for a table; `views` opens the balance (first
// digit) and surface (second digit) windows.
std::vector<std::string> LaunchArgs(const fs::path& table, const std::string& views) {
  return {table.string(), "1", "2", "5", "3", "2", "10.0", "10.0", "0.0", "20.0", "0.0", "10.0", views, "0"};
}

QStringList Titles(const PictorWindow& w) {
  QStringList titles;
  for (QMdiSubWindow* s : w.area()->subWindowList()) titles << s->windowTitle();
  return titles;
}

QStringList MenuTitles(PictorWindow& w) {
  QStringList titles;
  for (QAction* menu : w.menuBar()->actions()) titles << menu->text();
  return titles;
}

QMdiSubWindow* WindowTitled(const PictorWindow& w, const QString& title) {
  for (QMdiSubWindow* s : w.area()->subWindowList())
    if (s->windowTitle() == title) return s;
  return nullptr;
}

// Lets closed windows go, as the event loop would.
void Settle() {
  QApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
}

void Activate(PictorWindow& w, const QString& title) {
  QMdiSubWindow* s = WindowTitled(w, title);
  ASSERT_NE(s, nullptr) << title.toStdString();
  w.area()->setActiveSubWindow(s);
  QApplication::processEvents();
}

bool Near(QColor c, int r, int g, int b) {
  return std::abs(c.red() - r) < 40 && std::abs(c.green() - g) < 40 && std::abs(c.blue() - b) < 40;
}

// The colour scale of a surface legend: one row holding its blue, green and
// red ends (the shaded surface never shows pure green).
bool HasLegend(const QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    bool blue = false, green = false, red = false;
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      blue = blue || Near(c, 0, 0, 255), green = green || Near(c, 0, 255, 0), red = red || Near(c, 255, 0, 0);
    }
    if (blue && green && red) return true;
  }
  return false;
}

// Nothing drawn within `margin` pixels of the left and right edges.
bool SidesClear(const QImage& image, int margin) {
  for (int y = 0; y < image.height(); ++y)
    for (int x : {0, image.width() - margin})
      for (int k = 0; k < margin; ++k)
        if (image.pixelColor(x + k, y).lightness() < 200) return false;
  return true;
}

struct ViewerWindow : ::testing::Test {
  void SetUp() override { App(); }
  // Every document unmodified, so closing asks nothing.
  static void Discard(PictorWindow& w) {
    for (QMdiSubWindow* s : w.area()->subWindowList())
      if (auto* p = dynamic_cast<PictureView*>(s->widget())) p->document()->doc.modified = false;
    if (auto doc = w.currentDocument()) doc->doc.modified = false;
  }
};

TEST_F(ViewerWindow, MainProgramLaunchOpensTableBalanceAndSurface) {
  ScriptedUi ui;
  PictorWindow window(LaunchArgs(Data("small.kka"), "11"));
  window.show();
  window.Start();
  EXPECT_EQ(Titles(window), (QStringList{"入力データ", "バランス図", "サーフェース図"}));
  const auto doc = window.currentDocument();
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->doc.mesh.GetValue(2, 1), 13.0);
  EXPECT_EQ(doc->doc.triangleData.GetCount(), 4);
  EXPECT_EQ(window.windowTitle(), "Pictor - small.kka");

  // Every child window lies inside the frame.
  for (QMdiSubWindow* s : window.area()->subWindowList())
    EXPECT_TRUE(window.area()->viewport()->rect().contains(s->geometry())) << s->windowTitle().toStdString();

  // The surface window shows its picture; printing writes a PDF.
  auto* surface = dynamic_cast<PictureView*>(WindowTitled(window, "サーフェース図")->widget());
  ASSERT_TRUE(surface);
  EXPECT_TRUE(HasLegend(surface->Snapshot()));
  const auto pdf = fs::path(std::getenv("BREL_HOME")) / "surface.pdf";
  QPrinter& printer = window.printer();
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(pdf.string()));
  surface->Print(printer);
  std::ifstream in(pdf, std::ios::binary);
  std::string head(4, '\0');
  in.read(head.data(), 4);
  EXPECT_EQ(head, "%PDF");

  // Copy puts the picture of the active window on the clipboard.
  Activate(window, "サーフェース図");
  QApplication::clipboard()->clear();
  window.Command(57634)->trigger();
  EXPECT_TRUE(HasLegend(QApplication::clipboard()->image()));
  EXPECT_TRUE(ui.messages().empty());
  Discard(window);
}

// Which commands and menus there are follows the active window; the Surface
// and Balance commands are off once the document has closed.
TEST_F(ViewerWindow, CommandsAndMenusFollowTheActiveWindow) {
  ScriptedUi ui;
  PictorWindow window(LaunchArgs(Data("small.kka"), "11"));
  window.show();
  const QStringList noDocument{"ファイル(&F)", "表示(&V)", "ヘルプ(&H)"};
  EXPECT_EQ(MenuTitles(window), noDocument);
  EXPECT_FALSE(window.Command(32774)->isEnabled());
  EXPECT_FALSE(window.Command(32788)->isEnabled());
  EXPECT_FALSE(window.Command(57603)->isEnabled());
  window.Start();

  struct Case {
    const char* window;
    QStringList menus;
    bool surface, balance, copy;
  };
  const QStringList tail{"ウィンドウ(&W)", "ヘルプ(&H)"};
  const Case cases[] = {
      {"入力データ", QStringList{"ファイル(&F)", "描画", "表示(&V)"} + tail, true, true, false},
      {"サーフェース図", QStringList{"ファイル(&F)", "編集(&E)", "描画", "設定", "ツール", "表示(&V)"} + tail, false, true, true},
      {"バランス図", QStringList{"ファイル(&F)", "編集(&E)", "描画", "設定", "表示(&V)"} + tail, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    Activate(window, c.window);
    EXPECT_EQ(MenuTitles(window), c.menus);
    EXPECT_EQ(window.Command(32774)->isEnabled(), c.surface);
    EXPECT_EQ(window.Command(32788)->isEnabled(), c.balance);
    EXPECT_EQ(window.Command(57634)->isEnabled(), c.copy);
    EXPECT_EQ(window.Command(32783)->isEnabled(), std::string(c.window) == "サーフェース図");
    EXPECT_EQ(window.Command(32789)->isEnabled(), std::string(c.window) == "バランス図");
    EXPECT_TRUE(window.Command(57606)->isEnabled());
  }
  // Each command says what it does in the status bar and its tool tip.
  EXPECT_EQ(window.Command(32774)->statusTip(), "サーフェースを描画");
  EXPECT_EQ(window.Command(32774)->toolTip(), "サーフェース描画");
  EXPECT_EQ(window.Command(57601)->toolTip(), "開く(*.JXD)");
  EXPECT_TRUE(window.toolBar()->actions().contains(window.Command(57601)));
  EXPECT_TRUE(window.toolBar()->actions().contains(window.Command(57664)));

  // Closing the table window closes the document with all its windows.
  Discard(window);
  WindowTitled(window, "入力データ")->close();
  Settle();
  EXPECT_TRUE(Titles(window).isEmpty());
  EXPECT_EQ(MenuTitles(window), noDocument);
  EXPECT_FALSE(window.Command(32774)->isEnabled());
  EXPECT_FALSE(window.Command(32788)->isEnabled());
  EXPECT_EQ(window.windowTitle(), "Pictor");
  EXPECT_TRUE(ui.messages().empty());
}

TEST_F(ViewerWindow, SaveOfAnImportedTableAsksForADocumentName) {
  ScriptedUi ui;
  const fs::path dir = Scratch("save", {"small.kka", "small.brs"});
  PictorWindow window(LaunchArgs(dir / "small.kka", "00"));
  window.show();
  window.Start();
  QStringList asked;
  QString answer = QString::fromStdString((dir / "result").string());
  window.askSavePath = [&](const QString& suggested) {
    asked << suggested;
    return answer;
  };

  window.Command(57603)->trigger();
  ASSERT_EQ(asked, QStringList{QString::fromStdString((dir / "small.JXD").string())});
  EXPECT_TRUE(fs::exists(dir / "result.JXD"));
  EXPECT_EQ(window.windowTitle(), "Pictor - result.JXD");
  EXPECT_EQ(window.RecentFiles().value(0), QString::fromStdString((dir / "result.JXD").string()));

  // A document of its own is saved in place.
  fs::remove(dir / "result.JXD");
  window.currentDocument()->doc.modified = true;
  window.Command(57603)->trigger();
  EXPECT_EQ(asked.size(), 1);
  EXPECT_TRUE(fs::exists(dir / "result.JXD"));
  EXPECT_FALSE(window.currentDocument()->doc.modified);
  EXPECT_TRUE(ui.messages().empty());
  Discard(window);
}

TEST_F(ViewerWindow, BalanceWithoutItsFileTellsTheUserAndOpensNothing) {
  ScriptedUi ui;
  const fs::path dir = Scratch("nobrs", {"small.kka"});
  PictorWindow window(LaunchArgs(dir / "small.kka", "00"));
  window.show();
  window.Start();
  window.Command(32788)->trigger();
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages()[0].text, "バランスデータファイル(*.brs)がオープンできませんでした｡");
  EXPECT_EQ(ui.messages()[0].caption, "エラー");
  EXPECT_EQ(Titles(window), QStringList{"入力データ"});
  Discard(window);
}

// Closing the table window of a modified document asks first; closing one of
// several plotting windows does not.
TEST_F(ViewerWindow, ClosingAModifiedDocumentAsksToSave) {
  ScriptedUi ui;
  PictorWindow window(LaunchArgs(Data("small.kka"), "11"));
  window.show();
  window.Start();
  window.currentDocument()->doc.modified = true;

  WindowTitled(window, "バランス図")->close();
  Settle();
  EXPECT_TRUE(ui.messages().empty());

  ui.Answer(MsgAnswer::Cancel);
  WindowTitled(window, "入力データ")->close();
  Settle();
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages()[0].text, "small.kka への変更を保存しますか?");
  EXPECT_EQ(ui.messages()[0].buttons, MsgButtons::YesNoCancel);
  EXPECT_EQ(Titles(window), (QStringList{"入力データ", "サーフェース図"}));

  ui.Answer(MsgAnswer::No);
  WindowTitled(window, "入力データ")->close();
  Settle();
  EXPECT_EQ(ui.messages().size(), 2u);
  EXPECT_TRUE(Titles(window).isEmpty());
  EXPECT_TRUE(ui.Problems().empty());
}

TEST_F(ViewerWindow, ToolBarAndStatusBarToggle) {
  PictorWindow window({});
  window.show();
  const struct {
    int id;
    QWidget* bar;
  } cases[] = {{59392, window.toolBar()}, {59393, window.statusBar()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    QAction* toggle = window.Command(c.id);
    EXPECT_TRUE(toggle->isChecked());
    toggle->trigger();
    EXPECT_FALSE(c.bar->isVisible());
    EXPECT_FALSE(toggle->isChecked());
    toggle->trigger();
    EXPECT_TRUE(c.bar->isVisible());
    EXPECT_TRUE(toggle->isChecked());
  }
}

// The indicators after the message pane show their text while their lock is on
// and stay blank, as wide as ever, while it is off.
TEST_F(ViewerWindow, TheKeyIndicatorsFollowTheLockKeys) {
  brel::ScriptedLockKeys keys;
  keys.Set({true, false, false, true, false});
  PictorWindow window({});
  window.show();
  Settle();
  const char* names[] = {"Caps", "Num", "Scroll"};
  const QStringList lit = {"CAP", "NUM", "SCRL"};
  std::vector<QLabel*> panes;
  for (const char* name : names) {
    panes.push_back(window.statusBar()->findChild<QLabel*>(name));
    ASSERT_NE(panes.back(), nullptr) << name;
  }
  const auto texts = [&] {
    QStringList shown;
    for (QLabel* pane : panes) shown << pane->text();
    return shown;
  };
  EXPECT_EQ(texts(), (QStringList{"", "NUM", ""})) << "the state at start-up";
  // In status bar order, right of the message pane.
  auto* message = window.statusBar()->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->text(), "レディ");
  EXPECT_LT(message->geometry().right(), panes[0]->x());
  EXPECT_LT(panes[0]->geometry().right(), panes[1]->x());
  EXPECT_LT(panes[1]->geometry().right(), panes[2]->x());
  std::vector<int> widths;
  for (QLabel* pane : panes) widths.push_back(pane->width());

  struct Case {
    brel::LockKeys keys;
    QStringList texts;
  } cases[] = {
      {{true, false, true, true, false}, {"CAP", "NUM", ""}},
      {{true, false, false, false, true}, {"", "", "SCRL"}},
      {{true, true, false, false, false}, {"", "", ""}},  // no kana pane here
      {{true, true, true, true, true}, {"CAP", "NUM", "SCRL"}},
      {{false, true, true, true, true}, {"", "", ""}},  // the desktop does not tell
      {{true, false, false, false, false}, {"", "", ""}},
  };
  for (const Case& c : cases) {
    keys.Set(c.keys);
    QTest::keyClick(&window, Qt::Key_CapsLock);
    Settle();
    EXPECT_EQ(texts(), c.texts) << c.texts.join(' ').toStdString();
    for (size_t i = 0; i < panes.size(); ++i) EXPECT_EQ(panes[i]->width(), widths[i]) << names[i];
  }
  for (size_t i = 0; i < panes.size(); ++i)
    EXPECT_GE(widths[i], panes[i]->fontMetrics().horizontalAdvance(lit[i])) << names[i];
}

// A narrow surface window used to cut its picture at the sides, and a page of
// another shape than the window lost the legend's colour scale.
TEST_F(ViewerWindow, ThePictureFitsItsWindowAndEveryPage) {
  ScriptedUi ui;
  PictorWindow window(LaunchArgs(Data("small.kka"), "01"));
  window.resize(1200, 900);
  window.show();
  window.Start();
  QMdiSubWindow* child = WindowTitled(window, "サーフェース図");
  ASSERT_NE(child, nullptr);
  auto* surface = dynamic_cast<PictureView*>(child->widget());

  const struct {
    int width, height;
    QPageLayout::Orientation page;
  } cases[] = {{600, 450, QPageLayout::Portrait}, {260, 560, QPageLayout::Landscape}, {900, 260, QPageLayout::Portrait}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    child->resize(c.width, c.height);
    QApplication::processEvents();
    surface->Fit();
    const QImage shot = surface->Snapshot();
    if (c.height > 300) {
      EXPECT_TRUE(SidesClear(shot, 3));
      EXPECT_TRUE(HasLegend(shot));
    }

    // An A4 page at 100 pixels an inch.
    const bool portrait = c.page == QPageLayout::Portrait;
    QImage page(portrait ? 827 : 1169, portrait ? 1169 : 827, QImage::Format_RGB32);
    page.fill(Qt::white);
    page.setDotsPerMeterX(3937), page.setDotsPerMeterY(3937);
    QPainter painter(&page);
    surface->PrintPage(painter, 100);
    painter.end();
    EXPECT_TRUE(HasLegend(page));
    EXPECT_TRUE(SidesClear(page, 5));
  }
  EXPECT_TRUE(ui.messages().empty());
  Discard(window);
}

// A sideways wheel or touch-pad scroll used to zoom the surface out.
TEST_F(ViewerWindow, OnlyTheVerticalWheelZooms) {
  ScriptedUi ui;
  PictorWindow window(LaunchArgs(Data("small.kka"), "01"));
  window.show();
  window.Start();
  auto* surface = dynamic_cast<SurfaceWidget*>(WindowTitled(window, "サーフェース図")->widget());
  ASSERT_NE(surface, nullptr);
  const struct {
    QPoint angle;
    double scale;
  } cases[] = {{{120, 0}, 1.0}, {{0, 120}, 0.9}, {{-120, 0}, 0.9}, {{0, -120}, 0.99}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.angle.x());
    QWheelEvent wheel(QPointF(50, 50), QPointF(50, 50), QPoint(), c.angle, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(surface->viewport(), &wheel);
    EXPECT_NEAR(surface->view().transform().GetScaleX(), c.scale, 1e-12);
  }
  Discard(window);
}

// A document named on the command line, dropped on the window or picked from
// the recent files opens in its table window.
TEST_F(ViewerWindow, DocumentsOpenFromTheCommandLineADropAndTheRecentFiles) {
  ScriptedUi ui;
  const fs::path dir = Scratch("open", {"small.kka"});
  const fs::path jxd = dir / "kept.JXD";
  {
    PictorWindow maker(LaunchArgs(dir / "small.kka", "00"));
    maker.Start();
    std::string error;
    ASSERT_TRUE(SaveJxdFile(jxd, maker.currentDocument()->doc, error)) << error;
    Discard(maker);
  }

  PictorWindow named({jxd.string()});
  named.show();
  named.Start();
  EXPECT_EQ(Titles(named), QStringList{"入力データ"});
  EXPECT_EQ(named.windowTitle(), "Pictor - kept.JXD");
  EXPECT_EQ(named.RecentFiles().value(0), QString::fromStdString(jxd.string()));

  PictorWindow dropped({});
  dropped.show();
  for (const auto& [file, opens] : {std::pair{jxd, true}, std::pair{dir / "small.kka", false}}) {
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(file.string()))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&dropped, &enter);
    EXPECT_EQ(enter.isAccepted(), opens) << file;
    if (!opens) continue;
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&dropped, &drop);
  }
  EXPECT_EQ(Titles(dropped), QStringList{"入力データ"});
  EXPECT_EQ(dropped.currentDocument()->path, jxd.string());

  // Several files dropped at once open each; only the first used to open.
  const fs::path second = dir / "second.JXD";
  fs::copy_file(jxd, second);
  PictorWindow several({});
  several.show();
  QMimeData both;
  both.setUrls({QUrl::fromLocalFile(QString::fromStdString(jxd.string())),
                QUrl::fromLocalFile(QString::fromStdString(second.string()))});
  QDragEnterEvent enterBoth(QPoint(10, 10), Qt::CopyAction, &both, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&several, &enterBoth);
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &both, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&several, &drop);
  EXPECT_EQ(Titles(several), (QStringList{"入力データ", "入力データ"}));
  EXPECT_EQ(several.currentDocument()->path, second.string());

  // The recent-file entry of a file that has gone says so and leaves the list.
  fs::rename(jxd, dir / "moved.JXD");
  PictorWindow later({});
  ASSERT_FALSE(later.OpenFile(QString::fromStdString(jxd.string())));
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages()[0].caption, "エラー");
  EXPECT_FALSE(later.RecentFiles().contains(QString::fromStdString(jxd.string())));
}

// The result table imported through 新規作成 and its dialogs (coordinate mode,
// columns 1 and 2 for X and Y) gives the mesh the main program's launch gives:
// the table's x runs along the mesh's X, whichever way it is read.
TEST_F(ViewerWindow, ATableImportedThroughTheDialogsMatchesTheMainProgramsLaunch) {
  ScriptedUi ui;
  PictorWindow launched(LaunchArgs(Data("small.kka"), "00"));
  launched.Start();
  const CMeshData& expected = launched.currentDocument()->doc.mesh;

  PictorWindow window({});
  window.show();
  window.askImportPath = [] { return QString::fromStdString(Data("small.kka").string()); };
  QTimer::singleShot(0, [] {
    QWidget* input = QApplication::activeModalWidget();
    ASSERT_NE(input, nullptr);
    input->findChild<QCheckBox*>()->setChecked(true);
    input->findChild<QLineEdit*>(QStringLiteral("box1003"))->setText(QStringLiteral("5"));
    auto pitches = input->findChildren<QLineEdit*>();
    for (QLineEdit* box : pitches)
      if (box->text() == QStringLiteral("1.0")) box->setText(QStringLiteral("10.0"));
    // The extent dialog follows: its values as they come.
    QTimer::singleShot(0, [] { QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Enter); });
    QTest::keyClick(input, Qt::Key_Enter);
  });
  window.ImportTextTable();
  ASSERT_TRUE(window.currentDocument());
  const CMeshData& mesh = window.currentDocument()->doc.mesh;
  ASSERT_EQ(mesh.GetCountX(), expected.GetCountX());
  ASSERT_EQ(mesh.GetCountY(), expected.GetCountY());
  for (int i = 0; i < mesh.GetCountX(); ++i)
    for (int j = 0; j < mesh.GetCountY(); ++j) {
      EXPECT_EQ(mesh.GetValue(i, j), expected.GetValue(i, j)) << i << "," << j;
      EXPECT_EQ(mesh.GetPoint(i, j).x, expected.GetPoint(i, j).x);
    }
  // small.kka: x 0..20 over 3 nodes, y 0..10 over 2; height 1 + i + 10 j.
  EXPECT_EQ(mesh.GetCountX(), 3);
  EXPECT_EQ(mesh.GetValue(2, 1), 13.0);
  EXPECT_TRUE(ui.messages().empty());
  Discard(window);
  Discard(launched);
}

// The column boxes are checked as they are read: OK stops at the first column
// outside 1 to 99 with the focus in it, before the boxes after it are read.
TEST_F(ViewerWindow, TheInputDialogStopsAtTheFirstBadColumn) {
  InputDataDialog data;
  QStringList messages, focused;
  QTimer::singleShot(0, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QCheckBox*>()->setChecked(true);
    auto box = [&](const char* name) { return dialog->findChild<QLineEdit*>(QString::fromLatin1(name)); };
    box("box1001")->setText(QStringLiteral("5"));
    box("box1002")->setText(QStringLiteral("100"));
    box("box1003")->setText(QStringLiteral("0"));
    auto ok = [&] {
      // The warning comes up modal over the dialog; it is read and closed.
      QTimer::singleShot(0, [&] {
        auto* warning = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(warning, nullptr);
        messages << warning->text();
        warning->accept();
      });
      QTest::keyClick(dialog, Qt::Key_Enter);
      focused << (dialog->focusWidget() ? dialog->focusWidget()->objectName() : QString());
    };
    ok();
    box("box1002")->setText(QStringLiteral("2"));
    ok();
    box("box1003")->setText(QStringLiteral("4"));
    QTest::keyClick(dialog, Qt::Key_Enter);
  });
  ASSERT_TRUE(AskInputData(nullptr, data));
  EXPECT_EQ(messages, (QStringList{QString::fromUtf8(kEnterColumn), QString::fromUtf8(kEnterColumn)}));
  EXPECT_EQ(focused, (QStringList{"box1002", "box1003"}));
  EXPECT_EQ(data.xColumn, 5);
  EXPECT_EQ(data.yColumn, 2);
  EXPECT_EQ(data.dataColumn, 4);
}

// A surface window smaller than 600 x 450 used to be fitted for 600 x 450 and
// showed its picture cut; the first fit is the one the window's own size gives.
TEST_F(ViewerWindow, TheFirstFitIsForTheWindowsOwnSize) {
  ScriptedUi ui;
  PictorWindow window(LaunchArgs(Data("small.kka"), "00"));
  window.resize(520, 400);
  window.show();
  window.Start();
  window.OnSurfaceView();
  QApplication::processEvents();
  auto* surface = dynamic_cast<SurfaceWidget*>(WindowTitled(window, "サーフェース図")->widget());
  ASSERT_NE(surface, nullptr);
  ASSERT_LT(surface->viewport()->width(), 600);
  const double first = surface->view().transform().GetScale();
  surface->Fit();
  EXPECT_EQ(first, surface->view().transform().GetScale());
  EXPECT_TRUE(SidesClear(surface->Snapshot(), 3));
  Discard(window);
}

// The extent dialog shows the data's range in boxes that cannot be edited,
// beside the boxes that can; the two kinds used to look alike.
TEST_F(ViewerWindow, TheExtentDialogSetsTheDataRangeApart) {
  SetMinMaxDialog data;
  data.dataMinX = data.minX = 1.0, data.dataMaxX = data.maxX = 745.0;
  data.dataMinY = data.minY = 2.0, data.dataMaxY = data.maxY = 995.0;
  QList<QLineEdit*> boxes;
  QColor dataBox, editBox;
  QTimer::singleShot(0, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    boxes = dialog->findChildren<QLineEdit*>();
    // Row X: data minimum, minimum, data maximum, maximum.
    std::sort(boxes.begin(), boxes.end(), [](QLineEdit* a, QLineEdit* b) {
      return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
    });
    ASSERT_EQ(boxes.size(), 8);
    for (QLineEdit* box : boxes) {
      box->setFocus();
      box->selectAll();
      QTest::keyClicks(box, "50");
    }
    const QImage shot = dialog->grab().toImage();
    auto inside = [&](QLineEdit* box) { return shot.pixelColor(box->geometry().topLeft() + QPoint(box->width() - 4, 4)); };
    dataBox = inside(boxes[0]), editBox = inside(boxes[1]);
    QTest::keyClick(dialog, Qt::Key_Enter);
  });
  ASSERT_TRUE(AskMinMax(nullptr, data));
  EXPECT_NE(dataBox, editBox) << dataBox.name().toStdString();
  EXPECT_EQ(data.dataMinX, 1.0);
  EXPECT_EQ(data.dataMaxY, 995.0);
  EXPECT_EQ(data.minX, 50.0);
  EXPECT_EQ(data.maxY, 50.0);
}

// Every dialog is wide enough for the title bar to show its title whole.
TEST_F(ViewerWindow, EveryDialogShowsItsTitleWhole) {
  PictorWindow window({});
  DialogWatch watch;
  window.Command(57664)->trigger();  // the version box
  InputDataDialog input;
  AskInputData(&window, input);
  SetMinMaxDialog extent;
  AskMinMax(&window, extent);
  DrawConditionsDialog conditions;
  AskDrawConditions(&window, 3, conditions);
  AskDrawConditions(&window, 2, conditions);
  QStringList titles;
  for (const ShownDialog& dialog : watch.shown()) {
    titles << dialog.title;
    EXPECT_GE(dialog.width, dialog.titleNeeds()) << dialog.title.toStdString();
  }
  EXPECT_EQ(titles.size(), 5) << titles.join(", ").toStdString();
  Discard(window);
}


// The main window (1000 x 750) opened partly below the bottom of the screen:
// it opens inside the screen's available area, frame and all.
TEST_F(ViewerWindow, TheMainWindowOpensInsideTheAvailableArea) {
  InstallWindowPolish();  // as the program's start-up does
  PictorWindow window({});
  window.show();
  QCoreApplication::processEvents();
  const QRect area = window.screen()->availableGeometry();
  const QRect frame(window.pos(), window.size().grownBy(FrameMargins(window)));
  EXPECT_TRUE(area.contains(frame)) << frame.width() << "x" << frame.height() << " in " << area.width() << "x"
                                    << area.height();
  EXPECT_TRUE(area.contains(window.frameGeometry()));
}

}  // namespace
}  // namespace brel::viewer
