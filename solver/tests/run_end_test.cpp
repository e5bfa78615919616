// The end of a component's run: a field that has diverged ends the run as a
// divergence whatever the period it stands at, and the message names a
// smaller Δt only where the step may be the cause.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/numbers.h"
#include "platform/ui.h"
#include "solver/core/run.h"
#include "solver/core/timestep.h"
#include "solver/tests/first_bay.h"
#include "solver/tests/physics_basin.h"
#include "solver/tests/scratch_run.h"
#include "solver/tests/test_support.h"

namespace brel::solver::testing {
namespace {

const std::string kStepMessage = "計算が発散しました. 時間間隔Δtを小さくして計算し直してください.";

// The first bay (first_bay.h). Its least step a period was 32, a Courant
// number of 0.699: it blew up at the ninth period and, held back by breaking,
// could end normally with heights of 46 times the incident one. The least is
// 50 now (Courant 0.447). The blow-up was the open faces' (boundary.h): since
// they let the surface out, the old least runs as well.
using FirstBayEnd = FirstBay;

TEST_F(FirstBayEnd, EndsNormallyWithSaneHeightsOrAsADivergence) {
  struct Case {
    int steps, periods;
    bool normal;
  };
#ifdef BREL_SANITIZED_BUILD
  const Case cases[] = {{50, 4, true}, {32, 10, true}};
#else
  // the least step over the recommended periods and twice them; the old
  // least before and after it blew up
  const Case cases[] = {{50, 20, true}, {50, 56, true}, {50, 112, true},
                        {32, 8, true},  {32, 10, true}, {32, 40, true}};
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.steps << " steps, " << c.periods << " periods");
    ScriptedUi ui;
    WaveComponent w;
    w.period = 8.0f;
    w.height = 1.0f;
    w.stepsPerPeriod = c.steps;
    w.repetitions = c.periods;
    const int result = b.Run(w);
    EXPECT_EQ(result == 0, c.normal);
    if (result != 0) {
      EXPECT_EQ(b.s.ERRFLAG, 1);
      ASSERT_EQ(ui.messages().size(), 1u);
      EXPECT_EQ(ui.messages()[0].text, kStepMessage);  // Courant 0.699: beyond the safe 1/2
      continue;
    }
    EXPECT_TRUE(ui.messages().empty());
    const FieldMeasure m = MeasureField(b.s);
    EXPECT_LE(m.highest, 2.2);  // the settled bay: 1.56
    if (c.periods >= 20) {
      EXPECT_NEAR(m.rms, 1.04, 0.02);  // filled by then
    }
  }
}

// Through the entry: a run that blows up ends as a divergence, with periods
// to go: no table, no times, the earlier run's table kept. Walls and open
// faces no longer blow a run up at any step the grid allows (the first bay
// at its old least step, a staircase of R 0.5 walls across a corner); a
// component from 80° on 10 m cells still does, at a time step that the grid
// allows but the pre-run's strip, whose rows lie 4.8 m apart, does not
// (one component of 8 s: T 10.725 s split once); its message names the step,
// and the component is named to the caller.
using BlownUpRun = ScratchRun;
TEST_F(BlownUpRun, EndsAsADivergenceAndLeavesNoTable) {
  constexpr int kRows = 20, kColumns = 10;
  std::string cal = Format("%5d%5d\r\n", kRows, kColumns) + Format("%10.3lf%10.3lf\r\n", 10.0, 10.0) +
                    Format("%10.3lf%10.3lf\r\n", 8.0, 1.0) + "\r\n";
  for (int k = 0; k < kRows * kColumns; ++k) cal += Format("%10.3f\r\n", 10.0);
  WriteBytes(data / "harbour1.cal", cal);
  WriteBytes(data / "harbour1.kka", "earlier\r\n");
  SetSmallRunConditions(block, kRows, kColumns);
  block.period = 10.725f;
  block.height = 1.0f;
  block.splitCount = 1;
  block.directionDivisions = 1;
  block.principalDirection = 80.0f;
  block.spreadRight = block.spreadLeft = 1.0f;
  block.stepsPerPeriod = 12;
  block.repetitions = 30;
  ThreadMessageLog told;
  EXPECT_EQ(RunPeriodDirectionComputation(state, block), 1);
  EXPECT_NEAR(state.TCOMP, 8.0f, 0.01f);
  EXPECT_LT(state.IREPEAT, 30);
  EXPECT_EQ(Messages(), std::vector<std::string>{kStepMessage});
  // The box does not say which component diverged; the note to the program
  // that ran the library (the batch tells it at its end) does.
  EXPECT_EQ(told.notes(), std::vector<std::string>{"周期 8.00 s、波向 +80.0° の成分波で発散しました."});
  EXPECT_EQ(ReadBytes(data / "harbour1.kka"), "earlier\r\n");
  EXPECT_FALSE(std::filesystem::exists(home / "TIME.TMP"));
  EXPECT_EQ(CalcDat(), "0\r\n");
}

