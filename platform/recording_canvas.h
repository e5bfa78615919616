// A canvas for tests: it keeps every call with the device state in force at the
// time, and, when made with a size, also draws the simple primitives into a
// small pixel map (solid fills, pixels, pixel rows, one-pixel lines without
// their end pixel, rectangles and polygons), honouring XOR and the origin.
// Text, ellipses and arcs are only recorded.
#pragma once

#include <string>
#include <vector>

#include "platform/canvas.h"

namespace brel {

struct CanvasCall {
  std::string op;         // "LineTo", "TextOut", "SetPen", ...
  std::vector<int> args;  // as passed (before the origin is added)
  std::string text;       // TextOut: the text as UTF-8
  std::vector<Rgb> pixels;  // PutPixelRow; SetPixel and FillSolidRect: their colour
  CanvasState state;      // the device state after the call
};

class RecordingCanvas : public Canvas {
 public:
  // Without a pixel map; Device() reports the given size.
  RecordingCanvas(int width = 1000, int height = 1000);
  // With a pixel map of the size, filled with `fill`.
  static RecordingCanvas WithPixels(int width, int height, Rgb fill = {0, 0, 0});

  const std::vector<CanvasCall>& Calls() const { return calls_; }
  // The calls of one operation, in order.
  std::vector<CanvasCall> Calls(const std::string& op) const;
  // Drops the calls recorded so far (the pixels stay).
  void ClearCalls() { calls_.clear(); }
  void SetDevice(const CanvasDevice& device) { device_ = device; }

  bool HasPixels() const { return !pixels_.empty(); }
  Rgb Pixel(int x, int y) const;
  // The pixel map as rows of characters, one per pixel, from a legend of
  // colours; a colour missing from the legend shows as '?'.
  std::vector<std::string> PixelRows(const std::vector<std::pair<char, Rgb>>& legend) const;

  CanvasDevice Device() const override { return device_; }
  const CanvasState& State() const override { return state_; }
  void SetPen(PenStyle style, int width, Rgb colour) override;
  void SetBrush(bool solid, Rgb colour) override;
  void SetRasterOp(RasterOp op) override;
  void SetBackground(BackgroundMode mode, Rgb colour) override;
  void SetTextColour(Rgb colour) override;
  void SetFont(const CanvasFont& font) override;
  void SetOrigin(int x, int y) override;
  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  void Polyline(const CanvasPoint* points, int count) override;
  void Polygon(const CanvasPoint* points, int count) override;
  void Rectangle(int left, int top, int right, int bottom) override;
  void Ellipse(int left, int top, int right, int bottom) override;
  void Arc(int left, int top, int right, int bottom, int xs, int ys, int xe, int ye) override;
  void Chord(int left, int top, int right, int bottom, int xs, int ys, int xe, int ye) override;
  void FillSolidRect(int left, int top, int width, int height, Rgb colour) override;
  void SetPixel(int x, int y, Rgb colour) override;
  void PutPixelRow(int x, int y, const Rgb* pixels, int count) override;
  void TextOut(int x, int y, const Cp932String& text) override;
  bool RectVisible(int left, int top, int right, int bottom) const override;

 private:
  CanvasCall& Record(std::string op, std::vector<int> args);
  // Pixel-map drawing in device coordinates (origin added).
  void Plot(long long x, long long y, Rgb colour, bool useRasterOp);
  void PenSegment(long long x0, long long y0, long long x1, long long y1);
  void FillSpan(long long y, long long x0, long long x1, Rgb colour);

  CanvasDevice device_;
  CanvasState state_;
  int curX_ = 0, curY_ = 0;
  std::vector<CanvasCall> calls_;
  std::vector<Rgb> pixels_;
};

}  // namespace brel
