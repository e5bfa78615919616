// Which domain a component's periods are stepped over: the .cal grid, or the
// oblique pre-run's strip (oblique.h), 16 columns (NY = 16) of the reference
// column's depth profile across the shore (along the contours' normal where
// they are turned), spaced so that 15 of them span the wave's length along the
// contours, with periodic lateral faces (rows and columns as in state.h). The
// set-up lays a domain out and keeps it in the state (DOMAIN); everything after
// it that treats the strip otherwise than the grid asks that one value:
//
//   the set-up        only Δx limits what the strip carries: its periodic
//                     columns hold the wave along y by construction (setup.h)
//   the wall list     only x walls on the high-x side of their water cell
//                     (ListWalls, timestep.h)
//   the period loop   periodic lateral faces, Qy(i, 1) = Qy(i, 16) and
//                     Qy(i, 17) = Qy(i, 2), in place of open ones, and no
//                     damping of waves above the limiting height, so that
//                     the strip's instabilities show (RunPeriods, timestep.h)
//   the face terms    every face's direction from the strip's alongshore wave
//                     number by Snell's law, and an incident wave that grows
//                     in (boundary.h)
#pragma once

#include <cmath>

namespace brel::solver {

// The strip's columns (NY), and the columns one wavelength along y spans.
inline constexpr int kStripRows = 16;
inline constexpr int kStripWavelengthColumns = 15;

struct Domain {
  enum class Kind { Grid, Strip };
  Kind kind = Kind::Grid;
  // The spacing Δy of the strip's columns and its alongshore wave number:
  // its periodic columns admit that one alone, that of a wave 15 columns long
  // as the difference equations see it, (2/Δy)·sin(π/15), 0.7 % short of
  // 2π/(15·Δy); Snell's law with the exact number sent the strip's wave too
  // steep, and it came in low (ObliqueBasin, physics_oblique_test.cpp). Both
  // 0 on the grid.
  float rowSpacing = 0.0f, alongshore = 0.0f;

  bool Strip() const { return kind == Kind::Strip; }
};

// The wave number along y of a wave of wave number k running at `direction`
// (radians from x): k·sin θ. The strip's wave, the lateral sides' inflow,
// the offshore rows' phases and the turned strip's sides all take it from
// here. (The strip's own alongshore number, Domain::alongshore, is the one its
// periodic columns admit, not this one.)
inline float AlongshoreWaveNumber(float k, float direction) { return k * std::sin(direction); }

// The strip of a wave of length `length` at its reference column's depth
// coming in at `direction` (radians): Δy = length / |sin θ| / 15; a wave
// square to the shore has no alongshore wave number, and its columns are
// spaced by length / 15. `pi` is the state's π.
inline Domain StripDomain(float length, float direction, float pi) {
  constexpr float kColumns = kStripWavelengthColumns;
  if (std::sin(direction) == 0.0f) return {Domain::Kind::Strip, length / kColumns, 0.0f};
  const float dy = length / std::fabs(std::sin(direction)) / kColumns;
  return {Domain::Kind::Strip, dy, 2.0f / dy * std::sin(pi / kColumns)};
}

}  // namespace brel::solver
