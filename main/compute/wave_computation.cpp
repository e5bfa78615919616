#include "main/compute/wave_computation.h"

#include <fcntl.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "main/compute/calc_dialogs.h"
#include "main/compute/data_set_record.h"
#include "main/compute/pitch_advice.h"
#include "main/compute/wave_formulas.h"
#include "platform/files.h"
#include "platform/numbers.h"
#include "platform/ui.h"
#include "solver/formats/cal_file.h"
#include "solver/formats/kka_file.h"
#include "solver/formats/pnz_file.h"
#include "solver/result_files.h"
#include "solver/result_run.h"

namespace fs = std::filesystem;
using brel::MsgButtons;
using brel::MsgIcon;
using brel::ResultRun;

namespace {

constexpr double kSmallest = 0.0001;

// The path through which the folder held open as `fd` is reached, whatever
// has become of its name.
std::string HeldFolderPath(int fd) { return "/proc/self/fd/" + std::to_string(fd) + "/"; }

// The data set a test run computes, in the start-up directory.
constexpr const char* kTestDataSet = "test";

// How the box begins that a solver library shows when its wave field stops
// being finite; the library's result says only that the run stopped.
constexpr std::string_view kDivergedText = "計算が発散しました";
// The library's box where a smaller Δt may help.
constexpr std::string_view kStepDivergedText = "計算が発散しました. 時間間隔Δtを小さくして計算し直してください.";

// The texts of the solver input (.cal) and the data-set file (.pnz) of a run
// of the project; empty when a node's depth is no number (or, in a damaged
// project, there is no data set or a boundary's reflection kind is out of its
// table).
struct CalcDataTexts {
  std::string cal, pnz;
};
std::optional<CalcDataTexts> CalcDataOf(const CBrel_WinDoc& doc, const std::optional<PnzDataSet>& dataSet) {
  if (!dataSet) return std::nullopt;
  const CBrel_Inf& inf = doc.m_Inf;
  const CDigitalMap& map = doc.m_DigitalMap;
  // The solver input: one coded value per node, rows from the top.
  const int rows = map.GetRowCount(), columns = map.GetColumnCount();
  std::vector<double> nodes;
  nodes.reserve(static_cast<size_t>(rows) * static_cast<size_t>(columns));
  for (int r = rows - 1; r >= 0; --r) {
    for (int c = 0; c < columns; ++c) {
      double value;
      const int boundary = map.GetNodeBoundary(r, c);
      const int node = map.GetNodeIndex(r, c);
      if (inf.m_nEdgeColumnLand == 1 && (c == 0 || c == columns - 1)) {
        value = 0.0;
      } else if (boundary >= 0) {
        const int kind = map.GetBoundary(boundary).GetReflectKind();
        if (kind < 0 || kind >= kReflectKinds) return std::nullopt;
        double reflectivity = inf.m_dReflectivity[kind];
        if (!(reflectivity >= 0.0)) reflectivity = 0.0;
        reflectivity = std::min(reflectivity, 1.0);
        value = reflectivity > 0.99 ? -99.0 : -100.0 * reflectivity;
      } else if (node >= 0) {
        value = map.GetNode(node).GetDepth();
      } else {
        value = -9999.0;
      }
      if (!std::isfinite(value)) return std::nullopt;
      nodes.push_back(value);
    }
  }
  const double pitch = doc.m_CalArea.GetPitch();
  std::string cal = CalText({rows, columns, pitch, pitch, inf.m_dWavePeriod, inf.m_dWaveHeight}, nodes);

  // The data-set file for the batch runner.
  return CalcDataTexts{std::move(cal), PnzText(*dataSet)};
}

}  // namespace

// ---------------------------------------------------------------------------
// The run holder

