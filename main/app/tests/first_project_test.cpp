// The path a user walks through a first project: the window keeps the user's
// project in front whatever box or dialog came and went, untitled projects can
// be told apart, the file dialogs start where the user's projects are, the
// time conditions of a new project compute, and 全体 shows the model.
#include <QComboBox>
#include <QDir>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "main/app/app_document.h"
#include "main/app/file_commands.h"
#include "main/app/qstring_utf8.h"
#include "main/app/tests/app_support.h"
#include "main/app/tests/dialog_support.h"
#include "main/compute/calc_dialogs.h"
#include "main/compute/wave_computation.h"
#include "main/compute/wave_formulas.h"
#include "main/model/tests/regular_sea.h"
#include "platform/numbers.h"
#include "platform/qt/qt_ui.h"

namespace {

namespace fs = std::filesystem;

QString Q(const fs::path& path) { return QString::fromStdString(path.string()); }

// Lets events through until no modal box is up and a window is active again:
// the part of the window manager, which activates the main window once a box
// that was over it has gone.
void SettleLikeTheDesktop(CMainFrame& frame) {
  for (int i = 0; i < 50 && (QApplication::activeModalWidget() || !QApplication::activeWindow()); ++i) {
    AppTest::Settle();
    if (!QApplication::activeModalWidget() && !QApplication::activeWindow()) frame.activateWindow();
  }
  AppTest::Settle();
}

// ---------------------------------------------------------------------------
// The project in front

// With the sample opened after an empty start, each way a command brings up a
// box over the window (a message box, a modal dialog, the progress box of a
// computation) ends with the sample still in front: it used to be the empty
// "無題" once a computation had run, and a save or an edit then went there.
TEST_F(AppTest, ClosingABoxReturnsToTheProjectThatOpenedIt) {
  Start();
  CBrel_WinView* untitled = frame().ActiveView();
  ASSERT_NE(untitled, nullptr);
  CBrel_WinView* harbour = frame().OpenDocument(CopySample(scratch));
  ASSERT_NE(harbour, nullptr);
  SettleLikeTheDesktop(frame());
  ASSERT_EQ(frame().ActiveView(), harbour);
  harbour->doc().m_Inf.m_nCalcState = 0;

  brel::InstallQtUi();
  QStringList shown;
  QTimer answer;  // a message box: its first button (OK); a dialog: ｷｬﾝｾﾙ
  QObject::connect(&answer, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    shown << modal->windowTitle();
    if (auto* box = qobject_cast<QMessageBox*>(modal))
      box->buttons().front()->click();
    else if (auto* dialog = qobject_cast<QDialog*>(modal))
      dialog->reject();
  });
  answer.start(5);
  const struct {
    const char* path;
    const char* command;
    const char* box;  // the title of the box shown
  } paths[] = {
      {"message box", "ContourGenerate", "CAL"},                 // "水深計算を行ってください。"
      {"modal dialog", "TimeConditions", "時間条件"},
      {"progress box of a computation", "DepthComputation", "開始確認"},  // then the box
      {"message box after the computation", "ContourGenerate", "CAL"},  // "波浪計算を行ってください。"
  };
  for (const auto& p : paths) {
    SCOPED_TRACE(p.path);
    shown.clear();
    ASSERT_TRUE(frame().RunCommand(p.command));
    SettleLikeTheDesktop(frame());
    EXPECT_TRUE(shown.contains(QString::fromUtf8(p.box))) << shown.join("|").toStdString();
    EXPECT_EQ(frame().ActiveView(), harbour);
    EXPECT_TRUE(frame().windowTitle().contains("harbour.zvk")) << frame().windowTitle().toStdString();
  }
  EXPECT_EQ(harbour->doc().m_Inf.m_nCalcState, 1);  // the depth computation ran to its end
  answer.stop();
  brel::UninstallQtUi();
  brel::SetMessageService(ui.get());
  brel::SetProgressService(ui.get());
}

// ---------------------------------------------------------------------------
// Untitled projects

QStringList WindowList(CMainFrame& frame) {
  QMenu* windowMenu = nullptr;
  for (QAction* action : frame.Menus()->actions())
    if (action->text() == "ｳｨﾝﾄﾞｳ(&W)") windowMenu = action->menu();
  if (!windowMenu) return {};
  QMetaObject::invokeMethod(windowMenu, "aboutToShow");
  QStringList listed;
  for (QAction* action : windowMenu->actions())
    if (action->isCheckable()) listed << action->text();
  return listed;
}

