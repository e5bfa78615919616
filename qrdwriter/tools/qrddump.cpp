/*
 * Turns the bytes of a QRD drawing into indented text, one line per field group. Reader walks a
 * little-endian byte view with a single cursor and throws DumpError when a field would run past
 * the end. Dumper checks the version tag, then reads one section tag after another and hands each
 * to a method that reads that section's fields in file order and appends lines to text_. Every
 * read advances the shared cursor, so the reads in each method must follow the file layout
 * exactly. Run catches any DumpError and ends the text with an "error:" line, keeping the lines
 * already written.
 */
#include "qrdwriter/tools/qrddump.h"

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "platform/numbers.h"
#include "platform/text.h"

namespace qrddump {
namespace {

// Run catches only this type, so any other exception passes out of DumpQrd.
struct DumpError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}

  std::size_t Offset() const { return pos_; }
  bool AtEnd() const { return pos_ >= bytes_.size(); }
  std::size_t Left() const { return bytes_.size() - pos_; }

  // Assembles width bytes little-endian: byte i is shifted left by 8*i, so bytes 0x34 0x12 with
  // width 2 give 0x1234. Width must be 1 to 4 to fit the 32-bit result. Need runs first, so a
  // failed read leaves the cursor where it was.
  uint32_t Unsigned(int width) {
    Need(width);
    uint32_t v = 0;
    for (int i = 0; i < width; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes_[pos_ + i])) << (8 * i);
    pos_ += width;
    return v;
  }
  int Byte() { return static_cast<int>(Unsigned(1)); }
  // The cast reinterprets the 16 bits as signed, so 0xFFFF becomes -1, the value that ends the
  // lists below.
  int Short() { return static_cast<int16_t>(Unsigned(2)); }
  long Long() { return static_cast<int32_t>(Unsigned(4)); }
  // Copies the bits with memcpy rather than a pointer cast, reading an IEEE float from four
  // little-endian bytes.
  float Float() {
    const uint32_t bits = Unsigned(4);
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
  }
  // The low word comes first, so the eight bytes are read as one little-endian double.
  double Double() {
    const uint64_t lo = Unsigned(4);
    const uint64_t bits = lo | (static_cast<uint64_t>(Unsigned(4)) << 32);
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
  }
  std::string Raw(std::size_t n) {
    Need(n);
    std::string s(bytes_.substr(pos_, n));
    pos_ += n;
    return s;
  }
  // A length byte of 0xFF switches to a 16-bit length, so FF 2C 01 is followed by 300 bytes. A
  // length of 255 can only be written in that long form.
  std::string String() {
    std::size_t n = Unsigned(1);
    if (n == 0xFF) n = Unsigned(2);
    return Raw(n);
  }

 private:
  // Compares against the bytes left rather than pos_ + n, so a huge n, such as a large block count
  // times 1024, cannot wrap around. Every advance passes through here, so pos_ never exceeds the
  // size.
  void Need(std::size_t n) {
    if (bytes_.size() - pos_ < n)
      throw DumpError(brel::Format("file ends at byte %zu inside a field of %zu bytes", bytes_.size(), n));
  }

  std::string_view bytes_;
  std::size_t pos_ = 0;
};

// Up to 15 significant digits: 0.1 prints as "0.1", and 2.0 prints as "2".
std::string Num(double v) { return brel::Format("%.15g", v); }

// Joins parts in the order written: the elements of a braced list are evaluated
// left to right, which the operands of + are not, and the parts read the file.
std::string Cat(std::initializer_list<std::string> parts) {
  std::string s;
  for (const std::string& p : parts) s += p;
  return s;
}
// Converts CP932 bytes to UTF-8 and quotes them. Nothing inside the quotes is escaped.
std::string Text(const std::string& cp932) {
  return "\"" + brel::ToUtf8Lossy(brel::Cp932String::FromBytes(cp932)) + "\"";
}

class Dumper {
 public:
  explicit Dumper(std::string_view bytes) : in_(bytes) {}

