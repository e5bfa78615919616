#include "solver/core/pending_stubs.h"

#include <string>

#include "platform/ui.h"
#include "solver/core/cal_file.h"

namespace brel::solver {

void SETCOEFFICIENTS(SolverState& s, FloatArray&, std::int32_t& errflag) {
  LOADGRID(s, s.NX, s.NY);
  errflag = 0;
}

void PRERUNCOMPONENT(SolverState&, FloatArray&, std::int32_t& errflag) { errflag = 0; }

void RUNCOMPONENT(SolverState&, float&, float&, std::int32_t&, float&, std::int32_t&) {}

}  // namespace brel::solver
