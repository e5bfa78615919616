/*
 * Runs the DXF and QRD commands by filling the ExportSteps that ExportDrawing calls in order: it
 * composes under the export lock, keeps the file chosen in the save dialog for the final notice,
 * and turns the wait cursor on only around steps that work without the user.
 */
#include "main/output/export_commands.h"

#include "platform/file_dialog.h"

namespace brel::output {

namespace {

int ExportCommand(ExportTarget target, CBrel_WinDoc& doc, PlotOffset& offset, const CompositionSetting& setting,
                  const ExportCommandUi& ui, const std::filesystem::path& programDir) {
  ExportSteps steps;
  steps.compose = [&]() -> std::optional<PlotOffset> {
    // When the sheet check declines, composition yields nothing before the cursor is turned on;
    // the cursor goes off again whatever WritePlotFile returned.
    if (!ConfirmSheetShowsModel(doc, setting.viewAngle)) return std::nullopt;
    ui.busy(true);
    // The page read back is not needed here: the converter reads the file.
    PlotPage page;
    const bool composed = WritePlotFile(doc, setting, offset, page) == 0;
    ui.busy(false);
    if (!composed) return std::nullopt;
    return offset;
  };
  std::filesystem::path file;
  steps.chooseFile = [&](const ExportProposal& proposal) {
    std::optional<std::filesystem::path> chosen = FileDialogs().SaveFile(proposal);
    // A cancelled dialog leaves the cursor off; a chosen file turns it on for the converter run,
    // and it goes off once ExportDrawing returns.
    if (chosen) {
      ui.busy(true);
      file = *chosen;
    }
    return chosen;
  };
  const int result = ExportDrawing(target, {doc.SavedPath(), DrawingTitle(doc.m_Inf), ui.projectInputs}, setting.startupDir,
                                   steps, programDir);
  ui.busy(false);
  // `file` is set only when a file was chosen, and `written` hears of it only when the converter
  // result is 0.
  if (result == 0 && ui.written) ui.written(file);
  return result;
}

}  // namespace

std::string WrittenFileNote(const std::filesystem::path& file) { return "ﾌｧｲﾙを出力しました：" + file.string(); }

int OnDxfOutput(CBrel_WinDoc& doc, int& dxfVersionChoice, PlotOffset& offset, const CompositionSetting& setting,
                const ExportCommandUi& ui, const std::filesystem::path& programDir) {
  CAcadVersionDlg dialog;
  dialog.m_nVersion = dxfVersionChoice;
  if (!ui.askDxfVersion(dialog)) return 1;
  dxfVersionChoice = dialog.m_nVersion;
  // Any remembered choice other than 1 writes R12.
  return ExportCommand(dxfVersionChoice == 1 ? ExportTarget::Dxf2000 : ExportTarget::DxfR12, doc, offset, setting,
                       ui, programDir);
}

int OnQrdOutput(CBrel_WinDoc& doc, PlotOffset& offset, const CompositionSetting& setting, const ExportCommandUi& ui,
                const std::filesystem::path& programDir) {
  return ExportCommand(ExportTarget::Qrd, doc, offset, setting, ui, programDir);
}

}  // namespace brel::output
