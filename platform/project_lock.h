// One writer at a time on a project.
//
// While a window has a project open for writing, a lock file beside it (base +
// "lck") says who has it, and an advisory lock on that file, which the system
// drops however its holder ends, tells a second program that the holder is still
// there. Where a shared folder's file system keeps no locks between machines,
// the record decides: on this machine a process that is gone holds nothing, on
// another machine a record its holder has not refreshed for kStaleAfter holds
// nothing. A stale lock file is taken over, never waited on.
//
// Everyone who may write in the folder may write the lock file, so that another
// user of a shared folder can test the lock and take over a stale one. A lock
// file this user may not write (another user's, made by an older program) is
// still tested, read-only. Where no lock can be kept at all, Take says what is in
// the way, so the user can be told and offered the project read-only.
//
// A project file's stamp tells whether someone wrote it since this program last
// read or wrote it.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>

namespace brel {

struct ProjectHolder {
  std::string user;
  std::string host;
  long long pid = 0;
  std::string since;  // local time the project was opened, "YYYY/MM/DD HH:MM:SS"
};

// Why no lock can be kept for a project.
struct LockObstacle {
  enum class Kind {
    kNone,
    kFolderNotWritable,  // no lock file can be made or written in the folder (read-only folder or file system)
    kDirectory,          // a folder stands under the lock file's name
    kPipe,               // a named pipe stands there
    kSymlink,            // a symbolic link stands there (never followed)
    kOtherFile,          // a device or a socket stands there
    kNotWritable,        // a lock file nobody holds that this user may not write
    kUnreadable,         // a lock file this user may not even read: whether it is held cannot be told
    kCannotOpen,         // the lock file cannot be opened or written for another reason (`error`)
  };
  Kind kind = Kind::kNone;
  std::filesystem::path file;  // the lock file
  std::string owner;           // the user whose lock file it is (kNotWritable, kUnreadable)
  int error = 0;               // the system's error number (kCannotOpen)
};

// What is in the way, in the user's words (UTF-8), naming the file.
std::string DescribeObstacle(const LockObstacle& obstacle);

class ProjectLock {
 public:
  // The holder refreshes its record this often. A record from another machine
  // whose time lies further than kStaleAfter from this machine's clock, either
  // way, is taken for that of a holder that is gone: a time ahead of the clock
  // (another machine's wrong clock, a planted file) would otherwise hold for as
  // long as it is ahead.
  static constexpr std::chrono::seconds kRefreshEvery{60};
  static constexpr std::chrono::seconds kStaleAfter{300};

  enum class Outcome {
    kTaken,       // this object holds the project now
    kHeld,        // another program (or another window of this one) holds it
    kUnmarkable,  // no lock can be kept there, so nobody could be kept out (LockObstacle says why)
  };

  ProjectLock() = default;
  ~ProjectLock() { Release(); }
  ProjectLock(ProjectLock&& other) noexcept;
  ProjectLock& operator=(ProjectLock&& other) noexcept;
  ProjectLock(const ProjectLock&) = delete;
  ProjectLock& operator=(const ProjectLock&) = delete;

  // The lock file of a project: base + "lck" beside it.
  static std::filesystem::path LockFileOf(const std::filesystem::path& project);

  // Tries to hold `project` (anything held before is released first). On kHeld
  // `holder`, when given, receives the holder's record (empty fields when it
  // wrote none yet); on kUnmarkable `obstacle`, when given, what is in the way.
  Outcome Take(const std::filesystem::path& project, ProjectHolder* holder = nullptr,
               LockObstacle* obstacle = nullptr);
  bool Holds() const { return fd_ >= 0; }
  // Whether this object holds the lock of `project`.
  bool Holds(const std::filesystem::path& project) const;
  // Lets go: the lock file goes (where the folder keeps another user's file
  // from going, it is left empty, which holds nothing).
  void Release();
  // Tells other machines the holder is still there (every kRefreshEvery).
  void Refresh() const;

 private:
  int fd_ = -1;
  std::filesystem::path file_;
};

}  // namespace brel
