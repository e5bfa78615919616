// Oblique components one after another, as the period-and-direction run takes
// them: each one's strip pre-run may run ahead while the component before it
// steps, and must leave exactly the bytes of the serial order. The digests of
// the result table were taken from the serial code before any pre-run ran
// ahead.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "solver/core/oblique.h"
#include "solver/core/row_workers.h"
#include "solver/core/run.h"
#include "solver/formats/cal_file.h"
#include "solver/tests/oblique_harbour.h"
#include "solver/tests/physics_basin.h"
#include "solver/tests/scratch_run.h"
#include "solver/tests/test_support.h"

namespace brel::solver {
namespace {

using testing::Fnv1a;
using testing::HarbourCal;
using testing::ReadBytes;
using testing::WriteBytes;

struct ObliqueRun : testing::ScratchRun {
  void SetUp() override {
    ScratchRun::SetUp();
    WriteBytes(data / "harbour1.cal", HarbourCal());
    testing::SetSmallRunConditions(block, 30, 24);
    block.repetitions = 8;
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
      {"spread both ways", 0.0f, 45.0f, 45.0f, 0x44ab49211a1f02a6ull, 2, 3},
      // Two directions a period, every one from the high side.
      {"from the high side", -25.0f, 20.0f, 10.0f, 0x3acc8ebb2bbcdd36ull, 5, 0},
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

// The pre-run made ahead against the one made in place once the component
// before it has stepped (and, as a rule, changed the kept values): what the
// set-up goes on with must be the same, bit for bit. One made ahead for
// another component is made again. A third basin is set up while its own
// pre-run made ahead still runs, as the driver does, and then takes it: it
// must end with the bits of the serial order, the pre-run in place and then
// the set-up, whether the pre-run is taken or made again over the set-up.
TEST(PreRunAheadTest, LeavesWhatThePreRunInPlaceLeaves) {
  struct Case {
    const char* name;
    float direction;
    bool keptChange, taken;
    float aheadDirection = direction, aheadPeriod = 8.0f;  // what it is made ahead for
    // A plane beach turned 25° against the grid for the harbour, its
    // contours turning a wave square to the shore in across the low side
    // (+1) or the high side (-1); 0 none.
    float contours = 0.0f;
    bool wall = false;  // flat 12 m with a wall line running out through the low side at some 30°
    float wallRise = 1.7f;  // its rows a column: down the line toward the high side where negative
  } const cases[] = {
      {"from the high side, its search never takes the kept values", -0.5f, true, true},
      {"from the low side, its still strip hands them on", 0.5f, true, false},
      {"from the low side, the kept values as they were", 0.5f, false, true},
      {"made ahead for another direction", -0.5f, false, false, -0.4f},
      {"made ahead for another period", -0.5f, false, false, -0.5f, 9.0f},
      {"from the low side, its strip along the turned contours' normal", 0.5f, false, true, 0.5f, 8.0f, 1.0f},
      {"from the high side, its strip along the turned contours' normal", -0.5f, false, true, -0.5f, 8.0f, -1.0f},
      {"square, the contours turn it in across the low side", 0.0f, false, true, 0.0f, 8.0f, 1.0f},
      {"square, the contours turn it in across the high side", 0.0f, false, true, 0.0f, 8.0f, -1.0f},
      {"from the low side, a wall line running out through it", 0.5f, false, true, 0.5f, 8.0f, 0.0f, true},
      {"square, a wall line running out through the low side, its reflection leaving across it", 0.0f, false, true,
       0.0f, 8.0f, 0.0f, true, -1.7f},
      {"square, a wall line running out through the low side, its reflection coming in across it", 0.0f, false, true,
       0.0f, 8.0f, 0.0f, true},
  };
  auto bits = [](float v) { return std::bit_cast<std::uint32_t>(v); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const float spacing = static_cast<float>(testing::kHarbourSpacing);
    testing::Basin ahead(testing::kHarbourRows, testing::kHarbourColumns, spacing, spacing),
        inPlace(testing::kHarbourRows, testing::kHarbourColumns, spacing, spacing),
        beside(testing::kHarbourRows, testing::kHarbourColumns, spacing, spacing);
    for (testing::Basin* b : {&ahead, &inPlace, &beside}) {
      for (int i = 1; i <= testing::kHarbourRows; ++i)
        for (int j = 1; j <= testing::kHarbourColumns; ++j) {
          const double d = ((i - 0.5) * std::cos(0.44) + (j - 0.5) * c.contours * std::sin(0.44)) * spacing;
          const bool onWall = std::fabs(i - (c.wallRise > 0.0f ? 4.0 : 26.0) - c.wallRise * j) <= 1.0;
          b->Node(i, j) = static_cast<float>(c.wall       ? (onWall ? -99.0 : 12.0)
                                             : c.contours != 0.0f ? std::max(2.0, 12.0 - 0.05 * d)
                                                                  : testing::HarbourNode(i, j));
        }
      SolverState& s = b->s;
      s.THREADS = 4;
      s.TCOMP = 8.0f;
      s.HCOMP = 1.5f;
      s.DIRCOMP = c.direction;
      s.NSTEPS = 40;
      s.NREPEAT = 4;
      s.KEPTANGLE = 0.7f, s.KEPTFLUXX = 0.2f, s.KEPTFLUXY = -0.1f;
    }
    PreRunAhead pre;
    // Every other case is made ahead on threads of its own, its strip's rows
    // shared out among them: the same bits as one thread in place.
    const int aheadThreads = (&c - cases) % 2 == 0 ? 1 : kAsideThreads;
    pre.Start(ahead.s, c.aheadPeriod, 1.5f, c.aheadDirection, aheadThreads);
    PreRunAhead preBeside;
    preBeside.Start(beside.s, c.aheadPeriod, 1.5f, c.aheadDirection, aheadThreads);
    for (testing::Basin* b : {&ahead, &inPlace, &beside}) {
      if (c.keptChange) b->s.KEPTANGLE = 1.9f, b->s.KEPTFLUXX = -0.3f, b->s.KEPTFLUXY = 0.4f;
      CLEARWORKARRAYS(b->s);
      b->s.SIDES = SidesOf(b->s, b->s.DIRCOMP);
    }
    const PreRunAheadCount before = PreRunsAhead();
    std::int32_t aheadFlag = 1, inPlaceFlag = 1;
    EXPECT_EQ(pre.Take(ahead.s, aheadFlag), !c.taken);
    PRERUNCOMPONENT(inPlace.s, inPlace.s.ZOFFSET, inPlaceFlag);
    EXPECT_EQ(PreRunsAhead().taken - before.taken, c.taken ? 1 : 0);
    EXPECT_EQ(PreRunsAhead().remade - before.remade, c.taken ? 0 : 1);
    ASSERT_EQ(aheadFlag, 0);
    ASSERT_EQ(inPlaceFlag, 0);
    const SolverState &a = ahead.s, &p = inPlace.s;
    for (int i = 0; i <= a.NX + 1; ++i) EXPECT_EQ(bits(a.EDGEH(i)), bits(p.EDGEH(i))) << i;
    ASSERT_EQ(a.EDGEPHASE.size(), p.EDGEPHASE.size());
    for (std::size_t i = 0; i < a.EDGEPHASE.size(); ++i) EXPECT_EQ(bits(a.EDGEPHASE[i]), bits(p.EDGEPHASE[i])) << i;
    ASSERT_EQ(a.EDGEKY.size(), p.EDGEKY.size());
    EXPECT_EQ(a.EDGEKY.empty(), c.contours == 0.0f && !c.wall);
    EXPECT_EQ(a.SIDES.stripSea, p.SIDES.stripSea);
    EXPECT_EQ(bits(a.SIDES.wallReflectionCrossing), bits(p.SIDES.wallReflectionCrossing));
    for (std::size_t i = 0; i < a.EDGEKY.size(); ++i) EXPECT_EQ(bits(a.EDGEKY[i]), bits(p.EDGEKY[i])) << i;
    // The wall's reflection is kept apart where it comes in across the side.
    EXPECT_EQ(a.SIDES.wallReflectionIn, p.SIDES.wallReflectionIn);
    EXPECT_EQ(a.SIDES.wallReflectionIn, c.wall && c.wallRise > 0.0f);
    ASSERT_EQ(a.EDGEREFLECTION.size(), p.EDGEREFLECTION.size());
    EXPECT_EQ(a.EDGEREFLECTION.empty(), !a.SIDES.wallReflectionIn);
    for (std::size_t i = 0; i < a.EDGEREFLECTION.size(); ++i) {
      EXPECT_EQ(bits(a.EDGEREFLECTION[i].height), bits(p.EDGEREFLECTION[i].height)) << i;
      EXPECT_EQ(bits(a.EDGEREFLECTION[i].phase), bits(p.EDGEREFLECTION[i].phase)) << i;
      EXPECT_EQ(bits(a.EDGEREFLECTION[i].ky), bits(p.EDGEREFLECTION[i].ky)) << i;
    }
    EXPECT_EQ(bits(a.KEPTANGLE), bits(p.KEPTANGLE));
    EXPECT_EQ(bits(a.KEPTFLUXX), bits(p.KEPTFLUXX));
    EXPECT_EQ(bits(a.KEPTFLUXY), bits(p.KEPTFLUXY));
    EXPECT_EQ(a.IREPEAT, p.IREPEAT);
    EXPECT_EQ(bits(a.TIME), bits(p.TIME));
    // The strip's spacing comes from the same depth either way.
    EXPECT_EQ(bits(a.DISPDEPTH), bits(p.DISPDEPTH));
    EXPECT_EQ(bits(a.DY), bits(p.DY));
    // The harbour's high side's strip carries a wave in, its low side's does
    // not; the beach's both.
    if (!c.wall) {
      EXPECT_EQ(p.EDGEH(5) > 0.5f, c.contours != 0.0f || c.direction < 0.0f);
    }

    std::int32_t besideFlag = 1;
    SETCOEFFICIENTS(beside.s, beside.s.ZOFFSET, besideFlag, false);
    ASSERT_EQ(besideFlag, 0);
    const bool remade = preBeside.Take(beside.s, besideFlag, true);
    EXPECT_EQ(remade, !c.taken);
    ASSERT_EQ(besideFlag, 0);
    for (testing::Basin* b : remade ? std::vector<testing::Basin*>{&inPlace, &beside} : std::vector{&inPlace})
      ASSERT_EQ(b->SetUpAfterPreRun(8.0f, 40), 0);
    const SolverState& d = beside.s;
    EXPECT_EQ(d.NX, p.NX);
    EXPECT_EQ(d.NY, p.NY);
    EXPECT_EQ(bits(d.DX), bits(p.DX));
    EXPECT_EQ(bits(d.DY), bits(p.DY));
    EXPECT_EQ(bits(d.DT), bits(p.DT));
    EXPECT_EQ(bits(d.WAVELEN0), bits(p.WAVELEN0));
    EXPECT_EQ(bits(d.DISPDEPTH), bits(p.DISPDEPTH));
    EXPECT_EQ(bits(d.DISPKH), bits(p.DISPKH));
    EXPECT_EQ(bits(d.DISPLENGTH), bits(p.DISPLENGTH));
    EXPECT_EQ(d.DOMAIN.Strip(), p.DOMAIN.Strip());
    EXPECT_EQ(bits(d.KEPTANGLE), bits(p.KEPTANGLE));
    EXPECT_EQ(d.IREPEAT, p.IREPEAT);
    EXPECT_EQ(bits(d.TIME), bits(p.TIME));
    for (int i = 0; i <= p.NX + 1; ++i) EXPECT_EQ(bits(d.EDGEH(i)), bits(p.EDGEH(i))) << i;
    ASSERT_EQ(d.EDGEPHASE.size(), p.EDGEPHASE.size());
    for (std::size_t i = 0; i < d.EDGEPHASE.size(); ++i) EXPECT_EQ(bits(d.EDGEPHASE[i]), bits(p.EDGEPHASE[i])) << i;
    EXPECT_EQ(d.SIDES.stripSea, p.SIDES.stripSea);
    // Every cell and face the set-up writes, and the arrays a pre-run steps.
    for (const FloatArray SolverState::*array :
         {&SolverState::ZCELL, &SolverState::WAVELEN, &SolverState::NCELL, &SolverState::SLOPEX, &SolverState::SLOPEY,
          &SolverState::XFACEZ, &SolverState::YFACEZ, &SolverState::WAVELENX, &SolverState::CXFACE,
          &SolverState::CYFACE, &SolverState::ETAOLD, &SolverState::QXNEW, &SolverState::AMP, &SolverState::DAMPX}) {
      const FloatArray &got = d.*array, &want = p.*array;
      ASSERT_EQ(got.Count(), want.Count());
      EXPECT_TRUE(std::equal(got.Data(), got.Data() + got.Count(), want.Data(),
                             [&](float x, float y) { return bits(x) == bits(y); }));
    }
    EXPECT_TRUE(std::equal(d.CELLMASK.Data(), d.CELLMASK.Data() + d.CELLMASK.Count(), p.CELLMASK.Data()));
    EXPECT_TRUE(std::equal(d.XOPENCODE.Data(), d.XOPENCODE.Data() + d.XOPENCODE.Count(), p.XOPENCODE.Data()));
  }
}

// A pre-run made ahead that fails is made again in place, where its message
// shows at the point of the serial order. On a 6 m grid with 12 steps a
// period the grid's components run (the shortest, 4.33 s, is carried), and so
// does the strip of the 30 degree component; the strip of the 60 degree
// component, its rows a thirteenth of a wavelength apart, is beyond its
// stability limit: it diverges, after the 0 and 30 degree components of the
// first period have run.
TEST_F(ObliqueRun, FailedPreRunShowsItsMessageInItsOwnPlace) {
  WriteBytes(data / "harbour1.cal", CalText({30, 24, 6.0, 6.0, 8.0, 1.5}, std::vector<double>(30 * 24, 8.0)));
  block.stepsPerPeriod = 12;
  block.principalDirection = 30.0f;
  // The strip lets its wave in over the first third of its periods: enough
  // of them for the unstable one to grow out of bounds.
  block.repetitions = 8;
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
// behind. The row workers are made once and kept for the next run, so the
// first stopped run makes them, and the second must leave the process with
// the threads it found (run alone, the test counted the kept workers as left
// behind).
TEST_F(ObliqueRun, StopWhileMakingAheadLeavesNoThread) {
  block.principalDirection = -25.0f;  // the second component is oblique too
  block.spreadRight = 20.0f;
  block.spreadLeft = 10.0f;
  setenv("BREL_SOLVER_THREADS", "4", 1);
  const auto stopped = [&] {
    const std::size_t shown = Messages().size();
    // The bars of the first component's division, its first period and first
    // step have been polled; the second step's poll cancels.
    ui.CancelAfterPolls(4);
    ui.Answer(MsgAnswer::Yes);
    EXPECT_EQ(RunPeriodDirectionComputation(state, block), 1);
    const std::vector<std::string> messages = Messages();
    EXPECT_EQ(std::vector<std::string>(messages.begin() + static_cast<std::ptrdiff_t>(shown), messages.end()),
              std::vector<std::string>{"処理を中断しますか？"});
  };
  stopped();
  const std::size_t threads = ThreadCount();
  stopped();
  EXPECT_EQ(ThreadCount(), threads);
}

}  // namespace
}  // namespace brel::solver
