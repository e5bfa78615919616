/*
 * Checks the order in which ChooseTestDataDir picks the data folder: a non-empty variable, then an
 * existing build folder, else a runtime_error naming BREL_TEST_DATA.
 */
#include "testsupport/test_data.h"

#include <gtest/gtest.h>

namespace brel::testing {
namespace {

namespace fs = std::filesystem;

TEST(TestData, TheVariableWinsThenTheBuildFolderThenAMessageNamingTheVariable) {
  // The temporary folder exists, so it passes the is_directory check as a build folder.
  const fs::path built = fs::temp_directory_path();
  EXPECT_EQ(ChooseTestDataDir("/elsewhere/data", built), fs::path("/elsewhere/data"));
  EXPECT_EQ(ChooseTestDataDir(nullptr, built), built);
  EXPECT_EQ(ChooseTestDataDir("", built), built) << "an empty variable counts as unset";
  // An empty build path and a nonexistent one must both throw.
  for (const fs::path& missing : {fs::path(), built / "no such folder"}) {
    try {
      ChooseTestDataDir(nullptr, missing);
      ADD_FAILURE() << "no data folder, yet no error";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("BREL_TEST_DATA"), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace brel::testing
