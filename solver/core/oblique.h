// Pre-run of a wave component that arrives at an angle θ0 ≠ 0: the height of
// the incident wave along the lateral side it comes from (EDGEH, per column),
// which changes across the shore with the depth, breaking included.
//
// The same time stepping as the main run, on a strip of 16 rows that all have
// the depth profile of the lateral side's row (row 1 for θ0 > 0, row NY
// otherwise), with a row spacing L/|sin θ0|/15 so that 15 rows span one
// wavelength along y, and periodic lateral faces: the oblique wave crosses the
// strip as over a shore whose depth varies along x only.
#pragma once

#include <cstdint>

#include "solver/core/state.h"

namespace brel::solver {

// Leaves EDGEH(0..NX+1) = twice the amplitude of the strip's first row, and
// the strip in the work arrays (NY = 16, DY = the strip spacing) for the
// driver's clearing to wipe. errflag 0 after a complete pre-run; 1 after a
// message: no solution of the dispersion relation, a diverging strip, or a
// grid with too few columns to hold the strip's rows.
void PRERUNCOMPONENT(SolverState& s, const FloatArray& zoffset, std::int32_t& errflag);

}  // namespace brel::solver
