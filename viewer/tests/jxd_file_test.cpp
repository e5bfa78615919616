/*
 * Tests the JXD document format by reading stored bytes back with a little-endian field reader,
 * which checks both the order of the fields and their values. StoreJxd turns a CPictorDoc into
 * bytes, and LoadJxd fills a document from bytes, throwing JxdError on bad input. SaveJxdFile and
 * LoadJxdFile do the same with files and report failure through a bool and an error string.
 */
#include "viewer/core/jxd_file.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace brel::viewer {
namespace {

// Reads the file back field by field, in the order a document is stored.
class Fields {
 public:
  // Keeps a reference to the bytes, so the string must outlive the reader.
  explicit Fields(const std::string& b) : b_(b) {}
  std::int32_t I() { return static_cast<std::int32_t>(U(4)); }
  // Reinterprets the 8 stored bytes as a double, bit for bit.
  double D() { return std::bit_cast<double>(U(8)); }
  std::uint64_t U(int n) {
    std::uint64_t v = 0;
    // The last byte is shifted in first and ends up highest, which makes this little-endian. at()
    // throws if a read runs past the end.
    for (int k = n - 1; k >= 0; --k) v = v << 8 | static_cast<unsigned char>(b_.at(pos_ + k));
    pos_ += n;
    return v;
  }
  std::string S(std::size_t n) {
    std::string s = b_.substr(pos_, n);
    pos_ += n;
    return s;
  }
  bool AtEnd() const { return pos_ == b_.size(); }

 private:
  const std::string& b_;
  std::size_t pos_ = 0;
};

TEST(JxdFile, NewDocumentStoresDefaultsFieldByField) {
  const std::string bytes = StoreJxd(CPictorDoc{});
  Fields f(bytes);
  EXPECT_EQ(f.I(), 1);  // version
  for (int k = 0; k < 3; ++k) EXPECT_EQ(f.I(), 0);
  EXPECT_EQ(f.I(), 0);  // nx
  EXPECT_EQ(f.I(), 0);  // ny
  for (int k = 0; k < 6; ++k) EXPECT_EQ(f.D(), 0.0);  // reserved, corners
  EXPECT_EQ(f.I(), 0);                                // lines
  EXPECT_EQ(f.I(), 0);                                // triangles
  for (int k = 0; k < 6; ++k) EXPECT_EQ(f.D(), 0.0);  // corners, value bounds
  // A title shorter than 255 bytes takes a one-byte length, here 0.
  EXPECT_EQ(f.U(1), 0u);                              // empty title
  for (int k = 0; k < 3; ++k) EXPECT_EQ(f.I(), 1);
  for (double v : {0.0, 0.0, 1.0, 0.0, 0.0, 1.0, 0.0, 0.0, 1.0}) EXPECT_EQ(f.D(), v);
  EXPECT_EQ(f.I(), 1);
  EXPECT_EQ(f.I(), 1);
  EXPECT_EQ(f.U(1), 0u);
  EXPECT_EQ(f.I(), 1);
  EXPECT_EQ(f.I(), 1);
  for (double v : {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0, 1.0}) EXPECT_EQ(f.D(), v);
  EXPECT_TRUE(f.AtEnd());
}

TEST(JxdFile, TitleLengthPrefixes) {
  struct Case {
    std::size_t length;
    std::vector<std::uint64_t> prefix;  // bytes, then uint16, then uint32 as stored
    std::vector<int> widths;
  };
  // Lengths up to 254 take one byte. From 255, 0xFF is followed by a 16-bit length. From 65534,
  // the 16-bit field is 0xFFFF and a 32-bit length follows.
  for (const Case& c : {Case{254, {254}, {1}}, Case{255, {0xFF, 255}, {1, 2}}, Case{65533, {0xFF, 65533}, {1, 2}},
                        Case{65534, {0xFF, 0xFFFF, 65534}, {1, 2, 4}}}) {
    CPictorDoc doc;
    doc.surfaceTitle = Cp932String::FromBytes(std::string(c.length, 'a'));
    const std::string bytes = StoreJxd(doc);
    Fields f(bytes);
    // Skips the 128 bytes ahead of the title in a document with no mesh, lines or triangles.
    f.S(4 * 4 + 8 + 16 + 32 + 8 + 32 + 16);  // everything ahead of the title
    for (std::size_t k = 0; k < c.prefix.size(); ++k) EXPECT_EQ(f.U(c.widths[k]), c.prefix[k]) << c.length;
    EXPECT_EQ(f.S(c.length), std::string(c.length, 'a'));
    CPictorDoc back;
    LoadJxd(bytes, back);
    EXPECT_EQ(back.surfaceTitle, doc.surfaceTitle);
  }
}

CPictorDoc Sample() {
  CPictorDoc doc;
  doc.mesh.SetCountX(2);
  doc.mesh.SetCountY(3);
  doc.mesh.Allocate();
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 3; ++j) doc.mesh.SetCell(i, j, i * 10.0, j * 5.0, 10.0 * i + j);
  doc.mesh.SetMin(0, 0);
  doc.mesh.SetMax(10, 10);
  doc.lineData.SetCount(2);
  doc.lineData.Allocate();
  doc.lineData.SetPointCount(0, 0);
  doc.lineData.SetColor(0, 1, 2, 3);
  doc.lineData.SetWidth(0, 2.5);
  doc.lineData.SetStyle(0, 1);
  doc.lineData.SetColor2(0, 4, 5, 6);
  doc.lineData.SetPointCount(1, 2);
  doc.lineData.AllocatePoints(1);
  doc.lineData.SetPoint(1, 0, 1, 2, 3);
  doc.lineData.SetPoint(1, 1, 4, 5, 6);
  doc.triangleData.SetCount(1);
  doc.triangleData.Allocate();
  doc.triangleData.SetVertex(0, 2, {7, 8}, 9);
  doc.triangleData.SetValue(0, 0.5);
  doc.surfaceTitle = Cp932String::FromBytes("\x94\x67\x8d\x82");  // 波高 in CP932
  doc.valueMaximum = 12;
  doc.valueMinimum = -1;
  return doc;
}

