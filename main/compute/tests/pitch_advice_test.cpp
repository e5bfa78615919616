#include "main/compute/pitch_advice.h"

#include "main/compute/calc_dialogs.h"

#include <gtest/gtest.h>

#include <vector>

#include "main/compute/tests/question_check.h"
#include "main/compute/wave_formulas.h"
#include "platform/ui.h"

namespace {

using brel::MsgAnswer;

// A depth grid holding only water nodes of the given depths.
CDigitalMap DepthGrid(const std::vector<float>& depths) {
  CDigitalMap map;
  map.SetRowCount(1);
  map.SetColumnCount(static_cast<int>(depths.size()));
  map.SetNodeCount(static_cast<int>(depths.size()));
  map.AllocNodesAndGrids();
  for (int i = 0; i < static_cast<int>(depths.size()); ++i) {
    CCalValue node;
    node.SetDepth(depths[static_cast<size_t>(i)]);
    map.SetNode(i, node);
    map.SetNodeIndex(0, i, i);
  }
  return map;
}

// Regular waves of 8 s over 4 m of water at the breaking point: L = 47.98 m,
// so the advice is 1.2～4.8 m.
PitchAdvice RegularEightSeconds(double pitch, const CDigitalMap* grid) {
  return AdvisePitch(0, 0, 0.0, -4.0, 8.0, pitch, grid);
}

// The test is the dialog's own range: the pitch is questioned exactly when it is
// coarser than the L/10 the dialog shows (from the same L), never within it.
// The dialog shows L/10 = 4.798 as 4.8: a user who takes 4.8 from it is not
// told that it is too coarse.
TEST(PitchAdvice, BeyondTheDialogsUpperBoundOnly) {
  const double tenth = CalcWaveLength(8.0, 4.0) / 10.0;  // 4.798
  struct Row {
    const char* name;
    int model, divisions;
    double tide, breakGround, period, pitch;
    bool coarse;
  } rows[] = {
      {"finest advised", 0, 0, 0.0, -4.0, 8.0, tenth / 4.0, false},
      {"pitch at L/10", 0, 0, 0.0, -4.0, 8.0, tenth, false},
      {"pitch at L/10 as shown", 0, 0, 0.0, -4.0, 8.0, 4.8, false},
      {"just beyond L/10 as shown", 0, 0, 0.0, -4.0, 8.0, 4.81, true},
      {"twice L/10", 0, 0, 0.0, -4.0, 8.0, 2.0 * tenth, true},
      // 2 m of water: L/10 = 3.467, shown 3.5.
      {"the shown 3.5 of 3.467", 0, 0, 0.0, -2.0, 8.0, 3.5, false},
      {"3.55 beyond the shown 3.5", 0, 0, 0.0, -2.0, 8.0, 3.55, true},
      {"height classes: T itself", 1, 5, 0.0, -4.0, 8.0, 4.7, false},
      // Period components: the shortest of five (4.74 s of T 10 s), L 23.37 m
      // over 3 m of water, where T itself would advise up to 5.3 m.
      {"shortest component", 2, 5, 1.0, -2.0, 10.0, 2.4, true},
      {"shortest component within", 2, 5, 1.0, -2.0, 10.0, 2.3, false},
      {"no water at the breaking point", 0, 0, 0.0, 0.0, 8.0, 50.0, false},
      {"ground above the tide", 0, 0, 0.0, 1.0, 8.0, 50.0, false},
  };
  for (const Row& r : rows) {
    const PitchAdvice advice = AdvisePitch(r.model, r.divisions, r.tide, r.breakGround, r.period, r.pitch, nullptr);
    EXPECT_EQ(advice.Coarse(), r.coarse) << r.name;
    EXPECT_EQ(advice.waterNodes, -1) << r.name;
    EXPECT_EQ(advice.underResolvedNodes, -1) << r.name;
  }
  EXPECT_EQ(RegularEightSeconds(5.0, nullptr).RangeText(), "1.2～4.8");
}

// Hand calculation, T = 8 s, pitch 5 m: the pitch exceeds a tenth of the local
// wavelength where L < 50 m. L(0.5 m) = 17.62, L(2 m) = 34.67, L(4.2 m) = 49.06,
// L(4.6 m) = 51.11, L(6 m) = 57.47, L(10 m) = 70.85, L(15 m) = 81.73: the nodes
// at 0.5, 2 and 4.2 m are under-resolved (the limit depth is 4.38 m). A node of
// 0.00005 m is no water.
TEST(PitchAdvice, CountsTheWaterNodesShallowerThanTenPitchesOfWave) {
  const CDigitalMap grid = DepthGrid({0.5f, 2.0f, 4.2f, 4.6f, 6.0f, 10.0f, 15.0f, 0.00005f});
  const PitchAdvice advice = RegularEightSeconds(5.0, &grid);
  EXPECT_EQ(advice.waterNodes, 7);
  EXPECT_EQ(advice.underResolvedNodes, 3);
  // Each node agrees with the direct test, pitch > L(h) / 10.
  int direct = 0;
  for (float h : {0.5f, 2.0f, 4.2f, 4.6f, 6.0f, 10.0f, 15.0f})
    if (5.0 > CalcWaveLength(8.0, h) / 10.0) ++direct;
  EXPECT_EQ(direct, 3);

  // Period components use the shortest one: T = 10 s in five parts gives 4.74 s,
  // and at pitch 2 m, L(4.74 s) is 17.34 m at 1.5 m and 19.27 m at 1.9 m (under
  // 20 m), 20.94 m at 2.3 m and 23.37 m at 3 m. T itself would leave none.
  const CDigitalMap shallow = DepthGrid({1.5f, 1.9f, 2.3f, 3.0f});
  EXPECT_EQ(AdvisePitch(2, 5, 1.0, -2.0, 10.0, 2.0, &shallow).underResolvedNodes, 2);
  EXPECT_EQ(AdvisePitch(0, 5, 1.0, -2.0, 10.0, 2.0, &shallow).underResolvedNodes, 0);

  // Ten pitches longer than the deep-water wave (99.82 m at 8 s): no depth
  // carries it, every water node is under-resolved.
  EXPECT_EQ(RegularEightSeconds(10.0, &grid).underResolvedNodes, 7);
  // Fine enough everywhere.
  EXPECT_EQ(RegularEightSeconds(0.1, &grid).underResolvedNodes, 0);
}

TEST(PitchAdvice, QuestionsOnlyAPitchBeyondTheAdviceAndTheUserMayGoOn) {
  const CDigitalMap grid = DepthGrid({0.5f, 2.0f, 4.2f, 4.6f, 6.0f, 10.0f, 15.0f});
  const std::string withGrid =
      "ﾒｯｼｭﾋﾟｯﾁ 5.0m は推奨値(1.2～4.8m)より粗く、水深計算済みの水域 7 ﾒｯｼｭのうち 3 ﾒｯｼｭで波長の1/10を超えます。"
      "このまま続けますか？";
  const std::string withoutGrid = "ﾒｯｼｭﾋﾟｯﾁ 5.25m は推奨値(1.2～4.8m)より粗く、砕波点付近で波長の1/10を超えます。"
                                  "このまま続けますか？";
  struct Row {
    const char* name;
    PitchAdvice advice;
    MsgAnswer answer;  // Ok: no question expected
    std::string question;
    bool goesOn;
  } rows[] = {
      {"within", RegularEightSeconds(4.5, &grid), MsgAnswer::Ok, "", true},
      {"beyond, yes", RegularEightSeconds(5.0, &grid), MsgAnswer::Yes, withGrid, true},
      {"beyond, no", RegularEightSeconds(5.0, &grid), MsgAnswer::No, withGrid, false},
      {"no depth grid", RegularEightSeconds(5.25, nullptr), MsgAnswer::No, withoutGrid, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    brel::ScriptedUi ui;
    if (r.answer != MsgAnswer::Ok) ui.Answer(r.answer);
    EXPECT_EQ(GoOnWithPitch(r.advice, "計算領域", nullptr), r.goesOn);
    ExpectQuestionOrNone(ui, r.question, "計算領域");
  }
}

// Nobody to answer (a run without a window, or Enter at once) takes いいえ: a
// pitch beyond the advice stops, one within it goes on.
TEST(PitchAdvice, UnansweredQuestionStops) {
  const CDigitalMap grid = DepthGrid({0.5f, 2.0f, 4.2f, 4.6f, 6.0f, 10.0f, 15.0f});
  EXPECT_FALSE(GoOnWithPitch(RegularEightSeconds(5.0, &grid), "確認", nullptr));
  EXPECT_TRUE(GoOnWithPitch(RegularEightSeconds(4.5, &grid), "確認", nullptr));
}

// The settings agreed to: a coarse pitch is asked about once under each, with
// or without the depth grid; いいえ agrees to nothing; any condition the
// advice is judged by makes another setting.
TEST(PitchAdvice, ASettingAgreedToIsNotQuestionedAgain) {
  const CDigitalMap grid = DepthGrid({0.5f, 2.0f, 4.2f, 4.6f, 6.0f, 10.0f, 15.0f});
  std::vector<PitchSetting> agreed;
  struct Row {
    const char* name;
    PitchAdvice advice;
    MsgAnswer answer;  // Ok: no question expected
    bool goesOn;
    std::size_t agreedAfter;
  } rows[] = {
      {"first time, no", RegularEightSeconds(5.0, &grid), MsgAnswer::No, false, 0},
      {"again, yes", RegularEightSeconds(5.0, &grid), MsgAnswer::Yes, true, 1},
      {"same setting", RegularEightSeconds(5.0, &grid), MsgAnswer::Ok, true, 1},
      {"same setting, no grid", RegularEightSeconds(5.0, nullptr), MsgAnswer::Ok, true, 1},
      {"another pitch", RegularEightSeconds(5.25, nullptr), MsgAnswer::Yes, true, 2},
      {"another period", AdvisePitch(0, 0, 0.0, -4.0, 7.0, 5.0, nullptr), MsgAnswer::Yes, true, 3},
      {"another tide", AdvisePitch(0, 0, -0.5, -4.0, 8.0, 5.0, nullptr), MsgAnswer::No, false, 3},
      {"period components", AdvisePitch(2, 5, 0.0, -4.0, 8.0, 5.0, nullptr), MsgAnswer::Yes, true, 4},
      {"the first again", RegularEightSeconds(5.0, &grid), MsgAnswer::Ok, true, 4},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ASSERT_TRUE(r.advice.Coarse());
    brel::ScriptedUi ui;
    if (r.answer != MsgAnswer::Ok) ui.Answer(r.answer);
    EXPECT_EQ(GoOnWithPitch(r.advice, "確認", &agreed), r.goesOn);
    EXPECT_EQ(ui.messages().size(), r.answer == MsgAnswer::Ok ? 0u : 1u);
    EXPECT_EQ(agreed.size(), r.agreedAfter);
  }
}

// Regular waves of 8 s, the tide at 0, the ground near breaking at -4 m and
// the deepest at `deepest`.
CBrel_Inf EightSecondWaves(double deepest) {
  CBrel_Inf inf;
  inf.m_nWaveModel = 0;
  inf.m_dWavePeriod = 8.0;
  inf.m_dDesignTide = 0.0;
  inf.m_dBreakGroundHeight = -4.0;
  inf.m_dDeepGroundHeight = deepest;
  return inf;
}

// After a divergence: the coarse pitch first; else the time step only where
// it may be the cause; else the conditions other than Δt. The time step is
// below the least the checks accept (at 10 m deepest, pitch 4 m: 40 steps)
// only in a project whose conditions changed since it was checked.
TEST(PitchAdvice, AfterADivergenceNamesTheCoarsePitchElseTheTimeStepWhereItMayBeTheCause) {
  CBrel_Inf inf = EightSecondWaves(-10.0);
  CCalArea area;
  const std::string otherConditions =
      "Δｔ算出用ﾊﾟﾗﾒｰﾀ 128 でΔtは安定条件を十分に満たしており、Δtを小さくしても発散は止まりません。"
      "設定 > 計算条件 の波向きと計算領域、反射率設定 を見直すか、ﾒｯｼｭﾋﾟｯﾁ を推奨値の範囲で"
      "より細かくして、水深計算からやり直してください。";
  struct Row {
    const char* name;
    double pitch;
    int stepIndex;
    bool stepMayBeTheCause;
    std::string advice;
  } rows[] = {
      {"coarse pitch", 6.0, 16, true,
       "ﾒｯｼｭﾋﾟｯﾁ 6.0m が推奨値(1.2～4.8m)より粗いことが発散の原因と考えられます。設定 > 計算条件 で ﾒｯｼｭﾋﾟｯﾁ "
       "を推奨値の範囲にして、水深計算からやり直してください。"},
      {"advised pitch, step may be the cause", 4.0, 16, true,
       "Δtを小さくするには、設定 > 時間条件 の Δｔ算出用ﾊﾟﾗﾒｰﾀ を今の 128 より大きな値にしてください。"
       "値が大きいほど Δt は小さくなります。"},
      {"advised pitch, largest step parameter", 4.0, 27, true,
       "Δｔ算出用ﾊﾟﾗﾒｰﾀ(設定 > 時間条件)はすでに最大の 800 で、Δtはこれ以上小さくできません。"
       "設定 > 計算条件 の条件を見直してください。"},
      {"advised pitch, safe step", 4.0, 16, false, otherConditions},
  };
  for (const Row& r : rows) {
    area.SetPitch(r.pitch);
    inf.m_nTimeStepIndex = r.stepIndex;
    EXPECT_EQ(DivergenceAdvice(inf, area, r.stepMayBeTheCause), r.advice) << r.name;
  }
  area.SetPitch(4.0);
  for (const auto& [index, below] : {std::pair{9, true}, std::pair{10, false}, std::pair{16, false}}) {
    inf.m_nTimeStepIndex = index;  // 32, 40 and 128 steps
    EXPECT_EQ(StepBelowLeast(inf, area), below) << StepList[static_cast<std::size_t>(index)];
  }
}

// A step below the least the checks accept stops the computation with where to
// mend it. A project saved by a version that accepted its step is told that
// the least was raised since, and why. The first bay (13.18 m at its deepest,
// pitch 3.5 m, 8 s): the first versions took 32 steps a period (√2 L/pitch,
// Courant 0.70), the least is 50 now (2 L/pitch, Courant 0.50).
TEST(TimeConditionsFault, ASavedStepTheFirstVersionsAcceptedIsToldWhyTheLeastRose) {
  CBrel_Inf inf = EightSecondWaves(-13.18);
  inf.m_nRepetitions = 40;
  CCalArea area;
  area.SetPitch(3.5);
  ASSERT_EQ(StepList[static_cast<std::size_t>(FirstLeastStepIndex(inf, area))], 32);
  ASSERT_EQ(StepList[static_cast<std::size_t>(LeastStepIndex(inf, area))], 50);
  const std::string refusal = "Δｔ算出用ﾊﾟﾗﾒｰﾀが不正です。設定 > 時間条件 で 50 以上を選んでください。";
  auto raised = [&](int saved) {
    return refusal + "\n\n保存されている " + std::to_string(saved) +
           " は以前の版では受け付けていましたが、最小値を 50 に上げました。1 回の刻みで最も速い波が進む距離を、"
           "ﾒｯｼｭﾋﾟｯﾁの 0.71 倍以下から 0.50 倍以下にするためです。斜めに入る波、壁の反射、開いた境界があると、"
           "以前の最小値では計算が発散することがあります。";
  };
  const struct {
    int index;
    std::string fault;
  } rows[] = {
      {8, refusal},      // 25: never accepted
      {9, raised(32)},   // the first versions' least
      {10, raised(40)},  // between the two
      {11, ""},          // 50: the least now
      {27, ""},          // 800
      {28, refusal},     // beyond the list: a damaged file
  };
  for (const auto& r : rows) {
    inf.m_nTimeStepIndex = r.index;
    EXPECT_EQ(TimeConditionsFault(inf, area), r.fault) << r.index;
  }
}

}  // namespace
