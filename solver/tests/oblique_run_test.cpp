// Oblique components one after another, as the period-and-direction run takes
// them: each one's strip pre-run may run ahead while the component before it
// steps, and must leave exactly the bytes of the serial order. The digests of
// the result table were taken from the serial code before any pre-run ran
// ahead.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/numbers.h"
#include "solver/core/oblique.h"
#include "solver/core/run.h"
#include "solver/tests/scratch_run.h"
#include "solver/tests/test_support.h"

namespace brel::solver {
namespace {

using testing::ReadBytes;
using testing::WriteBytes;

std::uint64_t Fnv1a(const std::string& bytes) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (const unsigned char b : bytes) h = (h ^ b) * 0x100000001b3ull;
  return h;
}

// A harbour of 30 x 24 nodes on a 5 m grid: 8 m offshore shoaling to a beach
// with land behind it, a partially reflecting breakwater and a fully
// reflecting pier. The offshore node of the first column is a rock, so the
// strip of a wave from the low side has no open face to come in by: that
// side gets no inflow, and its pre-run takes over the direction search's
// kept values as the component before it left them. Waves from the high
// side have a strip of open sea that never looks at them.
std::string HarbourCal() {
  std::string text = Format("%5d%5d\r\n", 30, 24) + Format("%10.3lf%10.3lf\r\n", 5.0, 5.0) +
                     Format("%10.3lf%10.3lf\r\n", 8.0, 1.5) + "\r\n";
  for (int i = 1; i <= 30; ++i)
    for (int j = 1; j <= 24; ++j) {
      double v = 8.0 - 7.6 * (i - 1) / 27.0;
      if (i >= 29) v = -9999.0;                                  // land behind the beach
      if (i == 1 && j == 1) v = -9999.0;                         // the rock at the corner
      if ((i == 12 || i == 13) && j >= 6 && j <= 12) v = -60.0;  // breakwater, R 0.6
      if (i >= 18 && i <= 19 && j >= 16 && j <= 20) v = -99.0;   // pier, full reflection
      text += Format("%10.3f\r\n", v);
    }
  return text;
}

struct ObliqueRun : testing::ScratchRun {
  void SetUp() override {
    ScratchRun::SetUp();
    WriteBytes(data / "harbour1.cal", HarbourCal());
    testing::SetSmallRunConditions(block, 30, 24);
    block.repetitions = 4;
    block.stepsPerPeriod = 40;
    block.period = 8.0f;
  }
  void TearDown() override { unsetenv("BREL_SOLVER_THREADS"); }

  // The run's result table on `threads` solver threads.
  std::string Table(const char* threads) {
    setenv("BREL_SOLVER_THREADS", threads, 1);
    EXPECT_EQ(RunPeriodDirectionComputation(state, block), 0);
    EXPECT_TRUE(Messages().empty());
    return ReadBytes(data / "harbour1.kka");
  }
};

TEST_F(ObliqueRun, ComponentsInSequenceKeepTheSerialBytes) {
  struct Case {
    const char* name;
    float principal, right, left;
    std::uint64_t digest;
  } const cases[] = {
      // -30, 0 and +30 degrees a period: the low side's pre-runs read the
      // kept values, the high side's do not.
      {"spread both ways", 0.0f, 45.0f, 45.0f, 0x81e6381b92450bf8ull},
      // Every component from the high side.
      {"from the high side", -25.0f, 20.0f, 10.0f, 0xa7a45149d7c9113full},
  };
  for (const Case& c : cases) {
    block.principalDirection = c.principal;
    block.spreadRight = c.right;
    block.spreadLeft = c.left;
    for (const char* threads : {"1", "3", "8"}) {
      SCOPED_TRACE(::testing::Message() << c.name << ", " << threads << " threads");
      EXPECT_EQ(Fnv1a(Table(threads)), c.digest);
    }
  }
}

}  // namespace
}  // namespace brel::solver
