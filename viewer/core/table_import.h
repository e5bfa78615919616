// Import of a text table (normally the result table .kka) into a regular mesh,
// the viewer's command line, and the reader of line-data files (.lin).
#pragma once

#include "viewer/core/pictor_data.h"

#include <filesystem>
#include <istream>
#include <stdexcept>
#include <string>
#include <vector>

namespace brel::viewer {

// An import that cannot go on; `what()` is the text for the user.
class ImportError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr const char* kCannotOpenFile = "指定したファイルがオープンできませんでした｡";
inline constexpr const char* kBadMeshCount = "正常なメッシュ数を設定して下さい｡";

struct ImportParams {
  std::string path;
  bool coordinateMode = false;
  int xColumn = 1, yColumn = 2, dataColumn = 3;
  int countX = 0, countY = 0;
  double pitchX = 1.0, pitchY = 1.0;
  // Coordinate mode: the axis runs the other way round, its values counting
  // down from the table's largest one (a result table's rows run from the top
  // of the area, its Y axis up).
  bool mirrorX = false, mirrorY = false;
  // X min, X max, Y min, Y max of the mesh extent.
  double extent[4] = {0.0, 0.0, 0.0, 0.0};
  std::string viewFlags = "0";
  int colorScheme = 0;
  std::string lineDataPath;
};

// The arguments after the program name: table path, X, Y and DATA columns, mesh
// counts X and Y, pitches X and Y, X min, X max, Y min, Y max, view flags,
// colour-scheme flag, and optionally the line-data path. Numbers are read as C's
// atoi/atof read them. In coordinate mode (both counts >= 1) a negative pitch
// turns its axis round (mirrorX, mirrorY) and counts as its size. Throws
// ImportError naming the bad argument when fewer than 14 are given, a column is
// outside 1..99, a count is negative or too large, or coordinate mode has a
// pitch of 0.
ImportParams ParseViewerCommandLine(const std::vector<std::string>& args);

// What the reading step gathers from the table.
struct TableValues {
  std::vector<double> x, y, data;
  double minX = 99999999.9, minY = 99999999.9;
  double maxX = -99999999.9, maxY = -99999999.9;
};

// Splits a stream into lines as a 1024-byte line buffer takes them: a line of
// more than 1023 bytes comes as several lines; the line end is dropped.
bool ReadBufferLine(std::istream& in, std::string& line);
// Fields separated by blanks, tabs, carriage returns or commas; runs of
// separators count as one.
std::vector<std::string> SplitFields(const std::string& line);

// Reads every line: fields missing from a line keep the previous line's text.
// An axis turned round takes each value v as smallest + largest - v.
// Throws ImportError(kCannotOpenFile) when the file cannot be opened.
TableValues ReadTextTable(const ImportParams& params);

// Mesh counts and corners of step "counts and corners": coordinate mode from the
// data's range and the pitches, regular-mesh mode from the given counts.
struct MeshShape {
  int countX = 0, countY = 0;
  CPointD min, max;
};
MeshShape ShapeOf(const ImportParams& params, const TableValues& table);

// Builds the document: mesh of `shape`'s counts with the extent corners, cells
// filled (coordinate mode: by position relative to `reference`, lines whose cell
// lies outside the table are skipped; regular mode: in file order, X fastest),
// corners, value range, modified flag and colour scheme. Throws ImportError
// (kBadMeshCount) when a count is below 1 or the mesh is too large.
CPictorDoc BuildDocument(const ImportParams& params, const TableValues& table, const MeshShape& shape,
                         CPointD extentMin, CPointD extentMax, CPointD reference);

// The command-line import in one step: read, shape, extent from the arguments.
CPictorDoc ImportWithArguments(const ImportParams& params);

// Replaces `lines` by the polylines of a .lin file: a header line "#" r g b
// width style r2 g2 b2 starts a polyline, the lines after it are points x y z.
// Lines ahead of the first header belong to no polyline and are skipped.
// Throws ImportError(kCannotOpenFile) when the file cannot be opened.
void ReadLineData(const std::filesystem::path& path, CLineData& lines);

}  // namespace brel::viewer
