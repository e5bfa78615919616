#include "viewer/core/table_import.h"
#include "testsupport/test_data.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace brel::viewer {
namespace {

std::string Data(const char* name) { return (brel::testing::TestDataDir() / name).string(); }

std::filesystem::path Scratch(const std::string& name, const std::string& text) {
  const auto path = std::filesystem::path(std::getenv("BREL_HOME")) / name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// What the main program passes for a 3 x 2 grid of pitch 10.
std::vector<std::string> MainProgramArgs(const std::string& path, const char* column) {
  return {path, "1", "2", column, "3", "2", "10.0", "10.0", "0.0", "20.0", "0.0", "10.0", "01", "0"};
}

TEST(TableImport, MainProgramCallMakesTheGridOfTheChosenColumn) {
  // small.kka: height 1 + i + 10 j, ratio half of it, depth 5 + i.
  struct Case {
    const char* column;
    double atCell12, max, min;
  };
  for (const Case& c : {Case{"5", 13.0, 13.0, 1.0}, Case{"4", 6.5, 6.5, 0.5}, Case{"3", 7.0, 7.0, 5.0}}) {
    const ImportParams p = ParseViewerCommandLine(MainProgramArgs(Data("small.kka"), c.column));
    EXPECT_TRUE(p.coordinateMode);
    EXPECT_EQ(p.viewFlags, "01");
    EXPECT_TRUE(p.lineDataPath.empty());
    const CPictorDoc doc = ImportWithArguments(p);
    ASSERT_EQ(doc.mesh.GetCountX(), 3);
    ASSERT_EQ(doc.mesh.GetCountY(), 2);
    EXPECT_EQ(doc.mesh.GetValue(2, 1), c.atCell12);
    EXPECT_EQ(doc.mesh.GetPoint(2, 1).x, 20.0);
    EXPECT_EQ(doc.mesh.GetPoint(2, 1).y, 10.0);
    EXPECT_EQ(doc.valueMaximum, c.max);
    EXPECT_EQ(doc.valueMinimum, c.min);
    EXPECT_EQ(doc.upperCorner.x, 20.0);
    EXPECT_EQ(doc.upperCorner.y, 10.0);
    EXPECT_FALSE(doc.modified);  // a table only viewed asks nothing when closed
  }
}

TEST(TableImport, BadCommandLinesGetAClearError) {
  const std::string kka = Data("small.kka");
  std::vector<std::vector<std::string>> bad;
  bad.push_back({kka, "1", "2"});
  for (auto [at, text] : {std::pair{1, "0"}, {2, "100"}, {3, "x"}, {6, "0"}, {7, "-0.0"}, {4, "99999999999"}}) {
    auto args = MainProgramArgs(kka, "5");
    args[static_cast<std::size_t>(at)] = text;
    bad.push_back(args);
  }
  for (const auto& args : bad) EXPECT_THROW(ParseViewerCommandLine(args), ImportError) << args.size();
  try {
    auto args = MainProgramArgs(kka, "5");
    args[2] = "0";
    ParseViewerCommandLine(args);
    FAIL();
  } catch (const ImportError& e) {
    EXPECT_NE(std::string(e.what()).find("引数 3"), std::string::npos) << e.what();
  }
}

// A negative pitch turns its axis round: each value counts down from the
// table's largest one on that axis. small.kka: x 0..20, y 0..10 (3 x 2),
// height 1 + i + 10 j.
TEST(TableImport, ANegativePitchTurnsItsAxisRound) {
  auto args = MainProgramArgs(Data("small.kka"), "5");
  args[7] = "-10.0";
  const ImportParams p = ParseViewerCommandLine(args);
  EXPECT_TRUE(p.mirrorY);
  EXPECT_FALSE(p.mirrorX);
  EXPECT_EQ(p.pitchY, 10.0);
  const CPictorDoc doc = ImportWithArguments(p);
  ASSERT_EQ(doc.mesh.GetCountX(), 3);
  ASSERT_EQ(doc.mesh.GetCountY(), 2);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 2; ++j) {
      EXPECT_EQ(doc.mesh.GetValue(i, j), 1.0 + i + 10.0 * (1 - j)) << i << "," << j;
      EXPECT_EQ(doc.mesh.GetPoint(i, j).y, 10.0 * j);
    }
  EXPECT_EQ(doc.upperCorner.y, 10.0);
  args[6] = "-10.0";
  const CPictorDoc both = ImportWithArguments(ParseViewerCommandLine(args));
  EXPECT_EQ(both.mesh.GetValue(0, 0), 1.0 + 2.0 + 10.0);
  EXPECT_EQ(both.mesh.GetPoint(0, 0).x, 0.0);
}

TEST(TableImport, FifteenthArgumentAndCountsOfZero) {
  auto args = MainProgramArgs(Data("small.kka"), "5");
  args.push_back("x.lin");
  args[4] = "0";
  const ImportParams p = ParseViewerCommandLine(args);
  EXPECT_EQ(p.lineDataPath, "x.lin");
  EXPECT_FALSE(p.coordinateMode);
  // A count of 0 gives no mesh: refused with a message, nothing made.
  try {
    ImportWithArguments(p);
    FAIL();
  } catch (const ImportError& e) {
    EXPECT_STREQ(e.what(), kBadMeshCount);
  }
}

TEST(TableImport, CoordinateModePlacesValuesByTruncation) {
  // 0 -> cell 0; 15 lies between mesh points and falls into cell 1; 20 -> 2;
  // -30 and 1e12 have no cell inside the table and are left out.
  const auto path = Scratch("coord.txt", "0 0 1\n15 0 2\n20 0 3\n-30 0 9\n1e12 0 9\n");
  ImportParams p;
  p.path = path.string();
  p.coordinateMode = true;
  p.pitchX = p.pitchY = 10.0;
  const TableValues t = ReadTextTable(p);
  MeshShape shape = ShapeOf(p, t);
  shape.countX = 3;  // the extent the user gave
  const CPictorDoc doc = BuildDocument(p, t, shape, {0, 0}, {20, 0}, {0, 0});
  EXPECT_EQ(doc.mesh.GetValue(0, 0), 1.0);
  EXPECT_EQ(doc.mesh.GetValue(1, 0), 2.0);
  EXPECT_EQ(doc.mesh.GetPoint(1, 0).x, 15.0);
  EXPECT_EQ(doc.mesh.GetValue(2, 0), 3.0);
}

// A result table on a pitch of 5.4 m (x to 399.6, y to 599.4, written with
// three decimals): 10.8 / 5.4 and 399.6 / 5.4 fall a hair short of 2 and 74
// in doubles. Every mesh point still takes its own value, with none left
// empty (the surface showed a hole on every such row and column), and the
// range counts 75 by 112 points.
TEST(TableImport, CoordinateModeTakesEveryPointOfAPitchTable) {
  const int nx = 75, ny = 112;
  std::string text;
  for (int i = 0; i < nx; ++i)
    for (int j = 0; j < ny; ++j) {
      char line[64];
      std::snprintf(line, sizeof line, "%.3f %.3f %d\n", i * 5.4, j * 5.4, 1 + i * ny + j);
      text += line;
    }
  ImportParams p;
  p.path = Scratch("pitch.txt", text).string();
  p.coordinateMode = true;
  p.pitchX = p.pitchY = 5.4;
  const TableValues t = ReadTextTable(p);
  const MeshShape shape = ShapeOf(p, t);
  EXPECT_EQ(shape.countX, nx);
  EXPECT_EQ(shape.countY, ny);
  const CPictorDoc doc = BuildDocument(p, t, shape, {0, 0}, {399.6, 599.4}, {0, 0});
  int misplaced = 0;
  for (int i = 0; i < nx; ++i)
    for (int j = 0; j < ny; ++j) misplaced += doc.mesh.GetValue(i, j) != 1 + i * ny + j;
  EXPECT_EQ(misplaced, 0);
}

TEST(TableImport, CoordinateModeCountsFromTheRange) {
  const auto path = Scratch("range.txt", "0.0 0 1\n10.0 0 2\n20.0 0 3\n");
  ImportParams p;
  p.path = path.string();
  p.coordinateMode = true;
  p.pitchX = 10.0;
  const MeshShape s = ShapeOf(p, ReadTextTable(p));
  EXPECT_EQ(s.countX, 3);
  EXPECT_EQ(s.countY, 1);
  p.path = Scratch("empty.txt", "").string();
  EXPECT_THROW(ImportWithArguments(p), ImportError);
}

// Two points 240 km apart in coordinate mode used to make a mesh from their
// range (229 MB) whatever counts the command line gave.
TEST(TableImport, CoordinateModeKeepsToTheCountsGiven) {
  const auto path = Scratch("far.txt", "0 0 1\n240000 240000 2\n");
  ImportParams p = ParseViewerCommandLine(MainProgramArgs(path.string(), "3"));
  const TableValues t = ReadTextTable(p);
  const MeshShape s = ShapeOf(p, t);
  EXPECT_EQ(s.countX, 3);
  EXPECT_EQ(s.countY, 2);
  const CPictorDoc doc = ImportWithArguments(p);
  EXPECT_EQ(doc.mesh.GetValue(0, 0), 1.0);
}

TEST(TableImport, RegularMeshFillsXFastestAndRepeatsMissingFields) {
  // The empty line and the short line keep the previous line's fields.
  const auto path = Scratch("regular.txt", "a 1\nb 2\n\nc 4\n7\n6 5");
  ImportParams p;
  p.path = path.string();
  p.dataColumn = 2;
  p.countX = 3;
  p.countY = 2;
  p.pitchX = 2.0;
  p.pitchY = 5.0;
  const TableValues t = ReadTextTable(p);
  EXPECT_EQ(t.data, (std::vector<double>{1, 2, 2, 4, 4, 5}));
  const CPictorDoc doc = BuildDocument(p, t, ShapeOf(p, t), {0, 0}, {4, 5}, {0, 0});
  EXPECT_EQ(doc.mesh.GetValue(0, 1), 4.0);  // the fourth value
  EXPECT_EQ(doc.mesh.GetPoint(2, 1).x, 4.0);
  EXPECT_EQ(doc.mesh.GetPoint(2, 1).y, 5.0);
  EXPECT_EQ(doc.valueMaximum, 5.0);
}

TEST(TableImport, OneLineGivesOneCellAndLongLinesSplit) {
  ImportParams p;
  p.coordinateMode = true;
  p.path = Scratch("one.txt", "5 5 3.5\n").string();
  p.extent[0] = p.extent[2] = 5;
  const CPictorDoc doc = ImportWithArguments(p);
  EXPECT_EQ(doc.mesh.GetCountX(), 1);
  EXPECT_EQ(doc.mesh.GetCountY(), 1);
  EXPECT_EQ(doc.mesh.GetValue(0, 0), 3.5);

  std::istringstream in(std::string(1500, 'x') + "\nend");
  std::string line;
  std::vector<std::size_t> sizes;
  while (ReadBufferLine(in, line)) sizes.push_back(line.size());
  EXPECT_EQ(sizes, (std::vector<std::size_t>{1023, 477, 3}));
  EXPECT_EQ(SplitFields(" 1,, 2\t3\r"), (std::vector<std::string>{"1", "2", "3"}));
}

TEST(TableImport, MissingTableIsReported) {
  ImportParams p;
  p.path = "/nonexistent/x.kka";
  try {
    ReadTextTable(p);
    FAIL();
  } catch (const ImportError& e) {
    EXPECT_STREQ(e.what(), kCannotOpenFile);
  }
}

TEST(LineData, PolylinesWithHeadersPointsAndColours) {
  CLineData lines;
  ReadLineData(Data("lines.lin"), lines);
  ASSERT_EQ(lines.GetCount(), 2);
  EXPECT_EQ(lines.GetPointCount(0), 3);
  EXPECT_EQ(lines.GetPointCount(1), 2);
  int r, g, b;
  lines.GetColor(0, r, g, b);
  EXPECT_EQ((std::vector{r, g, b}), (std::vector{255, 0, 0}));
  lines.GetColor2(0, r, g, b);
  EXPECT_EQ((std::vector{r, g, b}), (std::vector{0, 0, 255}));
  EXPECT_EQ(lines.GetWidth(1), 1.5);
  EXPECT_EQ(lines.GetStyle(0), 1);
  EXPECT_EQ(lines.GetPoint(0, 1).x, 10.0);
  EXPECT_EQ(lines.GetValue(0, 2), 3.0);
  EXPECT_EQ(lines.GetValue(1, 1), 5.0);
  EXPECT_EQ(lines.GetValue(0, 3), -99999.999);  // a spare point never set

  // A missing file leaves the old line data and reports.
  EXPECT_THROW(ReadLineData("/nonexistent.lin", lines), ImportError);
  EXPECT_EQ(lines.GetCount(), 2);
  // A file without headers leaves no polylines.
  ReadLineData(Scratch("plain.lin", "1 2 3\n"), lines);
  EXPECT_EQ(lines.GetCount(), 0);
  // Header numbers beyond int are held at its ends, not wrapped round.
  ReadLineData(Scratch("huge.lin", "# 99999999999 -99999999999 7 1.0 4294967297 0 0 0\n1 2 3\n"), lines);
  ASSERT_EQ(lines.GetCount(), 1);
  lines.GetColor(0, r, g, b);
  EXPECT_EQ((std::vector{r, g, b}), (std::vector{INT32_MAX, INT32_MIN, 7}));
  EXPECT_EQ(lines.GetStyle(0), INT32_MAX);
}

}  // namespace
}  // namespace brel::viewer
