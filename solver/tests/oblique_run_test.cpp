// Oblique components one after another, as the period-and-direction run takes
// them: each one's strip pre-run may run ahead while the component before it
// steps, and must leave exactly the bytes of the serial order. The digests of
// the result table were taken from the serial code before any pre-run ran
// ahead.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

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
    std::int64_t taken, remade;
  } const cases[] = {
      // -30, 0 and +30 degrees in each of the three periods: the first
      // component has nothing before it, the 0 degree ones no pre-run; the
      // high side's pre-runs are taken, the low side's are made again.
      {"spread both ways", 0.0f, 45.0f, 45.0f, 0x81e6381b92450bf8ull, 2, 3},
      // Two directions a period, every one from the high side.
      {"from the high side", -25.0f, 20.0f, 10.0f, 0xa7a45149d7c9113full, 5, 0},
  };
  for (const Case& c : cases) {
    block.principalDirection = c.principal;
    block.spreadRight = c.right;
    block.spreadLeft = c.left;
    for (const char* threads : {"1", "3", "8"}) {
      SCOPED_TRACE(::testing::Message() << c.name << ", " << threads << " threads");
      const PreRunAheadCount before = PreRunsAhead();
      EXPECT_EQ(Fnv1a(Table(threads)), c.digest);
      const PreRunAheadCount after = PreRunsAhead();
      // Made ahead only on several threads; taken where it holds, made
      // again where the kept values it read have changed.
      const bool serial = std::string(threads) == "1";
      EXPECT_EQ(after.taken - before.taken, serial ? 0 : c.taken);
      EXPECT_EQ(after.remade - before.remade, serial ? 0 : c.remade);
    }
  }
}

// A pre-run made ahead that fails is made again in place, where its message
// shows at the point of the serial order. On a 20 m grid with 8 steps a
// period the grid is stable, and so is the strip of the 30 degree component,
// 2/15 of a wavelength apart along y; the strip of the 60 degree component,
// at 1/13 of a wavelength, is not: it diverges, after the 0 and 30 degree
// components of the first period have run.
TEST_F(ObliqueRun, FailedPreRunShowsItsMessageInItsOwnPlace) {
  WriteBytes(data / "harbour1.cal", [] {
    std::string text = Format("%5d%5d\r\n", 30, 24) + Format("%10.3lf%10.3lf\r\n", 20.0, 20.0) +
                       Format("%10.3lf%10.3lf\r\n", 8.0, 1.5) + "\r\n";
    for (int k = 0; k < 30 * 24; ++k) text += Format("%10.3f\r\n", 8.0);
    return text;
  }());
  block.stepsPerPeriod = 8;
  block.principalDirection = 30.0f;
  for (const char* threads : {"1", "8"}) {
    SCOPED_TRACE(threads);
    setenv("BREL_SOLVER_THREADS", threads, 1);
    const std::size_t shown = Messages().size();
    const PreRunAheadCount before = PreRunsAhead();
    EXPECT_EQ(RunPeriodDirectionComputation(state, block), 1);
    const std::vector<std::string> messages = Messages();
    EXPECT_EQ(std::vector<std::string>(messages.begin() + static_cast<std::ptrdiff_t>(shown), messages.end()),
              std::vector<std::string>{"計算が発散しました. 時間間隔Δtを小さくして計算し直してください."});
    EXPECT_EQ(state.TCOMP, state.PERIODS[1]);
    const bool serial = std::string(threads) == "1";
    EXPECT_EQ(PreRunsAhead().taken - before.taken, serial ? 0 : 1);
    EXPECT_EQ(PreRunsAhead().remade - before.remade, serial ? 0 : 1);
    EXPECT_FALSE(Exists("harbour1.kka"));
  }
}

// The threads of the process, this one included.
std::size_t ThreadCount() {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++n;
  return n;
}

// A run stopped while the next pre-run is being made ahead leaves no thread
// behind.
TEST_F(ObliqueRun, StopWhileMakingAheadLeavesNoThread) {
  block.principalDirection = -25.0f;  // the second component is oblique too
  block.spreadRight = 20.0f;
  block.spreadLeft = 10.0f;
  setenv("BREL_SOLVER_THREADS", "4", 1);
  const std::size_t threads = ThreadCount();
  // The bars of the first component's division, its first period and first
  // step have been polled; the second step's poll cancels.
  ui.CancelAfterPolls(4);
  ui.Answer(MsgAnswer::Yes);
  EXPECT_EQ(RunPeriodDirectionComputation(state, block), 1);
  EXPECT_EQ(Messages(), std::vector<std::string>{"処理を中断しますか？"});
  EXPECT_EQ(ThreadCount(), threads);
}

}  // namespace
}  // namespace brel::solver
