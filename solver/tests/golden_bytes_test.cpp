// The bytes of two small components, a regular one and an oblique one, on a
// shoaling basin with a partially reflecting breakwater, a fully reflecting
// pier and a beach where the waves break. The digests were taken from the
// straightforward serial stepping; faster stepping must give the same bits,
// on any number of threads.
#include <gtest/gtest.h>

#include <cstdint>

#include "solver/tests/byte_digest.h"
#include "solver/tests/physics_basin.h"

namespace brel::solver {
namespace {

using testing::Basin;
using testing::Digest;
using testing::ExpectDigests;
using testing::WaveComponent;

// 30 rows from 8 m offshore shoaling to a beach, 24 columns.
void BuildShoalingHarbour(Basin& b) {
  for (int i = 1; i <= 30; ++i)
    for (int j = 1; j <= 24; ++j) {
      float v = 8.0f - 7.6f * static_cast<float>(i - 1) / 27.0f;
      if (i >= 29) v = -9999.0f;                                  // land behind the beach
      if ((i == 12 || i == 13) && j >= 6 && j <= 12) v = -60.0f;  // breakwater, R 0.6
      if (i >= 18 && i <= 19 && j >= 16 && j <= 20) v = -99.0f;   // pier, full reflection
      b.Node(i, j) = v;
    }
}

std::uint64_t ComponentDigest(float directionDegrees, int threads) {
  Basin b(30, 24, 5.0f, 5.0f);
  b.s.THREADS = threads;
  BuildShoalingHarbour(b);
  WaveComponent c;
  c.period = 8.0f;
  c.height = 1.5f;
  c.direction = directionDegrees * 3.1415927f / 180.0f;
  c.stepsPerPeriod = 32;
  c.repetitions = 6;
  EXPECT_EQ(b.Run(c), 0);
  const SolverState& s = b.s;
  Digest d;
  const int nx = s.NX, ny = s.NY;
  for (const FloatArray* a : {&s.AMP, &s.PHASE, &s.HCOMB}) d.Add(*a, 0, nx + 1, 0, ny + 1);
  for (const FloatArray* a : {&s.WAVEDIR, &s.QMAXX, &s.QMAXY, &s.DAMPX, &s.DAMPY}) d.Add(*a, 1, nx, 1, ny);
  for (const FloatArray* a : {&s.QXAMP, &s.QYAMP}) d.Add(*a, 1, nx + 1, 1, ny + 1);
  d.Add(s.IBREAK, 1, ny, 0, 0);
  d.Add(s.KEPTANGLE);
  // The run must have broken somewhere, or the breaking passes go unchecked.
  int breakingRows = 0;
  for (int j = 1; j <= ny; ++j) breakingRows += s.IBREAK(j) != 0;
  EXPECT_GT(breakingRows, 0);
  return d.value();
}

TEST(GoldenBytesTest, ComponentsKeepTheirBits) {
  ExpectDigests(
      {
          {0.0f, 0x42ab55ce1fbe8bc4ull},    // regular: straight on
          {20.0f, 0x7f6860e8dcf6808aull},   // oblique: from the low side, with the strip pre-run
          {-15.0f, 0xdde5229d8fbc59e9ull},  // oblique: from the high side
      },
      {1, 3, 8}, ComponentDigest);
}

}  // namespace
}  // namespace brel::solver
