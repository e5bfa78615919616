// The view's drawing-output commands: DXF and QRD export through the converter
// programs, and the result viewer Pictor on the project's result table.

#include <QStatusBar>

#include "main/app/wait_cursor.h"
#include "main/app/app_document.h"
#include "main/app/command_registry.h"
#include "main/app/dialogs/acad_version_dialog.h"
#include "main/app/main_frame.h"
#include "main/app/output_commands.h"
#include "main/app/view_widget.h"
#include "main/output/export_commands.h"
#include "main/output/export_viewer.h"
#include "main/shell/startup.h"

namespace {

using namespace brel::output;

// Runs an export command of `view`, keeping the plot offset it composed with.
void Export(CBrel_WinView& view, const std::function<int(PlotOffset&, const ExportCommandUi&)>& command) {
  // The wait cursor lives for the whole export; the command can switch it off and on again through
  // the hook that calls wait.Set.
  WaitCursor wait;
  // The hooks the export command calls back: ask through AcadVersionDialog with the view's frame
  // as parent, switch the wait cursor, report the written file in the status bar, and the
  // document's inputs.
  const ExportCommandUi ui{[&view](CAcadVersionDlg& data) { return AcadVersionDialog::Ask(data, &view.frame()); },
                           [&wait](bool on) { wait.Set(on); },
                           [&view](const std::filesystem::path& file) { ShowWrittenFile(view, file); },
                           view.document().Inputs()};
  // The view's plot offset is copied in and written back after the command, so an offset the
  // command changes is kept in the view state for the next export.
  PlotOffset offset{view.state().plotOffsetX, view.state().plotOffsetY};
  command(offset, ui);
  view.state().plotOffsetX = offset.x;
  view.state().plotOffsetY = offset.y;
}

// Builds the viewer's arguments for the chosen column from the view's document and starts the
// viewer in the application's start-up directory.
void StartViewerOn(CBrel_WinView& view, ViewerColumn column) {
  StartViewer(ViewerArgumentsFor(view.doc(), column), view.frame().app().document.startupDirectory);
}

}  // namespace

void ShowWrittenFile(CBrel_WinView& view, const std::filesystem::path& file) {
  // In the prompt pane's place until the status bar shows another message.
  view.frame().statusBar()->showMessage(QString::fromStdString(WrittenFileNote(file)));
}

CompositionSetting CompositionOf(CBrel_WinView& view) {
  // Starts at 0.0 and is filled by reference from the view frame's GetAngle.
  double angle = 0.0;
  view.state().frame.GetAngle(angle);
  const ApplicationState& app = view.frame().app();
  return {app.document.startupDirectory, app.versionText, angle};
}

// Each handler runs on the view the registry passes in. DXF also hands over the view's remembered
// dxfVersionChoice; QRD does not take it.
void BindOutputCommands(CommandRegistry& registry) {
  registry.BindView("DxfOutput", [](CBrel_WinView& view) {
    Export(view, [&view](PlotOffset& offset, const ExportCommandUi& ui) {
      return OnDxfOutput(view.doc(), view.state().dxfVersionChoice, offset, CompositionOf(view), ui);
    });
  });
  registry.BindView("QrdOutput", [](CBrel_WinView& view) {
    Export(view, [&view](PlotOffset& offset, const ExportCommandUi& ui) {
      return OnQrdOutput(view.doc(), offset, CompositionOf(view), ui);
    });
  });
  registry.BindView("ViewWaveHeight", [](CBrel_WinView& view) { StartViewerOn(view, ViewerColumn::WaveHeight); });
  registry.BindView("ViewWaveRatio", [](CBrel_WinView& view) { StartViewerOn(view, ViewerColumn::WaveHeightRatio); });
  registry.BindView("ViewDepth", [](CBrel_WinView& view) { StartViewerOn(view, ViewerColumn::Depth); });
}
