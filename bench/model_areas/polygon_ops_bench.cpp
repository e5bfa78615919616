// Averaging and node selection over a polygon on a large digital map. The plain
// walk (every node through the summed-angle test) is measured beside the map's own
// operation, which skips nodes outside the polygon's bounding box first; both must
// give the same average.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "main/model/digital_map.h"
#include "main/model/geometry.h"

namespace {

constexpr int kSide = 400;  // nodes per side, pitch 1

CDigitalMap FullGrid() {
  CDigitalMap map;
  map.SetNodeCount(kSide * kSide);
  map.AllocNodes();
  map.AllocResultMarks();
  for (int r = 0; r < kSide; ++r) {
    for (int c = 0; c < kSide; ++c) {
      CCalValue node;
      node.SetPoint(static_cast<float>(c), static_cast<float>(r));
      node.SetDepth(5.0f);
      node.SetResult(0.5f + 0.001f * static_cast<float>((r * 7 + c * 3) % 500));
      map.SetNode(r * kSide + c, node);
      map.SetResultMark(r * kSide + c, 1);
    }
  }
  return map;
}

// A 24-sided ring of the given radius around (cx, cy), in model coordinates.
std::unique_ptr<CPointList> Circle(double cx, double cy, double radius) {
  auto ring = std::make_unique<CPointList>(CPointD(cx + radius, cy));
  for (int k = 1; k <= 24; ++k) {
    const double a = 2 * std::numbers::pi * k / 24;
    ring->AddTail(CPointD(cx + radius * std::cos(a), cy + radius * std::sin(a)));
  }
  return ring;
}

// The average as a plain walk over every node computes it.
double PlainAverage(const CDigitalMap& map, const CPointD& origin, const CPointList* polygon) {
  const int reverse = PolygonWinding(polygon);
  double sum = 0.0;
  int count = 0;
  for (int i = 0; i < map.GetNodeCount(); ++i) {
    const CCalValue node = map.GetNode(i);
    double x = 0.0;
    double y = 0.0;
    WorldToPaper(node.GetPoint().x, node.GetPoint().y, 0.0, 0.0, 1.0, 0.0, 1.0, origin.x, origin.y, x, y);
    if (PointInPointList(x, y, reverse, polygon) != 0) continue;
    sum += RoundToDecimals(node.GetResult(0, 0.0), 2);
    ++count;
  }
  return count == 0 ? 0.0 : RoundToDecimals(sum / count, 3);
}

void BM_AverageInPolygon(benchmark::State& state) {
  const CDigitalMap map = FullGrid();
  const auto polygon = Circle(200, 200, static_cast<double>(state.range(0)));
  const CPointD origin(0, 0);
  const double expected = PlainAverage(map, origin, polygon.get());
  for (auto _ : state) {
    const double average = map.AverageInPolygon(0, 1, AreaFrame(origin, 0.0), polygon.get());
    if (average != expected) state.SkipWithError("the bounding-box test changed the average");
    benchmark::DoNotOptimize(average);
  }
}
BENCHMARK(BM_AverageInPolygon)->Arg(10)->Arg(50)->Arg(190)->Unit(benchmark::kMillisecond);

void BM_AverageInPolygonPlainWalk(benchmark::State& state) {
  const CDigitalMap map = FullGrid();
  const auto polygon = Circle(200, 200, static_cast<double>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(PlainAverage(map, CPointD(0, 0), polygon.get()));
}
BENCHMARK(BM_AverageInPolygonPlainWalk)->Arg(10)->Arg(50)->Arg(190)->Unit(benchmark::kMillisecond);

void BM_SelectNodesInPolygon(benchmark::State& state) {
  CDigitalMap map = FullGrid();
  const auto polygon = Circle(200, 200, static_cast<double>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(map.SelectNodesInPolygon(AreaFrame(CPointD(0, 0), 0.0), polygon.get()));
    map.RestoreSelectedNodes();
  }
}
BENCHMARK(BM_SelectNodesInPolygon)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);

}  // namespace
