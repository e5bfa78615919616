/*
 * Reads the main program's plot file line by line and turns each record into numbers and a
 * trailing text, then cuts that text into runs for the two kinds of writer. ReadTerminatedLine
 * feeds ReadPlotRecord, which finds the key's number count and hands the line to ParsePlotRecord.
 * SplitTextRuns and SplitQrdTextRun both rely on the full-width table built on first use by
 * FullWidth, so single bytes come out in two-byte form.
 */
#include "converters/plotrecord.h"

#include <array>
#include <cmath>
#include <filesystem>

#include "platform/files.h"
#include "platform/text.h"

namespace brel::conv {
namespace {

// Rows of sixteen full-width characters for the printable bytes 0x20-0x7F and
// the half-width kana 0xA0-0xDF.
constexpr const char* kPrintableRows[] = {
    "　！”＃＄％＆’（）＊＋，－．／", "０１２３４５６７８９：；＜＝＞？", "＠ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯ",
    "ＰＱＲＳＴＵＶＷＸＹＺ［￥］＾＿", "　ａｂｃｄｅｆｇｈｉｊｋｌｍｎｏ", "ｐｑｒｓｔｕｖｗｘｙｚ｛｜｝～　",
};
constexpr const char* kKanaRows[] = {
    "　。「」、・ヲァィゥェォャュョッ", "ーアイウエオカキクケコサシスセソ", "タチツテトナニヌネノハヒフヘホマ",
    "ミムメモヤユヨラリルレロワン゛゜",
};

using FullWidthTable = std::array<std::array<char, 2>, 256>;

// Each row must convert to exactly 32 CP932 bytes, two per column; row r, column c fills byte
// firstByte + 16r + c, so row 1 of the printable rows starts at 0x30.
void FillRows(FullWidthTable& table, int firstByte, const char* const* rows, int rowCount) {
  for (int row = 0; row < rowCount; ++row) {
    const std::string bytes = ToCp932(rows[row]).bytes();
    for (int column = 0; column < 16; ++column) {
      table[firstByte + row * 16 + column] = {bytes[2 * column], bytes[2 * column + 1]};
    }
  }
}

const FullWidthTable& FullWidth() {
  // Built once, on the first call. Bytes 0x00-0x1B give "**", 0x1C-0x1F give the four arrows, and
  // every byte that no row covers (0x80-0x9F, 0xE0-0xFF) keeps "//".
  static const FullWidthTable table = [] {
    FullWidthTable t;
    for (int b = 0; b < 256; ++b) t[b] = b < 0x1C ? std::array<char, 2>{'*', '*'} : std::array<char, 2>{'/', '/'};
    const std::string arrows = ToCp932("→←↑↓").bytes();
    for (int k = 0; k < 4; ++k) t[0x1C + k] = {arrows[2 * k], arrows[2 * k + 1]};
    FillRows(t, 0x20, kPrintableRows, 6);
    FillRows(t, 0xA0, kKanaRows, 4);
    return t;
  }();
  return table;
}

unsigned char ByteAt(const std::string& s, std::size_t i) { return static_cast<unsigned char>(s[i]); }

// Bytes of the character at p: 2 for a lead byte followed by its second byte, else 1.
std::size_t CharLength(const std::string& s, std::size_t p) {
  // A lead byte in the last position has no second byte, so it counts as one character of one
  // byte.
  return IsCp932LeadByte(ByteAt(s, p)) && p + 1 < s.size() ? 2 : 1;
}

// The raise/lower switch at p: kRunSuperscript, kRunSubscript or 0.
int EscapeKind(const std::string& s, std::size_t p) {
  // Only a backslash followed by U, u, D or d is a switch; a lone backslash, or one at the end, is
  // an ordinary byte.
  if (p + 1 >= s.size() || s[p] != '\\') return 0;
  switch (s[p + 1]) {
    case 'U': case 'u': return kRunSuperscript;
    case 'D': case 'd': return kRunSubscript;
    default: return 0;
  }
}

// The character at p in two-byte form.
std::string TwoByteForm(const std::string& s, std::size_t p, std::size_t length) {
  // A double-byte character is copied as it is; a single byte goes through the full-width table.
  return length == 2 ? s.substr(p, 2) : ToFullWidth(s.substr(p, 1));
}

}  // namespace

// The size check comes before the append, so a line holds at most kMaxPlotLine bytes, a CR before
// the LF included. At end of input a partial line stays in `line` but the result is false.
bool ReadTerminatedLine(std::istream& in, std::string& line) {
  line.clear();
  int c;
  while ((c = in.get()) != std::char_traits<char>::eof()) {
    if (c == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return true;
    }
    // The message text is passed unchanged to the caller's error display.
    if (line.size() == kMaxPlotLine) throw PlotFileError("プロットファイルの行が長すぎます。");
    line.push_back(static_cast<char>(c));
  }
  return false;
}

int ParsePlotRecord(std::string_view record, int n, double* values, int* ints, std::string& text, RawScale scale) {
  const std::size_t len = record.size();
  if (len < 3) return -1;
  for (int i = 0; i < n; ++i) values[i] = 0.0;
  text.clear();
  int i = 0;
  double sign = 1.0;
  // len + 1 marks "no text": it stays there unless the n-th number ends before the end of the
  // record.
  std::size_t textStart = len + 1;
  // Position len stands for a comma that ends the last number.
  for (std::size_t j = 2; j <= len && i < n; ++j) {
    const char c = j < len ? record[j] : ',';
    // A '-' anywhere inside a number makes that whole number negative.
    if (c == '-') {
      sign = -1.0;
    } else if (c >= '0' && c <= '9') {
      values[i] = values[i] * 10.0 + (c - '0');
    } else {
      // Every byte that is not a digit or '-' ends the current number, so two adjacent commas
      // produce a 0. For example, "-250000" gives ints -250000 and a value of -2.5.
      values[i] *= sign;
      if (!std::isfinite(values[i])) throw PlotFileError("プロットファイルの数値が大きすぎます。");
      // Values outside the range leave the int slot as it was; ReadPlotRecord zeroes the slots
      // first.
      if (values[i] > -32768000.0 && values[i] < 32767000.0) ints[i] = static_cast<int>(values[i]);
      values[i] = scale == RawScale::TimesHundredThousandth ? values[i] * 0.00001 : values[i] / 100000.0;
      sign = 1.0;
      // The text begins after the byte that ended the n-th number. When that byte is the implied
      // comma at len, no text is left.
      if (++i == n) textStart = j + 1;
    }
  }
  if (textStart < len) text.assign(record.substr(textStart));
  return static_cast<int>(text.size());
}

std::string ToFullWidth(std::string_view bytes) {
  const FullWidthTable& table = FullWidth();
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char c : bytes) {
    const auto& entry = table[static_cast<unsigned char>(c)];
    out.append(entry.data(), 2);
  }
  return out;
}

