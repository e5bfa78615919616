// The entry of REGBREL: one regular wave.
#include "solver/core/run.h"
#include "solver/param_block.h"
#include "solver/regbrel/regular_wave.h"

int REGBREL(const SolverParamBlock* block) {
  return brel::solver::GuardedEntry(block, brel::solver::RunRegularWaveComputation);
}
