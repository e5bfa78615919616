#include "main/view/color_contour_map_grid.h"

#include <cmath>

namespace color_map {

double CellSize(const CBrel_WinDoc& doc, const ViewState& view, double unitsPerMetre) {
  return CellSize(doc, FrameAngle(view), unitsPerMetre);
}

double CellSize(const CBrel_WinDoc& doc, double frameAngle, double unitsPerMetre) {
  const double p = doc.m_CalArea.GetPitch();
  const bool aligned = std::fabs(-doc.m_Inf.m_dAreaRotation - frameAngle) < 0.1;
  return std::fabs((aligned ? 1.0 : std::sqrt(2.0)) * p * unitsPerMetre);
}

}  // namespace color_map
