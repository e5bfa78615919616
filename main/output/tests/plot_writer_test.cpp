/*
 * Tests that PlotWriter appends one CRLF-terminated record per Plt call after a title line, and
 * that the converters' own reader can read each record back. Lengths are written as whole numbers
 * of 0.00001 mm and read back with the DividedByHundredThousand scale. Line breaks inside texts
 * become spaces. PltClose either replaces the target file completely or fails with an error. The
 * text placement helpers are checked separately for start point and angle.
 */
#include "main/output/plot_writer.h"

#include "converters/plotrecord.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

namespace brel::output {
namespace {

namespace fs = std::filesystem;
using conv::PlotRecord;
using conv::RawScale;

// Wraps raw bytes as a Cp932String, so tests can pass CP932 byte sequences directly.
Cp932String Bytes(const char* s) { return Cp932String::FromBytes(s); }

// The lines of a plot file as the converters take them.
std::vector<std::string> Lines(const std::string& bytes) {
  // Splits the output with the converters' line reader, so the tests check the lines a reader
  // actually gets.
  std::istringstream in(bytes);
  std::vector<std::string> lines;
  std::string line;
  while (conv::ReadTerminatedLine(in, line)) lines.push_back(line);
  return lines;
}

TEST(PlotWriter, EachRecordIsWrittenAndReadBackFieldByField) {
  // `fields`: l = length or angle (mm, degrees), i = whole number.
  struct Case {
    std::function<void(PlotWriter&)> write;
    const char* line;
    // One letter per entry of values, telling the loop whether to compare it against the record's
    // doubles or its ints.
    const char* fields;
    std::vector<double> values;
    const char* text;
  };
  // Lengths appear scaled by 100000 in the expected line: PltSize(420, 297) gives
  // SZ42000000,29700000, and 10.123456 rounds to 1012346, which reads back as 10.12346.
  const Case cases[] = {
      {[](PlotWriter& w) { w.PltScale(1, 0, 0, 0); }, "SC1,0,0,0", "illl", {1, 0, 0, 0}, ""},
      {[](PlotWriter& w) { w.PltExtent(0, 0, 380, 287); }, "EM0,0,38000000,28700000", "llll", {0, 0, 380, 287}, ""},
      {[](PlotWriter& w) { w.PltSize(420, 297); }, "SZ42000000,29700000", "ll", {420, 297}, ""},
      {[](PlotWriter& w) { w.PltLineType(3, 1, 3, 1, Bytes("DASHDOT")); },
       "LT300000,100000,3,1,DASHDOT", "llii", {3, 1, 3, 1}, "DASHDOT"},
      {[](PlotWriter& w) { w.PltLayer(1, 25, 255, 2, Bytes("WAVE")); }, "LY1,25,255,2,WAVE", "iiii", {1, 25, 255, 2},
       "WAVE"},
      // Below half of 0.00001 mm a length is 0, a negative one written "-0".
      {[](PlotWriter& w) { w.PltLine(1, 2.5, -3.25, 0.0000049, 2); }, "DL100000,250000,-325000,0,2", "lllli",
       {1, 2.5, -3.25, 0, 2}, ""},
      {[](PlotWriter& w) { w.PltPolyline(10.123456, -0.0000049, 2, 1, 1); }, "LL1012346,-0,2,1,1", "llii",
       {10.12346, 0, 2, 1}, ""},
      {[](PlotWriter& w) { w.PltMark(5, 6, 2.5, 13, 1); }, "AP500000,600000,250000,13,1", "llli", {5, 6, 2.5, 13},
       ""},
      {[](PlotWriter& w) { w.PltEllipse(10, 20, 5, 3, 30, 0, 360, 2); },
       "EL1000000,2000000,500000,300000,3000000,0,36000000,2", "llllllli", {10, 20, 5, 3, 30, 0, 360, 2}, ""},
      {[](PlotWriter& w) { w.PltArc(1, 0, 0, 0, -1, 0, 1, 1); }, "GC100000,0,0,0,-100000,0,1,1", "llllllii",
       {1, 0, 0, 0, -1, 0, 1, 1}, ""},
      {[](PlotWriter& w) { w.PltArrow(0, 0, 10, 0, 2, 1, 10, 2); }, "AH0,0,1000000,0,200000,100000,10,2",
       "llllllii", {0, 0, 10, 0, 2, 1, 10, 2}, ""},
      // The angle goes before the layer and the text, which keeps its commas.
      {[](PlotWriter& w) { w.PltText(1, 2, 3.5, 3, Bytes("a,b"), 90, 1); },
       "VJ100000,200000,350000,300000,9000000,1,a,b", "llllli", {1, 2, 3.5, 3, 90, 1}, "a,b"},
  };
  for (const Case& c : cases) {
    PlotWriter w(Bytes("TITLE"));
    c.write(w);
    const std::vector<std::string> lines = Lines(w.Bytes());
    ASSERT_EQ(lines.size(), 2u) << c.line;
    EXPECT_EQ(lines[1], c.line);
    PlotRecord r;
    // The reader divides the written integers by 100000, so EM's 38000000 returns as 380.
    ASSERT_TRUE(conv::ReadPlotRecord(lines[1], RawScale::DividedByHundredThousand, r)) << c.line;
    // The key is the first two characters of the line, for example "EM" or "VJ".
    EXPECT_EQ(r.key, std::string(c.line, 2));
    for (std::size_t k = 0; k < c.values.size(); ++k) {
      // Both arrays are indexed by field position, so an int field at position k is compared as
      // r.ints[k].
      if (c.fields[k] == 'l')
        EXPECT_EQ(r.values[k], c.values[k]) << c.line << " field " << k + 1;
      else
        EXPECT_EQ(r.ints[k], static_cast<int>(c.values[k])) << c.line << " field " << k + 1;
    }
    EXPECT_EQ(r.text, c.text) << c.line;
  }
}

TEST(PlotWriter, TitleFirstEveryLineEndedByCrLfAndTextLengthsInBytes) {
  // "平面図" and "波高" in CP932.
  PlotWriter w(Bytes("\x95\xbd\x96\xca\x90\x7d"));
  w.PltScale(1, 0, 0, 0);
  // The return value counts bytes, not characters, so the 4-byte second text returns 4 and the
  // empty text returns 0.
  EXPECT_EQ(w.PltText(0, 0, 5, 5, Bytes("abc"), 0, 0), 3);
  EXPECT_EQ(w.PltText(0, 0, 5, 5, Bytes("\x94\x67\x8d\x82"), 0, 0), 4);
  EXPECT_EQ(w.PltText(0, 0, 5, 5, Bytes(""), 0, 0), 0);
  EXPECT_EQ(w.Bytes(),
            "\x95\xbd\x96\xca\x90\x7d\r\nSC1,0,0,0\r\nVJ0,0,500000,500000,0,0,abc\r\n"
            "VJ0,0,500000,500000,0,0,\x94\x67\x8d\x82\r\nVJ0,0,500000,500000,0,0,\r\n");
  PlotRecord r;
  // The title line must not parse as a record, so a reader cannot mistake it for drawing data.
  EXPECT_FALSE(conv::ReadPlotRecord(Lines(w.Bytes())[0], RawScale::DividedByHundredThousand, r));
}

TEST(PlotWriter, LineBreaksInsideTextsCannotSplitARecord) {
  // The CR and the LF of the title each become a space, which gives "two  lines" with two spaces.
  PlotWriter w(Bytes("two\r\nlines"));
  EXPECT_EQ(w.PltText(0, 0, 5, 5, Bytes("a\nb"), 0, 0), 3);
  w.PltLayer(0, 0, 7, 1, Bytes("L\r1"));
  const std::vector<std::string> lines = Lines(w.Bytes());
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "two  lines");
  PlotRecord r;
  ASSERT_TRUE(conv::ReadPlotRecord(lines[1], RawScale::DividedByHundredThousand, r));
  EXPECT_EQ(r.text, "a b");
  ASSERT_TRUE(conv::ReadPlotRecord(lines[2], RawScale::DividedByHundredThousand, r));
  EXPECT_EQ(r.text, "L 1");
}

TEST(PlotWriter, FileIsReplacedWholeOrNotAtAll) {
  // Requires BREL_HOME to name an existing, writable directory.
  const fs::path home = std::getenv("BREL_HOME");
  const fs::path file = home / kPlotFileName;
  // Stale content is written first, so the equality below shows the old file was overwritten
  // entirely, not appended to.
  std::ofstream(file, std::ios::binary) << "old drawing\r\n";
  PlotWriter w(Bytes("NEW"));
  w.PltLine(0, 0, 1, 1, 0);
  ASSERT_TRUE(w.PltClose(file));
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes, "NEW\r\nDL0,0,100000,100000,0\r\n");

