// Terrain geometry from the text files of drawing and survey programs: DXF
// drawings become survey points joined by plain line elements, CSV tables become
// survey points. Both add to what the document already holds, merging every read
// position with an existing point within 0.1 m.
//
// The shell shows the open-file dialog and the question dialog; the readers take
// the chosen path and ask their question through the callback, after the file has
// been opened. A file is read whole before the document is touched: a file that
// cannot be opened or is damaged gets a message and changes nothing.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>

#include <string>

#include "main/model/document.h"

// The coordinate unit of a DXF drawing (millimetres are scaled by 0.001).
enum class DxfUnit { kMillimetres, kMetres };
// The axes of a CSV table: survey axes hold north first, so x and y swap.
enum class CsvAxes { kMathematical, kSurvey };

// The question dialogs; std::nullopt means Cancel.
using AskDxfUnit = std::function<std::optional<DxfUnit>()>;
using AskCsvAxes = std::function<std::optional<CsvAxes>()>;

// Merge tolerance of imported positions, metres.
inline constexpr double kImportMergeTolerance = 0.1;

// 0: the file was read into the document, which is marked modified (the caller
// fits the view). −1: not opened, damaged (a message was shown) or cancelled; the
// document is unchanged.
int ReadDxfTerrain(CBrel_WinDoc& doc, const std::filesystem::path& path, const AskDxfUnit& askUnit);
// The drawing unit a DXF file's header states ($INSUNITS), in the words of the
// unit question ("メートル", "ミリメートル", ...); empty when the header states
// none (unitless, no header, no such file) or one the question has no word for.
std::string DxfStatedUnit(const std::filesystem::path& path);
int ReadCsvTerrain(CBrel_WinDoc& doc, const std::filesystem::path& path, const AskCsvAxes& askAxes);
