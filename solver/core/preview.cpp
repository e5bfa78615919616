#include "solver/core/preview.h"

#include <algorithm>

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
  if (!box || !box->preview) return;
  if (!box->preview->MakeCurrent()) return;
  RgbaImage image = RenderPreview(s, *box->preview, scale);
  gl::Context::ReleaseCurrent();
  box->SetImage(image);
}

RgbaImage RenderPreview(const SolverState& s, gl::Context& context, float scale) {
  const gl::Functions& gl = context.gl();
  const int width = context.width(), height = context.height();
  const int nx = s.NX, ny = s.NY;

  gl.Viewport(0, 0, width, height);
  gl.MatrixMode(GL_PROJECTION);
  gl.LoadIdentity();
  gl::Perspective(gl, 40.0, static_cast<double>(width) / height, 1.0, 10.0);
  gl.MatrixMode(GL_MODELVIEW);
  gl.LoadIdentity();
  gl.Translatef(0.0f, 0.0f, -3.0f);
  gl.Rotatef(-30.0f, 1.0f, 0.0f, 0.0f);
  gl.ShadeModel(GL_SMOOTH);
  gl.Enable(GL_DEPTH_TEST);
  gl.ClearColor(1.0f, 1.0f, 1.0f, 1.0f);
  gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  // Pixels per cell, the same along both axes so the grid keeps its shape.
  const float cell = std::min(static_cast<float>(width) / nx, static_cast<float>(height) / ny);
  gl.PolygonMode(GL_FRONT, GL_FILL);
  gl.PolygonMode(GL_BACK, GL_LINE);
  gl.Enable(GL_POLYGON_OFFSET_FILL);
  gl.PolygonOffset(1.0f, 1.0f);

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
  auto corner = [&](int i, int j) {
    gl.Vertex3f((s.XCELL(i, j) / s.DX - halfNx) * cell / halfWidth,
                (s.YCELL(i, j) / s.DY - halfNy) * cell / halfHeight, value(i, j) * 0.25f);
  };
  gl.Begin(GL_QUADS);
  for (int i = 1; i < nx; ++i) {
    for (int j = 1; j < ny; ++j) {
      const int ci[4] = {i, i + 1, i + 1, i};
      const int cj[4] = {j, j, j + 1, j + 1};
      bool allLand = true;
      for (int k = 0; k < 4; ++k) allLand = allLand && s.CELLMASK(ci[k], cj[k]) == 1;
      if (allLand) gl.Color3f(kLand[0], kLand[1], kLand[2]);
      for (int k = 0; k < 4; ++k) {
        if (!allLand) {
          std::array<float, 3> rgb;
          PREVIEWCOLOR(value(ci[k], cj[k]), t, rgb);
          gl.Color3f(rgb[0], rgb[1], rgb[2]);
        }
        corner(ci[k], cj[k]);
      }
    }
  }
  gl.End();
  gl.Disable(GL_POLYGON_OFFSET_FILL);
  gl.Finish();
  return context.Image();
}

}  // namespace brel::solver
