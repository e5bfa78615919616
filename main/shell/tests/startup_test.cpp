/*
 * Runs the start-up sequence against real files in the start-up directory and checks what it reads
 * and writes: the version text, the contour-text switch, the calc flag and the defaults file. The
 * fixture removes those four files before each test, and Put and Get write and read them as raw
 * bytes. Start builds a fresh ApplicationState and runs StartApplication, then ReadStartupFiles,
 * on it. The messages shown during start-up are read back from ui_.
 */
#include "main/shell/startup.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "main/shell/defaults_file.h"
#include "platform/files.h"
#include "platform/ui.h"

namespace {

namespace fs = std::filesystem;

class Startup : public testing::Test {
 protected:
  void SetUp() override {
    home_ = brel::StartupDirectory();
    // Each test starts with none of the four files, so it sees only the files it writes itself.
    for (const char* name : {kVersionFileName, kContourSwitchFileName, kCalcFlagFileName, kDefaultsFileName})
      fs::remove(home_ / name);
  }

  void Put(const char* name, const std::string& bytes) { std::ofstream(home_ / name, std::ios::binary) << bytes; }
  // A file that cannot be read shows as "<missing>", which no expected content equals.
  std::string Get(const char* name) { return brel::ReadFileBytes(home_ / name).value_or("<missing>"); }

  // Starts a fresh application and returns it.
  std::unique_ptr<ApplicationState> Start() {
    auto state = std::make_unique<ApplicationState>();
    StartApplication(*state);
    ReadStartupFiles(*state);
    return state;
  }

  fs::path home_;
  // gtest builds the fixture anew for each test, so the recorded messages are those of one test
  // only.
  brel::ScriptedUi ui_;
};

TEST_F(Startup, TakesEveryStartUpFileFromTheStartUpDirectory) {
  Put(kVersionFileName, "Ver 3.1.4\r\nsecond line\r\n");
  Put(kContourSwitchFileName, "1\n");
  // The calc flag holds "1" and a second line; start-up leaves only "0" and CR LF, dropping the
  // rest.
  Put(kCalcFlagFileName, "1\r\nharbour\r\n");
  CBrel_Inf defaults;
  CCalArea area;
  defaults.m_nPaperSize = 1;
  area.SetPitch(2.5);
  ASSERT_TRUE(WriteDefaultsFile(home_ / kDefaultsFileName, defaults, area));

  auto state = Start();
  EXPECT_EQ(state->document.startupDirectory, home_);
  // Only the first line of the version file is kept, without its CR LF; the version box puts its
  // prefix and a space before it.
  EXPECT_EQ(state->versionText, "Ver 3.1.4");
  EXPECT_EQ(VersionBoxText(*state), "ﾊﾞｰｼﾞｮﾝ Ver 3.1.4");
  EXPECT_EQ(state->document.contourTextSwitch, 1);
  EXPECT_EQ(state->document.startupDefaults.m_nPaperSize, 1);
  EXPECT_EQ(state->document.defaultArea.GetPitch(), 2.5);
  EXPECT_EQ(Get(kCalcFlagFileName), "0\r\n");
  EXPECT_TRUE(ui_.messages().empty());
}

TEST_F(Startup, MissingFilesGiveTheBuiltInsAndOneMessage) {
  auto state = Start();
  // With no files at all exactly one message appears, with the SYSVER caption and an OK button.
  ASSERT_EQ(ui_.messages().size(), 1u);
  EXPECT_EQ(ui_.messages()[0].text, "ﾊﾞｰｼﾞｮﾝが読み込めませんでした。");
  EXPECT_EQ(ui_.messages()[0].caption, "SYSVER");
  EXPECT_EQ(ui_.messages()[0].buttons, brel::MsgButtons::Ok);
  EXPECT_TRUE(state->versionText.empty());
  EXPECT_EQ(VersionBoxText(*state), "ﾊﾞｰｼﾞｮﾝ ");
  EXPECT_EQ(state->document.contourTextSwitch, 0);
  // The built-in defaults when the defaults file is absent: paper size 3 and an area rotation of
  // 270.
  EXPECT_EQ(state->document.startupDefaults.m_nPaperSize, 3);
  EXPECT_EQ(state->document.startupDefaults.m_dAreaRotation, 270.0);
  // The calc flag file is written as "0" even though it did not exist.
  EXPECT_EQ(Get(kCalcFlagFileName), "0\r\n");
  EXPECT_TRUE(ui_.Problems().empty());
}

TEST_F(Startup, VersionTextIsTheFirstLine) {
  struct Case {
    const char* what;
    std::string file, text;
  } cases[] = {
      {"without a line end at the end of the file", "2.0b", "2.0b"},
      {"with LF only", "R7\nnext", "R7"},
      {"an empty file", "", ""},
      {"a very long line is cut", std::string(2000, 'v') + "\r\n", std::string(1023, 'v')},
  };
  // The last case shows that the first line is held to 1023 bytes.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Put(kVersionFileName, c.file);
    EXPECT_EQ(Start()->versionText, c.text);
  }
  // A version file that exists, even an empty one, raises no message.
  EXPECT_TRUE(ui_.messages().empty());
}

