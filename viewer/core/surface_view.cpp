/*
 * Draws the document's mesh with GL into an offscreen image as a 3-D surface, with polylines, an
 * axis box with ticks, and an overlay of labels, title and colour legend. OnInitialUpdate derives
 * axes and colour levels, OnFitAll resets rotation, scroll and zoom, and the mouse handlers change
 * a rotation quaternion and three zoom factors, committing them when the button is released.
 * Render calls RenderWithView, which draws through DrawScene, or DrawWireBox while dragging;
 * DrawScene records the screen rows of the box that RenderWithView then uses to place the title
 * and legend. RenderPage borrows the page size for a print and restores the window's.
 */
#include "viewer/core/surface_view.h"

#include "platform/numbers.h"
#include "viewer/core/gl_api.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace brel::viewer {

namespace {

constexpr double kPerInch = 0.03937007874015748;  // 1/25.4
constexpr double kLabelMm = 2.5, kNameMm = 4.0, kTitleMm = 4.0;

// Fraction of v across [lo, hi], clamped to [0, 1]; 0 for a band of no width.
double Fraction(double v, double lo, double hi) {
  // The negated test also catches a NaN width.
  if (!(hi - lo != 0.0)) return 0.0;
  return std::clamp((v - lo) / (hi - lo), 0.0, 1.0);
}

std::string Label(double v) { return Format("%1.1lf", v); }

}  // namespace

Quat QuatMultiply(const Quat& a, const Quat& b) {
  // Hamilton product with the scalar first: the result rotates by b, then by a.
  return {a[0] * b[0] - a[1] * b[1] - a[2] * b[2] - a[3] * b[3], a[0] * b[1] + a[1] * b[0] + a[2] * b[3] - a[3] * b[2],
          a[0] * b[2] - a[1] * b[3] + a[2] * b[0] + a[3] * b[1], a[0] * b[3] + a[1] * b[2] - a[2] * b[1] + a[3] * b[0]};
}

// Rotation matrix of a unit quaternion (w, x, y, z), column-major like Mat4.
Mat4 QuatToMatrix(const Quat& q) {
  const double w = q[0], x = q[1], y = q[2], z = q[3];
  Mat4 m{};
  m[0] = 1 - 2 * y * y - 2 * z * z, m[1] = 2 * x * y + 2 * w * z, m[2] = 2 * x * z - 2 * w * y;
  m[4] = 2 * x * y - 2 * w * z, m[5] = 1 - 2 * z * z - 2 * x * x, m[6] = 2 * y * z + 2 * w * x;
  m[8] = 2 * x * z + 2 * w * y, m[9] = 2 * y * z - 2 * w * x, m[10] = 1 - 2 * x * x - 2 * y * y;
  m[15] = 1;
  return m;
}

void SurfaceValueToColor(double v, const double L[5], bool threeLevels, bool outWhite, double* r, double* g,
                         double* b) {
  // Three levels span L[0] to L[2], five span L[0] to L[4].
  const double top = threeLevels ? L[2] : L[4];
  constexpr double tol = 0.0001;
  // Values outside the range get white or black, chosen by outWhite; tol lets a value a hair below
  // a level count in the band above it.
  if (v < L[0] || v > top) {
    *r = *g = *b = outWhite ? 1.0 : 0.0;
  } else if (threeLevels) {
    // Three levels run green gaining red to L[1], then red 0.7 losing green; five run blue, cyan,
    // green, yellow, red. Example with L = {0, 25, 50, 75, 100}, v = 60: above 50, below 75, so r
    // = Fraction(60, 50, 75) = 0.4, g = 1, b = 0.
    if (v > L[1] - tol)
      *r = 0.7, *g = 1 - Fraction(v, L[1], L[2]), *b = 0;
    else
      *r = Fraction(v, L[0], L[1]) * 0.7, *g = 1, *b = 0;
  } else if (v > L[3] - tol) {
    *r = 1, *g = 1 - Fraction(v, L[3], L[4]), *b = 0;
  } else if (v > L[2] - tol) {
    *r = Fraction(v, L[2], L[3]), *g = 1, *b = 0;
  } else if (v > L[1] - tol) {
    *r = 0, *g = 1, *b = 1 - Fraction(v, L[1], L[2]);
  } else {
    *r = 0, *g = Fraction(v, L[0], L[1]), *b = 1;
  }
}

