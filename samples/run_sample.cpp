// Computes the sample harbour end to end without a display: depth grid, solver
// input, the solver library of the project's wave model on a worker thread,
// result import and save; then draws the result: contours of the wave-height
// ratio and its digital map on an A3 sheet, exported as DXF (R12 and 2000) and
// QRD through the converter programs and printed to a PDF. Prints where every
// file is and a short summary of the result.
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
#include "main/output/compose_sheet.h"
#include "main/output/contour_generate.h"
#include "main/output/contour_pick.h"
#include "main/output/export_converters.h"
#include "platform/files.h"
#include "platform/numbers.h"
#include "platform/process.h"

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

// The drawing a user would make of the result with the sample's drawing
// conditions (an A3 sheet at 1:3000 over the harbour, ratio contours every 0.2,
// the ratio written every 50 m): the contours, a label on the middle of each
// longer line, and the digital map's marks.
void PrepareResultDrawing(CBrel_WinDoc& doc) {
  brel::BusyFlag busy;
  GenerateResultContours(doc, busy, 0);
  CContGroup& contours = doc.m_ResultContGroup[0];
  for (int line = 0; line < contours.GetLineCount(); ++line) {
    const int n = contours.GetPointCount(line);
    if (n < 40) continue;
    CContPoint p = contours.GetPoint(line, n / 2);
    p.label = 1;
    contours.SetPoint(line, n / 2, p);
  }
  MarkDigitalMapCells(doc, 0);
}

// The time the solver library's entry itself took on the worker thread, set
// as it returns: the wave computation's time less the app's own work around
// it (the solver input and the project written, the run's files set aside).
std::chrono::duration<double> entryTime{};

template <SolverEntry entry>
int TimedEntry(const SolverParamBlock* block) {
  const auto start = std::chrono::steady_clock::now();
  const int code = entry(block);
  entryTime = std::chrono::steady_clock::now() - start;
  return code;
}

bool Written(const fs::path& file, const char* what) {
  std::error_code ec;
  if (fs::is_regular_file(file, ec) && fs::file_size(file, ec) > 0) {
    std::printf("%-13s %s\n", what, file.c_str());
    return true;
  }
  std::fprintf(stderr, "%s was not written: %s\n", what, file.c_str());
  return false;
}

// The sheet composed into the plot file, exported through the three converters
// and printed to a PDF; false when any of them is missing.
bool DrawResult(CBrel_WinDoc& doc, const fs::path& startupDir, const fs::path& out) {
  using namespace brel::output;
  PrepareResultDrawing(doc);
  PlotOffset offset;
  PlotPage page;
  if (WritePlotFile(doc, {startupDir, "", doc.m_Inf.m_dRotation}, offset, page) != 0) return false;
  // The project keeps the drawing as composed, as a user's would: the PDF is
  // printed from it.
  if (!doc.OnSaveDocument(doc.m_strPath)) return false;
  const fs::path plot = fs::absolute(PlotFilePath(startupDir));
  bool ok = Written(plot, "plot file:");
  const std::pair<ExportTarget, fs::path> exports[] = {{ExportTarget::DxfR12, out / "harbour-r12.dxf"},
                                                       {ExportTarget::Dxf2000, out / "harbour-2000.dxf"},
                                                       {ExportTarget::Qrd, out / "harbour.qrd"}};
  for (const auto& [target, file] : exports) {
    fs::remove(file);
    const bool converted = RunConverter(target, offset, startupDir, file, BREL_CONVERTER_DIR) == 0;
    ok = Written(file, target == ExportTarget::Qrd ? "QRD:" : "DXF:") && converted && ok;
  }
#ifdef BREL_PLOT_PDF
  const fs::path pdf = out / "harbour.pdf";
  fs::remove(pdf);
  const brel::ProcessResult printed =
      brel::StartProgram({BREL_PLOT_PDF, doc.m_strPath, plot.string(), pdf.string()}, out, true);
  ok = printed.exitCode == 0 && Written(pdf, "printed sheet:") && ok;
#else
  std::printf("printed sheet: none (the suite is built without Qt)\n");
#endif
  return ok;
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

  CWaveComputation commands(doc, context.startupDirectory,
                            SolverEntries{&TimedEntry<&REGBREL>, &TimedEntry<&IRGBRELH>, &TimedEntry<&IRGBRELT>});
  const auto solverStart = std::chrono::steady_clock::now();
  if (commands.OnWaveComputation() != 0) {
    std::fprintf(stderr, "the wave computation did not start\n");
    return 1;
  }
  commands.Holder()->Wait();
  const std::chrono::duration<double> solverTime = std::chrono::steady_clock::now() - solverStart;
  std::printf("wave computation: %.2f s\n", solverTime.count());
  std::printf("solver library entry: %.3f s\n", entryTime.count());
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
  if (!DrawResult(doc, context.startupDirectory, out)) return 1;
  std::printf("result sheet: %d contour lines of the wave-height ratio\n", doc.m_ResultContGroup[0].GetLineCount());
  return 0;
}