TEST_F(Startup, ContourTextSwitch) {
  // The version file is put so that no start in the loop shows a message.
  Put(kVersionFileName, "1\r\n");
  struct Case {
    std::string file;
    int value;
  } cases[] = {
      {"1\r\n", 1}, {"0\r\n", 0}, {"", 0}, {"on\r\n", 0}, {" 7 files\r\n", 7}, {"-2", -2},
      // Kept in 16 bits, as the number has always been: large values wrap.
      {"32768", -32768}, {"65536", 0}, {"65537", 1}, {"99999", -31073},
  };
  // Worked wrap: 99999 − 65536 = 34463, which as a signed 16-bit value is 34463 − 65536 = −31073.
  // Leading blanks are skipped, reading stops at the first non-digit, and text with no digits
  // gives 0.
  for (const Case& c : cases) {
    SCOPED_TRACE("CNTSW \"" + c.file + "\"");
    Put(kContourSwitchFileName, c.file);
    EXPECT_EQ(Start()->document.contourTextSwitch, c.value);
  }
}

TEST_F(Startup, ARunningComputationKeepsItsCalcFlag) {
  Put(kCalcFlagFileName, "1\r\nharbour\r\n");
  // The test holds an exclusive non-blocking flock on the flag file, standing for a computation in
  // progress. While it is held, ResetCalcFlag fails and leaves the contents; once the descriptor
  // is closed, the reset succeeds.
  int fd = ::open((home_ / kCalcFlagFileName).c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  EXPECT_FALSE(ResetCalcFlag(home_));
  EXPECT_EQ(Get(kCalcFlagFileName), "1\r\nharbour\r\n");
  ::close(fd);
  EXPECT_TRUE(ResetCalcFlag(home_));
  EXPECT_EQ(Get(kCalcFlagFileName), "0\r\n");
}

// The start-up's "0" was written through a link under CALC.DAT: its target
// became "0\r\n". A link there is never followed, and nothing is written.
TEST_F(Startup, TheCalcFlagIsNeverWrittenThroughALink) {
  // The link's target is put beside the start-up directory, outside it, so it is removed here at
  // the end; SetUp removes only names inside the directory.
  const fs::path outside = home_.parent_path() / (home_.filename().string() + "-victim");
  std::ofstream(outside, std::ios::binary) << "the victim's file";
  fs::create_symlink(outside, home_ / kCalcFlagFileName);
  EXPECT_FALSE(ResetCalcFlag(home_));
  EXPECT_EQ(brel::ReadFileBytes(outside).value_or(""), "the victim's file");
  // The link itself is left in place.
  EXPECT_TRUE(fs::is_symlink(home_ / kCalcFlagFileName));
  fs::remove(outside);
}

TEST_F(Startup, TheDefaultsChangedDuringARunAreThereAtTheNextStart) {
  Put(kVersionFileName, "1\r\n");
  {
    // The first run ends in its own block, with its defaults saved by FinishApplication and its
    // state destroyed, before the second run reads them.
    auto first = Start();
    first->document.startupDefaults.m_nAverageMethod = 2;
    first->document.defaultArea.SetCountX(321);
    ASSERT_TRUE(FinishApplication(*first));
  }
  auto second = Start();
  EXPECT_EQ(second->document.startupDefaults.m_nAverageMethod, 2);
  EXPECT_EQ(second->document.defaultArea.GetCountX(), 321);
}

}  // namespace
