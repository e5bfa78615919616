// The computed data over the model: depth-check contours and digital map, result
// contours with their height labels, the result digital map and the marks of the
// nodes that can be chosen.
#pragma once

#include "main/view/layer_target.h"

void DrawDepthCheckContours(const LayerTarget& t);
// The contours of the project's value kind: plain segments first, then the
// labelled ones over them. A negative index takes every polyline.
void DrawResultContours(const LayerTarget& t, int polyline);
// A labelled segment between two area-frame positions. Mode 0 draws the label
// alone; mode 1 (label editing) first blacks out the line under a label in a
// non-black colour, and restores the line in white after a label erased in black.
void DrawContourSegment(const LayerTarget& t, CPointF start, CPointF end, double level, int colourCode, int mode);
void DrawDepthCheckDigitalMap(const LayerTarget& t);
// The values of marked nodes (negative index), or of one node (black when it is
// not marked: erasing).
void DrawResultDigitalMap(const LayerTarget& t, int node);
// Style 0: a yellow 3 × 3 square; style 1: a dark cyan 2 × 2 one. A negative
// index takes every node, when a cell is at least 5 units.
void DrawDigitalMapMarks(const LayerTarget& t, int node, int style);