  // The head must be the string QRD_VERSION followed by a float printed with %.7g. The tag's
  // offset is taken before the tag is read, so an unknown-tag message points at where the tag
  // starts. The AtEnd check gives a clearer message than Need would.
  std::string Run() {
    try {
      const std::string head = in_.String();
      if (head != "QRD_VERSION") throw DumpError("not a QRD file: no QRD_VERSION tag");
      Line("QRD_VERSION " + brel::Format("%.7g", static_cast<double>(in_.Float())));
      for (;;) {
        if (in_.AtEnd()) throw DumpError("file ends without the end tag");
        const std::size_t at = in_.Offset();
        if (!Section(in_.String(), at)) break;
      }
    } catch (const DumpError& e) {
      Line(std::string("error: ") + e.what());
    }
    return text_;
  }

 private:
  // Each section method sets indent_ to two spaces and clears it on return. Element saves and
  // restores it so that nested elements indent further.
  void Line(const std::string& s) { text_ += indent_ + s + "\n"; }

  std::string Point() {
    const double x = in_.Double(), y = in_.Double(), z = in_.Double();
    return "(" + Num(x) + ", " + Num(y) + ", " + Num(z) + ")";
  }
  // Values are separated by spaces; a count of zero or less reads nothing and gives an empty
  // string.
  std::string Shorts(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += (i ? " " : "") + std::to_string(in_.Short());
    return s;
  }
  // The 64-bit count lets callers pass computed counts without overflow; a count of zero or less
  // reads nothing.
  std::string Longs(std::int64_t n) {
    std::string s;
    for (std::int64_t i = 0; i < n; ++i) s += (i ? " " : "") + std::to_string(in_.Long());
    return s;
  }
  std::string Doubles(std::int64_t n) {
    std::string s;
    for (std::int64_t i = 0; i < n; ++i) s += (i ? " " : "") + Num(in_.Double());
    return s;
  }

  // False when the dump has to stop.
  bool Section(const std::string& tag, std::size_t at) {
    // Tags are compared exactly, spaces included, so "CONFIG" without its trailing padding is an
    // unknown tag.
    if (tag == "INFORMATION") {
      Information();
    } else if (tag == "ELM_PRM_TBL") {
      ElmParamTable();
    } else if (tag == "CONFIG     ") {
      Config();
    } else if (tag == "DRPTBL     ") {
      const long n = in_.Long();
      Line("DRPTBL entries " + std::to_string(n));
      // A nonzero count stops the dump, since the layout of the entries is not read.
      if (n != 0) throw DumpError("draw-parts entries are not decoded");
    } else if (tag == "SUBSETTABLE") {
      Subsets();
    } else if (tag == "PRIVATE    ") {
      Private();
    } else if (tag == "ELEMENT    ") {
      Elements();
    } else if (tag == "QRD_END    ") {
      Line("QRD_END");
      // Bytes left after the end tag are reported on an "error:" line, so qrddump exits with 1
      // even though the dump ends normally.
      if (!in_.AtEnd()) Line(brel::Format("error: %zu bytes after the end tag", in_.Left()));
      return false;
    } else {
      throw DumpError(brel::Format("unknown section tag %s at byte %zu", Text(tag).c_str(), at));
    }
    return true;
  }

  // Exactly 300 sheet titles are always read; empty ones are only counted, and the rest are listed
  // with their index.
  void Information() {
    Line("INFORMATION");
    indent_ = "  ";
    Line("title " + Text(in_.String()));
    for (int i = 1; i <= 4; ++i) Line("text" + std::to_string(i) + " " + Text(in_.String()));
    Line(Cat({"date ", Shorts(3), " reserved ", std::to_string(in_.Short())}));
    int empty = 0;
    for (int i = 0; i < 300; ++i) {
      const std::string title = in_.String();
      if (title.empty()) {
        ++empty;
      } else {
        Line("sheet " + std::to_string(i) + " " + Text(title));
      }
    }
    Line("empty sheet titles " + std::to_string(empty));
    indent_.clear();
  }

  // Three lists, each ended by an id of -1. List 2 must be empty; any entry there stops the dump.
  void ElmParamTable() {
    Line("ELM_PRM_TBL");
    indent_ = "  ";
    // The id is read before each entry, and the -1 that ends the loop has already been consumed
    // when the loop exits.
    for (int id; (id = in_.Short()) != -1;) {
      const std::string name = in_.String();
      Line("list1 " + std::to_string(id) + " " + Text(name) + " " + Shorts(3));
    }
    Line("end -1");
    if (in_.Short() != -1) throw DumpError("list 2 entries are not decoded");
    Line("end -1");
    for (int id; (id = in_.Short()) != -1;) {
      const double v = in_.Double();
      Line("list3 " + std::to_string(id) + " " + Num(v) + " " + std::to_string(in_.Short()));
    }
    Line("end -1");
    indent_.clear();
  }

