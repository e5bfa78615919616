// Walls that run at an angle to the grid are staircases of wall cells: every
// step cell has a wall on an x face and on a y face. Walls of any
// reflectivity must stay steady on them at any time step, reflect by their
// reflectivity, and a wall square to the grid keeps its reflection. The
// reported harbour at 255°, whose breakwaters and quays run across the grid
// as staircases, must end normally at its least step and above it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <fstream>
#include <functional>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/ui.h"
#include "solver/core/boundary.h"
#include "solver/core/breaking.h"
#include "solver/core/cal_input.h"
#include "solver/tests/physics_basin.h"
#include "solver/tests/test_support.h"
#include "solver/tests/wave_fit.h"

namespace brel::solver {
namespace {

using testing::Basin;
using testing::DrawWallLine;
using testing::ReferenceWavelength;
using testing::WaveComponent;
using testing::FitWaves;
using testing::PointsBeforeLine;
using testing::WallPoint;

// What a run of a basin leaves: whether it ended normally, and per period the
// highest ratio over its water.
struct Course {
  bool normal = false;
  std::vector<float> highest;
};

// Sets up and runs `c` (straight on: no pre-run) through the component loop
// the libraries share, its divergence verdict included.
Course RunRecorded(Basin& b, const WaveComponent& c) {
  SolverState& s = b.s;
  s.HCOMP = c.height;
  s.DIRCOMP = 0.0f;
  s.NREPEAT = c.repetitions;
  s.STOPFLAG = -1;
  s.ERRFLAG = 0;
  Course course;
  EXPECT_EQ(b.SetUp(c.period, c.stepsPerPeriod), 0);
  ScriptedUi ui;
  RunComponentLoop(s, s.HCOMP, [&] {
    float highest = 0.0f;
    for (int i = 1; i <= s.NX; ++i)
      for (int j = 1; j <= s.NY; ++j)
        if (s.CELLMASK(i, j) == 0) highest = std::max(highest, b.Ratio(i, j));
    course.highest.push_back(highest);
  });
  course.normal = s.STOPFLAG != 1 && ui.messages().empty();
  return course;
}

// A staircase across one corner of a flat basin: 80 x 80 cells of 1.8 m,
// 5 m deep, wall cells of code `wall` on the diagonal i + j = 120 and land
// beyond; an 8 s wave of 1 cm straight on (53 m long, 29 cells), which the
// staircase turns along the grid's y axis.
struct Staircase {
  static constexpr int kCells = 80, kDiagonal = 120;
  Basin b{kCells, kCells, 1.8f, 1.8f};
  explicit Staircase(float wall) {
    for (int i = 1; i <= kCells; ++i)
      for (int j = 1; j <= kCells; ++j) b.Node(i, j) = i + j < kDiagonal ? 5.0f : i + j == kDiagonal ? wall : -9999.0f;
  }
  Course Run(int steps, int periods) {
    return RunRecorded(b, {.period = 8.0f, .height = 0.01f, .stepsPerPeriod = steps, .repetitions = periods});
  }
};

// Each staircase runs to a normal end and stays steady at every step count:
// its highest ratio does not grow over the last ten periods, and swings from
// period to period no more than over the full staircase, whose walls pass
// nothing (the grid's open sides, meeting the wave it turns along them, let
// it settle slowly). What a staircase sends back grows with its
// reflectivity as linear theory says: it raises the sea by at most R times
// what the full staircase raises it by. The full staircase stands at the
// 1 + R = 2 of an open sea (2.000, swinging by 0.0003 over the last five
// periods). It stood at 2.5 (swinging by 0.01) before the sides knew the
// line's reflection, at 2.18 while the lateral sides' ends read the wave
// the line reflects off the water cell in the corner, and at 2.11, then
// 2.013, while the side the incident wave runs along let that wave out
// with what it read crossing it. Partial walls
// on two faces of a cell blew up here within ten periods at R 0.5 and 0.9
// at every step count: the face along which the reflected wave runs passed
// it on from behind the wall.
TEST(Staircase, WallsOfAnyReflectivityAreSteadyAndReflectByTheirReflectivity) {
  // Forty periods: the open sides took some thirty periods to find the
  // crossing of the wave the staircase turns along them (when they read the
  // line's reflection off the corner cells, the full staircase stood at 3.3
  // after seven periods, 2.7 at twenty and 2.5 at forty).
  constexpr int kPeriods = 40;
#ifdef BREL_SANITIZED_BUILD
  const std::vector<int> stepCounts = {64};
  const std::vector<float> walls = {-99.0f, -90.0f, -50.0f};
#else
  const std::vector<int> stepCounts = {64, 128, 256};
  const std::vector<float> walls = {-99.0f, -90.0f, -50.0f, -20.0f, -5.0f, -0.0f};
#endif
  for (const int steps : stepCounts) {
    float fullRise = 0.0f, fullSwing = 0.0f;
    for (const float wall : walls) {
      SCOPED_TRACE(::testing::Message() << "walls of " << wall << ", " << steps << " steps");
      Staircase stairs(wall);
      const Course c = stairs.Run(steps, kPeriods);
      ASSERT_TRUE(c.normal);
      ASSERT_EQ(c.highest.size(), static_cast<std::size_t>(kPeriods));
      const auto before = c.highest.end() - 10, last = c.highest.end() - 5;
      const float topBefore = *std::max_element(before, last), top = *std::max_element(last, c.highest.end());
      const float swing = top - *std::min_element(last, c.highest.end());
      EXPECT_LE(top, topBefore + 0.03f) << "not growing";
      const float rise = top - 1.0f, r = wall == -99.0f ? 1.0f : -wall / 100.0f;
      if (wall == -99.0f) {
        fullRise = rise;
        fullSwing = swing;
        EXPECT_NEAR(top, 2.0f, 0.01f);
      } else {
        EXPECT_LE(swing, fullSwing + 0.03f);
        EXPECT_LE(rise, r * fullRise + 0.05f);
      }
    }
  }
}

// A flume closed by a wall square to the grid: the partial standing wave
// before it, Kr² = a²(1 + R² + 2R·cos(2kx + φ)), fitted by least squares
// over the flume with the grid's own wave number (the staggered steps'
// dispersion), gives the wall's R and the incident height. Also on a grid so
// coarse that a cell spans nearly a quarter wave (k·Δ = 1.5).
testing::StandingFit FitStandingWave(const Basin& b, int rows, double depth, double period, int steps) {
  const double dx = b.s.DX, length = ReferenceWavelength(depth, period), speed = length / period;
  const double omega = 2.0 * M_PI / period, dt = period / steps;
  const double k = 2.0 * std::asin(dx / (speed * dt) * std::sin(omega * dt / 2.0)) / dx;
  std::vector<testing::RatioAt> points;
  for (int i = 5; i <= rows - 2; ++i) points.push_back({(i - 0.5) * dx, b.Ratio(i, 2)});
  return testing::FitPartialStandingWave(points, k);
}

TEST(StraightWalls, FittedReflectionIsTheWalls) {
  struct Case {
    float wall;
    int steps;
    float pitch, depth, period;
    int rows, periods;
  };
  const Case cases[] = {
      // 10 m deep, 4 m cells, 8 s: 17.7 cells a wavelength
      {-99.0f, 40, 4.0f, 10.0f, 8.0f, 100, 25},
      {-90.0f, 40, 4.0f, 10.0f, 8.0f, 100, 25},
      {-50.0f, 40, 4.0f, 10.0f, 8.0f, 100, 25},
      {-20.0f, 40, 4.0f, 10.0f, 8.0f, 100, 25},
      {-0.0f, 40, 4.0f, 10.0f, 8.0f, 100, 25},
      {-50.0f, 128, 4.0f, 10.0f, 8.0f, 100, 25},
      {-90.0f, 256, 4.0f, 10.0f, 8.0f, 100, 25},
      // 6 m deep, 3 m cells, 2.85 s: k·Δ = 1.5
      {-50.0f, 40, 3.0f, 6.0f, 2.85f, 40, 80},
      {-0.0f, 40, 3.0f, 6.0f, 2.85f, 40, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "wall " << c.wall << ", " << c.steps << " steps, " << c.pitch << " m cells");
    Basin b(c.rows, 3, c.pitch, c.pitch);
    b.Fill(c.depth);
    for (int j = 1; j <= 3; ++j) b.Node(c.rows, j) = c.wall;
    ASSERT_EQ(b.Run({.period = c.period, .height = 0.01f, .stepsPerPeriod = c.steps, .repetitions = c.periods}), 0);
    const testing::StandingFit fit = FitStandingWave(b, c.rows, c.depth, c.period, c.steps);
    EXPECT_NEAR(fit.reflection, c.wall == -99.0f ? 1.0 : -c.wall / 100.0, 0.02);
    // The generating face lets in a few hundredths more on the coarse grid.
    EXPECT_NEAR(fit.incident, 1.0, c.pitch == 3.0f ? 0.06 : 0.01);
  }
}

// The harbour a user reported (tests/data/l_harbour_255.cal, as the main
// program wrote it for a wave from 255°: 246 x 346 cells of 1.8 m, depths to
// 12 m, a quay of R 1, breakwaters of 0.9 and 0.5 and walls of 0.1, most of
// them staircases across the grid; T 8 s, H 2 m). It diverged at every step
// count and run length, or ended with a cell of 4.95 m holding 9.3 m beside a
// staircase of R 0.5. Its least step count is 85. A full case: minutes under
// a sanitizer, so that build leaves it out.
TEST(ReportedHarbour, EndsNormallyAndAlikeAtAnyStepCountAndRunLength) {
#ifdef BREL_SANITIZED_BUILD
  GTEST_SKIP() << "a full case; the normal build runs it";
#else
  constexpr int kRows = 246, kColumns = 346;
  struct Case {
    int steps, periods;
  };
  const Case cases[] = {{85, 60}, {128, 60}, {256, 60}, {85, 150}};
  std::vector<float> highest, second;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.steps << " steps, " << c.periods << " periods");
    Basin b{kRows, kColumns, 1.8f, 1.8f};
    b.s.THREADS = 2;
    std::ifstream in(testing::TestDataFile("l_harbour_255.cal"));
    ASSERT_TRUE(in.is_open());
    b.s.CALGRID.Fill(0.0f);
    ASSERT_TRUE(READCAL(b.s, in, kRows, kColumns));
    const Course course = RunRecorded(b, {.period = 8.0f, .height = 2.0f, .stepsPerPeriod = c.steps, .repetitions = c.periods});
    ASSERT_TRUE(course.normal);
    std::vector<float> ratios;
    double worst = 0.0;
    for (int i = 1; i <= kRows; ++i)
      for (int j = 1; j <= kColumns; ++j) {
        if (b.s.CELLMASK(i, j) != 0) continue;
        ratios.push_back(b.Ratio(i, j));
        const double depth = -b.s.ZCELL(i, j), length = ReferenceWavelength(depth, 8.0);
        // A wave standing before a wall reaches a higher limit than one that
        // runs: each cell is held to its own.
        const double steepness = CellSteepness(b.s, i, j);
        worst = std::max(worst, b.Ratio(i, j) * 2.0 / (steepness * length * std::tanh(2.0 * M_PI * depth / length)));
      }
    std::partial_sort(ratios.begin(), ratios.begin() + 2, ratios.end(), std::greater<>());
    highest.push_back(ratios[0]);
    second.push_back(ratios[1]);
    // Partial walls made R 1 settle at 2.38–2.46, made R 0 at 2.12–2.13, on
    // a field that lines breaking at the nodes before the walls, in 9–12 m of
    // water, damped. Without that the highest, at the face of the R 1 quay's
    // staircase in 7 m (row 155, column 40, where the quay runs some 15° off
    // the wave), stands at 3.00–3.05, within its own limiting height; the
    // same harbour carried on 60 or 120 cells beyond its lateral and offshore
    // sides stands at 3.07 there.
    EXPECT_GT(ratios[0], 2.1f);
    EXPECT_LT(ratios[0], 3.1f);
    // A wave above its limit breaks where it stands, its cell's damping
    // climbing by ω·(H/Hb - 1) a period until it holds the wave there. The
    // highest against its limit stands in 4 m at the foot of the R 1 quay,
    // in the corner its staircase makes with the basin's end wall (row 208,
    // column 54): the breaking line's dissipation on its faces is 0.05-0.08/s,
    // and the wave sits at its limit (3.85 m; 0.167·L·tanh kh, a third of it
    // standing) only once the damping has climbed to 0.64/s, which takes
    // some 100 periods. It stands above its limit from period 50 on, by up
    // to 3.2 % at 60 (2.3 % while the staircases let out the crossing's size
    // whichever way it ran), and within 0.35 % from period 120 on.
    EXPECT_LE(worst, c.periods >= 150 ? 1.01 : 1.035) << "no cell above the limiting height of its depth";
  }
  for (const std::vector<float>* v : {&highest, &second}) {
    const auto [low, high] = std::minmax_element(v->begin(), v->end());
    EXPECT_LT(*high - *low, 0.15f);
  }
#endif
}

