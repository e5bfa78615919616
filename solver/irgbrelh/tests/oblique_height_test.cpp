// Oblique components one after another, as the height-class run takes them
// (every class of a direction, direction after direction): the strip pre-run
// of each may be made ahead while the one before it steps, and must leave
// exactly the bytes of the serial order. The digests of the result table were
// taken from the serial code before any pre-run was made ahead.
//
// The digests guard bytes, not physics: with 8 s waves the harbour's 5 m grid
// has only 3 to 4 cells to the wavelength in the last metre of water (16 m at
// 0.4 m depth; a pitch of L/10 or finer is what such a run needs), and four
// periods end while the waves are still arriving at the beach (about 25 s to
// cross it). The heights there, up to 2.5 times the depth, are a transient on
// a grid that cannot carry the wave, not the run's breaking.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "solver/core/oblique.h"
#include "solver/irgbrelh/height_classes.h"
#include "solver/tests/oblique_harbour.h"
#include "solver/tests/scratch_run.h"
#include "solver/tests/test_support.h"

namespace brel::solver {
namespace {

struct ObliqueHeightRun : testing::ScratchRun {
  void SetUp() override {
    ScratchRun::SetUp();
    testing::WriteBytes(data / "harbour1.cal", testing::HarbourCal());
    testing::SetSmallRunConditions(block, 30, 24);
    // Eight periods: at four the harbour is still filling, and its highest
    // class's highest height rose by a fifth in the last of them, which the
    // end of a run takes for a blow-up.
    block.repetitions = 8;
    block.stepsPerPeriod = 40;
    block.period = 8.0f;
  }
  void TearDown() override { unsetenv("BREL_SOLVER_THREADS"); }
};

// Three classes in each of the directions -30, 0 and +30 degrees: the
// first pre-run has nothing before it, the 0 degree components have none;
// the other high-side pre-runs are taken, the low side's made again.
TEST_F(ObliqueHeightRun, ComponentsInSequenceKeepTheSerialBytes) {
  for (const char* threads : {"1", "3", "8"}) {
    SCOPED_TRACE(::testing::Message() << threads << " threads");
    setenv("BREL_SOLVER_THREADS", threads, 1);
    const bool serial = std::string(threads) == "1";
    const PreRunAheadCount before = PreRunsAhead();
    EXPECT_EQ(RunHeightClassComputation(state, block), 0);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(testing::Fnv1a(testing::ReadBytes(data / "harbour1.kka")), 0x481ed64cf1f0db33ull);
    const PreRunAheadCount after = PreRunsAhead();
    EXPECT_EQ(after.taken - before.taken, serial ? 0 : 2);
    EXPECT_EQ(after.remade - before.remade, serial ? 0 : 3);
  }
}

}  // namespace
}  // namespace brel::solver
