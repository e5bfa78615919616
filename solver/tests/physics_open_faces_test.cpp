// The open sides of the rectangle: a plane wave over a flat open basin at any
// direction, any step the checks accept and any run length, and waves that a
// wall across the basin sends back leave through them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "platform/numbers.h"
#include "platform/ui.h"
#include "solver/core/boundary.h"
#include "solver/tests/irregular_diffraction.h"
#include "solver/tests/physics_basin.h"
#include "solver/tests/test_support.h"

namespace brel::solver {
namespace {

using testing::Basin;
using testing::ReferenceWavelength;
using testing::WaveComponent;

// Runs the component as the driver does and keeps, per cell, the mean level
// of the last period (in the incident amplitude).
struct MeanLevels {
  std::vector<double> level;
  int columns = 0;
  double At(int i, int j) const { return level[static_cast<std::size_t>(i * (columns + 2) + j)]; }
};
MeanLevels RunKeepingMeanLevels(Basin& b, const WaveComponent& w) {
  static MeanLevels kept;
  kept = {};
  const int result = b.Run(w, [](SolverState& s) {
    PrepareLateralInflow(s);
    ListWalls(s);
    kept.columns = s.NY;
    const PeriodHooks hooks{
        .stop =
            [&s](int r, int k) {
              if (k == 0) kept.level.assign(static_cast<std::size_t>(s.NX + 2) * (s.NY + 2), 0.0);
              if (k > 0 && r == s.NREPEAT)
                for (int i = 1; i <= s.NX; ++i)
                  for (int j = 1; j <= s.NY; ++j)
                    kept.level[static_cast<std::size_t>(i * (s.NY + 2) + j)] += s.ETANEW(i, j) / (0.5 * s.HCOMP) / s.NSTEPS;
              return false;
            },
        .formed = [&s](int) { return AmplitudesFinite(s); },
    };
    RunPeriods(s, hooks);
  });
  EXPECT_EQ(result, 0);
  return kept;
}

// 10 m deep, 80 rows by 50 columns of 2 m, 6 s (L = 47.6 m, C = 7.93 m/s).
// The faces took the flux one cell inward delayed by the wave's travel time
// across the cell, from a sinusoid fitted to its last two values; across a
// lateral face at a small angle that time is shorter than a step, and read
// between the samples the fit of a slowly varying flux is larger than the
// flux itself: the basin's level tilted across it without bound (7.5° at 49
// steps: 0.016-2.43 inside after 56 periods), and the level the start set
// (-0.15 a at 0°) never left. The faces now let out the surface that is not
// the incident wave: within 1 ± 0.03 and the mean level within 0.05 a at
// every direction up to 60°, from the least step the dialog accepts (49,
// Courant 0.49) to beyond what the library accepts (35, Courant 0.68 of its
// 0.71) and to 800, over 56 and 200 periods.
TEST(OpenFaces, PlaneWaveKeepsItsHeightAndLevelAtAnyDirectionStepAndLength) {
  const std::vector<float> directions{0.0f, 2.0f, 5.0f, 7.5f, 12.0f, 22.5f, 30.0f, 45.0f, 60.0f}, some{0.0f, 7.5f, 60.0f};
  const struct {
    int steps, periods;
    const std::vector<float>& directions;
#ifdef BREL_SANITIZED_BUILD
  } runs[] = {{49, 56, some}};
#else
  } runs[] = {{49, 56, directions}, {49, 200, directions}, {35, 200, directions}, {128, 56, some}, {800, 56, some}};
#endif
  for (const auto& run : runs)
    for (const float direction : run.directions) {
      SCOPED_TRACE(::testing::Message() << direction << "°, " << run.steps << " steps, " << run.periods << " periods");
      Basin b(80, 50, 2.0f, 2.0f);
      b.Fill(10.0f);
      WaveComponent w;
      w.period = 6.0f;
      w.height = 0.01f;
      w.direction = static_cast<float>(Radians(direction));
      w.stepsPerPeriod = run.steps;
      w.repetitions = run.periods;
      const MeanLevels mean = RunKeepingMeanLevels(b, w);
      if (mean.level.empty()) continue;
      float lowest = 2.0f, highest = 0.0f;
      double level = 0.0;
      for (int i = 6; i <= 75; ++i)
        for (int j = 6; j <= 45; ++j) {
          lowest = std::min(lowest, b.Ratio(i, j));
          highest = std::max(highest, b.Ratio(i, j));
          level = std::max(level, std::fabs(mean.At(i, j)));
        }
      EXPECT_NEAR(lowest, 1.0f, 0.03f);
      EXPECT_NEAR(highest, 1.0f, 0.03f);
      EXPECT_LT(level, 0.05);
    }
}

// Reflection and incident height fitted along column j between rows i0 and
// i1, k_x the wave number along x within 2 % of `kx`, the one that fits best:
// the grid's wave is up to 1 % shorter than linear theory's on the diagonal
// (29 cells a wavelength), and over 8 wavelengths a pattern fitted at
// theory's wave number comes out flattened (a full wall at 40° read as R
// 0.906).
testing::StandingFit FitStanding(const Basin& b, int j, int i0, int i1, double kx, double dx) {
  std::vector<testing::RatioAt> points;
  for (int i = i0; i <= i1; ++i) points.push_back({(i - 0.5) * dx, b.Ratio(i, j)});
  return testing::FitPartialStandingWave(points, kx, 0.02);
}

// A wall across the far end of a flat 10 m basin of 2.5 m cells, 60 columns
// wide, 8 s (L = 73 m), 64 steps, 40 periods; the reflection and incident
// height fitted along the middle columns, a wavelength from the offshore side
// to a quarter before the wall, averaged. The faces took their direction from
// the flux of the cell inside, which in the field of a wave and its
// reflection is neither's, and the lateral side fed the strip's heights with
// the incident wave's phase: a full wall at 20° gave R 0.77 and an incident
// height of 1.20, at 40° R 0.47 and 1.27; an R 0.5 wall at 40° on 8 L, 0.44.
// A basin 8 L long shows the pattern the lateral side brings from the strip,
// which stands as the grid's wave does (R 1.000 at 40° and 45° at the wave
// number that fits, 0.906 and 0.885 at theory's).
TEST(OpenFaces, WavesAWallSendsBackLeave) {
  const double length = ReferenceWavelength(10.0, 8.0);
  const struct {
    double lengths;
    float direction, wall;
  } cases[] = {
      {5.0, 0.0f, -99.0f}, {5.0, 0.0f, -50.0f}, {5.0, 20.0f, -99.0f}, {5.0, 20.0f, -50.0f},
      {5.0, 40.0f, -99.0f}, {8.0, 0.0f, -99.0f}, {8.0, 0.0f, -50.0f},
      {5.0, 30.0f, -99.0f}, {5.0, 45.0f, -99.0f}, {5.0, 40.0f, -50.0f}, {8.0, 20.0f, -99.0f}, {8.0, 40.0f, -99.0f},
      {8.0, 45.0f, -99.0f}, {8.0, 20.0f, -50.0f}, {8.0, 40.0f, -50.0f}, {8.0, 45.0f, -50.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.lengths << " L, " << c.direction << "°, wall " << c.wall);
    constexpr float kStep = 2.5f;
    constexpr int kColumns = 60;
    const int rows = static_cast<int>(c.lengths * length / kStep) + 1;
    Basin b(rows, kColumns, kStep, kStep);
    b.Fill(10.0f);
    for (int j = 1; j <= kColumns; ++j) b.Node(rows, j) = c.wall;
    const WaveComponent w{.height = 0.01f, .direction = static_cast<float>(Radians(c.direction)), .stepsPerPeriod = 64,
                          .repetitions = 40};
    ASSERT_EQ(b.Run(w), 0);
    const double kx = 2.0 * M_PI / length * std::cos(w.direction);
    double reflection = 0.0, incident = 0.0;
    int columns = 0;
    for (int j = kColumns / 4; j <= 3 * kColumns / 4; j += 2, ++columns) {
      const testing::StandingFit fit = FitStanding(b, j, static_cast<int>(length / kStep), rows - 1 - static_cast<int>(length / 4 / kStep),
                                       kx, kStep);
      reflection += fit.reflection;
      incident += fit.incident;
    }
    EXPECT_NEAR(reflection / columns, c.wall == -99.0f ? 1.0 : 0.5, 0.05);
    EXPECT_NEAR(incident / columns, 1.0, 0.05);
  }
}

// A plane beach whose contours run at an angle to the grid: 10 m deep for the
// first 60 m along their normal, then 1/30 up to 3 m; 120 rows by 100 columns
// of 2.5 m, 8 s, 64 steps, 40 periods. Over straight contours the height
// follows from the depth alone, by shoaling and Snell's refraction, and the
// wave crosses the lateral sides at the angle the sea bed turns it to. The
// sides let it out at the crossing of the wave the cells show; taken from
// Snell's law over contours parallel to the sides, the crossing of a wave that
// the bed turned across a side was wrong, and the side held it back or let
// out what was not there. A side that generates an oblique wave fed the
// wave of a strip whose contours ran parallel to it, and the 20 columns
// beside it departed from Snell's law; with its strip run along the
// contours' normal they are held as every other.
TEST(OpenFaces, WavesTheSeaBedTurnsLeaveAcrossTheSides) {
  constexpr float kStep = 2.5f;
  constexpr int kRows = 120, kColumns = 100, kBand = 10;
  const struct {
    float contours, direction;
  } cases[] = {{30.0f, 0.0f}, {-30.0f, 0.0f}, {15.0f, 0.0f}, {30.0f, 10.0f}, {-30.0f, 10.0f}};
  const double l0 = ReferenceWavelength(10.0, 8.0), g0 = testing::ReferenceGroupVelocity(10.0, 8.0);
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "contours " << c.contours << "°, wave " << c.direction << "°");
    const double a = Radians(c.contours);
    auto depth = [&](int i, int j) {
      const double x = (i - 0.5) * kStep, y = (j - 0.5) * kStep - (c.contours > 0.0f ? 0.0 : kColumns * kStep);
      return std::max(3.0, 10.0 - std::max(0.0, x * std::cos(a) + y * std::sin(a) - 60.0) / 30.0);
    };
    Basin b(kRows, kColumns, kStep, kStep);
    for (int i = 1; i <= kRows; ++i)
      for (int j = 1; j <= kColumns; ++j) b.Node(i, j) = static_cast<float>(depth(i, j));
    const WaveComponent w{.height = 0.01f, .direction = static_cast<float>(Radians(c.direction)), .stepsPerPeriod = 64,
                          .repetitions = 40};
    ASSERT_EQ(b.Run(w), 0);
    const double off = a - w.direction;  // the wave's angle to the contours' normal in 10 m
    for (int j0 = 1; j0 <= kColumns; j0 += kBand) {
      double sum = 0.0;
      int n = 0;
      for (int i = 20; i <= kRows - 10; ++i)
        for (int j = j0; j < j0 + kBand; ++j, ++n) {
          const double h = depth(i, j), turned = std::sin(off) * ReferenceWavelength(h, 8.0) / l0;
          const double linear = std::sqrt(g0 / testing::ReferenceGroupVelocity(h, 8.0) * std::cos(off) /
                                          std::sqrt(1.0 - turned * turned));
          const double ratio = b.Ratio(i, j) / linear;
          EXPECT_NEAR(ratio, 1.0, 0.1) << "row " << i << ", column " << j;
          sum += ratio;
        }
      EXPECT_NEAR(sum / n, 1.0, 0.035) << "columns " << j0 << "-" << j0 + kBand - 1;
    }
  }
}

