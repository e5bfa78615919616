#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/text.h"
#include "solver/core/splitting.h"
#include "solver/irgbrelh/height_classes.h"
#include "solver/tests/physics_basin.h"
#include "solver/tests/test_support.h"

namespace brel::solver {
namespace {

using testing::CrLfLines;

// A state with the arrays of a run on nx x ny cells, `classes` height classes
// and `directions` direction components.
struct Combination : ::testing::Test {
  SolverState s;
  void Reserve(int nx, int ny, int classes, int directions) {
    s.NXA = nx + 10;
    s.NYA = ny + 10;
    s.NX = nx;
    s.NY = ny;
    float estimate = 0.0f;
    ASSERT_TRUE(ReserveWorkArrays(s, classes, estimate, directions));
    s.HCOUNT.Fill(0);
    s.DIRRESULT.Fill(0.0f);
  }
  ~Combination() override { ReleaseWorkArrays(s); }

  // Runs one direction component k of the given class heights (a = H / 2 in every cell).
  void Direction(const std::vector<float>& heights, float weight, int k) {
    for (float h : heights) {
      s.AMP.Fill(h / 2.0f);
      InsertClassHeights(s, weight);
    }
    TakeHighestThird(s, k);
  }
  std::vector<float> List(int i, int j) {
    std::vector<float> list;
    for (int m = 0; m < s.HCOUNT(i, j); ++m) list.push_back(s.HCLASS(i, j, m));
    return list;
  }
};

TEST_F(Combination, ClassHeightsAreKeptInFallingOrderInEveryCellOfTheFrame) {
  Reserve(2, 3, 6, 1);
  const float sequence[] = {1.0f, 3.0f, 2.0f, 3.0f, 0.5f, 2.5f};
  for (float h : sequence) {
    s.AMP.Fill(h / 2.0f);
    InsertClassHeights(s, 1.0f);
  }
  const std::vector<float> expected = {3.0f, 3.0f, 2.5f, 2.0f, 1.0f, 0.5f};
  for (int i = 0; i <= 3; ++i)
    for (int j = 0; j <= 4; ++j) EXPECT_EQ(List(i, j), expected) << i << "," << j;
  // The weighted height of the component just run: 2a·w.
  s.AMP.Fill(0.75f);
  InsertClassHeights(s, 0.4f);
  EXPECT_FLOAT_EQ(s.ESUM(3, 4), 0.6f);
  EXPECT_FLOAT_EQ(s.HCLASS(3, 4, 6), 0.5f);
  EXPECT_FLOAT_EQ(s.HCLASS(3, 4, 5), 0.6f);
}

TEST_F(Combination, EachDirectionKeepsTheMeanOfItsHighestThird) {
  struct Case {
    std::vector<float> heights;
    float weight, expected;
  };
  const Case cases[] = {
      {{1.0f, 2.0f, 3.0f}, 1.0f, 3.0f},                   // three classes: the largest
      {{4.0f, 1.0f, 6.0f, 2.0f, 5.0f, 3.0f}, 1.0f, 5.5f},  // six: the mean of the two largest
      {{4.0f, 1.0f, 6.0f, 2.0f, 5.0f, 3.0f, 0.1f, 0.2f}, 0.5f, 2.75f},  // eight: still two, weighted
      {{2.0f, 1.0f}, 1.0f, 0.0f},                          // fewer than three: nothing
      {{}, 1.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heights.size());
    Reserve(1, 2, 8, 2);
    Direction(c.heights, c.weight, 2);
    EXPECT_FLOAT_EQ(s.DIRRESULT(1, 2, 2), c.expected);
    EXPECT_FLOAT_EQ(s.DIRRESULT(0, 0, 2), c.expected);
    EXPECT_EQ(s.DIRRESULT(1, 2, 1), 0.0f);
    EXPECT_EQ(s.HCOUNT(1, 2), 0);  // emptied for the next direction
    ReleaseWorkArrays(s);
  }
}

TEST_F(Combination, RayleighClassesGiveTheSignificantHeight) {
  // The classes stand at the mid-probabilities of a Rayleigh distribution whose
  // significant height is H; the mean of their highest third tends to H.
  const float h = 2.0f;
  for (int classes : {99, 250}) {
    SCOPED_TRACE(classes);
    Reserve(1, 1, classes, 1);
    ComponentTable heights{};
    HEIGHTCLASSES(classes, h, heights);
    std::vector<float> list(heights.begin() + 1, heights.begin() + 1 + classes);
    Direction(list, 1.0f, 1);
    EXPECT_NEAR(s.DIRRESULT(1, 1, 1) / h, 1.0, 0.01);
    ReleaseWorkArrays(s);
  }
}

// A table on a 2 x 3 grid, 5 m by 10 m cells.
struct Table : Combination {
  std::vector<std::string> Write(int layout, int directions, float h = 2.0f) {
    std::ostringstream out;
    EXPECT_TRUE(WRITEKKAH(s, out, h, s.ZOFFSET, layout, 3, directions));
    return CrLfLines(out.str());
  }
  void SetUp() override {
    Reserve(2, 3, 3, 2);
    s.DX = 5.0f;
    s.DY = 10.0f;
    s.ZCELL.Fill(-7.25f);
    s.ZCELL(2, 1) = 99.0f;  // a wall cell
    s.WAVEDIR.Fill(-s.PI / 6.0f);
    s.ZOFFSET.Fill(0.0f);
    for (int i = 1; i <= 2; ++i)
      for (int j = 1; j <= 3; ++j) {
        s.DIRRESULT(i, j, 1) = 0.25f * static_cast<float>(j);
        s.DIRRESULT(i, j, 2) = 0.5f;
      }
  }
};

TEST_F(Table, CellRecordsHoldTheSumOverTheDirections) {
  const auto records = Write(0, 2);
  ASSERT_EQ(records.size(), 6u);
  const std::string spaces2 = "  ";
  // Cell (1, 3): x 0, y 20, depth -7.25, S = 0.75 + 0.5 = 1.25, S / H = 0.625, -30 degrees.
  EXPECT_EQ(records[2], "             0.000" + spaces2 + "          20.000" + spaces2 + "  -7.250" + spaces2 +
                            " 0.6250" + spaces2 + " 1.2500" + spaces2 + "  -30.0000");
  // Cell (2, 1): second row, x = 5; the wall's code is not a depth.
  EXPECT_EQ(records[3].substr(0, 18 + 18 + 10), "             5.000             0.000     0.000");
  for (const auto& record : records) EXPECT_EQ(record.size(), 76u);
  // Only the first direction: S = 0.25 j.
  EXPECT_EQ(Write(0, 1)[1].substr(46, 18), "   0.2500   0.5000");
}

TEST_F(Table, WithoutDirectionComponentsEveryHeightIsZero) {
  for (const auto& record : Write(0, 0)) EXPECT_EQ(record.substr(46, 18), "   0.0000   0.0000") << record;
}

TEST_F(Table, BlockLayoutReportsTheLastComponent) {
  s.AMP.Fill(0.3f);
  const auto records = Write(1, 2);
  // One block of 2 x 2 cells (the third column is left out), then its field record.
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0], "       1       1          0.6000" + std::string(52, ' ') + "  -30.0000");
  EXPECT_EQ(records[1].substr(0, 10), "    1    1");
}

