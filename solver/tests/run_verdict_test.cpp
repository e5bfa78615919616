// The verdict at the end of a run: it reads the trend of the run's last
// periods, so neighbouring run lengths get the same one; a field that grows
// never ends as settled; a bounded field that has not settled ends with its
// table and a note that names its change a period and the repetitions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/numbers.h"
#include "platform/ui.h"
#include "solver/core/run.h"
#include "solver/core/timestep.h"
#include "solver/formats/cal_file.h"
#include "solver/formats/pnz_file.h"
#include "solver/tests/physics_basin.h"
#include "solver/tests/scratch_run.h"
#include "solver/tests/test_support.h"

namespace brel::solver {
namespace {

using testing::Basin;
using testing::WaveComponent;

// The highest height of periods 1..n (in incident heights) of a field.
using Field = double (*)(int period);

// Trends of a run of n periods: the highest of each period, and the rms
// change of the cells a period, the field's own measure of it.
FieldTrend TrendAt(Field highest, double change, int periods) {
  std::vector<double> values;
  for (int r = 1; r <= periods; ++r) values.push_back(highest(r));
  return TrendOf(values, change, 1);
}

TEST(RunVerdict, NeighbouringRunLengthsGetTheSameVerdict) {
  struct Case {
    const char* name;
    Field highest;
    double change;
    int periods;
    RunVerdict verdict;
  };
  const Case cases[] = {
      // A drift growing 4.3 times in ten periods above a standing wave.
      {"a growing field", [](int r) { return 1.5 + 0.01 * std::exp(0.146 * r); }, 0.3, 45, RunVerdict::Diverged},
      // A resonant basin whose highest sways about 2.2 from period to
      // period (the single-period rule stopped it at 23 of 200 lengths).
      {"a settled field swaying about 2.2", [](int r) { return 2.22 + 0.03 * std::sin(2.1 * r); }, 0.01, 200,
       RunVerdict::Settled},
      {"the same with its cells changing by 0.25 a period", [](int r) { return 2.22 + 0.15 * std::sin(2.1 * r); },
       0.25, 200, RunVerdict::Unsettled},
      // A harbour whose diagonal walls blow up in bursts that breaking
      // knocks back (highest of periods 12 to 23); the last five periods'
      // slope alone called it unsettled at 20 and 21.
      {"blowing up in bursts",
       [](int r) {
         static const double kHighest[] = {2.64, 2.63, 3.89, 2.55, 8.03, 9.73, 5.73, 6.10, 7.54, 7.70, 7.14, 7.65};
         return r < 12 ? 2.6 : kHighest[std::min(r, 23) - 12];
       },
       0.07, 21, RunVerdict::Diverged},
      // An oblique component's first periods from rest on a small grid:
      // above 2.2 in the first, falling back in the second.
      {"a first period's heap", [](int r) { return r == 1 ? 2.6 : 1.3; }, 0.4, 3, RunVerdict::Unsettled},
      // Still building up from rest at 3, 4 and 6 periods: too short to tell.
      {"building up, 4 periods", [](int r) { return 2.4 * (1.0 - std::exp(-r / 2.0)); }, 0.3, 4,
       RunVerdict::Unsettled},
      {"building up, 60 periods", [](int r) { return 2.4 * (1.0 - std::exp(-r / 2.0)); }, 0.001, 60,
       RunVerdict::Settled},
      // A basin that fills slowly: 2.0 at 16 periods, 4.1 at 40, slowing
      // (by more than 2 % a period until 30 periods, above 2.2 from 18).
      {"filling slowly, 25 periods", [](int r) { return 4.6 * (1.0 - std::exp(-r / 28.0)); }, 0.06, 25,
       RunVerdict::Unsettled},
      {"filling slowly, 40 periods", [](int r) { return 4.6 * (1.0 - std::exp(-r / 28.0)); }, 0.06, 40,
       RunVerdict::Unsettled},
      // A drift that grows by 3 % a period from a standing wave.
      {"growing slowly", [](int r) { return 2.0 * std::exp(0.03 * (r - 20)); }, 0.05, 30, RunVerdict::Diverged},
  };
  for (const Case& c : cases)
    for (const int periods : {c.periods - 1, c.periods, c.periods + 1}) {
      SCOPED_TRACE(::testing::Message() << c.name << ", " << periods << " periods");
      EXPECT_EQ(JudgeRunEnd(TrendAt(c.highest, c.change, periods)), c.verdict);
    }
}

// The start from rest is never judged, whatever the run's length, and a
// highest that still moves keeps a field from being settled however little
// its cells change over the open sea.
TEST(RunVerdict, JudgesOnlyThePeriodsAfterTheStartFromRest) {
  // The highest of a breakwater's face as a 3.32 s component from 66°
  // reaches it (periods 1 to 30 of a run on the grid of the test below).
  static const double kFront[] = {1.066, 1.150, 1.123, 1.171, 1.182, 1.192, 1.224, 1.241, 1.244, 1.276,
                                  1.297, 1.362, 1.422, 1.473, 1.511, 1.542, 1.959, 2.206, 2.349, 2.664,
                                  2.783, 2.717, 2.605, 2.571, 2.544, 2.520, 2.497, 2.503, 2.491, 2.481};
  // A basin whose highest falls from 4.11 at 160 periods to 3.34 at 240
  // while the rms change over all the water, open sea included, stays 0.004.
  const auto basin = [](int r) { return 3.145 + 0.965 * std::exp(-(r - 160) / 50.0); };
  struct Case {
    const char* name;
    std::vector<double> highest;
    int fromRest;
    double change;
    std::vector<std::pair<int, RunVerdict>> verdicts;  // periods run, verdict
  };
  std::vector<double> basinHighest;
  for (int r = 1; r <= 240; ++r) basinHighest.push_back(basin(r));
  const Case cases[] = {
      // The first period's heap fell back from 2.6 to 1.3: ten periods
      // with it were called a divergence, eight and nine not settled,
      // eleven settled.
      {"a first period's heap",
       {2.6, 1.3, 1.3, 1.3, 1.3, 1.3, 1.3, 1.3, 1.3, 1.3, 1.3, 1.3, 1.3},
       1,
       0.01,
       {{5, RunVerdict::Unsettled},
        {6, RunVerdict::Settled},
        {9, RunVerdict::Settled},
        {10, RunVerdict::Settled},
        {11, RunVerdict::Settled}}},
      // The front reached the wall after 17 periods, the grid's farthest
      // cell after 23; 18 to 22 periods were called a divergence.
      {"a wave front reaching a wall",
       {std::begin(kFront), std::end(kFront)},
       23,
       0.05,
       {{10, RunVerdict::Unsettled},
        {18, RunVerdict::Unsettled},
        {20, RunVerdict::Unsettled},
        {22, RunVerdict::Unsettled},
        {27, RunVerdict::Unsettled}}},
      {"the same front counted from the first period only",
       {std::begin(kFront), std::end(kFront)},
       1,
       0.05,
       {{20, RunVerdict::Diverged}}},
      {"a basin whose highest still falls", basinHighest, 1, 0.004,
       {{160, RunVerdict::Unsettled}, {240, RunVerdict::Unsettled}}},
  };
  for (const Case& c : cases)
    for (const auto& [periods, verdict] : c.verdicts) {
      SCOPED_TRACE(::testing::Message() << c.name << ", " << periods << " periods");
      const std::vector<double> run(c.highest.begin(), c.highest.begin() + periods);
      EXPECT_EQ(JudgeRunEnd(TrendOf(run, c.change, c.fromRest)), verdict);
    }
}

// A semi-infinite breakwater on flat 8 m (154 by 176 cells of 2.5 m, two
// rows of land from one side to the middle), the 3.32 s component from -66°
// of a sea of T1/3 7 s, at 64 steps: its front crosses 8.8 m a period and
// reaches the breakwater's face after 17 periods (the grid's farthest cell
// after 23), where the highest rises to 2.78 and stands at 2.5. Runs of 18 to 22 periods stopped as a
// divergence; every length ends now, with its table.
TEST(RunVerdict, AWaveFrontStillCrossingTheGridIsNoDivergence) {
  constexpr int kRows = 154, kColumns = 176;
  Basin b{kRows, kColumns, 2.5f, 2.5f};
  b.Fill(8.0f);
  for (int i = 60; i <= 61; ++i)
    for (int j = 1; j <= kColumns / 2; ++j) b.Node(i, j) = -9999.0f;
  WaveComponent w;
  w.period = 3.32f;
  w.height = 1.0f;
  w.direction = static_cast<float>(Radians(-66.0));
  w.stepsPerPeriod = 64;
#ifdef BREL_SANITIZED_BUILD
  const int lengths[] = {18, 22};
#else
  const int lengths[] = {10, 18, 20, 22, 30};
#endif
  for (const int periods : lengths) {
    SCOPED_TRACE(::testing::Message() << periods << " periods");
    ScriptedUi ui;
    w.repetitions = periods;
    EXPECT_EQ(b.Run(w), 0);
    EXPECT_EQ(b.s.ERRFLAG, 0);
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_EQ(b.s.UNSETTLED.size(), 1u);  // too short to settle
    b.s.UNSETTLED.clear();
    EXPECT_EQ(PeriodsFromRest(b.s), 23);  // to the grid's farthest cell
    // Read without the search: the middle lies 190 m from the nearest edge.
    EXPECT_EQ(PeriodsFromRestAtLeast(b.s), 21);
  }
}

// A basin of 100 m square, 10 m deep, behind fully reflecting walls with a
// mouth of 15 m, open water of 100 m before it, 5 m cells, 7 s, 128 steps.
// Its highest sways about 2.22 incident heights, where the single-period
// rule called some lengths a divergence; its cells change by 0.01 a period.
TEST(RunVerdict, ABasinAtNeighbouringRunLengths) {
  constexpr int kRows = 42, kColumns = 22;
  std::vector<int> ends;
  std::vector<std::size_t> unsettled;
  for (const int periods : {199, 200, 201}) {
    ScriptedUi ui;
    Basin b{kRows, kColumns, 5.0f, 5.0f};
    for (int i = 1; i <= kRows; ++i)
      for (int j = 1; j <= kColumns; ++j) {
        const bool wall = (i == 21 && (j < 10 || j > 12)) || (i > 21 && (j == 1 || j == kColumns || i == kRows));
        b.Node(i, j) = wall ? -99.0f : 10.0f;
      }
    WaveComponent w;
    w.period = 7.0f;
    w.height = 0.01f;
    w.stepsPerPeriod = 128;
    w.repetitions = periods;
    ends.push_back(b.Run(w));
    unsettled.push_back(b.s.UNSETTLED.size());
  }
  EXPECT_EQ(ends, (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(unsettled[0], unsettled[1]);
  EXPECT_EQ(unsettled[1], unsettled[2]);
}

// A plane wave at 7.5° over a flat open basin at the least step (80 by 50
// cells of 2 m, 10 m, 6 s, 49 steps): where its level drifts, the field
// holds 2.6 times the incident height at 56 periods. Whatever the run's
// length, a field ends as settled only with the plane wave's heights.
TEST(RunVerdict, AFieldThatGrowsNeverEndsAsSettled) {
  for (const int periods : {40, 56, 57, 120}) {
    SCOPED_TRACE(::testing::Message() << periods << " periods");
    ScriptedUi ui;
    Basin b{80, 50, 2.0f, 2.0f};
    b.Fill(10.0f);
    WaveComponent w;
    w.period = 6.0f;
    w.height = 0.01f;
    w.direction = static_cast<float>(Radians(7.5));
    w.stepsPerPeriod = 49;
    w.repetitions = periods;
    const int end = b.Run(w);
    if (end == 0 && b.s.UNSETTLED.empty()) {
      EXPECT_LT(MeasureField(b.s).highest / w.height, 1.15);
    }
  }
}

// Through the entry: a run too short to settle ends normally with its table,
// and its end message and the note left for the caller say it has not
// settled, with the change a period and the repetitions to raise.
using UnsettledRun = testing::ScratchRun;
TEST_F(UnsettledRun, EndsWithItsTableAndSaysSo) {
  constexpr int kRows = 20, kColumns = 10;
  testing::WriteBytes(data / "harbour1.cal",
                      CalText({kRows, kColumns, 10.0, 10.0, 10.0, 1.5}, std::vector<double>(kRows * kColumns, 10.0)));
  testing::SetSmallRunConditions(block, kRows, kColumns);
  block.repetitions = 3;
  block.quietEnd = 0;
  ThreadMessageLog told;
  ASSERT_EQ(RunPeriodDirectionComputation(state, block), 0);
  EXPECT_TRUE(Exists("harbour1.kka"));
  ASSERT_FALSE(Messages().empty());
  const std::string end = Messages().back();
  EXPECT_TRUE(end.starts_with("処理は正常終了しました.")) << end;
  EXPECT_NE(end.find("定常に達していない成分波が 9 あります(定常解までの繰り返し数 3)"), std::string::npos) << end;
  EXPECT_NE(end.find("1 周期あたり入射波高の"), std::string::npos) << end;
  ASSERT_EQ(told.notes().size(), 1u);
  EXPECT_NE(told.notes()[0].find("定常解までの繰り返し数を増やして"), std::string::npos);
}


// Through the entry: a small harbour (37 by 50 cells of 20 m, walls of 0.9,
// 0.7 and 0.1) in an irregular sea of T1/3 20 s, 5 period by 4 direction
// divisions, Smax 25, 32 steps: a run of each length ends with its table,
// a note where components have not settled. Ten periods with the first
// period's heap counted were the trend's worst length; from 47 on, the
// pre-run strip of the 9.47 s components at ±56.3° ran long enough for the
// absorbing wall at its made shore to raise a saw-tooth across its rows,
// whose heights sent the grid's side over its limit in the first period.
using SmallHarbourIrregular = testing::ScratchRun;
TEST_F(SmallHarbourIrregular, EndsWithItsTableAtEveryLength) {
  std::filesystem::copy_file(testing::TestDataFile("small_harbour_irregular.cal"), data / "harbour1.cal");
  PnzDataSet set;
  int badLine = 0;
  ASSERT_EQ(ReadPnzFile(testing::TestDataFile("small_harbour_irregular.pnz"), set, badLine), PnzStatus::Read);
  SolverParamBlock conditions = set.Conditions();
  testing::NameDataSet(conditions, dataDir, base, homeDir);
  conditions.quietEnd = 1;
#ifdef BREL_SANITIZED_BUILD
  const int lengths[] = {10, 11, 47};
#else
  const int lengths[] = {1, 9, 10, 11, 20, 40, 47, 50, 60, 100, 150};
#endif
  for (const int periods : lengths) {
    SCOPED_TRACE(::testing::Message() << periods << " periods");
    conditions.repetitions = periods;
    std::filesystem::remove(data / "harbour1.kka");
    const std::size_t shown = Messages().size();
    EXPECT_EQ(RunPeriodDirectionComputation(state, conditions), 0);
    EXPECT_TRUE(Exists("harbour1.kka"));
    EXPECT_EQ(Messages().size(), shown);  // no divergence, a quiet end
  }
}

}  // namespace
}  // namespace brel::solver
