// A project while a computation holds it: no way of closing a window or the
// program destroys it, and no command changes it or starts more work. The
// computations are held at their first look at the progress box's Cancel.
#include <QMdiArea>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "main/app/app_document.h"
#include "main/app/command_table.h"
#include "main/app/tests/app_support.h"
#include "main/app/tests/dialog_support.h"
#include "main/compute/wave_computation.h"
#include "platform/project_lock.h"
#include "platform/files.h"
#include "platform/numbers.h"
#include "platform/qt/qt_ui.h"

namespace {

namespace fs = std::filesystem;

// Progress boxes whose first look at Cancel, on whichever thread the computation
// runs, calls `hook`; the hook's answer is whether the user cancelled.
class HeldProgress : public brel::ProgressService {
 public:
  using Hook = std::function<bool()>;
  HeldProgress(brel::ScriptedUi& ui, Hook hook) : ui_(ui), hook_(std::move(hook)) { brel::SetProgressService(this); }
  ~HeldProgress() override { brel::SetProgressService(&ui_); }
  HeldProgress(const HeldProgress&) = delete;
  HeldProgress& operator=(const HeldProgress&) = delete;

  std::unique_ptr<brel::ProgressBox> Open(const std::string&) override { return std::make_unique<Box>(*this); }
  bool Held() const { return used_.load(); }

 private:
  class Box : public brel::ProgressBox {
   public:
    explicit Box(HeldProgress& owner) : owner_(owner) {}
    void SetText(const std::string&, const std::string&) override {}
    void SetRange(int, int) override {}
    void SetPosition(int) override {}
    void SetImage(const brel::RgbaImage&) override {}
    bool CancelRequested() override {
      if (!owner_.used_.exchange(true)) cancelled_ = owner_.hook_();
      return cancelled_;
    }
    void ResetCancel() override { cancelled_ = false; }

   private:
    HeldProgress& owner_;
    bool cancelled_ = false;
  };
  brel::ScriptedUi& ui_;
  Hook hook_;
  std::atomic<bool> used_{false};
};

// The commands that change a project or start work, as a user reaches them.
const char* const kWorkCommands[] = {
    "DepthComputation", "DepthContourMap", "DepthDigitalMap", "WaveComputation", "WaveComputationTest",
    "MakeContinuousData", "ContourGenerate", "FileSave", "FileSaveAs", "CalcConditions", "CalcArea",
    "AddLineMode", "DeleteLinesMode", "ReadDxf", "FileNew", "FileOpen", "WindowNew", "ZoomIn",
};

// A result table for the project's grid (every node's ratio from its row), as a
// finished wave run leaves it, and the state that says a run was made.
void FakeWaveResults(CBrel_WinDoc& doc) {
  const CDigitalMap& map = doc.m_DigitalMap;
  const fs::path table = fs::path(doc.BasePath()).concat(".kka");
  std::ofstream kka(table, std::ios::binary);
  for (int r = 0; r < map.GetRowCount(); ++r)
    for (int c = 0; c < map.GetColumnCount(); ++c)
      kka << brel::Format("  %16.3f  %16.3f            %7.3f\r\n", r * map.GetPitch(), c * map.GetPitch(),
                          0.2 + 0.8 * r / map.GetRowCount());
  doc.m_Inf.m_nCalcState = 2;
  for (CContPara& set : doc.m_ResultContPara) {
    set.SetMinLevel(0.0);
    set.SetMaxLevel(1.0);
    set.SetInterval(0.1);
  }
}

struct ComputationSafety : AppTest {
  CBrel_WinView* view = nullptr;

  void OpenComputedSample() {
    Start({QString::fromStdString(CopySample(scratch).string())});
    view = frame().ActiveView();
    ASSERT_NE(view, nullptr);
    ui->Answer(brel::MsgAnswer::Ok);  // "水深計算を開始します。"
    ASSERT_TRUE(frame().RunCommand("DepthComputation"));
    ASSERT_EQ(view->doc().m_Inf.m_nCalcState, 1);
  }

  // What the status bar says once a normal end has been taken in.
  static QString NormalEndWord() { return QStringLiteral("計算が終了しました。ｺﾝﾀｰ発生で結果を読み込みます。"); }

