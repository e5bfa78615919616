// DXF and QRD export: the drawing is already in the plot file of the start-up
// directory; a four-line hand-over file beside it names the plot file and the
// output file, and a converter program started there does the rest.
#pragma once

#include "platform/files.h"

#include <filesystem>
#include <string>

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

// Writes the hand-over file into `startupDir` and runs the converter found in
// `programDir` there, waiting for its end (its own errors it reports itself).
// When the hand-over file cannot be written, says so in a warning box, starts
// nothing and returns -1; else 0. The caller's working directory is left alone.
int RunConverter(ExportTarget target, PlotOffset offset, const std::filesystem::path& startupDir,
                 const std::filesystem::path& outputFile,
                 const std::filesystem::path& programDir = ExecutableDirectory());

// The save dialog's first proposal for the project at `projectPath` (empty when
// never saved): the project's name with `extension` (".dxf"), and its folder.
struct ExportProposal {
  std::string fileName;
  std::filesystem::path folder;
};
ExportProposal ProposeExportFile(const std::filesystem::path& projectPath, const std::string& extension);

}  // namespace brel::output
