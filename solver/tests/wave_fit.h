// Plane waves fitted to a run's field by least squares: each point's
// complex level z (η = Re(z·e^(-iωt)), in incident heights' halves) at s
// across a wall line (s < 0 before it) and `along` it.
#pragma once

#include <array>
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

}  // namespace brel::solver::testing
