// The solver's hot paths on a sloping bed with a breakwater: one time step at
// four grid sizes on 1 and 8 threads, the wave direction, the wall and
// open-face handlers, a whole component, and the breaking search. Cell-steps
// per second are reported as items; the time step's bytes are an estimate of
// the array traffic per cell-step (kStepBytes), to set against BM_Triad, the
// L3 cache and memory bandwidth of a plain a = b + s·c triad measured in the
// same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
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
// Bytes a cell-step moves to and from memory, counting an array the step's
// pass over a row touches once (what the row's earlier sweeps read or wrote
// is still in the cache), 4 an element. It reads the old level and fluxes (3
// arrays), the momentum sweeps' speeds and damping (4; a row without damping
// reads 2), n of cells and faces (3) and the 6 Fourier sums, and writes the
// new fluxes (2), the new level (1) and the sums (6). No flag is read per
// point (the kept points come as runs, a few bytes a row). As BM_Triad, it
// leaves out the reads a cache makes before writing a line it did not hold
// (the 3 new arrays: 112 bytes with them).
constexpr std::int64_t kStepBytes = 4 * ((3 + 4 + 3 + 6) + (2 + 1 + 6));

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

void Boundaries(SolverState& s) { ApplyBoundaryLines(s); }

// a = b + s·c over `count` floats, a multiple of 16 (a fixed inner length and
// arrays that do not overlap, kept so by not inlining it, let the compiler use
// vector code).
[[gnu::noinline]] void TriadSlice(float* __restrict a, const float* __restrict b, const float* __restrict c, std::size_t count,
                float scale) {
  for (std::size_t k = 0; k < count; k += 16)
    for (std::size_t m = 0; m < 16; ++m) a[k + m] = b[k + m] + scale * c[k + m];
}

// a = b + s·c over three arrays, each thread on its own slice again and again
// for 20 ms, none waiting for another (a thread the system preempts moves
// fewer bytes and holds nobody up): args are the three arrays' MiB together
// and the threads. 24 MiB lies in the L3 cache as a 500 x 500 step's arrays
// do, 384 MiB in memory.
void BM_Triad(benchmark::State& state) {
  const std::size_t bytes = static_cast<std::size_t>(state.range(0)) << 20;
  const int threads = static_cast<int>(state.range(1));
  const std::size_t slice = bytes / (3 * sizeof(float)) / static_cast<std::size_t>(threads) / 16 * 16;
  FloatArray a, b, c;  // on pages of the kind the solver's arrays have
  for (FloatArray* array : {&a, &b, &c}) {
    array->Reserve(0, static_cast<int>(slice * threads) - 1);
    array->Fill(1.0f);
  }
  std::atomic<int> round{0}, done{0};
  std::atomic<bool> stop{false};
  std::atomic<std::int64_t> slices{0};
  // Thread t's slice until `stop` holds `true` (at least once).
  auto run = [&](int t) {
    std::int64_t count = 0;
    do {
      TriadSlice(a.Data() + slice * t, b.Data() + slice * t, c.Data() + slice * t, slice, 3.0f);
      benchmark::ClobberMemory();
      ++count;
    } while (!stop.load());
    slices.fetch_add(count);
  };
  std::vector<std::thread> team;
  for (int t = 1; t < threads; ++t)
    team.emplace_back([&, t] {
      for (int seen = 0;;) {
        while (round.load() == seen) CpuRelax();
        if ((seen = round.load()) < 0) return;
        run(t);
        done.fetch_add(1);
      }
    });
  for (auto _ : state) {
    stop.store(false);
    done.store(0);
    round.fetch_add(1);
    std::thread timer([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      stop.store(true);
    });
    run(0);
    timer.join();
    while (done.load() != threads - 1) CpuRelax();
  }
  round.store(-1);
  for (std::thread& t : team) t.join();
  state.SetBytesProcessed(slices.load() * static_cast<std::int64_t>(3 * sizeof(float) * slice));
}
BENCHMARK(BM_Triad)
    ->Args({24, 1})
    ->Args({24, 8})
    ->Args({384, 1})
    ->Args({384, 8})
    ->ArgNames({"MiB", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One time step of a field that has waves in it: args are the grid size and
// the thread count.
void BM_TimeStep(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  SlopingHarbour h(n, 1, static_cast<int>(state.range(1)));
  h.RunComponent();
  PreparePeriodRows(h.s);  // for the damping the last period left, as a period begins
  int k = 0;
  for (auto _ : state) {
    AdvanceGridStep(h.s, 2, ++k % h.s.NSTEPS + 1);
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
// number of threads (a time step has two: the open faces, then the rows).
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
