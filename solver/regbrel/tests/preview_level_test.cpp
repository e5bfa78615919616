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

using testing::Basin;
using testing::BuildWallsAtOpenSides;
using testing::Digest;
using testing::kWalledColumns;
using testing::kWalledRows;
using testing::WallsAtOpenSidesWave;

std::uint64_t PreviewDigest(float directionDegrees, int threads) {
  Basin b(kWalledRows, kWalledColumns, 5.0f, 5.0f);
  b.s.THREADS = threads;
  BuildWallsAtOpenSides(b);
  EXPECT_EQ(b.Run(WallsAtOpenSidesWave(directionDegrees), RUNCOMPONENTREG), 0);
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
  struct Case {
    float direction;
    std::uint64_t digest;
  } const cases[] = {
      {0.0f, 0x29c6f3b359311201ull},
      {20.0f, 0xbb3562b164179c5eull},
  };
  for (const Case& c : cases)
    for (const int threads : {1, 3}) {
      SCOPED_TRACE(::testing::Message() << c.direction << " degrees, " << threads << " threads");
      EXPECT_EQ(PreviewDigest(c.direction, threads), c.digest);
    }
}

}  // namespace
}  // namespace brel::solver
