// Field encoding, the file's head and end, the fixed texts and the file output.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/text.h"
#include "qrdwriter/tests/qrd_test_util.h"

namespace {

using namespace qrdtest;
namespace fs = std::filesystem;

TEST(QrdHead, VersionTagAndFloatAreTheFixedBytes) {
  Memory m;
  EXPECT_EQ(QrdStartHandle(m.handle()), m.handle());
  // The head is a length byte of 11, the 11-character tag and four float bytes: 16 bytes in all.
  EXPECT_EQ(m.bytes, std::string("\x0B" "QRD_VERSION" "\x8F\xC2\xAD\x40", 16));
}

TEST(QrdHead, EndTagIsTheFixedBytes) {
  Memory m;
  EXPECT_EQ(QrdEndHandle(m.handle()), 1);
  // The end tag is padded with spaces to 11 characters, 12 bytes with its length byte.
  EXPECT_EQ(m.bytes, std::string("\x0B" "QRD_END    "));
}

TEST(QrdHead, InvalidHandleIsReturnedWithoutWriting) {
  // A null handle makes the start call give back null and every writer report 0.
  EXPECT_EQ(QrdStartHandle(nullptr), nullptr);
  const QrdPoint p;
  EXPECT_EQ(PxyWriteHandle(nullptr, &p), 0);
  EXPECT_EQ(ElementInWriteHandle(nullptr), 0);
  EXPECT_EQ(QrdEnd(nullptr), 0);
}

// A string's length prefix: one byte below 255, else 0xFF and 16 bits.
TEST(QrdString, LengthPrefixForms) {
  struct Case {
    std::size_t n;
    std::string prefix;
  };
  // The cases sit on both sides of each form's edge. 255 already takes the long form, and 256 is
  // written as FF then 00 01, little-endian. The explicit lengths keep the embedded zero bytes.
  const Case cases[] = {
      {0, std::string(1, '\0')},
      {1, "\x01"},
      {254, "\xFE"},
      {255, std::string("\xFF\xFF\x00", 3)},
      {256, std::string("\xFF\x00\x01", 3)},
      {65535, "\xFF\xFF\xFF"},
  };
  for (const Case& c : cases) {
    Memory m;
    QrdPartsItem item;
    item.name.assign(c.n, 'x');
    ASSERT_EQ(PartsItemTopWriteHangle(m.handle(), &item), 1) << c.n;
    EXPECT_EQ(m.bytes.substr(0, c.prefix.size()), c.prefix) << c.n;
    // An item is its prefix, its name, three doubles and 4 more bytes. For example, n = 254 gives
    // 1 + 254 + 24 + 4 = 283.
    EXPECT_EQ(m.bytes.size(), c.prefix.size() + c.n + 3 * 8 + 4) << c.n;
  }
}

TEST(QrdString, TooLongForTheFormatFailsTheOutput) {
  // A 65536-byte text cannot be given a length; it used to be cut to a wrong prefix.
  Memory m;
  QrdPartsItem item;
  item.name.assign(65536, 'x');
  // 65536 needs more than 16 bits, so the item writes nothing, and every later call on the same
  // output also fails.
  EXPECT_EQ(PartsItemTopWriteHangle(m.handle(), &item), 0);
  EXPECT_TRUE(m.bytes.empty());
  EXPECT_EQ(ElementInWriteHandle(m.handle()), 0) << "the failure is sticky";
  EXPECT_TRUE(m.bytes.empty());
}

TEST(QrdFields, PointsAndPairsAreLittleEndianDoubles) {
  Memory m;
  const QrdPoint p{1.0, -2.5, 3.0};
  const QrdPair q{0.125, 1e10};
  EXPECT_EQ(PxyWriteHandle(m.handle(), &p), 1);
  EXPECT_EQ(LxyWriteHandle(m.handle(), &q), 1);
  // 1.0 is 3FF0000000000000 and -2.5 is C004000000000000, so their last byte carries the sign and
  // exponent.
  EXPECT_EQ(m.bytes, std::string("\x00\x00\x00\x00\x00\x00\xF0\x3F", 8) +
                         std::string("\x00\x00\x00\x00\x00\x00\x04\xC0", 8) + F64(3.0) + F64(0.125) + F64(1e10));
}

TEST(QrdTexts, FixedTextsAreTheirCp932Bytes) {
  const std::pair<const char*, const char*> cases[] = {
      {kQrdUntitled, "無題"},
      {kQrdBaseCoordSystem, "基本座標系"},
      {kQrdStandardVectorFont, "標準ベクトル"},
      {kQrdBasePrintFrame, "基準印刷枠"},
      {kQrdGothicFont, "ＭＳ ゴシック"},
  };
  // Each fixed text must equal the CP932 conversion of its UTF-8 spelling.
  for (const auto& [bytes, utf8] : cases) EXPECT_EQ(bytes, brel::ToCp932(utf8).bytes()) << utf8;
}

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class QrdFileOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    // Needs BREL_HOME set. Each test starts from an empty folder holding only the target with "old
    // drawing".
    dir_ = fs::path(std::getenv("BREL_HOME")) / "file_output";
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    target_ = dir_ / "drawing.qrd";
    std::ofstream(target_) << "old drawing";
  }
  // The one file beside the target that the writer works in.
  fs::path TempFile() const {
    // Returns the first entry that is not the target, or an empty path when the writer has left
    // nothing beside it.
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.path() != target_) return e.path();
    return {};
  }
  fs::path dir_, target_;
};