// A straight coast across the corner of a 400 m square area: 12 m deep, then
// 1/30 to dry land filling the far corner, its contours at 45° to the grid,
// so that the offshore side runs from 12 m to 5.6 m; 5 m cells, 8 s
// (L 76 m in 12 m), 40 periods. The offshore side fed every row the
// component's height and direction at the row's own wave number (the phase
// k·(x cos θ + y sin θ) with each cell's k): where it crosses the contours the
// wave number along it did not follow Snell's law and the height was not
// shoaled. At -20° the offshore row read up to 0.27 above Snell's law, and
// moving the offshore side 2 L out moved the field by rms 0.053 at 0° and
// 0.025 at +20°. Each row now takes the wave of the row's deepest water as
// the contours at the row turn and shoal it. At -20° the wave comes in across
// the shallow lateral side, whose pre-run strip repeats that side's own depth
// profile: the columns beside it, and the field behind, answer to that side.
TEST(OpenFaces, TheOffshoreSideCarriesTheSeaTheBedBeyondItTurns) {
  constexpr float kStep = 5.0f;
  constexpr int kSide = 80, kMoved = 40;  // 400 m; 2 L0 (200 m)
  const double l12 = ReferenceWavelength(12.0, 8.0), g12 = testing::ReferenceGroupVelocity(12.0, 8.0);
  const struct {
    float direction;
    bool fieldHolds;  // the field holds when the offshore side moves
    int besideInflow;  // columns beside the side an oblique wave comes in across left out of the row's check
  } cases[] = {{0.0f, true, 0}, {20.0f, true, 0}, {-20.0f, false, 16}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.direction << "°");
    const WaveComponent w{.height = 0.01f, .direction = static_cast<float>(Radians(c.direction)), .stepsPerPeriod = 30,
                          .repetitions = 40};
    // The depth at the centre of cell (i, j) of an area whose offshore side
    // is `moved` rows further out.
    auto depth = [](int i, int j, int moved) {
      const double x = (i - moved - 0.5) * kStep, y = (j - 0.5) * kStep;
      return 12.0 - std::max(0.0, (x + y) / std::sqrt(2.0) - 90.0) / 30.0;
    };
    auto run = [&](Basin& b, int moved) {
      for (int i = 1; i <= kSide + moved; ++i)
        for (int j = 1; j <= kSide; ++j) b.Node(i, j) = depth(i, j, moved) > 0.0 ? static_cast<float>(depth(i, j, moved)) : 0.0f;
      ASSERT_EQ(b.Run(w), 0);
    };
    Basin area(kSide, kSide, kStep, kStep), moved(kSide + kMoved, kSide, kStep, kStep);
    run(area, 0);
    run(moved, kMoved);
    // The offshore row against the refraction and shoaling of Snell's law
    // from 12 m over the contours.
    const double off = Radians(c.direction - 45.0);
    const int first = c.direction > 0.0f ? 1 + c.besideInflow : 1, last = kSide - (c.direction < 0.0f ? c.besideInflow : 0);
    for (int j = first; j <= last; ++j) {
      const double h = depth(1, j, 0), turned = std::sin(off) * ReferenceWavelength(h, 8.0) / l12;
      const double snell = std::sqrt(g12 * std::cos(off) / (testing::ReferenceGroupVelocity(h, 8.0) * std::sqrt(1.0 - turned * turned)));
      EXPECT_NEAR(area.Ratio(1, j), snell, 0.05) << "column " << j << ", " << h << " m";
    }
    if (!c.fieldHolds) continue;
    // The seaward cells, more than 1 m deep, with the offshore side moved.
    double squares = 0.0;
    int cells = 0;
    for (int i = 1; i <= kSide; ++i)
      for (int j = 1; j <= kSide; ++j) {
        if (depth(i, j, 0) <= 1.0) continue;
        const double difference = area.Ratio(i, j) - moved.Ratio(i + kMoved, j);
        EXPECT_LT(std::fabs(difference), 0.1) << "row " << i << ", column " << j;
        squares += difference * difference;
        ++cells;
      }
    EXPECT_LT(std::sqrt(squares / cells), 0.03);
  }
}

