#include "solver/core/run.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <ostream>
#include <streambuf>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "platform/numbers.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "solver/core/block_check.h"
#include "solver/core/cal_input.h"
#include "solver/core/oblique.h"
#include "solver/core/preview.h"
#include "solver/core/progress.h"
#include "solver/core/rows.h"
#include "solver/core/setup.h"
#include "solver/core/splitting.h"
#include "solver/core/timestep.h"
#include "solver/result_files.h"

namespace brel::solver {
namespace {
// Below this many cells a thread, handing a pass out costs more than it saves.
constexpr std::int32_t kCellsPerThread = 4096;

// A stream's buffer that hands what is written to a staged file a piece of
// kPiece bytes at a time (none where there is no file): a table of many
// megabytes is never held whole, nor copied each time a buffer outgrows
// itself.
class StagedFileBuffer : public std::streambuf {
 public:
  explicit StagedFileBuffer(StagedFile* file) : file_(file), piece_(kPiece) {
    setp(piece_.data(), piece_.data() + piece_.size());
  }
  // Hands over what is buffered.
  void Flush() {
    if (file_ != nullptr && pptr() > pbase()) file_->Append(std::string_view(pbase(), static_cast<std::size_t>(pptr() - pbase())));
    setp(piece_.data(), piece_.data() + piece_.size());
  }

 protected:
  int_type overflow(int_type c) override {
    Flush();
    if (!traits_type::eq_int_type(c, traits_type::eof())) sputc(traits_type::to_char_type(c));
    return traits_type::not_eof(c);
  }
  int sync() override {
    Flush();
    return 0;
  }

