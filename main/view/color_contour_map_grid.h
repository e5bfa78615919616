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
  // `storage` holds the table; its earlier contents are dropped.
  NodeTable(const CBrel_WinDoc& doc, std::vector<Corner>& storage)
      : rows_(std::max(doc.m_DigitalMap.GetRowCount(), 0)), cols_(std::max(doc.m_DigitalMap.GetColumnCount(), 0)),
        corners_(storage) {
    // Every entry is written below: a repaint's storage is not cleared first.
    corners_.resize(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(cols_));
    const CDigitalMap& map = doc.m_DigitalMap;
    const int kind = doc.m_Inf.m_nValueKind;
    const double height = map.GetWaveHeight();
    for (int r = 0; r < rows_; ++r) {
      for (int c = 0; c < cols_; ++c) {
        Corner& corner = corners_[static_cast<std::size_t>(r) * cols_ + c];
        const int index = map.GetNodeIndex(r, c);
        if (index < 0) {
          corner = Corner{};
          continue;
        }
        const CCalValue node = map.GetNode(index);
        corner = {true, node.GetPoint(), node.GetResult(kind, height)};
      }
    }
  }
  int rows() const { return rows_; }
  int cols() const { return cols_; }
  const Corner& At(int r, int c) const {
    static const Corner kMissing;
    if (r < 0 || c < 0 || r >= rows_ || c >= cols_) return kMissing;
    return corners_[static_cast<std::size_t>(r) * cols_ + c];
  }
  bool Exists(int r, int c) const { return At(r, c).exists; }

 private:
  int rows_, cols_;
  std::vector<Corner>& corners_;
};

// Screen units (flag 0) or paper millimetres of one cell side, taken √2 larger
// when the area and the display are not aligned.
double CellSize(const CBrel_WinDoc& doc, const ViewState& view, double unitsPerMetre);
// The same for a display turned by `frameAngle` degrees (a printed sheet's).
double CellSize(const CBrel_WinDoc& doc, double frameAngle, double unitsPerMetre);

}  // namespace color_map
