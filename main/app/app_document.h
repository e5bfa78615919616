// One open project: the document and the views (child windows) showing it. The
// document lives while at least one of its views does. The one-writer rule is
// the document's own (OneWriter); this keeps its lock fresh while it is open.
#pragma once

#include <QString>
#include <QTimer>

#include <filesystem>
#include <vector>

#include "main/model/document.h"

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

  // The drawing or table last read into the project (empty when none), and
  // every one read into it while it was open.
  const std::filesystem::path& ImportedFrom() const { return importedFrom_; }
  const std::vector<std::filesystem::path>& Inputs() const { return inputs_; }
  void SetImportedFrom(const std::filesystem::path& file) {
    importedFrom_ = file;
    inputs_.push_back(file);
  }

  // Every view's window title follows the document's (with ":n" when several
  // show it, and "(読み取り専用)" while it is read-only).
  void UpdateTitles();

 private:
  CBrel_WinDoc doc_;
  std::vector<CBrel_WinView*> views_;
  int untitledNumber_ = 1;
  std::filesystem::path importedFrom_;
  std::vector<std::filesystem::path> inputs_;
  QTimer lockRefresh_;
};