Rgb SurfaceLegendColor(int i, bool threeLevels) {
  // i runs from 0 to 40, one per legend segment. Five levels step through S in four bands of ten,
  // rising or falling, in the order of SurfaceValueToColor's bands; three levels index R for i up
  // to 20 and G at i - 21 above.
  static constexpr std::uint8_t S[11] = {0, 25, 51, 76, 102, 127, 153, 178, 204, 230, 255};
  static constexpr std::uint8_t R[21] = {0,  9,  18, 27, 36, 45,  54,  63,  72,  81, 90,
                                         98, 107, 116, 125, 134, 143, 152, 161, 170, 179};
  static constexpr std::uint8_t G[20] = {242, 230, 217, 204, 191, 179, 166, 153, 140, 128,
                                         115, 102, 89,  77,  64,  51,  38,  26,  13,  0};
  if (threeLevels) return i <= 20 ? Rgb{R[i], 255, 0} : Rgb{179, G[i - 21], 0};
  if (i <= 10) return {0, S[i], 255};
  if (i <= 20) return {0, 255, S[20 - i]};
  if (i <= 30) return {S[i - 20], 255, 0};
  return {255, S[40 - i], 0};
}

void SurfaceView::OnSize(int width, int height) {
  // A zero size, as of a minimised window, is ignored so later divisions by width_ and height_
  // stay finite.
  if (width > 0 && height > 0) width_ = width, height_ = height;
}

void SurfaceView::TakeAxesFromDocument() {
  for (int k = 0; k < 3; ++k) {
    Axis& a = axis_[k];
    // The document keeps X, Y and Z as consecutive triples of min, max and pitch.
    a.min = doc_.surfaceAxes[3 * k];
    a.max = doc_.surfaceAxes[3 * k + 1];
    a.pitch = doc_.surfaceAxes[3 * k + 2];
    a.Scale(0);
  }
}

void SurfaceView::ComputeLevels() {
  // Example: Z from 10 to 50 gives five levels 10, 20, 30, 40, 50, or three as 10, 30, 50 with the
  // top repeated, and halfRange_ = 20.
  const double zmin = axis_[2].min, delta = axis_[2].max - axis_[2].min;
  halfRange_ = delta * 0.5;
  static constexpr double kFive[5] = {0, 0.25, 0.5, 0.75, 1};
  static constexpr double kThree[5] = {0, 0.5, 1, 1, 1};
  const double* f = doc_.colorScheme != 0 ? kThree : kFive;
  for (int k = 0; k < 5; ++k) levels_[k] = zmin + f[k] * delta;
}

void SurfaceView::OnInitialUpdate() {
  // Conditions already set are kept; otherwise the axes come from the document's corners and value
  // range, and the scaled result is written back.
  if (doc_.surfaceConditionsSet == 1) {
    TakeAxesFromDocument();
  } else {
    const double mins[3] = {doc_.lowerCorner.x, doc_.lowerCorner.y, doc_.valueMinimum};
    const double maxs[3] = {doc_.upperCorner.x, doc_.upperCorner.y, doc_.valueMaximum};
    for (int k = 0; k < 3; ++k) {
      Axis& a = axis_[k];
      a.min = mins[k], a.max = maxs[k];
      a.Scale(1);
      doc_.surfaceAxes[3 * k] = a.min;
      doc_.surfaceAxes[3 * k + 1] = a.max;
      doc_.surfaceAxes[3 * k + 2] = a.pitch;
    }
    const int counts[2] = {doc_.mesh.GetCountX(), doc_.mesh.GetCountY()};
    // More than 20 points on an axis thins the wires: 101 points draw every 5th line.
    for (int k = 0; k < 2; ++k)
      if (counts[k] > 20) doc_.wireSpacing[k] = counts[k] / 20;
  }
  ComputeLevels();
  // Conditions derived for the first display are viewing, not a change.
  doc_.surfaceConditionsSet = 1;
  gamen_.SetAngle(0);
  OnFitAll();
}

void SurfaceView::Fit(int width, int height) {
  // A fit needs at least two mesh points; the product is taken in 64 bits.
  if (static_cast<long long>(doc_.mesh.GetCountX()) * doc_.mesh.GetCountY() >= 2)
    gamen_.FitScaleXY({axis_[0].max, axis_[1].max}, {axis_[0].min, axis_[1].min}, {0, 0},
                      {static_cast<double>(width), static_cast<double>(height)}, 0);
  else
    gamen_.SetScale(1.0);
}

