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
// A project file's stamp tells whether someone wrote it since this program last
// read or wrote it.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

struct ProjectHolder {
  std::string user;
  std::string host;
  long long pid = 0;
  std::string since;  // local time the project was opened, "YYYY/MM/DD HH:MM:SS"
};

class ProjectLock {
 public:
  // The holder refreshes its record this often; a record from another machine
  // older than kStaleAfter is taken for that of a holder that is gone.
  static constexpr std::chrono::seconds kRefreshEvery{60};
  static constexpr std::chrono::seconds kStaleAfter{300};

  enum class Outcome {
    kTaken,       // this object holds the project now
    kHeld,        // another program (or another window of this one) holds it
    kUnmarkable,  // no lock file can be kept there (a read-only folder): nobody holds it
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
  // wrote none yet).
  Outcome Take(const std::filesystem::path& project, ProjectHolder* holder = nullptr);
  bool Holds() const { return fd_ >= 0; }
  // Whether this object holds the lock of `project`.
  bool Holds(const std::filesystem::path& project) const;
  // Lets go: the lock file goes.
  void Release();
  // Tells other machines the holder is still there (every kRefreshEvery).
  void Refresh() const;

 private:
  int fd_ = -1;
  std::filesystem::path file_;
};

// Identity and last change of a file: a save that replaces the file gives a new one.
struct FileStamp {
  unsigned long long device = 0, inode = 0;
  long long size = 0, modifiedSeconds = 0, modifiedNanoseconds = 0;
  bool operator==(const FileStamp&) const = default;
};
// Empty when the file does not exist (or cannot be looked at).
std::optional<FileStamp> StampOf(const std::filesystem::path& file);
