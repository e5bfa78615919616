// The one check of a parameter block that every solver entry makes first, before
// it does any arithmetic with the block's numbers: a caller's record is outside
// input (the batch runner fills it from a data-set file).
#pragma once

#include <cstdint>

#include "solver/param_block.h"

namespace brel::solver {

// The most bytes of a block string that a run copies.
inline constexpr std::int32_t kBlockStringLimit = 513;

// What the entry's computation reads from the block besides the common fields.
enum class BlockUse {
  Periods,        // period components 1..250 and directions
  HeightClasses,  // height classes 0..250 and directions
  RegularWave,    // neither splits nor directions
};

// Why the run could not work with the block, as the run shows it: string
// lengths beyond what a run copies, grid counts whose arrays or products
// overflow, counts beyond the fixed tables or the progress arithmetic, and
// conditions that are not finite or not positive. Null when the block is fine.
const char* BlockFault(const SolverParamBlock& b, BlockUse use);

}  // namespace brel::solver
