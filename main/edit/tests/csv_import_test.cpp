/*
 * Tests ReadCsvTerrain, which reads a CSV of coordinate pairs into a document's point table and
 * asks through a callback which column holds which axis. Each case builds a fresh CBrel_WinDoc on
 * the fixture's context and reads back its points with PointList and its lines with LineList.
 * Success returns 0, rounds positions to three decimals and merges near repeats. Any refusal
 * returns -1, leaves the document as it was and shows at most one message, captioned "CSV". The
 * last test checks that the indexed merge picks exactly the points a plain FindNearPoint search
 * would.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <random>
#include <string>
#include <vector>

#include "main/edit/terrain_import.h"
#include "main/edit/tests/import_test_support.h"
#include "main/model/geometry.h"
#include "platform/ui.h"

namespace {

using Strings = std::vector<std::string>;

// Wraps a fixed choice in an AskCsvAxes callback that never cancels, for cases where the question
// itself is not under test.
AskCsvAxes Answer(CsvAxes axes) {
  return [axes] { return std::optional<CsvAxes>(axes); };
}

// The tests read shown messages back from ui_; a case that builds its own ScriptedUi reads them
// from that one instead, so each case's messages are counted alone.
class CsvImportTest : public ::testing::Test {
 protected:
  DocumentContext context_;
  brel::ScriptedUi ui_;
};

// Traced: 5.05,5.05 lies about 0.07 from 5,5, inside the 0.1 merge distance, so it is dropped,
// while 5.2,5 lies 0.2 away and is kept. The heading, a blank line and the third column are
// skipped, and spaces around a value are allowed. Rounding gives 1.23449 → 1.234 and 2.00051 →
// 2.001.
TEST_F(CsvImportTest, PointsFromTables) {
  struct Case {
    const char* name;
    std::string csv;
    CsvAxes axes;
    Strings points;
  } cases[] = {
      {"mathematical axes", "100.5,200.25\r\n", CsvAxes::kMathematical, {"100.500,200.250"}},
      {"survey axes swap the columns", "100.5,200.25\r\n", CsvAxes::kSurvey, {"200.250,100.500"}},
      {"heading line, blank lines and extra columns", "X,Y,Z\n\n1,2,9\n  -3.5 , 4e1 ,x\n\n",
       CsvAxes::kMathematical, {"1.000,2.000", "-3.500,40.000"}},
      {"rounded to 3 decimals", "1.23449,2.00051", CsvAxes::kMathematical, {"1.234,2.001"}},
      {"a repeat within 0.1 adds nothing", "5,5\n5.05,5.05\n5.2,5\n", CsvAxes::kMathematical,
       {"5.000,5.000", "5.200,5.000"}},
      {"an empty file adds nothing", "", CsvAxes::kMathematical, {}},
      // A spreadsheet's UTF-8 export: the mark is no heading, its first row counts.
      {"byte-order mark before the first row", "\xEF\xBB\xBF" "1,2\n3,4\n", CsvAxes::kMathematical,
       {"1.000,2.000", "3.000,4.000"}},
      {"byte-order mark before a heading", "\xEF\xBB\xBF" "X,Y\n3,4\n", CsvAxes::kMathematical, {"3.000,4.000"}},
      {"byte-order mark alone", "\xEF\xBB\xBF", CsvAxes::kMathematical, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CBrel_WinDoc doc(context_);
    ASSERT_EQ(ReadCsvTerrain(doc, ScratchFile("points.csv", c.csv), Answer(c.axes)), 0);
    EXPECT_EQ(PointList(doc), c.points);
    EXPECT_TRUE(LineList(doc).empty());
    // Success marks the document modified even when nothing was added, as the empty-file and
    // mark-only cases show.
    EXPECT_TRUE(doc.IsModified());
    // Imported points carry state 0 and height 0.
    doc.m_Sokuten.ForEachInUse([&](int, const CSokutenZokusei& p) {
      EXPECT_EQ(p.GetState(), 0);
      EXPECT_EQ(p.GetHeight(), 0.0);
    });
  }
  EXPECT_TRUE(ui_.messages().empty());
}

TEST_F(CsvImportTest, RefusalsLeaveTheDocumentUnchanged) {
  struct Case {
    const char* name;
    std::string csv;
    const char* message;  // empty: no message
    bool cancel;
  } cases[] = {
      {"cancelled question", "1,2\n", "", true},
      {"a later line without a comma", "1,2\n3 4\n", "CSVファイルの2行目に座標がありません。読み込みを中止します。", false},
      {"a later line without numbers", "X,Y\n1,2\n\nA,B\n",
       "CSVファイルの4行目に座標がありません。読み込みを中止します。", false},
      {"a second value that is no number", "1,2\n3,\n", "CSVファイルの2行目に座標がありません。読み込みを中止します。",
       false},
      {"an overlong line", "1,2\n" + std::string(50000, '7') + ",1\n",
       "CSVファイルの2行目に座標がありません。読み込みを中止します。", false},
      {"a value that is not a number", "1,2\nnan,3\n", "CSVファイルの2行目に座標がありません。読み込みを中止します。",
       false},
      // Finite as written, but not once rounded to 3 decimals: the saved project
      // would not open again. Such a line was said to have no position.
      {"a position that overflows in the rounding", "1,2\n1e308,1e308\n",
       "CSVファイルの2行目の値が範囲外です。読み込みを中止します。", false},
      {"only its second value overflows", "5,-1.5e308\n", "CSVファイルの1行目の値が範囲外です。読み込みを中止します。",
       false},
      {"a value beyond a double", "1,2\n3,1e999\n", "CSVファイルの2行目の値が範囲外です。読み込みを中止します。",
       false},
      // A first line with numbers is no heading, however large they are.
      {"a first line beyond a double", "-1e999,2\n", "CSVファイルの1行目の値が範囲外です。読み込みを中止します。",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    brel::ScriptedUi ui;
    CBrel_WinDoc doc(context_);
    doc.m_Sokuten.AddPoint(9.0, 9.0, 0, 0.0, brel::Cp932String());
    // Returning nullopt stands for the user cancelling the axes question, which must end the
    // import silently.
    AskCsvAxes ask = [&]() -> std::optional<CsvAxes> {
      if (c.cancel) return std::nullopt;
      return CsvAxes::kMathematical;
    };
    EXPECT_EQ(ReadCsvTerrain(doc, ScratchFile("bad.csv", c.csv), ask), -1);
    EXPECT_EQ(PointList(doc), Strings{"9.000,9.000"});
    EXPECT_FALSE(doc.IsModified());
    auto messages = ui.messages();
    // An empty message string means no message is expected at all.
    if (*c.message) {
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_EQ(messages[0].text, c.message);
      EXPECT_EQ(messages[0].caption, "CSV");
    } else {
      EXPECT_TRUE(messages.empty());
    }
  }
}

// A path that does not exist and the root folder each give their own "FILE OPEN ERROR", so two
// messages are expected.
TEST_F(CsvImportTest, MissingFileIsReported) {
  CBrel_WinDoc doc(context_);
  // A folder is no file either.
  for (const char* path : {"/nonexistent/dir/a.csv", "/"})
    EXPECT_EQ(ReadCsvTerrain(doc, path, Answer(CsvAxes::kMathematical)), -1);
  auto messages = ui_.messages();
  ASSERT_EQ(messages.size(), 2u);
  for (const auto& message : messages) {
    EXPECT_EQ(message.text, "FILE OPEN ERROR");
    EXPECT_EQ(message.caption, "CSV");
  }
  EXPECT_FALSE(doc.IsModified());
}

// A FIFO chosen in the file dialog blocked the program for ever; a device
// behind a link was read without end.
TEST_F(CsvImportTest, OnlyRegularFilesAreRead) {
  // ScratchFile only serves to find the scratch folder; the name is then replaced, so the FIFO is
  // made at a new path.
  const std::filesystem::path pipe = ScratchFile("pipe.csv", "").replace_filename("import-pipe.csv");
  // Clears anything left at this path by an earlier run, since mkfifo and create_symlink both fail
  // when the path exists.
  std::filesystem::remove(pipe);
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const std::filesystem::path zero = std::filesystem::path(pipe).replace_filename("import-zero.csv");
  std::filesystem::remove(zero);
  std::filesystem::create_symlink("/dev/zero", zero);
  for (const std::filesystem::path& path : {pipe, zero}) {
    SCOPED_TRACE(path.string());
    brel::ScriptedUi ui;
    CBrel_WinDoc doc(context_);
    bool asked = false;
    // asked staying false shows these files are refused before the axes question is shown.
    EXPECT_EQ(ReadCsvTerrain(doc, path, [&] { asked = true; return std::optional<CsvAxes>(CsvAxes::kMathematical); }), -1);
    EXPECT_FALSE(asked);
    EXPECT_FALSE(doc.IsModified());
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].caption, "CSV");
    EXPECT_NE(ui.messages()[0].text.find("通常のファイルではありません"), std::string::npos);
  }
  std::filesystem::remove(pipe);
  std::filesystem::remove(zero);
}

// The merge used to search the whole point table for every position (80 k points:
// 24 s). The indexed search must still take exactly the point the table search
// takes: the nearest within the tolerance, the lowest slot of equally near ones.
TEST_F(CsvImportTest, IndexedMergeTakesThePointsTheTableSearchTakes) {
  // The fixed seed keeps the cloud, and so any difference found, the same on every run.
  std::mt19937 random(11);
  // Crowding 3000 positions into a 3 by 3 square with ±0.12 jitter makes many of them fall within
  // the tolerance of earlier ones, so the merge has real work.
  std::uniform_real_distribution<double> spot(0.0, 3.0), jitter(-0.12, 0.12);
  std::string csv;
  std::vector<CPointD> positions;
  for (int k = 0; k < 3000; ++k) {
    // Rounded as the importer rounds, so both documents compare the same values. Adding 0.0 turns
    // -0.0 into +0.0, so the formatted CSV shows no minus sign.
    const CPointD p(RoundToDecimals(spot(random) + jitter(random), 3) + 0.0,
                    RoundToDecimals(spot(random) + jitter(random), 3) + 0.0);
    positions.push_back(p);
    csv += brel::Format("%.3f,%.3f\n", p.x, p.y);
  }
  CBrel_WinDoc imported(context_), reference(context_);
  // Both documents start with a point at 1,1, so merging into points already there is checked too.
  for (CBrel_WinDoc* doc : {&imported, &reference}) doc->m_Sokuten.AddPoint(1.0, 1.0, 0, 0.0, {});
  ASSERT_EQ(ReadCsvTerrain(imported, ScratchFile("cloud.csv", csv), Answer(CsvAxes::kMathematical)), 0);
  // The reference keeps a position only when FindNearPoint finds no point within
  // kImportMergeTolerance.
  for (const CPointD& p : positions)
    if (reference.m_Sokuten.FindNearPoint(p.x, p.y, kImportMergeTolerance) < 0)
      reference.m_Sokuten.AddPoint(p.x, p.y, 0, 0.0, {});
  EXPECT_EQ(PointList(imported), PointList(reference));
  // More than 100 kept points shows the comparison is not trivially small.
  EXPECT_GT(PointList(imported).size(), 100u);
}

}  // namespace
