#include "main/model/project_lock.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string ThisHost() {
  char name[256] = {};
  ::gethostname(name, sizeof name - 1);
  return name;
}

class ProjectLockTest : public ::testing::Test {
 protected:
  ProjectLockTest() {
    char pattern[] = "/tmp/project_lock_test_XXXXXX";
    dir_ = ::mkdtemp(pattern);
    project_ = dir_ / "port.zvk";
    std::ofstream(project_) << "project";
  }
  ~ProjectLockTest() override {
    ::chmod(dir_.c_str(), 0700);
    fs::remove_all(dir_);
  }

  // A lock file as a holder that kept no advisory lock left it.
  void WriteRecord(const std::string& host, long long pid, std::chrono::seconds age) const {
    const fs::path file = dir_ / "port.lck";
    std::ofstream(file) << "user=someone\nhost=" << host << "\npid=" << pid << "\nsince=2026/01/02 03:04:05\n";
    fs::last_write_time(file, fs::file_time_type::clock::now() - age);
  }

  fs::path dir_, project_;
};

TEST_F(ProjectLockTest, ASecondTakerIsToldWhoHoldsItUntilTheHolderLetsGo) {
  EXPECT_EQ(ProjectLock::LockFileOf(project_), dir_ / "port.lck");
  ProjectLock first;
  ASSERT_EQ(first.Take(project_), ProjectLock::Outcome::kTaken);
  EXPECT_TRUE(first.Holds(project_));
  EXPECT_FALSE(first.Holds(dir_ / "other.zvk"));
  EXPECT_TRUE(fs::exists(dir_ / "port.lck"));

  // A second window of this very program conflicts as another program would.
  ProjectLock second;
  ProjectHolder holder;
  EXPECT_EQ(second.Take(project_, &holder), ProjectLock::Outcome::kHeld);
  EXPECT_FALSE(second.Holds());
  EXPECT_EQ(holder.host, ThisHost());
  EXPECT_EQ(holder.pid, ::getpid());
  EXPECT_FALSE(holder.user.empty());
  EXPECT_EQ(holder.since.size(), 19u);

  first.Release();
  EXPECT_FALSE(fs::exists(dir_ / "port.lck"));
  EXPECT_EQ(second.Take(project_), ProjectLock::Outcome::kTaken);
  // Moving the lock keeps it held; the moved-from object lets go of nothing.
  ProjectLock moved = std::move(second);
  EXPECT_EQ(first.Take(project_), ProjectLock::Outcome::kHeld);
  EXPECT_TRUE(moved.Holds(project_));
}

// A holder killed outright never removes its lock file; the system drops its
// lock, and the next program takes the project over at once.
TEST_F(ProjectLockTest, TheLockOfAKilledHolderDoesNotBlock) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ProjectLock held;
    const char ok = held.Take(project_) == ProjectLock::Outcome::kTaken ? 'y' : 'n';
    if (::write(ready[1], &ok, 1) != 1) ::_exit(1);
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char ok = 0;
  ASSERT_EQ(::read(ready[0], &ok, 1), 1);
  ::close(ready[0]);
  ASSERT_EQ(ok, 'y');

  ProjectLock lock;
  ProjectHolder holder;
  EXPECT_EQ(lock.Take(project_, &holder), ProjectLock::Outcome::kHeld);
  EXPECT_EQ(holder.pid, child);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  EXPECT_TRUE(fs::exists(dir_ / "port.lck"));
  EXPECT_EQ(lock.Take(project_, &holder), ProjectLock::Outcome::kTaken);
}

// Lock files nobody holds a lock on, as on a share whose locks other machines
// do not see: another machine's record holds while its holder refreshes it.
TEST_F(ProjectLockTest, AnUnlockedRecordHoldsOnlyWhileAnotherMachineKeepsItFresh) {
  struct Case {
    const char* what;
    std::string host;
    long long pid;
    std::chrono::seconds age;
    ProjectLock::Outcome outcome;
  } cases[] = {
      {"another machine, refreshed a minute ago", "elsewhere.example", 4242, std::chrono::seconds(60),
       ProjectLock::Outcome::kHeld},
      {"another machine, not refreshed for ten minutes", "elsewhere.example", 4242, std::chrono::seconds(600),
       ProjectLock::Outcome::kTaken},
      // This machine's locks are always seen: an unlocked record is left over.
      {"this machine, a process that exists", ThisHost(), ::getppid(), std::chrono::seconds(0),
       ProjectLock::Outcome::kTaken},
      {"no record", "", 0, std::chrono::seconds(0), ProjectLock::Outcome::kTaken},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteRecord(c.host, c.pid, c.age);
    ProjectLock lock;
    ProjectHolder holder;
    EXPECT_EQ(lock.Take(project_, &holder), c.outcome);
    if (c.outcome == ProjectLock::Outcome::kHeld) {
      EXPECT_EQ(holder.host, c.host);
      EXPECT_EQ(holder.user, "someone");
      EXPECT_EQ(holder.since, "2026/01/02 03:04:05");
    }
  }
}

// Where no lock file can be kept the project is simply not marked: nothing is
// followed, created elsewhere or waited on.
TEST_F(ProjectLockTest, WhereNoLockFileCanBeKeptNothingIsMarked) {
  const fs::path target = dir_ / "elsewhere.txt";
  std::ofstream(target) << "keep";
  fs::create_symlink(target, dir_ / "port.lck");
  ProjectLock lock;
  EXPECT_EQ(lock.Take(project_), ProjectLock::Outcome::kUnmarkable);
  EXPECT_FALSE(lock.Holds());
  std::ifstream in(target);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep");

  fs::remove(dir_ / "port.lck");
  ASSERT_EQ(::mkfifo((dir_ / "port.lck").c_str(), 0600), 0);
  EXPECT_EQ(lock.Take(project_), ProjectLock::Outcome::kUnmarkable);

  fs::remove(dir_ / "port.lck");
  ::chmod(dir_.c_str(), 0500);
  if (::access(dir_.c_str(), W_OK) == 0) GTEST_SKIP() << "permissions do not apply to this user";
  EXPECT_EQ(lock.Take(project_), ProjectLock::Outcome::kUnmarkable);
}

TEST_F(ProjectLockTest, AReplacedFileHasANewStamp) {
  const std::optional<FileStamp> before = StampOf(project_);
  ASSERT_TRUE(before);
  EXPECT_EQ(StampOf(project_), before);
  // Same size, same time: a save that replaces the file still shows.
  const fs::path staged = dir_ / "staged";
  std::ofstream(staged) << "PROJECT";
  fs::last_write_time(staged, fs::last_write_time(project_));
  fs::rename(staged, project_);
  EXPECT_NE(StampOf(project_), before);
  EXPECT_FALSE(StampOf(dir_ / "missing.zvk"));
}

}  // namespace
