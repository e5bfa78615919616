#include "solver/core/block_check.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <string>

#include "solver/tests/scratch_run.h"

namespace brel::solver {
namespace {

using testing::SetSmallRunConditions;

// Blocks that used to overflow `rows + 10`, allocate a string of the length as
// stated, or run a NaN concentration to a "normal end" with a table of asterisks
// (and REGBREL, which checked only the steps, took layout 7 and a NaN period).
TEST(BlockFaultTest, EveryEntryRefusesWhatItCannotWorkWith) {
  const float nan = std::nanf(""), inf = INFINITY;
  struct Case {
    const char* name;
    std::function<void(SolverParamBlock&)> spoil;
    bool periods, heights, regular;  // refused by each use
  };
  const Case cases[] = {
      {"sound block", [](SolverParamBlock&) {}, false, false, false},
      {"rows near INT_MAX", [](SolverParamBlock& b) { b.gridRows = INT_MAX - 5; }, true, true, true},
      {"mesh-point product beyond int", [](SolverParamBlock& b) { b.gridRows = b.gridColumns = 50000; }, true, true,
       true},
      {"string length as stated", [](SolverParamBlock& b) { b.baseNameLength = INT_MAX; }, true, true, true},
      {"string of the longest copied length", [](SolverParamBlock& b) { b.startupDirectoryLength = 513; }, false,
       false, false},
      {"NaN period", [&](SolverParamBlock& b) { b.period = nan; }, true, true, true},
      {"infinite height", [&](SolverParamBlock& b) { b.height = inf; }, true, true, true},
      {"NaN direction", [&](SolverParamBlock& b) { b.principalDirection = nan; }, true, true, true},
      {"layout 7", [](SolverParamBlock& b) { b.resultLayout = 7; }, true, true, true},
      {"steps near INT_MAX", [](SolverParamBlock& b) { b.stepsPerPeriod = INT_MAX; }, true, true, true},
      {"negative repetitions", [](SolverParamBlock& b) { b.repetitions = -3; }, true, true, true},
      {"NaN concentration", [&](SolverParamBlock& b) { b.smax = nan; }, true, true, false},
      {"NaN spread", [&](SolverParamBlock& b) { b.spreadLeft = nan; }, true, true, false},
      {"no split", [](SolverParamBlock& b) { b.splitCount = 0; }, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SolverParamBlock block{};
    SetSmallRunConditions(block, 8, 10);
    c.spoil(block);
    EXPECT_EQ(BlockFault(block, BlockUse::Periods) != nullptr, c.periods);
    EXPECT_EQ(BlockFault(block, BlockUse::HeightClasses) != nullptr, c.heights);
    EXPECT_EQ(BlockFault(block, BlockUse::RegularWave) != nullptr, c.regular);
  }
}

}  // namespace
}  // namespace brel::solver
