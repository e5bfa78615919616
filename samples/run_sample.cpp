// Computes the sample harbour end to end without a display: depth grid, solver
// input, the solver library of the project's wave model on a worker thread,
// result import and save. Prints where the files are and a short summary of the
// result.
//
//   run_sample <samples directory> <output directory> [--quick]
//
// --quick runs fewer wave periods (a smoke test) and fails unless the basin
// behind the breakwaters is calmer than the open sea.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "main/compute/project_depths.h"
#include "main/compute/wave_computation.h"
#include "main/model/document.h"
#include "platform/files.h"

namespace fs = std::filesystem;

namespace {

// Mean wave-height ratio of the sea nodes in a band of the area frame.
double MeanRatio(const CDigitalMap& map, double x0, double x1, double y0, double y1, int& count) {
  double sum = 0.0;
  count = 0;
  for (int r = 0; r < map.GetRowCount(); ++r)
    for (int c = 0; c < map.GetColumnCount(); ++c) {
      const double x = c * map.GetPitch(), y = r * map.GetPitch();
      const int node = map.GetNodeIndex(r, c);
      if (node < 0 || x < x0 || x > x1 || y < y0 || y > y1) continue;
      sum += map.GetNode(node).GetResult(0, 0.0);
      ++count;
    }
  return count ? sum / count : 0.0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: run_sample <samples directory> <output directory> [--quick]\n");
    return 2;
  }
  const bool quick = argc > 3 && std::strcmp(argv[3], "--quick") == 0;
  const fs::path samples = argv[1], out = fs::absolute(argv[2]);
  std::error_code ec;
  fs::create_directories(out, ec);
  for (const char* name : {"harbour.zvk", "harbour.brl"}) {
    if (!fs::exists(samples / "harbour" / name)) continue;
    fs::copy_file(samples / "harbour" / name, out / name, fs::copy_options::overwrite_existing, ec);
    if (ec) {
      std::fprintf(stderr, "cannot copy %s to %s\n", name, out.c_str());
      return 1;
    }
  }

  // As the main program does at start-up: the work directory and an idle marker.
  DocumentContext context;
  context.startupDirectory = brel::StartupDirectory();
  std::ofstream(context.startupDirectory / "CALC.DAT", std::ios::binary) << "0\r\n";

  CBrel_WinDoc doc(context);
  if (!doc.OnOpenDocument(out / "harbour.zvk")) return 1;
  if (quick) doc.m_Inf.m_nRepetitions = 6;

  brel::BusyFlag busy;
  if (ComputeProjectDepths(doc, busy, context.startupDirectory) != 0) {
    std::fprintf(stderr, "the depth computation failed\n");
    return 1;
  }
  const CDigitalMap& map = doc.m_DigitalMap;
  std::printf("depth grid: %d x %d nodes at %.1f m, %d sea nodes, %d boundary nodes, %d triangles\n",
              map.GetColumnCount(), map.GetRowCount(), map.GetPitch(), map.GetNodeCount(), map.GetBoundaryCount(),
              doc.m_nTriangles);

  CWaveComputation commands(doc, context.startupDirectory, SolverEntries{&REGBREL, &IRGBRELH, &IRGBRELT});
  const auto solverStart = std::chrono::steady_clock::now();
  if (commands.OnWaveComputation() != 0) {
    std::fprintf(stderr, "the wave computation did not start\n");
    return 1;
  }
  commands.Holder()->Wait();
  const std::chrono::duration<double> solverTime = std::chrono::steady_clock::now() - solverStart;
  std::printf("wave computation: %.2f s\n", solverTime.count());
  if (commands.Holder()->ExitCode() != 0) {
    std::fprintf(stderr, "the wave computation stopped\n");
    return 1;
  }
  if (commands.ImportWaveResults() != 0) {
    std::fprintf(stderr, "the result table could not be imported\n");
    return 1;
  }

  int basinNodes = 0, seaNodes = 0;
  const double basin = MeanRatio(map, 250, 750, 170, 360, basinNodes);
  const double sea = MeanRatio(map, 0, 995, 450, 700, seaNodes);
  std::printf("wave-height ratio: %.3f to %.3f; mean %.3f in the basin behind the breakwaters (%d nodes), "
              "%.3f in the open sea (%d nodes)\n",
              map.GetMinResult(0), map.GetMaxResult(0), basin, basinNodes, sea, seaNodes);
  std::printf("project:      %s\n", (out / "harbour.zvk").c_str());
  std::printf("solver input: %s\n", (out / "harbour.cal").c_str());
  std::printf("result table: %s\n", (out / "harbour.kka").c_str());
  std::printf("summary:      %s\n", (out / "harbour.elm").c_str());
  if (!std::isfinite(basin) || !std::isfinite(sea) || basinNodes == 0 || seaNodes == 0) return 1;
  if (quick && !(basin < sea)) {
    std::fprintf(stderr, "the basin is not calmer than the open sea\n");
    return 1;
  }
  return 0;
}
