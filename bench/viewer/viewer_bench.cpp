// One full picture of the surface and balance views on a mesh the size of a
// large computation grid, and the import of its result table.
#include "viewer/core/balance_view.h"
#include "viewer/core/surface_view.h"
#include "viewer/core/table_import.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "testsupport/scratch_folder.h"

namespace {

// Every file these benchmarks write goes under this folder, which lives for the whole run, and
// each benchmark removes its own file when done with it.
const brel::testing::ScratchFolder scratch("brel-viewer-bench");

using namespace brel::viewer;

// Builds an nx × ny mesh with nodes 5 apart, so 400 × 300 spans 0 to 1995 by 0 to 1495; the values
// 1 + sin(0.1 i) cos(0.1 j) stay inside the 0 to 2 range set on the document, and the two corners
// cover the whole mesh.
CPictorDoc Wavy(int nx, int ny) {
  CPictorDoc doc;
  doc.mesh.SetCountX(nx);
  doc.mesh.SetCountY(ny);
  doc.mesh.Allocate();
  doc.mesh.SetMin(0, 0);
  doc.mesh.SetMax((nx - 1) * 5.0, (ny - 1) * 5.0);
  doc.valueMinimum = 0, doc.valueMaximum = 2;
  for (int i = 0; i < nx; ++i)
    for (int j = 0; j < ny; ++j) doc.mesh.SetCell(i, j, i * 5.0, j * 5.0, 1 + std::sin(i * 0.1) * std::cos(j * 0.1));
  doc.lowerCorner = {0, 0};
  doc.upperCorner = doc.mesh.GetMax();
  return doc;
}

void BM_SurfacePicture(benchmark::State& state) {
  CPictorDoc doc = Wavy(400, 300);
  SurfaceView view(doc);
  // Sizing and the initial update run once, outside the loop, so each iteration times only Render.
  view.OnSize(800, 600);
  view.OnInitialUpdate();
  for (auto _ : state) {
    Overlay overlay;
    std::string error;
    benchmark::DoNotOptimize(view.Render(false, 96, overlay, error));
  }
}
BENCHMARK(BM_SurfacePicture)->Unit(benchmark::kMillisecond);

void BM_BalancePicture(benchmark::State& state) {
  CPictorDoc doc = Wavy(400, 300);
  const auto brs = scratch / "viewer_bench.brs";
  {
    std::ofstream out(brs);
    // Writes 2 × 399 × 299 values, twice the count of cells between 400 × 300 nodes, cycling
    // through 0.00 to 0.99.
    for (int k = 0; k < 2 * 399 * 299; ++k) out << (k % 100) * 0.01 << '\n';
  }
  BalanceView view(doc);
  view.OnSize(800, 600);
  view.OnInitialUpdate(brs);
  // The file is removed right after the initial update, before any timed Render.
  std::filesystem::remove(brs);
  for (auto _ : state) {
    Overlay overlay;
    std::string error;
    benchmark::DoNotOptimize(view.Render(96, overlay, error));
  }
}
BENCHMARK(BM_BalancePicture)->Unit(benchmark::kMillisecond);

// A result table of nx x ny lines imported from the command line.
void BM_ImportResultTable(benchmark::State& state) {
  // The two Args pairs give tables of 400 × 300 = 120000 lines and 1000 × 1000 = one million
  // lines.
  const int nx = static_cast<int>(state.range(0)), ny = static_cast<int>(state.range(1));
  const auto kka = scratch / "viewer_bench.kka";
  {
    std::ofstream out(kka);
    char line[128];
    for (int i = 0; i < nx; ++i)
      for (int j = 0; j < ny; ++j) {
        std::snprintf(line, sizeof line, "  %16.3f  %16.3f  %8.3f  %7.4f  %7.4f  %10.4f\r\n", i * 5.0, j * 5.0, 10.0,
                      0.5, 1.0, 45.0);
        out << line;
      }
  }
  // Parsed once outside the loop with the same counts, 5.0 spacing and extents as the table
  // written above, so only ImportWithArguments is timed; the file stays until every iteration has
  // read it.
  const ImportParams p = ParseViewerCommandLine({kka.string(), "1", "2", "5", std::to_string(nx), std::to_string(ny),
                                                 "5.0", "5.0", "0.0", std::to_string((nx - 1) * 5.0), "0.0",
                                                 std::to_string((ny - 1) * 5.0), "01", "0"});
  for (auto _ : state) benchmark::DoNotOptimize(ImportWithArguments(p));
  std::filesystem::remove(kka);
}
BENCHMARK(BM_ImportResultTable)->Args({400, 300})->Args({1000, 1000})->Unit(benchmark::kMillisecond);

}  // namespace
