/*
 * Clips segments and polygons to an axis-aligned box in double precision, and makes a box that
 * reaches well past a drawing area. Coordinates far outside the area are cut back to that box
 * before they are drawn.
 */
#include "platform/canvas_clip.h"

#include <algorithm>

namespace brel {

// The margin is 4096 on each side, and a negative size counts as zero: a 100 by 50 area gives the
// box from -4096,-4096 to 4196,4146.
ClipBox SafeBoxAround(int width, int height) {
  double margin = 4096.0;
  return {-margin, -margin, std::max(width, 0) + margin, std::max(height, 0) + margin};
}

bool InsideBox(const ClipBox& box, double x, double y) {
  return x >= box.left && x <= box.right && y >= box.top && y <= box.bottom;
}

// Liang and Barsky's parametric clip.
bool ClipSegment(const ClipBox& box, double& x0, double& y0, double& x1, double& y1) {
  // With both ends inside, the segment is kept as it is and the divisions are skipped.
  if (InsideBox(box, x0, y0) && InsideBox(box, x1, y1)) return true;
  double dx = x1 - x0, dy = y1 - y0;
  double t0 = 0.0, t1 = 1.0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 - box.left, box.right - x0, y0 - box.top, box.bottom - y0};
  for (int i = 0; i < 4; ++i) {
    // A segment parallel to this side lies wholly outside when its start is beyond the side;
    // otherwise this side cannot cut it.
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
      continue;
    }
    double t = q[i] / p[i];
    // Entering sides raise t0 and leaving sides lower t1, and an entry after the exit means a
    // miss. For example, x from -10 to 10 against left 0 gives t = -10 / -20 = 0.5 as t0.
    if (p[i] < 0.0) {
      if (t > t1) return false;
      t0 = std::max(t0, t);
    } else {
      if (t < t0) return false;
      t1 = std::min(t1, t);
    }
  }
  // Both new ends come from the unclipped start, so the start is saved before x0 and y0 are
  // overwritten.
  double sx = x0, sy = y0;
  x0 = sx + t0 * dx;
  y0 = sy + t0 * dy;
  x1 = sx + t1 * dx;
  y1 = sy + t1 * dy;
  return true;
}

// Sutherland and Hodgman: the polygon is cut by each side of the box in turn.
std::vector<std::pair<double, double>> ClipPolygon(const ClipBox& box,
                                                   const std::vector<std::pair<double, double>>& corners) {
  using P = std::pair<double, double>;
  std::vector<P> out = corners;
  for (int side = 0; side < 4 && !out.empty(); ++side) {
    auto inside = [&](const P& p) {
      switch (side) {
        case 0: return p.first >= box.left;
        case 1: return p.first <= box.right;
        case 2: return p.second >= box.top;
        default: return p.second <= box.bottom;
      }
    };
    auto cut = [&](const P& a, const P& b) {
      double t;
      switch (side) {
        case 0: t = (box.left - a.first) / (b.first - a.first); break;
        case 1: t = (box.right - a.first) / (b.first - a.first); break;
        case 2: t = (box.top - a.second) / (b.second - a.second); break;
        default: t = (box.bottom - a.second) / (b.second - a.second); break;
      }
      return P{a.first + t * (b.first - a.first), a.second + t * (b.second - a.second)};
    };
    // Each pass cuts the previous pass's result, and an empty result ends the loop and is returned
    // empty.
    std::vector<P> in = std::move(out);
    out.clear();
    for (std::size_t i = 0; i < in.size(); ++i) {
      const P& cur = in[i];
      // The previous corner wraps to the last one, so the closing edge is cut too.
      const P& prev = in[(i + in.size() - 1) % in.size()];
      if (inside(cur)) {
        // cut runs only between corners on opposite sides of this edge, so its divisor is never
        // zero.
        if (!inside(prev)) out.push_back(cut(prev, cur));
        out.push_back(cur);
      } else if (inside(prev)) {
        out.push_back(cut(prev, cur));
      }
    }
  }
  return out;
}

}  // namespace brel
