// Coefficient set-up: the dispersion relation, the time-step check, and what
// the set-up makes of a small coded grid.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/ui.h"
#include "solver/core/setup.h"
#include "solver/tests/physics_basin.h"

namespace brel::solver {
namespace {

using testing::Basin;
using testing::ReferenceWavelength;

constexpr float kG = 9.8f, kPi = 3.141593f;

TEST(Dispersion, WavelengthsAgreeWithTheLinearTheory) {
  struct Case {
    float depth, period;
  };
  // Shallow, intermediate and deep water (the last two take the deep-water shortcut).
  const Case cases[] = {{0.5f, 8.0f}, {3.0f, 6.0f}, {10.0f, 10.0f}, {50.0f, 12.0f}, {200.0f, 5.0f}, {60.0f, 4.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "h = " << c.depth << ", T = " << c.period);
    const Dispersion d = SolveDispersion(c.depth, c.period, kG, kPi);
    ASSERT_TRUE(d.solved);
    EXPECT_NEAR(d.wavelength, ReferenceWavelength(c.depth, c.period), 1e-4 * d.wavelength);
    EXPECT_NEAR(d.kh, 2.0 * M_PI * c.depth / d.wavelength, 1e-4 * d.kh);
  }
  EXPECT_NEAR(SolveDispersion(10.0f, 10.0f, kG, kPi).wavelength, 92.32f, 0.005f);
}

TEST(Dispersion, DeepWaterTakesTheDeepWaterWavelength) {
  // x0 = (h/g)(2π/T)² = 32.2: kh = x0 without iterating, L = gT²/2π.
  const Dispersion d = SolveDispersion(200.0f, 5.0f, kG, kPi);
  ASSERT_TRUE(d.solved);
  EXPECT_FLOAT_EQ(d.kh, (200.0f / kG) * (2.0f * kPi / 5.0f) * (2.0f * kPi / 5.0f));
  EXPECT_FLOAT_EQ(d.wavelength, kG * 25.0f / (2.0f * kPi));
}

// Depth 0 used to start Newton's method at 0/0 and never end.
TEST(Dispersion, RefusesDepthsWithoutWater) {
  for (const float depth : {0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity()}) {
    SCOPED_TRACE(depth);
    EXPECT_FALSE(SolveDispersion(depth, 8.0f, kG, kPi).solved);
  }
  ScriptedUi ui;
  SolverState s;
  s.TCOMP = 8.0f;
  s.DISPDEPTH = 0.0f;
  std::int32_t errflag = 0;
  SOLVEDISPERSION(s, errflag);
  EXPECT_EQ(errflag, 1);
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages()[0].text, "分散関係式がうまく解けません！");
  EXPECT_EQ(ui.messages()[0].caption, "Error");
  EXPECT_EQ(ui.messages()[0].icon, MsgIcon::Error);
}

TEST(TimeStepCheck, TheLimitPassesAndOneUlpAboveFails) {
  const float dx = 5.0f, cmax = 9.3f;
  const float limit = (dx / 1.4142135f) / cmax;
  EXPECT_EQ(TimeStepViolation(limit, dx, dx, cmax), 0);
  EXPECT_EQ(TimeStepViolation(std::nextafter(limit, 1.0f), dx, dx, cmax), 1);
  // With x satisfied, y is checked with its own spacing.
  EXPECT_EQ(TimeStepViolation(limit, 2.0f * dx, dx * 0.5f, cmax), 2);
}

// Through the set-up: the spacing that puts the limit exactly on Δt = 0.25 s
// passes; the next smaller one refuses with the x message.
TEST(TimeStepCheck, SetUpPassesTheExactLimit) {
  const int steps = 32;
  const float dt = 8.0f / static_cast<float>(steps);
  const float cmax = SolveDispersion(10.0f, 8.0f, kG, kPi).wavelength / 8.0f;
  auto limit = [&](float spacing) { return (spacing / 1.4142135f) / cmax; };
  float exact = dt * 1.4142135f * cmax;
  for (int k = 0; k < 400; ++k) exact = std::nextafter(exact, 0.0f);
  for (int k = 0; k < 800 && limit(exact) != dt; ++k) exact = std::nextafter(exact, 100.0f);
  ASSERT_EQ(limit(exact), dt) << "no spacing puts the limit on Δt";
  float below = std::nextafter(exact, 0.0f);
  while (limit(below) == dt) below = std::nextafter(below, 0.0f);
  struct Case {
    float spacing;
    int errflag;
    std::size_t messages;
  };
  for (const Case& c : {Case{exact, 0, 0}, Case{below, 1, 1}}) {
    SCOPED_TRACE(c.spacing);
    ScriptedUi ui;
    Basin b(3, 3, c.spacing, c.spacing);
    b.Fill(10.0f);
    EXPECT_EQ(b.SetUp(8.0f, steps), c.errflag);
    ASSERT_EQ(ui.messages().size(), c.messages);
    if (c.messages > 0) {
      EXPECT_EQ(ui.messages()[0].text, "ΔtがＸ方向の格子間隔を満足していません.");
    }
  }
}

TEST(TimeStepCheck, SetUpRefusesAStepTooLongForTheGrid) {
  struct Case {
    float dx, dy;
    const char* message;
  };
  const Case cases[] = {{2.0f, 50.0f, "ΔtがＸ方向の格子間隔を満足していません."},
                        {50.0f, 2.0f, "ΔtがＹ方向の格子間隔を満足していません."}};
  for (const Case& c : cases) {
    ScriptedUi ui;
    Basin b(4, 4, c.dx, c.dy);
    b.Fill(10.0f);
    EXPECT_EQ(b.SetUp(8.0f, 4), 1);  // Δt = 2 s, far above 2 m / (√2 · 9 m/s)
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, c.message);
    EXPECT_EQ(b.s.CELLMASK(1, 1), 0) << "nothing past the check is set up";
  }
}

