/*
 * Runs the contour and digital-map commands against the document. Each one fills a dialog from the
 * stored contour set or map steps and hands it to a hook runner. Only on OK does it write the
 * values back, run a generator or enter an edit mode. The result commands first call the import
 * hook and stop on −2; the depth commands need a calculation state other than 0. The per-kind
 * arrays are indexed by ValueKind, and the result drawing value is read as two flags: 1 for the
 * digital map and 2 for the contour map.
 */
#include "main/output/contour_commands.h"

#include <algorithm>
#include <cmath>

#include "main/output/contour_generate.h"
#include "main/output/contour_pick.h"

namespace {

// Index into the per-kind result arrays: any value kind other than 1 falls to 0.
int ValueKind(const CBrel_WinDoc& doc) { return doc.m_Inf.m_nValueKind == 1 ? 1 : 0; }

// The range of the data rounded outward to 0.01.
void RoundedRange(double low, double high, double& lower, double& upper) {
  // Rounds outward so the shown range still covers the data: low 1.234 gives 1.23, high 5.671
  // gives 5.68, and low −1.234 gives −1.24.
  lower = std::floor(100.0 * low) / 100.0;
  upper = std::ceil(100.0 * high) / 100.0;
}

// A set's own range when either end is set (0.01 or more), else the fallback.
void ProposedRange(double setLow, double setHigh, double fallbackLow, double fallbackHigh, double& lower,
                   double& upper) {
  // Both ends below 0.01 count as unset and take the fallback, and that includes a range lying
  // wholly at or below zero.
  const bool set = setLow >= 0.01 || setHigh >= 0.01;
  lower = set ? setLow : fallbackLow;
  upper = set ? setHigh : fallbackHigh;
}

void FillLevels(ContourLevelsForm& form, const CContPara& set) {
  // The fallback runs from 0 to the calculated upper bound, so the caller must fill m_dCalcUpper
  // before this call; both callers do so through RoundedRange.
  ProposedRange(set.GetMinLevel(), set.GetMaxLevel(), 0.0, form.m_dCalcUpper, form.m_dDisplayLower,
                form.m_dDisplayUpper);
  form.m_dInterval = set.GetInterval();
  // The entry box starts at 0 each time the form is filled.
  form.m_dEntry = 0.0;
  const auto levels = set.GetExtraLevels();
  form.m_ExtraLevels.assign(levels.begin(), levels.end());
}

void StoreLevels(const ContourLevelsForm& form, CContPara& set) {
  set.SetMinLevel(form.m_dDisplayLower);
  set.SetMaxLevel(form.m_dDisplayUpper);
  set.SetInterval(form.m_dInterval);
  // The old extra levels are freed and the count set before the new levels are handed over.
  set.FreeExtraLevels();
  set.SetExtraCount(static_cast<int>(form.m_ExtraLevels.size()));
  set.SetExtraLevels(form.m_ExtraLevels);
}

// The result form's rows: labels by value kind, the three ranges.
void FillResultRows(ContourLevelsForm& form, const CBrel_WinDoc& doc, int k) {
  static const char* const kLabels[6] = {"表示範囲", "計算範囲", "ｺﾝﾀｰ範囲", "色の範囲", "表示間隔", "任意表示"};
  // Labels get the metre suffix only for value kind 1.
  for (int i = 0; i < 6; ++i) form.m_strLabels[static_cast<size_t>(i)] = std::string(kLabels[i]) + (k == 1 ? "(m)" : "");
  RoundedRange(doc.m_DigitalMap.GetMinResult(k), doc.m_DigitalMap.GetMaxResult(k), form.m_dCalcLower,
               form.m_dCalcUpper);
  FillLevels(form, doc.m_ResultContPara[k]);
  const CContGroup& group = doc.m_ResultContGroup[k];
  bool any = false;
  for (int i = 0; i < group.GetLineCount(); ++i) {
    // The contour row spans the levels of lines that still have a drawn segment; the first such
    // line seeds both ends.
    if (!ContourLineVisible(group, i)) continue;
    const double level = group.GetLevel(i);
    form.m_dContourLower = any ? std::min(form.m_dContourLower, level) : level;
    form.m_dContourUpper = any ? std::max(form.m_dContourUpper, level) : level;
    any = true;
  }
  // Before the first contours the range they will span is the computed one.
  if (!any) {
    form.m_dContourLower = form.m_dCalcLower;
    form.m_dContourUpper = form.m_dCalcUpper;
  }
}

// Shows the digital map: none becomes the map alone, the contour map both.
void ShowResultDigitalMap(CBrel_Inf& inf) {
  // Drawing values 1 and 3 already show the map and stay as they are.
  if (inf.m_nResultDrawing == 0 || inf.m_nResultDrawing == 2) inf.m_nResultDrawing += 1;
}

CDigitalMapIntervalDlg IntervalDialog(const CBrel_WinDoc& doc, int form, double rowStep, double columnStep,
                                      const CPointF& base) {
  const CCalArea& area = doc.m_CalArea;
  const double pitch = area.GetPitch();
  CDigitalMapIntervalDlg dlg;
  dlg.m_nForm = form;
  dlg.m_dPitch = pitch;
  // A negative stored step means none was chosen, so the mesh pitch is proposed instead.
  dlg.m_dIntervalY = rowStep < 0.0 ? pitch : rowStep;
  dlg.m_dIntervalX = columnStep < 0.0 ? pitch : columnStep;
  // For the note on what the pitch comes to on the drawing.
  dlg.m_nScale = doc.m_Inf.m_nScale;
  dlg.m_dCharSize = doc.m_Inf.m_dMapTextSize;
  const CPointD shown = BasePointShown(base, area, doc.m_Inf.m_dAreaRotation);
  dlg.m_dBaseX = shown.x;
  dlg.m_dBaseY = shown.y;
  dlg.m_ptOrigin = area.GetOrigin();
  dlg.m_dRotation = doc.m_Inf.m_dAreaRotation;
  dlg.m_ptLower = CPointD(0.0, 0.0);
  // The area's extent in its own frame runs from (0, 0) to the last node: 11 × 21 nodes at pitch 5
  // give an upper corner of (50, 100).
  dlg.m_ptUpper = CPointD((area.GetCountX() - 1) * pitch, (area.GetCountY() - 1) * pitch);
  return dlg;
}

void EnterContourMode(ContourCommandContext& c, EditMode mode) {
  // A mode that is not allowed is ignored without a message.
  if (ContourEditAllowed(c.doc)) c.view.StartEditMode(mode);
}

}  // namespace

