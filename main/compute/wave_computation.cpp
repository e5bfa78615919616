#include "main/compute/wave_computation.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <fstream>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "main/compute/calc_dialogs.h"
#include "main/compute/pitch_advice.h"
#include "main/compute/wave_formulas.h"
#include "platform/files.h"
#include "platform/numbers.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "solver/result_files.h"
#include "solver/result_run.h"

namespace fs = std::filesystem;
using brel::MsgButtons;
using brel::MsgIcon;
using brel::ResultRun;

namespace {

constexpr double kSmallest = 0.0001;

// The data set a test run computes, in the start-up directory.
constexpr const char* kTestDataSet = "test";

void Refuse(const char* text, const char* caption) { brel::ShowMessage(text, caption, MsgButtons::Ok, MsgIcon::None); }

std::string BusyMessage(const std::string& name) { return "現在【" + name + "】を計算中です"; }

// The first 16 of the data set's 17 lines: the conditions of a run of the
// project. Line breaks in the remarks would shift every later line, so they
// become blanks.
std::string DataSetConditions(const CBrel_Inf& inf, int rows, int columns, int splitCount) {
  std::string remarks = inf.m_strRemarks.bytes();
  std::replace_if(remarks.begin(), remarks.end(), [](char ch) { return ch == '\r' || ch == '\n'; }, ' ');
  std::string pnz;
  pnz += "\"" + remarks + "\"\r\n";
  pnz += brel::Format("%d\r\n", inf.m_nWaveModel);
  pnz += brel::Format("%5d,%5d\r\n", rows, columns);
  pnz += "1\r\n";
  pnz += brel::Format("%10d\r\n", inf.m_nRepetitions);
  pnz += brel::Format("%10d\r\n", StepList[static_cast<size_t>(inf.m_nTimeStepIndex)]);
  pnz += "0\r\n";
  pnz += brel::Format("%10.2f\r\n", 0.0);
  pnz += brel::Format("%10.2f\r\n", inf.m_dWavePeriod);
  pnz += brel::Format("%10.3f\r\n", inf.m_dWaveHeight);
  pnz += brel::Format("%10d\r\n", inf.m_nDirectionDivisions);
  pnz += brel::Format("%10.2f\r\n", inf.m_dSmax);
  pnz += brel::Format("%10.1f,%10.1f\r\n", inf.m_dSpreadRight, inf.m_dSpreadLeft);
  pnz += brel::Format("%10d\r\n", splitCount);
  pnz += brel::Format("%d\r\n", inf.m_nSuperposeOrder);
  pnz += brel::Format("%5d\r\n", inf.m_nFullReflection);
  return pnz;
}

// How the box begins that a solver library shows when its wave field stops
// being finite; the library's result says only that the run stopped.
constexpr std::string_view kDivergedText = "計算が発散しました";
// The library's box where a smaller Δt may help.
constexpr std::string_view kStepDivergedText = "計算が発散しました. 時間間隔Δtを小さくして計算し直してください.";

// The texts of the solver input (.cal) and the data-set file (.pnz) of the
// project's conditions; empty when a node's depth is no number (or, in a
// damaged project, the step or a boundary's reflection kind is out of its table).
struct CalcDataTexts {
  std::string cal, pnz;
};
std::optional<CalcDataTexts> CalcDataOf(const CBrel_WinDoc& doc, int mode, int splitCount) {
  const CBrel_Inf& inf = doc.m_Inf;
  const CDigitalMap& map = doc.m_DigitalMap;
  if (inf.m_nTimeStepIndex < 0 || static_cast<size_t>(inf.m_nTimeStepIndex) >= StepList.size()) return std::nullopt;
  // The solver input: counts, pitch twice, T and H, an empty line, then one coded
  // value per node, rows from the top.
  const int rows = map.GetRowCount(), columns = map.GetColumnCount();
  std::string cal;
  cal.reserve(static_cast<size_t>(rows) * static_cast<size_t>(columns) * 12 + 64);
  cal += brel::Format("%5d%5d\r\n", rows, columns);
  const double pitch = doc.m_CalArea.GetPitch();
  cal += brel::Format("%10.3f%10.3f\r\n", pitch, pitch);
  cal += brel::Format("%10.3f%10.3f\r\n", inf.m_dWavePeriod, inf.m_dWaveHeight);
  cal += "\r\n";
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
      cal += brel::Format("%10.3f\r\n", value);
    }
  }

  // The data-set file for the batch runner: the conditions, then whether it
  // was made for continuous computation.
  std::string pnz = DataSetConditions(inf, rows, columns, splitCount) +
                    brel::Format("%5d\r\n", mode == CWaveComputation::kContinuous ? 1 : 0);
  return CalcDataTexts{std::move(cal), std::move(pnz)};
}

}  // namespace

