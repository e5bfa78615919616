// A basin for the physics tests: a .cal grid held in a solver state of its
// own, and one wave component run over it the way the run driver runs it.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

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

}  // namespace brel::solver::testing
