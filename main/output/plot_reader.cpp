/*
 * Reads the plot file back into a PlotPage: every line after the title is a record whose
 * two-letter key picks its type, its comma-separated fields are converted by position, and Append
 * keeps the drawing order in page.items as a kind plus an index into that kind's own vector. Lines
 * with any other key are skipped without error.
 */
#include "main/output/plot_reader.h"

#include "platform/files.h"
#include "platform/numbers.h"

#include <algorithm>
#include <climits>
#include <fstream>

namespace brel::output {

namespace {

// Takes fields off the front of `rest`; false (nothing taken) when no comma is left.
bool TakeField(std::string_view& rest, std::string& field) {
  const std::size_t comma = rest.find(',');
  if (comma == std::string_view::npos) return false;
  // The comma itself is dropped; without one, both field and rest stay unchanged.
  field = rest.substr(0, comma);
  rest.remove_prefix(comma + 1);
  return true;
}

// A line of two characters or fewer has no fields.
std::string_view AfterKey(std::string_view line) { return line.size() > 2 ? line.substr(2) : std::string_view(); }

// Conversions of the field strings.
class Fields {
 public:
  explicit Fields(std::vector<std::string> fields) : fields_(std::move(fields)) {}
  // Fields are numbered from 1; lengths are stored in units of 1/100000, so "2500000" gives 25.0.
  double Length(std::size_t k) const { return LeadingDouble(fields_[k - 1]) / 100000.0; }
  int Int(std::size_t k) const {
    // Values outside int range are clamped to INT_MIN or INT_MAX instead of wrapping.
    return static_cast<int>(std::clamp<long long>(LeadingInt(fields_[k - 1]), INT_MIN, INT_MAX));
  }
  Cp932String Text(std::size_t k) const { return Cp932String::FromBytes(fields_[k - 1]); }

 private:
  std::vector<std::string> fields_;
};

template <typename Record>
void Append(PlotPage& page, std::vector<Record>& records, int kind, Record record) {
  page.items.push_back({kind, static_cast<int>(records.size())});
  records.push_back(std::move(record));
}

void ReadRecord(std::string_view line, PlotPage& page) {
  const std::string_view key = line.substr(0, 2);
  auto split = [line](int n) { return Fields(SplitPlotFields(line, n)); };
  if (key == "LT") {
    const Fields f = split(5);
    Append(page, page.lineTypes, kItemLineType, {f.Length(1), f.Length(2), f.Int(3), f.Int(4), f.Text(5)});
  } else if (key == "LY") {
    const Fields f = split(5);
    Append(page, page.layers, kItemLayer, {f.Int(1), f.Int(2), f.Int(3), f.Int(4), f.Text(5)});
  } else if (key == "DL") {
    const Fields f = split(5);
    Append(page, page.lines, kItemLine, {f.Length(1), f.Length(2), f.Length(3), f.Length(4), f.Int(5)});
  } else if (key == "LL") {
    const Fields f = split(5);
    Append(page, page.polyVertices, kItemPolyVertex, {f.Length(1), f.Length(2), f.Int(3), f.Int(4), f.Int(5)});
  } else if (key == "AP") {
    const Fields f = split(5);
    Append(page, page.marks, kItemMark, {f.Length(1), f.Length(2), f.Length(3), f.Int(4), f.Int(5)});
  } else if (key == "EL") {
    const Fields f = split(8);
    Append(page, page.ellipses, kItemEllipse,
           {f.Length(1), f.Length(2), f.Length(3), f.Length(4), f.Length(5), f.Length(6), f.Length(7), f.Int(8)});
  } else if (key == "GC") {
    const Fields f = split(8);
    Append(page, page.arcs, kItemArc,
           {f.Length(1), f.Length(2), f.Length(3), f.Length(4), f.Length(5), f.Length(6), f.Int(7), f.Int(8)});
  } else if (key == "AH") {
    const Fields f = split(8);
    Append(page, page.arrows, kItemArrow,
           {f.Length(1), f.Length(2), f.Length(3), f.Length(4), f.Length(5), f.Length(6), f.Int(7), f.Int(8)});
  } else if (key == "VJ") {
    // The text record keeps everything after its sixth comma as one text, commas included, and
    // that text is field 7.
    const Fields f(SplitPlotFieldsAndText(line, 6));
    Append(page, page.texts, kItemText,
           {f.Length(1), f.Length(2), f.Length(3), f.Length(4), f.Text(7), f.Length(5), f.Int(6)});
  }
}

}  // namespace

std::vector<std::string> SplitPlotFields(std::string_view line, int n) {
  // The added comma lets the last field be taken when no comma ends the line; fields beyond n are
  // ignored and missing ones stay empty.
  const std::string withEnd = std::string(AfterKey(line)) + ',';
  std::string_view rest = withEnd;
  std::vector<std::string> fields(static_cast<std::size_t>(std::max(n, 0)));
  for (std::string& field : fields)
    if (!TakeField(rest, field)) break;
  return fields;
}

std::vector<std::string> SplitPlotFieldsAndText(std::string_view line, int n) {
  std::string_view rest = AfterKey(line);
  std::vector<std::string> fields(static_cast<std::size_t>(std::max(n, 0)) + 1);
  for (int k = 0; k < n; ++k)
    if (!TakeField(rest, fields[static_cast<std::size_t>(k)])) break;
  // When fewer than n commas were found, the text is whatever was left after the last field taken.
  fields.back() = rest;
  return fields;
}

std::optional<PlotPage> ReadPlotFile(const std::filesystem::path& path) {
  // The program's own drawing: far below this. A FIFO or a device is not waited on.
  constexpr std::uintmax_t kMaxPlotBytes = std::uintmax_t{1} << 30;
  std::ifstream in;
  // When OpenRegularStream refuses the path, with its bound of 1 GiB, nothing is returned rather
  // than a partial page.
  if (!OpenRegularStream(path, kMaxPlotBytes, in)) return std::nullopt;
  PlotPage page;
  // These seeds become items 0 and 1, a CONTINUOUS line type and a default layer, ahead of
  // anything the file holds.
  ReadRecord("LT100000,0,0,0,CONTINUOUS", page);
  ReadRecord("LY0,0,7,0,0", page);
  // The first line is the title, whatever it begins with.
  std::string line;
  // An empty file still gives the page with just the two seeds.
  ReadLine(in, line);
  while (ReadLine(in, line)) ReadRecord(line, page);
  return page;
}

}  // namespace brel::output
