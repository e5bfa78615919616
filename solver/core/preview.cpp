#include "solver/core/preview.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "solver/core/progress.h"

namespace brel::solver {
namespace {

// A share of a band, clamped to 0..1; no share (0/0) counts as 0.
float Share(float part, float band) {
  const float f = part / band;
  if (!(f > 0.0f)) return 0.0f;
  return std::min(f, 1.0f);
}

constexpr float kLand[3] = {0.75f, 0.5f, 0.25f};

}  // namespace

void PREVIEWCOLOR(const float& value, const std::array<float, 5>& t, std::array<float, 3>& colour) {
  constexpr float eps = 0.0001f;
  const float v = value;
  if (v > t[3] - eps)
    colour = {1.0f, 1.0f - Share(v - t[3], t[4] - t[3]), 0.0f};
  else if (v > t[2] - eps)
    colour = {Share(v - t[2], t[3] - t[2]), 1.0f, 0.0f};
  else if (v > t[1] - eps)
    colour = {0.0f, 1.0f, 1.0f - Share(v - t[1], t[2] - t[1])};
  else
    colour = {0.0f, Share(v - t[0], t[1] - t[0]), 1.0f};
}

void INITPREVIEW(SolverState& s) {
  SolverBox* box = OpenBox(s.BOX);
  if (!box) return;
  const DialogControl& area = *SolverBoxTemplate().Find("preview");
  s.PREVIEWWIDTH = PictureClientWidth(area);
  s.PREVIEWHEIGHT = PictureClientHeight(area);
  std::string error;
  box->preview = gl::Context::Create(s.PREVIEWWIDTH, s.PREVIEWHEIGHT, error);
  if (!box->preview) ShowMessage("ピクセルフォーマットが指定できません.", "Error");
}

void DRAWPREVIEW(SolverState& s, const float& scale) {
  SolverBox* box = OpenBox(s.BOX);
  if (!box || !box->preview || !box->PictureVisible()) return;
  const auto now = std::chrono::steady_clock::now();
  if (box->lastPicture && now - *box->lastPicture < kPictureInterval) return;
  if (!box->preview->MakeCurrent()) return;
  RgbaImage image = RenderPreview(s, *box->preview, scale);
  gl::Context::ReleaseCurrent();
  box->SetImage(image);
  box->lastPicture = now;
}

namespace {

// The fixed view of the picture: the grid seen from a distance of 3 down a
// line tilted 30 degrees from straight above, 40 degrees of vertical field.
constexpr double kFieldOfView = 40.0, kNear = 1.0, kFar = 10.0;
constexpr float kDistance = 3.0f, kTiltDegrees = -30.0f;

// Window position (pixels) of a model point under that view, to tell faces
// the way the renderer will: a triangle that turns clockwise on the window is
// a back face.
class WindowProjection {
 public:
  WindowProjection(int width, int height)
      : halfWidth_(width / 2.0f),
        halfHeight_(height / 2.0f),
        focal_(static_cast<float>(1.0 / std::tan(kFieldOfView * std::numbers::pi / 360.0))),
        aspect_(static_cast<float>(width) / static_cast<float>(height)),
        cos_(std::cos(kTiltDegrees * std::numbers::pi_v<float> / 180.0f)),
        sin_(std::sin(kTiltDegrees * std::numbers::pi_v<float> / 180.0f)) {}

  // False when the point is not in front of the eye.
  bool Project(const std::array<float, 3>& p, std::array<float, 2>& window) const {
    const float ye = p[1] * cos_ - p[2] * sin_;
    const float depth = kDistance - (p[1] * sin_ + p[2] * cos_);
    if (!(depth > 0.0f)) return false;
    window = {(focal_ / aspect_ * p[0] / depth + 1.0f) * halfWidth_, (focal_ * ye / depth + 1.0f) * halfHeight_};
    return true;
  }

 private:
  float halfWidth_, halfHeight_, focal_, aspect_, cos_, sin_;
};

// A corner as the renderer takes it from the arrays: position, then colour.
struct Corner {
  float x, y, z, r, g, b;
};

void Draw(const gl::Functions& gl, GLenum mode, const std::vector<Corner>& corners) {
  if (corners.empty()) return;
  gl.VertexPointer(3, GL_FLOAT, sizeof(Corner), &corners[0].x);
  gl.ColorPointer(3, GL_FLOAT, sizeof(Corner), &corners[0].r);
  gl.DrawArrays(mode, 0, static_cast<GLsizei>(corners.size()));
}

// The grid lines 1..n the picture keeps at `cellPixels` pixels a cell: all of
// them while a cell is a pixel or more, else every k-th (and the last), so no
// more quadrilaterals go to the renderer than the picture has pixels.
std::vector<int> KeptLines(int n, float cellPixels) {
  const int stride = cellPixels >= 1.0f ? 1 : static_cast<int>(std::ceil(1.0f / cellPixels));
  std::vector<int> kept;
  for (int k = 1; k < n; k += stride) kept.push_back(k);
  kept.push_back(n);
  return kept;
}

// Twice the signed area of a window triangle; positive when it turns
// counter-clockwise (a front face).
float TurnArea(const std::array<float, 2>& a, const std::array<float, 2>& b, const std::array<float, 2>& c) {
  return (b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1]);
}

}  // namespace

