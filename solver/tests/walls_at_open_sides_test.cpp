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

using testing::Digest;
using testing::ExpectDigests;
using testing::WalledBasin;

// The wave at right angles: before the reflecting block the heights stand up
// to twice the incident one, before the wall of R 0.5 to about one and a
// half times, and so they do in the cell between the generating face and the
// wall behind it; the sea away from the walls keeps the incident height on
// average. The wall of R 0.5 is a single cell, two from the lateral side:
// what it sends back spreads round it, 1.28 before it where the side faces
// let out only what travels across them (1.5 when they took the direction of
// the flux). The cell between the generating face and the fully reflecting
// one stands at 1.70 (1.69 while the corner cell behind the block, at the
// high lateral side, kept no level of its own and sent the sea back).
TEST(WallsAtOpenSides, ReflectionRaisesTheSeaBeforeTheWalls) {
  WalledBasin b;
  ASSERT_EQ(b.Run(WalledBasin::Wave(0.0f)), 0);
  float beforeBlock = 0.0f, away = 0.0f;
  int awayCells = 0;
  for (int i = 18; i <= 22; ++i)
    for (int j = 13; j <= 16; ++j) beforeBlock = std::max(beforeBlock, b.Ratio(i, j));
  for (int i = 4; i <= 16; ++i)
    for (int j = 5; j <= 10; ++j, ++awayCells) away += b.Ratio(i, j);
  EXPECT_NEAR(beforeBlock, 2.0f, 0.2f);
  EXPECT_GT(b.Ratio(22, 3), 1.2f);
  EXPECT_LT(b.Ratio(22, 3), 1.7f);
  EXPECT_NEAR(b.Ratio(1, 4), 1.6f, 0.2f);
  EXPECT_NEAR(away / static_cast<float>(awayCells), 1.0f, 0.1f);
}

// Levels, fluxes, amplitudes, phases and directions at the end of a run.
std::uint64_t RunDigest(float directionDegrees, int threads) {
  WalledBasin b(threads);
  EXPECT_EQ(b.Run(WalledBasin::Wave(directionDegrees)), 0);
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
  ExpectDigests(
      {
          {0.0f, 0xd2b25950e259ce69ull},    // at right angles
          {20.0f, 0xe3df9180a34baa96ull},   // from the low lateral side (it generates), with the strip pre-run
          {-15.0f, 0x638a44176cc9ff7eull},  // from the high lateral side
      },
      {1, 3, 8}, RunDigest);
}

}  // namespace
}  // namespace brel::solver