struct CSolverThreadWnd::Run {
  std::string directory, name, startup;
  SolverParamBlock record{};
  std::optional<ResultRun> results;  // ended by the worker when the run stops
  brel::UniqueFd folder;             // the data set's folder, held while the run needs it
  std::atomic<bool> started{false};
  std::atomic<bool> ended{false};
  std::atomic<int> exitCode{-1};
  std::atomic<bool> diverged{false};
  std::atomic<bool> stepNamed{false};
};

CSolverThreadWnd::CSolverThreadWnd(const SolverParamBlock& source, const SolverEntries& entries, int mode,
                                   double height)
    : run_(std::make_shared<Run>()), entries_(entries), mode_(mode), height_(height) {
  auto copy = [](const char* text, std::int32_t length) {
    return text && length > 0 ? std::string(text, static_cast<size_t>(length)) : std::string();
  };
  run_->directory = copy(source.dataDirectory, source.dataDirectoryLength);
  run_->name = copy(source.baseName, source.baseNameLength);
  run_->startup = copy(source.startupDirectory, source.startupDirectoryLength);
  run_->record = source;
  SetRunPaths(run_->record, run_->directory, run_->name, run_->startup);
}

namespace {

// Every solver thread the process started, with the end flag of its run (which
// keeps the run alive). A thread is joined once its run has ended, never detached.
using EndFlag = std::shared_ptr<const std::atomic<bool>>;
struct SolverThreads {
  // A program that did not wait for its runs waits for them as it ends.
  ~SolverThreads() {
    for (auto& entry : threads) entry.second.join();
  }
  std::mutex mutex;
  std::vector<std::pair<EndFlag, std::thread>> threads;
};

SolverThreads& Threads() {
  static SolverThreads threads;
  return threads;
}

// Takes the threads whose end flags `take` picks out of the list; the caller joins them.
template <class Pick>
std::vector<std::thread> TakeThreads(Pick take) {
  std::vector<std::thread> taken;
  SolverThreads& all = Threads();
  std::lock_guard lock(all.mutex);
  for (auto it = all.threads.begin(); it != all.threads.end();) {
    if (take(*it->first)) {
      taken.push_back(std::move(it->second));
      it = all.threads.erase(it);
    } else {
      ++it;
    }
  }
  return taken;
}

void JoinThreads(std::vector<std::thread> threads) {
  for (std::thread& thread : threads) thread.join();
}

}  // namespace

CSolverThreadWnd::~CSolverThreadWnd() {
  // A run still going keeps its thread in the process's list until it has ended.
  if (run_->ended.load()) Wait();
}

int CSolverThreadWnd::Start(SolverEntry entry) {
  if (!entry || run_->started.load()) return -1;
  JoinThreads(TakeThreads([](const std::atomic<bool>& ended) { return ended.load(); }));
  std::shared_ptr<Run> run = run_;
  run->started = true;
  std::thread thread([run, entry] {
    int code = 1;
    {
      brel::ThreadMessageLog shown;
      try {
        code = entry(&run->record);
      } catch (...) {
        code = 1;
      }
      run->diverged = code != 0 && std::any_of(shown.texts().begin(), shown.texts().end(), [](const std::string& text) {
                        return text.starts_with(kDivergedText);
                      });
      run->stepNamed = run->diverged && std::any_of(shown.texts().begin(), shown.texts().end(),
                                                    [](const std::string& text) { return text == kStepDivergedText; });
    }
    // A stop puts the previous results back at once; a normal end leaves them
    // aside until its table has been looked at.
    if (code != 0 && run->results) {
      run->results->End(ResultRun::Ending::kStopped);
      run->results.reset();
    }
    run->exitCode = code;
    run->ended = true;
  });
  SolverThreads& all = Threads();
  std::lock_guard lock(all.mutex);
  all.threads.emplace_back(EndFlag(run_, &run_->ended), std::move(thread));
  return 0;
}

void CSolverThreadWnd::KeepResultRun(ResultRun results) {
  if (!run_->started.load()) run_->results.emplace(std::move(results));
}

