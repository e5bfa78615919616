// The import of a run's result table into the project: the table read
// against the project's grid, the result marker's say, and the ratios taken
// into the nodes. The run's end (wave_computation.cpp) reads the table with
// the same checks before the project lets its results go.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "main/compute/wave_computation.h"
#include "platform/calc_flag.h"
#include "platform/files.h"
#include "platform/text.h"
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

namespace {

// What a run's summary (.elm) says of the conditions it ran with, against the
// project's: the names of the records that agree, and a line for each that
// does not (or is not there).
struct SummaryCheck {
  std::vector<std::string> agree, differ;
};

// One condition a summary records: its label's beginning (UTF-8), the name
// the user reads, the project's value and how many decimals the record has
// (a tolerance beyond half its last digit where the value is derived from
// rounded figures).
struct SummaryItem {
  const char* label;
  const char* name;
  double project;
  int decimals;
  double slack = 0.0;
};

// `value` with `decimals` decimals, as the user reads it.
std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// Each record of the summary as label → value: the value field is the first
// 16 bytes, the label follows.
std::vector<std::pair<std::string, std::string>> SummaryRecords(const std::string& bytes) {
  std::vector<std::pair<std::string, std::string>> records;
  std::istringstream in(bytes);
  std::string line;
  while (brel::ReadLine(in, line))
    if (line.size() > 16)
      records.emplace_back(brel::ToUtf8Lossy(brel::Cp932String::FromBytes(line.substr(16))), line.substr(0, 16));
  return records;
}

SummaryCheck CheckRunSummary(const std::string& bytes, const CBrel_Inf& inf, double pitch, int stepsPerPeriod) {
  const auto records = SummaryRecords(bytes);
  // The longest period the run took its Δt from: the incident one, or the
  // longest of the periods it split the spectrum into.
  double longest = inf.m_nWaveModel > 1 ? 0.0 : inf.m_dWavePeriod;
  for (const auto& [label, value] : records)
    if (label.starts_with(" $ Ｔ") && label.ends_with("：計算周期")) longest = std::max(longest, std::atof(value.c_str()));
  const double steps = std::max(stepsPerPeriod, 1);
  std::vector<SummaryItem> items{
      {" $ ΔX", "格子間隔 ΔX", pitch, 2},
      {" $ Δt", "時間間隔 Δt", longest / steps, 6, inf.m_nWaveModel > 1 ? 0.005 / steps : 0.0},
      {" $ 定常解までの繰りかえし数", "定常解までの繰り返し数", static_cast<double>(inf.m_nRepetitions), 0},
      {" $ Ｔ：入射波周期", "入射波周期", inf.m_dWavePeriod, 2},
      {" $ Ｈ：入射波高", "入射波高", inf.m_dWaveHeight, 2},
  };
  if (inf.m_nWaveModel == 1)
    items.push_back({" $ 波高分割数", "波高分割数", static_cast<double>(inf.m_nHeightDivisions), 0});
  if (inf.m_nWaveModel > 1)
    items.push_back({" $ 周期分割数", "周期分割数", static_cast<double>(inf.m_nPeriodDivisions), 0});
  if (inf.m_nWaveModel >= 1) {
    items.push_back({" $ 方向分割数", "方向分割数", static_cast<double>(inf.m_nDirectionDivisions), 0});
    items.push_back({" $ Smax", "Smax", inf.m_dSmax, 1});
    items.push_back({" $ 成分波の広がり（右）", "成分波の広がり（右）", inf.m_dSpreadRight, 1});
    items.push_back({" $ 成分波の広がり（左）", "成分波の広がり（左）", inf.m_dSpreadLeft, 1});
  }
  SummaryCheck check;
  for (const SummaryItem& item : items) {
    const auto found = std::find_if(records.begin(), records.end(),
                                    [&item](const auto& record) { return record.first.starts_with(item.label); });
    const std::string project = Fixed(item.project, item.decimals);
    if (found == records.end()) {
      check.differ.push_back(std::string(item.name) + ": 記録にありません（ﾌﾟﾛｼﾞｪｸﾄは " + project + "）");
      continue;
    }
    // A field of blanks is a zero; one of asterisks matches nothing.
    const std::string field = found->second;
    const bool blank = field.find_first_not_of(' ') == std::string::npos;
    char* end = nullptr;
    const double value = blank ? 0.0 : std::strtod(field.c_str(), &end);
    const bool number = blank || (end && std::string_view(end).find_first_not_of(' ') == std::string_view::npos);
    const double tolerance = 0.5 * std::pow(10.0, -item.decimals) + item.slack + 1e-9;
    if (number && std::fabs(value - item.project) <= tolerance) {
      check.agree.push_back(item.name);
    } else {
      const std::size_t first = field.find_first_not_of(' ');
      check.differ.push_back(std::string(item.name) + ": 記録は " + (blank ? "0" : field.substr(first)) +
                             "、ﾌﾟﾛｼﾞｪｸﾄは " + project);
    }
  }
  return check;
}

std::string Joined(const std::vector<std::string>& parts, const char* between) {
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : between) + part;
  return text;
}

}  // namespace

bool CWaveComputation::TakesEarlierMarker() {
  const fs::path marker = doc_.ResultMarkerFile(), kka = ProjectFile(kResultTableExtension);
  const fs::path elm = ProjectFile(kRunSummaryExtension);
  const std::string said = marker.string() + " は以前の版が書いた目印で、どの計算条件で計算された結果かを示していません。\n";
  std::vector<float> ratios;
  const auto refuse = [&](const std::string& why) {
    brel::ShowMessage(said + why, "CAL", MsgButtons::Ok, MsgIcon::Warning);
    return false;
  };
  if (ReadProjectTable(ratios) != TableRead::Read)
    return refuse(kka.string() + " がこのﾌﾟﾛｼﾞｪｸﾄの計算領域と合わないため、計算結果は読み込みません。");
  const CBrel_Inf& inf = doc_.m_Inf;
  const std::optional<PnzDataSet> project = DataSet(kNormal, SplitCount());
  if (!project) return refuse("ﾌﾟﾛｼﾞｪｸﾄの時間条件(Δｔ算出用ﾊﾟﾗﾒｰﾀ)が壊れていて計算条件と比べられないため、計算結果は読み込みません。");
  constexpr std::uintmax_t kSummaryBytes = 1 << 20;
  const std::optional<std::string> summary = brel::ReadRegularFile(elm, kSummaryBytes, nullptr, brel::Links::kNever);
  std::string checked;
  if (summary) {
    const SummaryCheck check = CheckRunSummary(*summary, inf, doc_.m_CalArea.GetPitch(), project->stepsPerPeriod);
    if (!check.differ.empty())
      return refuse("計算の記録 " + elm.string() + " の計算条件がいまのﾌﾟﾛｼﾞｪｸﾄと違うため、計算結果は読み込みません。\n" +
                    Joined(check.differ, "\n"));
    checked = "計算の記録 " + elm.string() + " の " + Joined(check.agree, "、") + " はﾌﾟﾛｼﾞｪｸﾄと同じです。\n"
              "水深・地形と反射率は記録にないため確かめられません。また、この記録がこの表を書いた計算のものかどうかも"
              "確かめられません。\n";
  } else {
    checked = "計算の記録 " + elm.string() + " がない（または読めない）ため、どの計算条件で計算された表かは"
              "確かめられません。\n";
  }
  return brel::ShowMessage(said + "表 " + kka.string() + " はこのﾌﾟﾛｼﾞｪｸﾄの計算領域と合います。\n" + checked +
                               "この表を計算結果として読み込みますか？",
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

