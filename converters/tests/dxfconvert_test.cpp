#include "converters/dxfconvert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>

#include "converters/dxfversions.h"
#include "converters/plotrecord.h"
#include "converters/tests/testsupport.h"
#include "testsupport/small_disk.h"
#include "testsupport/test_data.h"
#include "platform/process.h"
#include "platform/ui.h"

namespace brel::conv {
namespace {

namespace fs = std::filesystem;
using namespace brel::conv::testing;

// The count of errors ezdxf's audit finds in a DXF file (-1 when it cannot read it).
int AuditErrors(const fs::path& dxf) {
  const std::string command = "/usr/bin/python3 -c \"import ezdxf; d=ezdxf.readfile('" + dxf.string() +
                              "'); a=d.audit(); print(len(a.errors))\" 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  char buffer[256] = {};
  std::string output;
  while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
  const int status = pclose(pipe);
  if (status != 0) {
    ADD_FAILURE() << output;
    return -1;
  }
  return std::atoi(output.c_str());
}

// The groups of a DXF text file as (code, value) pairs.
std::vector<std::pair<int, std::string>> Groups(const std::string& dxf) {
  std::vector<std::pair<int, std::string>> groups;
  std::istringstream in(dxf);
  std::string code, value;
  while (std::getline(in, code) && std::getline(in, value)) {
    if (!value.empty() && value.back() == '\r') value.pop_back();
    groups.emplace_back(std::stoi(code), value);
  }
  return groups;
}

// The handle (group 5) of the first object of kind `kind` whose name (group 2)
// is `name`, or of the first entity in ENTITIES when `name` is empty.
std::string HandleOf(const std::string& dxf, const std::string& kind, const std::string& name) {
  const auto g = Groups(dxf);
  bool inEntities = false;
  for (std::size_t k = 0; k < g.size(); ++k) {
    if (g[k].first == 2 && g[k].second == "ENTITIES") inEntities = true;
    if (g[k].first != 0 || g[k].second != kind) continue;
    if (name.empty() && !inEntities) continue;
    std::string handle, found;
    for (std::size_t m = k + 1; m < g.size() && g[m].first != 0; ++m) {
      if (g[m].first == 5 && handle.empty()) handle = g[m].second;
      if (g[m].first == 2 && found.empty()) found = g[m].second;
    }
    if (name.empty() || found == name) return handle;
  }
  return "";
}

using WriterFactory = std::unique_ptr<DxfWriter> (*)();

struct GoldenCase {
  const char* plot;
  WriterFactory factory;
  const char* golden;
};

// Hand-written plot files (every record kind, CR LF and LF line ends) converted
// to DXF files that were reviewed group by group.
TEST(DxfGolden, PlotFilesConvertToTheReviewedFiles) {
  const GoldenCase cases[] = {
      {"harbour.plt", MakeDxfAc1015Writer, "harbour_ac1015.dxf"},
      {"harbour.plt", MakeDxfAc1009Writer, "harbour_ac1009.dxf"},
      {"small.plt", MakeDxfAc1015Writer, "small_ac1015.dxf"},
      {"small.plt", MakeDxfAc1009Writer, "small_ac1009.dxf"},
  };
  ScratchDir scratch;
  ScriptedUi ui;
  for (const GoldenCase& c : cases) {
    SCOPED_TRACE(c.golden);
    WriteBytes("dxf_conv.tmp", "25.000000\r\n10.000000\r\n" + (DataDir() / c.plot).string() + "\r\nout.dxf\r\n");
    ASSERT_EQ(ConvertPlotsToDxf(c.factory), 0);
    const std::string written = ReadBytes("out.dxf");
    if (brel::testing::RegenerateGolden()) WriteBytes(DataDir() / c.golden, written);
    EXPECT_EQ(written, ReadBytes(DataDir() / c.golden));
    EXPECT_EQ(AuditErrors(scratch.path() / "out.dxf"), 0);
  }
  EXPECT_TRUE(ui.messages().empty());
}

TEST(DxfAc1015, HandlePlanForTheUsualLineTypesAndLayers) {
  // 4 line types and 21 layers: K = 26.
  const std::string dxf = ReadBytes(DataDir() / "harbour_ac1015.dxf");
  EXPECT_EQ(HandleOf(dxf, "LAYER", "0"), "17");
  EXPECT_EQ(HandleOf(dxf, "LAYER", "1"), "18");
  EXPECT_EQ(HandleOf(dxf, "LTYPE", "DOT"), "13");
  EXPECT_EQ(HandleOf(dxf, "VPORT", "*ACTIVE"), "2D");
  EXPECT_EQ(HandleOf(dxf, "DICTIONARY", ""), "31");  // the root dictionary
  EXPECT_EQ(HandleOf(dxf, "LINE", ""), "3B");
  // No LT or LY records: K = 1, layer "0" is 13 and the first entity 22.
  const std::string small = ReadBytes(DataDir() / "small_ac1015.dxf");
  EXPECT_EQ(HandleOf(small, "LAYER", "0"), "13");
  EXPECT_EQ(HandleOf(small, "LINE", ""), "22");
}

// $HANDSEED is the first handle after every handle the first pass counted, and
// no handle is given twice.
TEST(DxfAc1015, HandlesAreUniqueAndBelowTheSeed) {
  for (const char* name : {"harbour_ac1015.dxf", "small_ac1015.dxf"}) {
    const auto g = Groups(ReadBytes(DataDir() / name));
    unsigned seed = 0;
    std::set<unsigned> handles;
    for (std::size_t k = 0; k + 1 < g.size(); ++k) {
      if (g[k].first == 9 && g[k].second == "$HANDSEED") {
        seed = std::stoul(g[++k].second, nullptr, 16);
      } else if (g[k].first == 5 || g[k].first == 105) {
        EXPECT_TRUE(handles.insert(std::stoul(g[k].second, nullptr, 16)).second) << name << " " << g[k].second;
      }
    }
    ASSERT_FALSE(handles.empty());
    EXPECT_LT(*handles.rbegin(), seed) << name;
  }
}

TEST(DxfAc1009, HasNoHandlesOrSubclassMarkers) {
  for (const char* name : {"harbour_ac1009.dxf", "small_ac1009.dxf"}) {
    for (const auto& [code, value] : Groups(ReadBytes(DataDir() / name))) {
      EXPECT_TRUE(code != 5 && code != 100 && code != 105 && code != 330 && code != 360) << name << " " << code;
    }
  }
}

// Without the code page in its header a reader on a system of another code
// page took the Shift-JIS texts for its own and showed them garbled.
TEST(DxfAc1009, TextsReadBackAsJapaneseWhereverTheFileIsRead) {
  ScratchDir scratch;
  ScriptedUi ui;
  WriteBytes("dxf_conv.tmp", "25.000000\r\n10.000000\r\n" + (DataDir() / "harbour.plt").string() + "\r\nout.dxf\r\n");
  ASSERT_EQ(ConvertPlotsToDxf(MakeDxfAc1009Writer), 0);
  const std::string command = "PYTHONIOENCODING=utf-8 /usr/bin/python3 -c \"import ezdxf; d=ezdxf.readfile('" +
                              (scratch.path() / "out.dxf").string() +
                              "'); print(d.encoding); [print(e.dxf.text) for e in d.modelspace().query('TEXT')]\" 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::vector<std::string> lines;
  char buffer[512] = {};
  while (fgets(buffer, sizeof buffer, pipe)) lines.emplace_back(buffer, std::strcspn(buffer, "\n"));
  ASSERT_EQ(pclose(pipe), 0) << (lines.empty() ? "" : lines.back());
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "cp932");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "波高"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Ｈ"), lines.end());
}

int CountOf(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

// The entities one call of `draw` writes, as text.
template <typename Draw>
std::string Entities(WriterFactory factory, Draw draw) {
  std::ostringstream out;
  const std::unique_ptr<DxfWriter> writer = factory();
  writer->Begin(out, DxfCounts{});
  draw(*writer);
  return out.str();
}

TEST(DxfAc1009, EllipsesBecomePolylines) {
  struct Case {
    double rx, ry, start, end;
    int vertices;
    bool closed;
  };
  const Case cases[] = {
      {10, 5, 0, 360, 628, true},   // trunc(10 x 2 pi x 10)
      {0.1, 0.05, 0, 360, 8, true},  // never fewer than 8 segments
      {2, 1, 0, 90, 32, false},     // 31 segments, both ends
      {2, 1, 300, 60, 42, false},   // through 0 degrees: a sweep of 120, 41 segments
      {1, 2, 0, 360, 125, true},    // the longer axis sets the count
      // A 30 m ellipse used to take 43 s and 127 MB; a larger one overflowed the count.
      {30000, 20000, 0, 360, kMaxEllipseSegments, true},
      {1e300, 1, 0, 90, kMaxEllipseSegments + 1, false},
  };
  for (const Case& c : cases) {
    const std::string dxf =
        Entities(MakeDxfAc1009Writer, [&](DxfWriter& w) { w.Ellipse(0, 0, c.rx, c.ry, 0, c.start, c.end, 0); });
    EXPECT_EQ(CountOf(dxf, "\r\nVERTEX\r\n"), c.vertices) << c.rx << " " << c.start;
    EXPECT_EQ(CountOf(dxf, " 70\r\n     1\r\n"), c.closed ? 1 : 0);
    EXPECT_EQ(CountOf(dxf, "\r\nSEQEND\r\n"), 1);
  }
  // The sweep of 300 to 60 starts at 300 degrees and ends at 60.
  const std::string arc = Entities(MakeDxfAc1009Writer, [](DxfWriter& w) { w.Ellipse(0, 0, 2, 1, 0, 300, 60, 0); });
  EXPECT_NE(arc.find(" 10\r\n1.000000\r\n 20\r\n-0.866025\r\n"), std::string::npos);
  EXPECT_NE(arc.find(" 10\r\n1.000000\r\n 20\r\n0.866025\r\n 30\r\n0.0\r\n  0\r\nSEQEND"), std::string::npos);
}

// An ellipse taller than wide, or without width, used to give a ratio above 1
// or a division by zero.
TEST(DxfAc1015, EllipseAxesAreExchangedWhenTheSecondIsLonger) {
  const std::string tall =
      Entities(MakeDxfAc1015Writer, [](DxfWriter& w) { w.Ellipse(0, 0, 0, 4, 0, 0, 360, 0); });
  EXPECT_NE(tall.find(" 11\r\n0.000000\r\n 21\r\n4.000000\r\n"), std::string::npos) << tall;
  EXPECT_NE(tall.find(" 40\r\n0.000001\r\n 41\r\n-1.570796\r\n 42\r\n4.712389\r\n"), std::string::npos);
  EXPECT_TRUE(Entities(MakeDxfAc1015Writer, [](DxfWriter& w) { w.Ellipse(0, 0, 0, 0, 0, 0, 360, 0); }).empty());
}

// Converts `plot` (bytes) with the given hand-over tail; returns the exit code.
int ConvertWith(const std::string& handOver, WriterFactory factory = MakeDxfAc1015Writer) {
  WriteBytes("dxf_conv.tmp", handOver);
  return ConvertPlotsToDxf(factory);
}

const char kPlot[] = "title\nSC1,0,0,0\nEM0,0,100000,100000\nSZ100000,100000\nDL0,0,100000,100000,0\n";

// Used to write into a DXF file that was never opened.
TEST(DxfConversion, RecordsBeforeEmAreSkippedAndAFileWithoutEmIsReported) {
  ScratchDir scratch;
  ScriptedUi ui;
  WriteBytes("early.plt", "title\nDL0,0,1,1,0\nLL0,0,0,0,0\nSC1,0,0,0\nEM0,0,100000,100000\nSZ100000,100000\n");
  WriteBytes("noem.plt", "title\nSC1,0,0,0\nSZ100000,100000\nDL0,0,100000,100000,0\n");
  WriteBytes("good.plt", kPlot);
  // The drawing that could not be made makes the exit code a failure; the others are made.
  EXPECT_EQ(ConvertWith("0\n0\nearly.plt\nearly.dxf\nnoem.plt\nnoem.dxf\ngood.plt\ngood.dxf\n"), -1);
  EXPECT_EQ(AuditErrors(scratch.path() / "early.dxf"), 0);
  EXPECT_EQ(ReadBytes("early.dxf").find("\r\nLINE\r\n"), std::string::npos);
  EXPECT_EQ(ReadBytes("early.dxf").find("\r\nPOLYLINE\r\n"), std::string::npos);
  EXPECT_FALSE(fs::exists("noem.dxf"));
  EXPECT_EQ(AuditErrors(scratch.path() / "good.dxf"), 0);
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages()[0].text, "no EM record in noem.plt");
  EXPECT_EQ(ui.messages()[0].caption, "error");
}

// Names went into 64-byte tables without a bound.
TEST(DxfConversion, LongNamesAreCutAtACharacterBoundary) {
  ScratchDir scratch;
  ScriptedUi ui;
  const std::string name = std::string(62, 'n') + "\x94\x67" + "tail";  // a double-byte character at bytes 63-64
  WriteBytes("p.plt", "t\nEM0,0,1,1\nSZ100000,100000\nLT100000,100000,1,1," + name + "\nLY1,0,7,1," + name +
                          "\nDL0,0,100000,100000,1\n");
  EXPECT_EQ(ConvertWith("0\n0\np.plt\np.dxf\n"), 0);
  const std::string dxf = ReadBytes("p.dxf");
  EXPECT_EQ(CountOf(dxf, "\r\n" + std::string(62, 'n') + "\r\n"), 4);  // line type, layer, its type, the line
  EXPECT_EQ(dxf.find("\x94"), std::string::npos);
  EXPECT_EQ(AuditErrors(scratch.path() / "p.dxf"), 0);
}

// Used to reuse the previous DXF path for a plot path without its partner.
TEST(DxfConversion, APlotPathWithoutDxfPathEndsTheList) {
  ScratchDir scratch;
  ScriptedUi ui;
  WriteBytes("a.plt", kPlot);
  EXPECT_EQ(ConvertWith("0\n0\na.plt\na.dxf\na.plt\n"), 0);
  EXPECT_TRUE(fs::exists("a.dxf"));
  EXPECT_EQ(EntryCount("."), 3);
  EXPECT_TRUE(ui.messages().empty());
}

TEST(DxfConversion, MissingFilesAndUnwritableOutput) {
  ScratchDir scratch;
  ScriptedUi ui;
  WriteBytes("a.plt", kPlot);
  // A missing plot file is reported, the next pair converted (found without
  // regard to case) and the exit code says not all went well.
  EXPECT_EQ(ConvertWith("1.5\n-2\nmissing.plt\nm.dxf\nA.PLT\na.dxf\n"), -1);
  EXPECT_EQ(AuditErrors(scratch.path() / "a.dxf"), 0);
  EXPECT_NE(ReadBytes("a.dxf").find(" 10\r\n1.500000\r\n 20\r\n-2.000000\r\n"), std::string::npos);
  // A DXF file that cannot be created stops the conversion.
  EXPECT_EQ(ConvertWith("0\n0\na.plt\nno/such/dir/x.dxf\na.plt\nb.dxf\n"), -1);
  EXPECT_FALSE(fs::exists("b.dxf"));
  ASSERT_EQ(ui.messages().size(), 2u);
  EXPECT_EQ(ui.messages()[0].text, "error not found missing.plt");
  EXPECT_EQ(ui.messages()[1].text, "can not open no/such/dir/x.dxf");
  // The hand-over file found in any case; without it, or without its offsets, -1.
  fs::rename("dxf_conv.tmp", "DXF_CONV.TMP");
  WriteBytes("DXF_CONV.TMP", "0\n0\na.plt\nc.dxf\n");
  EXPECT_EQ(ConvertPlotsToDxf(MakeDxfAc1009Writer), 0);
  EXPECT_EQ(AuditErrors(scratch.path() / "c.dxf"), 0);
  WriteBytes("DXF_CONV.TMP", "0\n");
  EXPECT_EQ(ConvertPlotsToDxf(MakeDxfAc1009Writer), -1);
  fs::remove("DXF_CONV.TMP");
  EXPECT_EQ(ConvertPlotsToDxf(MakeDxfAc1009Writer), -1);
  ASSERT_EQ(ui.messages().size(), 4u);
  EXPECT_EQ(ui.messages()[2].text, "no offsets in dxf_conv.tmp");
  EXPECT_EQ(ui.messages()[3].text, "error not found dxf_conv.tmp");
}

// Plot files the converters used to turn into a drawing holding "inf" (a number of
// 309 digits), to read without end (/dev/zero) or to convert into an empty
// drawing (a directory), and a hand-over file naming no pair: each is reported and
// the exit code is a failure; no drawing is left behind.
TEST(DxfConversion, UnusablePlotFilesAreReportedAndFail) {
  struct Case {
    const char* name;
    std::string handOver, message;
  };
  const std::string hugeNumber(309, '9');
  const Case cases[] = {
      {"a number no double holds", "0\n0\nhuge.plt\nout.dxf\n", "プロットファイルの数値が大きすぎます。 huge.plt"},
      {"no regular file", "0\n0\n/dev/zero\nout.dxf\n", "error not found /dev/zero"},
      {"directory", "0\n0\nfolder\nout.dxf\n", "error not found folder"},
      {"offsets only", "0\n0\n", "no plot file in dxf_conv.tmp"},
  };
  for (WriterFactory factory : {MakeDxfAc1009Writer, MakeDxfAc1015Writer}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      ScratchDir scratch;
      ScriptedUi ui;
      WriteBytes("huge.plt", std::string(kPlot) + "DL0,0," + hugeNumber + ",100000,0\n");
      WriteBytes("good.plt", kPlot);
      fs::create_directory("folder");
      EXPECT_EQ(ConvertWith(c.handOver, factory), -1);
      EXPECT_FALSE(fs::exists("out.dxf"));
      ASSERT_EQ(ui.messages().size(), 1u);
      EXPECT_EQ(ui.messages()[0].text, c.message);
    }
  }
}

