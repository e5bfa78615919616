/*
 * Maps world points to device pixels through rotation, scale, per-axis stretch and a y flip, and
 * fits scales and page sizes. Every CGamen WorldToDevice variant runs WorldToScreenXY and then
 * Flip, so the angle, origin, centre, scale and device height stored by the Set and Fit calls
 * decide each result. NiceAxisScale picks the tick spacing that AxisTicks hands to the views.
 */
#include "viewer/core/gamen.h"

#include <algorithm>
#include <cmath>

#include "platform/numbers.h"

namespace brel::viewer {

namespace {
// The bound, 2^24, that device coordinates are clamped to before conversion to int.
constexpr double kFarthestDevicePoint = 1 << 24;

struct Extents {
  double wx, wy, rx, ry;
};

// Returns the world sides of a–b (below 0.001 taken as 1) and the device-per-world ratios of c–d:
// a 10 x 5 world into 800 x 600 gives 80 and 120.
Extents Measure(CPointD a, CPointD b, CPointD c, CPointD d) {
  double wx = std::fabs(a.x - b.x), wy = std::fabs(a.y - b.y);
  if (wx < 0.001) wx = 1.0;
  if (wy < 0.001) wy = 1.0;
  return {wx, wy, std::fabs(c.x - d.x) / wx, std::fabs(c.y - d.y) / wy};
}
}  // namespace

int WorldToScreen(double x, double y, double originX, double originY, double cosT, double sinT, double scale,
                  double centerX, double centerY, double* outX, double* outY) {
  return WorldToScreenXY(x, y, originX, originY, cosT, sinT, scale, centerX, centerY, 1.0, 1.0, outX, outY);
}

int WorldToScreenXY(double x, double y, double originX, double originY, double cosT, double sinT, double scale,
                    double centerX, double centerY, double stretchX, double stretchY, double* outX, double* outY) {
  // Rotation about the origin, then scale and stretch, then the centre offset; the result is
  // always 0.
  const double dx = x - originX, dy = y - originY;
  *outX = (dx * cosT + dy * sinT) * scale * stretchX + centerX;
  *outY = (dy * cosT - dx * sinT) * scale * stretchY + centerY;
  return 0;
}

void CGamen::Flip(double outX, double outY, int* dx, int* dy) const {
  // A point far off the device (or NaN from a damaged table) is held where
  // drawing code can still add to it: converting it as it is would be undefined.
  auto held = [](double v) { return TruncateToInt(std::clamp(v, -kFarthestDevicePoint, kFarthestDevicePoint)); };
  *dx = held(outX);
  *dy = held(deviceHeight_ - outY);
}

void CGamen::WorldToDevice(double x, double y, int* dx, int* dy) const {
  WorldToDeviceScaled(x, y, 1.0, 1.0, dx, dy);
}

void CGamen::WorldToDeviceXY(double x, double y, int* dx, int* dy) const {
  WorldToDeviceScaled(x, y, stretchX_, stretchY_, dx, dy);
}

void CGamen::WorldToDeviceScaled(double x, double y, double stretchX, double stretchY, int* dx, int* dy) const {
  const double t = angle_ * kDegree;
  double ox, oy;
  WorldToScreenXY(x, y, originX_, originY_, std::cos(t), std::sin(t), scale_, centerX_, centerY_, stretchX, stretchY,
                  &ox, &oy);
  Flip(ox, oy, dx, dy);
}

double CGamen::FitScale(CPointD a, CPointD b, CPointD c, CPointD d, int fill) {
  const Extents e = Measure(a, b, c, d);
  // With the 80 and 120 example, fill 0 gives 80 * 0.7 = 56.
  scale_ = fill == 0 ? std::min(e.rx, e.ry) * 0.7 : std::max(e.rx, e.ry);
  return scale_;
}

double CGamen::FitScaleXY(CPointD a, CPointD b, CPointD c, CPointD d, int fill) {
  const Extents e = Measure(a, b, c, d);
  scale_ = fill == 0 ? std::min(e.rx, e.ry) : std::max(e.rx, e.ry);
  // For that example the extents are 10 * 80 = 800 and 5 * 80 = 400, so the factor is 1/800.
  unitFactor_ = 1.0 / std::max(e.wx * scale_, e.wy * scale_);
  return scale_;
}

PageFit FitToPage(int cw, int ch, int pw, int ph) {
  PageFit f;
  // Aspects are compared by cross-multiplying in long long, with no division or overflow. A 400 x
  // 300 client on a 1000 x 1000 page takes the full width, height 750, offsetY 125.
  if (static_cast<long long>(cw) * ph < static_cast<long long>(ch) * pw) {
    f.height = ph;
    f.width = static_cast<int>(static_cast<double>(ph) / ch * cw);
  } else {
    f.width = pw;
    f.height = static_cast<int>(static_cast<double>(pw) / cw * ch);
  }
  f.offsetY = f.height < ph ? (ph - f.height) / 2 : 0;
  f.width = std::max(f.width, 1), f.height = std::max(f.height, 1);
  return f;
}

void NiceAxisScale(int autoPitch, double min, double max, double* pitch, int* count, double* start, double* end) {
  const double range = max - min;
  if (!autoPitch && (!(*pitch > 0.0) || !(range / *pitch < kMaxTicks))) autoPitch = 1;
  if (autoPitch) {
    // Ranges of 0.3 or less, and infinite or NaN ones, keep pitch 0.1 with 3 ticks.
    double h = 0.1;
    int k = 3;
    if (range > 0.1 * 3 && std::isfinite(range)) {
      int l = 10;
      double m = 0.01;
      for (bool first = true;; first = false) {
        if (!first) {
          // Candidate pitches run 0.1, 0.2, 0.25, 0.5, 1, 2, 2.5, 5, 10 and so on. The first one
          // that covers the range within 10 steps wins. For range 3, pitches 0.1, 0.2 and 0.25
          // need 30, 15 and 12 steps, so 0.5 wins with count 6.
          l = l == 10 ? 20 : l == 20 ? 25 : l == 25 ? 50 : 10;
          if (l == 10) m *= 10;
        }
        h = l * m;
        int kk = first ? 4 : 3;
        for (; kk <= 10 && !(range <= kk * h); ++kk) {
        }
        if (kk <= 10) {
          k = kk;
          break;
        }
      }
    }
    *pitch = h;
    *count = k;
  } else {
    // With a given pitch, the count is the whole steps plus one for any remainder, e.g. range 10
    // with pitch 3 gives 4.
    const int n = static_cast<int>(std::floor(range / *pitch));
    *count = n + (std::fabs(range - n * *pitch) != 0.0 ? 1 : 0);
  }
  *end = max;
  *start = std::ceil(min / *pitch) * *pitch;
  // When min is not on a pitch multiple, the first tick moves inside the range and one fewer tick
  // is counted.
  if (std::fabs(*start - min) > 0.001) --*count;
}

}  // namespace brel::viewer
