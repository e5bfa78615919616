#include "main/output/contour_levels.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct LevelCase {
  const char* name;
  double low, high, interval;
  std::vector<double> extras;
  double dataMin, dataMax;
  std::vector<double> expected;
};

CContPara Set(const LevelCase& c) {
  CContPara set;
  set.SetMinLevel(c.low);
  set.SetMaxLevel(c.high);
  set.SetInterval(c.interval);
  set.SetExtraCount(static_cast<int>(c.extras.size()));
  set.SetExtraLevels(c.extras);
  return set;
}

TEST(ContourLevelsTest, RegularThenExtraLevelsInsideTheDataRange) {
  const LevelCase cases[] = {
      {"plain series up to the highest level", 1, 3, 0.5, {}, 0, 10, {1, 1.5, 2, 2.5, 3}},
      {"lowest above highest runs upwards", 3, 1, 1, {}, 0, 10, {1, 2, 3}},
      {"levels below the data skipped", 1, 5, 1, {}, 2.5, 10, {3, 4, 5}},
      {"first level above the data ends the series", 1, 5, 1, {}, 0, 3.5, {1, 2, 3}},
      {"data edge within the slack still counts", 1, 3, 1, {}, 1.00005, 2.99995, {1, 2, 3}},
      {"extra level on a regular one traced once", 1, 3, 1, {2.0, 2.00005}, 0, 10, {1, 2, 3}},
      // The grid test shifts up by 0.000001 only: a level just below a regular one is its own.
      {"extra level just below a regular one", 1, 3, 1, {1.99995}, 0, 10, {1, 2, 3, 1.99995}},
      {"extra levels in stored order", 1, 3, 1, {2.5, 0.5, 7}, 0, 10, {1, 2, 3, 2.5, 0.5, 7}},
      {"extra levels outside the data ignored", 1, 3, 1, {0.5, 11, 4}, 0.8, 10, {1, 2, 3, 4}},
      {"extra level beyond the highest on the grid still traced", 1, 3, 1, {4}, 0, 10, {1, 2, 3, 4}},
      {"no interval: the lowest level only", 1, 3, 0, {2, 1}, 0, 10, {1, 2}},
      {"nothing inside the data", 1, 3, 1, {5}, 6, 9, {}},
  };
  for (const LevelCase& c : cases) {
    const std::vector<double> levels = ContourLevels(Set(c), c.dataMin, c.dataMax);
    ASSERT_EQ(levels.size(), c.expected.size()) << c.name;
    for (std::size_t i = 0; i < levels.size(); ++i) EXPECT_NEAR(levels[i], c.expected[i], 1e-9) << c.name << " #" << i;
  }
}

}  // namespace

namespace {

// These used to loop for ever or for hours: the level never moved on, or the
// series stepped through billions of levels.
TEST(ContourLevelsTest, EndlessSeriesAreCutOffOrRefused) {
  struct Case {
    const char* name;
    double low, high, interval, dataMin, dataMax;
    bool refused;
    std::size_t count;
  };
  const Case cases[] = {
      {"interval too small to move the level", 1e20, 2e20, 1.0, 0, 1e30, false, 1},
      {"tiny interval over the data", 0, 10, 1e-9, 0, 10, true, 0},
      {"huge range stepped through below the data", 0, 1e12, 0.5, 1e11, 1e12, true, 0},
      {"exactly the bound", 1, kMaxContourLevels, 1, 0, 1e9, false, kMaxContourLevels},
      {"one above the bound", 1, kMaxContourLevels + 1, 1, 0, 1e9, true, 0},
  };
  for (const Case& c : cases) {
    bool tooMany = !c.refused;
    const std::vector<double> levels = ContourLevels(Set({c.name, c.low, c.high, c.interval, {}, 0, 0, {}}), c.dataMin,
                                                     c.dataMax, &tooMany);
    EXPECT_EQ(tooMany, c.refused) << c.name;
    EXPECT_EQ(levels.size(), c.count) << c.name;
  }
}

// The interval advised for a range: 1, 2 or 5 times a power of ten, at most 15
// lines over it, and no finer than 0.01.
TEST(ReadableContourInterval, AFewLinesOverTheRange) {
  struct Case {
    double span, interval;
  };
  const Case cases[] = {
      {1.37, 0.1},   // wave-height ratios 0 to 1.37: 13 lines, not the one of 1.00
      {0.9, 0.1},    // 9 lines
      {1.5, 0.1},    // exactly 15 lines
      {1.51, 0.2},   // one more would be 16
      {2.06, 0.2},   // wave heights to 2.06 m
      {13.18, 1.0},  // depths to 13.18 m
      {31.0, 5.0},   // 2 would draw 16
      {150.0, 10.0},
      {0.05, 0.01},  // the finest the dialog shows
      {0.001, 0.01},
      {0.0, 0.0},   // no range: nothing to offer
      {-1.0, 0.0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(ReadableContourInterval(c.span), c.interval) << c.span;
}

}  // namespace
