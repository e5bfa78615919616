// The computation menu's settings commands, the depth contour and depth
// digital-map commands, and the contour and digital-map editing menus, with
// the dialog widgets they open.

#include "main/app/app_document.h"
#include "main/app/command_registry.h"
#include "main/app/dialogs/calc_conditions_dialog.h"
#include "main/app/dialogs/contour_dialogs_qt.h"
#include "main/app/dialogs/drawing_conditions_dialog.h"
#include "main/app/dialogs/element_dialogs_qt.h"
#include "main/app/edit_wiring.h"
#include "main/app/main_frame.h"
#include "main/app/view_widget.h"
#include "main/app/wait_cursor.h"
#include "main/edit/calc_commands.h"
#include "main/compute/wave_computation.h"
#include "main/output/contour_commands.h"
#include "main/shell/startup.h"

namespace {

DocumentContext& Context(CBrel_WinView& view) { return view.frame().app().document; }

template <class Dialog, class... Args>
bool Run(Args&&... args) {
  Dialog dialog(std::forward<Args>(args)...);
  return dialog.exec() == QDialog::Accepted;
}

// A contour command on the view: the dialogs open over the view and the
// results come in through the view's wave computation.
void RunContourCommand(CBrel_WinView& view, void (*command)(ContourCommandContext&)) {
  WaitCursor wait;
  ContourCommandContext c{view.doc(), view.state(), view.frame().busy(), Context(view).startupDefaults, {}};
  QWidget* parent = &view;
  c.hooks.importResults = [&view] { return view.waveComputation().ImportWaveResults(); };
  c.hooks.contourCond = [parent](CContourCondDlg& d) { return Run<ContourCondDialog>(d, parent); };
  c.hooks.contourColorCond = [parent](CContourColorCondDlg& d) { return Run<ContourCondDialog>(d, parent); };
  c.hooks.heightCheck = [&view](CHeightCheckDlg& d, CContGroup& group) {
    // The dialog stays open: each change of its selection shows at once.
    HeightCheckDialog dialog(
        d, group,
        [&view] {
          view.doc().MarkChanged();
          view.doc().TellChanges();
        },
        &view);
    dialog.exec();
  };
  c.hooks.interval = [parent](CDigitalMapIntervalDlg& d) { return Run<DigitalMapIntervalDialog>(d, parent); };
  c.hooks.contourColors = [parent, &c](CColorContourColorsDlg& d) {
    return Run<ColorContourColorsDialog>(d, c.startupDefaults, parent);
  };
  c.hooks.waitCursor = [&wait](bool on) { wait.Set(on); };
  command(c);
  // The status bar's word on a finished run (read the results in) is done with.
  RefreshEditPrompt(view);
}

// While a computation with a progress box owns the document (its box pumps the
// input), the commands leave it alone. A command that ran may have changed the
// project: every window of it shows what the command made.
template <class Handler>
CommandRegistry::ViewHandler WhenIdle(Handler handler) {
  return [handler](CBrel_WinView& view) {
    if (view.frame().busy().IsSet()) return;
    handler(view);
    view.doc().MarkChanged();
  };
}

}  // namespace

void BindCalcCommands(CommandRegistry& registry) {
  registry.BindView("CalcConditions", WhenIdle([](CBrel_WinView& view) {
    DocumentContext& context = Context(view);
    OnCalcConditions(view.doc(), view.state(), [&](CCalcCondDlg& d) {
      return Run<CalcCondDialog>(d, context.startupDefaults, context.defaultArea, &view);
    });
  }));
  registry.BindView("CalcArea", WhenIdle([](CBrel_WinView& view) {
    OnCalcArea(view.doc(), view.state());
  }));
  registry.BindView("TimeConditions", WhenIdle([](CBrel_WinView& view) {
    OnTimeConditions(view.doc(), [&](CTimeCondDlg& d) { return Run<TimeCondDialog>(d, &view); });
  }));
  registry.BindView("DrawConditions", WhenIdle([](CBrel_WinView& view) {
    OnDrawConditions(view.doc(), view.state(), Context(view).startupDefaults,
                     [&](CDrawCondDlg& d) { return Run<DrawCondDialog>(d, &view); });
  }));
  registry.BindView("Reflectivity", WhenIdle([](CBrel_WinView& view) {
    OnReflectivity(view.doc(),
                   [&](CReflectivityDlg& d) { return RunReflectivityDialog(&view, d, Context(view).startupDefaults); });
  }));

  const std::pair<const char*, void (*)(ContourCommandContext&)> contourCommands[] = {
      {"ColorContourColors", OnColorContourColors},
      {"DepthContourMap", OnDepthContourMap},
      {"DepthDigitalMap", OnDepthDigitalMap},
      {"ContourGenerate", OnContourGenerate},
      {"ContourInsertMode", OnContourInsertMode},
      {"ContourValueMode", OnContourValueMode},
      {"ContourRunDeleteMode", OnContourRunDeleteMode},
      {"ContourAreaDeleteMode", OnContourAreaDeleteMode},
      {"HeightCheck", OnHeightCheck},
      {"DigitalMapFillByMouse", OnDigitalMapFillByMouse},
      {"DigitalMapFillByCoords", OnDigitalMapFillByCoords},
      {"DigitalMapToggleMode", OnDigitalMapToggleMode},
      {"DigitalMapAreaDeleteMode", OnDigitalMapAreaDeleteMode},
  };
  for (const auto& [name, command] : contourCommands)
    registry.BindView(name, WhenIdle([command = command](CBrel_WinView& view) { RunContourCommand(view, command); }));
}
