// Starting the result viewer Pictor on the project's result table (.kka).
#pragma once

#include "main/model/document.h"
#include "platform/files.h"
#include "platform/process.h"

#include <filesystem>
#include <string>
#include <vector>

namespace brel::output {

// The table column the viewer shows.
enum class ViewerColumn { Depth = 3, WaveHeightRatio = 4, WaveHeight = 5 };

// The viewer's arguments after its name: result table, the table's columns for
// the viewer's X (the table's y, along a row) and Y (the table's x, down the
// rows) and the value, the digital map's column and row counts, the mesh pitch
// along X and its negative along Y (the rows counted from the top: the viewer
// turns that axis round), the extent 0.0, pitch × (columns - 1), 0.0,
// pitch × (rows - 1), view flags "01" and colour scheme "0". The viewer's X and
// Y are thus the computation area's. The program is started without a shell, so the table path is one
// argument as it is, blanks and all, with no quotes around it. The viewer takes a
// missing last argument (line data) as none, so none is passed.
std::vector<std::string> ViewerArguments(const std::filesystem::path& projectPath, ViewerColumn column, int rows,
                                         int columns, double pitch);

// The arguments for the project in `doc`: its result table (none for a project
// never saved), the digital map's rows and columns and the area's mesh pitch.
std::vector<std::string> ViewerArgumentsFor(const CBrel_WinDoc& doc, ViewerColumn column);

// Starts Pictor from `programDir` with those arguments in `startupDir` and returns
// at once; each call starts a process of its own.
ProcessResult StartViewer(const std::vector<std::string>& arguments, const std::filesystem::path& startupDir,
                          const std::filesystem::path& programDir = ExecutableDirectory());

}  // namespace brel::output
