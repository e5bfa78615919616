// World (metres, plus the plotted value) to device coordinates for the plotting
// views, and the choice of axis tick pitches.
#pragma once

#include "viewer/core/pictor_data.h"

namespace brel::viewer {

// Rotation by θ then scaling about the centre point; no truncation, no flip.
// A positive angle turns the world clockwise on the page.
int WorldToScreen(double x, double y, double originX, double originY, double cosT, double sinT, double scale,
                  double centerX, double centerY, double* outX, double* outY);
// The same with a separate stretch per axis.
int WorldToScreenXY(double x, double y, double originX, double originY, double cosT, double sinT, double scale,
                    double centerX, double centerY, double stretchX, double stretchY, double* outX, double* outY);

// The transform record of one plotting view.
class CGamen {
 public:
  // Device results truncate toward zero; y is flipped by the device height.
  void WorldToDevice(double x, double y, int* dx, int* dy) const;
  void WorldToDeviceXY(double x, double y, int* dx, int* dy) const;
  void WorldToDeviceScaled(double x, double y, double stretchX, double stretchY, int* dx, int* dy) const;

  // Fit the world rectangle A-B into the device rectangle C-D: fill 0 takes the
  // tighter axis with a 30 % margin, else the looser one. Sides below 0.001
  // count as 1.0. Both store and return the scale.
  double FitScale(CPointD a, CPointD b, CPointD c, CPointD d, int fill);
  // As FitScale without the margin; also sets the unit factor to 1 over the
  // larger fitted device extent.
  double FitScaleXY(CPointD a, CPointD b, CPointD c, CPointD d, int fill);

  int GetAngle(double* degrees) const { *degrees = angle_; return 0; }
  int SetAngle(double degrees) { angle_ = degrees; return 0; }
  double GetScale() const { return scale_; }
  int SetScale(double s) { scale_ = s; return 0; }
  int SetOrigin(double x, double y) { originX_ = x, originY_ = y; return 0; }
  int GetOrigin(double* x, double* y) const { *x = originX_, *y = originY_; return 0; }
  int SetCenter(int x, int y) { centerX_ = x, centerY_ = y; return 0; }
  int GetCenter(int* x, int* y) const { *x = centerX_, *y = centerY_; return 0; }
  double GetUnitFactor() const { return unitFactor_; }
  double GetScaleX() const { return stretchX_; }
  int SetScaleX(double s) { stretchX_ = s; return 0; }
  double GetScaleY() const { return stretchY_; }
  int SetScaleY(double s) { stretchY_ = s; return 0; }
  double GetScaleZ() const { return stretchZ_; }
  int SetScaleZ(double s) { stretchZ_ = s; return 0; }
  void SetDeviceSize(int width, int height) { deviceWidth_ = width, deviceHeight_ = height; }
  // The frame of a whole-table view: the world origin at the middle of the axes'
  // range (at 0 without a range), the fixed 20000 x 20000 device with its centre.
  void CenterOnAxes(bool hasRange, double xMin, double xMax, double yMin, double yMax) {
    if (hasRange) SetOrigin((xMin + xMax) / 2, (yMin + yMax) / 2);
    else SetOrigin(0, 0);
    SetCenter(10000, 10000);
    SetDeviceSize(20000, 20000);
  }

 private:
  void Flip(double outX, double outY, int* dx, int* dy) const;
  double originX_ = 0.0, originY_ = 0.0;
  int centerX_ = 10000, centerY_ = 10000;
  double angle_ = 0.0;
  double scale_ = 1.0;
  double unitFactor_ = 1.0;
  double stretchX_ = 1.0, stretchY_ = 1.0, stretchZ_ = 1.0;
  int deviceWidth_ = 20000, deviceHeight_ = 20000;
};

// A client area's aspect fitted into a page: the page's full height when the
// client is relatively taller, else its full width, centred vertically.
struct PageFit {
  int width, height, offsetY;
};
PageFit FitToPage(int clientWidth, int clientHeight, int pageWidth, int pageHeight);

// Chooses the tick pitch (auto != 0) or takes the given one, and gives the tick
// count and the first tick: ticks at start + k * pitch for k < count. A given
// pitch that is not positive, or so small that more than kMaxTicks ticks would
// follow, is replaced by the automatic choice.
void NiceAxisScale(int autoPitch, double min, double max, double* pitch, int* count, double* start, double* end);
constexpr int kMaxTicks = 1000;

// One axis of a plotting view: its range and the ticks NiceAxisScale gives.
struct AxisTicks {
  double min = 0, max = 0, pitch = 1, start = 0, end = 0;
  int count = 0;
  // Ticks with the given pitch (auto 0) or a chosen one.
  void Scale(int autoPitch) { NiceAxisScale(autoPitch, min, max, &pitch, &count, &start, &end); }
};


}  // namespace brel::viewer
