#include "solver/core/cal_input.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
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

// The nodes, a line each, rows one after another, from the text read whole:
// on one thread in a single pass; on several, the first line of every row is
// found in order and the rows are read on the run's threads (each node is
// read on its own). False when a line is missing or holds no number.
bool ReadNodes(SolverState& s, std::istream& in) {
  std::string text;
  std::array<char, std::size_t{1} << 16> piece;
  while (in.read(piece.data(), piece.size()) || in.gcount() > 0)
    text.append(piece.data(), static_cast<std::size_t>(in.gcount()));
  constexpr std::size_t kMissing = std::string::npos;
  struct Rows {
    SolverState& s;
    const std::string& text;
    std::atomic<bool> read{true};
    // Reads row i from its first line at `from`; returns where the line after
    // the row starts, kMissing where a line is missing (one is there only
    // where something is left).
    std::size_t Read(int i, std::size_t from) {
      for (int j = 1; j <= s.CALCOLUMNS; ++j) {
        if (from >= text.size()) return kMissing;
        const std::size_t end = std::min(text.find('\n', from), text.size());
        std::string_view line(text.data() + from, end - from);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!CalNodeValue(line, s.CALGRID(i, j))) read = false;
        from = end + 1;
      }
      return from;
    }
  } nodes{s, text};
  const int rows = s.CALROWS, columns = s.CALCOLUMNS;
  if (s.THREADS <= 1) {
    std::size_t at = 0;
    for (int i = 1; i <= rows && at != kMissing; ++i) at = nodes.Read(i, at);
    return at != kMissing && nodes.read;
  }
  struct Pass {
    Rows& nodes;
    std::vector<std::size_t> rowStart;
  } pass{nodes, {}};
  pass.rowStart.reserve(static_cast<std::size_t>(rows));
  std::size_t at = 0;
  for (int i = 1; i <= rows; ++i) {
    pass.rowStart.push_back(at);
    for (int j = 1; j <= columns; ++j) {
      if (at >= text.size()) return false;
      at = std::min(text.find('\n', at), text.size()) + 1;
    }
  }
  RunRowBlocks(s.THREADS, kBlocksPerThread, 1, rows,
               [](void* context, int lo, int hi) {
                 Pass& p = *static_cast<Pass*>(context);
                 for (int i = lo; i <= hi; ++i) p.nodes.Read(i, p.rowStart[static_cast<std::size_t>(i) - 1]);
               },
               &pass);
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
