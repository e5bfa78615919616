/*
 * Runs a DXF or QRD export in the order ExportDrawing keeps: take the start-up directory's lock,
 * compose, ask for the output file, then RunConverter writes the hand-over text beside the plot
 * file and starts the converter there. Every failure after the lock is taken is shown in a warning
 * box captioned by the target, and the result codes tell an early stop (1) from a converter
 * failure (-1).
 */
#include "main/output/export_converters.h"

#include <fcntl.h>
#include <sys/file.h>

#include <algorithm>
#include <system_error>

#include "main/output/plot_writer.h"
#include "platform/numbers.h"
#include "platform/process.h"
#include "platform/ui.h"
#include "platform/unique_fd.h"

namespace brel::output {
namespace {

const char* Caption(ExportTarget target) { return target == ExportTarget::Qrd ? "QRD_CONV" : "DXF_CONV"; }

void Warn(const std::string& text, ExportTarget target) { ShowMessage(text, Caption(target), MsgButtons::Ok, MsgIcon::Warning); }

// A line break would end the path early in the hand-over file, and the
// converter would read its rest as the next path.
bool HoldsLineBreak(const std::filesystem::path& path) { return path.string().find_first_of("\r\n") != std::string::npos; }

}  // namespace

std::filesystem::path PlotFilePath(const std::filesystem::path& startupDir) { return startupDir / kPlotFileName; }

// The lock file is created when missing and never removed; the lock lasts only as long as this
// object keeps the descriptor open.
PlotFileLock::PlotFileLock(const std::filesystem::path& startupDir)
    : fd_(open((startupDir / kExportLockName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666)) {
  // LOCK_NB makes a second export fail at once instead of waiting; held_ is also false when the
  // file could not be opened at all.
  held_ = fd_.get() >= 0 && flock(fd_.get(), LOCK_EX | LOCK_NB) == 0;
}

const char* HandOverFileName(ExportTarget target) {
  return target == ExportTarget::Qrd ? "qrd_conv.tmp" : "dxf_conv.tmp";
}

const char* ConverterProgram(ExportTarget target) {
  switch (target) {
    case ExportTarget::DxfR12: return "dxf_r12";
    case ExportTarget::Dxf2000: return "DxfR15";
    case ExportTarget::Qrd: return "QrdMake";
  }
  // Reached only for a value outside the enumeration, which gives an empty program name.
  return "";
}

std::string HandOverText(ExportTarget target, PlotOffset offset, const std::filesystem::path& plotFile,
                         const std::filesystem::path& outputFile) {
  // QRD swaps the last two lines. With offset (20, 15) a DXF text reads "20.000000", "15.000000",
  // the plot path, then the output path, each ended by CR LF.
  const bool qrd = target == ExportTarget::Qrd;
  const std::filesystem::path& third = qrd ? outputFile : plotFile;
  const std::filesystem::path& fourth = qrd ? plotFile : outputFile;
  return Format("%f\r\n%f\r\n", offset.x, offset.y) + third.string() + "\r\n" + fourth.string() + "\r\n";
}

int RunConverter(ExportTarget target, PlotOffset offset, const std::filesystem::path& startupDir,
                 const std::filesystem::path& outputFile, const std::filesystem::path& programDir) {
  const std::string name = HandOverFileName(target);
  // Checked before anything is written, so a refused name leaves no hand-over file behind.
  if (HoldsLineBreak(outputFile) || HoldsLineBreak(startupDir)) {
    Warn("改行を含むファイル名には出力できません。", target);
    return -1;
  }
  // The converter runs in the start-up directory: every path it is handed is whole.
  const auto whole = [](const std::filesystem::path& p) { return std::filesystem::absolute(p).lexically_normal(); };
  const std::string text = HandOverText(target, offset, whole(PlotFilePath(startupDir)), whole(outputFile));
  const bool written = WriteFileAtomically(startupDir / name, [&text](std::ostream& out) {
    out << text;
    return true;
  });
  if (!written) {
    Warn(name + "作成に失敗しました。", target);
    return -1;
  }
  const std::string program = ConverterProgram(target);
  // The run is checked first for a start and then for exit code 0; every other code is reported as
  // a failed conversion.
  const ProcessResult run = StartProgram({(programDir / program).string()}, startupDir, true);
  if (!run.started) {
    Warn(program + "を起動できません。", target);
    return -1;
  }
  if (run.exitCode != 0) {
    Warn(program + "で図面を変換できませんでした。", target);
    return -1;
  }
  return 0;
}

ExportProposal ProposeExportFile(ExportTarget target, const ExportNaming& naming) {
  const bool qrd = target == ExportTarget::Qrd;
  ExportProposal p = qrd ? ExportProposal{"QRDﾌｧｲﾙ出力", "Qrd Files (*.qrd)", "*.qrd", "qrd", {}, {}}
                         : ExportProposal{"DXFﾌｧｲﾙ出力", "Dxf Files (*.dxf)", "*.dxf", "dxf", {}, {}};
  // A never-saved project has an empty stem, which gives ".dxf" and an empty folder.
  const std::string name = naming.project.stem().string();
  p.fileName = name + "." + p.defaultExtension;
  p.folder = naming.project.parent_path();
  // QRD proposals and unsaved projects are returned without the clash check.
  if (qrd || name.empty()) return p;
  std::error_code error;
  auto whole = [&error](const std::filesystem::path& path) {
    return std::filesystem::absolute(path, error).lexically_normal();
  };
  const std::filesystem::path proposed = whole(p.folder / p.fileName);
  // Errors from absolute or exists go into `error` instead of being thrown; exists then counts as
  // false.
  const bool taken = std::filesystem::exists(proposed, error) ||
                     std::ranges::any_of(naming.inputs, [&](const auto& input) { return whole(input) == proposed; });
  // For project "port" with title "波高比" a clash gives "port_波高比.dxf"; that name is not checked
  // again.
  if (taken) p.fileName = name + "_" + naming.drawingTitle + "." + p.defaultExtension;
  return p;
}

int ExportDrawing(ExportTarget target, const ExportNaming& naming, const std::filesystem::path& startupDir, const ExportSteps& steps,
                  const std::filesystem::path& programDir) {
  // The lock is a local, so it is held through composing, the dialog and the converter run, and
  // released on every return.
  const PlotFileLock lock(startupDir);
  if (!lock.held()) {
    Warn("他の図面出力が終わるまでお待ちください。", target);
    return 1;
  }
  const std::optional<PlotOffset> offset = steps.compose();
  // Composition comes before the dialog, so a cancelled dialog still leaves the plot file written.
  if (!offset) return 1;
  const std::optional<std::filesystem::path> output = steps.chooseFile(ProposeExportFile(target, naming));
  if (!output) return 1;
  return RunConverter(target, *offset, startupDir, *output, programDir);
}

}  // namespace brel::output
