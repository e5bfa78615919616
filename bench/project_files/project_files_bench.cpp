// Saving and opening a project with a 2000 x 2000 depth grid: time, and the
// peak memory of each against the memory the document holds (peak_ratio: the
// process's peak resident size during the call less what it held before the
// document was built, over the document's own size).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "main/model/document.h"
#include "platform/ui.h"
#include "testsupport/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// A field of /proc/self/status in kB ("VmRSS", "VmHWM").
double StatusKb(const std::string& field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1));
  return 0.0;
}

// Starts a new peak: the kernel resets VmHWM to the present size.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

std::unique_ptr<CBrel_WinDoc> GridProject(const DocumentContext& context, int n) {
  auto doc = std::make_unique<CBrel_WinDoc>(context);
  CDigitalMap& map = doc->m_DigitalMap;
  map.SetRowCount(n);
  map.SetColumnCount(n);
  map.SetPitch(5.0);
  map.SetNodeCount(n * n);
  map.AllocNodesAndGrids();
  for (int r = 0, k = 0; r < n; ++r)
    for (int c = 0; c < n; ++c, ++k) {
      CCalValue v;
      v.SetDepth(1.0f + static_cast<float>(k % 97));
      v.SetResult(0.5f);
      map.SetNode(k, v);
      map.SetNodeIndex(r, c, k);
    }
  doc->m_CalArea.SetCountX(n);
  doc->m_CalArea.SetCountY(n);
  doc->m_Inf.m_nCalcState = 3;
  return doc;
}

struct Fixture {
  brel::testing::ScratchFolder scratch{"brel-files-bench"};
  const fs::path& dir = scratch.path();
  DocumentContext context;
  brel::ScriptedUi ui;
  Fixture() { context.startupDirectory = dir; }
};

void BM_SaveProject(benchmark::State& state) {
  Fixture f;
  const double before = StatusKb("VmRSS");
  auto doc = GridProject(f.context, static_cast<int>(state.range(0)));
  const double held = StatusKb("VmRSS") - before;
  double peak = 0;
  for (auto _ : state) {
    ResetPeak();
    if (!doc->OnSaveDocument(f.dir / "grid.zvk")) state.SkipWithError("save failed");
    peak = std::max(peak, StatusKb("VmHWM") - before);
  }
  state.counters["doc_MB"] = held / 1024;
  state.counters["peak_MB"] = peak / 1024;
  state.counters["peak_ratio"] = peak / held;
  state.counters["brl_MB"] = static_cast<double>(fs::file_size(f.dir / "grid.brl")) / (1 << 20);
}
BENCHMARK(BM_SaveProject)->Arg(2000)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenProject(benchmark::State& state) {
  Fixture f;
  const double before = StatusKb("VmRSS");
  double held = 0;
  {
    auto doc = GridProject(f.context, static_cast<int>(state.range(0)));
    held = StatusKb("VmRSS") - before;
    doc->OnSaveDocument(f.dir / "grid.zvk");
  }
  double peak = 0;
  for (auto _ : state) {
    ResetPeak();
    CBrel_WinDoc doc(f.context);
    if (!doc.OnOpenDocument(f.dir / "grid.zvk") || doc.m_Inf.m_nCalcState != 3) state.SkipWithError("open failed");
    peak = std::max(peak, StatusKb("VmHWM") - before);
  }
  state.counters["doc_MB"] = held / 1024;
  state.counters["peak_MB"] = peak / 1024;
  state.counters["peak_ratio"] = peak / held;
}
BENCHMARK(BM_OpenProject)->Arg(2000)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
