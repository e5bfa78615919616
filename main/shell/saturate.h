// Double to int conversion that never overflows.
#pragma once

#include <cmath>
#include <limits>

// Truncates toward zero; a value beyond the int range gives the nearest end of it,
// NaN gives 0.
inline int TruncateToInt(double v) {
  if (std::isnan(v)) return 0;
  if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  return static_cast<int>(v);
}
