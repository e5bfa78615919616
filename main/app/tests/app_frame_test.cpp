/*
 * Tests of the main frame through AppTest: the menu bar with its trimmed commands, the command
 * registry, opening, saving, closing and exiting with their save questions, the recent-file list,
 * the coordinate pane, toggles, help documents, and several windows on one project. Commands run
 * by name through RunCommand or by triggering their actions. Answers and chosen file names are
 * queued on the scripted UI before the command that asks. Settle lets deferred closes and repaints
 * finish before anything is checked.
 */
#include <QAction>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QMouseEvent>
#include <QSettings>

#include <fstream>
#include <stdexcept>
#include <vector>

#include "main/app/app_document.h"
#include "main/app/command_table.h"
#include "main/app/tests/app_support.h"
#include "main/app/view_widget.h"
#include "main/output/export_viewer.h"

namespace {

// Texts in menu-bar order, mnemonics with their "&" included, so the comparisons below match the
// exact captions.
QStringList MenuTitles(QMenuBar* bar) {
  QStringList titles;
  for (QAction* action : bar->actions()) titles << action->text();
  return titles;
}

// Gives nullptr when no top menu carries the title, so a missing menu crashes the test that
// dereferences it.
QMenu* TopMenu(QMenuBar* bar, const QString& title) {
  for (QAction* action : bar->actions())
    if (action->text() == title) return action->menu();
  return nullptr;
}

// Every command a menu reaches, at any depth.
void Reached(QMenu* menu, QList<QAction*>& out) {
  // Depth first: each submenu's own action comes before its items.
  for (QAction* action : menu->actions()) {
    out << action;
    if (action->menu()) Reached(action->menu(), out);
  }
}

TEST_F(AppTest, StartsWithAnUntitledProjectUnderTheTrimmedMenu) {
  Start();
  ASSERT_EQ(frame().Views().size(), 1u);
  CBrel_WinView* view = frame().ActiveView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->document().Title(), QStringLiteral("無題"));
  EXPECT_TRUE(frame().windowTitle().contains(QStringLiteral("無題")));
  EXPECT_FALSE(view->doc().IsModified());

  const QStringList titles = MenuTitles(frame().Menus());
  EXPECT_EQ(titles, (QStringList{"ﾌｧｲﾙ(&F)", "表示(&V)", "設定(&S)", "図面枠(&Z)", "要素入力(&I)", "要素編集(&Y)",
                                 "ﾂｰﾙ(&T)", "計算(&C)", "ｺﾝﾀｰ編集(&K)", "ﾃﾞｼﾞﾀﾙﾏｯﾌﾟ編集(&D)", "Pictor(&P)",
                                 "ｳｨﾝﾄﾞｳ(&W)", "ﾍﾙﾌﾟ(&H)"}));
  // Collects every action reachable from the thirteen top menus, at any depth.
  QList<QAction*> reached;
  for (QAction* top : frame().Menus()->actions())
    if (top->menu()) Reached(top->menu(), reached);
  // These commands must exist as actions yet be reached from no menu; the kept ones must still be
  // reachable.
  for (const char* gone : {"ToggleTransmissivity", "ReadEqj", "TransmissionSetMode", "TransmissionRunMode",
                           "EditUndo", "EditPaste", "Dummy"})
    EXPECT_FALSE(reached.contains(frame().Action(gone))) << gone;
  for (const char* kept : {"ToggleReflectivity", "ReadHqw", "ReflectionSetMode", "AverageAreaSetMode"})
    EXPECT_TRUE(reached.contains(frame().Action(kept))) << kept;
  QStringList tools;
  for (QAction* action : TopMenu(frame().Menus(), "ﾂｰﾙ(&T)")->actions())
    if (!action->isSeparator()) tools << action->text();
  EXPECT_EQ(tools, (QStringList{"水深線", "地形線", "補助線", "地形ﾌﾞﾛｯｸ認識", "反射率", "平均領域", "磁北", "入射方向"}));

