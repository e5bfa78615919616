#include "platform/qt/qt_ui.h"
#include "platform/qt/qt_translation.h"
#include "platform/qt/tests/qt_test_app.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <atomic>
#include <clocale>
#include <optional>
#include <thread>
#include <utility>

#include "platform/dialog_template.h"
#include "platform/ui.h"

namespace brel {
namespace {

struct QtUiTest : ::testing::Test {
  void SetUp() override {
    TestApp<QApplication>();
    InstallQtUi();
    DialogTemplate layout;
    layout.font = "ＭＳ Ｐゴシック";
    layout.width = 200;
    layout.height = 120;
    DialogControl cancel{"cancel", DialogControl::Kind::Button, "ｷｬﾝｾﾙ", 75, 100, 50, 14};
    cancel.hidden = true;
    layout.controls = {
        {"", DialogControl::Kind::Label, "件数", 4, 4, 30, 10},
        {"count", DialogControl::Kind::Field, "", 40, 4, 40, 12},
        {"bar", DialogControl::Kind::Bar, "", 4, 20, 190, 14},
        {"picture", DialogControl::Kind::Picture, "", 4, 40, 60, 40},
        cancel,
    };
    RegisterDialogTemplate("test-box", layout);
  }
  void TearDown() override { UninstallQtUi(); }

  // Lets the GUI thread work until `done` holds (or ten seconds pass).
  static bool RunUntil(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
      if (clock.elapsed() > 10000) return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
  }

  static QDialog* Window(const QString& title) {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->windowTitle() == title) return d;
    return nullptr;
  }

  static QMessageBox* Question() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<QMessageBox*>(w); m && m->isVisible()) return m;
    return nullptr;
  }
};

// Waits in a worker until `flag` is set, for at most twenty seconds.
void AwaitFlag(const std::atomic<bool>& flag) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!flag && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Sets `flag` and joins `worker` however the test ends, so that a failed
// assertion never leaves the worker waiting.
class ReleaseOnExit {
 public:
  ReleaseOnExit(std::atomic<bool>& flag, std::thread& worker) : flag_(flag), worker_(worker) {}
  ~ReleaseOnExit() {
    flag_ = true;
    if (worker_.joinable()) worker_.join();
  }

 private:
  std::atomic<bool>& flag_;
  std::thread& worker_;
};

// Answers the next message box that shows, from within its own event loop.
class Answering {
 public:
  explicit Answering(MsgAnswer answer, std::function<void(QMessageBox*)> inspect = {}) {
    const auto button = answer == MsgAnswer::Yes ? QMessageBox::Yes : QMessageBox::No;
    QObject::connect(&timer_, &QTimer::timeout, [this, button, inspect] {
      QMessageBox* question = QtUiTest::Question();
      if (!question) return;
      timer_.stop();
      if (inspect) inspect(question);
      question->button(button)->click();
    });
    timer_.start(5);
  }

 private:
  QTimer timer_;
};

TEST_F(QtUiTest, UpdatesFromAWorkerReachTheWindow) {
  std::atomic<bool> shown{false}, checked{false};
  std::thread worker([&] {
    auto box = Progress().Open("test-box");
    box->SetText("title", "計算中 - a");
    box->SetText("count", "(  1/  5)");
    box->SetBarPosition("bar", 40);
    box->ShowControl("cancel", true);
    RgbaImage image{3, 2, std::vector<std::uint8_t>(3 * 2 * 4, 0)};
    for (std::size_t k = 0; k < image.pixels.size(); k += 4) image.pixels[k] = image.pixels[k + 3] = 255;
    box->SetImage(image);
    shown = true;
    AwaitFlag(checked);
  });
  ReleaseOnExit release(checked, worker);
  QDialog* window = nullptr;
  ASSERT_TRUE(RunUntil([&] {
    window = Window("計算中 - a");
    return shown && window && window->findChild<QLabel*>("count")->text() == "(  1/  5)";
  }));
  EXPECT_EQ(window->findChild<QProgressBar*>("bar")->value(), 40);
  EXPECT_TRUE(window->findChild<QPushButton*>("cancel")->isVisible());
  const QPixmap picture = window->findChild<QLabel*>("picture")->pixmap();
  ASSERT_EQ(picture.size(), QSize(3, 2));
  EXPECT_EQ(picture.toImage().pixelColor(2, 1), QColor(255, 0, 0));
  // A picture drawn at the size the layout promises fills the area exactly.
  const std::optional<DialogTemplate> layout = FindDialogTemplate("test-box");
  const DialogControl& area = *layout->Find("picture");
  EXPECT_EQ(window->findChild<QLabel*>("picture")->contentsRect().size(),
            QSize(PictureClientWidth(area), PictureClientHeight(area)));
  checked = true;
  worker.join();
  EXPECT_TRUE(RunUntil([&] { return Window("計算中 - a") == nullptr; }));  // closed with the handle
}

