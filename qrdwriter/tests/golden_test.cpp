// Whole drawings against reviewed reference files: their text dump and their
// bytes. QRD_REGENERATE=1 rewrites the references; review the dump before
// committing them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "qrdwriter/tests/qrd_test_util.h"
#include "qrdwriter/tests/sample_file.h"
#include "qrdwriter/tools/qrddump.h"

namespace {

using namespace qrdtest;
namespace fs = std::filesystem;

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void CompareWithReference(const std::string& bytes, const std::string& name) {
  const fs::path dir = std::getenv("BREL_TEST_DATA");
  const std::string dump = qrddump::DumpQrd(bytes);
  if (const char* again = std::getenv("QRD_REGENERATE"); again != nullptr && std::string(again) == "1") {
    std::ofstream(dir / (name + ".qrd"), std::ios::binary) << bytes;
    std::ofstream(dir / (name + ".txt"), std::ios::binary) << dump;
  }
  EXPECT_EQ(dump, ReadFile(dir / (name + ".txt"))) << name;
  EXPECT_TRUE(bytes == ReadFile(dir / (name + ".qrd"))) << name << ": bytes differ";
  EXPECT_EQ(dump.find("error:"), std::string::npos) << name;
}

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
  for (const auto& call : ConverterSampleCalls()) ASSERT_EQ(call(m.handle()), 1);
  CompareWithReference(m.bytes, "converter_sample");
}

}  // namespace
