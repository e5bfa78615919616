/*
 * Builds and combines 4 x 4 column-major matrices as fixed-function GL uses them: element (row r,
 * column c) sits at index c * 4 + r, and translations live in indices 12 to 14. Project runs a
 * point through the same matrices to find where GL draws it.
 */
#include "viewer/core/mat4.h"

#include <cmath>
#include <numbers>

namespace brel::viewer {

Mat4 Identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

Mat4 Multiply(const Mat4& a, const Mat4& b) {
  Mat4 m{};
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) {
      double s = 0;
      // Row r of a times column c of b.
      for (int k = 0; k < 4; ++k) s += a[k * 4 + r] * b[c * 4 + k];
      m[c * 4 + r] = s;
    }
  return m;
}

Mat4 Translation(double x, double y, double z) {
  Mat4 m = Identity();
  m[12] = x, m[13] = y, m[14] = z;
  return m;
}

Mat4 Scaling(double x, double y, double z) {
  Mat4 m = Identity();
  m[0] = x, m[5] = y, m[10] = z;
  return m;
}

Mat4 Perspective(double fovyDegrees, double aspect, double zNear, double zFar) {
  // Cotangent of half the vertical field: fovy * pi / 360 is half the angle in radians, so 90
  // degrees gives f = 1.
  const double f = 1.0 / std::tan(fovyDegrees * std::numbers::pi / 360.0);
  Mat4 m{};
  m[0] = f / aspect;
  m[5] = f;
  m[10] = (zFar + zNear) / (zNear - zFar);
  m[11] = -1;
  m[14] = 2 * zFar * zNear / (zNear - zFar);
  return m;
}

// Eye and target must differ and the view must not be parallel to up, or a length below is zero
// and the matrix turns non-finite.
Mat4 LookAt(double ex, double ey, double ez, double tx, double ty, double tz, double ux, double uy, double uz) {
  double f[3] = {tx - ex, ty - ey, tz - ez};
  const double fl = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
  for (double& v : f) v /= fl;
  // s = f x up, normalised; u = s x f
  double s[3] = {f[1] * uz - f[2] * uy, f[2] * ux - f[0] * uz, f[0] * uy - f[1] * ux};
  const double sl = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
  for (double& v : s) v /= sl;
  const double u[3] = {s[1] * f[2] - s[2] * f[1], s[2] * f[0] - s[0] * f[2], s[0] * f[1] - s[1] * f[0]};
  // Rows s, u and -f form the rotation, so s[k], u[k] and -f[k] go into column k.
  Mat4 m = Identity();
  for (int k = 0; k < 3; ++k) {
    m[k * 4 + 0] = s[k];
    m[k * 4 + 1] = u[k];
    m[k * 4 + 2] = -f[k];
  }
  // The eye is moved to the origin first, then the rotation acts.
  return Multiply(m, Translation(-ex, -ey, -ez));
}

Mat4 Ortho(double left, double right, double bottom, double top, double zNear, double zFar) {
  Mat4 m = Identity();
  m[0] = 2 / (right - left);
  m[5] = 2 / (top - bottom);
  m[10] = -2 / (zFar - zNear);
  m[12] = -(right + left) / (right - left);
  m[13] = -(top + bottom) / (top - bottom);
  m[14] = -(zFar + zNear) / (zFar - zNear);
  return m;
}

bool Project(double x, double y, double z, const Mat4& modelview, const Mat4& projection, const int viewport[4],
             double* wx, double* wy) {
  const Mat4 pm = Multiply(projection, modelview);
  double v[4];
  // Clip coordinates of (x, y, z, 1).
  for (int r = 0; r < 4; ++r) v[r] = pm[r] * x + pm[4 + r] * y + pm[8 + r] * z + pm[12 + r];
  if (v[3] == 0.0) return false;
  *wx = viewport[0] + viewport[2] * (v[0] / v[3] + 1) / 2;
  *wy = viewport[1] + viewport[3] * (v[1] / v[3] + 1) / 2;
  return true;
}

}  // namespace brel::viewer
