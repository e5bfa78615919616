// Breakwaters drawn as staircases that run out through a lateral side, alone
// and two to a side, met by a wave that leaves across that side: run long,
// their areas must end normally and their highest must not grow once the
// sea stands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/ui.h"
#include "solver/core/timestep.h"
#include "solver/tests/physics_basin.h"
#include "solver/tests/test_support.h"

namespace brel::solver {
namespace {

using testing::Basin;

// A full breakwater 8 m thick whose seaward face lies on the line at
// `degrees` to the grid's y axis (its normal at that angle from +x) through
// the side's point (x0, y0) m, reaching `reach` m into the area along it.
struct Breakwater {
  double degrees, x0, y0, reach;
};

// Flat 7 m on 90 x 90 cells of 2 m, or a bed falling from 10 m on the
// offshore side to 3 m on the shoreward one, the breakwaters' cells that touch
// the water walls of R 1 and land behind them.
void DrawBreakwaters(Basin& b, const std::vector<Breakwater>& breakwaters, bool sloping) {
  constexpr double kThick = 8.0;
  const double dx = b.s.CALSPACING1, dy = b.s.CALSPACING2, length = b.s.CALROWS * dx;
  const int rows = b.s.CALROWS, columns = b.s.CALCOLUMNS;
  const auto inside = [&](int i, int j) {
    return std::any_of(breakwaters.begin(), breakwaters.end(), [&](const Breakwater& w) {
      const double t = w.degrees * M_PI / 180.0, x = (i - 0.5) * dx - w.x0, y = (j - 0.5) * dy - w.y0;
      const double across = x * std::cos(t) + y * std::sin(t), along = y * std::cos(t) - x * std::sin(t);
      // Along the line into the area the breakwater's own side of the root.
      const double inward = w.y0 > 0.0 ? -along : along;
      return across > 0.0 && across <= kThick && inward <= w.reach;
    });
  };
  // Beyond the grid counts as breakwater: a wall faces only the area's water.
  const auto solid = [&](int i, int j) { return i < 1 || i > rows || j < 1 || j > columns || inside(i, j); };
  for (int i = 1; i <= rows; ++i)
    for (int j = 1; j <= columns; ++j) {
      const bool touches = !solid(i - 1, j) || !solid(i + 1, j) || !solid(i, j - 1) || !solid(i, j + 1);
      const double depth = sloping ? 10.0 - 7.0 * (i - 0.5) * dx / length : 7.0;
      b.Node(i, j) = !inside(i, j) ? static_cast<float>(depth) : touches ? -99.0f : -9999.0f;
    }
}

// What a run leaves: whether it ended normally, and per period the highest
// ratio over the water.
struct Course {
  bool normal = false;
  std::vector<float> highest;
};
Course* recording = nullptr;
void RecordedComponent(SolverState& s) {
  RunComponentLoop(s, s.HCOMP, [&s] {
    float highest = 0.0f;
    for (int i = 1; i <= s.NX; ++i)
      for (int j = 1; j <= s.NY; ++j)
        if (s.CELLMASK(i, j) == 0) highest = std::max(highest, 2.0f * s.AMP(i, j) / s.HCOMP);
    recording->highest.push_back(highest);
  });
}

// A full breakwater at 50° out through the high side of a flat area met at
// 15° (T 7 s, L 52 m, 64 steps), whose wave leaves across that side, stood
// 2.236 high for 80 periods, then a mode two cells long grew along its lee
// face and the run diverged within five more: the side passed on the flux of
// the face one cell inward in the pocket between that face and the side,
// where the staircase's corners shape it and no wave crossing the side
// carries it. Two breakwaters, at 30° and 50°, diverged alike met at 15° and
// 30°, on a sloping bed as on a flat one, and one at -40° out through the low
// side met at -15° within 50 periods. The pocket's side faces now let out
// their surface, and the areas stand 2.24-2.56. A sea standing before a full
// wall is twice the incident wave; met obliquely by a staircase and in the
// corners where the breakwaters meet the side, up to a quarter more (2.5),
// and on the slope, shoaling from 10 to 3 m, a tenth more again (2.7).
TEST(BreakwatersThroughALateralSide, AreSteadyOverLongRunsWithTheWaveLeavingAcrossIt) {
  constexpr int kCells = 90, kPeriods = 150;
  constexpr double kPitch = 2.0, kWidth = kCells * kPitch;
  const Breakwater at50{50.0, 0.62 * kWidth, kWidth, 0.40 * kWidth}, at30{30.0, 0.25 * kWidth, kWidth, 0.45 * kWidth};
  const Breakwater lowAt40{-40.0, 0.35 * kWidth, 0.0, 0.45 * kWidth};
  struct Case {
    std::vector<Breakwater> breakwaters;
    double direction;
    bool sloping;
  };
  const Case cases[] = {
      {{at50}, 15.0, false},       {{lowAt40}, -15.0, false},       {{at30, at50}, 15.0, false},
      {{at30, at50}, 30.0, false}, {{at30, at50}, 15.0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.breakwaters.size() << " breakwater(s), the first at "
                                      << c.breakwaters.front().degrees << "°, met at " << c.direction << "°"
                                      << (c.sloping ? ", sloping bed" : ""));
    Basin b(kCells, kCells, static_cast<float>(kPitch), static_cast<float>(kPitch));
    DrawBreakwaters(b, c.breakwaters, c.sloping);
    Course course;
    recording = &course;
    ScriptedUi ui;
    ASSERT_EQ(b.Run({.period = 7.0f,
                     .height = 0.01f,
                     .direction = static_cast<float>(c.direction * M_PI / 180.0),
                     .stepsPerPeriod = 64,
                     .repetitions = kPeriods},
                    RecordedComponent),
              0);
    EXPECT_TRUE(ui.messages().empty());
    ASSERT_EQ(course.highest.size(), static_cast<std::size_t>(kPeriods));
    const auto top = [&](int from, int to) {
      return *std::max_element(course.highest.begin() + from, course.highest.begin() + to);
    };
    EXPECT_LE(top(kPeriods - 10, kPeriods), top(40, 60) + 0.01f) << "not growing";
    EXPECT_LT(top(kPeriods - 10, kPeriods), c.sloping ? 2.7f : 2.5f);
  }
}

}  // namespace
}  // namespace brel::solver
