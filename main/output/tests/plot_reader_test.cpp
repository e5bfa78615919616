/*
 * Tests ReadPlotFile, which turns a plot file into a PlotPage. A page holds one vector per record
 * kind, plus items: a list of (kind, index) references in file order. Line type and layer records
 * are always preceded by a built-in CONTINUOUS line type and a layer "0". Also tests
 * SplitPlotFields and SplitPlotFieldsAndText, which cut a record's text after its two-character
 * key into fields.
 */
#include "main/output/plot_reader.h"

#include "main/output/plot_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace brel::output {
namespace {

namespace fs = std::filesystem;

Cp932String Bytes(const char* s) { return Cp932String::FromBytes(s); }

fs::path WriteFile(const std::string& name, const std::string& bytes) {
  const fs::path path = fs::path(std::getenv("BREL_HOME")) / name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// Each call overwrites read.plt under BREL_HOME. If nothing could be read, the failure is recorded
// and an empty page is returned so the test can continue.
PlotPage Read(const std::string& bytes) {
  const auto page = ReadPlotFile(WriteFile("read.plt", bytes));
  EXPECT_TRUE(page.has_value());
  return page.value_or(PlotPage{});
}

TEST(PlotReader, EveryRecordWrittenReadsBackWithItsFieldsAndPlace) {
  // The title begins like a DL record, yet the first line is never parsed as a record.
  PlotWriter w(Bytes("DL looks like a record"));
  w.PltScale(1, 0, 0, 0);
  w.PltExtent(0, 0, 380, 297);
  w.PltSize(420, 317);
  w.PltLineType(3, 1.25, 3, 1, Bytes("DASHDOT"));
  w.PltLayer(1, 25, 255, 1, Bytes("WAVE"));
  w.PltLine(1, 2.5, -3.25, 4, 1);
  w.PltPolyline(10.12345, -7, 2, 1, 1);
  w.PltMark(5, 6, 2.5, 13, 0);
  w.PltEllipse(10, 20, 5, 3, 30, 270, 90, 1);
  w.PltArc(1, 0, 0, 0, -1, 0, 0, 1);
  w.PltArrow(0, 0, 10, 0, 2, 1, 20, 1);
  // The text holds a comma and a backslash, and both must come back byte for byte.
  w.PltText(1, 2, 3.5, 3, Bytes("\x94\x67,\\Ua"), 45, 1);
  const PlotPage p = Read(w.Bytes());

  // Index 0 of lineTypes and layers is the built-in entry, so the written records land at index 1.
  ASSERT_EQ(p.lineTypes.size(), 2u);
  EXPECT_EQ(p.lineTypes[0].name, Bytes("CONTINUOUS"));
  EXPECT_EQ(p.lineTypes[0].dash, 1.0);
  EXPECT_EQ(p.lineTypes[0].kind, 0);
  const PlotLineType& lt = p.lineTypes[1];
  EXPECT_EQ(lt.dash, 3.0);
  EXPECT_EQ(lt.gap, 1.25);
  EXPECT_EQ(lt.kind, 3);
  EXPECT_EQ(lt.number, 1);
  EXPECT_EQ(lt.name, Bytes("DASHDOT"));
  ASSERT_EQ(p.layers.size(), 2u);
  EXPECT_EQ(p.layers[0].colour, 7);
  EXPECT_EQ(p.layers[0].lineType, 0);
  EXPECT_EQ(p.layers[0].name, Bytes("0"));
  const PlotLayer& ly = p.layers[1];
  EXPECT_EQ(ly.lineType, 1);
  EXPECT_EQ(ly.penWidth, 25);
  EXPECT_EQ(ly.colour, 255);
  EXPECT_EQ(ly.number, 1);
  EXPECT_EQ(ly.name, Bytes("WAVE"));

  ASSERT_EQ(p.lines.size(), 1u);
  EXPECT_EQ(p.lines[0].x1, 1.0);
  EXPECT_EQ(p.lines[0].y1, 2.5);
  EXPECT_EQ(p.lines[0].x2, -3.25);
  EXPECT_EQ(p.lines[0].y2, 4.0);
  EXPECT_EQ(p.lines[0].layer, 1);
  ASSERT_EQ(p.polyVertices.size(), 1u);
  EXPECT_EQ(p.polyVertices[0].x, 10.12345);
  EXPECT_EQ(p.polyVertices[0].y, -7.0);
  EXPECT_EQ(p.polyVertices[0].pen, 2);
  EXPECT_EQ(p.polyVertices[0].closed, 1);
  ASSERT_EQ(p.marks.size(), 1u);
  EXPECT_EQ(p.marks[0].size, 2.5);
  EXPECT_EQ(p.marks[0].code, 13);
  EXPECT_EQ(p.marks[0].layer, 0);
  ASSERT_EQ(p.ellipses.size(), 1u);
  const PlotEllipse& e = p.ellipses[0];
  EXPECT_EQ(e.cx, 10.0);
  EXPECT_EQ(e.ry, 3.0);
  EXPECT_EQ(e.rotation, 30.0);
  EXPECT_EQ(e.start, 270.0);
  EXPECT_EQ(e.end, 90.0);
  ASSERT_EQ(p.arcs.size(), 1u);
  EXPECT_EQ(p.arcs[0].sx, 1.0);
  EXPECT_EQ(p.arcs[0].ex, -1.0);
  EXPECT_EQ(p.arcs[0].direction, 0);
  ASSERT_EQ(p.arrows.size(), 1u);
  EXPECT_EQ(p.arrows[0].tipX, 10.0);
  EXPECT_EQ(p.arrows[0].headLength, 2.0);
  EXPECT_EQ(p.arrows[0].headWidth, 1.0);
  EXPECT_EQ(p.arrows[0].kind, 20);
  ASSERT_EQ(p.texts.size(), 1u);
  const PlotText& t = p.texts[0];
  EXPECT_EQ(t.x, 1.0);
  EXPECT_EQ(t.y, 2.0);
  EXPECT_EQ(t.height, 3.5);
  EXPECT_EQ(t.width, 3.0);
  EXPECT_EQ(t.angle, 45.0);
  EXPECT_EQ(t.layer, 1);
  EXPECT_EQ(t.text, Bytes("\x94\x67,\\Ua"));

  // Neither the title line (whatever it begins with) nor SC, EM, SZ leave items.
  const std::vector<PlotItemRef> items{{1, 0}, {2, 0}, {1, 1}, {2, 1}, {3, 0}, {4, 0},
                                       {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}};
  EXPECT_EQ(p.items, items);
}

TEST(PlotReader, TitleOnlyGivesTheBuiltInsAndNothingToDraw) {
  const PlotPage p = Read("TITLE\r\n");
  EXPECT_EQ(p.lineTypes.size(), 1u);
  EXPECT_EQ(p.layers.size(), 1u);
  EXPECT_EQ(p.items, (std::vector<PlotItemRef>{{1, 0}, {2, 0}}));
  EXPECT_TRUE(p.lines.empty());
  EXPECT_TRUE(p.texts.empty());
}

TEST(PlotReader, ItemsFollowTheFileOrderAcrossManyRecords) {
  PlotWriter w(Bytes("T"));
  w.PltScale(1, 0, 0, 0);
  w.PltExtent(0, 0, 1, 1);
  w.PltSize(1, 1);
  for (int k = 1; k <= 4; ++k) w.PltLineType(1, 1, k, k, Bytes("L"));
  for (int k = 1; k <= 21; ++k) w.PltLayer(0, 0, 7, k, Bytes("Y"));
  for (int k = 0; k < 1001; ++k) {
    w.PltLine(k, 0, k, 1, 0);
    if (k % 10 == 0) w.PltText(k, 0, 1, 1, Cp932String::FromBytes(std::to_string(k)), 0, 0);
  }
  const PlotPage p = Read(w.Bytes());
  ASSERT_GT(p.items.size(), 27u);
  // Two built-ins, 4 line types and 21 layers give 27 items, so the first line is item 27.
  EXPECT_EQ(p.items[27], (PlotItemRef{3, 0}));
  ASSERT_EQ(p.lines.size(), 1001u);
  // A text follows every tenth line, k = 0, 10, …, 1000, which makes 101 texts. The last item is
  // therefore text 100.
  ASSERT_EQ(p.texts.size(), 101u);
  for (int k = 0; k < 1001; ++k) EXPECT_EQ(p.lines[static_cast<std::size_t>(k)].x1, k);
  EXPECT_EQ(p.texts[100].text, Bytes("1000"));
  EXPECT_EQ(p.items.back(), (PlotItemRef{9, 100}));
}

TEST(PlotReader, LooseLinesReadAsFarAsTheyGo) {
  // Coordinates are stored in hundred-thousandths: 100000 reads as 1.0 and -50000 as -0.5. Layers,
  // codes and kinds are kept as written. A record with fewer fields than its text needs gives its
  // last field to the text, so "VJ100000,2" has x 1.0, y 0 and text "2".
  const PlotPage p = Read(
      "T\r\n"
      "VJ1,2,3,4,5,6,\r\n"        // text empty
      "VJ1,2,3,4,5,6,a,,b\r\n"    // text keeps its commas
      "VJ100000,2\r\n"            // missing fields are 0, nothing left for the text
      "LT1,2,3,4,NA,ME\r\n"       // a name ends at a comma
      "DL100000,x,200000\r\n"     // not a number, missing: 0
      "DL\r\n"
      "ZZ1,2\r\n"                 // no such key
      "AP-50000,1,1,12,2");       // last line without its line end
  ASSERT_EQ(p.texts.size(), 3u);
  EXPECT_EQ(p.texts[0].text, Bytes(""));
  EXPECT_EQ(p.texts[0].layer, 6);
  EXPECT_EQ(p.texts[1].text, Bytes("a,,b"));
  EXPECT_EQ(p.texts[2].x, 1.0);
  EXPECT_EQ(p.texts[2].y, 0.0);
  EXPECT_EQ(p.texts[2].text, Bytes("2"));
  ASSERT_EQ(p.lineTypes.size(), 2u);
  EXPECT_EQ(p.lineTypes[1].name, Bytes("NA"));
  ASSERT_EQ(p.lines.size(), 2u);
  EXPECT_EQ(p.lines[0].x1, 1.0);
  EXPECT_EQ(p.lines[0].y1, 0.0);
  EXPECT_EQ(p.lines[0].x2, 2.0);
  EXPECT_EQ(p.lines[0].layer, 0);
  EXPECT_EQ(p.lines[1].x1, 0.0);
  ASSERT_EQ(p.marks.size(), 1u);
  EXPECT_EQ(p.marks[0].x, -0.5);
  EXPECT_EQ(p.marks[0].code, 12);
  EXPECT_EQ(p.marks[0].layer, 2);
  // That is 2 built-ins, 3 texts, 1 line type, 2 lines and 1 mark. The ZZ line adds nothing.
  EXPECT_EQ(p.items.size(), 2u + 3 + 1 + 2 + 1);
}

TEST(PlotReader, MissingFileGivesNothing) {
  // A file in a folder that does not exist yields no page at all, not an empty one.
  EXPECT_FALSE(ReadPlotFile(fs::path(std::getenv("BREL_HOME")) / "none" / "pdata000.plt").has_value());
}

TEST(PlotFieldSplit, FieldsAndTrailingText) {
  // The first two characters are the key. Short records are padded with empty fields up to the
  // count, and fields past the count are dropped.
  EXPECT_EQ(SplitPlotFields("DL1,2,3,4,5", 5), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
  EXPECT_EQ(SplitPlotFields("DL1,2", 5), (std::vector<std::string>{"1", "2", "", "", ""}));
  EXPECT_EQ(SplitPlotFields("LT1,2,3,4,a,b", 5), (std::vector<std::string>{"1", "2", "3", "4", "a"}));
  EXPECT_EQ(SplitPlotFields("D", 2), (std::vector<std::string>{"", ""}));
  // After the counted fields, the rest of the line is the text with its commas. If too few fields
  // exist, the last one present becomes the text and the earlier gaps stay empty.
  EXPECT_EQ(SplitPlotFieldsAndText("VJ1,2,x,y", 2), (std::vector<std::string>{"1", "2", "x,y"}));
  EXPECT_EQ(SplitPlotFieldsAndText("VJ1,2,", 2), (std::vector<std::string>{"1", "2", ""}));
  EXPECT_EQ(SplitPlotFieldsAndText("VJ1,2", 2), (std::vector<std::string>{"1", "", "2"}));
}

}  // namespace
}  // namespace brel::output
