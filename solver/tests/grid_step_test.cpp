// The single-pass time step of a grid against the three passes it stands for
// (momentum, the boundary lines, continuity with the Fourier sums), bit for
// bit: basins with dry cells, walls of several reflections and thin walls
// (a flagged face between two water cells) scattered so that they fall at
// every distance from the edges of the blocks the rows are split into, a
// level and fluxes that are not at rest, on 1 to 8 threads, with open lateral
// faces (a grid) and periodic ones (the oblique pre-run's strip).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "solver/core/boundary.h"
#include "solver/core/state.h"
#include "solver/core/timestep.h"
#include "solver/tests/physics_basin.h"

namespace brel::solver {
namespace {

using testing::Basin;

struct Layout {
  int rows, columns;
  unsigned seed;
};

// A basin set up for an oblique component in its second period, every level
// and flux drawn at random, and the walls listed with their terms: the state
// a step starts from. The same layout gives the same state.
class SteppedBasin : public Basin {
 public:
  SteppedBasin(const Layout& l, int threads) : Basin(l.rows, l.columns, 5.0f, 5.0f) {
    std::mt19937 draw(l.seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int i = 1; i <= l.rows; ++i)
      for (int j = 1; j <= l.columns; ++j) {
        const float u = unit(draw);
        Node(i, j) = u < 0.08f ? -9999.0f : u < 0.14f ? -99.0f : u < 0.2f ? -40.0f : 4.0f + 4.0f * unit(draw);
      }
    s.HCOMP = 1.0f;
    s.DIRCOMP = 0.25f;
    EXPECT_EQ(SetUp(6.0f, 24), 0);
    s.THREADS = threads;
    s.CELLSPERTHREAD = 0;
    // Thin walls: faces between two water cells flagged after the set-up.
    for (int i = 2; i <= s.NX; ++i)
      for (int j = 1; j <= s.NY; ++j)
        if (s.CELLMASK(i - 1, j) == 0 && s.CELLMASK(i, j) == 0 && unit(draw) < 0.05f) s.XFACEMASK(i, j) = 1;
    for (int i = 0; i <= s.NX + 1; ++i) s.EDGEH(i) = 0.5f + unit(draw);
    PrepareLateralInflow(s);
    ListWalls(s);
    s.IREPEAT = 2;
    for (int i = 1; i <= s.NX; ++i)
      for (int j = 1; j <= s.NY; ++j) s.WAVEDIR(i, j) = unit(draw) - 0.5f;
    PrepareWallTerms(s);
    PrepareOpenXFaceTerms(s);
    PrepareOpenYFaceTerms(s);
    auto fill = [&](FloatArray& a, float scale) {
      for (std::size_t k = 0; k < a.Count(); ++k) a.Data()[k] = scale * (unit(draw) - 0.5f);
    };
    for (FloatArray* a : {&s.ETAOLD, &s.ETANEW}) fill(*a, 1.0f);
    for (FloatArray* a : {&s.QXOLD, &s.QXNEW, &s.QYOLD, &s.QYNEW}) fill(*a, 4.0f);
    // Damping in some rows only; a -0 in a row leaves it damped.
    for (FloatArray* a : {&s.DAMPX, &s.DAMPY}) {
      a->Fill(0.0f);
      for (int i = 1; i <= s.NX; ++i) {
        const float u = unit(draw);
        for (int j = 1; j <= s.NY + 1; ++j) (*a)(i, j) = u < 0.4f ? 0.02f * unit(draw) : u < 0.5f ? -0.0f : 0.0f;
      }
    }
    // In a row damped by -0, a face whose flux is -0 with a level at rest
    // across it: the sign of its new zero comes from the damping's.
    for (int i = 2; i <= s.NX; ++i) {
      if (std::signbit(s.DAMPX(i, 1)) == false || s.DAMPX(i, 1) != 0.0f) continue;
      for (int j = 1; j <= s.NY; ++j)
        if (s.XFACEMASK(i, j) == 0) {
          s.QXNEW(i, j) = -0.0f;  // the old level once the step begins
          s.ETANEW(i, j) = s.ETANEW(i - 1, j);
          ++signedZeros;
          break;
        }
    }
    PreparePeriodRows(s);
  }
  int signedZeros = 0;
};

void ExpectSameBits(const FloatArray& expected, const FloatArray& actual, const char* name) {
  ASSERT_EQ(expected.Count(), actual.Count());
  for (std::size_t k = 0; k < expected.Count(); ++k) {
    std::uint32_t e = 0, a = 0;
    std::memcpy(&e, expected.Data() + k, sizeof e);
    std::memcpy(&a, actual.Data() + k, sizeof a);
    ASSERT_EQ(e, a) << name << " element " << k;
  }
}

// The levels, fluxes and sums a step leaves, and its time.
void ExpectSameState(const SolverState& e, const SolverState& a) {
  EXPECT_EQ(std::memcmp(&e.TIME, &a.TIME, sizeof e.TIME), 0);
  const struct {
    FloatArray SolverState::*array;
    const char* name;
  } arrays[] = {
      {&SolverState::ETANEW, "ETANEW"},
      {&SolverState::ETAOLD, "ETAOLD"},
      {&SolverState::QXNEW, "QXNEW"},
      {&SolverState::QXOLD, "QXOLD"},
      {&SolverState::QYNEW, "QYNEW"},
      {&SolverState::QYOLD, "QYOLD"},
      {&SolverState::ETASIN, "ETASIN"},
      {&SolverState::ETACOS, "ETACOS"},
      {&SolverState::QXSIN, "QXSIN"},
      {&SolverState::QXCOS, "QXCOS"},
      {&SolverState::QYSIN, "QYSIN"},
      {&SolverState::QYCOS, "QYCOS"},
  };
  for (const auto& [array, name] : arrays) ExpectSameBits(e.*array, a.*array, name);
}

// Steps enough for the walls' history (24 steps a period: 8 samples a wall
// cell) to come round and the walls to read what the blocks wrote into it.
constexpr int kSteps = 11;

TEST(GridStep, SameBitsAsThePassesItStandsFor) {
  const Layout layouts[] = {
      {2, 9, 1},   {3, 6, 2},    {5, 11, 3},  {9, 1, 4},   {17, 13, 5},
      {40, 12, 6}, {41, 7, 7},   {64, 5, 8},  {33, 30, 9}, {48, 3, 10},
  };
  int signedZeros = 0;
  for (const Layout& l : layouts) {
    for (const int threads : {1, 2, 3, 5, 8}) {
      SCOPED_TRACE(::testing::Message() << "layout " << l.seed << ", " << threads << " threads");
      // The strip's kind of domain steps its lateral faces as periodic ones.
      for (const bool strip : {false, true}) {
        SCOPED_TRACE(strip ? "periodic lateral faces" : "open lateral faces");
        SteppedBasin reference(l, 1), fused(l, threads);
        // The reference works Δt/n out at every step; the one-pass step
        // reads the factors made before the period.
        reference.s.STEPFACTOR.clear();
        if (strip) reference.s.DOMAIN = fused.s.DOMAIN = StripDomain(20.0f, reference.s.DIRCOMP, reference.s.PI);
        for (int step = 1; step <= kSteps; ++step) {
          SCOPED_TRACE(::testing::Message() << "step " << step);
          AdvanceOneStep(reference.s, 2, step);
          AdvanceGridStep(fused.s, 2, step);
          ExpectSameState(reference.s, fused.s);
        }
      }
      if (threads > 1) continue;
      SteppedBasin reference(l, 1);
      signedZeros += reference.signedZeros;
      int walls = 0, thin = 0;
      const SolverState& s = reference.s;
      for (const SolverState::WallCell& w : s.WALLCELLS) walls += (w.sides & 3) != 0;
      for (int i = 2; i <= s.NX; ++i)
        for (int j = 1; j <= s.NY; ++j) thin += s.XFACEMASK(i, j) != 0 && s.CELLMASK(i - 1, j) == 0 && s.CELLMASK(i, j) == 0;
      if (l.rows >= 17) {
        EXPECT_GT(walls, l.rows / 2);
        EXPECT_GT(thin, 0);
      }
    }
  }
  EXPECT_GT(signedZeros, 2);
}

}  // namespace
}  // namespace brel::solver
