// The grid nodes of the colour contour map as the screen raster and the
// printed map both walk them, and the size a cell takes on either.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "main/view/layer_target.h"

namespace color_map {

// One corner of a grid cell: whether its node exists, its position in the area
// frame and its value.
struct Corner {
  bool exists = false;
  CPointF position;
  double value = 0.0;
  friend bool operator==(const Corner&, const Corner&) = default;
};

// The four corners k0 (r, c), k1 (r + 1, c), k2 (r, c + 1), k3 (r + 1, c + 1)
// and how many of them exist.
struct Cell {
  Corner k[4];
  int count = 0;
};

// The nodes of the digital map by grid position, looked up once per drawing.
class NodeTable {
 public:
  // `storage` is filled from the digital map with the result of `valueKind` (0
  // the ratio, 1 the wave height); its earlier contents are dropped.
  NodeTable(const CDigitalMap& map, int valueKind, std::vector<Corner>& storage)
      : NodeTable(std::max(map.GetRowCount(), 0), std::max(map.GetColumnCount(), 0),
                  Filled(map, valueKind, storage)) {}
  int rows() const { return rows_; }
  int cols() const { return cols_; }
  const Corner& At(int r, int c) const {
    static const Corner kMissing;
    if (r < 0 || c < 0 || r >= rows_ || c >= cols_) return kMissing;
    return corners_[static_cast<std::size_t>(r) * cols_ + c];
  }
  bool Exists(int r, int c) const { return At(r, c).exists; }

 private:
  // A table already filled: rows × cols corners, row by row.
  NodeTable(int rows, int cols, const std::vector<Corner>& corners) : rows_(rows), cols_(cols), corners_(corners) {}
  static const std::vector<Corner>& Filled(const CDigitalMap& map, int valueKind, std::vector<Corner>& storage);

  int rows_, cols_;
  const std::vector<Corner>& corners_;
};

// Screen units or paper millimetres of one cell side of this pitch, taken √2
// larger when the area's axes are turned on the screen (degrees) against it.
double CellSize(double pitch, double areaScreenAngle, double unitsPerMetre);

}  // namespace color_map
