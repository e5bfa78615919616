/*
 * Converts between a project record and a PnzDataSet. DataSetOf copies the record's conditions
 * plus the frame's grid size, split count and continuous mark. RecordOf reads the conditions back
 * through Conditions(). The time step goes out as a steps-per-period value taken from StepList and
 * comes back as an index through StepIndexOf.
 */
#include "main/compute/data_set_record.h"

#include "main/compute/wave_formulas.h"

int SplitCountOf(const CBrel_Inf& inf) {
  return inf.m_nWaveModel > 1 ? inf.m_nPeriodDivisions : inf.m_nHeightDivisions;
}

std::optional<PnzDataSet> DataSetOf(const CBrel_Inf& inf, const DataSetFrame& frame) {
  // Guards the StepList lookup below: a negative or too-large index gives no data set instead of
  // reading out of range.
  if (inf.m_nTimeStepIndex < 0 || static_cast<size_t>(inf.m_nTimeStepIndex) >= StepList.size()) return std::nullopt;
  PnzDataSet data;
  data.title = inf.m_strRemarks;
  data.solverType = inf.m_nWaveModel;
  data.gridRows = frame.gridRows;
  data.gridColumns = frame.gridColumns;
  data.caseCount = 1;
  data.repetitions = inf.m_nRepetitions;
  data.stepsPerPeriod = StepList[static_cast<size_t>(inf.m_nTimeStepIndex)];
  data.resultLayout = 0;
  data.principalDirection = 0.0;
  data.period = inf.m_dWavePeriod;
  data.height = inf.m_dWaveHeight;
  data.directionDivisions = inf.m_nDirectionDivisions;
  data.smax = inf.m_dSmax;
  data.spreadRight = inf.m_dSpreadRight;
  data.spreadLeft = inf.m_dSpreadLeft;
  data.splitCount = frame.splitCount;
  data.periodOrder = inf.m_nSuperposeOrder;
  data.fullReflection = inf.m_nFullReflection;
  data.continuousMark = frame.continuous ? 1 : 0;
  return data;
}

CBrel_Inf RecordOf(const PnzDataSet& data) {
  const SolverParamBlock c = data.Conditions();
  CBrel_Inf inf;
  inf.m_strRemarks = data.title;
  inf.m_nWaveModel = data.solverType;
  // The data set keeps one split count, so it fills both divisions, and SplitCountOf returns it
  // whichever wave model is set.
  inf.m_nHeightDivisions = c.splitCount;
  inf.m_nPeriodDivisions = c.splitCount;
  inf.m_nDirectionDivisions = c.directionDivisions;
  inf.m_dSpreadRight = c.spreadRight;
  inf.m_dSpreadLeft = c.spreadLeft;
  inf.m_dSmax = c.smax;
  inf.m_dWaveHeight = c.height;
  inf.m_dWavePeriod = c.period;
  inf.m_nRepetitions = c.repetitions;
  inf.m_nTimeStepIndex = StepIndexOf(c.stepsPerPeriod);
  inf.m_nSuperposeOrder = c.periodOrder;
  inf.m_nFullReflection = c.fullReflection;
  return inf;
}
