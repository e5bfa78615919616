// Plane waves fitted to a run's field by least squares: each point's
// complex level z (η = Re(z·e^(-iωt)), in incident heights' halves) at s
// across a wall line (s < 0 before it) and `along` it.
#pragma once

#include <array>
#include <cmath>
#include <complex>
#include <cstddef>
#include <utility>
#include <vector>

namespace brel::solver::testing {

struct WallPoint {
  double s, along;
  std::complex<double> z;
};
// The N waves of `basis` (their e^(i·phase) at a point) that fit the points'
// parts by least squares, and what is left over.
template <std::size_t N, typename Basis>
std::pair<std::array<std::complex<double>, N>, double> FitWaves(const std::vector<WallPoint>& points, Basis basis) {
  std::complex<double> m[N][N + 1] = {};
  for (const WallPoint& p : points) {
    const auto f = basis(p);
    for (std::size_t a = 0; a < N; ++a) {
      for (std::size_t c = 0; c < N; ++c) m[a][c] += std::conj(f[a]) * f[c];
      m[a][N] += std::conj(f[a]) * p.z;
    }
  }
  for (std::size_t a = 0; a < N; ++a)
    for (std::size_t c = a + 1; c < N; ++c) {
      const std::complex<double> g = m[c][a] / m[a][a];
      for (std::size_t e = a; e <= N; ++e) m[c][e] -= g * m[a][e];
    }
  std::array<std::complex<double>, N> x{};
  for (std::size_t a = N; a-- > 0;) {
    std::complex<double> v = m[a][N];
    for (std::size_t c = a + 1; c < N; ++c) v -= m[a][c] * x[c];
    x[a] = v / m[a][a];
  }
  double residual = 0.0;
  for (const WallPoint& p : points) {
    const auto f = basis(p);
    std::complex<double> left = p.z;
    for (std::size_t a = 0; a < N; ++a) left -= x[a] * f[a];
    residual += std::norm(left);
  }
  return {x, residual};
}

// The water cells of the run's state `s` from one cell to `deepest` metres
// before the line through (x0, y0) whose normal into the wall is (nx, ny),
// within `halfWidth` along it either way, each with its complex level as
// `level(i, j)` gives it.
template <typename State, typename Level>
std::vector<WallPoint> PointsBeforeLine(const State& s, double x0, double y0, double nx, double ny, double deepest,
                                        double halfWidth, Level level) {
  std::vector<WallPoint> points;
  const double pitch = s.DX;
  for (int i = 1; i <= s.NX; ++i)
    for (int j = 1; j <= s.NY; ++j) {
      if (s.CELLMASK(i, j) != 0) continue;
      const double x = (i - 0.5) * pitch - x0, y = (j - 0.5) * pitch - y0;
      const double across = x * nx + y * ny, along = y * nx - x * ny;
      if (across > -pitch || across < -deepest || std::fabs(along) > halfWidth) continue;
      points.push_back({across, along, level(i, j)});
    }
  return points;
}

}  // namespace brel::solver::testing