// Each new untitled project takes the lowest number no open one has, and
// carries it into the window list, the save question and Save As.
TEST_F(AppTest, UntitledProjectsAreNumberedSoThatTheyCanBeToldApart) {
  Start();
  ASSERT_TRUE(frame().RunCommand("FileNew"));
  ASSERT_TRUE(frame().RunCommand("FileNew"));
  EXPECT_EQ(WindowList(frame()), (QStringList{"&1 無題", "&2 無題2", "&3 無題3"}));
  CBrel_WinView* third = frame().ActiveView();
  EXPECT_TRUE(frame().windowTitle().contains("無題3")) << frame().windowTitle().toStdString();

  // The second goes; the next new project takes its number again.
  frame().Views()[1]->parentWidget()->close();
  Settle();
  ASSERT_TRUE(frame().RunCommand("FileNew"));
  EXPECT_EQ(frame().ActiveView()->document().Title(), "無題2");

  third->doc().SetModifiedFlag();
  chosenFiles.push_back(QString());  // Save As cancelled
  ui->Answer(brel::MsgAnswer::Yes);
  third->parentWidget()->close();
  Settle();
  ASSERT_FALSE(ui->messages().empty());
  EXPECT_EQ(ui->messages().back().text, "無題3 への変更を保存しますか?");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(asked[0].fileName.endsWith("/無題3.zvk")) << asked[0].fileName.toStdString();

  // Saved, it takes its file's name.
  chosenFiles.push_back(Q(scratch / "bay.zvk"));
  frame().Save(third->document());
  EXPECT_EQ(third->document().Title(), "bay.zvk");
  EXPECT_FALSE(third->doc().IsUntitled());
}

// ---------------------------------------------------------------------------
// Where the file dialogs start

// Save, Save As and Open start in the project's folder, else the folder of the
// project last opened or saved, else at home; never in the program's own
// hidden work directory, where they used to start for an untitled project.
TEST_F(AppTest, FileDialogsStartWhereTheUsersProjectsAre) {
  Start();
  const fs::path own = frame().app().document.startupDirectory;
  const QString home = QDir::homePath();
  // A recent list whose folders have all gone counts for nothing.
  for (int i = 0; i < 4; ++i) frame().AddRecentFile(scratch / "gone" / ("old" + std::to_string(i) + ".zvk"));

  frame().RunCommand("FileSave");  // untitled: Save As
  frame().RunCommand("FileOpen");
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].directory, home);
  EXPECT_EQ(asked[0].fileName, Q(fs::path(home.toStdString()) / "無題.zvk"));
  EXPECT_EQ(asked[1].directory, home);

  fs::create_directories(scratch / "port");
  const fs::path sample = CopySample(scratch / "port");
  ASSERT_NE(frame().OpenDocument(sample), nullptr);
  ASSERT_TRUE(frame().RunCommand("FileSaveAs"));
  ASSERT_TRUE(frame().RunCommand("FileNew"));
  ASSERT_TRUE(frame().RunCommand("FileSaveAs"));
  ASSERT_TRUE(frame().RunCommand("FileOpen"));
  ASSERT_EQ(asked.size(), 5u);
  EXPECT_EQ(asked[2].directory, Q(scratch / "port"));
  EXPECT_EQ(asked[2].fileName, Q(sample));
  EXPECT_EQ(asked[3].directory, Q(scratch / "port"));  // the folder last used for a project
  EXPECT_EQ(asked[3].fileName, Q(scratch / "port" / "無題2.zvk"));
  EXPECT_EQ(asked[4].directory, Q(scratch / "port"));
  for (const FileDialogRequest& request : asked) EXPECT_NE(PathOf(request.directory), own);
}

