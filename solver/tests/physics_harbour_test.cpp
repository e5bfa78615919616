// A small harbour computed end to end by the library entry: a breakwater
// shelters the water behind it and reflects the waves in front of it.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ui.h"
#include "solver/param_block.h"

namespace brel::solver {
namespace {

#ifdef BREL_IRGBRELT_PATH

namespace fs = std::filesystem;

constexpr int kRows = 60, kColumns = 50;  // 240 m by 200 m at 4 m

// .cal value of node (i, j): 10 m of water; a fully reflecting breakwater
// across rows 30 and 31 from the side j = 1 to column 30; a shore with
// reflection 0.2 at the far end.
float NodeValue(int i, int j) {
  if ((i == 30 || i == 31) && j <= 30) return -99.0f;
  if (i == kRows) return -20.0f;
  return 10.0f;
}

void WriteCal(const fs::path& path) {
  std::ofstream out(path, std::ios::binary);
  char line[64];
  std::snprintf(line, sizeof line, "%5d%5d\r\n%10.3f%10.3f\r\n%10.3f%10.3f\r\n\r\n", kRows, kColumns, 4.0, 4.0, 8.0,
                1.0);
  out << line;
  for (int i = 1; i <= kRows; ++i)
    for (int j = 1; j <= kColumns; ++j) {
      std::snprintf(line, sizeof line, "%10.3f\r\n", NodeValue(i, j));
      out << line;
    }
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

TEST(Harbour, BreakwaterSheltersAndReflectsThroughTheLibraryEntry) {
  const char* home = std::getenv("BREL_HOME");
  if (home == nullptr) GTEST_SKIP() << "needs the scratch start-up directory BREL_HOME";
  const fs::path dir = fs::path(home) / "harbour-run";
  fs::create_directories(dir);
  WriteCal(dir / "harbour.cal");

  const std::string data = dir.string() + "/", base = "harbour", startup = home;
  SolverParamBlock block{};
  block.dataDirectory = data.c_str();
  block.dataDirectoryLength = static_cast<std::int32_t>(data.size());
  block.baseName = base.c_str();
  block.baseNameLength = static_cast<std::int32_t>(base.size());
  block.startupDirectory = startup.c_str();
  block.startupDirectoryLength = static_cast<std::int32_t>(startup.size());
  block.gridRows = kRows;
  block.gridColumns = kColumns;
  block.caseCount = 1;
  block.repetitions = 20;
  block.stepsPerPeriod = 40;
  block.period = 8.0f;
  block.height = 1.0f;
  block.directionDivisions = 1;
  block.smax = 10.0f;
  block.spreadRight = 10.0f;
  block.spreadLeft = 10.0f;
  block.splitCount = 1;
  block.quietEnd = 1;

  void* lib = dlopen(BREL_IRGBRELT_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  auto entry = reinterpret_cast<int (*)(const SolverParamBlock*)>(dlsym(lib, "IRGBRELT"));
  ASSERT_NE(entry, nullptr);
  ScriptedUi ui;
  EXPECT_EQ(entry(&block), 0);
  EXPECT_TRUE(ui.messages().empty());
  dlclose(lib);

  const std::vector<KkaRecord> table = ReadKka(dir / "harbour.kka");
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

#endif

}  // namespace
}  // namespace brel::solver
