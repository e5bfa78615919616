// The open faces' crossing rules on plain values: a single plane wave beside
// a lateral side gives its own crossing whichever way it runs; a wave and its
// reflection (a standing sea) is no travelling wave, so the shoreward side
// keeps the component's crossing there; a weak level falls back, a level the
// side holds down lets the wave out square; each period moves half way.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <optional>

#include "solver/core/crossing.h"

namespace brel::solver {
namespace {

constexpr float kPi = 3.14159265f;
// A 20 m wave of 5 s, height 1 m, beside a side of 2 m cells.
constexpr SideWave kWave{20.0f, 2.0f, 5.0f, 1.0f, kPi};

// The Fourier parts (cos, sin) of a·sin(p - ωt).
std::complex<float> Parts(float a, float p) { return a * std::complex<float>(std::sin(p), -std::cos(p)); }

// The parts beside the low lateral side (y = 0) of a plane wave of amplitude a
// crossing it at cos θn = `crossing`, out of the basin (toward -y) or into it:
// cells at y = Δ/2 and 3Δ/2, faces at Δ and 2Δ, the flux C·η along the wave.
SideParts PlaneWave(float a, float crossing, bool out) {
  const float k = 2.0f * kPi / kWave.length, speed = kWave.length / kWave.period, d = kWave.spacing;
  const float ky = (out ? -1.0f : 1.0f) * k * crossing, kx = k * std::sqrt(1.0f - crossing * crossing);
  const float across = a * speed * ky / k, along = a * speed * kx / k;
  return {Parts(a, ky * 0.5f * d), Parts(a, ky * 1.5f * d), Parts(across, ky * d), Parts(across, ky * 2.0f * d),
          Parts(along, ky * 0.5f * d)};
}

TEST(LateralCrossingTest, PlaneWaveGivesItsOwnCrossingEitherWay) {
  const float component = 0.3f;
  for (const float crossing : {0.0f, 0.1f, 0.5f, 0.866f, 1.0f})
    for (const bool out : {true, false}) {
      if (crossing == 0.0f && !out) continue;  // along the side: one wave
      SCOPED_TRACE(testing::Message() << "cos θn " << crossing << (out ? " out" : " in"));
      EXPECT_NEAR(LateralCrossingOf(component, std::nullopt, PlaneWave(0.5f, crossing, out), kWave, SideRead::Sea),
                  crossing, 1e-4f);
      // The period before's crossing pulls it half way.
      EXPECT_NEAR(LateralCrossingOf(component, 0.9f, PlaneWave(0.5f, crossing, out), kWave, SideRead::Sea),
                  0.5f * (crossing + 0.9f), 1e-4f);
    }
}

// A wave running along the side (the component square to the shore) and a
// weaker one leaving across it at 0.6, as beyond a breakwater's tip: the
// level turns by the first, the flux across by the second alone. Read for
// the flux across, the crossing is the second's; read from the whole sea, the
// flux's crossing weighs by its share of the level's flux.
TEST(LateralCrossingTest, FluxPassedOnBesideAWaveAlongTheSideCrossesAsTheWaveThatCrosses) {
  const SideParts along = PlaneWave(0.5f, 0.0f, true), crossing = PlaneWave(0.15f, 0.6f, true);
  const SideParts both{along.cell + crossing.cell, along.inner + crossing.inner, along.face + crossing.face,
                       along.faceInner + crossing.faceInner, along.along + crossing.along};
  EXPECT_NEAR(LateralCrossingOf(0.0f, std::nullopt, both, kWave, SideRead::FluxAcross), 0.6f, 1e-4f);
  EXPECT_LT(LateralCrossingOf(0.0f, std::nullopt, both, kWave, SideRead::Sea), 0.3f);
}

TEST(LateralCrossingTest, WeakLevelHoldsAndHeldDownLevelLetsOutSquare) {
  // A level under a tenth of the incident amplitude (0.05 m): the crossing
  // holds, the component's in the first period it is read, the one before after.
  const SideParts weak = PlaneWave(0.01f, 0.5f, true);
  EXPECT_EQ(LateralCrossingOf(0.3f, std::nullopt, weak, kWave, SideRead::Sea), 0.3f);
  EXPECT_EQ(LateralCrossingOf(0.3f, 0.7f, weak, kWave, SideRead::Sea), 0.7f);
  // What is not the strip's sea is read however weak.
  EXPECT_NEAR(LateralCrossingOf(0.3f, std::nullopt, weak, kWave, SideRead::Scattered), 0.5f, 1e-4f);
  // The first face inward carries over twice what the level could: square.
  SideParts held = weak;
  held.face *= 5.0f;
  EXPECT_EQ(LateralCrossingOf(0.3f, std::nullopt, held, kWave, SideRead::Sea), 1.0f);
  EXPECT_EQ(LateralCrossingOf(0.3f, 0.6f, held, kWave, SideRead::Sea), 0.8f);
  // No level at all has no phase: the component's.
  EXPECT_EQ(LateralCrossingOf(0.3f, 0.6f, SideParts{}, kWave, SideRead::Scattered), 0.3f);
}

// The mean flux parts of a cell in a plane wave at θ to x, or in that wave
// and its full reflection from a wall along x, at a point where the two are a
// quarter period apart.
FluxParts CellFlux(float theta, bool reflected) {
  const std::complex<float> incident(1.0f, 0.0f), back(0.0f, 1.0f);
  const std::complex<float> p = std::cos(theta) * (incident + (reflected ? back : 0.0f));
  const std::complex<float> q = std::sin(theta) * (incident - (reflected ? back : 0.0f));
  return {p.real(), p.imag(), q.real(), q.imag()};
}

TEST(ShorewardCrossingTest, TakesTheWavesOwnOnlyWhereOneTravels) {
  const float component = 0.94f;
  struct Case {
    float theta;
    bool reflected, stripSea;
    float expected;
  };
  // cos 45° = 0.707 lies clearly off the component; cos 10° = 0.985 does not,
  // and counts only where the sea bed runs on beyond the side.
  const float c45 = std::cos(kPi / 4.0f), c10 = std::cos(kPi / 18.0f);
  for (const Case& c : {Case{kPi / 4.0f, false, false, c45}, Case{kPi / 4.0f, true, false, component},
                        Case{kPi / 4.0f, true, true, component}, Case{kPi / 18.0f, false, false, component},
                        Case{kPi / 18.0f, false, true, c10}}) {
    SCOPED_TRACE(testing::Message() << "θ " << c.theta << (c.reflected ? " standing" : "") << (c.stripSea ? " strip sea" : ""));
    const bool travels = FluxTravels(CellFlux(c.theta, c.reflected));
    EXPECT_EQ(travels, !c.reflected);
    EXPECT_FLOAT_EQ(ShorewardCrossing(component, std::nullopt, std::cos(c.theta), c.stripSea, travels), c.expected);
    EXPECT_FLOAT_EQ(ShorewardCrossing(component, 0.5f, std::cos(c.theta), c.stripSea, travels),
                    0.5f * (c.expected + 0.5f));
  }
  // No flux at all travels nowhere.
  EXPECT_FALSE(FluxTravels({}));
}

}  // namespace
}  // namespace brel::solver
