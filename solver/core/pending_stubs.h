// Stand-ins for the progress box, the preview and the component physics until
// their real code is merged; the signatures are the ones the driver calls.
#pragma once

#include <cstdint>

#include "solver/core/state.h"
#include "solver/param_block.h"

BREL_SOLVER_EXPORT int DISPLAYPROGRESSBOX(brel::solver::ProgressBoxRecord* box, void* parentWindow,
                                          const char* title, int titleLength, const float* memoryBytes,
                                          const float* dt, const int* meshPoints, const int* noEndMessage,
                                          const int* showCancel);
BREL_SOLVER_EXPORT int SETPROGRESS(brel::solver::ProgressBoxRecord* box, const int* controlId, const int* percent);
BREL_SOLVER_EXPORT int SETCOUNT(brel::solver::ProgressBoxRecord* box, const int* controlId, const int* index,
                                const int* total);
BREL_SOLVER_EXPORT int DESTROYPROGRESSBOX(brel::solver::ProgressBoxRecord* box, const int* code);

namespace brel::solver {

void INITPREVIEW(SolverState& s);
void SETCOEFFICIENTS(SolverState& s, FloatArray& zoffset, std::int32_t& errflag);
void PRERUNCOMPONENT(SolverState& s, FloatArray& zoffset, std::int32_t& errflag);
void RUNCOMPONENT(SolverState& s, float& hcomp, float& dirweight, std::int32_t& it, float& perweight,
                  std::int32_t& id);

}  // namespace brel::solver
