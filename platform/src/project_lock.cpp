#include "platform/project_lock.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <ctime>
#include <sstream>
#include <utility>

#include "platform/files.h"
#include "platform/src/lock_files.h"

namespace fs = std::filesystem;

namespace brel {
namespace {

constexpr std::size_t kRecordLimit = 4096;

std::string ThisHost() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return "?";
  return name;
}

std::string ThisUser() {
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_name) return pw->pw_name;
  if (const char* user = std::getenv("USER")) return user;
  return "?";
}

std::string Now() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char text[32] = {};
  std::strftime(text, sizeof text, "%Y/%m/%d %H:%M:%S", &local);
  return text;
}

// Lines "key=value"; unknown keys and a cut record are ignored.
ProjectHolder ReadRecord(int fd) {
  ProjectHolder holder;
  std::istringstream lines(ReadHead(fd, kRecordLimit));
  for (std::string line; std::getline(lines, line);) {
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    if (key == "user") holder.user = value;
    else if (key == "host") holder.host = value;
    else if (key == "since") holder.since = value;
    else if (key == "pid") holder.pid = std::strtoll(value.c_str(), nullptr, 10);
  }
  return holder;
}

bool WriteRecord(int fd) {
  const std::string record = "user=" + ThisUser() + "\nhost=" + ThisHost() + "\npid=" + std::to_string(::getpid()) +
                             "\nsince=" + Now() + "\n";
  if (::ftruncate(fd, 0) != 0) return false;
  return ::pwrite(fd, record.data(), record.size(), 0) == static_cast<ssize_t>(record.size());
}

bool ProcessExists(long long pid) {
  if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return false;
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// Judged by this machine's clock either way (see kStaleAfter).
bool RecentlyRefreshed(int fd) {
  struct stat st{};
  if (::fstat(fd, &st) != 0) return false;
  const auto age = std::chrono::system_clock::now() - std::chrono::system_clock::from_time_t(st.st_mtime);
  return age < ProjectLock::kStaleAfter && age > -ProjectLock::kStaleAfter;
}

// What the advisory lock said about the file: held by another open, free, or
// not to be tested (a share without locks).
enum class LockTest { kHeld, kFree, kUnknown };

// Whether a holder is there. A lock of another open holds. Where the lock is
// free, only another machine's fresh record still holds (a share whose locks
// that machine does not see); this machine's locks are always seen. Where locks
// cannot be tested, the record alone decides: a process of this machine that
// exists, or another machine's record refreshed lately.
bool Held(LockTest test, const ProjectHolder& record, int fd) {
  switch (test) {
    case LockTest::kHeld:
      return true;
    case LockTest::kFree:
      return !record.host.empty() && record.host != ThisHost() && RecentlyRefreshed(fd);
    case LockTest::kUnknown:
      break;
  }
  if (record.host.empty()) return false;
  if (record.host == ThisHost()) return ProcessExists(record.pid);
  return RecentlyRefreshed(fd);
}

// Tests the lock without taking it, on a file open read-only.
LockTest TestLock(int fd) {
  struct flock whole{};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  if (::fcntl(fd, F_OFD_GETLK, &whole) != 0) return LockTest::kUnknown;
  return whole.l_type == F_UNLCK ? LockTest::kFree : LockTest::kHeld;
}

// Whether `file` still names the open file: a holder that let go removed it,
// and a lock on the removed file would hold nothing.
bool StillNamed(int fd, const fs::path& file) {
  struct stat open{}, named{};
  return ::fstat(fd, &open) == 0 && ::lstat(file.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
         open.st_ino == named.st_ino;
}

LockObstacle::Kind KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return LockObstacle::Kind::kDirectory;
  if (S_ISFIFO(mode)) return LockObstacle::Kind::kPipe;
  if (S_ISLNK(mode)) return LockObstacle::Kind::kSymlink;
  return LockObstacle::Kind::kOtherFile;
}

// A lock file of this user may be read and written by whoever may read and
// write its folder, so that the other users of a shared folder can test the
// lock, and take it over once its holder is gone. The group bits are the
// folder's group's where the file can be given that group; else they give no
// more than the folder gives everyone.
void OpenToTheFoldersUsers(int fd, const fs::path& file) {
  struct stat folder{}, own{};
  if (::stat(file.parent_path().c_str(), &folder) != 0 || ::fstat(fd, &own) != 0 || own.st_uid != ::geteuid())
    return;
  const mode_t others = folder.st_mode & (S_IROTH | S_IWOTH);
  const bool foldersGroup = own.st_gid == folder.st_gid || ::fchown(fd, static_cast<uid_t>(-1), folder.st_gid) == 0;
  const mode_t group = foldersGroup ? folder.st_mode & (S_IRGRP | S_IWGRP) : others << 3;
  ::fchmod(fd, S_IRUSR | S_IWUSR | group | others);
}

}  // namespace

