// The surf zone of a beach met by an oblique wave: uniform along the shore.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/numbers.h"
#include "solver/core/rows.h"
#include "solver/tests/physics_basin.h"

namespace brel::solver {
namespace {

using testing::Basin;
using testing::ReferenceGroupVelocity;
using testing::WaveComponent;

// A plane beach of 1/20 square to the grid: 40 m of 12 m water, then the
// slope to dry land; rows along x from the offshore side, 200 m alongshore.
// 8 s waves of 1 m at ±20°, 64 steps, twice the travel time to the shore and
// ten periods more. Nothing changes along the shore, so neither may the
// waves: each row of the surf zone (the rows whose faces the breaking
// damps, out to the last wet one) must keep within 0.05 of the incident
// height along the shore, 20 m from either side, which lets the wave in and
// out across it.
//
// Each line of the grid broke from a point of its own, and runs of one to
// four lines held theirs a cell seaward or shoreward of their neighbours'
// (as the oblique front arrived, or where a neighbour's damping kept their
// wave below the limit): the rows varied by up to 0.045-0.085 at 2.5 m cells
// and 0.14-0.25 at 5 m, in stripes down-wave of the lines that broke early or
// late. Taken along the crest, the lines share one point, and the rows keep
// within 0.004-0.010.
TEST(ObliqueSurfZone, RowsAreUniformAlongTheShore) {
  struct Case {
    double pitch, direction;
  };
#ifdef BREL_SANITIZED_BUILD
  const std::vector<Case> cases = {{5.0, 20.0}};
#else
  const std::vector<Case> cases = {{2.5, 20.0}, {2.5, -20.0}, {5.0, 20.0}, {5.0, -20.0}};
#endif
  constexpr double kDeep = 12.0, kSlope = 1.0 / 20.0, kFlat = 40.0, kWidth = 200.0, kSide = 20.0, kPeriod = 8.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.pitch << " m cells, " << c.direction << "°");
    const int rows = static_cast<int>(std::ceil((kFlat + kDeep / kSlope) / c.pitch)) + 2;
    const int columns = static_cast<int>(kWidth / c.pitch), side = static_cast<int>(kSide / c.pitch);
    auto depth = [&](int i) { return std::max(0.0, kDeep - kSlope * std::max(0.0, (i - 0.5) * c.pitch - kFlat)); };
    double travel = 0.0;
    for (int i = 1; i <= rows && depth(i) > 0.3; ++i) travel += c.pitch / ReferenceGroupVelocity(depth(i), kPeriod);
    Basin b(rows, columns, static_cast<float>(c.pitch), static_cast<float>(c.pitch));
    for (int i = 1; i <= rows; ++i)
      for (int j = 1; j <= columns; ++j) b.Node(i, j) = depth(i) > 1e-4 ? static_cast<float>(depth(i)) : -0.0f;
    b.s.THREADS = SolverThreadCount();
    WaveComponent w;
    w.period = static_cast<float>(kPeriod);
    w.height = 1.0f;
    w.direction = static_cast<float>(Radians(c.direction));
    w.stepsPerPeriod = 64;
    w.repetitions = static_cast<int>(std::ceil(2.0 * travel / kPeriod)) + 10;
    ASSERT_EQ(b.Run(w), 0);
    const SolverState& s = b.s;
    int surfRows = 0;
    double highest = 0.0, last = 0.0;
    for (int i = 1; i <= rows && s.CELLMASK(i, columns / 2) == 0; ++i) {
      double lo = 1e9, hi = 0.0;
      bool damped = false;
      for (int j = 1 + side; j <= columns - side; ++j) {
        lo = std::min(lo, static_cast<double>(b.Ratio(i, j)));
        hi = std::max(hi, static_cast<double>(b.Ratio(i, j)));
        damped = damped || s.DAMPX(i, j) > 0.0f;
      }
      highest = std::max(highest, hi);
      if (!damped && surfRows == 0) continue;
      ++surfRows;
      last = hi;
      EXPECT_LE(hi - lo, 0.05) << "row " << i << ", depth " << depth(i) << " m";
    }
    // The wave breaks, over some rows, and is much lower at the shore.
    EXPECT_GE(surfRows * c.pitch, 15.0);
    EXPECT_LT(last, 0.5 * highest);
  }
}

}  // namespace
}  // namespace brel::solver

namespace brel::solver {
namespace {

// The same beach on 2.5 m cells, 300 m alongshore, with a detached
// breakwater of R 0.5 across 65 m of it in 5.3-6.2 m of water, met at 20°
// for 40 periods. The lines behind it broke at the first node of the partly
// standing wave before its face, 9 m deep, and carried that dissipation over
// its lee; taken over every neighbour within a wavelength along the crest,
// such points pulled the median of the lee's lines up to 6 cells seaward.
// Every line of the lee breaks on the beach shoreward of the breakwater, and
// no further seaward than the lines of the open beach beside it, whose waves
// are higher.
TEST(ObliqueSurfZone, LinesInABreakwatersLeeBreakOnTheBeach) {
  constexpr int kColumns = 120, kFirst = 50, kLast = 75;
  constexpr double kPitch = 2.5;
  const int rows = static_cast<int>(std::ceil((40.0 + 12.0 * 20.0) / kPitch)) + 2;
  auto depth = [&](int i) { return std::max(0.0, 12.0 - std::max(0.0, (i - 0.5) * kPitch - 40.0) / 20.0); };
  Basin b(rows, kColumns, static_cast<float>(kPitch), static_cast<float>(kPitch));
  for (int i = 1; i <= rows; ++i)
    for (int j = 1; j <= kColumns; ++j) {
      const bool breakwater = depth(i) > 5.3 && depth(i) < 6.2 && j >= kFirst && j <= kLast;
      b.Node(i, j) = breakwater ? -50.0f : depth(i) > 1e-4 ? static_cast<float>(depth(i)) : -0.0f;
    }
  b.s.THREADS = SolverThreadCount();
  WaveComponent w;
  w.direction = static_cast<float>(Radians(20.0));
  w.stepsPerPeriod = 64;
  w.repetitions = 40;
  ASSERT_EQ(b.Run(w), 0);
  const SolverState& s = b.s;
  int lastBreakwaterRow = 0, open = 0;
  for (int i = 1; i <= rows; ++i)
    if (depth(i) > 5.3) lastBreakwaterRow = i;
  for (int j = 1; j <= kFirst - 10; ++j) open = std::max(open, s.IBREAK(j));
  ASSERT_GT(open, lastBreakwaterRow);
  for (int j = kFirst; j <= kLast; ++j) {
    ASSERT_NE(s.OWNBREAK[static_cast<std::size_t>(j)], 0) << "line " << j;
    EXPECT_GT(s.OWNBREAK[static_cast<std::size_t>(j)], lastBreakwaterRow) << "line " << j;
    EXPECT_GE(s.IBREAK(j), open) << "line " << j;
  }
}

}  // namespace
}  // namespace brel::solver
