// One writer at a time on a project. While a document has its project open for
// writing it holds the project's lock (brel::ProjectLock); a project another
// program holds, or one whose lock cannot be kept, opens only read-only, and
// only when the user says so (a print, which writes nothing, opens read-only
// without a lock or a question); an overwrite asks first when someone else wrote
// the project file since the document last read or wrote it. What would write
// a read-only document's project is refused (MayWrite); Save As under a name
// of its own makes the document writable.
//
// The user is told and asked through the platform message service.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>

#include "main/model/file_stamp.h"
#include "platform/project_lock.h"

class OneWriter {
 public:
  // Another program holds the project, or no lock can be kept for it, and the
  // user chose to open it read-only.
  bool ReadOnly() const { return readOnly_; }
  // Whether the project may be written under `project`: always while writable;
  // while read-only, only under the name a Save As has claimed and is saving to.
  bool MayWrite(const std::filesystem::path& project) const {
    return !readOnly_ || (claimed_ && *claimed_ == project);
  }

  // At the opening of `project`: takes its lock. When another program holds it
  // the user is told who, and when no lock can be kept what is in the way; then
  // the user is asked whether to open it read-only. False: the user declined.
  bool ClaimToOpen(const std::filesystem::path& project);

  // At the opening of a project only to be read (a print): read-only whoever
  // holds it, with no lock and no question.
  void OpenToRead() { readOnly_ = true; }

  // Before `project` is overwritten, `seen` being the file as the document last
  // read or wrote it: true when the file is as seen (or gone), or the user says
  // to overwrite what someone else wrote since.
  static bool MayOverwrite(const std::filesystem::path& project, const std::optional<brel::FileStamp>& seen);

  // Save As under `project` through `save`: refused with a message while
  // another program holds that project or where no lock can be kept for it.
  // Once `save` has succeeded the document holds that project (the old name is
  // let go) and is writable.
  bool SaveAs(const std::filesystem::path& project, const std::function<bool()>& save);

  // Tells other machines the holder is still there; the program calls it every
  // brel::ProjectLock::kRefreshEvery (nothing happens while no lock is held).
  void Refresh() const { lock_.Refresh(); }

 private:
  brel::ProjectLock lock_;
  bool readOnly_ = false;
  std::optional<std::filesystem::path> claimed_;  // the name a Save As is saving to
};
