// The drawing surface every picture of the suite is made on: the main view's
// screen image, the printer, the print preview and PDF. Backends: a raster one
// over an image (screen) and a painter one (printer, preview, PDF) in
// platform/qt, and a recording one for tests (platform/recording_canvas.h).
//
// Device semantics the callers rely on:
// - coordinates are device units; every shape is offset by the origin;
// - LineTo leaves out its end pixel, and the current position moves to the end;
// - with RasterOp::Xor every pixel drawn is XORed with the picture (pen, brush
//   and text colours alike), so drawing the same thing twice restores it;
// - an opaque background fills the gaps of a non-solid pen with the background
//   colour, and the box behind text; a transparent one leaves them;
// - text is anchored at the top-left of its character cell; the font height is
//   the cell height (ascent + descent), not the em size; escapement turns the
//   glyphs about that anchor, in tenths of a degree counter-clockwise;
// - an arc or chord whose start and end radials coincide is a full ellipse;
// - huge coordinates are clipped, never wrapped.
#pragma once

#include <cstdint>
#include <string>

#include "platform/text.h"

namespace brel {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct CanvasPoint {
  int x = 0, y = 0;
  friend bool operator==(const CanvasPoint&, const CanvasPoint&) = default;
};

enum class PenStyle { kSolid, kDash, kDot, kDashDot, kDashDotDot, kNull };
enum class RasterOp { kCopy, kXor };
enum class BackgroundMode { kTransparent, kOpaque };

struct CanvasFont {
  int height = 12;       // cell height in device units
  int escapement = 0;    // tenths of a degree, counter-clockwise
  int weight = 400;
  std::string face = "ＭＳ ゴシック";  // UTF-8; the backend maps it to an installed gothic font
  friend bool operator==(const CanvasFont&, const CanvasFont&) = default;
};

// The device state: what the setters below set. A new canvas starts with a solid
// black pen of width 1, a solid white brush, copy, an opaque white background,
// black text, the default font and origin (0, 0).
struct CanvasState {
  PenStyle penStyle = PenStyle::kSolid;
  int penWidth = 1;
  Rgb penColour{};
  bool brushSolid = true;
  Rgb brushColour{255, 255, 255};
  RasterOp rasterOp = RasterOp::kCopy;
  BackgroundMode backgroundMode = BackgroundMode::kOpaque;
  Rgb backgroundColour{255, 255, 255};
  Rgb textColour{};
  CanvasFont font;
  int originX = 0, originY = 0;
};

// What a printing caller needs to know of the device.
struct CanvasDevice {
  int width = 0, height = 0;         // device units
  double pixelsPerInchX = 96.0, pixelsPerInchY = 96.0;
  int colourCount = 16777216;        // -1 or 2 on a monochrome device
  bool plotter = false;
  bool printing = false;             // printer, preview or PDF
};

class Canvas {
 public:
  virtual ~Canvas() = default;

  virtual CanvasDevice Device() const = 0;
  virtual const CanvasState& State() const = 0;
  // Sets every part of the state that differs from `state`.
  void Restore(const CanvasState& state);

  // Device state. Each setter keeps its value until it is set again.
  virtual void SetPen(PenStyle style, int width, Rgb colour) = 0;
  // A hollow brush fills nothing.
  virtual void SetBrush(bool solid, Rgb colour) = 0;
  virtual void SetRasterOp(RasterOp op) = 0;
  virtual void SetBackground(BackgroundMode mode, Rgb colour) = 0;
  virtual void SetTextColour(Rgb colour) = 0;
  virtual void SetFont(const CanvasFont& font) = 0;
  // Added to every coordinate passed afterwards.
  virtual void SetOrigin(int x, int y) = 0;

  // Primitives with the current pen, brush, raster operation and background.
  virtual void MoveTo(int x, int y) = 0;
  virtual void LineTo(int x, int y) = 0;
  virtual void Polyline(const CanvasPoint* points, int count) = 0;
  // Filled with the brush and outlined with the pen (alternate fill rule).
  virtual void Polygon(const CanvasPoint* points, int count) = 0;
  // Right and bottom are exclusive.
  virtual void Rectangle(int left, int top, int right, int bottom) = 0;
  virtual void Ellipse(int left, int top, int right, int bottom) = 0;
  // Counter-clockwise from the radial through (xs, ys) to the one through (xe, ye).
  virtual void Arc(int left, int top, int right, int bottom, int xs, int ys, int xe, int ye) = 0;
  virtual void Chord(int left, int top, int right, int bottom, int xs, int ys, int xe, int ye) = 0;
  // Solid fill that leaves the pen, brush and raster operation as they are.
  virtual void FillSolidRect(int left, int top, int width, int height, Rgb colour) = 0;
  virtual void SetPixel(int x, int y, Rgb colour) = 0;
  // One row of pixels from (x, y) rightwards; for pictures made pixel by pixel.
  virtual void PutPixelRow(int x, int y, const Rgb* pixels, int count) = 0;
  // Text at the top-left of its cell, in the current font and text colour.
  virtual void TextOut(int x, int y, const Cp932String& text) = 0;
  // Whether any part of the rectangle can show on the device.
  virtual bool RectVisible(int left, int top, int right, int bottom) const = 0;
};

}  // namespace brel
