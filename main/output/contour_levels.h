// The levels of a contour set that fall inside a data range.
#pragma once

#include <vector>

#include "main/model/contours.h"

// The regular levels from the lowest to the highest (the two exchanged when they
// come reversed) at the set's interval, then the extra levels in stored order that
// are not regular levels; only levels within [dataMin, dataMax] (0.0001 slack).
// A set without a positive interval has the lowest level as its one regular level.
std::vector<double> ContourLevels(const CContPara& set, double dataMin, double dataMax);
