/*
 * Turns a run's grid into the text records of the result table. WriteResultTable chooses the
 * layout. WriteCells and WriteBlocks describe one row's records and pass that to WriteRows, which
 * builds the rows in parallel through ForRows into separate buffers and then writes them in row
 * order, so the output does not depend on the thread count. WRITEKKA gives each cell the height
 * sqrt(ESUM / nper).
 */
#include "solver/core/result_table.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "solver/core/rows.h"
#include "solver/formats/kka_file.h"

namespace brel::solver {
namespace {

// Mean of a field over the block of cells (i, j) to (i + 1, j + 1).
float BlockMean(const FloatArray& a, int i, int j) {
  // Callers use i = 2bi - 1 with bi up to NX / 2, so i + 1 never passes NX.
  return (a(i, j) + a(i, j + 1) + a(i + 1, j) + a(i + 1, j + 1)) / 4.0f;
}

// Writes the records of rows first..last in row order, `row(i, text, fits)`
// appending row i's lines to `text`: the rows' texts are made on the pass's
// threads, each as a serial pass makes it, so the bytes are the same for any
// thread count. False where a record does not fit.
template <class Row>
bool WriteRows(const SolverState& s, std::ostream& out, int first, int last, Row row) {
  // An empty range writes nothing and counts as fitting.
  if (last < first) return true;
  const std::size_t count = static_cast<std::size_t>(last - first + 1);
  std::vector<std::string> text(count);
  // Bytes, not vector<bool>, so that rows written on different threads never share storage.
  std::vector<unsigned char> fits(count, 1);
  ForRows(s, first, last, [&](int i) {
    bool rowFits = true;
    row(i, text[static_cast<std::size_t>(i - first)], rowFits);
    fits[static_cast<std::size_t>(i - first)] = rowFits;
  });
  // Every row is written, including rows after one that did not fit.
  for (const std::string& t : text) out.write(t.data(), static_cast<std::streamsize>(t.size()));
  return std::all_of(fits.begin(), fits.end(), [](unsigned char f) { return f != 0; });
}

void AppendLine(std::string& text, const std::string& line) {
  text += line;
  // Lines end in CR LF.
  text += "\r\n";
}

bool WriteCells(const SolverState& s, std::ostream& out, float h0, const std::function<float(int, int)>& cellHeight) {
  return WriteRows(s, out, 1, s.NX, [&](int i, std::string& text, bool& fits) {
    for (int j = 1; j <= s.NY; ++j) {
      // Positions start at 0, so cell (1, 1) lies at (0, 0).
      const float x = static_cast<float>(i - 1) * s.DX;
      const float y = static_cast<float>(j - 1) * s.DY;
      // Positive elevations are written as 0.
      const float z = s.ZCELL(i, j) < 0.0f ? s.ZCELL(i, j) : 0.0f;
      const float height = cellHeight(i, j);
      // For example, a height of 1.5 over h0 = 2 gives 0.75.
      const float ratio = height / h0;
      // Radians converted to degrees by 180 / PI.
      const float direction = s.WAVEDIR(i, j) / s.PI * 180.0f;
      AppendLine(text, KkaCellRecord({x, y, z, ratio, height, direction}, fits));
    }
  });
}

bool WriteBlocks(const SolverState& s, std::ostream& out, const FloatArray& zoffset) {
  // Integer division drops an odd last row or column; for NX = 5 there are 2 block rows.
  const int blocksI = s.NX / 2, blocksJ = s.NY / 2;
  const bool blocksFit = WriteRows(s, out, 1, blocksI, [&](int bi, std::string& text, bool& fits) {
    for (int bj = 1; bj <= blocksJ; ++bj) {
      const int i = 2 * bi - 1, j = 2 * bj - 1;
      // Twice the mean amplitude of the block, taken from AMP and not from cellHeight.
      const float height = 2.0f * BlockMean(s.AMP, i, j);
      const float direction = BlockMean(s.WAVEDIR, i, j) / s.PI * 180.0f;
      AppendLine(text, KkaBlockRecord(bi, bj, height, direction, fits));
    }
  });
  // A second pass, so every means record comes after all the block records.
  const bool meansFit = WriteRows(s, out, 1, blocksI, [&](int bi, std::string& text, bool& fits) {
    for (int bj = 1; bj <= blocksJ; ++bj) {
      const int i = 2 * bi - 1, j = 2 * bj - 1;
      const std::array<float, 4> means{BlockMean(zoffset, i, j), BlockMean(s.EXTRA1, i, j), BlockMean(s.EXTRA2, i, j),
                                       BlockMean(s.EXTRA3, i, j)};
      AppendLine(text, KkaBlockMeansRecord(bi, bj, means, fits));
    }
  });
  return blocksFit && meansFit;
}

}  // namespace

bool WriteResultTable(const SolverState& s, std::ostream& out, float h0, const FloatArray& zoffset,
                      std::int32_t layout, const std::function<float(int, int)>& cellHeight) {
  bool fits;
  if (layout == 0) {
    fits = WriteCells(s, out, h0, cellHeight);
  } else if (layout == 1) {
    fits = WriteBlocks(s, out, zoffset);
  } else {
    // An unknown layout writes nothing.
    return false;
  }
  // A failed stream also gives false.
  return fits && static_cast<bool>(out);
}

bool WRITEKKA(const SolverState& s, std::ostream& out, float h0, const FloatArray& zoffset, std::int32_t layout,
              std::int32_t nper) {
  // For example, ESUM 8 over nper 2 gives sqrt(4) = 2.
  const float n = static_cast<float>(nper);
  return WriteResultTable(s, out, h0, zoffset, layout, [&](int i, int j) { return std::sqrt(s.ESUM(i, j) / n); });
}

}  // namespace brel::solver
