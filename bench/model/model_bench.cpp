// The survey-point and line tables at the sizes of a large imported survey: bulk
// adds (importers), picks (every mouse click) and a project-file round trip.
#include <benchmark/benchmark.h>

#include "main/model/lines.h"
#include "main/model/points.h"

namespace {

// One shared empty name given to every added point.
const brel::Cp932String kNoName;

// Lays points out 1000 to a row: point i sits at (i % 1000, i / 1000), so i = 2345 lands at (345,
// 2).
void FillPoints(CSokuten& table, int n) {
  for (int i = 0; i < n; ++i) table.AddPoint(i % 1000, i / 1000, 0, 0, kNoName);
}

void BM_AddPoints(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    // A new table each iteration, so every timed run adds into an empty table.
    CSokuten table;
    FillPoints(table, n);
    benchmark::DoNotOptimize(table.GetCount());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_AddPoints)->Arg(5000)->Arg(100000);

void BM_FindNearPoint(benchmark::State& state) {
  CSokuten table;
  FillPoints(table, static_cast<int>(state.range(0)));
  // The pick moves along y = 50.3 in steps of 0.7 and wraps to 0 past 1000, so picks fall between
  // different points.
  double x = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(table.FindNearPoint(x, 50.3, 0.5));
    x += 0.7;
    if (x > 1000) x = 0;
  }
}
BENCHMARK(BM_FindNearPoint)->Arg(5000)->Arg(100000);

void BM_FindNearLine(benchmark::State& state) {
  CLine table;
  const int n = static_cast<int>(state.range(0));
  // Line i runs one unit in x from point (i % 1000, i / 1000), e.g. i = 1500 from (500, 1) to
  // (501, 1).
  for (int i = 0; i < n; ++i) table.AddLine(i % 1000, i / 1000, i % 1000 + 1, i / 1000, 0, 0, 0, 0, 0, 1, i, i + 1);
  for (auto _ : state) benchmark::DoNotOptimize(table.FindNearLineOfClass(500.5, 20.2, 3));
}
BENCHMARK(BM_FindNearLine)->Arg(5000)->Arg(100000);

void BM_PointTableRoundTrip(benchmark::State& state) {
  CSokuten table;
  FillPoints(table, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // Stores the table, then loads a new table from the stored bytes, with the same second
    // argument 3 on both sides.
    CArchive out = CArchive::ForStoring();
    table.Serialize(out, 3);
    CArchive in = CArchive::ForLoading(out.Bytes());
    CSokuten back;
    back.Serialize(in, 3);
    benchmark::DoNotOptimize(back.GetCount());
  }
}
BENCHMARK(BM_PointTableRoundTrip)->Arg(100000);

}  // namespace
