// The local wave direction as the solver reads it: the direction of a cell's
// flux vector at the phase of largest flux, which the direction search
// (WAVEDIRECTION, breaking.h) leaves in QMAXX and QMAXY after every period.
// Directions are radians from the x axis (the first index) towards the y
// axis, in (-π, π]. The breaking search takes its slopes along it, and the
// walls and the shoreward side their crossings (boundary.h).
#pragma once

#include "solver/core/state.h"

namespace brel::solver {

// The direction of the flux vector (u, v), 0 without flux: atan2(v, u), ±π/2
// along the second axis.
float FluxDirection(float u, float v, float pi);
// The direction of cell (i, j) after WAVEDIRECTION: what it writes to WAVEDIR
// (0 for a cell it has not computed since the work arrays were cleared).
float CellDirection(const SolverState& s, int i, int j);

}  // namespace brel::solver