// The solver draws its preview only while the box can be seen.
TEST_F(QtUiTest, BoxTellsWhetherItsPicturesCanBeSeen) {
  std::unique_ptr<ProgressBox> box;
  std::thread worker([&] {
    box = Progress().Open("test-box");
    box->SetText("title", "seen?");
  });
  QDialog* window = nullptr;
  ASSERT_TRUE(RunUntil([&] { return (window = Window("seen?")) != nullptr; }));
  worker.join();
  EXPECT_TRUE(box->PictureVisible());
  window->showMinimized();
  EXPECT_TRUE(RunUntil([&] { return !box->PictureVisible(); }));
  window->showNormal();
  EXPECT_TRUE(RunUntil([&] { return box->PictureVisible(); }));
  window->hide();
  EXPECT_TRUE(RunUntil([&] { return !box->PictureVisible(); }));
  box.reset();
}

TEST_F(QtUiTest, CancelReachesTheWorkerAndItsQuestionWaitsForTheAnswer) {
  MsgAnswer answer = MsgAnswer::Ok;
  bool cancelSeen = false, cancelCleared = false;
  std::atomic<bool> finished{false};
  std::thread worker([&] {
    auto box = Progress().Open("test-box");
    box->SetText("title", "cancel me");
    box->ShowControl("cancel", true);
    for (int k = 0; k < 10000 && !cancelSeen; ++k) {
      cancelSeen = box->CancelRequested();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    answer = ShowMessage("処理を中断しますか？", "実行中断", MsgButtons::YesNo, MsgIcon::Warning);
    box->ResetCancel();
    cancelCleared = !box->CancelRequested();
    finished = true;
  });
  QDialog* window = nullptr;
  ASSERT_TRUE(RunUntil([&] {
    window = Window("cancel me");
    return window && window->findChild<QPushButton*>("cancel")->isVisible();
  }));
  // The question runs its own event loop; it is answered from inside it.
  QString text, caption;
  QWidget* owner = nullptr;
  bool waited = false;
  Answering answering(MsgAnswer::No, [&](QMessageBox* question) {
    text = question->text();
    caption = question->windowTitle();
    owner = question->parentWidget();
    waited = !finished;
  });
  window->findChild<QPushButton*>("cancel")->click();
  ASSERT_TRUE(RunUntil([&] { return finished.load(); }));
  worker.join();
  EXPECT_TRUE(cancelSeen);
  EXPECT_EQ(text, "処理を中断しますか？");
  EXPECT_EQ(caption, "実行中断");
  EXPECT_EQ(owner, window);  // owned by the box
  EXPECT_TRUE(waited);       // the worker waited for the answer
  EXPECT_EQ(answer, MsgAnswer::No);
  EXPECT_TRUE(cancelCleared);
}

// A run that ends while a question is up over its box (the user closing the
// project mid-run) closes its box: the box stays, showing how the run ended,
// until the question is answered, and goes then.
TEST_F(QtUiTest, ABoxWaitsForTheQuestionOverItBeforeItCloses) {
  std::atomic<bool> release{false}, released{false};
  std::thread worker([&] {
    {
      auto box = Progress().Open("test-box");
      box->SetText("title", "owner");
      AwaitFlag(release);
    }
    released = true;
  });
  ReleaseOnExit releaseOnExit(release, worker);
  ASSERT_TRUE(RunUntil([&] { return Window("owner") != nullptr; }));
  bool boxStayedWhileAsked = false;
  int ticks = 0;
  QElapsedTimer clock;
  clock.start();
  QTimer step;
  QObject::connect(&step, &QTimer::timeout, [&] {
    QMessageBox* question = Question();
    if (!question) return;
    release = true;  // the run ends: its handle closes the box
    // Let the close reach the window; a handle that never returns fails the test.
    const bool gaveUp = clock.elapsed() > 20000;
    if (!gaveUp && (!released || ++ticks < 10)) return;
    step.stop();
    boxStayedWhileAsked = !gaveUp && Window("owner") != nullptr && question->isVisible();
    question->button(QMessageBox::Yes)->click();
  });
  step.start(5);
  const MsgAnswer answer = ShowMessage("保存しますか?", "Brel_Win", MsgButtons::YesNo, MsgIcon::Question);
  worker.join();
  EXPECT_TRUE(boxStayedWhileAsked);
  EXPECT_EQ(answer, MsgAnswer::Yes);
  EXPECT_TRUE(RunUntil([&] { return Window("owner") == nullptr; }));
}

// The program's main window owns the boxes and the messages asked with no box
// up: they are its transient children, which the desktop keeps above it.
TEST_F(QtUiTest, TheOwnerWindowKeepsBoxesAndMessagesAboveIt) {
  auto owner = std::make_unique<QWidget>();
  owner->winId();  // a native window, as the shown main window has
  SetDialogOwner(owner.get());
  auto box = Progress().Open("test-box");
  box->SetText("title", "owned");
  QDialog* window = nullptr;
  ASSERT_TRUE(RunUntil([&] { return (window = Window("owned")) != nullptr; }));
  EXPECT_EQ(window->parentWidget(), owner.get());
  ASSERT_NE(window->windowHandle(), nullptr);
  EXPECT_EQ(window->windowHandle()->transientParent(), owner->windowHandle());
  box.reset();
  ASSERT_TRUE(RunUntil([&] { return Window("owned") == nullptr; }));

  QWidget* asker = nullptr;
  Answering answering(MsgAnswer::Yes, [&](QMessageBox* question) { asker = question->parentWidget(); });
  EXPECT_EQ(ShowMessage("保存しますか?", "Brel_Win", MsgButtons::YesNo, MsgIcon::Question), MsgAnswer::Yes);
  EXPECT_EQ(asker, owner.get());

  // Once the owner has gone, boxes open on their own.
  owner.reset();
  auto free = Progress().Open("test-box");
  free->SetText("title", "free");
  ASSERT_TRUE(RunUntil([&] { return Window("free") != nullptr; }));
  EXPECT_EQ(Window("free")->parentWidget(), nullptr);
  free.reset();
  EXPECT_TRUE(RunUntil([&] { return Window("free") == nullptr; }));
  SetDialogOwner(nullptr);
}

// A question about lines on the screen opens beside them, not over them; once
// the area is given up, the next opens over its owner again.
TEST_F(QtUiTest, AQuestionOpensClearOfWhatItAsksAbout) {
  auto owner = std::make_unique<QWidget>();
  owner->setGeometry(100, 100, 500, 400);
  owner->show();
  SetDialogOwner(owner.get());
  const QRect lines(250, 200, 200, 150);
  const auto frameWhenAsked = [&] {
    QRect frame;
    QTimer timer;
    QElapsedTimer up;
    QObject::connect(&timer, &QTimer::timeout, [&] {
      QMessageBox* question = Question();
      if (!question) return;
      if (!up.isValid()) up.start();
      if (up.elapsed() < 100) return;  // long enough to have been placed
      timer.stop();
      frame = question->frameGeometry();
      question->button(QMessageBox::Yes)->click();
    });
    timer.start(5);
    EXPECT_EQ(ShowMessage("選んだ 5 本の線に反射率を設定しますか？", "連続線分", MsgButtons::YesNo, MsgIcon::Question),
              MsgAnswer::Yes);
    return frame;
  };
  EXPECT_TRUE(frameWhenAsked().intersects(lines));  // over its owner's middle
  KeepMessagesClearOf(lines);
  const QRect aside = frameWhenAsked();
  EXPECT_FALSE(aside.intersects(lines)) << aside.x() << "," << aside.y();
  KeepMessagesClearOf({});
  EXPECT_TRUE(frameWhenAsked().intersects(lines));
  SetDialogOwner(nullptr);
}

TEST_F(QtUiTest, ClosingTheWindowCountsAsCancel) {
  auto box = Progress().Open("test-box");
  box->SetText("title", "close me");
  QDialog* window = Window("close me");
  ASSERT_TRUE(window);
  window->close();
  EXPECT_TRUE(box->CancelRequested());
  EXPECT_TRUE(window->isVisible());  // only its owner closes it
}

// On the GUI thread (a batch runner computing in its own window) calls run
// directly and let events through, so a click arrives while the job runs.
TEST_F(QtUiTest, OnTheGuiThreadCallsRunDirectlyAndEventsFlow) {
  auto box = Progress().Open("test-box");
  box->SetText("title", "direct");
  box->SetBarPosition("bar", 70);
  QDialog* window = Window("direct");
  ASSERT_TRUE(window);
  EXPECT_EQ(window->findChild<QProgressBar*>("bar")->value(), 70);
  QTimer::singleShot(0, [window] { window->findChild<QPushButton*>("cancel")->click(); });
  EXPECT_TRUE(box->CancelRequested());
  Answering answering(MsgAnswer::Yes);
  EXPECT_EQ(ShowMessage("stop?", "c", MsgButtons::YesNo, MsgIcon::Question), MsgAnswer::Yes);
  box.reset();
  EXPECT_EQ(Window("direct"), nullptr);
}

// Enter presses the default button: Yes of a YesNo question, No of a NoYes
// one, whose careful answer is to stop.
TEST_F(QtUiTest, EnterAnswersTheQuestionsDefault) {
  for (auto [buttons, expected] : {std::pair{MsgButtons::YesNo, MsgAnswer::Yes},
                                   std::pair{MsgButtons::NoYes, MsgAnswer::No}}) {
    SCOPED_TRACE(static_cast<int>(buttons));
    bool bothShown = false;
    QTimer enter;
    QObject::connect(&enter, &QTimer::timeout, [&] {
      QMessageBox* question = Question();
      if (!question) return;
      enter.stop();
      bothShown = question->button(QMessageBox::Yes) && question->button(QMessageBox::No);
      QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      QCoreApplication::sendEvent(question, &press);
    });
    enter.start(5);
    EXPECT_EQ(ShowMessage("go on?", "c", buttons, MsgIcon::Question), expected);
    EXPECT_TRUE(bothShown);
    EXPECT_EQ(DefaultAnswer(buttons), expected);  // also what a box nobody answers gives
  }
}

TEST_F(QtUiTest, BoxWithoutTemplateGrowsItsRows) {
  auto box = Progress().Open("plain");
  box->SetText("title", "plain");
  box->SetText("stage", "等深線を作成中");
  box->SetRange(0, 10);
  box->SetPosition(5);
  QDialog* window = Window("plain");
  ASSERT_TRUE(window);
  EXPECT_EQ(window->findChild<QLabel*>("stage")->text(), "等深線を作成中");
  QProgressBar* bar = window->findChild<QProgressBar*>();
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->maximum(), 10);
  EXPECT_EQ(bar->value(), 5);
  // Its button read "Cancel" among Japanese texts.
  EXPECT_EQ(window->findChild<QPushButton*>("cancel")->text(), "キャンセル");
}

TEST_F(QtUiTest, InstallingPutsNumbersBackToTheCLocale) {
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "no decimal-comma locale here";
  InstallQtUi();
  EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
}

}  // namespace
}  // namespace brel

namespace brel {
namespace {

// Without the translation the suite's questions would carry English buttons
// among Japanese texts.
TEST(QtJapaneseTranslation, StandardButtonsOfQuestionsReadInJapanese) {
  TestApp<QApplication>();
  ASSERT_TRUE(InstallQtJapaneseTranslation()) << "qtbase_ja.qm missing (qt6-translations-l10n)";
  QMessageBox box(QMessageBox::Question, "確認", "保存しますか?", QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  const struct {
    QMessageBox::StandardButton button;
    const char* japanese;
  } cases[] = {{QMessageBox::Yes, "はい"}, {QMessageBox::No, "いいえ"}, {QMessageBox::Cancel, "キャンセル"}};
  for (const auto& c : cases) EXPECT_TRUE(box.button(c.button)->text().startsWith(QString::fromUtf8(c.japanese))) << box.button(c.button)->text().toStdString();
}

}  // namespace
}  // namespace brel
