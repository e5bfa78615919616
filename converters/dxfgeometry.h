// Plot records that have no one-to-one DXF entity (point marks, arcs given by
// three points, arrows, texts) turned into LINE, POLYLINE, CIRCLE, ARC and TEXT.
// The geometry is the same for both DXF versions; each version writes the
// entities in its own form through DxfEntitySink. Lengths in millimetres (offsets
// already applied), angles in degrees.
#pragma once

#include <string>

namespace brel::conv {

class DxfEntitySink {
 public:
  virtual ~DxfEntitySink() = default;
  virtual void Line(double x1, double y1, double x2, double y2, int layer) = 0;
  // pen: 0 first vertex, 1 next, 2 last; closed: 1 for a closed polyline.
  virtual void Polyline(double x, double y, int pen, int closed, int layer) = 0;
  virtual void Circle(double cx, double cy, double radius, int layer) = 0;
  // Counter-clockwise from `start` to `end` degrees.
  virtual void Arc(double cx, double cy, double radius, double start, double end, int layer) = 0;
  // A text fitted between the start and end points.
  virtual void Text(const std::string& run, double startX, double startY, double height, double widthFactor,
                    double endX, double endY, double angle, int layer) = 0;
};

// A circular arc given by start point, centre and end point: counter-clockwise
// from start to end (direction 1) or from end to start (any other direction).
// The radius is the mean of the two distances; start and end within 1e-6 make a
// full circle. Angles in degrees, start < end <= start + 360.
struct ThreePointArc {
  double centreX, centreY, radius;
  bool full;
  double start, end;
};
ThreePointArc ArcFromThreePoints(double startX, double startY, double centreX, double centreY, double endX,
                                 double endY, int direction);

// The two barbs of an open arrow head with its tip at (x2, y2), coming from
// (x1, y1): each from a point `headLength` back along the shaft and half the
// head width to one side, to the tip. None when the points coincide.
struct Barb {
  double fromX, fromY;
};
bool ArrowBarbs(double x1, double y1, double x2, double y2, double headLength, double headWidth, Barb (&barbs)[2]);

// A point mark: frame in the tens digit of `code` (none, circle, two circles,
// square, triangle), symbol in the units (none, dot, plus, cross, vertical bar,
// horizontal bar). Returns -1, drawing nothing more, for a frame digit of 5 or
// more or a symbol digit of 7 or more; the frame drawn before the symbol check
// stays.
int WriteMark(DxfEntitySink& out, double x, double y, double size, int code, int layer);

// The arc of ArcFromThreePoints as an ARC, or a CIRCLE when it is full.
void WriteArcByThreePoints(DxfEntitySink& out, double startX, double startY, double centreX, double centreY,
                           double endX, double endY, int direction, int layer);

// An open arrow with its tip at (x2, y2). kind 0-9: head only; 10-19: shaft and
// head; 20 and above: heads at both ends. An arrow whose points coincide has no
// direction and gets no barbs.
void WriteArrow(DxfEntitySink& out, double x1, double y1, double x2, double y2, double headLength,
                double headWidth, int kind, int layer);

// A plot text: one TEXT entity per run of alike characters, laid out along the
// angle from (x, y); raised and lowered characters at half height. Trailing
// ideographic spaces are cut from a run but still move the cursor. Consumes
// `text`.
void LayoutTextRuns(DxfEntitySink& out, double x, double y, double height, double width, std::string& text,
                    double angle, int layer);

// The number of TEXT entities LayoutTextRuns writes for `text`. Consumes `text`.
int CountTextRuns(std::string& text);

}  // namespace brel::conv
