// The sinusoid fit behind every boundary handler, the partial-reflection
// formula, which walls the full-reflection option closes, and the angle a
// wall finds the wave coming in at.
#include <gtest/gtest.h>

#include <cmath>

#include "solver/core/boundary.h"
#include "solver/tests/physics_basin.h"

namespace brel::solver {
namespace {

using testing::Basin;

constexpr float kPi = 3.141593f;

TEST(FluxFit, RecoversTheSinusoidThroughTwoSamples) {
  const float omega = 2.0f * kPi / 8.0f, dt = 0.2f, t = 37.3f;
  auto flux = [&](float s) { return 0.7f * std::sin(1.3f - omega * s); };
  const FluxFit fit = ABSORBINGFLUX(flux(t - dt), flux(t), omega, dt, kPi, t);
  for (const float s : {t - dt, t, t + 0.5f, t + 3.0f}) {
    SCOPED_TRACE(s);
    EXPECT_NEAR(fit.q0 * std::sin(fit.psi - omega * s), flux(s), 2e-5f);
  }
}

TEST(FluxFit, DegenerateSamples) {
  const float omega = 2.0f * kPi / 8.0f, dt = 0.2f, t = 5.0f;
  const FluxFit rest = ABSORBINGFLUX(0.0f, 0.0f, omega, dt, kPi, t);
  EXPECT_EQ(rest.q0, 0.0f);
  EXPECT_EQ(rest.psi, 0.0f);
  // a = b·cos(ωΔt): the crest of value b at time t.
  const float b = 0.4f;
  const FluxFit crest = ABSORBINGFLUX(b * std::cos(omega * dt), b, omega, dt, kPi, t);
  EXPECT_EQ(crest.q0, b);
  EXPECT_EQ(crest.psi, kPi * 0.5f + omega * t);
}

// A water cell between two partially absorbing walls (coded 0, R = 0) along x,
// and one wall along y; the full-reflection option closes only the wall on the
// low-x side of the water cell, the one that faces away from the incident side.
TEST(Walls, FullReflectionClosesOnlyWallsOnTheLowXSide) {
  Basin b(3, 3, 5.0f, 5.0f);
  b.Fill(10.0f);
  for (int j = 1; j <= 3; ++j) {
    b.Node(1, j) = -0.0f;
    b.Node(3, j) = -0.0f;
  }
  b.Node(2, 1) = -0.0f;
  ASSERT_EQ(b.SetUp(8.0f, 40), 0);
  SolverState& s = b.s;
  s.IREPEAT = 1;
  s.TIME = 3.0f;
  const int low = 1, high = 2;
  for (const int fullReflect : {0, 1}) {
    SCOPED_TRACE(fullReflect);
    s.FULLREFLECT = fullReflect;
    const ReflectionTerms lowX = XWallTerms(s, 2, 2, WallLineAt(s, 2, 2), low);
    EXPECT_EQ(lowX.closed, fullReflect == 1) << "low-x wall";
    EXPECT_FALSE(XWallTerms(s, 2, 2, WallLineAt(s, 2, 2), high).closed) << "high-x wall keeps R = 0";
    EXPECT_FALSE(YWallTerms(s, 2, 2, WallLineAt(s, 2, 2), low).closed) << "y wall keeps R = 0";
    // A closed wall passes nothing whatever its cell's level.
    if (lowX.closed) {
      s.WALLHISTORY.Reset(1, 40);
      s.WALLHISTORY.Record(0, 0.5f);
      s.WALLHISTORY.Advance();
      EXPECT_EQ(WallFlux(s, 0, lowX), 0.0f);
    }
  }
}

// A wall of R 0.5 on the high x side of a cell, before which a wave comes
// in at θ to its normal and leaves reflected, the two in phase at the wall:
// the cell's level (1 + R)·sin ωt, its fluxes C·cos θ·(1 - R)·sin ωt across
// the wall and C·sin θ·(1 + R)·sin ωt along it (its two faces alike). From
// this field a later period's wall finds θ, and takes the terms the first
// period takes from the component's direction; the energy the two waves
// carry leans along the wall by (1 + R)/(1 - R), which it must not take.
TEST(Walls, FindTheAngleTheWaveComesInAtFromTheFieldBeforeThem) {
  Basin b(3, 3, 5.0f, 5.0f);
  b.Fill(10.0f);
  for (int j = 1; j <= 3; ++j) b.Node(3, j) = -50.0f;
  ASSERT_EQ(b.SetUp(8.0f, 40), 0);
  SolverState& s = b.s;
  const int i = 2, j = 2, high = 2;
  const float r = 0.5f, speed = s.WAVELEN(i, j) / s.TCOMP;
  for (const float degrees : {0.0f, 20.0f, 40.0f, 60.0f, 90.0f}) {
    SCOPED_TRACE(degrees);
    const float theta = degrees * kPi / 180.0f;
    CLEARWORKARRAYS(s);
    ASSERT_EQ(b.SetUp(8.0f, 40), 0);
    s.IREPEAT = 1;
    s.DIRCOMP = theta;
    const ReflectionTerms first = XWallTerms(s, i, j, WallLineAt(s, i, j), high);
    s.IREPEAT = 2;
    s.DIRCOMP = 0.0f;
    s.ETASIN(i, j) = 1.0f + r;
    for (const int f : {i, i + 1}) s.QXSIN(f, j) = speed * std::cos(theta) * (1.0f - r);
    for (const int f : {j, j + 1}) s.QYSIN(i, f) = speed * std::sin(theta) * (1.0f + r);
    const ReflectionTerms later = XWallTerms(s, i, j, WallLineAt(s, i, j), high);
    EXPECT_NEAR(later.gain, first.gain, 1e-4f * speed);
    EXPECT_NEAR(later.lag, first.lag, 1e-4f * s.TCOMP);
    EXPECT_GE(later.gain, 0.0f) << "out of the cell through its high face";
  }
}

}  // namespace
}  // namespace brel::solver