void OnContourGenerate(ContourCommandContext& c) {
  // −2 from the import means there are no results to show, so the command does nothing.
  if (c.hooks.importResults() == -2) return;
  CBrel_WinDoc& doc = c.doc;
  CBrel_Inf& inf = doc.m_Inf;
  const int k = ValueKind(doc);
  CContPara& set = doc.m_ResultContPara[k];
  // With no colour count, the single-colour form 1 is used and its colour range is proposed from
  // the set, falling back to the calculated range. Otherwise the four colour bands and their
  // colours are edited.
  if (inf.m_nColorCount == 0) {
    CContourCondDlg dlg;
    dlg.m_nForm = 1;
    FillResultRows(dlg, doc, k);
    ProposedRange(set.GetColorMin(), set.GetColorMax(), dlg.m_dCalcLower, dlg.m_dCalcUpper, dlg.m_dColorLower,
                  dlg.m_dColorUpper);
    // Cancel leaves the set untouched; values are stored only after OK.
    if (!c.hooks.contourCond(dlg)) return;
    StoreLevels(dlg, set);
    set.SetColorMin(dlg.m_dColorLower);
    set.SetColorMax(dlg.m_dColorUpper);
  } else {
    CContourColorCondDlg dlg;
    FillResultRows(dlg, doc, k);
    for (int b = 0; b < 4; ++b) {
      dlg.m_dBandLower[static_cast<size_t>(b)] = set.GetBandMin(b);
      dlg.m_dBandUpper[static_cast<size_t>(b)] = set.GetBandMax(b);
      dlg.m_nColor[static_cast<size_t>(b)] = inf.m_nContourColor[b];
    }
    if (!c.hooks.contourColorCond(dlg)) return;
    StoreLevels(dlg, set);
    for (int b = 0; b < 4; ++b) {
      set.SetBandMin(b, dlg.m_dBandLower[static_cast<size_t>(b)]);
      set.SetBandMax(b, dlg.m_dBandUpper[static_cast<size_t>(b)]);
      inf.m_nContourColor[b] = dlg.m_nColor[static_cast<size_t>(b)];
    }
  }
  c.hooks.waitCursor(true);
  // A negative result from the generator leaves the document unmarked and the drawing flags
  // unchanged.
  const int generated = GenerateResultContours(doc, c.busy, k);
  c.hooks.waitCursor(false);
  if (generated < 0) return;
  doc.SetModifiedFlag();
  // Adds the contour flag: 0 becomes 2 and 1 becomes 3.
  if (inf.m_nResultDrawing < 2) inf.m_nResultDrawing += 2;
}

