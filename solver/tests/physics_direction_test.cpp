// Wave direction from the flux vector at the phase of largest flux, and the
// guards that keep a failed computation from passing as a result.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "platform/ui.h"
#include "solver/core/breaking.h"
#include "solver/core/direction.h"
#include "solver/tests/physics_basin.h"

namespace brel::solver {
namespace {

using testing::Basin;
using testing::WaveComponent;

constexpr float kPi = 3.141593f;

// One row of seven cells; the odd ones carry a flux of their own (their faces
// are not shared), the even ones are not computed.
struct FluxCells : ::testing::Test {
  Basin b{1, 7, 10.0f, 10.0f};
  void SetUp() override {
    CLEARWORKARRAYS(b.s);
    b.s.NX = 1;
    b.s.NY = 7;
  }
  // Cosine parts of the cell's flux along x and y, and of its elevation.
  void Cell(int j, float px, float qy, float eta) {
    b.s.WAVELEN(1, j) = 50.0f;
    b.s.QXCOS(1, j) = b.s.QXCOS(2, j) = px;
    b.s.QYCOS(1, j) = b.s.QYCOS(1, j + 1) = qy;
    b.s.ETACOS(1, j) = eta;
  }
};

TEST_F(FluxCells, DirectionOfTheLargestFlux) {
  Cell(1, 0.0f, 1.0f, 1.0f);    // along +y with the crest
  Cell(3, 0.0f, 1.0f, -1.0f);   // the same flux under a trough: along -y
  Cell(5, 1.0f, 1.0f, 1.0f);    // 45°
  Cell(7, -1.0f, 0.0f, 1.0f);   // against x
  WAVEDIRECTION(b.s);
  EXPECT_EQ(b.s.WAVEDIR(1, 1), kPi * 0.5f);
  EXPECT_EQ(b.s.WAVEDIR(1, 3), -(kPi * 0.5f));
  EXPECT_FLOAT_EQ(b.s.WAVEDIR(1, 5), kPi / 4.0f);
  EXPECT_FLOAT_EQ(std::fabs(b.s.WAVEDIR(1, 7)), kPi);
  EXPECT_EQ(b.s.WAVEDIR(1, 2), 0.0f) << "a cell that is not computed is left alone";
  EXPECT_GT(b.s.QMAXY(1, 1), 0.99f);
  for (int j = 1; j <= 7; ++j)
    EXPECT_EQ(CellDirection(b.s, 1, j), b.s.WAVEDIR(1, j)) << "the direction read back from the flux, cell " << j;
}

// Where the flux and the level are near quadrature (a standing wave, flux
// sloshing across a line of shallow cells) the level does not tell which way
// the wave runs, and the flux keeps the sense of the period before; a level
// clearly above or below still water at the phase of largest flux decides
// as before. A shallow line's sense turned with small changes of the field,
// and its breaking dissipation went on and off every other period.
TEST_F(FluxCells, FluxNearQuadratureWithTheLevelKeepsItsSense) {
  struct Case {
    const char* what;
    float etaCos, etaSin, before, direction;
  };
  const Case cases[] = {
      {"in quadrature, no sense before: the level's at the phase", 0.0f, 1.0f, 0.0f, kPi * 0.5f},
      {"in quadrature, running along -y before", 0.0f, 1.0f, -1.0f, -(kPi * 0.5f)},
      {"near quadrature, running along -y before", 0.2f, 1.0f, -1.0f, -(kPi * 0.5f)},
      {"a crest at the phase, along -y before", 1.0f, 0.5f, -1.0f, kPi * 0.5f},
      {"a trough at the phase, along +y before", -1.0f, 0.5f, 1.0f, -(kPi * 0.5f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    Cell(1, 0.0f, 1.0f, c.etaCos);
    b.s.ETASIN(1, 1) = c.etaSin;
    b.s.QMAXY(1, 1) = c.before;
    WAVEDIRECTION(b.s);
    EXPECT_EQ(b.s.WAVEDIR(1, 1), c.direction);
  }
}

// A run in the same process used to hand the last kept phase and flux of the
// previous run to a first cell without flux.
TEST_F(FluxCells, ANewRunStartsTheSearchAfresh) {
  Cell(1, 0.0f, 1.0f, 1.0f);
  WAVEDIRECTION(b.s);
  ASSERT_NE(b.s.KEPTFLUXY, 0.0f);

  ReleaseWorkArrays(b.s);
  float estimate = 0.0f;
  ASSERT_TRUE(ReserveWorkArrays(b.s, 1, estimate));
  SetUp();
  Cell(1, 0.0f, 0.0f, 1.0f);  // still water: no flux at any phase
  WAVEDIRECTION(b.s);
  EXPECT_EQ(b.s.WAVEDIR(1, 1), 0.0f);
  EXPECT_EQ(b.s.QMAXX(1, 1), 0.0f);
  EXPECT_EQ(b.s.QMAXY(1, 1), 0.0f);
}

// Within a run a cell without flux takes the direction found last.
TEST_F(FluxCells, ACellWithoutFluxTakesTheLastDirectionWithinARun) {
  Cell(1, 1.0f, 1.0f, 1.0f);
  Cell(3, 0.0f, 0.0f, 1.0f);
  WAVEDIRECTION(b.s);
  EXPECT_EQ(b.s.WAVEDIR(1, 3), b.s.WAVEDIR(1, 1));
}

TEST(BreakingLimit, GrowsWithTheSlopeAndTheRelativeDepth) {
  // γ = 0.53 - 0.3·exp(-3r) + 5·tan^1.5 β·exp(-45(r - 0.1)²)
  EXPECT_FLOAT_EQ(BreakingLimit(0.0f, 0.0f), 0.23f);
  EXPECT_NEAR(BreakingLimit(0.1f, 0.04f), 0.53 - 0.3 * std::exp(-0.3) + 5.0 * 0.008, 1e-6);
  EXPECT_LT(BreakingLimit(0.1f, 0.0f), BreakingLimit(0.1f, 0.02f));
  EXPECT_LT(BreakingLimit(0.05f, 0.02f), BreakingLimit(0.2f, 0.02f));
}

// A pre-run strip steeper than the time step allows used to fill the lateral
// heights with NaN and end "normally" with NaN in the table.
TEST(NonFiniteGuard, UnstableStripStopsTheComponent) {
  ScriptedUi ui;
  Basin b(20, 10, 10.0f, 10.0f);
  b.Fill(10.0f);
  WaveComponent c;
  c.direction = 80.0f * kPi / 180.0f;  // strip rows 4.8 m apart
  c.stepsPerPeriod = 12;               // Δt = 0.67 s: fine for 10 m cells, not for the strip
  c.repetitions = 10;
  EXPECT_EQ(b.Run(c), 1);
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages()[0].text, "計算が発散しました. 時間間隔Δtを小さくして計算し直してください.");
  EXPECT_EQ(ui.messages()[0].caption, "Error");
}

TEST(NonFiniteGuard, DivergingMainRunStopsAfterThePeriod) {
  ScriptedUi ui;
  Basin b(20, 5, 10.0f, 10.0f);
  b.Fill(10.0f);
  b.s.HCOMP = 1.0f;
  b.s.NREPEAT = 10;
  b.s.STOPFLAG = -1;
  ASSERT_EQ(b.SetUp(8.0f, 40), 0);
  b.s.DT *= 8.0f;  // far beyond the stability limit the check would have refused
  const float w = 1.0f, pw = 0.0f;
  const std::int32_t p = 1, d = 1;
  RUNCOMPONENT(b.s, b.s.HCOMP, w, p, pw, d);
  EXPECT_EQ(b.s.STOPFLAG, 1);
  EXPECT_LT(b.s.IREPEAT, 10) << "stopped at the first period that is not finite";
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages()[0].text, "計算が発散しました. 時間間隔Δtを小さくして計算し直してください.");
}

// Waves entering the lateral side at 60° over a bed that deepens away from the
// offshore side: beyond about 12 m the alongshore wave number exceeds the
// local one, and its cross-shore part used to be the root of a negative.
TEST(NonFiniteGuard, LateralInflowOverDeepeningWaterStaysFinite) {
  ScriptedUi ui;
  Basin b(40, 20, 5.0f, 5.0f);
  for (int i = 1; i <= 40; ++i)
    for (int j = 1; j <= 20; ++j) b.Node(i, j) = 5.0f + 25.0f * static_cast<float>(i - 1) / 39.0f;
  WaveComponent c;
  c.direction = 60.0f * kPi / 180.0f;
  c.stepsPerPeriod = 50;
  c.repetitions = 8;
  EXPECT_EQ(b.Run(c), 0);
  EXPECT_TRUE(ui.messages().empty());
  for (int i = 0; i <= 41; ++i)
    for (int j = 0; j <= 21; ++j) ASSERT_TRUE(std::isfinite(b.s.AMP(i, j))) << i << "," << j;
  EXPECT_GT(b.s.AMP(10, 10), 0.0f);
}

TEST(ObliquePreRun, NarrowGridIsRefused) {
  ScriptedUi ui;
  Basin b(10, 5, 10.0f, 10.0f);  // arrays of 15 columns cannot hold the 18 rows of the strip
  b.Fill(10.0f);
  WaveComponent c;
  c.direction = 0.3f;
  EXPECT_EQ(b.Run(c), 1);
  ASSERT_EQ(ui.messages().size(), 1u);
}

TEST(ObliquePreRun, NoRepetitionsLeaveTheLateralHeightsAlone) {
  Basin b(10, 10, 10.0f, 10.0f);
  b.Fill(10.0f);
  b.s.EDGEH.Fill(0.7f);
  b.s.TCOMP = 8.0f;
  b.s.DIRCOMP = -0.4f;
  b.s.NSTEPS = 40;
  b.s.NREPEAT = 0;
  CLEARWORKARRAYS(b.s);
  b.s.SIDES = SidesOf(b.s, b.s.DIRCOMP);
  std::int32_t errflag = -1;
  PRERUNCOMPONENT(b.s, b.s.ZOFFSET, errflag);
  EXPECT_EQ(errflag, 0);
  EXPECT_EQ(b.s.EDGEH(3), 0.7f);
  EXPECT_EQ(b.s.NY, 16);
}

// The strip of a beach (8 m offshore shoaling to 0.4 m at 1/18, then land;
// 8 s, 1.5 m) run long, square to the shore and oblique, on 5 m and 2.5 m
// cells: the strip's rows carry one wave, so each column offshore of the
// surf zone (deeper than twice the height) keeps one height across them, and
// its offshore cells the incident one. The offshore face took the outgoing
// level from the sinusoid of the wave's period through the cell's last two
// levels, read between them, which turns round a level that changes sign
// from one step to the next: from about the 40th period a saw-tooth across
// the rows and columns grew at the offshore face of the square strip on 5 m
// cells, 0.85-1.24 of the incident height at the 40th period, 2.5-80 times
// it at the 80th.
TEST(ObliquePreRun, LongStripsKeepTheirWaveAtTheOffshoreFace) {
  struct Case {
    float pitch, direction;
    int steps, periods;
  };
#ifdef BREL_SANITIZED_BUILD
  const std::vector<Case> cases = {{5.0f, 0.0f, 32, 60}};
#else
  const std::vector<Case> cases = {{5.0f, 0.0f, 32, 80},   {5.0f, 0.0f, 32, 150}, {5.0f, 20.0f, 32, 80},
                                   {5.0f, -15.0f, 32, 80}, {2.5f, 0.0f, 64, 80},  {2.5f, 20.0f, 64, 80}};
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.pitch << " m cells, " << c.direction << "°, " << c.periods << " periods");
    const int rows = static_cast<int>(150.0f / c.pitch);
    Basin b(rows, 10, c.pitch, c.pitch);
    for (int i = 1; i <= rows; ++i) {
      const float depth = 8.0f - 7.6f * (static_cast<float>(i) - 0.5f) * c.pitch / 137.5f;
      for (int j = 1; j <= 10; ++j) b.Node(i, j) = depth > 0.4f ? depth : -9999.0f;
    }
    SolverState& s = b.s;
    s.TCOMP = 8.0f;
    s.HCOMP = 1.5f;
    s.DIRCOMP = c.direction * kPi / 180.0f;
    s.NSTEPS = c.steps;
    s.NREPEAT = c.periods;
    CLEARWORKARRAYS(s);
    s.SIDES = SidesOf(s, s.DIRCOMP);
    std::int32_t errflag = -1;
    PRERUNCOMPONENT(s, s.ZOFFSET, errflag);
    ASSERT_EQ(errflag, 0);
    ASSERT_EQ(s.NY, 16);
    for (int i = 1; i <= s.NX && -s.ZCELL(i, 1) > 2.0f * s.HCOMP; ++i) {
      float lo = 1e9f, hi = 0.0f;
      for (int j = 1; j <= s.NY; ++j) {
        lo = std::min(lo, 2.0f * s.AMP(i, j) / s.HCOMP);
        hi = std::max(hi, 2.0f * s.AMP(i, j) / s.HCOMP);
      }
      EXPECT_LE(hi - lo, 0.02f) << "column " << i;
      if (i <= 3) {
        EXPECT_NEAR(0.5f * (lo + hi), 1.0f, 0.05f) << "column " << i;
      }
    }
  }
}

