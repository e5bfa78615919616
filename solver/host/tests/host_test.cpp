// A computation started as the main program starts it: the library's entry on a
// worker thread, the Qt progress box on the GUI thread, the user's clicks
// scripted from inside the GUI's event loop.
#include "solver/host/host_job.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>

#include "solver/formats/pnz_file.h"
#include "platform/qt/qt_ui.h"
#include "platform/ui.h"
#include "testsupport/test_data.h"

namespace brel::solver_host {
namespace {

namespace fs = std::filesystem;

constexpr char kTitlePrefix[] = "不規則波計算中 - ";

// The statics are built on the first call and live as long as the application, which keeps using
// argc and argv. SetUp and User both call App, so whichever runs first creates the one
// QApplication of the test program.
QApplication& App() {
  static int argc = 1;
  static char name[] = "solver_host_tests";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  return app;
}

// Reads the whole file as bytes, so that the result tables of two runs can be compared byte for
// byte.
std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The solver's box, known by its controls (its title comes just after it shows).
bool IsSolverBox(QObject* object) {
  // qobject_cast gives null for anything that is not a QDialog, so every object the filter sees
  // can be passed here.
  auto* dialog = qobject_cast<QDialog*>(object);
  return dialog && dialog->findChild<QLabel*>("outerCount") != nullptr;
}

// Plays the user: presses Cancel the moment the box shows (when asked to),
// answers the stop question and confirms the end message, and notes what the
// box showed.
class User : public QObject {
 public:
  // The filter is installed on the application, so it sees the Show event of the box the solver
  // opens. The 2 ms timer runs on the GUI thread's event loop, which keeps running inside a modal
  // message box, so questions get answered while they are open.
  User(bool pressCancel, MsgAnswer stopAnswer) : pressCancel_(pressCancel), stopAnswer_(stopAnswer) {
    App().installEventFilter(this);
    connect(&timer_, &QTimer::timeout, this, &User::AnswerMessages);
    timer_.start(2);
  }
  // Without this, the application would keep calling eventFilter on a destroyed User.
  ~User() override { App().removeEventFilter(this); }

  // Only a title starting with the prefix is kept. countAtQuestion is the outer counter's text
  // when the stop question showed. Each entry of messages is a box's title and text joined by ":",
  // in the order the boxes were seen.
  QString title;
  QString countAtQuestion;
  QStringList messages;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && IsSolverBox(watched)) {
      auto* box = static_cast<QDialog*>(watched);
      box_ = box;
      // Cancel is clicked from inside the Show event itself, before the first component has gone
      // far. pressed_ limits this to one press, even if the box shows again.
      if (pressCancel_ && !pressed_) {
        pressed_ = true;
        box->findChild<QPushButton*>("cancel")->click();
      }
    }
    // Returning false lets the Show event reach the box as usual.
    return false;
  }

 private:
  void AnswerMessages() {
    // box_ is a QPointer, so it becomes null once the dialog is deleted, and a tick after the run
    // skips it.
    if (box_ && box_->windowTitle().startsWith(kTitlePrefix)) title = box_->windowTitle();
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* message = qobject_cast<QMessageBox*>(w);
      if (!message || !message->isVisible()) continue;
      messages << message->windowTitle() + ":" + message->text();
      // This is the solver's stop question. The outer counter is read before the answer, and the
      // answer follows the scripted choice. Every other visible message is confirmed with Ok.
      if (message->text() == "処理を中断しますか？") {
        if (box_) countAtQuestion = box_->findChild<QLabel*>("outerCount")->text();
        message->button(stopAnswer_ == MsgAnswer::Yes ? QMessageBox::Yes : QMessageBox::No)->click();
      } else {
        message->button(QMessageBox::Ok)->click();
      }
    }
  }

  bool pressCancel_;
  MsgAnswer stopAnswer_;
  bool pressed_ = false;
  QPointer<QDialog> box_;
  QTimer timer_;
};

struct HostRunTest : ::testing::Test {
  fs::path home, dataSet;
  std::optional<Job> job;