// The same coast against the same bed with all four sides 2 L0 (200 m)
// further out, over the seaward cells more than 1 m deep, the wave square to
// the shore and 20° either side of it, on 5 m and 2.5 m cells. At 0° the
// contours turn the wave in across the low side, which was fed nothing: rms
// 0.060, 377 cells off by more than 0.1. The pre-run's strip now runs along
// those contours and feeds that side, which lets out at the crossing it
// shows what the coast sends back across it nearly square: rms 0.036, 56
// cells. The shoreward side, which the contours cross at 45° as well, let
// the wave out at the crossing of contours parallel to it, Snell's law
// keeping the wave number along it (0.97-0.99 where the wave crosses it at
// 0.81-0.89 at +20°, 1 against 0.86-0.97 at 0°): that side sent 4-10 % of
// the wave back, and moving it alone moved the field by rms 0.041 at +20° on
// 2.5 m cells. With the shoreward side at the crossing Snell's law gives over
// the contours at its own cells, the four sides moved it by 0.028 / 0.028 /
// 0.036 at 0 / +20 / -20° on 5 m cells (4 / 5 / 79 cells off) and by 0.046 /
// 0.047 / 0.050 on 2.5 m ones (544 / 900 / 808): the coast's reflection from
// its stretch beyond the sides, which the sea beyond them carries in and no
// side feeds, was the grid's, not the beach's. The water cell before the
// absorbing shore had a level bed, a step in the depth half a cell before
// it, and the beach sent back 0.09-0.20 along the grid's rows, 0.04-0.11
// along this 45° staircase (PlaneBeach, shore_test). On the sloping bed it
// sends back 0.01-0.03 either way, and the sides move the field by 0.011 /
// 0.010 / 0.024 on 5 m cells (0 / 0 / 46 cells) and 0.017 / 0.017 / 0.026 on
// 2.5 m (0 / 0 / 154). What was left at -20° was the low side, which the
// contours turn the wave out across near the shore: it passed on the flux one
// cell inward and sent part of the wave back. Let out by its surface there:
// 0.014 / 0.018 on 5 m / 2.5 m cells, no cell off; at -30° 0.030 / 0.029 and
// 36 / 96 cells before, 0.024 and none after. The same coast mirrored
// (`mirrored`, the shore in the corner of the low side) at +20° puts that on
// the high side: 0.024 / 0.026 and 45 / 156 cells off before, 0.014 / 0.018
// and none after. At 0° the mirrored coast's contours turn the wave in across
// the high side, which took the wave numbers of the low side, dry where the
// shore meets it: rms 0.318 / 0.260, 2065 / 8213 cells off; now as the coast
// unmirrored.
//
// At -45° (+45° mirrored) the wave runs along the contours: no ray from the
// deep water reaches the slope, and what the shallows carry diffracts off
// the edge of the flat water, the more the further the wave has run along
// it (twice as far in the wider area). The strip of the side the wave comes
// in across took it a hair past 90° to the contours' normal as rounded, with
// the height √(Cg₀·cos α₀ / (Cg·cos α)) of a negative cos α₀: NaN was fed in
// at that side, and both areas diverged. Now no height there: the shallows
// more than 1 L (76 m) up the slope carry 0.11 on average (0.18 in the
// wider area; `shallows`), and the areas differ by rms 0.112, 2019 cells off
// by more than 0.1, nearly all on the slope, where the wider area's longer
// run along the edge shows. At -50° (+50° mirrored) the contours turn the
// wave away from the shore: no ray reaches the slope either, but the side's
// strip ran along the side's own axis and shoaled the wave toward the shore,
// feeding the slope up to 1.7 times the incident height in both areas
// (shallows 0.40 / 0.33 on average, rms 0.348 between them, 3771 cells off).
// Its strip runs along the contours' normal now, with no height: shallows
// 0.07 / 0.15, rms 0.129 / 0.130, 2145 / 2180 cells off.
//
// A wave of 1 m (`breaking`) breaks in 1.2-2.2 m. Seaward of the surf zone
// (deeper than 2.5 m) the sides hold it as they hold the small wave: no cell
// off by 0.1, as the rows above. Before the low side let out its surface
// where the contours turn the wave out across it, at -20° 47 / 146 cells in
// 5.6 m by that side stood 0.17 / 0.16 too high on 5 / 2.5 m cells. In the
// surf zone the areas stood apart by up to 0.26: each line breaks from the
// first cell whose wave passes the breaking limit, and the lines' own points
// stand in stairs (runs of a row, jumps of two or three) wherever a height a
// percent off puts them; the median along the crest moved each line by up
// to three cells, and the heights about its point by 0.1-0.25. With only
// the incident height 1 % higher, 10 cells of the wider area at 0° stood off
// by more than 0.1 (worst 0.14), and that area stood off the same coast with
// its sides 3 L0 out in 100 / 66 / 1 cells at 0 / +20 / -20° on 5 m cells
// (11 / 286 / 28 on 2.5 m): this area off the wider one in 66 / 63 / 1, rms
// 0.020 / 0.022 / 0.014 (12 / 240 / 33, rms 0.011 / 0.019 / 0.014). Each
// line breaks now from the line through its neighbours' points, between
// cells (AlongTheCrest, breaking.cpp): 16 / 17 / 0, rms 0.013 / 0.012 /
// 0.013 (0 / 88 / 0, rms 0.007 / 0.012 / 0.011). At 0° nine of the 16 lay
// in the last three lines by the high side, whose points stood two cells
// seaward: found while the wave arrived (periods 5-6, against 8-9 in the
// wider area), when that side read its crossing off a field not yet steady
// (0.33-0.39 in 2.4 m where Snell's law gives 0.41, reached in 10-14
// periods) and its cells stood up to 7 % high (the small wave 1.29 against
// the wider area's 1.20, each in the first period after its wave arrived;
// 1-2 % settled), and a line kept the most seaward point it found. At +20°
// the wider area's own lines stood in stairs that way. The lines now forget
// the points found while the wave arrives (BreakPointsForgottenAt,
// breaking.h): 0 / 7 / 0 cells off, rms 0.0054 / 0.0114 / 0.0135 (0 / 0 /
// 0, rms 0.0051 / 0.0043 / 0.0104 on 2.5 m cells). What is left at +20° on
// 5 m cells lies in the surf zone, 1.5-1.7 m deep, worst 0.11.
TEST(OpenFaces, TheDiagonalCoastHoldsWhenAllFourSidesMoveOut) {
  const struct {
    float step;
    int steps;
    float direction, rms;
    int off;  // cells off by more than 0.1
    bool mirrored = false;
    float shallows = INFINITY;  // the most mean height more than 1 L up the slope, in either area
    bool breaking = false;      // a wave of 1 m: none off by more than 0.1 deeper than the surf zone
  } cases[] = {{5.0f, 30, 0.0f, 0.02f, 10},  {5.0f, 30, 20.0f, 0.02f, 10},  {5.0f, 30, -20.0f, 0.02f, 0},
               {5.0f, 30, -30.0f, 0.03f, 0},  {5.0f, 30, 20.0f, 0.02f, 0, true},  {5.0f, 30, 0.0f, 0.02f, 10, true},
               {2.5f, 60, 0.0f, 0.025f, 40}, {2.5f, 60, 20.0f, 0.025f, 40}, {2.5f, 60, -20.0f, 0.025f, 0},
               {2.5f, 60, -30.0f, 0.03f, 0}, {2.5f, 60, 20.0f, 0.025f, 0, true}, {2.5f, 60, 0.0f, 0.025f, 40, true},
               // Along the contours and away from the shore: the slope lit by diffraction alone.
               {5.0f, 30, -45.0f, 0.13f, 2100, false, 0.25f}, {5.0f, 30, 45.0f, 0.13f, 2100, true, 0.25f},
               {5.0f, 30, -50.0f, 0.15f, 2300, false, 0.25f}, {5.0f, 30, 50.0f, 0.15f, 2300, true, 0.25f},
               // Breaking (above): at +20° on 5 m cells the surf zone's scatter.
               {5.0f, 30, 0.0f, 0.008f, 0, false, INFINITY, true}, {5.0f, 30, 20.0f, 0.015f, 10, false, INFINITY, true},
               {5.0f, 30, -20.0f, 0.015f, 0, false, INFINITY, true}, {2.5f, 60, 0.0f, 0.008f, 0, false, INFINITY, true},
               {2.5f, 60, 20.0f, 0.008f, 0, false, INFINITY, true}, {2.5f, 60, -20.0f, 0.015f, 0, false, INFINITY, true}};
  constexpr double kSurfZone = 2.5;  // m: the deepest a wave of 1 m breaks here (2.2 m) and a little
  const double upTheSlope = 12.0 - ReferenceWavelength(12.0, 8.0) / 30.0;  // the depth 1 L up the slope
  for (const auto& c : cases) {
#ifdef BREL_SANITIZED_BUILD
    if (c.step < 5.0f) continue;  // four times the cells
#endif
    SCOPED_TRACE(::testing::Message() << c.direction << "°, " << c.step << " m cells" << (c.mirrored ? ", mirrored" : "")
                                      << (c.breaking ? ", breaking" : ""));
    const int side = static_cast<int>(400.0f / c.step), more = static_cast<int>(200.0f / c.step);
    const auto depth = [&](int i, int j, int moved) {
      const int column = c.mirrored ? side + 2 * moved + 1 - j : j;
      const double x = (i - moved - 0.5) * c.step, y = (column - moved - 0.5) * c.step;
      return 12.0 - std::max(0.0, (x + y) / std::sqrt(2.0) - 90.0) / 30.0;
    };
    const WaveComponent w{.height = c.breaking ? 1.0f : 0.01f, .direction = static_cast<float>(Radians(c.direction)),
                          .stepsPerPeriod = c.steps, .repetitions = 40};
    const auto run = [&](Basin& b, int moved) {
      for (int i = 1; i <= side + 2 * moved; ++i)
        for (int j = 1; j <= side + 2 * moved; ++j)
          b.Node(i, j) = depth(i, j, moved) > 0.0 ? static_cast<float>(depth(i, j, moved)) : 0.0f;
      ASSERT_EQ(b.Run(w), 0);
    };
    Basin area(side, side, c.step, c.step), wider(side + 2 * more, side + 2 * more, c.step, c.step);
    run(area, 0);
    run(wider, more);
    double squares = 0.0;
    int cells = 0, off = 0;
    for (int i = 1; i <= side; ++i)
      for (int j = 1; j <= side; ++j) {
        if (depth(i, j, 0) <= 1.0) continue;
        const double difference = area.Ratio(i, j) - wider.Ratio(i + more, j + more);
        squares += difference * difference;
        ++cells;
        if (std::fabs(difference) > 0.1) ++off;
        if (c.breaking && depth(i, j, 0) > kSurfZone) {
          EXPECT_LT(std::fabs(difference), 0.1) << "row " << i << ", column " << j << ", seaward of the surf zone";
        }
      }
    EXPECT_LT(std::sqrt(squares / cells), c.rms);
    EXPECT_LE(off, c.off);
    if (!std::isfinite(c.shallows)) continue;
    for (const auto& [basin, moved] : {std::pair<const Basin*, int>{&area, 0}, {&wider, more}}) {
      double sum = 0.0;
      int count = 0;
      for (int i = 1; i <= side + 2 * moved; ++i)
        for (int j = 1; j <= side + 2 * moved; ++j)
          if (const double h = depth(i, j, moved); h > 1.0 && h < upTheSlope) {
            sum += basin->Ratio(i, j);
            ++count;
          }
      EXPECT_LT(sum / count, c.shallows) << (moved == 0 ? "area" : "wider area");
    }
  }
}

