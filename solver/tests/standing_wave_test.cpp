// Standing waves in front of walls: the steepness limit of a progressive wave
// must not cut their antinodes, while a wave that runs onto a step of the bed
// or a beach still breaks where it stands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "solver/tests/physics_basin.h"

namespace brel::solver {
namespace {

using testing::Basin;
using testing::ReferenceWavelength;
using testing::WaveComponent;

// A flume 4 m deep (or `depth`), three water columns between fully
// reflecting side columns, 2 m cells, 8 s (L 48.3 m at 4 m), five
// wavelengths long and closed by a wall of reflection coefficient R in its
// last row.
struct Flume {
  static constexpr double kPeriod = 8.0, kPitch = 2.0;
  static constexpr int kColumns = 5;
  double depth;
  double length = ReferenceWavelength(depth, kPeriod);
  int rows = static_cast<int>(std::ceil(5.0 * length / kPitch)) + 1;
  Basin b{rows, kColumns, static_cast<float>(kPitch), static_cast<float>(kPitch)};

  explicit Flume(float wall, double flumeDepth = 4.0) : depth(flumeDepth) {
    for (int i = 1; i <= rows; ++i)
      for (int j = 1; j <= kColumns; ++j)
        b.Node(i, j) = i == rows ? wall : j == 1 || j == kColumns ? -99.0f : static_cast<float>(depth);
  }
  // The limiting height of a progressive wave in the flume's depth.
  double Limit() const { return 0.142 * length * std::tanh(2.0 * M_PI * depth / length); }
  int Run(double height) {
    WaveComponent w;
    w.period = static_cast<float>(kPeriod);
    w.height = static_cast<float>(height);
    w.stepsPerPeriod = 64;
    w.repetitions = 40;
    return b.Run(w);
  }
  // The highest ratio within a wavelength of the wall: the antinode.
  double Antinode() const {
    double highest = 0.0;
    for (int i = rows - 1; (rows - 1 - i) * kPitch < length; --i) highest = std::max(highest, static_cast<double>(b.Ratio(i, 3)));
    return highest;
  }
};

// Up to 0.7 of the progressive wave's limit the antinode before a full and
// an R 0.5 wall stands as linear theory has it, Hi·√(1 + R² + 2R·cos kΔ) half
// a cell from the wall; the limit of a progressive wave held the one before
// the full wall at 1.74, 1.60 and 1.42 times Hi at 0.55, 0.6 and 0.7. Beyond,
// the standing wave breaks at its own limit, 0.218·L·tanh kh.
TEST(StandingWave, AntinodesBeforeWallsAreNotBrokenEarly) {
  struct Case {
    float wall;
    double reflection;
  };
  for (const Case c : {Case{-99.0f, 1.0}, Case{-50.0f, 0.5}}) {
    for (const double share : {0.3, 0.5, 0.55, 0.6, 0.7, 0.9}) {
      SCOPED_TRACE(::testing::Message() << "R " << c.reflection << ", Hi/Hb " << share);
      Flume f(c.wall);
      ASSERT_EQ(f.Run(share * f.Limit()), 0);
      const double r = c.reflection, k = 2.0 * M_PI / f.length;
      const double linear = std::sqrt(1.0 + r * r + 2.0 * r * std::cos(k * Flume::kPitch));
      if (share <= 0.7) {
        EXPECT_NEAR(f.Antinode(), linear, 0.03 * linear);
      }
      EXPECT_LE(f.Antinode() * share * f.Limit(), 1.03 * 0.218 / 0.142 * f.Limit());
    }
  }
}

// A partly standing wave over a flat bed breaks nowhere while its incident
// wave lies well below a progressive wave's limit: at its nodes the phase
// jumps by π and the flux is (1 + R) times the incident's, and the crest
// particle speed over the phase speed read there, up to (1 + R)²/(1 - R)
// times the incident's, let the lines break at the nodes (in a harbour they
// carried the dissipation from there on). With the phase speed held to half a
// free wave's or more the node still read 2·(1 + R) times the incident's, so
// that a wave of a third of its limit broke before walls of R 0.5 and more
// in 5 and 8 m of water.
//
// Where the incident wave itself reaches its limit the standing wave breaks
// there: a 1:30 beach from 10 m, 8 s waves of 1.5 m (which break at 2.64 m
// on the open beach) closed by a wall in 2 m of water broke at nodes in 4.6
// and 6.4 m before walls of R 0.5 and 1; the search of the cell's own wave
// alone, without the incident's, does not break it before 2.2 m.
TEST(StandingWave, NodesOfAPartlyStandingWaveDoNotBreak) {
  struct Case {
    double depth;
    float wall;
    double share;
  };
  const Case cases[] = {
      {12.0, -50.0f, 0.15}, {12.0, -50.0f, 0.25}, {12.0, -70.0f, 0.15}, {12.0, -70.0f, 0.25},
      {8.0, -50.0f, 0.3},   {8.0, -70.0f, 0.3},   {8.0, -99.0f, 0.3},   {8.0, -50.0f, 0.6},
      {8.0, -70.0f, 0.6},   {8.0, -99.0f, 0.6},   {5.0, -50.0f, 0.3},   {5.0, -70.0f, 0.3},
      {5.0, -99.0f, 0.3},   {5.0, -50.0f, 0.6},   {5.0, -70.0f, 0.6},   {5.0, -99.0f, 0.6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.depth << " m, wall " << c.wall << ", Hi/Hb " << c.share);
    Flume f(c.wall, c.depth);
    ASSERT_EQ(f.Run(c.share * f.Limit()), 0);
    for (int j = 2; j < Flume::kColumns; ++j) EXPECT_EQ(f.b.s.IBREAK(j), 0) << "line " << j;
  }

  constexpr float kStep = 1.25f, kSlope = 1.0f / 30.0f;
  auto depth = [&](int row) { return 10.0f - (static_cast<float>(row) - 0.5f) * kStep * kSlope; };
  int rows = 1;
  while (depth(rows) > 2.0f) ++rows;
  for (const float wall : {-50.0f, -99.0f}) {
    SCOPED_TRACE(::testing::Message() << "1:30 beach closed by a wall of " << wall << " in 2 m");
    Basin b{rows, 3, kStep, kStep};
    for (int i = 1; i <= rows; ++i)
      for (int j = 1; j <= 3; ++j) b.Node(i, j) = i == rows ? wall : depth(i);
    WaveComponent w;
    w.height = 1.5f;
    w.stepsPerPeriod = 100;
    w.repetitions = 30;
    ASSERT_EQ(b.Run(w), 0);
    ASSERT_NE(b.s.IBREAK(2), 0);
    EXPECT_GT(depth(b.s.IBREAK(2)), 2.5f);
    EXPECT_LT(depth(b.s.IBREAK(2)), 3.2f);
  }
}

}  // namespace
}  // namespace brel::solver
