#include "platform/calc_flag.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <gtest/gtest.h>

#include "platform/files.h"

namespace fs = std::filesystem;

namespace brel {
namespace {

fs::path Scratch() {
  const fs::path dir = fs::temp_directory_path() / ("brel-calcflag-" + std::to_string(::getpid()) + "-" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

void Write(const fs::path& file, const std::string& bytes) {
  auto staged = StagedFile::Write(file, bytes);
  ASSERT_TRUE(staged && staged->Commit());
}

// A process that has ended, as a killed run's owner is: its number, this boot.
std::string DeadOwner() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  const std::string self = CalcFlagOwnerRecord();
  return std::to_string(child) + self.substr(self.find(' '));
}

// After a killed run CALC.DAT held "1" with no lock, and every program but the
// solver refused for ever; a missing file (a fresh start-up directory) was refused
// as well. The lock says busy, and where there is none the run's owner: a "1"
// whose owner is gone is cleared by a program about to start a run, which is
// told whose run it was; a reader that starts nothing leaves it.
TEST(JudgeCalcFlagTest, TheLockOrALivingOwnerSaysBusy) {
  const std::string dead = DeadOwner();
  const std::string deadPid = dead.substr(0, dead.find(' '));
  struct Case {
    const char* name;
    std::string content;  // empty: no file
    bool locked;
    CalcFlagState state;
    std::string runningName, afterwards;
    std::string note;  // to the program about to start a run
  };
  const std::string cleared = "CALC.DAT は計算【harbour】";
  const std::string killed = "の計算中のままでしたが、その計算は強制終了などで終わっています。\n"
                             "計算中の印を消しました。【harbour】の結果は計算し直してください。";
  const Case cases[] = {
      {"idle", "0\r\n", false, CalcFlagState::Idle, "", "0\r\n", ""},
      {"killed run of an earlier version (no owner)", "1\r\nharbour\r\n", false, CalcFlagState::Idle, "", "0\r\n",
       cleared + killed},
      {"killed run", "1\r\nharbour\r\n" + dead + "\r\n", false, CalcFlagState::Idle, "", "0\r\n",
       cleared + "（プロセス番号 " + deadPid + "）" + killed},
      {"run of another boot", "1\r\nharbour\r\n1 another-boot 5\r\n", false, CalcFlagState::Idle, "", "0\r\n",
       cleared + "（プロセス番号 1）" + killed},
      {"missing file", "", false, CalcFlagState::Idle, "", "0\r\n", ""},
      {"run holding the lock", "1\r\nharbour  \r\n", true, CalcFlagState::Running, "harbour", "1\r\nharbour  \r\n", ""},
      {"run still marking the file", "0\r\n", true, CalcFlagState::Running, "", "0\r\n", ""},
      // Where the lock is not kept, the owner still running holds the file.
      {"living owner without the lock", "1\r\nharbour\r\n" + CalcFlagOwnerRecord() + "\r\n", false,
       CalcFlagState::Running, "harbour", "1\r\nharbour\r\n" + CalcFlagOwnerRecord() + "\r\n", ""},
  };
  for (const Case& c : cases) {
    for (const bool starting : {false, true}) {
      SCOPED_TRACE(::testing::Message() << c.name << (starting ? ", starting a run" : ", reading"));
      const fs::path dir = Scratch();
      const fs::path file = dir / "CALC.DAT";
      if (!c.content.empty()) Write(file, c.content);
      int fd = -1;
      if (c.locked) {
        fd = open(file.c_str(), O_RDWR);
        ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
      }
      std::string name = "unchanged", note;
      EXPECT_EQ(JudgeCalcFlag(dir, name, starting ? &note : nullptr), c.state);
      if (c.state == CalcFlagState::Running) {
        EXPECT_EQ(name, c.runningName);
      }
      if (fd >= 0) close(fd);
      const bool clears = !c.note.empty();
      EXPECT_EQ(note, starting ? c.note : "");
      EXPECT_EQ(ReadFileBytes(file).value_or("(none)"), clears && !starting ? c.content : c.afterwards);
      fs::remove_all(dir);
    }
  }
}

// CALC.DAT was opened through a link (its target became "0\r\n"); a named pipe
// or a folder under its name was taken for a file that could not be opened,
// with no word of what stood there. None is opened, and the message says what
// stands there; the link's target is untouched.
TEST(JudgeCalcFlagTest, ALinkOrAnotherThingThatIsNoFileIsNeverOpenedAndIsNamed) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& flag, const fs::path& outside)> plant;
    std::string why;
  } cases[] = {
      {"a link to another file", [](const fs::path& flag, const fs::path& outside) { fs::create_symlink(outside, flag); },
       "\nシンボリックリンクです。CALC.DAT はリンクの先には書きません。リンクを削除してください（次の計算のときに作り直します）。"},
      {"a dangling link", [](const fs::path& flag, const fs::path& outside) {
         fs::create_symlink(outside.string() + ".none", flag);
       }, "\nシンボリックリンクです。CALC.DAT はリンクの先には書きません。リンクを削除してください（次の計算のときに作り直します）。"},
      {"a named pipe", [](const fs::path& flag, const fs::path&) { ASSERT_EQ(::mkfifo(flag.c_str(), 0600), 0); },
       "\n通常のファイルではありません（フォルダーや名前付きパイプなど）。中身を確かめて、別の名前に移すか削除してください。"},
      {"a folder", [](const fs::path& flag, const fs::path&) { fs::create_directory(flag); },
       "\n通常のファイルではありません（フォルダーや名前付きパイプなど）。中身を確かめて、別の名前に移すか削除してください。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = Scratch(), outside = dir / "victim";
    Write(outside, "1\r\nthe victim's file\r\n");
    c.plant(dir / "CALC.DAT", outside);
    std::string name, note;
    EXPECT_EQ(JudgeCalcFlag(dir, name, &note), CalcFlagState::CannotOpen);
    EXPECT_EQ(OpenCalcFlag(dir), -1);
    EXPECT_EQ(CalcFlagOpenFailure(dir), (dir / "CALC.DAT").string() + " がオープンできません" + c.why);
    EXPECT_EQ(ReadFileBytes(outside).value_or(""), "1\r\nthe victim's file\r\n");
    EXPECT_FALSE(fs::exists(dir / "victim.none"));
    fs::remove_all(dir);
  }
}

// A "1" naming a live process of another user, which holds no lock, blocked
// every run with "現在【harbour】を計算中です" and no word of which process it
// was or how to clear it. The note names the process (number, program, user)
// and says how to clear the flag.
TEST(JudgeCalcFlagTest, ALiveOwnerWithoutTheLockIsNamedWithHowToClearIt) {
  const bool asOther = ::geteuid() == 0;  // root runs it as another user
  int channel[2];
  ASSERT_EQ(::pipe(channel), 0);
  const pid_t owner = ::fork();
  if (owner == 0) {
    ::close(channel[0]);
    ::prctl(PR_SET_NAME, "harbour-run");
    if (asOther && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
    const std::string record = CalcFlagOwnerRecord();
    if (::write(channel[1], record.data(), record.size()) != static_cast<ssize_t>(record.size())) ::_exit(1);
    ::close(channel[1]);
    for (;;) ::pause();
  }
  ::close(channel[1]);
  char record[256] = {};
  ASSERT_GT(::read(channel[0], record, sizeof record - 1), 0);
  ::close(channel[0]);
  const fs::path dir = Scratch(), flag = dir / "CALC.DAT";
  Write(flag, "1\r\nharbour\r\n" + std::string(record) + "\r\n");
  std::string name, cleared, note;
  EXPECT_EQ(JudgeCalcFlag(dir, name, &cleared, &note), CalcFlagState::Running);
  EXPECT_EQ(name, "harbour");
  EXPECT_EQ(cleared, "");
  const passwd* user = ::getpwuid(asOther ? 65534 : ::geteuid());
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(note, flag.string() + " は プロセス " + std::to_string(owner) + "（プログラム harbour-run、使用者 " + user->pw_name +
                      "）が計算中と書いたものですが、そのプロセスは計算中のロックを持っていません。\n"
                      "そのプロセスが計算をしていないことを確かめてから、そのプロセスを終了させるか、" +
                      flag.string() + " を削除してください（次の計算のときに作り直します）。");
  // Once the owner has gone the flag is a killed run's: cleared for a start.
  ::kill(owner, SIGKILL);
  ::waitpid(owner, nullptr, 0);
  note.clear();
  EXPECT_EQ(JudgeCalcFlag(dir, name, &cleared, &note), CalcFlagState::Idle);
  EXPECT_EQ(note, "");
  EXPECT_NE(cleared, "");
  EXPECT_EQ(ReadFileBytes(flag).value_or(""), "0\r\n");
  fs::remove_all(dir);
}

TEST(JudgeCalcFlagTest, AStartupDirectoryThatIsNotThereCannotBeOpenedAndIsNamed) {
  const fs::path scratch = Scratch(), dir = scratch / "gone";
  std::string name;
  EXPECT_EQ(JudgeCalcFlag(dir, name), CalcFlagState::CannotOpen);
  EXPECT_EQ(CalcFlagOpenFailure(dir), (dir / "CALC.DAT").string() + " がオープンできません");
  fs::remove_all(scratch);
}

}  // namespace
}  // namespace brel