// A full wall that runs out through a lateral side at 45° (one row a column)
// or 26.6° (two rows a column) to it, its tip 10 columns inside (flat 10 m,
// 3 m cells, 8 s: L = 73 m, 24 cells; 60 steps, 30 periods), against the same
// bed with 100 more columns on each side, where the wall runs on. The wall
// turns the wave square to the shore toward the side (across it at cos θn 1 at
// 45°, 0.8 at 26.6°). That side was fed nothing: it passed the flux on one
// cell inward at the crossing its cells showed, and the sea before it, the
// wave running along the side and the wall's reflection crossing it, showed
// 0.3-0.8 at 45° where the reflection crosses at 1; the side sent back part
// of it, and the wall turned that back out to sea as a wave along the side
// (heights 0.7-1.9 out to 1 L before the wall, against 0.95-1.14). Beyond 1 L
// from that side the heights were 0.107 (low side) and 0.093 (high side) rms
// off the wider area's, within 5 columns 0.39 (26.6°, low side: 0.100 and
// 0.53). The component is now pre-run along the wall's normal as where
// contours turn a square wave in, the side takes the strip's incoming wave and
// lets out the rest from the wall's reflection's crossing on: 0.022 and 0.057
// on either side (26.6°: 0.018 and 0.065).
//
// The same wall turned toward the offshore side (`mirrored`, its tip still 10
// columns inside) sends its reflection in across the side. The side took the
// strip's whole sea at the incoming wave's crossing, a pattern standing along
// the side that carried none of the reflection's flux in: rms 0.342 beyond
// 1 L, 0.308 within 5 columns. Fed apart, each at its own wave number along
// the side: 0.175 and 0.141 (60 periods: at 30 the wider area, 100 columns out,
// was 0.095 off one 300 columns out within 5 columns of the side, 0.014 at
// 60). Fitted with plane waves over rows 12-36 of the first 12 columns, the
// incident wave and the reflection agree within 0.04 in height and 0.07 in
// phase. What is left: a wave that runs along the wall's face in from beyond
// the side, 0.35 of the incident height in the wider area (0.05 in the
// narrow one), which comes along the wall from where it leaves the wider
// area: across that area's offshore side 40 columns beyond the narrow one's
// (0.22 with that corner 80 rows further out), or across its own low side
// (0.17-0.23, the wall's root 70 rows further shoreward); the strip's
// straight unbroken wall has no part of it; and the far side, which sent back some 0.12 of the reflection it lets
// out across it square (0.01-0.02 in the wider area). Letting the wall's
// known reflection out at its own crossing there and across the offshore
// side (KNOWNREFLECTION, boundary.h): 0.109 and 0.114. The offshore side,
// which the reflection runs along, let it out at the least crossing it lets
// a known reflection out at and drained it: within 1 L of that side 0.134.
// Let out at its own crossing and at the incident wave's (boundary.cpp,
// PassedBeyondKnown): 0.097 and 0.095, 0.083 within 1 L of the offshore
// side; against Sommerfeld's solution for the wall run on for ever, 0.117
// beyond 1 L where it was 0.149, 0.16 within 26 rows of the offshore side
// where it was 0.23. Since then 0.076 and 0.090, 0.076 within 1 L of the
// offshore side; the reflection fed in phase with the staircase's
// reflecting line (oblique.cpp, WallEdgeShift) and read at the level's
// time, 0.064 and 0.081, 0.093 within 1 L of the offshore side, whose sea
// the wider area's own offshore side shapes as well: plane waves fitted over
// its first 12 rows 6-24 columns in leave 0.027 of the incident wave there,
// 0.007 in the narrow area. The bounds hold the feeding apart and that, not
// the wider area.
TEST(OpenFaces, AWallThatRunsOutThroughASideLeavesTheAreaAsAWiderOne) {
  constexpr float kStep = 3.0f;
  constexpr int kRows = 130, kColumns = 120, kMore = 100, kRoot = 50, kTip = 10, kLength = 24, kNear = 5;
  struct Case {
    int rowsAColumn;
    bool high;
    bool mirrored = false;
    int periods = 30;
    double far = 0.03, near = 0.08;
  };
  for (const Case c : {Case{1, false}, Case{1, true}, Case{2, false}, Case{1, false, true, 60, 0.12, 0.13}}) {
    SCOPED_TRACE(::testing::Message() << c.rowsAColumn << " rows a column, " << (c.high ? "the high side" : "the low side")
                                      << (c.mirrored ? ", mirrored" : ""));
    // The heights of an area `more` columns wider on each side, by column
    // counted from the side the wall runs out through.
    const auto run = [&](int more) {
      const int columns = kColumns + 2 * more;
      Basin b(kRows, columns, kStep, kStep);
      for (int i = 1; i <= kRows; ++i)
        for (int j = 1; j <= columns; ++j) {
          const int from = (c.high ? columns + 1 - j : j) - more;  // column from the narrow area's side
          const int first = kRoot + (c.mirrored ? -1 : 1) * c.rowsAColumn * (kTip - from);
          const bool wall = from <= kTip && i >= first && i <= first + c.rowsAColumn;
          b.Node(i, j) = wall ? -99.0f : 10.0f;
        }
      const WaveComponent w{.height = 0.01f, .stepsPerPeriod = 60, .repetitions = c.periods};
      EXPECT_EQ(b.Run(w), 0);
      std::vector<float> heights;
      for (int i = 1; i <= kRows; ++i)
        for (int from = 1; from <= kColumns; ++from)
          heights.push_back(b.Ratio(i, c.high ? columns + 1 - more - from : more + from));
      return heights;
    };
    const std::vector<float> area = run(0), wider = run(kMore);
    // The rms difference over columns `first` to `last` from the side, rows
    // 1 to `rows`.
    const auto rms = [&](int first, int last, int rows) {
      double squares = 0.0;
      int n = 0;
      for (int i = 1; i <= rows; ++i)
        for (int from = first; from <= last; ++from, ++n) {
          const std::size_t k = static_cast<std::size_t>((i - 1) * kColumns + from - 1);
          squares += (area[k] - wider[k]) * (area[k] - wider[k]);
        }
      return std::sqrt(squares / n);
    };
    EXPECT_LT(rms(kLength + 1, kColumns, kRows), c.far);
    EXPECT_LT(rms(1, kNear, kRows), c.near);
    // The mirrored wall's reflection runs along the offshore side: within
    // 1 L of it (beyond 1 L from the lateral side) 0.134 off the wider area
    // when the side let it out at its least crossing, 0.093 now.
    if (c.mirrored) {
      EXPECT_LT(rms(kLength + 1, kColumns, kLength), 0.11);
    }
  }
}

