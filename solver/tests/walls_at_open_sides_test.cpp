// The basin whose walls touch its open sides: the field a wave makes there,
// and its bits, pinned from the serial stepping that copied each level, on 1
// and several threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "solver/tests/byte_digest.h"
#include "solver/tests/walls_at_open_sides.h"

namespace brel::solver {
namespace {

using testing::Basin;
using testing::BuildWallsAtOpenSides;
using testing::Digest;
using testing::kWalledColumns;
using testing::kWalledRows;
using testing::WallsAtOpenSidesWave;

// The wave at right angles: before the reflecting block the heights stand up
// towards twice the incident one, and so does the cell between the
// generating face and the wall behind it; the sea away from the block keeps
// the incident height on average.
TEST(WallsAtOpenSides, ReflectionRaisesTheSeaOnlyBeforeTheWalls) {
  Basin b(kWalledRows, kWalledColumns, 5.0f, 5.0f);
  BuildWallsAtOpenSides(b);
  ASSERT_EQ(b.Run(WallsAtOpenSidesWave(0.0f)), 0);
  float beforeBlock = 0.0f, besideBlock = 0.0f, away = 0.0f;
  int awayCells = 0;
  for (int i = 18; i <= 22; ++i) {
    for (int j = 13; j <= 16; ++j) beforeBlock = std::max(beforeBlock, b.Ratio(i, j));
    for (int j = 1; j <= 8; ++j) besideBlock = std::max(besideBlock, b.Ratio(i, j));
  }
  for (int i = 3; i <= 16; ++i)
    for (int j = 4; j <= 9; ++j, ++awayCells) away += b.Ratio(i, j);
  EXPECT_GT(beforeBlock, 1.6f);
  EXPECT_LT(besideBlock, 1.3f);
  EXPECT_GT(b.Ratio(1, 1), 1.3f);
  EXPECT_NEAR(away / static_cast<float>(awayCells), 1.0f, 0.1f);
}

// Levels, fluxes, amplitudes, phases and directions at the end of a run.
std::uint64_t RunDigest(float directionDegrees, int threads) {
  Basin b(kWalledRows, kWalledColumns, 5.0f, 5.0f);
  b.s.THREADS = threads;
  BuildWallsAtOpenSides(b);
  EXPECT_EQ(b.Run(WallsAtOpenSidesWave(directionDegrees)), 0);
  const SolverState& s = b.s;
  const int nx = s.NX, ny = s.NY;
  Digest d;
  for (const FloatArray* a : {&s.ETAOLD, &s.ETANEW, &s.AMP, &s.PHASE, &s.HCOMB}) d.Add(*a, 0, nx + 1, 0, ny + 1);
  for (const FloatArray* a : {&s.QXOLD, &s.QXNEW}) d.Add(*a, 1, nx + 1, 1, ny);
  for (const FloatArray* a : {&s.QYOLD, &s.QYNEW}) d.Add(*a, 1, nx, 1, ny + 1);
  for (const FloatArray* a : {&s.QXAMP, &s.QYAMP}) d.Add(*a, 1, nx + 1, 1, ny + 1);
  d.Add(s.WAVEDIR, 1, nx, 1, ny);
  d.Add(s.KEPTANGLE);
  return d.value();
}

TEST(WallsAtOpenSides, RunsKeepTheirBits) {
  struct Case {
    float direction;
    std::uint64_t digest;
  } const cases[] = {
      {0.0f, 0xc16f917cc8f3defdull},  // at right angles
      {20.0f, 0x1e66c5f6f4247297ull},  // from the low lateral side, which generates, with the strip pre-run
      {-15.0f, 0x297792fafe77b54aull},  // from the high lateral side
  };
  for (const Case& c : cases)
    for (const int threads : {1, 3, 8}) {
      SCOPED_TRACE(::testing::Message() << c.direction << " degrees, " << threads << " threads");
      EXPECT_EQ(RunDigest(c.direction, threads), c.digest);
    }
}

}  // namespace
}  // namespace brel::solver
