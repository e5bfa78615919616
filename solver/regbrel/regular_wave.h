// The regular-wave library REGBREL: one monochromatic wave over the grid of a
// data set. Its period and height are those of the .cal header; the block's
// period only gives the time step shown in the box and, with the block's
// height, the values of the .ELM summary. Apart from the routines below the
// library runs the core's set-up, oblique pre-run, boundaries and breaking.
#pragma once

#include <cstdint>
#include <ostream>

#include "solver/core/state.h"
#include "solver/param_block.h"

namespace brel::solver {

// The run behind the REGBREL entry: 0 after a normal end, 1 after any stop.
int RunRegularWaveComputation(SolverState& s, const SolverParamBlock& block);

// Time-steps the set-up component to its steady state; the preview shows the
// water level of the previous step over the incident height HCOMP. Leaves AMP
// and WAVEDIR of the last period, or STOPFLAG 1 after a confirmed cancel (and
// ERRFLAG 1 too after a divergence, which it reports).
void RUNCOMPONENTREG(SolverState& s);

// The result table: layout 1 in blocks of 2 x 2 cells, any other layout one
// record per cell with the height 2·AMP and its ratio to HCOMP.
bool WRITEKKAREG(const SolverState& s, std::ostream& out, const FloatArray& grid, std::int32_t layout);

}  // namespace brel::solver