int SplitTextRuns(std::string& text, std::string& run) {
  run.clear();
  std::size_t p = 0;
  int kind = kRunEnd;
  while (p < text.size()) {
    // A switch run goes on only while the same switch repeats. For "ab\Uc", the first call gives
    // kRunSingle with the full-width "ab" and leaves "\Uc"; the next call gives kRunSuperscript
    // with the full-width "c".
    if (const int escape = EscapeKind(text, p)) {
      if (p == 0) kind = escape;
      else if (escape != kind) break;
      // A switch with nothing after it ends the run and stays in the text.
      if (p + 2 >= text.size()) break;
      const std::size_t length = CharLength(text, p + 2);
      run += TwoByteForm(text, p + 2, length);
      p += 2 + length;
      continue;
    }
    const std::size_t length = CharLength(text, p);
    const int cls = length == 2 ? kRunDouble : kRunSingle;
    if (p == 0) kind = cls;
    else if (cls != kind) break;
    run += text.substr(p, length);
    p += length;
  }
  // Single-byte runs are widened only at the end, so the class test above sees the original bytes.
  if (kind == kRunSingle) run = ToFullWidth(run);
  text.erase(0, p);
  return kind;
}

int SplitQrdTextRun(std::string& text, std::string& run, int& cells, int& units) {
  run.clear();
  std::size_t p = 0;
  int cls = 0;
  int result = 0;
  int previous = 0;  // 1 single, 2 double, 3 raised, 4 lowered
  while (p < text.size()) {
    if (const int escape = EscapeKind(text, p)) {
      // A run that opens with a switch is a double-byte run reported as 3. A switch met inside a
      // single-byte run ends that run.
      if (p == 0) cls = 2, result = 3;
      if (cls != 2) break;
      // A direct change from raised to lowered, or back, ends the run, so each run holds one
      // switch direction.
      if ((escape == kRunSuperscript && previous == kRunSubscript) ||
          (escape == kRunSubscript && previous == kRunSuperscript)) break;
      if (p + 2 >= text.size()) break;
      const std::size_t length = CharLength(text, p + 2);
      // The switch is written only when it changes, so for "\Ux\Uy" the run is "\U" plus the two
      // widened characters, with cells 2 and units 3. A switched character always counts as one
      // cell.
      if (escape != previous) {
        run += text.substr(p, 2);
        previous = escape;
        ++units;
      }
      run += TwoByteForm(text, p + 2, length);
      p += length + 2;
      ++cells;
      ++units;
      continue;
    }
    const std::size_t length = CharLength(text, p);
    if (p == 0) cls = result = static_cast<int>(length);
    if (static_cast<int>(length) != cls) break;
    cells += static_cast<int>(length);
    // The first normal character after switched ones is preceded by "\M", which costs one unit.
    if (previous == kRunSuperscript || previous == kRunSubscript) {
      run += "\\M";
      ++units;
    }
    run += TwoByteForm(text, p, length);
    p += length;
    previous = static_cast<int>(length);
    ++units;
  }
  text.erase(0, p);
  return result;
}