// Draws a wall line of reflectivity r (a full wall at 1) at `degrees` through
// (x0, y0) over flat `depth` and runs a wave of `period`, 0.01 m high, at
// `direction` (radians) before it, 64 steps a period over 40 periods; the
// run's code.
int RunBeforeWallLine(Basin& b, double degrees, float r, float depth, double x0, double y0, double period,
                      double direction) {
  DrawWallLine(b, degrees, r >= 1.0f ? -99.0f : -100.0f * r, depth, x0, y0);
  return b.Run({.period = static_cast<float>(period),
                .height = 0.01f,
                .direction = static_cast<float>(direction),
                .stepsPerPeriod = 64,
                .repetitions = 40});
}

// The reflections, (1 - β)/(1 + β) with β the gain over C·cos θ, at which
// the staircase of R r at `degrees` to the grid through (x0, y0) m and a
// straight wall of R r let out the field of a wave at `incidence` to their
// normal (at R 0.95 the gain swings with the grid's wave number across each
// face, the reflection hardly).
struct LetOut {
  double staircase, straight;
};
LetOut LetOutBy(double degrees, float r, double incidence, double x0, double y0) {
  constexpr int kCells = 24;
  constexpr float kPitch = 4.0f, kDepth = 10.0f;
  Basin b(kCells, kCells, kPitch, kPitch);
  DrawWallLine(b, degrees, -100.0f * r, kDepth, x0, y0);
  EXPECT_EQ(b.SetUp(8.0f, 40), 0);
  SolverState& s = b.s;
  s.IREPEAT = 2;
  const double t = degrees * M_PI / 180.0, theta = incidence * M_PI / 180.0;
  const double speed = s.WAVELEN(kCells / 2, kCells / 2) / s.TCOMP;
  const double across = speed * std::cos(theta) * (1.0 - r), along = speed * std::sin(theta) * (1.0 + r);
  const double fx = across * std::cos(t) - along * std::sin(t), fy = across * std::sin(t) + along * std::cos(t);
  for (int i = 1; i <= kCells; ++i)
    for (int j = 1; j <= kCells; ++j) {
      s.ETASIN(i, j) = 1.0f + r;
      s.QXSIN(i, j) = static_cast<float>(fx);
      s.QYSIN(i, j) = static_cast<float>(fy);
    }
  // The wall cells of the middle of the line, and the length of line
  // their faces span: each face its length times its share of the line.
  double letOut = 0.0, line = 0.0;
  for (int i = 7; i <= kCells - 6; ++i)
    for (int j = 7; j <= kCells - 6; ++j) {
      if (s.CELLMASK(i, j) != 0) continue;
      for (const int side : {1, 2}) {
        if (s.XFACEMASK(side == 1 ? i : i + 1, j) != 0 && s.XFACEMASK(side == 1 ? i + 1 : i, j) == 0) {
          letOut += std::fabs(XWallTerms(s, i, j, WallLineAt(s, i, j), side).gain) * kPitch;
          line += std::fabs(std::cos(t)) * kPitch;
        }
        if (s.YFACEMASK(i, side == 1 ? j : j + 1) != 0 && s.YFACEMASK(i, side == 1 ? j + 1 : j) == 0) {
          letOut += std::fabs(YWallTerms(s, i, j, WallLineAt(s, i, j), side).gain) * kPitch;
          line += std::fabs(std::sin(t)) * kPitch;
        }
      }
    }
  EXPECT_GT(line, 8.0 * kPitch);
  // The straight wall: the same field turned onto a wall square to the grid.
  Basin straight(kCells, 3, kPitch, kPitch);
  straight.Fill(kDepth);
  for (int j = 1; j <= 3; ++j) straight.Node(kCells, j) = -100.0f * r;
  EXPECT_EQ(straight.SetUp(8.0f, 40), 0);
  SolverState& w = straight.s;
  w.IREPEAT = 2;
  for (int i = 1; i <= kCells; ++i)
    for (int j = 1; j <= 3; ++j) {
      w.ETASIN(i, j) = 1.0f + r;
      w.QXSIN(i, j) = static_cast<float>(across);
      w.QYSIN(i, j) = static_cast<float>(along);
    }
  const double straightGain = XWallTerms(w, kCells - 1, 2, WallLineAt(w, kCells - 1, 2), 2).gain, bound = speed * std::cos(theta);
  const auto reflection = [&](double gain) { return (1.0 - gain / bound) / (1.0 + gain / bound); };
  return {reflection(letOut / line), reflection(straightGain)};
}

// Every step of a staircase has a wall on an x face, a y face or both; a
// straight wall of the same reflectivity, met by the same wave, lets out
// β·C·cos θ of its level per metre of wall (θ the wave's angle to its
// normal). Before either, a wave comes in at θ to the line's normal and
// leaves reflected, the two in phase at the wall: the level (1 + R)·sin ωt,
// the flux C·cos θ·(1 - R)·sin ωt across the line and C·sin θ·(1 + R)·sin ωt
// along it. From that field the faces of a stretch of staircase must let out
// together what the straight wall lets out over the stretch's length. Each
// step used to take the flux along its own face back as if it were a
// straight wall, though on a staircase that flux is the line's normal flux
// across the other faces: a staircase of R 0.4 at 45° let out 1.3 times too
// much and reflected 0.29.
// A full staircase reflects from the line its steps are drawn for, not from
// each step's faces: a cell the line cuts holds the water beside the line,
// Δx·Δy less what lies between each shut face and the line (the face's
// offset along the normal times the length of line it spans, |n·e|·L).
// Here the line is the faces' own mean over the middle of the staircase
// (120 x 120 m, 2 m cells, the line through the middle), the normal the
// drawn one: each cell within 30 m of the middle holds that surface within
// 0.12 of a cell, where its steps alone stand up to half a cell off (the
// cells read their line over a few steps, and the 4 for 7 of a 30° line
// turns it by 0.26°). Lines that step evenly (45°) and straight walls stand
// on their line. Lines of R 0.9 and more are cut alike; walls that let out
// more (R 0.85, 0.5), whose gains take each face where it stands and a
// whole cell's storage, keep their cells whole.
TEST(StaircaseWalls, FullLinesHoldTheWaterTheirLineLeavesTheirCells) {
  struct Case {
    double degrees;
    float r;
    bool cut;
  };
  for (const Case& c : {Case{30.0, 1.0f, true}, Case{-30.0, 1.0f, true}, Case{18.43, 1.0f, true},
                        Case{26.57, 1.0f, true}, Case{40.0, 1.0f, true}, Case{60.0, 1.0f, true},
                        Case{45.0, 1.0f, false}, Case{0.0, 1.0f, false}, Case{30.0, 0.95f, true},
                        Case{-30.0, 0.9f, true}, Case{30.0, 0.85f, false}, Case{30.0, 0.5f, false}}) {
    SCOPED_TRACE(::testing::Message() << "R " << c.r << " at " << c.degrees << "°");
    constexpr int kCells = 60;
    constexpr double kPitch = 2.0, x0 = 60.3, y0 = 60.1;
    Basin b(kCells, kCells, kPitch, kPitch);
    DrawWallLine(b, c.degrees, c.r >= 1.0f ? -99.0f : -100.0f * c.r, 7.0f, x0, y0);
    ASSERT_EQ(b.SetUp(7.0f, 64), 0);
    ListWalls(b.s);
    const double t = c.degrees * M_PI / 180.0, nx = std::cos(t), ny = std::sin(t);
    // Each facing wall face of cell w: its offset along the normal from
    // the line through (x0, y0), and the length of line it spans.
    const auto faces = [&](const SolverState::WallCell& w, auto&& visit) {
      const double x = (w.i - 0.5) * kPitch - x0, y = (w.j - 0.5) * kPitch - y0;
      for (const auto& [bit, ex, ey] : {std::tuple{1, -1.0, 0.0}, std::tuple{2, 1.0, 0.0}, std::tuple{4, 0.0, -1.0},
                                        std::tuple{8, 0.0, 1.0}}) {
        const double facing = ex * nx + ey * ny;
        if ((w.sides & bit) && facing > 0.0)
          visit((x + 0.5 * kPitch * ex) * nx + (y + 0.5 * kPitch * ey) * ny, facing * kPitch);
      }
    };
    const auto along = [&](const SolverState::WallCell& w) {
      return std::fabs((w.j - 0.5) * kPitch * nx - (w.i - 0.5) * kPitch * ny - (y0 * nx - x0 * ny));
    };
    double sum = 0.0, span = 0.0;
    for (const SolverState::WallCell& w : b.s.WALLCELLS)
      if (along(w) <= 50.0) faces(w, [&](double offset, double spans) {
          sum += offset * spans;
          span += spans;
        });
    const double line = sum / span;
    int cells = 0, cut = 0;
    for (const SolverState::WallCell& w : b.s.WALLCELLS) {
      if (along(w) > 30.0) continue;
      double water = kPitch * kPitch;
      faces(w, [&](double offset, double spans) { water -= (offset - line) * spans; });
      ++cells;
      cut += w.surface != 1.0f;
      SCOPED_TRACE(::testing::Message() << "cell (" << w.i << ", " << w.j << ")");
      EXPECT_NEAR(w.surface, c.cut ? water / (kPitch * kPitch) : 1.0, c.cut ? 0.12 : 0.0);
    }
    EXPECT_GT(cells, 20);
    EXPECT_GT(cut, c.cut ? cells / 2 : -1);
  }
}

// A wall along the grid whose front steps out a whole cell and back, again
// and again (a breakwater's face with bumps), repeats its steps as a
// staircase does, but its line runs along the grid and its bumps are the
// wall's own: the faces' mean lay between the bumps' faces and the recesses',
// which left the recesses' cells half their surface and those before the
// bumps 1.3-1.4 of theirs, and a harbour whose 0.9 breakwater stood so grew
// at the end of a recess. Every cell stays whole, at any reflectivity that
// cuts a line at an angle.
TEST(StaircaseWalls, BumpsOnAWallAlongTheGridKeepTheirCellsWhole) {
  for (const float wall : {-99.0f, -90.0f})
    for (const int bump : {1, 3}) {
      SCOPED_TRACE(::testing::Message() << "walls of " << wall << ", bumps " << bump << " cells long every 6");
      constexpr int kCells = 40, kFront = 30;
      Basin b(kCells, kCells, 2.0, 2.0);
      b.Fill(7.0f);
      for (int j = 1; j <= kCells; ++j) {
        if (j % 6 < bump) b.Node(kFront, j) = wall;
        b.Node(kFront + 1, j) = wall;
        for (int i = kFront + 2; i <= kCells; ++i) b.Node(i, j) = -9999.0f;
      }
      ASSERT_EQ(b.SetUp(7.0f, 64), 0);
      ListWalls(b.s);
      int steps = 0;
      for (const SolverState::WallCell& w : b.s.WALLCELLS) {
        SCOPED_TRACE(::testing::Message() << "cell (" << w.i << ", " << w.j << ")");
        steps += w.line.steps;
        EXPECT_EQ(w.surface, 1.0f);
      }
      EXPECT_GT(steps, kCells / 2);  // read as a staircase along the grid
    }
}

TEST(StaircaseWalls, LetOutWhatAStraightWallOfTheirReflectivityLetsOut) {
  for (const double degrees : {0.0, 18.43, 26.57, 45.0, 63.43})
    for (const float r : {0.2f, 0.4f, 0.7f, 0.95f})
      for (const double incidence : {0.0, 20.0}) {
        SCOPED_TRACE(::testing::Message() << "line at " << degrees << "°, R " << r << ", wave at " << incidence << "° to its normal");
        const LetOut out = LetOutBy(degrees, r, incidence, 48.0, 48.0);
        EXPECT_NEAR(out.staircase, out.straight, 0.02);
      }
}

// A wave at more than 45° to the normal of a line at 45° runs away from the
// steps' x faces: each face let out what the wave's direction projected on
// its own normal asked, the x faces as if the wave crossed them, and the
// staircase let out 1.7 times what a straight wall does at 60° of incidence,
// 3.8 times at 75° and 11.5 times at 85° (R 0.4 reflected 0.14, -0.23 and
// -0.66). The line runs through no cell centre, where rounding would put a
// notch in it.
TEST(StaircaseWalls, LetNothingOutThroughTheFacesTheWaveRunsAwayFrom) {
  for (const float r : {0.2f, 0.4f, 0.7f, 0.95f})
    for (const double incidence : {60.0, 75.0, 85.0}) {
      SCOPED_TRACE(::testing::Message() << "R " << r << ", wave at " << incidence << "° to the normal");
      const LetOut out = LetOutBy(45.0, r, incidence, 49.2, 48.4);
      EXPECT_NEAR(out.staircase, out.straight, 0.02);
    }
}

