// DXF and QRD export: the drawing is already in the plot file of the start-up
// directory; a four-line hand-over file beside it names the plot file and the
// output file, and a converter program started there does the rest.
#pragma once

#include "platform/file_dialog.h"
#include "platform/files.h"
#include "platform/unique_fd.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace brel::output {

enum class ExportTarget { DxfR12, Dxf2000, Qrd };

// Where the drawing frame's lower-left corner lies on the paper (mm): the left
// and bottom margins.
struct PlotOffset {
  double x = 0.0, y = 0.0;
};

// The plot file in the start-up directory.
std::filesystem::path PlotFilePath(const std::filesystem::path& startupDir);

// "dxf_conv.tmp" or "qrd_conv.tmp".
const char* HandOverFileName(ExportTarget target);
// "dxf_r12", "DxfR15" or "QrdMake".
const char* ConverterProgram(ExportTarget target);

// x offset, y offset ("%f"), then the plot and the output path (DXF) or the
// output and the plot path (QRD), each line ended by CR LF.
std::string HandOverText(ExportTarget target, PlotOffset offset, const std::filesystem::path& plotFile,
                         const std::filesystem::path& outputFile);

// The lock file of exports in the start-up directory.
inline constexpr const char* kExportLockName = "export.lock";

// The plot file and the hand-over files have fixed names (the converters read
// them so): one export at a time per start-up directory holds this lock from
// composing the drawing to the converter's end, and printing holds it while it
// composes, so that neither writes the plot file the other is using.
class PlotFileLock {
 public:
  explicit PlotFileLock(const std::filesystem::path& startupDir);
  PlotFileLock(const PlotFileLock&) = delete;
  PlotFileLock& operator=(const PlotFileLock&) = delete;
  bool held() const { return held_; }

 private:
  UniqueFd fd_;
  bool held_ = false;
};

// Writes the hand-over file into `startupDir` and runs the converter found in
// `programDir` there, waiting for its end (its own errors it reports itself).
// Returns 0 when the converter ended well. When a path holds a line break, the
// hand-over file cannot be written, the converter cannot start or it ends with
// a failure, says so in a warning box and returns -1. The caller's working
// directory is left alone.
int RunConverter(ExportTarget target, PlotOffset offset, const std::filesystem::path& startupDir,
                 const std::filesystem::path& outputFile,
                 const std::filesystem::path& programDir = ExecutableDirectory());

// What an export is named after: the project at `project` (empty when never
// saved), the drawing's title, and the files the project was drawn from (its
// DXF and CSV imports).
struct ExportNaming {
  std::filesystem::path project;
  std::string drawingTitle;
  std::vector<std::filesystem::path> inputs;
};

// What the save dialog of an export shows first: its title, its one filter, the
// default extension, and in the project's folder the project's name with that
// extension. A DXF drawing whose name would be a file already there, or one the
// project was drawn from, is proposed with the drawing's title after the
// project's name ("port_波高比.dxf"), so that accepting the proposal never
// replaces the drawing the project came from.
using ExportProposal = SaveFileRequest;
ExportProposal ProposeExportFile(ExportTarget target, const ExportNaming& naming);

// The parts of an export command that need the view and the user.
struct ExportSteps {
  // Composes the drawing into the plot file of the start-up directory and gives
  // the plot offset; nothing when that failed (it has said why where needed).
  std::function<std::optional<PlotOffset>()> compose;
  // The save dialog: the chosen output file, or nothing when cancelled.
  std::function<std::optional<std::filesystem::path>(const ExportProposal&)> chooseFile;
};

// One export: compose, let the user choose the output file, run the converter,
// all under the start-up directory's export lock. Returns the converter's run
// result (0 or -1), or 1 when the command ended before a converter was due
// (another export holds the lock, composition failed or the dialog was cancelled).
int ExportDrawing(ExportTarget target, const ExportNaming& naming, const std::filesystem::path& startupDir, const ExportSteps& steps,
                  const std::filesystem::path& programDir = ExecutableDirectory());

}  // namespace brel::output
