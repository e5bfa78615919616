// Writing the elements of a large drawing: contour polylines as the plot
// converter writes them, into memory and into a file.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "qrdwriter/qrdsink.h"
#include "qrdwriter/wrqrd600.h"

#include "testsupport/scratch_folder.h"

namespace {

// Folder for the drawing file that the file benchmark writes and removes.
const brel::testing::ScratchFolder scratch("brel-qrdwriter-bench");

// Builds a polyline of `points` points 0.5 apart in x, following a sine of amplitude 40. It has
// one segment entry per gap between neighbouring points, so 50 points give 49 segments.
QrdPolyline Contour(int points) {
  QrdPolyline p;
  for (int i = 0; i < points; ++i) p.points.push_back({i * 0.5, std::sin(i * 0.1) * 40.0, 0.0});
  p.segments.resize(points - 1);
  return p;
}

// The element settings passed unchanged with every polyline both benchmarks write.
QrdElementCommon Common() {
  QrdElementCommon c;
  c.attr = {1, 3, -10000, -10000, -10000};
  c.scale = {"1/500", 1.0, 500.0};
  c.start_arrow = c.end_arrow = {0, 1.0, 0.0, 0};
  c.trailing = -1;
  return c;
}

void BM_PolylinesToMemory(benchmark::State& state) {
  const QrdPolyline contour = Contour(static_cast<int>(state.range(0)));
  const QrdElementCommon common = Common();
  std::string bytes;
  for (auto _ : state) {
    // Cleared before each run, so after the loop bytes holds one run's 100 polylines. That size,
    // times the iterations, gives the byte rate.
    bytes.clear();
    // A new memory sink per run, appending into bytes.
    std::unique_ptr<QrdSink> sink = MakeQrdMemorySink(bytes);
    for (int i = 0; i < 100; ++i) PolylineWriteHandle(sink.get(), &common, nullptr, &contour);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_PolylinesToMemory)->Arg(50)->Arg(1000);

void BM_PolylinesToFile(benchmark::State& state) {
  const QrdPolyline contour = Contour(static_cast<int>(state.range(0)));
  const QrdElementCommon common = Common();
  const std::string path = (scratch / "qrdwriter_bench.qrd").string();
  std::size_t size = 0;
  for (auto _ : state) {
    QrdHandle h = nullptr;
    // A return of 0 counts as failure and ends the loop at once.
    if (QrdStart(path.c_str(), &h) == 0) {
      state.SkipWithError("cannot create the drawing");
      break;
    }
    for (int i = 0; i < 100; ++i) PolylineWriteHandle(h, &common, nullptr, &contour);
    QrdEnd(h);
    // Size of the file just finished, used with the iteration count for the byte rate.
    size = std::filesystem::file_size(path);
  }
  // Deletes the last drawing written.
  std::remove(path.c_str());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}
BENCHMARK(BM_PolylinesToFile)->Arg(50)->Arg(1000);

}  // namespace
