/*
 * Serialises a viewer document to the little-endian .JXD byte stream and reads it back. Writer
 * appends integers, doubles and length-prefixed strings to a growing buffer; Reader walks a
 * string_view with a cursor and throws JxdError as soon as a field would run past the end.
 * StoreJxd and LoadJxd list the fields in the same fixed order, so a field added to one must be
 * added at the same place in the other. LoadJxd fills a fresh document and moves it into place
 * only at the end; the file functions add a size limit and turn exceptions into an error string.
 */
#include "viewer/core/jxd_file.h"

#include "platform/files.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <fstream>
#include <iterator>

namespace brel::viewer {

namespace {

class Writer {
 public:
  // Stores the two's-complement bit pattern, so a negative value comes back through the reader's
  // cast to int32.
  void Int(std::int32_t v) { Raw(static_cast<std::uint32_t>(v), 4); }
  // The IEEE bits go out unchanged, NaN and infinities included.
  void Double(double v) { Raw(std::bit_cast<std::uint64_t>(v), 8); }
  void String(const Cp932String& s) {
    const std::size_t n = s.size();
    // Lengths up to 254 fit one byte; 0xFF is kept as the escape.
    if (n <= 254) {
      Raw(n, 1);
    } else if (n <= 65533) {
      Raw(0xFF, 1);
      Raw(n, 2);
    } else {
      Raw(0xFF, 1);
      Raw(0xFFFF, 2);
      Raw(n, 4);
    }
    out_ += s.bytes();
  }
  void Point(const CPointD& p) {
    Double(p.x);
    Double(p.y);
  }
  void Color(const CColorValue& c) {
    Int(c.red);
    Int(c.green);
    Int(c.blue);
  }
  std::string Take() { return std::move(out_); }

 private:
  // Low byte first; only the low `bytes` bytes of v are kept, which is why String switches to a
  // wider prefix before a length outgrows its field.
  void Raw(std::uint64_t v, int bytes) {
    for (int k = 0; k < bytes; ++k) out_.push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
  }
  std::string out_;
};

class Reader {
 public:
  explicit Reader(std::string_view bytes) : in_(bytes) {}
  // Each read checks the bytes left first, so a short stream throws JxdError naming the field
  // instead of reading past the end.
  std::int32_t Int() { return static_cast<std::int32_t>(Raw(4, "整数")); }
  double Double() { return std::bit_cast<double>(Raw(8, "実数")); }
  CPointD Point() {
    const double x = Double();
    return {x, Double()};
  }
  CColorValue Color() {
    CColorValue c;
    c.red = Int();
    c.green = Int();
    c.blue = Int();
    return c;
  }
  Cp932String String() {
    std::uint64_t n = Length();
    // Anything but the UTF-16 marker is a byte count of CP932 text taken as it stands.
    if (n != 0xFFFFFFFEull) return Cp932String::FromBytes(std::string(Bytes(n, "文字列")));
    // UTF-16LE text: its own length prefix counts characters.
    n = Length();
    // Checked before doubling, so a huge character count cannot overflow n * 2; the text is then
    // converted through UTF-8 by ToCp932Lossy.
    if (n > Left() / 2) Short("文字列");
    const std::string_view raw = Bytes(n * 2, "文字列");
    return ToCp932Lossy(Utf16ToUtf8(raw));
  }
  // Refuses a block of `count` elements of `size` bytes each that would not fit.
  void Expect(long long count, std::size_t size, const char* what) {
    // Compares by division so count * size cannot overflow; a zero or negative count always
    // passes. It is only a lower bound: strings and nested blocks are checked again when read.
    if (count > 0 && static_cast<unsigned long long>(count) > Left() / size) Short(what);
  }
  std::size_t Left() const { return in_.size() - pos_; }

