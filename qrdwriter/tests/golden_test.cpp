// Whole drawings against reviewed reference files: their text dump and their
// bytes. BREL_REGENERATE_GOLDEN=1 rewrites the references; review the dump before
// committing them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "qrdwriter/tests/qrd_test_util.h"
#include "qrdwriter/tests/sample_file.h"
#include "qrdwriter/tools/qrddump.h"
#include "testsupport/test_data.h"

namespace {

using namespace qrdtest;
namespace fs = std::filesystem;

// Reads the whole file in binary mode, so the reference bytes are compared exactly as they lie on
// disk.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The dump is built first so that regeneration can write both references before the checks read
// them back. The checks are then: the dump text, the exact bytes, and an error-free dump.
// EXPECT_TRUE keeps binary bytes out of the failure message.
void CompareWithReference(const std::string& bytes, const std::string& name) {
  const fs::path dir = brel::testing::TestDataDir();
  const std::string dump = qrddump::DumpQrd(bytes);
  if (brel::testing::RegenerateGolden()) {
    std::ofstream(dir / (name + ".qrd"), std::ios::binary) << bytes;
    std::ofstream(dir / (name + ".txt"), std::ios::binary) << dump;
  }
  EXPECT_EQ(dump, ReadFile(dir / (name + ".txt"))) << name;
  EXPECT_TRUE(bytes == ReadFile(dir / (name + ".qrd"))) << name << ": bytes differ";
  EXPECT_EQ(dump.find("error:"), std::string::npos) << name;
}

// The title's byte count is added to the fixed 1950 once for the empty, the ASCII and the
// two-byte-character title alike, since all three stay under the 255 bytes that keep a one-byte
// length prefix. Only "TITLE" is checked against the reference.
TEST(QrdGolden, EmptySheetIs1950BytesAndTheTitle) {
  for (const std::string title : {"", "TITLE", "\x95\x57\x8f\x80"}) {
    Memory m;
    WriteEmptySheet(m.handle(), title);
    EXPECT_EQ(m.bytes.size(), 1950 + title.size());
  }
  Memory m;
  WriteEmptySheet(m.handle(), "TITLE");
  CompareWithReference(m.bytes, "empty_sheet");
}

TEST(QrdGolden, ConverterSample) {
  Memory m;
  // Every call in the sequence must succeed, or the bytes compared below would be a partial file.
  for (const auto& call : ConverterSampleCalls()) ASSERT_EQ(call(m.handle()), 1);
  CompareWithReference(m.bytes, "converter_sample");
}

// Every proper prefix of the reference file, down to the empty one, must dump with an error line.
TEST(QrdDump, CutFileEndsWithAnErrorLine) {
  const std::string bytes = ReadFile(brel::testing::TestDataDir() / "converter_sample.qrd");
  ASSERT_FALSE(bytes.empty());
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    const std::string dump = qrddump::DumpQrd(bytes.substr(0, n));
    ASSERT_NE(dump.find("error: "), std::string::npos) << n;
  }
}

// A balloon's leader point count was doubled in an int: 2^31 - 1 points overflowed
// (undefined; a negative count in practice, and the dump went on out of step).
TEST(QrdDump, LeaderPointCountsAreDoubledIn64Bits) {
  // The 16-byte version head followed by the ELEMENT tag, the same head a real drawing starts
  // with.
  const std::string head = std::string("\x0BQRD_VERSION\x8F\xC2\xAD\x40") + Tag("ELEMENT    ");
  // A type 30 element whose last long claims 0x7FFFFFFF leader points, while only two doubles
  // follow. The dump must report the file's end and print no leader point line.
  const std::string balloon = ConverterHeader(30) + I16(0) + I16(0) + I16(0) + I32(0) + I32(0) + I32(0x7FFFFFFF);
  const std::string dump = qrddump::DumpQrd(head + balloon + F64(1.0) + F64(2.0));
  EXPECT_NE(dump.find("error: file ends"), std::string::npos) << dump;
  EXPECT_EQ(dump.find("leader points"), std::string::npos) << dump;
}

TEST(QrdDump, BalloonInsideABalloonIsRefused) {
  const std::string head = std::string("\x0BQRD_VERSION\x8F\xC2\xAD\x40") + Tag("ELEMENT    ");
  // The same balloon start is repeated 1000 times, each copy directly after the last, and the dump
  // must refuse the nesting.
  const std::string balloon = ConverterHeader(30) + I16(0) + I16(0) + I16(0) + I32(1);
  std::string bytes = head;
  for (int i = 0; i < 1000; ++i) bytes += balloon;
  const std::string dump = qrddump::DumpQrd(bytes);
  EXPECT_NE(dump.find("error: balloon inside a balloon"), std::string::npos);
}

}  // namespace
