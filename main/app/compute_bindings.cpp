// The computation menu's commands whose logic needs no dialog of its own: the
// depth computation and the three wave-computation commands. While a computation
// with a progress box runs, the frame keeps them disabled; while a solver run
// goes, the commands that would start another or change its depths are too.
// The wave computation writes the project's data set and the project itself:
// not for a project opened read-only.
#include "main/app/app_document.h"
#include "main/app/command_registry.h"
#include "main/app/main_frame.h"
#include "main/app/view_widget.h"
#include "main/edit/calc_commands.h"
#include "main/compute/wave_computation.h"
#include "main/shell/startup.h"
#include "platform/ui.h"

namespace {

// A view command that stays disabled while `running` says a solver run is in the way.
void BindUnlessRunning(CommandRegistry& registry, const char* name, CommandRegistry::ViewHandler run,
                       std::function<bool(const CommandContext&)> running,
                       CommandRegistry::ViewPredicate enabled = {}) {
  registry.Bind(
      name, [run](CommandContext& c) { run(*c.view); },
      [running, enabled](const CommandContext& c) { return c.view && !running(c) && (!enabled || enabled(*c.view)); });
}

// The solver's files are named after the project's file: a project never saved
// gets the save dialog offered first, and the command goes on once it is saved.
bool SavedForComputation(CBrel_WinView& view) {
  if (!view.doc().IsUntitled()) return true;
  if (brel::ShowMessage("データファイルを保存してください。", "ファイル保存", brel::MsgButtons::OkCancel,
                        brel::MsgIcon::Information) != brel::MsgAnswer::Ok)
    return false;
  return view.frame().SaveAs(view.document());
}

// The depth grid of a project stays as its running solver read it.
bool DocumentRunning(const CommandContext& c) { return c.frame.SolverRunning(&c.view->document()); }
// One solver run at a time.
bool AnyRunning(const CommandContext& c) { return c.frame.SolverRunning(); }
bool Writable(const CBrel_WinView& view) { return !view.doc().ReadOnly(); }

}  // namespace

void BindComputeCommands(CommandRegistry& registry) {
  BindUnlessRunning(
      registry, "DepthComputation",
      [](CBrel_WinView& view) {
        OnDepthComputation(view.doc(), view.state(), view.frame().busy(), view.frame().app().document.startupDirectory);
        view.doc().MarkChanged();
      },
      DocumentRunning);
  BindUnlessRunning(
      registry, "WaveComputation",
      [](CBrel_WinView& view) {
        if (SavedForComputation(view)) view.waveComputation().OnWaveComputation();
      },
      AnyRunning, Writable);
  BindUnlessRunning(
      registry, "WaveComputationTest",
      [](CBrel_WinView& view) {
        if (SavedForComputation(view)) view.waveComputation().OnWaveComputationTest();
      },
      AnyRunning, [](const CBrel_WinView& view) { return Writable(view) && view.doc().m_Inf.m_nWaveModel == 1; });
  registry.BindView(
      "MakeContinuousData",
      [](CBrel_WinView& view) {
        if (SavedForComputation(view)) view.waveComputation().OnMakeContinuousData();
      },
      Writable);
}
