// A project's conditions go into its data set and come back out of it: the
// batch runner checks a data set with the window's own checks on the record
// rebuilt from it.
#include "main/compute/data_set_record.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "main/compute/calc_dialogs.h"
#include "main/compute/wave_formulas.h"
#include "platform/text.h"

namespace {

// A sound project: 10 s waves 1.25 m high over 10 m of water, spread by 45
// and 30 degrees, 64 steps a period (index 12), 10 m pitch.
CBrel_Inf SoundRecord() {
  CBrel_Inf inf;
  inf.m_dWaveHeight = 1.25;
  inf.m_dWavePeriod = 10.0;
  inf.m_dDesignTide = 0.0;
  inf.m_dDeepGroundHeight = -10.0;
  inf.m_nRepetitions = 10;
  inf.m_nTimeStepIndex = 12;
  inf.m_nHeightDivisions = 7;
  inf.m_nPeriodDivisions = 3;
  inf.m_nDirectionDivisions = 5;
  inf.m_dSmax = 25.0;
  inf.m_dSpreadRight = 45.0;
  inf.m_dSpreadLeft = 30.0;
  return inf;
}

// Record -> data set -> record -> data set, for every kind of run and for
// conditions the window refuses: the second data set is the first byte for
// byte, the rebuilt record keeps the split count of its wave model and the
// step, and the window's checks say of it what they say of the project's own.
TEST(DataSetRecord, ConditionsComeBackFromTheDataSetAsTheChecksSeeThem) {
  struct Case {
    const char* name;
    std::function<void(CBrel_Inf&)> set;
    DataSetFrame frame;
    bool refused;  // by the window's checks
  };
  const Case cases[] = {
      {"regular wave", [](CBrel_Inf& inf) { inf.m_nWaveModel = 0; }, {20, 10, 7, false}, false},
      {"height classes, long periods first, full reflection",
       [](CBrel_Inf& inf) {
         inf.m_nWaveModel = 1;
         inf.m_nSuperposeOrder = 1;
         inf.m_nFullReflection = 1;
       },
       {20, 10, 7, false},
       false},
      {"periods and directions, continuous, remarks over two lines",
       [](CBrel_Inf& inf) {
         inf.m_nWaveModel = 2;
         inf.m_strRemarks = brel::ToCp932("平坦な港\r\n第2案");
       },
       {33, 17, 3, true},
       false},
      {"test run: one split", [](CBrel_Inf& inf) { inf.m_nWaveModel = 2; }, {20, 10, 1, false}, false},
      {"first step, below the least", [](CBrel_Inf& inf) { inf.m_nTimeStepIndex = 0; }, {20, 10, 7, false}, true},
      {"last step",
       [](CBrel_Inf& inf) { inf.m_nTimeStepIndex = static_cast<int>(StepList.size()) - 1; },
       {20, 10, 7, false},
       false},
      {"height classes beyond the libraries' 250",
       [](CBrel_Inf& inf) {
         inf.m_nWaveModel = 1;
         inf.m_nHeightDivisions = 300;
       },
       {20, 10, 300, false},
       true},
      {"no period division",
       [](CBrel_Inf& inf) {
         inf.m_nWaveModel = 2;
         inf.m_nPeriodDivisions = 0;
       },
       {20, 10, 0, false},
       true},
      {"spread of 180 degrees",
       [](CBrel_Inf& inf) {
         inf.m_nWaveModel = 1;
         inf.m_dSpreadLeft = 180.0;
       },
       {20, 10, 7, false},
       true},
      {"no height", [](CBrel_Inf& inf) { inf.m_dWaveHeight = 0.0; }, {20, 10, 7, false}, true},
      {"no repetitions", [](CBrel_Inf& inf) { inf.m_nRepetitions = 0; }, {20, 10, 7, false}, true},
  };
  CCalArea area;
  area.SetPitch(10.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CBrel_Inf project = SoundRecord();
    c.set(project);
    const std::optional<PnzDataSet> written = DataSetOf(project, c.frame);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->splitCount, c.frame.splitCount);
    EXPECT_EQ(written->continuousMark, c.frame.continuous ? 1 : 0);
    // Each condition against the project's own, so that one the data set
    // drops cannot come back the same both ways round.
    EXPECT_EQ(written->title, project.m_strRemarks);
    EXPECT_EQ(written->solverType, project.m_nWaveModel);
    EXPECT_EQ(written->repetitions, project.m_nRepetitions);
    EXPECT_EQ(written->stepsPerPeriod, StepList[static_cast<size_t>(project.m_nTimeStepIndex)]);
    EXPECT_EQ(written->period, project.m_dWavePeriod);
    EXPECT_EQ(written->height, project.m_dWaveHeight);
    EXPECT_EQ(written->directionDivisions, project.m_nDirectionDivisions);
    EXPECT_EQ(written->smax, project.m_dSmax);
    EXPECT_EQ(written->spreadRight, project.m_dSpreadRight);
    EXPECT_EQ(written->spreadLeft, project.m_dSpreadLeft);
    EXPECT_EQ(written->periodOrder, project.m_nSuperposeOrder);
    EXPECT_EQ(written->fullReflection, project.m_nFullReflection);

    CBrel_Inf rebuilt = RecordOf(*written);
    EXPECT_EQ(SplitCountOf(rebuilt), c.frame.splitCount);
    EXPECT_EQ(rebuilt.m_nTimeStepIndex, project.m_nTimeStepIndex);
    const std::optional<PnzDataSet> again = DataSetOf(rebuilt, c.frame);
    ASSERT_TRUE(again);
    EXPECT_EQ(PnzText(*again), PnzText(*written));

    // The depths are not in the data set: the batch takes them from the project.
    rebuilt.m_dDesignTide = project.m_dDesignTide;
    rebuilt.m_dDeepGroundHeight = project.m_dDeepGroundHeight;
    const std::string fault = WaveConditionsFault(project) + TimeConditionsFault(project, area);
    EXPECT_EQ(!fault.empty(), c.refused) << fault;
    if (c.frame.splitCount == SplitCountOf(project)) {
      EXPECT_EQ(WaveConditionsFault(rebuilt) + TimeConditionsFault(rebuilt, area), fault);
    }
  }
}

// A step index outside the list gives no data set; a data set's step outside
// the list gives no index.
TEST(DataSetRecord, AStepOutsideTheListHasNoCounterpart) {
  CBrel_Inf project = SoundRecord();
  for (int index : {-1, static_cast<int>(StepList.size())}) {
    project.m_nTimeStepIndex = index;
    EXPECT_FALSE(DataSetOf(project, {})) << index;
  }
  PnzDataSet data;
  data.stepsPerPeriod = 63;
  EXPECT_EQ(RecordOf(data).m_nTimeStepIndex, -1);
  data.stepsPerPeriod = 64;
  EXPECT_EQ(RecordOf(data).m_nTimeStepIndex, 12);
}

}  // namespace
