// The run of the regular-wave library: the single wave is pre-run when it comes
// in at an angle, set up, stepped to its steady state, and its height written
// per cell.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "solver/core/block_check.h"
#include "solver/core/oblique.h"
#include "solver/core/preview.h"
#include "solver/core/progress.h"
#include "solver/core/row_workers.h"
#include "solver/core/run.h"
#include "solver/core/run_files.h"
#include "solver/regbrel/regular_wave.h"

namespace brel::solver {
namespace {

std::vector<std::string> Summary(const SolverState& s, const SolverParamBlock& b, float dt) {
  std::vector<std::string> r = SummaryHead(s, b, dt, " $ Δt");
  r.push_back(ElmReal(b.height, 2, " $ Ｈ：入射波高"));
  return r;
}

// The wave of the .cal header must be one the scheme can run and the table
// can divide by.
bool RefuseCalWave(const SolverState& s) {
  const char* fault = nullptr;
  if (!(s.CALPERIOD > 0.0f))
    fault = "計算用データファイル(.CAL)の入射波周期が正しくありません.";
  else if (!(s.CALHEIGHT > 0.0f))
    fault = "計算用データファイル(.CAL)の入射波高が正しくありません.";
  if (fault == nullptr) return false;
  ShowRunError(fault);
  return true;
}

}  // namespace

int RunRegularWaveComputation(SolverState& s, const SolverParamBlock& b) {
  if (const char* fault = BlockFault(b, BlockUse::RegularWave)) return ShowRunError(fault), 1;
  SolverRun run(s, b);
  if (!run.Start(0)) return 1;
  if (RefuseCalWave(s)) return run.Stop();

  // The first pass's pre-run is made ahead while the box and its preview
  // open, on threads of its own; while a pass steps, the next one's.
  PreRunAhead ahead;
  ahead.Start(s, s.CALPERIOD, s.CALHEIGHT, s.DIRCOMP, kAsideThreads);
  SetDivisionLabels({"--------", "--------"});
  const float dt = b.period / static_cast<float>(b.stepsPerPeriod);
  // The box shows the memory the run reserved, as the other libraries' boxes do.
  if (!run.OpenBox("規則波計算中 - ", dt)) return run.Stop();

  // Every pass computes the same wave afresh; no pass at all would leave
  // nothing to write, so a case count below 1 runs one.
  const int passes = std::max(b.caseCount, 1);
  for (int pass = 1; pass <= passes; ++pass) {
    s.TCOMP = s.CALPERIOD;
    s.HCOMP = s.CALHEIGHT;
    std::optional<NextComponent> next;
    if (pass < passes) next = {s.TCOMP, s.HCOMP, s.DIRCOMP};
    if (!RunOneComponent(s, ahead, next, [&] { RUNCOMPONENTREG(s); })) return run.Stop();
  }

  if (!run.WriteSummary(Summary(s, b, dt))) return run.Stop();
  return run.Finish([&](std::ostream& out) { return WRITEKKAREG(s, out, s.ZOFFSET, b.resultLayout); });
}

}  // namespace brel::solver
