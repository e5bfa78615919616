// Whole-set contour generation behind the progress dialog: the levels of a
// contour set inside the data range, traced one at a time, the user able to
// cancel after any level. While the progress box pumps the user's input the
// generators hold the busy flag, so commands arriving meanwhile leave the
// document alone; with the flag already held they do nothing and return -1.
#pragma once

#include "main/compute/calc_progress.h"
#include "main/model/document.h"

// Rebuilds the depth-check drawing from the depth contour set over the depth
// range of the triangulation. 0 when done; -1 when there is no triangulation
// (nothing touched), no level inside the range (the drawing stays) or the user
// cancelled (the drawing is emptied).
int GenerateDepthContours(CBrel_WinDoc& doc, brel::BusyFlag& busy);

// Rebuilds the result contours of value kind `kind` (0 ratio, 1 wave height) from
// that kind's contour set over its result range, keeping the height labels of
// lines whose level and ordinal within the level still exist. 0 when done; -1
// when there is no triangulation, no level inside the range (the contours stay,
// the kept labels are dropped) or the user cancelled (the contours are emptied).
int GenerateResultContours(CBrel_WinDoc& doc, brel::BusyFlag& busy, int kind);
