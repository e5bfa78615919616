/*
 * Holds the conditions dialogs' logic as plain functions over their members: range checks that
 * warn and refuse, the recount of the area when the pitch changes, copying between dialog and
 * project record, and the reference time conditions and fault texts checked before a wave
 * computation. The computation dialog remembers the pitch and counts at the last recount or typed
 * count, and OnInitDialog moves that starting point. The time-condition functions all start from
 * ReferenceTimeConditions, which pairs the recommended repetitions with the least step index.
 */
#include "main/compute/calc_dialogs.h"

#include <climits>
#include <cmath>

#include "main/compute/wave_formulas.h"
#include "main/model/record_fields.h"
#include "platform/numbers.h"
#include "platform/ui.h"

namespace {

// Smallest pitch, wave height, period or wavelength treated as usable; smaller values and NaN fail
// the `>= kTiny` tests.
constexpr double kTiny = 0.0001;

// A computed count as an int: truncated, at least 0, at most INT_MAX.
int ClampedCount(double value) {
  // The negated test sends NaN to 0 as well; the cap keeps out-of-range doubles from being
  // converted to int.
  if (!(value > 0.0)) return 0;
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  return static_cast<int>(value);
}

int Recount(int oldCount, double oldPitch, double newPitch) {
  // Keeps the area's extent: the count−1 intervals at the old pitch are re-divided at the new
  // pitch and rounded up unless the fraction is under 0.1. For example, 11 points at pitch 10
  // (extent 100) at pitch 30 give 3.33 + 0.9 = 4.23, truncated to 4, so 5 points; at pitch 25, 4.0
  // + 0.9 truncates to 4 as well.
  const double kept = std::trunc((oldCount - 1.0) * oldPitch / newPitch + 0.9) + 1.0;
  return ClampedCount(kept);
}

// Always returns false, so callers can return its result directly as a refusal.
bool Warn(const char* text, const char* caption) {
  brel::ShowMessage(text, caption, brel::MsgButtons::Ok, brel::MsgIcon::Warning);
  return false;
}

// A field's own range, checked before the dialog's checks: the lower bound only
// where the dialog checks the upper bound itself.
bool InRange(int value, int low, int high, const char* caption, bool checkHigh = false) {
  if (value >= low && (!checkHigh || value <= high)) return true;
  brel::ShowMessage(brel::Format("%d から %d までの整数を入力してください。", low, high), caption,
                    brel::MsgButtons::Ok, brel::MsgIcon::Warning);
  return false;
}

}  // namespace

std::string ReformatNumber(std::string_view text, const char* format) {
  return brel::Format(format, brel::LeadingDouble(text));
}

// Model 0 and any value outside 1–2 enable none of the groups.
CCalcCondDlg::Enabling CCalcCondDlg::EnabledFor(int waveModel) {
  return {waveModel == 1 || waveModel == 2, waveModel == 1, waveModel == 2};
}

void CCalcCondDlg::OnInitDialog() {
  // Called by CopyFrom and after every recount, so each recount starts from the values the
  // previous one produced.
  m_dLastPitch = m_dPitch;
  m_nLastCountX = m_nCountX;
  m_nLastCountY = m_nCountY;
}

std::string CCalcCondDlg::RecommendedPitchText() const {
  return AdvisePitch(m_nWaveModel, m_nPeriodDivisions, m_dDesignTide, m_dBreakGroundHeight, m_dWavePeriod, m_dPitch,
                     nullptr)
      .RangeText();
}

PitchAdvice CCalcCondDlg::PitchAdviceNow() const {
  // The kept depth grid is consulted only when the callback is set; RecommendedPitchText passes
  // none, so its range text never depends on the grid.
  return AdvisePitch(m_nWaveModel, m_nPeriodDivisions, m_dDesignTide, m_dBreakGroundHeight, m_dWavePeriod, m_dPitch,
                     m_keptDepthGrid ? m_keptDepthGrid(*this) : nullptr);
}

void CCalcCondDlg::OnPitchChanged() {
  // A pitch that is not positive leaves the counts alone; OK refuses it.
  if (!(m_dPitch >= kTiny) || !std::isfinite(m_dPitch)) return;
  // Both counts scale from the remembered values; a count typed in since then reaches them only
  // through OnCountXChanged or OnCountYChanged.
  m_nCountX = Recount(m_nLastCountX, m_dLastPitch, m_dPitch);
  m_nCountY = Recount(m_nLastCountY, m_dLastPitch, m_dPitch);
  OnInitDialog();
}

