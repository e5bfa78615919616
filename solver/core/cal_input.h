// The solver input (.cal) read into a run's state. The file's lines, their
// writer and their readers are in solver/formats/cal_file.h.
#pragma once

#include <cstdint>
#include <istream>

#include "solver/core/state.h"

namespace brel::solver {

// Reads the whole .cal into the state (header into CALROWS ... CALHEIGHT, the
// nodes into CALGRID). The header's counts must equal `rows` and `columns`, the
// counts the arrays were reserved for, and be at least 1. On any fault shows a
// message and returns false; nothing outside the arrays is touched.
bool READCAL(SolverState& s, std::istream& in, std::int32_t rows, std::int32_t columns);

// Sets the counts and spacings of the grid read and copies it into ZCELL.
void LOADGRID(SolverState& s, std::int32_t& rows, std::int32_t& columns);

}  // namespace brel::solver