bool ContourEditAllowed(const CBrel_WinDoc& doc) {
  const int drawing = doc.m_Inf.m_nResultDrawing;
  // Needs the contour flag on and at least one line in the current kind's group.
  return (drawing == 2 || drawing == 3) && doc.m_ResultContGroup[ValueKind(doc)].GetLineCount() >= 1;
}

void OnContourInsertMode(ContourCommandContext& c) { EnterContourMode(c, EditMode::kModeContourInsert); }
void OnContourValueMode(ContourCommandContext& c) { EnterContourMode(c, EditMode::kModeContourValue); }
void OnContourRunDeleteMode(ContourCommandContext& c) { EnterContourMode(c, EditMode::kModeContourRunDelete); }

void OnContourAreaDeleteMode(ContourCommandContext& c) { EnterContourMode(c, EditMode::kModeContourAreaDelete); }

void OnHeightCheck(ContourCommandContext& c) {
  if (!ContourEditAllowed(c.doc)) return;
  // The height-check mode is held only while the dialog runs and is reset to none afterwards. When
  // there are no visible levels, the runner is not called.
  c.view.SetEditMode(EditMode::kModeHeightCheck);
  CContGroup& group = c.doc.m_ResultContGroup[ValueKind(c.doc)];
  CHeightCheckDlg dlg;
  if (dlg.OnInitDialog(group)) c.hooks.heightCheck(dlg, group);
  c.view.SetEditMode(EditMode::kModeNone);
}

namespace {

// Both fill commands: the results in, the interval dialog of `form` over the
// result layout, the steps stored on OK, the digital map shown. False when the
// command stops.
bool FillResultDigitalMap(ContourCommandContext& c, int form, CDigitalMapIntervalDlg& dlg) {
  if (c.hooks.importResults() == -2) return false;
  CBrel_Inf& inf = c.doc.m_Inf;
  // Shared by the mouse fill and the typed fill; only form 1 has the dialog's OnOK check and store
  // a typed base point.
  dlg = IntervalDialog(c.doc, form, inf.m_dResultMapRowStep, inf.m_dResultMapColStep, inf.m_ptResultMapBase);
  if (!c.hooks.interval(dlg)) return false;
  inf.m_dResultMapRowStep = dlg.m_dIntervalY;
  inf.m_dResultMapColStep = dlg.m_dIntervalX;
  ShowResultDigitalMap(inf);
  // −1 clears any base node held from an earlier fill.
  c.view.m_nFillBaseNode = -1;
  return true;
}

}  // namespace

void OnDigitalMapFillByMouse(ContourCommandContext& c) {
  CDigitalMapIntervalDlg dlg;
  if (FillResultDigitalMap(c, 0, dlg)) c.view.SetEditMode(EditMode::kModeResultMapFill);
}

