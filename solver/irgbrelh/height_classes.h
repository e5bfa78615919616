// The height-class library IRGBRELH: an irregular sea as direction components
// times wave-height classes of the Rayleigh distribution. Every component is
// stepped to its steady state by the core's time loop; per cell and direction
// the class heights are kept in falling order and the mean of the highest third
// (the significant height of that direction) goes into DIRRESULT; the table
// shows per cell the sum over the directions.
//
// The arrays of the combination, all from the core's reservation:
//   ESUM       v = 2a·w of the component just run (weighted component height)
//   HCOMB      the same, written after every period for the preview
//   HCLASS     per cell, the direction's class heights in falling order
//   HSORT      one cell's new list while a value goes in
//   HCOUNT     entries in the cell's list
//   DIRRESULT  per cell and direction component, the mean of the highest third
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "solver/core/state.h"
#include "solver/param_block.h"

namespace brel::solver {

// Runs the current component as RUNCOMPONENT does; h is the class height (the
// preview's divisor), w the direction weight; the last three are not used.
// After every period HCOMB holds 2a·w per cell, a from that cell's own sums.
void RUNCOMPONENTH(SolverState& s, const float& h, const float& w, const std::int32_t& heightClass,
                   const float& classWeight, const std::int32_t& direction);

// Inserts the component just run, v = 2a·w, into every cell's list (the rim
// of cells around the grid included); equal values go in front.
void InsertClassHeights(SolverState& s, float w);

// Entry k of every cell's DIRRESULT becomes the mean of the highest third of
// its list (0.0 for fewer than three entries); the lists are emptied.
void TakeHighestThird(SolverState& s, std::int32_t k);

// The result table: layout 0 one record per cell with the height S, the sum of
// DIRRESULT over the `directions` components, and S / h; layout 1 as the core
// writes it (the last component's amplitudes). False for other layouts or a
// failed write.
bool WRITEKKAH(const SolverState& s, std::ostream& out, const float& h, const FloatArray& grid,
               const std::int32_t& layout, const std::int32_t& heightClasses, const std::int32_t& directions);

// The .ELM summary of a run: the records in code page 932.
std::vector<std::string> HeightClassSummary(const SolverState& s, const SolverParamBlock& b, float dt);

// The whole run behind the library's entry.
int RunHeightClassComputation(SolverState& s, const SolverParamBlock& b);

}  // namespace brel::solver
