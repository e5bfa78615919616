#include "solver/core/oblique.h"

#include <cmath>

#include "platform/ui.h"
#include "solver/core/breaking.h"
#include "solver/core/setup.h"
#include "solver/core/timestep.h"

namespace brel::solver {
namespace {

constexpr int kStripRows = 16;
constexpr int kStripPeriodRows = 15;

// The lateral faces of the strip repeat every 15 rows.
void ApplyPeriodicLateralFaces(SolverState& s) {
  for (int i = 1; i <= s.NX; ++i) {
    for (int j = 1; j <= kStripRows + 1; ++j) {
      if (s.YFACEMASK(i, j) != 0) continue;
      if (s.YOPENCODE(i, j) == 1) s.QYNEW(i, j) = s.QYNEW(i, kStripRows);
      if (s.YOPENCODE(i, j) == 2) s.QYNEW(i, j) = s.QYNEW(i, 2);
    }
  }
}

// Every row of the strip dissipates as the row the wave has crossed last.
void SpreadDissipation(SolverState& s, int sourceRow) {
  for (int i = 1; i <= s.NX; ++i) {
    for (int j = 1; j <= kStripRows; ++j) {
      s.DAMPX(i, j) = s.DAMPX(i, sourceRow);
      s.DAMPY(i, j) = s.DAMPY(i, sourceRow);
    }
  }
}

// Lays the strip over the cells: spacing, positions and the reference row's
// depth profile in every row. False when the arrays cannot hold the strip.
bool BuildStrip(SolverState& s, int referenceRow, float referenceLength) {
  if (s.ZCELL.Upper(1) < kStripRows + 1) {
    ShowMessage("斜め入射波の事前計算に必要な格子の列数が不足しています(7列以上必要です).", "Error", MsgButtons::Ok,
                MsgIcon::Error);
    return false;
  }
  const float dy = referenceLength / std::fabs(std::sin(s.DIRCOMP)) / static_cast<float>(kStripPeriodRows);
  s.DY = dy;
  s.NY = kStripRows;
  for (int i = 1; i <= s.NX; ++i) {
    const float z = s.ZCELL(i, referenceRow);
    for (int j = 1; j <= kStripRows; ++j) {
      s.XCELL(i, j) = static_cast<float>(i - 1) * s.DX + s.DX * 0.5f;
      s.YCELL(i, j) = static_cast<float>(j - 1) * dy + dy * 0.5f;
      s.ZCELL(i, j) = z;
    }
  }
  return true;
}

}  // namespace

void PRERUNCOMPONENT(SolverState& s, const FloatArray& zoffset, std::int32_t& errflag) {
  const float deepest = LoadComponentGrid(s, zoffset);

  const bool fromLowSide = s.DIRCOMP > 0.0f;
  const int referenceRow = fromLowSide ? 1 : s.NY;
  const float h = -s.ZCELL(1, referenceRow);
  s.DISPDEPTH = h > 0.0f ? h : deepest;
  SOLVEDISPERSION(s, errflag);
  if (errflag != 0) return;
  if (!BuildStrip(s, referenceRow, s.DISPLENGTH)) {
    errflag = 1;
    return;
  }
  SetUpMasksAndWaveFields(s, errflag);
  if (errflag != 0) return;

  ListWalls(s, Walls::HighXOnly);
  const int repeats = s.NREPEAT;
  for (int r = 1; r <= repeats; ++r) {
    s.IREPEAT = r;
    ClearFourierSums(s);
    PrepareWallTerms(s);
    PrepareOpenXFaceTerms(s);
    for (int k = 1; k <= s.NSTEPS; ++k) {
      AdvanceOneStep(s, r, k, [](SolverState& strip) {
        ApplyBoundaryLines(strip, false);
        ApplyPeriodicLateralFaces(strip);
      });
    }
    FormAmplitudes(s);
    for (int i = 0; i <= s.NX + 1; ++i) s.EDGEH(i) = 2.0f * s.AMP(i, 1);
    if (!AmplitudesFinite(s)) {
      ReportDivergence();
      errflag = 1;
      return;
    }
    WAVEDIRECTION(s);
    FINDBREAKPOINTS(s);
    BREAKINGDISSIPATION(s);
    SpreadDissipation(s, fromLowSide ? kStripRows : 1);
  }
  s.IREPEAT = repeats > 0 ? repeats + 1 : 1;
  errflag = 0;
}

}  // namespace brel::solver