// ---------------------------------------------------------------------------
// The run holder

struct CSolverThreadWnd::Run {
  std::string directory, name, startup;
  SolverParamBlock record{};
  std::optional<ResultRun> results;  // ended by the worker when the run stops
  std::atomic<bool> started{false};
  std::atomic<bool> ended{false};
  std::atomic<int> exitCode{-1};
  std::atomic<bool> diverged{false};
  std::atomic<bool> stepNamed{false};
};

CSolverThreadWnd::CSolverThreadWnd(const SolverParamBlock& source, const SolverEntries& entries)
    : run_(std::make_shared<Run>()), entries_(entries) {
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

int CWaveComputation::SplitCount() const {
  return doc_.m_Inf.m_nWaveModel > 1 ? doc_.m_Inf.m_nPeriodDivisions : doc_.m_Inf.m_nHeightDivisions;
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
  const std::optional<CalcDataTexts> texts = CalcDataOf(doc_, kNormal, SplitCount());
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
  if (!GoOnWithPitch(AdvisePitch(inf, doc_.m_CalArea, &map), "確認")) return -1;
  // The project is saved with the solver input: what another program wrote
  // into it since is overwritten only when the user says so, before anything
  // is written.
  if (!doc_.MayOverwrite()) return -1;

  resetEditMode();
  map.SetWaveHeight(inf.m_dWaveHeight);

  const std::optional<CalcDataTexts> texts = CalcDataOf(doc_, mode, splitCount);
  // A depth that is no number would reach the solver as "nan".
  if (!texts) return Refuse("水深が不正な節点があります。水深計算からやり直してください。", "計算条件"), -1;
  const std::string& cal = texts->cal;
  const std::string& pnz = texts->pnz;

  const fs::path calPath = CalPath(mode);
  const fs::path pnzPath = fs::path(calPath).replace_extension(".pnz");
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

brel::CalcFlagState CWaveComputation::BusyWith(std::string& name, std::string* cleared) const {
  if (SolverRunning()) {
    const SolverParamBlock& r = holder_->Record();
    name = std::string(r.baseName, static_cast<size_t>(r.baseNameLength));
    return brel::CalcFlagState::Running;
  }
  return brel::JudgeCalcFlag(startup_, name, cleared);
}

int CWaveComputation::StartWaveComputation(int mode, int splitCount) {
  // A run going on (here or in another program) may be reading the solver input:
  // it is asked before the input is rewritten, and again after the question.
  auto refusedAsBusy = [this]() {
    std::string running, cleared;
    const brel::CalcFlagState state = BusyWith(running, &cleared);
    if (!cleared.empty()) brel::ShowMessage(cleared, "波浪計算", MsgButtons::Ok, MsgIcon::Information);
    switch (state) {
      case brel::CalcFlagState::CannotOpen:
        Refuse(brel::CalcFlagOpenFailure(startup_).c_str(), "波浪計算");
        return true;
      case brel::CalcFlagState::Running:
        brel::ShowMessage(BusyMessage(running), "波浪計算", MsgButtons::Ok, MsgIcon::None);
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
  if (mode == kTest) {
    directory = fs::absolute(startup_).string();
    name = kTestDataSet;
  } else {
    // The solver gets absolute paths: nothing depends on the current directory.
    const fs::path project = fs::absolute(doc_.m_strPath);
    directory = project.parent_path().string();
    name = project.stem().string();
  }
  if (directory.empty() || directory.back() != '/') directory += '/';
  const std::string startup = fs::absolute(startup_).string();

  const CBrel_Inf& inf = doc_.m_Inf;
  SolverParamBlock record{};
  SetRunPaths(record, directory, name, startup);
  record.gridRows = doc_.m_DigitalMap.GetRowCount();
  record.gridColumns = doc_.m_DigitalMap.GetColumnCount();
  record.caseCount = 1;
  record.repetitions = inf.m_nRepetitions;
  record.stepsPerPeriod = StepList[static_cast<size_t>(inf.m_nTimeStepIndex)];
  record.resultLayout = 0;
  record.principalDirection = 0.0f;
  record.period = static_cast<float>(inf.m_dWavePeriod);
  record.height = static_cast<float>(inf.m_dWaveHeight);
  record.directionDivisions = inf.m_nDirectionDivisions;
  record.smax = static_cast<float>(inf.m_dSmax);
  record.spreadRight = static_cast<float>(inf.m_dSpreadRight);
  record.spreadLeft = static_cast<float>(inf.m_dSpreadLeft);
  record.splitCount = splitCount;
  record.periodOrder = inf.m_nSuperposeOrder;
  record.fullReflection = inf.m_nFullReflection;
  record.quietEnd = 0;
  holder_ = std::make_unique<CSolverThreadWnd>(record, entries_);

  // The previous results stay the project's until the new run has ended
  // normally: set aside for the run (solver/result_run.h).
  std::string refusal;
  std::optional<ResultRun> results = ResultRun::Begin(directory, name, &refusal);
  if (!results) {
    holder_.reset();
    brel::ShowMessage(refusal, "波浪計算", MsgButtons::Ok, MsgIcon::None);
    return -1;
  }
  holder_->KeepResultRun(std::move(*results));
  runTakenIn_ = false;
  runMode_ = mode;
  runHeight_ = inf.m_dWaveHeight;

  const int model = inf.m_nWaveModel;
  return model == 0 ? holder_->StartRegular() : model == 1 ? holder_->StartIrregularH() : holder_->StartIrregularT();
}

// ---------------------------------------------------------------------------
// Result import

namespace {

enum class TableRead { Missing, Read, OtherGrid, Diverged, NoTable };

// Where a record's computed values begin (ratio, height, direction): what lies
// before them, coordinates and bed, the run only copied.
constexpr size_t kComputedColumn = 46;

// Whether the computed values of a record hold one that no single-precision
// result can be, whoever wrote the table: "nan", "inf", or a value beyond the
// float range such as 1.0e39 (which would be imported as infinity).
bool HoldsNoFiniteValue(std::string_view computed) {
  size_t at = 0;
  while (at < computed.size()) {
    const size_t begin = computed.find_first_not_of(" \t", at);
    if (begin == std::string_view::npos) break;
    at = std::min(computed.find_first_of(" \t", begin), computed.size());
    std::string_view token = computed.substr(begin, at - begin);
    if (token.front() == '+') token.remove_prefix(1);
    long double value = 0;
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (end != token.data() + token.size()) continue;  // no number at all: the field checks say so
    if (error == std::errc::result_out_of_range || !(std::fabs(value) <= FLT_MAX)) return true;
  }
  return false;
}

// The wave-height ratios of a result table in grid order, rows from the top,
// when the table holds exactly one well-formed record per grid node. A value
// that is no finite number, or asterisks where one did not fit its field, is
// the table of a diverged computation; a line whose coordinates are no numbers
// is no result table at all (another file under the table's name).
TableRead ReadResultTable(const fs::path& file, int rows, int columns, double pitch, std::vector<float>& ratios) {
  ratios.clear();
  if (rows < 1 || columns < 1) return TableRead::Missing;
  const size_t expected = static_cast<size_t>(rows) * static_cast<size_t>(columns);
  // Only a regular file under the table's own name (a FIFO would hold the
  // window for ever; a link leads to a file that is not the run's) of a size a
  // table of this grid can have: a record takes about 80 bytes.
  constexpr std::uintmax_t kMaxRecordBytes = 256;
  std::ifstream in;
  if (!brel::OpenRegularStream(file, static_cast<std::uintmax_t>(expected) * kMaxRecordBytes + 4096, in, nullptr,
                               brel::Links::kNever))
    return TableRead::Missing;
  ratios.reserve(expected);
  // The solver places the nodes at the pitch as its input wrote it, 3 decimals.
  double writtenPitch = pitch;
  brel::ParseDouble(brel::Format("%.3f", pitch), writtenPitch);
  std::string line;
  auto field = [&line](size_t from, size_t to, double& value) {
    return line.size() >= to && brel::ParseDouble(std::string_view(line).substr(from, to - from), value);
  };
  while (brel::ReadLine(in, line)) {
    if (line.find_first_not_of(' ') == std::string::npos) continue;
    if (ratios.size() == expected) return TableRead::OtherGrid;  // longer than the grid
    double x, y, ratio;
    // Fixed columns: x 3-18, y 21-36, ratio 49-55.
    if (!field(2, 18, x) || !field(20, 36, y)) return TableRead::NoTable;
    if (line.find('*', kComputedColumn) != std::string::npos ||
        (line.size() > kComputedColumn && HoldsNoFiniteValue(std::string_view(line).substr(kComputedColumn))))
      return TableRead::Diverged;
    const size_t k = ratios.size();
    const double wantX = static_cast<double>(k / static_cast<size_t>(columns)) * writtenPitch;
    const double wantY = static_cast<double>(k % static_cast<size_t>(columns)) * writtenPitch;
    if (!field(48, 55, ratio)) return TableRead::NoTable;
    if (std::fabs(x - wantX) > 0.002 + 1e-6 * wantX || std::fabs(y - wantY) > 0.002 + 1e-6 * wantY)
      return TableRead::OtherGrid;
    ratios.push_back(static_cast<float>(ratio));
  }
  return ratios.size() == expected ? TableRead::Read : TableRead::OtherGrid;
}

// A result file of the project beside it, in any case of its name.
fs::path ProjectFile(const CBrel_WinDoc& doc, const char* extension) {
  return brel::ResolveNoCase(fs::path(doc.BasePath()).concat(extension));
}

// The project's result table, read against its grid.
TableRead ReadProjectTable(const CBrel_WinDoc& doc, std::vector<float>& ratios) {
  const CDigitalMap& map = doc.m_DigitalMap;
  return ReadResultTable(ProjectFile(doc, kResultTableExtension), map.GetRowCount(), map.GetColumnCount(), map.GetPitch(), ratios);
}

// Says why a table that is there is no result for the project.
void RefuseTable(TableRead read, const fs::path& file) {
  const std::string name = "計算結果ファイル(" + file.filename().string() + ")";
  const std::string why = read == TableRead::Diverged  ? "の値が発散しています。"
                          : read == TableRead::NoTable ? "は計算結果の表ではありません。"
                                                       : "が計算領域と合いません。";
  brel::ShowMessage(name + why + "読み込みを中止します。", "CAL", MsgButtons::Ok, MsgIcon::Warning);
}

}  // namespace

bool CWaveComputation::TakesEarlierMarker() {
  const CDigitalMap& map = doc_.m_DigitalMap;
  const fs::path marker = doc_.ResultMarkerFile(), kka = ProjectFile(doc_, kResultTableExtension);
  const fs::path pnz = ProjectFile(doc_, ".pnz");
  const std::string said = marker.string() + " は以前の版が書いた目印で、どの計算条件で計算された結果かを示していません。\n";
  std::vector<float> ratios;
  const std::string conditions = DataSetConditions(doc_.m_Inf, map.GetRowCount(), map.GetColumnCount(), SplitCount());
  const std::optional<std::string> dataSet = brel::ReadFileBytes(pnz);
  std::string why;
  if (ReadProjectTable(doc_, ratios) != TableRead::Read)
    why = kka.string() + " がこのﾌﾟﾛｼﾞｪｸﾄの計算領域と合わないため";
  else if (!dataSet || !dataSet->starts_with(conditions))
    why = pnz.string() + " の計算条件がいまのﾌﾟﾛｼﾞｪｸﾄと違う（または読めない）ため";
  if (!why.empty()) {
    brel::ShowMessage(said + why + "、計算結果は読み込みません。", "CAL", MsgButtons::Ok, MsgIcon::Warning);
    return false;
  }
  return brel::ShowMessage(said + "表 " + kka.string() + " はこのﾌﾟﾛｼﾞｪｸﾄの計算領域と合い、計算条件(" + pnz.string() +
                               ")もﾌﾟﾛｼﾞｪｸﾄと同じです。\nこの表を計算結果として読み込みますか？",
                           "CAL", MsgButtons::NoYes, MsgIcon::Question) == brel::MsgAnswer::Yes;
}

int CWaveComputation::ImportWaveResults() {
  SettleEndedRun();
  CBrel_Inf& inf = doc_.m_Inf;
  CDigitalMap& map = doc_.m_DigitalMap;
  const fs::path base = doc_.BasePath();
  const std::string name = base.filename().string();
  std::string running;
  if (BusyWith(running) == brel::CalcFlagState::Running && (SolverRunning() || running == name)) {
    brel::ShowMessage(BusyMessage(running), "CAL", MsgButtons::Ok, MsgIcon::None);
    return -2;
  }

  auto stateRefusal = [&]() {
    if (inf.m_nCalcState == 0) return Refuse("水深計算を行ってください。", "CAL"), -2;
    if (inf.m_nCalcState == 1) return Refuse("波浪計算を行ってください。", "CAL"), -2;
    return inf.m_nCalcState == 3 ? -3 : 0;
  };
  if (doc_.IsUntitled()) {  // no side files: nothing to import
    const int refusal = stateRefusal();
    return refusal ? refusal : -2;
  }
  // A run (of the batch, or one of this program's that was not imported before
  // it ended) may have computed this data set since: its table is then the newer
  // result, and one that is no result is said to be so, whatever the state. A
  // marker that vouches for no table of this data set brings nothing in.
  const fs::path marker = doc_.ResultMarkerFile();
  const ResultMarker found =
      !doc_.ReadOnly() && inf.m_nCalcState >= 1 ? doc_.ResultMarkerBeside(nullptr, ProjectConditions()) : ResultMarker::kNone;
  bool marked = found == ResultMarker::kVouches;
  if (found == ResultMarker::kEarlierVersion)
    marked = TakesEarlierMarker();
  else if (RefusesResults(found))
    doc_.ResultMarkerBeside("CAL", ProjectConditions());
  if (RefusesResults(found) && !marked) return inf.m_nCalcState == 3 ? -3 : -2;
  if (!marked)
    if (int refusal = stateRefusal()) return refusal;
  if (doc_.ReadOnly()) return Refuse("読み取り専用で開いているため、計算結果を読み込めません。", "CAL"), -2;

  const int rows = map.GetRowCount(), columns = map.GetColumnCount();
  const fs::path kka = ProjectFile(doc_, kResultTableExtension);
  std::vector<float> ratios;
  const TableRead read = ReadResultTable(kka, rows, columns, map.GetPitch(), ratios);

  if (marked && read != TableRead::Missing) {
    if (read != TableRead::Read) return RefuseTable(read, kka), -2;
    LetResultsGo(map.GetWaveHeight());
  }
  if (int refusal = stateRefusal()) return refusal;
  if (read == TableRead::Missing) return -2;
  if (read != TableRead::Read) return RefuseTable(read, kka), -2;

  size_t k = 0;
  for (int r = rows - 1; r >= 0; --r)
    for (int c = 0; c < columns; ++c, ++k) {
      const int node = map.GetNodeIndex(r, c);
      if (node < 0) continue;
      CCalValue value = map.GetNode(node);
      value.SetResult(ratios[k]);
      map.SetNode(node, value);
    }
  map.UpdateResultRange();
  for (int t = 0; t < doc_.m_nTriangles; ++t) {
    float low = 0, high = 0;
    for (int corner = 0; corner < 3; ++corner) {
      const float ratio = static_cast<float>(map.GetNode(doc_.m_pTriNodes[static_cast<size_t>(3 * t + corner)]).GetResult(0, 0.0));
      if (corner == 0) low = high = ratio;
      else if (ratio < low) low = ratio;
      else if (ratio > high) high = ratio;
    }
    doc_.m_pTriResultMin[static_cast<size_t>(t)] = low;
    doc_.m_pTriResultMax[static_cast<size_t>(t)] = high;
  }
  inf.m_nCalcState = 3;
  doc_.RecalcAverageValues();
  brel::ShowMessage("計算結果を読み込みました。ﾃﾞｰﾀﾌｧｲﾙに保存します。", "結果更新", MsgButtons::Ok, MsgIcon::Information);
  // The marker goes once the project holds the table's results on the disk;
  // while it stays, it is known.
  std::error_code known;
  if (marked) knownMarker_ = fs::last_write_time(marker, known);
  if (doc_.Save() && marked) {
    std::error_code ec;
    fs::remove(marker, ec);
  }
  return 0;
}

// ---------------------------------------------------------------------------
// The end of a run

CWaveComputation::RunEnd CWaveComputation::SettleEndedRun() {
  if (!holder_ || runTakenIn_) return RunEnd::None;
  if (!holder_->HasEnded()) return RunEnd::Running;
  runTakenIn_ = true;
  // A stop has had its previous files put back by the run itself.
  if (holder_->ExitCode() != 0) {
    if (holder_->Diverged()) AdviseAfterDivergence(holder_->DivergenceNamedStep());
    return RunEnd::Stopped;
  }
  if (runMode_ == kTest) {
    holder_->EndResultRun(ResultRun::Ending::kUnmarked);
    return RunEnd::Test;
  }
  // Depths discarded while the run went: its table belongs to none the project has.
  if (doc_.m_Inf.m_nCalcState == 0) {
    holder_->EndResultRun(ResultRun::Ending::kStopped);
    return RunEnd::Stopped;
  }
  // The project lets its results go only for a table the import will take.
  std::vector<float> ratios;
  const TableRead read = ReadProjectTable(doc_, ratios);
  if (read != TableRead::Read) {
    if (read != TableRead::Missing) RefuseTable(read, ProjectFile(doc_, kResultTableExtension));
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
  LetResultsGo(runHeight_);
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
  if (ReadProjectTable(doc_, ratios) != TableRead::Read) return RunEnd::None;
  LetResultsGo(doc_.m_DigitalMap.GetWaveHeight());
  return RunEnd::Normal;
}

CWaveComputation::RunEnd CWaveComputation::RecoverInterruptedRun() {
  if (doc_.IsUntitled()) return RunEnd::None;
  const fs::path base = fs::absolute(doc_.BasePath());
  const std::string foreign = ResultRun::Recover(base.parent_path(), base.filename().string());
  if (!foreign.empty()) brel::ShowMessage(foreign, "波浪計算", MsgButtons::Ok, MsgIcon::Warning);
  // A normal end that a killed program had taken in, or a batch run's.
  if (doc_.ReadOnly() || doc_.m_Inf.m_nCalcState < 1) return RunEnd::None;
  if (doc_.ResultMarkerBeside("ファイルオープン", ProjectConditions()) != ResultMarker::kVouches) return RunEnd::None;
  std::vector<float> ratios;
  if (ReadProjectTable(doc_, ratios) != TableRead::Read) return RunEnd::None;
  if (doc_.m_Inf.m_nCalcState != 2) LetResultsGo(doc_.m_DigitalMap.GetWaveHeight());
  return RunEnd::Normal;
}
