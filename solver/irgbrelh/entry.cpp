// The entry of IRGBRELH: irregular waves by direction components and height classes.
#include "solver/core/run.h"
#include "solver/irgbrelh/height_classes.h"
#include "solver/param_block.h"

int IRGBRELH(const SolverParamBlock* block) {
  return brel::solver::GuardedEntry(block, brel::solver::RunHeightClassComputation);
}
