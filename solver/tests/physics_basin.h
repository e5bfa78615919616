// A basin for the physics tests: a .cal grid held in a solver state of its
// own, and one wave component run over it the way the run driver runs it.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "solver/core/oblique.h"
#include "solver/core/setup.h"
#include "solver/core/state.h"
#include "solver/core/timestep.h"

namespace brel::solver::testing {

struct WaveComponent {
  float period = 8.0f;     // s
  float height = 1.0f;     // m
  float direction = 0.0f;  // radians from +x
  int stepsPerPeriod = 40;
  int repetitions = 15;
};

class Basin {
 public:
  // rows along x (the first index, from the offshore side), columns along y.
  Basin(int rows, int columns, float dx, float dy) {
    s.NXA = rows + 10;
    s.NYA = columns + 10;
    float estimate = 0.0f;
    EXPECT_TRUE(ReserveWorkArrays(s, 1, estimate));
    s.CALROWS = rows;
    s.CALCOLUMNS = columns;
    s.CALSPACING1 = dx;
    s.CALSPACING2 = dy;
    s.CALGRID.Fill(0.0f);
    s.ZOFFSET.Fill(0.0f);
    s.EDGEH.Fill(0.0f);
    s.ESUM.Fill(0.0f);
    s.HCOMB.Fill(0.0f);
  }
  ~Basin() { ReleaseWorkArrays(s); }
  Basin(const Basin&) = delete;
  Basin& operator=(const Basin&) = delete;

  // The .cal value of node (i, j): a depth, -100·r for a reflecting boundary,
  // -9999 for land, 0 for a node left out.
  float& Node(int i, int j) { return s.CALGRID(i, j); }
  void Fill(float value) {
    for (int i = 1; i <= s.CALROWS; ++i)
      for (int j = 1; j <= s.CALCOLUMNS; ++j) Node(i, j) = value;
  }

  // Clears and sets up a component of this period and time step (direction,
  // height and repetitions as they are), its sides laid as for a component
  // that no pre-run left a sea; returns the set-up's error flag.
  int SetUp(float period, int stepsPerPeriod) {
    s.SIDES = SidesOf(s, s.DIRCOMP);
    return SetUpAfterPreRun(period, stepsPerPeriod);
  }
  // The same with the sides as the pre-run left them.
  int SetUpAfterPreRun(float period, int stepsPerPeriod) {
    s.TCOMP = period;
    s.NSTEPS = stepsPerPeriod;
    CLEARWORKARRAYS(s);
    std::int32_t errflag = 0;
    SETCOEFFICIENTS(s, s.ZOFFSET, errflag);
    return errflag;
  }

  // Clears, pre-runs an oblique component, sets up and runs it with
  // `component` (the irregular library's component run by default), as the
  // driver does. Returns the first non-zero error flag, or the stop flag.
  int Run(const WaveComponent& c, void (*component)(SolverState&) = RunIrregularComponent) {
    s.TCOMP = c.period;
    s.HCOMP = c.height;
    s.DIRCOMP = c.direction;
    s.NSTEPS = c.stepsPerPeriod;
    s.NREPEAT = c.repetitions;
    s.STOPFLAG = -1;
    s.ERRFLAG = 0;
    s.SIDES = SidesOf(s, s.DIRCOMP);
    if (s.SIDES.preRun) {
      CLEARWORKARRAYS(s);
      PRERUNCOMPONENT(s, s.ZOFFSET, s.ERRFLAG);
      if (s.ERRFLAG != 0) return s.ERRFLAG;
    }
    s.ERRFLAG = SetUpAfterPreRun(c.period, c.stepsPerPeriod);
    if (s.ERRFLAG != 0) return s.ERRFLAG;
    component(s);
    return s.STOPFLAG == 1 ? 1 : 0;
  }

  // The current component as the first period's only direction, weight 1.
  static void RunIrregularComponent(SolverState& state) {
    const float weight = 1.0f, periodWeight = 0.0f;
    const std::int32_t period = 1, direction = 1;
    RUNCOMPONENT(state, state.HCOMP, weight, period, periodWeight, direction);
  }

  // Local height over the incident height.
  float Ratio(int i, int j) const { return 2.0f * s.AMP(i, j) / s.HCOMP; }