// Near grazing incidence a small error in the line's direction lets a wave
// out: before a wall of R 0.95 the flux along the line is (1 + R)²·sin θ
// against (1 - R²)·cos θ across it, so taking back what runs along a line
// δ off adds some 39·tan θ·δ of the crossing. Read over seven cells, lines at
// 18.43° and 26.57° (three and two cells along for one across) and 63.43°
// came out 2.5-3.2° off by where a cell sat in its step, and let out 2, 4 and
// 12 times what a straight wall lets out at 60, 75 and 85°. The steps repeat
// exactly; the line at 45° was read exactly already.
//
// Where the energy leaves the line (95° and 105°) the staircase lets out
// nothing. A wall takes only the energy that comes at it: before a passive
// wall of any R the net flux runs into it, as (1 - R²)·cos θ, and energy
// that crosses its line outward came from no wave the wall meets. On the grid
// it is what a step's water faces read of a wave running along the line, whose
// crossing swings from step to step and period to period: each step let out
// the crossing's size whichever way it ran, where a straight wall, whose flux
// is its own face's, reads next to nothing (the wave spreading from a
// breakwater's head along its lee, turned 30° against the grid, went out
// there 30 times as fast as along the straight face). The straight wall's
// formula, |cos θ| of this field, is no wall's physics: the steps hold to the
// crossing, which goes to nothing as the wave turns along the line (89°:
// the straight wall's within 0.02; 91°: nothing), so nothing jumps.
TEST(StaircaseWalls, NearGrazingLetOutWhatAStraightWallLetsOut) {
  for (const double degrees : {18.43, 26.57, 63.43, 45.0})
    for (const float r : {0.4f, 0.95f})
      for (const double incidence : {60.0, 75.0, 85.0, 89.0, 91.0, 95.0, 105.0}) {
        SCOPED_TRACE(::testing::Message() << "line at " << degrees << "°, R " << r << ", wave at " << incidence << "° to its normal");
        const LetOut out = LetOutBy(degrees, r, incidence, 49.5, 48.5);
        if (incidence < 90.0)
          EXPECT_NEAR(out.staircase, out.straight, 0.02);
        else
          EXPECT_EQ(out.staircase, 1.0) << "a gain of nothing reflects the whole wave";
      }
}

// The waves before a wall line, from the Fourier parts of the level
// (η = Re(z·e^(-iωt)), z in incident heights' halves) over cells at s across
// the line (s < 0 before it) and `along` it: a wave that comes in square to
// the line, the one it sends back, and one running along the line each way,
// z = a·e^(iks) + b·e^(-iks) + c·e^(ik·along) + d·e^(-ik·along), by least
// squares for the k within 8 % of linear theory's that fits best (the grid's
// wave is shorter along a diagonal).
struct WallWaves {
  double incident = 0.0, reflected = 0.0, alongMost = 0.0;
};
// The amplitudes of the N plane waves running at `directions` (radians from
// the line's normal) whose sum fits the points best, for the k within 8 %
// of linear theory's that fits best.
template <std::size_t N>
std::array<double, N> FitPlaneWaves(const std::vector<WallPoint>& points, double length,
                                    const std::array<double, N>& directions) {
  std::array<double, N> best{};
  double leastResidual = 1e30;
  for (double scale = 0.92; scale <= 1.08; scale += 0.0025) {
    const double k = 2.0 * M_PI / length * scale;
    const auto [x, residual] = FitWaves<N>(points, [&](const WallPoint& p) {
      std::array<std::complex<double>, N> f;
      for (std::size_t a = 0; a < N; ++a)
        f[a] = std::polar(1.0, k * (p.s * std::cos(directions[a]) + p.along * std::sin(directions[a])));
      return f;
    });
    if (residual < leastResidual) {
      leastResidual = residual;
      for (std::size_t a = 0; a < N; ++a) best[a] = std::abs(x[a]);
    }
  }
  return best;
}

WallWaves FitWallWaves(const std::vector<WallPoint>& points, double length) {
  const std::array<double, 4> a = FitPlaneWaves<4>(points, length, {0.0, M_PI, M_PI * 0.5, -M_PI * 0.5});
  // The incident wave is the larger of the two across the line.
  return {std::max(a[0], a[1]), std::min(a[0], a[1]), std::max(a[2], a[3])};
}

// Staircases of every reflectivity at any angle to the grid reflect what a
// straight wall does: a wave square to the line, the waves before the
// staircase fitted over 2.2 L before its middle, 1 L either side. Flat
// 8.5 m, T 8 s (L 67 m, 13.5 cells of 5 m), 64 steps, 40 periods.
// A face that takes its own normal for the wall's makes staircases of R 0.2,
// 0.4 and 0.7 reflect 0.15 / 0.13 / 0.12, 0.32 / 0.30 / 0.28 and
// 0.62 / 0.61 / 0.60 at 18.4 / 26.6 / 45° (square to the grid their R);
// taking the line's direction from the wall cells around, staircases of
// R 0.2 to 1 reflect their R within 0.012, the incident wave within 0.012 of 1.
//
// The line is a stretch of wall that ends where it meets the grid's
// shoreward and high lateral sides, and each end sends a wave along the
// wall as the end of a reflecting half-plane does, of about
// R/√(πk·r) at r from it (0.11-0.13 from full walls 3-4 L away: the fit
// finds 0.05-0.12). Before a wall of R 1 that wave raises the highest to
// 2.2-2.4, and it made the standing wave's swing a few hundredths short of
// its mean; the fit of Kr² = a²(1 + R² + 2R·cos(2ks + φ)), whose R/(1 + R²)
// hardly moves near R = 1, read that as R 0.83-0.87 with an incident wave
// of 1.04-1.10. The Fourier parts' fit takes the waves along the wall
// apart: the highest of the standing wave, incident times 1 + R, is the
// straight wall's within 0.05.
TEST(StaircaseWalls, ReflectByTheirReflectivityAtAnyAngle) {
  constexpr int kRows = 84, kColumns = 132;
  constexpr double kPitch = 5.0, kDepth = 8.5, kPeriod = 8.0;
  const double length = ReferenceWavelength(kDepth, kPeriod), k = 2.0 * M_PI / length;
  // The middle of the line: through no cell centre (on one, rounding
  // decides its side), 3 L or more from either end at every angle, 150 m
  // from the shoreward side, so that the line leaves through that side and
  // not through the lateral side the wave comes from.
  const double x0 = (kRows - 30 + 0.3) * kPitch, y0 = 460.0;
  for (const float r : {0.2f, 0.4f, 0.7f, 0.95f, 1.0f}) {
    double straightTop = 0.0;
    for (const double degrees : {0.0, 18.43, 26.57, 45.0}) {
      SCOPED_TRACE(::testing::Message() << "R " << r << " at " << degrees << "°");
      const double t = degrees * M_PI / 180.0, nx = std::cos(t), ny = std::sin(t);
      Basin b(kRows, kColumns, kPitch, kPitch);
      ASSERT_EQ(RunBeforeWallLine(b, degrees, r, kDepth, x0, y0, kPeriod, t), 0);
      const std::vector<WallPoint> points =
          PointsBeforeLine(b.s, x0, y0, nx, ny, 2.2 * length, length, [&](int i, int j) {
            return std::complex<double>(b.s.ETASIN(i, j), b.s.ETACOS(i, j)) / (0.5 * b.s.HCOMP);
          });
      const WallWaves w = FitWallWaves(points, length);
      EXPECT_NEAR(w.reflected / w.incident, r, 0.05);
      EXPECT_NEAR(w.incident, 1.0, 0.05);
      const double top = w.incident + w.reflected;
      if (degrees == 0.0) {
        straightTop = top;
      } else {
        EXPECT_NEAR(top, straightTop, 0.05);
        // The nearer end of the line: where it leaves the grid across the
        // shoreward side or across the high lateral or the offshore one.
        const double toShore = (kRows * kPitch - x0) / ny;
        const double toHigh = std::min((kColumns * kPitch - y0) / nx, x0 / ny);
        EXPECT_LT(w.alongMost, r / std::sqrt(M_PI * k * std::min(toShore, toHigh)) + 0.01);
      }
    }
  }
}

// The flat basin the full lines below stand in: 7 m deep, 90 x 90 cells of
// 2 m, a wave of 7 s; the line through (149.6, 119) m, or mirrored through
// (149.6, 61) m.
namespace full_line_basin {
constexpr int kCells = 90;
constexpr double kPitch = 2.0, kDepth = 7.0, kPeriod = 7.0, kX0 = 149.6, kHigh = 119.0, kLow = 61.0;
}  // namespace full_line_basin

// Where a full line runs out through the shoreward side its last steps are
// cut off by the grid: the cells within a few steps of the side read their
// line off a stretch the side cuts short, and the corner cell, whose face
// out across the side the wall carried on beyond it covers, reads none. Each
// must still hold the water the drawn line leaves it, that face counted as
// the wall's where the cell beyond the side lies beyond the line. (Flat 7 m,
// 90 x 90 cells of 2 m, the line through (149.6, 119) m.) Read off the short
// stretches, the 25° line's cells next to the side read 26.6° and 23.2°,
// and one held 0.80 of its surface where the line leaves it 0.53; the cells
// next to the corner of the 32.5° and the 42.5° line, which read no line,
// and the 35° line's corner cell stayed whole where the line leaves them
// 1.32, 1.25 and 0.53.
TEST(StaircaseWalls, CellsByTheSideTheLineRunsOutThroughHoldTheWaterTheLineLeavesThem) {
  using namespace full_line_basin;
  for (const double degrees : {25.0, 32.5, 35.0, 42.5}) {
    SCOPED_TRACE(::testing::Message() << "the line at " << degrees << "°");
    Basin b(kCells, kCells, kPitch, kPitch);
    DrawWallLine(b, degrees, -99.0f, static_cast<float>(kDepth), kX0, kHigh);
    ASSERT_EQ(b.SetUp(static_cast<float>(kPeriod), 64), 0);
    ListWalls(b.s);
    const double t = degrees * M_PI / 180.0, nx = std::cos(t), ny = std::sin(t);
    const auto offset = [&](double x, double y) { return (x - kX0) * nx + (y - kHigh) * ny; };
    int cells = 0;
    for (const SolverState::WallCell& w : b.s.WALLCELLS) {
      if (w.i <= kCells - 6) continue;
      const double x = (w.i - 0.5) * kPitch, y = (w.j - 0.5) * kPitch;
      double water = kPitch * kPitch;
      for (const auto& [bit, ex, ey] : {std::tuple{1, -1.0, 0.0}, std::tuple{2, 1.0, 0.0}, std::tuple{4, 0.0, -1.0},
                                        std::tuple{8, 0.0, 1.0}}) {
        const double facing = ex * nx + ey * ny;
        const bool side = bit == 2 && w.i == kCells && offset(x + kPitch, y) > 0.0;
        if (((w.sides & bit) || side) && facing > 0.0)
          water -= offset(x + 0.5 * kPitch * ex, y + 0.5 * kPitch * ey) * facing * kPitch;
      }
      ++cells;
      SCOPED_TRACE(::testing::Message() << "cell (" << w.i << ", " << w.j << ")");
      EXPECT_NEAR(w.surface, water / (kPitch * kPitch), 0.12);
    }
    EXPECT_GE(cells, 6);
  }
}