TEST(DxfGroups, ANonFiniteRealIsNeverWritten) {
  std::ostringstream out;
  DxfGroups groups(out);
  EXPECT_THROW(groups.Real(10, std::nan("")), PlotFileError);
  EXPECT_THROW(groups.Point(1.0, -INFINITY), PlotFileError);
  EXPECT_EQ(out.str(), " 10\r\n1.000000\r\n");
}

// A full disk used to leave a cut DXF file behind with exit code 0.
TEST(DxfPrograms, ExitCodesAndAFullDisk) {
  ScratchDir scratch;
  const std::string handOver = "0\n0\n" + (DataDir() / "harbour.plt").string() + "\r\nout.dxf\r\n";
  WriteBytes("dxf_conv.tmp", handOver);
  brel::testing::SmallDisks disks;
  for (const char* program : {DXF_R15_PROGRAM, DXF_R12_PROGRAM}) {
    SCOPED_TRACE(program);
    // A disk with room for the hand-over file and 4 KiB more.
    disks.Run(scratch.path(), 8192, [&] {
      fs::current_path(scratch.path());
      WriteBytes("dxf_conv.tmp", handOver);
      EXPECT_EQ(StartProgram({program}, scratch.path(), true).exitCode, 255);
      EXPECT_EQ(EntryCount("."), 1) << "the hand-over file alone";
    });
    EXPECT_EQ(StartProgram({program}, scratch.path(), true).exitCode, 0);
    EXPECT_TRUE(fs::exists("out.dxf"));
    fs::remove("out.dxf");
  }
  fs::remove("dxf_conv.tmp");
  EXPECT_EQ(StartProgram({DXF_R15_PROGRAM}, scratch.path(), true).exitCode, 255);
  if (!disks.Skipped().empty()) GTEST_SKIP() << "the runs on a full disk: " << disks.Skipped();
}

}  // namespace
}  // namespace brel::conv