  SolverState s;
};

// A wall line at `degrees` to the grid's y axis (its normal at that angle
// from +x) through the point (x0, y0) m, drawn as the staircase of the cells
// beyond it that touch the water on a face, coded `wall`; land beyond them,
// `depth` m of water before.
inline void DrawWallLine(Basin& b, double degrees, float wall, float depth, double x0, double y0) {
  const double t = degrees * M_PI / 180.0, nx = std::cos(t), ny = std::sin(t), dx = b.s.CALSPACING1, dy = b.s.CALSPACING2;
  const int rows = b.s.CALROWS, columns = b.s.CALCOLUMNS;
  const auto beyond = [&](int i, int j) { return ((i - 0.5) * dx - x0) * nx + ((j - 0.5) * dy - y0) * ny > 0.0; };
  for (int i = 1; i <= rows; ++i)
    for (int j = 1; j <= columns; ++j) {
      bool touches = false;
      for (const auto& [di, dj] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
        const int a = i + di, c = j + dj;
        touches = touches || (a >= 1 && a <= rows && c >= 1 && c <= columns && !beyond(a, c));
      }
      b.Node(i, j) = !beyond(i, j) ? depth : touches ? wall : -9999.0f;
    }
}

// Wavelength by the dispersion relation in double precision, for checks that
// must not lean on the solver's own routine.
// Bisection on x·tanh x = ω²h/g.
inline double ReferenceWavelength(double depth, double period) {
  const double g = 9.8, omega = 2.0 * M_PI / period, x0 = omega * omega * depth / g;
  double lo = 0.0, hi = x0 + std::sqrt(x0) + 1.0;
  for (int n = 0; n < 200; ++n) {
    const double mid = 0.5 * (lo + hi);
    (mid * std::tanh(mid) < x0 ? lo : hi) = mid;
  }
  return 2.0 * M_PI * depth / (0.5 * (lo + hi));
}

// Group velocity by linear theory, n·L/T, n = ½(1 + 2kh / sinh 2kh), over the
// wavelength above.
inline double ReferenceGroupVelocity(double depth, double period) {
  const double length = ReferenceWavelength(depth, period), kh = 2.0 * M_PI * depth / length;
  return 0.5 * (1.0 + 2.0 * kh / std::sinh(2.0 * kh)) * length / period;
}

// A partial standing wave, Kr² = a²(1 + R² + 2R·cos(2κs + φ)), fitted by
// least squares (A + B·cos 2κs + C·sin 2κs) to the ratios Kr at distances s
// along the wave's way: its reflection R, incident height a and the squared
// misfit. κ is searched within ±`spread` of `kappa` in steps of 0.1 %, the
// one that fits best kept: over several wavelengths a pattern fitted at a
// wave number a little off the grid's comes out flattened.
struct StandingFit {
  double reflection, incident, misfit;
};
struct RatioAt {
  double s, ratio;
};
inline StandingFit FitPartialStandingWave(const std::vector<RatioAt>& points, double kappa, double spread = 0.0) {
  StandingFit best{0.0, 0.0, INFINITY};
  const int reach = static_cast<int>(std::lround(spread * 1000.0));
  for (int step = -reach; step <= reach; ++step) {
    const double k = kappa * (1.0 + 0.001 * step);
    double m[3][4] = {}, yy = 0.0;
    for (const RatioAt& p : points) {
      const double f[3] = {1.0, std::cos(2.0 * k * p.s), std::sin(2.0 * k * p.s)}, y = p.ratio * p.ratio;
      yy += y * y;
      for (int u = 0; u < 3; ++u) {
        for (int v = 0; v < 3; ++v) m[u][v] += f[u] * f[v];
        m[u][3] += f[u] * y;
      }
    }
    const double rhs[3] = {m[0][3], m[1][3], m[2][3]};
    for (int u = 0; u < 3; ++u)
      for (int v = u + 1; v < 3; ++v) {
        const double g = m[v][u] / m[u][u];
        for (int z = u; z < 4; ++z) m[v][z] -= g * m[u][z];
      }
    double c[3];
    for (int u = 2; u >= 0; --u) {
      double value = m[u][3];
      for (int v = u + 1; v < 3; ++v) value -= m[u][v] * c[v];
      c[u] = value / m[u][u];
    }
    // A = a²(1 + R²), √(B² + C²) = 2R·a²; the squared misfit of least squares
    // is Σy² less the fit's part of it.
    const double misfit = yy - (c[0] * rhs[0] + c[1] * rhs[1] + c[2] * rhs[2]);
    if (!(misfit < best.misfit)) continue;
    const double half = std::hypot(c[1], c[2]) / (2.0 * c[0]);
    const double r = half >= 0.5 ? 1.0 : half > 0.0 ? (1.0 - std::sqrt(1.0 - 4.0 * half * half)) / (2.0 * half) : 0.0;
    best = {r, std::sqrt(c[0] / (1.0 + r * r)), misfit};
  }
  return best;
}

}  // namespace brel::solver::testing
