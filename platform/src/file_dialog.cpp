/*
 * Save dialogs go through one process-wide slot. ScriptedFileDialogs installs itself there while
 * it lives and records every request. It answers each SaveFile from a queue that Choose and Cancel
 * fill, first in first out. HeadlessFileDialogs answers every save as cancelled.
 */
#include "platform/file_dialog.h"

#include "platform/src/service_slot.h"

namespace brel {
namespace {

ServiceSlot<FileDialogService, HeadlessFileDialogs> g_fileDialogs;

}  // namespace

void SetFileDialogService(FileDialogService* service) { g_fileDialogs.Install(service); }

FileDialogService& FileDialogs() { return g_fileDialogs.Current(); }

std::optional<std::filesystem::path> HeadlessFileDialogs::SaveFile(const SaveFileRequest&) { return std::nullopt; }

ScriptedFileDialogs::ScriptedFileDialogs() { SetFileDialogService(this); }

ScriptedFileDialogs::~ScriptedFileDialogs() { SetFileDialogService(nullptr); }

void ScriptedFileDialogs::Choose(std::filesystem::path file) { answers_.emplace_back(std::move(file)); }

void ScriptedFileDialogs::Cancel() { answers_.emplace_back(std::nullopt); }

std::optional<std::filesystem::path> ScriptedFileDialogs::SaveFile(const SaveFileRequest& request) {
  requests_.push_back(request);
  // An empty queue counts the save as unanswered and reads as cancelled: after two Choose calls, a
  // third save is unanswered.
  if (answers_.empty()) {
    ++unanswered_;
    return std::nullopt;
  }
  std::optional<std::filesystem::path> answer = std::move(answers_.front());
  answers_.pop_front();
  return answer;
}

}  // namespace brel