// A wall line square to the wave that runs out through the shoreward and the
// high lateral side, across the corner between them (flat 7 m, T 7 s: L 52 m,
// 26 cells of 2 m; 90 x 90 cells, the line through (149.6, 119) m, 64 steps,
// 40 periods), or mirrored through the low lateral side (through
// (149.6, 61) m, the wave coming in across the high side). Beyond those sides the wall runs on: a plane wave before an
// endless straight wall of R stands 1 + R high, and so does the straight wall
// at 0° here. Taking the standing wave before the wall as outgoing, the sides
// let the wall's reflection out and the wall ended there as a finite one does,
// sending waves over the whole basin: within 1 L of the line's middle, out to
// 2.2 L before it, the highest of a full staircase rose to 2.32-2.37 (straight
// 1.995), of R 0.95 to 2.26-2.31 (1.946), of R 0.5 to 1.63-1.64 (1.499).
// Fed the wall's reflection from where the line meets them: 2.00-2.04,
// 1.95-1.98 and 1.50-1.52. The shoreward and the lateral side's faces next
// to the corner that the line carried on covers let out what the wall's
// faces do (see the lines met obliquely below): the 18.4° and the 26.6° line
// stood 2.033 and 2.024 at R 1 (open, 2.032 and 2.018; the shoreward side's
// alone, 2.037 and 2.027); fed the component's wave at the shoreward
// side's end (WallEndReflection), they stand 2.030 and 2.009.
//
// A line at 30° repeats nowhere exactly: its steps hold 4 cells across for 7
// along over a stretch, then a notch. The sides' wall cells, whose faces run
// on one way only, read it off 24 faces as 3 for 5 (30.96°), 2 for 3
// (33.69°) or, the line through (151.1, 120.3) m, 1 for 4 (14.04°) at the
// high side, and the reflection fed about that line stood 2.38 high. Read off
// the whole run (29.98-30.07°), it stands 2.05-2.09 over ten placements
// of the line a fraction of a cell apart (2.083 and 2.076 here), as it does fed
// the exact mirror: the highest lies in the corners of the steps (here
// 0.05-0.07 above the cells with no wall face), the corners highest where the
// steps' 44 m repeat (11 across for 19 along, near L) sets the deepest
// corner. The steps' own, not the feed's: a line the steps hold exactly (4
// for 7, 3 for 5) stands 2.04-2.05, and at 1 m cells the 30° line 2.033
// (straight 1.999). So the full 30° line was held within 0.10 (2.083 and
// 2.080 here). The steps' faces stand off the line by up to half a cell, and
// along a line whose slope is no ratio of small numbers their offsets make a
// grating: its strongest period the wave can leave by is 56 m along the line
// (the 4 for 7 that runs 0.26° off it), 0.04 m of offset, which sends the
// wave off at 70° to the reflection. Each cell the line cuts holding the
// water beside the line (FullLinesHoldTheWaterTheirLineLeavesTheirCells),
// the 30° line stands 2.021 and 2.020 (mirrored, 2.021), the 18.4° and the
// 26.6° line 2.014 and 2.023, where they stood 2.033 and 2.024 (mirrored
// alike); at R 0.95 1.958 and 1.956, where they stood 1.978 and 1.959
// (straight 1.946).
//
// The 40° line meets the high side where the side's wall cell, its steps
// cut off by the side, reads no line inward (its own few steps read 26.6°):
// that side fed the line's end the reflection about 26.6°, which runs off at
// 193° where the line's own runs at 220°, and the line stood 2.151 high
// (0.155 above the straight wall; mirrored alike). Fed the reflection about
// the line the sides' staircases share (read at the shoreward side, 39.8°),
// 0.046 above.
//
// Lines at 25°, 32.5°, 35° and 42.5° stood 0.066, 0.051, 0.047 and 0.061
// above the straight wall (met at ±10°: 0.061/0.078, 0.041/0.046,
// 0.036/0.055, 0.044/0.053), their highest by the corner of the line and the
// shoreward side, at 25° at the foot of the steps 50 m along the line from
// its middle. Against an area that carries the line 60 rows on beyond that
// side, the 25° line stood 0.025 above, and the two differed by a wave
// spread from the corner (0.058 of the incident wave within 40 m of it,
// 0.02 rms over the reach of the highest): the cells by the side
// (CellsByTheSideTheLineRunsOutThroughHoldTheWaterTheLineLeavesThem) held
// up to 0.27 of their surface more or less water than the area carried on
// gives them. Holding what their line leaves them, 0.029, 0.029, 0.029 and
// 0.027 above (met at ±10°: 0.019/0.018, 0.028/0.030, 0.024/0.017,
// 0.017/0.019); the 40° line 0.043 (0.046 before).
TEST(StaircaseWalls, ThatRunOutThroughTheShorewardAndTheFarSideStandAsAStraightWall) {
  using namespace full_line_basin;
  const double length = ReferenceWavelength(kDepth, kPeriod);
  struct Case {
    float r;
    std::vector<double> degrees;
    double y0 = kHigh, x0 = kX0;
    float above = 0.05f;
  };
  for (const Case& c : {Case{1.0f, {18.43, 25.0, 26.57, 30.0, 32.5, 35.0, 40.0, 42.5, 45.0}},
                        Case{1.0f, {-18.43, -26.57, -30.0, -40.0, -45.0}, kLow},
                        Case{0.95f, {18.43, 26.57, 45.0}}, Case{0.5f, {18.43, 26.57, 30.0, 45.0}},
                        Case{1.0f, {30.0}, 120.3, 151.1}}) {
    // The highest within 1 L of the line's middle, out to 2.2 L before it.
    const auto highest = [&](double degrees) {
      const double t = degrees * M_PI / 180.0, nx = std::cos(t), ny = std::sin(t);
      Basin b(kCells, kCells, kPitch, kPitch);
      EXPECT_EQ(RunBeforeWallLine(b, degrees, c.r, kDepth, c.x0, c.y0, kPeriod, t), 0);
      float top = 0.0f;
      for (int i = 1; i <= kCells; ++i)
        for (int j = 1; j <= kCells; ++j) {
          const double x = (i - 0.5) * kPitch - c.x0, y = (j - 0.5) * kPitch - c.y0;
          const double s = x * nx + y * ny, along = y * nx - x * ny;
          if (b.s.CELLMASK(i, j) == 0 && s > -2.2 * length && std::fabs(along) <= length) top = std::max(top, b.Ratio(i, j));
        }
      return top;
    };
    const float straight = highest(0.0);
    EXPECT_NEAR(straight, 1.0f + c.r, 0.06f);
    for (const double degrees : c.degrees) {
      SCOPED_TRACE(::testing::Message() << "R " << c.r << " at " << degrees << "° through (" << c.x0 << ", " << c.y0 << ")");
      EXPECT_LT(highest(degrees), straight + c.above);
    }
  }
}

