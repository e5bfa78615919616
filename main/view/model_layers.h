// The layers that show the terrain model: land fill, block marks, line elements,
// survey points, the computation grid and the reflectivity and transmissivity
// marks and labels.
#pragma once

#include "main/view/layer_target.h"
#include "main/view/result_inputs.h"

void DrawLineElements(const LayerTarget& t);
// One line element: highlight 1 in the selected style, 0 in its own (erasing a
// highlight first). Prepared 0 subtracts the scroll position; prepared 1 takes a
// canvas whose origin already holds it. Anything else draws nothing.
void DrawLineElement(const LayerTarget& t, int index, int highlight, int prepared);
void DrawPoints(const LayerTarget& t);
void DrawBlocks(const LayerTarget& t);
// The interior lines of the computation grid, when a cell is 20 units or more.
void DrawCalcGrid(const LayerTarget& t);
// Colour flag non-zero: the land colour; 0: black. A results layer: it paints
// from the results' key and the cell codes and land outlines it names.
void DrawLandFill(brel::Canvas& dc, const ResultInputs& in, const ResultGrid& grid, int colourFlag);
void DrawReflectivityLabels(const LayerTarget& t);
void DrawTransmissivityLabels(const LayerTarget& t);
