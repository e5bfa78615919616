#include "main/model/project_lock.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <ctime>
#include <sstream>
#include <utility>

#include "platform/files.h"

namespace fs = std::filesystem;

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
  std::string bytes(kRecordLimit, '\0');
  const ssize_t n = ::pread(fd, bytes.data(), bytes.size(), 0);
  bytes.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  ProjectHolder holder;
  std::istringstream lines(bytes);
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

bool RecentlyRefreshed(int fd) {
  struct stat st{};
  if (::fstat(fd, &st) != 0) return false;
  const auto age = std::chrono::system_clock::now() - std::chrono::system_clock::from_time_t(st.st_mtime);
  return age < ProjectLock::kStaleAfter;
}

// Whether a record still stands for a holder that is there, judged without the
// advisory lock: a process of this machine that exists, or another machine's
// record refreshed lately.
bool RecordHolds(const ProjectHolder& holder, int fd) {
  if (holder.host.empty()) return false;
  if (holder.host == ThisHost()) return ProcessExists(holder.pid);
  return RecentlyRefreshed(fd);
}

// Whether `file` still names the open file: a holder that let go removed it,
// and a lock on the removed file would hold nothing.
bool StillNamed(int fd, const fs::path& file) {
  struct stat open{}, named{};
  return ::fstat(fd, &open) == 0 && ::lstat(file.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
         open.st_ino == named.st_ino;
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

fs::path ProjectLock::LockFileOf(const fs::path& project) { return fs::path(brel::BaseName(project)).concat(".lck"); }

bool ProjectLock::Holds(const fs::path& project) const {
  return fd_ >= 0 && LockFileOf(fs::absolute(project).lexically_normal()) == file_;
}

ProjectLock::Outcome ProjectLock::Take(const fs::path& project, ProjectHolder* holder) {
  Release();
  const fs::path file = LockFileOf(fs::absolute(project).lexically_normal());
  // A holder letting go between our open and our lock removes the file: try again
  // on the one the name gives then.
  for (int attempt = 0; attempt < 8; ++attempt) {
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
    if (fd < 0) return Outcome::kUnmarkable;
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      return Outcome::kUnmarkable;
    }
    // An open-file-description lock: held by this open, not by the process, so
    // a second window of this program conflicts with the first as another
    // program does.
    struct flock whole{};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    const bool locked = ::fcntl(fd, F_OFD_SETLK, &whole) == 0;
    const int lockError = errno;
    const ProjectHolder record = ReadRecord(fd);
    bool held = false;
    if (locked) {
      if (!StillNamed(fd, file)) {
        ::close(fd);
        continue;
      }
      // A share whose locks other machines do not see: a fresh record of another
      // machine still holds.
      held = !record.host.empty() && record.host != ThisHost() && RecordHolds(record, fd);
    } else {
      held = lockError == EAGAIN || lockError == EACCES || RecordHolds(record, fd);
    }
    if (held) {
      ::close(fd);
      if (holder) *holder = record;
      return Outcome::kHeld;
    }
    if (!WriteRecord(fd)) {
      ::close(fd);
      return Outcome::kUnmarkable;
    }
    fd_ = fd;
    file_ = file;
    return Outcome::kTaken;
  }
  return Outcome::kUnmarkable;
}

void ProjectLock::Release() {
  if (fd_ < 0) return;
  // Removed while still locked, so that nobody takes over a file that is going.
  if (StillNamed(fd_, file_)) ::unlink(file_.c_str());
  ::close(fd_);
  fd_ = -1;
  file_.clear();
}

void ProjectLock::Refresh() const {
  if (fd_ >= 0) ::futimens(fd_, nullptr);
}

std::optional<FileStamp> StampOf(const fs::path& file) {
  struct stat st{};
  if (::stat(file.c_str(), &st) != 0) return std::nullopt;
  return FileStamp{static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino),
                   static_cast<long long>(st.st_size), static_cast<long long>(st.st_mtim.tv_sec),
                   static_cast<long long>(st.st_mtim.tv_nsec)};
}