// Restores the default view: fit, centre, no scroll, no rotation, zoom 1.
void SurfaceView::OnFitAll() {
  Fit(width_, height_);
  gamen_.CenterOnAxes(static_cast<long long>(doc_.mesh.GetCountX()) * doc_.mesh.GetCountY() >= 2, axis_[0].min,
                      axis_[0].max, axis_[1].min, axis_[1].max);
  scrollX_ = scrollY_ = 0;
  // The identity rotation; base_ is what the next drag starts from.
  base_ = current_ = {1, 0, 0, 0};
  rotationMatrix_ = QuatToMatrix(current_);
  startX_ = startY_ = 0;
  // A flat table has no value range; its surface lies in the middle plane.
  heightDivisor_ = (axis_[2].max - axis_[2].min) * 2;
  // Example: Z from 10 to 50 gives 80, so GlPoint maps values to -0.25 through 0.25; a zero or
  // non-finite divisor falls back to 1.
  if (!(heightDivisor_ != 0.0) || !std::isfinite(heightDivisor_)) heightDivisor_ = 1.0;
  gamen_.SetScaleX(1), gamen_.SetScaleY(1), gamen_.SetScaleZ(1);
  zoomX_ = zoomHeight_ = zoomDepth_ = 1.0;
}

void SurfaceView::OnWire() {
  // Wires can be turned off only while colour is on, so the surface never vanishes.
  if (color_) wire_ = !wire_;
}

void SurfaceView::OnColor() {
  color_ = !color_;
  if (!color_ && !wire_) wire_ = true;
}

void SurfaceView::OnLButtonDown(int x, int y) {
  // Without a mouse mode a press starts no drag, so the wire box is not shown.
  if (mouseMode_ == MouseMode::None) return;
  startX_ = x, startY_ = y;
  dragging_ = true;
}

void SurfaceView::OnMouseMove(int x, int y, bool leftOnly) {
  if (!leftOnly || mouseMode_ == MouseMode::None) return;
  // Drag distance as a fraction of the window.
  const double dx = static_cast<double>(x - startX_) / width_, dy = static_cast<double>(y - startY_) / height_;
  if (mouseMode_ == MouseMode::Rotate) {
    const double r = std::sqrt(dx * dx + dy * dy);
    if (r == 0.0) return;
    // A drag of length r rotates by 2 * pi * r about the axis (dy, dx, 0): a quarter of the window
    // width turns the surface 90 degrees.
    const double s = std::sin(brel::kPi * r) / r;
    // Composed onto base_, so rotations add up across drags.
    current_ = QuatMultiply({std::cos(brel::kPi * r), dy * s, dx * s, 0}, base_);
    rotationMatrix_ = QuatToMatrix(current_);
  } else {
    // Measured from the committed scales and shown at once through the zoom fields ModelView
    // reads, but stored only on button up; sideways drags change width and depth, upward drags
    // raise the height, none below 0.
    zoomX_ = std::max(gamen_.GetScaleX() + dx * 1.5, 0.0);
    zoomHeight_ = std::max(gamen_.GetScaleY() - dy * 1.5, 0.0);
    zoomDepth_ = std::max(gamen_.GetScaleZ() + dx * 1.5, 0.0);
  }
}

void SurfaceView::OnLButtonUp() {
  // Commits the drag so the next one starts from here.
  if (mouseMode_ == MouseMode::Rotate) base_ = current_;
  if (mouseMode_ == MouseMode::Zoom) {
    gamen_.SetScaleX(zoomX_);
    gamen_.SetScaleY(zoomHeight_);
    gamen_.SetScaleZ(zoomDepth_);
  }
  dragging_ = false;
}

void SurfaceView::OnMouseWheel(int delta) {
  // Only the low 16 bits carry the signed wheel amount; a positive amount shrinks by 10 per cent,
  // any other enlarges by 10 per cent, committed at once.
  const double f = static_cast<std::int16_t>(delta) > 0 ? 0.9 : 1.1;
  zoomX_ = gamen_.GetScaleX() * f;
  zoomHeight_ = gamen_.GetScaleY() * f;
  zoomDepth_ = gamen_.GetScaleZ() * f;
  gamen_.SetScaleX(zoomX_);
  gamen_.SetScaleY(zoomHeight_);
  gamen_.SetScaleZ(zoomDepth_);
}

DrawConditionsDialog SurfaceView::Conditions() const {
  DrawConditionsDialog d;
  d.title = ToUtf8Lossy(doc_.surfaceTitle);
  // The dialog lists zooms as X, depth, height, so its index 1 is the scale on Z and index 2 the
  // one on Y.
  const double zooms[3] = {gamen_.GetScaleX(), gamen_.GetScaleZ(), gamen_.GetScaleY()};
  for (int k = 0; k < 3; ++k) {
    d.axisShown[k] = doc_.surfaceAxisShown[k];
    d.min[k] = doc_.surfaceAxes[3 * k];
    d.max[k] = doc_.surfaceAxes[3 * k + 1];
    d.pitch[k] = doc_.surfaceAxes[3 * k + 2];
    d.zoom[k] = zooms[k];
  }
  d.wireSpacing[0] = doc_.wireSpacing[0];
  d.wireSpacing[1] = doc_.wireSpacing[1];
  return d;
}

