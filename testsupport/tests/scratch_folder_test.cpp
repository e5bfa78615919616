#include "testsupport/scratch_folder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace brel::testing {
namespace {

namespace fs = std::filesystem;

// Benchmarks used fixed names in /tmp and fuzz runs left a folder a process
// behind: each folder is now a fresh private one, gone with its contents.
TEST(ScratchFolder, EachIsFreshAndPrivateAndGoesWithEverythingInIt) {
  fs::path first, second;
  {
    ScratchFolder a("brel-scratch-test"), b("brel-scratch-test");
    first = a.path();
    second = b.path();
    EXPECT_NE(first, second);
    EXPECT_EQ(first.parent_path(), fs::temp_directory_path());
    EXPECT_EQ(fs::status(first).permissions() & fs::perms::all, fs::perms::owner_all);
    fs::create_directories(a / "deeper");
    std::ofstream(a / "deeper" / "file.txt") << "x";
    std::ofstream(b / "file.txt") << "y";
  }
  EXPECT_FALSE(fs::exists(first));
  EXPECT_FALSE(fs::exists(second));
}

}  // namespace
}  // namespace brel::testing
