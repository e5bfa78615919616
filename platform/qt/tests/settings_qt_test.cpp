/*
 * Checks that settings opened from an INI file keep values across a reopening, keep groups apart,
 * fall back on missing or non-numeric entries, and leave plain INI text on disk. Scratch gives
 * each run its own file path.
 */
#include "platform/qt/settings_qt.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace {

std::filesystem::path Scratch() {
  // Naming the folder by process id keeps concurrent test runs from sharing one file; only the
  // folder is created here, not the file.
  const auto dir = std::filesystem::temp_directory_path() / ("settings_qt_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return dir / "Program.ini";
}

// Values survive a reopening, groups keep their keys apart, and what is missing
// or not a number falls back.
TEST(SettingsQtTest, ValuesRoundTripByGroupAndFallBack) {
  const auto file = Scratch();
  {
    auto s = brel::OpenIniSettings(file);
    s->SetValue("Recent File List", "File1", "/home/ユーザー/港.zvk");
    s->SetIntValue("Digitizer", "Baud", 9600);
    s->SetValue("Digitizer", "Parity", "E");
    s->SetValue("Digitizer", "StopBits", "two");
  }
  auto s = brel::OpenIniSettings(file);
  EXPECT_EQ(s->Value("Recent File List", "File1", {}), "/home/ユーザー/港.zvk");
  EXPECT_EQ(s->IntValue("Digitizer", "Baud", 1200), 9600);
  EXPECT_EQ(s->Value("Digitizer", "Parity", "N"), "E");
  // "two" is not a number, so the fallback 1 comes back.
  EXPECT_EQ(s->IntValue("Digitizer", "StopBits", 1), 1);
  EXPECT_EQ(s->IntValue("Digitizer", "DataBits", 8), 8);
  EXPECT_EQ(s->Value("Digitizer", "File1", "none"), "none");
  s->RemoveGroup("Recent File List");
  EXPECT_EQ(s->Value("Recent File List", "File1", "gone"), "gone");
  EXPECT_EQ(s->IntValue("Digitizer", "Baud", 1200), 9600);
  // Releasing the handle first means the file is read only after the settings object is gone.
  s.reset();
  std::stringstream text;
  text << std::ifstream(file).rdbuf();
  EXPECT_NE(text.str().find("[Digitizer]"), std::string::npos);  // an INI file other programs can read
  // Removes the whole process-named folder, not just the file.
  std::filesystem::remove_all(file.parent_path());
}

}  // namespace
