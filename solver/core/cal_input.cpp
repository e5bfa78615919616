#include "solver/core/cal_input.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui.h"
#include "solver/core/row_workers.h"
#include "solver/formats/cal_file.h"

namespace brel::solver {
namespace {

bool Refuse(const char* text) {
  ShowMessage(text, "Error", MsgButtons::Ok, MsgIcon::Error);
  return false;
}

// The nodes, a line each, rows one after another: the text is read whole,
// the first line of every row found in order, and the rows read on the
// run's threads (each node is read on its own). False when a line is
// missing or holds no number.
bool ReadNodes(SolverState& s, std::istream& in) {
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const int rows = s.CALROWS, columns = s.CALCOLUMNS;
  // Where each row's lines start, and where the last one ends.
  std::vector<std::size_t> rowStart;
  rowStart.reserve(static_cast<std::size_t>(rows) + 1);
  std::size_t at = 0;
  for (int i = 0; i < rows; ++i) {
    rowStart.push_back(at);
    for (int j = 0; j < columns; ++j) {
      if (at >= text.size()) return false;  // no line left: a line is read only where something is left
      at = std::min(text.find('\n', at), text.size()) + 1;
    }
  }
  rowStart.push_back(at);
  struct Rows {
    SolverState& s;
    const std::string& text;
    const std::vector<std::size_t>& rowStart;
    std::atomic<bool> read{true};
    void Read(int i) {
      std::size_t from = rowStart[static_cast<std::size_t>(i) - 1];
      for (int j = 1; j <= s.CALCOLUMNS; ++j) {
        const std::size_t end = std::min(text.find('\n', from), text.size());
        std::string_view line(text.data() + from, end - from);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!CalNodeValue(line, s.CALGRID(i, j))) read = false;
        from = end + 1;
      }
    }
  } nodes{s, text, rowStart};
  if (s.THREADS <= 1) {
    for (int i = 1; i <= rows; ++i) nodes.Read(i);
  } else {
    RunRowBlocks(s.THREADS, kBlocksPerThread, 1, rows,
                 [](void* context, int lo, int hi) {
                   for (int i = lo; i <= hi; ++i) static_cast<Rows*>(context)->Read(i);
                 },
                 &nodes);
  }
  return nodes.read;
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
  if (!ReadNodes(s, in)) return Refuse(kUnreadable);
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
