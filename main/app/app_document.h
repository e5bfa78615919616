// One open project: the document and the views (child windows) showing it. The
// document lives while at least one of its views does.
//
// One writer at a time: while the project is open for writing this program
// holds its lock (ProjectLock); a project another program holds, or one whose
// lock cannot be kept, opens only read-only, and a save asks before it
// overwrites a project file that someone else wrote since this document read or
// last wrote it.
#pragma once

#include <QString>
#include <QTimer>

#include <filesystem>
#include <memory>
#include <vector>

#include "main/model/document.h"
#include "main/model/project_lock.h"

class CBrel_WinView;

class AppDocument {
 public:
  explicit AppDocument(const DocumentContext& context);

  CBrel_WinDoc& doc() { return doc_; }
  const CBrel_WinDoc& doc() const { return doc_; }

  // The file name; for a project never saved "無題", or "無題2", "無題3", ...
  // when other untitled projects were open as it was made.
  QString Title() const;
  // Which untitled project this is (1 for "無題").
  int UntitledNumber() const { return untitledNumber_; }
  void SetUntitledNumber(int number) { untitledNumber_ = number; }
  std::filesystem::path Path() const { return doc_.SavedPath(); }

  const std::vector<CBrel_WinView*>& views() const { return views_; }
  void AddView(CBrel_WinView* view) { views_.push_back(view); }
  void RemoveView(CBrel_WinView* view) { std::erase(views_, view); }

  // Every view's window title follows the document's (with ":n" when several
  // show it, and "(読み取り専用)" while it is read-only).
  void UpdateTitles();

  enum class OpenOutcome {
    kOpened,
    kDeclined,  // the user did not want it read-only
    kFailed,    // it could not be read (a message has said why)
  };
  // Reads the project at `path` into this fresh document. When another program
  // holds it the user is told who, and when no lock can be kept for it what is
  // in the way; then the user is asked whether to open it read-only.
  OpenOutcome Open(const std::filesystem::path& path);
  // Saves under the document's own path; asks first when the file was written
  // by someone else since this document read or wrote it. Not for a read-only
  // or untitled document.
  bool Save();
  // Saves under `path` and takes that name (Save As). Refused with a message
  // while another program holds that project or where no lock can be kept for
  // it. A read-only document saved under a name of its own becomes writable.
  bool SaveAs(const std::filesystem::path& path);
  bool ReadOnly() const { return readOnly_; }

 private:

  CBrel_WinDoc doc_;
  std::vector<CBrel_WinView*> views_;
  int untitledNumber_ = 1;
  ProjectLock lock_;
  QTimer lockRefresh_;
  bool readOnly_ = false;
};