// A quay along contours turned against the grid that meets the side the wave
// comes in across, as at the low side of an L harbour drawn for a wave from
// 255°: a plane bed turned 15° (12 m offshore to 9 m at the quay, 3 m cells,
// 8 s: L 70-78 m, some 24 cells; 60 steps, 40 periods), the quay a staircase
// along its contours 240 m out along their normal, a wave at 5-15° from the
// low side; against the same bed with the contours and the quay run on 100
// columns beyond that side. The strip runs along the contours, its column
// ending at the quay, so its sea holds the quay's reflection whole; fed whole
// at the incoming wave's crossing, that reflection came back in across the
// side, where it leaves at its own crossing (0.42 against 0.08 at 5°): the
// side stood 3.59 high where 5 columns in stood at most 3.11 (the wider area
// 2.19 there), rms 0.21 beyond 1 L and 0.78 within 5 columns (15°: 0.18 and
// 0.63; R 0.5 at 5°: 0.10 and 0.32; R 0.9 at 10°: 0.15 and 0.61). The side
// now feeds the strip's incoming wave alone and lets the rest out at the
// quay's reflection's crossing: 0.038 and 0.031 at worst, the side no higher
// than the sea inside. The bound 0.06 holds that and no more: the wider area
// is not exact either. Against one run on 250 columns, where the quay leaves
// it across its shoreward side, the area is 0.09 off beyond 1 L at 5° (0.03
// at 15°), as its offshore side lets out the quay's reflection along 250
// more columns.
TEST(OpenFaces, AQuayAlongTurnedContoursThatMeetsTheSideLeavesTheAreaAsAWiderOne) {
  constexpr float kStep = 3.0f;
  constexpr int kRows = 110, kColumns = 80, kMore = 100, kLength = 24, kNear = 5;
  const double turn = Radians(15.0), quay = 240.0;
  struct Case {
    double direction;
    float wall;
  };
  for (const Case c : {Case{5.0, -99.0f}, Case{15.0, -99.0f}, Case{5.0, -50.0f}, Case{10.0, -90.0f}}) {
    SCOPED_TRACE(::testing::Message() << c.direction << "°, wall " << c.wall);
    // The heights (-1 off the water) of an area `more` columns wider on the low side.
    const auto run = [&](int more) {
      const int columns = kColumns + more;
      Basin b(kRows, columns, kStep, kStep);
      // How far cell (i, j) lies out along the contours' normal.
      const auto out = [&](int i, int j) {
        return (i - 0.5) * kStep * std::cos(turn) + (j - more - 0.5) * kStep * std::sin(turn);
      };
      for (int i = 1; i <= kRows; ++i)
        for (int j = 1; j <= columns; ++j) {
          bool touches = false;
          for (const auto& [di, dj] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
            const int a = i + di, m = j + dj;
            touches = touches || (a >= 1 && a <= kRows && m >= 1 && m <= columns && out(a, m) <= quay);
          }
          const double d = out(i, j);
          b.Node(i, j) = d <= quay ? static_cast<float>(12.0 - 3.0 * d / quay) : touches ? c.wall : -9999.0f;
        }
      const WaveComponent w{.height = 0.01f, .direction = static_cast<float>(Radians(c.direction)), .stepsPerPeriod = 60,
                            .repetitions = 40};
      EXPECT_EQ(b.Run(w), 0);
      std::vector<float> heights;
      for (int i = 1; i <= kRows; ++i)
        for (int j = 1; j <= kColumns; ++j) heights.push_back(b.s.CELLMASK(i, j + more) == 0 ? b.Ratio(i, j + more) : -1.0f);
      return heights;
    };
    const std::vector<float> area = run(0), wider = run(kMore);
    const auto at = [&](const std::vector<float>& f, int i, int j) { return f[static_cast<std::size_t>((i - 1) * kColumns + j - 1)]; };
    // The rms difference over the water of columns `first` to `last`.
    const auto rms = [&](int first, int last) {
      double squares = 0.0;
      int n = 0;
      for (int i = 1; i <= kRows; ++i)
        for (int j = first; j <= last; ++j)
          if (at(area, i, j) >= 0.0f) {
            squares += (at(area, i, j) - at(wider, i, j)) * (at(area, i, j) - at(wider, i, j));
            ++n;
          }
      return std::sqrt(squares / n);
    };
    EXPECT_LT(rms(kLength + 1, kColumns), 0.06);
    EXPECT_LT(rms(1, kNear), 0.06);
    float side = 0.0f, inside = 0.0f;
    for (int i = 1; i <= kRows; ++i) {
      side = std::max(side, at(area, i, 1));
      for (int j = kNear + 1; j <= kColumns - kNear; ++j) inside = std::max(inside, at(area, i, j));
    }
    EXPECT_LE(side, inside) << "the side the wave comes in across holds the highest";
  }
}