TEST(SetUp, AGridWithoutWaterIsRefusedWithTheDispersionMessage) {
  ScriptedUi ui;
  Basin b(3, 3, 5.0f, 5.0f);
  b.Fill(-9999.0f);
  EXPECT_EQ(b.SetUp(8.0f, 40), 1);
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages()[0].text, "分散関係式がうまく解けません！");
}

// The wave fields of one period are shared by its directions, and the bed
// slopes by every component: a set-up after another gives, bit for bit, what
// a set-up in a fresh state gives, whatever changed in between, also after a
// set-up of another grid in the same state (as an oblique pre-run's strip).
TEST(SetUp, ASecondSetUpGivesWhatAFreshOneGives) {
  struct Case {
    const char* name;
    float period;
    void (*change)(Basin&);
    void (*between)(Basin&) = nullptr;  // on the state set up twice only
  };
  const Case cases[] = {
      {"nothing", 8.0f, [](Basin&) {}},
      {"the period", 9.0f, [](Basin&) {}},
      {"a node deeper", 8.0f, [](Basin& b) { b.Node(3, 4) = 9.25f; }},
      {"a node now land", 8.0f, [](Basin& b) { b.Node(2, 2) = -9999.0f; }},
      {"the grid spacing", 8.0f, [](Basin& b) { b.s.CALSPACING1 = 12.0f; }},
      {"a narrower grid in between", 8.0f, [](Basin&) {},
       [](Basin& b) {
         b.s.CALCOLUMNS = 3;
         b.Node(1, 2) = 3.5f;
         EXPECT_EQ(b.SetUp(8.0f, 40), 0);
         b.s.CALCOLUMNS = 5;
         b.Node(1, 2) = 10.5f;
       }},
  };
  auto slope = [](Basin& b) {
    for (int i = 1; i <= 6; ++i)
      for (int j = 1; j <= 5; ++j) b.Node(i, j) = 12.0f - 1.5f * static_cast<float>(i);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Basin again(6, 5, 10.0f, 10.0f), fresh(6, 5, 10.0f, 10.0f);
    slope(again);
    slope(fresh);
    ASSERT_EQ(again.SetUp(8.0f, 40), 0);
    if (c.between != nullptr) c.between(again);
    c.change(again);
    c.change(fresh);
    ASSERT_EQ(again.SetUp(c.period, 40), 0);
    ASSERT_EQ(fresh.SetUp(c.period, 40), 0);
    const SolverState &a = again.s, &f = fresh.s;
    struct Field {
      const FloatArray SolverState::*array;
      int i0, i1, j0, j1;  // cells 0..7 by 0..6, x faces 1..7 by 1..5, y faces 1..6 by 1..6
    };
    const Field fields[] = {{&SolverState::WAVELEN, 0, 7, 0, 6},  {&SolverState::NCELL, 0, 7, 0, 6},
                            {&SolverState::WAVELENX, 1, 7, 1, 5}, {&SolverState::NXFACE, 1, 7, 1, 5},
                            {&SolverState::CXFACE, 1, 7, 1, 5},   {&SolverState::WAVELENY, 1, 6, 1, 6},
                            {&SolverState::NYFACE, 1, 6, 1, 6},   {&SolverState::CYFACE, 1, 6, 1, 6},
                            {&SolverState::SLOPEX, 0, 7, 0, 6},   {&SolverState::SLOPEY, 0, 7, 0, 6}};
    for (const Field& field : fields)
      for (int i = field.i0; i <= field.i1; ++i)
        for (int j = field.j0; j <= field.j1; ++j)
          ASSERT_EQ(std::bit_cast<std::uint32_t>((a.*field.array)(i, j)),
                    std::bit_cast<std::uint32_t>((f.*field.array)(i, j)))
              << &field - fields << ": " << i << "," << j;
  }
}

