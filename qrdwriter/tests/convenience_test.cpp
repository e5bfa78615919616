// The convenience drawing interface and the Level20 functions.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/text.h"
#include "qrdwriter/tests/qrd_test_util.h"
#include "qrdwriter/tools/qrddump.h"

// The POSIX process environment; StderrOfChild copies it, minus any debug setting, to build the
// child's environment.
extern char** environ;

namespace {

using namespace qrdtest;
namespace fs = std::filesystem;

// Pi at double precision; the writers store most angles divided by pi, so kPi / 2 shows up in the
// dump as 0.5.
const double kPi = std::acos(-1.0);

// Reads in binary mode so bytes such as non-ASCII text and raw floats come back unchanged; a file
// that cannot be opened yields an empty string.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Lines of the dump without their indentation.
std::vector<std::string> DumpLines(const std::string& bytes) {
  std::vector<std::string> lines;
  // Stripping the leading spaces lets expectations be plain strings, whatever the nesting depth
  // the dump gives a line.
  std::istringstream in(qrddump::DumpQrd(bytes));
  for (std::string line; std::getline(in, line);) lines.push_back(line.substr(line.find_first_not_of(' ')));
  return lines;
}

// Matches whole lines only, so "tags 3" does not match "tags 30".
bool Has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Each test writes its own convenience.qrd under BREL_HOME, which must be set. SetUp deletes any
// earlier file so Bytes sees only this test's output. TearDown closes the drawing even when an
// assertion returns from the test early.
class QrdDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = fs::path(std::getenv("BREL_HOME")) / "convenience.qrd";
    fs::remove(path_);
  }
  void TearDown() override { QrdClose(); }
  std::string Bytes() const { return ReadFile(path_); }
  fs::path path_;
};

// Paper, frame and layer-table settings reach the file only up to the first drawing call, which
// writes CONFIG. Later calls change the attributes of later elements only.
TEST_F(QrdDrawing, ConfigTakesTheSettingsOfTheFirstDrawingCall) {
  QrdOpen(path_.c_str());
  // Width and height are truncated to 1189 and 841. The centre, 594.5 and 420.5, is half of these
  // truncated values, not of 1189.9 and 841.2.
  QrdSetPaper(1189.9f, 841.2f, 1, 2, 3, 4, 2);
  // The four values land in every third slot of frame_attrs: 0 5 0 0 6 0 0 7 0 0 8 0.
  QrdSetFrameAttr(1, 5, 6, 7, 8);
  QrdSetFrameAttr(3, 9, 9, 9, 9);  // no such frame kind
  // While a drawing is open, QrdSetLayer returns the layer it set. The line below is then stored
  // on layer 3, which the "attr … 0 3 0 0 0" check confirms.
  EXPECT_EQ(QrdSetLayer(3), 3);
  EXPECT_EQ(QrdDrawLine(0, 0, 10, 10), 1);
  // Layer 4 and colour 2 apply to the circle drawn next, giving "attr … 0 4 2 0 0".
  QrdSetLayer(4);
  QrdSetColor(2);
  QrdSetPaper(100, 100, 0, 0, 0, 0, 0);  // too late to reach the file
  EXPECT_EQ(QrdDrawCircle(1, 1, 1), 1);
  QrdClose();

  // The expected prefix is the whole CONFIG block that the first QrdDrawLine wrote, up to the
  // ELEMENT tag at index 19.
  const std::vector<std::string> lines = DumpLines(Bytes());
  const std::vector<std::string> expected = {
      "QRD_VERSION 5.43",
      "CONFIG",
      "head_flag 1",
      "centre (594.5, 420.5, 0)",
      "scale 1",
      "coord_systems 0 short_a 0",
      "paper 1189 841",
      "margins 1 2 3 4",
      "further 20 15 20 15",
      "flags 0 0 0 orientation 0",
      "paper_size 1189 841",
      "fixed 1 -99",
      "layer 0 \"Q-lexSTD\" comment \"\" colour/type/width 6 0 0 flags 1 1 end 1",
      "layers end -1 count 1 (1 read)",
      "fixed 6 value_k 2 values_l 0 0 0 0 0 0",
      "print_frames 1",
      "print_frame \"基準印刷枠\" angle/pi 0 values 0 0 0 flag 1 size 1189 841",
      "fixed 0",
      "frame_attrs 0 5 0 0 6 0 0 7 0 0 8 0",
      "ELEMENT",
  };
  // Checked first so the iterator arithmetic below cannot run past the end.
  ASSERT_GE(lines.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + expected.size()), expected);
  EXPECT_TRUE(Has(lines, "attr page/layer/colour/type/width 0 3 0 0 0"));
  EXPECT_TRUE(Has(lines, "attr page/layer/colour/type/width 0 4 2 0 0"));
  EXPECT_TRUE(Has(lines, "start_arrow 0 1 0 1"));
  EXPECT_TRUE(Has(lines, "trailing -1"));
  EXPECT_TRUE(Has(lines, "scale \"1/1\" 1 1"));
  EXPECT_EQ(lines[lines.size() - 2], "ELEMENT end 100");
  EXPECT_EQ(lines.back(), "QRD_END");
}

