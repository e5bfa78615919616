// Terrain import of ordinary survey files: a CSV table of 100 k points and a DXF
// drawing of 20 k lines, each into an empty project.
#include "main/edit/terrain_import.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include "testsupport/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

const brel::testing::ScratchFolder scratch("brel-terrain-import-bench");

// Points scattered over a 2 km square, as a survey of a harbour holds them.
fs::path WriteCsv(int points) {
  const fs::path path = scratch / "terrain_import_bench.csv";
  std::ofstream out(path, std::ios::binary);
  std::mt19937 random(5);
  std::uniform_real_distribution<double> at(0.0, 2000.0);
  char line[64];
  for (int k = 0; k < points; ++k) {
    std::snprintf(line, sizeof line, "%.3f,%.3f\r\n", at(random), at(random));
    out << line;
  }
  return path;
}

// Depth lines as chains of short LINE entities, each sharing its start with the
// end of the one before.
fs::path WriteDxf(int lines) {
  const fs::path path = scratch / "terrain_import_bench.dxf";
  std::ofstream out(path, std::ios::binary);
  out << "0\r\nSECTION\r\n2\r\nENTITIES\r\n";
  char entity[160];
  for (int k = 0; k < lines; ++k) {
    const double x = (k % 200) * 5.0, y = (k / 200) * 10.0;
    std::snprintf(entity, sizeof entity, "0\r\nLINE\r\n8\r\n0\r\n10\r\n%.3f\r\n20\r\n%.3f\r\n11\r\n%.3f\r\n21\r\n%.3f\r\n",
                  x, y, x + 5.0, y + 0.5);
    out << entity;
  }
  out << "0\r\nENDSEC\r\n0\r\nEOF\r\n";
  return path;
}

void BM_CsvImport(benchmark::State& state) {
  const fs::path csv = WriteCsv(static_cast<int>(state.range(0)));
  DocumentContext context;
  for (auto _ : state) {
    CBrel_WinDoc doc(context);
    ReadCsvTerrain(doc, csv, [] { return std::optional<CsvAxes>(CsvAxes::kMathematical); });
    benchmark::DoNotOptimize(doc.m_Sokuten.GetCount());
  }
  fs::remove(csv);
}
BENCHMARK(BM_CsvImport)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_DxfImport(benchmark::State& state) {
  const fs::path dxf = WriteDxf(static_cast<int>(state.range(0)));
  DocumentContext context;
  for (auto _ : state) {
    CBrel_WinDoc doc(context);
    ReadDxfTerrain(doc, dxf, [] { return std::optional<DxfUnit>(DxfUnit::kMetres); });
    benchmark::DoNotOptimize(doc.m_Line.GetCount());
  }
  fs::remove(dxf);
}
BENCHMARK(BM_DxfImport)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
