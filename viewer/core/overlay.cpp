#include "viewer/core/overlay.h"

#include <algorithm>
#include <cstdlib>

namespace brel::viewer {

namespace {
void Put(RgbaImage& image, int x, int y, Rgb c) {
  if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
  std::uint8_t* p = &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 4];
  p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 255;
}

void Fill(RgbaImage& image, int left, int top, int right, int bottom, Rgb c) {
  for (int y = std::max(top, 0); y < std::min(bottom, image.height); ++y)
    for (int x = std::max(left, 0); x < std::min(right, image.width); ++x) Put(image, x, y, c);
}

// Bresenham, without the end point as a device line has it.
void Line(RgbaImage& image, const OverlayLine& l) {
  int x = l.x0, y = l.y0;
  const int dx = std::abs(l.x1 - x), dy = -std::abs(l.y1 - y);
  const int sx = x < l.x1 ? 1 : -1, sy = y < l.y1 ? 1 : -1;
  int err = dx + dy;
  while (x != l.x1 || y != l.y1) {
    Put(image, x, y, l.color);
    const int e2 = 2 * err;
    if (e2 >= dy) err += dy, x += sx;
    if (e2 <= dx) err += dx, y += sy;
  }
}
}  // namespace

void PaintShapes(RgbaImage& image, const Overlay& overlay) {
  for (const OverlayRect& r : overlay.rects) {
    if (r.filled) {
      Fill(image, r.left, r.top, r.right, r.bottom, r.color);
    } else {
      Fill(image, r.left, r.top, r.right, r.top + 1, r.color);
      Fill(image, r.left, r.bottom - 1, r.right, r.bottom, r.color);
      Fill(image, r.left, r.top, r.left + 1, r.bottom, r.color);
      Fill(image, r.right - 1, r.top, r.right, r.bottom, r.color);
    }
  }
  for (const OverlayLine& l : overlay.lines) Line(image, l);
}

Rgb PixelAt(const RgbaImage& image, int x, int y) {
  const std::uint8_t* p = &image.pixels.at((static_cast<std::size_t>(y) * image.width + x) * 4);
  return {p[0], p[1], p[2]};
}

}  // namespace brel::viewer
