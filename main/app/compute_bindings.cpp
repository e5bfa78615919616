// The computation menu's commands whose logic needs no dialog of its own: the
// depth computation and the three wave-computation commands.
#include "main/app/app_document.h"
#include "main/app/command_registry.h"
#include "main/app/main_frame.h"
#include "main/app/view_widget.h"
#include "main/compute/calc_commands.h"
#include "main/compute/wave_computation.h"
#include "main/shell/startup.h"

void BindComputeCommands(CommandRegistry& registry) {
  registry.BindView("DepthComputation", [](CBrel_WinView& view) {
    OnDepthComputation(view.doc(), view.state(), view.frame().busy(), view.frame().app().document.startupDirectory);
    view.Redraw();
  });
  registry.BindView("WaveComputation", [](CBrel_WinView& view) { view.waveComputation().OnWaveComputation(); });
  registry.BindView(
      "WaveComputationTest", [](CBrel_WinView& view) { view.waveComputation().OnWaveComputationTest(); },
      [](const CBrel_WinView& view) { return view.doc().m_Inf.m_nWaveModel == 1; });
  registry.BindView("MakeContinuousData", [](CBrel_WinView& view) { view.waveComputation().OnMakeContinuousData(); });
}
