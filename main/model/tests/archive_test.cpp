/*
 * Checks the byte format CArchive writes and reads. Numbers are stored little-endian, and text
 * takes a length prefix whose width grows with the length. Truncated or overlong input raises
 * ArchiveError. Most cases store through ForStoring, compare Bytes() in hex, read the bytes back
 * through ForLoading and require Remaining() to reach zero, so that nothing is left unread. A
 * storing archive given a sink must hand over the same bytes in pieces.
 */
#include "main/model/archive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>

namespace {

// Two uppercase hex digits per byte, high half first, so a byte 0xAB gives "AB" and expected bytes
// can be written as text.
std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

TEST(Archive, NumbersAreLittleEndian) {
  CArchive ar = CArchive::ForStoring();
  ar << std::int32_t{-2} << std::int16_t{0x1234} << std::uint8_t{0xAB} << 1.0f << -2.5;
  // The low byte comes first: -2 as int32 is FE FF FF FF and 0x1234 as int16 is 34 12, and the
  // float and double follow the same order.
  EXPECT_EQ(Hex(ar.Bytes()), "FEFFFFFF" "3412" "AB" "0000803F" "00000000000004C0");

  CArchive in = CArchive::ForLoading(ar.Bytes());
  std::int32_t i = 0;
  std::int16_t s = 0;
  std::uint8_t b = 0;
  float f = 0;
  double d = 0;
  in >> i >> s >> b >> f >> d;
  EXPECT_EQ(i, -2);
  EXPECT_EQ(s, 0x1234);
  EXPECT_EQ(b, 0xAB);
  EXPECT_EQ(f, 1.0f);
  EXPECT_EQ(d, -2.5);
  EXPECT_EQ(in.Remaining(), 0u);
}

TEST(Archive, TextPrefixTakesTheWidthItsLengthNeeds) {
  struct Case {
    std::size_t length;
    const char* prefix;
  };
  // A length below 255 takes one byte. Length 255 takes FF and then a 16-bit length, FF 00. 65533
  // still fits that form, while 65534 takes FF, FF FF and a 32-bit length.
  const Case cases[] = {
      {0, "00"}, {1, "01"}, {254, "FE"}, {255, "FFFF00"}, {65533, "FFFDFF"},
      {65534, "FFFFFFFEFF0000"}, {70000, "FFFFFF70110100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    brel::Cp932String text = brel::Cp932String::FromBytes(std::string(c.length, 'a'));
    CArchive ar = CArchive::ForStoring();
    ar << text;
    const std::size_t prefixLength = std::strlen(c.prefix) / 2;
    ASSERT_EQ(ar.Bytes().size(), prefixLength + c.length);
    EXPECT_EQ(Hex(ar.Bytes().substr(0, prefixLength)), c.prefix);

    CArchive in = CArchive::ForLoading(ar.Bytes());
    brel::Cp932String back;
    in >> back;
    EXPECT_EQ(back, text);
    EXPECT_EQ(in.Remaining(), 0u);
  }
}

TEST(Archive, TextKeepsCp932BytesAsTheyAre) {
  // The zero byte inside the text checks that text is kept by its length and not ended at a zero.
  const brel::Cp932String text = brel::Cp932String::FromBytes(std::string("\x93\xFA\x96\x7B\x00x", 6));
  CArchive ar = CArchive::ForStoring();
  ar << text;
  CArchive in = CArchive::ForLoading(ar.Bytes());
  brel::Cp932String back;
  in >> back;
  EXPECT_EQ(back.bytes(), text.bytes());
}

TEST(Archive, MalformedInputRaisesArchiveError) {
  struct Case {
    const char* name;
    std::string bytes;
    bool readsText;
  };
  // In the fifth case a 16-bit length of 256 is named with two bytes left; in the last a 32-bit
  // length of 0x7FFFFFFF is named with none left.
  const Case cases[] = {
      {"int32 cut short", std::string("\x01\x02\x03", 3), false},
      {"empty buffer", std::string(), false},
      {"text longer than the bytes left", std::string("\x05" "abc", 4), true},
      {"16-bit length cut short", std::string("\xFF\x01", 2), true},
      {"16-bit length past the end", std::string("\xFF\x00\x01" "ab", 5), true},
      {"32-bit length past the end", std::string("\xFF\xFF\xFF\xFF\xFF\xFF\x7F", 7), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CArchive in = CArchive::ForLoading(c.bytes);
    if (!c.readsText) {
      std::int32_t v;
      EXPECT_THROW(in >> v, ArchiveError);
    } else {
      brel::Cp932String s;
      EXPECT_THROW(in >> s, ArchiveError);
    }
  }
}

TEST(Archive, CheckCountRefusesCountsTheBytesCannotHold) {
  // Sixteen bytes hold two eight-byte entries but not three.
  CArchive in = CArchive::ForLoading(std::string(16, '\0'));
  EXPECT_NO_THROW(in.CheckCount(0, 8));
  EXPECT_NO_THROW(in.CheckCount(2, 8));
  EXPECT_THROW(in.CheckCount(3, 8), ArchiveError);
  EXPECT_THROW(in.CheckCount(-1, 8), ArchiveError);
  EXPECT_THROW(in.CheckCount(INT64_MAX, 8), ArchiveError);
}

// A record stored through a sink reaches it whole and in order, a megabyte at a
// time, with the bytes the in-memory archive would hold; a sink that refused
// once is not called again, and Flush says so.
TEST(Archive, StoringToASinkHandsOverTheSameBytesInChunks) {
  CArchive memory = CArchive::ForStoring();
  std::string received;
  int calls = 0;
  CArchive sunk = CArchive::ForStoringTo([&](std::string_view chunk) {
    received += chunk;
    ++calls;
    return true;
  });
  const std::string block(1000, 'x');
  for (int i = 0; i < 3000; ++i) {
    memory << std::int32_t{i};
    sunk << std::int32_t{i};
    memory.WriteBytes(block);
    sunk.WriteBytes(block);
  }
  // 3000 rounds of a four-byte number and a thousand bytes make about three million bytes, so more
  // than one chunk must reach the sink.
  EXPECT_GT(calls, 1);
  EXPECT_LT(received.size(), memory.Bytes().size());  // not held whole until Flush
  EXPECT_TRUE(sunk.Flush());
  EXPECT_EQ(received, memory.Bytes());

  int refusing = 0;
  CArchive failing = CArchive::ForStoringTo([&](std::string_view) { return ++refusing, false; });
  for (int i = 0; i < 3000; ++i) failing.WriteBytes(block);
  EXPECT_FALSE(failing.Flush());
  EXPECT_EQ(refusing, 1);
}

}  // namespace