  // The trimmed commands keep their handlers.
  EXPECT_TRUE(frame().RunCommand("ToggleTransmissivity"));
  // The trimmed toggle still runs from its name and sets the view state's field.
  EXPECT_EQ(view->state().transmissivityToggle, 1);
}

TEST_F(AppTest, ClosingTheLastProjectShowsTheShortMenuAndBack) {
  Start();
  frame().RunCommand("FileClose");
  Settle();
  // With no project left, the short three-menu bar shows and view commands are disabled; FileNew
  // stays enabled and brings the thirteen menus back.
  EXPECT_TRUE(frame().Views().empty());
  EXPECT_EQ(MenuTitles(frame().Menus()), (QStringList{"ﾌｧｲﾙ(&F)", "表示(&V)", "ﾍﾙﾌﾟ(&H)"}));
  EXPECT_FALSE(frame().Action("FileSave")->isEnabled());
  EXPECT_FALSE(frame().Action("FitAll")->isEnabled());
  EXPECT_TRUE(frame().Action("FileNew")->isEnabled());
  frame().Action("FileNew")->trigger();
  Settle();
  EXPECT_EQ(frame().Views().size(), 1u);
  EXPECT_EQ(MenuTitles(frame().Menus()).size(), 13);
}

TEST_F(AppTest, AnUnboundCommandShowsDisabled) {
  Start();
  // A fresh registry has no bindings: the command reports disabled and Run returns false. After
  // BindView, Run calls the handler once; a view binding stays disabled when the context has no
  // view.
  CommandRegistry registry;
  CommandContext context{frame(), frame().ActiveView()};
  EXPECT_FALSE(registry.IsEnabled("ReadDxf", context));
  EXPECT_FALSE(registry.Run("ReadDxf", context));
  int runs = 0;
  registry.BindView("ReadDxf", [&](CBrel_WinView&) { ++runs; });
  EXPECT_TRUE(registry.Run("ReadDxf", context));
  EXPECT_EQ(runs, 1);
  CommandContext noView{frame(), nullptr};
  EXPECT_FALSE(registry.IsEnabled("ReadDxf", noView));
}

TEST_F(AppTest, OpeningTheSampleTitlesItAndFitsEveryPoint) {
  const std::filesystem::path sample = CopySample(scratch);
  Start({QString::fromStdString(sample.string())});
  CBrel_WinView* view = frame().ActiveView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->document().Title(), QStringLiteral("harbour.zvk"));
  EXPECT_TRUE(frame().windowTitle().contains(QStringLiteral("harbour.zvk")));
  // Opening a file puts its full path first on the recent list.
  EXPECT_EQ(frame().RecentFiles().front(), QString::fromStdString(sample.string()));

  // The resize and Settle come before FitAll so the viewport size is known; the state's client
  // width and scroll must then agree with the widget.
  view->resize(640, 480);
  Settle();
  frame().RunCommand("FitAll");
  const ViewState& state = view->state();
  EXPECT_EQ(state.clientWidth, view->viewport()->width());
  EXPECT_EQ(view->horizontalScrollBar()->value(), state.scrollX);
  // After FitAll every point of the sample is counted as shown, and there are more than three.
  const ShownPoints points = CountShownPoints(*view);
  EXPECT_GT(points.all, 3);
  EXPECT_EQ(points.shown, points.all);
}

// Pictor and the converters start in the start-up directory, so a project named
// relative to the folder the program was started in must reach them whole.
TEST_F(AppTest, AProjectOpenedByARelativeNameKeepsItsFullPath) {
  const std::filesystem::path sample = CopySample(scratch);
  // Relative to the current directory; Start gets this relative name, and the document must hold
  // the absolute path of the copied sample.
  const std::filesystem::path relative = std::filesystem::relative(sample);
  ASSERT_TRUE(relative.is_relative());
  Start({QString::fromStdString(relative.string())});
  CBrel_WinView* view = frame().ActiveView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(std::filesystem::path(view->doc().m_strPath), sample);
  const std::vector<std::string> viewer =
      brel::output::ViewerArgumentsFor(view->doc(), brel::output::ViewerColumn::WaveHeightRatio);
  ASSERT_FALSE(viewer.empty());
  // The viewer's first argument is the project's .kka file beside it, named in full.
  EXPECT_EQ(std::filesystem::path(viewer.front()), scratch / "harbour.kka");

  // Opening it again by its full name finds the window already open.
  EXPECT_EQ(frame().OpenDocument(sample), view);
  EXPECT_EQ(frame().Views().size(), 1u);
}

