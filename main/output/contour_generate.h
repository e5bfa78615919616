// Whole-set contour generation behind the progress dialog: the levels of a
// contour set inside the data range, traced one at a time, the user able to
// cancel after any level.
#pragma once

#include "main/model/document.h"

// Rebuilds the depth-check drawing from the depth contour set over the depth
// range of the triangulation. 0 when done; -1 when there is no triangulation
// (nothing touched), no level inside the range (the drawing stays) or the user
// cancelled (the drawing is emptied).
int GenerateDepthContours(CBrel_WinDoc& doc);

// Rebuilds the result contours of value kind `kind` (0 ratio, 1 wave height) from
// that kind's contour set over its result range, keeping the height labels of
// lines whose level and ordinal within the level still exist. 0 when done; -1
// when there is no triangulation, no level inside the range (the contours stay,
// the kept labels are dropped) or the user cancelled (the contours are emptied).
int GenerateResultContours(CBrel_WinDoc& doc, int kind);
