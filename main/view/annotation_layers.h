// The layers of what the engineer adds to define and present a computation: the
// computation area, the incident-wave and north marks, the drawing-sheet frame
// and the averaging areas with their values. The marks placed by mouse draw
// their lines in XOR, so drawing one twice removes it.
#pragma once

#include "main/view/layer_target.h"

void DrawCalcArea(const LayerTarget& t);
// draw 1 draws the mark; 0 draws its text in black to erase it (its XOR lines
// erase themselves).
void DrawIncidentArrow(const LayerTarget& t, int draw);
void DrawNorthArrow(const LayerTarget& t, int draw);
void DrawSheetFrame(const LayerTarget& t);
// One polygon; prepared 1 takes a canvas whose origin already holds the scroll
// position. Kind 2 (being entered) closes through the cursor, world
// coordinates, unless it is unset; kinds 1 and 2 are yellow, others green.
void DrawAreaPolygon(const LayerTarget& t, const CPointList* polygon, int prepared, int kind,
                     CPointD cursor = {kUnsetCoordD, kUnsetCoordD});
void DrawAverageAreas(const LayerTarget& t);
void DrawAverageValue(const LayerTarget& t, int index, int prepared, int colourCode);
void DrawAverageValues(const LayerTarget& t, int prepared);
