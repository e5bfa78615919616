#include "solver/core/result_table.h"
#include "solver/core/timestep.h"
#include "solver/regbrel/regular_wave.h"

namespace brel::solver {
namespace {

// The preview field of this library is the water level of the previous step.
void ShowLevelInPreview(SolverState& s) {
  for (int i = 1; i <= s.NX; ++i)
    for (int j = 1; j <= s.NY; ++j) s.HCOMB(i, j) = s.ETAOLD(i, j);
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
