// What every display layer draws with: the canvas, the document, the view state
// and the scroll position subtracted from logical positions, plus the helpers
// the layers share (the area frame, the frame's logical positions, the
// visibility tests and the paper-length conversion).
#pragma once

#include "main/model/area_frame.h"
#include "main/model/document.h"
#include "main/view/view_state.h"
#include "platform/canvas.h"

struct LayerTarget {
  brel::Canvas& dc;
  const CBrel_WinDoc& doc;
  const ViewState& view;
  int sx = 0, sy = 0;  // scroll position; a figure is drawn at its logical position minus it
};

// The frame's logical position of a world point, unrounded and truncated.
CPointD ToLogical(const ViewState& view, CPointD world);
brel::CanvasPoint ToPoint(const ViewState& view, CPointD world);
// The turn of the display, in degrees.
double FrameAngle(const ViewState& view);
// The turn of the area's axes on the screen, in degrees: minus the area
// rotation, less the display's turn.
double AreaScreenAngle(const CBrel_WinDoc& doc, const ViewState& view);

// A logical point (truncated toward zero) minus the scroll position, held to
// the int range.
brel::CanvasPoint MinusScroll(const LayerTarget& t, brel::CanvasPoint p);
brel::CanvasPoint MinusScroll(const LayerTarget& t, CPointD logical);
brel::CanvasPoint MinusScroll(brel::CanvasPoint p, int scrollX, int scrollY);
// One coordinate of that: a logical position truncated toward zero, less the
// scroll position, held to the int range.
int LogicalToDevice(double logical, int scroll);
// A device position moved by `units` (truncated toward zero), held to the int
// range: a figure far off the screen stays off it, never wraps round onto it.
int Offset(int position, double units);

// Segment test: false when both ends lie beyond the same side of the client
// area (the segment may still miss it across a corner).
bool SegmentMayShow(const LayerTarget& t, brel::CanvasPoint a, brel::CanvasPoint b);
// Point test: inside the client area, edges included.
bool PointShows(const LayerTarget& t, brel::CanvasPoint p);

// Logical units of a length of `mm` millimetres on the drawing (drawing scale
// 1/N, frame scale k): mm × N / 1000 × k.
double PaperToScreen(const LayerTarget& t, double mm);

// Keeps the canvas state of a layer's start and puts it back at its end.
class CanvasStateScope {
 public:
  explicit CanvasStateScope(brel::Canvas& dc) : dc_(dc), saved_(dc.State()) {}
  ~CanvasStateScope() { dc_.Restore(saved_); }
  CanvasStateScope(const CanvasStateScope&) = delete;
  CanvasStateScope& operator=(const CanvasStateScope&) = delete;

 private:
  brel::Canvas& dc_;
  brel::CanvasState saved_;
};

// Data text of a label written in the source (UTF-8), for the text primitives.
brel::Cp932String LabelText(const std::string& ascii);
