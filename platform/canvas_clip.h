// Clipping of device coordinates far outside the picture, shared by the canvas
// backends: a shape whose coordinates a rasteriser cannot hold is cut to a box
// around the device first, so it is drawn where it shows and never wraps.
#pragma once

#include <vector>

namespace brel {

struct ClipBox {
  double left, top, right, bottom;
};

// The box a backend clips to: the device with a wide margin, so clipped edges
// fall outside the picture.
ClipBox SafeBoxAround(int width, int height);

bool InsideBox(const ClipBox& box, double x, double y);

// Cuts the segment to the box (a segment inside it is left exactly as it is);
// false when none of it lies inside.
bool ClipSegment(const ClipBox& box, double& x0, double& y0, double& x1, double& y1);

// Cuts a closed polygon (given as its corners) to the box.
std::vector<std::pair<double, double>> ClipPolygon(const ClipBox& box,
                                                   const std::vector<std::pair<double, double>>& corners);

}  // namespace brel