void SurfaceView::ApplyConditions(const DrawConditionsDialog& d) {
  doc_.surfaceTitle = ToCp932Lossy(d.title);
  for (int k = 0; k < 3; ++k) {
    doc_.surfaceAxisShown[k] = d.axisShown[k];
    doc_.surfaceAxes[3 * k] = d.min[k];
    doc_.surfaceAxes[3 * k + 1] = d.max[k];
    doc_.surfaceAxes[3 * k + 2] = d.pitch[k];
  }
  doc_.wireSpacing[0] = d.wireSpacing[0];
  doc_.wireSpacing[1] = d.wireSpacing[1];
  // Unlike the conditions derived for the first display, a dialog change marks the document
  // modified.
  doc_.modified = true;
  zoomX_ = d.zoom[0], zoomDepth_ = d.zoom[1], zoomHeight_ = d.zoom[2];
  gamen_.SetScaleX(zoomX_);
  gamen_.SetScaleZ(zoomDepth_);
  gamen_.SetScaleY(zoomHeight_);
  // Axes and levels are refreshed from what was just stored.
  TakeAxesFromDocument();
  ComputeLevels();
}

// World X goes to GL x and world Y to GL z, both as device pixels from the centre times the unit
// factor; the value goes to GL y, centred by halfRange_ and scaled by heightDivisor_.
void SurfaceView::GlPoint(double x, double y, double v, double out[3]) const {
  int px, py, cx, cy;
  gamen_.WorldToDevice(x, y, &px, &py);
  gamen_.GetCenter(&cx, &cy);
  const double u = gamen_.GetUnitFactor();
  out[0] = u * (px - cx);
  out[1] = (v - axis_[2].min - halfRange_) / heightDivisor_;
  out[2] = u * (py - cy);
}

// Measures a mesh point from the mesh's first corner toward its second, so either axis may run
// downward; a point outside the rectangle returns false and the cells using it are skipped.
bool SurfaceView::CellPoint(CPointD p, double v, double out[3]) const {
  const CPointD a = doc_.mesh.GetMin(), b = doc_.mesh.GetMax();
  const double width = std::fabs(b.x - a.x), height = std::fabs(b.y - a.y);
  const double u = a.x < b.x ? p.x - a.x : a.x - p.x;
  const double w = a.y < b.y ? p.y - a.y : a.y - p.y;
  if (u < 0 || u > width || w < 0 || w > height) return false;
  GlPoint(std::min(a.x, b.x) + u, std::min(a.y, b.y) + w, v, out);
  return true;
}

// The axis box in GL units; the value 0 passed to GlPoint does not affect x or z. With Z from 10
// to 50, yb = -0.25 and yt = 0.25.
void SurfaceView::Box(double& xa, double& xb, double& za, double& zb, double& yb, double& yt) const {
  double lo[3], hi[3];
  GlPoint(axis_[0].min, axis_[1].min, 0, lo);
  GlPoint(axis_[0].max, axis_[1].max, 0, hi);
  xa = lo[0], za = lo[2], xb = hi[0], zb = hi[2];
  yb = -halfRange_ / heightDivisor_;
  yt = (axis_[2].max - axis_[2].min - halfRange_) / heightDivisor_;
}

// The rotation turns the scene about the target: LookAt puts the target d in front of the eye, the
// shift by d brings it to the origin, the rotation acts, and the shift by -d returns it. Scaling
// acts first, on model coordinates.
Mat4 SurfaceView::ModelView() const {
  const double d = std::sqrt((eye_[0] - target_[0]) * (eye_[0] - target_[0]) +
                             (eye_[1] - target_[1]) * (eye_[1] - target_[1]) +
                             (eye_[2] - target_[2]) * (eye_[2] - target_[2]));
  Mat4 m = Multiply(Translation(0, 0, -d), rotationMatrix_);
  m = Multiply(m, Translation(0, 0, d));
  m = Multiply(m, LookAt(eye_[0], eye_[1], eye_[2], target_[0], target_[1], target_[2], 0, 1, 0));
  return Multiply(m, Scaling(zoomX_, zoomHeight_, zoomDepth_));
}

namespace {

void Segment(const GlApi& gl, const double a[3], const double b[3]) {
  // Each segment gets its own Begin and End, so callers may change width or colour between
  // segments.
  gl.Begin(GL_LINES);
  gl.Vertex3d(a[0], a[1], a[2]);
  gl.Vertex3d(b[0], b[1], b[2]);
  gl.End();
}

void Face(const GlApi& gl, std::initializer_list<std::array<double, 3>> corners) {
  // Drawn as an outline, since every caller sets the polygon mode to GL_LINE first.
  gl.Begin(GL_POLYGON);
  for (const auto& c : corners) gl.Vertex3d(c[0], c[1], c[2]);
  gl.End();
}

}  // namespace

