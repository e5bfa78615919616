// Bit for bit the same value (a NaN is the same as itself): how what was kept
// from an earlier set-up or pre-run is known to still hold.
#pragma once

#include <bit>
#include <cstdint>

namespace brel::solver {

inline bool SameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

}  // namespace brel::solver
