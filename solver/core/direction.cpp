/*
 * Turns flux components into a direction angle, for any vector and for a cell's stored flux.
 */
#include "solver/core/direction.h"

#include <cmath>

namespace brel::solver {

float FluxDirection(float u, float v, float pi) {
  if (u != 0.0f) return std::atan2(v, u);
  // With u zero, v's sign alone picks ±π/2 from the given π.
  if (v > 0.0f) return pi * 0.5f;
  if (v < 0.0f) return -(pi * 0.5f);
  return 0.0f;
}

float CellDirection(const SolverState& s, int i, int j) { return FluxDirection(s.QMAXX(i, j), s.QMAXY(i, j), s.PI); }

}  // namespace brel::solver
