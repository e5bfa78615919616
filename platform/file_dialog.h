// The file dialogs the programs show: "save as" with one filter. A program
// installs its backend at start-up (the Qt one with the other user services);
// without one, the headless backend answers every dialog as cancelled, since
// nobody is there to choose a file.
//
// Text is UTF-8; the calls belong on the user-interface thread.
#pragma once

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace brel {

struct SaveFileRequest {
  std::string title;
  std::string filterName;        // e.g. "Dxf Files (*.dxf)"
  std::string pattern;           // e.g. "*.dxf"
  std::string defaultExtension;  // added to a name typed without one, e.g. "dxf"
  std::string fileName;          // proposed name; may be empty
  std::filesystem::path folder;  // where the dialog opens; empty: the dialog's own choice
  bool confirmOverwrite = true;  // ask before an existing file is chosen
};

class FileDialogService {
 public:
  virtual ~FileDialogService() = default;
  // The chosen file, or nothing when the user cancelled.
  virtual std::optional<std::filesystem::path> SaveFile(const SaveFileRequest& request) = 0;
};

// Installs a backend; nullptr puts the headless one back. The caller keeps it
// alive while it is installed.
void SetFileDialogService(FileDialogService* service);
FileDialogService& FileDialogs();

// No window: every dialog is cancelled.
class HeadlessFileDialogs : public FileDialogService {
 public:
  std::optional<std::filesystem::path> SaveFile(const SaveFileRequest& request) override;
};

// For tests: each dialog takes the next queued answer (a path, or nothing for a
// cancel) and is recorded. A dialog with no queued answer is cancelled and
// counted as a problem. Installs itself on construction and puts the headless
// backend back on destruction.
class ScriptedFileDialogs : public FileDialogService {
 public:
  ScriptedFileDialogs();
  ~ScriptedFileDialogs() override;
  ScriptedFileDialogs(const ScriptedFileDialogs&) = delete;
  ScriptedFileDialogs& operator=(const ScriptedFileDialogs&) = delete;

  void Choose(std::filesystem::path file);
  void Cancel();

  std::optional<std::filesystem::path> SaveFile(const SaveFileRequest& request) override;

  const std::vector<SaveFileRequest>& requests() const { return requests_; }
  // Dialogs shown without an answer queued, and answers left over.
  int Problems() const { return unanswered_ + static_cast<int>(answers_.size()); }

 private:
  std::deque<std::optional<std::filesystem::path>> answers_;
  std::vector<SaveFileRequest> requests_;
  int unanswered_ = 0;
};

}  // namespace brel
