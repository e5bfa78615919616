/*
 * Runs the computation menu's condition commands against the document. Each one fills a dialog
 * value from the document and lets the caller's runner show it. Only on OK does it write back and
 * mark the document modified. The conditions command compares the edited direction and grid with
 * the stored ones before copying them in, so that afterwards it can decide whether to recompute
 * the area rotation and discard the depths and results.
 */
#include "main/compute/calc_commands.h"

#include <cmath>

#include "main/compute/project_depths.h"
#include "platform/ui.h"

namespace {

// A difference exactly at the tolerance counts as unchanged, and so does a NaN on either side,
// since the comparison is then false.
bool Differs(double a, double b, double tolerance) { return std::fabs(a - b) > tolerance; }

bool DirectionChanged(const CCalcCondDlg& dlg, const CBrel_Inf& inf) {
  return dlg.m_nDirectionMode != inf.m_nDirectionMode || Differs(dlg.m_dDirection, inf.m_dDirection, 0.00001) ||
         Differs(dlg.m_dMagneticNorth, inf.m_dMagneticNorth, 0.00001);
}

bool GridChanged(const CCalcCondDlg& dlg, const CBrel_Inf& inf, const CCalArea& area) {
  return Differs(dlg.m_dDesignTide, inf.m_dDesignTide, 0.00001) ||
         Differs(dlg.m_dOriginX, area.GetOrigin().x, 0.00001) ||
         Differs(dlg.m_dOriginY, area.GetOrigin().y, 0.00001) || dlg.m_nCountY != area.GetCountY() ||
         dlg.m_nCountX != area.GetCountX() || Differs(dlg.m_dPitch, area.GetPitch(), 0.0001);
}

}  // namespace

CCalcCondDlg MakeCalcCondDlg(const CBrel_WinDoc& doc) {
  CCalcCondDlg dlg;
  dlg.CopyFrom(doc.m_Inf, doc.m_CalArea);
  return dlg;
}

bool OnCalcConditions(CBrel_WinDoc& doc, CalcViewState& view, const CalcCondRunner& runDialog) {
  view.m_nEditMode = 0;
  CCalcCondDlg dlg = MakeCalcCondDlg(doc);
  if (!runDialog(dlg)) return false;

  CBrel_Inf& inf = doc.m_Inf;
  // Both tests must run before CopyTo overwrites the record and area, because they compare the
  // dialog against the values still stored there.
  const bool directionChanged = DirectionChanged(dlg, inf);
  const bool depthsInvalid = directionChanged || GridChanged(dlg, inf, doc.m_CalArea);
  dlg.CopyTo(inf, doc.m_CalArea);
  if (directionChanged) {
    // The rotation is the negated value NormalizeDirection returns, brought into [0, 360): a
    // direction of 30 gives -30, then 330, while 0 gives -0.0, which the small threshold leaves as
    // it is instead of turning it into 360.
    inf.m_dAreaRotation = -doc.NormalizeDirection();
    if (inf.m_dAreaRotation < -0.000001) inf.m_dAreaRotation += 360.0;
  }
  // A changed direction also lands here, since depthsInvalid includes it; the calc state is reset
  // to 0 along with the discarded results.
  if (depthsInvalid) {
    doc.InvalidateResults();
    doc.ClearWaveResults();
    inf.m_nCalcState = 0;
  }
  doc.SetModifiedFlag();
  return true;
}

bool OnTimeConditions(CBrel_WinDoc& doc, const TimeCondRunner& runDialog) {
  CTimeCondDlg dlg;
  dlg.m_nRepetitions = doc.m_Inf.m_nRepetitions;
  dlg.m_nStepIndex = doc.m_Inf.m_nTimeStepIndex;
  if (!runDialog(dlg)) return false;
  doc.m_Inf.m_nRepetitions = dlg.m_nRepetitions;
  doc.m_Inf.m_nTimeStepIndex = dlg.m_nStepIndex;
  doc.SetModifiedFlag();
  return true;
}

bool OnDepthComputation(CBrel_WinDoc& doc, CalcViewState& view, brel::BusyFlag& busy,
                        const std::filesystem::path& startupDirectory) {
  const int nx = doc.m_CalArea.GetCountX();
  const int ny = doc.m_CalArea.GetCountY();
  // With the edge-column setting at 1 the area needs at least 4 columns; otherwise it needs at
  // least 2 points in each direction.
  if (nx <= 1 || ny <= 1 || (doc.m_Inf.m_nEdgeColumnLand == 1 && nx <= 3)) {
    brel::ShowMessage("計算領域を設定してください", "水深計算", brel::MsgButtons::Ok, brel::MsgIcon::Warning);
    return false;
  }
  if (brel::ShowMessage("水深計算を開始します。\n\n※波浪計算済みの場合は、波浪再計算の必要があります。", "開始確認",
                        brel::MsgButtons::OkCancel, brel::MsgIcon::Question) != brel::MsgAnswer::Ok)
    return false;
  // Edit mode is cleared before computing, as in the conditions command; the grid and land display
  // are switched on afterwards whatever the computation's outcome.
  view.m_nEditMode = 0;
  ComputeProjectDepths(doc, busy, startupDirectory);
  doc.SetModifiedFlag();
  view.m_bShowGrid = true;
  view.m_bShowLand = true;
  return true;
}