void SurfaceView::DrawScene(const GlApi& gl, const Mat4& modelview, const Mat4& projection, const int viewport[4],
                            bool printing, double ppmmY, Overlay& overlay) {
  const float lineWidth = printing ? 1.5f : 1.0f;
  gl.ShadeModel(GL_SMOOTH);
  gl.Enable(GL_DEPTH_TEST);
  gl.ClearColor(1, 1, 1, 1);
  gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // Fills are pushed back in depth so wires and lines on the same surface stay visible.
  gl.Enable(GL_POLYGON_OFFSET_FILL);
  gl.PolygonOffset(1.0f, 1.0f);
  gl.LineWidth(lineWidth);

  const CMeshData& mesh = doc_.mesh;
  const int nx = mesh.GetCountX(), ny = mesh.GetCountY();
  const bool three = doc_.colorScheme != 0;
  // Every n-th wire line, n at least 1.
  const int spaceX = std::max(doc_.wireSpacing[0], 1), spaceY = std::max(doc_.wireSpacing[1], 1);
  // Cells need at least two points on each axis.
  if (mesh.HasCells() && nx > 1 && ny > 1) {
    // Every mesh point once: its place in the scene, whether it lies inside
    // the mesh's rectangle, and its colour.
    struct Corner {
      double p[3], rgb[3];
      bool inside;
    };
    // Indexed i * ny + j, the same order as the mesh.
    std::vector<Corner> corners(static_cast<std::size_t>(nx) * ny);
    for (int i = 0; i < nx; ++i)
      for (int j = 0; j < ny; ++j) {
        Corner& c = corners[static_cast<std::size_t>(i) * ny + j];
        c.inside = CellPoint(mesh.GetPoint(i, j), mesh.GetValue(i, j), c.p);
        SurfaceValueToColor(mesh.GetValue(i, j), levels_, three, false, &c.rgb[0], &c.rgb[1], &c.rgb[2]);
      }
    gl.FrontFace(GL_CW);
    // Corners in the order (i, j), (i+1, j), (i+1, j+1), (i, j+1); a cell is drawn only when all
    // four lie inside.
    auto cell = [&](int i, int j, const Corner* c[4]) {
      c[0] = &corners[static_cast<std::size_t>(i) * ny + j];
      c[1] = &corners[static_cast<std::size_t>(i + 1) * ny + j];
      c[2] = &corners[static_cast<std::size_t>(i + 1) * ny + j + 1];
      c[3] = &corners[static_cast<std::size_t>(i) * ny + j + 1];
      return c[0]->inside && c[1]->inside && c[2]->inside && c[3]->inside;
    };
    // Fills first, then the wires over them (the fills sit back by the polygon
    // offset, so the order changes nothing on the picture but saves a state
    // change per cell).
    if (color_) {
      // Each cell as the fan of two triangles from its first corner, the way
      // a four-cornered polygon is filled, in one batch.
      gl.PolygonMode(GL_FRONT_AND_BACK, GL_FILL);
      gl.Begin(GL_TRIANGLES);
      for (int i = 0; i + 1 < nx; ++i)
        for (int j = 0; j + 1 < ny; ++j) {
          const Corner* c[4];
          if (!cell(i, j, c)) continue;
          // Triangles 0-1-2 and 0-2-3, each vertex with its own colour for smooth shading.
          for (int k : {0, 1, 2, 0, 2, 3}) {
            gl.Color3d(c[k]->rgb[0], c[k]->rgb[1], c[k]->rgb[2]);
            gl.Vertex3d(c[k]->p[0], c[k]->p[1], c[k]->p[2]);
          }
        }
      gl.End();
    }
    if (wire_) {
      gl.PolygonMode(GL_FRONT_AND_BACK, GL_LINE);
      gl.Color3d(0, 0, 0);
      gl.Begin(GL_LINES);
      auto edge = [&](const Corner* a, const Corner* b) {
        gl.Vertex3d(a->p[0], a->p[1], a->p[2]);
        gl.Vertex3d(b->p[0], b->p[1], b->p[2]);
      };
      for (int i = 0; i + 1 < nx; ++i)
        for (int j = 0; j + 1 < ny; ++j) {
          const Corner* c[4];
          if (!cell(i, j, c)) continue;
          // Edges at fixed j are drawn on every spaceY-th row, and the last cell also draws its
          // far edge so the border closes. Example: ny = 10, spaceY = 3 draws j = 0, 3, 6 and the
          // edge at j = 9.
          if (j % spaceY == 0) edge(c[0], c[1]);
          if (j + 2 == ny) edge(c[2], c[3]);
          // The same rule at fixed i with spaceX.
          if (i % spaceX == 0) edge(c[3], c[0]);
          if (i + 2 == nx) edge(c[1], c[2]);
        }
      gl.End();
    }
  }

  const CLineData& lines = doc_.lineData;
  constexpr double k255 = 0.00392156862745098;
  for (int n = 0; n < lines.Usable(); ++n) {
    // Style 1 polylines are also filled with their second colour.
    if (lines.GetStyle(n) != 1) continue;
    int r, g, b;
    lines.GetColor2(n, r, g, b);
    gl.PolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    gl.Color3d(r * k255, g * k255, b * k255);
    gl.Begin(GL_POLYGON);
    for (int p = 0; p < lines.GetPointCount(n); ++p) {
      double v[3];
      GlPoint(lines.GetPoint(n, p).x, lines.GetPoint(n, p).y, lines.GetValue(n, p), v);
      gl.Vertex3d(v[0], v[1], v[2]);
    }
    gl.End();
  }
  gl.PolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  for (int n = 0; n < lines.Usable(); ++n) {
    int r, g, b;
    lines.GetColor(n, r, g, b);
    gl.Color3d(r / 255.0, g / 255.0, b / 255.0);
    // Each polyline's own width, widened by half when printing.
    gl.LineWidth(static_cast<float>(lines.GetWidth(n) * (printing ? 1.5 : 1.0)));
    for (int p = 0; p + 1 < lines.GetPointCount(n); ++p) {
      double a[3], b2[3];
      GlPoint(lines.GetPoint(n, p).x, lines.GetPoint(n, p).y, lines.GetValue(n, p), a);
      GlPoint(lines.GetPoint(n, p + 1).x, lines.GetPoint(n, p + 1).y, lines.GetValue(n, p + 1), b2);
      Segment(gl, a, b2);
    }
  }

  // The shared line width comes back after the polylines.
  gl.LineWidth(lineWidth);
  double xa, xb, za, zb, yb, yt;
  Box(xa, xb, za, zb, yb, yt);
  gl.PolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  gl.Color3d(0, 0, 0);

  const double u = gamen_.GetUnitFactor();
  // Text sizes in GL units: 2.5 mm labels and 4 mm names at the render's pixels per mm.
  const double C = u * ppmmY * kLabelMm, N = u * ppmmY * kNameMm;
  auto text = [&](double x, double y, double z, const std::string& s, double mm) {
    double wx, wy;
    // Points that do not project are skipped; y is flipped to count from the top like the overlay.
    if (!Project(x, y, z, modelview, projection, viewport, &wx, &wy)) return;
    overlay.texts.push_back({wx, height_ - wy, true, mm * ppmmY, s});
  };
  const Axis &X = axis_[0], &Y = axis_[1], &Z = axis_[2];
  double start[3];
  // The first tick of each axis in GL units.
  GlPoint(X.start, Y.start, Z.start, start);
  if (doc_.surfaceAxisShown[0] == 1) {
    // Tick spacing in GL units, from the axis pitch through the device scale.
    const double pitch = u * gamen_.GetScale() * X.pitch;
    std::size_t last = 0;
    for (int k = 0; k < X.count; ++k) {
      const double x = start[0] + k * pitch;
      const double a[3] = {x, yb, za}, b[3] = {x, yb, za + C};
      Segment(gl, a, b);
      const std::string s = Label(k * X.pitch + X.start);
      text(x, yb, za + 2 * C, s, kLabelMm);
      last = s.size();
    }
    // The name sits beyond the labels, pushed out by the length of the last label.
    text((xa + xb) / 2, yb, za + (last + 4) * C, "X", kNameMm);
  }
  if (doc_.surfaceAxisShown[1] == 1) {
    const double pitch = u * gamen_.GetScale() * Y.pitch;
    std::size_t last = 0;
    for (int k = 0; k < Y.count; ++k) {
      // Y ticks step toward smaller GL z from the first tick.
      const double z = start[2] - k * pitch;
      const double a[3] = {xa, yb, z}, b[3] = {xa - C, yb, z};
      Segment(gl, a, b);
      const std::string s = Label(k * Y.pitch + Y.start);
      text(xa - (0.75 * s.size() + 2) * C, yb, z, s, kLabelMm);
      last = s.size();
    }
    text(xa - (last + 4) * C - 0.5 * N, yb, (za + zb) / 2, "Y", kNameMm);
  }
  if (doc_.surfaceAxisShown[0] == 1 || doc_.surfaceAxisShown[1] == 1) {
    // Floor and back wall outlines, drawn when either ground axis is shown.
    Face(gl, {{xa, yb, za}, {xa, yb, zb}, {xb, yb, zb}, {xb, yb, za}});
    Face(gl, {{xb, yt, zb}, {xb, yb, zb}, {xa, yb, zb}, {xa, yt, zb}});
  }
  if (doc_.surfaceAxisShown[2] == 1) {
    // Divided by heightDivisor_, the same scale GlPoint gives values.
    const double pitch = Z.pitch / heightDivisor_;
    std::size_t last = 0;
    for (int k = 0; k < Z.count; ++k) {
      const double y = start[1] + k * pitch;
      const double a[3] = {xb, y, za}, b[3] = {xb, y, za + C};
      Segment(gl, a, b);
      const std::string s = Label(k * Z.pitch + Z.start);
      text(xb, y, za + 2 * C, s, kLabelMm);
      last = s.size();
    }
    text(xb, (yt + yb) / 2, za + (last + 4) * C, "Z", kNameMm);
    // The right-hand wall.
    Face(gl, {{xb, yb, zb}, {xb, yt, zb}, {xb, yt, za}, {xb, yb, za}});
  }
  gl.Disable(GL_POLYGON_OFFSET_FILL);

  // Window rows, counted from the bottom, of the lowest and highest box corners; RenderWithView
  // hangs the legend below and the title above them. The sentinels stay when no corner projects.
  lowestRow_ = 99999999.9, highestRow_ = -99999999.9;
  for (double x : {xa, xb})
    for (double y : {yb, yt})
      for (double z : {za, zb}) {
        double wx, wy;
        if (!Project(x, y, z, modelview, projection, viewport, &wx, &wy)) continue;
        lowestRow_ = std::min(lowestRow_, wy);
        highestRow_ = std::max(highestRow_, wy);
      }
}