ProjectLock::ProjectLock(ProjectLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), file_(std::move(other.file_)) {}

ProjectLock& ProjectLock::operator=(ProjectLock&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = std::exchange(other.fd_, -1);
    file_ = std::move(other.file_);
  }
  return *this;
}

fs::path ProjectLock::LockFileOf(const fs::path& project) { return fs::path(BaseName(project)).concat(".lck"); }

bool ProjectLock::Holds(const fs::path& project) const {
  return fd_ >= 0 && LockFileOf(fs::absolute(project).lexically_normal()) == file_;
}

ProjectLock::Outcome ProjectLock::Take(const fs::path& project, ProjectHolder* holder, LockObstacle* obstacle) {
  Release();
  const fs::path file = LockFileOf(fs::absolute(project).lexically_normal());
  const auto unmarkable = [&](LockObstacle::Kind kind, std::string owner = {}, int error = 0) {
    if (obstacle) *obstacle = LockObstacle{kind, file, std::move(owner), error};
    return Outcome::kUnmarkable;
  };
  const auto held = [&](int fd, const ProjectHolder& record) {
    ::close(fd);
    if (holder) *holder = record;
    return Outcome::kHeld;
  };
  // What stands under the name, where a regular file could not be opened.
  const auto inTheWay = [&](int error) {
    struct stat named{};
    if (::lstat(file.c_str(), &named) == 0 && !S_ISREG(named.st_mode)) return unmarkable(KindOf(named.st_mode));
    return unmarkable(LockObstacle::Kind::kCannotOpen, {}, error);
  };
  // A holder letting go between our open and our lock removes the file: try again
  // on the one the name gives then.
  for (int attempt = 0; attempt < 8; ++attempt) {
    struct stat st{};
    if (::lstat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return unmarkable(KindOf(st.st_mode));
    int fd = OpenLockFile(file, O_RDWR | O_CREAT | O_EXCL);
    if (fd < 0) {
      if (errno != EEXIST) return unmarkable(LockObstacle::Kind::kFolderNotWritable, {}, errno);
      fd = OpenLockFile(file, O_RDWR);
    }
    if (fd < 0) {
      const int error = errno;
      if (error == ENOENT) continue;
      if (error != EACCES && error != EPERM && error != EROFS) return inTheWay(error);
      // A lock file this user may not write: its lock and record are still
      // looked at, so that its holder keeps this program out.
      fd = OpenLockFile(file, O_RDONLY);
      if (fd < 0) {
        const int readError = errno;
        if (readError == ENOENT) continue;
        if (readError != EACCES) return inTheWay(readError);
        return unmarkable(LockObstacle::Kind::kUnreadable,
                          ::lstat(file.c_str(), &st) == 0 ? UserName(st.st_uid) : std::string());
      }
      if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return unmarkable(KindOf(st.st_mode));
      }
      const ProjectHolder record = ReadRecord(fd);
      if (Held(TestLock(fd), record, fd)) return held(fd, record);
      ::close(fd);
      if (error == EROFS) return unmarkable(LockObstacle::Kind::kFolderNotWritable, {}, error);
      return unmarkable(LockObstacle::Kind::kNotWritable, UserName(st.st_uid));
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      return unmarkable(KindOf(st.st_mode));
    }
    // An open-file-description lock: held by this open, not by the process, so
    // a second window of this program conflicts with the first as another
    // program does.
    struct flock whole{};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    const bool locked = ::fcntl(fd, F_OFD_SETLK, &whole) == 0;
    const int lockError = errno;
    if (locked && !StillNamed(fd, file)) {
      ::close(fd);
      continue;
    }
    const LockTest test = locked                                           ? LockTest::kFree
                          : lockError == EAGAIN || lockError == EACCES ? LockTest::kHeld
                                                                         : LockTest::kUnknown;
    const ProjectHolder record = ReadRecord(fd);
    if (Held(test, record, fd)) return held(fd, record);
    OpenToTheFoldersUsers(fd, file);
    if (!WriteRecord(fd)) {
      const int error = errno;
      ::close(fd);
      return unmarkable(LockObstacle::Kind::kCannotOpen, {}, error);
    }
    fd_ = fd;
    file_ = file;
    return Outcome::kTaken;
  }
  return unmarkable(LockObstacle::Kind::kCannotOpen, {}, EBUSY);
}