// A full wall line met obliquely, 10-30° off its normal, in the area of the
// test above (flat 7 m, T 7 s, 90 x 90 cells of 2 m, through (149.6, 119) m,
// or mirrored through (149.6, 61) m): its reflection runs back neither the
// way the wave came nor along the line, so the sides it leaves across let
// it out at a crossing they do not know, and the line's ends, where it runs
// out through the sides, were not carried on (the offshore and the lateral
// side sent back what was fed there). A straight wall square to the grid, the
// wave turned to it alike, stands 1.995 high (R 1), 1.946 (R 0.95), 1.499
// (R 0.5). Letting the reflection out across the offshore side and the
// lateral side the incident wave does not leave across at the crossing its
// direction gives, and carrying the line on at its ends, the staircase at
// R 1 stood 2.48-2.74 and stands 2.04-2.15; at R 0.95 2.37-2.60, now
// 2.04-2.07; at R 0.5 1.64-1.81, now 1.52. Beyond that, the area against one
// 60 rows and 60 columns wider on the sides the reflection leaves across:
// rms 0.259 and 0.053 at 30° met at 10° and 45° met at 65°, now 0.012 and
// 0.020. A line at 18.4° met at 20° sends its reflection back nearly along the
// high lateral side (cos θn 0.03), which the incident wave leaves across
// (0.62): the side let both out at the one crossing it read and the line stood
// 2.43 high; taking the incident wave apart there, 2.19. The same reflection
// comes in across the low side, from the line beyond the shoreward side, and
// that side, the one the wave comes in across, fed the strip's incoming wave
// alone: the reflection stood 0.34 and 0.47 of the incident wave within 3 and
// 10 columns of it (0.87 and 0.90 in an area 60 columns wider on that side),
// and the line 2.20 high. Fed it there as the shoreward side feeds it, 0.89
// and 0.93, and the line stood 2.088 (straight 1.996), 0.011 rms off that
// wider area (through y 117-123 m, 2.087-2.129, where it stood 2.190-2.221);
// areas 60 and 120 rows and columns wider on the offshore and the
// high side stand 2.065 and 2.068 themselves, on all four sides 2.074 and
// 2.053.
//
// A line met beyond its normal sends its reflection in across the shoreward
// side, which the line runs out through. The side's cells next to the corner
// whose cell beyond the side the line carried on covers (one at 45°, two at
// 26.6° and 30°, three at 18.4°) face the wall there, not open sea: fed the
// line's reflection and letting the rest out at the component's crossing,
// such a face let out what the wall's face would send back, and the line at
// 45° met at 65° stood 2.073 high (R 0.95 2.020; straight 1.996 and 1.945),
// 0.059 rms off an area 60 rows wider on the shoreward side, at 30° met at
// 50° 2.118 (0.053), at 26.6° met at 46.6° 2.084 (0.063). Letting out there
// what a wall face of the line's reflectivity lets out, 2.023 (R 0.95 1.970),
// 2.076 and 2.054, and 0.020, 0.029 and 0.050 off those areas. Shut whatever
// the line's reflectivity, lines of R 0.5 stood up to 0.04 higher than they
// do (30° met at 10° 1.562, 26.6° met at 46.6° 1.528; now 1.518 and 1.498,
// straight 1.496-1.498). What the 30° line met at 50° keeps above the
// straight wall is mostly its steps' own, as met straight on: the areas 60
// rows or columns wider on each side in turn stand 2.072-2.091 themselves,
// 60 and 120 rows and columns wider on all four sides at once 2.070 and
// 2.097, and it shrinks with the cells: 0.080, 0.050 and 0.024 above the
// straight wall on cells of 2, 1 and 0.5 m (64, 128 and 256 steps a period;
// on 1 m cells the area 120 m wider on all four sides stands 2.023 against
// the line's 2.050). Met at 10° it stands 2.104, of which the steps' is some
// 0.06: areas 60 and 120 rows and columns wider on all four sides stand
// 2.062 and 2.071, one 60 wider on the shoreward and the high side at once
// 2.047 (either alone 2.079), the heights along the high side up to 0.09 off
// those areas' (that side reads the line off its last steps as 3 for 5,
// 30.96°, and feeds the reflection about it: about the line at 30°, 0.034
// rms off the area wider on that side where it stands 0.088, the highest
// alike). On 1 m cells it stands 2.028 (straight 2.003), areas 120 m
// wider on all four sides and on those two 2.029 and 2.025; on 0.5 m cells
// 2.011. Its highest lies in a step's corner at the wall's foot, 23 m from
// the line's middle toward the shoreward side's corner: the faces there that
// turn to the wall's raise it by 0.012 (2.093 with them open), though the
// reflection that side feeds comes nearer what crosses there in the area
// wider on it (1.00 of the incident wave; 1.06 and 0.06 rad off it, now 1.03
// and in phase) and the area nearer that area (rms 0.022, now 0.015). What
// still parts the two at the highest is a wave running off the line at some
// 150°, toward its end at the high side, the way the steps' 44 m repeat
// scatters the incident wave (152°): within 20 m along the line of its
// middle and 40 m before it the narrow area holds 0.035 of the incident wave
// of it (0.020 with those faces open), the wider one 0.012, and the side
// feeds none. The 18.4° line, three
// of whose faces there turn to the wall's, stood 2.20 (2.18 with them open),
// 0.204 rms off the area wider on the shoreward side and 0.165 off the one
// wider on the low side: what lifted it was the low side's (above), and it
// stood 2.088, 0.057 and 0.011 off those areas (the line runs out through
// the low side of the one wider on the shoreward side). The rest was the
// shoreward and the high side's, not the steps' (an area 120 rows and
// columns wider on all four sides stands 2.048, 0.065 rms off; 60 wider on
// the offshore side 0.003, on the shoreward and the high side at once 2.053
// and 0.019). The shoreward side fed the reflection it read off its corner
// cell, 0.93 of the incident wave 0.11 rad behind, and a wave ran off at
// 160-170° along the low side (0.08 of the incident wave within 30 columns
// of it); the high side's face next to the corner the line carried on
// covers, which its reflection runs out along (cos θn 0.03), let out as open
// sea, and a wave spread from that corner (0.05-0.12 within 15 columns of
// the side). Feeding the component's wave there at the strip's phase and
// letting that face out as the wall's, it stands 2.039 (through y 117-123
// m 2.029-2.082, where it stood 2.087-2.129), 0.019 rms off the area wider
// on all four sides, 0.006 and 0.011 off those wider on the shoreward and
// on the high side alone.
//
// A full line at 45° met straight on sends its reflection along the
// offshore and the shoreward side. The shoreward side let it out with the
// incident wave, at the incident wave's crossing, and drained it (0.60 of
// the incident wave within 13 rows of that side): the line stood 2.15 high
// (mirrored alike), at R 0.95 2.09, at R 0.5 1.58; taking it in as the line
// beyond the side sends it, 2.06, 2.01 and 1.55. The offshore side let it
// out slowly, at the least crossing it let a known reflection out at (0.87
// of the incident wave within 13 rows of it; 1.02-1.05 further in, where
// what it lacked there spread): 2.057. Let out at its own crossing and at
// the incident wave's, it stands 1.00 there, and the line 2.055 (R 0.95
// 2.00, R 0.5 1.54). What is left lies where the line meets the high side:
// the reflection the side feeds from beyond it, mirrored about the line the
// steps are drawn for, meets the steps' own, and the reflection stands
// 1.03-1.09 of the incident wave along the rows where they meet; over two
// more placements of the line a cell apart the line stands 2.085 (2.076
// and 2.069 draining it). Hence the bound of those rows.
//
// Lines at 40° and 50° met straight on, 40° and 50° off their normal (the
// straight wall met alike 1.995). A 40° line's last steps before the high side
// read no line of their own, so the line seemed to end 10 m short of the side
// and the offshore side, not knowing the reflection that comes from beyond,
// sent 0.79 of it back: 2.36 high, then 2.14. Its reflection leaves across the
// offshore side at cos θn 0.17, which the side let out alone, sending back
// what crosses more steeply (the incident wave's misfit, what the line's ends
// spread) by up to (1 - 0.17)/(1 + 0.17) = 0.71: let out at the incident
// wave's crossing as well, 2.09. A 50° line sends its reflection in across the
// offshore side (cos θn 0.17) and out across the shoreward one, which let it
// out at the incident wave's crossing (1.0) and sent 0.80 of it back, while
// the offshore side fed none of it: 2.40, now 2.21; its reflection runs within
// 10° of the shoreward side, which lets out part of one running along it.
// Hence its wider bound. The strip runs along the normal the wall cells on the
// side's column and the next inward read: their runs' middles shifted from the
// first to the last of six columns read the 40° line (0.84 cells a column) as
// 38.7° or 45° by where it met the side, and the line through (149.6, 121) and
// (149.6, 123) m, fed the reflection 5° off, stood 2.32 and 2.33; the middles'
// least-squares shift over twelve columns reads 39.9-41.3° over five
// placements 2 m apart, which stand 2.11-2.15 where they stood 2.06-2.33 (the
// 50° line moves by less than 0.01). With the offshore side letting out at
// both crossings (above), the line through y 119 and 121 stands within 0.12
// of the straight wall (2.081 and 2.077), through 123 at 2.171. There the
// strip's wall, a whole row of its run, ends 1.3 m short of the line at the
// side's column along the normal (0.1-0.4 m beyond it through 119 and 121), the
// side feeds a reflection some 0.3 rad behind the line's own, and a wave
// runs back along the line from that end: 0.08 of the incident wave fitted
// over four stretches of the line, 0.03 through 119 and 121. A staircase
// reflects as from a line some Δx·(1/cos θ - 1) beyond its faces, θ the
// wave's angle to its normal, whatever its steps: fitted over the standing
// wave 1 L deep, the mean over three stretches of the line's middle, on 2 m
// cells 0.11-0.14 m at 20° (lines at 18.4-45°), 0.48-0.61 at 40° (four
// placements), 0.71-0.74 at 45°, 1.04-1.18 at 50°, 1.9 at 60°, about half
// that on 1 m cells; a straight wall 0.03-0.12. Fed in phase with that line,
// the strip's lead to its wall and back traced, the wave along the line falls
// to 0.03 through 123 (along the 50° line met at -10°, 0.05 where it is 0.11)
// and the line stands 2.077; but the 45° line met at -10° stood 0.024 higher,
// and a 45° breakwater whose reflection comes in across its side (open faces)
// 0.125 off the wider area within 1 L of the offshore side where it was
// 0.076, while the strip's reflection was read with its flux as summed, half
// a step early: 0.03-0.06 rad ahead of itself. Read at the level's time, the
// 40° line stands 2.056-2.094 through y 115-125 (2.062-2.173 before), 2.083
// through 123, the 50° lines 0.023 and 0.052 lower, the 45° line met
// straight on 0.005 higher (R 0.95: 0.013) and met at -10° 0.021 higher, the
// breakwater 0.093 off; hence that row's bound, the other placements'. The
// placements scattered by the normal the side read: over twelve columns
// 39.0-41.3° through y 115-125, and those read at 41.2-41.3° (y 116, 121
// and 123) stood highest, 2.081-2.094, the rest 2.056-2.075; against an
// area 120 rows and columns wider on all four sides the line through 121
// and 123 left a wave of 0.13 and 0.11 of the incident wave crossing the
// high side near square (rms 0.145 and 0.126 off it), through 119 (40.35°)
// 0.04. Read over 24 columns (39.85-40.19°), 2.055-2.090 through 115-125,
// 2.060, 2.057 and 2.072 through 119, 121 and 123, no plane wave of 0.03
// left and 0.042, 0.033 and 0.033 rms off the wider areas; the 50° line met
// straight on and at -10° 0.004 and 0.013 higher. Hence the bound of the
// row through 121. A partly reflecting line there reflects by its own
// cells' code: the strip, run along the line's normal 1.31 cells of the
// side's column a row, stepped
// over the line's single wall cell onto the land behind it, whose whole
// reflection the side fed, and the line of R 0.5 and R 0.2 through
// (149.6, 121) m stood 2.09 and 2.13 high (the straight wall met alike 1.50 and
// 1.20); reading the wall cell, 1.57 and 1.22 (the R 0.5 line mirrored through
// y 59, its strip along the low side's column, alike), and with each step
// reading the line's crossing over the steps about it, not off its own water
// faces alone, 1.535 and 1.219. There a step that let nothing out, whose water
// faces turn the flux along the line round it, could read the energy leaving
// and stay shut: the 40° line of R 0.5 stood 1.57-1.61 through y 119-123, now
// 1.53-1.54, and the 50° lines of R 0.5 and R 0.2 1.92 and 1.45, now 1.71 and
// 1.26 (the straight wall met alike 1.50 and 1.20).
//
// Where a line runs out through the lateral side its reflection comes in
// across, the side feeds the reflection of the line beyond it. Read off the
// water cell in the corner of the line and the side, the wave the line's end
// reflects came out 0.68 of the incident wave at 45° met at 25° and 0.55 at
// 50° met straight on; the reflection fed from beyond the side, unlike the
// line's own, sent a wave back along the line (0.18 of the incident wave
// within 15 cells of the side, 0.08 across the middle), whose beat with the
// sea before the line stood it 2.11 and 2.20 high, 1-1.5 L before it: 0.130
// rms off an area 60 columns wider on that side. Fed the component's own
// wave there, 2.04 and 2.12, and 0.021 rms off the wider area; what the
// shoreward side's end still sends along a 50° line, within 10° of which
// its reflection runs, keeps that row's wider bound. The side's face next to
// the corner whose cell beyond it the line carried on covers is the wall's
// there, as on the shoreward side (above): fed the line's reflection and
// letting the rest out as open sea, the 45° line met at 25° stood 2.034
// (R 0.95 1.981, R 0.5 1.517; the straight wall met alike 2.000, 1.950 and
// 1.498), 0.028 rms off the area wider on that side and 0.022 off one 60
// rows and columns wider on all four; letting out what a wall face of the
// line's reflectivity lets out, 2.010 (1.956, 1.498), 0.023 and 0.014.
//
// A line at 45° met at -5° (mirrored: 5°) runs out through the high side the
// wave comes in across, and the strip, run along the line's normal, ends at
// it: from row 45 on the strip's column is land, while the low side the
// incident wave leaves across (cos θn 0.087) is open sea there, and the
// line's reflection leaves across it nearly square. Taking no incident wave
// there, the side let that wave out at the reflection's crossing: over the
// last 12 rows it fell to 0.77-0.78 of its height and a wave mirrored about
// the side rose to 0.36-0.61, and the line stood 2.26 high (the straight wall
// met alike 2.008), 0.118 rms off an area 60 columns wider on the low side.
// With the incident wave run on past the strip's end, 2.05 and 0.019. Met at
// -10°, 2.48, now 2.13 (straight 2.011), and the 50° line 2.40, now 2.20
// (straight 2.015): 0.224 and 0.157 off the wider areas, now 0.018 both. What
// is left above the straight wall there (2.144 and 2.191) no wider area
// shows as the sides': areas 60 rows wider on the offshore side stand 2.17
// and 2.21 themselves within the same reach of the line's middle (0.059 and
// 0.036 rms off), 60 columns wider on the low side 2.11 and 2.20, and 60 and
// 120 rows and columns wider on all four sides 2.16 and 2.07 (the 45° line),
// 2.13 and 2.34 (the 50° one): the wider areas scatter about the narrow one
// by as much as they differ among themselves. It shrinks with the cells: on
// 1 m cells 2.099 and 2.147, on 0.5 m 2.076 and 2.045 (the straight walls
// 2.009 and 2.018, 2.010 and 2.019). On the finer cells the wider areas
// settle below the 45° line: 120 m wider on all four sides, 2.087 on 1 m
// cells and 2.031 on 0.5 m (0.055 and 0.044 rms off), so there some 0.04 of
// it lies at the sides. The 50° line met straight on stands 0.11 above its
// straight wall too; hence those rows' bounds.
//
// Fed the reflection in phase with the staircase's reflecting line (above),
// the 45° line met at -10° stands 2.165 (2.144 before). What lifts it comes
// from the line's shoreward end: carried 60 rows on beyond the shoreward
// side the area stands 2.102 (2.124 before), and 120 rows and columns wider
// on all four sides 2.069. The narrow area differs from the one carried on
// by a wave running offshore from the corner of the line and the shoreward
// side, 0.07-0.09 of the incident wave fitted as one plane wave (at 160°),
// which a wave spread from that corner fits as well; it stands 0.2 rms next
// to the corner and under 0.08 over the 27 lowest columns, and the
// reflection's phase at the high side does not move it. Shifted by a
// constant, that phase sets the narrow area lowest 0.1 rad behind the
// staircase's reflecting line (2.136), the one carried on 0.05 rad ahead
// of it (2.079), the 40° line through y 119-123 0.1-0.2 rad ahead (over
// twelve columns, above). Letting out at the
// incident wave's crossing what the shoreward side there lets out at the
// reflection's, 2.134, but 0.112 rms off the area carried on (0.074 now):
// the corner's wave stays and the side sends the reflection back. In the
// area carried on, the cell beyond the corner cell's shoreward face is the
// wall's, and so the face is shut; here it stayed open and drained the
// standing wave at the wall's foot (1.55-1.59 where the area carried on
// stands 1.84-1.90), since the side sought the line's end only where its
// reflection comes in across the side or runs along it, and met at -10° it
// leaves at -80°. Shut whichever way the reflection runs, 2.114 (2.104-2.121
// through y 115-123), 0.042 rms off the area carried on. The 50° line met
// straight on, whose reflection runs at -80° too, rises with it from 2.099 to
// 2.170 (the straight wall 2.010): its open face had drained the wall's foot
// as well. Areas that carry it 60 and 120 rows and columns on beyond the
// shoreward and the low side, its corner outside the narrow area, stand 2.128
// and 2.159 (2.155 and 2.159 with the face open), the wider at the same cell,
// 50 m along the line from its middle, where the heights along the wall's
// foot rise every 30 m: 0.057 and 0.047 rms off the narrow area with the
// face open, 0.028 and 0.033 shut.
//
// Each cell a full line cuts holds the water beside the line, not what its
// steps' faces bound (FullLinesHoldTheWaterTheirLineLeavesTheirCells), and
// the lines stand nearer the straight wall met alike: the 30° line met at
// 10° and 50° 0.104 and 0.080 above it, now 0.052 and 0.032 (mirrored, met
// at -10°, 0.103, now 0.052), the 26.6° line met at 6.6° 0.018, now 0.011,
// the 18.4° line met at 38.4° 0.043, now 0.024 (mirrored alike), the 40°
// line met straight on through y 119, 121 and 123 0.061, 0.058 and 0.073,
// now 0.042, 0.033 and 0.039, the 50° line met at -10° 0.139, now 0.127.
// Lines of R 0.95 have their cells cut alike: the 30° line met at 10° stood
// 0.105 above with its cells whole, now 0.061. The 50° line met straight on,
// 50° off its normal, whose reflection runs within 10° of the shoreward
// side, stood 0.102 above with its cells cut and the face next to the
// shoreward corner open (0.089 whole and open, 0.160 whole and shut); cut
// and shut, 0.097 (mirrored alike).
//
// A line's end beyond a side reflects as its staircase does, from beyond
// its mean face (StaircaseReflectionLag). Reflected at the mean face, the
// wave the offshore side fed from the 45° line's end beyond the high side,
// met at -10°, ran 0.28 rad off the line's own: the sea along that side lay
// 0.15-0.23 off the straight wall's field (incident and reflected wave of
// the incident height), and the line stood 0.105 above the straight wall
// met alike (1 m cells, 128 steps a period: 0.051). Fed with the lag, 0.07
// rad off, the sea there 0.03-0.11 off that field, and the line 0.073 above
// it. What was left spread from where the line meets the high side, whose
// face next to the corner, fed the strip's sea, let out as open sea (a wave
// spread from that corner, fitted over the area with the incident and the
// reflected wave, took what they leave from 0.054 rms to 0.040): letting
// out as the wall's face there, the line stands 0.055 above (1 m: 0.026),
// 0.034 rms off that field. The 45° line met straight on stood 0.045
// above, now -0.001 (R 0.95 0.043, now -0.003; R 0.5 0.030, now -0.004),
// met at -5° 0.042, now 0.007; the 50° line met at -10° 0.126, now 0.038,
// met straight on 0.097, now 0.072 (R 0.5 0.172, now 0.121); the 30° line
// met at 10° (mirrored alike) 0.052, now 0.042; the 40° line through y 121
// and 123 0.040 both, now 0.026 and 0.024; no row rises by more than 0.002.
// Through y 117, 121 and 123 the 45° line met straight on stands within
// 0.002 of its straight wall (0.043-0.045 above before), met at -10° 0.068,
// 0.044 and 0.036 above (0.114, 0.099 and 0.097).
//
// What the 45° line met at -10° kept above its straight wall lay all over
// the area (0.031 rms off the incident and the reflected plane wave fitted
// over it, 0.016 on 1 m cells, the two fields' misfits alike where they
// overlap: correlation 0.85), the reflection the high side feeds within
// 0.005 rad and 0.009 of the line's own. Over the low half of the area ran
// a wave of 0.023 offshore (165-195°): where the line's reflection runs
// out across the shoreward side (cos θn 0.17), that side takes the incident
// wave apart and lets out the rest at the reflection's crossing, and it
// took it apart at linear theory's phase, while the grid carries the wave
// 0.041 rad ahead of it there (1 m cells: 0.010); the difference, let out at
// 0.17 where it crosses at 0.98, came back. Taken apart at the phase the
// difference equations carry it to (0.040 ahead), the wave running
// offshore falls to 0.013, the misfit to 0.026 rms, and the line stands
// 0.042 above its straight wall (1 m cells 0.022, 0.026 before), the 50°
// line met at -10° 0.030 (0.038), met straight on 0.031 (0.072; R 0.2
// -0.008, 0.042 before; R 0.5 0.119, 0.121); against the area carried on
// beyond the shoreward and the low side the 50° line met straight on stands
// 0.016 rms off (0.028), the 45° line met at -10° against the area carried
// on beyond the shoreward side 0.037 (0.040); no row rises by more than
// 0.002.
//
// Of what was left, the low side held the most: carried 60 columns on
// beyond it, the area stood 0.017 above the straight wall, 0.020 rms off the
// plane waves. Where the strip ends at the line, that side's last row took
// the strip's last wet cell's phase, 0.093 rad behind the grid's, and ran
// the incident wave on from there to the shoreward corner, taking it apart
// that far off and letting the rest out at the reflection's crossing. Run on
// at the strip's own step (TurnedSideSea), and on past the strip's end at
// the grid's wave number (LeavingSeaAt), the side's sea lies within 0.001
// of the grid's, and the 45° line met at -10° stands 0.013 above its
// straight wall (1 m cells: 0.008), met at -5° 0.003 (0.007); against the
// areas carried on beyond the low side and beyond the shoreward one, 0.020
// and 0.025 rms off (0.024 and 0.037). The 50° line met at -10° rises from
// 0.030 to 0.039 (it stood 0.038 before either), its highest moved toward
// the high side, but stands nearer the areas carried on: 0.020 rms off the
// one beyond the low side (0.023), 0.028 off one 60 rows and columns wider
// on all four sides (0.035). The 40° line met straight on through y 121,
// whose high side's last row the strip's end had fed 0.057 rad behind the
// grid, rises from 0.026 to 0.032, the change within 10 columns of that
// side's corner (0.026 rms off the area 60 rows and columns wider on all
// four sides, 0.024 before); through y 119 and 123 it stays (0.037 and
// 0.024).
//
// The 40° line met 10° either side of its normal (at 50° and 30°), whose
// high side's wall cell reads no line inward (the lines that run out through
// the shoreward and the far side, above): fed its end's reflection about
// that cell's own steps (26.6°), it stood 0.366 and 0.140 above the straight
// wall met alike; about the line the sides share, 0.041 and 0.036. Met at
// 0°, through y 119 and 121, where that cell reads no line inward either, it
// stands 0.011 and 0.029 above (0.037 and 0.032), at R 0.5 through y 121
// (mirrored through y 59 alike) -0.003 (0.027), at R 0.2 -0.005 (0.006).
TEST(StaircaseWalls, MetObliquelyStandAsAStraightWallMetAlike) {
  using namespace full_line_basin;
  constexpr int kMore = 60;
  const double length = ReferenceWavelength(kDepth, kPeriod);
  // The heights of the line at `degrees` met at `direction` (degrees)
  // through (kX0, y0), in an area `more` rows and columns wider on the
  // offshore and the low side (or `more` columns wider on the high side, or
  // on the low side alone, or `more` rows wider on the shoreward side, or
  // on the shoreward and the low side), over the narrow area's cells.
  enum class Beyond { OffshoreAndLow, High, Low, Shoreward, ShorewardAndLow };
  const auto run = [&](double degrees, double direction, float r, double y0, int more,
                       Beyond beyond = Beyond::OffshoreAndLow) {
    const bool shoreward = beyond == Beyond::Shoreward || beyond == Beyond::ShorewardAndLow;
    const int rows = beyond == Beyond::OffshoreAndLow ? more : 0, columns = beyond == Beyond::Shoreward ? 0 : more,
              low = beyond == Beyond::High || beyond == Beyond::Shoreward ? 0 : more;
    Basin b(kCells + (shoreward ? more : rows), kCells + columns, kPitch, kPitch);
    EXPECT_EQ(RunBeforeWallLine(b, degrees, r, kDepth, kX0 + rows * kPitch, y0 + low * kPitch, kPeriod,
                                direction * M_PI / 180.0),
              0);
    std::vector<float> heights(kCells * kCells, -1.0f);
    for (int i = 1; i <= kCells; ++i)
      for (int j = 1; j <= kCells; ++j)
        if (b.s.CELLMASK(i + rows, j + low) == 0) heights[(i - 1) * kCells + j - 1] = b.Ratio(i + rows, j + low);
    return heights;
  };
  // The highest within 1 L of the line's middle, out to 2.2 L before it.
  const auto highest = [&](const std::vector<float>& heights, double degrees, double y0) {
    const double t = degrees * M_PI / 180.0, nx = std::cos(t), ny = std::sin(t);
    float top = 0.0f;
    for (int i = 1; i <= kCells; ++i)
      for (int j = 1; j <= kCells; ++j) {
        const double x = (i - 0.5) * kPitch - kX0, y = (j - 0.5) * kPitch - y0;
        const double s = x * nx + y * ny, along = y * nx - x * ny;
        if (s > -2.2 * length && std::fabs(along) <= length) top = std::max(top, heights[(i - 1) * kCells + j - 1]);
      }
    return top;
  };
  struct Case {
    float r;
    double degrees, direction, y0 = kHigh;
    double above = 0.16;
  };
  // A line at 45° met at 25° (mirrored: -25°, at R 1 and 0.5, the low
  // side's wall faces and the strip's column there alike) within 0.025 of the
  // straight wall at R 1, 0.95 and 0.5 (0.009, 0.006 and -0.001 above it): beyond the
  // line's end at the high (low) side, the side feeds the mirror of the
  // component's own wave, as the line sends it, and its face next to the
  // corner lets out as the wall's face it is (above; open, 0.034, 0.031 and
  // 0.019 above). Within 0.06 is one met at 65° (R 1 and 0.95: 0.023 and
  // 0.020 above it), whose shoreward side's face next to the corner lets out
  // as the wall's face too. Lines at 25°, 32.5°, 35° and 42.5° met 10° either
  // side of their normal within 0.05 (0.017-0.030 above; up to 0.078 while
  // their cells by the shoreward side held other water than their line
  // leaves them: ThatRunOutThroughTheShorewardAndTheFarSideStandAsAStraightWall).
  for (const Case& c : {Case{1.0f, 45.0, 25.0, kHigh, 0.025}, Case{0.95f, 45.0, 25.0, kHigh, 0.025},
                        Case{0.5f, 45.0, 25.0, kHigh, 0.025}, Case{0.5f, -45.0, -25.0, kLow, 0.025},
                        Case{1.0f, 45.0, 65.0, kHigh, 0.06},
                        Case{1.0f, 30.0, 10.0, kHigh, 0.05}, Case{1.0f, 30.0, 50.0, kHigh, 0.05},
                        Case{1.0f, 26.57, 6.57, kHigh, 0.03}, Case{1.0f, -45.0, -25.0, kLow, 0.025},
                        Case{1.0f, -30.0, -10.0, kLow, 0.05},
                        Case{0.95f, 30.0, 10.0, kHigh, 0.08}, Case{0.95f, 45.0, 65.0, kHigh, 0.06}, Case{0.5f, 30.0, 10.0, kHigh, 0.05},
                        Case{0.5f, 26.57, 46.57, kHigh, 0.05}, Case{1.0f, 18.43, 38.43, kHigh, 0.04},
                        Case{1.0f, -18.43, -38.43, kLow, 0.04}, Case{1.0f, 45.0, 0.0, kHigh, 0.03},
                        Case{1.0f, -45.0, 0.0, kLow, 0.03}, Case{0.95f, 45.0, 0.0, kHigh, 0.03},
                        Case{0.5f, 45.0, 0.0, kHigh, 0.02},
                        Case{1.0f, 40.0, 0.0, kHigh, 0.06}, Case{1.0f, 40.0, 0.0, 121.0, 0.05},
                        Case{1.0f, 40.0, 50.0, kHigh, 0.05}, Case{1.0f, 40.0, 30.0, kHigh, 0.05},
                        Case{1.0f, 40.0, 0.0, 123.0, 0.06}, Case{0.5f, 40.0, 0.0, 121.0, 0.10},
                        Case{0.5f, -40.0, 0.0, 59.0, 0.10},
                        Case{0.2f, 40.0, 0.0, 121.0, 0.10}, Case{1.0f, 50.0, 0.0, kHigh, 0.04},
                        Case{0.5f, 50.0, 0.0, kHigh, 0.15}, Case{0.2f, 50.0, 0.0, kHigh, 0.02},
                        Case{1.0f, -50.0, 0.0, kLow, 0.04}, Case{1.0f, 45.0, -5.0, kHigh, 0.03},
                        Case{1.0f, -45.0, 5.0, kLow, 0.03}, Case{1.0f, 45.0, -10.0, kHigh, 0.02},
                        Case{1.0f, 50.0, -10.0, kHigh, 0.05}, Case{1.0f, 25.0, 35.0, kHigh, 0.05},
                        Case{1.0f, 25.0, 15.0, kHigh, 0.05}, Case{1.0f, 32.5, 42.5, kHigh, 0.05},
                        Case{1.0f, 32.5, 22.5, kHigh, 0.05}, Case{1.0f, 35.0, 45.0, kHigh, 0.05},
                        Case{1.0f, 35.0, 25.0, kHigh, 0.05}, Case{1.0f, 42.5, 52.5, kHigh, 0.05},
                        Case{1.0f, 42.5, 32.5, kHigh, 0.05}}) {
    SCOPED_TRACE(::testing::Message() << "R " << c.r << ", the line at " << c.degrees << "° met at " << c.direction
                                      << "° through y " << c.y0);
    const float straight = highest(run(0.0, c.direction - c.degrees, c.r, c.y0, 0), 0.0, c.y0);
    EXPECT_NEAR(straight, 1.0f + c.r, 0.06f);
    EXPECT_LT(highest(run(c.degrees, c.direction, c.r, c.y0, 0), c.degrees, c.y0), straight + c.above);
  }
  // The mirrored 18.4° line met at 20° leaves its reflection across the
  // offshore and the low side: 0.125 off the wider area when that side let it
  // out with the incident wave, 0.060 while the high side fed the strip's
  // incoming wave alone, 0.045 while the shoreward side fed the reflection
  // it read off its corner cell, 0.012 now, while areas 60 and 120 rows and
  // columns wider differ by 0.021 between them. The line itself against areas
  // 60 columns wider on the high side and 60 rows wider on the shoreward
  // side: 0.045 both before, 0.011 and 0.006 now.
  // The line at 45° met at 25° against an area that carries it 60 columns
  // on beyond the high side: 0.130 rms off while the side fed the line's
  // end what its corner read. At 45° met at 65° and 30° met at 50°, against
  // areas that carry it 60 rows on beyond the shoreward side: 0.059 and 0.053
  // while the faces there that the line carried on covers let out as open
  // ones, 0.018 and 0.029 while the side fed the reflection it read off its
  // corner cell, 0.016 and 0.009 now. The 30° line met at 10° against an
  // area 60 columns wider on the high side: 0.088 rms off while the side read
  // the line's end off its last steps alone (3 for 5, 30.96°; the line ends
  // past a notch), 0.037 read off the longest stretch of the run along it
  // (11 for 19, 30.07°).
  // The 45° line met at -10° against the area that carries it
  // 60 rows on beyond the shoreward side, and the 50° line met straight on
  // against one 60 rows and columns wider on the shoreward and the low side:
  // 0.074 and 0.057 while the face next to the corner stayed open (above),
  // 0.042 and 0.028 now.
  struct Wider {
    double degrees, direction, y0, rms = 0.03;
    Beyond beyond = Beyond::OffshoreAndLow;
  };
  for (const Wider& c : {Wider{30.0, 10.0, kHigh}, Wider{45.0, 65.0, kHigh}, Wider{-18.43, -38.43, kLow},
                         Wider{45.0, 25.0, kHigh, 0.03, Beyond::High}, Wider{45.0, -5.0, kHigh, 0.03, Beyond::Low},
                         Wider{45.0, -10.0, kHigh, 0.03, Beyond::Low}, Wider{50.0, -10.0, kHigh, 0.03, Beyond::Low},
                         Wider{45.0, 65.0, kHigh, 0.03, Beyond::Shoreward}, Wider{30.0, 50.0, kHigh, 0.02, Beyond::Shoreward},
                         Wider{18.43, 38.43, kHigh, 0.02, Beyond::High}, Wider{18.43, 38.43, kHigh, 0.02, Beyond::Shoreward},
                         Wider{30.0, 10.0, kHigh, 0.05, Beyond::High}, Wider{45.0, -10.0, kHigh, 0.035, Beyond::Shoreward},
                         Wider{50.0, 0.0, kHigh, 0.025, Beyond::ShorewardAndLow}}) {
    const double degrees = c.degrees, direction = c.direction;
    SCOPED_TRACE(::testing::Message() << "the line at " << degrees << "° met at " << direction << "°, a wider area"
                                      << (c.beyond == Beyond::High        ? " on the high side"
                                          : c.beyond == Beyond::Low       ? " on the low side"
                                          : c.beyond == Beyond::Shoreward ? " on the shoreward side"
                                          : c.beyond == Beyond::ShorewardAndLow ? " on the shoreward and the low side"
                                                                                : ""));
    const std::vector<float> area = run(degrees, direction, 1.0f, c.y0, 0),
                             wider = run(degrees, direction, 1.0f, c.y0, kMore, c.beyond);
    double squares = 0.0;
    int n = 0;
    for (std::size_t k = 0; k < area.size(); ++k)
      if (area[k] >= 0.0f) {
        squares += (area[k] - wider[k]) * (area[k] - wider[k]);
        ++n;
      }
    EXPECT_LT(std::sqrt(squares / n), c.rms);
  }
}