TEST(JxdFile, MeshCellsPolylinesAndTrianglesInOrder) {
  const std::string bytes = StoreJxd(Sample());
  Fields f(bytes);
  // Skips the four header ints.
  f.S(16);
  EXPECT_EQ(f.I(), 2);
  EXPECT_EQ(f.I(), 3);
  // Skips two reserved doubles. Cells follow as x, y, value, column by column, then the minimum
  // and maximum corners.
  f.S(16);
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 3; ++j) {
      EXPECT_EQ(f.D(), i * 10.0);
      EXPECT_EQ(f.D(), j * 5.0);
      EXPECT_EQ(f.D(), 10.0 * i + j);
    }
  for (double v : {0.0, 0.0, 10.0, 10.0}) EXPECT_EQ(f.D(), v);
  EXPECT_EQ(f.I(), 2);
  // A polyline without points: count, colours, width and style only.
  EXPECT_EQ(f.I(), 0);
  for (int v : {1, 2, 3}) EXPECT_EQ(f.I(), v);
  EXPECT_EQ(f.D(), 2.5);
  EXPECT_EQ(f.I(), 1);
  for (int v : {4, 5, 6}) EXPECT_EQ(f.I(), v);
  EXPECT_EQ(f.I(), 2);
  // The second polyline keeps the default colours 0, width 1.0, style 0 and second colours 0,
  // followed by its two points of x, y and value.
  for (int k = 0; k < 3; ++k) EXPECT_EQ(f.I(), 0);
  EXPECT_EQ(f.D(), 1.0);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(f.I(), 0);
  for (double v : {1.0, 2.0, 3.0, 4.0, 5.0, 6.0}) EXPECT_EQ(f.D(), v);
  EXPECT_EQ(f.I(), 1);
  // One triangle: three vertices of x, y and value, with only vertex 2 set to (7, 8, 9), then its
  // value 0.5.
  for (double v : {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 7.0, 8.0, 9.0, 0.5}) EXPECT_EQ(f.D(), v);
}

TEST(JxdFile, RoundTripKeepsEveryMember) {
  const CPictorDoc doc = Sample();
  CPictorDoc back;
  LoadJxd(StoreJxd(doc), back);
  // Storing the loaded copy gives identical bytes, so loading loses or reorders no field.
  EXPECT_EQ(StoreJxd(back), StoreJxd(doc));
  EXPECT_EQ(back.mesh.GetValue(1, 2), 12.0);
  EXPECT_EQ(back.lineData.GetValue(1, 1), 6.0);
  EXPECT_EQ(back.triangleData.GetVertex(0, 2).y, 8.0);
  EXPECT_EQ(back.surfaceTitle, doc.surfaceTitle);
}

