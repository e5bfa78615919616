#include "converters/dxfgeometry.h"

#include <cmath>
#include <functional>

#include "converters/plotrecord.h"

namespace brel::conv {
namespace {

constexpr double kDegreesPerRadian = 180.0 / M_PI;

void MarkCircle(DxfEntitySink& out, double x, double y, double radius, int layer) {
  WriteArcByThreePoints(out, x - radius, y, x, y, x - radius, y, 1, layer);
}

void ClosedPolygon(DxfEntitySink& out, const double (*points)[2], int count, int layer) {
  for (int k = 0; k < count; ++k) out.Polyline(points[k][0], points[k][1], k == 0 ? 0 : k == count - 1 ? 2 : 1, 1, layer);
}

// Direction of (dx, dy) in degrees, 0 for a vector shorter than 0.001 on both axes.
double DirectionDegrees(double dx, double dy) {
  return std::fabs(dx) > 0.001 || std::fabs(dy) > 0.001 ? std::atan2(dy, dx) * kDegreesPerRadian : 0.0;
}

// Cuts `text` into runs and trims each run's trailing ideographic spaces; calls
// `visit` with the run's kind, its trimmed characters, its character count n
// before and m after trimming.
void ForEachTextRun(std::string& text, const std::function<void(int, const std::string&, int, int)>& visit) {
  std::string run;
  for (;;) {
    const int kind = SplitTextRuns(text, run);
    if (run.empty()) return;
    const int n = static_cast<int>(run.size() / 2);
    while (run.size() >= 2 && run.compare(run.size() - 2, 2, "\x81\x40") == 0) run.resize(run.size() - 2);
    visit(kind, run, n, static_cast<int>(run.size() / 2));
  }
}

}  // namespace

int WriteMark(DxfEntitySink& out, double x, double y, double size, int code, int layer) {
  const double r = size / 2;
  const int frame = code / 10;
  const int symbol = code % 10;
  if (frame >= 5) return -1;
  double reach = r;   // half extent of the plus and the bars
  double cross = r;   // reach of the diagonal cross
  const double s3 = std::sqrt(3.0);
  switch (frame) {
    case 1:
      MarkCircle(out, x, y, r, layer);
      break;
    case 2:
      MarkCircle(out, x, y, r, layer);
      MarkCircle(out, x, y, r / 2, layer);
      reach = cross = r / 2;
      break;
    case 3: {
      const double square[4][2] = {{x - r, y - r}, {x - r, y + r}, {x + r, y + r}, {x + r, y - r}};
      ClosedPolygon(out, square, 4, layer);
      cross = r * std::sqrt(2.0);
      break;
    }
    case 4: {
      const double triangle[3][2] = {{x - r * s3 / 2, y - r / 2}, {x, y + r}, {x + r * s3 / 2, y - r / 2}};
      ClosedPolygon(out, triangle, 3, layer);
      reach = r / 2;
      cross = std::sqrt((r - r * s3 / 2) * (r - r * s3 / 2) + (r / 2) * (r / 2));
      break;
    }
    default:
      break;
  }
  const double d = cross / std::sqrt(2.0);
  switch (symbol) {
    case 2:
      MarkCircle(out, x, y, 0.1, layer);
      break;
    case 3:
      out.Line(x - reach, y, x + reach, y, layer);
      out.Line(x, y + reach, x, y - reach, layer);
      break;
    case 4:
      out.Line(x - d, y - d, x + d, y + d, layer);
      out.Line(x - d, y + d, x + d, y - d, layer);
      break;
    case 5:
      out.Line(x, y + reach, x, y - reach, layer);
      break;
    case 6:
      out.Line(x - reach, y, x + reach, y, layer);
      break;
    default:
      break;
  }
  return symbol >= 7 ? -1 : 0;
}

void WriteArcByThreePoints(DxfEntitySink& out, double startX, double startY, double centreX, double centreY,
                           double endX, double endY, int direction, int layer) {
  const double px = direction == 1 ? startX : endX, py = direction == 1 ? startY : endY;
  const double qx = direction == 1 ? endX : startX, qy = direction == 1 ? endY : startY;
  const double radius =
      (std::hypot(px - centreX, py - centreY) + std::hypot(qx - centreX, qy - centreY)) / 2;
  if (std::fabs(px - qx) < 1e-6 && std::fabs(py - qy) < 1e-6) {
    out.Circle(centreX, centreY, radius, layer);
    return;
  }
  double a1 = DirectionDegrees(px - centreX, py - centreY);
  double a2 = DirectionDegrees(qx - centreX, qy - centreY);
  if (a1 < 0) a1 += 360;
  if (a2 < 0) a2 += 360;
  if (a2 <= a1) a2 += 360;
  out.Arc(centreX, centreY, radius, a1, a2, layer);
}

void WriteArrow(DxfEntitySink& out, double x1, double y1, double x2, double y2, double headLength,
                double headWidth, int kind, int layer) {
  const double length = std::hypot(x2 - x1, y2 - y1);
  const double ux = length > 0 ? (x2 - x1) / length : 0.0, uy = length > 0 ? (y2 - y1) / length : 0.0;
  const double half = headWidth / 2;
  auto barbs = [&](double tipX, double tipY, double baseX, double baseY) {
    if (length == 0) return;
    out.Line(baseX + half * uy, baseY - half * ux, tipX, tipY, layer);
    out.Line(baseX - half * uy, baseY + half * ux, tipX, tipY, layer);
  };
  if (kind >= 20) barbs(x1, y1, x1 + headLength * ux, y1 + headLength * uy);
  if (kind > 9) out.Line(x1, y1, x2, y2, layer);
  barbs(x2, y2, x2 - headLength * ux, y2 - headLength * uy);
}

void LayoutTextRuns(DxfEntitySink& out, double x, double y, double height, double width, std::string& text,
                    double angle, int layer) {
  const double radians = angle / kDegreesPerRadian;
  const double dx = std::cos(radians), dy = std::sin(radians);
  const double upX = std::cos(radians + M_PI / 2), upY = std::sin(radians + M_PI / 2);
  double cursorX = x, cursorY = y;
  ForEachTextRun(text, [&](int kind, const std::string& run, int n, int m) {
    const double pitch = kind == kRunDouble ? width : width / 2;
    double startX = cursorX, startY = cursorY;
    if (kind == kRunSuperscript) {
      startX += height / 2 * upX;
      startY += height / 2 * upY;
    }
    if (m > 0) {
      const double textHeight = kind == kRunSuperscript || kind == kRunSubscript ? height / 2 : height;
      out.Text(run, startX, startY, textHeight, kind == kRunSingle ? 0.5 : 1.0, startX + pitch * m * dx,
               startY + pitch * m * dy, angle, layer);
    }
    cursorX += pitch * n * dx;
    cursorY += pitch * n * dy;
  });
}

int CountTextRuns(std::string& text) {
  int count = 0;
  ForEachTextRun(text, [&](int, const std::string&, int, int m) { count += m > 0; });
  return count;
}

}  // namespace brel::conv
