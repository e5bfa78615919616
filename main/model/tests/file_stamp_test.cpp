/*
 * Checks that StampOf gives the same stamp for an untouched file, a different stamp once the file
 * is replaced by a renamed copy with the same bytes and modification time, and no stamp for a
 * missing path.
 */
#include "main/model/file_stamp.h"

#include <gtest/gtest.h>

#include <fstream>

#include "testsupport/scratch_folder.h"

namespace fs = std::filesystem;

namespace brel {
namespace {

TEST(FileStampTest, AReplacedFileHasANewStamp) {
  const brel::testing::ScratchFolder dir("brel-stamp");
  const fs::path project = dir.path() / "port.zvk";
  std::ofstream(project) << "PROJECT";
  const std::optional<FileStamp> before = StampOf(project);
  ASSERT_TRUE(before);
  EXPECT_EQ(StampOf(project), before);
  // Same size, same time: a save that replaces the file still shows.
  const fs::path staged = dir.path() / "staged";
  std::ofstream(staged) << "PROJECT";
  fs::last_write_time(staged, fs::last_write_time(project));
  fs::rename(staged, project);
  EXPECT_NE(StampOf(project), before);
  EXPECT_FALSE(StampOf(dir.path() / "missing.zvk"));
}

}  // namespace
}  // namespace brel
