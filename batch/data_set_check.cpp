#include "batch/data_set_check.h"

#include <optional>

#include "main/compute/calc_dialogs.h"
#include "main/compute/data_set_record.h"
#include "main/compute/wave_formulas.h"
#include "main/model/document.h"
#include "platform/files.h"
#include "platform/numbers.h"
#include "solver/formats/cal_file.h"

namespace fs = std::filesystem;

namespace {

// A value of the data set that the window never writes: the field, its line,
// the value saved and what the window writes there; empty when there is none.
std::string UnwrittenValue(const PnzDataSet& data) {
  const auto unwritten = [](const char* field, int line, const std::string& saved, const char* written) {
    return field + brel::Format("(%d行目)に保存されている ", line) + saved + " は、Brel_Win が書くことのない値です（" +
           written + "）。";
  };
  if (data.solverType < 0 || data.solverType > 2)
    return unwritten("計算方法", 2, std::to_string(data.solverType), "0、1、2 のどれか");
  if (data.caseCount != 1) return unwritten("ケース数", 4, std::to_string(data.caseCount), "いつも 1");
  if (StepIndexOf(data.stepsPerPeriod) < 0)
    return unwritten("Δｔ算出用ﾊﾟﾗﾒｰﾀ", 6, std::to_string(data.stepsPerPeriod), "時間条件の一覧にある値");
  if (data.resultLayout != 0) return unwritten("計算結果の形式", 7, std::to_string(data.resultLayout), "いつも 0");
  if (data.principalDirection != 0.0)
    return unwritten("主方向", 8, brel::Format("%.2f", data.principalDirection), "いつも 0.00");
  if (data.periodOrder != 0 && data.periodOrder != 1)
    return unwritten("周期の順", 15, std::to_string(data.periodOrder), "0 か 1");
  if (data.fullReflection != 0 && data.fullReflection != 1)
    return unwritten("遮蔽域の完全反射", 16, std::to_string(data.fullReflection), "0 か 1");
  if (data.continuousMark != 0 && data.continuousMark != 1)
    return unwritten("連続計算の印", 17, std::to_string(data.continuousMark), "0 か 1");
  return {};
}

// The project record the window had for the data set, in what the checks
// read. The depth the least step is taken from is the window's: the design
// tide and the deepest ground height of the project beside the data set
// (<name>.zvk), as typed there; a data set with no readable project beside it
// (made by hand, or copied without it) takes the deepest water of its grid.
// Nor the height near the breaking point: no repetition count is proposed.
CBrel_Inf CheckedRecord(const PnzDataSet& data, const std::optional<CBrel_Inf>& project, double deepestWater) {
  CBrel_Inf inf = RecordOf(data);
  inf.m_dDesignTide = project ? project->m_dDesignTide : deepestWater;
  inf.m_dDeepGroundHeight = project ? project->m_dDeepGroundHeight : 0.0;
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
  if (const std::string fault = UnwrittenValue(data); !fault.empty()) return refusal(fault);
  const std::optional<CalGridLook> grid = LookAtCalGrid(brel::ResolveNoCase(directory / (name + ".cal")));
  const CBrel_Inf inf = CheckedRecord(data, ReadProjectRecord(brel::ResolveNoCase(directory / (name + ".zvk"))),
                                      grid ? grid->deepestWater : 0.0);
  if (const std::string fault = WaveConditionsFault(inf); !fault.empty()) return refusal(fault);
  CCalArea area;
  area.SetPitch(grid ? grid->pitch : 0.0);  // no pitch: the least step is the first
  if (const std::string fault = TimeConditionsFault(inf, area); !fault.empty()) return refusal(fault);
  return {};
}
