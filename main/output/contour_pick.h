// Services of the contour and digital-map edit steps.
#pragma once

#include "main/model/document.h"

// The triangulation edge nearest to (x, y), given in the computation area's own
// frame, among the edges whose midpoint lies within twice the mesh pitch along
// both axes and whose distance is at most that; -1 when none. Of edges at the same
// distance (within 1e-10) the one whose foot of the perpendicular lies least far
// beyond its ends wins, the earlier edge on equal terms.
int FindNearTriEdge(const CBrel_WinDoc& doc, double x, double y);

// Sets the marks of the nodes a digital map writes: every row step-th row and
// column step-th column counted from the layout's base point. A non-zero selector
// sets the depth-check marks from the depth-check layout, zero the result marks
// from the result layout. All marks of that kind are cleared first; a layout whose
// steps are below one mesh pitch (unset) marks nothing.
void MarkDigitalMapCells(CBrel_WinDoc& doc, int selector);
