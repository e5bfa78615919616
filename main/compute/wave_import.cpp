// The import of a run's result table into the project: the table read
// against the project's grid, the result marker's say, and the ratios taken
// into the nodes. The run's end (wave_computation.cpp) reads the table with
// the same checks before the project lets its results go.
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "main/compute/wave_computation.h"
#include "platform/calc_flag.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "solver/formats/kka_file.h"
#include "solver/formats/pnz_file.h"
#include "solver/result_files.h"

namespace fs = std::filesystem;
using brel::MsgButtons;
using brel::MsgIcon;

fs::path CWaveComputation::ProjectFile(const char* extension) const {
  return brel::ResolveNoCase(fs::path(doc_.BasePath()).concat(extension));
}

TableRead CWaveComputation::ReadProjectTable(std::vector<float>& ratios) const {
  const CDigitalMap& map = doc_.m_DigitalMap;
  return ReadResultTable(ProjectFile(kResultTableExtension), map.GetRowCount(), map.GetColumnCount(), map.GetPitch(),
                         ratios);
}

void CWaveComputation::RefuseTable(TableRead read, const fs::path& file) {
  const std::string name = "計算結果ファイル(" + file.filename().string() + ")";
  const std::string why = read == TableRead::Diverged  ? "の値が発散しています。"
                          : read == TableRead::NoTable ? "は計算結果の表ではありません。"
                                                       : "が計算領域と合いません。";
  brel::ShowMessage(name + why + "読み込みを中止します。", "CAL", MsgButtons::Ok, MsgIcon::Warning);
}

bool CWaveComputation::TakesEarlierMarker() {
  const fs::path marker = doc_.ResultMarkerFile(), kka = ProjectFile(kResultTableExtension);
  const fs::path pnz = ProjectFile(".pnz");
  const std::string said = marker.string() + " は以前の版が書いた目印で、どの計算条件で計算された結果かを示していません。\n";
  std::vector<float> ratios;
  const std::optional<PnzDataSet> project = DataSet(kNormal, SplitCount());
  const std::optional<std::string> dataSet = brel::ReadFileBytes(pnz);
  std::string why;
  if (ReadProjectTable(ratios) != TableRead::Read)
    why = kka.string() + " がこのﾌﾟﾛｼﾞｪｸﾄの計算領域と合わないため";
  else if (!project || !dataSet || !dataSet->starts_with(PnzConditionsText(*project)))
    why = pnz.string() + " の計算条件がいまのﾌﾟﾛｼﾞｪｸﾄと違う（または読めない）ため";
  if (!why.empty()) {
    brel::ShowMessage(said + why + "、計算結果は読み込みません。", "CAL", MsgButtons::Ok, MsgIcon::Warning);
    return false;
  }
  return brel::ShowMessage(said + "表 " + kka.string() + " はこのﾌﾟﾛｼﾞｪｸﾄの計算領域と合い、計算条件(" + pnz.string() +
                               ")もﾌﾟﾛｼﾞｪｸﾄと同じです。\nこの表を計算結果として読み込みますか？",
                           "CAL", MsgButtons::NoYes, MsgIcon::Question) == brel::MsgAnswer::Yes;
}

int CWaveComputation::ImportWaveResults() {
  SettleEndedRun();
  CBrel_Inf& inf = doc_.m_Inf;
  CDigitalMap& map = doc_.m_DigitalMap;
  const fs::path base = doc_.BasePath();
  const std::string name = base.filename().string();
  std::string running;
  if (BusyWith(running) == brel::CalcFlagState::Running && (SolverRunning() || running == name)) {
    brel::ShowMessage(BusyMessage(running), "CAL", MsgButtons::Ok, MsgIcon::None);
    return -2;
  }

  auto stateRefusal = [&]() {
    if (inf.m_nCalcState == 0) return Refuse("水深計算を行ってください。", "CAL"), -2;
    if (inf.m_nCalcState == 1) return Refuse("波浪計算を行ってください。", "CAL"), -2;
    return inf.m_nCalcState == 3 ? -3 : 0;
  };
  if (doc_.IsUntitled()) {  // no side files: nothing to import
    const int refusal = stateRefusal();
    return refusal ? refusal : -2;
  }
  // A run (of the batch, or one of this program's that was not imported before
  // it ended) may have computed this data set since: its table is then the newer
  // result, and one that is no result is said to be so, whatever the state. A
  // marker that vouches for no table of this data set brings nothing in.
  const fs::path marker = doc_.ResultMarkerFile();
  const ResultMarker found =
      !doc_.ReadOnly() && inf.m_nCalcState >= 1 ? doc_.ResultMarkerBeside(nullptr, ProjectConditions()) : ResultMarker::kNone;
  bool marked = found == ResultMarker::kVouches;
  if (found == ResultMarker::kEarlierVersion)
    marked = TakesEarlierMarker();
  else if (RefusesResults(found))
    doc_.ResultMarkerBeside("CAL", ProjectConditions());
  if (RefusesResults(found) && !marked) return inf.m_nCalcState == 3 ? -3 : -2;
  if (!marked)
    if (int refusal = stateRefusal()) return refusal;
  if (doc_.ReadOnly()) return Refuse("読み取り専用で開いているため、計算結果を読み込めません。", "CAL"), -2;

  const int rows = map.GetRowCount(), columns = map.GetColumnCount();
  const fs::path kka = ProjectFile(kResultTableExtension);
  std::vector<float> ratios;
  const TableRead read = ReadResultTable(kka, rows, columns, map.GetPitch(), ratios);

  if (marked && read != TableRead::Missing) {
    if (read != TableRead::Read) return RefuseTable(read, kka), -2;
    LetResultsGo(map.GetWaveHeight());
  }
  if (int refusal = stateRefusal()) return refusal;
  if (read == TableRead::Missing) return -2;
  if (read != TableRead::Read) return RefuseTable(read, kka), -2;

  size_t k = 0;
  for (int r = rows - 1; r >= 0; --r)
    for (int c = 0; c < columns; ++c, ++k) {
      const int node = map.GetNodeIndex(r, c);
      if (node < 0) continue;
      CCalValue value = map.GetNode(node);
      value.SetResult(ratios[k]);
      map.SetNode(node, value);
    }
  doc_.UpdateResultRanges();
  inf.m_nCalcState = 3;
  doc_.RecalcAverageValues();
  brel::ShowMessage("計算結果を読み込みました。ﾃﾞｰﾀﾌｧｲﾙに保存します。", "結果更新", MsgButtons::Ok, MsgIcon::Information);
  // The marker goes once the project holds the table's results on the disk;
  // while it stays, it is known.
  std::error_code known;
  if (marked) knownMarker_ = fs::last_write_time(marker, known);
  if (doc_.Save() && marked) {
    std::error_code ec;
    fs::remove(marker, ec);
  }
  return 0;
}

