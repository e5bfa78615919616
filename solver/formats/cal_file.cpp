/*
 * Writes and reads the solver input (.cal). CalText prints the header and one node value a line,
 * with CR LF ends. The ReadCal functions each take one record and cut it into fixed fields 5 or 10
 * characters wide, so a caller must use them in file order: counts, two pairs, the empty line,
 * then CalNodeValue once per node line. LookAtCalGrid reads the same file by loose tokens instead,
 * for a quick look at pitch and depth.
 */
#include "solver/formats/cal_file.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <string_view>

#include "platform/files.h"
#include "platform/numbers.h"
#include "platform/text.h"
#include "solver/formats/pnz_file.h"

namespace {

// The widths of the %5d and %10.3f fields that CalText writes.
constexpr std::size_t kCountWidth = 5, kRealWidth = 10;

// A fixed-width field of a record; a record shorter than the field reads as
// blanks, and a blank field as zero, as formatted input has it.
std::string_view Field(std::string_view record, std::size_t start, std::size_t width) {
  // A field that starts past the record's end is an empty view, which Blank takes as blank; substr
  // also trims a field the record ends inside.
  if (start >= record.size()) return {};
  return record.substr(start, width);
}

bool Blank(std::string_view field) { return field.find_first_not_of(" \t") == std::string_view::npos; }

bool IntField(const std::string& record, std::size_t index, std::int32_t& value) {
  const std::string_view f = Field(record, index * kCountWidth, kCountWidth);
  long long v = 0;
  // A blank field leaves v at 0: the record "   12" gives rows 12 and, its second field starting
  // at 5 past the end, columns 0.
  if (!Blank(f) && !brel::ParseInt(f, v)) return false;
  if (v < INT32_MIN || v > INT32_MAX) return false;
  value = static_cast<std::int32_t>(v);
  return true;
}

bool RealField(std::string_view record, std::size_t index, float& value) {
  const std::string_view f = Field(record, index * kRealWidth, kRealWidth);
  double v = 0.0;
  if (!Blank(f) && !brel::ParseDouble(f, v)) return false;
  // A NaN fails the comparison, so the negated test refuses it too.
  if (!(std::fabs(v) <= std::numeric_limits<float>::max())) return false;  // also refuses NaN
  value = static_cast<float>(v);
  return true;
}

}  // namespace

std::string CalText(const CalHeader& header, const std::vector<double>& nodes) {
  std::string cal;
  // About 12 bytes a node: the 10-character field and its CR LF.
  cal.reserve(nodes.size() * 12 + 64);
  cal += brel::Format("%5d%5d\r\n", header.rows, header.columns);
  cal += brel::Format("%10.3f%10.3f\r\n", header.spacing1, header.spacing2);
  cal += brel::Format("%10.3f%10.3f\r\n", header.period, header.height);
  cal += "\r\n";
  for (const double value : nodes) cal += brel::Format("%10.3f\r\n", value);
  return cal;
}

bool ReadCalCounts(std::istream& in, std::int32_t& rows, std::int32_t& columns) {
  std::string record;
  return brel::ReadLine(in, record) && IntField(record, 0, rows) && IntField(record, 1, columns);
}

bool ReadCalPair(std::istream& in, float& first, float& second) {
  std::string record;
  return brel::ReadLine(in, record) && RealField(record, 0, first) && RealField(record, 1, second);
}

bool ReadCalEmptyLine(std::istream& in) {
  std::string record;
  return brel::ReadLine(in, record);
}

bool CalNodeValue(std::string_view line, float& value) { return RealField(line, 0, value); }

std::optional<CalGridLook> LookAtCalGrid(const std::filesystem::path& file) {
  std::ifstream in;
  if (!brel::OpenRegularStream(file, std::numeric_limits<std::uintmax_t>::max(), in)) return std::nullopt;
  CalGridLook grid;
  std::string line;
  // Blank lines are skipped but still counted, so `number` stays the file's line number.
  for (int number = 1; brel::ReadLine(in, line); ++number) {
    const std::vector<std::string_view> tokens = SplitTokens(line);
    if (tokens.empty()) continue;
    double value = 0.0;
    if (!brel::ParseDouble(tokens[0], value)) return std::nullopt;
    if (number == 2) grid.pitch = value;
    if (number > 4) grid.deepestWater = std::max(grid.deepestWater, value);
  }
  // Tells a read error apart from a normal end of file.
  if (in.bad()) return std::nullopt;
  return grid;
}
