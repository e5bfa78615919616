/*
 * Rebuilds either the depth-check point and line tables or one result contour group, then feeds
 * each level from ContourLevels to the matching tracer through TraceLevels. TraceLevels advances
 * the progress bar once per level and stops at the first cancel. A cancel clears the part already
 * built.
 */
#include "main/output/contour_generate.h"

#include <vector>

#include "main/output/contour_levels.h"
#include "main/output/contour_trace.h"

namespace {

void ClearDepthCheck(CBrel_WinDoc& doc) {
  doc.m_HCheckPoint.Free();
  doc.m_HCheckPoint.SetCount(0);
  doc.m_HCheckLine.Free();
  doc.m_HCheckLine.SetCount(0);
}

void ClearLabelPositions(CBrel_WinDoc& doc) {
  doc.m_LabelPos.SetCount(0);
  doc.m_LabelPos.Free();
}

void ClearGroup(CContGroup& group) {
  group.FreeLines();
  group.SetLineCount(0);
  group.SetCapacity(0);
}

// Traces every level with the bar advancing one step a level; false when the
// user cancelled.
template <class Trace>
bool TraceLevels(brel::CCalcProgressDlg& progress, const std::vector<double>& levels, Trace trace) {
  progress.SetRange(0, static_cast<int>(levels.size()));
  progress.SetPos(0);
  for (double z : levels) {
    trace(z);
    // The cancel is checked only after a level is fully traced, so a cancelled run never leaves a
    // half-traced level behind before the clearing that follows.
    if (progress.Advance()) return false;
  }
  return true;
}

}  // namespace

int GenerateDepthContours(CBrel_WinDoc& doc, brel::BusyFlag& busy) {
  brel::BusyScope scope(busy);
  if (!scope.Acquired() || doc.m_nTriangles <= 0) return -1;
  brel::CCalcProgressDlg progress("水深図作成中");
  // The height range is read from the line table before ClearDepthCheck empties it. Levels are
  // worked out before anything is cleared, so an empty level list keeps the old drawing.
  const std::vector<double> levels =
      ContourLevels(doc.m_DepthContPara, doc.m_HCheckLine.GetMinHeight(), doc.m_HCheckLine.GetMaxHeight());
  if (levels.empty()) return -1;
  ClearDepthCheck(doc);
  if (!TraceLevels(progress, levels, [&](double z) { TraceDepthContourLevel(doc, z); })) {
    ClearDepthCheck(doc);
    return -1;
  }
  return 0;
}

int GenerateResultContours(CBrel_WinDoc& doc, brel::BusyFlag& busy, int kind) {
  // The kind is checked before the busy flag is taken, so a bad kind never holds the flag.
  if (kind != 0 && kind != 1) return -1;
  brel::BusyScope scope(busy);
  if (!scope.Acquired() || doc.m_nTriangles <= 0) return -1;
  brel::CCalcProgressDlg progress("ｺﾝﾀﾃﾞｰﾀ作成中");
  // Labels are gathered from the current lines before ClearGroup frees them; RestoreContourLabels
  // reattaches them to the new lines only after a complete run.
  doc.CollectContourLabels(kind);
  const std::vector<double> levels = ContourLevels(doc.m_ResultContPara[kind], doc.m_DigitalMap.GetMinResult(kind),
                                                   doc.m_DigitalMap.GetMaxResult(kind));
  if (levels.empty()) {
    ClearLabelPositions(doc);
    return -1;
  }
  CContGroup& group = doc.m_ResultContGroup[kind];
  ClearGroup(group);
  // Room for 100 polylines per level: 12 levels give a capacity and grow step of 1200.
  const int room = 100 * static_cast<int>(levels.size());
  group.SetCapacity(room);
  group.SetGrowStep(room);
  group.AllocLines();
  if (!TraceLevels(progress, levels, [&](double z) { TraceResultContourLevel(doc, kind, z); })) {
    ClearLabelPositions(doc);
    ClearGroup(group);
    return -1;
  }
  doc.RestoreContourLabels(kind);
  return 0;
}
