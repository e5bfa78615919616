#include "solver/core/cal_input.h"

#include "platform/ui.h"
#include "solver/formats/cal_file.h"

namespace brel::solver {
namespace {

bool Refuse(const char* text) {
  ShowMessage(text, "Error", MsgButtons::Ok, MsgIcon::Error);
  return false;
}

}  // namespace

bool READCAL(SolverState& s, std::istream& in, std::int32_t rows, std::int32_t columns) {
  static const char* const kUnreadable = "計算用データファイル(.CAL)が読み込めません.";
  if (!ReadCalCounts(in, s.CALROWS, s.CALCOLUMNS)) return Refuse(kUnreadable);
  if (s.CALROWS < 1 || s.CALCOLUMNS < 1 || s.CALROWS != rows || s.CALCOLUMNS != columns)
    return Refuse("計算用データファイル(.CAL)の格子点数が計算条件と一致しません.");
  if (!ReadCalPair(in, s.CALSPACING1, s.CALSPACING2)) return Refuse(kUnreadable);
  if (!(s.CALSPACING1 > 0.0f && s.CALSPACING2 > 0.0f))
    return Refuse("計算用データファイル(.CAL)の格子間隔が正しくありません.");
  if (!ReadCalPair(in, s.CALPERIOD, s.CALHEIGHT) || !ReadCalEmptyLine(in)) return Refuse(kUnreadable);
  for (std::int32_t i = 1; i <= s.CALROWS; ++i) {
    for (std::int32_t j = 1; j <= s.CALCOLUMNS; ++j) {
      if (!ReadCalNode(in, s.CALGRID(i, j))) return Refuse(kUnreadable);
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