void ProjectLock::Release() {
  if (fd_ < 0) return;
  // Removed while still locked, so that nobody takes over a file that is going.
  if (StillNamed(fd_, file_) && ::unlink(file_.c_str()) != 0) {
    // A folder that keeps each user's files from the others (the sticky bit)
    // keeps another user's stale file this program took over: emptied, it holds
    // nothing. Should even that fail, the record names this process, which
    // holds nothing once it is gone.
    [[maybe_unused]] const int emptied = ::ftruncate(fd_, 0);
  }
  ::close(fd_);
  fd_ = -1;
  file_.clear();
}

void ProjectLock::Refresh() const {
  if (fd_ >= 0) ::futimens(fd_, nullptr);
}

namespace {

// The reasons a user can act on in their words, the others as the system names them.
std::string ErrorText(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return "書き込みが許されていません";
    case EROFS:
      return "読み取り専用の場所です";
    case ENOSPC:
    case EDQUOT:
      return "空き容量がありません";
    default:
      return std::strerror(error);
  }
}

}  // namespace

std::string DescribeObstacle(const LockObstacle& obstacle) {
  const std::string file = obstacle.file.string();
  const std::string there = "ロックファイルの名前 " + file + " に";
  switch (obstacle.kind) {
    case LockObstacle::Kind::kNone:
      return {};
    case LockObstacle::Kind::kFolderNotWritable:
      return "フォルダー " + obstacle.file.parent_path().string() + " にはロックファイル（" +
             obstacle.file.filename().string() + "）を作成できません（" + ErrorText(obstacle.error) + "）。";
    case LockObstacle::Kind::kDirectory:
      return there + "フォルダーがあります。";
    case LockObstacle::Kind::kPipe:
      return there + "名前付きパイプがあります。";
    case LockObstacle::Kind::kSymlink:
      return there + "シンボリックリンクがあります。";
    case LockObstacle::Kind::kOtherFile:
      return there + "通常のファイルではないもの（デバイスなど）があります。";
    case LockObstacle::Kind::kNotWritable:
      return "ロックファイル " + file + " は " + obstacle.owner +
             " のもので、この使用者には書き込めません。開いているプログラムはありません。";
    case LockObstacle::Kind::kUnreadable:
      return "ロックファイル " + file + " は " + obstacle.owner +
             " のもので、この使用者には読めないため、他のプログラムが開いているかどうか確かめられません。";
    case LockObstacle::Kind::kCannotOpen:
      return "ロックファイル " + file + " を使えません（" + ErrorText(obstacle.error) + "）。";
  }
  return {};
}

}  // namespace brel
