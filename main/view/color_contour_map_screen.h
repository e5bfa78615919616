// The colour contour map on the screen: the computed wave result of every grid
// node painted as a continuous field of colour over the computation area, the
// pixels interpolated between nodes.
#pragma once

#include "main/view/layer_target.h"

// The screen map into the view's back buffer, when results are loaded.
void DrawColorContourMap(const LayerTarget& t);
