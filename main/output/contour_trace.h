// Tracing one contour level over the node triangulation of the document.
//
// Positions are in the computation area's own frame, like the digital-map nodes.
// A level below 0.0001 produces nothing.
#pragma once

#include "main/model/document.h"

// Appends the depth-check vertices (each carrying z as its height) and segments
// of level z, traced over the node depths.
void TraceDepthContourLevel(CBrel_WinDoc& doc, double z);

// Appends the polylines of level z, traced over the results of value kind `kind`
// (0 wave-height ratio, 1 wave height), to that kind's result contour group. An
// open line runs from one open end to the other, a closed one repeats its first
// vertex at the end, and lines start or end where three or more segments meet.
// 0 when at least one polyline was made, else -1.
int TraceResultContourLevel(CBrel_WinDoc& doc, int kind, double z);
