// The section writers, checked against the byte layout.
#include <gtest/gtest.h>

#include <cmath>

#include "qrdwriter/tests/qrd_test_util.h"
#include "qrdwriter/tools/qrddump.h"

namespace {

using namespace qrdtest;

TEST(QrdInformation, MissingTitleIsUntitledAndTheDateFollowsTheTexts) {
  Memory m;
  QrdInformation info;
  info.texts = {"a", "", "", "d"};
  info.year = 2026;
  info.month = 12;
  info.day = 14;
  info.sheet_titles[1] = "SHEET";
  ASSERT_EQ(InformationWriteHandle(m.handle(), &info), 1);
  // Empty texts are still written as zero-length strings. The missing title becomes a fixed
  // four-byte text, and the date comes after the four texts. The remainder of the section is zero
  // bytes.
  const std::string expected = Tag("INFORMATION") + Str("\x96\xB3\x91\xE8") + Str("a") + Str("") + Str("") +
                               Str("d") + I16(2026) + I16(12) + I16(14) + I16(0) + Str("") + Str("SHEET") +
                               std::string(298, '\0');
  EXPECT_EQ(m.bytes, expected);
}

TEST(QrdElmParamTable, ListsEndWithMinusOne) {
  Memory m;
  QrdElmParamTable table;
  EXPECT_EQ(ElementParameterTableWriteHandle(m.handle(), &table), 1);
  // Each of the three lists ends with a short -1, so an empty table is the tag and three -1s.
  EXPECT_EQ(m.bytes, Tag("ELM_PRM_TBL") + I16(-1) + I16(-1) + I16(-1));

  m.bytes.clear();
  table.list1 = {{7, "n", {1, 2, 3}}};
  table.list2 = {{8, "v", 9, {0.5, 1.5}}};
  table.list3 = {{4, 2.0, 5}};
  EXPECT_EQ(ElementParameterTableWriteHandle(m.handle(), &table), 1);
  // The list 1 entry is a short, a string and three shorts. The list 2 entry is a short, a string,
  // a long and two doubles. The list 3 entry is a short, a double and a short.
  EXPECT_EQ(m.bytes, Tag("ELM_PRM_TBL") + I16(7) + Str("n") + I16(1) + I16(2) + I16(3) + I16(-1) + I16(8) +
                         Str("v") + I32(9) + F64(0.5) + F64(1.5) + I16(-1) + I16(4) + F64(2.0) + I16(5) + I16(-1));
}

TEST(QrdElmParamTable, MissingTableWritesNothing) {
  // It used to write the tag alone, leaving a section no reader can step over.
  Memory m;
  // A null table must leave the output empty and report 0.
  EXPECT_EQ(ElementParameterTableWriteHandle(m.handle(), nullptr), 0);
  EXPECT_TRUE(m.bytes.empty());
}

TEST(QrdConfig, ConverterConfigWithTwentyOneLayersIs1882Bytes) {
  Memory m;
  const QrdConfig config = ConverterConfig(21);
  ASSERT_EQ(ConfigWriteHandle(m.handle(), &config), 1);
  // 21 layer records plus layer "0" plus the appended standard layer give the count of 23 written
  // after -1.
  EXPECT_EQ(m.bytes.size(), 1882u);
  // The layer table ends with the standard layer, -1 and the count 23.
  const std::string standard = I16(0) + Str("Q-lexSTD") + Str("") + I16(6) + I16(0) + I16(0) + I16(1) + I16(1) + U8(1);
  // After the layers come a short 6, a long 0, 24 zero bytes, the print frame count 1 and the base
  // frame with its paper size 1189 by 841.
  const std::string after_layers = standard + I16(-1) + I16(23) + I16(6) + I32(0) + std::string(24, '\0') + I32(1) +
                                   Str("\x8A\xEE\x8F\x80\x88\xF3\x8D\xFC\x98\x67") + F64(0) + F64(0) + F64(0) +
                                   F64(0) + I16(1) + F64(1189) + F64(841) + I32(0) + I16(0) + I16(0) + I16(0) +
                                   I16(2) + I16(4) + I16(4) + I16(0) + I16(0) + I16(1) + I16(16) + I16(1) + I16(1);
  EXPECT_EQ(m.bytes.substr(m.bytes.size() - after_layers.size()), after_layers);
}

TEST(QrdConfig, FixedPartBeforeTheLayers) {
  Memory m;
  QrdConfig c = ConverterConfig(0);
  c.coord_systems.resize(1);
  // A system without a name is written with a fixed ten-byte text. Its angle of pi/2 appears as
  // 0.5.
  c.coord_systems[0] = {std::nullopt, 3, {1, 2, 3}, std::acos(-1.0) / 2, {4, 5, 6}};
  c.margins = {1, 2, 3, 4};
  c.orientation = 1;
  c.short_a = 9;
  ASSERT_EQ(ConfigWriteHandle(m.handle(), &c), 1);
  // Paper width and height go out as longs here and as doubles again later in the section.
  const std::string expected = Tag("CONFIG     ") + I16(1) + Pt(594.5, 420.5) + F64(1.0) + I16(1) + I16(9) +
                               Str("\x8A\xEE\x96\x7B\x8D\xC0\x95\x57\x8C\x6E") + I16(3) + Pt(1, 2, 3) + F64(0.5) +
                               Pt(4, 5, 6) + I32(1189) + I32(841) + I16(1) + I16(2) + I16(3) + I16(4) + I16(10) +
                               I16(10) + I16(10) + I16(10) + I16(1) + I16(0) + I16(0) + I16(1) + F64(1189) +
                               F64(841) + F64(1.0) + I16(-99) + I16(0) + Str("0") + Str("") + I16(6) + I16(0) +
                               I16(0) + I16(1) + I16(1) + U8(1);
  EXPECT_EQ(m.bytes.substr(0, expected.size()), expected);
}

// Counts after the layer table and the print frames, read from the dump.
std::string DumpLine(const std::string& bytes, const std::string& start) {
  // The version head is put in front so the dump can parse the section. The line from `start` to
  // its newline is returned, or "" when `start` is absent.
  const std::string text = qrddump::DumpQrd(std::string("\x0BQRD_VERSION\x8F\xC2\xAD\x40") + bytes);
  const std::size_t at = text.find(start);
  return at == std::string::npos ? "" : text.substr(at, text.find('\n', at) - at);
}

TEST(QrdConfig, StandardLayerAndBaseFrameAreAddedOnlyWhenMissing) {
  struct Case {
    const char* what;
    std::vector<std::string> layers;
    std::vector<std::string> frames;
    const char* layer_line;
    const char* frames_line;
  };
  const std::string base = "\x8A\xEE\x8F\x80\x88\xF3\x8D\xFC\x98\x67";
  // The standard layer is appended only when no layer has exactly its name: a trailing space
  // counts as a different name. The base frame is prepended unless the caller already lists it.
  const Case cases[] = {
      {"nothing given", {}, {}, "layers end -1 count 1 (1 read)", "print_frames 1"},
      {"standard layer second", {"A", "Q-lexSTD"}, {}, "layers end -1 count 2 (2 read)", "print_frames 1"},
      {"similar name", {"Q-lexSTD "}, {}, "layers end -1 count 2 (2 read)", "print_frames 1"},
      {"own frame", {}, {"F"}, "layers end -1 count 1 (1 read)", "print_frames 2"},
      {"base frame given", {}, {"F", base}, "layers end -1 count 1 (1 read)", "print_frames 2"},
  };
  for (const Case& c : cases) {
    QrdConfig config = ConverterConfig(0);
    config.layers.clear();
    for (const std::string& name : c.layers) config.layers.push_back({0, name, "", 1, 0, 0, 1, 1});
    for (const std::string& name : c.frames) config.print_frames.push_back({name, 0.0, {}, 0, 10, 20});
    Memory m;
    ASSERT_EQ(ConfigWriteHandle(m.handle(), &config), 1) << c.what;
    EXPECT_EQ(DumpLine(m.bytes, "layers end"), c.layer_line) << c.what;
    EXPECT_EQ(DumpLine(m.bytes, "print_frames"), c.frames_line) << c.what;
  }
}

TEST(QrdConfig, BaseFrameComesBeforeTheCallersFrames) {
  QrdConfig config = ConverterConfig(0);
  // The caller's angle of pi appears as 1.0, the same scaling as the coordinate system angle.
  config.print_frames.push_back({"F", std::acos(-1.0), {1, 2, 3}, 7, 10, 20});
  Memory m;
  ASSERT_EQ(ConfigWriteHandle(m.handle(), &config), 1);
  // The count is 2, and the base frame's fixed values come before the caller's frame.
  const std::string frames = I32(2) + Str("\x8A\xEE\x8F\x80\x88\xF3\x8D\xFC\x98\x67") + F64(0) + F64(0) + F64(0) +
                             F64(0) + I16(1) + F64(1189) + F64(841) + Str("F") + F64(1.0) + F64(1) + F64(2) +
                             F64(3) + I16(7) + F64(10) + F64(20) + I32(0);
  EXPECT_NE(m.bytes.find(frames), std::string::npos);
}

TEST(QrdConfig, MoreThanTwentyCoordinateSystemsAreRefused) {
  QrdConfig config = ConverterConfig(0);
  // ConverterConfig fills exactly 20 systems, so one more must be refused with nothing written.
  config.coord_systems.resize(21);
  Memory m;
  EXPECT_EQ(ConfigWriteHandle(m.handle(), &config), 0);
  EXPECT_TRUE(m.bytes.empty());
}

TEST(QrdSmallSections, FixedBytes) {
  Memory m;
  EXPECT_EQ(DrawPartsTableWriteHandle(m.handle()), 1);
  const QrdSubsetTable none;
  EXPECT_EQ(SubsetTableWriteHandle(m.handle(), &none), 1);
  EXPECT_EQ(ReferencePartsTableTopWriteHandle(m.handle(), 3), 1);
  EXPECT_EQ(ElementInWriteHandle(m.handle()), 1);
  EXPECT_EQ(ElementOutWriteHandle(m.handle()), 1);
  EXPECT_EQ(m.bytes, Tag("DRPTBL     ") + I32(0) + Tag("SUBSETTABLE") + I32(0) + Tag("REFPARTSTBL") + I32(3) +
                         Tag("ELEMENT    ") + U8(100));
  // A null subset table reports 0.
  EXPECT_EQ(SubsetTableWriteHandle(m.handle(), nullptr), 0);
}

TEST(QrdSubsetTable, CoordinateNumberIsALong) {
  QrdSubsetTable table;
  QrdSubset s;
  s.name = "S";
  s.flag = 2;
  s.coord_system = {"C", -2, {}, 0.0, {}};
  s.value1 = 1.5;
  s.text = "T";
  s.value2 = 2.5;
  s.value3 = 3.5;
  table.entries = {s};
  Memory m;
  ASSERT_EQ(SubsetTableWriteHandle(m.handle(), &table), 1);
  // Here the coordinate system number is a 32-bit long, while CONFIG writes it as a short.
  EXPECT_EQ(m.bytes, Tag("SUBSETTABLE") + I32(1) + Str("S") + I16(2) + Str("C") + I32(-2) + Pt(0, 0) + F64(0) +
                         Pt(0, 0) + F64(1.5) + Str("T") + F64(2.5) + F64(3.5));
}

TEST(QrdPrivate, OnlyUsedListsAreWrittenWithTheirIndexes) {
  QrdPrivate p;
  p.blocks.resize(1);
  p.blocks[0].fill(0xAB);
  p.lists[2] = {5, 0x12345};
  p.lists[5] = {-1};
  Memory m;
  ASSERT_EQ(PrivateWriteHandle(m.handle(), &p, 4), 1);
  // After the argument 4 and one 1024-byte block come the number of used lists, 2. Each used list
  // has a long index and a long count, and each value is split into two shorts, high then low:
  // 0x12345 becomes 1 then 0x2345.
  EXPECT_EQ(m.bytes, Tag("PRIVATE    ") + I16(4) + I16(1) + std::string(1024, '\xAB') + I16(2) + I32(2) + I32(2) +
                         I16(0) + I16(5) + I16(1) + I16(0x2345) + I32(5) + I32(1) + I16(0) + I16(-1));
}

}  // namespace
