/*
 * Menu commands for calculation settings, time settings, the calculation area, drawing settings,
 * depth computation and reflectivity. Each command fills a dialog from the document's CBrel_Inf
 * (and CCalArea where needed), runs it through the caller's runner, and on acceptance writes the
 * values back and sets the modified flag; a false return means the user cancelled. Calculation
 * settings also compare the dialog against the stored values. That comparison decides whether
 * depth and wave results must be dropped and whether the area's rotation follows a new incident
 * wave direction.
 */
#include "main/edit/calc_commands.h"

#include <cmath>
#include <string>

#include "main/compute/depth_compute.h"
#include "main/compute/project_depths.h"
#include "platform/numbers.h"
#include "platform/ui.h"

namespace {

// Strictly greater than: values apart by exactly the tolerance count as equal.
bool Differs(double a, double b, double tolerance) { return std::fabs(a - b) > tolerance; }

bool DirectionChanged(const CCalcCondDlg& dlg, const CBrel_Inf& inf) {
  return dlg.m_nDirectionMode != inf.m_nDirectionMode || Differs(dlg.m_dDirection, inf.m_dDirection, 0.00001) ||
         Differs(dlg.m_dMagneticNorth, inf.m_dMagneticNorth, 0.00001);
}

// Pitch uses a looser tolerance (1e-4) than the tide and origin (1e-5); the counts must match
// exactly.
bool GridChanged(const CCalcCondDlg& dlg, const CBrel_Inf& inf, const CCalArea& area) {
  return Differs(dlg.m_dDesignTide, inf.m_dDesignTide, 0.00001) ||
         Differs(dlg.m_dOriginX, area.GetOrigin().x, 0.00001) ||
         Differs(dlg.m_dOriginY, area.GetOrigin().y, 0.00001) || dlg.m_nCountY != area.GetCountY() ||
         dlg.m_nCountX != area.GetCountX() || Differs(dlg.m_dPitch, area.GetPitch(), 0.0001);
}

// Degrees brought into (-180, 180].
double HalfTurn(double degrees) {
  // fmod keeps the sign of its input, so both wraps are needed: -190 stays -190 after fmod and
  // becomes 170; 540 becomes 180 and stays.
  double a = std::fmod(degrees, 360.0);
  if (a > 180.0) a -= 360.0;
  if (a <= -180.0) a += 360.0;
  return a;
}

// The area's x axis points against the incident wave, so a new direction turns
// the area round its origin: say by how much and where to look at it, since the
// turned area may now cover land or leave the chart. The area's x axis lies at
// minus its rotation from the model's X axis, and the screen shows the model
// unmirrored, so a smaller rotation turns it anticlockwise on screen. An area
// the windows did not show before (fewer than two points a side) was never
// seen turned: the notice then says how it lies against the model's X axis.
void TellAreaTurn(const CBrel_WinDoc& doc, double rotationBefore, bool shownBefore) {
  const double rotation = doc.m_Inf.m_dAreaRotation;
  // Example: before 350, now 10 gives 340, which HalfTurn makes -20, a 20° clockwise turn. An area
  // not shown before is measured from rotation zero instead.
  const double turn = HalfTurn(shownBefore ? rotationBefore - rotation : -rotation);
  // Turns under 0.05° give no notice.
  if (std::fabs(turn) < 0.05) return;
  const CPointD origin = doc.m_CalArea.GetOrigin();
  const char* way = turn > 0 ? "左" : "右";
  const std::string what =
      shownBefore ? brel::Format("入射波向が変わったため、計算領域を領域原点（X=%.3f, Y=%.3f）のまわりに%s回りに "
                                 "%.1f°回しました。\n\n回した",
                                 origin.x, origin.y, way, std::fabs(turn))
                  : brel::Format("計算領域は、領域原点（X=%.3f, Y=%.3f）から横（X）の向きがX軸より%s回りに "
                                 "%.1f°傾いています。\n\n",
                                 origin.x, origin.y, way, std::fabs(turn));
  brel::ShowMessage("計算格子は入射波向に合わせて向きを変えます。" + what +
                        "計算領域が海図の範囲に収まり、沖側が海になっているか画面で確かめてください。"
                        "領域は［設定］－［計算領域］で動かせます。",
                    "計算条件", brel::MsgButtons::Ok, brel::MsgIcon::Information);
}

}  // namespace