TEST(DialogFolder, TakesTheFirstUsableFolderInTurn) {
  const fs::path root = fs::temp_directory_path() / ("dialog_folder_" + std::to_string(::getpid()));
  fs::remove_all(root);
  for (const char* folder : {"own", "project", "last", "home", "drawings"}) fs::create_directories(root / folder);
  DocumentContext context;
  CBrel_WinDoc untitled(context), saved(context), inOwnFolder(context), inGoneFolder(context);
  saved.SetPathName((root / "project" / "a.zvk").string());
  inOwnFolder.SetPathName((root / "own" / "b.zvk").string());
  inGoneFolder.SetPathName((root / "gone" / "c.zvk").string());
  const std::vector<fs::path> recent = {root / "gone" / "x.zvk", root / "own" / "y.zvk", root / "last" / "z.zvk"};
  const fs::path drawing = root / "drawings" / "minato.dxf";
  const struct {
    const char* what;
    const CBrel_WinDoc* doc;
    fs::path importedFrom;
    std::vector<fs::path> recent;
    fs::path expected;
  } cases[] = {
      {"the project's folder", &saved, {}, recent, root / "project"},
      {"the project's folder before its drawing's", &saved, drawing, recent, root / "project"},
      {"untitled: the newest usable recent folder", &untitled, {}, recent, root / "last"},
      {"untitled, made from a drawing: the drawing's folder", &untitled, drawing, recent, root / "drawings"},
      {"untitled, its drawing's folder gone", &untitled, root / "gone" / "d.dxf", recent, root / "last"},
      {"no project: the same", nullptr, {}, recent, root / "last"},
      {"a project in the program's folder", &inOwnFolder, {}, recent, root / "last"},
      {"a project whose folder has gone", &inGoneFolder, {}, recent, root / "last"},
      {"nothing usable: home", &untitled, {}, {root / "gone" / "x.zvk", root / "own" / "y.zvk"}, root / "home"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DialogFolder(c.doc, c.importedFrom, c.recent, root / "home", root / "own"), c.expected) << c.what;
  fs::remove_all(root);
}

// ---------------------------------------------------------------------------
// Time conditions

// The start-up defaults as they were, back when the test ends: the program
// writes them to the defaults file the later tests start from.
struct KeptDefaults {
  explicit KeptDefaults(DocumentContext& c) : context(c), inf(c.startupDefaults), area(c.defaultArea) {}
  ~KeptDefaults() {
    context.startupDefaults = inf;
    context.defaultArea = area;
  }
  DocumentContext& context;
  CBrel_Inf inf;
  CCalArea area;
};

// Waves and an area as the start-up defaults may give them: the common regular
// sea (RegularSea) where the default area lies (reference: 13 repetitions).
void GiveDefaults(DocumentContext& context) {
  brel::testing::RegularSea{.origin = context.defaultArea.GetOrigin()}.Set(context.startupDefaults,
                                                                            context.defaultArea);
}

// Refines the mesh pitch in "計算条件" and closes it with OK.
void RefinePitch(CMainFrame& frame, const char* pitch) {
  OnDialog([pitch](QDialog& dialog) {
    auto* field = dialog.findChild<QLineEdit*>("1021");
    ASSERT_NE(field, nullptr);
    field->setText(pitch);
    QFocusEvent left(QEvent::FocusOut, Qt::TabFocusReason);  // the counts follow the pitch
    QApplication::sendEvent(field, &left);
    dialog.findChild<QPushButton*>("1")->click();
  });
  ASSERT_TRUE(frame.RunCommand("CalcConditions"));
}

// A new project starts with the reference values the "時間条件" dialog shows,
// and keeps them as its mesh is refined, until the user chooses other values.
TEST_F(AppTest, ANewProjectStartsWithTimeConditionsThatCompute) {
  Start();
  const KeptDefaults kept(frame().app().document);
  GiveDefaults(frame().app().document);
  ASSERT_TRUE(frame().RunCommand("FileNew"));
  CBrel_WinDoc& doc = frame().ActiveView()->doc();
  EXPECT_EQ(doc.m_Inf.m_nRepetitions, 13);
  const int coarse = FindStepIndex(0, 0, 5.0, -20.0, 10.0, 10.0);
  EXPECT_EQ(doc.m_Inf.m_nTimeStepIndex, coarse);
  EXPECT_EQ(TimeConditionsFault(doc.m_Inf, doc.m_CalArea), "");
  EXPECT_FALSE(doc.IsModified());

  RefinePitch(frame(), "2.5");
  const int fine = FindStepIndex(0, 0, 5.0, -20.0, 10.0, 2.5);
  ASSERT_GT(fine, coarse);  // the coarse step would not do any more
  EXPECT_DOUBLE_EQ(doc.m_CalArea.GetPitch(), 2.5);
  EXPECT_EQ(doc.m_Inf.m_nTimeStepIndex, fine);
  EXPECT_EQ(doc.m_Inf.m_nRepetitions, RecommendedRepetitions(doc.m_Inf, doc.m_CalArea));
  EXPECT_EQ(TimeConditionsFault(doc.m_Inf, doc.m_CalArea), "");

  // Values of the user's own stay as they are.
  doc.m_Inf.m_nRepetitions = 40;
  doc.m_Inf.m_nTimeStepIndex = 27;
  RefinePitch(frame(), "2.0");
  EXPECT_EQ(doc.m_Inf.m_nRepetitions, 40);
  EXPECT_EQ(doc.m_Inf.m_nTimeStepIndex, 27);

  // Without waves in the defaults nothing computes yet, and nothing is made up.
  frame().app().document.startupDefaults = CBrel_Inf();
  ASSERT_TRUE(frame().RunCommand("FileNew"));
  EXPECT_EQ(frame().ActiveView()->doc().m_Inf.m_nRepetitions, 0);
}

// The sample opened, its depths computed.
struct SampleWithDepths : AppTest {
  CBrel_WinView* view = nullptr;
  void OpenWithDepths() {
    Start({Q(CopySample(scratch))});
    view = frame().ActiveView();
    ASSERT_NE(view, nullptr);
    ui->Answer(brel::MsgAnswer::Ok);  // "水深計算を開始します。"
    ASSERT_TRUE(frame().RunCommand("DepthComputation"));
    ASSERT_EQ(view->doc().m_Inf.m_nCalcState, 1);
  }
};

// Time conditions that do not compute (a project from before, a mesh refined
// under values the user chose) stop the wave computation with a message that
// says where to mend them and what to enter; "時間条件" opens with the
// reference values filled in, and OK makes them the project's.
TEST_F(SampleWithDepths, TimeConditionsThatDoNotComputeSayWhereToMendThem) {
  ASSERT_NO_FATAL_FAILURE(OpenWithDepths());
  CBrel_WinDoc& doc = view->doc();
  const TimeConditions reference = ReferenceTimeConditions(doc.m_Inf, doc.m_CalArea);
  ASSERT_GT(reference.repetitions, 0);
  ASSERT_GT(reference.stepIndex, 0);

  const struct {
    int repetitions, stepIndex;
    std::string message;
  } cases[] = {
      {0, reference.stepIndex,
       brel::Format("定常解までの繰り返し数が不正です。設定 > 時間条件 で参考値の %d を入力してください。",
                    reference.repetitions)},
      {12, reference.stepIndex - 1,
       brel::Format("Δｔ算出用ﾊﾟﾗﾒｰﾀが不正です。設定 > 時間条件 で %d 以上を選んでください。",
                    StepList[static_cast<size_t>(reference.stepIndex)])},
  };
  for (const auto& c : cases) {
    doc.m_Inf.m_nRepetitions = c.repetitions;
    doc.m_Inf.m_nTimeStepIndex = c.stepIndex;
    const size_t before = ui->messages().size();
    frame().RunCommand("WaveComputation");
    ASSERT_EQ(ui->messages().size(), before + 1);
    // A step an earlier version accepted is then told why the least rose.
    EXPECT_EQ(ui->messages().back().text.substr(0, c.message.size()), c.message);
    EXPECT_EQ(ui->messages().back().caption, "時間条件");
  }

  doc.m_Inf.m_nRepetitions = 0;
  doc.m_Inf.m_nTimeStepIndex = 0;
  QString shownRepetitions;
  int shownStep = -2;
  OnDialog([&](QDialog& dialog) {
    shownRepetitions = dialog.findChild<QLineEdit*>("1028")->text();
    shownStep = dialog.findChild<QComboBox*>("1107")->currentIndex();
    dialog.findChild<QPushButton*>("1")->click();
  });
  ASSERT_TRUE(frame().RunCommand("TimeConditions"));
  EXPECT_EQ(shownRepetitions, QString::number(reference.repetitions));
  EXPECT_EQ(shownStep, reference.stepIndex);
  EXPECT_EQ(doc.m_Inf.m_nRepetitions, reference.repetitions);
  EXPECT_EQ(doc.m_Inf.m_nTimeStepIndex, reference.stepIndex);
  EXPECT_EQ(TimeConditionsFault(doc.m_Inf, doc.m_CalArea), "");

  // Values that compute are shown as they are.
  doc.m_Inf.m_nRepetitions = reference.repetitions + 7;
  doc.m_Inf.m_nTimeStepIndex = 27;
  OnDialog([&](QDialog& dialog) {
    shownRepetitions = dialog.findChild<QLineEdit*>("1028")->text();
    shownStep = dialog.findChild<QComboBox*>("1107")->currentIndex();
    dialog.reject();
  });
  ASSERT_TRUE(frame().RunCommand("TimeConditions"));
  EXPECT_EQ(shownRepetitions, QString::number(reference.repetitions + 7));
  EXPECT_EQ(shownStep, 27);
}

// ---------------------------------------------------------------------------
// 全体

// A new project's sheet sits where it was never placed: 全体 used to take it in
// and shrink the model to a speck in a corner. The model fills the window; a
// sheet placed over the model is shown whole with it.
TEST_F(AppTest, FitAllFitsTheModelAndTheSheetOnlyOverIt) {
  Start();
  CBrel_WinView* view = frame().ActiveView();
  CBrel_WinDoc& doc = view->doc();
  doc.m_Inf.m_nScale = 3000;
  doc.m_Inf.m_nDrawWidth = 400;  // mm
  doc.m_Inf.m_nDrawHeight = 270;
  doc.m_Inf.m_dCenterX = 0.0;
  doc.m_Inf.m_dCenterY = 0.0;
  doc.m_CalArea.SetCountX(0);  // no computation area yet
  doc.m_CalArea.SetCountY(0);
  const std::vector<CPointD> points = {{52000, 41000}, {52800, 41000}, {52800, 41500}, {52000, 41500}};
  for (const CPointD& p : points) doc.m_Sokuten.AddPoint(p.x, p.y, 0, 0.0, {});
  ASSERT_TRUE(frame().RunCommand("FitAll"));
  const ViewState& s = view->state();
  auto device = [&](CPointD p) {
    s.frame.WorldToLogical(p.x, p.y);
    return CPointD(p.x - s.scrollX, p.y - s.scrollY);
  };
  const CPointD low = device(points[0]), high = device(points[2]);
  const double filled = std::max(std::fabs(high.x - low.x) / s.clientWidth, std::fabs(high.y - low.y) / s.clientHeight);
  EXPECT_NEAR(filled, 0.9, 1e-6);

  // The sheet over the model: the whole frame (A3 across at 1:3000) is in view.
  doc.m_Inf.m_dCenterX = 52400.0;
  doc.m_Inf.m_dCenterY = 41250.0;
  ASSERT_TRUE(frame().RunCommand("FitAll"));
  const double hw = doc.m_Inf.m_nDrawWidth * 3.0 / 2.0, hh = doc.m_Inf.m_nDrawHeight * 3.0 / 2.0;
  ASSERT_GT(hw, 400.0);
  for (const CPointD corner : {CPointD(52400.0 - hw, 41250.0 - hh), CPointD(52400.0 + hw, 41250.0 + hh)}) {
    const CPointD d = device(corner);
    EXPECT_TRUE(d.x >= 0 && d.x <= s.clientWidth && d.y >= 0 && d.y <= s.clientHeight) << d.x << ", " << d.y;
  }
  EXPECT_EQ(CountShownPoints(*view).shown, 4);
}

}  // namespace