void OnDigitalMapFillByCoords(ContourCommandContext& c) {
  CDigitalMapIntervalDlg dlg;
  if (!FillResultDigitalMap(c, 1, dlg)) return;
  // m_ptBase was set in the area frame by the dialog's OnOK for form 1.
  c.doc.m_Inf.m_ptResultMapBase = dlg.m_ptBase;
  MarkDigitalMapCells(c.doc, 0);
  c.doc.SetModifiedFlag();
}

bool DigitalMapEditAllowed(const CBrel_WinDoc& doc) {
  const int drawing = doc.m_Inf.m_nResultDrawing;
  // Calculation state 3 is required in addition to the digital-map flag.
  return doc.m_Inf.m_nCalcState == 3 && (drawing == 1 || drawing == 3);
}

void OnDigitalMapToggleMode(ContourCommandContext& c) {
  if (DigitalMapEditAllowed(c.doc)) c.view.SetEditMode(EditMode::kModeDigitalMapToggle);
}

void OnDigitalMapAreaDeleteMode(ContourCommandContext& c) {
  if (!DigitalMapEditAllowed(c.doc)) return;
  c.view.StartEditMode(EditMode::kModeDigitalMapAreaDelete);
}

void OnDepthContourMap(ContourCommandContext& c) {
  CBrel_WinDoc& doc = c.doc;
  // State 0 means nothing has been computed, so there are no depths to contour.
  if (doc.m_Inf.m_nCalcState == 0) return;
  CContourCondDlg dlg;
  dlg.m_nForm = 0;
  // Form 0 leaves the contour-range and colour-range rows without labels.
  dlg.m_strLabels = {"表示範囲(m)", "計算範囲(m)", "", "", "表示間隔(m)", "任意表示(m)"};
  RoundedRange(doc.m_DigitalMap.GetMinDepth(), doc.m_DigitalMap.GetMaxDepth(), dlg.m_dCalcLower, dlg.m_dCalcUpper);
  FillLevels(dlg, doc.m_DepthContPara);
  if (!c.hooks.contourCond(dlg)) return;
  StoreLevels(dlg, doc.m_DepthContPara);
  c.hooks.waitCursor(true);
  const int generated = GenerateDepthContours(doc, c.busy);
  c.hooks.waitCursor(false);
  if (generated < 0) return;
  doc.SetModifiedFlag();
  // Set only after the generator succeeds.
  doc.m_Inf.m_nCheckContour = 1;
}

void OnDepthDigitalMap(ContourCommandContext& c) {
  CBrel_Inf& inf = c.doc.m_Inf;
  if (inf.m_nCalcState == 0) return;
  CDigitalMapIntervalDlg dlg =
      IntervalDialog(c.doc, 0, inf.m_dDepthMapRowStep, inf.m_dDepthMapColStep, inf.m_ptDepthMapBase);
  // Unlike the result fill, no import runs here and the document is not marked modified; the fill
  // itself is done in the depth-map fill mode.
  if (!c.hooks.interval(dlg)) return;
  inf.m_dDepthMapRowStep = dlg.m_dIntervalY;
  inf.m_dDepthMapColStep = dlg.m_dIntervalX;
  c.view.SetEditMode(EditMode::kModeDepthMapFill);
  c.view.m_nFillBaseNode = -1;
  c.view.m_nPickPoint = -1;  // no marker of the mode left behind stays on the map
  // Set as soon as the steps are accepted, before any node is picked.
  inf.m_nCheckDigitalMap = 1;
}

void OnColorContourColors(ContourCommandContext& c) {
  CBrel_Inf& inf = c.doc.m_Inf;
  CColorContourColorsDlg dlg;
  // The four colours are copied in and written back only on OK.
  for (int i = 0; i < 4; ++i) dlg.m_nColor[static_cast<size_t>(i)] = inf.m_nContourColor[i];
  if (!c.hooks.contourColors(dlg)) return;
  for (int i = 0; i < 4; ++i) inf.m_nContourColor[i] = dlg.m_nColor[static_cast<size_t>(i)];
  c.doc.SetModifiedFlag();
}
