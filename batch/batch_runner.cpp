#include "batch/batch_runner.h"

#include <algorithm>
#include <optional>

#include "batch/data_set_check.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "solver/result_run.h"

namespace fs = std::filesystem;
using brel::MsgButtons;
using brel::MsgIcon;
using brel::ResultRun;

namespace {

const char* const kCaption = "波浪変形計算";
const char* const kEndCaption = "連続計算";

void Tell(const std::string& text, const std::string& caption) {
  // A command's answer is shown at once, also when the command came in the
  // middle of a run whose reports are held for the batch's end.
  const brel::ThreadMessageLog shownNow;
  brel::ShowMessage(text, caption, MsgButtons::Ok, MsgIcon::None);
}

}  // namespace

const char* RowStateText(BatchRowState state) {
  switch (state) {
    case BatchRowState::Waiting: return "待ち";
    case BatchRowState::Running: return "計算中";
    case BatchRowState::Finished: return "終了";
    case BatchRowState::Stopped: return "中断";
  }
  return "";
}

std::string BatchEntry::DataDirectory() const {
  std::string directory = path.parent_path().string();
  if (directory.empty() || directory.back() != '/') directory += '/';
  return directory;
}

std::string BatchEntry::BaseName() const { return path.stem().string(); }

std::string BatchEntry::TitleText() const { return brel::ToUtf8Lossy(data.title); }

namespace {

void AddLine(std::string& text, const std::string& line) { text += (text.empty() ? "" : "\n") + line; }

// The solver gets absolute paths: nothing depends on the current directory.
fs::path Absolute(const fs::path& path) {
  std::error_code ec;
  fs::path absolute = fs::absolute(path, ec);
  return ec ? path : absolute;
}

}  // namespace

CBatchRunner::CBatchRunner(fs::path startupDirectory, SolverEntries entries)
    : startup_(Absolute(startupDirectory)), solvers_(entries) {}

bool CBatchRunner::Listed(const fs::path& file) const {
  // One spelling per file; a path that cannot be resolved stays as written, so
  // two unresolvable paths never look alike by both being empty.
  const auto resolved = [](const fs::path& p) {
    std::error_code error;
    fs::path canonical = fs::weakly_canonical(p, error);
    return error ? p.lexically_normal() : canonical;
  };
  const fs::path wanted = resolved(file);
  return std::any_of(entries_.begin(), entries_.end(), [&](const BatchEntry& entry) {
    return resolved(brel::ResolveNoCase(fs::path(entry.DataDirectory()) / (entry.BaseName() + ".pnz"))) == wanted;
  });
}

int CBatchRunner::LoadPnzFiles(const std::vector<fs::path>& paths) {
  int loaded = 0;
  for (const fs::path& path : paths) {
    BatchEntry entry;
    entry.path = Absolute(path);
    const fs::path file = brel::ResolveNoCase(fs::path(entry.DataDirectory()) / (entry.BaseName() + ".pnz"));
    // A data set listed twice would be computed twice into the same result
    // files, and its rows could not be told apart.
    if (Listed(file)) {
      Tell(file.lexically_normal().string() + " は既に登録されています。", "連続計算用PNZファイル読み込み");
      continue;
    }
    int badLine = 0;
    const PnzStatus status = ReadPnzFile(file, entry.data, badLine);
    if (status == PnzStatus::CannotOpen) {
      Tell(file.string() + " が開けません。", "連続計算用PNZファイル読み込み");
      break;
    }
    if (status == PnzStatus::Malformed) {
      Tell(file.string() + " の" + std::to_string(badLine) + "行目が正しくありません。", "連続計算用PNZファイル読み込み");
      break;
    }
    entries_.push_back(std::move(entry));
    ++loaded;
    listChanged();
  }
  return loaded;
}

