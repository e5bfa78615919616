#include "converters/qrdmake.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "converters/tests/testsupport.h"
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
  if (std::getenv("BREL_REGENERATE_GOLDEN")) {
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
  ASSERT_EQ(ui.messages().size(), 2u);
  EXPECT_EQ(ui.messages()[0].text, "QRDファイルが作成できません。");
  EXPECT_EQ(ui.messages()[1].text, "QRD_CONV OPEN ERROR");
}

// A full disk used to be ignored: the library's 0 results went unseen and a cut
// file stayed behind with exit code 0.
TEST(QrdMakeProgram, AFullDiskLeavesNoFile) {
  ScratchDir scratch;
  WriteBytes("qrd_conv.tmp", "0\n0\nout.qrd\n" + (DataDir() / "harbour.plt").string() + "\n");
  EXPECT_EQ(RunWithFileSizeLimit(QRDMAKE_PROGRAM, scratch.path(), 2048), 1);
  EXPECT_EQ(EntryCount("."), 1);
}

}  // namespace
}  // namespace brel::conv
