#include "solver/core/result_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>

#include "solver/tests/test_support.h"

namespace brel::solver {
namespace {

// Columns of a layout-0 record: first column (1-based) and width.
struct Column {
  int first, width;
};
const Column kX{3, 16}, kY{21, 16}, kBed{39, 8}, kRatio{49, 7}, kHeight{58, 7}, kDirection{67, 10};

std::string At(const std::string& record, Column c) { return record.substr(c.first - 1, c.width); }

struct ResultTable : ::testing::Test {
  SolverState s;
  void SetUp() override {
    ASSERT_TRUE(testing::ReserveFor(s, 3, 4, 1));
    CLEARWORKARRAYS(s);
    s.NX = 3;
    s.NY = 4;
    s.DX = 10.0f;
    s.DY = 2.5f;
    s.PI = 3.141593f;
    s.ZCELL.Fill(-1.0f);
    s.ESUM.Fill(0.0f);
    s.WAVEDIR.Fill(0.0f);
    s.AMP.Fill(0.0f);
    s.ZOFFSET.Fill(0.0f);
  }
  void TearDown() override { ReleaseWorkArrays(s); }
  // The records written; `fits` is what the writer says of the values it computed.
  std::vector<std::string> Write(int layout, float h0, int nper, bool fits = true) {
    std::ostringstream out;
    EXPECT_EQ(WRITEKKA(s, out, h0, s.ZOFFSET, layout, nper), fits);
    return testing::CrLfLines(out.str());
  }
};

TEST_F(ResultTable, OneRecordPerCellWithItsColumns) {
  s.ZCELL(1, 1) = -12.5f;     // water: minus its depth
  s.ZCELL(1, 2) = 50.0f;      // reflecting boundary
  s.ZCELL(1, 3) = 9999.0f;    // land
  s.ZCELL(1, 4) = -1000.0f;   // too deep for its field
  // Three components whose energies (2a)^2 sum to 3 * 4: height 2 for H0 = 4.
  s.ESUM(2, 1) = 12.0f;
  s.WAVEDIR(2, 1) = s.PI / 4.0f;
  s.ESUM(2, 2) = 3.0f * 40000.0f;  // height 200: a ratio of 100 does not fit
  s.ESUM(3, 4) = 3.0f * 0.25f;     // height 0.5
  s.WAVEDIR(3, 4) = -s.PI / 2.0f;
  // The table is written whole, and said to be a diverged one.
  const auto records = Write(0, 2.0f, 3, false);
  ASSERT_EQ(records.size(), 12u);
  for (const std::string& r : records) {
    ASSERT_EQ(r.size(), 76u) << r;
    for (int blank : {1, 2, 19, 20, 37, 38, 47, 48, 56, 57, 65, 66}) EXPECT_EQ(r[blank - 1], ' ') << r;
  }
  struct Field {
    int record;
    Column column;
    const char* text;
  };
  const Field fields[] = {
      {0, kX, "           0.000"},
      {0, kY, "           0.000"},
      {0, kBed, " -12.500"},
      {1, kY, "           2.500"},
      {1, kBed, "   0.000"},
      {2, kBed, "   0.000"},
      {3, kBed, "********"},
      {4, kX, "          10.000"},  // the fifth record starts the second row
      {4, kY, "           0.000"},
      {4, kRatio, " 1.0000"},
      {4, kHeight, " 2.0000"},
      {4, kDirection, "   45.0000"},
      {5, kRatio, "*******"},
      {5, kHeight, "*******"},
      {11, kX, "          20.000"},
      {11, kY, "           7.500"},
      {11, kRatio, " 0.2500"},
      {11, kHeight, " 0.5000"},
      {11, kDirection, "  -90.0000"},
  };
  for (const Field& f : fields) EXPECT_EQ(At(records[f.record], f.column), f.text) << "record " << f.record;
}

TEST_F(ResultTable, BlocksOfTwoByTwoCells) {
  // 3 x 4 cells: one block row (the odd last row is left out), two block columns.
  s.AMP(1, 3) = 0.25f;
  s.AMP(1, 4) = 0.25f;
  s.AMP(2, 3) = 0.5f;
  s.AMP(2, 4) = 0.5f;
  s.WAVEDIR(1, 3) = s.PI / 2.0f;
  s.WAVEDIR(2, 4) = s.PI / 2.0f;
  s.AMP(3, 1) = 100.0f;  // in the left-out row
  const auto records = Write(1, 1.0f, 1);
  ASSERT_EQ(records.size(), 4u);
  for (int k : {0, 1}) ASSERT_EQ(records[k].size(), 94u) << records[k];
  for (int k : {2, 3}) ASSERT_EQ(records[k].size(), 54u) << records[k];
  EXPECT_EQ(records[0].substr(0, 32), "       1       1          0.0000");
  EXPECT_EQ(records[1].substr(0, 32), "       1       2          0.7500");
  EXPECT_EQ(records[1].substr(32, 52), std::string(52, ' '));
  EXPECT_EQ(records[1].substr(84), "   45.0000");
  EXPECT_EQ(records[2], "    1    1  0.000E+00  0.000E+00  0.000E+00  0.000E+00");
  EXPECT_EQ(records[3].substr(0, 10), "    1    2");
}

// A table whose heights overflowed their fields, or were no numbers, used to
// pass for a result: the run ended normally with rows of asterisks. A bed too
// deep for its field is no such fault: the run did not compute it.
TEST_F(ResultTable, ValuesTheRunComputedMustFitTheirFields) {
  struct Case {
    const char* name;
    int layout;
    std::function<void(SolverState&)> spoil;
    bool fits;
  };
  const Case cases[] = {
      {"bed of 1000 m", 0, [](SolverState& t) { t.ZCELL(2, 2) = -1000.0f; }, true},
      {"ratio of 100", 0, [](SolverState& t) { t.ESUM(2, 2) = 40000.0f; }, false},
      {"height NaN", 0, [](SolverState& t) { t.ESUM(3, 1) = std::nanf(""); }, false},
      {"direction infinite", 0, [](SolverState& t) { t.WAVEDIR(1, 4) = INFINITY; }, false},
      {"block height of 100", 1, [](SolverState& t) { t.AMP.Fill(50.0f); }, false},
      {"block mean NaN", 1, [](SolverState& t) { t.ZOFFSET(1, 1) = std::nanf(""); }, false},
      {"blocks", 1, [](SolverState& t) { t.AMP.Fill(0.5f); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReleaseWorkArrays(s);
    SetUp();
    c.spoil(s);
    EXPECT_FALSE(Write(c.layout, 1.0f, 1, c.fits).empty());
  }
}

// The rows' records are made on the run's threads: the table must come out
// in row order with the same bytes, and a value that does not fit in any row
// must still mark the table.
TEST_F(ResultTable, RowsMadeOnSeveralThreadsKeepTheirOrderAndFaults) {
  // Eight rows of four cells: four rows of two blocks.
  ReleaseWorkArrays(s);
  ASSERT_TRUE(testing::ReserveFor(s, 8, 4, 1));
  CLEARWORKARRAYS(s);
  s.NX = 8;
  s.ZOFFSET.Fill(0.0f);
  for (int i = 1; i <= s.NX; ++i)
    for (int j = 1; j <= s.NY; ++j) {
      s.ZCELL(i, j) = -0.5f * static_cast<float>(i + j);
      s.ESUM(i, j) = 0.1f * static_cast<float>(i * 10 + j);
      s.AMP(i, j) = 0.01f * static_cast<float>(i * 10 + j);
      s.WAVEDIR(i, j) = 0.1f * static_cast<float>(j - i);
    }
  s.CELLSPERTHREAD = 0;
  for (const bool spoiled : {false, true}) {
    if (spoiled) {
      s.ESUM(3, 3) = 40000.0f;
      s.AMP(3, 3) = 200.0f;
    }
    for (const int layout : {0, 1}) {
      SCOPED_TRACE(::testing::Message() << "layout " << layout << (spoiled ? ", row 3 does not fit" : ""));
      s.THREADS = 1;
      const std::vector<std::string> serial = Write(layout, 1.0f, 1, !spoiled);
      EXPECT_EQ(serial.size(), layout == 0 ? 32u : 16u);  // blocks, then their means
      s.THREADS = 3;
      EXPECT_EQ(Write(layout, 1.0f, 1, !spoiled), serial);
    }
  }
}

TEST_F(ResultTable, UnknownLayoutWritesNothing) {
  std::ostringstream out;
  EXPECT_FALSE(WRITEKKA(s, out, 1.0f, s.ZOFFSET, 2, 1));
  EXPECT_TRUE(out.str().empty());
}

}  // namespace
}  // namespace brel::solver