CCalcCondDlg MakeCalcCondDlg(CBrel_WinDoc& doc) {
  CCalcCondDlg dlg;
  dlg.m_agreedCoarsePitches = &doc.m_agreedCoarsePitches;
  dlg.CopyFrom(doc.m_Inf, doc.m_CalArea);
  // The lambda captures doc by reference, so the dialog must not outlive the document. It hands
  // back the existing depth grid only while depths were computed and the shown direction and grid
  // still match the stored ones; otherwise it returns null.
  dlg.m_keptDepthGrid = [&doc](const CCalcCondDlg& shown) -> const CDigitalMap* {
    const bool computed = doc.m_Inf.m_nCalcState >= 1 && doc.m_DigitalMap.GetRowCount() >= 1;
    if (!computed || DirectionChanged(shown, doc.m_Inf) || GridChanged(shown, doc.m_Inf, doc.m_CalArea)) return nullptr;
    return &doc.m_DigitalMap;
  };
  return dlg;
}

bool OnCalcConditions(CBrel_WinDoc& doc, ViewState& view, const CalcCondRunner& runDialog) {
  view.SetEditMode(EditMode::kModeNone);
  CCalcCondDlg dlg = MakeCalcCondDlg(doc);
  if (!runDialog(dlg)) return false;

  CBrel_Inf& inf = doc.m_Inf;
  // Both comparisons, the reference time conditions and the shown-before test must run before
  // CopyTo overwrites inf and the area.
  const bool directionChanged = DirectionChanged(dlg, inf);
  const bool depthsInvalid = directionChanged || GridChanged(dlg, inf, doc.m_CalArea);
  const TimeConditions before = ReferenceTimeConditions(inf, doc.m_CalArea);
  const bool areaShown = doc.m_CalArea.GetCountX() >= 2 && doc.m_CalArea.GetCountY() >= 2;
  dlg.CopyTo(inf, doc.m_CalArea);
  FollowReferenceTimeConditions(inf, doc.m_CalArea, before);
  const double rotationBefore = inf.m_dAreaRotation;
  if (directionChanged) {
    // The rotation is the negated normalized direction, lifted into [0, 360): a direction of 30
    // gives -30 and then 330. Values above -1e-6 are kept, so a tiny negative from rounding is not
    // turned into nearly 360.
    inf.m_dAreaRotation = -doc.NormalizeDirection();
    if (inf.m_dAreaRotation < -0.000001) inf.m_dAreaRotation += 360.0;
  }
  // A new direction or grid makes computed depths and wave results stale, so the state goes back
  // to 0 (not computed).
  if (depthsInvalid) {
    doc.InvalidateResults();
    doc.ClearWaveResults();
    inf.m_nCalcState = 0;
  }
  doc.SetModifiedFlag();
  // Every window shows the turned area behind the notice.
  doc.MarkChanged();
  doc.TellChanges();
  TellAreaTurn(doc, rotationBefore, areaShown);
  return true;
}

bool OnTimeConditions(CBrel_WinDoc& doc, const TimeCondRunner& runDialog) {
  CTimeCondDlg dlg;
  dlg.m_nRepetitions = doc.m_Inf.m_nRepetitions;
  dlg.m_nStepIndex = doc.m_Inf.m_nTimeStepIndex;
  // The dialog is initialised from the document before the reference values are offered, and only
  // repetitions and step index are written back.
  dlg.OnInitDialog(doc);
  dlg.OfferReferenceValues();
  if (!runDialog(dlg)) return false;
  doc.m_Inf.m_nRepetitions = dlg.m_nRepetitions;
  doc.m_Inf.m_nTimeStepIndex = dlg.m_nStepIndex;
  doc.SetModifiedFlag();
  return true;
}

void OnCalcArea(CBrel_WinDoc& doc, ViewState& view) {
  CBrel_Inf& inf = doc.m_Inf;
  // The current view rotation is kept in m_dSavedRotation before the view is turned so the area's
  // x axis lies level on screen.
  inf.m_dSavedRotation = inf.m_dRotation;
  view.frame.SetAngle(-inf.m_dAreaRotation);
  inf.m_dRotation = -inf.m_dAreaRotation;
  view.SetEditMode(EditMode::kModeCalcArea);
}