void SurfaceView::DrawWireBox(const GlApi& gl) const {
  // Shown while dragging: only the box, two floor diagonals and three short thick stubs from one
  // corner, with no overlay.
  gl.ClearColor(1, 1, 1, 1);
  gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  double xa, xb, za, zb, yb, yt;
  Box(xa, xb, za, zb, yb, yt);
  gl.PolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  gl.Color3d(0, 0, 0);
  Face(gl, {{xa, yb, za}, {xa, yb, zb}, {xb, yb, zb}, {xb, yb, za}});
  Face(gl, {{xa, yt, za}, {xa, yt, zb}, {xb, yt, zb}, {xb, yt, za}});
  Face(gl, {{xa, yb, za}, {xa, yt, za}, {xb, yt, za}, {xb, yb, za}});
  Face(gl, {{xa, yb, zb}, {xa, yt, zb}, {xb, yt, zb}, {xb, yb, zb}});
  Face(gl, {{xa, yb, za}, {xa, yt, za}, {xa, yt, zb}, {xa, yb, zb}});
  Face(gl, {{xb, yb, za}, {xb, yt, za}, {xb, yt, zb}, {xb, yb, zb}});
  gl.Begin(GL_LINES);
  gl.Vertex3d(xa, yb, za), gl.Vertex3d(xb, yb, zb);
  gl.Vertex3d(xb, yb, za), gl.Vertex3d(xa, yb, zb);
  gl.End();
  gl.LineWidth(2);
  const double o[3] = {xa, yb, zb};
  // Stubs 0.05 GL units along each axis from (xa, yb, zb).
  for (std::array<double, 3> e : {std::array<double, 3>{xa, yb, za + 0.05}, {xb + 0.05, yb, zb}, {xa, yt + 0.05, zb}}) {
    Segment(gl, o, e.data());
  }
  gl.LineWidth(1);
}

