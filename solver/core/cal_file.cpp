/*
 * Reads the fixed-width .CAL input into the run's state and copies its grid into the cell depths.
 * READCAL takes a record of two 5-wide integer counts, a record of two 10-wide spacings, a record
 * of period and height, one record it skips, and then one node per record. LOADGRID copies the
 * counts, spacings and nodes from the CAL fields into the grid, so it relies on a READCAL that
 * returned true. Any fault shows a message box and returns false.
 */
#include "solver/core/cal_file.h"

#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "platform/numbers.h"
#include "platform/text.h"
#include "platform/ui.h"

namespace brel::solver {
namespace {

// A fixed-width field of a record; a record shorter than the field reads as
// blanks, and a blank field as zero, as formatted input has it.
std::string_view Field(const std::string& record, std::size_t start, std::size_t width) {
  // A start past the end of the record gives an empty view, which Blank takes as blank, so the
  // field reads 0; substr clips a field that the record's end cuts short.
  if (start >= record.size()) return {};
  return std::string_view(record).substr(start, width);
}

bool Blank(std::string_view field) { return field.find_first_not_of(" \t") == std::string_view::npos; }

bool ReadIntField(const std::string& record, std::size_t start, std::int32_t& value) {
  const std::string_view f = Field(record, start, 5);
  long long v = 0;
  // A blank field keeps v at 0 instead of failing.
  if (!Blank(f) && !ParseInt(f, v)) return false;
  // A value that parses but does not fit 32 bits is refused rather than wrapped.
  if (v < INT32_MIN || v > INT32_MAX) return false;
  value = static_cast<std::int32_t>(v);
  return true;
}

bool ReadRealField(const std::string& record, std::size_t start, float& value) {
  const std::string_view f = Field(record, start, 10);
  double v = 0.0;
  if (!Blank(f) && !ParseDouble(f, v)) return false;
  // Infinities and values beyond float's range fail the same test, so the cast below stays in
  // range.
  if (!(std::fabs(v) <= std::numeric_limits<float>::max())) return false;  // also refuses NaN
  value = static_cast<float>(v);
  return true;
}

bool Refuse(const char* text) {
  ShowMessage(text, "Error", MsgButtons::Ok, MsgIcon::Error);
  return false;
}

}  // namespace

bool READCAL(SolverState& s, std::istream& in, std::int32_t rows, std::int32_t columns) {
  static const char* const kUnreadable = "計算用データファイル(.CAL)が読み込めません.";
  std::string record;
  if (!ReadLine(in, record) || !ReadIntField(record, 0, s.CALROWS) || !ReadIntField(record, 5, s.CALCOLUMNS))
    return Refuse(kUnreadable);
  // The counts must equal those the arrays were sized for, and are checked before any node is
  // read, so CALGRID is never indexed beyond them.
  if (s.CALROWS < 1 || s.CALCOLUMNS < 1 || s.CALROWS != rows || s.CALCOLUMNS != columns)
    return Refuse("計算用データファイル(.CAL)の格子点数が計算条件と一致しません.");
  if (!ReadLine(in, record) || !ReadRealField(record, 0, s.CALSPACING1) || !ReadRealField(record, 10, s.CALSPACING2))
    return Refuse(kUnreadable);
  if (!(s.CALSPACING1 > 0.0f && s.CALSPACING2 > 0.0f))
    return Refuse("計算用データファイル(.CAL)の格子間隔が正しくありません.");
  if (!ReadLine(in, record) || !ReadRealField(record, 0, s.CALPERIOD) || !ReadRealField(record, 10, s.CALHEIGHT))
    return Refuse(kUnreadable);
  // Only this record's presence is required; its contents are not read.
  if (!ReadLine(in, record)) return Refuse(kUnreadable);
  // Nodes come one per record, j running fastest within each row i, both from 1.
  for (std::int32_t i = 1; i <= s.CALROWS; ++i) {
    for (std::int32_t j = 1; j <= s.CALCOLUMNS; ++j) {
      if (!ReadLine(in, record) || !ReadRealField(record, 0, s.CALGRID(i, j))) return Refuse(kUnreadable);
    }
  }
  return true;
}

void LOADGRID(SolverState& s, std::int32_t& rows, std::int32_t& columns) {
  rows = s.CALROWS;
  columns = s.CALCOLUMNS;
  s.DX = s.CALSPACING1;
  s.DY = s.CALSPACING2;
  for (std::int32_t i = 1; i <= rows; ++i)
    for (std::int32_t j = 1; j <= columns; ++j) s.ZCELL(i, j) = s.CALGRID(i, j);
}

}  // namespace brel::solver
