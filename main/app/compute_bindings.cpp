// The computation menu's commands whose logic needs no dialog of its own: the
// depth computation and the three wave-computation commands.
#include "main/app/app_document.h"
#include "main/app/command_registry.h"
#include "main/app/main_frame.h"
#include "main/app/view_widget.h"
#include "main/compute/calc_commands.h"
#include "main/compute/wave_computation.h"
#include "main/shell/startup.h"

namespace {

// The part of the view state the computation commands read and change.
CalcViewState CalcStateOf(const CBrel_WinView& view) {
  const ViewState& state = view.state();
  CalcViewState calc;
  calc.m_nEditMode = state.m_nEditMode;
  calc.m_bShowGrid = state.gridToggle != 0;
  calc.m_bShowLand = state.landToggle != 0;
  state.frame.GetAngle(calc.m_dFrameAngle);
  return calc;
}

void TakeCalcState(CBrel_WinView& view, const CalcViewState& calc) {
  ViewState& state = view.state();
  state.m_nEditMode = calc.m_nEditMode;
  state.gridToggle = calc.m_bShowGrid ? 1 : 0;
  state.landToggle = calc.m_bShowLand ? 1 : 0;
  state.frame.SetAngle(calc.m_dFrameAngle);
}

}  // namespace

void BindComputeCommands(CommandRegistry& registry) {
  registry.BindView("DepthComputation", [](CBrel_WinView& view) {
    CalcViewState calc = CalcStateOf(view);
    OnDepthComputation(view.doc(), calc, view.frame().busy(), view.frame().app().document.startupDirectory);
    TakeCalcState(view, calc);
    view.Redraw();
  });
  registry.BindView("WaveComputation", [](CBrel_WinView& view) { view.waveComputation().OnWaveComputation(); });
  registry.BindView(
      "WaveComputationTest", [](CBrel_WinView& view) { view.waveComputation().OnWaveComputationTest(); },
      [](const CBrel_WinView& view) { return view.doc().m_Inf.m_nWaveModel == 1; });
  registry.BindView("MakeContinuousData", [](CBrel_WinView& view) { view.waveComputation().OnMakeContinuousData(); });
}