 private:
  // One-byte prefix, 0xFF + uint16, or 0xFF 0xFFFF + uint32; the UTF-16 marker
  // 0xFF 0xFFFE comes back as 0xFFFFFFFE.
  std::uint64_t Length() {
    // Example: FF FE FF yields the marker; FF FF FF 10 00 00 00 yields 16.
    const std::uint64_t b = Raw(1, "文字列の長さ");
    if (b < 0xFF) return b;
    const std::uint64_t w = Raw(2, "文字列の長さ");
    if (w == 0xFFFE) return 0xFFFFFFFEull;
    if (w < 0xFFFF) return w;
    return Raw(4, "文字列の長さ");
  }
  std::string_view Bytes(std::uint64_t n, const char* what) {
    // Checked before pos_ moves, so the offset in the message is where the missing field starts.
    if (n > Left()) Short(what);
    const std::string_view s = in_.substr(pos_, n);
    pos_ += n;
    return s;
  }
  std::uint64_t Raw(int bytes, const char* what) {
    const std::string_view s = Bytes(bytes, what);
    std::uint64_t v = 0;
    // Builds from the last byte down, so bytes 01 02 00 00 give 0x201 = 513.
    for (int k = bytes - 1; k >= 0; --k) v = (v << 8) | static_cast<unsigned char>(s[k]);
    return v;
  }
  [[noreturn]] void Short(const char* what) const {
    throw JxdError("文書ファイルが" + std::string(what) + "の前で終わっています（" + std::to_string(pos_) + "バイト目）");
  }
  static std::string Utf16ToUtf8(std::string_view raw) {
    std::string out;
    // A trailing odd byte is never read.
    for (std::size_t k = 0; k + 1 < raw.size(); k += 2) {
      std::uint32_t c = static_cast<unsigned char>(raw[k]) | static_cast<unsigned char>(raw[k + 1]) << 8;
      // A high surrogate joins the following low surrogate into one code point, so D800 DC00 gives
      // 0x10000, written as four UTF-8 bytes; a surrogate without its partner keeps its 16-bit
      // value.
      if (c >= 0xD800 && c < 0xDC00 && k + 3 < raw.size()) {
        const std::uint32_t lo = static_cast<unsigned char>(raw[k + 2]) | static_cast<unsigned char>(raw[k + 3]) << 8;
        if (lo >= 0xDC00 && lo < 0xE000) {
          c = 0x10000 + ((c - 0xD800) << 10) + (lo - 0xDC00);
          k += 2;
        }
      }
      if (c < 0x80) {
        out += static_cast<char>(c);
      } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
      } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
      } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
      }
    }
    return out;
  }

  // The bytes are not owned: the caller's buffer must outlive the reader.
  std::string_view in_;
  std::size_t pos_ = 0;
};

// One mesh or polyline point on disk: x, y and value as three doubles.
constexpr std::size_t kCellBytes = 24;
// A polyline's fixed head: point count, colour, width, style and second colour, 40 bytes.
constexpr std::size_t kPolylineHeadBytes = 4 + 12 + 8 + 4 + 12;
constexpr std::size_t kTriangleBytes = 3 * kCellBytes + 8;  // three corners, then the value

// Reads the counts, two doubles, the cells with i over X outside and j over Y inside, and the two
// corners; the corners are present even when no cells are.
void LoadMesh(Reader& in, CMeshData& mesh) {
  mesh.SetCountX(in.Int());
  mesh.SetCountY(in.Int());
  mesh.reserved1 = in.Double();
  mesh.reserved2 = in.Double();
  const long long nx = mesh.GetCountX(), ny = mesh.GetCountY();
  // With a count below 1 the cell block is absent, matching StoreJxd, which writes cells only when
  // the table exists.
  if (nx >= 1 && ny >= 1) {
    // nx * ny is taken in 64 bits, so two large counts cannot wrap before the check; Allocate may
    // still throw ViewerDataError beyond the element limit.
    in.Expect(nx * ny, kCellBytes, "メッシュ");
    mesh.Allocate();
    for (int i = 0; i < nx; ++i)
      for (int j = 0; j < ny; ++j) {
        const CPointD p = in.Point();
        mesh.SetCell(i, j, p.x, p.y, in.Double());
      }
  }
  const CPointD lo = in.Point();
  const CPointD hi = in.Point();
  mesh.SetMin(lo.x, lo.y);
  mesh.SetMax(hi.x, hi.y);
}

