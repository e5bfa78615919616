#include "main/output/export_converters.h"

#include "main/output/plot_writer.h"
#include "platform/numbers.h"
#include "platform/process.h"
#include "platform/ui.h"

namespace brel::output {

std::filesystem::path PlotFilePath(const std::filesystem::path& startupDir) { return startupDir / kPlotFileName; }

const char* HandOverFileName(ExportTarget target) {
  return target == ExportTarget::Qrd ? "qrd_conv.tmp" : "dxf_conv.tmp";
}

const char* ConverterProgram(ExportTarget target) {
  switch (target) {
    case ExportTarget::DxfR12: return "dxf_r12";
    case ExportTarget::Dxf2000: return "DxfR15";
    case ExportTarget::Qrd: return "QrdMake";
  }
  return "";
}

std::string HandOverText(ExportTarget target, PlotOffset offset, const std::filesystem::path& plotFile,
                         const std::filesystem::path& outputFile) {
  const bool qrd = target == ExportTarget::Qrd;
  const std::filesystem::path& third = qrd ? outputFile : plotFile;
  const std::filesystem::path& fourth = qrd ? plotFile : outputFile;
  return Format("%f\r\n%f\r\n", offset.x, offset.y) + third.string() + "\r\n" + fourth.string() + "\r\n";
}

int RunConverter(ExportTarget target, PlotOffset offset, const std::filesystem::path& startupDir,
                 const std::filesystem::path& outputFile, const std::filesystem::path& programDir) {
  const std::string name = HandOverFileName(target);
  // The converter runs in the start-up directory: every path it is handed is whole.
  const auto whole = [](const std::filesystem::path& p) { return std::filesystem::absolute(p).lexically_normal(); };
  const std::string text = HandOverText(target, offset, whole(PlotFilePath(startupDir)), whole(outputFile));
  const bool written = WriteFileAtomically(startupDir / name, [&text](std::ostream& out) {
    out << text;
    return true;
  });
  if (!written) {
    ShowMessage(name + "作成に失敗しました。", target == ExportTarget::Qrd ? "QRD_CONV" : "DXF_CONV", MsgButtons::Ok,
                MsgIcon::Warning);
    return -1;
  }
  StartProgram({(programDir / ConverterProgram(target)).string()}, startupDir, true);
  return 0;
}

ExportProposal ProposeExportFile(ExportTarget target, const std::filesystem::path& projectPath) {
  ExportProposal p = target == ExportTarget::Qrd
                         ? ExportProposal{"QRDﾌｧｲﾙ出力", "Qrd Files (*.qrd)", "*.qrd", "qrd", {}, {}}
                         : ExportProposal{"DXFﾌｧｲﾙ出力", "Dxf Files (*.dxf)", "*.dxf", "dxf", {}, {}};
  p.fileName = projectPath.stem().string() + "." + p.defaultExtension;
  p.folder = projectPath.parent_path();
  return p;
}

int ExportDrawing(ExportTarget target, const std::filesystem::path& projectPath,
                  const std::filesystem::path& startupDir, const ExportSteps& steps,
                  const std::filesystem::path& programDir) {
  const std::optional<PlotOffset> offset = steps.compose();
  if (!offset) return 1;
  const std::optional<std::filesystem::path> output = steps.chooseFile(ProposeExportFile(target, projectPath));
  if (!output) return 1;
  return RunConverter(target, *offset, startupDir, *output, programDir);
}

}  // namespace brel::output
