// The wave-computation commands of the main view, without the window: writing
// the solver input, starting a solver library on a worker thread and taking in
// its end (wave_computation.cpp), and importing its result table into the
// project (wave_import.cpp).
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "main/compute/solver_entries.h"
#include "main/model/document.h"
#include "platform/calc_flag.h"
#include "platform/unique_fd.h"
#include "solver/formats/kka_file.h"
#include "solver/formats/pnz_file.h"
#include "solver/param_block.h"
#include "solver/result_run.h"

// Holds a solver run: its own deep copy of the parameter record and the worker
// thread that runs a library entry on it. The copy lives as long as the thread
// needs it, even when the holder is dropped while the thread still runs. The
// threads themselves belong to the process: none is left running or unjoined
// when the program ends (JoinAll).
class CSolverThreadWnd {
 public:
  // `mode` is the command's (CWaveComputation::Mode), `height` the incident
  // height a normal end gives the project.
  CSolverThreadWnd(const SolverParamBlock& source, const SolverEntries& entries, int mode, double height);
  ~CSolverThreadWnd();
  CSolverThreadWnd(const CSolverThreadWnd&) = delete;
  CSolverThreadWnd& operator=(const CSolverThreadWnd&) = delete;

  // Start the run on the library of each wave model; 0 started, -1 no library.
  int StartRegular() { return Start(entries_.regular); }
  int StartIrregularH() { return Start(entries_.irregularH); }
  int StartIrregularT() { return Start(entries_.irregularT); }

  // The run's result files (before Start only): a stop ends them at once;
  // after a normal end (result 0) they wait for EndResultRun, so that the new
  // table is checked first.
  void KeepResultRun(brel::ResultRun results);
  // The folder the run's data set lies in, held open while the run goes
  // (before Start only): the run's paths lead into it through the descriptor.
  void HoldFolder(brel::UniqueFd folder);
  // Once the run has ended (a stop has ended them already): ends its result
  // files as ResultRun::End does; false when it holds none.
  bool EndResultRun(brel::ResultRun::Ending ending);

  bool HasEnded() const;
  // The entry's result once ended; -1 while running or never started.
  int ExitCode() const;
  // Once ended: whether the run stopped because the computation diverged (the
  // library said so in its own box).
  bool Diverged() const;
  // Once ended: whether the library's divergence box named a smaller Δt (it
  // does only where the step may be the cause).
  bool DivergenceNamedStep() const;
  // Waits for the run to end (tests and the command-line runner).
  void Wait();
  const SolverParamBlock& Record() const;
  int Mode() const { return mode_; }
  double Height() const { return height_; }
  // Whether the commands have taken in the run's end (once it has ended);
  // TakeInEnd says they have.
  bool EndTakenIn() const { return endTakenIn_; }
  void TakeInEnd() { endTakenIn_ = true; }

  // Whether any run of the process is still going.
  static bool AnyRunning();
  // Waits until every run of the process has ended and joins their threads;
  // `whileRunning` is called between looks (the window keeps its events
  // flowing: a run's progress box and questions need them).
  static void JoinAll(const std::function<void()>& whileRunning);

 private:
  struct Run;
  int Start(SolverEntry entry);
  std::shared_ptr<Run> run_;
  SolverEntries entries_;
  int mode_;
  double height_;
  bool endTakenIn_ = false;
};

class CWaveComputation {
 public:
  enum Mode { kNormal = 0, kTest = 1, kContinuous = 2 };

  CWaveComputation(CBrel_WinDoc& doc, std::filesystem::path startupDirectory, SolverEntries entries);
  ~CWaveComputation();

  // The view's hook: leave any mouse mode.
  std::function<void()> resetEditMode = [] {};

  // The three menu commands.
  int OnWaveComputation();
  int OnWaveComputationTest();
  int OnMakeContinuousData();
  bool CanRunTestComputation() const { return doc_.m_Inf.m_nWaveModel == 1; }

  // Validates the conditions, writes the solver input (.cal) and the data-set
  // file (.pnz), and saves the project. 0 written, -1 refused or failed.
  int WriteCalcData(int mode, int splitCount);
  // WriteCalcData, confirmation, busy check, then the run on a worker thread.
  // 0 started, -1 not.
  int StartWaveComputation(int mode, int splitCount);
  // Loads the ratios of the result table into the project: 0 loaded now, -2
  // nothing to load (a message was shown or the table is missing), -3 loaded already.
  // Loading saves the project and takes a batch run's marker away, so a
  // read-only document (another program writes its project) loads nothing new.
  // A marker that vouches for no table of this data set is named, and nothing
  // is loaded (-3 while the project holds results, else -2).
  int ImportWaveResults();
  // A marker of an earlier version ("2" alone) names no table: its table is
  // offered to be taken in where it fits the grid and the data set beside the
  // project (.pnz) holds the project's conditions; true when the user takes it
  // (いいえ is the default). Otherwise says why not.
  bool TakesEarlierMarker();