// A gap of 90 m between two breakwater arms that run out through the area's
// sides (full walls some two cells thick; flat 10 m, 120 x 120 cells of 3 m,
// 8 s: L = 73 m; 60 steps, 30 periods), the wave square to the arms; the arms
// and the wave turned 20°, 30° and 45° on the grid against the same gap
// square to it, compared within 2 L of the gap's middle in the arms' own
// frame (between the turned area's cells, none beside a wall). The strip that
// feeds the side the wave comes in across repeated that side's row, so an
// arm crossing the side became a wall across the strip, which sent the wave
// back at the grid's angle; the side fed that reflection in along the whole
// arm: rms 0.121, 0.227 and 0.483 (in the lee 0.051, 0.054 and 0.207). At 45°
// the offshore side also fed the incident wave behind the arm that crosses
// it. With the strip run along the arm's normal, the side fed its incoming
// wave alone and the offshore rows behind the arm nothing: 0.052, 0.058 and
// 0.042 (lee 0.041, 0.043 and 0.021). The rest is mostly the sea standing
// before the arms, where a staircase's face does not lie where the straight
// wall's does (arms that end in open water at 45°: 0.076). With the strip's
// incoming wave taken apart at the level's time (TurnedSideSea): 0.049, 0.055
// and 0.040 (lee 0.041, 0.038 and 0.019). Drawn as below, the turned arms
// cover 6.6, 7.1 and 6.3 m across on average against the square grid's 6 m,
// so their seaward face stands 0.33, 0.55 and 0.18 m further out and the sea
// before them stands shifted by that: read against the square field shifted
// as much, 0.044, 0.043 and 0.037; arms drawn as the cells whose centres lie
// within the same 6 m, 0.046, 0.041 and 0.040 (lee 0.050, 0.028 and 0.019).
// With the sides 9 L away (480 cells, 60 periods; the square grid's own
// answer there holds within 0.003 of 240 cells) those 6 m arms read 0.031,
// 0.027 and 0.023: at 20° and 45° a reflection of another phase where the
// staircase's mean face still lies 0.13 and 0.18 m out, at 30° waves sent off
// about 60° to either side of the normal (0.017 of the incident each, along
// an arm without the gap as well), as a wall whose face wanders 0.11 m about
// its line every 84 m sends them. This area's offshore and lateral sides add
// the rest, none of them alone: at 30°, each moved 60 cells out takes 0 to
// 0.007 off the 0.039 it reads against 480 cells.
TEST(OpenFaces, AGapWhoseArmsRunOutThroughTheSidesTurnsWithTheGrid) {
  constexpr float kStep = 3.0f;
  constexpr int kCells = 120;
  constexpr double kMiddleX = 150.0, kMiddleY = 180.0, kGap = 90.0;
  const double length = ReferenceWavelength(10.0, 8.0);
  struct Field {
    std::vector<float> ratio;
    std::vector<bool> wall;
    // Bilinear between the cells round (x, y); none beside a wall or the edge.
    std::optional<double> At(double x, double y) const {
      const double u = x / kStep - 0.5, v = y / kStep - 0.5;
      const int i = static_cast<int>(std::floor(u)), j = static_cast<int>(std::floor(v));
      if (i < 0 || j < 0 || i + 1 >= kCells || j + 1 >= kCells) return std::nullopt;
      double sum = 0.0;
      for (const int di : {0, 1})
        for (const int dj : {0, 1}) {
          const std::size_t k = static_cast<std::size_t>((i + di) * kCells + j + dj);
          if (wall[k]) return std::nullopt;
          sum += ratio[k] * (di != 0 ? u - i : 1.0 - (u - i)) * (dj != 0 ? v - j : 1.0 - (v - j));
        }
      return sum;
    }
  };
  const auto run = [&](double turn) {
    const double c = std::cos(Radians(turn)), sn = std::sin(Radians(turn));
    const double half = 0.5 * kStep * (std::fabs(c) + std::fabs(sn)) + 0.5 * kStep;  // the arms' half thickness
    Basin b(kCells, kCells, kStep, kStep);
    Field f{std::vector<float>(kCells * kCells), std::vector<bool>(kCells * kCells)};
    for (int i = 1; i <= kCells; ++i)
      for (int j = 1; j <= kCells; ++j) {
        const double x = (i - 0.5) * kStep - kMiddleX, y = (j - 0.5) * kStep - kMiddleY;
        const bool wall = std::fabs(x * c + y * sn) <= half && std::fabs(y * c - x * sn) >= 0.5 * kGap;
        b.Node(i, j) = wall ? -99.0f : 10.0f;
        f.wall[static_cast<std::size_t>((i - 1) * kCells + j - 1)] = wall;
      }
    const WaveComponent w{.height = 0.01f, .direction = static_cast<float>(Radians(turn)), .stepsPerPeriod = 60,
                          .repetitions = 30};
    EXPECT_EQ(b.Run(w), 0);
    for (int i = 1; i <= kCells; ++i)
      for (int j = 1; j <= kCells; ++j) f.ratio[static_cast<std::size_t>((i - 1) * kCells + j - 1)] = b.Ratio(i, j);
    return f;
  };
  const Field square = run(0.0);
  for (const double turn : {20.0, 30.0, 45.0}) {
    SCOPED_TRACE(::testing::Message() << turn << "°");
    const Field turned = run(turn);
    const double c = std::cos(Radians(turn)), sn = std::sin(Radians(turn));
    double squares = 0.0, lee = 0.0;
    int cells = 0, leeCells = 0;
    for (int i = 1; i <= kCells; ++i)
      for (int j = 1; j <= kCells; ++j) {
        // Across the arms and along them from the gap's middle.
        const double across = (i - 0.5) * kStep - kMiddleX, along = (j - 0.5) * kStep - kMiddleY;
        if (std::hypot(across, along) > 2.0 * length) continue;
        const std::optional<double> a = square.At(across + kMiddleX, along + kMiddleY);
        const std::optional<double> t = turned.At(kMiddleX + across * c - along * sn, kMiddleY + across * sn + along * c);
        if (!a || !t) continue;
        const double d = *t - *a;
        squares += d * d;
        ++cells;
        if (across > 0.0) {
          lee += d * d;
          ++leeCells;
        }
      }
    EXPECT_LT(std::sqrt(squares / cells), 0.065);
    EXPECT_LT(std::sqrt(lee / leeCells), 0.05);
  }
}

