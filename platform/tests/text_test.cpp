/*
 * Checks conversion between UTF-8 and CP932 bytes: round trips, the vendor mapping of one
 * character, and how the strict and lossy forms treat bad input. It also pins the lead-byte ranges
 * and the line helpers.
 */
#include "platform/text.h"

#include <gtest/gtest.h>
#include <sstream>

namespace brel {
namespace {

TEST(Cp932, HalfWidthKatakanaRoundTrips) {
  const std::string utf8 = "ﾊﾞｰｼﾞｮﾝ";
  Cp932String sj = ToCp932(utf8);
  EXPECT_EQ(sj.bytes(), "\xCA\xDE\xB0\xBC\xDE\xAE\xDD");
  EXPECT_EQ(ToUtf8(sj), utf8);
}

TEST(Cp932, WaveDashIsTheVendorMapping) {
  // 0x81 0x60 is U+FF5E in CP932 (U+301C in plain Shift_JIS).
  Cp932String sj = Cp932String::FromBytes("\x81\x60");
  EXPECT_EQ(ToUtf8(sj), "\xEF\xBD\x9E");
  EXPECT_EQ(ToCp932("\xEF\xBD\x9E").bytes(), "\x81\x60");
}

// 0x82 is a lead byte with no trail byte after it: the strict form throws, and the lossy form
// keeps "AB" and adds the UTF-8 bytes of U+FFFD.
TEST(Cp932, LoneLeadByteIsReportedNotOverRead) {
  Cp932String bad = Cp932String::FromBytes("AB\x82");
  EXPECT_THROW(ToUtf8(bad), TextConversionError);
  EXPECT_EQ(ToUtf8Lossy(bad), "AB\xEF\xBF\xBD");
}

// A four-byte UTF-8 character has no CP932 form; only the lossy form goes on, writing '?' in its
// place.
TEST(Cp932, UnmappableCharacterIsReplacedOnlyWhenLossy) {
  EXPECT_THROW(ToCp932("a\xF0\x9F\x98\x80" "b"), TextConversionError);
  EXPECT_EQ(ToCp932Lossy("a\xF0\x9F\x98\x80" "b").bytes(), "a?b");
}

// Both ends of each lead-byte range, 0x81 to 0x9F and 0xE0 to 0xFC, plus 0xA0 between them.
TEST(Cp932, LeadBytes) {
  EXPECT_TRUE(IsCp932LeadByte(0x81));
  EXPECT_TRUE(IsCp932LeadByte(0x9F));
  EXPECT_TRUE(IsCp932LeadByte(0xE0));
  EXPECT_TRUE(IsCp932LeadByte(0xFC));
  EXPECT_FALSE(IsCp932LeadByte(0xA0));
  EXPECT_FALSE(IsCp932LeadByte(0xCA));  // half-width katakana is one byte
  EXPECT_FALSE(IsCp932LeadByte('A'));
}

// An empty line still gets CR LF, and a last line without LF is still read.
TEST(Lines, WrittenWithCrLfReadWithEither) {
  std::ostringstream out;
  WriteLineCrLf(out, "first");
  WriteLineCrLf(out, "");
  EXPECT_EQ(out.str(), "first\r\n\r\n");

  std::istringstream in("a\r\nb\nc");
  std::string line;
  std::vector<std::string> lines;
  while (ReadLine(in, line)) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c"}));
}

}  // namespace
}  // namespace brel
