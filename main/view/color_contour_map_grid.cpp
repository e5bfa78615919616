#include "main/view/color_contour_map_grid.h"

#include <cmath>

namespace color_map {

double CellSize(const CBrel_WinDoc& doc, const ViewState& view, double unitsPerMetre) {
  const double p = doc.m_CalArea.GetPitch();
  const bool aligned = std::fabs(AreaScreenAngle(doc, view)) < 0.1;
  return std::fabs((aligned ? 1.0 : std::sqrt(2.0)) * p * unitsPerMetre);
}

}  // namespace color_map