DrawConditions ReadDrawConditions(const CBrel_Inf& inf, double frameAngle) {
  DrawConditions c;
  VisitDefaultDrawFields(c, inf, [](auto& shown, const auto& stored) { AssignShown(shown, stored); });
  c.remarks = inf.m_strRemarks;
  c.scale = inf.m_nScale;
  // The dialog shows rotation as the negated frame angle, truncated to an integer degree.
  c.rotation = brel::TruncateToInt(-frameAngle);
  c.centerX = inf.m_dCenterX;
  c.centerY = inf.m_dCenterY;
  c.valueKind = inf.m_nValueKind;
  // m_nResultDrawing packs two flags: 1 digital map, 2 contour map, 3 both.
  c.digitalMap = inf.m_nResultDrawing == 1 || inf.m_nResultDrawing == 3;
  c.contourMap = inf.m_nResultDrawing == 2 || inf.m_nResultDrawing == 3;
  c.colorContour = inf.m_nColorContour;
  c.colorCount = inf.m_nColorCount;
  c.contourLineColor = inf.m_nContourLineColor;
  c.checkContour = inf.m_nCheckContour;
  c.checkDigitalMap = inf.m_nCheckDigitalMap;
  return c;
}

bool OnDrawConditions(CBrel_WinDoc& doc, ViewState& view, CBrel_Inf& startupDefaults,
                      const DrawCondRunner& runDialog) {
  view.SetEditMode(EditMode::kModeNone);
  CBrel_Inf& inf = doc.m_Inf;
  double angle = 0.0;
  view.frame.GetAngle(angle);
  CDrawCondDlg dlg(startupDefaults);
  dlg.m = ReadDrawConditions(inf, angle);
  if (!runDialog(dlg)) return false;
  const DrawConditions& c = dlg.m;

  // Compared before the fields are overwritten; averages are recalculated only when the value kind
  // or the average method changed.
  const bool averagesChanged = c.valueKind != inf.m_nValueKind || c.averageMethod != inf.m_nAverageMethod;
  VisitDefaultDrawFields(c, inf, [](const auto& shown, auto& stored) { stored = shown; });
  inf.m_strRemarks = c.remarks;
  inf.m_nScale = c.scale;
  // The inverse of ReadDrawConditions: the frame and stored rotation both take the negated dialog
  // value, e.g. 15 gives -15.
  view.frame.SetAngle(-static_cast<double>(c.rotation));
  inf.m_dRotation = -static_cast<double>(c.rotation);
  inf.m_dCenterX = c.centerX;
  inf.m_dCenterY = c.centerY;
  inf.m_nValueKind = c.valueKind;
  // Repacks the flags, e.g. both checked gives 3.
  inf.m_nResultDrawing = (c.digitalMap ? 1 : 0) + (c.contourMap ? 2 : 0);
  inf.m_nColorContour = c.colorContour;
  inf.m_nColorCount = c.colorCount;
  inf.m_nContourLineColor = c.contourLineColor;
  inf.m_nCheckContour = c.checkContour;
  inf.m_nCheckDigitalMap = c.checkDigitalMap;
  if (averagesChanged) doc.RecalcAverageValues();
  inf.UpdateDrawableSize();
  doc.SetModifiedFlag();
  return true;
}

bool OnDepthComputation(CBrel_WinDoc& doc, ViewState& view, brel::BusyFlag& busy,
                        const std::filesystem::path& startupDirectory) {
  // The area must pass DepthAreaComputable before the user is asked to confirm; a warning or a
  // cancel returns false without touching the document.
  if (!brel::DepthAreaComputable(doc.m_CalArea, doc.m_Inf)) {
    brel::ShowMessage("計算領域を設定してください", "水深計算", brel::MsgButtons::Ok, brel::MsgIcon::Warning);
    return false;
  }
  if (brel::ShowMessage("水深計算を開始します。\n\n※波浪計算済みの場合は、波浪再計算の必要があります。", "開始確認",
                        brel::MsgButtons::OkCancel, brel::MsgIcon::Question) != brel::MsgAnswer::Ok)
    return false;
  view.SetEditMode(EditMode::kModeNone);
  ComputeProjectDepths(doc, busy, startupDirectory);
  doc.SetModifiedFlag();
  // After a computation both the grid and land toggles are switched on.
  view.gridToggle = 1;
  view.landToggle = 1;
  return true;
}

bool OnReflectivity(CBrel_WinDoc& doc, const ReflectivityRunner& runDialog) {
  CReflectivityDlg dlg;
  dlg.CopyFrom(doc.m_Inf);
  if (!runDialog(dlg)) return false;
  // The document is changed only when the dialog is accepted.
  dlg.CopyTo(doc.m_Inf);
  doc.SetModifiedFlag();
  return true;
}