void LoadLines(Reader& in, CLineData& lines) {
  lines.SetCount(in.Int());
  // A zero or negative count means no polyline block, and nothing is allocated.
  if (lines.GetCount() < 1) return;
  // Only the fixed heads are checked here; each polyline's points are checked once its count is
  // known.
  in.Expect(lines.GetCount(), kPolylineHeadBytes, "折れ線");
  lines.Allocate();
  for (int i = 0; i < lines.GetCount(); ++i) {
    lines.SetPointCount(i, in.Int());
    const CColorValue c = in.Color();
    lines.SetColor(i, c.red, c.green, c.blue);
    lines.SetWidth(i, in.Double());
    lines.SetStyle(i, in.Int());
    const CColorValue c2 = in.Color();
    lines.SetColor2(i, c2.red, c2.green, c2.blue);
    // A polyline with no points keeps an empty point array and has no point block on disk.
    if (lines.GetPointCount(i) < 1) continue;
    in.Expect(lines.GetPointCount(i), kCellBytes, "折れ線の点");
    lines.AllocatePoints(i);
    for (int j = 0; j < lines.GetPointCount(i); ++j) {
      const CPointD p = in.Point();
      lines.SetPoint(i, j, p.x, p.y, in.Double());
    }
  }
}

void LoadTriangles(Reader& in, CTriangleData& tris) {
  tris.SetCount(in.Int());
  if (tris.GetCount() < 1) return;
  in.Expect(tris.GetCount(), kTriangleBytes, "三角形");
  tris.Allocate();
  // Each triangle is three corners of position and value, then the triangle's own value.
  for (int i = 0; i < tris.GetCount(); ++i) {
    for (int k = 0; k < 3; ++k) {
      const CPointD p = in.Point();
      tris.SetVertex(i, k, p, in.Double());
    }
    tris.SetValue(i, in.Double());
  }
}

}  // namespace

// Writes version 1, then every field in LoadJxd's order.
std::string StoreJxd(const CPictorDoc& doc) {
  Writer out;
  out.Int(1);
  out.Int(doc.surfaceConditionsSet);
  out.Int(doc.balanceConditionsSet);
  out.Int(doc.colorScheme);

  const CMeshData& mesh = doc.mesh;
  out.Int(mesh.GetCountX());
  out.Int(mesh.GetCountY());
  out.Double(mesh.reserved1);
  out.Double(mesh.reserved2);
  // Cells go out only when the table exists, in the same i-then-j order LoadMesh reads.
  if (mesh.HasCells())
    for (int i = 0; i < mesh.GetCountX(); ++i)
      for (int j = 0; j < mesh.GetCountY(); ++j) {
        out.Point(mesh.GetPoint(i, j));
        out.Double(mesh.GetValue(i, j));
      }
  out.Point(mesh.GetMin());
  out.Point(mesh.GetMax());

  const CLineData& lines = doc.lineData;
  // A count whose polylines were never made is stored as none.
  out.Int(lines.Usable() > 0 ? lines.Usable() : std::min(lines.GetCount(), 0));
  for (int i = 0; i < lines.Usable(); ++i) {
    out.Int(lines.GetPointCount(i));
    int r, g, b;
    lines.GetColor(i, r, g, b);
    out.Color({r, g, b});
    out.Double(lines.GetWidth(i));
    out.Int(lines.GetStyle(i));
    lines.GetColor2(i, r, g, b);
    out.Color({r, g, b});
    for (int j = 0; j < lines.GetPointCount(i); ++j) {
      out.Point(lines.GetPoint(i, j));
      out.Double(lines.GetValue(i, j));
    }
  }

  const CTriangleData& tris = doc.triangleData;
  // The same rule for triangles: a positive count without arrays is written as 0.
  out.Int(tris.HasTriangles() ? tris.GetCount() : std::min(tris.GetCount(), 0));
  if (tris.HasTriangles())
    for (int i = 0; i < tris.GetCount(); ++i) {
      for (int k = 0; k < 3; ++k) {
        out.Point(tris.GetVertex(i, k));
        out.Double(tris.GetVertexValue(i, k));
      }
      out.Double(tris.GetValue(i));
    }

  out.Point(doc.upperCorner);
  out.Point(doc.lowerCorner);
  out.Double(doc.valueMaximum);
  out.Double(doc.valueMinimum);

  out.String(doc.surfaceTitle);
  // These arrays have fixed sizes and no count on disk, so their lengths are part of the format.
  for (std::int32_t v : doc.surfaceAxisShown) out.Int(v);
  for (double v : doc.surfaceAxes) out.Double(v);
  for (std::int32_t v : doc.wireSpacing) out.Int(v);

  out.String(doc.balanceTitle);
  for (std::int32_t v : doc.balanceAxisShown) out.Int(v);
  for (double v : doc.balanceConditions) out.Double(v);
  return out.Take();
}

