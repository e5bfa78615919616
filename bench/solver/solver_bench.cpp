// The solver's hot paths on a sloping bed with a breakwater: one time step at
// four grid sizes on 1 and 8 threads, the wave direction, the wall and
// open-face handlers, a whole component, and the breaking search. Cell-steps
// per second are reported as items; the time step's bytes are an estimate of
// the array traffic per cell-step (kStepBytes), to set against BM_Triad, the
// memory bandwidth of a plain a = b + s·c triad measured in the same run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "solver/core/boundary.h"
#include "solver/core/rows.h"
#include "solver/core/breaking.h"
#include "solver/core/setup.h"
#include "solver/core/state.h"
#include "solver/core/timestep.h"

namespace brel::solver {
namespace {

constexpr float kStep = 5.0f;
// Bytes a cell-step moves to and from memory, counting an array a row pass
// touches once (what an earlier sweep of the same row read or wrote is still
// in the cache), 4 an element. The first pass reads the old level and fluxes
// (3 arrays), the momentum sweeps' speeds and damping (4), and writes the new
// fluxes (2); the second reads n of cells and faces (3), the old level, the
// new fluxes (2) and the 6 Fourier sums, and writes the new level and the
// sums (7). No flag is read per point (the kept points come as runs, a few
// bytes a row). As BM_Triad, it leaves out the reads a cache makes before
// writing a line it did not hold (the 3 new arrays: 124 bytes with them).
constexpr std::int64_t kStepBytes = 4 * ((3 + 4 + 2) + (3 + 3 + 6 + 7));

// n by n cells at 5 m: 15 m of water offshore shoaling to 1 m at the far
// side, a fully reflecting breakwater across a third of the width at mid-grid.
struct SlopingHarbour {
  SolverState s;
  SlopingHarbour(int n, int repetitions, int threads) {
    s.NXA = n + 10;
    s.NYA = n + 10;
    s.THREADS = threads;
    float estimate = 0.0f;
    ReserveWorkArrays(s, 1, estimate);
    s.CALROWS = s.CALCOLUMNS = n;
    s.CALSPACING1 = s.CALSPACING2 = kStep;
    s.ZOFFSET.Fill(0.0f);
    s.ESUM.Fill(0.0f);
    s.HCOMB.Fill(0.0f);
    s.EDGEH.Fill(0.0f);
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= n; ++j) {
        const bool breakwater = (i == n / 2 || i == n / 2 + 1) && j <= n / 3;
        s.CALGRID(i, j) = breakwater ? -99.0f : 15.0f - 14.0f * static_cast<float>(i - 1) / static_cast<float>(n - 1);
      }
    s.TCOMP = 8.0f;
    s.HCOMP = 1.0f;
    s.DIRCOMP = 0.0f;
    s.NSTEPS = 32;
    s.NREPEAT = repetitions;
  }
  ~SlopingHarbour() { ReleaseWorkArrays(s); }

  void SetUp() {
    CLEARWORKARRAYS(s);
    std::int32_t errflag = 0;
    SETCOEFFICIENTS(s, s.ZOFFSET, errflag);
  }
  void RunComponent() {
    SetUp();
    const float w = 1.0f, pw = 0.0f;
    const std::int32_t p = 1, d = 1;
    RUNCOMPONENT(s, s.HCOMP, w, p, pw, d);
  }
};

void Boundaries(SolverState& s) { ApplyBoundaryLines(s, true); }

// a = b + s·c over three arrays far larger than the caches.
void BM_Triad(benchmark::State& state) {
  const std::size_t n = std::size_t{1} << 24;
  std::vector<float> a(n, 0.0f), b(n, 1.0f), c(n, 2.0f);
  const float scale = 3.0f;
  for (auto _ : state) {
    float* pa = a.data();
    const float *pb = b.data(), *pc = c.data();
    for (std::size_t k = 0; k < n; ++k) pa[k] = pb[k] + scale * pc[k];
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(3 * sizeof(float) * n));
}
BENCHMARK(BM_Triad)->Unit(benchmark::kMillisecond);

// One time step of a field that has waves in it: args are the grid size and
// the thread count.
void BM_TimeStep(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  SlopingHarbour h(n, 1, static_cast<int>(state.range(1)));
  h.RunComponent();
  int k = 0;
  for (auto _ : state) {
    AdvanceOneStep(h.s, 2, ++k % h.s.NSTEPS + 1, Boundaries);
    benchmark::DoNotOptimize(h.s.ETANEW(n / 2, n / 2));
  }
  const std::int64_t cells = std::int64_t{n} * n;
  state.SetItemsProcessed(state.iterations() * cells);
  state.SetBytesProcessed(state.iterations() * cells * kStepBytes);
}
BENCHMARK(BM_TimeStep)
    ->ArgsProduct({{200, 500, 1000, 2000}, {1, 8}})
    ->ArgNames({"n", "threads"})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// The cost of handing out one pass: 200 rows that do nothing, on the given
// number of threads (a time step has three passes).
void BM_EmptyPass(benchmark::State& state) {
  SolverState s;
  s.THREADS = static_cast<int>(state.range(0));
  for (auto _ : state) ForRows(s, 1, 200, [](int i) { benchmark::DoNotOptimize(i); });
}
BENCHMARK(BM_EmptyPass)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The boundary handlers of one step alone (open faces of all four sides and
// the breakwater's walls); items are faces handled.
void BM_Boundaries(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  SlopingHarbour h(n, 1, 1);
  h.RunComponent();
  h.s.TIME = 1.0f;
  for (auto _ : state) {
    Boundaries(h.s);
    benchmark::DoNotOptimize(h.s.QXNEW(1, 1));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(4 * n + h.s.WALLCELLS.size()));
}
BENCHMARK(BM_Boundaries)->Arg(200)->Arg(500)->Unit(benchmark::kMicrosecond);

// The wave direction of every cell after a period.
void BM_WaveDirection(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  SlopingHarbour h(n, 2, static_cast<int>(state.range(1)));
  h.RunComponent();
  for (auto _ : state) {
    WAVEDIRECTION(h.s);
    benchmark::DoNotOptimize(h.s.WAVEDIR(n / 2, n / 2));
  }
  state.SetItemsProcessed(state.iterations() * n * n);
}
BENCHMARK(BM_WaveDirection)
    ->ArgsProduct({{200, 500}, {1, 8}})
    ->ArgNames({"n", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A whole component: set-up and 12 periods of 32 steps, with direction and
// breaking after each period; items are cell-steps.
void BM_Component(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  SlopingHarbour h(n, 12, static_cast<int>(state.range(1)));
  for (auto _ : state) {
    h.RunComponent();
    benchmark::DoNotOptimize(h.s.AMP(h.s.NX / 2, h.s.NY / 2));
  }
  state.SetItemsProcessed(state.iterations() * std::int64_t{n} * n * 12 * 32);
}
BENCHMARK(BM_Component)
    ->ArgsProduct({{200, 500}, {1, 8}})
    ->ArgNames({"n", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The breaking search over a field that has reached the shore.
void BM_BreakingSearch(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  SlopingHarbour h(n, n / 20, 1);
  h.RunComponent();
  for (auto _ : state) {
    FINDBREAKPOINTS(h.s);
    benchmark::DoNotOptimize(h.s.IBREAK(1));
  }
  state.SetItemsProcessed(state.iterations() * n * n);
}
BENCHMARK(BM_BreakingSearch)->Arg(200)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brel::solver
