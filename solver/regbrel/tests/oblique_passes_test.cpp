// Passes of one oblique wave: the strip pre-run of every pass after the first
// may be made ahead while the pass before it steps, and must leave exactly the
// bytes of the serial order. The digests of the result table were taken from
// the serial code before any pre-run was made ahead.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "solver/core/oblique.h"
#include "solver/regbrel/tests/regular_run.h"
#include "solver/tests/oblique_harbour.h"

namespace brel::solver {
namespace {

struct ObliquePasses : testing::RegularRun {
  void SetUp() override {
    RegularRun::SetUp();
    testing::WriteBytes(data / "harbour1.cal", testing::HarbourCal());
    block.gridRows = testing::kHarbourRows;
    block.gridColumns = testing::kHarbourColumns;
    block.repetitions = 4;
    block.caseCount = 3;
  }
  void TearDown() override { unsetenv("BREL_SOLVER_THREADS"); }
};

TEST_F(ObliquePasses, EveryPassKeepsTheSerialBytes) {
  struct Case {
    const char* name;
    float direction;
    std::uint64_t digest;
    std::int64_t taken, remade;
  } const cases[] = {
      // The high side's strip never looks at the kept values: every
      // pre-run is taken, the first pass's made while the box opens.
      {"from the high side", -20.0f, 0x0a46752c6da68411ull, 3, 0},
      // The low side's still strip hands on what it is given: the first
      // pass's is taken, as nothing has changed the run's starting values;
      // the second pass's, made ahead from what the first pre-run kept, is
      // made again once the first pass has changed that; the third's is
      // taken, as the second pass ends keeping what the first one did.
      {"from the low side", 20.0f, 0x8ef8a17f08161aa6ull, 2, 1},
  };
  for (const Case& c : cases) {
    block.principalDirection = c.direction;
    for (const char* threads : {"1", "8"}) {
      SCOPED_TRACE(::testing::Message() << c.name << ", " << threads << " threads");
      setenv("BREL_SOLVER_THREADS", threads, 1);
      const bool serial = std::string(threads) == "1";
      const PreRunAheadCount before = PreRunsAhead();
      ASSERT_EQ(Run(), 0);
      EXPECT_TRUE(Messages().empty());
      EXPECT_EQ(testing::Fnv1a(testing::ReadBytes(data / "harbour1.kka")), c.digest);
      const PreRunAheadCount after = PreRunsAhead();
      EXPECT_EQ(after.taken - before.taken, serial ? 0 : c.taken);
      EXPECT_EQ(after.remade - before.remade, serial ? 0 : c.remade);
    }
  }
}

}  // namespace
}  // namespace brel::solver
