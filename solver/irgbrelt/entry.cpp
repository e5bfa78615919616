// The entry of IRGBRELT: irregular waves by period and direction components.
#include "solver/core/run.h"
#include "solver/param_block.h"

int IRGBRELT(const SolverParamBlock* block) {
  return brel::solver::GuardedEntry(block, brel::solver::RunPeriodDirectionComputation);
}
