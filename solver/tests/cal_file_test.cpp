/*
 * Tests how a .cal solver input is read. READCAL parses the header and the rows of nodes into the
 * state's CAL fields, and LOADGRID then moves them into the grid. Texts are read on one thread and
 * on several, and every refusal must raise exactly one error message. The last test writes each
 * text with CalText, reads it back with READCAL, and also reads it with LookAtCalGrid, so both
 * readers are held to the writer's 3-decimal fields.
 */
#include "solver/core/cal_input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>
#include <vector>

#include "platform/ui.h"
#include "solver/formats/cal_file.h"
#include "solver/tests/test_support.h"

namespace brel::solver {
namespace {

namespace fs = std::filesystem;

// A .cal of 2 rows and 3 columns as the main program writes it.
const char kCal[] =
    "    2    3\r\n"
    "    10.000    12.500\r\n"
    "     9.000     1.500\r\n"
    "\r\n"
    "    -0.000\r\n"
    "   -50.000\r\n"
    "   -99.000\r\n"
    " -9999.000\r\n"
    "     0.000\r\n"
    "    12.345\r\n";

struct CalReader : ::testing::Test {
  SolverState s;
  ScriptedUi ui;
  void SetUp() override {
    // Arrays are reserved for the 2 x 3 grid of kCal, so every text here must fit them or be
    // refused before any node is stored.
    ASSERT_TRUE(testing::ReserveFor(s, 2, 3, 1));
    // A sentinel value: any cell the reader does not write still holds 777 afterwards.
    s.CALGRID.Fill(777.0f);
  }
  void TearDown() override { ReleaseWorkArrays(s); }
  bool Read(const std::string& text, int rows, int columns) {
    std::istringstream in(text);
    return READCAL(s, in, rows, columns);
  }
};

TEST_F(CalReader, ReadsHeaderAndNodesRowsFromTheTop) {
  ASSERT_TRUE(Read(kCal, 2, 3));
  EXPECT_TRUE(ui.messages().empty());
  EXPECT_EQ(s.CALROWS, 2);
  EXPECT_EQ(s.CALCOLUMNS, 3);
  EXPECT_EQ(s.CALSPACING1, 10.0f);
  EXPECT_EQ(s.CALSPACING2, 12.5f);
  EXPECT_EQ(s.CALPERIOD, 9.0f);
  EXPECT_EQ(s.CALHEIGHT, 1.5f);
  const float expected[2][3] = {{0.0f, -50.0f, -99.0f}, {-9999.0f, 0.0f, 12.345f}};
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(s.CALGRID(i, j), expected[i - 1][j - 1]) << i << "," << j;
  // Row 3 still holds the sentinel, so reading stopped after the file's two rows.
  EXPECT_EQ(s.CALGRID(3, 1), 777.0f);

  // LOADGRID takes the values READCAL stored: the counts, DX and DY from the two spacings, and the
  // depths in ZCELL at the same indices.
  std::int32_t rows = 0, columns = 0;
  LOADGRID(s, rows, columns);
  EXPECT_EQ(rows, 2);
  EXPECT_EQ(columns, 3);
  EXPECT_EQ(s.DX, 10.0f);
  EXPECT_EQ(s.DY, 12.5f);
  EXPECT_EQ(s.ZCELL(1, 2), -50.0f);
  EXPECT_EQ(s.ZCELL(2, 3), 12.345f);
}

TEST_F(CalReader, AcceptsLfLineEnds) {
  std::string lf = kCal;
  // Removes every CR, so each line of kCal ends in LF alone.
  for (std::size_t p; (p = lf.find('\r')) != std::string::npos;) lf.erase(p, 1);
  ASSERT_TRUE(Read(lf, 2, 3));
  EXPECT_EQ(s.CALGRID(2, 3), 12.345f);
}

// The rows of nodes are read on the run's threads: the same values on one
// and on several, the last line with or without its line end.
TEST_F(CalReader, ReadsTheRowsAlikeOnAnyThreadCount) {
  std::string unended = kCal;
  // Drops the final CR LF, so the last node "    12.345" ends the text with no line end.
  unended.resize(unended.size() - 2);
  for (const std::int32_t threads : {1, 4}) {
    SCOPED_TRACE(threads);
    s.THREADS = threads;
    s.CALGRID.Fill(777.0f);
    ASSERT_TRUE(Read(unended, 2, 3));
    EXPECT_EQ(s.CALGRID(1, 3), -99.0f);
    EXPECT_EQ(s.CALGRID(2, 1), -9999.0f);
    EXPECT_EQ(s.CALGRID(2, 3), 12.345f);
    EXPECT_EQ(s.CALGRID(3, 1), 777.0f);
  }
}

TEST_F(CalReader, RefusesFilesThatDoNotMatchOrEndEarly) {
  struct Case {
    const char* name;
    std::string text;
    int rows, columns;
    const char* message;
  };
  const std::string mismatch = "計算用データファイル(.CAL)の格子点数が計算条件と一致しません.";
  const std::string unreadable = "計算用データファイル(.CAL)が読み込めません.";
  std::string shortFile = kCal;
  // Cuts the text just before the last node: the file ends after five of its six nodes.
  shortFile.resize(shortFile.rfind("    12.345"));
  std::string badNumber = kCal;
  badNumber.replace(badNumber.find("   -50.000"), 10, "   -5x.000");
  // A header announcing more nodes than the arrays were reserved for: it used to be read past their end.
  std::string zeroSpacing = kCal;
  // The first spacing becomes zero. This test expects a spacing refusal, not a count mismatch.
  zeroSpacing.replace(zeroSpacing.find("    10.000"), 10, "     0.000");
  std::string hugeValue = kCal;
  hugeValue.replace(hugeValue.find("   -99.000"), 10, "     1e300");
  std::string bigHeader = kCal;
  bigHeader.replace(0, 10, "   40   50");
  std::string badLast = kCal;
  badLast.replace(badLast.find("    12.345"), 10, "    12.3x5");
  const Case cases[] = {
      {"more rows than the block", bigHeader, 2, 3, mismatch.c_str()},
      {"other column count", kCal, 2, 4, mismatch.c_str()},
      {"block count zero", kCal, 0, 3, mismatch.c_str()},
      {"header count zero", std::string("    0    3\r\n") + (kCal + 12), 0, 3, mismatch.c_str()},
      {"file ends before the last node", shortFile, 2, 3, unreadable.c_str()},
      {"a node that is not a number", badNumber, 2, 3, unreadable.c_str()},
      {"the last row's last node not a number", badLast, 2, 3, unreadable.c_str()},
      {"empty file", "", 2, 3, unreadable.c_str()},
      {"a node beyond single precision", hugeValue, 2, 3, unreadable.c_str()},
      {"zero spacing", zeroSpacing, 2, 3, "計算用データファイル(.CAL)の格子間隔が正しくありません."},
      {"header not a number", "  two    3\r\n", 2, 3, unreadable.c_str()},
  };
  // Each case runs on 1 and on 4 threads, so the threaded row reading must refuse the same way and
  // give the same message.
  for (const Case& c : cases)
    for (const std::int32_t threads : {1, 4}) {
      SCOPED_TRACE(::testing::Message() << c.name << ", " << threads << " threads");
      s.THREADS = threads;
      // A UI made for this case alone, so its message list holds only this case's one error.
      ScriptedUi local;
      EXPECT_FALSE(Read(c.text, c.rows, c.columns));
      ASSERT_EQ(local.messages().size(), 1u);
      EXPECT_EQ(local.messages()[0].text, c.message);
      EXPECT_EQ(local.messages()[0].caption, "Error");
      EXPECT_EQ(local.messages()[0].icon, MsgIcon::Error);
    }
}


// Solver inputs written for grids are read back by a run to the values their
// fields keep (3 decimals), and by the batch runner's look to the pitch and
// the deepest water.
TEST_F(CalReader, InputsWrittenForAGridAreReadBack) {
  struct Row {
    CalHeader header;
    std::vector<double> nodes;
  };
  const Row rows[] = {
      {{2, 3, 10.0, 10.0, 9.0, 1.5}, {-0.0, -50.0, -99.0, -9999.0, 0.0, 12.345}},
      {{1, 2, 2.5, 2.5, 12.125, 0.3333}, {7.0004, 7.0006}},
      {{3, 1, 0.001, 0.001, 30.0, 12.0}, {99999.999, -9999.0, 0.0}},
  };
  const fs::path file = testing::ScratchDirectory() / "port.cal";
  for (const Row& row : rows) {
    const std::string text = CalText(row.header, row.nodes);
    SCOPED_TRACE(text);
    // The value a 3-decimal field keeps. For example, 7.0004 is kept as 7.000, 7.0006 as 7.001 and
    // 0.3333 as 0.333, each then narrowed to float.
    const auto kept = [](double value) { return static_cast<float>(std::round(value * 1000.0) / 1000.0); };
    ASSERT_TRUE(Read(text, row.header.rows, row.header.columns));
    EXPECT_EQ(s.CALSPACING1, kept(row.header.spacing1));
    EXPECT_EQ(s.CALSPACING2, kept(row.header.spacing2));
    EXPECT_EQ(s.CALPERIOD, kept(row.header.period));
    EXPECT_EQ(s.CALHEIGHT, kept(row.header.height));
    // Node k belongs to row k / columns + 1 and column k % columns + 1. In the 2 x 3 grid, k = 4
    // is cell (2, 2).
    for (int k = 0; k < static_cast<int>(row.nodes.size()); ++k)
      EXPECT_EQ(s.CALGRID(k / row.header.columns + 1, k % row.header.columns + 1), kept(row.nodes[k])) << k;

    testing::WriteBytes(file, text);
    const std::optional<CalGridLook> look = LookAtCalGrid(file);
    ASSERT_TRUE(look);
    EXPECT_NEAR(look->pitch, row.header.spacing1, 5e-4);
    // The deepest water is the largest node, but never below 0. The tolerance of 5e-4 is half the
    // last kept decimal; for example, 7.0006 is read back as 7.001, only 0.0004 away.
    EXPECT_NEAR(look->deepestWater, std::max(0.0, *std::max_element(row.nodes.begin(), row.nodes.end())), 5e-4);
  }
  // The fixture's own UI must have got no message from any of the three readings.
  EXPECT_TRUE(ui.messages().empty());
}

}  // namespace
}  // namespace brel::solver