  const fs::path missing = home / "no such folder" / kPlotFileName;
  std::string error;
  // Writing into a folder that does not exist must fail and report a message, and it must not
  // create the folder.
  EXPECT_FALSE(w.PltClose(missing, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(fs::exists(missing.parent_path()));
}

TEST(PlotTextPlacement, StartPointAndAngleOnASegment) {
  struct Case {
    TextPlacement got;
    double x, y, angle;
  };
  // For the first case, the expected start x of 2 equals (10 − 4×1.5)/2, and the point sits 1.5 to
  // the left of the direction of travel.
  const Case cases[] = {
      {PltTextAlongSegment(0, 0, 10, 0, 4, 1.5, 1.5), 2, 1.5, 0},
      {PltTextAlongSegment(0, 0, 0, 10, 4, 1.5, 1.5), -1.5, 2, 90},
      // Running to the left, a positive offset lies below.
      {PltTextAlongSegment(10, 0, 0, 0, 4, 1.5, 1.5), 8, -1.5, 180},
      {PltTextAtSegmentEnd(0, 0, 10, 0, false, 3, 1, -1), 1, -1, 0},
      {PltTextAtSegmentEnd(0, 0, 10, 0, true, 3, 1, -1), 6, -1, 0},
      // A segment too short to have a direction runs along +x.
      {PltTextAlongSegment(5, 5, 5, 5, 2, 1, 1), 4, 6, 0},
      {PltTextAtSegmentEnd(5, 5, 5.0005, 5.0005, false, 2, 1, 0), 6, 5, 0},
      // Nothing to move by: the base point itself.
      {PltTextAtSegmentEnd(0, 0, 10, 0, false, 3, 0, 0), 0, 0, 0},
  };
  // The index k is printed on failure to identify the failing case, and 1e-12 absorbs
  // trigonometric rounding.
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    EXPECT_NEAR(cases[k].got.x, cases[k].x, 1e-12) << k;
    EXPECT_NEAR(cases[k].got.y, cases[k].y, 1e-12) << k;
    EXPECT_NEAR(cases[k].got.angle, cases[k].angle, 1e-12) << k;
  }
}

}  // namespace
}  // namespace brel::output