  // A short wave run started as the user starts it, until the window has taken
  // in its normal end.
  void RunToANormalEnd() {
    view->doc().m_Inf.m_nRepetitions = 1;  // a short run
    GoOnWithItsPitch(*view);
    ui->Answer(brel::MsgAnswer::Ok);  // "波浪計算を開始します。"
    ASSERT_TRUE(frame().RunCommand("WaveComputation"));
    view->waveComputation().Holder()->Wait();
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame().PaneText("Prompt") == NormalEndWord(); }, 10000));
  }

  size_t Refusals(const char* what) const {
    const std::string text = std::string(what) + "中は閉じられません。計算が終わるか、キャンセルで中断してから閉じてください。";
    const auto messages = ui->messages();
    return static_cast<size_t>(std::count_if(messages.begin(), messages.end(), [&](const auto& m) { return m.text == text; }));
  }

  // Every way of closing the project's window or the program: each is refused
  // with a message and the window stays.
  void TryEveryClose(const char* what) {
    const size_t before = Refusals(what);
    QPointer<QWidget> child = view->parentWidget();
    EXPECT_FALSE(child->close());  // the child window's close button
    frame().RunCommand("FileClose");
    EXPECT_FALSE(frame().close());  // the main window's close button
    frame().RunCommand("AppExit");
    EXPECT_FALSE(frame().QueryClose());  // the desktop session ending
    EXPECT_EQ(Refusals(what), before + 5);
    ASSERT_TRUE(child);
    EXPECT_TRUE(child->isVisible());
    EXPECT_EQ(frame().Views(), std::vector<CBrel_WinView*>{view});
  }
};

