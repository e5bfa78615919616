#include "converters/qrdmake.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "converters/tests/testsupport.h"
#include "testsupport/small_disk.h"
#include "testsupport/test_data.h"
#include "platform/numbers.h"
#include "platform/process.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "qrdwriter/tools/qrddump.h"

namespace brel::conv {
namespace {

namespace fs = std::filesystem;
using namespace brel::conv::testing;

// 2023-11-14 in UTC, so the file's date does not follow the clock.
class FixedDate {
 public:
  FixedDate() { setenv("SOURCE_DATE_EPOCH", "1700000000", 1); }
  ~FixedDate() { unsetenv("SOURCE_DATE_EPOCH"); }
};

std::string Dump(const fs::path& qrd) { return qrddump::DumpQrd(ReadBytes(qrd)); }

// A size of the process from /proc/self/status in kB: "VmHWM:" its peak
// resident size, "VmRSS:" its resident size now.
long StatusKb(const std::string& field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(field.size()));
  return 0;
}

// Two sheets (one plot file of the hand-over list missing) in one drawing whose
// dump was reviewed element by element.
TEST(QrdMakeGolden, TwoSheetsAndAMissingPlotFile) {
  ScratchDir scratch;
  ScriptedUi ui;
  FixedDate date;
  WriteBytes("qrd_conv.tmp", "25.000000\r\n10.000000\r\nout.qrd\r\n" + (DataDir() / "harbour.plt").string() +
                                 "\r\nmissing.plt\r\n" + (DataDir() / "small.plt").string() + "\r\n");
  ASSERT_EQ(ConvertPlotsToQrd(), 0);
  const std::string bytes = ReadBytes("out.qrd");
  const std::string dump = qrddump::DumpQrd(bytes);
  if (brel::testing::RegenerateGolden()) {
    WriteBytes(DataDir() / "two_sheets.qrd", bytes);
    WriteBytes(DataDir() / "two_sheets.qrd.txt", dump);
  }
  EXPECT_EQ(dump, ReadBytes(DataDir() / "two_sheets.qrd.txt"));
  EXPECT_TRUE(bytes == ReadBytes(DataDir() / "two_sheets.qrd"));
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages()[0].text, "missing.pltﾌｧｲﾙが見付かりません。");
  EXPECT_EQ(ui.messages()[0].caption, "ERROR");
}

// The dump lines of the elements of a one-sheet drawing of `records`.
std::string ConvertRecords(const std::string& plot) {
  WriteBytes("p.plt", plot);
  WriteBytes("qrd_conv.tmp", "0\n0\nout.qrd\np.plt\n");
  EXPECT_EQ(ConvertPlotsToQrd(), 0);
  return Dump("out.qrd");
}

TEST(QrdMake, SheetTitlesAndLayers) {
  ScratchDir scratch;
  FixedDate date;
  // A title is cut to 40 bytes without cutting a character.
  const std::string title = ToCp932("あいうえおかきくけこさしすせそたちつてと").bytes() + "xyz";
  const std::string dump = ConvertRecords(title + "\nSC200,0,0,0\nLT100000,100000,3,1,CHAIN\n"
                                          "LY1,35,3,1," + std::string(70, 'n') + "\nLY5,17,8,2,B\n");
  EXPECT_NE(dump.find("sheet 1 \"あいうえおかきくけこさしすせそたちつてと\""), std::string::npos) << dump;
  // Layer names keep 64 bytes; line types and widths by their maps.
  EXPECT_NE(dump.find(std::string(64, 'n') + "\""), std::string::npos);
  EXPECT_EQ(dump.find(std::string(65, 'n')), std::string::npos);
}

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

const char kHead[] = "t\nSC1,0,0,0\nEM0,0,100000,100000\nSZ100000,100000\n";

// The format counts a polyline's points in a short; a longer polyline used to
// be refused by the library (and the refusal went unseen).
TEST(QrdMake, LongPolylineGoesOutInPiecesSharingTheirEnds) {
  ScratchDir scratch;
  std::string plot = kHead;
  for (int k = 0; k < 40000; ++k) plot += Format("LL%d,0,%d,0,1\n", k * 1000, k == 0 ? 0 : k == 39999 ? 2 : 1);
  const std::string dump = ConvertRecords(plot);
  EXPECT_EQ(Count(dump, "Polyline"), 2);
  EXPECT_EQ(Count(dump, "    point ("), 40001);  // the shared end point twice
  EXPECT_EQ(Count(dump, "point (327.66, 0, 0)"), 2);
}