TEST(JxdFile, EveryTruncationIsRefusedAndLeavesTheDocument) {
  const std::string bytes = StoreJxd(Sample());
  // Every prefix shorter than the whole file throws. colorScheme keeps its 7, so a failed load
  // leaves the document as it was.
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    CPictorDoc doc;
    doc.colorScheme = 7;
    EXPECT_THROW(LoadJxd(std::string_view(bytes).substr(0, n), doc), JxdError) << n;
    EXPECT_EQ(doc.colorScheme, 7);
  }
}

TEST(JxdFile, CountsBeyondTheBytesLeftAreRefusedBeforeAllocating) {
  // Offsets of the mesh counts, the line count and the triangle count of an
  // empty document.
  for (std::size_t at : {16u, 20u, 72u, 76u}) {
    std::string bytes = StoreJxd(CPictorDoc{});
    if (at == 16u || at == 20u) {
      bytes[16] = 1;  // nx 1 and ny huge, or nx huge and ny 1
      bytes[20] = 1;
    }
    // Setting the high byte of a count to 0x7F makes it over two thousand million. nx and ny are
    // set to 1 first so that either mesh count alone is huge. The load must throw rather than try
    // to allocate.
    bytes[at + 3] = 0x7F;
    CPictorDoc doc;
    EXPECT_THROW(LoadJxd(bytes, doc), JxdError) << at;
  }
}

TEST(JxdFile, NegativeAndZeroCountsReadNoElements) {
  CPictorDoc doc;
  doc.mesh.SetCountX(1);
  doc.mesh.SetCountY(-3);  // no cells follow
  doc.triangleData.SetCount(0);
  doc.balanceTitle = Cp932String::FromBytes("b");
  CPictorDoc back;
  LoadJxd(StoreJxd(doc), back);
  // A negative count reads no cells but is kept as stored, and the balance title after it still
  // loads.
  EXPECT_EQ(back.mesh.GetCountY(), -3);
  EXPECT_FALSE(back.mesh.HasCells());
  EXPECT_EQ(back.balanceTitle.bytes(), "b");
}

TEST(JxdFile, LoadsTheWideTextForm) {
  std::string bytes = StoreJxd(CPictorDoc{});
  // Finds the title's one-byte length by counting back from the end over the fields stored after
  // it.
  const std::size_t title = bytes.size() - (1 + 8 + 80 + 1 + 12 + 72 + 8);
  ASSERT_EQ(bytes[title], '\0');
  // 0xFF 0xFFFE, then 2 characters: 'A' and U+6CE2 (波).
  bytes.replace(title, 1, std::string("\xFF\xFE\xFF\x02" "A\0\xE2\x6C", 8));
  CPictorDoc doc;
  LoadJxd(bytes, doc);
  // The wide form is turned into the narrow bytes the document keeps.
  EXPECT_EQ(doc.surfaceTitle.bytes(), "A\x94\x67");
}

TEST(JxdFile, CountsWithoutTheirElementsAreStoredAsNone) {
  // Used to write the count and no elements: a file that could not be read back.
  CPictorDoc doc;
  doc.lineData.SetCount(3);
  doc.triangleData.SetCount(2);
  CPictorDoc back;
  LoadJxd(StoreJxd(doc), back);
  // Counts without allocated elements come back as 0.
  EXPECT_EQ(back.lineData.GetCount(), 0);
  EXPECT_EQ(back.triangleData.GetCount(), 0);
}

TEST(JxdFile, FailedSaveLeavesTheOldFile) {
  // Needs BREL_HOME set to a writable directory.
  const auto dir = std::filesystem::path(std::getenv("BREL_HOME")) / "jxd";
  std::filesystem::create_directories(dir);
  const auto path = dir / "a.JXD";
  std::string error;
  ASSERT_TRUE(SaveJxdFile(path, Sample(), error)) << error;
  CPictorDoc doc;
  ASSERT_TRUE(LoadJxdFile(path, doc, error)) << error;
  EXPECT_EQ(doc.mesh.GetValue(1, 1), 11.0);
  { std::ofstream(dir / "short.JXD", std::ios::binary) << "abc"; }
  // A three-byte file fails with a message, and the document keeps what the earlier load gave it.
  EXPECT_FALSE(LoadJxdFile(dir / "short.JXD", doc, error));
  EXPECT_NE(error.find("の前で終わっています"), std::string::npos);
  EXPECT_EQ(doc.mesh.GetValue(1, 1), 11.0);
  // A directory that does not exist makes the save fail.
  EXPECT_FALSE(SaveJxdFile(dir / "missing" / "b.JXD", Sample(), error));
}

}  // namespace
}  // namespace brel::viewer