// A full wall at 45° met square (flat 10 m, 8 s, 3 m cells, 60 steps, 30
// periods; the cells whose centres lie within 3 m of its line) that runs out
// through the low side near the shoreward corner and through the offshore
// side near the high one, against the same wall and sea with 60 more cells
// on every side. The low side, which the wave comes in across, is fed the
// wave the strip along the wall's normal carries toward it, taken apart from
// the wall's reflection. Its flux summed half a step before its level and
// taken as summed, some 2.6 % of the reflection ran into that wave and the
// side fed it in, mirrored about itself: a wave that runs along the wall
// through the whole area, and the sea before the wall stood 0.037 rms off
// the wider one's (0.008 with the flux turned to the level's time). Where
// each side feeds the incident wave alone and lets the rest out, the area
// reads as the wider one within about a hundredth of the height.
TEST(OpenFaces, AFullWallAt45DegreesMetSquareStandsAsInAWiderArea) {
  constexpr float kStep = 3.0f;
  constexpr int kCells = 120, kMore = 60;
  const auto run = [&](int more) {
    const int cells = kCells + 2 * more;
    Basin b(cells, cells, kStep, kStep);
    const double c = std::cos(Radians(45.0)), sn = std::sin(Radians(45.0));
    for (int i = 1; i <= cells; ++i)
      for (int j = 1; j <= cells; ++j) {
        // From the point 150 m in from the narrow area's offshore side and 180 m from its low side.
        const double x = (i - more - 0.5) * kStep - 150.0, y = (j - more - 0.5) * kStep - 180.0;
        b.Node(i, j) = std::fabs(x * c + y * sn) <= 3.0 ? -99.0f : 10.0f;
      }
    const WaveComponent w{.height = 0.01f, .direction = static_cast<float>(Radians(45.0)), .stepsPerPeriod = 60,
                          .repetitions = 30};
    EXPECT_EQ(b.Run(w), 0);
    std::vector<float> heights;  // the narrow area's cells; 0 on the wall and behind it, where no wave comes
    for (int i = 1; i <= kCells; ++i)
      for (int j = 1; j <= kCells; ++j) heights.push_back(b.Node(i + more, j + more) < 0.0f ? 0.0f : b.Ratio(i + more, j + more));
    return heights;
  };
  const std::vector<float> area = run(0), wider = run(kMore);
  double squares = 0.0;
  int cells = 0;
  for (std::size_t k = 0; k < area.size(); ++k) {
    if (area[k] == 0.0f) continue;
    squares += (area[k] - wider[k]) * (area[k] - wider[k]);
    ++cells;
  }
  EXPECT_LT(std::sqrt(squares / cells), 0.012);
}

// The same coast on 2.5 m cells (160 x 160), 60 steps, 50 periods, the wave
// coming in across the lateral side that meets the shore (-20°, and its
// mirror image: the coast turned the other way at +20°). Beside that side
// the contours turn the wave toward their normal, 45° to the grid, so near
// the shore it runs out across the side it came in across, at cos θn up to
// 0.7. A side that lets that wave out at the crossing of contours parallel
// to it (some 0.05 in the shallows) sends it back, and the corner where it
// meets the shore stood at 9.47 in 0.21 m of water, close to what stops a run
// as diverged. With Snell's crossing over the contours at the side's own
// cells and a strip run along the contours' normal, the corner's two wet
// cells read 1.59 and 1.69 and the area's highest is 1.90, on the shore; the
// same coast with its sides 2 L further out reads 1.6 at the corner, as
// linear shoaling and refraction from 12 m give (1.49).
TEST(OpenFaces, TheCornerWhereALateralSideMeetsATurnedShoreEndsNormally) {
  constexpr int kSide = 160;
  constexpr float kStep = 2.5f;
  for (const bool mirrored : {false, true}) {
    SCOPED_TRACE(mirrored ? "+20°, the coast turned the other way" : "-20°");
    Basin b(kSide, kSide, kStep, kStep);
    for (int i = 1; i <= kSide; ++i)
      for (int j = 1; j <= kSide; ++j) {
        const double x = (i - 0.5) * kStep, y = ((mirrored ? kSide + 1 - j : j) - 0.5) * kStep;
        const double depth = 12.0 - std::max(0.0, (x + y) / std::sqrt(2.0) - 90.0) / 30.0;
        b.Node(i, j) = depth > 0.0 ? static_cast<float>(depth) : 0.0f;
      }
    SolverState& s = b.s;
    s.TCOMP = 8.0f;
    s.NSTEPS = 60;
    s.HCOMP = 0.01f;
    s.DIRCOMP = static_cast<float>(Radians(mirrored ? 20.0 : -20.0));
    s.NREPEAT = 50;
    s.STOPFLAG = -1;
    s.ERRFLAG = 0;
    s.SIDES = SidesOf(s, s.DIRCOMP);
    ASSERT_TRUE(s.SIDES.preRun);
    CLEARWORKARRAYS(s);
    PRERUNCOMPONENT(s, s.ZOFFSET, s.ERRFLAG);
    ASSERT_EQ(s.ERRFLAG, 0);
    ASSERT_EQ(b.SetUpAfterPreRun(s.TCOMP, s.NSTEPS), 0);
    ScriptedUi ui;
    RunComponentLoop(s, s.HCOMP, [] {});
    EXPECT_NE(s.STOPFLAG, 1);
    EXPECT_TRUE(ui.messages().empty());
    float highest = 0.0f;
    for (int i = 1; i <= kSide; ++i)
      for (int j = 1; j <= kSide; ++j) highest = std::max(highest, b.Ratio(i, j));
    EXPECT_LT(highest, 2.2f);
  }
}

