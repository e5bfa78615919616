/*
 * Rasterises an overlay's rectangles and lines straight into an RGBA buffer, and builds colour
 * legends as overlay shapes and texts. Every pixel write goes through Put, which clips, so shapes
 * may lie partly or wholly off the image.
 */
#include "viewer/core/overlay.h"

#include "platform/numbers.h"

#include <algorithm>
#include <cstdlib>

namespace brel::viewer {

namespace {
void Put(RgbaImage& image, int x, int y, Rgb c) {
  if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
  // Four bytes per pixel, rows from the top; alpha is set opaque.
  std::uint8_t* p = &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 4];
  p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 255;
}

void Fill(RgbaImage& image, int left, int top, int right, int bottom, Rgb c) {
  // Right and bottom are excluded; the clamping keeps both loops inside the image.
  for (int y = std::max(top, 0); y < std::min(bottom, image.height); ++y)
    for (int x = std::max(left, 0); x < std::min(right, image.width); ++x) Put(image, x, y, c);
}

// Bresenham, without the end point as a device line has it.
void Line(RgbaImage& image, const OverlayLine& l) {
  int x = l.x0, y = l.y0;
  const int dx = std::abs(l.x1 - x), dy = -std::abs(l.y1 - y);
  const int sx = x < l.x1 ? 1 : -1, sy = y < l.y1 ? 1 : -1;
  int err = dx + dy;
  // The loop stops on reaching the end point, so that point is never drawn and equal end points
  // draw nothing.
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
      // A frame is four 1-pixel strips along the inner edges of the half-open box.
      Fill(image, r.left, r.top, r.right, r.top + 1, r.color);
      Fill(image, r.left, r.bottom - 1, r.right, r.bottom, r.color);
      Fill(image, r.left, r.top, r.left + 1, r.bottom, r.color);
      Fill(image, r.right - 1, r.top, r.right, r.bottom, r.color);
    }
  }
  for (const OverlayLine& l : overlay.lines) Line(image, l);
}

void AddLegend(Overlay& overlay, int centre, int top, double ppmm, Rgb (*color)(int, bool), bool alt,
               const double labels[3]) {
  // Segment width s is 1.25 mm rounded up: with 8 pixels per mm, s = 10 and the 41 segments span
  // centre - 205 to centre + 205.
  const int s = static_cast<int>(std::ceil(ppmm * 1.25)), half = 20 * s;
  const int left = centre - half - s / 2, right = centre + half + s / 2;
  const int bottom = static_cast<int>(top + 5 * ppmm);
  for (int i = 0; i < 41; ++i) overlay.rects.push_back({left + i * s, top, left + (i + 1) * s, bottom, color(i, alt), true});
  overlay.rects.push_back({left, top, right, bottom, {}, false});
  const double T = 2.5 * ppmm;
  const int xs[3] = {left, (left + right) / 2, right};
  for (int k = 0; k < 3; ++k) {
    overlay.lines.push_back({xs[k], bottom, xs[k], static_cast<int>(bottom + ppmm), {}});
    const std::string text = Format("%1.1lf", labels[k]);
    // Labels are centred by guessing a width of half the height per byte.
    overlay.texts.push_back({xs[k] - T * text.size() * 0.25, bottom + ppmm + T * 0.25, false, T, text});
  }
}

Rgb PixelAt(const RgbaImage& image, int x, int y) {
  // Unlike Put there is no clipping: an index past the buffer throws std::out_of_range.
  const std::uint8_t* p = &image.pixels.at((static_cast<std::size_t>(y) * image.width + x) * 4);
  return {p[0], p[1], p[2]};
}

}  // namespace brel::viewer
