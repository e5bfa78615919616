// Whether the mesh pitch carries the waves. The computation-conditions dialog
// advises a pitch from L/40 to L/10, L being the shortest component's
// wavelength over the ground near the breaking point (solver/grid_limits.h,
// beside the solver's own limit); a coarser pitch leaves the waves of the
// shallower water under-resolved. The dialog's OK, the start
// of a wave computation and the advice after a divergence all judge the pitch
// here.
#pragma once

#include <string>
#include <vector>

#include "main/model/digital_map.h"
#include "main/model/project_record.h"

struct PitchAdvice {
  // What the advice was judged by, the pitch among it.
  PitchSetting setting;
  // The advised range, L/40 and L/10 (m); both 0 when no wave reaches the
  // ground near the breaking point (no advice).
  double low = 0.0;
  double high = 0.0;
  // Over a depth grid: its nodes under water, and those where the pitch is more
  // than a tenth of the local wavelength of the shortest component. Both -1
  // without a depth grid.
  int waterNodes = -1;
  int underResolvedNodes = -1;

  // Coarser than the advice: beyond L/10 as the dialog shows it, so that a
  // pitch the dialog's range names (3.5 in "0.9～3.5" for L/10 = 3.47) is
  // never questioned.
  bool Coarse() const;
  // The range as the dialog shows it: "2.3～9.2".
  std::string RangeText() const;
  // The pitch with as many decimals as it has, at least one and at most three.
  std::string PitchText() const;
};

// The advice for a pitch under the given waves; the depth grid, when given,
// must be the one computed at this pitch and tide.
PitchAdvice AdvisePitch(int waveModel, int periodDivisions, double designTide, double breakGroundHeight,
                        double period, double pitch, const CDigitalMap* depthGrid);
// The same for the project's conditions and its computation area's pitch.
PitchAdvice AdvisePitch(const CBrel_Inf& inf, const CCalArea& area, const CDigitalMap* depthGrid);

// Within the advice: true at once. Beyond it: asks whether to go on, saying
// how many water nodes of the depth grid are under-resolved (or, without a
// grid, where), and which pitch the advice gives; true for はい. いいえ is the
// default: Enter, or nobody to answer, stops. With `agreed`, the settings the
// user already said はい to: one of them is not asked again, and はい adds the
// advice's own.
bool GoOnWithPitch(const PitchAdvice& advice, const char* caption, std::vector<PitchSetting>* agreed);

// What to change after a run diverged: a pitch beyond the advice; else, where
// the step may be the cause, the time-step parameter of the time conditions
// (a larger one gives a smaller Δt); else the other conditions, Δt being safe.
std::string DivergenceAdvice(const CBrel_Inf& inf, const CCalArea& area, bool stepMayBeTheCause);
// The least time-step parameter the checks accept for the project's
// conditions (FindStepIndex).
int LeastStepIndex(const CBrel_Inf& inf, const CCalArea& area);
// The least one the first versions accepted for the same conditions, at or
// below LeastStepIndex: a project saved with a step between the two was
// accepted when it was saved.
int FirstLeastStepIndex(const CBrel_Inf& inf, const CCalArea& area);
// Whether the project's time-step parameter is below the least the checks
// accept for its conditions, the only step that may cause a divergence.
bool StepBelowLeast(const CBrel_Inf& inf, const CCalArea& area);
