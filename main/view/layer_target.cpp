/*
 * Provides the coordinate helpers that every display layer shares: world to logical and device
 * positions through the view frame, subtracting the scroll position, and testing whether a point
 * or segment can reach the client area. Sums on device positions are done in long long and clamped
 * back to int, so a figure far off the screen stays off it. The visibility tests compare positions
 * with the client rectangle moved by the scroll.
 */
#include "main/view/layer_target.h"

#include "platform/numbers.h"

using brel::ClampToInt;

double FrameAngle(const ViewState& view) {
  double a = 0.0;
  view.frame.GetAngle(a);
  return a;
}

double AreaScreenAngle(const CBrel_WinDoc& doc, const ViewState& view) {
  // For example, an area rotation of 30 with the display turned 10 gives -30 - 10 = -40 degrees.
  return -doc.m_Inf.m_dAreaRotation - FrameAngle(view);
}

CPointD ToLogical(const ViewState& view, CPointD world) {
  // world is a by-value copy, so the frame converts it in place and the caller's point stays as it
  // was.
  view.frame.WorldToLogical(world.x, world.y);
  return world;
}

brel::CanvasPoint ToPoint(const ViewState& view, CPointD world) {
  brel::CanvasPoint p;
  view.frame.WorldToPoint(world.x, world.y, p.x, p.y);
  return p;
}

brel::CanvasPoint MinusScroll(const LayerTarget& t, brel::CanvasPoint p) { return MinusScroll(p, t.sx, t.sy); }

brel::CanvasPoint MinusScroll(brel::CanvasPoint p, int scrollX, int scrollY) {
  // Example: x = 2147483000 with a scroll of -1000 gives 2147484000 in long long, which is past
  // the int range and is clamped to its top.
  return {ClampToInt(static_cast<long long>(p.x) - scrollX), ClampToInt(static_cast<long long>(p.y) - scrollY)};
}

brel::CanvasPoint MinusScroll(const LayerTarget& t, CPointD logical) {
  return {LogicalToDevice(logical.x, t.sx), LogicalToDevice(logical.y, t.sy)};
}

int LogicalToDevice(double logical, int scroll) {
  return ClampToInt(static_cast<long long>(brel::TruncateToInt(logical)) - scroll);
}

int Offset(int position, double units) {
  return ClampToInt(static_cast<long long>(position) + brel::TruncateToInt(units));
}

bool SegmentMayShow(const LayerTarget& t, brel::CanvasPoint a, brel::CanvasPoint b) {
  const long long right = static_cast<long long>(t.sx) + t.view.clientWidth;
  const long long bottom = static_cast<long long>(t.sy) + t.view.clientHeight;
  // Each test rejects the segment only when both ends lie beyond the same edge of the scrolled
  // client rectangle.
  if (a.x < t.sx && b.x < t.sx) return false;
  if (a.y < t.sy && b.y < t.sy) return false;
  if (a.x > right && b.x > right) return false;
  if (a.y > bottom && b.y > bottom) return false;
  return true;
}

bool PointShows(const LayerTarget& t, brel::CanvasPoint p) {
  return p.x >= t.sx && p.y >= t.sy && p.x <= static_cast<long long>(t.sx) + t.view.clientWidth &&
         p.y <= static_cast<long long>(t.sy) + t.view.clientHeight;
}

double PaperToScreen(const LayerTarget& t, double mm) {
  return mm * t.doc.m_Inf.m_nScale / 1000.0 * t.view.frame.GetScale();
}

brel::Cp932String LabelText(const std::string& ascii) { return brel::ToCp932Lossy(ascii); }
