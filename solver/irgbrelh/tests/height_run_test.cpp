// Whole height-class runs: the files of a run, its bars, its stops, its physics,
// and its library beside the period-and-direction library in one process.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/text.h"
#include "platform/ui.h"
#include "solver/core/splitting.h"
#include "solver/formats/cal_file.h"
#include "solver/irgbrelh/height_classes.h"
#include "solver/param_block.h"
#include "solver/tests/scratch_run.h"
#include "solver/tests/test_support.h"

namespace brel::solver {
namespace {

namespace fs = std::filesystem;
using testing::CrLfLines;
using testing::ReadBytes;
using testing::ScratchDirectory;
using testing::WriteBytes;

struct KkaRecord {
  double x, y, level, ratio, height, direction;
};

std::vector<KkaRecord> ParseKka(const std::string& bytes) {
  std::vector<KkaRecord> records;
  for (const std::string& line : CrLfLines(bytes)) {
    std::istringstream fields(line);
    KkaRecord r{};
    if (fields >> r.x >> r.y >> r.level >> r.ratio >> r.height >> r.direction) records.push_back(r);
  }
  return records;
}

// Mean of the highest third of n Rayleigh class heights over H, from the
// class heights at the mid-probabilities, in double precision.
double ClassSignificantRatio(int n) {
  double sum = 0.0;
  const int third = n / 3;
  for (int i = 1; i <= third; ++i) sum += 0.706 * std::sqrt(std::log(2.0 * n / (2.0 * i - 1.0)));
  return third > 0 ? sum / third : 0.0;
}

// A data set "flume" of 8 x 10 nodes, 10 m deep on a 10 m grid, and a block for
// it: 10 s waves of 1.5 m in three height classes and three direction bins.
struct HeightRun : brel::solver::testing::ScratchRun {
  void SetUp() override {
    base = "flume";
    ScratchRun::SetUp();
    WriteCal(8, 10);
    brel::solver::testing::SetSmallRunConditions(block, 8, 10);
  }

  // The .cal as the main program writes it; its header period and height are
  // not those of the block, and its spacing is 10 m unless given.
  void WriteCal(int rows, int columns, const std::function<float(int, int)>& node = nullptr, double spacing = 10.0,
                const std::string& name = "flume.cal") {
    std::vector<double> nodes;
    for (int i = 1; i <= rows; ++i)
      for (int j = 1; j <= columns; ++j) nodes.push_back(node ? node(i, j) : 10.0f);
    WriteBytes(data / name, CalText({rows, columns, spacing, spacing, 7.0, 0.5}, nodes));
  }

