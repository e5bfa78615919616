// 4 x 4 matrices in OpenGL's column-major order, so the views can build their
// projection and model-view once, hand them to GL and project points with the
// very same numbers.
#pragma once

#include <array>

namespace brel::viewer {

using Mat4 = std::array<double, 16>;

Mat4 Identity();
// a * b: b acts first on a point.
Mat4 Multiply(const Mat4& a, const Mat4& b);
Mat4 Translation(double x, double y, double z);
Mat4 Scaling(double x, double y, double z);
// Symmetric perspective: vertical field of view in degrees, aspect w/h.
Mat4 Perspective(double fovyDegrees, double aspect, double zNear, double zFar);
// Camera at eye looking at target, with the up direction.
Mat4 LookAt(double ex, double ey, double ez, double tx, double ty, double tz, double ux, double uy, double uz);
// Orthographic box.
Mat4 Ortho(double left, double right, double bottom, double top, double zNear, double zFar);

// Window coordinates (x from the left, y from the bottom) of a point through
// model-view, projection and the viewport (x, y, width, height); false when the
// point lies in the plane of the eye.
bool Project(double x, double y, double z, const Mat4& modelview, const Mat4& projection, const int viewport[4],
             double* wx, double* wy);

}  // namespace brel::viewer
