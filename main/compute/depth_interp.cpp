#include "main/compute/depth_interp.h"

#include <cmath>
#include <numeric>
#include <utility>
#include <vector>

namespace brel::depth {

void SortIndicesByValue(int n, const double* values, int* indices) {
  int gap = n;
  for (;;) {
    gap = static_cast<int>(gap / 1.3);
    if (gap < 1) gap = 1;
    if (gap == 9 || gap == 10) gap = 11;
    int swaps = 0;
    for (int k = 0; k < n - gap; ++k) {
      double first = values[indices[k]];
      double second = values[indices[k + gap]];
      if (first >= second && std::fabs(first - second) >= 1e-10) {
        std::swap(indices[k], indices[k + gap]);
        ++swaps;
      }
    }
    if (gap == 1 && swaps == 0) return;
  }
}

double InterpolateAlongCrossings(int n, const double* positions, const double* values, double x, double a, double* w,
                                 int* c, double t) {
  if (n < 1) return a;
  std::vector<int> indices(static_cast<std::size_t>(n));
  std::iota(indices.begin(), indices.end(), 0);
  SortIndicesByValue(n, positions, indices.data());
  std::vector<double> sortedPositions(indices.size()), sortedValues(indices.size());
  for (std::size_t k = 0; k < indices.size(); ++k) {
    sortedPositions[k] = positions[indices[k]];
    sortedValues[k] = values[indices[k]];
  }
  return InterpolateSortedCrossings(n, sortedPositions.data(), sortedValues.data(), x, a, w, c, t);
}

double InterpolateSortedCrossings(int n, const double* pos, const double* val, double x, double a, double* w, int* c,
                                  double t) {
  const double dry = t + 1e-10;  // crossings above the tide are never interpolated across
  double r = a;
  if (n < 1) return r;
  // An end value counts only while no scan line has bracketed the node.
  auto addEndValue = [&](double z) {
    if (*w < 1e-10 && z < dry) {
      r = a + z;
      *c += 1;
    }
  };
  if (pos[0] + 1e-10 > x) {
    addEndValue(val[0]);
    return r;
  }
  if (pos[n - 1] - 1e-10 < x) {
    addEndValue(val[n - 1]);
    return r;
  }
  if (n < 2) return r;  // only a NaN escapes both end tests: no crossing at all
  int k = 1;
  while (k < n - 1 && !(pos[k] + 1e-10 >= x)) ++k;
  if (std::fabs(x - pos[k]) < 1e-10) {
    *c = -1;
    return val[k];
  }
  double x1 = pos[k], z1 = val[k];
  double x0 = pos[k - 1], z0 = val[k - 1];
  if (std::fabs(x1 - x0) < 1e-10) {
    // Coinciding crossings (a polyline vertex on the scan line): bracket from
    // the nearest crossing before the node instead.
    int m = k - 1;
    while (x < pos[m] && m > 0) --m;
    x0 = pos[m];
    z0 = val[m];
  }
  if (std::fabs(x1 - x0) < 1e-10) {
    addEndValue(z1);
    return r;
  }
  if (z0 > dry && z1 > dry) return r;
  if (z0 > dry) {
    if (*w < 1e-10) {
      r = a + z1;
      *c += 1;
    }
    return r;
  }
  if (z1 > dry) {
    if (*w < 1e-10) {
      r = a + z0;
      *c += 1;
    }
    return r;
  }
  if (*w < 1e-10) r = 0.0;  // the first bracket drops the end values gathered so far
  double g = std::fabs(x0 - x) < std::fabs(x1 - x) ? 1.0 / std::fabs(x0 - x) : 1.0 / std::fabs(x1 - x);
  r = r + g * (z0 + (x - x0) * (z1 - z0) / (x1 - x0));
  *w = *w + g;
  return r;
}

}  // namespace brel::depth
