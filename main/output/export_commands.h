// The export commands of the main view: "DXFﾌｧｲﾙ出力" (32772) and "QRDﾌｧｲﾙ出力"
// (32773). Each composes the drawing into the plot file, lets the user choose the
// output file through the file-dialog service and runs the converter program;
// the DXF one first asks which DXF version to write.
#pragma once

#include "main/output/compose_sheet.h"
#include "main/output/export_converters.h"

#include <filesystem>
#include <functional>
#include <vector>

namespace brel::output {

// Data of dialog 217 "AutoCADのﾊﾞｰｼﾞｮﾝ": its radio group "R12" (1111) / "2000"
// (1112) as one index, 0 R12, 1 2000; -1 before the caller sets it.
struct CAcadVersionDlg {
  int m_nVersion = -1;
};

// What the commands need of the window.
struct ExportCommandUi {
  // Shows dialog 217 with the data's index selected; false when cancelled.
  std::function<bool(CAcadVersionDlg&)> askDxfVersion;
  // Turns the wait cursor on or off; it is on while the drawing is composed and
  // while the converter runs, off while a dialog waits for the user.
  std::function<void(bool)> busy;
  // Told the file the converter wrote, once it ended well.
  std::function<void(const std::filesystem::path&)> written;
  // The files the project was drawn from (its imports), which an export's
  // proposed name keeps clear of.
  std::vector<std::filesystem::path> projectInputs;
};

// What the prompt pane says after a drawing was written to `file` (an export,
// or a print to a file).
std::string WrittenFileNote(const std::filesystem::path& file);

// The drawing is composed with `setting`, which also gives the start-up
// directory; `offset` receives the plot offset. The file proposed is named as
// ProposeExportFile names it; a project never saved proposes the bare extension
// as the file name and no folder. The converters are found in
// `programDir`. Results as ExportDrawing; 1 also when the version dialog was
// cancelled (nothing composed then).
//
// `dxfVersionChoice` is the view's remembered choice (0 R12, 1 2000), shown
// preselected and replaced by the user's.
int OnDxfOutput(CBrel_WinDoc& doc, int& dxfVersionChoice, PlotOffset& offset, const CompositionSetting& setting,
                const ExportCommandUi& ui, const std::filesystem::path& programDir = ExecutableDirectory());
int OnQrdOutput(CBrel_WinDoc& doc, PlotOffset& offset, const CompositionSetting& setting, const ExportCommandUi& ui,
                const std::filesystem::path& programDir = ExecutableDirectory());

}  // namespace brel::output
