#include "main/output/contour_levels.h"

#include <cmath>
#include <utility>

namespace {
constexpr double kSlack = 0.0001;
}  // namespace

std::vector<double> ContourLevels(const CContPara& set, double dataMin, double dataMax) {
  double low = set.GetMinLevel(), high = set.GetMaxLevel();
  if (low > high) std::swap(low, high);
  const double step = set.GetInterval();
  const bool stepping = step > 0.0 && std::isfinite(step);

  std::vector<double> levels;
  for (double z = low; z < high + kSlack; z += step) {
    if (z > dataMax + kSlack) break;
    if (z >= dataMin - kSlack) levels.push_back(z);
    if (!stepping) break;
  }
  for (double e : set.GetExtraLevels()) {
    if (e < dataMin - kSlack || e > dataMax + kSlack) continue;
    const bool offGrid = stepping ? std::fmod(e - low + 0.000001, step) >= kSlack : std::fabs(e - low) >= kSlack;
    if (e <= low - kSlack || e >= high + kSlack || offGrid) levels.push_back(e);
  }
  return levels;
}
