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

#include <array>
#include <cmath>

namespace brel::solver {

// The strip's columns (NY), and the columns one wavelength along y spans.
inline constexpr int kStripColumns = 16;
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
  float columnSpacing = 0.0f, alongshore = 0.0f;

  bool Strip() const { return kind == Kind::Strip; }
};

// How the .cal grid's sides meet the sea beyond them, for one component: laid
// out once from the grid before the component's pre-run (SidesOf, setup.h) and
// kept in the state (SIDES) with what that pre-run left. The pre-run, the
// offshore side's inflow and the open faces (boundary.h) ask this one value.
struct Sides {
  // Per side (0 the low lateral one, 1 the high one, 2 the shoreward one),
  // whether the sea bed, the walls and the shore run on unchanged beyond it,
  // so that what a shoal or a breakwater inside spreads toward it leaves: a
  // lateral side's column of cells and the two inward have, cell by cell, the
  // sea bed of the strip's reference column (column 1 for a wave square to
  // the shore, the high side's where turnsWaveIn brings it in there); every cell of the shoreward side's three rows has the sea bed
  // of its row's cell in that column. A lateral side that a coast, a contour
  // or a wall meets at an angle is not that sea.
  std::array<bool, 3> bedRunsOn{};
  // Whether the work arrays hold the strip's columns and the rim after them:
  // they are ten columns wider than the grid, so a grid of seven or more.
  bool stripFits = false;
  // Whether the component is pre-run: every oblique one, and one square to
  // the shore where a lateral side's bed runs on or its contours or a wall
  // line turn the wave in (turnsWaveIn), and the strip fits (a flume a few cells wide does
  // not).
  bool preRun = false;
  // The sea the pre-run's strip left along the lateral sides (EDGEH,
  // EDGEPHASE; oblique.h): none (no pre-run, or a state set up by hand), the
  // strip's along the grid's axis, or the strip's along the contours' normal,
  // with a wave number along y of its own per column (EDGEKY).
  enum class StripSea { None, AlongGrid, Turned };
  StripSea stripSea = StripSea::None;
  // For a component square to the shore, the lateral side (0 the low one, 1
  // the high one; -1 for none) whose contours, turned against the grid, turn
  // it in across that side, or that a wall line runs out through at an angle
  // (SidesOf, setup.h): the component is then pre-run with its strip along
  // those contours or the wall's normal.
  int turnsWaveIn = -1;
  // Where the strip runs along the normal of a wall line that crosses the
  // side, or along contours to a wall that ends the side's column, and the
  // side takes the strip's incoming wave alone (the wall's reflection leaves
  // across the side), the crossing cos θn of that reflection, at which the
  // generating side lets out what is not the strip's sea, or a side that
  // reads that crossing starts (-1 elsewhere).
  float wallReflectionCrossing = -1.0f;
  // Where the strip runs along the normal of such a wall line and the wall's
  // reflection comes in across the side instead: the side takes the strip's
  // incoming wave and the wall's reflection apart, each at its own wave
  // number along the side (EDGEREFLECTION).
  bool wallReflectionIn = false;

  // Whether lateral side `side` takes in the strip's sea: the side the
  // component comes from (`generating`) always, in phase where no pre-run
  // left one; any other where its bed runs on and a pre-run left that sea.
  bool TakesStripSea(int side, bool generating) const {
    return generating || (stripSea != StripSea::None && bedRunsOn[side]);
  }
  // Whether a component square to the shore comes in across lateral side
  // `side`, from the strip run along the contours that turn it in there.
  bool SquareInflow(int side) const { return stripSea == StripSea::Turned && turnsWaveIn == side; }
};

// The wave number along y of a wave of wave number k running at `direction`
// (radians from x): k·sin θ. The strip's wave, the lateral sides' inflow,
// the offshore side's phases and the turned strip's sides all take it from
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
