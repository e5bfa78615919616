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

#include "platform/qt/qt_ui.h"
#include "platform/ui.h"

namespace brel::solver_host {
namespace {

namespace fs = std::filesystem;

constexpr char kTitlePrefix[] = "不規則波計算中 - ";

QApplication& App() {
  static int argc = 1;
  static char name[] = "solver_host_tests";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  return app;
}

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The solver's box, known by its controls (its title comes just after it shows).
bool IsSolverBox(QObject* object) {
  auto* dialog = qobject_cast<QDialog*>(object);
  return dialog && dialog->findChild<QLabel*>("outerCount") != nullptr;
}

// Plays the user: presses Cancel the moment the box shows (when asked to),
// answers the stop question and confirms the end message, and notes what the
// box showed.
class User : public QObject {
 public:
  User(bool pressCancel, MsgAnswer stopAnswer) : pressCancel_(pressCancel), stopAnswer_(stopAnswer) {
    App().installEventFilter(this);
    connect(&timer_, &QTimer::timeout, this, &User::AnswerMessages);
    timer_.start(2);
  }
  ~User() override { App().removeEventFilter(this); }

  QString title;
  QString countAtQuestion;
  QStringList messages;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && IsSolverBox(watched)) {
      auto* box = static_cast<QDialog*>(watched);
      box_ = box;
      if (pressCancel_ && !pressed_) {
        pressed_ = true;
        box->findChild<QPushButton*>("cancel")->click();
      }
    }
    return false;
  }

 private:
  void AnswerMessages() {
    if (box_ && box_->windowTitle().startsWith(kTitlePrefix)) title = box_->windowTitle();
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* message = qobject_cast<QMessageBox*>(w);
      if (!message || !message->isVisible()) continue;
      messages << message->windowTitle() + ":" + message->text();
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
    App();
    InstallQtUi();
    home = std::getenv("BREL_HOME");
    const fs::path dir = home / "data";
    fs::create_directories(dir);
    dataSet = dir / "slope.cal";
    fs::copy_file(fs::path(std::getenv("BREL_TEST_DATA")) / "slope.cal", dataSet,
                  fs::copy_options::overwrite_existing);
    std::string error;
    Conditions conditions;
    conditions.repetitions = 3;
    conditions.stepsPerPeriod = 20;
    conditions.periods = 5;
    conditions.directions = 1;
    job = Job::FromCal(dataSet, conditions, error);
    ASSERT_TRUE(job) << error;
  }
  void TearDown() override { UninstallQtUi(); }

  fs::path Result() const { return dataSet.parent_path() / "slope.kka"; }

  // On a worker thread as the main program runs it, or on the GUI thread as
  // the batch runner does.
  int Run(User& user, bool onWorker = true) {
    fs::remove(Result());
    const SolverParamBlock block = job->Block();
    const int result = onWorker ? job->RunOnWorker() : IRGBRELT(&block);
    QCoreApplication::processEvents();
    EXPECT_EQ(user.title, QString(kTitlePrefix) + "slope");
    for (QWidget* w : QApplication::topLevelWidgets())
      EXPECT_FALSE(IsSolverBox(w) && w->isVisible()) << "the box outlived its run";
    return result;
  }

  std::string BusyMarker() const {
    std::ifstream in(home / "CALC.DAT", std::ios::binary);
    std::string first;
    std::getline(in, first);
    if (!first.empty() && first.back() == '\r') first.pop_back();
    return first;
  }
};

TEST_F(HostRunTest, StopConfirmedEndsTheRunWithoutResults) {
  User user(true, MsgAnswer::Yes);
  EXPECT_EQ(Run(user), 1);
  EXPECT_EQ(user.countAtQuestion, "(  1/  5)");
  EXPECT_EQ(user.messages, QStringList{"実行中断:処理を中断しますか？"});
  EXPECT_EQ(BusyMarker(), "0");
  EXPECT_FALSE(fs::exists(Result()));
}

TEST_F(HostRunTest, StopDeclinedGivesTheResultsOfAnUninterruptedRun) {
  std::string expected;
  {
    User uninterrupted(false, MsgAnswer::No);
    ASSERT_EQ(Run(uninterrupted), 0);
    EXPECT_EQ(uninterrupted.messages, QStringList{"終了:処理は正常終了しました."});
    expected = Read(Result());
    ASSERT_FALSE(expected.empty());
  }

  User user(true, MsgAnswer::No);
  EXPECT_EQ(Run(user), 0);
  EXPECT_EQ(user.countAtQuestion, "(  1/  5)");
  EXPECT_EQ(user.messages, (QStringList{"実行中断:処理を中断しますか？", "終了:処理は正常終了しました."}));
  EXPECT_EQ(Read(Result()), expected);
  EXPECT_EQ(BusyMarker(), "0");
}

TEST_F(HostRunTest, OnTheGuiThreadTheBoxAnswersToo) {
  User user(true, MsgAnswer::Yes);
  EXPECT_EQ(Run(user, false), 1);
  EXPECT_EQ(user.countAtQuestion, "(  1/  5)");
  EXPECT_EQ(user.messages, QStringList{"実行中断:処理を中断しますか？"});
  EXPECT_EQ(BusyMarker(), "0");
}

}  // namespace
}  // namespace brel::solver_host
