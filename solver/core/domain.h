// Which domain a component's periods are stepped over: the .cal grid, or the
// oblique pre-run's strip (oblique.h), 16 rows of the reference row's depth
// profile (along the contours' normal where they are turned) spaced so that 15 of them span the wave's length along them, with
// periodic lateral faces. The set-up lays a domain out and keeps it in the
// state (DOMAIN); everything after it that treats the strip otherwise than
// the grid asks that one value:
//
//   the set-up        only Δx limits what the strip carries: its periodic
//                     rows hold the wave along them by construction (setup.h)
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

// The strip's rows, and the rows of one wavelength along them.
inline constexpr int kStripRows = 16;
inline constexpr int kStripPeriodRows = 15;

struct Domain {
  enum class Kind { Grid, Strip };
  Kind kind = Kind::Grid;
  // The strip's row spacing Δy and its alongshore wave number: its periodic
  // rows admit that one alone, that of a wave 15 rows long as the difference
  // equations see it, (2/Δy)·sin(π/15), 0.7 % short of 2π/(15·Δy) (Snell's
  // law with the exact number sent the strip's wave 1° too steep at 60°, and
  // it came in 4 % low). Both 0 on the grid.
  float rowSpacing = 0.0f, alongshore = 0.0f;

  bool Strip() const { return kind == Kind::Strip; }
};

// The strip of a wave of length `length` at its reference row's depth coming
// in at `direction` (radians): Δy = length / |sin θ| / 15; a wave square to
// the shore has no alongshore wave number, and its rows are spaced by
// length / 15. `pi` is the state's π.
inline Domain StripDomain(float length, float direction, float pi) {
  if (std::sin(direction) == 0.0f) return {Domain::Kind::Strip, length / static_cast<float>(kStripPeriodRows), 0.0f};
  const float dy = length / std::fabs(std::sin(direction)) / static_cast<float>(kStripPeriodRows);
  return {Domain::Kind::Strip, dy, 2.0f / dy * std::sin(pi / static_cast<float>(kStripPeriodRows))};
}

}  // namespace brel::solver
