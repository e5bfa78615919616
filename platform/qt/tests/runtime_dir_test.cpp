#include "platform/qt/runtime_dir.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "testsupport/scratch_folder.h"

namespace {

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// Without XDG_RUNTIME_DIR the program takes the folder Qt would fall back to,
// private to the user; a folder of that name that others can enter is not
// taken (Qt's own warning then says what is wrong); a value already set stays.
TEST(RuntimeDirTest, TakesThePrivateFallbackFolderOnlyWhenNoneIsSet) {
  brel::testing::ScratchFolder temp("runtime_dir_test");
  const std::string user = ::getpwuid(::geteuid())->pw_name;
  const std::filesystem::path expected = temp / ("runtime-" + user);
  ::setenv("TMPDIR", (temp.path().string() + "/").c_str(), 1);

  ::unsetenv("XDG_RUNTIME_DIR");
  brel::ProvideRuntimeDir();
  EXPECT_EQ(Env("XDG_RUNTIME_DIR"), expected.string());
  struct stat st {};
  ASSERT_EQ(::stat(expected.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  ::unsetenv("XDG_RUNTIME_DIR");
  ::chmod(expected.c_str(), 0755);
  brel::ProvideRuntimeDir();
  EXPECT_EQ(Env("XDG_RUNTIME_DIR"), "");

  ::setenv("XDG_RUNTIME_DIR", "/run/user/4242", 1);
  brel::ProvideRuntimeDir();
  EXPECT_EQ(Env("XDG_RUNTIME_DIR"), "/run/user/4242");
  ::unsetenv("TMPDIR");
}

}  // namespace