void CSolverThreadWnd::HoldFolder(brel::UniqueFd folder) {
  if (!run_->started.load()) run_->folder = std::move(folder);
}

bool CSolverThreadWnd::EndResultRun(ResultRun::Ending ending) {
  if (!run_->ended.load() || !run_->results) return false;
  const bool kept = run_->results->End(ending);
  run_->results.reset();
  return kept;
}

bool CSolverThreadWnd::HasEnded() const { return !run_->started.load() || run_->ended.load(); }

int CSolverThreadWnd::ExitCode() const { return run_->ended.load() ? run_->exitCode.load() : -1; }

bool CSolverThreadWnd::Diverged() const { return run_->ended.load() && run_->diverged.load(); }

bool CSolverThreadWnd::DivergenceNamedStep() const { return Diverged() && run_->stepNamed.load(); }

void CSolverThreadWnd::Wait() {
  JoinThreads(TakeThreads([this](const std::atomic<bool>& ended) { return &ended == &run_->ended; }));
}

bool CSolverThreadWnd::AnyRunning() {
  SolverThreads& all = Threads();
  std::lock_guard lock(all.mutex);
  return std::any_of(all.threads.begin(), all.threads.end(),
                     [](const auto& entry) { return !entry.first->load(); });
}

void CSolverThreadWnd::JoinAll(const std::function<void()>& whileRunning) {
  while (AnyRunning()) whileRunning();
  JoinThreads(TakeThreads([](const std::atomic<bool>&) { return true; }));
}

const SolverParamBlock& CSolverThreadWnd::Record() const { return run_->record; }

// ---------------------------------------------------------------------------
// The commands

CWaveComputation::CWaveComputation(CBrel_WinDoc& doc, fs::path startupDirectory, SolverEntries entries)
    : doc_(doc), startup_(std::move(startupDirectory)), entries_(entries) {}

CWaveComputation::~CWaveComputation() = default;

int CWaveComputation::SplitCount() const { return SplitCountOf(doc_.m_Inf); }

void CWaveComputation::Refuse(const char* text, const char* caption) {
  brel::ShowMessage(text, caption, MsgButtons::Ok, MsgIcon::None);
}

std::string CWaveComputation::BusyMessage(const std::string& name) { return "現在【" + name + "】を計算中です"; }

std::optional<PnzDataSet> CWaveComputation::DataSet(int mode, int splitCount) const {
  const CDigitalMap& map = doc_.m_DigitalMap;
  return DataSetOf(doc_.m_Inf, {map.GetRowCount(), map.GetColumnCount(), splitCount, mode == kContinuous});
}

int CWaveComputation::OnWaveComputation() { return StartWaveComputation(kNormal, SplitCount()); }

int CWaveComputation::OnWaveComputationTest() {
  if (!CanRunTestComputation()) return -1;
  return StartWaveComputation(kTest, 1);
}

int CWaveComputation::OnMakeContinuousData() {
  if (WriteCalcData(kContinuous, SplitCount()) != 0) return -1;
  // Named, so that the user knows what to open in the batch runner.
  const fs::path pnz = fs::absolute(CalPath(kContinuous)).replace_extension(".pnz");
  brel::ShowMessage("連続計算用にＰＮＺデータを作成しました\n" + pnz.string(), "ＣＡＬデータ作成", MsgButtons::Ok,
                    MsgIcon::Information);
  return 0;
}

bool CWaveComputation::SolverRunning() const { return holder_ && !holder_->HasEnded(); }

std::optional<std::uint64_t> CWaveComputation::ProjectConditions() const {
  const std::optional<CalcDataTexts> texts = CalcDataOf(doc_, DataSet(kNormal, SplitCount()));
  if (!texts) return std::nullopt;
  return ConditionsDigest(texts->cal, texts->pnz);
}

fs::path CWaveComputation::CalPath(int mode) const {
  if (mode == kTest) return startup_ / (std::string(kTestDataSet) + ".cal");
  return fs::path(doc_.BasePath()).concat(".cal");
}

