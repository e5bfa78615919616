// The input-data table: X coordinates as column heads, Y coordinates as row
// heads, mesh values in the cells. Measures in pixels of a device of the given
// resolution; only the cells that overlap the visible part are formatted.
#pragma once

#include "viewer/core/pictor_data.h"

#include <string>
#include <vector>

namespace brel::viewer {

struct TableCell {
  int left, top, right, bottom;
  std::string text;
  bool rightAligned;  // values; heads are centred
};

struct TableLayout {
  int columnWidth = 0, rowHeight = 0;
  int width = 0, height = 0;  // the whole table
  int fontHeight = 0;
  std::vector<TableCell> cells;
};

// `visible` is left, top, right, bottom in table pixels.
TableLayout LayoutTable(const CPictorDoc& doc, double pixelsPerInchX, double pixelsPerInchY, const int visible[4]);

}  // namespace brel::viewer