// ---------------------------------------------------------------------------
// 波浪計算 on a project never saved

// The solver's files are named after the project's file, so a project never
// saved used to be refused with a bare "データファイルを保存してください。":
// now OK there opens the save dialog, and once saved the computation goes on.
TEST_F(SampleWithDepths, AWaveComputationOfAnUnsavedProjectOffersToSaveItAndGoesOn) {
  ASSERT_NO_FATAL_FAILURE(OpenWithDepths());
  CBrel_WinDoc& doc = view->doc();
  doc.SetPathName(kUntitledPath);  // as if it had been built in "無題"
  view->document().UpdateTitles();
  const std::string kSave = "データファイルを保存してください。";

  ui->Answer(brel::MsgAnswer::Cancel);  // not now
  ASSERT_TRUE(frame().RunCommand("WaveComputation"));
  ASSERT_FALSE(ui->messages().empty());
  EXPECT_EQ(ui->messages().back().text, kSave);
  EXPECT_EQ(ui->messages().back().buttons, brel::MsgButtons::OkCancel);
  EXPECT_TRUE(asked.empty());

  ui->Answer(brel::MsgAnswer::Ok);  // the save dialog, cancelled there
  ASSERT_TRUE(frame().RunCommand("WaveComputation"));
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_TRUE(doc.IsUntitled());

  ui->Answer(brel::MsgAnswer::Ok);
  chosenFiles.push_back(Q(scratch / "bay.zvk"));
  GoOnWithItsPitch(*view);
  ui->Answer(brel::MsgAnswer::Cancel);  // "波浪計算を開始します。"
  ASSERT_TRUE(frame().RunCommand("WaveComputation"));
  EXPECT_EQ(asked.size(), 2u);
  EXPECT_EQ(view->document().Title(), "bay.zvk");
  EXPECT_EQ(ui->messages().back().text, "波浪計算を開始します。");
  EXPECT_TRUE(fs::exists(scratch / "bay.zvk"));
  EXPECT_TRUE(fs::exists(scratch / "bay.cal"));  // the solver's input was written
  EXPECT_EQ(view->waveComputation().Holder(), nullptr);
}