TEST_F(AppTest, TheCoordinatePaneFollowsTheMouse) {
  Start();
  CBrel_WinView* view = frame().ActiveView();
  view->resize(400, 300);
  Settle();
  ViewState& state = view->state();
  state.frame.SetOrigin(100.0, 200.0);
  state.frame.SetCenter(15000, 15000);
  state.frame.SetScale(1.0);
  state.frame.SetAngle(0.0);
  // Logical (15010, 14990) is 10 m right of and 10 m above the origin.
  const QPoint client(15010 - state.scrollX, 14990 - state.scrollY);
  QMouseEvent move(QEvent::MouseMove, client, view->viewport()->mapToGlobal(client), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QCoreApplication::sendEvent(view->viewport(), &move);
  EXPECT_EQ(frame().PaneText("Coords"), QStringLiteral("     110.000/210.000"));
}

TEST_F(AppTest, RestoreRotationIsDisabledWhileNoAngleIsSaved) {
  Start();
  CBrel_WinView* view = frame().ActiveView();
  // The action states are recomputed by RefreshCommands; after the saved angle is set directly on
  // the document, the command becomes enabled.
  frame().RefreshCommands();
  EXPECT_FALSE(frame().Action("RestoreRotation")->isEnabled());
  view->doc().m_Inf.m_dSavedRotation = 15.0;
  frame().RefreshCommands();
  EXPECT_TRUE(frame().Action("RestoreRotation")->isEnabled());
  // Restoring uses up the saved angle, so the command turns disabled again, and the project is
  // marked changed.
  frame().Action("RestoreRotation")->trigger();
  EXPECT_FALSE(frame().Action("RestoreRotation")->isEnabled());
  EXPECT_TRUE(view->doc().IsModified());
}

TEST_F(AppTest, TogglesShowTheirCheckMarks) {
  Start();
  CBrel_WinView* view = frame().ActiveView();
  // Land starts checked and grid unchecked; each trigger flips its state field and its check mark.
  EXPECT_TRUE(frame().Action("ToggleLand")->isChecked());
  EXPECT_FALSE(frame().Action("ToggleGrid")->isChecked());
  frame().Action("ToggleGrid")->trigger();
  frame().Action("ToggleLand")->trigger();
  EXPECT_EQ(view->state().gridToggle, 1);
  EXPECT_EQ(view->state().landToggle, 0);
  EXPECT_TRUE(frame().Action("ToggleGrid")->isChecked());
  EXPECT_FALSE(frame().Action("ToggleLand")->isChecked());
}

// Closing a changed project asks; Cancel keeps it open, No lets it go unsaved.
TEST_F(AppTest, ClosingAChangedProjectAsksToSave) {
  Start();
  CBrel_WinView* view = frame().ActiveView();
  view->doc().SetModifiedFlag();
  // The queued answer goes to the next message box; Cancel keeps the project open.
  ui->Answer(brel::MsgAnswer::Cancel);
  frame().RunCommand("FileClose");
  Settle();
  ASSERT_EQ(frame().Views().size(), 1u);
  ASSERT_FALSE(ui->messages().empty());
  EXPECT_EQ(ui->messages().back().text, "無題 への変更を保存しますか?");
  EXPECT_EQ(ui->messages().back().buttons, brel::MsgButtons::YesNoCancel);

  // The window's own close button asks the same.
  ui->Answer(brel::MsgAnswer::Cancel);
  frame().mdiArea()->activeSubWindow()->close();
  Settle();
  EXPECT_EQ(frame().Views().size(), 1u);

  ui->Answer(brel::MsgAnswer::No);
  frame().RunCommand("FileClose");
  Settle();
  EXPECT_TRUE(frame().Views().empty());
}

// A changed project asked about on New stays open next to the new one; Yes on
// an untitled project goes through Save As.
TEST_F(AppTest, SavingAnUntitledProjectAsksForAName) {
  Start();
  CBrel_WinView* first = frame().ActiveView();
  // A point is added and the project marked changed, so closing its window must ask.
  first->doc().m_Sokuten.AddPoint(10, 20, 0, 0, {});
  first->doc().SetModifiedFlag();
  frame().RunCommand("FileNew");
  EXPECT_EQ(frame().Views().size(), 2u);

  const QString target = QString::fromStdString((scratch / "port.zvk").string());
  // chosenFiles gives the name the save dialog returns; asked records each file dialog's request.
  chosenFiles.push_back(target);
  ui->Answer(brel::MsgAnswer::Yes);
  // Closing the changed untitled window asks; Yes goes through Save As because the project has no
  // name yet.
  first->parentWidget()->close();
  Settle();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(asked[0].save);
  EXPECT_EQ(asked[0].filter, QStringLiteral("ﾃﾞｰﾀﾌｧｲﾙ (*.zvk)"));
  EXPECT_EQ(asked[0].defaultSuffix, QStringLiteral("zvk"));
  // The offered name is the project's title with the .zvk suffix.
  EXPECT_TRUE(asked[0].fileName.endsWith(QStringLiteral("/無題.zvk")));
  EXPECT_TRUE(std::filesystem::exists(scratch / "port.zvk"));
  // Saving writes the .brl file beside the .zvk one.
  EXPECT_TRUE(std::filesystem::exists(scratch / "port.brl"));
  EXPECT_EQ(frame().Views().size(), 1u);
  EXPECT_EQ(frame().RecentFiles().front(), target);
}

TEST_F(AppTest, SaveAsRenamesTheProjectAndCarriesItsDataSetAlong) {
  const std::filesystem::path sample = CopySample(scratch);
  // A .cal file beside the project belongs to its data set; Save As must copy it as bay.cal into
  // the new folder.
  std::ofstream(scratch / "harbour.cal") << "cal";
  Start({QString::fromStdString(sample.string())});
  std::filesystem::create_directories(scratch / "copy");
  chosenFiles.push_back(QString::fromStdString((scratch / "copy" / "bay.zvk").string()));
  frame().RunCommand("FileSaveAs");
  ASSERT_EQ(asked.size(), 1u);
  // The dialog starts on the project's current full path.
  EXPECT_EQ(asked[0].fileName.toStdString(), (scratch / "harbour.zvk").string());
  EXPECT_EQ(frame().ActiveView()->document().Title(), QStringLiteral("bay.zvk"));
  EXPECT_TRUE(frame().windowTitle().contains(QStringLiteral("bay.zvk"))) << frame().windowTitle().toStdString();
  EXPECT_TRUE(std::filesystem::exists(scratch / "copy" / "bay.cal"));

  // Cancel changes nothing.
  frame().RunCommand("FileSaveAs");
  EXPECT_EQ(frame().ActiveView()->document().Title(), QStringLiteral("bay.zvk"));
}

TEST_F(AppTest, TheRecentListKeepsFourNewestFirstAcrossRuns) {
  Start();
  // Adding p1 to p5 keeps the four newest, p5 p4 p3 p2; adding p3 again moves it to the front
  // without a duplicate, giving p3 p5 p4 p2.
  for (int i = 1; i <= 5; ++i) frame().AddRecentFile(scratch / ("p" + std::to_string(i) + ".zvk"));
  frame().AddRecentFile(scratch / "p3.zvk");
  auto name = [&](const char* n) { return QString::fromStdString((scratch / n).string()); };
  const QStringList expected{name("p3.zvk"), name("p5.zvk"), name("p4.zvk"), name("p2.zvk")};
  EXPECT_EQ(frame().RecentFiles(), expected);
  // ExitInstance stores the list; a new application started afterwards must read the same four
  // back.
  app->ExitInstance();
  app.reset();
  Start();
  EXPECT_EQ(frame().RecentFiles(), expected);
  frame().RefreshCommands();
  QList<QAction*> reached;
  Reached(TopMenu(frame().Menus(), "ﾌｧｲﾙ(&F)"), reached);
  QStringList shown;
  for (QAction* action : reached)
    if (action->isVisible() && action->text().startsWith('&')) shown << action->text();
  ASSERT_EQ(shown.size(), 4);
  EXPECT_EQ(shown[0], "&1 " + name("p3.zvk"));
}

TEST_F(AppTest, AFileThatCannotBeOpenedEndsStartUp) {
  std::ofstream(scratch / "broken.zvk") << "not a project";
  app = std::make_unique<CBrel_WinApp>();
  // Start-up with a file that is not a project returns false and leaves a message for the user.
  EXPECT_FALSE(app->InitInstance({QString::fromStdString((scratch / "broken.zvk").string())}, false));
  EXPECT_FALSE(ui->messages().empty());
  app.reset();
}

// Records, with every message, whether the main window was on the screen.
class WindowWatchingUi : public brel::ScriptedUi {
 public:
  brel::MsgAnswer Show(const std::string& text, const std::string& caption, brel::MsgButtons buttons,
                       brel::MsgIcon icon) override {
    // Whether any visible top-level widget is the main frame at the moment of each message;
    // answering is left to the scripted UI.
    bool shown = false;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (dynamic_cast<CMainFrame*>(w) && w->isVisible()) shown = true;
    windowShown.push_back(shown);
    return ScriptedUi::Show(text, caption, buttons, icon);
  }
  std::vector<bool> windowShown;
};

// The start-up files are read once the window is up, so their messages come
// over it; the version file's message used to come before any window.
TEST_F(AppTest, StartUpFilesAreReadOverTheShownWindow) {
  // Without SYSVER.DAT, start-up reports it: exactly one message, captioned SYSVER, shown while
  // the window is up.
  std::filesystem::remove(brel::StartupDirectory() / "SYSVER.DAT");
  ui.reset();
  auto* watching = new WindowWatchingUi;
  // The UI owns the watcher; the raw pointer stays usable for reading windowShown afterwards.
  ui.reset(watching);
  Start();
  ASSERT_EQ(ui->messages().size(), 1u);
  EXPECT_EQ(ui->messages()[0].caption, "SYSVER");
  EXPECT_EQ(watching->windowShown, std::vector<bool>{true});
}

// A help document that does not open is reported with its path and the
// reason, so that the user can open it another way; the message said only
// "PDFファイルを開けません。".
TEST_F(AppTest, AHelpDocumentThatDoesNotOpenIsReportedWithItsPathAndWhy) {
  // The desktop opener is put back on scope exit, also when an ASSERT leaves the test early.
  struct RestoreOpener {
    DocumentOpener desktop = HelpDocumentOpener();
    ~RestoreOpener() { HelpDocumentOpener() = desktop; }
  } restore;
  HelpDocumentOpener() = [](const std::filesystem::path&) { return false; };  // no program shows PDF files
  Start();
  const std::filesystem::path overview = brel::StartupDirectory() / kOverviewFile;
  struct Case {
    const char* what;
    bool present;
    std::string text;
  };
  // Missing file: the message names the path as absent. Present file but an opener that fails: the
  // message says no program shows PDF files and asks to open the path another way.
  const Case cases[] = {
      {"missing", false, "PDFファイルを開けません。\n" + overview.string() + " がありません。"},
      {"no viewer", true,
       "PDFファイルを開けません。\nPDFファイルを表示するプログラムが見つかりません。\n" + overview.string() +
           " を別の方法で開いてください。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.present) std::filesystem::copy_file(BREL_OVERVIEW_PDF, overview);
    const std::size_t before = ui->messages().size();
    frame().RunCommand("HelpOverview");
    // The file is removed after each case, so the next case starts without it.
    std::filesystem::remove(overview);
    ASSERT_EQ(ui->messages().size(), before + 1);
    EXPECT_EQ(ui->messages().back().text, c.text);
    EXPECT_EQ(ui->messages().back().caption, "PDF");
  }
}

// The suite ships both help documents: a start-up directory seeded from the
// installed copies opens them from the help menu.
TEST_F(AppTest, TheHelpDocumentsOpenFromTheHelpMenu) {
  // The installed PDFs are copied into the start-up directory, overwriting any there, and the
  // opener only records what it is asked to open.
  for (const char* shipped : {BREL_MANUAL_PDF, BREL_OVERVIEW_PDF}) {
    const std::filesystem::path file(shipped);
    std::filesystem::copy_file(file, brel::StartupDirectory() / file.filename(),
                               std::filesystem::copy_options::overwrite_existing);
  }
  std::vector<std::filesystem::path> opened;
  DocumentOpener desktop = HelpDocumentOpener();
  HelpDocumentOpener() = [&](const std::filesystem::path& file) {
    opened.push_back(file);
    return true;
  };
  Start();
  const std::size_t before = ui->messages().size();
  frame().RunCommand("HelpManual");
  frame().RunCommand("HelpOverview");
  // The desktop opener is restored and the copies removed before any check, so a failing assertion
  // leaves neither behind.
  HelpDocumentOpener() = desktop;
  for (const char* shipped : {BREL_MANUAL_PDF, BREL_OVERVIEW_PDF})
    std::filesystem::remove(brel::StartupDirectory() / std::filesystem::path(shipped).filename());
  // No new message means both documents opened; the manual comes first, from the start-up
  // directory.
  EXPECT_EQ(ui->messages().size(), before);
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0].filename(), "brel_win.pdf");
  EXPECT_EQ(opened[1].filename(), "商品概説.pdf");
  EXPECT_EQ(opened[0].parent_path(), brel::StartupDirectory());
}

