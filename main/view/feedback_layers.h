// What an edit mode shows while it waits for its next click: signs on picked
// points and lines, marks on picked points, rubber lines to the cursor and the
// drag rectangle.
#pragma once

#include "main/view/layer_target.h"

// "＋" at the first picked survey point, "－" at the second.
void DrawStretchSigns(const LayerTarget& t, int first, int second);
// "＋" left and "－" right of the line between the picks (seen from the first),
// 14 units off its middle.
void DrawOffsetSigns(const LayerTarget& t, int first, int second);
// A green disc on the first pick, a magenta one on the second.
void DrawPickMarks(const LayerTarget& t);
// XOR rubber lines: grey from a survey point, yellow from the measure start (a
// world point), to an end in logical units. An unset end draws nothing.
void DrawRubberLine(const LayerTarget& t, int point, CPointD end);
void DrawMeasureLine(const LayerTarget& t, CPointD start, CPointD end);
// The XOR drag rectangle: a white border through the corners (client
// coordinates), its right and bottom sides one pixel beyond them.
void DrawDragRect(const LayerTarget& t, const ViewRect& r);