  // Configuration coordinate systems store the number as a short; subset ones store it as a long.
  // The angle is read as a fraction of a half turn.
  void CoordSystem(bool number_as_long) {
    const std::string name = Text(in_.String());
    const long number = number_as_long ? in_.Long() : in_.Short();
    const std::string origin = Point();
    const double turn = in_.Double();
    Line("coord_system " + name + " number " + std::to_string(number) + " origin " + origin +
         " angle/pi " + Num(turn) + " second " + Point());
  }

  void Config() {
    Line("CONFIG");
    indent_ = "  ";
    Line("head_flag " + std::to_string(in_.Short()));
    Line("centre " + Point());
    Line("scale " + Num(in_.Double()));
    // The count is kept, so the systems are read after short_a.
    const int systems = in_.Short();
    Line("coord_systems " + std::to_string(systems) + " short_a " + std::to_string(in_.Short()));
    for (int i = 0; i < systems; ++i) CoordSystem(false);
    Line("paper " + Longs(2));
    Line("margins " + Shorts(4));
    Line("further " + Shorts(4));
    Line(Cat({"flags ", Shorts(3), " orientation ", std::to_string(in_.Short())}));
    Line("paper_size " + Doubles(2));
    Line(Cat({"fixed ", Num(in_.Double()), " ", std::to_string(in_.Short())}));
    int layers = 0;
    // layers counts the entries actually read; it is shown next to the count short that follows
    // the -1 terminator, so the two can be compared.
    for (int number; (number = in_.Short()) != -1; ++layers) {
      const std::string name = Text(in_.String());
      const std::string comment = Text(in_.String());
      Line(Cat({"layer ", std::to_string(number), " ", name, " comment ", comment, " colour/type/width ", Shorts(3),
                " flags ", Shorts(2), " end ", std::to_string(in_.Byte())}));
    }
    Line("layers end -1 count " + std::to_string(in_.Short()) + " (" + std::to_string(layers) + " read)");
    Line(Cat({"fixed ", std::to_string(in_.Short()), " value_k ", std::to_string(in_.Long()), " values_l ", Longs(6)}));
    const long frames = in_.Long();
    Line("print_frames " + std::to_string(frames));
    // Each field is read into a local first because reads inside one + expression would happen in
    // no set order.
    for (long i = 0; i < frames; ++i) {
      const std::string name = Text(in_.String());
      const double turn = in_.Double();
      const std::string values = Doubles(3);
      const int flag = in_.Short();
      Line("print_frame " + name + " angle/pi " + Num(turn) + " values " + values + " flag " +
           std::to_string(flag) + " size " + Doubles(2));
    }
    Line("fixed " + std::to_string(in_.Long()));
    Line("frame_attrs " + Shorts(12));
    indent_.clear();
  }

  void Subsets() {
    const long n = in_.Long();
    Line("SUBSETTABLE entries " + std::to_string(n));
    indent_ = "  ";
    for (long i = 0; i < n; ++i) {
      Line(Cat({"subset ", Text(in_.String()), " flag ", std::to_string(in_.Short())}));
      CoordSystem(true);
      const double v1 = in_.Double();
      const std::string text = Text(in_.String());
      Line("values " + Num(v1) + " " + text + " " + Doubles(2));
    }
    indent_.clear();
  }

  // The blocks are skipped as 1024 raw bytes each, and a negative count skips nothing. Each list
  // then holds a long j, a long count n and n pairs of shorts.
  void Private() {
    Line("PRIVATE kind " + std::to_string(in_.Short()));
    indent_ = "  ";
    const int blocks = in_.Short();
    Line("blocks " + std::to_string(blocks));
    in_.Raw(static_cast<std::size_t>(std::max(blocks, 0)) * 1024);
    const int lists = in_.Short();
    for (int i = 0; i < lists; ++i) {
      const long j = in_.Long();
      const long n = in_.Long();
      std::string entries;
      // Cat keeps the two shorts of each pair in file order.
      for (long k = 0; k < n; ++k) entries += Cat({" ", std::to_string(in_.Short()), ":", std::to_string(in_.Short())});
      Line("list " + std::to_string(j) + " count " + std::to_string(n) + entries);
    }
    indent_.clear();
  }