TEST_F(ComputationSafety, NoCloseAndNoWorkWhileAComputationWithAProgressBoxRuns) {
  OpenComputedSample();
  struct Case {
    const char* command;
    std::function<void(ComputationSafety&)> prepare;
    std::function<bool(const CBrel_WinDoc&)> finished;
  };
  const Case cases[] = {
      {"DepthComputation", [](ComputationSafety& t) { t.ui->Answer(brel::MsgAnswer::Ok); },
       [](const CBrel_WinDoc& doc) { return doc.m_Inf.m_nCalcState == 1 && doc.m_nTriangles > 0; }},
      {"DepthContourMap", [](ComputationSafety&) { OnDialog([](QDialog& d) { d.accept(); }); },
       [](const CBrel_WinDoc& doc) { return doc.m_HCheckLine.GetCount() > 0; }},
      {"ContourGenerate",
       [](ComputationSafety& t) {
         FakeWaveResults(t.view->doc());
         OnDialog([](QDialog& d) { d.accept(); });
       },
       [](const CBrel_WinDoc& doc) { return doc.m_Inf.m_nCalcState == 3; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    c.prepare(*this);
    bool held = false;
    HeldProgress progress(*ui, [&] {
      held = true;
      EXPECT_FALSE(frame().mdiArea()->isEnabled());
      TryEveryClose("計算");
      for (const char* command : kWorkCommands) {
        SCOPED_TRACE(command);
        EXPECT_FALSE(frame().Action(command)->isEnabled());
        EXPECT_FALSE(frame().RunCommand(command));
      }
      return false;
    });
    ASSERT_TRUE(frame().RunCommand(c.command));
    EXPECT_TRUE(held);
    EXPECT_TRUE(c.finished(view->doc()));
    EXPECT_TRUE(frame().mdiArea()->isEnabled());
    EXPECT_TRUE(frame().Action("DepthComputation")->isEnabled());
    Settle();
  }
}

// A solver run held at its first look at Cancel; released, it is cancelled.
struct HeldSolverRun {
  std::atomic<bool> release{false};
  HeldProgress progress;
  explicit HeldSolverRun(brel::ScriptedUi& ui)
      : progress(ui, [this] {
          while (!release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
          return true;
        }) {}
  void WaitUntilHeld() const {
    while (!progress.Held()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
};

TEST_F(ComputationSafety, NoCloseWhileTheSolverRunsAndNoSecondRun) {
  OpenComputedSample();
  HeldSolverRun run(*ui);
  GoOnWithItsPitch(*view);
  ui->Answer(brel::MsgAnswer::Ok);  // "波浪計算を開始します。"
  ASSERT_TRUE(frame().RunCommand("WaveComputation"));
  run.WaitUntilHeld();

  TryEveryClose("波浪計算");
  for (const char* command : {"DepthComputation", "WaveComputation", "WaveComputationTest"}) {
    SCOPED_TRACE(command);
    EXPECT_FALSE(frame().RunCommand(command));
  }
  // Another window of the project may close; the one that started the run may not.
  CBrel_WinView* second = frame().NewWindow(*view);
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(second->parentWidget()->close());
  Settle();
  EXPECT_EQ(frame().Views(), std::vector<CBrel_WinView*>{view});

  ui->Answer(brel::MsgAnswer::Yes);  // "処理を中断しますか？"
  run.release = true;
  view->waveComputation().Holder()->Wait();
  Settle();
  frame().RefreshCommands();
  EXPECT_TRUE(frame().Action("WaveComputation")->isEnabled());
  // The stopped run left the project as saved before it: closing asks nothing.
  EXPECT_FALSE(view->doc().IsModified());
  EXPECT_TRUE(frame().QueryClose());
}

TEST_F(ComputationSafety, TheProgramEndsOnlyAfterARunningSolverHasStopped) {
  OpenComputedSample();
  HeldSolverRun run(*ui);
  GoOnWithItsPitch(*view);
  ui->Answer(brel::MsgAnswer::Ok);  // "波浪計算を開始します。"
  ASSERT_TRUE(frame().RunCommand("WaveComputation"));
  run.WaitUntilHeld();
  // The event loop ended without the window closing (the desktop quit it): the
  // end of the program keeps the run's box working until the user stops it.
  ui->Answer(brel::MsgAnswer::Yes);  // "処理を中断しますか？"
  QTimer::singleShot(50, [&run] { run.release = true; });
  view->doc().SetModifiedFlag(false);
  EXPECT_EQ(app->ExitInstance(), 0);
  EXPECT_TRUE(run.release.load());
  EXPECT_FALSE(CSolverThreadWnd::AnyRunning());
  app.reset();
}

// The wave run as a user meets it on the desktop: its box is a child of the main
// window (kept above it), and its キャンセル stops the run once confirmed.
TEST_F(ComputationSafety, TheSolverBoxStaysOverTheMainWindowAndItsCancelStopsTheRun) {
  OpenComputedSample();
  const int rows = view->doc().m_DigitalMap.GetRowCount();
  brel::InstallQtUi();
  QStringList asked;
  QTimer answer;  // every question: its first button (OK, はい)
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!question) return;
    asked << question->text();
    question->buttons().front()->click();
  });
  answer.start(5);
  ASSERT_TRUE(frame().RunCommand("WaveComputation"));
  CSolverThreadWnd* run = view->waveComputation().Holder();
  ASSERT_NE(run, nullptr);
  QPushButton* cancel = nullptr;
  QDialog* box = nullptr;
  while (!cancel && !run->HasEnded()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    for (QDialog* dialog : frame().findChildren<QDialog*>())
      if (auto* button = dialog->findChild<QPushButton*>("cancel"); button && button->isVisible()) {
        box = dialog;
        cancel = button;
      }
  }
  ASSERT_NE(cancel, nullptr);
  EXPECT_EQ(box->windowHandle()->transientParent(), frame().windowHandle());
  cancel->click();
  while (!run->HasEnded()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  run->Wait();
  Settle();
  answer.stop();
  brel::UninstallQtUi();
  brel::SetMessageService(ui.get());
  brel::SetProgressService(ui.get());
  EXPECT_TRUE(asked.contains("処理を中断しますか？")) << asked.join("|").toStdString();
  EXPECT_NE(run->ExitCode(), 0);
  EXPECT_EQ(view->doc().m_DigitalMap.GetRowCount(), rows);  // the project's depths are untouched
  EXPECT_EQ(frame().Views(), std::vector<CBrel_WinView*>{view});
}


// Save As stayed enabled during a wave run: the finished table landed under the
// old name and the renamed project never got it. Reading an archive would have
// replaced the project the run computes.
TEST_F(ComputationSafety, NothingRenamesOrReplacesTheProjectWhileItsSolverRuns) {
  OpenComputedSample();
  const std::string path = view->doc().m_strPath;
  HeldSolverRun run(*ui);
  GoOnWithItsPitch(*view);
  ui->Answer(brel::MsgAnswer::Ok);  // "波浪計算を開始します。"
  ASSERT_TRUE(frame().RunCommand("WaveComputation"));
  run.WaitUntilHeld();
  const struct {
    const char* command;
    const char* message;
  } refusals[] = {
      {"FileSaveAs", "波浪計算中は名前を付けて保存できません。計算が終わるか、キャンセルで中断してから保存してください。"},
      {"ReadHqw", "波浪計算中はほかのデータに置き換えられません。計算が終わるか、キャンセルで中断してから読み込んでください。"},
      {"ReadEqj", "波浪計算中はほかのデータに置き換えられません。計算が終わるか、キャンセルで中断してから読み込んでください。"},
  };
  for (const auto& refusal : refusals) {
    SCOPED_TRACE(refusal.command);
    frame().RunCommand(refusal.command);
    ASSERT_FALSE(ui->messages().empty());
    EXPECT_EQ(ui->messages().back().text, refusal.message);
  }
  EXPECT_TRUE(asked.empty());  // no file dialog was shown
  EXPECT_EQ(view->doc().m_strPath, path);

  ui->Answer(brel::MsgAnswer::Yes);  // "処理を中断しますか？"
  run.release = true;
  view->waveComputation().Holder()->Wait();
  Settle();
  // Once the run has stopped, the project may take its new name.
  const fs::path renamed = scratch / "renamed.zvk";
  chosenFiles.push_back(QString::fromStdString(renamed.string()));
  frame().RunCommand("FileSaveAs");
  EXPECT_EQ(view->doc().m_strPath, renamed.string());
}

// Taking in a pending result saves the project; a project that another program
// holds and this one only reads keeps its files as they are.
TEST_F(ComputationSafety, AReadOnlyProjectDoesNotTakeInAPendingResult) {
  OpenComputedSample();
  FakeWaveResults(view->doc());
  const fs::path project = view->doc().m_strPath, base = view->doc().BasePath();
  ASSERT_TRUE(view->doc().OnSaveDocument(view->doc().m_strPath));
  frame().RunCommand("FileClose");
  Settle();
  brel::ProjectLock otherProgram;
  ASSERT_EQ(otherProgram.Take(project), brel::ProjectLock::Outcome::kTaken);
  ui->Answer(brel::MsgAnswer::Yes);  // "…読み取り専用で開きますか？"
  view = frame().OpenDocument(project);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->doc().ReadOnly());
  ASSERT_EQ(view->doc().m_Inf.m_nCalcState, 2);
  auto bytes = [](const fs::path& file) { return brel::ReadFileBytes(file).value_or(""); };
  const std::string zvk = bytes(project), brl = bytes(fs::path(base).concat(".brl"));

  frame().RunCommand("ContourGenerate");  // refused before any dialog
  EXPECT_EQ(ui->messages().back().text, "読み取り専用で開いているため、計算結果を読み込めません。");
  EXPECT_EQ(view->doc().m_Inf.m_nCalcState, 2);
  EXPECT_EQ(bytes(project), zvk);
  EXPECT_EQ(bytes(fs::path(base).concat(".brl")), brl);
}

// A run that ends normally is taken in on the idle tick, and the status bar
// says how its results come in until a contour command has read them.
TEST_F(ComputationSafety, ANormalEndSaysHowItsResultsComeIn) {
  OpenComputedSample();
  ASSERT_NO_FATAL_FAILURE(RunToANormalEnd());
  EXPECT_EQ(view->doc().m_Inf.m_nCalcState, 2);

  OnDialog([](QDialog& d) { d.accept(); });
  ASSERT_TRUE(frame().RunCommand("ContourGenerate"));
  EXPECT_EQ(view->doc().m_Inf.m_nCalcState, 3);
  EXPECT_NE(frame().PaneText("Prompt"), NormalEndWord());
}

// A normal end taken in (the status bar said so), then the project closed with
// いいえ to saving, as a kill or a crash leaves it: the project on the disk kept
// its state, and the new table was never read ("波浪計算を行ってください。" on
// the sample, "loaded already" on a computed project).
TEST_F(ComputationSafety, ANormalEndNotImportedComesInAtTheNextOpening) {
  OpenComputedSample();
  const fs::path project = view->doc().m_strPath;
  ASSERT_NO_FATAL_FAILURE(RunToANormalEnd());
  ui->Answer(brel::MsgAnswer::No);  // "… への変更を保存しますか?"
  ASSERT_TRUE(frame().RunCommand("FileClose"));
  Settle();
  ASSERT_TRUE(frame().Views().empty());
  frame().SetPrompt(QString());

  view = frame().OpenDocument(project);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(frame().PaneText("Prompt"), NormalEndWord());
  EXPECT_EQ(view->doc().m_Inf.m_nCalcState, 2);
  OnDialog([](QDialog& d) { d.accept(); });
  ASSERT_TRUE(frame().RunCommand("ContourGenerate"));
  EXPECT_EQ(ui->messages().back().text, "計算結果を読み込みました。ﾃﾞｰﾀﾌｧｲﾙに保存します。");
  EXPECT_EQ(view->doc().m_Inf.m_nCalcState, 3);
  EXPECT_GT(view->doc().m_ResultContGroup[0].GetLineCount(), 0);
}

// A test run's end was announced as a normal end, whose results ｺﾝﾀｰ発生 would
// read; nothing of a test run is ever read.
TEST_F(ComputationSafety, ATestRunsEndSaysWhereItsTableIs) {
  OpenComputedSample();
  CBrel_WinDoc& doc = view->doc();
  doc.m_Inf.m_nWaveModel = 1;
  doc.m_Inf.m_nHeightDivisions = 100;
  doc.m_Inf.m_nRepetitions = 1;  // a short run
  GoOnWithItsPitch(*view);
  ui->Answer(brel::MsgAnswer::Ok);  // "波浪計算を開始します。"
  ASSERT_TRUE(frame().RunCommand("WaveComputationTest"));
  view->waveComputation().Holder()->Wait();
  const fs::path table = brel::ResolveNoCase(fs::absolute(brel::StartupDirectory()) / "test.kka");
  const QString word = QString::fromStdString("ﾃｽﾄ計算が終了しました。結果は " + table.string() +
                                              " にあり、ﾌﾟﾛｼﾞｪｸﾄには読み込みません。");
  EXPECT_TRUE(QTest::qWaitFor([&] { return frame().PaneText("Prompt") == word; }, 10000))
      << frame().PaneText("Prompt").toStdString();
  EXPECT_TRUE(fs::exists(table));
  EXPECT_EQ(doc.m_Inf.m_nCalcState, 1);
  EXPECT_FALSE(doc.IsModified());
}

// The user's trip: a computed project, the period changed from 8.00 to 7.00, a
// re-run cancelled, then ｺﾝﾀｰ発生. The old table came back while the project had
// dropped its results, and the contour command imported it as the T = 7 result.
TEST_F(ComputationSafety, ACancelledReRunLeavesTheComputedProjectAsItWas) {
  OpenComputedSample();
  CBrel_WinDoc& doc = view->doc();
  FakeWaveResults(doc);
  OnDialog([](QDialog& d) { d.accept(); });
  ASSERT_TRUE(frame().RunCommand("ContourGenerate"));
  ASSERT_EQ(doc.m_Inf.m_nCalcState, 3);
  const int lines = doc.m_ResultContGroup[0].GetLineCount();
  ASSERT_GT(lines, 0);
  const double ratio = doc.m_DigitalMap.GetNode(0).GetResult(0, 0);
  const std::string table = brel::ReadFileBytes(fs::path(doc.BasePath()).concat(".kka")).value_or("");
  doc.m_Inf.m_dWavePeriod = 7.0;
  doc.SetModifiedFlag();

  HeldSolverRun run(*ui);
  GoOnWithItsPitch(*view);
  ui->Answer(brel::MsgAnswer::Ok);  // "波浪計算を開始します。"
  ASSERT_TRUE(frame().RunCommand("WaveComputation"));
  run.WaitUntilHeld();
  EXPECT_EQ(doc.m_Inf.m_nCalcState, 3);  // the project keeps its results while the run goes
  EXPECT_EQ(doc.m_ResultContGroup[0].GetLineCount(), lines);
  ui->Answer(brel::MsgAnswer::Yes);  // "処理を中断しますか？"
  run.release = true;
  view->waveComputation().Holder()->Wait();
  frame().SettleEndedRuns();
  EXPECT_EQ(doc.m_Inf.m_nCalcState, 3);
  EXPECT_EQ(doc.m_ResultContGroup[0].GetLineCount(), lines);
  EXPECT_DOUBLE_EQ(doc.m_DigitalMap.GetNode(0).GetResult(0, 0), ratio);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(brel::ReadFileBytes(fs::path(doc.BasePath()).concat(".kka")).value_or(""), table);

  const size_t messages = ui->messages().size();
  OnDialog([](QDialog& d) { d.accept(); });
  ASSERT_TRUE(frame().RunCommand("ContourGenerate"));
  for (size_t k = messages; k < ui->messages().size(); ++k)
    EXPECT_NE(ui->messages()[k].text, "計算結果を読み込みました。ﾃﾞｰﾀﾌｧｲﾙに保存します。");
  EXPECT_EQ(doc.m_Inf.m_nCalcState, 3);
  EXPECT_DOUBLE_EQ(doc.m_DigitalMap.GetNode(0).GetResult(0, 0), ratio);
}

}  // namespace
