#include "batch/data_set_check.h"

#include <optional>

#include "main/compute/calc_dialogs.h"
#include "main/compute/wave_formulas.h"
#include "platform/files.h"
#include "solver/formats/cal_file.h"

namespace fs = std::filesystem;

namespace {

// The step index a data set's steps a period stand for: the largest entry of
// the step list not above it (-1 below the first), so that comparing indices
// compares the values.
int StepIndexOf(int stepsPerPeriod) {
  int index = -1;
  for (std::size_t i = 0; i < StepList.size(); ++i)
    if (StepList[i] <= stepsPerPeriod) index = static_cast<int>(i);
  return index;
}

// The project record the window would have had for the data set, in what the
// checks read. The data set does not carry the design tide and the deepest
// ground height; the deepest water of its grid stands for their difference.
// Nor the height near the breaking point: no repetition count is proposed.
CBrel_Inf RecordOf(const PnzDataSet& data, double deepestWater) {
  const SolverParamBlock c = data.Conditions();
  CBrel_Inf inf;
  inf.m_nWaveModel = data.solverType == 0 || data.solverType == 1 ? data.solverType : 2;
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
  inf.m_dDesignTide = deepestWater;
  inf.m_dDeepGroundHeight = 0.0;
  inf.m_dBreakGroundHeight = 0.0;
  return inf;
}

}  // namespace

std::string DataSetRefusal(const fs::path& directory, const std::string& name, const PnzDataSet& data) {
  // The window's advice names its own dialogs: the data set is made again
  // there once the conditions are mended.
  const auto refusal = [](const std::string& fault) {
    return fault + "\nBrel_Win で条件を直し、連続計算用ﾃﾞｰﾀ作成 でデータを作り直してください。";
  };
  const std::optional<CalGridLook> grid = LookAtCalGrid(brel::ResolveNoCase(directory / (name + ".cal")));
  const CBrel_Inf inf = RecordOf(data, grid ? grid->deepestWater : 0.0);
  if (const std::string fault = WaveConditionsFault(inf); !fault.empty()) return refusal(fault);
  CCalArea area;
  area.SetPitch(grid ? grid->pitch : 0.0);  // no pitch: the least step is the first
  if (const std::string fault = TimeConditionsFault(inf, area); !fault.empty()) return refusal(fault);
  return {};
}