TEST_F(AppTest, NewWindowShowsTheSameProjectAndTitlesBoth) {
  Start();
  CBrel_WinView* first = frame().ActiveView();
  frame().RunCommand("WindowNew");
  ASSERT_EQ(frame().Views().size(), 2u);
  CBrel_WinView* second = frame().ActiveView();
  EXPECT_NE(first, second);
  EXPECT_EQ(&first->doc(), &second->doc());
  // Two windows on one project get the title with ":1" and ":2".
  EXPECT_EQ(first->parentWidget()->windowTitle(), QStringLiteral("無題:1"));
  EXPECT_EQ(second->parentWidget()->windowTitle(), QStringLiteral("無題:2"));
  // The window menu lists both, the active one checked, and brings one forward.
  QMenu* windowMenu = TopMenu(frame().Menus(), "ｳｨﾝﾄﾞｳ(&W)");
  // The window list is built twice to show that building it again does not add entries: exactly
  // two are listed, the active one checked.
  for (int shown = 0; shown < 2; ++shown) QMetaObject::invokeMethod(windowMenu, "aboutToShow");
  QStringList listed;
  for (QAction* action : windowMenu->actions())
    if (action->isCheckable()) listed << action->text() + (action->isChecked() ? "*" : "");
  EXPECT_EQ(listed, (QStringList{"&1 無題:1", "&2 無題:2*"}));
  // The entry before last is the first window's, and choosing it makes that view active.
  windowMenu->actions().at(windowMenu->actions().size() - 2)->trigger();
  EXPECT_EQ(frame().ActiveView(), first);
  // Closing one of two windows does not ask.
  first->doc().SetModifiedFlag();
  second->parentWidget()->close();
  Settle();
  EXPECT_EQ(frame().Views().size(), 1u);
  // The window left alone keeps the project and loses its ":1".
  EXPECT_EQ(first->parentWidget()->windowTitle(), QStringLiteral("無題"));
}

