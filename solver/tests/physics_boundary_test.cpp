// The sinusoid fit behind every boundary handler, the partial-reflection
// formula, which walls the full-reflection option closes, and the angle a
// wall finds the wave coming in at.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "solver/core/boundary.h"
#include "solver/core/timestep.h"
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

// A cell before a wall along y: a wave of parts zi (sin, cos) comes in at θ
// to x and its reflection zr runs back mirrored, so that the cell's level is
// zi + zr, its flux C·cos θ·(zi - zr) along x and C·sin θ·(zi + zr) along y,
// the faces either side unequal about that, and a step's sums hold the flux
// half a step early (ωΔt/2 behind the level). Split along x at cos θ, the
// cell gives back each wave; a wave alone, split along its own direction,
// is all running part, and with its flux as summed off it by sin(ωΔt/4) of
// its height.
TEST(RunningPart, TakesTheWavesThatRunEachWayApart) {
  Basin b(3, 3, 5.0f, 5.0f);
  b.Fill(10.0f);
  ASSERT_EQ(b.SetUp(8.0f, 40), 0);
  SolverState& s = b.s;
  const int i = 2, j = 2;
  const float c = s.WAVELEN(i, j) / s.TCOMP, halfStep = kPi / s.TCOMP * s.DT;
  const std::complex<float> zi(0.6f, -0.3f), zr(-0.2f, 0.25f);
  const auto set = [&](std::complex<float> level, std::complex<float> qx, std::complex<float> qy) {
    s.ETASIN(i, j) = level.real();
    s.ETACOS(i, j) = level.imag();
    const std::complex<float> early = std::polar(1.0f, -halfStep), x = qx * early, y = qy * early;
    s.QXSIN(i, j) = 1.3f * x.real();
    s.QXSIN(i + 1, j) = 0.7f * x.real();
    s.QXCOS(i, j) = 0.6f * x.imag();
    s.QXCOS(i + 1, j) = 1.4f * x.imag();
    s.QYSIN(i, j) = 1.2f * y.real();
    s.QYSIN(i, j + 1) = 0.8f * y.real();
    s.QYCOS(i, j) = 0.9f * y.imag();
    s.QYCOS(i, j + 1) = 1.1f * y.imag();
  };
  for (const float degrees : {0.0f, 30.0f, 60.0f}) {
    SCOPED_TRACE(degrees);
    const float theta = degrees * kPi / 180.0f, cx = std::cos(theta), sy = std::sin(theta);
    set(zi + zr, c * cx * (zi - zr), c * sy * (zi + zr));
    EXPECT_NEAR(std::abs(RunningPart(s, i, j, 1.0f, 0.0f, cx, 1.0f, FluxTime::Level) - zi), 0.0f, 1e-5f);
    EXPECT_NEAR(std::abs(RunningPart(s, i, j, 1.0f, 0.0f, cx, -1.0f, FluxTime::Level) - zr), 0.0f, 1e-5f);
    set(zi, c * cx * zi, c * sy * zi);
    EXPECT_NEAR(std::abs(RunningPart(s, i, j, cx, sy, 1.0f, 1.0f, FluxTime::Level) - zi), 0.0f, 1e-5f);
    EXPECT_NEAR(std::abs(RunningPart(s, i, j, cx, sy, 1.0f, 1.0f, FluxTime::Summed) - zi),
                std::abs(zi) * std::sin(halfStep / 2.0f), 1e-5f);
  }
}

}  // namespace
}  // namespace brel::solver