// The sides read a long line as one: the full 50° line met straight on
// through (149.6, 119) m of the area above, carried on 240 rows and columns
// beyond all four of its sides (570 x 570 cells of 2 m), runs 1,485 m from
// the offshore side to the shoreward one, which read it as 50.19° and
// 49.96°: its wall at the shoreward side lay 2.2 cells off the line the
// offshore side read, more than a wall of one line may, the sides took it
// for two lines, fed and let out no reflection of it, and within 1 L of the
// line's middle, out to 2.2 L before it, it stood 2.69 high (2.66-2.76
// through y 117-121, where the placements between stand 2.24-2.26; on 1 m
// cells, 3 cells off, 2.93-3.14, diverging after 80 periods). Allowing for
// what a reading may turn off the line over its length, 2.20 (1 m cells
// 2.06). The straight wall met alike stands 1.995.
TEST(StaircaseWalls, ThatRunLongThroughTwoSidesAreOneLineToThem) {
  using namespace full_line_basin;
  constexpr int kMore = 240;
  const double length = ReferenceWavelength(kDepth, kPeriod), t = 50.0 * M_PI / 180.0;
  const double x0 = kX0 + kMore * kPitch, y0 = kHigh + kMore * kPitch;
  Basin b(kCells + 2 * kMore, kCells + 2 * kMore, kPitch, kPitch);
  ASSERT_EQ(RunBeforeWallLine(b, 50.0, 1.0f, kDepth, x0, y0, kPeriod, 0.0), 0);
  float top = 0.0f;
  for (int i = 1; i <= b.s.NX; ++i)
    for (int j = 1; j <= b.s.NY; ++j) {
      const double x = (i - 0.5) * kPitch - x0, y = (j - 0.5) * kPitch - y0;
      const double s = x * std::cos(t) + y * std::sin(t), along = y * std::cos(t) - x * std::sin(t);
      if (b.s.CELLMASK(i, j) == 0 && s > -2.2 * length && std::fabs(along) <= length) top = std::max(top, b.Ratio(i, j));
    }
  EXPECT_LT(top, 2.3f);
}