  void SetUp() override {
    // BREL_HOME must be set in the environment. Each test copies slope.cal and slope.pnz into
    // BREL_HOME/data and builds its Job from there.
    App();
    InstallQtUi();
    home = std::getenv("BREL_HOME");
    const fs::path dir = home / "data";
    fs::create_directories(dir);
    dataSet = dir / "slope.cal";
    for (const char* name : {"slope.cal", "slope.pnz"})
      fs::copy_file(brel::testing::TestDataDir() / name, dir / name, fs::copy_options::overwrite_existing);
    std::string error;
    // With empty overrides the data set's own counts apply and quietEnd is 0, so the end message
    // shows and User has to confirm it.
    job = Job::FromCal(dataSet, Overrides{}, error);
    ASSERT_TRUE(job) << error;
  }
  void TearDown() override { UninstallQtUi(); }

  fs::path Result() const { return dataSet.parent_path() / "slope.kka"; }

  // On a worker thread as the main program runs it, or on the GUI thread as
  // the batch runner does.
  int Run(User& user, bool onWorker = true) {
    // The result is removed first, so that a stopped run is seen to leave none rather than one
    // from an earlier test.
    fs::remove(Result());
    const SolverParamBlock block = job->Block();
    // With onWorker false, the entry is called straight on this thread, as the batch runner does,
    // and the box must answer through its own event handling.
    const int result = onWorker ? job->RunOnWorker() : IRGBRELT(&block);
    QCoreApplication::processEvents();
    EXPECT_EQ(user.title, QString(kTitlePrefix) + "slope");
    // Once the entry has returned, the solver's box must be hidden or gone.
    for (QWidget* w : QApplication::topLevelWidgets())
      EXPECT_FALSE(IsSolverBox(w) && w->isVisible()) << "the box outlived its run";
    return result;
  }

  std::string BusyMarker() const {
    // CALC.DAT uses CR LF ends, so the CR is stripped; every run test expects its first line to
    // read "0" afterwards.
    std::ifstream in(home / "CALC.DAT", std::ios::binary);
    std::string first;
    std::getline(in, first);
    if (!first.empty() && first.back() == '\r') first.pop_back();
    return first;
  }
};

TEST_F(HostRunTest, StopConfirmedEndsTheRunWithoutResults) {
  User user(true, MsgAnswer::Yes);
  // After a confirmed stop, the entry returns 1, only the question was shown (no end message), and
  // no result file exists.
  EXPECT_EQ(Run(user), 1);
  EXPECT_EQ(user.countAtQuestion, "(  1/  5)");
  EXPECT_EQ(user.messages, QStringList{"実行中断:処理を中断しますか？"});
  EXPECT_EQ(BusyMarker(), "0");
  EXPECT_FALSE(fs::exists(Result()));
}

TEST_F(HostRunTest, StopDeclinedGivesTheResultsOfAnUninterruptedRun) {
  std::string expected;
  QString endMessage;
  {
    // The uninterrupted run supplies the reference result bytes and end message; a declined stop
    // must then reproduce both exactly.
    User uninterrupted(false, MsgAnswer::No);
    ASSERT_EQ(Run(uninterrupted), 0);
    // Three periods do not settle the slope: the end says so.
    ASSERT_EQ(uninterrupted.messages.size(), 1);
    EXPECT_TRUE(uninterrupted.messages[0].startsWith("終了:処理は正常終了しました.\n\n定常に達していない成分波が"))
        << uninterrupted.messages[0].toStdString();
    expected = Read(Result());
    ASSERT_FALSE(expected.empty());
    endMessage = uninterrupted.messages[0];
  }

  User user(true, MsgAnswer::No);
  EXPECT_EQ(Run(user), 0);
  EXPECT_EQ(user.countAtQuestion, "(  1/  5)");
  EXPECT_EQ(user.messages, (QStringList{"実行中断:処理を中断しますか？", endMessage}));
  EXPECT_EQ(Read(Result()), expected);
  EXPECT_EQ(BusyMarker(), "0");
}

TEST_F(HostRunTest, OnTheGuiThreadTheBoxAnswersToo) {
  User user(true, MsgAnswer::Yes);
  // The same stop path as the first test, with the entry called on the GUI thread.
  EXPECT_EQ(Run(user, false), 1);
  EXPECT_EQ(user.countAtQuestion, "(  1/  5)");
  EXPECT_EQ(user.messages, QStringList{"実行中断:処理を中断しますか？"});
  EXPECT_EQ(BusyMarker(), "0");
}