// A harbour basin 100 m square in 10 m of water behind full walls, open to
// the sea by a mouth of 15 m; 5 m cells, 7 s, 128 steps, 120 periods. What
// the basin sends out through its mouth leaves across the open sides: the sea
// in front of it settles, each cell changing by less than 0.02 of the
// incident height a period over the last 20 periods (0.013 at most). The faces
// took their direction from the flux, and cells of the sea still changed by
// up to 1.7 a period at periods 100-120. Inside, the basin's own modes that
// the mouth does not let out beat on (0.04-0.07 a period at 120 and at 240
// periods): nothing in linear theory without friction damps them.
TEST(OpenFaces, TheSeaBeforeAResonantBasinSettles) {
  constexpr int kRows = 52, kColumns = 40, kSeaRows = 30, kPeriods = 120, kLast = 20;
  Basin b(kRows, kColumns, 5.0f, 5.0f);
  for (int i = 1; i <= kRows; ++i)
    for (int j = 1; j <= kColumns; ++j) {
      const bool mouth = i == kSeaRows + 1 && j >= 19 && j <= 21;
      const bool inside = i > kSeaRows + 1 && i < kRows && j > 10 && j < 31;
      const bool ring = j >= 10 && j <= 31;
      b.Node(i, j) = i <= kSeaRows || mouth || inside ? 10.0f : ring ? -99.0f : -9999.0f;
    }
  SolverState& s = b.s;
  s.HCOMP = 0.01f;
  s.DIRCOMP = 0.0f;
  s.NREPEAT = kPeriods;
  s.STOPFLAG = -1;
  s.ERRFLAG = 0;
  ASSERT_EQ(b.SetUp(7.0f, 128), 0);
  ScriptedUi ui;
  std::vector<float> before;
  int period = 0;
  float largest = 0.0f;
  RunComponentLoop(s, s.HCOMP, [&] {
    std::vector<float> now;
    for (int i = 1; i <= kSeaRows; ++i)
      for (int j = 1; j <= kColumns; ++j) now.push_back(b.Ratio(i, j));
    if (++period > kPeriods - kLast)
      for (std::size_t k = 0; k < now.size(); ++k) largest = std::max(largest, std::fabs(now[k] - before[k]));
    before = std::move(now);
  });
  EXPECT_NE(s.STOPFLAG, 1);
  EXPECT_EQ(period, kPeriods);
  EXPECT_LT(largest, 0.02f);
}

// A fully reflecting breakwater two cells thick that runs out through a
// lateral side, its tip 3 L inside, in 10 m of water; 2.5 m cells, 6 s
// (L = 48.4 m, 40 steps) and 8 s (L = 70.9 m, 48 steps), 35 periods, the
// wave square to it, the far side 40 columns beyond the tip. Its lee 1-4 L
// behind it, from the side to the tip's line, against Sommerfeld's exact
// solution. Where the breakwater meets the low side, that side sees the
// strip's sea: rms 0.023 (worst 0.063). The far side, which passes on the
// flux, took the crossing of the wave that runs along it and sent the tip's
// wave back: 0.021 at 6 s and 0.024 at 8 s (worst 0.064), 0.012 at the
// crossing of the flux across it. Where it meets the high side, which
// passes on the flux one cell inward, it was 0.077 off (worst 0.15): in the
// lee the side's cells had no level of their own and took the component's
// crossing, along the side, so the side passed the flux on unchanged and the
// cells beside it kept no level at all, a side that sends everything back
// with its sign turned. A side cell under a tenth of the incident level whose
// first face inward carries more than twice what its level could now lets it
// out square: 0.014 (worst 0.043); 0.017 and 0.014 at 6 and 8 s now that
// the sea standing before the breakwater comes nearer Sommerfeld's.
TEST(OpenFaces, TheLeeOfABreakwaterThatMeetsASideFollowsSommerfeld) {
  constexpr float kStep = 2.5f;
  struct Case {
    float period;
    int steps;
    bool high;  // the breakwater meets the high side
  };
  for (const Case c : {Case{6.0f, 40, false}, Case{6.0f, 40, true}, Case{8.0f, 48, false}, Case{8.0f, 48, true}}) {
    const bool high = c.high;
    SCOPED_TRACE(::testing::Message() << c.period << " s, " << (high ? "the high side" : "the low side"));
    const double length = ReferenceWavelength(10.0, c.period);
    const int wall = 20, rows = wall + 1 + static_cast<int>(4.4 * length / kStep);
    const int tip = static_cast<int>(std::lround(3.0 * length / kStep)), columns = tip + 40;
    Basin b(rows, columns, kStep, kStep);
    // Column counted from the side the breakwater meets.
    const auto column = [&](int j) { return high ? columns + 1 - j : j; };
    for (int i = 1; i <= rows; ++i)
      for (int j = 1; j <= columns; ++j) b.Node(i, column(j)) = (i == wall || i == wall + 1) && j <= tip ? -99.0f : 10.0f;
    const WaveComponent w{.period = c.period, .height = 0.01f, .stepsPerPeriod = c.steps, .repetitions = 35};
    ASSERT_EQ(b.Run(w), 0);
    double squares = 0.0, worst = 0.0;
    int n = 0;
    for (int i = wall + 1; i <= rows; ++i)
      for (int j = 1; j <= tip; ++j) {
        const double x = (i - 0.5) * kStep - wall * kStep, y = (j - 0.5) * kStep - tip * kStep;
        if (x < length || x > 4.0 * length) continue;
        const double error = b.Ratio(i, column(j)) - testing::SommerfeldRatio(x / length, y / length, 0.0);
        squares += error * error;
        worst = std::max(worst, std::fabs(error));
        ++n;
      }
    // 0.02: a far side that sends the tip's wave back shows above it.
    EXPECT_LT(std::sqrt(squares / n), 0.02);
    EXPECT_LT(worst, 0.07);
  }
}

}  // namespace
}  // namespace brel::solver