// A full wall line that runs out through the offshore side, the side the wave
// comes in across: beyond it the line runs on, and its reflection comes in
// across that side beside the incident wave, as it does from beyond a
// lateral side the line runs out through. The area of the lines above
// (flat 7 m, T 7 s, cells of 2 m) 60 columns wider on the high side (90 x 150
// cells), where the 50° line met straight on through (149.6, 119) m meets
// the offshore side at y 244 m, or mirrored (60 columns wider on the low
// side, the line through (149.6, 181) m); against an area that many rows
// wider on the offshore side as well (60, or 120 for the 60° line), where
// the line runs out through the lateral side instead. The offshore side,
// fed only a lateral side's end of the line, fed no reflection: within 1 L
// before the line the 50° line stood 2.49 high (the carried-on area 2.08),
// the areas 0.347 rms apart (mirrored 2.52, 0.356), the 60° line 2.52 (2.04)
// and 0.447, met at 10° 2.43 (2.07) and 0.378, the 50° line of R 0.5 2.00
// (1.67) and 0.170. Fed the reflection of the line's end at the offshore
// side: 2.07 and 0.032 (mirrored alike), 2.15 and 0.043, 2.14 and 0.051,
// 1.65 and 0.037. Met at -10° the wave comes in across the high side as
// well, which holds no water: the sides read no wave number along them,
// took the wave as square to them and the line's reflection as running at
// 280°, not 290°, and the low side, whose strip carried nothing, let the
// whole incident wave out. The line stood 3.00 high (the carried-on area
// 2.05), 0.394 rms off (mirrored 2.99 and 0.384); reading the low side's
// wave number and fed the offshore side's wave run on, 2.045 and 0.040
// (mirrored alike), the reflection fitted 0.996 of the incident wave (the
// carried-on area 1.014). Met at 10°, the wave leaving across the side beyond
// the line: 2.12 (2.03) and 0.052, R 0.5 1.54 (1.52) and 0.014. (R 0.5 met
// at -10°, 60° off the line's normal, reflects 0.66 of the wave in both
// areas, not 0.5, and stands 1.90 and 1.87.)
TEST(StaircaseWalls, ThatRunOutThroughTheOffshoreSideStandAsInAnAreaThatCarriesThemOn) {
  using namespace full_line_basin;
  constexpr int kWider = 60;
  const double length = ReferenceWavelength(kDepth, kPeriod);
  struct Case {
    float r;
    double degrees, direction;
    int offshore;
  };
  for (const Case& c : {Case{1.0f, 50.0, 0.0, 60}, Case{1.0f, -50.0, 0.0, 60}, Case{1.0f, 60.0, 0.0, 120},
                        Case{1.0f, 60.0, 10.0, 120}, Case{0.5f, 50.0, 0.0, 60}, Case{1.0f, 50.0, -10.0, 60},
                        Case{1.0f, -50.0, 10.0, 60}, Case{1.0f, 50.0, 10.0, 60}, Case{0.5f, 50.0, 10.0, 60}}) {
    SCOPED_TRACE(::testing::Message() << "R " << c.r << ", the line at " << c.degrees << "° met at " << c.direction
                                      << "°");
    const bool low = c.degrees < 0.0;
    const double y0 = low ? kLow + kWider * kPitch : kHigh, t = c.degrees * M_PI / 180.0;
    // The heights over the area `rows` rows out from the offshore side of
    // the one that carries the line on, and the highest within 1 L before
    // the line.
    const auto run = [&](int rows) {
      Basin b(kCells + rows, kCells + kWider, kPitch, kPitch);
      EXPECT_EQ(
          RunBeforeWallLine(b, c.degrees, c.r, kDepth, kX0 + rows * kPitch, y0, kPeriod, c.direction * M_PI / 180.0),
          0);
      std::vector<float> heights;
      float top = 0.0f;
      for (int i = 1; i <= kCells; ++i)
        for (int j = 1; j <= kCells + kWider; ++j) {
          const bool water = b.s.CELLMASK(i + rows, j) == 0;
          heights.push_back(water ? b.Ratio(i + rows, j) : -1.0f);
          const double s = ((i - 0.5) * kPitch - kX0) * std::cos(t) + ((j - 0.5) * kPitch - y0) * std::sin(t);
          if (water && s > -length) top = std::max(top, heights.back());
        }
      return std::pair{heights, top};
    };
    const auto [area, top] = run(0);
    const auto [carried, carriedTop] = run(c.offshore);
    double squares = 0.0;
    int n = 0;
    for (std::size_t k = 0; k < area.size(); ++k)
      if (area[k] >= 0.0f && carried[k] >= 0.0f) {
        squares += (area[k] - carried[k]) * (area[k] - carried[k]);
        ++n;
      }
    EXPECT_NEAR(carriedTop, 1.0f + c.r, 0.2f);
    EXPECT_LT(top, carriedTop + 0.15f);
    EXPECT_LT(std::sqrt(squares / n), 0.06);
  }
}

// A full wall line that runs out through the lateral side the wave comes in
// across, its reflection coming in across that side as well (flat 7 m, T 7 s,
// 90 x 90 cells of 2 m, the line through (149.6, 119) m, or mirrored through
// (149.6, 61) m). Beyond the side the line runs on and sends back the whole
// wave: the incident wave and the reflection fitted over the water within
// 1 L of the line's middle, out to 2.2 L before it, stand in the ratio R. The
// side took the strip's whole sea, the two standing along the strip's
// normal, as one wave at the incident wave's number along the side, and the
// reflection fitted 0.67-0.74 of the incident wave at R 1 (0.44-0.52 over the
// whole area), 0.37 at R 0.5; taken apart, each at its own wave number,
// 1.00-1.06 (0.85-0.99) and 0.51.
TEST(StaircaseWalls, ThatRunOutThroughTheSideTheWaveComesInAcrossSendTheWholeWaveBack) {
  using namespace full_line_basin;
  const double length = ReferenceWavelength(kDepth, kPeriod);
  struct Case {
    float r;
    double degrees, direction, y0;
  };
  for (const Case& c : {Case{1.0f, 45.0, -5.0, kHigh}, Case{1.0f, 45.0, -10.0, kHigh}, Case{1.0f, 50.0, -10.0, kHigh},
                        Case{1.0f, -45.0, 5.0, kLow}, Case{0.5f, 45.0, -5.0, kHigh}}) {
    SCOPED_TRACE(::testing::Message() << "R " << c.r << ", the line at " << c.degrees << "° met at " << c.direction << "°");
    const double phi = c.degrees * M_PI / 180.0, theta = c.direction * M_PI / 180.0;
    const double nx = std::cos(phi), ny = std::sin(phi);
    Basin b(kCells, kCells, kPitch, kPitch);
    ASSERT_EQ(RunBeforeWallLine(b, c.degrees, c.r, kDepth, kX0, c.y0, kPeriod, theta), 0);
    std::vector<WallPoint> points;
    for (int i = 1; i <= kCells; ++i)
      for (int j = 1; j <= kCells; ++j) {
        if (b.s.CELLMASK(i, j) != 0) continue;
        const double x = (i - 0.5) * kPitch - kX0, y = (j - 0.5) * kPitch - c.y0;
        const double s = x * nx + y * ny, along = y * nx - x * ny;
        if (s > -kPitch || s < -2.2 * length || std::fabs(along) > length) continue;
        points.push_back({s, along, std::conj(std::complex<double>(b.s.ETASIN(i, j), b.s.ETACOS(i, j))) / (0.5 * b.s.HCOMP)});
      }
    // Directions from the line's normal: the incident wave and the wall's reflection.
    const std::array<double, 2> waves = FitPlaneWaves<2>(points, length, {theta - phi, M_PI - (theta - phi)});
    EXPECT_NEAR(waves[1] / waves[0], c.r, 0.1);
  }
}