// What a computation or a settings command does to the project shows in every
// window of it, not only in the one that ran it.
TEST_F(AppTest, TheOtherWindowShowsTheDepthsComputedInOne) {
  Start({QString::fromStdString(CopySample(scratch).string())});
  CBrel_WinView* first = frame().ActiveView();
  frame().RunCommand("WindowNew");
  ASSERT_EQ(frame().Views().size(), 2u);
  ASSERT_NE(frame().ActiveView(), first);
  Settle();
  // The first window is painted before the computation so its screen can be compared afterwards.
  first->FitAllAndScroll();
  first->PaintPending();
  const QImage before = first->screen().copy();
  ui->Answer(brel::MsgAnswer::Ok);  // start the depth computation, in the new window
  ASSERT_TRUE(frame().RunCommand("DepthComputation"));
  // The computation leaves the shared project's calculation state at 1 or more, which the other
  // window must then draw.
  ASSERT_GE(first->doc().m_Inf.m_nCalcState, 1);
  first->PaintPending();
  EXPECT_NE(first->screen(), before);  // the land now filled
}

// A menu command is heard by every window of its project once, when it is done,
// however often it marked the project changed; a command that failed after
// changing the project is heard too, before its message.
TEST_F(AppTest, EveryWindowHearsACommandOnceAlsoWhenItFailed) {
  Start();
  frame().RunCommand("WindowNew");
  ASSERT_EQ(frame().Views().size(), 2u);
  CBrel_WinDoc& doc = frame().ActiveView()->doc();
  std::vector<std::size_t> messagesWhenHeard;
  // Notifications without an element are whole-command ones; the message count at each tells
  // whether it came before the failure's message.
  const auto listening = doc.Changes().Listen([&](const DocumentChange& c) {
    if (!c.element) messagesWhenHeard.push_back(ui->messages().size());
  });
  for (const bool fails : {false, true}) {
    SCOPED_TRACE(fails ? "failing command" : "command");
    messagesWhenHeard.clear();
    const std::size_t messages = ui->messages().size();
    CommandRegistry registry;
    // The handler marks the project changed twice and may throw: exactly one notification must
    // come, with the message count from before the command.
    registry.BindView("CalcArea", [fails](CBrel_WinView& view) {
      view.doc().MarkChanged();
      view.doc().MarkChanged();
      if (fails) throw std::runtime_error("broken");
    });
    CommandContext context{frame(), frame().ActiveView()};
    EXPECT_TRUE(registry.Run("CalcArea", context));
    EXPECT_EQ(messagesWhenHeard, std::vector<std::size_t>{messages});
    // Run still returns true when the handler throws; the exception becomes one message shown
    // after the notification.
    EXPECT_EQ(ui->messages().size(), messages + (fails ? 1 : 0));
  }
}

}  // namespace

namespace {

// Leaving the program asks about every changed project once; Cancel keeps it running.
TEST_F(AppTest, ExitAsksAboutEachChangedProjectOnce) {
  Start();
  CBrel_WinView* first = frame().ActiveView();
  frame().RunCommand("WindowNew");
  // Three views: two windows on the first untitled project and a new one; only the first project
  // is changed.
  frame().RunCommand("FileNew");
  first->doc().SetModifiedFlag();
  ui->Answer(brel::MsgAnswer::Cancel);
  frame().RunCommand("AppExit");
  Settle();
  // Cancel stops the exit, and all three views stay open.
  EXPECT_EQ(frame().Views().size(), 3u);
  EXPECT_EQ(ui->messages().back().text, "無題 への変更を保存しますか?");

  const std::size_t asked = ui->messages().size();
  ui->Answer(brel::MsgAnswer::No);
  frame().RunCommand("AppExit");
  Settle();
  // The second exit asks once more, not once per window of the changed project; No lets every view
  // close.
  EXPECT_EQ(ui->messages().size(), asked + 1);
  EXPECT_TRUE(frame().Views().empty());
}

}  // namespace
