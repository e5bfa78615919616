// What the regular-wave preview is left showing after a run, the water level
// of the step before the last, and the heights of the table, pinned bit for
// bit from the stepping that copied each level, on the basin whose walls touch
// its open sides.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "solver/regbrel/regular_wave.h"
#include "solver/tests/byte_digest.h"
#include "solver/tests/walls_at_open_sides.h"

namespace brel::solver {
namespace {

using testing::Digest;
using testing::ExpectDigests;
using testing::WalledBasin;

std::uint64_t PreviewDigest(float directionDegrees, int threads) {
  WalledBasin b(threads);
  EXPECT_EQ(b.Run(WalledBasin::Wave(directionDegrees), RUNCOMPONENTREG), 0);
  // A level in motion: somewhere the sea is well away from rest.
  float highest = 0.0f;
  for (int i = 1; i <= b.s.NX; ++i)
    for (int j = 1; j <= b.s.NY; ++j) highest = std::max(highest, std::fabs(b.s.HCOMB(i, j)));
  EXPECT_GT(highest, 0.2f);
  Digest d;
  d.Add(b.s.HCOMB, 1, b.s.NX, 1, b.s.NY);
  d.Add(b.s.AMP, 0, b.s.NX + 1, 0, b.s.NY + 1);
  return d.value();
}

TEST(RegularWavePreview, ShowsTheSameLevelBitForBit) {
  ExpectDigests(
      {
          {0.0f, 0x58f71b6dd0827bb4ull},
          {20.0f, 0xf48c1f8b8801c119ull},
      },
      {1, 3}, PreviewDigest);
}

}  // namespace
}  // namespace brel::solver
