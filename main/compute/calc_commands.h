// The computation menu's settings commands and the depth computation command,
// as logic on the document. The shell supplies the real dialogs through the
// runner callbacks (true when the user pressed OK) and redraws afterwards.
#pragma once

#include <filesystem>
#include <functional>

#include "main/compute/calc_dialogs.h"
#include "main/compute/calc_progress.h"
#include "main/model/document.h"

// The view state these commands touch; the view owns it.
struct CalcViewState {
  int m_nEditMode = 0;
  bool m_bShowGrid = false;
  bool m_bShowLand = false;
};

using CalcCondRunner = std::function<bool(CCalcCondDlg&)>;
using TimeCondRunner = std::function<bool(CTimeCondDlg&)>;

// Fills the dialog from the project record and the computation area.
CCalcCondDlg MakeCalcCondDlg(const CBrel_WinDoc& doc);

// Computation conditions. On OK the values go back to the document; a changed
// direction recomputes the area rotation, and a changed direction, tide or area
// discards the depths and results. Returns true on OK.
bool OnCalcConditions(CBrel_WinDoc& doc, CalcViewState& view, const CalcCondRunner& runDialog);

// Time conditions: repetitions and time-step index. Returns true on OK.
bool OnTimeConditions(CBrel_WinDoc& doc, const TimeCondRunner& runDialog);

// The depth computation: refuses an area that is not set, asks for confirmation,
// then computes. Returns true when it ran (successfully or not), false when
// refused or declined.
bool OnDepthComputation(CBrel_WinDoc& doc, CalcViewState& view, brel::BusyFlag& busy,
                        const std::filesystem::path& startupDirectory);