// An ellipse without extent used to be handed to the library, which refuses it.
TEST(QrdMake, EllipseWithoutExtentIsLeftOut) {
  ScratchDir scratch;
  const std::string dump = ConvertRecords(std::string(kHead) + "EL0,0,0,0,0,0,36000000,0\nEL0,0,0,100000,0,0,9000000,0\n");
  EXPECT_EQ(Count(dump, "Ellipse"), 0);
  EXPECT_EQ(Count(dump, "EllArc"), 1);
}

// End records one after another used to add to the points of the last polyline
// and write all of them again (4,000 such records: 110 s, 657 MB); a polyline
// starting with pen 1 after a finished one took over its points.
TEST(QrdMake, AFinishedPolylineLeavesNoPointsBehind) {
  ScratchDir scratch;
  const std::string dump = ConvertRecords(std::string(kHead) +
                                          "LL0,0,0,0,1\nLL100000,0,2,0,1\nLL200000,0,2,0,1\nLL300000,0,2,0,1\n"
                                          "LL500000,0,1,0,1\nLL600000,0,2,0,1\n");
  EXPECT_EQ(Count(dump, "Polyline"), 2) << dump;
  EXPECT_EQ(Count(dump, "    point ("), 4);
  EXPECT_EQ(Count(dump, "point (5, 0, 0)"), 1);
}

// Layer -1 ends the QRD layer table (65535 is -1 as a short): QrdMake wrote it
// and exited 0 with an unreadable drawing. A refused write also left the old
// drawing replaced by a cut one.
TEST(QrdMakeProgram, LayersOutsideTheFormatAreRefusedAndTheOldDrawingStays) {
  const char* plots[] = {
      "LY1,35,3,-1,A\n",
      "LY1,35,3,65535,A\n",
      "DL0,0,100000,100000,65535\n",
      "LL0,0,0,0,-1\nLL100000,0,2,0,-1\n",
  };
  for (const char* records : plots) {
    SCOPED_TRACE(records);
    ScratchDir scratch;
    ScriptedUi ui;
    WriteBytes("out.qrd", "the old drawing");
    WriteBytes("p.plt", std::string(kHead) + records + "DL0,0,100000,100000,1\n");
    WriteBytes("qrd_conv.tmp", "0\n0\nout.qrd\np.plt\n");
    EXPECT_EQ(ConvertPlotsToQrd(), 1);
    EXPECT_EQ(ReadBytes("out.qrd"), "the old drawing");
    EXPECT_EQ(EntryCount("."), 3);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, "QRDファイルが書き込めません。");
  }
}

// A number of 309 digits went into the drawing as "inf" with exit code 0; a
// directory for a plot file gave an empty drawing; /dev/zero was read without end.
TEST(QrdMakeProgram, UnusablePlotFilesAreReportedAndTheOldDrawingStays) {
  struct Case {
    const char* name;
    std::string plotPath, message;
  };
  const Case cases[] = {
      {"a number no double holds", "huge.plt", "プロットファイルの数値が大きすぎます。"},
      {"no regular file", "/dev/zero", "/dev/zeroﾌｧｲﾙが見付かりません。"},
      {"directory", "folder", "folderﾌｧｲﾙが見付かりません。"},
      {"offsets only", "", "QRD_CONV: no plot file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir scratch;
    ScriptedUi ui;
    WriteBytes("out.qrd", "the old drawing");
    WriteBytes("huge.plt", std::string(kHead) + "DL0,0," + std::string(309, '9') + ",100000,1\n");
    fs::create_directory("folder");
    WriteBytes("qrd_conv.tmp", "0\n0\nout.qrd\n" + (c.plotPath.empty() ? "" : c.plotPath + "\n"));
    EXPECT_EQ(ConvertPlotsToQrd(), 1);
    EXPECT_EQ(ReadBytes("out.qrd"), "the old drawing");
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, c.message);
  }
}