// Paper sizes go into 32-bit fields and margins into 16-bit ones. 5e9 clamps to 2147483647, 1e6
// and -1e6 to 32767 and -32768, NaN to 0, and -2.9 truncates toward zero to -2. The centre is half
// the clamped sizes: 2147483647 / 2 = 1073741823.5, and 594 / 2 = 297.
TEST_F(QrdDrawing, PaperSizesBeyondTheirFieldsStopAtTheLimit) {
  // Converting such a float to a short used to be undefined.
  QrdOpen(path_.c_str());
  QrdSetPaper(5e9f, 594.7f, 1e6f, -1e6f, std::nanf(""), -2.9f, 0);
  QrdDrawLine(0, 0, 1, 1);
  QrdClose();
  const std::vector<std::string> lines = DumpLines(Bytes());
  EXPECT_TRUE(Has(lines, "paper 2147483647 594"));
  EXPECT_TRUE(Has(lines, "margins 32767 -32768 0 -2"));
  EXPECT_TRUE(Has(lines, "centre (1073741823.5, 297, 0)"));
}

// Without a drawing call no CONFIG or elements are written. The file is the 12-byte version tag,
// its 4-byte value, one byte of 100 and the 12-byte end tag, 29 bytes in all.
TEST_F(QrdDrawing, ClosedWithoutDrawingHoldsHeadListEndAndEndTag) {
  QrdOpen(path_.c_str());
  QrdClose();
  EXPECT_EQ(Bytes(), std::string("\x0BQRD_VERSION\x8F\xC2\xAD\x40") + U8(100) + "\x0BQRD_END    ");
}

// The first arc's ends differ by only 5e-8 rad, and it is stored as a circle. Index 20 is the
// first line after the 20-line CONFIG prefix, that is, the first element.
TEST_F(QrdDrawing, ArcWithEqualEndsIsACircle) {
  QrdOpen(path_.c_str());
  EXPECT_EQ(QrdDrawArc(0, 0, 5, 1.0, 1.0 + 5e-8), 1);
  // A half arc from 0 to pi stays an arc, with angles 0 and 1 in units of pi.
  EXPECT_EQ(QrdDrawArc(0, 0, 5, 0.0, kPi), 1);
  QrdClose();
  const std::vector<std::string> lines = DumpLines(Bytes());
  EXPECT_EQ(lines[20].substr(0, 6), "Circle");
  EXPECT_TRUE(Has(lines, "angles/pi 0 1"));
  EXPECT_TRUE(Has(lines, "direction 0"));
}

// Tags added with the Val functions go onto each element drawn until QrdAttrClear. Integers are
// written as type 2, doubles as 1 and strings as 3.
TEST_F(QrdDrawing, AttributesBecomeTagsOfEveryElementUntilCleared) {
  QrdOpen(path_.c_str());
  QrdNValAttrAdd(12, "N");
  QrdFValAttrAdd(2.5, "F");
  QrdSValAttrAdd("S", "v");
  QrdNValAttrAdd(1, nullptr);  // without a name: neither written nor counted
  QrdDrawLine(0, 0, 1, 1);
  QrdAttrClear();
  QrdDrawLine(0, 0, 1, 1);
  QrdClose();
  const std::vector<std::string> lines = DumpLines(Bytes());
  // Three tags, not four, because the nameless integer is dropped.
  const auto first = std::find(lines.begin(), lines.end(), "tags 3");
  ASSERT_NE(first, lines.end());
  EXPECT_EQ(*(first + 1), "tag \"N\" type 2 12");
  EXPECT_EQ(*(first + 2), "tag \"F\" type 1 2.5");
  EXPECT_EQ(*(first + 3), "tag \"S\" type 3 \"v\"");
  // rfind(…, 0) == 0 is a prefix test, so this finds the next "tags" line after the first block,
  // which belongs to the second line.
  EXPECT_EQ(*std::find_if(first + 1, lines.end(), [](const std::string& l) { return l.rfind("tags", 0) == 0; }),
            "tags 0")
      << "the second line has none";
}

