// Everything the results pass paints from (the colour map and the land fill),
// copied out of the document and the view in one place: ResultInputsOf. The
// results painters take this value and nothing else, so what they draw from is
// what it holds; the view keeps the value its results were painted from and
// paints them again exactly when the next value differs (ScreenLayers). A new
// input of a results painter is a new member here, read in ResultInputsOf.
#pragma once

#include <cstdint>
#include <vector>

#include "main/model/area_frame.h"
#include "main/view/color_contour_map_grid.h"
#include "main/view/color_contour_map_palette.h"

struct ResultInputs {
  // The view: its frame, its client size, its scroll position and toggles.
  CDrawCoord frame;
  int clientWidth = 0, clientHeight = 0;
  int scrollX = 0, scrollY = 0;
  int landToggle = 0, gridToggle = 0;
  // The colour map is on (the document's switch).
  bool colourMap = false;

  // The document, left at these defaults when neither the colour map nor the
  // land fill shows (the pass is then black alone).
  int calcState = 0;       // 3 once results are loaded
  int edgeColumnLand = 0;  // 1: the first and last columns are land
  CPointD areaOrigin{};
  double areaRotation = 0.0;  // degrees
  double pitch = 0.0;
  int countX = 0, countY = 0;
  int nodeCount = 0;
  int rows = 0, cols = 0;                // nodes of the digital map
  std::vector<color_map::Corner> nodes;  // rows × cols, row by row, with the result of the kind shown
  std::vector<std::int16_t> cellCodes;   // (rows − 1) × (cols − 1), row by row; negative is land
  ContourColours colours;
  std::vector<std::vector<CPointD>> landOutlines;  // the land outlines the fill draws (more than three vertices)

  AreaFrame Area() const { return AreaFrame(areaOrigin, areaRotation); }
  color_map::NodeTable Nodes() const { return color_map::NodeTable(rows, cols, nodes); }
  // The code of cell (r, c); -1 (land) outside the grid, as the map answers.
  std::int16_t CellCode(int r, int c) const;
  // A world point on the device: its logical point (truncated) less the scroll position.
  brel::CanvasPoint Device(CPointD world) const;

  friend bool operator==(const ResultInputs&, const ResultInputs&) = default;
};

ResultInputs ResultInputsOf(const CBrel_WinDoc& doc, const ViewState& view);
