// The solver library entries a program was linked with, by wave model.
#pragma once

#include "solver/param_block.h"

// The entry of a solver library: 0 after a normal end, 1 after any stop.
using SolverEntry = int (*)(const SolverParamBlock*);

// The entries the program was linked with, by wave model. A missing library is
// a null entry, refused when chosen.
struct SolverEntries {
  SolverEntry regular = nullptr;     // wave model 0
  SolverEntry irregularH = nullptr;  // wave model 1
  SolverEntry irregularT = nullptr;  // wave model 2
};
