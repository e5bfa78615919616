// The harbour of the oblique-run tests: a .cal whose strips show both ways a
// pre-run made ahead can go, and a digest of a result table.
#pragma once

#include <cstdint>
#include <string>

#include "solver/formats/cal_file.h"
#include "solver/tests/byte_digest.h"

namespace brel::solver::testing {

// The digest of a file's bytes.
inline std::uint64_t Fnv1a(const std::string& bytes) {
  Digest d;
  d.Add(std::string_view(bytes));
  return d.value();
}

// A harbour of 30 x 24 nodes on a 5 m grid: 8 m offshore shoaling to a beach
// with land behind it, a partially reflecting breakwater and a fully
// reflecting pier. The first column is land all along, so the strip of a
// wave from the low side has no water to carry it: that side gets no
// inflow, and its pre-run takes over the direction search's kept values as
// the component before it left them. Waves from the high side have a strip
// of open sea that never looks at them. The .cal value of node (i, j):
inline double HarbourNode(int i, int j) {
  double v = 8.0 - 7.6 * (i - 1) / 27.0;
  if (i >= 29) v = -9999.0;                                  // land behind the beach
  if (j == 1) v = -9999.0;                                   // the low side is land
  if ((i == 12 || i == 13) && j >= 6 && j <= 12) v = -60.0;  // breakwater, R 0.6
  if (i >= 18 && i <= 19 && j >= 16 && j <= 20) v = -99.0;   // pier, full reflection
  return v;
}
inline constexpr int kHarbourRows = 30, kHarbourColumns = 24;
inline constexpr double kHarbourSpacing = 5.0;

// The harbour's .cal as the main program writes it.
inline std::string HarbourCal() {
  std::vector<double> nodes;
  for (int i = 1; i <= kHarbourRows; ++i)
    for (int j = 1; j <= kHarbourColumns; ++j) nodes.push_back(HarbourNode(i, j));
  return CalText({kHarbourRows, kHarbourColumns, kHarbourSpacing, kHarbourSpacing, 8.0, 1.5}, nodes);
}

}  // namespace brel::solver::testing
