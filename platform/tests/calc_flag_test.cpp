#include "platform/calc_flag.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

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

TEST(JudgeCalcFlagTest, AStartupDirectoryThatIsNotThereCannotBeOpenedAndIsNamed) {
  const fs::path scratch = Scratch(), dir = scratch / "gone";
  std::string name;
  EXPECT_EQ(JudgeCalcFlag(dir, name), CalcFlagState::CannotOpen);
  EXPECT_EQ(CalcFlagOpenFailure(dir), (dir / "CALC.DAT").string() + " がオープンできません");
  fs::remove_all(scratch);
}

}  // namespace
}  // namespace brel
