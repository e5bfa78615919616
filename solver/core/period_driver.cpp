// The run of the period-and-direction library: the irregular sea is split into
// NPER period components of equal energy and each of them into direction
// components; every component is stepped to its steady state and its energy
// (2a)^2, weighted by its direction weight, added into ESUM. The table then
// shows per cell the height sqrt(ESUM / NPER) and its ratio to the incident H.
// While a component steps, the pre-run of the next one is made ahead.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "solver/core/block_check.h"
#include "solver/core/oblique.h"
#include "solver/core/preview.h"
#include "solver/core/progress.h"
#include "solver/core/result_table.h"
#include "solver/core/run.h"
#include "solver/core/run_files.h"
#include "solver/core/setup.h"
#include "solver/core/splitting.h"
#include "solver/core/timestep.h"

namespace brel::solver {
namespace {

std::vector<std::string> Summary(const SolverState& s, const SolverParamBlock& b, float dt) {
  std::vector<std::string> r = SummaryHead(s, b, dt, " $ Δt：最長周期に対する値");
  r.push_back(ElmInteger(s.NPER, " $ 周期分割数"));
  for (int i = 1; i <= s.NPER; ++i) r.push_back(ElmPeriod(s.PERIODS[i], i));
  r.push_back(ElmReal(b.height, 2, " $ Ｈ：入射波高"));
  AddDirectionSpread(r, b);
  return r;
}

// Adds a finished component's energy (2a)^2 with its direction weight, rim included.
void SuperposeComponent(SolverState& s, float weight) {
  for (int i = 0; i <= s.NX + 1; ++i)
    for (int j = 0; j <= s.NY + 1; ++j) {
      const float twoA = 2.0f * s.AMP(i, j);
      s.ESUM(i, j) = s.ESUM(i, j) + twoA * twoA * weight;
    }
}

// The first direction of a period component's split (0 for none).
float FirstDirection(const SolverParamBlock& b, float period, float theta0, float lower, float upper) {
  ComponentTable directions{}, weights{};
  std::int32_t count = 0;
  SPLITDIRECTIONS(b.smax, period, b.period, theta0, lower, upper, b.directionDivisions, directions, weights, count);
  return count > 0 ? directions[1] : 0.0f;
}

}  // namespace

int RunPeriodDirectionComputation(SolverState& s, const SolverParamBlock& b) {
  if (const char* fault = BlockFault(b, BlockUse::Periods)) return ShowRunError(fault), 1;
  SolverRun run(s, b);
  if (!run.Start(b.splitCount)) return 1;

  // Any case count runs the computation once.
  const float theta0 = b.principalDirection;
  const float lower = theta0 - b.spreadRight, upper = theta0 + b.spreadLeft;
  s.NPER = b.splitCount;
  for (int k = 1; k <= s.NPER; ++k) {
    s.PERIODS[k] = b.period;
    s.HEIGHTS[k] = b.height;
  }
  COMPONENTPERIODS(s.NPER, b.period, s.PERORDER, s.PERIODS);

  const float longest = *std::max_element(s.PERIODS.begin() + 1, s.PERIODS.begin() + 1 + s.NPER);
  const float dt = longest / static_cast<float>(b.stepsPerPeriod);
  if (!run.OpenBox("不規則波計算中 - ", dt)) return run.Stop();

  if (!run.WriteSummary(Summary(s, b, dt))) return run.Stop();
  s.ESUM.Fill(0.0f);
  s.HCOMB.Fill(0.0f);

  // The box says per period component how many directions it computes, the
  // end message the fewest and the most.
  DirectionCounts counts{b.directionDivisions, DIRECTIONBINS(theta0, lower, upper, b.directionDivisions),
                         kTableEntries, 0};
  PreRunAhead ahead;
  for (std::int32_t it = 1; it <= s.NPER; ++it) {
    if (StepDivision(s, kOuterCount, kOuterBar, it, s.NPER, s.OUTERPCT)) return run.Stop();
    s.TCOMP = s.PERIODS[it];
    s.HCOMP = s.HEIGHTS[it];
    SPLITDIRECTIONS(b.smax, s.TCOMP, b.period, theta0, lower, upper, b.directionDivisions, s.DIRECTIONS,
                    s.DIRWEIGHTS, s.NDIR);
    run.ShowDirectionNote(DirectionCountText({counts.asked, counts.cut, s.NDIR, s.NDIR}, false));
    counts.fewest = std::min(counts.fewest, s.NDIR);
    counts.most = std::max(counts.most, s.NDIR);
    for (std::int32_t id = 1; id <= s.NDIR; ++id) {
      if (StepDivision(s, kInnerCount, kInnerBar, id, s.NDIR, s.INNERPCT)) return run.Stop();
      s.DIRCOMP = s.DIRECTIONS[id];
      std::optional<NextComponent> next;
      if (id < s.NDIR)
        next = {s.TCOMP, s.HCOMP, s.DIRECTIONS[id + 1]};
      else if (it < s.NPER)
        next = {s.PERIODS[it + 1], s.HEIGHTS[it + 1], FirstDirection(b, s.PERIODS[it + 1], theta0, lower, upper)};
      if (!RunOneComponent(s, ahead, next, [&] { RUNCOMPONENT(s, s.HCOMP, s.DIRWEIGHTS[id], it, s.PERWEIGHTS[it], id); }))
        return run.Stop();
      SuperposeComponent(s, s.DIRWEIGHTS[id]);
    }
  }

  run.AddEndNote(DirectionCountText(counts, true));
  return run.Finish([&](std::ostream& out) {
    return WRITEKKA(s, out, b.height, s.ZOFFSET, b.resultLayout, s.NPER);
  });
}

}  // namespace brel::solver