int CWaveComputation::WriteCalcData(int mode, int splitCount) {
  const CBrel_Inf& inf = doc_.m_Inf;
  CDigitalMap& map = doc_.m_DigitalMap;
  if (doc_.IsUntitled()) return Refuse("データファイルを保存してください。", "ファイル保存"), -1;
  if (!doc_.MayWrite("波浪計算")) return -1;  // the data set beside the project is the project's too
  if (mode != kTest)
    if (const std::string fault = DataSetNameFault(
            doc_.m_strPath, mode == kContinuous ? "連続計算用ﾃﾞｰﾀは作成しません" : "波浪計算は始めません");
        !fault.empty())
      return Refuse(fault.c_str(), mode == kContinuous ? "ＣＡＬデータ作成" : "波浪計算"), -1;
  if (inf.m_nCalcState == 0 || map.GetRowCount() < 1 || map.GetColumnCount() < 1)
    return Refuse("水深計算を行ってください。", "水深計算"), -1;
  if (const std::string fault = WaveConditionsFault(inf); !fault.empty()) return Refuse(fault.c_str(), "計算条件"), -1;
  if (inf.m_nWaveModel == 1 && inf.m_nHeightDivisions < 100 &&
      brel::ShowMessage("波高分割数が推奨値(100)以下です。このまま続けますか？", "確認", MsgButtons::YesNo,
                        MsgIcon::Question) != brel::MsgAnswer::Yes)
    return -1;
  if (inf.m_nWaveModel == 2 && inf.m_nPeriodDivisions < 5 &&
      brel::ShowMessage("周期分割数が推奨値(5)以下です。このまま続けますか？", "確認", MsgButtons::YesNo,
                        MsgIcon::Question) != brel::MsgAnswer::Yes)
    return -1;
  if (const std::string fault = TimeConditionsFault(inf, doc_.m_CalArea); !fault.empty())
    return Refuse(fault.c_str(), "時間条件"), -1;
  // A reflection kind outside the table comes only from a damaged file; it must
  // never be written as if it were a depth.
  for (int i = 0; i < map.GetBoundaryCount(); ++i) {
    const int kind = map.GetBoundary(i).GetReflectKind();
    if (kind < 0 || kind >= kReflectKinds) return Refuse("反射率の種類が不正な境界があります。", "計算条件"), -1;
  }
  if (!(doc_.m_CalArea.GetPitch() >= kSmallest)) return Refuse("計算領域を設定してください", "計算条件"), -1;
  if (!GoOnWithPitch(AdvisePitch(inf, doc_.m_CalArea, &map), "確認", &doc_.m_agreedCoarsePitches)) return -1;
  // The project is saved with the solver input: what another program wrote
  // into it since is overwritten only when the user says so, before anything
  // is written.
  if (mode != kTest && !doc_.FolderStays(mode == kContinuous ? "ＣＡＬデータ作成" : "波浪計算")) return -1;
  if (!doc_.MayOverwrite()) return -1;

  resetEditMode();
  map.SetWaveHeight(inf.m_dWaveHeight);

  const std::optional<CalcDataTexts> texts = CalcDataOf(doc_, DataSet(mode, splitCount));
  // A depth that is no number would reach the solver as "nan".
  if (!texts) return Refuse("水深が不正な節点があります。水深計算からやり直してください。", "計算条件"), -1;
  const std::string& cal = texts->cal;
  const std::string& pnz = texts->pnz;

  const fs::path calPath = CalPath(mode);
  const fs::path pnzPath = fs::path(calPath).replace_extension(".pnz");
  if (!RemoveCalcDataLeftovers(calPath)) {
    Refuse((calPath.string() + " は別のウィンドウかプログラムが書いている最中です。しばらくしてからやり直してください。").c_str(),
           "ＣＡＬデータ作成");
    return -1;
  }
  // Written under their own names: a link or a named pipe there is replaced,
  // never written through. The refusal names the file and why, as a save
  // does: a full disk is made room on, a folder that may not be written is
  // chosen otherwise.
  std::string why;
  const auto cannotWrite = [&why] {
    Refuse(("計算データファイルがオープンできません\n" + why + "。").c_str(), "ＣＡＬデータ作成");
    return -1;
  };
  auto calFile = brel::StagedFile::Write(calPath, cal, &why);
  if (!calFile) return cannotWrite();
  auto pnzFile = brel::StagedFile::Write(pnzPath, pnz, &why);
  if (!pnzFile) return cannotWrite();
  if (!calFile->Commit(&why) || !pnzFile->Commit(&why)) return cannotWrite();
  return doc_.OnSaveDocument(doc_.m_strPath) ? 0 : -1;
}