  // A type byte of 100 ends the elements. The offset is taken before the type byte so that
  // messages point at the element's start.
  void Elements() {
    Line("ELEMENT");
    indent_ = "  ";
    for (;;) {
      const std::size_t at = in_.Offset();
      const int type = in_.Byte();
      if (type == 100) break;
      Element(type, at);
    }
    indent_.clear();
    Line("ELEMENT end 100");
  }

  void Element(int type, std::size_t at) {
    static const char* const kNames[] = {"", "Mark", "Line", "Circle", "Arc", "Ellipse", "EllArc", "String",
                                         "Polygon", "Clothoid", "", "", "SizeStndd", "SizeAngle", "SizeArc",
                                         "SizeRad", "SizeDiameter", "SizeSlope", "SizeAll", "SizePoint",
                                         "SizeOrdinate", "Leader"};
    // Types 1 to 21 come from kNames, for example 3 gives "Circle". Types 10 and 11 map to "", as
    // does any other value apart from 30 and 44, and that stops the dump.
    std::string name = type >= 1 && type <= 21 ? kNames[type] : type == 30 ? "Balloon" : type == 44 ? "Polyline" : "";
    if (name.empty()) throw DumpError(brel::Format("element type %d at byte %zu is not decoded", type, at));
    Line(brel::Format("%s (type %d, byte %zu)", name.c_str(), type, at));
    // Saved so that elements nested in a balloon indent deeper and the indent returns afterwards.
    const std::string outer = indent_;
    indent_ += "  ";
    Line("attr page/layer/colour/type/width " + Shorts(5));
    for (const char* arrow : {"start_arrow ", "end_arrow "}) {
      const int kind = in_.Short();
      const std::string values = Doubles(2);
      Line(arrow + std::to_string(kind) + " " + values + " " + std::to_string(in_.Short()));
    }
    Line("trailing " + std::to_string(in_.Short()));
    const std::string scale = Text(in_.String());
    Line("scale " + scale + " " + Doubles(2));
    Line(Cat({"image_in ", std::to_string(in_.Short()), " protect ", std::to_string(in_.Long())}));
    // The point count is also passed to OwnFields: a polygon has one side length per point, and a
    // polyline has points - 1 segments.
    const int points = in_.Short();
    for (int i = 0; i < points; ++i) Line("point " + Point());
    const int lengths = in_.Short();
    Line("lengths " + Doubles(lengths));
    const int angles = in_.Short();
    Line("angles/pi " + Doubles(angles));
    OwnFields(type, points);
    Tags();
    indent_ = outer;
  }

  // Reads the fields specific to each type after the common ones. Types not listed, such as Circle
  // and Ellipse, have nothing more.
  void OwnFields(int type, int points) {
    switch (type) {
      case 1: {
        const int code = in_.Short();
        Line("code " + std::to_string(code) + " size " + Num(in_.Double()));
        break;
      }
      case 2:
        Line("s1 s2 " + Shorts(2));
        break;
      case 4:
      case 6:
        Line("direction " + std::to_string(in_.Byte()));
        break;
      case 7:
        TextStyle();
        break;
      case 8: {
        const std::string lengths = Doubles(points);
        Line("side lengths " + lengths);
        const int s = in_.Short();
        Line("s " + std::to_string(s) + " l1 l2 " + Longs(2));
        break;
      }
      case 9:
        Line("b " + std::to_string(in_.Byte()));
        break;
      case 12: case 13: case 14: case 15: case 16: case 17: case 18: case 19: case 20: case 21:
        Dimension(type);
        break;
      case 30:
        Balloon();
        break;
      case 44:
        // Segments join consecutive points; the closing fields come after the last one.
        for (int i = 0; i < points - 1; ++i) Segment("segment");
        Line(Cat({"closing ", Num(in_.Double()), " ", std::to_string(in_.Byte()), " ", Num(in_.Double()), " ",
                  std::to_string(in_.Byte())}));
        break;
      default:
        break;
    }
  }