// Over a flat 13.18 m basin of 3.5 m cells, 8 s waves (9.79 m/s): a smaller
// Δt may help only beyond the Courant number of 1/2 that the least step keeps.
TEST(DivergenceMessage, NamesASmallerStepOnlyBeyondTheSafeCourantNumber) {
  Basin b{20, 20, 3.5f, 3.5f};
  b.Fill(13.18f);
  const struct {
    int steps;
    bool stepNamed;
  } rows[] = {{32, true}, {40, true}, {50, false}, {128, false}};  // Courant 0.699, 0.559, 0.447, 0.175
  for (const auto& r : rows) {
    ASSERT_EQ(b.SetUp(8.0f, r.steps), 0);
    EXPECT_EQ(StepMayCauseDivergence(b.s), r.stepNamed) << r.steps;
    ScriptedUi ui;
    ReportDivergence(StepMayCauseDivergence(b.s));
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text == kStepMessage, r.stepNamed) << ui.messages()[0].text;
    EXPECT_TRUE(ui.messages()[0].text.starts_with("計算が発散しました. "));
    EXPECT_EQ(ui.messages()[0].caption, "Error");
  }
}

// The measures of a period, in heights of the incident one (1 m).
TEST(DivergenceMessage, FieldsThatNoSeaMakesHaveDiverged) {
  const struct {
    const char* name;
    FieldMeasure now;
    double height;
    bool diverged;
  } rows[] = {
      {"settled", {1.04, 1.45}, 1.0, false},
      {"a full standing wave and more", {1.5, 2.6}, 1.0, false},
      {"rms of three times the incident height", {3.1, 5.0}, 1.0, true},
      {"ten times the incident height in a cell", {1.1, 10.5}, 1.0, true},
      {"the same heights of a 4 m wave", {1.1, 10.5}, 4.0, false},
      {"no wave", {0.0, 0.0}, 0.0, false},
  };
  for (const auto& r : rows) EXPECT_EQ(FieldDiverged(r.now, r.height), r.diverged) << r.name;
}

// A field with one value that is no number or infinite anywhere, rim and last
// faces included, has no amplitudes to give; the largest finite one is a
// number. Rows run on several threads as in a run.
TEST(DivergenceMessage, AmplitudesWithAValueThatIsNoNumberAreNoAnswer) {
  SolverState s;
  ASSERT_TRUE(ReserveFor(s, 6, 5, 1));
  CLEARWORKARRAYS(s);
  s.NX = 6;
  s.NY = 5;
  s.THREADS = 3;
  s.CELLSPERTHREAD = 0;
  const struct {
    const char* name;
    FloatArray SolverState::*array;
    int i, j;
    float value;
    bool finite;
  } rows[] = {
      {"the largest float", &SolverState::AMP, 3, 3, 3.4e38f, true},
      {"NaN at a rim corner", &SolverState::AMP, 0, 0, std::nanf(""), false},
      {"infinity at the far rim corner", &SolverState::AMP, 7, 6, INFINITY, false},
      {"minus infinity mid-row", &SolverState::AMP, 4, 2, -INFINITY, false},
      {"NaN on the last x face", &SolverState::QXAMP, 7, 5, std::nanf(""), false},
      {"infinity on the first x face", &SolverState::QXAMP, 1, 1, INFINITY, false},
      {"NaN on the last y face", &SolverState::QYAMP, 6, 6, -std::nanf(""), false},
  };
  for (const auto& r : rows) {
    s.AMP.Fill(0.5f);
    s.QXAMP.Fill(0.5f);
    s.QYAMP.Fill(0.5f);
    (s.*r.array)(r.i, r.j) = r.value;
    EXPECT_EQ(AmplitudesFinite(s), r.finite) << r.name;
  }
  ReleaseWorkArrays(s);
}

}  // namespace
}  // namespace brel::solver::testing
