#include "solver/core/timestep.h"

#include <cmath>

#include "platform/ui.h"
#include "solver/core/boundary.h"
#include "solver/core/breaking.h"
#include "solver/core/preview.h"
#include "solver/core/progress.h"

namespace brel::solver {
namespace {

// Moves a time-loop bar; on Cancel asks whether to stop. True when the user
// confirmed the stop (STOPFLAG 1).
bool ProgressStopped(SolverState& s, int bar, int percent) {
  if (SETPROGRESS(&s.BOX, &bar, &percent) != -2) return false;
  s.CANCELCODE = -1;
  s.STOPFLAG = DESTROYPROGRESSBOX(&s.BOX, &s.CANCELCODE);
  if (s.STOPFLAG == 1) return true;
  s.CANCELCODE = 0;
  return false;
}

template <class Visit>
void ForCells(const SolverState& s, Visit visit) {
  for (int i = 0; i <= s.NX + 1; ++i)
    for (int j = 0; j <= s.NY + 1; ++j) visit(i, j);
}
template <class Visit>
void ForXFaces(const SolverState& s, Visit visit) {
  for (int i = 1; i <= s.NX + 1; ++i)
    for (int j = 1; j <= s.NY; ++j) visit(i, j);
}
template <class Visit>
void ForYFaces(const SolverState& s, Visit visit) {
  for (int i = 1; i <= s.NX; ++i)
    for (int j = 1; j <= s.NY + 1; ++j) visit(i, j);
}

}  // namespace

float ModelTime(const SolverState& s, int r, int k, float back) {
  return static_cast<float>(r - 1) * s.TCOMP + static_cast<float>(k) * s.DT - back;
}

void ApplyOpenXFaces(SolverState& s) {
  for (const int i : {1, s.NX + 1}) {
    for (int j = 1; j <= s.NY; ++j) {
      const std::int32_t code = s.XOPENCODE(i, j);
      if (s.XFACEMASK(i, j) != 0 || (code != 1 && code != 2)) continue;
      s.I = i;
      s.J = j;
      XOPENBOUNDARY(s);
    }
  }
}

void ApplyOpenYFaces(SolverState& s) {
  for (int i = 1; i <= s.NX; ++i) {
    for (const int j : {1, s.NY + 1}) {
      const std::int32_t code = s.YOPENCODE(i, j);
      if (s.YFACEMASK(i, j) != 0 || (code != 1 && code != 2)) continue;
      s.I = i;
      s.J = j;
      YOPENBOUNDARY(s);
    }
  }
}

void ApplyWalls(SolverState& s, Walls walls) {
  static constexpr std::int32_t kLow = 1, kHigh = 2;
  for (int i = 1; i <= s.NX; ++i) {
    for (int j = 1; j <= s.NY; ++j) {
      if (s.CELLMASK(i, j) != 0) continue;
      s.I = i;
      s.J = j;
      const bool all = walls == Walls::All;
      const bool xLow = s.XFACEMASK(i, j) != 0, xHigh = s.XFACEMASK(i + 1, j) != 0;
      const bool yLow = s.YFACEMASK(i, j) != 0, yHigh = s.YFACEMASK(i, j + 1) != 0;
      if (all && xLow && !xHigh) XWALLBOUNDARY(s, kLow);
      if (xHigh && !xLow) XWALLBOUNDARY(s, kHigh);
      if (all && yLow && !yHigh) YWALLBOUNDARY(s, kLow);
      if (all && yHigh && !yLow) YWALLBOUNDARY(s, kHigh);
    }
  }
}

void ClearFourierSums(SolverState& s) {
  ForCells(s, [&](int i, int j) { s.ETASIN(i, j) = s.ETACOS(i, j) = 0.0f; });
  ForXFaces(s, [&](int i, int j) { s.QXSIN(i, j) = s.QXCOS(i, j) = 0.0f; });
  ForYFaces(s, [&](int i, int j) { s.QYSIN(i, j) = s.QYCOS(i, j) = 0.0f; });
}

void CopyNewLevelToOld(SolverState& s) {
  for (int i = 1; i <= s.NX; ++i)
    for (int j = 1; j <= s.NY; ++j) s.ETAOLD(i, j) = s.ETANEW(i, j);
  ForXFaces(s, [&](int i, int j) { s.QXOLD(i, j) = s.QXNEW(i, j); });
  ForYFaces(s, [&](int i, int j) { s.QYOLD(i, j) = s.QYNEW(i, j); });
}

void StepMomentum(SolverState& s) {
  const float dt = s.DT, dtx = s.DT / s.DX, dty = s.DT / s.DY;
  for (int i = 2; i <= s.NX; ++i) {
    for (int j = 1; j <= s.NY; ++j) {
      if (s.XFACEMASK(i, j) != 0) continue;
      const float c = s.CXFACE(i, j), q = s.QXOLD(i, j);
      s.QXNEW(i, j) = q - dtx * (c * c) * (s.ETAOLD(i, j) - s.ETAOLD(i - 1, j)) - dt * s.DAMPX(i, j) * q;
    }
  }
  for (int i = 1; i <= s.NX; ++i) {
    for (int j = 2; j <= s.NY; ++j) {
      if (s.YFACEMASK(i, j) != 0) continue;
      const float c = s.CYFACE(i, j), q = s.QYOLD(i, j);
      s.QYNEW(i, j) = q - dty * (c * c) * (s.ETAOLD(i, j) - s.ETAOLD(i, j - 1)) - dt * s.DAMPY(i, j) * q;
    }
  }
}

void StepContinuity(SolverState& s) {
  const float dt = s.DT, dx = s.DX, dy = s.DY;
  for (int i = 1; i <= s.NX; ++i) {
    for (int j = 1; j <= s.NY; ++j) {
      if (s.CELLMASK(i, j) != 0) continue;
      const float alongY = (s.NYFACE(i, j + 1) * s.QYNEW(i, j + 1) - s.NYFACE(i, j) * s.QYNEW(i, j)) / dy;
      const float alongX = (s.NXFACE(i + 1, j) * s.QXNEW(i + 1, j) - s.NXFACE(i, j) * s.QXNEW(i, j)) / dx;
      s.ETANEW(i, j) = s.ETAOLD(i, j) - dt / s.NCELL(i, j) * (alongY + alongX);
    }
  }
}

void AddFourierSums(SolverState& s) {
  const float omega = s.PI * 2.0f / s.TCOMP;
  const float sn = std::sin(omega * s.TIME), cs = std::cos(omega * s.TIME);
  const float weight = 2.0f / s.TCOMP, dt = s.DT;
  auto add = [&](float value, float& sinSum, float& cosSum) {
    sinSum += weight * value * sn * dt;
    cosSum += weight * value * cs * dt;
  };
  ForCells(s, [&](int i, int j) { add(s.ETANEW(i, j), s.ETASIN(i, j), s.ETACOS(i, j)); });
  ForXFaces(s, [&](int i, int j) { add(s.QXNEW(i, j), s.QXSIN(i, j), s.QXCOS(i, j)); });
  ForYFaces(s, [&](int i, int j) { add(s.QYNEW(i, j), s.QYSIN(i, j), s.QYCOS(i, j)); });
}

void FormAmplitudes(SolverState& s) {
  ForCells(s, [&](int i, int j) {
    const float sn = s.ETASIN(i, j), cs = s.ETACOS(i, j);
    s.AMP(i, j) = std::sqrt(sn * sn + cs * cs);
    if (sn != 0.0f) s.PHASE(i, j) = std::atan2(cs, sn);
  });
  const int nx = s.NX, ny = s.NY;
  s.AMP(0, 0) = s.AMP(0, 1);
  s.AMP(0, ny + 1) = s.AMP(0, ny);
  s.AMP(nx + 1, 0) = s.AMP(nx + 1, 1);
  s.AMP(nx + 1, ny + 1) = s.AMP(nx + 1, ny);
  ForXFaces(s, [&](int i, int j) { s.QXAMP(i, j) = std::sqrt(s.QXSIN(i, j) * s.QXSIN(i, j) + s.QXCOS(i, j) * s.QXCOS(i, j)); });
  ForYFaces(s, [&](int i, int j) { s.QYAMP(i, j) = std::sqrt(s.QYSIN(i, j) * s.QYSIN(i, j) + s.QYCOS(i, j) * s.QYCOS(i, j)); });
}

bool AmplitudesFinite(const SolverState& s) {
  bool finite = true;
  ForCells(s, [&](int i, int j) { finite = finite && std::isfinite(s.AMP(i, j)); });
  ForXFaces(s, [&](int i, int j) { finite = finite && std::isfinite(s.QXAMP(i, j)); });
  ForYFaces(s, [&](int i, int j) { finite = finite && std::isfinite(s.QYAMP(i, j)); });
  return finite;
}

void ReportDivergence() {
  ShowMessage("計算が発散しました. 時間間隔Δtを小さくして計算し直してください.", "Error", MsgButtons::Ok, MsgIcon::Error);
}

void RUNCOMPONENT(SolverState& s, const float& h, const float& w, const std::int32_t& p, const float& /*periodWeight*/,
                  const std::int32_t& /*direction*/) {
  PrepareLateralInflow(s);
  DRAWPREVIEW(s, h);
  const int repeats = s.NREPEAT, steps = s.NSTEPS;
  for (int r = 1; r <= repeats; ++r) {
    s.IREPEAT = r;
    SETCOUNT(&s.BOX, &kRepeatCount, &r, &repeats);
    if (ProgressStopped(s, kRepeatBar, 100 * r / repeats)) return;
    ClearFourierSums(s);
    for (int k = 1; k <= steps; ++k) {
      if (ProgressStopped(s, kStepBar, 100 * k / steps)) return;
      CopyNewLevelToOld(s);
      s.TIME = ModelTime(s, r, k, s.DT / 2.0f);
      StepMomentum(s);
      ApplyOpenXFaces(s);
      ApplyOpenYFaces(s);
      ApplyWalls(s, Walls::All);
      StepContinuity(s);
      s.TIME = ModelTime(s, r, k, 0.0f);
      AddFourierSums(s);
    }
    FormAmplitudes(s);
    if (!AmplitudesFinite(s)) {
      ReportDivergence();
      s.STOPFLAG = 1;
      s.ERRFLAG = 1;
      return;
    }
    const float part = static_cast<float>(p);
    ForCells(s, [&](int i, int j) {
      const float height = 2.0f * s.AMP(i, j);
      s.HCOMB(i, j) = std::sqrt((s.ESUM(i, j) + height * height * w) / part);
    });
    DRAWPREVIEW(s, h);
    WAVEDIRECTION(s);
    FINDBREAKPOINTS(s);
    BREAKINGDISSIPATION(s);
  }
  s.IREPEAT = repeats > 0 ? repeats + 1 : 1;
}

}  // namespace brel::solver