// Each level is solved once per period and kept by its bits: on a grid with
// more levels than the memo first makes room for, every point still takes
// the solution of its own level, in the set-up that solves it and in the
// next one that takes it from the memo.
TEST(SetUp, EveryPointTakesTheSolutionOfItsOwnLevel) {
  Basin b(40, 40, 10.0f, 10.0f);
  for (int i = 1; i <= 40; ++i)
    for (int j = 1; j <= 40; ++j) b.Node(i, j) = 2.0f + 0.0137f * static_cast<float>(i * 40 + j);
  for (const char* pass : {"solved", "kept"}) {
    SCOPED_TRACE(pass);
    ASSERT_EQ(b.SetUp(8.0f, 40), 0);
    const SolverState& s = b.s;
    auto expect = [&](float level, float length) {
      ASSERT_EQ(std::bit_cast<std::uint32_t>(length),
                std::bit_cast<std::uint32_t>(SolveDispersion(-level, 8.0f, s.G, s.PI).wavelength))
          << level;
    };
    for (int i = 1; i <= 40; ++i)
      for (int j = 1; j <= 40; ++j) {
        expect(s.ZCELL(i, j), s.WAVELEN(i, j));
        expect(s.XFACEZ(i, j), s.WAVELENX(i, j));
        expect(s.YFACEZ(i, j), s.WAVELENY(i, j));
      }
  }
}

// Five rows along x (row 1 offshore), six columns along y; columns 1 and 6 are
// left out as the main program writes them with its edge-column switch.
struct CodedGrid : ::testing::Test {
  Basin b{5, 6, 10.0f, 10.0f};
  std::int32_t errflag = -1;
  void SetUp() override {
    const float rows[5][6] = {
        {0, 10, 10, 10, 10, 0},
        {0, 12, 10, -9999, 10, 0},
        {0, 14, -50, 8, 10, 0},
        {0, 16, 10, 6, -0.0f, 0},
        {0, -99, 10, 4, 4, 0},
    };
    for (int i = 1; i <= 5; ++i)
      for (int j = 1; j <= 6; ++j) b.Node(i, j) = rows[i - 1][j - 1];
    errflag = b.SetUp(8.0f, 40);
  }
};

TEST_F(CodedGrid, LevelsMasksAndFaceFlags) {
  ASSERT_EQ(errflag, 0);
  SolverState& s = b.s;
  struct Cell {
    int i, j;
    float z;
    int mask;
  };
  const Cell cells[] = {{1, 1, 0.0f, 1}, {1, 2, -10.0f, 0}, {2, 4, 9999.0f, 1},
                        {3, 3, 50.0f, 1}, {4, 5, 0.0f, 1},   {5, 2, 99.0f, 1}, {5, 5, -4.0f, 0}};
  for (const Cell& c : cells) {
    SCOPED_TRACE(::testing::Message() << "cell " << c.i << "," << c.j);
    EXPECT_EQ(s.ZCELL(c.i, c.j), c.z);
    EXPECT_EQ(s.CELLMASK(c.i, c.j), c.mask);
  }
  // Every face of a cell that does not take part is flagged, and only those.
  EXPECT_EQ(s.XFACEMASK(2, 4), 1);
  EXPECT_EQ(s.XFACEMASK(3, 4), 1);
  EXPECT_EQ(s.YFACEMASK(2, 4), 1);
  EXPECT_EQ(s.YFACEMASK(2, 5), 1);
  EXPECT_EQ(s.XFACEMASK(4, 4), 0);
  EXPECT_EQ(s.YFACEMASK(4, 4), 0);
  EXPECT_EQ(s.XFACEMASK(1, 2), 0) << "the rim raises no flag";
  // Open-boundary codes on the first and last face of every row and column.
  EXPECT_EQ(s.XOPENCODE(1, 3), 1);
  EXPECT_EQ(s.XOPENCODE(6, 3), 2);
  EXPECT_EQ(s.XOPENCODE(3, 3), 0);
  EXPECT_EQ(s.YOPENCODE(3, 1), 1);
  EXPECT_EQ(s.YOPENCODE(3, 7), 2);
}