TEST_F(QrdFileOutput, WritesWholeBuffersAndReplacesTheFileAtTheEnd) {
  QrdHandle h = nullptr;
  ASSERT_EQ(QrdStart(target_.c_str(), &h), 1);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(fs::file_size(TempFile()), 0u) << "the head waits in the buffer";

  QrdPartsItem item;
  item.name.assign(200, 'p');
  // Counting starts at the 16-byte head.
  std::size_t written = 16;
  while (written < 70000) {
    ASSERT_EQ(PartsItemTopWriteHangle(h, &item), 1);
    // Each item is one prefix byte, 200 name bytes and 28 field bytes, 229 in all.
    written += 1 + 200 + 28;
  }
  // The loop passes 65536 bytes but stops before 131072, so exactly one full buffer has reached
  // the temporary file.
  EXPECT_EQ(fs::file_size(TempFile()), 65536u) << "one system write per 64 KiB";
  EXPECT_EQ(ReadFile(target_), "old drawing");

  EXPECT_EQ(QrdEnd(h), 1);
  // The end tag adds its 12 bytes, and only then does the target take the new content.
  EXPECT_EQ(fs::file_size(target_), written + 12);
  EXPECT_EQ(TempFile(), fs::path()) << "nothing is left beside the drawing";
  const std::string bytes = ReadFile(target_);
  EXPECT_EQ(bytes.substr(0, 12), "\x0BQRD_VERSION");
  EXPECT_EQ(bytes.substr(bytes.size() - 12), "\x0BQRD_END    ");
}

TEST_F(QrdFileOutput, FailedDrawingLeavesThePreviousFileUntouched) {
  QrdHandle h = nullptr;
  ASSERT_EQ(QrdStart(target_.c_str(), &h), 1);
  QrdPartsItem item;
  item.name.assign(70000, 'x');  // more than a string can hold
  // 70000 exceeds the 16-bit length, so this call fails and QrdEnd reports 0 as well.
  EXPECT_EQ(PartsItemTopWriteHangle(h, &item), 0);
  EXPECT_EQ(QrdEnd(h), 0);
  EXPECT_EQ(ReadFile(target_), "old drawing");
  EXPECT_EQ(TempFile(), fs::path());
}

TEST_F(QrdFileOutput, MissingFolderIsReportedWithoutAHandle) {
  // The handle is preset to a non-null value to prove that a failed start clears it.
  QrdHandle h = reinterpret_cast<QrdHandle>(this);
  EXPECT_EQ(QrdStart((dir_ / "missing" / "x.qrd").c_str(), &h), 0);
  EXPECT_EQ(h, nullptr);
}

}  // namespace
