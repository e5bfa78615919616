// The 3-D surface view of a document's mesh: state, commands, mouse handling
// and the picture (software OpenGL, with texts and legend as an overlay). The
// view shows the middle of its 20000 x 20000 drawing area, where fitting puts
// the picture.
#pragma once

#include "viewer/core/gl_api.h"
#include "viewer/core/dialogs.h"
#include "viewer/core/gamen.h"
#include "viewer/core/mat4.h"
#include "viewer/core/overlay.h"
#include "viewer/core/pictor_data.h"

#include <array>
#include <string>

namespace brel::viewer {

using Quat = std::array<double, 4>;  // w, x, y, z

// a ⊗ b, the Hamilton product.
Quat QuatMultiply(const Quat& a, const Quat& b);
// The rotation matrix of a unit quaternion, column-major.
Mat4 QuatToMatrix(const Quat& q);

// Colour (0..1) of a value in the surface's five-level (blue, cyan, green,
// yellow, red) or three-level scheme; out of range: white when `outWhite`, else
// black. A band of zero width gives its lower colour.
void SurfaceValueToColor(double v, const double levels[5], bool threeLevels, bool outWhite, double* r, double* g,
                         double* b);
// The 41 colours of the surface legend, left to right.
Rgb SurfaceLegendColor(int segment, bool threeLevels);

enum class MouseMode { None = 0, Zoom = 10, Rotate = 30 };

class SurfaceView {
 public:
  explicit SurfaceView(CPictorDoc& doc) : doc_(doc) {}

  void OnSize(int width, int height);
  // First display: axis ranges from the document (or from its data the first
  // time), colour levels, then fitting.
  void OnInitialUpdate();
  void OnFitAll();
  void OnZoom() { mouseMode_ = MouseMode::Zoom; }
  void OnRotate() { mouseMode_ = MouseMode::Rotate; }
  void OnWire();
  void OnColor();
  void OnLButtonDown(int x, int y);
  // `leftOnly`: the left button is down and no other button or key.
  void OnMouseMove(int x, int y, bool leftOnly);
  void OnLButtonUp();
  void OnMouseWheel(int delta);
  // Scrolling: how far the visible part lies right of and below the place
  // where fitting puts it, in pixels. Fitting sets it back to 0.
  void SetScrollOffset(int dx, int dy) { scrollX_ = dx, scrollY_ = dy; }
  int scrollX() const { return scrollX_; }
  int scrollY() const { return scrollY_; }
  DrawConditionsDialog Conditions() const;
  void ApplyConditions(const DrawConditionsDialog& d);

  // The full picture of the client area (or of a page while printing).
  // Labels, title and legend texts go to `overlay` (shapes already painted).
  RgbaImage Render(bool printing, double pixelsPerInch, Overlay& overlay, std::string& error);
  // The printed picture: the client's aspect fitted into the page; `offsetY`
  // is where it goes on the page. The screen fit comes back afterwards.
  RgbaImage RenderPage(int pageWidth, int pageHeight, double pixelsPerInch, Overlay& overlay, int* offsetY,
                       std::string& error);

  bool wireOn() const { return wire_; }
  bool colorOn() const { return color_; }
  bool dragging() const { return dragging_; }
  MouseMode mouseMode() const { return mouseMode_; }
  const CGamen& transform() const { return gamen_; }
  const Quat& rotation() const { return current_; }
  const double* levels() const { return levels_; }
  double heightDivisor() const { return heightDivisor_; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  using Axis = AxisTicks;
  void Fit(int width, int height);
  void TakeAxesFromDocument();
  void ComputeLevels();
  void GlPoint(double x, double y, double v, double out[3]) const;
  // Places a cell point inside the rectangle of the mesh's corners; false
  // when it lies outside.
  bool CellPoint(CPointD p, double v, double out[3]) const;
  void DrawScene(const GlApi& gl, const Mat4& modelview, const Mat4& projection, const int viewport[4],
                 bool printing, double ppmmY, Overlay& overlay);
  void DrawWireBox(const GlApi& gl) const;
  // One picture under a perspective whose vertical half-angle has the tangent `halfView`.
  RgbaImage RenderWithView(bool printing, double pixelsPerInch, double halfView, Overlay& overlay, std::string& error);
  void Box(double& xa, double& xb, double& za, double& zb, double& yb, double& yt) const;
  Mat4 ModelView() const;

  CPictorDoc& doc_;
  int width_ = 1, height_ = 1;
  MouseMode mouseMode_ = MouseMode::None;
  CGamen gamen_;
  bool wire_ = true, color_ = true;
  double eye_[3] = {-3.0, 3.0, 3.0};
  double target_[3] = {0, 0, 0};
  int startX_ = 0, startY_ = 0;
  Quat base_ = {1, 0, 0, 0}, current_ = {1, 0, 0, 0};
  Mat4 rotationMatrix_ = Identity();
  double levels_[5] = {0, 0, 0, 0, 0};
  double heightDivisor_ = 1, halfRange_ = 0;
  double zoomX_ = 1, zoomHeight_ = 1, zoomDepth_ = 1;
  Axis axis_[3];  // X, Y, Z
  bool dragging_ = false;
  int scrollX_ = 0, scrollY_ = 0;
  double lowestRow_ = 0, highestRow_ = 0;
};

}  // namespace brel::viewer