// Beside a reflecting wall, land or the rim a water cell has a level bed;
// beside an absorbing boundary (a node left out) the bed runs on under it:
// only the face toward the boundary takes the cell's level.
TEST_F(CodedGrid, FaceLevelsOfWaterCellsBesideWallsAreLevel) {
  ASSERT_EQ(errflag, 0);
  SolverState& s = b.s;
  // Column 2 holds depths 10, 12, 14, 16 and a fully reflecting cell.
  EXPECT_EQ(s.XFACEZ(3, 2), -13.0f) << "between two water cells: the mean";
  EXPECT_EQ(s.XFACEZ(1, 2), -10.0f) << "first water cell beside the rim: level bed";
  EXPECT_EQ(s.XFACEZ(2, 2), -10.0f);
  EXPECT_EQ(s.XFACEZ(4, 2), -16.0f) << "water cell before the wall: level bed";
  EXPECT_EQ(s.XFACEZ(5, 2), -16.0f);
  // Water cell (3,4) behind land at (2,4).
  EXPECT_EQ(s.XFACEZ(3, 4), -8.0f);
  EXPECT_EQ(s.XFACEZ(4, 4), -8.0f);
  // Last water cell of a row.
  EXPECT_EQ(s.XFACEZ(6, 4), -4.0f);
  EXPECT_EQ(s.XFACEZ(5, 4), -4.0f);
  // Along y: cell (3,4) beside the wall of R 0.5 at (3,3), before 10 m.
  EXPECT_EQ(s.YFACEZ(3, 4), -8.0f);
  EXPECT_EQ(s.YFACEZ(3, 5), -8.0f) << "beside a partly reflecting wall: level bed";
  // Cell (4,4) before the left-out cell (4,5): its other face takes
  // the mean of 10 and 6 m.
  EXPECT_EQ(s.YFACEZ(4, 4), -8.0f);
  EXPECT_EQ(s.YFACEZ(4, 5), -6.0f);
  // Slopes from the face levels: level cell, and a cell that does not take part.
  EXPECT_EQ(s.SLOPEX(3, 4), 0.0f);
  EXPECT_FLOAT_EQ(s.SLOPEX(4, 4), std::atan((-4.0f - -8.0f) / 10.0f));
  EXPECT_EQ(s.SLOPEX(0, 3), 0.0f);
}

TEST_F(CodedGrid, RimCopiesItsNeighbours) {
  ASSERT_EQ(errflag, 0);
  SolverState& s = b.s;
  EXPECT_EQ(s.CELLMASK(0, 3), 1);
  EXPECT_EQ(s.CELLMASK(6, 3), 1);
  EXPECT_EQ(s.CELLMASK(3, 0), 1);
  EXPECT_EQ(s.ZCELL(0, 2), s.ZCELL(1, 2));
  EXPECT_EQ(s.ZCELL(6, 4), s.ZCELL(5, 4));
  EXPECT_EQ(s.XCELL(0, 2), -5.0f);
  EXPECT_EQ(s.XCELL(6, 2), 55.0f);
  EXPECT_EQ(s.YCELL(3, 0), -5.0f);
  EXPECT_EQ(s.YCELL(3, 7), 65.0f);
  // Corners: x and z along the second index, y along the first.
  EXPECT_EQ(s.XCELL(0, 0), s.XCELL(0, 1));
  EXPECT_EQ(s.YCELL(0, 0), s.YCELL(1, 0));
  EXPECT_EQ(s.ZCELL(6, 7), s.ZCELL(6, 6));
}

