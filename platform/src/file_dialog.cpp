#include "platform/file_dialog.h"

#include <atomic>

namespace brel {
namespace {

HeadlessFileDialogs& Headless() {
  static HeadlessFileDialogs headless;
  return headless;
}

std::atomic<FileDialogService*> g_fileDialogs{nullptr};

}  // namespace

void SetFileDialogService(FileDialogService* service) { g_fileDialogs.store(service); }

FileDialogService& FileDialogs() {
  FileDialogService* s = g_fileDialogs.load();
  return s ? *s : Headless();
}

std::optional<std::filesystem::path> HeadlessFileDialogs::SaveFile(const SaveFileRequest&) { return std::nullopt; }

ScriptedFileDialogs::ScriptedFileDialogs() { SetFileDialogService(this); }

ScriptedFileDialogs::~ScriptedFileDialogs() { SetFileDialogService(nullptr); }

void ScriptedFileDialogs::Choose(std::filesystem::path file) { answers_.emplace_back(std::move(file)); }

void ScriptedFileDialogs::Cancel() { answers_.emplace_back(std::nullopt); }

std::optional<std::filesystem::path> ScriptedFileDialogs::SaveFile(const SaveFileRequest& request) {
  requests_.push_back(request);
  if (answers_.empty()) {
    ++unanswered_;
    return std::nullopt;
  }
  std::optional<std::filesystem::path> answer = std::move(answers_.front());
  answers_.pop_front();
  return answer;
}

}  // namespace brel
