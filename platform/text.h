// Text kinds of the suite.
//
// Data text (model fields, every file the suite reads or writes) is code page 932
// bytes and stays so, so that records round-trip byte for byte and byte-width
// rules (padding, centring by byte length, lead-byte walks) work on it. UI text is
// UTF-8. The two meet only at widgets and message boxes, through the conversions
// below.
#pragma once

#include <compare>
#include <istream>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace brel {

// Bytes of code page 932. A distinct type so UI text cannot slip into a file.
class Cp932String {
 public:
  Cp932String() = default;
  static Cp932String FromBytes(std::string bytes) { Cp932String s; s.bytes_ = std::move(bytes); return s; }

  const std::string& bytes() const { return bytes_; }
  std::string& bytes() { return bytes_; }
  std::size_t size() const { return bytes_.size(); }
  bool empty() const { return bytes_.empty(); }
  const char* c_str() const { return bytes_.c_str(); }

  Cp932String& operator+=(const Cp932String& o) { bytes_ += o.bytes_; return *this; }
  friend Cp932String operator+(Cp932String a, const Cp932String& b) { a += b; return a; }
  friend bool operator==(const Cp932String&, const Cp932String&) = default;
  friend auto operator<=>(const Cp932String&, const Cp932String&) = default;

 private:
  std::string bytes_;
};

// Raised when text cannot be converted (a lone lead byte, a byte sequence that is
// not CP932, a character CP932 does not have).
class TextConversionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Strict conversions: throw TextConversionError on bad input.
std::string ToUtf8(const Cp932String& text);
Cp932String ToCp932(std::string_view utf8);

// Lenient conversions for display and for user input: undecodable bytes become
// U+FFFD; characters CP932 lacks become '?'.
std::string ToUtf8Lossy(const Cp932String& text);
Cp932String ToCp932Lossy(std::string_view utf8);

// The first byte of a two-byte CP932 character.
constexpr bool IsCp932LeadByte(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// The longest head of `bytes` of at most `maxBytes` bytes that ends on a
// character boundary (a two-byte character is never split).
Cp932String CutCp932(std::string_view bytes, std::size_t maxBytes);

// Text lines. Files are written with CR LF; readers accept LF or CR LF.
void WriteLineCrLf(std::ostream& out, std::string_view line);
// Reads one line without its LF and without a CR before it; false at end of input.
bool ReadLine(std::istream& in, std::string& line);

}  // namespace brel