namespace {

// How far the picture's parts (approximate text extents included) reach from
// the image's middle, as fractions of the room there is, the margin kept.
double Overreach(const Overlay& overlay, int w, int h, double cx, double cy, double margin) {
  // Only rectangles and texts are measured, not lines. Example: width 800 and a 20-pixel margin
  // leave 380 pixels each side, so a text ending at x = 780 from a middle of 400 gives 1.
  double reach = 0;
  auto take = [&](double x, double y) {
    reach = std::max(reach, std::fabs(x - cx) / std::max(1.0, w / 2.0 - margin));
    reach = std::max(reach, std::fabs(y - cy) / std::max(1.0, h / 2.0 - margin));
  };
  for (const OverlayRect& r : overlay.rects) take(r.left, r.top), take(r.right, r.bottom);
  for (const OverlayText& t : overlay.texts) {
    const double top = t.baseline ? t.y - t.heightPx : t.y;
    // Text width is guessed as half the height per byte.
    take(t.x, top), take(t.x + 0.5 * t.heightPx * static_cast<double>(t.text.size()), top + t.heightPx);
  }
  return reach;
}

}  // namespace

RgbaImage SurfaceView::Render(bool printing, double pixelsPerInch, Overlay& overlay, std::string& error) {
  // The field of view is the vertical one of a window at least as wide as it
  // is high: a narrow window sees the whole width of the picture too.
  const double aspect = static_cast<double>(width_) / height_;
  // Tangent of half the 15-degree print or 20-degree screen field; a window narrower than high
  // divides it by its aspect, so aspect 0.5 doubles it.
  double halfView = std::tan((printing ? 15.0 : 20.0) * 0.5 * kDegree) / std::min(1.0, aspect);
  RgbaImage image = RenderWithView(printing, pixelsPerInch, halfView, overlay, error);
  // A page holds the whole picture with its title and legend: where they
  // reach past it, the view widens until they fit.
  for (int pass = 0; printing && pass < 3 && !image.pixels.empty(); ++pass) {
    const double ppmm = pixelsPerInch * kPerInch;
    const double reach = Overreach(overlay, width_, height_, width_ / 2.0, height_ / 2.0, 2 * ppmm);
    if (reach <= 1.0) break;
    // Widens by the overreach plus 2 per cent, at most three times.
    halfView *= reach * 1.02;
    // RenderWithView appends, so the overlay is emptied before each retry.
    overlay = Overlay{};
    image = RenderWithView(printing, pixelsPerInch, halfView, overlay, error);
  }
  return image;
}

