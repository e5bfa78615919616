// One picture of the live preview, drawn once per repetition of the time loop:
// its cost against the repetition's time steps decides how much the preview
// slows a run. Grids up to the largest the main program hands over.
#include <benchmark/benchmark.h>

#include <cmath>

#include "solver/core/preview.h"

namespace brel::solver {
namespace {

void RenderOnePicture(benchmark::State& state) {
  const int nx = static_cast<int>(state.range(0)), ny = static_cast<int>(state.range(1));
  SolverState s;
  s.NX = nx;
  s.NY = ny;
  s.DX = s.DY = 5.0f;
  for (auto* a : {&s.HCOMB, &s.XCELL, &s.YCELL}) a->Reserve(0, nx + 1, 0, ny + 1);
  s.CELLMASK.Reserve(0, nx + 1, 0, ny + 1);
  for (int i = 0; i <= nx + 1; ++i)
    for (int j = 0; j <= ny + 1; ++j) {
      s.XCELL(i, j) = (i - 0.5f) * s.DX;
      s.YCELL(i, j) = (j - 0.5f) * s.DY;
      s.HCOMB(i, j) = 1.0f + 0.5f * std::sin(0.3f * i) * std::cos(0.2f * j);
      s.CELLMASK(i, j) = j > ny - ny / 8 ? 1 : 0;  // a strip of land
    }
  std::string error;
  auto context = gl::Context::Create(434, 339, error);
  if (!context || !context->MakeCurrent()) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(RenderPreview(s, *context, 1.0f).pixels.data());
  gl::Context::ReleaseCurrent();
  state.SetItemsProcessed(state.iterations() * (nx - 1) * (ny - 1));
}
BENCHMARK(RenderOnePicture)->Args({60, 50})->Args({200, 150})->Args({500, 400})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brel::solver

BENCHMARK_MAIN();
