#include <algorithm>

#include "solver/core/result_table.h"
#include "solver/core/rows.h"
#include "solver/core/timestep.h"
#include "solver/regbrel/regular_wave.h"

namespace brel::solver {
namespace {

// The preview field of this library is the water level of the previous step,
// copied on the run's threads.
void ShowLevelInPreview(SolverState& s) {
  ForRows(s, 1, s.NX, [&](int i) { std::copy_n(&s.ETAOLD(i, 1), s.NY, &s.HCOMB(i, 1)); });
}

}  // namespace

void RUNCOMPONENTREG(SolverState& s) {
  ShowLevelInPreview(s);
  RunComponentLoop(s, s.HCOMP, [&] { ShowLevelInPreview(s); });
}

bool WRITEKKAREG(const SolverState& s, std::ostream& out, const FloatArray& grid, std::int32_t layout) {
  return WriteResultTable(s, out, s.HCOMP, grid, layout == 1 ? 1 : 0,
                          [&](int i, int j) { return 2.0f * s.AMP(i, j); });
}

}  // namespace brel::solver
