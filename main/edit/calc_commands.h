// The computation menu's settings commands and the depth computation command,
// as logic on the document. The shell supplies the real dialogs through the
// runner callbacks (true when the user pressed OK) and redraws afterwards. The
// runner gets its dialog filled and initialised, ready to show.
#pragma once

#include <filesystem>
#include <functional>

#include "main/compute/calc_dialogs.h"
#include "main/compute/calc_progress.h"
#include "main/edit/element_dialogs.h"
#include "main/model/document.h"
#include "main/view/view_state.h"

using CalcCondRunner = std::function<bool(CCalcCondDlg&)>;
using TimeCondRunner = std::function<bool(CTimeCondDlg&)>;
using DrawCondRunner = std::function<bool(CDrawCondDlg&)>;
using ReflectivityRunner = std::function<bool(CReflectivityDlg&)>;

// Fills the dialog from the project record and the computation area; the
// dialog keeps the document's depth grid while its values keep the depths, and
// the coarse pitches the user agreed to for it.
CCalcCondDlg MakeCalcCondDlg(CBrel_WinDoc& doc);

// Computation conditions. On OK the values go back to the document; time
// conditions that follow the reference values move with them; a changed
// direction recomputes the area rotation, and a changed direction, tide or area
// discards the depths and results. Returns true on OK.
bool OnCalcConditions(CBrel_WinDoc& doc, ViewState& view, const CalcCondRunner& runDialog);

// Time conditions: repetitions and time-step index, the reference value offered
// where a field could not compute. Returns true on OK.
bool OnTimeConditions(CBrel_WinDoc& doc, const TimeCondRunner& runDialog);

// Enters the mode in which the user drags the computation area: the view turns
// so that the area is upright, remembering the rotation it had.
void OnCalcArea(CBrel_WinDoc& doc, ViewState& view);

// Drawing conditions. On OK the values go back to the record, the view turns
// to the chosen rotation, the drawable size follows the paper, and the average
// values are recomputed when what they average or how changed. Returns true on OK.
DrawConditions ReadDrawConditions(const CBrel_Inf& inf, double frameAngle);
// The dialog is given the start-up defaults its store and restore buttons use.
bool OnDrawConditions(CBrel_WinDoc& doc, ViewState& view, CBrel_Inf& startupDefaults,
                      const DrawCondRunner& runDialog);

// The reflectivities and line styles of the line kinds. Returns true on OK.
bool OnReflectivity(CBrel_WinDoc& doc, const ReflectivityRunner& runDialog);

// The depth computation: refuses an area that is not set, asks for confirmation,
// then computes. Returns true when it ran (successfully or not), false when
// refused or declined.
bool OnDepthComputation(CBrel_WinDoc& doc, ViewState& view, brel::BusyFlag& busy,
                        const std::filesystem::path& startupDirectory);
