#include "solver/core/oblique.h"

#include <algorithm>
#include <cmath>
#include <system_error>
#include <utility>

#include "platform/ui.h"
#include "solver/core/breaking.h"
#include "solver/core/setup.h"
#include "solver/core/timestep.h"

namespace brel::solver {
namespace {

// Every row of the strip dissipates as the row the wave has crossed last.
void SpreadDissipation(SolverState& s, int sourceRow) {
  for (int i = 1; i <= s.NX; ++i) {
    for (int j = 1; j <= kStripRows; ++j) {
      s.DAMPX(i, j) = s.DAMPX(i, sourceRow);
      s.DAMPY(i, j) = s.DAMPY(i, sourceRow);
    }
  }
}

// Lays the strip over the cells: spacing, positions and the reference row's
// depth profile in every row. False when the arrays cannot hold the strip
// (with its message when `report`).
bool BuildStrip(SolverState& s, int referenceRow, const Domain& strip, bool report) {
  if (s.ZCELL.Upper(1) < kStripRows + 1) {
    if (report)
      ShowMessage("斜め入射波の事前計算に必要な格子の列数が不足しています(7列以上必要です).", "Error",
                  MsgButtons::Ok, MsgIcon::Error);
    return false;
  }
  const float dy = strip.rowSpacing;
  s.DY = dy;
  s.NY = kStripRows;
  for (int i = 1; i <= s.NX; ++i) {
    const float z = s.ZCELL(i, referenceRow);
    for (int j = 1; j <= kStripRows; ++j) {
      s.XCELL(i, j) = static_cast<float>(i - 1) * s.DX + s.DX * 0.5f;
      s.YCELL(i, j) = static_cast<float>(j - 1) * dy + dy * 0.5f;
      s.ZCELL(i, j) = z;
    }
  }
  return true;
}

// The pre-run as PRERUNCOMPONENT describes it. Without `report` a failure
// shows no message; `readsKept` tells whether what it leaves depends on the
// kept values of the direction search it started from. Gives up (errflag 1)
// once `abandon` is set.
void PreRun(SolverState& s, const FloatArray& zoffset, std::int32_t& errflag, bool report, bool& readsKept,
            const std::atomic<bool>* abandon) {
  readsKept = false;
  // A strip's cell-step costs some five of the grid's (its rows are short,
  // the open faces of its offshore and shoreward sides many for its cells),
  // so its passes go to the run's threads at an eighth of the grid's cells a
  // thread; each row is computed alike on any thread.
  struct StripPasses {
    SolverState& s;
    const std::int32_t grid = s.CELLSPERTHREAD;
    explicit StripPasses(SolverState& state) : s(state) {
      if (grid > 0) s.CELLSPERTHREAD = std::max(grid / 8, 1);
    }
    ~StripPasses() { s.CELLSPERTHREAD = grid; }
  } passes(s);
  // The grid's own step first: a step too long for it says so, where the
  // strip would only diverge.
  const float deepest = LoadComponentGrid(s, zoffset);
  CheckTimeStep(s, deepest, errflag, report);
  if (errflag != 0) return;

  const bool fromLowSide = !(s.DIRCOMP < 0.0f);
  const int referenceRow = fromLowSide ? 1 : s.NY;
  // A side that starts on land (a headland at the offshore corner) takes in
  // the wave from its first water cell on: the strip runs the sea of that
  // cell out to the offshore edge, so that the wave can come in, as the
  // side's inflow takes its alongshore wave number from that cell.
  int first = 1;
  while (first < s.NX && !(s.ZCELL(first, referenceRow) < 0.0f)) ++first;
  if (s.ZCELL(first, referenceRow) < 0.0f)
    for (int i = 1; i < first; ++i) s.ZCELL(i, referenceRow) = s.ZCELL(first, referenceRow);
  const float h = -s.ZCELL(1, referenceRow);
  s.DISPDEPTH = h > 0.0f ? h : deepest;
  SOLVEDISPERSION(s, errflag, report);
  if (errflag != 0) return;
  const Domain strip = StripDomain(s.DISPLENGTH, s.DIRCOMP, s.PI);
  if (!BuildStrip(s, referenceRow, strip, report)) {
    errflag = 1;
    return;
  }
  SetUpMasksAndWaveFields(s, errflag, report, strip);
  if (errflag != 0) return;
  ListWalls(s);
  // The incident wave's alongshore wave number at the strip's offshore side.
  const float alongshore = s.PI * 2.0f / s.WAVELENX(1, 1) * std::sin(s.DIRCOMP);
  const PeriodHooks hooks{
      .stop = [&](int, int) { return abandon != nullptr && abandon->load(std::memory_order_relaxed); },
      .formed =
          [&](int) {
            s.EDGEPHASE.assign(static_cast<std::size_t>(s.NX) + 2, 0.0f);
            for (int i = 0; i <= s.NX + 1; ++i) {
              s.EDGEH(i) = 2.0f * s.AMP(i, 1);
              s.EDGEPHASE[i] = s.PI - s.PHASE(i, 1) - alongshore * s.YCELL(i, 1);
            }
            if (AmplitudesFinite(s)) return true;
            if (!report) return false;
            NoteDivergedComponent(s);
            ReportDivergence();
            return false;
          },
      // Only the first search can take the kept values it was given; the
      // later ones start from what the first one kept.
      .renewed =
          [&](int r, bool tookKept) {
            if (r == 1) readsKept = tookKept;
            SpreadDissipation(s, fromLowSide ? kStripRows : 1);
          },
  };
  errflag = RunPeriods(s, hooks) ? 0 : 1;
}

std::atomic<std::int64_t> aheadTaken{0}, aheadRemade{0};

// Copies the elements of an array into one of the same extents.
template <typename T>
void CopyArray(const WorkArray<T>& from, WorkArray<T>& to) {
  std::copy(from.Data(), from.Data() + from.Count(), to.Data());
}

using S = SolverState;

// Copies the named members of one state into another.
template <typename... Member>
void CopyFields(const SolverState& from, SolverState& to, Member... members) {
  ((to.*members = from.*members), ...);
}

// What a pre-run over `s` as it stands reads, for the component TCOMP,
// HCOMP, DIRCOMP; and the same laid into a pre-run's own state.
PreRunInputs InputsOf(const SolverState& s) {
  return {s.CALSPACING1, s.CALSPACING2, s.G,     s.PI,        s.NREPEAT,   s.NSTEPS,    s.FULLREFLECT,
          s.OPENREFLECT, s.TCOMP,       s.HCOMP, s.DIRCOMP,   s.KEPTANGLE, s.KEPTFLUXX, s.KEPTFLUXY};
}

void LayInputs(const PreRunInputs& in, SolverState& s) {
  s.CALSPACING1 = in.spacing1;
  s.CALSPACING2 = in.spacing2;
  s.G = in.g;
  s.PI = in.pi;
  s.NREPEAT = in.repeats;
  s.NSTEPS = in.steps;
  s.FULLREFLECT = in.fullReflect;
  s.OPENREFLECT = in.openReflect;
  s.TCOMP = in.period;
  s.HCOMP = in.height;
  s.DIRCOMP = in.direction;
  s.KEPTANGLE = in.keptAngle;
  s.KEPTFLUXX = in.keptFluxX;
  s.KEPTFLUXY = in.keptFluxY;
}

// Whether a pre-run made from `made` is what one from `now` would make: the
// same component, and where it read them the same kept values.
bool SameOutcome(const PreRunInputs& made, const PreRunInputs& now, bool readsKept) {
  return SameBits(made.period, now.period) && SameBits(made.height, now.height) &&
         SameBits(made.direction, now.direction) &&
         (!readsKept || (SameBits(made.keptAngle, now.keptAngle) && SameBits(made.keptFluxX, now.keptFluxX) &&
                         SameBits(made.keptFluxY, now.keptFluxY)));
}

// The cell of the .cal grid (with its offsets) whose level is lowest, as the
// loading of the grid finds it for the largest depth; (0, 0) when no level
// is below 0.
std::pair<int, int> DeepestCell(const SolverState& s) {
  std::pair<int, int> cell{0, 0};
  float lowest = 0.0f;
  for (int i = 1; i <= s.CALROWS; ++i)
    for (int j = 1; j <= s.CALCOLUMNS; ++j) {
      const float z = -(s.CALGRID(i, j) + s.ZOFFSET(i, j));
      if (z < lowest) lowest = z, cell = {i, j};
    }
  return cell;
}

// The .cal grid of a pre-run's own state: of the grid it reads only the
// reference row and the largest depth, so two rows hold it, the reference row
// where the pre-run looks for it (first for a wave from the low side, last
// otherwise) and in the other one the deepest cell alone.
void LayStripGrid(const SolverState& s, SolverState& strip, bool fromLowSide, std::pair<int, int> deepest) {
  const int reference = fromLowSide ? 1 : s.CALCOLUMNS, own = fromLowSide ? 1 : 2;
  strip.CALROWS = s.CALROWS;
  strip.CALCOLUMNS = 2;
  strip.CALGRID.Fill(0.0f);
  strip.ZOFFSET.Fill(0.0f);
  for (int i = 1; i <= s.CALROWS; ++i) {
    strip.CALGRID(i, own) = s.CALGRID(i, reference);
    strip.ZOFFSET(i, own) = s.ZOFFSET(i, reference);
  }
  const auto [i, j] = deepest;
  if (i == 0) return;
  strip.CALGRID(i, 3 - own) = s.CALGRID(i, j);
  strip.ZOFFSET(i, 3 - own) = s.ZOFFSET(i, j);
}

}  // namespace

void PRERUNCOMPONENT(SolverState& s, const FloatArray& zoffset, std::int32_t& errflag) {
  bool readsKept = false;
  PreRun(s, zoffset, errflag, true, readsKept, nullptr);
}

bool SideSeesStripSea(const SolverState& s, int side, float direction) {
  const int rows = s.CALROWS, columns = s.CALCOLUMNS;
  if (columns < 3 || rows < 3) return false;
  const int reference = direction < 0.0f ? columns : 1;
  const auto same = [&](int i, int j, int as) {
    return s.CALGRID(i, j) == s.CALGRID(i, as) && s.ZOFFSET(i, j) == s.ZOFFSET(i, as);
  };
  if (side == 2) {
    for (int i = rows - 2; i <= rows; ++i)
      for (int j = 1; j <= columns; ++j)
        if (!same(i, j, reference)) return false;
    return true;
  }
  const int row = side == 0 ? 1 : columns, inward = side == 0 ? 1 : -1;
  for (int i = 1; i <= rows; ++i)
    if (!same(i, row, reference) || !same(i, row + inward, row) || !same(i, row + 2 * inward, row)) return false;
  return true;
}

namespace {

bool SquareComponentPreRun(const SolverState& s) {
  return !(s.ZCELL.Upper(1) < kStripRows + 1) && (SideSeesStripSea(s, 0, 0.0f) || SideSeesStripSea(s, 1, 0.0f));
}

}  // namespace

bool PreRunsComponent(SolverState& s) {
  if (s.DIRCOMP != 0.0f || SquareComponentPreRun(s)) return true;
  s.EDGEPHASE.clear();
  return false;
}

PreRunAhead::~PreRunAhead() {
  abandon_ = true;
  Join();
}

void PreRunAhead::Join() {
  if (thread_.joinable()) thread_.join();
}

void PreRunAhead::Start(const SolverState& s, float period, float height, float direction) {
  abandon_ = true;
  Join();
  started_ = false;
  // A grid whose arrays cannot hold the strip is left to the pre-run in
  // place, which says so.
  if ((direction == 0.0f && !SquareComponentPreRun(s)) || s.THREADS <= 1 || s.ZCELL.Upper(1) < kStripRows + 1) return;
  if (!reserved_) {
    // The strip's rows and the rim after them are all the pre-run uses.
    strip_.NXA = s.NXA;
    strip_.NYA = kStripRows + 1;
    float estimate = 0.0f;
    reserved_ = ReserveWorkArrays(strip_, 0, estimate);
    if (!reserved_) return;
    deepest_ = DeepestCell(s);
  }
  if (strip_.NXA != s.NXA) return;
  // Everything the pre-run reads: the grid, the run's conditions, the kept
  // values; the per-component arrays are cleared on the pre-run's thread.
  LayStripGrid(s, strip_, !(direction < 0.0f), deepest_);
  CopyArray(s.EDGEH, strip_.EDGEH);
  inputs_ = InputsOf(s);
  inputs_.period = period;
  inputs_.height = height;
  inputs_.direction = direction;
  LayInputs(inputs_, strip_);
  strip_.THREADS = 1;
  done_ = readsKept_ = false;
  abandon_ = false;
  try {
    thread_ = std::thread([this] {
      try {
        CLEARWORKARRAYS(strip_);
        std::int32_t errflag = 1;
        PreRun(strip_, strip_.ZOFFSET, errflag, false, readsKept_, &abandon_);
        done_ = errflag == 0;
      } catch (...) {
        done_ = false;
      }
    });
  } catch (const std::system_error&) {  // no thread to be had: made in place
    return;
  }
  started_ = true;
}

bool PreRunAhead::Take(SolverState& s, std::int32_t& errflag) {
  Join();
  const bool made = started_;
  started_ = false;
  const bool holds = made && done_ && SameOutcome(inputs_, InputsOf(s), readsKept_);
  if (!holds) {
    if (made) ++aheadRemade;
    PRERUNCOMPONENT(s, s.ZOFFSET, errflag);
    return true;
  }
  ++aheadTaken;
  // What the pre-run leaves outside the arrays the driver clears.
  CopyArray(strip_.EDGEH, s.EDGEH);
  s.EDGEPHASE = strip_.EDGEPHASE;
  CopyFields(strip_, s, &S::NX, &S::NY, &S::DX, &S::DY, &S::DOMAIN, &S::WAVELEN0, &S::DT, &S::DISPDEPTH,
             &S::DISPKH, &S::DISPLENGTH, &S::IREPEAT, &S::TIME, &S::I, &S::J, &S::KEPTANGLE, &S::KEPTFLUXX,
             &S::KEPTFLUXY);
  errflag = 0;
  return false;
}

PreRunAheadCount PreRunsAhead() { return {aheadTaken.load(), aheadRemade.load()}; }

}  // namespace brel::solver
