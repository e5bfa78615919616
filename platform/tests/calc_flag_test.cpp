#include "platform/calc_flag.h"

#include <fcntl.h>
#include <sys/file.h>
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

// After a killed run CALC.DAT held "1" with no lock, and every program but the
// solver refused for ever; a missing file (a fresh start-up directory) was refused
// as well. The lock alone says busy.
TEST(JudgeCalcFlagTest, TheLockNotTheTextSaysBusy) {
  struct Case {
    const char* name;
    const char* content;  // nullptr: no file
    bool locked;
    CalcFlagState state;
    std::string runningName, afterwards;
  };
  const Case cases[] = {
      {"idle", "0\r\n", false, CalcFlagState::Idle, "", "0\r\n"},
      {"stale busy marker of a killed run", "1\r\nharbour\r\n", false, CalcFlagState::Idle, "", "0\r\n"},
      {"missing file", nullptr, false, CalcFlagState::Idle, "", "0\r\n"},
      {"run holding the lock", "1\r\nharbour  \r\n", true, CalcFlagState::Running, "harbour", "1\r\nharbour  \r\n"},
      {"run still marking the file", "0\r\n", true, CalcFlagState::Running, "", "0\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = Scratch();
    const fs::path file = dir / "CALC.DAT";
    if (c.content) Write(file, c.content);
    int fd = -1;
    if (c.locked) {
      fd = open(file.c_str(), O_RDWR);
      ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    }
    std::string name = "unchanged";
    EXPECT_EQ(JudgeCalcFlag(dir, name), c.state);
    if (c.state == CalcFlagState::Running) {
      EXPECT_EQ(name, c.runningName);
    }
    if (fd >= 0) close(fd);
    EXPECT_EQ(ReadFileBytes(file).value_or("(none)"), c.afterwards);
    fs::remove_all(dir);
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
