// Helpers shared by the colour contour map's tests.
#pragma once

#include <cstdint>
#include <limits>

#include "main/model/document.h"

// A grid value that leaves its node out.
inline const double kNone = std::numeric_limits<double>::quiet_NaN();

// Four bands painted blue, cyan, green and red; edges resolve to the lower band.
inline void FourBands(CBrel_WinDoc& doc) {
  doc.m_Inf.m_nColorCount = 1;
  const double lo[4] = {-10.0, 1.5, 2.5, 3.5}, hi[4] = {1.5, 2.5, 3.5, 10.0};
  const std::int16_t numbers[4] = {5, 4, 3, 1};
  for (int i = 0; i < 4; ++i) {
    doc.m_ResultContPara[0].SetBandMin(i, lo[i]);
    doc.m_ResultContPara[0].SetBandMax(i, hi[i]);
    doc.m_Inf.m_nContourColor[i] = numbers[i];
  }
}
