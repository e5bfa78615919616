// The levels of a contour set that fall inside a data range.
#pragma once

#include <cstddef>
#include <vector>

#include "main/model/contours.h"

// More levels than this in one set are refused: each level is traced over the
// whole triangulation, and a tiny interval over a wide range would never end.
inline constexpr std::size_t kMaxContourLevels = 10000;

// The regular levels from the lowest to the highest (the two exchanged when they
// come reversed) at the set's interval, then the extra levels in stored order that
// are not regular levels; only levels within [dataMin, dataMax] (0.0001 slack).
// A set without a positive interval has the lowest level as its one regular level,
// and so has an interval too small to move the level on.
// A set with more than kMaxContourLevels levels gives no levels, and *tooMany
// (when given) says so.
std::vector<double> ContourLevels(const CContPara& set, double dataMin, double dataMax, bool* tooMany = nullptr);

// The interval the contour dialog advises over a range `span` wide when the
// set's own draws too few lines: 1, 2 or 5 times a power of ten, the smallest
// that draws at most 15 regular levels over it (0.1 over the ratios 0 to 1.37,
// 1 over depths of 0 to 13.2 m), and no smaller than 0.01, the finest the
// dialog shows. 0 for a span that is not positive.
double ReadableContourInterval(double span);