 private:
  static constexpr std::size_t kPiece = std::size_t{1} << 20;
  StagedFile* file_;
  std::vector<char> piece_;
};
}  // namespace

std::string ShoreNoteText(const SolverState& s) {
  if (s.SHORENOTES.empty()) return {};
  // One line a period, in the order the components ran.
  std::string text = Format("1格子が1/4波長を超える浅い水域は汀線として計算しました(格子間隔 %.2f m):",
                            std::max(s.CALSPACING1, s.CALSPACING2));
  for (const SolverState::ShoreNote& p : s.SHORENOTES)
    text += Format("\n周期 %.2f s: 水域 %d 格子のうち %d 格子", p.period, p.water, p.cells);
  return text;
}

std::string UnsettledNoteText(const SolverState& s, std::int32_t repetitions) {
  if (s.UNSETTLED.empty()) return {};
  const auto worst = std::max_element(s.UNSETTLED.begin(), s.UNSETTLED.end(),
                                      [](const auto& a, const auto& b) { return a.change < b.change; });
  return Format("定常に達していない成分波が %d あります(定常解までの繰り返し数 %d).\n"
                "最も大きいのは周期 %.2f s、波向 %.1f° の成分波で、最後の %d 周期に波高が 1 周期あたり入射波高の "
                "%.3f 倍(格子の二乗平均)変わっています.\n"
                "結果は定常解ではありません. 定常解までの繰り返し数を増やして計算し直してください.",
                static_cast<int>(s.UNSETTLED.size()), repetitions, worst->period, Degrees(worst->direction),
                std::min(repetitions, kRecentPeriods), worst->change);
}

std::string DirectionCountText(const DirectionCounts& c, bool done) {
  if (c.fewest >= c.asked && c.most >= c.asked) return {};
  const std::string count =
      c.fewest == c.most ? Format("%d", c.most) : Format("周期成分により %d～%d", c.fewest, c.most);
  std::string why;
  if (c.cut < c.asked) why = "範囲の端で分割幅の半分に満たない部分は隣の方向に含め";
  if (c.fewest < c.cut)
    why += Format("%sエネルギーが %.0f%% に満たない裾の方向はエネルギーを保ったまま外側へ隣とまとめ、平均の波向で計算%s",
                  why.empty() ? "" : "、", kSmallDirectionBin * 100.0f, done ? "しました" : "します");
  else
    why += "ました";
  return Format("方向分割 %d のうち %s 方向を計算%s(%s).", c.asked, count.c_str(), done ? "しました" : "します",
                why.c_str());
}

void ShowRunError(const char* textUtf8) { ShowMessage(textUtf8, "Error", MsgButtons::Ok, MsgIcon::Error); }

std::string BlockString(const char* text, std::int32_t length) {
  const std::size_t size = static_cast<std::size_t>(std::max(length, 0));
  std::string result(size, ' ');
  if (text == nullptr) return result;
  const std::size_t limit = std::min<std::size_t>(size, kBlockStringLimit);
  for (std::size_t k = 0; k < limit && text[k] != '\0'; ++k) result[k] = text[k];
  return result;
}

SolverRun::SolverRun(SolverState& s, const SolverParamBlock& block)
    : s_(s),
      block_(block),
      dataDirectory_(BlockString(block.dataDirectory, block.dataDirectoryLength)),
      baseName_(BlockString(block.baseName, block.baseNameLength)),
      startupDirectory_(BlockString(block.startupDirectory, block.startupDirectoryLength)),
      marker_(startupDirectory_) {
  // A count of 0 keeps the extents of the previous run; the .cal check refuses
  // a grid that does not match the block.
  if (block.gridRows > 0) s.NXA = block.gridRows + 10;
  if (block.gridColumns > 0) s.NYA = block.gridColumns + 10;
}

// Reached with the run still open only when an exception left it.
SolverRun::~SolverRun() {
  s_.BOX.dialog.reset();
  if (reserved_) ReleaseWorkArrays(s_);
  marker_.MarkIdle();
  StopRowWorkers();
}

std::filesystem::path SolverRun::DataFile(const char* extension) const {
  return ResolveNoCase(std::filesystem::path(dataDirectory_) / (baseName_ + extension));
}

bool SolverRun::Start(std::int32_t splitCount, std::int32_t directionCount) {
  memory_ = 0.0f;
  if (!ReserveWorkArrays(s_, splitCount, memory_, directionCount)) {
    ShowRunError("計算に必要な仮想ﾒﾓﾘｰが確保できません.");
    return false;
  }
  reserved_ = true;
  s_.ZOFFSET.Fill(0.0f);
  s_.HCOUNT.Fill(0);
  s_.SHORENOTES.clear();
  s_.UNSETTLED.clear();
  for (int i = 1; i <= s_.NXA; ++i) s_.EDGEH(i) = 0.0f;

  s_.G = 9.8f;
  s_.PI = 3.141593f;
  s_.NREPEAT = block_.repetitions;
  s_.NSTEPS = block_.stepsPerPeriod;
  s_.DIRCOMP = block_.principalDirection * s_.PI / 180.0f;
  s_.FULLREFLECT = block_.fullReflection;
  s_.PERORDER = block_.periodOrder;
  s_.THREADS = SolverThreadCount();
  s_.CELLSPERTHREAD = kCellsPerThread;
  TakeClock(s_.STARTDATE, s_.STARTTIME);

  switch (marker_.MarkBusy(ToCp932Lossy(baseName_).bytes())) {
    case CalcDatMarker::Outcome::Done:
      break;
    case CalcDatMarker::Outcome::Busy:
      ShowRunError("他の波浪計算が実行中です(CALC.DAT).");
      Stop();
      return false;
    case CalcDatMarker::Outcome::Failed:
      ShowRunError("CALC.DAT に書き込めません.");
      Stop();
      return false;
  }

  // The data set's own file: a link is not followed, a named pipe not waited on.
  const auto cal = FindFileNoCase(std::filesystem::path(dataDirectory_), baseName_ + ".CAL");
  const std::uintmax_t nodes = static_cast<std::uintmax_t>(std::max(block_.gridRows, 0)) *
                              static_cast<std::uintmax_t>(std::max(block_.gridColumns, 0));
  const std::uintmax_t calBytes = std::max<std::uintmax_t>(nodes * 64, std::uintmax_t{1} << 20);
  ReadRefusal refusal = ReadRefusal::kCannotOpen;
  if (!cal || !OpenRegularStream(*cal, calBytes, cal_, &refusal, Links::kNever)) {
    ShowRunError(refusal == ReadRefusal::kCannotOpen ? "計算用データファイル(.CAL)が見つかりません."
                                                      : ReadRefusalText(*cal, refusal, calBytes).c_str());
    Stop();
    return false;
  }
  if (!READCAL(s_, cal_, block_.gridRows, block_.gridColumns)) {
    Stop();
    return false;
  }
  // The wall history grows with the walls, which the grid read gives.
  memory_ += static_cast<float>(WallHistory::Bytes(static_cast<double>(GridWallCells(s_)), s_.NSTEPS));
  s_.OUTERPCT = s_.INNERPCT = s_.CANCELCODE = 0;
  s_.REPEATPCT = s_.STEPPCT = 0;
  s_.STOPFLAG = -1;
  return true;
}

void SolverRun::ShowDirectionNote(const std::string& text) {
  if (SolverBox* box = brel::solver::OpenBox(s_.BOX)) box->SetText("directionNote", text);
}

void SolverRun::AddEndNote(const std::string& text) {
  if (!text.empty()) endNotes_.push_back(text);
}

bool SolverRun::WriteSummary(const std::vector<std::string>& records) {
  if (WriteRecords(DataFile(kRunSummaryExtension), records, ResultFiles(dataDirectory_, baseName_))) return true;
  ShowRunError("計算条件ファイル(.ELM)に書き込めません.");
  return false;
}

void SolverRun::CloseBoxQuietly() {
  if (!s_.BOX.dialog) return;
  s_.BOX.noEndMessage = 1;
  const int code = 0;
  DESTROYPROGRESSBOX(&s_.BOX, &code);
}

int SolverRun::Stop() {
  cal_.close();
  CloseBoxQuietly();
  if (reserved_) ReleaseWorkArrays(s_);
  reserved_ = false;
  if (!marker_.MarkIdle()) ShowRunError("CALC.DAT に書き込めません.");
  return 1;
}

int SolverRun::Finish(const std::function<bool(std::ostream&)>& write) {
  cal_.close();
  // The table goes to its staged file as it is made; one whose folder takes
  // no file is still made, for whether it fits.
  auto file = StagedFile::Create(DataFile(kResultTableExtension));
  bool fits = false;
  {
    StagedFileBuffer buffer(file ? &*file : nullptr);
    std::ostream table(&buffer);
    fits = write(table);
    buffer.Flush();
  }
  ReleaseWorkArrays(s_);
  reserved_ = false;
  // A table of asterisks or NaNs is a computation that diverged: no result
  // (the staged file goes with it).
  if (!fits) {
    ReportDivergence();
    return Stop();
  }
  if (file && !file->Finish()) file.reset();
  if (file) NoteMadeFile(ResultFiles(dataDirectory_, baseName_), *file);
  if (!file || !file->Commit()) {
    ShowRunError("計算結果ファイル(.KKA)に書き込めません.");
    return Stop();
  }
  TakeClock(s_.ENDDATE, s_.ENDTIME);
  // The user learns which components had not settled and which had water
  // the grid could not carry, in the end message and, through the calling
  // thread's log, in the caller.
  s_.BOX.endNote.clear();
  endNotes_.push_back(UnsettledNoteText(s_, block_.repetitions));
  endNotes_.push_back(ShoreNoteText(s_));
  for (const std::string& note : endNotes_) {
    if (note.empty()) continue;
    s_.BOX.endNote += (s_.BOX.endNote.empty() ? "" : "\n\n") + note;
    LeaveNote(note);
  }
  // CALC.DAT stays busy until the user has dismissed the end message, so that
  // no other run starts while it is up.
  s_.CANCELCODE = 0;
  DESTROYPROGRESSBOX(&s_.BOX, &s_.CANCELCODE);
  bool ok = true;
  if (!WriteRecords(ResolveNoCase(std::filesystem::path(startupDirectory_) / "TIME.TMP"),
                    {s_.STARTDATE, s_.STARTTIME, s_.ENDDATE, s_.ENDTIME})) {
    ShowRunError("TIME.TMP に書き込めません.");
    ok = false;
  }
  if (!marker_.MarkIdle()) {
    ShowRunError("CALC.DAT に書き込めません.");
    ok = false;
  }
  return ok ? 0 : 1;
}

std::vector<std::string> SummaryHead(const SolverState& s, const SolverParamBlock& block, float dt,
                                     const char* dtLabelUtf8) {
  return {ElmReal(s.CALSPACING1, 2, " $ ΔX"), ElmReal(dt, 6, dtLabelUtf8),
          ElmInteger(block.repetitions, " $ 定常解までの繰りかえし数"), ElmReal(block.period, 2, " $ Ｔ：入射波周期")};
}

void AddDirectionSpread(std::vector<std::string>& records, const SolverParamBlock& block) {
  records.push_back(ElmInteger(block.directionDivisions, " $ 方向分割数"));
  records.push_back(ElmReal(block.smax, 1, " $ Smax"));
  records.push_back(ElmReal(block.spreadRight, 1, " $ 成分波の広がり（右）"));
  records.push_back(ElmReal(block.spreadLeft, 1, " $ 成分波の広がり（左）"));
}

bool StepDivision(SolverState& s, int countId, int barId, int index, int total, std::int32_t& percent) {
  SETCOUNT(&s.BOX, &countId, &index, &total);
  percent = 100 * index / total;
  return ProgressStopped(s, barId, percent);
}

namespace {

// The run's passes on `threads` threads, for as long as it lives.
class ScopedThreads {
 public:
  ScopedThreads(SolverState& s, std::int32_t threads) : s_(s), threads_(s.THREADS) { s.THREADS = threads; }
  ~ScopedThreads() { s_.THREADS = threads_; }
  ScopedThreads(const ScopedThreads&) = delete;
  ScopedThreads& operator=(const ScopedThreads&) = delete;

