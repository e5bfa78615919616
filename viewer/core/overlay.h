// What a plotting view draws over (or instead of) its rendered picture, in
// client pixels from the top-left: filled and framed rectangles, lines and
// texts. Shapes are painted into the image here; texts need a font and are
// drawn by the window (or left out headless).
#pragma once

#include "platform/ui.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace brel::viewer {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct OverlayRect {
  int left, top, right, bottom;  // right and bottom excluded
  Rgb color;
  bool filled;  // else a 1-pixel frame
};

struct OverlayLine {
  int x0, y0, x1, y1;  // the end point is not drawn
  Rgb color;
};

struct OverlayText {
  double x, y;            // top-left of the text cell, or left end of the baseline
  bool baseline = false;  // true: (x, y) is on the baseline
  double heightPx = 10;   // character height in pixels
  std::string text;       // UTF-8
};

struct Overlay {
  std::vector<OverlayRect> rects;
  std::vector<OverlayLine> lines;
  std::vector<OverlayText> texts;
};

// A colour legend: 41 segments of `color(i)` from the left, centred on
// `centre`, `top` pixels from the top, 5 mm high, framed, with ticks and
// labels ("%1.1lf", 2.5 mm) at its left end, middle and right end.
void AddLegend(Overlay& overlay, int centre, int top, double pixelsPerMm, Rgb (*color)(int segment, bool alt),
               bool alt, const double labels[3]);

// Paints the rectangles, then the lines, into the image, clipped to it.
void PaintShapes(RgbaImage& image, const Overlay& overlay);

// The pixel of an image at (x, y) from the top-left.
Rgb PixelAt(const RgbaImage& image, int x, int y);

}  // namespace brel::viewer