std::string TruncateAtCharBoundary(std::string_view bytes, std::size_t limit) {
  std::size_t p = 0;
  while (p < bytes.size()) {
    // A trailing lead byte counts as one byte. With limit 3, the bytes A, B, lead, trail give
    // "AB".
    const std::size_t length = IsCp932LeadByte(static_cast<unsigned char>(bytes[p])) && p + 1 < bytes.size() ? 2 : 1;
    if (p + length > limit) break;
    p += length;
  }
  return std::string(bytes.substr(0, p));
}

bool OpenPlotFile(const std::filesystem::path& path, std::ifstream& plot) {
  // The main program's own drawings: far below this.
  constexpr std::uintmax_t kMaxPlotBytes = std::uintmax_t{1} << 30;
  // The file is looked up through ResolveNoCase, then opened only within the 1 GiB limit.
  return OpenRegularStream(ResolveNoCase(path), kMaxPlotBytes, plot);
}

std::optional<std::filesystem::path> FindHandOverFile(const std::string& name) {
  std::error_code ec;
  const std::filesystem::path here = std::filesystem::current_path(ec);
  // Without a current directory, there is nothing to search.
  if (ec) return std::nullopt;
  return FindFileNoCase(here, name);
}

bool IsDrawingRecord(std::string_view line) {
  static constexpr std::string_view kKeys[] = {"DL", "LL", "AP", "EL", "GC", "AH", "VJ"};
  for (std::string_view key : kKeys) {
    // Only the first two bytes are compared, so a line shorter than two bytes never matches.
    if (line.substr(0, 2) == key) return true;
  }
  return false;
}

bool ReadPlotRecord(std::string_view line, RawScale scale, PlotRecord& record) {
  struct KeyFields {
    std::string_view key;
    int count;
  };
  // No count exceeds 8, the size of PlotRecord's arrays.
  static constexpr KeyFields kKeys[] = {{"SC", 4}, {"EM", 4}, {"SZ", 2}, {"LT", 4}, {"LY", 4}, {"DL", 5},
                                        {"LL", 5}, {"AP", 5}, {"EL", 8}, {"GC", 8}, {"AH", 8}, {"VJ", 6}};
  for (const KeyFields& k : kKeys) {
    if (line.substr(0, 2) != k.key) continue;
    record.key = k.key;
    // Both arrays are cleared for every record, so slots past the key's count and out-of-range
    // ints read 0.
    for (int& value : record.ints) value = 0;
    for (double& value : record.values) value = 0.0;
    return ParsePlotRecord(line, k.count, record.values, record.ints, record.text, scale) >= 0;
  }
  return false;
}

}  // namespace brel::conv