TEST_F(CodedGrid, WaveQuantitiesOnlyUnderWater) {
  ASSERT_EQ(errflag, 0);
  SolverState& s = b.s;
  const Dispersion at8 = SolveDispersion(8.0f, 8.0f, kG, kPi);
  EXPECT_EQ(s.WAVELEN(3, 4), at8.wavelength);
  EXPECT_EQ(s.WAVELENX(3, 4), at8.wavelength);
  EXPECT_EQ(s.CXFACE(3, 4), at8.wavelength / 8.0f);
  // n = ½(1 + 2kh / sinh 2kh) in the shallow-to-deep range ½ < n < 1.
  const double kh2 = 2.0 * at8.kh;
  EXPECT_NEAR(s.NCELL(3, 4), 0.5 * (1.0 + kh2 / std::sinh(kh2)), 1e-5);
  for (const auto& [i, j] : {std::pair{2, 4}, {3, 3}, {5, 2}, {4, 5}, {1, 1}}) {
    EXPECT_EQ(s.WAVELEN(i, j), 0.0f);
    EXPECT_EQ(s.NCELL(i, j), 0.0f);
  }
  EXPECT_EQ(s.WAVELENY(2, 5), s.WAVELEN(2, 5)) << "a y face beside land at the level of its water cell";
  EXPECT_GT(s.WAVELEN(0, 2), 0.0f) << "the rim carries its neighbour's depth";
  EXPECT_FLOAT_EQ(s.WAVELEN0, kG * 64.0f / (2.0f * kPi));
  EXPECT_FLOAT_EQ(s.DT, 0.2f);
}

// The sides a component meets, on a plane beach 12 rows long (10 m deep
// offshore, 0.5 m less a row) with one node changed: a side runs on where its
// column and the two inward repeat the reference column (the first for a
// wave from the low side or square to the shore, the last for one from the
// high side), levels and offsets alike, the shoreward side where its three
// rows do; the strip fits a grid of seven columns or more (the arrays are
// ten wider), and a square component is pre-run only where a lateral side
// runs on and the strip fits.
TEST(SetUp, SidesRunOnWhereTheGridRepeatsItsReferenceColumn) {
  struct Case {
    const char* what;
    int columns, row, column;
    float node, offset, direction;
    std::array<bool, 3> runsOn;
    bool fits, preRun;
  };
  const Case cases[] = {
      {"the plane beach", 8, 0, 0, 0.0f, 0.0f, 0.0f, {true, true, true}, true, true},
      {"a shoal in the middle", 8, 6, 4, 3.0f, 0.0f, 0.0f, {true, true, true}, true, true},
      {"a shoal in the low side's third column", 8, 6, 3, 3.0f, 0.0f, 0.0f, {false, true, true}, true, true},
      {"a shoal in the high side's third column", 8, 6, 6, 3.0f, 0.0f, 0.0f, {true, false, true}, true, true},
      {"an offset in the low side's second column", 8, 6, 2, 0.0f, 0.5f, 0.0f, {false, true, true}, true, true},
      {"a wall in the shoreward side's third row", 8, 10, 5, -99.0f, 0.0f, 0.0f, {true, true, false}, true, true},
      {"the low side's column changed, wave from the low side", 8, 6, 1, 3.0f, 0.0f, 0.3f, {false, false, true},
       true, true},
      {"the low side's column changed, wave from the high side", 8, 6, 1, 3.0f, 0.0f, -0.3f, {false, true, true},
       true, true},
      {"a flume of six columns", 6, 0, 0, 0.0f, 0.0f, 0.0f, {true, true, true}, false, false},
      {"a flume of six columns, an oblique wave", 6, 0, 0, 0.0f, 0.0f, 0.3f, {true, true, true}, false, true},
      {"a grid of seven columns", 7, 0, 0, 0.0f, 0.0f, 0.0f, {true, true, true}, true, true},
      {"the low side's column changed, square to the shore", 8, 6, 1, 3.0f, 0.0f, 0.0f, {false, false, true}, true,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Basin b(12, c.columns, 10.0f, 10.0f);
    for (int i = 1; i <= 12; ++i)
      for (int j = 1; j <= c.columns; ++j) b.Node(i, j) = 10.0f - 0.5f * static_cast<float>(i - 1);
    if (c.row > 0) {
      if (c.node != 0.0f) b.Node(c.row, c.column) = c.node;
      b.s.ZOFFSET(c.row, c.column) = c.offset;
    }
    const Sides sides = SidesOf(b.s, c.direction);
    EXPECT_EQ(sides.bedRunsOn, c.runsOn);
    EXPECT_EQ(sides.stripFits, c.fits);
    EXPECT_EQ(sides.preRun, c.preRun);
    EXPECT_EQ(sides.stripSea, Sides::StripSea::None);
  }
}

}  // namespace
}  // namespace brel::solver