TEST_F(QrdDrawing, StringStyle) {
  QrdOpen(path_.c_str());
  // Height 4, width 3 and spacing 1 at point (5, 6). The angle kPi / 2 is stored as 0.5 and the
  // second angle kPi as 1. The second point is the first plus 100 on each axis, (105, 106),
  // because the style's second-point flag stays 0.
  QrdDrawString(4, 3, 1, 5, 6, kPi / 2, kPi, 0.1, 0.2, "AB");
  QrdClose();
  const std::vector<std::string> lines = DumpLines(Bytes());
  for (const char* line : {"point (5, 6, 0)", "point (105, 106, 0)", "angles/pi 0.5", "height width spacing 4 3 1",
                           "char_angle/pi second_angle/pi 0 1 pitch 4", "value_a 0 value_b 1 value_c value_d 0.1 0.2",
                           "value_e second_point_flag 0 0", "text \"AB\""})
    EXPECT_TRUE(Has(lines, line)) << line;
  // With no font given, the default vector font name is written.
  EXPECT_TRUE(Has(lines, "font \"標準ベクトル\" reserved \"\" 0"));
}

// Before QrdOpen and after QrdClose, the setters and drawing calls return 0 and write nothing. The
// file keeps the 29 bytes of an empty drawing.
TEST_F(QrdDrawing, CallsWithoutAnOpenDrawingDoNothing) {
  EXPECT_EQ(QrdSetLayer(3), 0);
  EXPECT_EQ(QrdDrawLine(0, 0, 1, 1), 0);
  QrdOpen(path_.c_str());
  QrdClose();
  EXPECT_EQ(QrdSetPage(2), 0);
  EXPECT_EQ(QrdDrawCircle(0, 0, 1), 0);
  QrdDrawString(1, 1, 1, 0, 0, 0, 0, 0, 0, "x");
  EXPECT_EQ(Bytes().size(), 29u);
}

// LayerCheck returns 0, or the code of the first rule that fails, checked in this order: name,
// colour, line type. Names are CP932 bytes. The codes are 20201 for an empty or null name, 20202
// for a space, 20203 for 32 bytes or more, and 20204 for a disallowed character or a lead byte
// with nothing after it. Then 20230 is for a colour outside 0..254 and 20231 for a line type above
// 30000.
TEST(QrdLayerCheck, FirstFaultGivesTheCode) {
  struct Case {
    std::string name;
    int colour, line_type;
    int16_t code;
  };
  const Case cases[] = {
      {"\x82\x60\x82\x61", 0, 0, 0},        // two double-byte letters
      {"ab-_#$09\xB1", 254, 30000, 0},      // letters, signs, half-width katakana
      {"\x81\x40", 0, 0, 0},                // ideographic space is a character
      {"", 0, 0, 20201},
      {"a b", 0, 0, 20202},
      {std::string(31, 'a'), 0, 0, 0},
      {std::string(32, 'a'), 0, 0, 20203},
      {"a*", 0, 0, 20204},
      {"a\x82", 0, 0, 20204},               // lone lead byte at the end
      {"\x82 ", 0, 0, 20202},               // the byte after a lead byte is tested alone
      {"a", 255, 0, 20230},
      {"a", -1, 0, 20230},
      {"a", 0, 30001, 20231},
      {"a*", 255, 30001, 20204},            // the name is tested first
  };
  for (const Case& c : cases) {
    QrdLayer layer;
    layer.number = -5;  // not tested
    layer.name = c.name;
    layer.colour = static_cast<int16_t>(c.colour);
    layer.line_type = static_cast<int16_t>(c.line_type);
    // The name is converted lossily to UTF-8 so a failure prints readable text.
    EXPECT_EQ(LayerCheck(&layer), c.code) << brel::ToUtf8Lossy(brel::Cp932String::FromBytes(c.name));
  }
  EXPECT_EQ(LayerCheck(nullptr), 20201);
}