bool CCalcCondDlg::OnOK() const {
  // Only the lower bounds can refuse here; the upper bounds are checked further down, each with
  // its own message.
  if (!InRange(m_nDirectionDivisions, 0, 30, "計算条件") || !InRange(m_nHeightDivisions, 0, 999, "計算条件") ||
      !InRange(m_nPeriodDivisions, 0, 30, "計算条件"))
    return false;
  if (!AngleInBounds(m_dDirection) || !AngleInBounds(m_dMagneticNorth))
    return Warn("波向と磁北の角度は ±1000000 度以内で指定して下さい。", "共通条件");
  // Both computed depths may be zero but not negative.
  if (m_dDesignTide - m_dBreakGroundHeight < 0.0 || m_dDesignTide - m_dDeepGroundHeight < 0.0)
    return Warn("計算水深(設計潮位－地盤高)は正数となるように指定して下さい。", "共通条件");
  if (m_nDirectionDivisions > 30) return Warn("方向分割数は30以下を指定して下さい。", "不規則波");
  if (m_nHeightDivisions >= 1000) return Warn("波高分割数は999以下を指定して下さい。", "不規則波");
  if (m_nPeriodDivisions > 30) return Warn("周期分割数は30以下を指定して下さい。", "不規則波");
  // The negated test also refuses a NaN pitch.
  if (!(m_dPitch >= kTiny)) return Warn("ﾒｯｼｭﾋﾟｯﾁは正数を指定して下さい。", "計算領域");
  if (m_nCountY < 0 || m_nCountX < 0) return Warn("ﾒｯｼｭ数は正数を指定して下さい。", "計算領域");
  if (!AreaCountsUsable(m_nCountX, m_nCountY)) return Warn(kAreaCountsTooLargeText, "計算領域");
  // The Smax question comes before the pitch question, and a No to either one ends OK without
  // asking the other.
  if (!GoOnWithSmax()) return false;
  return GoOnWithPitch(PitchAdviceNow(), "計算領域", m_agreedCoarsePitches);
}

std::string CCalcCondDlg::UniformSpreadQuestion() const {
  // Asked only when the model uses spreading (1 or 2) and Smax is exactly 0.
  if (!EnabledFor(m_nWaveModel).spreading || m_nSmax != 0) return {};
  return brel::Format(
      "方向集中度ﾊﾟﾗﾒｰﾀ(Smax)が 0 です。成分波は入射方向の右 %.1f°から左 %.1f°まで、どの向きにも同じ強さで"
      "広がります。\n方向集中度ﾊﾟﾗﾒｰﾀのめやすは、風波で 10、うねりで 25～75 です。\n\nSmax 0 のまま続けますか？",
      m_dSpreadRight, m_dSpreadLeft);
}

bool CCalcCondDlg::GoOnWithSmax() const {
  const std::string question = UniformSpreadQuestion();
  // Any answer other than Yes refuses.
  return question.empty() || brel::ShowMessage(question, "不規則波", brel::MsgButtons::NoYes,
                                               brel::MsgIcon::Question) == brel::MsgAnswer::Yes;
}

namespace {

// The conditions the dialog mirrors from the project record, listed once for
// both directions: `move(dialogField, recordField)` copies one way or the
// other. Smax (a whole number in the dialog) and the area are moved apart.
template <class Dialog, class Record, class Move>
void EachMirroredField(Dialog& dlg, Record& d, Move move) {
  // One list serves both CopyTo and CopyFrom, so a field added here is mirrored in both
  // directions.
  move(dlg.m_nWaveModel, d.m_nWaveModel);
  move(dlg.m_nSuperposeOrder, d.m_nSuperposeOrder);
  move(dlg.m_dMagneticNorth, d.m_dMagneticNorth);
  move(dlg.m_dWaveHeight, d.m_dWaveHeight);
  move(dlg.m_dWavePeriod, d.m_dWavePeriod);
  move(dlg.m_dDesignTide, d.m_dDesignTide);
  move(dlg.m_dBreakGroundHeight, d.m_dBreakGroundHeight);
  move(dlg.m_dDeepGroundHeight, d.m_dDeepGroundHeight);
  move(dlg.m_strCompass, d.m_strCompass);
  move(dlg.m_nDirectionMode, d.m_nDirectionMode);
  move(dlg.m_dDirection, d.m_dDirection);
  move(dlg.m_dSpreadRight, d.m_dSpreadRight);
  move(dlg.m_dSpreadLeft, d.m_dSpreadLeft);
  move(dlg.m_nDirectionDivisions, d.m_nDirectionDivisions);
  move(dlg.m_nHeightDivisions, d.m_nHeightDivisions);
  move(dlg.m_nPeriodDivisions, d.m_nPeriodDivisions);
  move(dlg.m_nFullReflection, d.m_nFullReflection);
}

}  // namespace