 private:
  SolverState& s_;
  std::int32_t threads_;
};

}  // namespace

bool RunOneComponent(SolverState& s, PreRunAhead& ahead, const std::optional<NextComponent>& next,
                     const std::function<void()>& step) {
  // While a pre-run made ahead still runs, the component is cleared and set
  // up beside it on the calling thread alone, which would otherwise wait for
  // it: the set-up reads nothing a pre-run leaves, and the other cores stay
  // with the pre-run and with whatever else the machine runs. Quietly: a
  // set-up that fails is made again after the pre-run, whose own failure
  // comes first, and shows its message then.
  const bool beside = ahead.Running();
  bool dirty = false, ready = false;
  {
    const ScopedThreads threads(s, beside ? 1 : s.THREADS);
    CLEARWORKARRAYS(s);
    s.SIDES = SidesOf(s, s.DIRCOMP);
    if (beside && s.SIDES.preRun) {
      std::int32_t errflag = 1;
      SETCOEFFICIENTS(s, s.ZOFFSET, errflag, false);
      dirty = true;
      ready = errflag == 0;
    }
  }
  if (s.SIDES.preRun) {
    const bool madeHere = ahead.Take(s, s.ERRFLAG, dirty);
    if (s.ERRFLAG != 0) return false;
    if (madeHere || (dirty && !ready)) CLEARWORKARRAYS(s);
    ready = ready && !madeHere;
  }
  if (!ready) SETCOEFFICIENTS(s, s.ZOFFSET, s.ERRFLAG);
  if (s.ERRFLAG != 0) return false;
  if (next) ahead.Start(s, next->period, next->height, next->direction);
  step();
  if (s.STOPFLAG == 1) return false;
  s.CANCELCODE = 0;
  return true;
}

bool SolverRun::OpenBox(const char* titleUtf8, float dt) {
  const std::string title = titleUtf8 + baseName_;
  const int meshPoints = block_.gridRows * block_.gridColumns;
  const int showCancel = -1;
  if (DISPLAYPROGRESSBOX(&s_.BOX, nullptr, title.c_str(), static_cast<int>(title.size()), &memory_, &dt, &meshPoints,
                         &block_.quietEnd, &showCancel) != 1) {
    ShowRunError("ダイアログの生成に失敗しました.");
    return false;
  }
  INITPREVIEW(s_);
  return true;
}

int GuardedEntry(const SolverParamBlock* block, int (*run)(SolverState&, const SolverParamBlock&)) {
  if (block == nullptr) return 1;
  // The library has one state: a second call while a run is active would free
  // the arrays under it, whatever CALC.DAT says.
  static std::atomic<bool> active{false};
  if (active.exchange(true)) {
    ShowRunError("このライブラリでは他の波浪計算が実行中です.");
    return 1;
  }
  struct Leave {
    ~Leave() { active = false; }
  } leave;
  try {
    return run(ModuleState(), *block);
  } catch (...) {
  }
  ShowRunError("計算中に予期しないエラーが発生しました.");
  return 1;
}

}  // namespace brel::solver