void LoadJxd(std::string_view bytes, CPictorDoc& doc) {
  Reader in(bytes);
  // Filled off to the side so a throw partway leaves the caller's document as it was; the document
  // moved in also has modified false.
  CPictorDoc d;
  in.Int();  // the version: every version loads by the same sequence
  d.surfaceConditionsSet = in.Int();
  d.balanceConditionsSet = in.Int();
  d.colorScheme = in.Int();
  // Allocation failures from the arrays become JxdError, so callers catch one type.
  try {
    LoadMesh(in, d.mesh);
    LoadLines(in, d.lineData);
    LoadTriangles(in, d.triangleData);
  } catch (const ViewerDataError& e) {
    throw JxdError(std::string("文書ファイルのデータが多すぎます（") + e.what() + "）");
  }
  d.upperCorner = in.Point();
  d.lowerCorner = in.Point();
  d.valueMaximum = in.Double();
  d.valueMinimum = in.Double();
  d.surfaceTitle = in.String();
  for (std::int32_t& v : d.surfaceAxisShown) v = in.Int();
  for (double& v : d.surfaceAxes) v = in.Double();
  for (std::int32_t& v : d.wireSpacing) v = in.Int();
  d.balanceTitle = in.String();
  for (std::int32_t& v : d.balanceAxisShown) v = in.Int();
  for (double& v : d.balanceConditions) v = in.Double();
  doc = std::move(d);
}

bool SaveJxdFile(const std::filesystem::path& path, const CPictorDoc& doc, std::string& error) {
  // The whole stream is built in memory before the file is touched.
  const std::string bytes = StoreJxd(doc);
  // The callback reports the stream state after writing, so a failed write fails the save.
  return WriteFileAtomically(
      path, [&](std::ostream& out) { return static_cast<bool>(out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()))); },
      &error, Links::kFollow);  // the user's own document
}

bool LoadJxdFile(const std::filesystem::path& path, CPictorDoc& doc, std::string& error) {
  // A viewer document holds one table's values: far below this. A FIFO or a
  // device is not waited on.
  constexpr std::uintmax_t kMaxJxdBytes = std::uintmax_t{1} << 30;
  ReadRefusal refusal = ReadRefusal::kNone;
  const std::optional<std::string> bytes = ReadRegularFile(path, kMaxJxdBytes, &refusal);
  if (!bytes) {
    // A path that cannot be opened gets its own short message; any other refusal is worded by
    // ReadRefusalText with the limit.
    error = refusal == ReadRefusal::kCannotOpen ? path.string() + " を開けません"
                                                : ReadRefusalText(path, refusal, kMaxJxdBytes);
    return false;
  }
  try {
    // Only JxdError is caught; LoadJxd turns the data errors its loaders raise into it.
    LoadJxd(*bytes, doc);
  } catch (const JxdError& e) {
    error = e.what();
    return false;
  }
  return true;
}

}  // namespace brel::viewer