  // Every dimension begins with a text style, the p and q shorts, a counted integer list and seven
  // switches. Only types 12, 13, 14 and 18 carry further values.
  void Dimension(int type) {
    TextStyle();
    Line("p q " + Shorts(2));
    const int n = in_.Short();
    // A negative count prints the count but reads no integers.
    Line(Cat({"integers ", std::to_string(n), ": ", Shorts(n)}));
    Line("switches " + Shorts(7));
    switch (type) {
      case 12:
        Line(Cat({"angle_a/pi ", Num(in_.Double()), " s ", std::to_string(in_.Short()), " values ", Doubles(4)}));
        break;
      case 13:
      case 14:
        Line("values " + Doubles(4));
        break;
      case 18:
        Line(Cat({"angle_a/pi ", Num(in_.Double()), " values ", Doubles(3)}));
        break;
      default:
        break;
    }
  }

  // Embedded elements are read through Element, with their own common fields and tags, before the
  // balloon's own fields. depth_ allows only one level.
  void Balloon() {
    const long n = in_.Long();
    Line("embedded elements " + std::to_string(n));
    // Balloons hold lines, a circle and a string; deeper nesting is no drawing.
    if (++depth_ > 1) throw DumpError("balloon inside a balloon");
    for (long i = 0; i < n; ++i) {
      const std::size_t at = in_.Offset();
      Element(in_.Byte(), at);
    }
    --depth_;
    const long zero = in_.Long();
    const long points = in_.Long();
    Line(Cat({"copy ", std::to_string(zero), " leader points ", std::to_string(points), ": ",
              Doubles(std::max<std::int64_t>(points, 0) * 2)}));  // two per point, in 64 bits
    Line(Cat({"centre radius ", Doubles(3), " arrow ", std::to_string(in_.Long()), " ", Num(in_.Double()), " l ",
              std::to_string(in_.Long())}));
    Line(Cat({"text ", Text(in_.String()), " at ", Doubles(2), " height width spacing ", Doubles(3)}));
    Line(Cat({"angle char_angle (degrees) ", Doubles(2), " value_b value_a ", Longs(2), " font ",
              Text(in_.String())}));
  }

  void Segment(const char* what) {
    const double turn = in_.Double();
    const int kind = in_.Byte();
    Line(std::string(what) + " angle/pi " + Num(turn) + " kind " + std::to_string(kind) + " value " +
         Num(in_.Double()));
  }

  // Shared by String elements and dimensions. The font, the reserved text and the trailing long
  // are read in that order before the text.
  void TextStyle() {
    Line("height width spacing " + Doubles(3));
    Line(Cat({"char_angle/pi second_angle/pi ", Doubles(2), " pitch ", Num(in_.Double())}));
    const long a = in_.Long();
    const int b = in_.Short();
    Line("value_a " + std::to_string(a) + " value_b " + std::to_string(b) + " value_c value_d " + Doubles(2));
    Line("value_e second_point_flag " + Longs(2));
    const std::string font = Text(in_.String());
    const std::string empty = Text(in_.String());
    const long zero = in_.Long();
    Line("font " + font + " reserved " + empty + " " + std::to_string(zero));
    Line("text " + Text(in_.String()));
  }

  // The type decides what follows each name: a double, a long, a text, or a short byte count and
  // that many bytes, of which only the count is shown. Any other type reads no value.
  void Tags() {
    const int n = in_.Short();
    Line("tags " + std::to_string(n));
    for (int i = 0; i < n; ++i) {
      const std::string name = Text(in_.String());
      const int type = in_.Short();
      std::string value;
      switch (type) {
        case 1: value = Num(in_.Double()); break;
        case 2: value = std::to_string(in_.Long()); break;
        case 3: value = Text(in_.String()); break;
        case 4: value = std::to_string(in_.Raw(static_cast<std::size_t>(std::max(in_.Short(), 0))).size()) + " bytes"; break;
        default: break;
      }
      Line("  tag " + name + " type " + std::to_string(type) + " " + value);
    }
  }

  // The one cursor that every method advances.
  Reader in_;
  // Balloon nesting level, used to refuse a balloon inside a balloon.
  int depth_ = 0;
  // The accumulated output returned by Run.
  std::string text_;
  // The prefix Line puts before each line.
  std::string indent_;
};

}  // namespace

// A new Dumper per call, so no state is carried from one dump to the next.
std::string DumpQrd(std::string_view bytes) { return Dumper(bytes).Run(); }

}  // namespace qrddump
