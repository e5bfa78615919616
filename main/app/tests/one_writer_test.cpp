// Two programs on one project, as the window shows it: the second is told at
// open and may only read it.

#include <sys/stat.h>

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "main/app/tests/app_support.h"
#include "main/model/document.h"
#include "platform/project_lock.h"
#include "platform/qt/qt_ui.h"

namespace {

std::string Bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

QString ShownTitle(CBrel_WinView& view) { return view.parentWidget()->windowTitle(); }

struct OneWriterTest : AppTest {
  // Opens `project` and answers No to the one question, whether to open it
  // read-only: nothing opens. Returns the question.
  brel::ScriptedUi::Message DeclineToOpen(const std::filesystem::path& project) {
    const std::size_t before = ui->messages().size();
    ui->Answer(brel::MsgAnswer::No);
    EXPECT_EQ(frame().OpenDocument(project), nullptr);
    EXPECT_EQ(ui->messages().size(), before + 1);
    const brel::ScriptedUi::Message told = ui->messages().back();
    EXPECT_EQ(told.caption, "ファイルオープン");
    EXPECT_EQ(told.buttons, brel::MsgButtons::YesNo);
    return told;
  }
};

TEST_F(OneWriterTest, AProjectAnotherProgramHoldsOpensOnlyReadOnlyAndOnlyWhenTheUserSaysSo) {
  const std::filesystem::path sample = CopySample(scratch);
  brel::ProjectLock otherProgram;
  ASSERT_EQ(otherProgram.Take(sample), brel::ProjectLock::Outcome::kTaken);
  Start();
  const std::size_t startup = ui->messages().size();  // what start-up itself reported

  const brel::ScriptedUi::Message told = DeclineToOpen(sample);
  ASSERT_EQ(ui->messages().size(), startup + 1);
  EXPECT_NE(told.text.find(sample.string() + " は他のプログラムが開いています。"), std::string::npos) << told.text;
  EXPECT_NE(told.text.find("プロセス番号：" + std::to_string(::getpid())), std::string::npos) << told.text;
  EXPECT_NE(told.text.find("読み取り専用で開きますか？"), std::string::npos);
  EXPECT_EQ(frame().Views().size(), 1u);  // the untitled one only

  ui->Answer(brel::MsgAnswer::Yes);
  CBrel_WinView* view = frame().OpenDocument(sample);
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->doc().ReadOnly());
  EXPECT_EQ(ShownTitle(*view), QStringLiteral("harbour.zvk (読み取り専用)"));
  // The wave computation writes the data set beside the project and the project.
  Settle();
  EXPECT_FALSE(frame().Action("WaveComputation")->isEnabled());
  EXPECT_TRUE(frame().Action("DepthComputation")->isEnabled());

  // Save keeps its hands off the file: it says why and offers Save As (cancelled).
  const std::string before = Bytes(sample);
  view->doc().SetModifiedFlag();
  ui->Answer(brel::MsgAnswer::Ok);
  frame().RunCommand("FileSave");
  EXPECT_EQ(ui->messages().back().text, sample.string() + " は読み取り専用で開いています。名前を付けて保存してください。");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(asked[0].save);
  EXPECT_EQ(Bytes(sample), before);

  // Save As onto the held project itself is refused; under a name of its own
  // the project becomes this program's and writable.
  chosenFiles.push_back(QString::fromStdString(sample.string()));
  ui->Answer(brel::MsgAnswer::Ok);
  frame().RunCommand("FileSaveAs");
  EXPECT_EQ(ui->messages().back().text, sample.string() + " は他のプログラムが開いているため、この名前では保存できません。");
  EXPECT_EQ(Bytes(sample), before);
  EXPECT_TRUE(view->doc().ReadOnly());

  const std::filesystem::path own = scratch / "mine.zvk";
  chosenFiles.push_back(QString::fromStdString(own.string()));
  frame().RunCommand("FileSaveAs");
  EXPECT_FALSE(view->doc().ReadOnly());
  EXPECT_EQ(ShownTitle(*view), QStringLiteral("mine.zvk"));
  Settle();
  EXPECT_TRUE(frame().Action("WaveComputation")->isEnabled());
  brel::ProjectLock third;
  EXPECT_EQ(third.Take(own), brel::ProjectLock::Outcome::kHeld);
}

TEST_F(AppTest, ClosingTheProjectLetsItGo) {
  const std::filesystem::path sample = CopySample(scratch);
  Start({QString::fromStdString(sample.string())});
  EXPECT_TRUE(std::filesystem::exists(scratch / "harbour.lck"));
  brel::ProjectLock other;
  EXPECT_EQ(other.Take(sample), brel::ProjectLock::Outcome::kHeld);
  frame().RunCommand("FileClose");
  Settle();
  EXPECT_TRUE(frame().Views().empty());
  EXPECT_FALSE(std::filesystem::exists(scratch / "harbour.lck"));
  EXPECT_EQ(other.Take(sample), brel::ProjectLock::Outcome::kTaken);
}

