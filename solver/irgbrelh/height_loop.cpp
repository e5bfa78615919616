#include <cmath>

#include "solver/core/result_table.h"
#include "solver/core/timestep.h"
#include "solver/irgbrelh/height_classes.h"

namespace brel::solver {

void RUNCOMPONENTH(SolverState& s, const float& h, const float& w, const std::int32_t& /*heightClass*/,
                   const float& /*classWeight*/, const std::int32_t& /*direction*/) {
  RunComponentLoop(s, h, [&] {
    // From the sums themselves: the corner cells of AMP take their neighbours'
    // values, those of the preview field do not.
    for (int i = 0; i <= s.NX + 1; ++i)
      for (int j = 0; j <= s.NY + 1; ++j) {
        const float sn = s.ETASIN(i, j), cs = s.ETACOS(i, j);
        s.HCOMB(i, j) = 2.0f * std::sqrt(sn * sn + cs * cs) * w;
      }
  });
}

bool WRITEKKAH(const SolverState& s, std::ostream& out, const float& h, const FloatArray& grid,
               const std::int32_t& layout, const std::int32_t& /*heightClasses*/, const std::int32_t& directions) {
  return WriteResultTable(s, out, h, grid, layout, [&](int i, int j) {
    float sum = 0.0f;
    for (std::int32_t k = 1; k <= directions; ++k) sum += s.DIRRESULT(i, j, k);
    return sum;
  });
}

}  // namespace brel::solver