// The sheet title was read by a line reader without a limit: a plot file of
// one 2 GB line took 4 GB of memory before the converter got to the line limit
// of the drawing pass. The title is read within the same limit now.
TEST(QrdMakeProgram, AnEndlessFirstLineIsRefusedWithinTheLineLimit) {
  ScratchDir scratch;
  ScriptedUi ui;
  WriteBytes("out.qrd", "the old drawing");
  {
    // 512 MB without a line end, on disk as a sparse file.
    std::ofstream("endless.plt", std::ios::binary) << "SC";
    fs::resize_file("endless.plt", std::uintmax_t{512} << 20);
  }
  WriteBytes("qrd_conv.tmp", "0\n0\nout.qrd\nendless.plt\n");
  // A new peak from here; what the process held before (a sanitizer's shadow
  // memory among it) does not count.
  std::ofstream("/proc/self/clear_refs") << "5";
  const long before = StatusKb("VmRSS:");
  EXPECT_EQ(ConvertPlotsToQrd(), 1);
  EXPECT_LT(StatusKb("VmHWM:") - before, 256 * 1024) << "the line was read whole";
  EXPECT_EQ(ReadBytes("out.qrd"), "the old drawing");
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages()[0].text, "プロットファイルの行が長すぎます。");
}

TEST(QrdMake, AtMost299Sheets) {
  ScratchDir scratch;
  ScriptedUi ui;
  std::string handOver = "0\n0\nout.qrd\n";
  for (int k = 1; k <= 300; ++k) {
    WriteBytes(Format("s%d.plt", k), Format("sheet%d\n", k) + std::string(kHead) + "DL0,0,100000,100000,0\n");
    handOver += Format("s%d.plt\n", k);
  }
  handOver += "missing.plt\n";
  WriteBytes("qrd_conv.tmp", handOver);
  ASSERT_EQ(ConvertPlotsToQrd(), 0);
  const std::string dump = Dump("out.qrd");
  EXPECT_NE(dump.find("sheet 299 \"sheet299\""), std::string::npos);
  EXPECT_EQ(dump.find("sheet300"), std::string::npos);
  EXPECT_EQ(Count(dump, "  Line ("), 299);
  EXPECT_TRUE(ui.messages().empty());
}

TEST(QrdMakeProgram, ExitCodes) {
  ScratchDir scratch;
  ScriptedUi ui;
  WriteBytes("p.plt", "t\nSC1,0,0,0\nEM0,0,100000,100000\nSZ100000,100000\nDL0,0,100000,100000,0\n");
  // Three lines only: no plot file, exit 1 and no QRD file.
  WriteBytes("qrd_conv.tmp", "0\n0\nout.qrd\n");
  EXPECT_EQ(StartProgram({QRDMAKE_PROGRAM}, scratch.path(), true).exitCode, 1);
  EXPECT_FALSE(fs::exists("out.qrd"));
  // A last line without its line end is no path.
  WriteBytes("qrd_conv.tmp", "0\n0\nout.qrd\np.plt");
  EXPECT_EQ(ConvertPlotsToQrd(), 1);
  // An output path that cannot be created.
  WriteBytes("qrd_conv.tmp", "0\n0\nno/such/dir/out.qrd\np.plt\n");
  EXPECT_EQ(ConvertPlotsToQrd(), 1);
  // The hand-over file is found without regard to case; without it, exit 1.
  fs::remove("qrd_conv.tmp");
  WriteBytes("QRD_CONV.TMP", "0\n0\nout.qrd\np.plt\n");
  EXPECT_EQ(StartProgram({QRDMAKE_PROGRAM}, scratch.path(), true).exitCode, 0);
  EXPECT_TRUE(fs::exists("out.qrd"));
  fs::remove("QRD_CONV.TMP");
  EXPECT_EQ(ConvertPlotsToQrd(), 1);
  ASSERT_EQ(ui.messages().size(), 3u);
  EXPECT_EQ(ui.messages()[0].text, "QRD_CONV: no plot file");
  EXPECT_EQ(ui.messages()[1].text, "QRDファイルが作成できません。");
  EXPECT_EQ(ui.messages()[2].text, "QRD_CONV OPEN ERROR");
}

// A full disk used to be ignored: the library's 0 results went unseen and a cut
// file stayed behind with exit code 0.
TEST(QrdMakeProgram, AFullDiskLeavesNoFile) {
  ScratchDir scratch;
  // A disk with room for the hand-over file and 4 KiB more: the drawing takes 7 KiB.
  brel::testing::SmallDisks disks;
  disks.Run(scratch.path(), 8192, [&] {
    fs::current_path(scratch.path());
    WriteBytes("qrd_conv.tmp", "0\n0\nout.qrd\n" + (DataDir() / "harbour.plt").string() + "\n");
    EXPECT_EQ(StartProgram({QRDMAKE_PROGRAM}, scratch.path(), true).exitCode, 1);
    EXPECT_EQ(EntryCount("."), 1) << "the hand-over file alone";
  });
  if (!disks.Skipped().empty()) GTEST_SKIP() << disks.Skipped();
}

}  // namespace
}  // namespace brel::conv
