/*
 * Runs the height-class computation. For each direction component, it steps every height class
 * through the core's time loop and merges each cell's weighted height 2a·w into that cell's list,
 * kept in falling order. After the direction's last class, it reduces the list to the mean of its
 * highest third in DIRRESULT. HCLASS and HCOUNT hold the lists; TakeHighestThird empties them, so
 * each direction starts afresh. The result table sums DIRRESULT over the directions.
 */
#include <optional>
#include <string>
#include <vector>

#include "platform/numbers.h"
#include "solver/core/block_check.h"
#include "solver/core/progress.h"
#include "solver/core/run.h"
#include "solver/core/run_files.h"
#include "solver/core/splitting.h"
#include "solver/irgbrelh/height_classes.h"

namespace brel::solver {

// v goes before the first entry not greater than it, and the new list is built in HSORT and then
// copied back. Example: the list 5, 3, 3 with v = 3 becomes 5, 3(new), 3, 3. Each call adds one
// entry per cell, so after a direction's classes every list holds splitCount entries.
void InsertClassHeights(SolverState& s, float w) {
  for (int i = 0; i <= s.NX + 1; ++i)
    for (int j = 0; j <= s.NY + 1; ++j) {
      const float v = 2.0f * s.AMP(i, j) * w;
      s.ESUM(i, j) = v;
      const std::int32_t count = s.HCOUNT(i, j);
      std::int32_t to = 0;
      bool placed = false;
      for (std::int32_t from = 0; from < count; ++from) {
        const float old = s.HCLASS(i, j, from);
        if (!placed && !(old > v)) {
          s.HSORT(to++) = v;
          placed = true;
        }
        s.HSORT(to++) = old;
      }
      // This handles an empty list, or a v smaller than every entry, which then goes last.
      if (!placed) s.HSORT(to++) = v;
      for (std::int32_t m = 0; m < to; ++m) s.HCLASS(i, j, m) = s.HSORT(m);
      s.HCOUNT(i, j) = to;
    }
}

void TakeHighestThird(SolverState& s, std::int32_t k) {
  for (int i = 0; i <= s.NX + 1; ++i)
    for (int j = 0; j <= s.NY + 1; ++j) {
      // Integer division: 10 entries give third = 3, the mean of the three largest; fewer than 3
      // entries give 0.0.
      const std::int32_t third = s.HCOUNT(i, j) / 3;
      float sum = 0.0f;
      for (std::int32_t m = 0; m < third; ++m) sum += s.HCLASS(i, j, m);
      s.DIRRESULT(i, j, k) = third > 0 ? sum / static_cast<float>(third) : 0.0f;
      s.HCOUNT(i, j) = 0;
    }
}

std::vector<std::string> HeightClassSummary(const SolverState& s, const SolverParamBlock& b, float dt) {
  // The records are the head, the incident height, the class count, each class height from
  // HEIGHTS[1] to HEIGHTS[splitCount], and then the direction spread.
  std::vector<std::string> r = SummaryHead(s, b, dt, " $ Δt");
  r.push_back(ElmReal(b.height, 2, " $ Ｈ：入射波高"));
  r.push_back(ElmInteger(b.splitCount, " $ 波高分割数"));
  for (int i = 1; i <= b.splitCount; ++i)
    r.push_back(ElmReal(s.HEIGHTS[i], 2, (" $ Ｈ" + FortranI(i, 3) + "：計算波高").c_str()));
  AddDirectionSpread(r, b);
  return r;
}

int RunHeightClassComputation(SolverState& s, const SolverParamBlock& b) {
  if (const char* fault = BlockFault(b, BlockUse::HeightClasses)) return ShowRunError(fault), 1;
  SetDivisionLabels({"方向分割", "波高分割"});
  SolverRun run(s, b);
  if (!run.Start(b.splitCount, b.directionDivisions)) return 1;
  // DIRRESULT is zeroed because WRITEKKAH sums it over the directions.
  s.DIRRESULT.Fill(0.0f);

  // Example: a period of 10.0 with 20 steps per period gives dt = 0.5.
  const float dt = b.period / static_cast<float>(b.stepsPerPeriod);
  if (!run.OpenBox("不規則波計算中 - ", dt)) return run.Stop();

  // Any case count runs the computation once.
  const float theta0 = b.principalDirection;
  // The right spread lies below theta0 and the left spread above it: theta0 0 with right 60 and
  // left 30 gives -60 to 30.
  const float lower = theta0 - b.spreadRight, upper = theta0 + b.spreadLeft;
  const std::int32_t classes = b.splitCount;
  for (int j = 1; j <= classes; ++j) s.PERIODS[j] = b.period;
  HEIGHTCLASSES(classes, b.height, s.HEIGHTS);
  // ERRFLAG is cleared first, so only a fault set by SPECTRUMDIRECTIONS stops the run.
  s.ERRFLAG = 0;
  SPECTRUMDIRECTIONS(b.smax, b.period, theta0, lower, upper, b.directionDivisions, s.DIRECTIONS, s.DIRWEIGHTS,
                     s.NDIR, s.ERRFLAG);
  if (s.ERRFLAG != 0) return run.Stop();
  const DirectionCounts counts{b.directionDivisions, DIRECTIONBINS(theta0, lower, upper, b.directionDivisions),
                               s.NDIR, s.NDIR};
  run.ShowDirectionNote(DirectionCountText(counts, false));
  run.AddEndNote(DirectionCountText(counts, true));
  if (!run.WriteSummary(HeightClassSummary(s, b, dt))) return run.Stop();

  PreRunAhead ahead;
  for (std::int32_t k = 1; k <= s.NDIR; ++k) {
    // ESUM and HCOMB are cleared for each direction.
    s.ESUM.Fill(0.0f);
    s.HCOMB.Fill(0.0f);
    if (StepDivision(s, kOuterCount, kOuterBar, k, s.NDIR, s.OUTERPCT)) return run.Stop();
    s.DIRCOMP = s.DIRECTIONS[k];
    for (std::int32_t j = 1; j <= classes; ++j) {
      if (StepDivision(s, kInnerCount, kInnerBar, j, classes, s.INNERPCT)) return run.Stop();
      s.TCOMP = s.PERIODS[j];
      s.HCOMP = s.HEIGHTS[j];
      // While this component steps, the pre-run of the next one is made ahead.
      std::optional<NextComponent> next;
      // The component run ahead is the next class of this direction, else the first class of the
      // next direction; after the last component there is none.
      if (j < classes)
        next = {s.PERIODS[j + 1], s.HEIGHTS[j + 1], s.DIRCOMP};
      else if (k < s.NDIR)
        next = {s.PERIODS[1], s.HEIGHTS[1], s.DIRECTIONS[k + 1]};
      const float unused = 0.0f;
      if (!RunOneComponent(s, ahead, next, [&] { RUNCOMPONENTH(s, s.HCOMP, s.DIRWEIGHTS[k], j, unused, k); }))
        return run.Stop();
      InsertClassHeights(s, s.DIRWEIGHTS[k]);
    }
    // This comes only after all the classes of direction k have been inserted.
    TakeHighestThird(s, k);
  }

  return run.Finish([&](std::ostream& out) {
    return WRITEKKAH(s, out, b.height, s.ZOFFSET, b.resultLayout, classes, s.NDIR);
  });
}

}  // namespace brel::solver
