// Computations end to end through the library entry: a small harbour, whose
// breakwater shelters the water behind it and reflects the waves in front of
// it, and a flat basin crossed by an oblique wave.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ui.h"
#include "solver/formats/cal_file.h"
#include "solver/param_block.h"

namespace brel::solver {
namespace {

#ifdef BREL_IRGBRELT_PATH

namespace fs = std::filesystem;

// A data set: grid counts and spacing, .cal node values by (i, j).
struct DataSet {
  const char* name;
  int rows, columns;
  double spacing;  // m
  float (*node)(int i, int j);
  float period;     // of the sea; its one period component is 0.746 of it
  float direction;  // principal direction, degrees
};

void WriteCal(const fs::path& path, const DataSet& set) {
  std::vector<double> nodes;
  for (int i = 1; i <= set.rows; ++i)
    for (int j = 1; j <= set.columns; ++j) nodes.push_back(set.node(i, j));
  std::ofstream(path, std::ios::binary) << CalText({set.rows, set.columns, set.spacing, set.spacing, set.period, 1.0},
                                                   nodes);
}

struct KkaRecord {
  double x, y, level, ratio, height, direction;
};

std::vector<KkaRecord> ReadKka(const fs::path& path) {
  std::vector<KkaRecord> records;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    KkaRecord r{};
    if (fields >> r.x >> r.y >> r.level >> r.ratio >> r.height >> r.direction) records.push_back(r);
  }
  return records;
}

// Runs the data set through IRGBRELT as one component (one period component,
// one direction bin 2° wide, 1 m, 20 periods of 40 steps) and returns its
// result table; empty when the run did not end normally.
std::vector<KkaRecord> RunThroughEntry(const DataSet& set) {
  const char* home = std::getenv("BREL_HOME");
  const fs::path dir = fs::path(home) / set.name;
  fs::create_directories(dir);
  WriteCal(dir / (std::string(set.name) + ".cal"), set);

  const std::string data = dir.string() + "/", base = set.name, startup = home;
  SolverParamBlock block{};
  block.dataDirectory = data.c_str();
  block.dataDirectoryLength = static_cast<std::int32_t>(data.size());
  block.baseName = base.c_str();
  block.baseNameLength = static_cast<std::int32_t>(base.size());
  block.startupDirectory = startup.c_str();
  block.startupDirectoryLength = static_cast<std::int32_t>(startup.size());
  block.gridRows = set.rows;
  block.gridColumns = set.columns;
  block.caseCount = 1;
  block.repetitions = 20;
  block.stepsPerPeriod = 40;
  block.principalDirection = set.direction;
  block.period = set.period;
  block.height = 1.0f;
  block.directionDivisions = 1;
  block.smax = 10.0f;
  block.spreadRight = 1.0f;
  block.spreadLeft = 1.0f;
  block.splitCount = 1;
  block.quietEnd = 1;

  void* lib = dlopen(BREL_IRGBRELT_PATH, RTLD_NOW | RTLD_LOCAL);
  EXPECT_NE(lib, nullptr) << dlerror();
  if (lib == nullptr) return {};
  auto entry = reinterpret_cast<int (*)(const SolverParamBlock*)>(dlsym(lib, "IRGBRELT"));
  ScriptedUi ui;
  const int result = entry != nullptr ? entry(&block) : 1;
  EXPECT_TRUE(ui.messages().empty());
  dlclose(lib);
  if (result != 0) return {};
  return ReadKka(dir / (std::string(set.name) + ".kka"));
}

// 10 m of water; a fully reflecting breakwater across rows 30 and 31 from the
// side j = 1 to column 30; a shore with reflection 0.2 at the far end.
float HarbourNode(int i, int j) {
  if ((i == 30 || i == 31) && j <= 30) return -99.0f;
  if (i == 60) return -20.0f;
  return 10.0f;
}

TEST(Harbour, BreakwaterSheltersAndReflectsThroughTheLibraryEntry) {
  if (std::getenv("BREL_HOME") == nullptr) GTEST_SKIP() << "needs the scratch start-up directory BREL_HOME";
  constexpr int kRows = 60, kColumns = 50;
  const std::vector<KkaRecord> table = RunThroughEntry({"harbour", kRows, kColumns, 4.0, HarbourNode, 8.0f, 0.0f});
  ASSERT_EQ(table.size(), static_cast<std::size_t>(kRows * kColumns));
  auto at = [&](int i, int j) { return table[static_cast<std::size_t>((i - 1) * kColumns + (j - 1))]; };
  EXPECT_DOUBLE_EQ(at(3, 7).x, 8.0);
  EXPECT_DOUBLE_EQ(at(3, 7).y, 24.0);
  EXPECT_DOUBLE_EQ(at(3, 7).level, -10.0);
  EXPECT_DOUBLE_EQ(at(30, 7).level, 0.0) << "the breakwater is no water";

  // Mean and largest ratio over a block of cells.
  auto block_ = [&](int i0, int i1, int j0, int j1, double& mean, double& highest) {
    double sum = 0.0;
    highest = 0.0;
    int n = 0;
    for (int i = i0; i <= i1; ++i)
      for (int j = j0; j <= j1; ++j) {
        sum += at(i, j).ratio;
        highest = std::max(highest, at(i, j).ratio);
        ++n;
      }
    mean = sum / n;
  };
  double mean = 0.0, highest = 0.0;
  block_(40, 55, 2, 15, mean, highest);
  EXPECT_LT(mean, 0.5) << "sheltered water behind the breakwater";
  EXPECT_LT(highest, 0.8);
  block_(15, 28, 2, 25, mean, highest);
  EXPECT_GT(mean, 1.1) << "reflection in front of the breakwater";
  EXPECT_GT(highest, 1.7);
  block_(5, 25, 42, 49, mean, highest);
  EXPECT_NEAR(mean, 1.0, 0.25) << "open water beside the breakwater";
}

TEST(FlatBasin, ThirtyDegreeWaveThroughTheLibraryEntry) {
  if (std::getenv("BREL_HOME") == nullptr) GTEST_SKIP() << "needs the scratch start-up directory BREL_HOME";
  // 240 m square at 4 m; an 8 s component (L = 70.9 m, 17.7 cells to the
  // wavelength). The open sides reflect a little at an angle: the pattern this
  // leaves stays within ±2° here, but reaches ±2.6° for a 6 s component
  // (kh = 1.2) even at 3 m.
  constexpr int kSide = 60;
  const std::vector<KkaRecord> table =
      RunThroughEntry({"basin30", kSide, kSide, 4.0, [](int, int) { return 10.0f; }, 10.72f, 30.0f});
  ASSERT_EQ(table.size(), static_cast<std::size_t>(kSide * kSide));
  for (int i = 5; i <= kSide - 5; ++i) {
    for (int j = 5; j <= kSide - 5; ++j) {
      const KkaRecord& r = table[static_cast<std::size_t>((i - 1) * kSide + (j - 1))];
      EXPECT_NEAR(r.ratio, 1.0, 0.05) << i << "," << j;
      EXPECT_NEAR(r.direction, 30.0, 2.0) << i << "," << j;
    }
  }
}

#endif

}  // namespace
}  // namespace brel::solver