  int Run() { return RunHeightClassComputation(state, block); }
  std::vector<std::string> Elm() {
    std::vector<std::string> records;
    for (const auto& r : CrLfLines(ReadBytes(data / "flume.elm"))) records.push_back(ToUtf8(Cp932String::FromBytes(r)));
    return records;
  }
  std::vector<std::string> Logged(const std::string& prefix) {
    std::vector<std::string> values;
    for (const std::string& entry : ui.progressLog())
      if (entry.rfind(prefix, 0) == 0) values.push_back(entry.substr(prefix.size()));
    return values;
  }
};

TEST_F(HeightRun, NormalEndWritesTableSummaryAndTimes) {
  WriteCal(8, 10, nullptr, 12.5);
  ASSERT_EQ(Run(), 0);
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(CalcDat(), "0\r\n");

  // ΔX from the .cal header, T, H and Δt from the block; the classes of 1.5 m.
  const auto elm = Elm();
  ASSERT_EQ(elm.size(), 13u);
  EXPECT_EQ(elm[0], "           12.50 $ ΔX");
  EXPECT_EQ(elm[1], "        0.156250 $ Δt");
  EXPECT_EQ(elm[3], "           10.00 $ Ｔ：入射波周期");
  EXPECT_EQ(elm[4], "            1.50 $ Ｈ：入射波高");
  EXPECT_EQ(elm[6], "            1.42 $ Ｈ  1：計算波高");  // 0.706 x 1.5 x sqrt(ln 6) = 1.4175
  EXPECT_EQ(elm[8], "            0.45 $ Ｈ  3：計算波高");  // 0.706 x 1.5 x sqrt(ln 1.2) = 0.4522
  EXPECT_EQ(elm[9], "               3 $ 方向分割数");

  const auto table = CrLfLines(ReadBytes(data / "flume.kka"));
  ASSERT_EQ(table.size(), 80u);
  for (const std::string& record : table) EXPECT_EQ(record.size(), 76u) << record;
  EXPECT_EQ(table[10].substr(0, 36), "            12.500             0.000");

  const auto times = CrLfLines(ReadBytes(home / "TIME.TMP"));
  ASSERT_EQ(times.size(), 4u);
  const std::regex date("[0-3][0-9]-(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)-[0-9][0-9]");
  const std::regex time("[0-2][0-9]:[0-5][0-9]:[0-5][0-9]");
  EXPECT_TRUE(std::regex_match(times[0], date)) << times[0];
  EXPECT_TRUE(std::regex_match(times[3], time)) << times[3];
  EXPECT_FALSE(state.CALGRID.Reserved());
  EXPECT_FALSE(state.DIRRESULT.Reserved());
  EXPECT_FALSE(state.HCLASS.Reserved());
}

TEST_F(HeightRun, BoxShowsDirectionsOuterAndClassesInner) {
  // An even spread over -50..30 in four bins of 20 degrees keeps four directions.
  block.smax = 0.0f;
  block.spreadRight = 50.0f;
  block.spreadLeft = 30.0f;
  block.directionDivisions = 4;
  block.splitCount = 5;
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(Logged("solver:outerLabel="), std::vector<std::string>{"方向分割"});
  EXPECT_EQ(Logged("solver:innerLabel="), std::vector<std::string>{"波高分割"});
  EXPECT_EQ(Logged("solver:title="), std::vector<std::string>{"不規則波計算中 - flume"});
  // Extents X = 18, Y = 20, 5 classes, 4 directions, summed as in the solver's
  // state tests: 97 (X + 1)(Y + 1) + 130 XY + 16 Y + 4 + 4 (X + 1)
  // + 4 (X + 1)(Y + 1)(5 + 1 + 4 + 1) + 4 (5 + 1) + 16 (X - 10)(Y - 10)
  // = 104763 bytes, 102.3 KB.
  EXPECT_EQ(Logged("solver:memory="), std::vector<std::string>{"    102.3"});
  EXPECT_EQ(Logged("solver:pos.outerBar="), (std::vector<std::string>{"25", "50", "75", "100"}));
  EXPECT_EQ(Logged("solver:outerCount="),
            (std::vector<std::string>{"(  1/  4)", "(  2/  4)", "(  3/  4)", "(  4/  4)"}));
  std::vector<std::string> fiveClasses;
  for (int direction = 0; direction < 4; ++direction)
    for (const char* percent : {"20", "40", "60", "80", "100"}) fiveClasses.push_back(percent);
  EXPECT_EQ(Logged("solver:pos.innerBar="), fiveClasses);
  EXPECT_EQ(Logged("solver:innerCount=").back(), "(  5/  5)");
}

TEST_F(HeightRun, UniformFlumeGivesTheSignificantHeightOfTheClasses) {
  // 30 x 10 nodes of 10 m water: every class keeps its incident height, the
  // direction weights add up to 1, so every cell holds the mean of the highest
  // third of the class heights (0.981 H for nine classes), whatever the spread.
  WriteCal(30, 10);
  block.gridRows = 30;
  block.repetitions = 10;
  block.splitCount = 9;
  const double expected = ClassSignificantRatio(9);
  ASSERT_NEAR(expected, 0.981, 0.001);
  for (int directions : {1, 3}) {
    SCOPED_TRACE(directions);
    block.directionDivisions = directions;
    ASSERT_EQ(Run(), 0);
    const auto table = ParseKka(ReadBytes(data / "flume.kka"));
    ASSERT_EQ(table.size(), 300u);
    for (std::size_t k = 30; k < 270; ++k) {  // away from the incident and far ends
      EXPECT_NEAR(table[k].ratio, expected, 0.1) << k;
      EXPECT_NEAR(table[k].height, table[k].ratio * block.height, 2e-4) << k;
      EXPECT_DOUBLE_EQ(table[k].level, -10.0);
    }
  }
}

TEST_F(HeightRun, FewerThanThreeClassesGiveNoHeight) {
  // The highest third of one or two classes is empty; no classes write no class records.
  for (int classes : {0, 2}) {
    SCOPED_TRACE(classes);
    block.splitCount = classes;
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(Elm().size(), static_cast<std::size_t>(10 + classes));
    for (const auto& r : ParseKka(ReadBytes(data / "flume.kka"))) {
      EXPECT_EQ(r.ratio, 0.0);
      EXPECT_EQ(r.height, 0.0);
    }
  }
  EXPECT_EQ(Elm()[5], "               2 $ 波高分割数");
}

TEST_F(HeightRun, ConfirmedCancelStopsKeepingTheSummary) {
  ui.CancelAfterPolls(3);
  ui.Answer(MsgAnswer::Yes);
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(Messages(), std::vector<std::string>{"処理を中断しますか？"});
  EXPECT_EQ(CalcDat(), "0\r\n");
  EXPECT_TRUE(Exists("flume.elm"));
  EXPECT_FALSE(Exists("flume.kka"));
  EXPECT_FALSE(fs::exists(home / "TIME.TMP"));
  EXPECT_FALSE(state.CALGRID.Reserved());
  EXPECT_TRUE(ui.Problems().empty());
}

TEST_F(HeightRun, DeclinedCancelAndAnyCaseCountChangeNothing) {
  ASSERT_EQ(Run(), 0);
  const std::string undisturbed = ReadBytes(data / "flume.kka");
  fs::remove(data / "flume.kka");
  ui.CancelAfterPolls(5);
  ui.Answer(MsgAnswer::No);
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(Messages(), std::vector<std::string>{"処理を中断しますか？"});
  EXPECT_EQ(ReadBytes(data / "flume.kka"), undisturbed);
  // The computation runs once whatever the case count.
  for (int cases : {0, 3}) {
    fs::remove(data / "flume.kka");
    block.caseCount = cases;
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(ReadBytes(data / "flume.kka"), undisturbed) << cases;
  }
}

TEST_F(HeightRun, SetUpFailureStopsAfterTheSummary) {
  // 8 steps of 1.25 s do not fit a 10 m grid in 10 m of water.
  block.stepsPerPeriod = 8;
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(Messages(), std::vector<std::string>{"ΔtがＸ方向の格子間隔を満足していません."});
  EXPECT_EQ(CalcDat(), "0\r\n");
  EXPECT_EQ(Elm().size(), 13u);
  EXPECT_FALSE(Exists("flume.kka"));
  EXPECT_FALSE(fs::exists(home / "TIME.TMP"));
  EXPECT_FALSE(state.CALGRID.Reserved());
}

TEST_F(HeightRun, MissingOrUnusableInputStopsWithoutFiles) {
  struct Case {
    std::function<void(HeightRun&)> change;
    const char* message;
  };
  const Case cases[] = {
      {[](HeightRun& t) { fs::remove(t.data / "flume.cal"); }, "計算用データファイル(.CAL)が見つかりません."},
      {[](HeightRun& t) { t.block.splitCount = 251; }, "波高分割数は0から250の範囲で指定してください."},
      {[](HeightRun& t) { t.block.splitCount = -1; }, "波高分割数は0から250の範囲で指定してください."},
      {[](HeightRun& t) { t.block.directionDivisions = 0; }, "方向分割数は1から250の範囲で指定してください."},
      {[](HeightRun& t) { t.block.height = 0.0f; }, "入射波高が正しくありません."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    SetUp();
    ScriptedUi local;
    c.change(*this);
    EXPECT_EQ(Run(), 1);
    ASSERT_EQ(local.messages().size(), 1u);
    EXPECT_EQ(local.messages()[0].text, c.message);
    EXPECT_EQ(local.messages()[0].caption, "Error");
    EXPECT_EQ(CalcDat(), "0\r\n");
    EXPECT_FALSE(Exists("flume.elm"));
    EXPECT_FALSE(Exists("flume.kka"));
    EXPECT_FALSE(fs::exists(home / "TIME.TMP"));
    EXPECT_FALSE(state.CALGRID.Reserved());
  }
}

// 10 m of water; a fully reflecting breakwater across rows 30 and 31 from the
// side j = 1 to column 30; a shore with reflection 0.2 at the far end.
float HarbourNode(int i, int j) {
  if ((i == 30 || i == 31) && j <= 30) return -99.0f;
  if (i == 60) return -20.0f;
  return 10.0f;
}

TEST_F(HeightRun, BreakwaterShelters) {
  // 8 s waves from the low-x side, 4 m grid; three classes: a cell's open-water
  // value is the largest class, 0.945 H.
  constexpr int kRows = 60, kColumns = 50;
  WriteCal(kRows, kColumns, HarbourNode, 4.0);
  block.gridRows = kRows;
  block.gridColumns = kColumns;
  block.repetitions = 20;
  block.stepsPerPeriod = 40;
  block.period = 8.0f;
  block.height = 1.0f;
  block.directionDivisions = 1;
  block.spreadRight = block.spreadLeft = 1.0f;
  ASSERT_EQ(Run(), 0);
  const auto table = ParseKka(ReadBytes(data / "flume.kka"));
  ASSERT_EQ(table.size(), static_cast<std::size_t>(kRows * kColumns));
  auto mean = [&](int i0, int i1, int j0, int j1) {
    double sum = 0.0;
    for (int i = i0; i <= i1; ++i)
      for (int j = j0; j <= j1; ++j) sum += table[static_cast<std::size_t>((i - 1) * kColumns + (j - 1))].ratio;
    return sum / ((i1 - i0 + 1) * (j1 - j0 + 1));
  };
  const double open = ClassSignificantRatio(3);
  EXPECT_LT(mean(40, 55, 2, 15), 0.5 * open) << "sheltered water behind the breakwater";
  EXPECT_GT(mean(15, 28, 2, 25), 1.1 * open) << "reflection in front of the breakwater";
  EXPECT_NEAR(mean(5, 25, 42, 49), open, 0.25) << "open water beside the breakwater";
}

#if defined(BREL_IRGBRELH_PATH) && defined(BREL_IRGBRELT_PATH)
using Entry = int (*)(const SolverParamBlock*);

TEST_F(HeightRun, LibraryKeepsItsStateApartFromThePeriodLibrary) {
  void* periods = dlopen(BREL_IRGBRELT_PATH, RTLD_NOW | RTLD_GLOBAL);
  void* heights = dlopen(BREL_IRGBRELH_PATH, RTLD_NOW | RTLD_GLOBAL);
  ASSERT_NE(periods, nullptr) << dlerror();
  ASSERT_NE(heights, nullptr) << dlerror();
  auto periodEntry = reinterpret_cast<Entry>(dlsym(periods, "IRGBRELT"));
  auto heightEntry = reinterpret_cast<Entry>(dlsym(heights, "IRGBRELH"));
  ASSERT_NE(periodEntry, nullptr);
  ASSERT_NE(heightEntry, nullptr);
  for (const char* name : {"DISPLAYPROGRESSBOX", "SETPROGRESS", "SETCOUNT", "DESTROYPROGRESSBOX"})
    EXPECT_NE(dlsym(heights, name), dlsym(periods, name)) << name;
  EXPECT_EQ(dlsym(heights, "_ZN4brel6solver11ModuleStateEv"), nullptr);
  EXPECT_EQ(dlsym(heights, "IRGBRELT"), nullptr);
  EXPECT_EQ(dlsym(heights, "_ZN4brel6solver13RUNCOMPONENTHERNS0_11SolverStateERKfS4_RKiS4_S6_"), nullptr);

  // The period library's run, then a height-class run of another grid and
  // other conditions, then the period library's run again.
  const std::string bay = "bay";
  WriteCal(8, 9, nullptr, 10.0, "bay.cal");
  SolverParamBlock other = block;
  other.baseName = bay.c_str();
  other.baseNameLength = 3;
  other.gridColumns = 9;
  other.splitCount = 6;
  other.directionDivisions = 5;

  ASSERT_EQ(periodEntry(&block), 0);
  const std::string first = ReadBytes(data / "flume.kka");
  const std::string firstSummary = ReadBytes(data / "flume.elm");
  ASSERT_EQ(heightEntry(&other), 0);
  EXPECT_EQ(CrLfLines(ReadBytes(data / "bay.kka")).size(), 72u);
  EXPECT_EQ(CrLfLines(ReadBytes(data / "bay.elm")).size(), 16u);
  ASSERT_EQ(periodEntry(&block), 0);
  EXPECT_EQ(ReadBytes(data / "flume.kka"), first);
  EXPECT_EQ(ReadBytes(data / "flume.elm"), firstSummary);
  EXPECT_EQ(Logged("solver:outerLabel="), (std::vector<std::string>{"周期分割", "方向分割", "周期分割"}));
  EXPECT_EQ(CalcDat(), "0\r\n");
  dlclose(heights);
  dlclose(periods);
}
#endif

}  // namespace
}  // namespace brel::solver
