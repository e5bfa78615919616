#include "platform/project_lock.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>

namespace fs = std::filesystem;

namespace brel {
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

  // In a child: user `uid` from now on (root may switch; this user's own uid
  // switches nothing), with the usual umask.
  static void BecomeUser(uid_t uid) {
    ::umask(022);
    if (uid != ::geteuid() && (::setgroups(0, nullptr) != 0 || ::setgid(uid) != 0 || ::setuid(uid) != 0)) ::_exit(2);
  }

  // Forks a child as user `uid` that runs `body` and sends back what it
  // returns; with `stay` the child then waits to be killed (End), else it ends.
  template <class Result>
  static std::pair<pid_t, Result> Fork(uid_t uid, const std::function<Result()>& body, bool stay) {
    int channel[2];
    EXPECT_EQ(::pipe(channel), 0);
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(channel[0]);
      BecomeUser(uid);
      const Result result = body();
      if (::write(channel[1], &result, sizeof result) != sizeof result) ::_exit(1);
      while (stay) ::pause();
      ::_exit(0);
    }
    ::close(channel[1]);
    Result result{};
    EXPECT_EQ(::read(channel[0], &result, sizeof result), static_cast<ssize_t>(sizeof result));
    ::close(channel[0]);
    return {child, result};
  }

  // A child as user `uid` that keeps what `hold` took until it is killed.
  static pid_t Holder(uid_t uid, const std::function<bool()>& hold) {
    const auto [child, ok] = Fork<char>(uid, [&] { return hold() ? 'y' : 'n'; }, true);
    EXPECT_EQ(ok, 'y');
    return child;
  }
  static void End(pid_t child) {
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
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
  const fs::path project = project_;
  const pid_t child = Holder(::geteuid(), [project] {
    static ProjectLock held;  // lives until the child is killed
    return held.Take(project) == ProjectLock::Outcome::kTaken;
  });

  ProjectLock lock;
  ProjectHolder holder;
  EXPECT_EQ(lock.Take(project_, &holder), ProjectLock::Outcome::kHeld);
  EXPECT_EQ(holder.pid, child);
  End(child);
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
      // Ages are judged by this machine's clock: a record dated ahead of it
      // held until its time came, an hour and more.
      {"another machine, dated a minute ahead of this clock", "elsewhere.example", 4242, std::chrono::seconds(-60),
       ProjectLock::Outcome::kHeld},
      {"another machine, dated an hour ahead of this clock", "elsewhere.example", 4242, std::chrono::seconds(-3600),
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

// Whatever stands under the lock file's name instead of a lock file, nothing is
// followed, created elsewhere or waited on, and the caller learns what is in the
// way. Such a lock used to lapse without a word: the project opened writable.
TEST_F(ProjectLockTest, WhereNoLockCanBeKeptTheObstacleIsNamed) {
  const fs::path lock = dir_ / "port.lck";
  const fs::path target = dir_ / "elsewhere.txt";
  std::ofstream(target) << "keep";
  struct Case {
    const char* what;
    std::function<void()> plant;
    LockObstacle::Kind kind;
    const char* described;
  } cases[] = {
      {"a symbolic link to a file", [&] { fs::create_symlink(target, lock); }, LockObstacle::Kind::kSymlink,
       "にシンボリックリンクがあります。"},
      {"a dangling symbolic link", [&] { fs::create_symlink(dir_ / "nothing", lock); }, LockObstacle::Kind::kSymlink,
       "にシンボリックリンクがあります。"},
      {"a folder", [&] { fs::create_directory(lock); }, LockObstacle::Kind::kDirectory, "にフォルダーがあります。"},
      {"a named pipe", [&] { ASSERT_EQ(::mkfifo(lock.c_str(), 0666), 0); }, LockObstacle::Kind::kPipe,
       "に名前付きパイプがあります。"},
      {"a socket",
       [&] {
         const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         std::snprintf(address.sun_path, sizeof address.sun_path, "%s", lock.c_str());
         ASSERT_EQ(::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
         ::close(s);
       },
       LockObstacle::Kind::kOtherFile, "に通常のファイルではないもの（デバイスなど）があります。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.plant();
    // Every window that tries learns it, not only the first.
    for (int window = 0; window < 2; ++window) {
      ProjectLock taker;
      LockObstacle obstacle;
      EXPECT_EQ(taker.Take(project_, nullptr, &obstacle), ProjectLock::Outcome::kUnmarkable);
      EXPECT_FALSE(taker.Holds());
      EXPECT_EQ(obstacle.kind, c.kind);
      EXPECT_EQ(obstacle.file, lock);
      EXPECT_EQ(DescribeObstacle(obstacle), "ロックファイルの名前 " + lock.string() + " " + c.described);
    }
    std::ifstream in(target);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep");
    fs::remove(lock);
  }
  EXPECT_FALSE(fs::exists(dir_ / "nothing"));  // the dangling link was not followed
}

// Whoever may write in the folder may write the lock file, whatever this user's
// umask: another user of a shared folder tests the lock read-write and takes a
// stale one over. It was made with the umask's 0644, and another user's window
// then opened the project writable with no question.
TEST_F(ProjectLockTest, TheLockFileIsWritableForTheFoldersUsers) {
  const mode_t umaskBefore = ::umask(022);
  struct Case {
    mode_t folder, lock;
  } cases[] = {{0777, 0666}, {01777, 0666}, {0775, 0664}, {0755, 0644}, {0700, 0600}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    ASSERT_EQ(::chmod(dir_.c_str(), c.folder), 0);
    ProjectLock lock;
    ASSERT_EQ(lock.Take(project_), ProjectLock::Outcome::kTaken);
    struct stat st{};
    ASSERT_EQ(::stat((dir_ / "port.lck").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.lock);
  }
  // A stale lock file of this user's, left with the umask's permissions.
  ::chmod(dir_.c_str(), 0777);
  std::ofstream(dir_ / "port.lck") << "user=me\n";
  ::chmod((dir_ / "port.lck").c_str(), 0644);
  ProjectLock lock;
  ASSERT_EQ(lock.Take(project_), ProjectLock::Outcome::kTaken);
  struct stat st{};
  ASSERT_EQ(::stat((dir_ / "port.lck").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0666u);
  ::umask(umaskBefore);
}

// Users of one shared folder, as children of this test that switch to users of
// their own (only root may switch; a child of this user's switches nothing).
class TwoUsersTest : public ProjectLockTest {
 protected:
  static constexpr uid_t kFirst = 64201, kSecond = 64202;
  static constexpr const char* kNeedsRoot = "switching to a second user needs root";

  void SetUp() override { ASSERT_EQ(::chmod(dir_.c_str(), 0777), 0); }

  // What a child saw.
  struct Seen {
    int outcome = -1;
    int kind = -1;
    long long pid = 0;
    char owner[32] = {};
    char described[512] = {};
  };

  // Runs `body` in a child as user `uid` (umask 022) and returns what it saw.
  static Seen As(uid_t uid, const std::function<Seen()>& body) {
    const auto [child, seen] = Fork<Seen>(uid, body, false);
    ::waitpid(child, nullptr, 0);
    return seen;
  }

  // The second user tries to take the project.
  Seen Try(uid_t uid) const {
    const fs::path project = project_;
    return As(uid, [project] {
      ProjectLock lock;
      ProjectHolder holder;
      LockObstacle obstacle;
      Seen seen;
      seen.outcome = static_cast<int>(lock.Take(project, &holder, &obstacle));
      seen.kind = static_cast<int>(obstacle.kind);
      seen.pid = holder.pid;
      std::snprintf(seen.owner, sizeof seen.owner, "%s", obstacle.owner.c_str());
      std::snprintf(seen.described, sizeof seen.described, "%s", DescribeObstacle(obstacle).c_str());
      return seen;
    });
  }
  static int Outcome(ProjectLock::Outcome outcome) { return static_cast<int>(outcome); }
  static int Kind(LockObstacle::Kind kind) { return static_cast<int>(kind); }

  // A lock file of the first user's with `mode`, as an older program left it;
  // `locked`: a program of the first user still holds its lock.
  pid_t PlantFirstUsersLockFile(mode_t mode, bool locked) const {
    const fs::path file = dir_ / "port.lck";
    return Holder(kFirst, [file, mode, locked] {
      const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_EXCL, mode);
      if (fd < 0 || ::fchmod(fd, mode) != 0) return false;
      const std::string record = "user=first\nhost=" + ThisHost() + "\npid=" + std::to_string(::getpid()) + "\n";
      if (::write(fd, record.data(), record.size()) != static_cast<ssize_t>(record.size())) return false;
      struct flock whole{};
      whole.l_type = F_WRLCK;
      whole.l_whence = SEEK_SET;
      return !locked || ::fcntl(fd, F_OFD_SETLK, &whole) == 0;
    });
  }
};

// The second user is kept out while the first holds the project, and takes it
// over once the first is gone. The second user's window used to open it writable
// with no question: the lock file was the first user's 0644.
TEST_F(TwoUsersTest, AnotherUsersLockHoldsAndItsStaleLockIsTakenOver) {
  if (::geteuid() != 0) GTEST_SKIP() << kNeedsRoot;
  for (mode_t folder : {0777, 01777}) {
    SCOPED_TRACE(folder);
    ASSERT_EQ(::chmod(dir_.c_str(), folder), 0);
    const fs::path project = project_;
    const pid_t first = Holder(kFirst, [project] {
      static ProjectLock held;  // lives until the child is killed
      return held.Take(project) == ProjectLock::Outcome::kTaken;
    });
    const Seen kept = Try(kSecond);
    EXPECT_EQ(kept.outcome, Outcome(ProjectLock::Outcome::kHeld));
    EXPECT_EQ(kept.pid, first);
    End(first);

    // The first user's stale lock file: the second user takes it over and lets
    // go; in a folder that keeps the first user's file there it holds nothing.
    EXPECT_EQ(Try(kSecond).outcome, Outcome(ProjectLock::Outcome::kTaken));
    EXPECT_EQ(Try(kFirst).outcome, Outcome(ProjectLock::Outcome::kTaken));
    fs::remove(dir_ / "port.lck");
  }
}

// A lock file of another user's that this user may not write (an older
// program's 0644, or 0600): its lock is still tested, read-only. Where nobody
// holds it, or it cannot even be read, no lock can be kept, and the caller is
// told whose file is in the way.
TEST_F(TwoUsersTest, AnotherUsersLockFileThisUserMayNotWrite) {
  if (::geteuid() != 0) GTEST_SKIP() << kNeedsRoot;
  struct Case {
    const char* what;
    mode_t mode;
    bool locked;
    ProjectLock::Outcome outcome;
    LockObstacle::Kind kind;
  } cases[] = {
      {"0644, held", 0644, true, ProjectLock::Outcome::kHeld, LockObstacle::Kind::kNone},
      {"0644, left behind", 0644, false, ProjectLock::Outcome::kUnmarkable, LockObstacle::Kind::kNotWritable},
      {"0600, held", 0600, true, ProjectLock::Outcome::kUnmarkable, LockObstacle::Kind::kUnreadable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const pid_t first = PlantFirstUsersLockFile(c.mode, c.locked);
    const Seen seen = Try(kSecond);
    EXPECT_EQ(seen.outcome, Outcome(c.outcome));
    EXPECT_EQ(seen.kind, Kind(c.kind));
    if (c.outcome == ProjectLock::Outcome::kHeld) {
      EXPECT_EQ(seen.pid, first);
    } else {
      EXPECT_EQ(std::string(seen.owner), "uid 64201");
    }
    End(first);
    fs::remove(dir_ / "port.lck");
  }
  LockObstacle obstacle{LockObstacle::Kind::kNotWritable, dir_ / "port.lck", "someone"};
  EXPECT_EQ(DescribeObstacle(obstacle), "ロックファイル " + (dir_ / "port.lck").string() +
                                            " は someone のもので、この使用者には書き込めません。開いているプログラムはありません。");
}

// A folder its user may not write into holds no lock file, and says so. Root
// may write anywhere: the folder is tried as another user then.
TEST_F(TwoUsersTest, AFolderNobodyMayWriteIntoIsNamed) {
  ASSERT_EQ(::chmod(dir_.c_str(), 0555), 0);
  const bool root = ::geteuid() == 0;
  if (!root && ::access(dir_.c_str(), W_OK) == 0) GTEST_SKIP() << "permissions do not apply to this user";
  const Seen seen = Try(root ? kSecond : ::geteuid());
  EXPECT_EQ(seen.outcome, Outcome(ProjectLock::Outcome::kUnmarkable));
  EXPECT_EQ(seen.kind, Kind(LockObstacle::Kind::kFolderNotWritable));
  EXPECT_EQ(std::string(seen.described),
            "フォルダー " + dir_.string() + " にはロックファイル（port.lck）を作成できません（書き込みが許されていません）。");
}

}  // namespace
}  // namespace brel