RgbaImage RenderPreview(const SolverState& s, gl::Context& context, float scale) {
  const gl::Functions& gl = context.gl();
  const int width = context.width(), height = context.height();
  const int nx = s.NX, ny = s.NY;

  gl.Viewport(0, 0, width, height);
  gl.MatrixMode(GL_PROJECTION);
  gl.LoadIdentity();
  gl::Perspective(gl, kFieldOfView, static_cast<double>(width) / height, kNear, kFar);
  gl.MatrixMode(GL_MODELVIEW);
  gl.LoadIdentity();
  gl.Translatef(0.0f, 0.0f, -kDistance);
  gl.Rotatef(kTiltDegrees, 1.0f, 0.0f, 0.0f);
  gl.ShadeModel(GL_SMOOTH);
  gl.Enable(GL_DEPTH_TEST);
  gl.ClearColor(1.0f, 1.0f, 1.0f, 1.0f);
  gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  // The picture shows the grid as the plan does: cells i run down the plan's
  // rows from the top (the order of the solver input), cells j along a row to
  // the right; so j runs across the picture and i towards its front. Pixels per
  // cell, the same along both axes so the grid keeps its shape.
  const float cell = std::min(static_cast<float>(width) / ny, static_cast<float>(height) / nx);

  auto value = [&](int i, int j) { return s.HCOMB(i, j) / scale; };
  float vmax = -9999.9f, vmin = 9999.9f;
  for (int i = 1; i <= nx; ++i)
    for (int j = 1; j <= ny; ++j)
      if (s.CELLMASK(i, j) != 1) {
        vmax = std::max(vmax, value(i, j));
        vmin = std::min(vmin, value(i, j));
      }
  const float q = (vmax - vmin) * 0.25f;
  const std::array<float, 5> t = {vmin, vmin + q, vmin + 2 * q, vmin + 3 * q, vmin + 4 * q};

  const float halfNx = nx / 2.0f, halfNy = ny / 2.0f;
  const float halfWidth = width / 2.0f, halfHeight = height / 2.0f;
  auto position = [&](int i, int j) -> std::array<float, 3> {
    return {(s.YCELL(i, j) / s.DY - halfNy) * cell / halfWidth, (halfNx - s.XCELL(i, j) / s.DX) * cell / halfHeight,
            value(i, j) * 0.25f};
  };

  // Front faces filled, pushed back a little so that outlines win at equal
  // depth; back faces (where the surface folds over) as outlines. The
  // renderer would take a slow path for every polygon while back faces are
  // drawn as outlines, so the fills go first with back faces culled, and the
  // outlines follow as lines: of each clockwise-turning triangle of a
  // quadrilateral, its two sides on the quadrilateral's edge. A quadrilateral
  // brown when all four corners are land, else each corner in its colour on
  // the ramp.
  const WindowProjection projection(width, height);
  const std::vector<int> rows = KeptLines(nx, cell), columns = KeptLines(ny, cell);
  std::vector<Corner> fills, outlines;
  fills.reserve(4 * rows.size() * columns.size());
  for (std::size_t a = 0; a + 1 < rows.size(); ++a)
    for (std::size_t b = 0; b + 1 < columns.size(); ++b) {
      // Counter-clockwise on the picture, from the corner nearest its top left.
      const int ci[4] = {rows[a], rows[a + 1], rows[a + 1], rows[a]};
      const int cj[4] = {columns[b], columns[b], columns[b + 1], columns[b + 1]};
      bool allLand = true;
      for (int k = 0; k < 4; ++k) allLand = allLand && s.CELLMASK(ci[k], cj[k]) == 1;
      Corner c[4];
      std::array<std::array<float, 2>, 4> w;
      bool seen = true;
      for (int k = 0; k < 4; ++k) {
        const std::array<float, 3> p = position(ci[k], cj[k]);
        std::array<float, 3> rgb = {kLand[0], kLand[1], kLand[2]};
        if (!allLand) PREVIEWCOLOR(value(ci[k], cj[k]), t, rgb);
        c[k] = {p[0], p[1], p[2], rgb[0], rgb[1], rgb[2]};
        seen = projection.Project(p, w[k]) && seen;
        fills.push_back(c[k]);
      }
      if (!seen || TurnArea(w[0], w[1], w[2]) < 0.0f) outlines.insert(outlines.end(), {c[0], c[1], c[1], c[2]});
      if (!seen || TurnArea(w[0], w[2], w[3]) < 0.0f) outlines.insert(outlines.end(), {c[2], c[3], c[3], c[0]});
    }
  gl.EnableClientState(GL_VERTEX_ARRAY);
  gl.EnableClientState(GL_COLOR_ARRAY);
  gl.Enable(GL_CULL_FACE);
  gl.CullFace(GL_BACK);
  gl.Enable(GL_POLYGON_OFFSET_FILL);
  gl.PolygonOffset(1.0f, 1.0f);
  Draw(gl, GL_QUADS, fills);
  gl.Disable(GL_POLYGON_OFFSET_FILL);
  gl.Disable(GL_CULL_FACE);
  Draw(gl, GL_LINES, outlines);
  gl.DisableClientState(GL_COLOR_ARRAY);
  gl.DisableClientState(GL_VERTEX_ARRAY);
  gl.Finish();
  return context.Image();
}

}  // namespace brel::solver
