#include "solver/core/block_check.h"

#include <cmath>
#include <limits>

#include "solver/core/state.h"

namespace brel::solver {
namespace {

// Grid counts: the margin of 10 and the mesh-point product stay within int;
// such grids are far beyond the memory of a run anyway.
constexpr std::int32_t kMostGridNodes = 1000000;
// Repetitions and steps per period: the progress bars work out 100 * count.
constexpr std::int32_t kMostLoopCount = 1000000;

bool FiniteAtLeast(float value, float lowest) { return std::isfinite(value) && value >= lowest; }

const char* SplitFault(const SolverParamBlock& b, BlockUse use) {
  switch (use) {
    case BlockUse::Periods:
      if (b.splitCount < 1 || b.splitCount > kTableEntries) return "周期分割数は1から250の範囲で指定してください.";
      break;
    case BlockUse::HeightClasses:
      if (b.splitCount < 0 || b.splitCount > kTableEntries) return "波高分割数は0から250の範囲で指定してください.";
      break;
    case BlockUse::RegularWave:
      return nullptr;
  }
  if (b.directionDivisions < 1 || b.directionDivisions > kTableEntries)
    return "方向分割数は1から250の範囲で指定してください.";
  if (!FiniteAtLeast(b.smax, 0.0f)) return "Smaxが正しくありません.";
  if (!(b.spreadRight >= 0.0f && b.spreadRight < 180.0f && b.spreadLeft >= 0.0f && b.spreadLeft < 180.0f &&
        b.spreadRight + b.spreadLeft > 0.0f))
    return "成分波の広がりが正しくありません.";
  return nullptr;
}

}  // namespace

const char* BlockFault(const SolverParamBlock& b, BlockUse use) {
  for (std::int32_t length : {b.dataDirectoryLength, b.baseNameLength, b.startupDirectoryLength})
    if (length > kBlockStringLimit) return "データファイル名が長すぎます.";
  // Counts of 0 or below are left to the .cal check, which refuses a grid unlike the block.
  if (b.gridRows > kMostGridNodes || b.gridColumns > kMostGridNodes ||
      std::int64_t{b.gridRows} * b.gridColumns > std::numeric_limits<std::int32_t>::max())
    return "計算に必要な仮想ﾒﾓﾘｰが確保できません.";
  if (const char* fault = SplitFault(b, use)) return fault;
  if (!FiniteAtLeast(b.period, std::numeric_limits<float>::min())) return "入射波周期が正しくありません.";
  if (!FiniteAtLeast(b.height, std::numeric_limits<float>::min())) return "入射波高が正しくありません.";
  if (!std::isfinite(b.principalDirection)) return "入射波向が正しくありません.";
  if (b.stepsPerPeriod < 1 || b.stepsPerPeriod > kMostLoopCount) return "Δtの分割数が正しくありません.";
  if (b.repetitions < 0 || b.repetitions > kMostLoopCount) return "定常解までの繰りかえし数が正しくありません.";
  if (b.resultLayout != 0 && b.resultLayout != 1) return "結果出力形式が正しくありません.";
  return nullptr;
}

}  // namespace brel::solver
