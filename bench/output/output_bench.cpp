// Result contours over a 1000 x 1000 node grid whose ratio field is an egg
// crate: every level is hundreds of closed loops.
#include <benchmark/benchmark.h>

#include <cmath>

#include "main/output/contour_generate.h"
#include "main/output/tests/contour_fixture.h"

namespace {

double EggCrate(double x, double y) { return 1.0 + 0.5 * std::sin(x / 40.0) * std::sin(y / 40.0); }

void BM_ResultContours(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  brel::testing::GridDocument g(n, n, 5.0, brel::testing::Zero, EggCrate);
  CContPara& levels = g.doc.m_ResultContPara[0];
  levels.SetMinLevel(0.6);
  levels.SetMaxLevel(1.4);
  levels.SetInterval(0.2);
  levels.SetExtraCount(0);
  for (auto _ : state) benchmark::DoNotOptimize(GenerateResultContours(g.doc, g.busy, 0));
  state.counters["lines"] = g.doc.m_ResultContGroup[0].GetLineCount();
}
BENCHMARK(BM_ResultContours)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
