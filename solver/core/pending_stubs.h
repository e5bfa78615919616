// Stand-ins for the component physics until
// their real code is merged; the signatures are the ones the driver calls.
#pragma once

#include <cstdint>

#include "solver/core/preview.h"
#include "solver/core/progress.h"
#include "solver/core/state.h"
#include "solver/param_block.h"

namespace brel::solver {

void SETCOEFFICIENTS(SolverState& s, FloatArray& zoffset, std::int32_t& errflag);
void PRERUNCOMPONENT(SolverState& s, FloatArray& zoffset, std::int32_t& errflag);
void RUNCOMPONENT(SolverState& s, float& hcomp, float& dirweight, std::int32_t& it, float& perweight,
                  std::int32_t& id);

}  // namespace brel::solver
