// The display commands of the view menu and tool bar, and the window menu.
#include <QMdiArea>
#include <QStatusBar>
#include <QToolBar>

#include "main/app/app_document.h"
#include "main/app/command_registry.h"
#include "main/app/main_frame.h"
#include "main/app/view_widget.h"
#include "main/view/view_commands.h"

namespace {

// Binds a view command that flips one byte of ViewState, chosen by member pointer so one helper
// serves all four toggles; the menu item shows checked while that byte is nonzero, and the command
// has no enabled test.
void BindToggle(CommandRegistry& registry, const char* name, unsigned char ViewState::*toggle) {
  registry.BindView(
      name,
      [toggle](CBrel_WinView& view) {
        FlipToggle(view.state().*toggle);
        // A full Redraw rather than RedrawOverlay, as the land fill these toggles include is drawn
        // in the results layer, not the overlay.
        view.Redraw();
      },
      {}, [toggle](const CBrel_WinView& view) { return view.state().*toggle != 0; });
}

}  // namespace

void BindViewCommands(CommandRegistry& registry) {
  registry.BindView("ZoomIn", [](CBrel_WinView& view) { ZoomInMode(view.state()); });
  registry.BindView("ZoomOut", [](CBrel_WinView& view) { ZoomOutMode(view.state()); });
  registry.BindView("FitAll", [](CBrel_WinView& view) { view.FitAllAndScroll(); });
  registry.BindView("Redraw", [](CBrel_WinView& view) { view.Redraw(); });
  registry.BindView("BaseScreen", [](CBrel_WinView& view) {
    BaseScreen(view.state(), view.doc());
    // BaseScreen sets the scroll position in the state only; ApplyScroll carries it to the scroll
    // bars and redraws.
    view.ApplyScroll();
  });
  registry.BindView("RotateMode", [](CBrel_WinView& view) { RotateMode(view.state()); });
  registry.BindView(
      "RestoreRotation",
      [](CBrel_WinView& view) {
        RestoreRotation(view.state(), view.doc());
        // The restored rotation changes the project, so it is marked changed; the command is
        // enabled only while CanRestoreRotation holds.
        view.doc().MarkChanged();
      },
      [](const CBrel_WinView& view) { return CanRestoreRotation(view.doc()); });
  BindToggle(registry, "ToggleGrid", &ViewState::gridToggle);
  BindToggle(registry, "ToggleReflectivity", &ViewState::reflectivityToggle);
  BindToggle(registry, "ToggleTransmissivity", &ViewState::transmissivityToggle);
  BindToggle(registry, "ToggleLand", &ViewState::landToggle);

  registry.Bind(
      "ViewToolBar",
      [](CommandContext& c) {
        QToolBar* bar = c.frame.findChild<QToolBar*>(QStringLiteral("toolbar"));
        bar->setVisible(!bar->isVisible());
      },
      {},
      [](const CommandContext& c) {
        QToolBar* bar = c.frame.findChild<QToolBar*>(QStringLiteral("toolbar"));
        // isHidden, not isVisible: the check follows the bar's own hidden flag even while the
        // frame itself is not shown, and a bar that is not found reads unchecked.
        return bar && !bar->isHidden();
      });
  // The status bar is shown exactly when it is hidden, so each run flips it.
  registry.Bind(
      "ViewStatusBar", [](CommandContext& c) { c.frame.statusBar()->setVisible(c.frame.statusBar()->isHidden()); }, {},
      [](const CommandContext& c) { return !c.frame.statusBar()->isHidden(); });
  // A placeholder of the menu bar that does nothing.
  registry.Bind("Dummy", [](CommandContext&) {});
}

void BindWindowCommands(CommandRegistry& registry) {
  registry.BindView("WindowNew", [](CBrel_WinView& view) { view.frame().NewWindow(view); });
  registry.BindView("WindowCascade", [](CBrel_WinView& view) { view.frame().mdiArea()->cascadeSubWindows(); });
  registry.BindView("WindowTile", [](CBrel_WinView& view) { view.frame().mdiArea()->tileSubWindows(); });
  // The minimised windows in a row along the bottom edge.
  registry.BindView("WindowArrange", [](CBrel_WinView& view) {
    // Only minimised windows move, left to right from x 0, each with its bottom edge on the
    // viewport's bottom; two of width 160 land at x 0 and x 160, and open windows stay where they
    // are.
    QMdiArea* area = view.frame().mdiArea();
    int x = 0;
    for (QMdiSubWindow* window : area->subWindowList()) {
      if (!window->isMinimized()) continue;
      window->move(x, area->viewport()->height() - window->height());
      x += window->width();
    }
  });
}
