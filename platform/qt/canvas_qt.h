// Qt backends of the canvas: QtPainterCanvas draws through any QPainter (printer,
// print preview, PDF); QtRasterCanvas draws on a QImage (the view's back buffer)
// and writes fills, pixels and pixel rows straight into the image.
#pragma once

#include <QFont>
#include <QHash>
#include <QImage>
#include <QPainter>

#include <memory>

#include "platform/canvas.h"

namespace brel {

// The installed font that stands in for a face name of the data (the gothic
// faces map to IPAGothic).
QString CanvasFontFamily(const std::string& face);

class QtPainterCanvas : public Canvas {
 public:
  // The painter must be active on its device for the canvas's lifetime.
  QtPainterCanvas(QPainter& painter, const CanvasDevice& device);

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

 protected:
  // Device position of a canvas coordinate (origin added, no overflow).
  double DeviceX(int x) const { return static_cast<double>(x) + state_.originX; }
  double DeviceY(int y) const { return static_cast<double>(y) + state_.originY; }

 private:
  enum class Ink { kPen, kBrush, kPenAndBrush };
  void Prepare(Ink ink);
  void PrepareFont();
  void Segment(double x0, double y0, double x1, double y1);
  void ArcShape(int kind, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye);

  QPainter& painter_;
  CanvasDevice device_;
  CanvasState state_;
  bool xorSupported_ = false;
  QFont qfont_;
  bool fontReady_ = false;
  QHash<QString, double> cellPerEm_;
  double fontAscent_ = 0.0;
  int curX_ = 0, curY_ = 0;
};

namespace detail {
// Owns the painter of a raster canvas; a base so it exists before the canvas.
struct ImagePainter {
  explicit ImagePainter(QImage& image) : imagePainter(As32BitRgb(image)) {}
  static QImage* As32BitRgb(QImage& image);
  QPainter imagePainter;
};
}  // namespace detail

class QtRasterCanvas : private detail::ImagePainter, public QtPainterCanvas {
 public:
  // The image is converted to 32-bit RGB when it is not already. It must not be
  // shared (assigned to another QImage) while the canvas lives: fills and pixel
  // rows write into its bits beside the painter.
  explicit QtRasterCanvas(QImage& image);

  void FillSolidRect(int left, int top, int width, int height, Rgb colour) override;
  void SetPixel(int x, int y, Rgb colour) override;
  void PutPixelRow(int x, int y, const Rgb* pixels, int count) override;

 private:
  static CanvasDevice DeviceOf(QImage& image);
  QImage& image_;
};

// What a printer, preview or PDF device reports, for QtPainterCanvas.
CanvasDevice PrintingDeviceOf(const QPaintDevice& device, bool plotter = false);

}  // namespace brel