// A staircase on the grid's diagonal met obliquely: a wall line whose normal
// runs at φ to the grid sends a wave at θ back at 2φ + 180° - θ, which
// leaves across the offshore side at |2φ - θ| to its normal, not at θ as the
// incident wave comes in. Letting it out at the incident wave's crossing,
// the side sent back (cos β - cos α)/(cos β + cos α) of it (R 1: 0.17 / 0.36
// / 0.55 at 10 / 20 / 30° to the line's normal; R 0.4: 0.18 / 0.37 / 0.52),
// which met the wall again, and an R 1 staircase's highest rose to
// 2.6 / 3.3 / 4.0. The waves before the line are fitted over the water
// 10 cells or more in from the sides: the incident one, the wall's
// reflection, the offshore side's reflection of that (at 2φ - θ) and the
// wall's of it. Flat 8.5 m, T 8 s (L 67 m, 13.5 cells of 5 m), 64 steps,
// 40 periods, 120 × 120 cells, the line through the middle.
TEST(StaircaseWalls, WhatTheyReflectObliquelyLeavesThroughTheOffshoreSide) {
  constexpr int kCells = 120, kMargin = 10;
  constexpr double kPitch = 5.0, kDepth = 8.5, kPeriod = 8.0, kLine = 45.0;
  const double length = ReferenceWavelength(kDepth, kPeriod);
  const double x0 = (kCells / 2 + 0.3) * kPitch, y0 = kCells / 2 * kPitch, phi = kLine * M_PI / 180.0;
  const double nx = std::cos(phi), ny = std::sin(phi);
  for (const float r : {1.0f, 0.4f})
    for (const double incidence : {10.0, 20.0, 30.0}) {
      SCOPED_TRACE(::testing::Message() << "R " << r << " at " << incidence << "°");
      const double theta = phi + incidence * M_PI / 180.0;
      Basin b(kCells, kCells, kPitch, kPitch);
      ASSERT_EQ(RunBeforeWallLine(b, kLine, r, kDepth, x0, y0, kPeriod, theta), 0);
      std::vector<WallPoint> points;
      for (int i = 1 + kMargin; i <= kCells - kMargin; ++i)
        for (int j = 1 + kMargin; j <= kCells - kMargin; ++j) {
          if (b.s.CELLMASK(i, j) != 0) continue;
          const double x = (i - 0.5) * kPitch - x0, y = (j - 0.5) * kPitch - y0;
          const double s = x * nx + y * ny;
          if (s > -3.0 * kPitch) continue;
          // A wave a·sin(k·x + P - ωt) has the parts (cos, sin)
          // a·(sin(k·x + P), -cos(k·x + P)): the conjugate of (sin, cos) is
          // -a·e^(i(k·x + P)).
          points.push_back(
              {s, y * nx - x * ny, std::conj(std::complex<double>(b.s.ETASIN(i, j), b.s.ETACOS(i, j))) / (0.5 * b.s.HCOMP)});
        }
      // Directions from +x: the incident wave, the wall's reflection, the
      // offshore side's of that and the wall's of the side's.
      const double reflected = 2.0 * phi + M_PI - theta, side = M_PI - reflected, again = 2.0 * phi + M_PI - side;
      const std::array<double, 4> waves =
          FitPlaneWaves<4>(points, length, {theta - phi, reflected - phi, side - phi, again - phi});
      EXPECT_NEAR(waves[1] / waves[0], r, 0.05);
      EXPECT_LT(waves[2], 0.05 * waves[1]);
    }
}

// A step reads the line's crossing over the line's cells about it, those
// that read the line as it does, and a wall face the line is carried on to
// beyond a side reads it so too, though the side reads the line over a
// longer reach. Two readings of one line a rounding apart are still one line:
// the cell's own reading against the line its face is given, and a
// neighbour's against the cell's, each here nudged by the float's last bit.
// A 40° line of R 0.5 on cells of 2 by 2.5 m (flat 7 m, T 7 s); the wave's
// energy crosses the line inward at a neighbour on it and leaves, half as
// strongly, at the cell itself (the level stands at the two alone): summed,
// it comes in, and the cell's wall lets out its share of the line's
// crossing; matched bit for bit, the cell read its own alone, the energy
// leaving, and its wall let out nothing.
TEST(StaircaseWalls, StepsReadTheirLineWithNeighboursWhoseReadingsRoundApart) {
  constexpr int kCells = 90;
  constexpr double kDegrees = 40.0;
  Basin b(kCells, kCells, 2.0f, 2.5f);
  DrawWallLine(b, kDegrees, -50.0f, 7.0f, 149.6, 125.0);
  SolverState& s = b.s;
  s.HCOMP = 0.01f;
  s.DIRCOMP = 0.0f;
  ASSERT_EQ(b.SetUp(7.0f, 64), 0);
  ListWalls(s);
  s.IREPEAT = 2;
  const double t = kDegrees * M_PI / 180.0;
  for (int i = 1; i <= kCells + 1; ++i)
    for (int j = 1; j <= kCells + 1; ++j) {
      s.QXSIN(i, j) = static_cast<float>(std::cos(t));
      s.QYSIN(i, j) = static_cast<float>(std::sin(t));
    }
  s.ETASIN.Fill(0.0f);
  const auto nudged = [](WallLine line) {
    line.x = std::nextafter(line.x, 2.0f);
    return line;
  };
  const auto inside = [&](const SolverState::WallCell& w) { return w.i > 1 && w.i < kCells && w.j > 1 && w.j < kCells; };
  int pairs = 0;
  for (SolverState::WallCell& u : s.WALLCELLS)
    for (SolverState::WallCell& v : s.WALLCELLS) {
      const bool near = std::abs(u.i - v.i) <= 1 && std::abs(u.j - v.j) <= 1 && &u != &v;
      const bool same = u.line.steps && v.line.steps && u.line.x == v.line.x && u.line.y == v.line.y;
      if (!near || !same || !inside(u) || !inside(v)) continue;
      s.ETASIN(v.i, v.j) = 1.0f;
      s.ETASIN(u.i, u.j) = -0.5f;
      for (const bool neighbour : {false, true}) {
        SCOPED_TRACE(::testing::Message() << "cell (" << u.i << ", " << u.j << "), its neighbour (" << v.i << ", " << v.j
                                          << "), " << (neighbour ? "the neighbour's" : "the face's") << " reading nudged");
        const WallLine own = v.line, line = neighbour ? u.line : nudged(u.line);
        if (neighbour) v.line = nudged(v.line);
        const bool xHigh = s.XFACEMASK(u.i + 1, u.j) != 0, yHigh = s.YFACEMASK(u.i, u.j + 1) != 0;
        const ReflectionTerms terms = xHigh || s.XFACEMASK(u.i, u.j) != 0 ? XWallTerms(s, u.i, u.j, line, xHigh ? 2 : 1)
                                                                        : YWallTerms(s, u.i, u.j, line, yHigh ? 2 : 1);
        v.line = own;
        EXPECT_FALSE(terms.closed);
        EXPECT_NE(terms.gain, 0.0f);
      }
      s.ETASIN(v.i, v.j) = 0.0f;
      s.ETASIN(u.i, u.j) = 0.0f;
      ++pairs;
    }
  EXPECT_GT(pairs, 10);
}

// A breakwater in open water and its mirror across the basin's middle column
// (j to n + 1 - j), met straight on: the field must mirror too. A staircase's
// line is read from the run of its steps, and for a cell whose own faces are
// fewer than the steps' period several stretches about them repeat; the
// reading grew the one ahead of them along the edge (the water on its left),
// which on the mirror is the one behind, so a third of a 30° breakwater's
// step cells read a square wall or a 45° line one way and the staircase's
// 29.7° the other. Flat 10 m, T 8 s (L 75 m, 30 cells of 2.5 m), 64 steps,
// 10 periods, 64 × 64 cells; the breakwater 60 m long and 5 m thick about
// the basin's middle, its normal at `turn` from x. Off by 0.006 rms and
// 0.03 at worst at R 0.4 and 30°; a grid and its mirror round alike, and
// their fields match bit for bit.
//
// Met obliquely, the wave at θ and on the mirror at -θ, the two start a
// part of a period apart (the incident phase runs from the low side), and
// what differs from the start fades: after 40 periods the fields must
// mirror. Each step of a staircase read the line's crossing off its own
// water faces, which turn the flux along the line round the step, so that
// a step that let nothing out read the energy leaving and kept letting
// nothing out: which steps of the lee of a breakwater of R 0.4 at 30° let
// out the first periods chose, and met at 20° the field stood 0.0081 rms
// and 0.055 at worst off its mirror's (at -20° 0.0002 and 0.003, at 10°
// 0.0017 and 0.013). Read over the steps about each, 0.0001 rms and 0.0005
// at worst at each of the three.
TEST(StaircaseWalls, AMirroredBreakwaterMirrorsItsLinesAndItsField) {
  constexpr int kCells = 64;
  constexpr float kPitch = 2.5f;
  struct Run {
    std::vector<float> ratio;
    std::vector<SolverState::WallCell> walls;
  };
  const auto run = [&](double turn, float wall, bool mirror, double direction = 0.0, int periods = 10) {
    Basin b(kCells, kCells, kPitch, kPitch);
    const double c = std::cos(turn * M_PI / 180.0), s = std::sin(turn * M_PI / 180.0), middle = kCells * kPitch / 2.0;
    for (int i = 1; i <= kCells; ++i)
      for (int j = 1; j <= kCells; ++j) {
        const double x = (i - 0.5) * kPitch - middle, y = (j - 0.5) * kPitch - middle;
        const bool in = std::fabs(x * c + y * s) <= 2.5 && std::fabs(y * c - x * s) <= 30.0;
        b.Node(i, mirror ? kCells + 1 - j : j) = in ? wall : 10.0f;
      }
    const double towards = (mirror ? -direction : direction) * M_PI / 180.0;
    EXPECT_EQ(b.Run({.period = 8.0f,
                     .height = 0.01f,
                     .direction = static_cast<float>(towards),
                     .stepsPerPeriod = 64,
                     .repetitions = periods}),
              0);
    Run out{std::vector<float>(kCells * kCells, -1.0f), b.s.WALLCELLS};
    for (int i = 1; i <= kCells; ++i)
      for (int j = 1; j <= kCells; ++j)
        if (b.s.CELLMASK(i, j) == 0) out.ratio[static_cast<std::size_t>((i - 1) * kCells + (mirror ? kCells - j : j - 1))] = b.Ratio(i, j);
    return out;
  };
  for (const double turn : {30.0, 45.0})
    for (const float wall : {-0.0f, -40.0f, -95.0f}) {
      SCOPED_TRACE(::testing::Message() << "breakwater at " << turn << "°, code " << wall);
      const Run a = run(turn, wall, false), m = run(turn, wall, true);
      // Each wall cell's line: the mirror's, y turned.
      std::map<std::pair<int, int>, WallLine> mirrored;
      for (const SolverState::WallCell& w : m.walls) mirrored[{w.i, kCells + 1 - w.j}] = w.line;
      ASSERT_EQ(mirrored.size(), a.walls.size());
      int steps = 0;
      for (const SolverState::WallCell& w : a.walls) {
        const WallLine& o = mirrored.at({w.i, w.j});
        EXPECT_TRUE(o.x == w.line.x && o.y == -w.line.y && o.steps == w.line.steps)
            << "cell (" << w.i << ", " << w.j << "): (" << w.line.x << ", " << w.line.y << ") against the mirror's ("
            << o.x << ", " << -o.y << ")";
        steps += w.line.steps;
      }
      EXPECT_GT(steps, static_cast<int>(a.walls.size()) / 2);
      float worst = 0.0f;
      for (std::size_t k = 0; k < a.ratio.size(); ++k) {
        ASSERT_EQ(a.ratio[k] < 0.0f, m.ratio[k] < 0.0f);
        worst = std::max(worst, std::fabs(a.ratio[k] - m.ratio[k]));
      }
      EXPECT_EQ(worst, 0.0f);
    }
  for (const double direction : {20.0, -20.0, 10.0}) {
    SCOPED_TRACE(::testing::Message() << "breakwater at 30°, code -40, met at " << direction << "°");
    const Run a = run(30.0, -40.0f, false, direction, 40), m = run(30.0, -40.0f, true, direction, 40);
    double squares = 0.0, worst = 0.0;
    int cells = 0;
    for (std::size_t k = 0; k < a.ratio.size(); ++k) {
      ASSERT_EQ(a.ratio[k] < 0.0f, m.ratio[k] < 0.0f);
      if (a.ratio[k] < 0.0f) continue;
      const double off = a.ratio[k] - m.ratio[k];
      squares += off * off;
      worst = std::max(worst, std::fabs(off));
      ++cells;
    }
    EXPECT_LT(std::sqrt(squares / cells), 0.0005);
    EXPECT_LT(worst, 0.002);
  }
}

}  // namespace
}  // namespace brel::solver