TEST_F(Table, OtherLayoutsWriteNothing) {
  std::ostringstream out;
  EXPECT_FALSE(WRITEKKAH(s, out, 2.0f, s.ZOFFSET, 2, 3, 2));
  EXPECT_TRUE(out.str().empty());
}

TEST(HeightClassSummary, RecordsOfTheRun) {
  SolverState s;
  s.CALSPACING1 = 12.5f;
  SolverParamBlock b{};
  b.repetitions = 20;
  b.period = 8.0f;
  b.height = 2.0f;
  b.splitCount = 3;
  b.directionDivisions = 9;
  b.smax = 25.0f;
  b.spreadRight = 60.0f;
  b.spreadLeft = 45.0f;
  // 0.706 H sqrt(ln(2N / (2i - 1))): 1.890, 1.176, 0.603 m.
  HEIGHTCLASSES(3, b.height, s.HEIGHTS);
  const std::vector<std::string> expected = {
      "           12.50 $ ΔX",
      "        0.200000 $ Δt",
      "              20 $ 定常解までの繰りかえし数",
      "            8.00 $ Ｔ：入射波周期",
      "            2.00 $ Ｈ：入射波高",
      "               3 $ 波高分割数",
      "            1.89 $ Ｈ  1：計算波高",
      "            1.18 $ Ｈ  2：計算波高",
      "            0.60 $ Ｈ  3：計算波高",
      "               9 $ 方向分割数",
      "            25.0 $ Smax",
      "            60.0 $ 成分波の広がり（右）",
      "            45.0 $ 成分波の広がり（左）",
  };
  std::vector<std::string> written;
  for (const std::string& r : HeightClassSummary(s, b, 0.2f)) written.push_back(ToUtf8(Cp932String::FromBytes(r)));
  EXPECT_EQ(written, expected);

  // No classes: the count shows as blanks and no class records follow.
  b.splitCount = 0;
  const auto none = HeightClassSummary(s, b, 0.2f);
  ASSERT_EQ(none.size(), 10u);
  EXPECT_EQ(ToUtf8(Cp932String::FromBytes(none[5])), "                 $ 波高分割数");
  EXPECT_EQ(ToUtf8(Cp932String::FromBytes(none[6])), "               9 $ 方向分割数");
}

TEST(HeightClassLoop, PreviewFieldIsTheWeightedHeightOfTheComponent) {
  // A flat 10 m basin, 8 s waves; weight 0 leaves the preview flat while the
  // amplitudes are computed as always.
  for (float weight : {0.0f, 0.4f}) {
    SCOPED_TRACE(weight);
    testing::Basin basin(20, 6, 10.0f, 10.0f);
    basin.Fill(10.0f);
    ASSERT_EQ(basin.SetUp(8.0f, 40), 0);
    SolverState& s = basin.s;
    s.HCOMP = 1.0f;
    s.NREPEAT = 6;
    s.STOPFLAG = -1;
    const float unused = 0.0f;
    const std::int32_t one = 1;
    RUNCOMPONENTH(s, s.HCOMP, weight, one, unused, one);
    EXPECT_NEAR(2.0f * s.AMP(10, 3), 1.0f, 0.1f);
    for (int i = 1; i <= s.NX; ++i)
      for (int j = 1; j <= s.NY; ++j) ASSERT_FLOAT_EQ(s.HCOMB(i, j), 2.0f * s.AMP(i, j) * weight) << i << "," << j;
  }
}

}  // namespace
}  // namespace brel::solver
