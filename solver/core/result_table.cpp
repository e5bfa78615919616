#include "solver/core/result_table.h"

#include <array>
#include <cmath>
#include <functional>

#include "platform/text.h"
#include "solver/formats/kka_file.h"

namespace brel::solver {
namespace {

// Mean of a field over the block of cells (i, j) to (i + 1, j + 1).
float BlockMean(const FloatArray& a, int i, int j) {
  return (a(i, j) + a(i, j + 1) + a(i + 1, j) + a(i + 1, j + 1)) / 4.0f;
}

bool WriteCells(const SolverState& s, std::ostream& out, float h0, const std::function<float(int, int)>& cellHeight) {
  bool fits = true;
  for (int i = 1; i <= s.NX; ++i) {
    for (int j = 1; j <= s.NY; ++j) {
      const float x = static_cast<float>(i - 1) * s.DX;
      const float y = static_cast<float>(j - 1) * s.DY;
      const float z = s.ZCELL(i, j) < 0.0f ? s.ZCELL(i, j) : 0.0f;
      const float height = cellHeight(i, j);
      const float ratio = height / h0;
      const float direction = s.WAVEDIR(i, j) / s.PI * 180.0f;
      WriteLineCrLf(out, KkaCellRecord({x, y, z, ratio, height, direction}, fits));
    }
  }
  return fits;
}

bool WriteBlocks(const SolverState& s, std::ostream& out, const FloatArray& zoffset) {
  bool fits = true;
  const int blocksI = s.NX / 2, blocksJ = s.NY / 2;
  for (int bi = 1; bi <= blocksI; ++bi) {
    for (int bj = 1; bj <= blocksJ; ++bj) {
      const int i = 2 * bi - 1, j = 2 * bj - 1;
      const float height = 2.0f * BlockMean(s.AMP, i, j);
      const float direction = BlockMean(s.WAVEDIR, i, j) / s.PI * 180.0f;
      WriteLineCrLf(out, KkaBlockRecord(bi, bj, height, direction, fits));
    }
  }
  for (int bi = 1; bi <= blocksI; ++bi) {
    for (int bj = 1; bj <= blocksJ; ++bj) {
      const int i = 2 * bi - 1, j = 2 * bj - 1;
      const std::array<float, 4> means{BlockMean(zoffset, i, j), BlockMean(s.EXTRA1, i, j), BlockMean(s.EXTRA2, i, j),
                                       BlockMean(s.EXTRA3, i, j)};
      WriteLineCrLf(out, KkaBlockMeansRecord(bi, bj, means, fits));
    }
  }
  return fits;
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
    return false;
  }
  return fits && static_cast<bool>(out);
}

bool WRITEKKA(const SolverState& s, std::ostream& out, float h0, const FloatArray& zoffset, std::int32_t layout,
              std::int32_t nper) {
  const float n = static_cast<float>(nper);
  return WriteResultTable(s, out, h0, zoffset, layout, [&](int i, int j) { return std::sqrt(s.ESUM(i, j) / n); });
}

}  // namespace brel::solver