  // What became of this view's last run.
  enum class RunEnd {
    None,     // no run, or its end was taken in before
    Running,  // still going
    Normal,   // ended normally: its table waits for the import (state 2)
    Test,     // a test run ended normally: its files are in the start-up
              // directory, and the project is as it was
    Stopped,  // stopped, failed, or left a table that is no result: the project
              // and its result files are as they were before the run
  };
  // Takes in the end of the last run once it has ended. Until then the project
  // keeps its results, state, drawings and modified flag; a normal end with a
  // table the import will take turns them into "results pending" and lets the
  // previous table go, once the marker of a newer table (.yno) is written and
  // the set-aside settled: a program killed afterwards leaves the end for the
  // next opening. The window calls it regularly and before closing; the
  // commands here call it first.
  RunEnd SettleEndedRun();
  // What the status bar says of a run's end (empty: nothing).
  std::string RunEndText(RunEnd end) const;
  // At the project's opening: puts back the previous result files that a run of
  // a program since killed left set aside, and names the hidden files there that
  // this program did not set aside. A normal end not yet imported (a marker that
  // vouches for the table there, one the import will take) is taken in as
  // SettleEndedRun does (Normal); a marker that vouches for no table of this data
  // set is named and nothing is taken in. A read-only document is left as it is.
  RunEnd RecoverInterruptedRun();
  // While the project is open: a normal end of another program's run of it
  // (the batch's), whose marker and table have appeared since this program last
  // looked, is taken in as SettleEndedRun takes in its own (Normal), once. Not
  // while this program's run or the other program's run of the data set goes,
  // nor for a marker already known (pending, or imported but not yet removed).
  // The window calls it regularly.
  RunEnd HearOtherRunsEnd();

  // The split count the commands pass (SplitCountOf the project).
  int SplitCount() const;
  // The conditions the project computes with now, as a result marker vouches
  // for them (ConditionsDigest of the solver input and data set it would
  // write); empty for a damaged project, whose files beside it are then
  // compared.
  std::optional<std::uint64_t> ProjectConditions() const;
  bool SolverRunning() const;
  CSolverThreadWnd* Holder() { return holder_.get(); }

 private:
  std::filesystem::path CalPath(int mode) const;
  // Removes what killed writes of the solver input `calPath` and its data set
  // (.pnz) left under hidden names; false when one is being written now (by
  // another window or program: it is left alone).
  static bool RemoveCalcDataLeftovers(const std::filesystem::path& calPath);
  // Running: this program's own run or another program's run holding CALC.DAT;
  // `name` gets the data set's name.
  // `cleared`, for a start: a killed run's "1" is cleared, with the note;
  // `unlockedOwner`: the note on a live owner that holds no lock (JudgeCalcFlag).
  brel::CalcFlagState BusyWith(std::string& name, std::string* cleared = nullptr,
                               std::string* unlockedOwner = nullptr) const;
  // The project drops its results for a newer table: results pending (state 2),
  // the run's incident height, modified, marked changed (whoever took the run's
  // end in tells the windows).
  void LetResultsGo(double waveHeight);

  // After a run that diverged: where to act on it, the time step only where
  // `stepMayBeTheCause`.
  void AdviseAfterDivergence(bool stepMayBeTheCause) const;

  // The data set of a run of the project in `mode` on its grid (its .pnz, with
  // whose numbers the run computes; DataSetOf); none while the time step's
  // index is out of its table (a damaged project).
  std::optional<PnzDataSet> DataSet(int mode, int splitCount) const;

  // The import (wave_import.cpp). A result file of the project beside it, in
  // any case of its name.
  std::filesystem::path ProjectFile(const char* extension) const;
  // The project's result table, read against its grid.
  TableRead ReadProjectTable(std::vector<float>& ratios) const;
  // Says why a table that is there is no result for the project.
  static void RefuseTable(TableRead read, const std::filesystem::path& file);

  static void Refuse(const char* text, const char* caption);
  // What the boxes say while a run of data set `name` goes.
  static std::string BusyMessage(const std::string& name);

  CBrel_WinDoc& doc_;
  std::filesystem::path startup_;
  SolverEntries entries_;
  // The last run.
  std::unique_ptr<CSolverThreadWnd> holder_;
  // The time of the last result marker this program knows of.
  std::optional<std::filesystem::file_time_type> knownMarker_;
};
