// One wave component on a sloping bed with a breakwater (set-up, time stepping
// with its boundary handlers, direction and breaking after every period), and
// the breaking search alone, at two grid sizes.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "solver/core/breaking.h"
#include "solver/core/setup.h"
#include "solver/core/state.h"
#include "solver/core/timestep.h"

namespace brel::solver {
namespace {

constexpr float kStep = 5.0f;

// n by n cells at 5 m: 15 m of water offshore shoaling to 1 m at the far
// side, a fully reflecting breakwater across a third of the width at mid-grid.
struct SlopingHarbour {
  SolverState s;
  explicit SlopingHarbour(int n, int repetitions) {
    s.NXA = n + 10;
    s.NYA = n + 10;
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
    s.NSTEPS = 40;
    s.NREPEAT = repetitions;
  }
  ~SlopingHarbour() { ReleaseWorkArrays(s); }

  void RunComponent() {
    CLEARWORKARRAYS(s);
    std::int32_t errflag = 0;
    SETCOEFFICIENTS(s, s.ZOFFSET, errflag);
    const float w = 1.0f, pw = 0.0f;
    const std::int32_t p = 1, d = 1;
    RUNCOMPONENT(s, s.HCOMP, w, p, pw, d);
  }
};

// Set-up and two wave periods of 40 steps each, with direction and breaking
// after each period.
void BM_Component(benchmark::State& state) {
  SlopingHarbour h(static_cast<int>(state.range(0)), 2);
  for (auto _ : state) {
    h.RunComponent();
    benchmark::DoNotOptimize(h.s.AMP(h.s.NX / 2, h.s.NY / 2));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(0) * 2 * 40);
}
BENCHMARK(BM_Component)->Arg(200)->Arg(500)->Unit(benchmark::kMillisecond);

// The breaking search over a field that has reached the shore.
void BM_BreakingSearch(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  SlopingHarbour h(n, n / 20);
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