// The search next to θ* against trying every phase, on a table of fluxes:
// straight-line paths at trials, midway between two (ties) and next to 0° and
// 180°, elliptic paths up to the circle (no direction at all), magnitudes from
// those whose squares underflow to huge, parts that are not finite, and
// random fluxes.
TEST(DirectionSearch, NearestTrialsFindWhatEveryTrialFinds) {
  const DirectionTrials trials(kPi);
  std::vector<CellFlux> table;
  const double degree = 3.14159265358979323846 / 180.0;
  // A straight-line path along ψ in space, peaking at phase θ*: Q(θ) = U·cos(θ - θ*)·(cos ψ, sin ψ).
  auto line = [&](double peak, double psi, double u) {
    const double c = u * std::cos(peak * degree), s = u * std::sin(peak * degree);
    table.push_back({static_cast<float>(c * std::cos(psi)), static_cast<float>(s * std::cos(psi)),
                     static_cast<float>(c * std::sin(psi)), static_cast<float>(s * std::sin(psi))});
  };
  // An ellipse of axes 1 and r turned by ρ: Q(θ) = R(ρ)·(cos θ, r·sin θ).
  auto ellipse = [&](double r, double rho, double scale) {
    const float cr = static_cast<float>(std::cos(rho) * scale), sr = static_cast<float>(std::sin(rho) * scale);
    table.push_back({cr, -sr * static_cast<float>(r), sr, cr * static_cast<float>(r)});
  };
  for (const double peak : {0.0, 1e-4, -1e-4, 0.5, 1.0, 2.5, 4.0, 89.5, 90.0, 177.9, 178.0, 179.5, 179.9999, 180.0,
                            180.0001, 181.0, -90.0, 359.5})
    for (const double psi : {0.0, 0.3, 1.7, -2.9})
      for (const double u : {1.0, 1e-12, 1e12}) line(peak, psi, u);
  for (double peak = -1.0; peak <= 181.0; peak += 0.001) line(peak, 0.7, 3.0);  // every tie on the way
  for (const double r : {0.0, 0.5, 0.97, 0.9802, 0.9803, 0.99, 0.999999, 1.0})
    for (const double rho : {0.0, 0.4, 2.0})
      for (const double scale : {1.0, 1e-15, 1e-18, 1.2e-18, 1e-19, 1e-22, 1.2e-23, 1.4e-23, 1e-25, 1e15, 1e19})
        ellipse(r, rho, scale);
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  table.push_back({0.0f, 0.0f, 0.0f, 0.0f});
  table.push_back({1e-45f, 0.0f, 0.0f, 1e-45f});
  table.push_back({inf, 1.0f, 0.0f, 0.0f});
  table.push_back({nan, 1.0f, 0.5f, 0.0f});
  table.push_back({3e38f, 3e38f, -3e38f, 1.0f});
  std::mt19937 random(20261214);
  std::uniform_real_distribution<float> part(-1.0f, 1.0f);
  std::uniform_int_distribution<int> exponent(-90, 60);
  for (int k = 0; k < 300000; ++k) {
    const float scale = std::ldexp(1.0f, exponent(random));
    table.push_back({part(random) * scale, part(random) * scale, part(random) * scale, part(random) * scale});
  }
  std::uniform_real_distribution<double> turn(0.0, 6.3), closeness(-7.0, -3.0);
  for (int k = 0; k < 100000; ++k) ellipse(1.0 - std::pow(10.0, closeness(random)), turn(random), 1.0);
  // Without a guess, and with guesses at, beside, near and far from the
  // answer (a guess only ever saves the estimate).
  std::uniform_int_distribution<int> anyTrial(0, DirectionTrials::kCount - 1);
  int differing = 0;
  for (const CellFlux& f : table) {
    const int all = LargestTrialOfAll(f, trials);
    const int around = all < 0 ? 0 : all;
    auto cyclic = [](int t) { return (t + DirectionTrials::kCount) % DirectionTrials::kCount; };
    for (const int guess : {-1, around, cyclic(around - 1), cyclic(around + 1), cyclic(around + 2), anyTrial(random)}) {
      const int near = LargestTrial(f, trials, guess);
      if (all != near && ++differing <= 10)
        ADD_FAILURE() << f.pc << " " << f.ps << " " << f.qc << " " << f.qs << ": every trial " << all << ", near "
                      << near << " with guess " << guess;
    }
  }
  EXPECT_EQ(differing, 0);
  // The table holds both: cells that no trial lights and cells that some trial does.
  EXPECT_EQ(LargestTrial({0.0f, 0.0f, 0.0f, 0.0f}, trials), -1);
  EXPECT_EQ(LargestTrial({1.0f, 0.0f, 0.0f, 0.0f}, trials), 0);
}

}  // namespace
}  // namespace brel::solver