brel::CalcFlagState CBatchRunner::CheckCalcDat(std::string& runningName, std::string* cleared,
                                               std::string* unlockedOwner) const {
  if (Computing()) {
    runningName = entries_[static_cast<std::size_t>(computingRow_)].BaseName();
    return brel::CalcFlagState::Running;
  }
  return brel::JudgeCalcFlag(startup_, runningName, cleared, unlockedOwner);
}

std::optional<std::string> CBatchRunner::StartRefusal(std::string& cleared) const {
  std::string running, unlockedOwner;
  switch (CheckCalcDat(running, &cleared, &unlockedOwner)) {
    case brel::CalcFlagState::CannotOpen: return brel::CalcFlagOpenFailure(startup_);
    case brel::CalcFlagState::Running:
      return "現在【" + running + "】を計算中です" + (unlockedOwner.empty() ? "" : "\n" + unlockedOwner);
    case brel::CalcFlagState::Idle: break;
  }
  return std::nullopt;
}

void CBatchRunner::StartBatch() {
  std::string cleared;
  const std::optional<std::string> refusal = StartRefusal(cleared);
  if (!cleared.empty()) Tell(cleared, kCaption);
  if (refusal) return Tell(*refusal, kCaption);
  current_ = 0;
  batchOn_ = true;
  notes_.clear();
  stop_.clear();
}

std::string BatchEndText(const std::vector<BatchEntry>& entries) {
  int finished = 0, stopped = 0, waiting = 0;
  for (const BatchEntry& entry : entries) {
    finished += entry.state == BatchRowState::Finished;
    stopped += entry.state == BatchRowState::Stopped;
    waiting += entry.state == BatchRowState::Waiting;
  }
  const auto count = [](BatchRowState state, int n) { return RowStateText(state) + ("：" + std::to_string(n)) + "件"; };
  return std::string(stopped ? "連続計算を中断しました。" : "連続計算が終了しました。") + "\n" +
         count(BatchRowState::Finished, finished) + "　" + count(BatchRowState::Stopped, stopped) + "　" +
         count(BatchRowState::Waiting, waiting);
}

void CBatchRunner::EndBatch() {
  batchOn_ = false;
  std::string text = BatchEndText(entries_);
  if (!stop_.empty()) text += "\n\n" + stop_;
  for (const std::string& note : notes_) text += "\n\n" + note;
  notes_.clear();
  stop_.clear();
  // Each computation ended quietly: the batch's end is told once, with its rows.
  brel::ShowMessage(text, kEndCaption, MsgButtons::Ok, MsgIcon::Information);
}

SolverEntry CBatchRunner::EntryFor(int solverType) const {
  return solverType == 0 ? solvers_.regular : solverType == 1 ? solvers_.irregularH : solvers_.irregularT;
}

void CBatchRunner::SetState(int k, BatchRowState state) {
  entries_[static_cast<std::size_t>(k)].state = state;
  listChanged();
}

void CBatchRunner::StopAt(int k, const std::string& why) {
  BatchEntry& entry = entries_[static_cast<std::size_t>(k)];
  entry.done = 0;
  current_ = k;
  stop_ = entry.path.string() + " で中断しました。\n" + why;
  entry.told = why;
  SetState(k, BatchRowState::Stopped);
  EndBatch();
}