// The numeric fields of a block, texts left out.
auto Numbers(const SolverParamBlock& b) {
  // Grouping the fields in a tuple lets one EXPECT_EQ compare them all. The path texts are left
  // out, since Block sets them from the job.
  return std::make_tuple(b.gridRows, b.gridColumns, b.caseCount, b.repetitions, b.stepsPerPeriod, b.resultLayout,
                         b.principalDirection, b.period, b.height, b.directionDivisions, b.smax, b.spreadRight,
                         b.spreadLeft, b.splitCount, b.periodOrder, b.fullReflection, b.quietEnd);
}

// The host used to compute with spreading values of its own, so the same data
// set gave other results here than in the batch program.
TEST(HostJob, ConditionsAreTheDataSetsOwnAsTheBatchProgramReadsThem) {
  const fs::path dir = fs::path(std::getenv("BREL_HOME")) / "conditions";
  fs::create_directories(dir);
  const fs::path data = brel::testing::TestDataDir();
  fs::copy_file(data / "slope.cal", dir / "slope.cal", fs::copy_options::overwrite_existing);
  // The .pnz is copied under an upper-case name, so FromCal, which asks for "slope.pnz", has to
  // find it through ResolveNoCase.
  fs::copy_file(data / "slope.pnz", dir / "SLOPE.PNZ", fs::copy_options::overwrite_existing);
  PnzDataSet batch;
  int badLine = 0;
  ASSERT_EQ(ReadPnzFile(dir / "SLOPE.PNZ", batch, badLine), PnzStatus::Read);

  std::string error;
  const auto same = Job::FromCal(dir / "slope.cal", Overrides{}, error);
  ASSERT_TRUE(same) << error;
  SolverParamBlock expected = batch.Conditions();
  // FromCal always sets quietEnd from the overrides, and Overrides{} gives 0.
  expected.quietEnd = 0;
  EXPECT_EQ(Numbers(same->Block()), Numbers(expected));
  // The spreading values are also checked on their own against the test .pnz's 60, 30 and 25; they
  // compare exactly as floats.
  EXPECT_EQ(same->Block().spreadRight, 60.0f);
  EXPECT_EQ(same->Block().spreadLeft, 30.0f);
  EXPECT_EQ(same->Block().smax, 25.0f);

  Overrides quick;
  // The periods override goes into splitCount; stepsPerPeriod and directions keep the data set's
  // values.
  quick.repetitions = 2, quick.periods = 3, quick.quietEnd = 1;
  const auto overridden = Job::FromCal(dir / "slope.cal", quick, error);
  ASSERT_TRUE(overridden) << error;
  expected.repetitions = 2, expected.splitCount = 3, expected.quietEnd = 1;
  EXPECT_EQ(Numbers(overridden->Block()), Numbers(expected));

  // A data set named relative to the current folder used to point the library
  // at the root folder.
  const fs::path before = fs::current_path();
  // The current folder is restored right after the call. Because FromCal makes the path absolute,
  // dataDirectory must equal dir with a slash appended.
  fs::current_path(dir);
  const auto relative = Job::FromCal("slope.cal", Overrides{}, error);
  fs::current_path(before);
  ASSERT_TRUE(relative) << error;
  EXPECT_EQ(std::string(relative->Block().dataDirectory), dir.string() + "/");
}

TEST(HostJob, DataSetsItCannotComputeAreRefused) {
  const fs::path dir = fs::path(std::getenv("BREL_HOME")) / "refused";
  fs::create_directories(dir);
  std::string pnz;
  {
    std::ifstream in(brel::testing::TestDataDir() / "slope.pnz", std::ios::binary);
    pnz.assign(std::istreambuf_iterator<char>(in), {});
  }
  // A nullopt pnz means no .pnz is written for that case. set.cal is never created, since FromCal
  // reads only the .pnz beside it.
  const struct {
    const char* what;
    std::optional<std::string> pnz;
    const char* error;
  } cases[] = {
      {"no conditions", std::nullopt, "cannot read the data set's conditions"},
      {"regular waves", "\"r\"\r\n0\r\n" + pnz.substr(pnz.find("\r\n", 9) + 2), "not a data set of irregular waves"},
      {"cut short", pnz.substr(0, 40), "line 6 is not as expected"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The file is removed in every case, so a case without a pnz finds none left from the case
    // before.
    fs::remove(dir / "set.pnz");
    if (c.pnz) std::ofstream(dir / "set.pnz", std::ios::binary) << *c.pnz;
    std::string error;
    EXPECT_FALSE(Job::FromCal(dir / "set.cal", Overrides{}, error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace brel::solver_host