// Each of the coordinate-system kinds 0 to 3 gets its own name, number and angle (kind 1 turns by
// pi/2, kind 3 by pi). All of them share margins of 10 and the same fixed block.
TEST(QrdLevel20, ConfigCoordinateSystemOfEachKind) {
  struct Case {
    int kind;
    std::string line;
  };
  const Case cases[] = {
      {0, "coord_system \"数学座標系\" number 1 origin (0, 0, 0) angle/pi 0 second (0, 0, 0)"},
      {1, "coord_system \"測量座標系\" number 0 origin (0, 0, 0) angle/pi 0.5 second (0, 0, 0)"},
      {2, "coord_system \"３象限座標\" number 0 origin (0, 0, 0) angle/pi 0 second (0, 0, 0)"},
      {3, "coord_system \"４象限座標\" number 1 origin (0, 0, 0) angle/pi 1 second (0, 0, 0)"},
  };
  for (const Case& c : cases) {
    Memory m;
    ASSERT_EQ(QrdStartHandle(m.handle()), m.handle());
    ASSERT_EQ(ConfigWriteLevel20(m.handle(), c.kind), 1);
    const std::vector<std::string> lines = DumpLines(m.bytes);
    EXPECT_TRUE(Has(lines, c.line)) << c.kind;
    EXPECT_TRUE(Has(lines, "margins 10 10 10 10"));
    EXPECT_TRUE(Has(lines, "fixed 6 value_k 2 values_l 0 0 0 0 0 0"));
  }
  // Kinds outside 0..3 are refused before any byte is written, even on a handle that was never
  // started.
  for (int kind : {-1, 4}) {
    Memory m;
    EXPECT_EQ(ConfigWriteLevel20(m.handle(), kind), 0);
    EXPECT_TRUE(m.bytes.empty());
  }
}

// For height 2.0 the string defaults give width 1.6, spacing 0.4, pitch 2.5 and a character angle
// of pi/2, and they clear any earlier text.
TEST(QrdLevel20, DefaultRecords) {
  QrdString s;
  s.style.text = "old";
  SetDefaultStringLevel20(&s, 2.0);
  EXPECT_EQ(s.style.height, 2.0);
  EXPECT_EQ(s.style.width, 1.6);
  EXPECT_EQ(s.style.spacing, 0.4);
  EXPECT_EQ(s.style.pitch, 2.5);
  EXPECT_EQ(s.style.char_angle, kPi / 2);
  EXPECT_EQ(s.style.value_e, 1);
  EXPECT_EQ(s.style.text, "");

  QrdSizeCommon size;
  EXPECT_EQ(SetDefaultCommonSizeLevel20(&size), 1);
  EXPECT_EQ(size.style.height, 4.0);
  EXPECT_EQ(size.style.value_b, 1);
  EXPECT_EQ(size.value_p, 4);
  EXPECT_EQ(size.value_q, 2);

  QrdElementCommon common;
  common.trailing = -7;
  QrdAttr attr;
  QrdArrow start;
  // The null arrow and record pointers are accepted. The defaults leave trailing at -7, as set
  // above. Written with type 2, the header shows page 1, layer 0, colour 1, line type 0 and width
  // 1, then two arrows of kind 0, values 1.0 and 0.0 and flag 1, and the scale "1/1" 1 1.
  SetDefaultCommonElementLevel20(&common, &attr, nullptr, &start, nullptr);
  Memory m;
  ASSERT_EQ(ElementCommonWriteHandle(m.handle(), &common, 2), 1);
  const std::string arrow = I16(0) + F64(1.0) + F64(0.0) + I16(1);
  EXPECT_EQ(m.bytes, U8(2) + I16(1) + I16(0) + I16(1) + I16(0) + I16(1) + arrow + arrow + I16(-7) + Str("1/1") +
                         F64(1.0) + F64(1.0) + I16(0) + I32(0));
  EXPECT_EQ(attr.colour, 1);
  EXPECT_EQ(start.value1, 1.0);

  QrdPrivate p;
  p.blocks.resize(2);
  p.lists[0] = {1};
  // Only the blocks are reset; the lists keep their entries.
  SetDefaultPrivateLevel20(&p);
  EXPECT_TRUE(p.blocks.empty());
  EXPECT_EQ(p.lists[0].size(), 1u);
  // The same version the files carry in their QRD_VERSION tag.
  EXPECT_EQ(GetWriteQrdDllVersion(), 5.43);
}