RgbaImage SurfaceView::RenderWithView(bool printing, double pixelsPerInch, double halfView, Overlay& overlay,
                                        std::string& error) {
  const int w = width_, h = height_;
  const double ppmm = pixelsPerInch * kPerInch;
  // Field of view back in degrees from the half-view tangent; near plane 1, far plane 10.
  const Mat4 perspective = Perspective(2 * std::atan(halfView) / kDegree, static_cast<double>(w) / h, 1, 10);
  const int tx = printing ? 0 : scrollX_, ty = printing ? 0 : scrollY_;
  // Scroll is applied after the perspective, in normalised units: tx pixels move the picture by 2
  // * tx / w, a pan that leaves the view itself unchanged. Prints ignore scroll.
  const Mat4 projection = Multiply(Translation(-2.0 * tx / w, 2.0 * ty / h, 0), perspective);
  const Mat4 modelview = ModelView();
  // On screen the viewport reaches one pixel past each edge of the image.
  const int viewport[4] = {printing ? 0 : -1, printing ? 0 : -1, printing ? w : w + 2, printing ? h : h + 2};
  RgbaImage image = RenderOffscreen(
      w, h,
      [&](const GlApi& gl) {
        gl.Viewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        gl.MatrixMode(GL_PROJECTION);
        gl.LoadMatrixd(projection.data());
        gl.MatrixMode(GL_MODELVIEW);
        gl.LoadMatrixd(modelview.data());
        if (dragging_ && !printing)
          DrawWireBox(gl);
        else
          DrawScene(gl, modelview, projection, viewport, printing, ppmm, overlay);
      },
      error);
  // A failed render or a drag gets no title or legend.
  if (image.pixels.empty() || (dragging_ && !printing)) return image;

  const std::size_t n = doc_.surfaceTitle.size();
  // Centred by half of a width guessed as half the height per byte, and set 1.5 title heights
  // above the box's highest row, converted to count from the top.
  overlay.texts.push_back({w * 0.5 - tx - n * ppmm * kTitleMm * 0.25, (h - highestRow_) - kTitleMm * ppmm * 1.5, false,
                           kTitleMm * ppmm, ToUtf8Lossy(doc_.surfaceTitle)});
  if (color_ || printing) {
    const Axis& Z = axis_[2];
    const double labels[3] = {Z.start, (Z.start + Z.end) / 2, Z.end};
    // The legend hangs 8 mm below the box's lowest row, labelled at Z's start, middle and end.
    AddLegend(overlay, w / 2 - tx, static_cast<int>(h - lowestRow_ + 8 * ppmm), ppmm, SurfaceLegendColor,
              doc_.colorScheme != 0, labels);
    // Shapes are painted only along with the legend; texts stay in overlay for the caller.
    PaintShapes(image, overlay);
  }
  return image;
}

RgbaImage SurfaceView::RenderPage(int pageWidth, int pageHeight, double pixelsPerInch, Overlay& overlay, int* offsetY,
                                  std::string& error) {
  const PageFit page = FitToPage(width_, height_, pageWidth, pageHeight);
  *offsetY = page.offsetY;
  const int clientW = width_, clientH = height_;
  // The view borrows the page size and refits for the render, then takes back the window size and
  // its fit.
  width_ = page.width, height_ = page.height;
  Fit(width_, height_);
  RgbaImage image = Render(true, pixelsPerInch, overlay, error);
  width_ = clientW, height_ = clientH;
  Fit(width_, height_);
  return image;
}

}  // namespace brel::viewer
