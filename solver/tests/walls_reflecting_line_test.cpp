// Where a wall line reflects from. Before a straight wall met at α from its
// normal, the incident wave a·e^(ik(s·cos α + t·sin α)) and the reflected
// b·e^(ik(-s·cos α + t·sin α)) stand in phase at the wall (s across the line
// from where it is drawn, t along it): b/a = R·e^(2ik·d·cos α) for a wall at
// s = d. A staircase drawn for the same line must reflect from it at every
// angle of incidence, as a straight wall does from its face.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <vector>

#include "solver/tests/physics_basin.h"
#include "solver/tests/wave_fit.h"

namespace brel::solver {
namespace {

using testing::Basin;
using testing::DrawWallLine;
using testing::FitWaves;
using testing::PointsBeforeLine;
using testing::ReferenceWavelength;
using testing::WallPoint;

// Flat 10 m, T 8 s (L 73 m, 29 cells of 2.5 m) on 140 x 140 cells; the line
// through (x0, y0) m runs out through the shoreward and the high side.
constexpr int kCells = 140;
constexpr double kPitch = 2.5, kDepth = 10.0, kPeriod = 8.0;

// The line of R r (a full wall at 1) at `degrees` to the grid's y axis
// through (x0, y0), met at `alpha` degrees from its normal (64 steps, 40
// periods): where it reflects from, in cells beyond the drawn line (the
// position d of the wall whose b/a the fitted waves give), and the fitted
// reflection |b/a|. Fitted over the cells 1 to 1.5 L before the line's
// middle, 0.75 L along it either way, with the waves the line's ends send
// along it, for the k within 8 % of linear theory's that fits best.
struct Reflecting {
  double beyond, r, left;
};
Reflecting ReflectingLine(double degrees, float r, double alpha, double x0, double y0) {
  const double length = ReferenceWavelength(kDepth, kPeriod);
  const double t = degrees * M_PI / 180.0, a = alpha * M_PI / 180.0, nx = std::cos(t), ny = std::sin(t);
  Basin b(kCells, kCells, kPitch, kPitch);
  DrawWallLine(b, degrees, r >= 1.0f ? -99.0f : -100.0f * r, kDepth, x0, y0);
  EXPECT_EQ(b.Run({.period = static_cast<float>(kPeriod),
                   .height = 0.01f,
                   .direction = static_cast<float>(t + a),
                   .stepsPerPeriod = 64,
                   .repetitions = 40}),
            0);
  // η = ETASIN·sin ωt + ETACOS·cos ωt = Re(z·e^(-iωt)).
  const std::vector<WallPoint> points =
      PointsBeforeLine(b.s, x0, y0, nx, ny, 1.5 * length, 0.75 * length, [&](int i, int j) {
        return std::complex<double>(b.s.ETACOS(i, j), b.s.ETASIN(i, j)) / (0.5 * b.s.HCOMP);
      });
  EXPECT_GT(points.size(), 300U);
  double least = 1e30;
  Reflecting best{};
  for (double scale = 0.92; scale <= 1.08; scale += 0.0025) {
    const double k = 2.0 * M_PI / length * scale;
    const auto [x, residual] = FitWaves<4>(points, [&](const WallPoint& p) {
      return std::array<std::complex<double>, 4>{std::polar(1.0, k * (p.s * std::cos(a) + p.along * std::sin(a))),
                                                 std::polar(1.0, k * (-p.s * std::cos(a) + p.along * std::sin(a))),
                                                 std::polar(1.0, k * p.along), std::polar(1.0, -k * p.along)};
    });
    if (residual >= least) continue;
    least = residual;
    const std::complex<double> ratio = x[1] / x[0];
    double total = 0.0;
    for (const WallPoint& p : points) total += std::norm(p.z);
    best = {std::arg(ratio) / (2.0 * k * std::cos(a)) / kPitch, std::abs(ratio), std::sqrt(residual / total)};
  }
  return best;
}

// The line's middle some 120 m (1.6 L) from the shoreward and the high
// side, through which it runs out: the midpoint of an x face, so that the
// straight wall stands on its face and the steps' faces of the line at 45°
// on their line.
constexpr double kX0 = 230.0, kY0 = 228.75;

// Straight walls of R 0.95 and 1 reflect from their face at every angle of
// incidence, within 0.075 of a cell out to 55°. Staircases of R 0.95 and 1
// at 30° and 45° to the grid reflect from their line within a tenth of a
// cell met straight on or at 20° (0.001-0.08 of a cell beyond it), where
// the fitted waves leave 1 % of the field. Further round a staircase reflects
// from beyond its line: the 30° line met at 30° from 0.15-0.18 of a cell
// beyond it over several placements, the 45° line from 0.20-0.24 (the fit
// leaves 1 % and 5-7 %). Its steps hold the water the line leaves them, but
// the flow along the line must go round each step, over an x face and a y
// face: that water stores the wave without carrying it along, a layer δ
// thick whose storage stands for δ·tan²α of water more before the wall
// (δ some half a cell here), as if the wall stood that much further out.
// Beyond 40° (30° at 45°) the line's ends and the offshore side's letting
// out of the reflection leave more of the field than two plane waves carry
// (the fit leaves 7-70 %), and the position read is no reading of the line.
TEST(ReflectingLine, StraightWallsAndStaircasesReflectFromTheirLine) {
  struct Case {
    double degrees;
    float r;
    double alpha;
  };
  std::vector<Case> cases;
  for (const float r : {0.95f, 1.0f}) {
    for (const double alpha : {0.0, 20.0, 30.0, 40.0, 50.0, 55.0}) cases.push_back({0.0, r, alpha});
    for (const double degrees : {30.0, 45.0})
      for (const double alpha : {0.0, 20.0}) cases.push_back({degrees, r, alpha});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "R " << c.r << ", the line at " << c.degrees << "° met at " << c.alpha << "°");
    const Reflecting line = ReflectingLine(c.degrees, c.r, c.alpha, kX0, kY0);
    EXPECT_LT(line.left, 0.02) << "two plane waves carry the field";
    EXPECT_NEAR(line.r, c.r, 0.04);
    EXPECT_NEAR(line.beyond, 0.0, c.degrees == 0.0 ? 0.075 : 0.1);
  }
}

}  // namespace
}  // namespace brel::solver
