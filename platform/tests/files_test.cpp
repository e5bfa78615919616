#include "platform/files.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace fs = std::filesystem;

namespace brel {
namespace {

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("brel-files-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  void Touch(const std::string& name, const std::string& content = "") {
    std::ofstream(dir_ / name, std::ios::binary) << content;
  }
  std::string Read(const std::string& name) {
    std::ifstream in(dir_ / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path dir_;
};

TEST_F(FilesTest, CaseInsensitiveLookupPrefersExactMatch) {
  Touch("X.CAL");
  auto found = FindFileNoCase(dir_, "x.cal");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->filename(), "X.CAL");
  Touch("x.cal");
  EXPECT_EQ(FindFileNoCase(dir_, "x.cal")->filename(), "x.cal");
  EXPECT_FALSE(FindFileNoCase(dir_, "y.cal"));
  EXPECT_EQ(ResolveNoCase(dir_ / "y.kka"), dir_ / "y.kka");
}

TEST_F(FilesTest, AtomicWriteReplacesOnSuccess) {
  Touch("p.zvk", "old");
  ASSERT_TRUE(WriteFileAtomically(dir_ / "p.zvk", [](std::ostream& o) { o << "new"; return true; }));
  EXPECT_EQ(Read("p.zvk"), "new");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(FilesTest, AtomicWriteThatFailsHalfWayLeavesTheOldFile) {
  Touch("p.zvk", "old");
  std::string error;
  bool ok = WriteFileAtomically(dir_ / "p.zvk", [](std::ostream& o) {
    o << "half";
    o.setstate(std::ios::badbit);  // the stream breaks mid-way
    return true;
  }, &error);
  EXPECT_FALSE(ok);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(Read("p.zvk"), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);

  EXPECT_FALSE(WriteFileAtomically(dir_ / "p.zvk", [](std::ostream& o) { o << "x"; return false; }));
  EXPECT_EQ(Read("p.zvk"), "old");
}

TEST_F(FilesTest, AtomicWriteIntoMissingDirectoryFails) {
  EXPECT_FALSE(WriteFileAtomically(dir_ / "no" / "p.zvk", [](std::ostream&) { return true; }));
}

TEST_F(FilesTest, StartupDirectoryComesFromTheEnvironmentAndIsCreated) {
  const char* old = std::getenv("BREL_HOME");
  std::string saved = old ? old : "";
  setenv("BREL_HOME", (dir_ / "home").c_str(), 1);
  EXPECT_EQ(StartupDirectory(), dir_ / "home");
  EXPECT_TRUE(fs::is_directory(dir_ / "home"));
  if (old) setenv("BREL_HOME", saved.c_str(), 1); else unsetenv("BREL_HOME");
}

TEST(BaseNameTest, DotInFolderIsNoExtension) {
  EXPECT_EQ(BaseName("/data/v1.2/harbour.zvk"), fs::path("/data/v1.2/harbour"));
  EXPECT_EQ(BaseName("/data/v1.2/harbour"), fs::path("/data/v1.2/harbour"));
}

}  // namespace
}  // namespace brel
