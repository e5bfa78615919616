#include "solver/core/timestep.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <future>
#include <limits>
#include <optional>
#include <queue>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/ui.h"
#include "solver/core/boundary.h"
#include "solver/core/breaking.h"
#include "solver/core/preview.h"
#include "solver/core/progress.h"
#include "solver/core/rows.h"
#include "solver/core/setup.h"
#include "solver/grid_limits.h"

namespace brel::solver {
namespace {

// The wall faces of a listed cell, and the side of its x and of its y wall.
constexpr std::int32_t kWallXLow = 1, kWallXHigh = 2, kWallYLow = 4, kWallYHigh = 8;
constexpr int kLowSide = 1, kHighSide = 2;
int XWallSide(const SolverState::WallCell& w) { return w.sides & kWallXLow ? kLowSide : kHighSide; }
int YWallSide(const SolverState::WallCell& w) { return w.sides & kWallYLow ? kLowSide : kHighSide; }

// Takes the new level of listed wall cell k into the walls' history, once
// its row's continuity is done: the strip's walls, all x walls, keep their
// smoothed level instead (boundary.h). The history moves on to the next step
// (WallHistory::Advance) once every cell has its value.
void RecordWallLevel(SolverState& s, std::size_t k) {
  WallHistory& history = s.WALLHISTORY;
  const SolverState::WallCell& w = s.WALLCELLS[k];
  if (s.DOMAIN.Strip()) {
    const float before = history.Sample(k, 0);
    history.Record(k, before + w.x.smoothing * (s.ETANEW(w.i, w.j) - before));
  } else {
    history.Record(k, s.ETANEW(w.i, w.j));
  }
}

// Every listed wall cell's new level, once a step is complete.
void RecordWallLevels(SolverState& s) {
  if (s.WALLHISTORY.Empty()) return;
  for (std::size_t k = 0; k < s.WALLCELLS.size(); ++k) RecordWallLevel(s, k);
  s.WALLHISTORY.Advance();
}

template <class Visit>
void ForCells(const SolverState& s, Visit visit) {
  ForRows(s, 0, s.NX + 1, [&](int i) {
    for (int j = 0; j <= s.NY + 1; ++j) visit(i, j);
  });
}

// The rows of a time step, a row (fixed first index) at a time through
// pointers to the row's contiguous second index. A flagged face or a dry cell
// keeps its value: the new value is computed at every point of the row, which
// lets the compiler run the loop in vector registers with no flag to read,
// and the listed runs of kept points then take their value back.
//
// The levels are not copied: at the start of a step the new and the old
// arrays trade places, so the old ones hold the level just finished and the
// new ones the level before it. A kept face or a dry cell therefore takes its
// old value: an open face's handler reads the new flux of the face one cell
// inward before that face's own handler has run, and the inward face may be a
// wall. The faces of the rectangle's sides need nothing: the handlers write
// every open one before anything reads it (in a line the open faces go
// first), and the flagged ones and the rim cells are never written, holding
// the zeros both arrays were cleared to.
struct StepConstants {
  explicit StepConstants(const SolverState& s)
      : dt(s.DT), halfDt(0.5f * s.DT), dx(s.DX), dy(s.DY), dtx(s.DT / s.DX), dty(s.DT / s.DY), nx(s.NX), ny(s.NY) {}
  float dt, halfDt, dx, dy, dtx, dty;
  int nx, ny;
};

// The width of a step's rows: NY, or where `Fixed` is not 0 that width known
// when compiled (the pre-run's strip, kStripColumns): its short rows then run
// straight through, without the set-up that a loop of a count known only at
// run time takes around its vector part, which costs a strip row as much as
// its arithmetic. The kernels of a row are inlined so that the width reaches
// their loops; each point is computed alike either way.
template <int Fixed>
int RowWidth(int ny) {
  return Fixed > 0 ? Fixed : ny;
}

// The new level becomes the old one, the old one is overwritten next.
void SwapLevels(SolverState& s) {
  std::swap(s.ETAOLD, s.ETANEW);
  std::swap(s.QXOLD, s.QXNEW);
  std::swap(s.QYOLD, s.QYNEW);
}

// The kept points of row i among second indices j0..j1 take their old value:
// `from` and `to` point at second index j0 of the row.
[[gnu::always_inline]] inline void KeepRuns(const SolverState::KeptRuns& kept, int i, int j0, int j1, const float* from,
                                            float* to) {
  for (std::int32_t r = kept.rowStart[i]; r < kept.rowStart[i + 1]; ++r) {
    const SolverState::KeptRuns::Run& run = kept.runs[r];
    const int lo = std::max(run.first, j0), hi = std::min(run.first + run.count - 1, j1);
    if (lo <= hi) std::copy_n(from + (lo - j0), hi - lo + 1, to + (lo - j0));
  }
}

// The flags of UNDAMPEDROWS.
constexpr unsigned char kMomentumUndamped = 1, kContinuityUndamped = 2;

// Whether a momentum row runs with its damping.
//
// Breaking takes energy out at the rate f of its faces. Half of it is taken
// from the flux and half from the surface, each implicitly:
//   Q_new = (Q_old - Δt·C²·∂η) / (1 + Δt·f/2),
//   η_new = (η_old - Δt/n·∇·(nQ)) / (1 + Δt·f̄/2),  f̄ the mean of the cell's faces.
// Implicit, the damping only ever shrinks a value, however large f·Δt grows
// in the shallowest breaking cells (taken explicitly, 1 - Δt·f falls below -1
// there and the run blows up). Shared, it keeps the ratio of flux to surface
// of a travelling wave: f grows as √(g/h) towards the shore, and where it
// exceeds the wave's frequency a damped flux alone turns the broken zone
// into a wall that the surface heaps up against, heights of several times
// the depth; damped together they absorb the wave as it runs in. The energy
// taken per period is that of f on the flux alone. Without damping the
// division by 1 changes nothing, so undamped rows do not read the arrays.
enum class Damping { Read, None };

// Momentum on `count` faces of a line, none of the arrays overlapping the
// new fluxes `next`: each face's new flux from its old one `q`, its speed,
// the surface on its high and low side and, with Damping::Read, its damping f.
template <Damping D>
[[gnu::always_inline]] inline void MomentumLine(float dtOverSpacing, float halfDt, const float* __restrict speed,
                                                const float* __restrict q, const float* __restrict f,
                                                const float* __restrict high, const float* __restrict low,
                                                float* __restrict next, int count) {
  for (int k = 0; k < count; ++k) {
    const float undamped = q[k] - dtOverSpacing * (speed[k] * speed[k]) * (high[k] - low[k]);
    if constexpr (D == Damping::Read)
      next[k] = undamped / (1.0f + halfDt * f[k]);
    else
      next[k] = undamped;
  }
}

// The new fluxes of x face row i (2..NX), second indices j0..j1, into
// next[0 .. j1 - j0].
template <Damping D = Damping::Read>
[[gnu::always_inline]] inline void MomentumXRow(SolverState& s, const StepConstants& c, int i, int j0, int j1,
                                                float* next) {
  const float* q = &s.QXOLD(i, j0);
  MomentumLine<D>(c.dtx, c.halfDt, &s.CXFACE(i, j0), q, &s.DAMPX(i, j0), &s.ETAOLD(i, j0), &s.ETAOLD(i - 1, j0), next,
                  j1 - j0 + 1);
  KeepRuns(s.XKEPT, i, j0, j1, q, next);
}

// Rows 1..NX + 1: x faces I = 2..NX and y faces J = 2..NY that are not
// flagged.
template <Damping D = Damping::Read, int Fixed = 0>
void MomentumRow(SolverState& s, const StepConstants& c, int i) {
  const int ny = RowWidth<Fixed>(c.ny);
  if (i >= 2 && i <= c.nx) MomentumXRow<D>(s, c, i, 1, ny, &s.QXNEW(i, 1));
  if (i > c.nx) return;
  // Face J lies between cells J - 1 and J.
  MomentumLine<D>(c.dty, c.halfDt, &s.CYFACE(i, 2), &s.QYOLD(i, 2), &s.DAMPY(i, 2), &s.ETAOLD(i, 2), &s.ETAOLD(i, 1),
                  &s.QYNEW(i, 2), ny - 1);
  KeepRuns(s.YKEPT, i, 1, ny, &s.QYOLD(i, 1), &s.QYNEW(i, 1));
}

// The bits of `count` values or-ed together: 0 only where every one is +0.
// One look at every value, which the compiler runs in vector registers.
std::uint32_t OrBits(const float* values, int count) {
  std::uint32_t bits = 0;
  for (int k = 0; k < count; ++k) bits |= std::bit_cast<std::uint32_t>(values[k]);
  return bits;
}

// Whether every damping that momentum row i reads is +0.
bool MomentumUndamped(const SolverState& s, int i) {
  const std::uint32_t xBits = i >= 2 ? OrBits(s.DAMPX.At(i, 1), s.NY) : 0;
  return (xBits | OrBits(s.DAMPY.At(i, 2), s.NY - 1)) == 0;
}

// Whether every damping that continuity row i reads is +0: its x faces i and
// i + 1 and its y faces.
bool ContinuityUndamped(const SolverState& s, int i) {
  const std::uint32_t xBits = OrBits(s.DAMPX.At(i, 1), s.NY) | OrBits(s.DAMPX.At(i + 1, 1), s.NY);
  return (xBits | OrBits(s.DAMPY.At(i, 1), s.NY + 1)) == 0;
}

// The surface of `count` water cells of a row from the new fluxes of their
// faces, none of the arrays overlapping the new surface `next`: the y faces
// from `ny0`, `qy` (cell k between faces k and k + 1), the x faces below and
// above from `nxLow`, `qxLow` and `nxHigh`, `qxHigh`.
// `n` is the cells' Δt/n where `Factors`, else their n.
template <bool Factors>
[[gnu::always_inline]] inline void Continuity(const StepConstants& c, const float* __restrict n,
                                              const float* __restrict eta, const float* __restrict ny0,
                                              const float* __restrict qy, const float* __restrict nxLow,
                                              const float* __restrict qxLow, const float* __restrict nxHigh,
                                              const float* __restrict qxHigh, float* __restrict next, int count) {
  const float dt = c.dt, dx = c.dx, dy = c.dy;
  for (int k = 0; k < count; ++k) {
    const float alongY = (ny0[k + 1] * qy[k + 1] - ny0[k] * qy[k]) / dy;
    const float alongX = (nxHigh[k] * qxHigh[k] - nxLow[k] * qxLow[k]) / dx;
    const float factor = Factors ? n[k] : dt / n[k];
    next[k] = eta[k] - factor * (alongY + alongX);
  }
}

// The damping of the surface of `count` cells of a row by the mean of its
// faces' (the x faces' below and above, the y faces' from `fy`).
[[gnu::always_inline]] inline void DampContinuity(float halfDt, const float* __restrict fxLow,
                                                  const float* __restrict fxHigh, const float* __restrict fy,
                                                  float* __restrict next, int count) {
  for (int k = 0; k < count; ++k) next[k] /= 1.0f + halfDt * (0.25f * (fxLow[k] + fxHigh[k] + fy[k] + fy[k + 1]));
}

// Rows 0..NX + 1: continuity on the water cells of rows 1..NX, with `qxHigh`
// the new fluxes of x face row i + 1 from second index 1; Damping::None only
// where no face of the row has breaking (ContinuityUndamped).
template <int Fixed = 0>
void ContinuityRow(SolverState& s, const StepConstants& c, int i, const float* qxHigh, Damping damping) {
  if (i < 1 || i > c.nx) return;
  const int ny = RowWidth<Fixed>(c.ny);
  const float* eta = &s.ETAOLD(i, 1);
  float* next = &s.ETANEW(i, 1);
  if (s.STEPFACTOR.size() == static_cast<std::size_t>(c.nx) * ny)
    Continuity<true>(c, &s.STEPFACTOR[static_cast<std::size_t>(i - 1) * ny], eta, &s.NYFACE(i, 1), &s.QYNEW(i, 1),
                     &s.NXFACE(i, 1), &s.QXNEW(i, 1), &s.NXFACE(i + 1, 1), qxHigh, next, ny);
  else
    Continuity<false>(c, &s.NCELL(i, 1), eta, &s.NYFACE(i, 1), &s.QYNEW(i, 1), &s.NXFACE(i, 1), &s.QXNEW(i, 1),
                      &s.NXFACE(i + 1, 1), qxHigh, next, ny);
  // A cell the line of a staircase of R 0.9 or more cuts rises by what its
  // faces carry over the surface that holds water (CutByStaircaseLines).
  for (std::int32_t k = s.WALLROWSTART[i]; k < s.WALLROWSTART[i + 1]; ++k) {
    const SolverState::WallCell& w = s.WALLCELLS[k];
    if (w.surface != 1.0f) next[w.j - 1] = eta[w.j - 1] + (next[w.j - 1] - eta[w.j - 1]) / w.surface;
  }
  if (damping == Damping::Read) DampContinuity(c.halfDt, &s.DAMPX(i, 1), &s.DAMPX(i + 1, 1), &s.DAMPY(i, 1), next, ny);
  KeepRuns(s.DRYKEPT, i, 1, ny, eta, next);
}

// The weights of the Fourier sums at model time `time`.
struct FourierWeights {
  FourierWeights(const SolverState& s, float time)
      : sn(std::sin(s.PI * 2.0f / s.TCOMP * time)),
        cs(std::cos(s.PI * 2.0f / s.TCOMP * time)),
        weight(2.0f / s.TCOMP),
        dt(s.DT) {}
  float sn, cs, weight, dt;
};

// The Fourier sums of `count` values, none of the three arrays overlapping.
[[gnu::always_inline]] inline void AddToSums(const FourierWeights& w, const float* __restrict value,
                                             float* __restrict sinSum, float* __restrict cosSum, int count) {
  const float weight = w.weight, sn = w.sn, cs = w.cs, dt = w.dt;
  for (int k = 0; k < count; ++k) {
    sinSum[k] += weight * value[k] * sn * dt;
    cosSum[k] += weight * value[k] * cs * dt;
  }
}

// Rows 0..NX + 1: the new level added to the Fourier sums.
template <int Fixed = 0>
void SumsRow(SolverState& s, const FourierWeights& w, int i) {
  const int nx = s.NX, ny = RowWidth<Fixed>(s.NY);
  AddToSums(w, &s.ETANEW(i, 0), &s.ETASIN(i, 0), &s.ETACOS(i, 0), ny + 2);
  if (i >= 1) AddToSums(w, &s.QXNEW(i, 1), &s.QXSIN(i, 1), &s.QXCOS(i, 1), ny);
  if (i >= 1 && i <= nx) AddToSums(w, &s.QYNEW(i, 1), &s.QYSIN(i, 1), &s.QYCOS(i, 1), ny + 1);
}

}  // namespace

float ModelTime(const SolverState& s, int r, int k, float back) {
  return static_cast<float>(r - 1) * s.TCOMP + static_cast<float>(k) * s.DT - back;
}

std::complex<float> FluxAtLevelTime(const SolverState& s, std::complex<float> sinCos) {
  return sinCos * std::polar(1.0f, s.PI / s.TCOMP * s.DT);
}

FluxParts MeanFluxParts(const SolverState& s, int i, int j) {
  return {0.5f * (s.QXCOS(i, j) + s.QXCOS(i + 1, j)), 0.5f * (s.QXSIN(i, j) + s.QXSIN(i + 1, j)),
          0.5f * (s.QYCOS(i, j) + s.QYCOS(i, j + 1)), 0.5f * (s.QYSIN(i, j) + s.QYSIN(i, j + 1))};
}

std::complex<float> RunningPart(const SolverState& s, int i, int j, float nx, float ny, float crossing, float sign,
                                FluxTime time) {
  const FluxParts q = MeanFluxParts(s, i, j);
  const std::complex<float> summed(nx * q.ps + ny * q.qs, nx * q.pc + ny * q.qc);
  const std::complex<float> flux = time == FluxTime::Level ? FluxAtLevelTime(s, summed) : summed;
  const std::complex<float> level(s.ETASIN(i, j), s.ETACOS(i, j));
  return 0.5f * (level + sign * flux / (s.WAVELEN(i, j) / s.TCOMP * crossing));
}

float XFaceMomentum(const SolverState& s, int i, int j) {
  const StepConstants c(s);
  const float speed = s.CXFACE(i, j), q = s.QXOLD(i, j), f = s.DAMPX(i, j), high = s.ETAOLD(i, j),
              low = s.ETAOLD(i - 1, j);
  float next = 0.0f;
  MomentumLine<Damping::Read>(c.dtx, c.halfDt, &speed, &q, &f, &high, &low, &next, 1);
  return next;
}

void AdvanceOneStep(SolverState& s, int r, int k) {
  // The new level becomes the old one; then two passes over the rows: the
  // momentum sweep, and after the boundary handlers continuity and the
  // Fourier sums.
  SwapLevels(s);
  const StepConstants c(s);
  ForRows(s, 1, s.NX + 1, [&](int i) { MomentumRow(s, c, i); });
  s.TIME = ModelTime(s, r, k, s.DT / 2.0f);
  ApplyBoundaryLines(s);
  s.TIME = ModelTime(s, r, k, 0.0f);
  const FourierWeights w(s, s.TIME);
  ForRows(s, 0, s.NX + 1, [&](int i) {
    ContinuityRow(s, c, i, i <= s.NX ? &s.QXNEW(i + 1, 1) : nullptr, Damping::Read);
    SumsRow(s, w, i);
  });
  RecordWallLevels(s);
}

bool ProgressStopped(SolverState& s, int bar, int percent) {
  if (SETPROGRESS(&s.BOX, &bar, &percent) != -2) return false;
  s.CANCELCODE = -1;
  s.STOPFLAG = DESTROYPROGRESSBOX(&s.BOX, &s.CANCELCODE);
  if (s.STOPFLAG == 1) return true;
  s.CANCELCODE = 0;
  return false;
}


namespace {

// An open face the boundaries handle: not flagged, on the low (1) or high (2) side.
bool OpenFace(Mask flag, std::int32_t code) { return flag == 0 && (code == 1 || code == 2); }

// Visits the open x faces of line J that the boundaries handle, the low
// side first, with the index of their terms in XOPENTERMS.
template <typename Visit>
void ForOpenXFacesOfLine(const SolverState& s, int j, Visit visit) {
  for (const int side : {0, 1}) {
    const int i = side == 0 ? 1 : s.NX + 1;
    if (OpenFace(s.XFACEMASK(i, j), s.XOPENCODE(i, j))) visit(i, static_cast<std::size_t>(side) * (s.NY + 2) + j);
  }
}

// The open y faces of column I, low side first, with the index of their
// terms in YOPENTERMS.
template <typename Visit>
void ForOpenYFacesOfColumn(const SolverState& s, int i, Visit visit) {
  for (const int side : {0, 1}) {
    const int j = side == 0 ? 1 : s.NY + 1;
    if (OpenFace(s.YFACEMASK(i, j), s.YOPENCODE(i, j))) visit(j, static_cast<std::size_t>(side) * (s.NX + 2) + i);
  }
}

}  // namespace

namespace {

// The open faces' terms of a period replace those of the period before,
// which they start from where there are as many (`before`, empty where not).
void RenewOpenTerms(std::vector<OpenFaceTerms>& terms, std::size_t count, std::vector<OpenFaceTerms>& before) {
  before.swap(terms);
  terms.assign(count, OpenFaceTerms{});
  if (before.size() != count) before.clear();
}

const OpenFaceTerms* Before(const std::vector<OpenFaceTerms>& before, std::size_t at) {
  return before.empty() ? nullptr : &before[at];
}

void XOpenTermsOfLine(SolverState& s, int j, const std::vector<OpenFaceTerms>& before) {
  ForOpenXFacesOfLine(s, j, [&](int i, std::size_t at) { s.XOPENTERMS[at] = XOpenTerms(s, i, j, Before(before, at)); });
}

void YOpenTermsOfColumn(SolverState& s, int i, const std::vector<OpenFaceTerms>& before) {
  ForOpenYFacesOfColumn(s, i, [&](int j, std::size_t at) { s.YOPENTERMS[at] = YOpenTerms(s, i, j, Before(before, at)); });
}

}  // namespace

void PrepareOpenXFaceTerms(SolverState& s) {
  PrepareKnownReflectionEnds(s);
  std::vector<OpenFaceTerms> before;
  RenewOpenTerms(s.XOPENTERMS, 2 * (static_cast<std::size_t>(s.NY) + 2), before);
  ForRows(s, 1, s.NY, [&](int j) { XOpenTermsOfLine(s, j, before); });
}

void PrepareOpenYFaceTerms(SolverState& s) {
  PrepareKnownReflectionEnds(s);
  std::vector<OpenFaceTerms> before;
  RenewOpenTerms(s.YOPENTERMS, 2 * (static_cast<std::size_t>(s.NX) + 2), before);
  ForRows(s, 1, s.NX, [&](int i) { YOpenTermsOfColumn(s, i, before); });
}

namespace {

// The walls of a water cell (kWall bits) from which of its faces are flagged:
// a face flagged where the opposite one is not. On the pre-run's strip only
// the x wall on the high side.
std::int32_t WallSides(bool xLow, bool xHigh, bool yLow, bool yHigh, const Domain& domain) {
  const bool all = !domain.Strip();
  std::int32_t sides = 0;
  if (all && xLow && !xHigh) sides |= kWallXLow;
  if (xHigh && !xLow) sides |= kWallXHigh;
  if (all && yLow && !yHigh) sides |= kWallYLow;
  if (all && yHigh && !yLow) sides |= kWallYHigh;
  return sides;
}

// The runs of set flags of `mask` along rows i0..i1, second indices j0..j1.
void ListKeptRuns(const MaskArray& mask, int i0, int i1, int j0, int j1, SolverState::KeptRuns& kept) {
  kept.rowStart.assign(static_cast<std::size_t>(std::max(i0, i1)) + 2, 0);
  kept.runs.clear();
  for (int i = i0; i <= i1; ++i) {
    for (int j = j0; j <= j1;) {
      if (mask(i, j) == 0) {
        ++j;
        continue;
      }
      const int first = j;
      while (j <= j1 && mask(i, j) != 0) ++j;
      kept.runs.push_back({first, j - first});
    }
    kept.rowStart[i + 1] = static_cast<std::int32_t>(kept.runs.size());
  }
}

// The surface of each listed cell that the line of a staircase reflecting
// nearly fully cuts, as the water beside the line holds it. Each step of a
// staircase reflects from its own faces, which stand off the line the steps
// are drawn for by up to half a cell either way, and that offset runs along
// the line with the steps' pattern: a line whose slope is no ratio of small
// numbers (30°) holds no repeat of a few cells, and its offsets scatter the
// wave as a grating (on 2 m cells the strongest period a wave of 52 m leaves
// a 30° line by is 56 m along it, 0.04 m of offset, at 70° to the
// reflection). The line lies where the reflecting faces of the cells about
// the cell that read it stand on average, each weighed by the length of
// line it spans (an x face |n_x|·Δy): over CutReach rows and columns either
// way, the faces of cells whose line lies within 3° of the cell's own
// (kSameLine). Between the line and a face lies the water the cell lacks
// (the face short of the line, in the wall cell beyond) or holds beyond the
// line (the face past it): the face's offset d along the normal times the
// length it spans, so the cell holds Δx·Δy - Σ d·|n·e|·L of water, and its
// level moves by what its faces carry over that. No wall cell stores water,
// and what the faces carry stays in the water: the sea holds Σ surface·η
// throughout. A cell's centre lies on the water's side of the line, which
// leaves it at least half its surface.
//
// Faces of R ≥ kCutReflection count: they let out at most β = 0.053 of the
// wave, so the line still reflects from where it stands, and the R 0.95 30°
// line met at 10° (flat 7 m, T 7 s, 90 x 90 cells of 2 m) stands 0.061
// above the straight wall met alike, 0.105 with its cells whole. Lower, a
// face lets out by a gain and a lag that take the face where it stands and
// a whole cell's storage: cut down to R 0.5, the 50° line of R 0.5 met
// straight on stood 1.90 (whole, 1.68; the straight wall 1.50); cut at any
// reflectivity, a harbour's walls of R 0.1, letting out over half a cell
// what they let out over a whole one, diverged, and a plane beach turned
// 26.6° sent back 0.094. A line along the grid is a straight wall: steps
// that go out a whole cell and back along it are bumps of the wall, not
// offsets of a line, and the faces' mean between the bumps' faces and the
// recesses' left the recesses' cells half their surface and those before
// the bumps 1.3-1.4 of theirs (a small harbour whose breakwaters of R 0.9
// stood so grew at the end of a recess, from 1.6 to 2.7, over 150 periods).
// It and the walls below kCutReflection keep their cells whole.
constexpr float kCutReflection = 0.9f;
constexpr int kCutReach = 8;
// The rows (first) and the columns either way over which a cell reads the
// line of normal (nx, ny): kCutReach, or along a line whose steps run longer
// (within 7.1° of the grid on square cells, a step 1/tan θ cells long) one
// step's length, so that the window holds two whole steps: a window that
// holds part of a step reads the line off that part's faces, toward the
// cell's own step. Steeper lines read as before.
std::array<int, 2> CutReach(const SolverState& s, double nx, double ny) {
  const double alongI = std::fabs(ny) / s.DX, alongJ = std::fabs(nx) / s.DY;
  const int step = static_cast<int>(std::ceil(std::max(alongI, alongJ) / std::min(alongI, alongJ)));
  const int reach = std::max(kCutReach, step);
  return alongI > alongJ ? std::array<int, 2>{reach, kCutReach} : std::array<int, 2>{kCutReach, reach};
}

// Where a cell reads a line: its normal and where the line stands along it
// from the cell's centre (m), and the reach it was read over.
struct CutLine {
  double nx, ny, line;
  std::array<int, 2> reach;
};

// A line whose steps run longer than kCutReach is read off more than two of
// them (StaircaseLine), which the cells within some two steps of where the
// grid ends the line cannot hold: they read no staircase, or a window's
// line, and kept whole cells (a 3.5° line's last 8-12 cells at either side,
// which the line leaves 0.52-0.74 or 1.27-1.49 of theirs). Each such cell
// takes the line that the nearest cell that read it, within that cell's
// reach, reads, carried on straight, where its faces stand within half a
// cell of it. On the 90 x 90 cells of 2 m of flat 7 m, T 7 s, the 3.5° line
// met straight on, at 10° and at -10° stood 0.146, 0.165 and 0.096 above
// the straight wall met alike (its highest beside the whole cells; read
// over two steps, 0.152, 0.146 and 0.084), now 0.015, 0.028 and 0.033. The
// unread ends of steeper lines are the last few cells by the side, whose
// reflection the side feeds off the line it reads itself: cut as well
// while the rim cell's face out across the side did not count (below), the
// 40° line met at 0° stood 0.024 higher.
//
// At any slope the cells by a side the line runs out through, whose steps
// the side cuts off, may read no line of their own, and the one on the rim
// reads none: a 35° line's corner cell read a window's 45°, a 42.5° line's
// cell next to it too, and both kept their whole surface where the line
// leaves them 0.53 and 1.25. Those within kCutReach of the rim (`byRim`)
// take the nearest reading within kCutReach alike.
std::optional<CutLine> CarriedLine(const SolverState& s, const SolverState::WallCell& w,
                                   const std::vector<std::optional<CutLine>>& read, int widest, bool byRim) {
  const double x = s.XCELL(w.i, w.j), y = s.YCELL(w.i, w.j);
  int nearest = std::numeric_limits<int>::max();
  std::optional<CutLine> carried;
  for (int a = std::max(1, w.i - widest); a <= std::min(s.NX, w.i + widest); ++a)
    for (std::int32_t k = s.WALLROWSTART[a]; k < s.WALLROWSTART[a + 1]; ++k) {
      const std::optional<CutLine>& r = read[static_cast<std::size_t>(k)];
      const SolverState::WallCell& v = s.WALLCELLS[static_cast<std::size_t>(k)];
      const int apart = std::abs(v.i - w.i) + std::abs(v.j - w.j);
      if (!r || (std::max(r->reach[0], r->reach[1]) <= kCutReach && !byRim) || std::abs(v.i - w.i) > r->reach[0] ||
          std::abs(v.j - w.j) > r->reach[1] || apart >= nearest)
        continue;
      nearest = apart;
      carried = CutLine{r->nx, r->ny, r->line + (s.XCELL(v.i, v.j) - x) * r->nx + (s.YCELL(v.i, v.j) - y) * r->ny, r->reach};
    }
  return carried;
}

void CutByStaircaseLines(SolverState& s) {
  if (s.DOMAIN.Strip()) return;
  // The reflecting faces (R ≥ kCutReflection) of listed cell w facing along
  // the normal (nx, ny): each visited with its midpoint from the cell's
  // centre and the length of line it spans.
  const auto reflectingFaces = [&](const SolverState::WallCell& w, double nx, double ny, auto&& visit) {
    const auto face = [&](std::int32_t bit, bool alongY, int side) {
      if (!(w.sides & bit) || !(WallFaceReflection(s, w.i, w.j, side, alongY) >= kCutReflection)) return;
      const double out = side == kLowSide ? -1.0 : 1.0;
      const double facing = out * (alongY ? ny : nx), length = alongY ? s.DX : s.DY;
      if (!(facing > 0.0)) return;
      if (alongY)
        visit(0.0, out * 0.5 * s.DY, facing * length);
      else
        visit(out * 0.5 * s.DX, 0.0, facing * length);
    };
    face(kWallXLow, false, kLowSide);
    face(kWallXHigh, false, kHighSide);
    face(kWallYLow, true, kLowSide);
    face(kWallYHigh, true, kHighSide);
  };
  // The share of its surface that cell w holds before the line l.
  const auto holds = [&](const SolverState::WallCell& w, const CutLine& l) {
    double lacks = 0.0;
    reflectingFaces(w, l.nx, l.ny, [&](double fx, double fy, double spans) { lacks += (fx * l.nx + fy * l.ny - l.line) * spans; });
    return 1.0 - lacks / (static_cast<double>(s.DX) * s.DY);
  };
  std::vector<std::optional<CutLine>> read(s.WALLCELLS.size());
  int widest = kCutReach;
  for (std::size_t n = 0; n < s.WALLCELLS.size(); ++n) {
    SolverState::WallCell& w = s.WALLCELLS[n];
    if (!w.line.steps || w.line.x == 0.0f || w.line.y == 0.0f) continue;
    const double nx = w.line.x, ny = w.line.y, x = s.XCELL(w.i, w.j), y = s.YCELL(w.i, w.j);
    const std::array<int, 2> reach = CutReach(s, nx, ny);
    double sum = 0.0, span = 0.0;
    for (int a = std::max(1, w.i - reach[0]); a <= std::min(s.NX, w.i + reach[0]); ++a)
      for (std::int32_t k = s.WALLROWSTART[a]; k < s.WALLROWSTART[a + 1]; ++k) {
        const SolverState::WallCell& v = s.WALLCELLS[static_cast<std::size_t>(k)];
        const bool sameLine = v.line.steps && v.line.x * w.line.x + v.line.y * w.line.y >= kSameLine;
        if (std::abs(v.j - w.j) > reach[1] || !sameLine) continue;
        const double vx = s.XCELL(v.i, v.j) - x, vy = s.YCELL(v.i, v.j) - y;
        reflectingFaces(v, nx, ny, [&](double fx, double fy, double spans) {
          sum += spans * ((vx + fx) * nx + (vy + fy) * ny);
          span += spans;
        });
      }
    if (!(span > 0.0)) continue;
    read[n] = CutLine{nx, ny, sum / span, reach};
    widest = std::max({widest, reach[0], reach[1]});
    const double surface = holds(w, *read[n]);
    if (surface != 1.0) w.surface = static_cast<float>(std::max(0.5, surface));
  }
  // A rim cell's face out across the side is the wall's where the line
  // carried on beyond the side covers the cell beyond it: the side shuts it
  // as the wall's face (CarriedWallFace), and it bounds the cell's water as
  // the wall's faces do. Left whole, the corner cell of a full line at 35°
  // and the shoreward side (flat 7 m, T 7 s, 90 x 90 cells of 2 m), which
  // carried on beyond the side holds 0.53 of its surface, stood highest:
  // 0.060 above the straight wall met alike; cut, with the unread cells
  // next to it, 0.029 (the 40° line 0.050, now 0.043; the 17.5° line met at
  // 7.5° 0.051, now 0.028).
  const auto sideFaces = [&](const SolverState::WallCell& w, const CutLine& l) {
    double lacks = 0.0;
    const auto face = [&](bool on, std::int32_t bit, double fx, double fy, double length) {
      const double facing = (fx * l.nx + fy * l.ny) / std::hypot(fx, fy);
      if (on && !(w.sides & bit) && facing > 0.0 && 2.0 * (fx * l.nx + fy * l.ny) > l.line)
        lacks += (fx * l.nx + fy * l.ny - l.line) * facing * length;
    };
    face(w.i == 1, kWallXLow, -0.5 * s.DX, 0.0, s.DY);
    face(w.i == s.NX, kWallXHigh, 0.5 * s.DX, 0.0, s.DY);
    face(w.j == 1, kWallYLow, 0.0, -0.5 * s.DY, s.DX);
    face(w.j == s.NY, kWallYHigh, 0.0, 0.5 * s.DY, s.DX);
    return lacks / (static_cast<double>(s.DX) * s.DY);
  };
  for (std::size_t n = 0; n < s.WALLCELLS.size(); ++n) {
    SolverState::WallCell& w = s.WALLCELLS[n];
    const bool byRim = std::min({w.i - 1, s.NX - w.i, w.j - 1, s.NY - w.j}) < kCutReach;
    if (read[n] || (widest == kCutReach && !byRim)) continue;
    const std::optional<CutLine> carried = CarriedLine(s, w, read, widest, byRim);
    const double surface = carried ? holds(w, *carried) - (byRim ? sideFaces(w, *carried) : 0.0) : 1.0;
    if (byRim && carried)
      w.surface = static_cast<float>(std::max(0.5, surface));
    else if (surface >= 0.5 && surface <= 1.5)
      w.surface = static_cast<float>(surface);
  }
}

}  // namespace

void ListWalls(SolverState& s) {
  const int ny = s.NY;
  s.WALLCELLS.clear();
  s.RIMLINES.clear();
  s.WALLROWSTART.assign(static_cast<std::size_t>(s.NX) + 2, 0);
  s.XWALLSTART.assign(static_cast<std::size_t>(ny) + 2, 0);
  for (int i = 1; i <= s.NX; ++i) {
    const Mask* dry = &s.CELLMASK(i, 1);
    const Mask* xLow = &s.XFACEMASK(i, 1);
    const Mask* xHigh = &s.XFACEMASK(i + 1, 1);
    const Mask* y = &s.YFACEMASK(i, 1);  // y[k] low face of cell k + 1, y[k + 1] its high face
    for (int k = 0; k < ny; ++k) {
      if (dry[k] != 0) continue;
      const std::int32_t sides = WallSides(xLow[k] != 0, xHigh[k] != 0, y[k] != 0, y[k + 1] != 0, s.DOMAIN);
      if (sides == 0) continue;
      s.WALLCELLS.push_back({i, k + 1, sides, {}, {}, WallLineAt(s, i, k + 1)});
      s.RIMLINES.push_back(RimWallLineAt(s, i, k + 1));
    }
    s.WALLROWSTART[i + 1] = static_cast<std::int32_t>(s.WALLCELLS.size());
  }
  CutByStaircaseLines(s);
  // Column J's x walls, counted, then placed in row order.
  for (const SolverState::WallCell& w : s.WALLCELLS)
    if (w.sides & (kWallXLow | kWallXHigh)) ++s.XWALLSTART[w.j + 1];
  for (int j = 1; j <= ny + 1; ++j) s.XWALLSTART[j] += s.XWALLSTART[j - 1];
  s.XWALLS.resize(static_cast<std::size_t>(s.XWALLSTART[ny + 1]));
  std::vector<std::int32_t> placed(s.XWALLSTART.begin(), s.XWALLSTART.end() - 1);
  for (std::size_t w = 0; w < s.WALLCELLS.size(); ++w)
    if (s.WALLCELLS[w].sides & (kWallXLow | kWallXHigh)) s.XWALLS[placed[s.WALLCELLS[w].j]++] = static_cast<std::int32_t>(w);
  // The same walls by the face they write, rows in order.
  s.XFACEWALLSTART.assign(static_cast<std::size_t>(s.NX) + 3, 0);
  auto faceOf = [](const SolverState::WallCell& w) { return w.sides & kWallXLow ? w.i : w.i + 1; };
  for (const SolverState::WallCell& w : s.WALLCELLS)
    if (w.sides & (kWallXLow | kWallXHigh)) ++s.XFACEWALLSTART[faceOf(w) + 1];
  for (std::size_t f = 1; f < s.XFACEWALLSTART.size(); ++f) s.XFACEWALLSTART[f] += s.XFACEWALLSTART[f - 1];
  s.XFACEWALLS.resize(static_cast<std::size_t>(s.XFACEWALLSTART.back()));
  std::vector<std::int32_t> atFace(s.XFACEWALLSTART.begin(), s.XFACEWALLSTART.end() - 1);
  for (std::size_t w = 0; w < s.WALLCELLS.size(); ++w)
    if (s.WALLCELLS[w].sides & (kWallXLow | kWallXHigh)) s.XFACEWALLS[atFace[faceOf(s.WALLCELLS[w])]++] = static_cast<std::int32_t>(w);
  s.WALLHISTORY.Reset(s.WALLCELLS.size(), s.NSTEPS);
  ListKeptRuns(s.XFACEMASK, 2, s.NX, 1, ny, s.XKEPT);
  ListKeptRuns(s.YFACEMASK, 1, s.NX, 2, ny, s.YKEPT);
  ListKeptRuns(s.CELLMASK, 1, s.NX, 1, ny, s.DRYKEPT);
}

std::size_t GridWallCells(const SolverState& s) {
  const int nx = s.CALROWS, ny = s.CALCOLUMNS;
  // A cell of the grid that takes no part flags its faces; the rim flags none.
  auto flags = [&](int i, int j) { return i >= 1 && i <= nx && j >= 1 && j <= ny && !(-s.CALGRID(i, j) < 0.0f); };
  std::size_t cells = 0;
  for (int i = 1; i <= nx; ++i)
    for (int j = 1; j <= ny; ++j)
      if (!flags(i, j) && WallSides(flags(i - 1, j), flags(i + 1, j), flags(i, j - 1), flags(i, j + 1), Domain{}) != 0)
        ++cells;
  return cells;
}

namespace {

void WallTermsOfRow(SolverState& s, int i) {
  for (std::int32_t k = s.WALLROWSTART[i]; k < s.WALLROWSTART[i + 1]; ++k) {
    SolverState::WallCell& w = s.WALLCELLS[k];
    if (w.sides & (kWallXLow | kWallXHigh)) w.x = XWallTerms(s, w.i, w.j, w.line, XWallSide(w));
    if (w.sides & (kWallYLow | kWallYHigh)) w.y = YWallTerms(s, w.i, w.j, w.line, YWallSide(w));
  }
}

// The terms of a period's walls and open faces (PrepareWallTerms,
// PrepareOpenXFaceTerms and, but on the strip, PrepareOpenYFaceTerms) in one
// pass: lines J = 1..NY their open x faces, then rows I their walls and open
// y faces. Each term reads only the period before, as do the known
// reflection's ends the open faces share (PrepareKnownReflectionEnds).
void PreparePeriodTerms(SolverState& s) {
  const int nx = s.NX, ny = s.NY;
  const bool lateral = !s.DOMAIN.Strip();
  std::vector<OpenFaceTerms> xBefore, yBefore;
  PrepareKnownReflectionEnds(s);
  RenewOpenTerms(s.XOPENTERMS, 2 * (static_cast<std::size_t>(ny) + 2), xBefore);
  if (lateral) RenewOpenTerms(s.YOPENTERMS, 2 * (static_cast<std::size_t>(nx) + 2), yBefore);
  // The x lines hold two faces each, the rows their walls: small blocks.
  ForRows(
      s, 1, ny + nx,
      [&](int line) {
        if (line <= ny) return XOpenTermsOfLine(s, line, xBefore);
        WallTermsOfRow(s, line - ny);
        if (lateral) YOpenTermsOfColumn(s, line - ny, yBefore);
      },
      kFineBlocksPerThread);
}

}  // namespace

void PrepareWallTerms(SolverState& s) {
  ForRows(s, 1, s.NX, [&](int i) { WallTermsOfRow(s, i); });
}

namespace {

// X line J: the open faces of the low and the high side, then the x walls.
void ApplyXLine(SolverState& s, int j) {
  ForOpenXFacesOfLine(s, j, [&](int i, std::size_t at) { ApplyXOpen(s, i, j, s.XOPENTERMS[at]); });
  for (std::int32_t k = s.XWALLSTART[j]; k < s.XWALLSTART[j + 1]; ++k) {
    const std::int32_t index = s.XWALLS[k];
    const SolverState::WallCell& w = s.WALLCELLS[index];
    const int side = XWallSide(w);
    s.QXNEW(side == kLowSide ? w.i : w.i + 1, w.j) = WallFlux(s, static_cast<std::size_t>(index), w.x);
  }
}

// Y line I: open lateral faces first, then the y walls; the strip's periodic
// lateral faces last, from the fluxes the walls leave.
void ApplyYLine(SolverState& s, int i) {
  const int ny = s.NY;
  const bool strip = s.DOMAIN.Strip();
  if (!strip) ForOpenYFacesOfColumn(s, i, [&](int j, std::size_t at) { ApplyYOpen(s, i, j, s.YOPENTERMS[at]); });
  for (std::int32_t k = s.WALLROWSTART[i]; k < s.WALLROWSTART[i + 1]; ++k) {
    const SolverState::WallCell& w = s.WALLCELLS[k];
    if (!(w.sides & (kWallYLow | kWallYHigh))) continue;
    const int side = YWallSide(w);
    s.QYNEW(i, side == kLowSide ? w.j : w.j + 1) = WallFlux(s, static_cast<std::size_t>(k), w.y);
  }
  if (strip) {
    if (s.YFACEMASK(i, 1) == 0 && s.YOPENCODE(i, 1) == 1) s.QYNEW(i, 1) = s.QYNEW(i, ny);
    if (s.YFACEMASK(i, ny + 1) == 0 && s.YOPENCODE(i, ny + 1) == 2) s.QYNEW(i, ny + 1) = s.QYNEW(i, 2);
  }
}

}  // namespace

void ApplyBoundaryLines(SolverState& s) {
  const int ny = s.NY;
  ForRows(s, 1, ny + s.NX, [&](int line) {
    if (line <= ny)
      ApplyXLine(s, line);
    else
      ApplyYLine(s, line - ny);
  });
}

namespace {

// A block of the single-pass step has at least this many rows.
constexpr int kLeastStepRows = 4;

// One time step of the grid in a single pass over its rows. A block of rows
// runs momentum, its y lines, the x walls of its faces, continuity and the
// Fourier sums as a pipeline: x face row F is complete once row F has its
// momentum and then its walls (which read only their cells' past levels,
// XFACEWALLS, rows in order), and continuity of row I once x faces I and
// I + 1 are, so continuity runs a row behind momentum while those rows are
// still in the core's cache. The face above a block, whose momentum the next
// block works out, it works out again for itself into STEPROWS, reading only
// the previous level.
//
// An open face reads only the surface of the water cell inside it, the old
// level and the one before it, which the new level's array holds until
// continuity writes it. Each block writes its rows' open y faces. The open
// x faces, of the first and the last row, are cut into chunks of columns:
// each block starts with a chunk still unclaimed, and the blocks of the
// first and the last row, before their continuity reads those faces, write
// what is left and wait for the chunks other threads are writing.
//
// A block takes the new levels of its rows' wall cells into the walls'
// history as their continuity is done, all but those a neighbouring block
// reads during the step: the x wall on the low side of its first row's cells
// (in the face the block below works out for itself) and on the high side of
// its last row's; those wait for the end of the step (`blockRows`).
struct GridStep {
  SolverState& s;
  StepConstants c;
  FourierWeights w;
  int openChunks = 0;
  std::atomic<int> slots{0};  // hands each block its STEPROWS
  std::atomic<int> openClaimed{0}, openWritten{0};
  std::vector<std::pair<int, int>> blockRows{};  // first and last row of each block, in `blocks` places
  std::atomic<int> blocks{0};
};

// Whether wall cell w of row i, in a block of rows a..b of NX, is read by a
// neighbouring block during the step.
bool ReadByNeighbour(const SolverState::WallCell& w, int a, int b, int nx) {
  return (w.i == a && a > 1 && (w.sides & kWallXLow)) || (w.i == b && b < nx && (w.sides & kWallXHigh));
}

// The new levels of the wall cells of row i of block a..b into the history:
// those a neighbour reads where `neighbours`, else the others.
void RecordWallRow(SolverState& s, int i, int a, int b, bool neighbours) {
  if (s.WALLHISTORY.Empty()) return;
  for (std::int32_t k = s.WALLROWSTART[i]; k < s.WALLROWSTART[i + 1]; ++k)
    if (ReadByNeighbour(s.WALLCELLS[k], a, b, s.NX) == neighbours) RecordWallLevel(s, static_cast<std::size_t>(k));
}

// The walls that write x face row f, into `out` (from second index 1).
void WriteXFaceWalls(const SolverState& s, int f, float* out) {
  for (std::int32_t k = s.XFACEWALLSTART[f]; k < s.XFACEWALLSTART[f + 1]; ++k) {
    const std::int32_t index = s.XFACEWALLS[k];
    out[s.WALLCELLS[index].j - 1] = WallFlux(s, static_cast<std::size_t>(index), s.WALLCELLS[index].x);
  }
}

// The open x faces of columns j0..j1.
void WriteOpenXFaces(SolverState& s, int j0, int j1) {
  const int nx = s.NX;
  for (int j = j0; j <= j1; ++j)
    ForOpenXFacesOfLine(s, j, [&](int i, std::size_t at) {
      s.QXNEW(s.XOPENCODE(i, j) == 1 ? 1 : nx + 1, j) = XOpenFlux(s, i, j, s.XOPENTERMS[at]);
    });
}

// Writes unclaimed chunks of the open x faces, one chunk where `one`, else
// all that are left.
void WriteOpenXChunks(GridStep& g, bool one) {
  const int ny = g.s.NY, chunks = g.openChunks;
  for (int chunk = g.openClaimed.fetch_add(1); chunk < chunks; chunk = g.openClaimed.fetch_add(1)) {
    const int j0 = 1 + static_cast<int>(std::int64_t{ny} * chunk / chunks);
    const int j1 = static_cast<int>(std::int64_t{ny} * (chunk + 1) / chunks);
    WriteOpenXFaces(g.s, j0, j1);
    g.openWritten.fetch_add(1, std::memory_order_release);
    if (one) return;
  }
}

// Returns once every open x face of the step is written.
void AwaitOpenXFaces(GridStep& g) {
  WriteOpenXChunks(g, false);
  for (unsigned n = 1; g.openWritten.load(std::memory_order_acquire) < g.openChunks; ++n) {
    CpuRelax();
    if (n % 64 == 0) std::this_thread::yield();
  }
}

template <int Fixed>
void GridStepBlock(GridStep& g, int a, int b) {
  SolverState& s = g.s;
  const int nx = s.NX, ny = RowWidth<Fixed>(s.NY);
  const bool first = a == 1, last = b == nx;
  const unsigned char* undamped = s.UNDAMPEDROWS.size() == static_cast<std::size_t>(nx) + 1 ? s.UNDAMPEDROWS.data() : nullptr;
  WriteOpenXChunks(g, true);
  auto finishRow = [&](int r, const float* qxHigh) {
    if (r == 1 || r == nx) AwaitOpenXFaces(g);
    const bool readsNone = undamped != nullptr && (undamped[r] & kContinuityUndamped) != 0;
    ContinuityRow<Fixed>(s, g.c, r, qxHigh, readsNone ? Damping::None : Damping::Read);
    SumsRow<Fixed>(s, g.w, r);
    RecordWallRow(s, r, a, b, false);
  };
  for (int i = a; i <= b; ++i) {
    if (undamped != nullptr && (undamped[i] & kMomentumUndamped) != 0)
      MomentumRow<Damping::None, Fixed>(s, g.c, i);
    else
      MomentumRow<Damping::Read, Fixed>(s, g.c, i);
    ApplyYLine(s, i);
    WriteXFaceWalls(s, i, &s.QXNEW(i, 1));
    if (i - 1 >= a) finishRow(i - 1, &s.QXNEW(i, 1));
  }
  if (last) {
    WriteXFaceWalls(s, nx + 1, &s.QXNEW(nx + 1, 1));
    finishRow(b, &s.QXNEW(nx + 1, 1));
    SumsRow<Fixed>(s, g.w, nx + 1);
  } else {
    float* above = s.STEPROWS.data() + static_cast<std::size_t>(g.slots.fetch_add(1)) * ny;
    MomentumXRow(s, g.c, b + 1, 1, ny, above);
    WriteXFaceWalls(s, b + 1, above);
    finishRow(b, above);
  }
  if (first) SumsRow<Fixed>(s, g.w, 0);
  g.blockRows[static_cast<std::size_t>(g.blocks.fetch_add(1))] = {a, b};
}

// GridStepBlock as a block of the row workers.
template <int Fixed>
void StepBlock(void* context, int a, int b) {
  GridStepBlock<Fixed>(*static_cast<GridStep*>(context), a, b);
}

}  // namespace

void AdvanceGridStep(SolverState& s, int r, int k) {
  if (s.NX < 2) {
    AdvanceOneStep(s, r, k);
    return;
  }
  // Blocks of at least kLeastStepRows rows, a few a thread where there are
  // enough rows.
  const int most = std::max(s.NX / kLeastStepRows, 1);
  const int threads = std::min(PassThreads(s), most);
  const int perThread = std::clamp(most / threads, 1, kBlocksPerThread);
  s.STEPROWS.resize(std::max(s.STEPROWS.size(), static_cast<std::size_t>(s.NY) * threads * perThread));
  SwapLevels(s);
  const float full = ModelTime(s, r, k, 0.0f);
  s.TIME = ModelTime(s, r, k, s.DT / 2.0f);
  GridStep g{s, StepConstants(s), FourierWeights(s, full), std::min(s.NY, threads * kBlocksPerThread)};
  g.blockRows.resize(static_cast<std::size_t>(threads) * perThread);
  const RowBlock block = s.NY == kStripColumns ? StepBlock<kStripColumns> : StepBlock<0>;
  if (threads == 1)
    block(&g, 1, s.NX);
  else
    RunRowBlocks(threads, perThread, 1, s.NX, block, &g);
  s.TIME = full;
  for (int k = 0; k < g.blocks.load(); ++k) {
    const auto [a, b] = g.blockRows[static_cast<std::size_t>(k)];
    RecordWallRow(s, a, a, b, true);
    if (b != a) RecordWallRow(s, b, a, b, true);
  }
  if (!s.WALLHISTORY.Empty()) s.WALLHISTORY.Advance();
}

namespace {

// Marks row i of UNDAMPEDROWS (rows 1..NX).
void MarkUndampedRow(SolverState& s, int i) {
  s.UNDAMPEDROWS[i] = static_cast<unsigned char>((MomentumUndamped(s, i) ? kMomentumUndamped : 0) |
                                                 (ContinuityUndamped(s, i) ? kContinuityUndamped : 0));
}

}  // namespace

void PreparePeriodRows(SolverState& s) {
  const int nx = std::max(s.NX, 0), ny = std::max(s.NY, 0);
  s.UNDAMPEDROWS.assign(static_cast<std::size_t>(s.NX) + 1, 0);
  s.STEPFACTOR.resize(static_cast<std::size_t>(nx) * ny);
  ForRows(s, 0, s.NX + 1, [&](int i) {
    std::fill_n(&s.ETASIN(i, 0), ny + 2, 0.0f);
    std::fill_n(&s.ETACOS(i, 0), ny + 2, 0.0f);
    if (i < 1) return;
    std::fill_n(&s.QXSIN(i, 1), ny, 0.0f);
    std::fill_n(&s.QXCOS(i, 1), ny, 0.0f);
    if (i > nx) return;
    std::fill_n(&s.QYSIN(i, 1), ny + 1, 0.0f);
    std::fill_n(&s.QYCOS(i, 1), ny + 1, 0.0f);
    MarkUndampedRow(s, i);
    float* factor = &s.STEPFACTOR[static_cast<std::size_t>(i - 1) * ny];
    for (int j = 1; j <= ny; ++j) factor[j - 1] = s.DT / s.NCELL(i, j);
  });
}

namespace {

// Amplitude and phase of η per cell (rim included) and the flux amplitudes,
// in one pass over the rows.
void FormAmplitudes(SolverState& s) {
  const int nx = s.NX, ny = s.NY;
  auto amplitude = [](float sn, float cs) { return std::sqrt(sn * sn + cs * cs); };
  ForRows(s, 0, nx + 1, [&](int i) {
    for (int j = 0; j <= ny + 1; ++j) {
      const float sn = s.ETASIN(i, j), cs = s.ETACOS(i, j);
      s.AMP(i, j) = amplitude(sn, cs);
      if (sn != 0.0f) s.PHASE(i, j) = std::atan2(cs, sn);
    }
    if (i == 0 || i == nx + 1) {
      s.AMP(i, 0) = s.AMP(i, 1);
      s.AMP(i, ny + 1) = s.AMP(i, ny);
    }
    if (i < 1) return;
    for (int j = 1; j <= ny; ++j) s.QXAMP(i, j) = amplitude(s.QXSIN(i, j), s.QXCOS(i, j));
    if (i > nx) return;
    for (int j = 1; j <= ny + 1; ++j) s.QYAMP(i, j) = amplitude(s.QYSIN(i, j), s.QYCOS(i, j));
  });
}

}  // namespace

bool AmplitudesFinite(const SolverState& s) {
  const int nx = s.NX, ny = s.NY;
  std::vector<unsigned char> rowFinite(static_cast<std::size_t>(nx) + 2, 1);
  // No value of the row has the exponent of an infinity or a NaN: one look at
  // every value, which the compiler runs in vector registers.
  auto all = [](const FloatArray& a, int i, int first, int last) {
    constexpr std::uint32_t kExponent = 0x7f800000u;
    const float* values = a.At(i, first);
    std::uint32_t notFinite = 0;
    for (int k = 0; k <= last - first; ++k)
      notFinite |= (std::bit_cast<std::uint32_t>(values[k]) & kExponent) == kExponent;
    return notFinite == 0;
  };
  ForRows(s, 0, nx + 1, [&](int i) {
    bool finite = all(s.AMP, i, 0, ny + 1);
    if (i >= 1) finite = finite && all(s.QXAMP, i, 1, ny);
    if (i >= 1 && i <= nx) finite = finite && all(s.QYAMP, i, 1, ny + 1);
    rowFinite[i] = finite;
  });
  return std::all_of(rowFinite.begin(), rowFinite.end(), [](unsigned char f) { return f != 0; });
}

namespace {

// The amplitudes of the water cells in row order into `values`: the rows
// gather on the run's threads, each into its own place.
void GatherWaterAmplitudes(const SolverState& s, std::vector<float>& values) {
  const int nx = std::max(s.NX, 0), ny = s.NY;
  std::vector<std::size_t> start(static_cast<std::size_t>(nx) + 2, 0);
  ForRows(s, 1, nx, [&](int i) {
    std::size_t water = 0;
    for (int j = 1; j <= ny; ++j) water += s.CELLMASK(i, j) == 0 ? 1 : 0;
    start[static_cast<std::size_t>(i) + 1] = water;
  });
  for (std::size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
  values.resize(start.back());
  ForRows(s, 1, nx, [&](int i) {
    float* out = values.data() + start[static_cast<std::size_t>(i)];
    for (int j = 1; j <= ny; ++j)
      if (s.CELLMASK(i, j) == 0) *out++ = s.AMP(i, j);
  });
}

// The heights 2a of the water cells of a period, and the mean square over
// them of the change of their heights from `before` (the heights of the
// period before; empty: the sea at rest).
struct HeightChange {
  const std::vector<float>& before;
  std::vector<float>& heights;
  double meanSquare = 0.0;
};

// The measure of the water cells' amplitudes as GatherWaterAmplitudes leaves
// them; with `change`, their heights and change too, in the same pass (each
// sum taken in the cells' order, as apart).
FieldMeasure MeasureAmplitudes(const std::vector<float>& amplitudes, HeightChange* change = nullptr) {
  FieldMeasure m;
  double squares = 0.0, changes = 0.0;
  const std::size_t n = amplitudes.size();
  if (change != nullptr) change->heights.resize(n);
  for (std::size_t k = 0; k < n; ++k) {
    const float a = amplitudes[k];
    const double height = 2.0 * a;
    squares += height * height;
    m.highest = std::max(m.highest, height);
    if (change == nullptr) continue;
    const float now = 2.0f * a;
    change->heights[k] = now;
    const double d = now - (k < change->before.size() ? change->before[k] : 0.0f);
    changes += d * d;
  }
  if (n > 0) m.rms = std::sqrt(squares / static_cast<double>(n));
  if (change != nullptr) change->meanSquare = n > 0 ? changes / static_cast<double>(n) : 0.0;
  return m;
}

}  // namespace

FieldMeasure MeasureField(const SolverState& s) {
  std::vector<float> amplitudes;
  GatherWaterAmplitudes(s, amplitudes);
  return MeasureAmplitudes(amplitudes);
}

bool StepMayCauseDivergence(const SolverState& s) {
  float fastest = 0.0f;
  for (int i = 1; i <= s.NX + 1; ++i)
    for (int j = 1; j <= s.NY; ++j) fastest = std::max(fastest, s.CXFACE(i, j));
  for (int i = 1; i <= s.NX; ++i)
    for (int j = 1; j <= s.NY + 1; ++j) fastest = std::max(fastest, s.CYFACE(i, j));
  return fastest * s.DT / std::min(s.DX, s.DY) > kSafeCourant;
}

void NoteDivergedComponent(const SolverState& s) { LeaveNote(ComponentText(s) + " の成分波で発散しました."); }

void ReportDivergence(bool stepMayBeTheCause) {
  ShowMessage(stepMayBeTheCause ? "計算が発散しました. 時間間隔Δtを小さくして計算し直してください."
                                : "計算が発散しました. 時間間隔Δtは安定条件を十分に満たしており, 発散の原因ではありません. "
                                  "格子間隔, 境界の反射率, 波向きを見直してください.",
              "Error", MsgButtons::Ok, MsgIcon::Error);
}

namespace {

// A sea whose heights over the water average more than three times the
// incident height, or reach ten times it anywhere: no grid of depths and
// walls makes that (a full standing wave doubles the height, shoaling from
// the deepest to the shallowest water a grid carries adds a factor of two
// or three, and breaking caps it). A blown-up field that breaking holds
// back stands there: the first bay at a Courant number of 0.7 settled to an
// rms of 8 and a highest of 40 times the incident height.
constexpr double kMostRms = 3.0, kMostHighest = 10.0;
// A field that grows: its highest up by more than 2 % a period over the
// last ten periods, above what a standing wave makes, and not slowing down.
// A sound field building up from rest slows down as it fills; the blow-ups
// met grew by 15 % a period (a drift at an open face) to several times a
// period.
constexpr double kGrowing = 0.02, kSettledHighest = 2.2;
// A field blowing up in bursts: its highest falls back by more than a third
// from a peak above what a standing wave makes (a harbour whose diagonal
// walls blew up went 2.55, 8.03, 9.73, 5.73 incident heights in successive
// periods); a sound field sways by a tenth.
constexpr double kMostFall = 1.0 / 3.0;
// A settled field: its cells change by no more than 0.02 of the incident
// height a period, its highest by no more than 1 % a period over the last
// ten periods judged and by no more than 2 % over the last half of them.
// The rms change over all the water lets the open sea dilute a basin whose
// highest still moves: one of 153 by 120 m behind a 6 m mouth fell from
// 4.11 to 3.34 incident heights between 160 and 240 periods, a quarter of a
// per cent a period.
constexpr double kSettledChange = 0.02, kSettledGrowth = 0.01, kSettledDrift = 0.02;

// The least-squares slope of `value(v)` a period over `count` values from
// values[first].
template <class Value>
double Slope(const std::vector<double>& values, int first, int count, Value value) {
  double mean = 0.0;
  for (int k = first; k < first + count; ++k) mean += value(values[k]) / count;
  double products = 0.0, squares = 0.0;
  for (int k = first; k < first + count; ++k) {
    const double x = k - first - 0.5 * (count - 1);
    products += x * (value(values[k]) - mean);
    squares += x * x;
  }
  return squares > 0.0 ? products / squares : 0.0;
}

}  // namespace

bool FieldDiverged(const FieldMeasure& now, double height) {
  if (!(height > 0.0)) return false;
  return now.rms > kMostRms * height || now.highest > kMostHighest * height;
}

FieldTrend TrendOf(const std::vector<double>& highest, double change, int fromRest) {
  FieldTrend t;
  t.periods = static_cast<int>(highest.size());
  t.change = change;
  if (t.periods == 0) return t;
  t.highest = highest.back();
  // The periods after the start from rest (never the first one), the last
  // kGrowthPeriods of them at most.
  t.judged = t.periods - std::clamp(fromRest, 1, t.periods);
  const int window = std::min(t.judged, kGrowthPeriods), first = t.periods - window;
  if (window < 2) return t;
  double peak = 0.0;
  for (int k = first; k < t.periods; ++k) {
    peak = std::max(peak, highest[k]);
    if (peak > 0.0 && 1.0 - highest[k] / peak > t.fall) {
      t.fall = 1.0 - highest[k] / peak;
      t.fallenFrom = peak;
    }
  }
  t.growth = Slope(highest, first, window, [](double h) { return std::log(std::max(h, 1e-30)); });
  if (window == kGrowthPeriods) {
    const auto itself = [](double h) { return h; };
    t.earlierRise = Slope(highest, first, kRecentPeriods, itself);
    t.laterRise = Slope(highest, t.periods - kRecentPeriods, kRecentPeriods, itself);
  }
  // The mean highest of the last `recent` periods against that of as many
  // periods half the judged ones before.
  const int recent = std::min(kRecentPeriods, t.judged / 2);
  const auto mean = [&](int end) {
    double sum = 0.0;
    for (int k = end - recent; k < end; ++k) sum += highest[k];
    return sum / recent;
  };
  const double before = mean(t.periods - t.judged / 2);
  if (before > 0.0) t.drift = std::fabs(mean(t.periods) / before - 1.0);
  return t;
}

RunVerdict JudgeRunEnd(const FieldTrend& t) {
  if (t.judged >= kGrowthPeriods) {
    if (t.highest > kSettledHighest && t.growth > kGrowing && t.laterRise >= t.earlierRise) return RunVerdict::Diverged;
    if (t.fallenFrom > kSettledHighest && t.fall > kMostFall) return RunVerdict::Diverged;
  }
  if (t.judged < kRecentPeriods || t.change > kSettledChange || std::fabs(t.growth) > kSettledGrowth ||
      t.drift > kSettledDrift)
    return RunVerdict::Unsettled;
  return RunVerdict::Settled;
}

bool RunPeriods(SolverState& s, const PeriodHooks& hooks) {
  const int repeats = s.NREPEAT, steps = s.NSTEPS;
  for (int r = 1; r <= repeats; ++r) {
    s.IREPEAT = r;
    if (hooks.stop(r, 0)) return false;
    PreparePeriodTerms(s);
    PreparePeriodRows(s);
    {
      // The factors hold for this period's Δt and cells alone: a step run
      // after it (or after a stop within it) works them out itself.
      const struct Spent {
        SolverState& s;
        ~Spent() { s.STEPFACTOR.clear(); }
      } spent{s};
      for (int k = 1; k <= steps; ++k) {
        if (hooks.stop(r, k)) return false;
        AdvanceGridStep(s, r, k);
      }
    }
    FormAmplitudes(s);
    if (!hooks.formed(r)) return false;
    const bool tookKept = WAVEDIRECTION(s);
    FINDBREAKPOINTS(s);
    BREAKINGDISSIPATION(s);
    if (!s.DOMAIN.Strip()) DAMPABOVELIMIT(s);
    if (hooks.renewed) hooks.renewed(r, tookKept);
  }
  s.IREPEAT = repeats > 0 ? repeats + 1 : 1;
  return true;
}

namespace {

// The rms change of the cells a period over the last kRecentPeriods periods
// (all, in a shorter run) from the mean square changes of every period.
double RecentChange(const std::vector<double>& squareChange) {
  const int n = static_cast<int>(squareChange.size()), count = std::min(n, kRecentPeriods);
  double sum = 0.0;
  for (int k = n - count; k < n; ++k) sum += squareChange[k];
  return count > 0 ? std::sqrt(sum / count) : 0.0;
}

}  // namespace

// Travel from cell to cell among the eight neighbours, at the mean of the
// two cells' group speeds n·L/T (shortest times first). The cells lie in
// rows of NY + 2 with a rim of no water around them, so that a neighbour is
// an offset away and the rim stops the travel as the edges would.
int PeriodsFromRest(const SolverState& s) {
  const int nx = s.NX, ny = s.NY;
  if (nx < 1 || ny < 1 || !(s.TCOMP > 0.0f)) return 1;
  const std::ptrdiff_t stride = ny + 2;
  const auto at = [stride](int i, int j) { return static_cast<std::size_t>(i * stride + j); };
  const std::size_t cells = static_cast<std::size_t>(nx + 2) * static_cast<std::size_t>(stride);
  // The group speed of every cell, 0 where it is no water, and the offset
  // and the length of the step to each neighbour, worked out once.
  std::vector<double> speed(cells, 0.0);
  ForRows(s, 1, nx, [&](int i) {
    for (int j = 1; j <= ny; ++j) {
      const double v = static_cast<double>(s.NCELL(i, j)) * s.WAVELEN(i, j) / s.TCOMP;
      if (s.CELLMASK(i, j) == 0 && v > 0.0) speed[at(i, j)] = v;
    }
  });
  std::ptrdiff_t offset[8];
  double way[8];
  int n = 0;
  for (int di = -1; di <= 1; ++di)
    for (int dj = -1; dj <= 1; ++dj)
      if (di != 0 || dj != 0) {
        offset[n] = di * stride + dj;
        way[n++] = std::hypot(di * s.DX, dj * s.DY);
      }
  constexpr double kNever = std::numeric_limits<double>::infinity();
  std::vector<double> arrival(cells, kNever);
  using Reached = std::pair<double, std::size_t>;
  std::priority_queue<Reached, std::vector<Reached>, std::greater<>> next;
  for (int i = 1; i <= nx; ++i)
    for (int j = 1; j <= ny; ++j)
      if ((i == 1 || i == nx || j == 1 || j == ny) && speed[at(i, j)] > 0.0) {
        arrival[at(i, j)] = 0.0;
        next.emplace(0.0, at(i, j));
      }
  double longest = 0.0;
  while (!next.empty()) {
    const auto [time, cell] = next.top();
    next.pop();
    if (time > arrival[cell]) continue;
    longest = std::max(longest, time);
    for (int k = 0; k < 8; ++k) {
      const std::size_t to = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(cell) + offset[k]);
      if (!(speed[to] > 0.0)) continue;
      const double meanSpeed = 0.5 * (speed[cell] + speed[to]);
      const double then = time + way[k] / meanSpeed;
      if (then < arrival[to]) {
        arrival[to] = then;
        next.emplace(then, to);
      }
    }
  }
  return std::max(1, static_cast<int>(std::ceil(longest / s.TCOMP)));
}

int PeriodsFromRestAtLeast(const SolverState& s) {
  if (s.NX < 1 || s.NY < 1 || !(s.TCOMP > 0.0f)) return 1;
  double fastest = 0.0, farthest = 0.0;
  for (int i = 1; i <= s.NX; ++i)
    for (int j = 1; j <= s.NY; ++j) {
      const double v = static_cast<double>(s.NCELL(i, j)) * s.WAVELEN(i, j) / s.TCOMP;
      if (s.CELLMASK(i, j) != 0 || !(v > 0.0)) continue;
      fastest = std::max(fastest, v);
      farthest = std::max(farthest, std::min({(i - 1) * static_cast<double>(s.DX), (s.NX - i) * static_cast<double>(s.DX),
                                               (j - 1) * static_cast<double>(s.DY), (s.NY - j) * static_cast<double>(s.DY)}));
    }
  return fastest > 0.0 ? std::max(1, static_cast<int>(std::floor(farthest / fastest / s.TCOMP))) : 1;
}

namespace {

// The periods from rest are read by the breaking points (BreakPointsForgottenAt)
// and the verdict at the end: where the run has threads to spare and one is
// to be had, they are searched on it beside the periods (the grid they read
// stays as it is while the component steps), else when first asked.
std::future<int> PeriodsFromRestAside(const SolverState& s) {
  const auto search = [&s] { return PeriodsFromRest(s); };
  if (s.THREADS > 1) {
    try {
      return std::async(std::launch::async, search);
    } catch (const std::system_error&) {
    }
  }
  return std::async(std::launch::deferred, search);
}

}  // namespace

void RunComponentLoop(SolverState& s, float previewScale, const std::function<void()>& fillPreview) {
  PrepareLateralInflow(s);
  ListWalls(s);
  PrepareKnownReflection(s);
  DRAWPREVIEW(s, previewScale);
  const int repeats = s.NREPEAT, steps = s.NSTEPS;
  const std::shared_future<int> fromRest = PeriodsFromRestAside(s).share();
  // The period before whose search every line forgets its breaking point
  // (BreakPointsForgottenAt; -1 until known). Read once the search is done,
  // and waited for no later than the first period it can be, twice the
  // periods from rest at least: so the periods go on beside the search, and
  // the period is the same whenever the search ends. Waited for after the
  // first period, the sample on all threads took 10 % longer.
  int forgetBreakPoints = -1;
  const int waitFrom = 2 * PeriodsFromRestAtLeast(s);
  // For the verdict: the highest height of every period, and the mean
  // square change of the cells' heights from the period before (the first
  // from rest); the heights of the period before and of this one, and the
  // amplitudes they come from (kept, as the heights are, from period to period).
  std::vector<double> highest, squareChange;
  highest.reserve(static_cast<std::size_t>(std::max(repeats, 0)));
  squareChange.reserve(static_cast<std::size_t>(std::max(repeats, 0)));
  std::vector<float> before, heights, amplitudes;
  auto diverged = [&] {
    NoteDivergedComponent(s);
    ReportDivergence(StepMayCauseDivergence(s));
    s.STOPFLAG = 1;
    s.ERRFLAG = 1;
    return false;
  };
  const PeriodHooks hooks{
      .stop =
          [&](int r, int k) {
            if (k > 0) return ProgressStopped(s, kStepBar, 100 * k / steps);
            SETCOUNT(&s.BOX, &kRepeatCount, &r, &repeats);
            return ProgressStopped(s, kRepeatBar, 100 * r / repeats);
          },
      // A field that is not finite or holds heights no sea makes has
      // diverged: its amplitudes are no answer. At the end, the run's trend.
      .formed =
          [&](int r) {
            GatherWaterAmplitudes(s, amplitudes);
            HeightChange change{before, heights};
            const FieldMeasure now = MeasureAmplitudes(amplitudes, &change);
            if (!AmplitudesFinite(s) || FieldDiverged(now, s.HCOMP)) return diverged();
            if (s.HCOMP > 0.0f) {
              highest.push_back(now.highest / s.HCOMP);
              squareChange.push_back(change.meanSquare / (s.HCOMP * s.HCOMP));
              std::swap(before, heights);
            }
            if (forgetBreakPoints < 0 &&
                (r >= waitFrom || fromRest.wait_for(std::chrono::seconds(0)) == std::future_status::ready))
              forgetBreakPoints = BreakPointsForgottenAt(fromRest.get(), repeats);
            if (r == forgetBreakPoints) s.OWNBREAK.clear();
            if (r == repeats && s.HCOMP > 0.0f) {
              const double change = RecentChange(squareChange);
              switch (JudgeRunEnd(TrendOf(highest, change, fromRest.get()))) {
                case RunVerdict::Diverged: return diverged();
                case RunVerdict::Unsettled: s.UNSETTLED.push_back({s.TCOMP, s.DIRCOMP, change}); break;
                case RunVerdict::Settled: break;
              }
            }
            fillPreview();
            DRAWPREVIEW(s, previewScale);
            return true;
          },
  };
  RunPeriods(s, hooks);
}

void RUNCOMPONENT(SolverState& s, const float& h, const float& w, const std::int32_t& p, const float& /*periodWeight*/,
                  const std::int32_t& /*direction*/) {
  const float part = static_cast<float>(p);
  RunComponentLoop(s, h, [&] {
    ForCells(s, [&](int i, int j) {
      const float height = 2.0f * s.AMP(i, j);
      s.HCOMB(i, j) = std::sqrt((s.ESUM(i, j) + height * height * w) / part);
    });
  });
}

}  // namespace brel::solver
