/*
 * Builds the row-by-row corner storage a NodeTable reads and gives the side a grid cell takes on
 * the screen or on paper.
 */
#include "main/view/color_contour_map_grid.h"

#include <cmath>

namespace color_map {

const std::vector<Corner>& NodeTable::Filled(const CDigitalMap& map, int valueKind, std::vector<Corner>& storage) {
  const int rows = std::max(map.GetRowCount(), 0), cols = std::max(map.GetColumnCount(), 0);
  // Every entry is written below: earlier storage is not cleared first.
  storage.resize(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols));
  const double height = map.GetWaveHeight();
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      Corner& corner = storage[static_cast<std::size_t>(r) * cols + c];
      // A negative index means no node at that position; the entry is reset so stale storage does
      // not show through.
      const int index = map.GetNodeIndex(r, c);
      if (index < 0) {
        corner = Corner{};
        continue;
      }
      const CCalValue node = map.GetNode(index);
      corner = {true, node.GetPoint(), node.GetResult(valueKind, height)};
    }
  }
  return storage;
}

double CellSize(double pitch, double areaScreenAngle, double unitsPerMetre) {
  // Within 0.1 degree counts as aligned; otherwise, e.g. pitch 50 at 0.04 per metre, 2 becomes
  // about 2.83.
  const bool aligned = std::fabs(areaScreenAngle) < 0.1;
  return std::fabs((aligned ? 1.0 : std::sqrt(2.0)) * pitch * unitsPerMetre);
}

}  // namespace color_map
