// The contour and digital-map commands of the main view, and the computation
// menu's depth contour, depth digital-map and colour-contour colour commands, as
// logic on the document and the view state. The shell supplies the dialogs
// through the runners (true when the user pressed OK), the result import and the
// busy flag, and repaints after every command.
//
// A command whose precondition fails does nothing and says nothing; the edit
// modes it sets are worked by the edit controller's mouse steps.
#pragma once

#include <functional>

#include "main/compute/calc_progress.h"
#include "main/model/document.h"
#include "main/output/contour_dialogs.h"
#include "main/view/view_state.h"

struct ContourCommandHooks {
  // The view's result import: 0 loaded now, -3 loaded already, -2 nothing to
  // show (the command stops).
  std::function<int()> importResults = [] { return -2; };
  std::function<bool(CContourCondDlg&)> contourCond = [](CContourCondDlg&) { return false; };
  std::function<bool(CContourColorCondDlg&)> contourColorCond = [](CContourColorCondDlg&) { return false; };
  // Runs the height check over the group of the current value kind; the dialog
  // applies each chosen level and clears the selection when it closes.
  std::function<void(CHeightCheckDlg&, CContGroup&)> heightCheck = [](CHeightCheckDlg&, CContGroup&) {};
  std::function<bool(CDigitalMapIntervalDlg&)> interval = [](CDigitalMapIntervalDlg&) { return false; };
  std::function<bool(CColorContourColorsDlg&)> contourColors = [](CColorContourColorsDlg&) { return false; };
  // Shown while a generator runs.
  std::function<void(bool)> waitCursor = [](bool) {};
};

struct ContourCommandContext {
  CBrel_WinDoc& doc;
  ViewState& view;
  brel::BusyFlag& busy;
  CBrel_Inf& startupDefaults;
  ContourCommandHooks hooks;
};

// "ｺﾝﾀｰ発生": the result contours of the current value kind.
void OnContourGenerate(ContourCommandContext& c);
// The four contour edit modes and the height check need the contour map shown
// (result drawing 2 or 3) and contours of the current value kind.
bool ContourEditAllowed(const CBrel_WinDoc& doc);
void OnContourInsertMode(ContourCommandContext& c);
void OnContourValueMode(ContourCommandContext& c);
void OnContourRunDeleteMode(ContourCommandContext& c);
void OnContourAreaDeleteMode(ContourCommandContext& c);
void OnHeightCheck(ContourCommandContext& c);
// "全記入": the result digital map from a base node picked by mouse, or from a
// typed base point.
void OnDigitalMapFillByMouse(ContourCommandContext& c);
void OnDigitalMapFillByCoords(ContourCommandContext& c);
// The toggle and area-deletion modes need loaded results and the digital map
// shown (result drawing 1 or 3).
bool DigitalMapEditAllowed(const CBrel_WinDoc& doc);
void OnDigitalMapToggleMode(ContourCommandContext& c);
void OnDigitalMapAreaDeleteMode(ContourCommandContext& c);

// The computation menu: depth contours and the depth digital map, once the
// depths are computed, and the colours of the four-colour contour map.
void OnDepthContourMap(ContourCommandContext& c);
void OnDepthDigitalMap(ContourCommandContext& c);
void OnColorContourColors(ContourCommandContext& c);
