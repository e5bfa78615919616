#include "main/output/contour_levels.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {
constexpr double kSlack = 0.0001;
// Levels below the data are stepped over one by one; this many steps in all
// (a thousand times the level bound) still take only milliseconds.
constexpr std::size_t kMaxLevelSteps = 1000 * kMaxContourLevels;
}  // namespace

std::vector<double> ContourLevels(const CContPara& set, double dataMin, double dataMax, bool* tooMany) {
  if (tooMany) *tooMany = false;
  double low = set.GetMinLevel(), high = set.GetMaxLevel();
  if (low > high) std::swap(low, high);
  const double step = set.GetInterval();
  const bool stepping = step > 0.0 && std::isfinite(step);

  std::vector<double> levels;
  bool refused = false;
  std::size_t steps = 0;
  for (double z = low; z < high + kSlack; z += step) {
    if (z > dataMax + kSlack) break;
    if (z >= dataMin - kSlack) levels.push_back(z);
    if (!stepping || z + step == z) break;
    if (levels.size() > kMaxContourLevels || ++steps > kMaxLevelSteps) {
      refused = true;
      break;
    }
  }
  for (double e : set.GetExtraLevels()) {
    if (e < dataMin - kSlack || e > dataMax + kSlack) continue;
    const bool offGrid = stepping ? std::fmod(e - low + 0.000001, step) >= kSlack : std::fabs(e - low) >= kSlack;
    if (e <= low - kSlack || e >= high + kSlack || offGrid) levels.push_back(e);
  }
  if (refused || levels.size() > kMaxContourLevels) {
    if (tooMany) *tooMany = true;
    levels.clear();
  }
  return levels;
}

double ReadableContourInterval(double span) {
  constexpr double kMostLevels = 15.0;
  if (!(span > 0.0) || !std::isfinite(span)) return 0.0;
  const double least = std::max(0.01, span / kMostLevels);
  double decade = std::pow(10.0, std::floor(std::log10(least)));
  for (;; decade *= 10.0)
    for (const double nice : {1.0, 2.0, 5.0})
      // The slack keeps 0.1 from being taken for a hair less than it is.
      if (nice * decade >= least * (1.0 - 1e-9)) return nice * decade;
}
