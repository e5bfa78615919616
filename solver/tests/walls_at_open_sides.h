// A small basin whose walls touch its open sides, so that the open faces'
// handlers read the flux of a wall face and the walls' handlers read the flux
// of an open face: 6 m of water, 24 rows by 16 columns of 5 m, and
//  - on the low-x side a fully reflecting cell at (2, 4), leaving cell (1, 4)
//    between it and the generating face;
//  - on the high-x side a fully reflecting block across row 23 of columns
//    13..16 and a wall of R 0.5 at (23, 3), leaving cells of row 24 between
//    them and the absorbing face;
//  - on the lateral sides a fully reflecting cell at (10, 2) and land at
//    (14, 15), each with one cell of water between it and its open face,
//    which generates for an oblique wave from that side.
// (A wall that lets a wave through, one cell from a generating face, makes
// the two faces feed each other without bound: the run diverges.)
#pragma once

#include "solver/tests/physics_basin.h"

namespace brel::solver::testing {

class WalledBasin : public Basin {
 public:
  explicit WalledBasin(int threads = 1) : Basin(24, 16, 5.0f, 5.0f) {
    s.THREADS = threads;
    for (int i = 1; i <= s.CALROWS; ++i)
      for (int j = 1; j <= s.CALCOLUMNS; ++j) {
        float v = 6.0f;
        if (i == 2 && j == 4) v = -99.0f;
        if (i == 23 && j >= 13) v = -99.0f;
        if (i == 23 && j == 3) v = -50.0f;
        if (i == 10 && j == 2) v = -99.0f;
        if (i == 14 && j == 15) v = -9999.0f;
        Node(i, j) = v;
      }
  }

  // A 6 s wave of 1 m (41 m long at 6 m, 8 cells), 16 periods of 32 steps.
  static WaveComponent Wave(float directionDegrees) {
    return {.period = 6.0f,
            .height = 1.0f,
            .direction = directionDegrees * 3.1415927f / 180.0f,
            .stepsPerPeriod = 32,
            .repetitions = 16};
  }
};

}  // namespace brel::solver::testing
