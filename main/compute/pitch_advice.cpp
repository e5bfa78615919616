/*
 * Judges a mesh pitch against a wavelength taken at the breaking ground height, and words the
 * questions and advice that follow from the judgement. AdvisePitch fills a PitchAdvice with the
 * advised range and, given a depth grid, counts the water nodes and those shallower than the pitch
 * can carry. GoOnWithPitch turns a coarse advice into a No/Yes question and remembers what the
 * user agreed to. The step-index helpers and DivergenceAdvice choose what to change after a run
 * diverged. The range is compared as the dialog shows it, so what is questioned matches what is
 * displayed.
 */
#include "main/compute/pitch_advice.h"

#include <algorithm>

#include "main/compute/wave_formulas.h"
#include "platform/numbers.h"
#include "platform/ui.h"
#include "solver/grid_limits.h"

namespace {

// Nodes under water as the depth computation keeps them (shallower ground is land).
constexpr float kWater = 0.0001f;

}  // namespace

std::string PitchAdvice::RangeText() const { return brel::Format("%.1f～%.1f", low, high); }

bool PitchAdvice::Coarse() const {
  double shownHigh = 0.0;
  // High is rounded to one decimal and parsed back, so for L/10 = 3.47 the limit is 3.5 and a
  // pitch of 3.5 passes. A high of 0 (no advice) or a failed parse is never coarse.
  return high > 0.0 && brel::ParseDouble(brel::Format("%.1f", high), shownHigh) && setting.pitch > shownHigh;
}

std::string PitchAdvice::PitchText() const {
  std::string text = brel::Format("%.3f", setting.pitch);
  const std::size_t point = text.find('.');
  if (point == std::string::npos) return text;
  // Trailing zeros are cut but one decimal is kept: "2.500" gives "2.5", and "3.000" gives "3.0",
  // because find_last_not_of stops on the point and max moves past it.
  const std::size_t last = std::max(text.find_last_not_of('0'), point + 1);
  return text.substr(0, last + 1);
}

PitchAdvice AdvisePitch(int waveModel, int periodDivisions, double designTide, double breakGroundHeight,
                        double period, double pitch, const CDigitalMap* depthGrid) {
  PitchAdvice advice;
  advice.setting = {waveModel, periodDivisions, designTide, breakGroundHeight, period, pitch};
  const double length = CalcDepthWaveLength(waveModel, periodDivisions, designTide, breakGroundHeight, period, 0);
  advice.low = length / brel::kAdvisedCellsPerWaveMost;
  advice.high = length / brel::kAdvisedCellsPerWaveLeast;
  // Without a grid both counts stay -1, which GoOnWithPitch reads as having no grid.
  if (!depthGrid) return advice;
  // The local wavelength grows with the depth, so the pitch exceeds the
  // advised share of it exactly where the water is shallower than the depth
  // of a wave that many pitches long.
  const double limit = DepthOfWaveLength(CheckPeriod(waveModel, periodDivisions, period, 0),
                                         brel::kAdvisedCellsPerWaveLeast * pitch);
  // The counts start from 0 only when a grid is given.
  advice.waterNodes = advice.underResolvedNodes = 0;
  for (int i = 0; i < depthGrid->GetNodeCount(); ++i) {
    const float depth = depthGrid->GetNode(i).GetDepth();
    // Negating the comparison also skips NaN depths, not only land.
    if (!(depth > kWater)) continue;
    ++advice.waterNodes;
    if (depth < limit) ++advice.underResolvedNodes;
  }
  return advice;
}

PitchAdvice AdvisePitch(const CBrel_Inf& inf, const CCalArea& area, const CDigitalMap* depthGrid) {
  return AdvisePitch(inf.m_nWaveModel, inf.m_nPeriodDivisions, inf.m_dDesignTide, inf.m_dBreakGroundHeight,
                     inf.m_dWavePeriod, area.GetPitch(), depthGrid);
}