void CBatchRunner::RunNextBatchEntry() {
  if (!batchOn_ || Computing()) return;
  const int count = static_cast<int>(entries_.size());
  while (current_ < count && entries_[static_cast<std::size_t>(current_)].done == 1) ++current_;
  if (current_ >= count) return EndBatch();

  const int k = current_;
  const BatchEntry& entry = entries_[static_cast<std::size_t>(k)];
  const SolverEntry solver = EntryFor(entry.data.solverType);
  if (!solver) return StopAt(k, "この計算方法の計算ライブラリがありません。");

  // The strings the parameter block points to; they outlive the call.
  const std::string directory = entry.DataDirectory();
  const std::string name = entry.BaseName();
  const std::string startup = startup_.string();

  // What the window would refuse to compute is not run here either.
  if (const std::string refusal = DataSetRefusal(directory, name, entry.data); !refusal.empty())
    return StopAt(k, refusal);
  // Another program's run may have taken CALC.DAT since the batch started: then
  // this data set keeps its table and gets no marker of new results.
  std::string cleared;
  const std::optional<std::string> busy = StartRefusal(cleared);
  if (!cleared.empty()) notes_.push_back(cleared);
  if (busy) return StopAt(k, *busy);

  // The previous results stay the data set's until the new run has ended
  // normally: set aside for the run (solver/result_run.h).
  std::string refusal;
  std::optional<ResultRun> results = ResultRun::Begin(directory, name, &refusal);
  if (!results) return StopAt(k, refusal);

  SolverParamBlock block = entry.data.Conditions();
  SetRunPaths(block, directory, name, startup);
  block.quietEnd = 1;

  entries_[static_cast<std::size_t>(k)].done = 1;
  entries_[static_cast<std::size_t>(k)].told.clear();
  current_ = k + 1;
  SetState(k, BatchRowState::Running);
  // Rows at or before k cannot be deleted while the call runs, so k stays this entry.
  computingRow_ = k;
  int result = 1;
  // Why the run stopped: what the library reported (held, so that no box
  // waits for a click before the batch goes on or ends) and the notes it left
  // with it (the component that diverged); a stop it reported nothing about
  // is the user's cancel.
  std::string why;
  {
    brel::ThreadMessageLog told(brel::ThreadMessageLog::Reports::kHeld);
    result = solver(&block);
    for (const std::string& text : told.held()) why += (why.empty() ? "" : "\n") + text;
    if (result == 0) {
      for (const std::string& note : told.notes()) {
        notes_.push_back(name + ".pnz:\n" + note);
        AddLine(entries_[static_cast<std::size_t>(k)].told, note);
      }
    } else {
      if (why.empty()) why = "計算はキャンセルされました。";
      for (const std::string& note : told.notes()) why += "\n" + note;
    }
  }
  computingRow_ = -1;
  // The marker by which the main program knows that this data set's results are
  // new, only once they are: a run killed before has none, and recovery takes
  // away what it made.
  const bool marked = results->End(result == 0 ? ResultRun::Ending::kNormal : ResultRun::Ending::kStopped);

  if (!marked) return StopAt(k, result == 0 ? brel::kResultMarkerFailureText : why);
  // A normal end may have left reports too (a summary or TIME.TMP it could not write).
  if (!why.empty()) {
    notes_.push_back(name + ".pnz:\n" + why);
    AddLine(entries_[static_cast<std::size_t>(k)].told, why);
  }
  SetState(k, BatchRowState::Finished);
  bringToFront();
}

void CBatchRunner::DeleteBatchEntry(int row) {
  if (row < 0 || row >= static_cast<int>(entries_.size())) return;
  // The batch has passed the row: it runs now, or it has run to its end.
  if (row < current_)
    return Tell(std::string("指定したデータは削除できません\n") +
                    (row == computingRow_ ? "計算中のデータです。"
                                          : "計算が終わったデータです。一覧から消すには全削除で一覧を空にしてください。"),
                "削除");
  entries_.erase(entries_.begin() + row);
  listChanged();
}

void CBatchRunner::DeleteAllBatchEntries() {
  std::string running;
  switch (CheckCalcDat(running)) {
    case brel::CalcFlagState::CannotOpen: return Tell(brel::CalcFlagOpenFailure(startup_), kCaption);
    case brel::CalcFlagState::Running: return Tell("現在この操作を行うことはできません.", kCaption);
    case brel::CalcFlagState::Idle: break;
  }
  if (!entries_.empty()) {
    if (brel::ShowMessage("登録されているデータを全て削除します.よろしいですか？", "確認", MsgButtons::OkCancel,
                          MsgIcon::Warning) != brel::MsgAnswer::Ok)
      return;
    entries_.clear();
    listChanged();
  }
  current_ = 0;
}