void CCalcCondDlg::CopyTo(CBrel_Inf& d, CCalArea& area) const {
  EachMirroredField(*this, d, [](const auto& dialog, auto& record) { record = dialog; });
  // Smax goes back as a whole number held in the double; CopyFrom truncates it on the way in.
  d.m_dSmax = m_nSmax;
  area.SetOrigin(m_dOriginX, m_dOriginY);
  area.SetCountX(m_nCountX);
  area.SetCountY(m_nCountY);
  area.SetPitch(m_dPitch);
}

void CCalcCondDlg::CopyFrom(const CBrel_Inf& d, const CCalArea& area) {
  EachMirroredField(*this, d, [](auto& dialog, const auto& record) { dialog = record; });
  m_nSmax = brel::TruncateToInt(d.m_dSmax);
  m_dOriginX = area.GetOrigin().x;
  m_dOriginY = area.GetOrigin().y;
  m_nCountX = area.GetCountX();
  m_nCountY = area.GetCountY();
  m_dPitch = area.GetPitch();
  // Resets the recount start so that the first pitch change scales from the loaded area.
  OnInitDialog();
}

int RecommendedRepetitions(const CBrel_Inf& inf, const CCalArea& area) {
  const double pitch = area.GetPitch();
  const int ny = area.GetCountY();
  // Both guards return 0, which callers read as no recommendation.
  if (!(pitch >= kTiny) || ny <= 0) return 0;
  const double length = CalcDepthWaveLength(inf.m_nWaveModel, inf.m_nPeriodDivisions, inf.m_dDesignTide,
                                            inf.m_dBreakGroundHeight, inf.m_dWavePeriod, 0);
  if (!(length >= kTiny)) return 0;
  // Twice the area's Y extent in wavelengths, plus 20 %, rounded up: 41 rows at pitch 2 with a 20
  // wavelength give 40 × 2 × 2 / 20 = 8, then × 1.2 = 9.6, so 10.
  return ClampedCount(std::ceil((ny - 1.0) * pitch * 2.0 / length * 1.2));
}

void CTimeCondDlg::OnInitDialog(const CBrel_WinDoc& doc) {
  const TimeConditions reference = ReferenceTimeConditions(doc.m_Inf, doc.m_CalArea);
  m_nRecommendedRepetitions = reference.repetitions;
  m_nMinStepIndex = reference.stepIndex;
}

void CTimeCondDlg::OfferReferenceValues() {
  // Repetitions are replaced only when not positive and a recommendation exists; a step index
  // below the least, including -1 for none selected, is raised to it.
  if (m_nRepetitions <= 0 && m_nRecommendedRepetitions > 0) m_nRepetitions = m_nRecommendedRepetitions;
  if (m_nStepIndex < m_nMinStepIndex) m_nStepIndex = m_nMinStepIndex;
}

TimeConditions ReferenceTimeConditions(const CBrel_Inf& inf, const CCalArea& area) {
  return {RecommendedRepetitions(inf, area), LeastStepIndex(inf, area)};
}

void FollowReferenceTimeConditions(CBrel_Inf& inf, const CCalArea& area, const TimeConditions& before) {
  const TimeConditions now = ReferenceTimeConditions(inf, area);
  // Without a positive recommendation nothing changes, not even conditions that were never set.
  if (now.repetitions <= 0) return;
  const TimeConditions stored{inf.m_nRepetitions, inf.m_nTimeStepIndex};
  // Stored values that differ from the reference values of before stay as they are; repetitions
  // that are not positive count as never set and are always replaced.
  if (stored.repetitions > 0 && !(stored == before)) return;
  inf.m_nRepetitions = now.repetitions;
  inf.m_nTimeStepIndex = now.stepIndex;
}

