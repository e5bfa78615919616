// The result files of a data set, beside it under its name: the result table
// and the summary that a wave run of a solver library writes, and the marker
// by which the main program knows that the table is newer than the results its
// project holds (written after a normal end by whoever started the run: the
// main program or the batch runner). The solver libraries and both programs
// name them from here. Header only, like the parameter record: the batch
// runner links no more than the platform and the solver libraries.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/files.h"

inline constexpr const char* kResultTableExtension = ".kka";
inline constexpr const char* kRunSummaryExtension = ".elm";
inline constexpr const char* kResultMarkerExtension = ".yno";

// The files a run replaces in `directory` for data set `name`: the result
// table, the summary and the marker that goes with the table.
inline std::vector<std::filesystem::path> ResultFiles(const std::filesystem::path& directory,
                                                      const std::string& name) {
  return {directory / (name + kResultTableExtension), directory / (name + kRunSummaryExtension),
          directory / (name + kResultMarkerExtension)};
}

// Writes the marker that says the data set's result table is newer than the
// results its project holds (the line "2"); false when it cannot be written.
inline bool WriteResultMarker(const std::filesystem::path& directory, const std::string& name) {
  return brel::WriteFileAtomically(brel::ResolveNoCase(directory / (name + kResultMarkerExtension)),
                                   [](std::ostream& out) { return static_cast<bool>(out << "2\r\n"); });
}