// SOURCE_DATE_EPOCH fixes the clock the writers read. It is removed afterwards so other tests see
// the real time.
class QrdClock : public ::testing::Test {
 protected:
  void SetUp() override { setenv("SOURCE_DATE_EPOCH", "1700000000", 1); }  // 2023-11-14 22:13:20 UTC
  void TearDown() override { unsetenv("SOURCE_DATE_EPOCH"); }
};

TEST_F(QrdClock, FixedClockGivesTheInformationDate) {
  Memory m;
  // A null title becomes kQrdUntitled, and the other null strings become empty. Year -1 takes the
  // date from the clock, and month 5 and day 6 are ignored. The date is followed by a 0 short and
  // then 300 more bytes.
  ASSERT_EQ(InformationWriteLevel20(m.handle(), nullptr, "a", nullptr, nullptr, nullptr, -1, 5, 6), 1);
  const std::string head = Tag("INFORMATION") + Str(kQrdUntitled) + Str("a") + Str("") + Str("") + Str("");
  EXPECT_EQ(m.bytes.substr(0, head.size() + 8), head + I16(2023) + I16(11) + I16(14) + I16(0));
  EXPECT_EQ(m.bytes.size(), head.size() + 8 + 300);

  Memory given;
  // With a year given, the month and day are used as they are.
  ASSERT_EQ(InformationWriteLevel20(given.handle(), "T", "", "", "", "", 1999, 1, 2), 1);
  const std::string given_head = Tag("INFORMATION") + Str("T") + Str("") + Str("") + Str("") + Str("");
  EXPECT_EQ(given.bytes.substr(given_head.size(), 8), I16(1999) + I16(1) + I16(2) + I16(0));

  QrdInformation info;
  info.title = "x";
  // The defaults empty the optional title and take the date from the fixed clock.
  SetDefaultInformationLevel20(&info);
  EXPECT_FALSE(info.title.has_value());
  EXPECT_EQ(info.year, 2023);
  EXPECT_EQ(info.month, 11);
  EXPECT_EQ(info.day, 14);
}

// Load and unload of the library announce themselves only on request.
std::string StderrOfChild(bool ask) {
  const fs::path out = fs::path(std::getenv("BREL_HOME")) / "child_stderr.txt";
  std::vector<std::string> env_text;
  for (char** e = environ; *e != nullptr; ++e)
    if (std::string(*e).rfind("WRQRD600_DEBUG=", 0) != 0) env_text.emplace_back(*e);
  if (ask) env_text.emplace_back("WRQRD600_DEBUG=1");
  std::vector<char*> env;
  for (std::string& s : env_text) env.push_back(s.data());
  env.push_back(nullptr);
  std::string self = fs::read_symlink("/proc/self/exe");
  std::string filter = "--gtest_filter=NoTestHasThisName";
  char* argv[] = {self.data(), filter.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // stderr goes to the file to be read back, and stdout, which holds gtest's own report, is
  // discarded.
  posix_spawn_file_actions_addopen(&actions, 2, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, env.data());
  posix_spawn_file_actions_destroy(&actions);
  // A failed spawn returns a text that no expectation matches, so the test fails visibly.
  if (rc != 0) return "spawn failed";
  int status = 0;
  // Waiting for the child makes sure its stderr is complete before the file is read.
  waitpid(pid, &status, 0);
  return ReadFile(out);
}

TEST(QrdLibraryLoad, DebugTextOnlyWhenAsked) {
  EXPECT_EQ(StderrOfChild(true), "WRQRD600.DLL 初期化処理中。\nWRQRD600.DLL 終了処理中。\n");
  EXPECT_EQ(StderrOfChild(false), "");
}

}  // namespace