std::string WaveConditionsFault(const CBrel_Inf& inf) {
  // The negated tests refuse NaN as well.
  if (!(inf.m_dWaveHeight >= kTiny)) return "入射波高値が不正です。";
  if (!(inf.m_dWavePeriod >= kTiny)) return "入射波周期が不正です。";
  // What the irregular-sea libraries would refuse at their start, by which
  // time the previous results are gone.
  if (inf.m_nWaveModel == 0) return {};
  // Height divisions are checked only for model 1 and period divisions only for model 2; direction
  // divisions, spreads and Smax are checked for every model except 0.
  if (inf.m_nWaveModel == 1 && (inf.m_nHeightDivisions < 0 || inf.m_nHeightDivisions > 250))
    return "波高分割数は0から250の範囲で指定して下さい。";
  if (inf.m_nWaveModel == 2 && (inf.m_nPeriodDivisions < 1 || inf.m_nPeriodDivisions > kMaxPeriodDivisions))
    return "周期分割数は1から30の範囲で指定して下さい。";
  if (inf.m_nDirectionDivisions < 1 || inf.m_nDirectionDivisions > 250)
    return "方向分割数は1から250の範囲で指定して下さい。";
  // Each spread lies in [0, 180) and their sum must be positive: spreads of 0 and 0 are refused,
  // while 0 and 10 pass.
  const auto spread = [](double s) { return s >= 0.0 && s < 180.0; };
  if (!spread(inf.m_dSpreadRight) || !spread(inf.m_dSpreadLeft) || !(inf.m_dSpreadRight + inf.m_dSpreadLeft > 0.0))
    return "成分波の広がりは0以上180未満を指定して下さい。";
  // A NaN concentration would run to a normal end with a table of asterisks.
  if (!(inf.m_dSmax >= 0.0 && std::isfinite(inf.m_dSmax))) return "Smaxが不正です。";
  return {};
}

std::string TimeConditionsFault(const CBrel_Inf& inf, const CCalArea& area) {
  const TimeConditions reference = ReferenceTimeConditions(inf, area);
  if (inf.m_nRepetitions <= 0) {
    // Names the recommended value when there is one; otherwise it asks for a positive value.
    const std::string value = reference.repetitions > 0 ? brel::Format("参考値の %d ", reference.repetitions) : "正の値";
    return "定常解までの繰り返し数が不正です。設定 > 時間条件 で" + value + "を入力してください。";
  }
  const int saved = inf.m_nTimeStepIndex;
  // An index is sound from the least index up to the end of StepList; anything outside that range
  // is a fault.
  if (saved >= reference.stepIndex && saved < static_cast<int>(StepList.size())) return {};
  const int least = StepList[static_cast<std::size_t>(reference.stepIndex)];
  std::string fault =
      brel::Format("Δｔ算出用ﾊﾟﾗﾒｰﾀが不正です。設定 > 時間条件 で %d 以上を選んでください。", least);
  // A step the first versions accepted: the project was sound when saved.
  if (saved >= FirstLeastStepIndex(inf, area) && saved < reference.stepIndex)
    fault += brel::Format(
        "\n\n保存されている %d は以前の版では受け付けていましたが、最小値を %d に上げました。1 回の刻みで"
        "最も速い波が進む距離を、ﾒｯｼｭﾋﾟｯﾁの %.2f 倍以下から %.2f 倍以下にするためです。斜めに入る波、壁の反射、"
        "開いた境界があると、以前の最小値では計算が発散することがあります。",
        StepList[static_cast<std::size_t>(saved)], least, 1.0 / kFirstLeastStepsPerPitch, 1.0 / LeastStepsPerPitch());
  return fault;
}

std::string CTimeCondDlg::RecommendedRepetitionsText() const { return brel::Format("%d", m_nRecommendedRepetitions); }

std::string CTimeCondDlg::MinimumStepText() const {
  return brel::Format("%d", StepList[static_cast<std::size_t>(m_nMinStepIndex)]);
}

bool CTimeCondDlg::OnOK() const {
  constexpr const char* kCaption = "時間・境界条件";
  // Values put in by OfferReferenceValues pass these checks, except that repetitions stay not
  // positive when there is no recommendation.
  if (m_nRepetitions <= 0) return Warn("定常解までの繰り返し数は正数を指定して下さい。", kCaption);
  if (m_nStepIndex < m_nMinStepIndex)
    return Warn("Δｔ算出用ﾊﾟﾗﾒｰﾀは参考値以上の正数を指定して下さい。", kCaption);
  return true;
}

// Both bounds of the rotation are enforced here.
bool CDrawCondDlg::OnOK() const { return InRange(m.rotation, 0, 359, "図面条件", true); }

void AssignShown(int& to, double from) { to = brel::TruncateToInt(from); }

bool CDrawCondDlg::OnStoreDefaults() const {
  // Storing is refused for a rotation out of range, even though the rotation is not among the
  // stored fields.
  if (!OnOK()) return false;
  VisitDefaultDrawFields(m, defaults_, [](const auto& shown, auto& stored) { stored = shown; });
  // Runs after the copy, so the derived size follows the fields just stored.
  defaults_.UpdateDrawableSize();
  return true;
}

bool CDrawCondDlg::OnRestoreDefaults() {
  // Restoring also checks the rotation first, so a rotation out of range blocks it although
  // restoring leaves the rotation untouched.
  if (!OnOK()) return false;
  VisitDefaultDrawFields(m, defaults_, [](auto& shown, const auto& stored) { AssignShown(shown, stored); });
  return true;
}
