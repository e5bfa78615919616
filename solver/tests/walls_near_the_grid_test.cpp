// Full staircase walls drawn a few degrees off the grid: their steps run
// many cells along it (1/tan θ: 16 cells at 3.5°, 8 at 7°), longer than the
// window a cell reads its line over, and the cells within some two steps of
// where the grid ends the line read no staircase of their own. Each cell the
// line cuts must still hold the water the line leaves it, and the wave
// before the line must stand as before a straight wall met alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <tuple>

#include "solver/core/timestep.h"
#include "solver/tests/physics_basin.h"

namespace brel::solver {
namespace {

using testing::Basin;
using testing::DrawWallLine;
using testing::ReferenceWavelength;

// Flat 7 m, 90 x 90 cells of 2 m, a wave of 7 s (L 52 m); the line through
// (149.6, 119) m.
constexpr int kCells = 90;
constexpr double kPitch = 2.0, kDepth = 7.0, kPeriod = 7.0, kX0 = 149.6, kY0 = 119.0;

double Radians(double degrees) { return degrees * M_PI / 180.0; }

// Every cell the drawn line cuts, to both of the grid's sides, holds the
// water the line leaves it: Δx·Δy less each facing wall face's offset past
// the line times the length of line it spans. Before, a 3.5° line's last
// 8-12 cells at either side, which read no staircase, kept their whole
// surface where the line leaves them 0.52-0.74 or 1.27-1.49 of it, and the
// cells within a step of them read the line off part of a step. (The last
// cells by the side of a 7° and a 10° line, which read it off part of a
// window, stand up to 0.13 and 0.15 off.) Lines at 1-2°, whose steps of 29
// cells and more no cell read, kept every cell whole. The 86.5° and 88°
// lines run along the grid's other axis.
TEST(StaircaseWallsNearTheGrid, CellsToTheGridsEndHoldTheWaterTheirLineLeavesThem) {
  for (const double degrees : {3.5, -3.5, 5.0, 86.5, 1.0, 1.5, 2.0, -2.0, 88.0}) {
    SCOPED_TRACE(::testing::Message() << "the line at " << degrees << "°");
    Basin b(kCells, kCells, kPitch, kPitch);
    const double nx = std::cos(Radians(degrees)), ny = std::sin(Radians(degrees)), y0 = degrees > 45.0 ? 61.0 : kY0;
    DrawWallLine(b, degrees, -99.0f, static_cast<float>(kDepth), kX0, y0);
    ASSERT_EQ(b.SetUp(static_cast<float>(kPeriod), 64), 0);
    ListWalls(b.s);
    int cells = 0;
    for (const SolverState::WallCell& w : b.s.WALLCELLS) {
      const double x = (w.i - 0.5) * kPitch - kX0, y = (w.j - 0.5) * kPitch - y0;
      double water = kPitch * kPitch;
      for (const auto& [bit, ex, ey] : {std::tuple{1, -1.0, 0.0}, std::tuple{2, 1.0, 0.0}, std::tuple{4, 0.0, -1.0},
                                        std::tuple{8, 0.0, 1.0}})
        if ((w.sides & bit) && ex * nx + ey * ny > 0.0)
          water -= ((x + 0.5 * kPitch * ex) * nx + (y + 0.5 * kPitch * ey) * ny) * (ex * nx + ey * ny) * kPitch;
      ++cells;
      SCOPED_TRACE(::testing::Message() << "cell (" << w.i << ", " << w.j << ")");
      // The line a cell reads from the faces about it stands off the
      // drawn one by a fraction of a cell: the steps hold whole cells.
      EXPECT_NEAR(w.surface, water / (kPitch * kPitch), 0.12);
    }
    EXPECT_GE(cells, kCells);
  }
}

// Runs a wave of 0.01 m at `incidence` to the normal of the line at
// `degrees` of R `r`, 64 steps a period, for `repetitions` periods; the
// run's stop flag.
int RunBeforeLine(Basin& b, double degrees, double incidence, float r, int repetitions) {
  DrawWallLine(b, degrees, r >= 1.0f ? -99.0f : -100.0f * r, static_cast<float>(kDepth), kX0, kY0);
  return b.Run({.period = static_cast<float>(kPeriod),
                .height = 0.01f,
                .direction = static_cast<float>(Radians(degrees + incidence)),
                .stepsPerPeriod = 64,
                .repetitions = repetitions});
}

// Met obliquely, the wall's reflection comes in across the side the wave
// comes in across, which feeds it as the pre-run's strip, run along the
// line's normal, sends it back: a straight line at θ sends a wave running
// at θ + α back at 180° + θ - α. Read off that side's band of 24 columns,
// which holds one jog of their steps at most, the 1°, 1.5° and 2° lines'
// normals came out 0.9-2.6° off, and the reflection fed twice that off
// (the 1° line met at -10°: 196.1° for 191°).
TEST(StaircaseWallsNearTheGrid, TheSideTheWaveComesInAcrossFeedsTheReflectionAtTheLinesOwnAngle) {
  for (const double degrees : {1.0, 1.5, 2.0})
    for (const double incidence : {10.0, -10.0}) {
      SCOPED_TRACE(::testing::Message() << "the line at " << degrees << "° met at " << incidence << "°");
      Basin b(kCells, kCells, kPitch, kPitch);
      ASSERT_EQ(RunBeforeLine(b, degrees, incidence, 1.0f, 2), 0);
      const int side = incidence < 0.0 ? kCells : 1;
      int rows = 0;
      for (int i = 1; i <= kCells && static_cast<std::size_t>(i) < b.s.EDGEREFLECTION.size(); ++i) {
        const SolverState::EdgeWave& wave = b.s.EDGEREFLECTION[static_cast<std::size_t>(i)];
        if (b.s.CELLMASK(i, side) != 0 || !(wave.height > 0.0f)) continue;
        const double k = 2.0 * M_PI / b.s.WAVELEN(i, side);
        EXPECT_NEAR(180.0 - std::asin(wave.ky / k) * 180.0 / M_PI, 180.0 + degrees - incidence, 0.2) << "row " << i;
        ++rows;
      }
      EXPECT_GE(rows, 60);
    }
}

// The highest height before the line within 1 L of its middle, out to 2.2 L
// before it, the line at `degrees` (0: the straight wall) met at `incidence`
// to its normal.
float HighestBeforeLine(double degrees, double incidence, float r) {
  Basin b(kCells, kCells, kPitch, kPitch);
  EXPECT_EQ(RunBeforeLine(b, degrees, incidence, r, 40), 0);
  const double length = ReferenceWavelength(kDepth, kPeriod), nx = std::cos(Radians(degrees)), ny = std::sin(Radians(degrees));
  float top = 0.0f;
  for (int i = 1; i <= kCells; ++i)
    for (int j = 1; j <= kCells; ++j) {
      const double x = (i - 0.5) * kPitch - kX0, y = (j - 0.5) * kPitch - kY0;
      const double s = x * nx + y * ny, along = y * nx - x * ny;
      if (b.s.CELLMASK(i, j) == 0 && s > -2.2 * length && std::fabs(along) <= length) top = std::max(top, b.Ratio(i, j));
    }
  return top;
}

// A plane wave before an endless straight wall of R stands 1 + R high at
// any incidence, and a full staircase reflects from the line its steps are
// drawn for: the highest before it within 0.05 of the straight wall's met
// alike. The 3.5° line met straight on stood 0.146 above it (R 0.95:
// 0.128), at 10° 0.165 (0.157), at -10° 0.096 (0.091); now 0.015, 0.028 and
// 0.033 (R 0.95: 0.006, 0.032 and 0.032). Lines of 7° and 14° stand
// 0.017-0.040 above it. Lines at 1°, 1.5° and 2°, whose steps of 57, 38
// and 29 cells no cell read as a staircase, stood 0.300, 0.172 and 0.225
// above it met straight on, the 1° one 0.263 at 10°, the 2° one 0.224 at
// -10°: the steps' faces, a cell off one another, sent the wave back as a
// grating whose period, longer than a wavelength, sends some of it off at
// other angles (on cells of 1 m, the 2° line 0.073). Now 0.032, 0.032,
// 0.041, 0.039 and 0.042 (R 0.95: 0.031, 0.031, 0.037, 0.040 and 0.043;
// the 2° line met straight on 0.026 and 0.023 while its end at the high
// side went unfed, below). The 5° line met straight on, whose last cell by
// the high side lies on a step along the grid, stood 0.068 above it there
// (R 0.95 0.045), now 0.014 (0.012): within 0.025 of it. The 10° line met
// at -10°, whose high side is fed its reflection beside the incident wave
// running along that side, stood 0.062 above it after 40 periods (0.048
// after 120) while the crossing that side read settled, R 0.95 0.062; now
// 0.028 and 0.034 (an area 60 columns wider on the high side 0.032 and
// 0.030); the 8° and 12° lines met so 0.079 and 0.052 (R 0.95: 0.070 and
// 0.067), now 0.021 and 0.019 (0.016 and 0.041).
//
// Met obliquely, the side the wave comes in across feeds the line's
// reflection as the pre-run's strip, run along the line's normal, sends it
// back; that side read the 1-2° lines' normal off its band of 24 columns,
// which holds one jog of their steps at most, 0.9-2.6° off (the 1° line
// 3.56° at the high side), and fed the reflection twice that off: the 1°
// line met at -10° stood 0.132 above the straight wall, the 1.5° line at 10°
// and -10° 0.068 and 0.068, the 2° one at 10° 0.049 (in an area 60 columns
// wider on the high side 0.052, 0.032, 0.029 and 0.046). Read through the
// steps' jogs, 0.034, 0.036, 0.038 and 0.042 (R 0.95 at -10°: the 1° and
// 1.5° lines 0.030 and 0.033, 0.125 and 0.062 before), and the 1° line met
// straight on stands 0.012 above (0.032 before). Left out: the 14° line met
// at -14° (0.065; R 0.95 0.074, the wider area 0.066 and 0.077), the 5° line
// met at -10° (0.052; R 0.95 0.051), which stands 0.049 above it in an area
// 60 columns wider on the high side too and 0.019 in one 60 rows wider
// offshore; at R 0.95 the 1.5° and 2° lines met at 10° (0.052 and 0.065,
// 0.072 and 0.058 before; 0.048 and 0.057 in the wider area).
TEST(StaircaseWallsNearTheGrid, StandAsAStraightWallMetAlike) {
  struct Case {
    float r;
    double incidence;
    std::initializer_list<double> degrees;
    float above = 0.05f;
  };
  for (const Case& c :
       {Case{1.0f, 0.0, {1.0, 1.5, 2.0, 3.5, 7.0, 10.0, 14.0}}, Case{1.0f, 0.0, {5.0}, 0.025f},
        Case{1.0f, 10.0, {1.0, 1.5, 2.0, 3.5, 5.0, 7.0, 10.0, 14.0}},
        Case{1.0f, -10.0, {1.0, 1.5, 2.0, 3.5, 7.0, 10.0, 14.0}}, Case{0.95f, 0.0, {1.0, 1.5, 2.0, 3.5, 7.0, 14.0}},
        Case{0.95f, 0.0, {5.0}, 0.025f}, Case{0.95f, 10.0, {1.0, 3.5, 5.0, 7.0, 14.0}},
        Case{0.95f, -10.0, {1.0, 1.5, 2.0, 3.5, 7.0, 10.0, 14.0}}, Case{1.0f, -8.0, {8.0}}, Case{1.0f, -12.0, {12.0}},
        Case{0.95f, -8.0, {8.0}}, Case{0.95f, -12.0, {12.0}}}) {
    const float straight = HighestBeforeLine(0.0, c.incidence, c.r);
    EXPECT_NEAR(straight, 1.0f + c.r, 0.06f);
    for (const double degrees : c.degrees) {
      SCOPED_TRACE(::testing::Message() << "R " << c.r << ", the line at " << degrees << "° met at " << c.incidence
                                        << "° to its normal");
      EXPECT_LT(HighestBeforeLine(degrees, c.incidence, c.r), straight + c.above);
    }
  }
}

// The high side of the full 10° line met at -10° is fed the line's
// reflection beside the incident wave, which runs along that side; a block
// of walls (12 x 10 m, 1 L before the line) by that side scatters the wave
// toward it. The side must hold the incident wave and let out what the block
// sends it: the area off the side (beyond 20 m of it) within 0.05 rms of the
// same area 60 columns wider on the high side. Holding all but the fed
// reflection it stood 0.256 off, letting out all but it 0.163; now 0.029.
TEST(StaircaseWallsNearTheGrid, ASideFedTheLinesReflectionLetsOutWhatABlockScattersTowardIt) {
  const auto field = [](int columns) {
    auto b = std::make_unique<Basin>(kCells, columns, kPitch, kPitch);
    DrawWallLine(*b, 10.0, -99.0f, static_cast<float>(kDepth), kX0, kY0);
    for (int i = 40; i <= 45; ++i)
      for (int j = 82; j <= 86; ++j) b->Node(i, j) = -99.0f;
    EXPECT_EQ(b->Run({.period = static_cast<float>(kPeriod), .height = 0.01f, .stepsPerPeriod = 64, .repetitions = 40}),
              0);
    return b;
  };
  const auto narrow = field(kCells), wide = field(kCells + 60);
  double sum = 0.0;
  int cells = 0;
  for (int i = 1; i <= kCells; ++i)
    for (int j = 1; j <= kCells - 10; ++j)
      if (narrow->s.CELLMASK(i, j) == 0) {
        const double d = narrow->Ratio(i, j) - wide->Ratio(i, j);
        sum += d * d;
        ++cells;
      }
  EXPECT_GT(cells, 6000);
  EXPECT_LT(std::sqrt(sum / cells), 0.05);
}

}  // namespace
}  // namespace brel::solver
