/*
 * Tests for the plot-record reader and its text helpers. ParsePlotRecord splits a record's numbers
 * into scaled doubles and ints plus trailing text, and ReadPlotRecord adds the two-letter key on
 * top of it. ReadTerminatedLine and OpenPlotFile decide which lines and files are read at all.
 * ToFullWidth, SplitTextRuns, SplitQrdTextRun and TruncateAtCharBoundary work on CP932 bytes, so
 * inputs are built with Sj and runs are turned back to UTF-8 for comparison. Most tests are
 * tables, and SCOPED_TRACE or a streamed name marks the failing case.
 */
#include "converters/plotrecord.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "converters/tests/testsupport.h"
#include "platform/text.h"

namespace brel::conv {
namespace {

// Turns a UTF-8 literal into the CP932 bytes that the text helpers take and give back.
std::string Sj(const char* utf8) { return ToCp932(utf8).bytes(); }

TEST(ParsePlotRecord, NumbersIntsAndText) {
  struct Case {
    const char* record;
    int n;
    std::vector<double> values;
    std::vector<int> ints;  // expected ints; slots start at 77
    const char* text;
  };
  // With TimesHundredThousandth each number is multiplied by 0.00001, so 100000 gives 1.0 and the
  // trailing 3 gives 3e-5.
  const Case cases[] = {
      {"DL100000,200000,300000,400000,3", 5, {1.0, 2.0, 3.0, 4.0, 3e-5}, {100000, 200000, 300000, 400000, 3}, ""},
      {"VJ1,2,3,4,5,6,A,B", 6, {1e-5, 2e-5, 3e-5, 4e-5, 5e-5, 6e-5}, {1, 2, 3, 4, 5, 6}, "A,B"},
      {"LT100000,100000,1,1,DOT10-10", 4, {1.0, 1.0, 1e-5, 1e-5}, {100000, 100000, 1, 1}, "DOT10-10"},
      // Beyond the int range the slot keeps what it held.
      {"SZ40000000,-32768000", 2, {400.0, -327.68}, {77, 77}, ""},
      {"SZ32766999,-32767999", 2, {327.66999, -327.67999}, {32766999, -32767999}, ""},
      // A decimal point ends a number; too few numbers leave zeros and the ints.
      {"EM12.5", 4, {12e-5, 5e-5, 0, 0}, {12, 5, 77, 77}, ""},
      {"DL-150000,0,0,0,0", 5, {-1.5, 0, 0, 0, 0}, {-150000, 0, 0, 0, 0}, ""},
      // The text starts after the separator that ended the last number.
      {"LY0,13,7,1,", 4, {0, 13e-5, 7e-5, 1e-5}, {0, 13, 7, 1}, ""},
      {"LY0,13,7,1", 4, {0, 13e-5, 7e-5, 1e-5}, {0, 13, 7, 1}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    // The ints are preset to 77 so that slots the parser leaves alone can be told from slots it
    // wrote; the text starts as "old" to show it is replaced.
    double values[8];
    int ints[8];
    for (int& i : ints) i = 77;
    std::string text = "old";
    const int length = ParsePlotRecord(c.record, c.n, values, ints, text, RawScale::TimesHundredThousandth);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(length, static_cast<int>(text.size()));
    // Only the first n slots are compared, and the arrays are sized to hold the largest n in the
    // table.
    for (int i = 0; i < c.n; ++i) {
      EXPECT_DOUBLE_EQ(values[i], c.values[i]) << i;
      EXPECT_EQ(ints[i], c.ints[i]) << i;
    }
  }
}

TEST(ParsePlotRecord, ShortRecordLeavesOutputsAlone) {
  double values[2] = {5, 6};
  int ints[2] = {7, 8};
  std::string text = "keep";
  // A record no longer than its key gives -1 before any output is written.
  EXPECT_EQ(ParsePlotRecord("SC", 2, values, ints, text, RawScale::TimesHundredThousandth), -1);
  EXPECT_EQ(values[0], 5);
  EXPECT_EQ(ints[1], 8);
  EXPECT_EQ(text, "keep");
}

TEST(ParsePlotRecord, TwoScalingsDifferOnlyInTheLastBit) {
  double times[1], divided[1];
  int ints[1];
  std::string text;
  ParsePlotRecord("SZ123457", 1, times, ints, text, RawScale::TimesHundredThousandth);
  ParsePlotRecord("SZ123457", 1, divided, ints, text, RawScale::DividedByHundredThousand);
  // 0.00001 has no exact binary form, so multiplying by it and dividing by 100000 may differ in
  // the last bit; each result is checked exactly and the two only nearly.
  EXPECT_EQ(times[0], 123457 * 0.00001);
  EXPECT_EQ(divided[0], 123457 / 100000.0);
  EXPECT_NEAR(times[0], divided[0], 1e-15);
}

TEST(ReadPlotRecord, KnowsTheKeysAndSkipsTheTitle) {
  PlotRecord r;
  // A title line and a bare key both give false, so the caller can skip such lines.
  EXPECT_FALSE(ReadPlotRecord("Harbour plan", RawScale::TimesHundredThousandth, r));
  EXPECT_FALSE(ReadPlotRecord("DL", RawScale::TimesHundredThousandth, r));
  ASSERT_TRUE(ReadPlotRecord("AH0,0,100000,0,20000,10000,25,4", RawScale::TimesHundredThousandth, r));
  EXPECT_EQ(r.key, "AH");
  EXPECT_EQ(r.ints[6], 25);
  EXPECT_EQ(r.ints[7], 4);
  // values[4] is 20000 × 0.00001.
  EXPECT_DOUBLE_EQ(r.values[4], 0.2);
}

TEST(ReadTerminatedLine, AcceptsCrLfAndLfButNotAnOpenLastLine) {
  // The last line lacks a line end, so it is refused even though it holds a whole record.
  std::istringstream in("title\r\nSC1,0,0,0\nEM0,0,1,1");
  std::string line;
  ASSERT_TRUE(ReadTerminatedLine(in, line));
  EXPECT_EQ(line, "title");
  ASSERT_TRUE(ReadTerminatedLine(in, line));
  EXPECT_EQ(line, "SC1,0,0,0");
  EXPECT_FALSE(ReadTerminatedLine(in, line));
}

// A number of 309 digits became inf and went into every drawing; a plot file
// without line ends (/dev/zero) was read into memory without end.
TEST(PlotFileError, NumbersBeyondADoubleAndEndlessLinesAreRefused) {
  PlotRecord r;
  // 309 nines lie above the largest double (about 1.8e308), while 300 nines still fit.
  EXPECT_THROW(ReadPlotRecord("DL0,0," + std::string(309, '9') + ",1,0", RawScale::TimesHundredThousandth, r),
               PlotFileError);
  EXPECT_TRUE(ReadPlotRecord("DL0,0," + std::string(300, '9') + ",1,0", RawScale::TimesHundredThousandth, r));
  // One byte over kMaxPlotLine throws; exactly kMaxPlotLine is returned whole.
  std::istringstream endless(std::string(kMaxPlotLine + 1, '\0') + "\n");
  std::string line;
  EXPECT_THROW(ReadTerminatedLine(endless, line), PlotFileError);
  std::istringstream longest(std::string(kMaxPlotLine, 'x') + "\n");
  EXPECT_TRUE(ReadTerminatedLine(longest, line));
  EXPECT_EQ(line.size(), kMaxPlotLine);
}

TEST(ToFullWidth, Table) {
  struct Case {
    std::string in;
    std::string out;
  };
  // Every input byte becomes one double-byte character, so each output is twice as long as its
  // input.
  const Case cases[] = {
      {"a b", Sj("ａ　ｂ")},
      {"\\", Sj("￥")},
      {"~|-", Sj("～｜－")},
      {"\x05", "**"},
      {"\x1c\x1f", Sj("→↓")},
      {"\x60\x7f", Sj("　　")},
      {"\x80", "//"},
      {"\xfd", "//"},
      {"\xa0\xb1\xdf", Sj("　ア゜")},
      {"09AZ", Sj("０９ＡＺ")},
  };
  for (const Case& c : cases) EXPECT_EQ(ToFullWidth(c.in), c.out) << c.in;
}

// Cuts every run off `text`, returning "kind:run" items in UTF-8.
std::vector<std::string> Runs(std::string text) {
  std::vector<std::string> out;
  std::string run;
  // The guard stops the loop after 20 calls in case a run is never empty; the first empty run is
  // recorded and then ends the loop.
  for (int guard = 0; guard < 20; ++guard) {
    const int kind = SplitTextRuns(text, run);
    out.push_back(std::to_string(kind) + ":" + ToUtf8(Cp932String::FromBytes(run)));
    if (run.empty()) break;
  }
  return out;
}

TEST(SplitTextRuns, Table) {
  using V = std::vector<std::string>;
  struct Case {
    std::string text;
    V runs;
  };
  const Case cases[] = {
      {"H\\U2O", V{"1:Ｈ", "3:２", "1:Ｏ", "0:"}},
      {"\\U2\\u3", V{"3:２３", "0:"}},
      {"\\U2\\D3", V{"3:２", "4:３", "0:"}},
      {"a\\b", V{"1:ａ￥ｂ", "0:"}},
      {Sj("波高") + "m" + Sj("比"), V{"2:波高", "1:ｍ", "2:比", "0:"}},
      {"\\d" + Sj("水"), V{"4:水", "0:"}},
      // An escape at the end stays in the text and gives an empty run.
      {"x\\U", V{"1:ｘ", "3:"}},
      {"", V{"0:"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Runs(c.text), c.runs) << c.text;
}

TEST(SplitTextRuns, LoneLeadByteAtTheEndStaysInsideTheText) {
  std::string text = "a\x82";
  std::string run;
  EXPECT_EQ(SplitTextRuns(text, run), kRunSingle);
  // The lone lead byte becomes the "//" mark and is consumed, so nothing is left in the text.
  EXPECT_EQ(run, Sj("ａ") + "//");
  EXPECT_TRUE(text.empty());
}

TEST(SplitQrdTextRun, KeepsSwitchesInsideDoubleByteRuns) {
  struct Case {
    std::string text;
    int result;
    std::string run;
    int cells, units;
    std::string rest;
  };
  // Here a switch stays inside the run and covers one character, after which \M follows. A
  // double-byte character ends a single-byte run and stays in the text.
  const Case cases[] = {
      {Sj("波") + "\\U" + Sj("高比"), 2, Sj("波") + "\\U" + Sj("高") + "\\M" + Sj("比"), 5, 5, ""},
      {"\\u2" + Sj("波"), 3, "\\u" + Sj("２") + "\\M" + Sj("波"), 3, 4, ""},
      {"Hm" + Sj("波"), 1, Sj("Ｈｍ"), 2, 2, Sj("波")},
      {Sj("波") + "\\U2\\D3", 2, Sj("波") + "\\U" + Sj("２"), 3, 3, "\\D3"},
      {"", 0, "", 0, 0, ""},
  };
  for (const Case& c : cases) {
    std::string text = c.text, run;
    int cells = 0, units = 0;
    EXPECT_EQ(SplitQrdTextRun(text, run, cells, units), c.result);
    EXPECT_EQ(run, c.run);
    EXPECT_EQ(cells, c.cells);
    EXPECT_EQ(units, c.units);
    EXPECT_EQ(text, c.rest);
  }
}

TEST(TruncateAtCharBoundary, NeverCutsACharacter) {
  const std::string name = "ab" + Sj("波高");
  // A cut at 3 would split the two bytes of the first double-byte character, so only "ab" is kept;
  // 63 is more than the name's length.
  EXPECT_EQ(TruncateAtCharBoundary(name, 3), "ab");
  EXPECT_EQ(TruncateAtCharBoundary(name, 4), "ab" + Sj("波"));
  EXPECT_EQ(TruncateAtCharBoundary(name, 63), name);
}

// A plot file opens only as a regular file of a drawing's size, found in any
// case. The reader looked at the name and opened it afterwards, and took a file
// of any size.
TEST(OpenPlotFile, OnlyARegularFileOfADrawingsSizeOpens) {
  testing::ScratchDir scratch;
  const std::filesystem::path dir = scratch.path();
  // The file is written in upper case and looked up in lower case, which shows that the lookup
  // ignores case.
  testing::WriteBytes(dir / "PDATA000.PLT", "title\r\nSC100000,0,0,0\r\n");
  std::filesystem::create_directory(dir / "folder.plt");
  ASSERT_EQ(::mkfifo((dir / "pipe.plt").c_str(), 0600), 0);
  std::ofstream(dir / "huge.plt").close();
  // One byte over 1 GiB, made sparse so that the test takes no disk space.
  std::filesystem::resize_file(dir / "huge.plt", (std::uintmax_t{1} << 30) + 1);  // sparse
  struct Case {
    const char* name;
    bool opens;
  } cases[] = {{"pdata000.plt", true}, {"folder.plt", false}, {"pipe.plt", false},
               {"huge.plt", false},    {"missing.plt", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ifstream plot;
    EXPECT_EQ(OpenPlotFile(dir / c.name, plot), c.opens);
    // A refused file also leaves the stream closed.
    EXPECT_EQ(plot.is_open(), c.opens);
    if (c.opens) {
      std::string line;
      EXPECT_TRUE(ReadTerminatedLine(plot, line));
      EXPECT_EQ(line, "title");
    }
  }
}

}  // namespace
}  // namespace brel::conv
