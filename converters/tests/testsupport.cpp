/*
 * Gives converter tests byte-exact file reading and writing, a directory entry count, and a fresh
 * scratch directory made current for one test, whose destructor returns to the directory that was
 * current before.
 */
#include "converters/tests/testsupport.h"
#include "testsupport/test_data.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace brel::conv::testing {

namespace fs = std::filesystem;

fs::path DataDir() { return brel::testing::TestDataDir(); }

std::string ReadBytes(const fs::path& path) {
  // Binary mode keeps "\r\n" line ends as written; a file that cannot be opened reads as an empty
  // string.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  // Opening truncates any existing file, so the file ends up holding exactly `bytes`.
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

int EntryCount(const fs::path& dir) {
  return static_cast<int>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

ScratchDir::ScratchDir() {
  // Run by hand, without the home ctest gives each program, it works in the temporary folder.
  const char* home = std::getenv("BREL_HOME");
  dir_ = (home ? fs::path(home) : fs::temp_directory_path()) /
         ::testing::UnitTest::GetInstance()->current_test_info()->name();
  // Clears what an earlier run of the same test left, so entry counts and old-file checks start
  // from an empty directory.
  fs::remove_all(dir_);
  fs::create_directories(dir_);
  previous_ = fs::current_path();
  fs::current_path(dir_);
}

ScratchDir::~ScratchDir() { fs::current_path(previous_); }

}  // namespace brel::conv::testing
