// A regular sea and the computation area the tests compute it on. The defaults
// are the common case: T 10 s and H 2 m over 10 m of water at the breaking
// point (design tide +5, breaking ground −5, deepest ground −20), a 101 × 51
// area at pitch 10 m from (100, 200). A test names only what differs, e.g.
// RegularSea{.height = 1.0, .period = 8.0, .tide = 0.0, ...}.
#pragma once

#include "main/model/project_record.h"

namespace brel::testing {

struct RegularSea {
  double height = 2.0;
  double period = 10.0;
  double tide = 5.0;
  double breakingGround = -5.0;
  double deepGround = -20.0;
  CPointD origin{100.0, 200.0};
  double pitch = 10.0;
  int countX = 101, countY = 51;

  // The wave model, the wave and the levels; the rest of `inf` is left as it is.
  void SetWaves(CBrel_Inf& inf) const {
    inf.m_nWaveModel = 0;
    inf.m_dWaveHeight = height;
    inf.m_dWavePeriod = period;
    inf.m_dDesignTide = tide;
    inf.m_dBreakGroundHeight = breakingGround;
    inf.m_dDeepGroundHeight = deepGround;
  }
  void SetArea(CCalArea& area) const {
    area.SetOrigin(origin.x, origin.y);
    area.SetPitch(pitch);
    area.SetCountX(countX);
    area.SetCountY(countY);
  }
  void Set(CBrel_Inf& inf, CCalArea& area) const {
    SetWaves(inf);
    SetArea(area);
  }
};

}  // namespace brel::testing
