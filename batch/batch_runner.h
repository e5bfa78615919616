// The batch list of BrelRen without its window: data sets loaded from .pnz
// files are computed one after another through the solver library of their
// wave model, each by a direct call of the library's entry on the calling
// thread. The window calls RunNextBatchEntry from its idle time while the batch
// is on; a solver's progress box keeps the window's events flowing during the
// call, so every command here may arrive in the middle of a computation.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "solver/formats/pnz_file.h"
#include "main/compute/solver_entries.h"
#include "platform/calc_flag.h"

enum class BatchRowState { Waiting, Running, Finished, Stopped };

// The state column's text: "待ち", "計算中", "終了", "中断".
const char* RowStateText(BatchRowState state);

struct BatchEntry;
// The first lines of a batch's end: ended or stopped, and how many rows
// finished ("終了"), stopped at a failure or a cancel ("中断") or still wait
// ("待ち").
std::string BatchEndText(const std::vector<BatchEntry>& entries);

struct BatchEntry {
  std::filesystem::path path;  // the chosen file, made absolute
  int done = 0;                // 1 once started and not stopped
  PnzDataSet data;
  BatchRowState state = BatchRowState::Waiting;
  // What its last run told: why it stopped ("中断"), or the notes and reports
  // of a run that ended; kept after the batch's end message is closed.
  std::string told;

  std::string DataDirectory() const;  // ends with the directory separator
  std::string BaseName() const;       // the file name without its extension
  std::string TitleText() const;      // the remarks as UI text
};

class CBatchRunner {
 public:
  CBatchRunner(std::filesystem::path startupDirectory, SolverEntries entries);

  // Called after every change of the rows or of a row's state.
  std::function<void()> listChanged = [] {};
  // Called after each computation that ended normally.
  std::function<void()> bringToFront = [] {};

  // Loads the files in order. A file that cannot be read ends the loading with a
  // message; the files loaded before it stay. A data set already in the list is
  // refused with a message and the loading goes on. Returns the number loaded.
  int LoadPnzFiles(const std::vector<std::filesystem::path>& paths);
  // Turns the batch on from the first entry, unless a computation is running.
  void StartBatch();
  // One batch step: runs the next entry that is not done, or turns the batch
  // off after the last one. A data set the window would refuse (its checks)
  // stops the batch before it runs. The libraries' reports wait for the end:
  // when the batch goes off, one message ("連続計算") tells the rows' counts,
  // the data set it stopped at and why (the library's report and the
  // component that diverged, or the user's cancel), and what the runs left
  // for the user (the water the grid could not carry), by data set.
  void RunNextBatchEntry();
  // Deletes row `row` (-1: nothing selected) unless the batch is past it.
  void DeleteBatchEntry(int row);
  // Deletes every row after a confirmation, unless a computation is running.
  void DeleteAllBatchEntries();

  bool BatchOn() const { return batchOn_; }
  // True while a solver entry is being called.
  bool Computing() const { return computingRow_ >= 0; }
  int CurrentIndex() const { return current_; }
  const std::vector<BatchEntry>& Entries() const { return entries_; }

 private:
  // Whether the data set file `file` is one of the rows already.
  bool Listed(const std::filesystem::path& file) const;
  brel::CalcFlagState CheckCalcDat(std::string& runningName, std::string* cleared = nullptr,
                                   std::string* unlockedOwner = nullptr) const;
  // Why a computation cannot start now (CALC.DAT cannot be opened, or a run
  // holds it); nothing when it can. `cleared` gets the note on a killed run's
  // busy mark that was cleared (JudgeCalcFlag).
  std::optional<std::string> StartRefusal(std::string& cleared) const;
  SolverEntry EntryFor(int solverType) const;
  // Stops the batch at entry `k` (row "中断", tried again at the next Start),
  // `why` to be told at the batch's end.
  void StopAt(int k, const std::string& why);
  void SetState(int k, BatchRowState state);
  // Turns the batch off and tells its end in one message: the rows' counts,
  // where and why it stopped, and what its runs left to be told.
  void EndBatch();

  std::filesystem::path startup_;
  SolverEntries solvers_;
  std::vector<BatchEntry> entries_;
  int current_ = 0;
  bool batchOn_ = false;
  int computingRow_ = -1;
  std::vector<std::string> notes_;  // of the batch going on, "name.pnz:\nnote"
  std::string stop_;                // the data set the batch stopped at, and why
};
