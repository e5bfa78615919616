// The solver libraries a program was linked with, by wave model. The build
// defines BREL_LINKED_<library> for each library it links into the program.
#pragma once

#include "main/compute/solver_entries.h"
#include "solver/param_block.h"

inline SolverEntries LinkedSolvers() {
  SolverEntries entries;
#ifdef BREL_LINKED_REGBREL
  entries.regular = &REGBREL;
#endif
#ifdef BREL_LINKED_IRGBRELH
  entries.irregularH = &IRGBRELH;
#endif
#ifdef BREL_LINKED_IRGBRELT
  entries.irregularT = &IRGBRELT;
#endif
  return entries;
}