bool CWaveComputation::RemoveCalcDataLeftovers(const fs::path& calPath) {
  bool idle = true;
  for (const fs::path& file : {calPath, fs::path(calPath).replace_extension(".pnz")})
    idle = brel::RemoveStagedLeftovers(file) && idle;
  return idle;
}

brel::CalcFlagState CWaveComputation::BusyWith(std::string& name, std::string* cleared,
                                               std::string* unlockedOwner) const {
  if (SolverRunning()) {
    const SolverParamBlock& r = holder_->Record();
    name = std::string(r.baseName, static_cast<size_t>(r.baseNameLength));
    return brel::CalcFlagState::Running;
  }
  return brel::JudgeCalcFlag(startup_, name, cleared, unlockedOwner);
}

int CWaveComputation::StartWaveComputation(int mode, int splitCount) {
  // A run going on (here or in another program) may be reading the solver input:
  // it is asked before the input is rewritten, and again after the question.
  auto refusedAsBusy = [this]() {
    std::string running, cleared, unlockedOwner;
    const brel::CalcFlagState state = BusyWith(running, &cleared, &unlockedOwner);
    if (!cleared.empty()) brel::ShowMessage(cleared, "波浪計算", MsgButtons::Ok, MsgIcon::Information);
    switch (state) {
      case brel::CalcFlagState::CannotOpen:
        Refuse(brel::CalcFlagOpenFailure(startup_).c_str(), "波浪計算");
        return true;
      case brel::CalcFlagState::Running:
        brel::ShowMessage(BusyMessage(running) + (unlockedOwner.empty() ? "" : "\n" + unlockedOwner), "波浪計算",
                          MsgButtons::Ok, MsgIcon::None);
        return true;
      case brel::CalcFlagState::Idle:
        break;
    }
    return false;
  };
  if (refusedAsBusy()) return -1;
  SettleEndedRun();  // the previous run's end, before the project is saved for this one
  if (WriteCalcData(mode, splitCount) != 0) return -1;
  if (brel::ShowMessage("波浪計算を開始します。", "開始確認", MsgButtons::OkCancel, MsgIcon::None) !=
      brel::MsgAnswer::Ok)
    return -1;
  if (refusedAsBusy()) return -1;
  SolverEntry entry = doc_.m_Inf.m_nWaveModel == 0   ? entries_.regular
                      : doc_.m_Inf.m_nWaveModel == 1 ? entries_.irregularH
                                                      : entries_.irregularT;
  if (!entry) return Refuse("この計算方法の計算ライブラリがありません。", "波浪計算"), -1;

  // The project keeps its results, state, drawings and modified flag while the
  // run goes: only a normal end changes them (SettleEndedRun).
  holder_.reset();  // the previous run has ended (checked above)

  std::string directory, name;
  brel::UniqueFd folder;
  if (mode == kTest) {
    directory = fs::absolute(startup_).string();
    name = kTestDataSet;
  } else {
    // The solver gets absolute paths: nothing depends on the current
    // directory. The project's folder is held from here on, and every file of
    // the run is named through it: one moved away or replaced by a link while
    // the run goes takes nothing of the run elsewhere.
    const fs::path project = fs::absolute(doc_.m_strPath);
    folder = brel::UniqueFd(::open(project.parent_path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0 || !doc_.FolderStays("波浪計算", folder.get())) {
      if (folder.get() < 0) Refuse((project.parent_path().string() + " を開けません。").c_str(), "波浪計算");
      return -1;
    }
    directory = HeldFolderPath(folder.get());
    name = project.stem().string();
  }
  if (directory.empty() || directory.back() != '/') directory += '/';
  const std::string startup = fs::absolute(startup_).string();

  // The run computes with the numbers of the data set written for it.
  const CBrel_Inf& inf = doc_.m_Inf;
  SolverParamBlock record = DataSet(mode, splitCount).value().Conditions();
  SetRunPaths(record, directory, name, startup);
  holder_ = std::make_unique<CSolverThreadWnd>(record, entries_, mode, inf.m_dWaveHeight);
  holder_->HoldFolder(std::move(folder));

  // The previous results stay the project's until the new run has ended
  // normally: set aside for the run (solver/result_run.h).
  std::string refusal;
  std::optional<ResultRun> results = ResultRun::Begin(directory, name, &refusal);
  if (!results) {
    holder_.reset();
    // The files named as the user knows their folder.
    const std::string held = directory, shown = fs::absolute(doc_.m_strPath).parent_path().string() + "/";
    for (std::size_t at = 0; mode != kTest && (at = refusal.find(held, at)) != std::string::npos; at += shown.size())
      refusal.replace(at, held.size(), shown);
    brel::ShowMessage(refusal, "波浪計算", MsgButtons::Ok, MsgIcon::None);
    return -1;
  }
  holder_->KeepResultRun(std::move(*results));

  const int model = inf.m_nWaveModel;
  return model == 0 ? holder_->StartRegular() : model == 1 ? holder_->StartIrregularH() : holder_->StartIrregularT();
}

// ---------------------------------------------------------------------------
// The end of a run

CWaveComputation::RunEnd CWaveComputation::SettleEndedRun() {
  if (!holder_ || holder_->EndTakenIn()) return RunEnd::None;
  if (!holder_->HasEnded()) return RunEnd::Running;
  holder_->TakeInEnd();
  // A stop has had its previous files put back by the run itself.
  if (holder_->ExitCode() != 0) {
    if (holder_->Diverged()) AdviseAfterDivergence(holder_->DivergenceNamedStep());
    return RunEnd::Stopped;
  }
  if (holder_->Mode() == kTest) {
    holder_->EndResultRun(ResultRun::Ending::kUnmarked);
    return RunEnd::Test;
  }
  // Depths discarded while the run went, or the project's folder moved away
  // or replaced since it started: its table belongs to none the project has
  // (it stays with the previous results in the folder the run held).
  if (doc_.m_Inf.m_nCalcState == 0 || !doc_.FolderStays("波浪計算")) {
    holder_->EndResultRun(ResultRun::Ending::kStopped);
    return RunEnd::Stopped;
  }
  // The project lets its results go only for a table the import will take.
  std::vector<float> ratios;
  const TableRead read = ReadProjectTable(ratios);
  if (read != TableRead::Read) {
    if (read != TableRead::Missing) RefuseTable(read, ProjectFile(kResultTableExtension));
    if (read == TableRead::Diverged) AdviseAfterDivergence(StepBelowLeast(doc_.m_Inf, doc_.m_CalArea));
    holder_->EndResultRun(ResultRun::Ending::kStopped);
    return RunEnd::Stopped;
  }
  // The marker, then the settle: a program killed afterwards leaves the new
  // table with its marker for the next import.
  if (!holder_->EndResultRun(ResultRun::Ending::kNormal)) {
    Refuse(brel::kResultMarkerFailureText, "YNO");
    return RunEnd::Stopped;
  }
  LetResultsGo(holder_->Height());
  return RunEnd::Normal;
}

void CWaveComputation::AdviseAfterDivergence(bool stepMayBeTheCause) const {
  brel::ShowMessage(DivergenceAdvice(doc_.m_Inf, doc_.m_CalArea, stepMayBeTheCause), "波浪計算", MsgButtons::Ok,
                    MsgIcon::Information);
}

void CWaveComputation::LetResultsGo(double waveHeight) {
  doc_.ClearWaveResults();
  doc_.m_DigitalMap.SetWaveHeight(waveHeight);
  doc_.m_Inf.m_nCalcState = 2;
  doc_.SetModifiedFlag();
  doc_.MarkChanged();
}

std::string CWaveComputation::RunEndText(RunEnd end) const {
  if (end == RunEnd::Normal) return "計算が終了しました。ｺﾝﾀｰ発生で結果を読み込みます。";
  if (end != RunEnd::Test) return {};
  const fs::path table = brel::ResolveNoCase(fs::absolute(startup_) / (std::string(kTestDataSet) + kResultTableExtension));
  return "ﾃｽﾄ計算が終了しました。結果は " + table.string() + " にあり、ﾌﾟﾛｼﾞｪｸﾄには読み込みません。";
}

CWaveComputation::RunEnd CWaveComputation::HearOtherRunsEnd() {
  if (doc_.IsUntitled() || doc_.ReadOnly() || doc_.m_Inf.m_nCalcState < 1 || SolverRunning()) return RunEnd::None;
  const fs::path marker = doc_.ResultMarkerFile();
  std::error_code ec;
  const fs::file_time_type written = fs::last_write_time(marker, ec);
  if (ec || written == knownMarker_) return RunEnd::None;
  if (doc_.m_Inf.m_nCalcState == 2) {  // already pending
    knownMarker_ = written;
    return RunEnd::None;
  }
  // Looked at again once the other run has let the data set go.
  std::string running;
  if (BusyWith(running) == brel::CalcFlagState::Running && running == doc_.BasePath().filename().string())
    return RunEnd::None;
  // Looked at once: only a marker that vouches for the table beside it is
  // heard, another is left to the opening and the import, which name it; and a
  // table it vouches for stays the same bytes, so one that does not read for
  // the project never will (it was digested and read on every idle tick).
  knownMarker_ = written;
  if (doc_.ResultMarkerBeside(nullptr, ProjectConditions()) != ResultMarker::kVouches) return RunEnd::None;
  std::vector<float> ratios;
  if (ReadProjectTable(ratios) != TableRead::Read) return RunEnd::None;
  LetResultsGo(doc_.m_DigitalMap.GetWaveHeight());
  return RunEnd::Normal;
}

CWaveComputation::RunEnd CWaveComputation::RecoverInterruptedRun() {
  if (doc_.IsUntitled()) return RunEnd::None;
  const fs::path base = fs::absolute(doc_.BasePath());
  const std::string foreign = ResultRun::Recover(base.parent_path(), base.filename().string());
  RemoveCalcDataLeftovers(CalPath(kNormal));
  if (!foreign.empty()) brel::ShowMessage(foreign, "波浪計算", MsgButtons::Ok, MsgIcon::Warning);
  // A normal end that a killed program had taken in, or a batch run's.
  if (doc_.ReadOnly() || doc_.m_Inf.m_nCalcState < 1) return RunEnd::None;
  if (doc_.ResultMarkerBeside("ファイルオープン", ProjectConditions()) != ResultMarker::kVouches) return RunEnd::None;
  std::vector<float> ratios;
  if (ReadProjectTable(ratios) != TableRead::Read) return RunEnd::None;
  if (doc_.m_Inf.m_nCalcState != 2) LetResultsGo(doc_.m_DigitalMap.GetWaveHeight());
  return RunEnd::Normal;
}
