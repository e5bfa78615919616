// The result table (.kka) of a run's state: one text record per grid cell
// (layout 0), or per block of 2 x 2 cells (layout 1), rows in the order of the
// .cal grid. The records' fields, and the reader, are in solver/formats/kka_file.h.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>

#include "solver/core/state.h"

namespace brel::solver {

// Writes the table of the state's grid. `h0` is the incident height the ratio
// divides by, `nper` the number of components the energy sum is averaged over.
// Layouts other than 0 and 1 write nothing and return false. A table in which
// a value the run computed (a height, ratio, direction or block mean) is no
// number or does not fit its field is written whole and gives false too: it is
// the table of a diverged computation, never a result.
//
// WriteResultTable is the same table with each cell's wave height in layout 0
// given by `cellHeight(i, j)`.
bool WRITEKKA(const SolverState& s, std::ostream& out, float h0, const FloatArray& zoffset, std::int32_t layout,
              std::int32_t nper);
bool WriteResultTable(const SolverState& s, std::ostream& out, float h0, const FloatArray& zoffset,
                      std::int32_t layout, const std::function<float(int, int)>& cellHeight);

}  // namespace brel::solver
