#include "platform/text.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace brel {
namespace {

// One conversion through iconv. CP932 rather than SHIFT_JIS: the files hold the
// vendor extensions (NEC and IBM rows, 0x81 0x60 as U+FF5E).
std::string Convert(const char* to, const char* from, std::string_view in, bool lossy,
                    std::string_view replacement) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) throw TextConversionError(std::string("no converter for ") + from);
  std::string out;
  out.resize(in.size() * 4 + 8);
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char* dst = out.data();
  size_t dstLeft = out.size();
  std::string error;
  while (srcLeft > 0) {
    size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    if (r != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) {
      size_t used = out.size() - dstLeft;
      out.resize(out.size() * 2);
      dst = out.data() + used;
      dstLeft = out.size() - used;
      continue;
    }
    size_t offset = in.size() - srcLeft;
    if (!lossy) {
      error = (errno == EINVAL ? "incomplete character at byte " : "invalid character at byte ") + std::to_string(offset);
      break;
    }
    // Skip one byte (or the incomplete tail) and put the replacement in its place.
    size_t used = out.size() - dstLeft;
    if (dstLeft < replacement.size()) {
      out.resize(out.size() * 2);
      dst = out.data() + used;
      dstLeft = out.size() - used;
    }
    for (char c : replacement) { *dst++ = c; --dstLeft; }
    // A two-byte CP932 character with a bad trail byte is dropped whole.
    size_t skip = 1;
    if (std::string_view(from) == "CP932" && srcLeft >= 2 &&
        IsCp932LeadByte(static_cast<unsigned char>(*src)))
      skip = 2;
    else if (std::string_view(from) == "UTF-8") {
      // Skip the rest of the UTF-8 sequence of an unmappable character.
      unsigned char c = static_cast<unsigned char>(*src);
      skip = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
      if (skip > srcLeft) skip = srcLeft;
    }
    src += skip;
    srcLeft -= skip;
  }
  iconv_close(cd);
  if (!error.empty()) throw TextConversionError(error);
  out.resize(out.size() - dstLeft);
  return out;
}

}  // namespace

std::string ToUtf8(const Cp932String& text) { return Convert("UTF-8", "CP932", text.bytes(), false, ""); }

Cp932String ToCp932(std::string_view utf8) {
  return Cp932String::FromBytes(Convert("CP932", "UTF-8", utf8, false, ""));
}

std::string ToUtf8Lossy(const Cp932String& text) {
  return Convert("UTF-8", "CP932", text.bytes(), true, "\xEF\xBF\xBD");
}

Cp932String ToCp932Lossy(std::string_view utf8) {
  return Cp932String::FromBytes(Convert("CP932", "UTF-8", utf8, true, "?"));
}

Cp932String CutCp932(std::string_view bytes, std::size_t maxBytes) {
  std::size_t end = 0;
  while (end < bytes.size()) {
    const std::size_t width = IsCp932LeadByte(static_cast<unsigned char>(bytes[end])) ? 2 : 1;
    if (end + width > maxBytes) break;
    end += width;
  }
  return Cp932String::FromBytes(std::string(bytes.substr(0, std::min(end, bytes.size()))));
}

void WriteLineCrLf(std::ostream& out, std::string_view line) {
  out.write(line.data(), static_cast<std::streamsize>(line.size()));
  out.write("\r\n", 2);
}

bool ReadLine(std::istream& in, std::string& line) {
  if (!std::getline(in, line)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

}  // namespace brel
