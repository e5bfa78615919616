/*
 * Reduces plot records that have no single DXF entity (marks, three-point arcs, arrows and texts)
 * to calls on DxfEntitySink, so each writer supplies only Line, Polyline, Circle, Arc and Text.
 * ArcFromThreePoints computes the angles for WriteArcByThreePoints, which also draws the circles
 * of marks. ArrowBarbs gives WriteArrow its head points. LayoutTextRuns and CountTextRuns both cut
 * text through ForEachTextRun, so the first pass counts as many TEXT entities as the second
 * writes.
 */
#include "converters/dxfgeometry.h"

#include <cmath>
#include <functional>

#include "converters/plotrecord.h"
#include "platform/numbers.h"

namespace brel::conv {
namespace {

constexpr double kDegreesPerRadian = 180.0 / brel::kPi;

void MarkCircle(DxfEntitySink& out, double x, double y, double radius, int layer) {
  // Start and end are both (x - radius, y), so the arc counts as full and is written as a CIRCLE
  // of that radius.
  WriteArcByThreePoints(out, x - radius, y, x, y, x - radius, y, 1, layer);
}

void ClosedPolygon(DxfEntitySink& out, const double (*points)[2], int count, int layer) {
  // Pens go 0 for the first vertex, 2 for the last and 1 between, so a square gets 0, 1, 1, 2. The
  // closed flag 1 joins the last vertex back to the first.
  for (int k = 0; k < count; ++k) out.Polyline(points[k][0], points[k][1], k == 0 ? 0 : k == count - 1 ? 2 : 1, 1, layer);
}

// Direction of (dx, dy) in degrees, 0 for a vector shorter than 0.001 on both axes.
double DirectionDegrees(double dx, double dy) {
  // The 0.001 threshold keeps a near-zero vector from giving an atan2 angle from rounding noise.
  // Results lie in -180 to 180.
  return std::fabs(dx) > 0.001 || std::fabs(dy) > 0.001 ? std::atan2(dy, dx) * kDegreesPerRadian : 0.0;
}

// Cuts `text` into runs and trims each run's trailing ideographic spaces; calls
// `visit` with the run's kind, its trimmed characters, its character count n
// before and m after trimming.
void ForEachTextRun(std::string& text, const std::function<void(int, const std::string&, int, int)>& visit) {
  std::string run;
  for (;;) {
    // SplitTextRuns consumes text, and an empty run ends the loop.
    const int kind = SplitTextRuns(text, run);
    if (run.empty()) return;
    // The count takes two bytes per character and is taken before trimming; 5 characters with 2
    // trailing spaces give n 5 and m 3.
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
  // A frame digit of 5 or more returns before anything is drawn.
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
      // With the inner circle, the plus and the cross shrink to the inner radius.
      reach = cross = r / 2;
      break;
    case 3: {
      const double square[4][2] = {{x - r, y - r}, {x - r, y + r}, {x + r, y + r}, {x + r, y - r}};
      ClosedPolygon(out, square, 4, layer);
      // The cross reaches the square's corners, so its diagonals run corner to corner.
      cross = r * std::sqrt(2.0);
      break;
    }
    case 4: {
      const double triangle[3][2] = {{x - r * s3 / 2, y - r / 2}, {x, y + r}, {x + r * s3 / 2, y - r / 2}};
      ClosedPolygon(out, triangle, 3, layer);
      reach = r / 2;
      // For r = 1 this gives cross ≈ 0.518, which makes d ≈ 0.366.
      cross = std::sqrt((r - r * s3 / 2) * (r - r * s3 / 2) + (r / 2) * (r / 2));
      break;
    }
    default:
      break;
  }
  // d is the diagonal reach split onto each axis; a circle frame with r = 2 gives d ≈ 1.414.
  const double d = cross / std::sqrt(2.0);
  switch (symbol) {
    case 2:
      // The dot is a circle of radius 0.1 whatever the mark size.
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
  // Symbols 0 and 1 draw nothing and return 0.
  return symbol >= 7 ? -1 : 0;
}

ThreePointArc ArcFromThreePoints(double startX, double startY, double centreX, double centreY, double endX,
                                 double endY, int direction) {
  // A direction other than 1 swaps the ends, so the arc still runs counter-clockwise from p to q.
  const double px = direction == 1 ? startX : endX, py = direction == 1 ? startY : endY;
  const double qx = direction == 1 ? endX : startX, qy = direction == 1 ? endY : startY;
  ThreePointArc arc{centreX, centreY, 0.0, false, 0.0, 0.0};
  arc.radius = (std::hypot(px - centreX, py - centreY) + std::hypot(qx - centreX, qy - centreY)) / 2;
  arc.full = std::fabs(px - qx) < 1e-6 && std::fabs(py - qy) < 1e-6;
  arc.start = DirectionDegrees(px - centreX, py - centreY);
  arc.end = DirectionDegrees(qx - centreX, qy - centreY);
  if (arc.start < 0) arc.start += 360;
  if (arc.end < 0) arc.end += 360;
  // This keeps end above start: start 350 and end 10 become 350 to 370, and equal angles become a
  // 360-degree sweep.
  if (arc.end <= arc.start) arc.end += 360;
  return arc;
}

void WriteArcByThreePoints(DxfEntitySink& out, double startX, double startY, double centreX, double centreY,
                           double endX, double endY, int direction, int layer) {
  const ThreePointArc arc = ArcFromThreePoints(startX, startY, centreX, centreY, endX, endY, direction);
  if (arc.full) out.Circle(arc.centreX, arc.centreY, arc.radius, layer);
  else out.Arc(arc.centreX, arc.centreY, arc.radius, arc.start, arc.end, layer);
}

bool ArrowBarbs(double x1, double y1, double x2, double y2, double headLength, double headWidth, Barb (&barbs)[2]) {
  const double length = std::hypot(x2 - x1, y2 - y1);
  if (length == 0) return false;
  const double ux = (x2 - x1) / length, uy = (y2 - y1) / length;
  // For (0, 0) to (10, 0) with headLength 2 and headWidth 1, the base is (8, 0) and the barbs
  // start at (8, -0.5) and (8, 0.5).
  const double baseX = x2 - headLength * ux, baseY = y2 - headLength * uy;
  const double half = headWidth / 2;
  // The side normal (uy, -ux) first.
  barbs[0] = {baseX + half * uy, baseY - half * ux};
  barbs[1] = {baseX - half * uy, baseY + half * ux};
  return true;
}

void WriteArrow(DxfEntitySink& out, double x1, double y1, double x2, double y2, double headLength,
                double headWidth, int kind, int layer) {
  Barb barbs[2];
  // The tail head comes from swapping the ends, which puts its tip at (x1, y1).
  if (kind >= 20 && ArrowBarbs(x2, y2, x1, y1, headLength, headWidth, barbs)) {
    // The tail's head: its side normal points the other way, so its barbs come
    // in the opposite order.
    out.Line(barbs[1].fromX, barbs[1].fromY, x1, y1, layer);
    out.Line(barbs[0].fromX, barbs[0].fromY, x1, y1, layer);
  }
  if (kind > 9) out.Line(x1, y1, x2, y2, layer);
  if (ArrowBarbs(x1, y1, x2, y2, headLength, headWidth, barbs)) {
    out.Line(barbs[0].fromX, barbs[0].fromY, x2, y2, layer);
    out.Line(barbs[1].fromX, barbs[1].fromY, x2, y2, layer);
  }
}

void LayoutTextRuns(DxfEntitySink& out, double x, double y, double height, double width, std::string& text,
                    double angle, int layer) {
  const double radians = angle / kDegreesPerRadian;
  const double dx = std::cos(radians), dy = std::sin(radians);
  // The up vector is 90 degrees ahead of the text direction, and superscripts are raised along it.
  const double upX = std::cos(radians + brel::kPi / 2), upY = std::sin(radians + brel::kPi / 2);
  double cursorX = x, cursorY = y;
  ForEachTextRun(text, [&](int kind, const std::string& run, int n, int m) {
    // Double-width runs step the full width per character, other runs half of it.
    const double pitch = kind == kRunDouble ? width : width / 2;
    double startX = cursorX, startY = cursorY;
    if (kind == kRunSuperscript) {
      startX += height / 2 * upX;
      startY += height / 2 * upY;
    }
    if (m > 0) {
      const double textHeight = kind == kRunSuperscript || kind == kRunSubscript ? height / 2 : height;
      // The end point uses the trimmed count m, and single runs get width factor 0.5. A single run
      // at angle 0 with width 4 and m 3 ends 6 along.
      out.Text(run, startX, startY, textHeight, kind == kRunSingle ? 0.5 : 1.0, startX + pitch * m * dx,
               startY + pitch * m * dy, angle, layer);
    }
    // The cursor moves by n, so trimmed spaces still take room: n 5 moves it 10.
    cursorX += pitch * n * dx;
    cursorY += pitch * n * dy;
  });
}

int CountTextRuns(std::string& text) {
  int count = 0;
  // Only runs left with characters count, matching the m > 0 check in LayoutTextRuns.
  ForEachTextRun(text, [&](int, const std::string&, int, int m) { count += m > 0; });
  return count;
}

}  // namespace brel::conv