bool GoOnWithPitch(const PitchAdvice& advice, const char* caption, std::vector<PitchSetting>* agreed) {
  if (!advice.Coarse()) return true;
  // A setting equal, by PitchSetting's ==, to one the user already answered Yes to is not asked
  // again.
  if (agreed && std::find(agreed->begin(), agreed->end(), advice.setting) != agreed->end()) return true;
  const std::string where =
      advice.underResolvedNodes < 0
          ? std::string("砕波点付近で波長の1/10を超えます。")
          : brel::Format("水深計算済みの水域 %d ﾒｯｼｭのうち %d ﾒｯｼｭで波長の1/10を超えます。", advice.waterNodes,
                         advice.underResolvedNodes);
  const std::string text = "ﾒｯｼｭﾋﾟｯﾁ " + advice.PitchText() + "m は推奨値(" + advice.RangeText() + "m)より粗く、" +
                           where + "このまま続けますか？";
  // Every answer but Yes stops, including a dismissed box.
  if (brel::ShowMessage(text, caption, brel::MsgButtons::NoYes, brel::MsgIcon::Question) != brel::MsgAnswer::Yes)
    return false;
  if (agreed) agreed->push_back(advice.setting);
  return true;
}

int LeastStepIndex(const CBrel_Inf& inf, const CCalArea& area) {
  // Uses the deep ground height, whereas AdvisePitch uses the breaking ground height.
  return FindStepIndex(inf.m_nWaveModel, inf.m_nPeriodDivisions, inf.m_dDesignTide, inf.m_dDeepGroundHeight,
                       inf.m_dWavePeriod, area.GetPitch());
}

int FirstLeastStepIndex(const CBrel_Inf& inf, const CCalArea& area) {
  // Taking the minimum keeps the result at or below LeastStepIndex, whatever FindStepIndexAt
  // returns.
  return std::min(LeastStepIndex(inf, area),
                  FindStepIndexAt(kFirstLeastStepsPerPitch, inf.m_nWaveModel, inf.m_nPeriodDivisions, inf.m_dDesignTide,
                                  inf.m_dDeepGroundHeight, inf.m_dWavePeriod, area.GetPitch()));
}

bool StepBelowLeast(const CBrel_Inf& inf, const CCalArea& area) {
  return inf.m_nTimeStepIndex < LeastStepIndex(inf, area);
}

std::string DivergenceAdvice(const CBrel_Inf& inf, const CCalArea& area, bool stepMayBeTheCause) {
  const PitchAdvice pitch = AdvisePitch(inf, area, nullptr);
  if (pitch.Coarse())
    return "ﾒｯｼｭﾋﾟｯﾁ " + pitch.PitchText() + "m が推奨値(" + pitch.RangeText() +
           "m)より粗いことが発散の原因と考えられます。設定 > 計算条件 で ﾒｯｼｭﾋﾟｯﾁ を推奨値の範囲にして、"
           "水深計算からやり直してください。";
  const int last = static_cast<int>(StepList.size()) - 1;
  // Clamping lets an out-of-range index still name a listed step; for example, -1 reads
  // StepList[0].
  const int index = std::clamp(inf.m_nTimeStepIndex, 0, last);
  const int step = StepList[static_cast<std::size_t>(index)];
  if (!stepMayBeTheCause)
    return brel::Format("Δｔ算出用ﾊﾟﾗﾒｰﾀ %d でΔtは安定条件を十分に満たしており、Δtを小さくしても発散は止まりません。"
                        "設定 > 計算条件 の波向きと計算領域、反射率設定 を見直すか、ﾒｯｼｭﾋﾟｯﾁ を推奨値の範囲で"
                        "より細かくして、水深計算からやり直してください。",
                        step);
  // At the last index no larger parameter exists, so the advice turns to the other conditions.
  if (index == last)
    return brel::Format("Δｔ算出用ﾊﾟﾗﾒｰﾀ(設定 > 時間条件)はすでに最大の %d で、Δtはこれ以上小さくできません。"
                        "設定 > 計算条件 の条件を見直してください。",
                        step);
  return brel::Format("Δtを小さくするには、設定 > 時間条件 の Δｔ算出用ﾊﾟﾗﾒｰﾀ を今の %d より大きな値にしてください。"
                      "値が大きいほど Δt は小さくなります。",
                      step);
}
