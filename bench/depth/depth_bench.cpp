// The whole depth computation on a synthetic 500 x 500 area: a coastline of
// 2,000 vertices across it, two islands and 300 depth lines. The fast and the
// plain forms must store the same bytes; the check runs before the timings.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>

#include "main/compute/tests/depth_fixture.h"
#include "platform/ui.h"
#include "testsupport/scratch_folder.h"

namespace {

using brel::testing::DepthProject;
using brel::testing::kDepthLine;
using brel::testing::kTerrain;

constexpr int kNodes = 500;
constexpr double kPitch = 10.0;
constexpr double kSide = (kNodes - 1) * kPitch;

void BuildSyntheticHarbour(DepthProject& p) {
  p.record.m_dDesignTide = 1.5;
  std::vector<std::pair<double, double>> coast;
  for (int k = 0; k < 2000; ++k) {
    const double x = -100.0 + k * (kSide + 200.0) / 1999.0;
    const double y = 1200.0 + 300.0 * std::sin(x / 700.0) + 40.0 * std::sin(x / 37.0) + 7.0 * std::cos(k * 1.7);
    coast.emplace_back(x, y);
  }
  p.Chain(coast, kTerrain, 2.0);
  p.blocks.AddBlock(kSide / 2, 200.0);
  p.Island(1500, 3000, 1900, 3300, 3.0);
  p.Island(3200, 2400, 3350, 3700, 3.0);
  // 30 depth contours of 10 segments each, deepening offshore.
  for (int c = 0; c < 30; ++c) {
    const double elevation = -2.0 - c;
    std::vector<std::pair<double, double>> contour;
    for (int k = 0; k <= 10; ++k) {
      const double x = -60.0 + k * (kSide + 120.0) / 10.0;
      contour.emplace_back(x, 1650.0 + c * 120.0 + 60.0 * std::sin(x / 500.0 + c));
    }
    p.Chain(contour, kDepthLine, elevation, false, 0, elevation);
  }
}

void RunDepths(benchmark::State& state, brel::DepthMethod method) {
  for (auto _ : state) {
    state.PauseTiming();
    DepthProject p(kNodes, kNodes, kPitch);
    BuildSyntheticHarbour(p);
    state.ResumeTiming();
    if (p.Compute(method) != 0) state.SkipWithError("the depth computation failed");
  }
}

void BM_DepthComputationFast(benchmark::State& state) { RunDepths(state, brel::DepthMethod::Fast); }
void BM_DepthComputationPlain(benchmark::State& state) { RunDepths(state, brel::DepthMethod::Plain); }

BENCHMARK(BM_DepthComputationFast)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DepthComputationPlain)->Unit(benchmark::kMillisecond)->Iterations(1);

// The two forms on the synthetic area, stored byte for byte.
bool FormsAgree() {
  DepthProject fast(kNodes, kNodes, kPitch), plain(kNodes, kNodes, kPitch);
  BuildSyntheticHarbour(fast);
  BuildSyntheticHarbour(plain);
  if (fast.Compute(brel::DepthMethod::Fast) != 0 || plain.Compute(brel::DepthMethod::Plain) != 0) return false;
  std::cout << "sea nodes " << fast.map.GetNodeCount() << ", boundary nodes " << fast.map.GetBoundaryCount()
            << ", triangles " << fast.triangles.count << "\n";
  return fast.Stored() == plain.Stored();
}

}  // namespace

int main(int argc, char** argv) {
  // The work directory's files of the runs (the timing log) go to a folder of
  // this run's own, removed at its end.
  std::optional<brel::testing::ScratchFolder> home;
  if (!std::getenv("BREL_HOME")) setenv("BREL_HOME", home.emplace("brel-depth-bench").path().c_str(), 1);
  benchmark::Initialize(&argc, argv);
  if (!FormsAgree()) {
    std::cerr << "the fast and the plain depth computations differ\n";
    return 1;
  }
  std::cout << "fast and plain forms store identical digital maps\n";
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