// Where no lock can be kept for a project (its lock file's name taken by a
// folder, a named pipe or a symbolic link), opening it says so and offers it
// read-only, in every window that tries. It used to open writable with no
// question, twice over.
TEST_F(OneWriterTest, AProjectWhoseLockCannotBeKeptIsOfferedReadOnly) {
  const std::filesystem::path sample = CopySample(scratch);
  const std::filesystem::path lock = scratch / "harbour.lck";
  struct Case {
    const char* what;
    std::function<void()> plant;
    const char* described;
  } cases[] = {
      {"a folder", [&] { std::filesystem::create_directory(lock); }, "にフォルダーがあります。"},
      {"a named pipe", [&] { ASSERT_EQ(::mkfifo(lock.c_str(), 0666), 0); }, "に名前付きパイプがあります。"},
      {"a symbolic link", [&] { std::filesystem::create_symlink(scratch / "harbour.zvk", lock); },
       "にシンボリックリンクがあります。"},
  };
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.plant();
    const brel::ScriptedUi::Message told = DeclineToOpen(sample);
    EXPECT_EQ(told.text, sample.string() +
                             " はロックファイルを使えないため、他のプログラムが同時に書き込むのを防げません。\n\n"
                             "ロックファイルの名前 " +
                             lock.string() + " " + c.described +
                             "\n\n読み取り専用で開きますか？\n（上書き保存はできません。名前を付けて保存はできます。）");

    ui->Answer(brel::MsgAnswer::Yes);
    CBrel_WinView* view = frame().OpenDocument(sample);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->doc().ReadOnly());
    EXPECT_EQ(ShownTitle(*view), QStringLiteral("harbour.zvk (読み取り専用)"));
    // A second program is asked as well.
    CBrel_WinDoc second(app->state().document);
    ui->Answer(brel::MsgAnswer::No);
    EXPECT_EQ(second.Open(sample), CBrel_WinDoc::OpenOutcome::kDeclined);
    EXPECT_EQ(ui->messages().back().text, told.text);

    // Save As under a name whose lock cannot be kept either is refused.
    const std::filesystem::path other = scratch / "other.zvk";
    std::filesystem::create_directory(scratch / "other.lck");
    chosenFiles.push_back(QString::fromStdString(other.string()));
    ui->Answer(brel::MsgAnswer::Ok);
    frame().RunCommand("FileSaveAs");
    EXPECT_EQ(ui->messages().back().text, other.string() +
                                              " はロックファイルを使えないため、この名前では保存できません。\n\n"
                                              "ロックファイルの名前 " +
                                              (scratch / "other.lck").string() + " にフォルダーがあります。");
    EXPECT_FALSE(std::filesystem::exists(other));
    EXPECT_TRUE(view->doc().ReadOnly());
    std::filesystem::remove(scratch / "other.lck");

    frame().RunCommand("FileClose");
    Settle();
    std::filesystem::remove(lock);
  }
}

// Declining the read-only offer for the project named on the command line
// leaves the program open with no project, as a declined 開く does. The
// program used to end at once.
TEST_F(AppTest, DecliningReadOnlyAtStartUpKeepsTheProgramOpen) {
  const std::filesystem::path sample = CopySample(scratch);
  brel::ProjectLock otherProgram;
  ASSERT_EQ(otherProgram.Take(sample), brel::ProjectLock::Outcome::kTaken);
  ui->Answer(brel::MsgAnswer::No);
  Start({QString::fromStdString(sample.string())});
  EXPECT_EQ(ui->messages().front().caption, "ファイルオープン");
  EXPECT_TRUE(frame().Views().empty());
  EXPECT_TRUE(frame().isVisible());
  // The program goes on: 開く works.
  otherProgram.Release();
  chosenFiles.push_back(QString::fromStdString(sample.string()));
  frame().RunCommand("FileOpen");
  ASSERT_EQ(frame().Views().size(), 1u);
  EXPECT_FALSE(frame().Views().front()->doc().ReadOnly());
}

// A second program started on a project another holds asks whether to open
// it read-only, and waits for the answer however long it takes: early starts
// were seen to open it read-only while the question had been up a tenth of a
// second, and later ones to close it after 0.2 s with nobody answering. The
// question is hidden twice here by something that is not the user: it comes
// back, and is still up after 2 s. On いいえ it opens nothing. The question here
// is the desktop's own box.
TEST_F(AppTest, ASecondProgramOnAHeldProjectWaitsForTheAnswerAndOnNoOpensNothing) {
  const std::filesystem::path sample = CopySample(scratch);
  brel::ProjectLock otherProgram;
  ASSERT_EQ(otherProgram.Take(sample), brel::ProjectLock::Outcome::kTaken);
  brel::InstallQtUi();
  QStringList asked;
  bool openedEarly = false, upAfterTwoSeconds = false;
  QTimer look;
  int looks = 0;
  QObject::connect(&look, &QTimer::timeout, [&] {
    auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!question) return;
    if (!question->text().contains(QStringLiteral("読み取り専用で開きますか？"))) {
      question->buttons().front()->click();  // what start-up itself reports
      return;
    }
    // The box stays up, the project unopened, until it is answered: 100 looks
    // of 20 ms, well beyond the 0.3 s seen.
    openedEarly = openedEarly || (app && !app->frame().Views().empty());
    // Hidden twice, with no button pressed.
    if (++looks == 10 || looks == 20) question->hide();
    if (looks < 100) return;
    upAfterTwoSeconds = question->isVisible();
    asked << question->text();
    question->button(QMessageBox::No)->click();
  });
  look.start(20);
  app = std::make_unique<CBrel_WinApp>();
  const bool started = app->InitInstance({QString::fromStdString(sample.string())}, false);
  look.stop();
  Settle();
  brel::UninstallQtUi();
  brel::SetMessageService(ui.get());
  brel::SetProgressService(ui.get());
  EXPECT_TRUE(started);
  ASSERT_EQ(asked.size(), 1);
  EXPECT_TRUE(asked[0].contains(QStringLiteral("読み取り専用で開きますか？")));
  EXPECT_GE(looks, 100);
  EXPECT_TRUE(upAfterTwoSeconds);
  EXPECT_FALSE(openedEarly);
  EXPECT_TRUE(frame().Views().empty());
  EXPECT_TRUE(frame().isVisible());
}

}  // namespace
