// The colour contour map on the screen: the computed wave result of every grid
// node painted as a continuous field of colour over the computation area, the
// pixels interpolated between nodes.
#pragma once

#include "main/view/result_inputs.h"

// The screen map into the view's back buffer, when results are loaded. A
// results layer: it paints from the results' key and the grid it names.
void DrawColorContourMap(brel::Canvas& dc, const ResultInputs& in, const ResultGrid& grid);
