#include "solver/core/setup.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "platform/numbers.h"
#include "platform/ui.h"
#include "solver/core/boundary.h"
#include "solver/core/cal_input.h"
#include "solver/core/rows.h"
#include "solver/core/same_bits.h"
#include "solver/grid_limits.h"
#include "solver/wave_depth.h"

namespace brel::solver {
namespace {

// Newton steps needed are a handful; a depth that needs more is not a water depth.
constexpr int kMaxNewtonSteps = 100;

void ShowError(const char* text) { ShowMessage(text, "Error", MsgButtons::Ok, MsgIcon::Error); }

void ShowDispersionFailure() { ShowError("分散関係式がうまく解けません！"); }

// Face levels along one axis. A line is one row of faces across the axis
// (index `c`); along it face a lies between cells a-1 and a. A face between
// two water cells takes their mean level; a face next to a cell that does not
// take part takes the level of its water cell, and so does the water cell's
// other face, so a water cell at a reflecting wall or at the rim has a level
// bed. Beside an absorbing boundary (level 0: a node left out, or the made
// shore that absorbs) the other face keeps the mean: there the bed runs on
// under the boundary, and the level bed put a step in the depth half a cell
// before it. On a plane beach (flat 12 m, then 1/30 to dry land, T 8 s, 2.5 m
// cells) that step sent back 0.12-0.20 of the wave along the grid's rows,
// by where the shore fell in its cell, and 0.11 along a 45° staircase,
// whose step cells step in both axes; the sloping bed sends back 0.017-0.030
// either way (a perfect absorber at that depth on the continuous beach:
// 0.037), and under 0.005 where the shore lets out the wave that comes in
// over it (ShoreMatch, boundary.cpp).
template <class CellLevel, class TakesPart, class FaceLevel>
void SetFaceLevels(int nAlong, int nAcross, CellLevel z, TakesPart in, FaceLevel zf) {
  for (int c = 1; c <= nAcross; ++c) {
    for (int a = 1; a <= nAlong + 1; ++a) {
      float level = 0.5f * (z(a - 1, c) + z(a, c));
      if (!in(a - 1, c) && in(a, c)) {
        level = z(a, c);
      } else if (!in(a, c) && in(a - 1, c)) {
        level = z(a - 1, c);
      }
      zf(a, c) = level;
    }
    for (int a = 1; a <= nAlong + 1; ++a) {
      if (a != nAlong + 1 && !in(a - 1, c) && in(a, c) && z(a - 1, c) != 0.0f) zf(a + 1, c) = z(a, c);
      if (a != 1 && !in(a, c) && in(a - 1, c) && z(a, c) != 0.0f) zf(a - 1, c) = z(a - 1, c);
    }
    if (in(1, c)) zf(2, c) = zf(1, c);
    if (in(nAlong, c)) zf(nAlong, c) = zf(nAlong + 1, c);
  }
}

void SetRim(SolverState& s) {
  const int nx = s.NX, ny = s.NY;
  for (int i = 1; i <= nx; ++i) {
    s.CELLMASK(i, 0) = 1;
    s.CELLMASK(i, ny + 1) = 1;
    s.ZCELL(i, 0) = s.ZCELL(i, 1);
    s.ZCELL(i, ny + 1) = s.ZCELL(i, ny);
    s.YCELL(i, 0) = s.YCELL(i, 1) - s.DY;
    s.YCELL(i, ny + 1) = s.YCELL(i, ny) + s.DY;
    s.XCELL(i, 0) = s.XCELL(i, 1);
    s.XCELL(i, ny + 1) = s.XCELL(i, ny);
  }
  for (int j = 1; j <= ny; ++j) {
    s.CELLMASK(0, j) = 1;
    s.CELLMASK(nx + 1, j) = 1;
    s.ZCELL(0, j) = s.ZCELL(1, j);
    s.ZCELL(nx + 1, j) = s.ZCELL(nx, j);
    s.XCELL(0, j) = s.XCELL(1, j) - s.DX;
    s.XCELL(nx + 1, j) = s.XCELL(nx, j) + s.DX;
    s.YCELL(0, j) = s.YCELL(1, j);
    s.YCELL(nx + 1, j) = s.YCELL(nx, j);
  }
  const int ci[4] = {0, 0, nx + 1, nx + 1};
  const int cj[4] = {0, ny + 1, 0, ny + 1};
  const int nj[4] = {1, ny, 1, ny};  // x and z come from the neighbour along j
  const int ni[4] = {1, 1, nx, nx};  // y comes from the neighbour along i
  for (int k = 0; k < 4; ++k) {
    s.XCELL(ci[k], cj[k]) = s.XCELL(ci[k], nj[k]);
    s.ZCELL(ci[k], cj[k]) = s.ZCELL(ci[k], nj[k]);
    s.YCELL(ci[k], cj[k]) = s.YCELL(ni[k], cj[k]);
  }
}

}  // namespace

float GroupRatio(float pi, float depth, float wavelength) {
  const float q = pi * 4.0f * depth / wavelength;
  return 0.5f * (1.0f + q / std::sinh(q));
}

namespace {

using WaveFieldMemo = SolverState::WaveFieldMemo;

// Levels the wave-field memo keeps at most: its table (12 bytes a slot, at
// least half of them free) stays within 24 MB. A grid with more levels than
// that is solved point by point without keeping.
constexpr std::size_t kMostMemoLevels = std::size_t{1} << 20;

// The slot of a level (its bits, never 0) in the memo's table: where it is,
// or the free slot where it belongs.
std::size_t MemoSlot(const WaveFieldMemo& memo, std::uint32_t bits) {
  const std::size_t mask = memo.level.size() - 1;
  const std::uint64_t mixed = std::uint64_t{bits} * 0x9E3779B97F4A7C15u;
  for (std::size_t k = static_cast<std::size_t>(mixed >> 40) & mask;; k = (k + 1) & mask)
    if (memo.level[k] == bits || memo.level[k] == 0) return k;
}

// Enters a level the memo does not hold yet (its solution left to the
// caller) and adds it to `fresh`. False when the memo is full.
bool Enter(WaveFieldMemo& memo, std::uint32_t bits, std::vector<std::uint32_t>& fresh) {
  if (!memo.level.empty() && memo.level[MemoSlot(memo, bits)] == bits) return true;
  if (memo.used == kMostMemoLevels) return false;
  if ((memo.used + 1) * 2 > memo.level.size()) {
    WaveFieldMemo grown{memo.period, memo.g, memo.pi, {}, {}, {}, memo.used};
    const std::size_t size = std::max<std::size_t>(memo.level.size() * 2, 1024);
    grown.level.assign(size, 0);
    grown.length.assign(size, 0.0f);
    grown.ratio.assign(size, 0.0f);
    for (std::size_t k = 0; k < memo.level.size(); ++k) {
      if (memo.level[k] == 0) continue;
      const std::size_t slot = MemoSlot(grown, memo.level[k]);
      grown.level[slot] = memo.level[k];
      grown.length[slot] = memo.length[k];
      grown.ratio[slot] = memo.ratio[k];
    }
    memo = std::move(grown);
  }
  memo.level[MemoSlot(memo, bits)] = bits;
  ++memo.used;
  fresh.push_back(bits);
  return true;
}

// Wavelength, n and (at faces) C where the depth is positive; elsewhere the
// cleared zeros stay. Rows in parallel. False after the dispersion message.
// The solution is a function of the level and the period alone: the memo
// keeps it per level for the period, so each level is solved once however
// many points, grids and directions of the period share it.
template <class Level, class Length, class Ratio, class Speed>
bool SetWaveFields(SolverState& s, int i0, int i1, int j0, int j1, Level z, Length length, Ratio ratio,
                   Speed speed, bool report) {
  auto water = [&](int i, int j) { return -z(i, j) > 0.0f; };
  auto set = [&](int i, int j, float wavelength, float n) {
    length(i, j) = wavelength;
    ratio(i, j) = n;
    speed(i, j, wavelength / s.TCOMP);
  };
  WaveFieldMemo& memo = s.WAVEFIELDS;
  if (!SameBits(memo.period, s.TCOMP) || !SameBits(memo.g, s.G) || !SameBits(memo.pi, s.PI))
    memo = {s.TCOMP, s.G, s.PI, {}, {}, {}, 0};
  // The levels the memo does not hold, looked up by rows in parallel (the
  // memo is only read meanwhile), then entered in row order.
  std::vector<std::uint32_t> fresh;
  bool keep = true;
  try {
    std::vector<std::vector<std::uint32_t>> missing(static_cast<std::size_t>(std::max(i1 - i0 + 1, 0)));
    ForRows(s, i0, i1, [&](int i) {
      for (int j = j0; j <= j1; ++j) {
        if (!water(i, j)) continue;
        const std::uint32_t bits = std::bit_cast<std::uint32_t>(z(i, j));
        if (memo.level.empty() || memo.level[MemoSlot(memo, bits)] != bits) missing[i - i0].push_back(bits);
      }
    });
    for (const std::vector<std::uint32_t>& row : missing)
      for (const std::uint32_t bits : row)
        if (keep) keep = Enter(memo, bits, fresh);
  } catch (const std::bad_alloc&) {
    keep = false;
  }
  if (!keep) {  // solved point by point
    memo = {};
    std::vector<unsigned char> solved(static_cast<std::size_t>(std::max(i1 - i0 + 1, 0)), 1);
    ForRows(s, i0, i1, [&](int i) {
      for (int j = j0; j <= j1; ++j) {
        if (!water(i, j)) continue;
        const float h = -z(i, j);
        const Dispersion d = SolveDispersion(h, s.TCOMP, s.G, s.PI);
        if (!d.solved) {
          solved[i - i0] = 0;
          return;
        }
        set(i, j, d.wavelength, GroupRatio(s.PI, h, d.wavelength));
      }
    });
    if (std::find(solved.begin(), solved.end(), 0) == solved.end()) return true;
    if (report) ShowDispersionFailure();
    return false;
  }
  std::vector<unsigned char> solved(fresh.size(), 1);
  if (!fresh.empty()) {
    ForRows(s, 0, static_cast<int>(fresh.size()) - 1, [&](int k) {
      const std::size_t slot = MemoSlot(memo, fresh[k]);
      const float h = -std::bit_cast<float>(fresh[k]);
      const Dispersion d = SolveDispersion(h, s.TCOMP, s.G, s.PI);
      solved[k] = d.solved ? 1 : 0;
      memo.length[slot] = d.wavelength;
      memo.ratio[slot] = d.solved ? GroupRatio(s.PI, h, d.wavelength) : 0.0f;
    });
  }
  if (std::find(solved.begin(), solved.end(), 0) != solved.end()) {
    memo = {};
    if (report) ShowDispersionFailure();
    return false;
  }
  ForRows(s, i0, i1, [&](int i) {
    for (int j = j0; j <= j1; ++j) {
      if (!water(i, j)) continue;
      const std::size_t slot = MemoSlot(memo, std::bit_cast<std::uint32_t>(z(i, j)));
      set(i, j, memo.length[slot], memo.ratio[slot]);
    }
  });
  return true;
}

// Bed slopes of the cells from the rise between their face levels:
// atan(rise / spacing) inside, 0 on the rim. A function of the rises and
// spacings alone, so taken from the memo, bit for bit, where those are the
// same as when it was made.
void SetSlopes(SolverState& s) {
  const int nx = s.NX, ny = s.NY;
  // The memo of this grid's spacings and extents comes first; a grid that
  // has none takes the place of the older one.
  auto& memos = s.SLOPES;
  const auto fits = [&](const SolverState::SlopeMemo& m) {
    return SameBits(m.dx, s.DX) && SameBits(m.dy, s.DY) && m.nx == nx && m.ny == ny;
  };
  if (!fits(memos[0])) std::swap(memos[0], memos[1]);
  SolverState::SlopeMemo& memo = memos[0];
  const std::size_t cells = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);
  auto at = [&](int i, int j) { return static_cast<std::size_t>(i - 1) * ny + static_cast<std::size_t>(j - 1); };
  bool kept = fits(memo) && memo.slopeX.size() == cells;
  for (int i = 1; kept && i <= nx; ++i)
    for (int j = 1; kept && j <= ny; ++j)
      kept = SameBits(memo.riseX[at(i, j)], s.XFACEZ(i + 1, j) - s.XFACEZ(i, j)) &&
             SameBits(memo.riseY[at(i, j)], s.YFACEZ(i, j + 1) - s.YFACEZ(i, j));
  if (!kept) {
    memo = {s.DX, s.DY, nx, ny, {}, {}, {}, {}};
    try {
      for (std::vector<float>* v : {&memo.riseX, &memo.riseY, &memo.slopeX, &memo.slopeY}) v->assign(cells, 0.0f);
    } catch (const std::bad_alloc&) {  // taken without keeping
      memo = {};
    }
  }
  const bool keep = !kept && memo.slopeX.size() == cells;
  ForRows(s, 0, nx + 1, [&](int i) {
    for (int j = 0; j <= ny + 1; ++j) {
      if (i < 1 || i > nx || j < 1 || j > ny) {
        s.SLOPEX(i, j) = s.SLOPEY(i, j) = 0.0f;
        continue;
      }
      const std::size_t k = at(i, j);
      if (kept) {
        s.SLOPEX(i, j) = memo.slopeX[k];
        s.SLOPEY(i, j) = memo.slopeY[k];
        continue;
      }
      const float riseX = s.XFACEZ(i + 1, j) - s.XFACEZ(i, j), riseY = s.YFACEZ(i, j + 1) - s.YFACEZ(i, j);
      s.SLOPEX(i, j) = std::atan(riseX / s.DX);
      s.SLOPEY(i, j) = std::atan(riseY / s.DY);
      if (keep) {
        memo.riseX[k] = riseX;
        memo.riseY[k] = riseY;
        memo.slopeX[k] = s.SLOPEX(i, j);
        memo.slopeY[k] = s.SLOPEY(i, j);
      }
    }
  });
}

// The depth where the wave of period `period` is kCellsPerCarriedWave cells
// of `spacing` long (solver/grid_limits.h: at k·Δ = 2 no wave crosses the
// grid at all), under gravity g; 0 where even deep water is beyond it (the
// pitch is then too coarse everywhere, and no depth is singled out).
float LeastCarriedDepth(float period, float spacing, float g) {
  const double h = DepthOfWavelength(period, kCellsPerCarriedWave * spacing, g);
  return std::isfinite(h) ? static_cast<float>(h) : 0.0f;
}

// Whether a cell that takes no part reflects the whole wave as a wall (99, or
// a code of R 1 or more, land among them).
bool ReflectsFully(float level) { return WallReflection(level) >= 1.0f; }

// The code a made-shore cell at (i, j) takes: that of the first cell taking no
// part that the wave, going on in the component's direction through cells the
// grid cannot carry either, would reach; a partly reflecting boundary keeps
// its reflection one or more cells further out. It absorbs (0) where the wave
// would reach carried water again, leave the grid, or meet a boundary that
// reflects fully: the made shore is water, not a wall, and a side wall, quay
// or land beside or behind it must not turn it into one.
float ShoreAhead(const SolverState& s, int i, int j, float least) {
  const double ux = std::cos(s.DIRCOMP) / s.DX, uy = std::sin(s.DIRCOMP) / s.DY;
  const double unit = std::max(std::fabs(ux), std::fabs(uy));  // one cell a step along the faster axis
  const double di = ux / unit, dj = uy / unit;
  for (int step = 1;; ++step) {
    const int a = i + static_cast<int>(std::lround(step * di)), b = j + static_cast<int>(std::lround(step * dj));
    if (a < 1 || a > s.NX || b < 1 || b > s.NY) return 0.0f;
    const float z = s.ZCELL(a, b);
    if (z >= 0.0f) return ReflectsFully(z) ? 0.0f : z;
    if (-z >= least) return 0.0f;
  }
}

// Water cells shallower than the grid carries become shore, each with the code
// of the shore ahead of it. Where the pitch carries no depth at all nothing is
// changed: no depth is singled out (a component's set-up refuses such a grid).
// `spacing` is the spacing that limits what the grid carries.
SolverState::ShoreMaking MakeShallowCellsShore(SolverState& s, float spacing) {
  SolverState::ShoreMaking made;
  const float least = LeastCarriedDepth(s.TCOMP, spacing, s.G);
  struct Shore {
    int i, j;
    float code;
  };
  std::vector<Shore> shore;
  for (int i = 1; i <= s.NX; ++i)
    for (int j = 1; j <= s.NY; ++j) {
      const float z = s.ZCELL(i, j);
      if (!(z < 0.0f)) continue;
      ++made.water;
      if (!(least > 0.0f)) continue;
      if (-z >= least)
        ++made.carried;
      else
        shore.push_back({i, j, ShoreAhead(s, i, j, least)});
    }
  // Codes first, cells after: each cell looks ahead over the grid as it came.
  for (const Shore& c : shore) s.ZCELL(c.i, c.j) = c.code;
  made.shore = static_cast<std::int32_t>(shore.size());
  return made;
}

}  // namespace

Dispersion SolveDispersion(float depth, float period, float g, float pi) {
  const float a = 2.0f * pi;
  const float omega = a / period;
  const float x0 = (depth / g) * (omega * omega);
  if (!(x0 > 0.0f) || !std::isfinite(x0)) return {};
  float x = x0;
  if (!(x0 - 10.0f > 0.0f)) {
    float y = x0 < 1.0f ? std::sqrt(x0) : x0;
    bool settled = false;
    for (int step = 0; step < kMaxNewtonSteps && !settled; ++step) {
      const float sh = std::sinh(y);
      const float slope = 1.0f + x0 / (sh * sh);
      const float next = y - (y - x0 / std::tanh(y)) / slope;
      settled = std::fabs(1.0f - next / y) < 1.0e-5f;
      y = next;
    }
    if (!settled) return {};
    x = y;
  }
  if (!(x > 0.0f)) return {};
  return {true, x, a / (x / depth)};
}

void SOLVEDISPERSION(SolverState& s, std::int32_t& errflag, bool report) {
  const Dispersion d = SolveDispersion(s.DISPDEPTH, s.TCOMP, s.G, s.PI);
  if (!d.solved) {
    if (report) ShowDispersionFailure();
    errflag = 1;
    return;
  }
  s.DISPKH = d.kh;
  s.DISPLENGTH = d.wavelength;
  errflag = 0;
}

int TimeStepViolation(float dt, float dx, float dy, float cmax) {
  const float root2 = 1.4142135f;
  if (dt > (dx / root2) / cmax) return 1;
  if (dt > (dy / root2) / cmax) return 2;
  return 0;
}

float LoadComponentGrid(SolverState& s, const FloatArray& zoffset) {
  LOADGRID(s, s.NX, s.NY);
  const float t = s.TCOMP;
  s.WAVELEN0 = s.G * 0.5f / s.PI * t * t;
  s.DT = t / static_cast<float>(s.NSTEPS);
  float lowest = 0.0f;
  for (int i = 1; i <= s.NX; ++i) {
    for (int j = 1; j <= s.NY; ++j) {
      s.XCELL(i, j) = s.DX * 0.5f + s.DX * static_cast<float>(i - 1);
      s.YCELL(i, j) = s.DY * 0.5f + s.DY * static_cast<float>(j - 1);
      const float z = -(s.ZCELL(i, j) + zoffset(i, j));
      s.ZCELL(i, j) = z;
      lowest = std::min(lowest, z);
    }
  }
  return -lowest;
}

namespace {

// Whether the sea bed runs on unchanged beyond side `side` (Sides::bedRunsOn)
// for a component at `direction`, measured against the strip's reference
// column (the high side's for a wave square to the shore that
// `turnsWaveIn` brings in across it).
bool BedRunsOn(const SolverState& s, int side, float direction, int turnsWaveIn) {
  const int rows = s.CALROWS, columns = s.CALCOLUMNS;
  if (columns < 3 || rows < 3) return false;
  const int reference = direction < 0.0f || turnsWaveIn == 1 ? columns : 1;
  const auto same = [&](int i, int j, int as) {
    return s.CALGRID(i, j) == s.CALGRID(i, as) && s.ZOFFSET(i, j) == s.ZOFFSET(i, as);
  };
  if (side == 2) {
    for (int i = rows - 2; i <= rows; ++i)
      for (int j = 1; j <= columns; ++j)
        if (!same(i, j, reference)) return false;
    return true;
  }
  const int column = side == 0 ? 1 : columns, inward = side == 0 ? 1 : -1;
  for (int i = 1; i <= rows; ++i)
    if (!same(i, column, reference) || !same(i, column + inward, column) || !same(i, column + 2 * inward, column)) return false;
  return true;
}

// The lateral side (0 the low one, 1 the high one; -1 for none) whose
// contours, turned against the grid, turn a wave square to the shore in
// across it: over its column and the two inward the bed rises toward the
// shore on the mean at an angle toward the side's far end (the low side
// first). Where neither does, the side that the first wall line crossing a
// side's column runs out through at an angle (WallLineInward, boundary.h):
// fed nothing, such a side let out the wall's reflection at the crossing its
// cells showed, which before the wall stood partly and showed less than the
// reflection's, and sent part of it back (OpenFaces, physics_open_faces_test).
int SideTurningWaveIn(const SolverState& s) {
  const int rows = s.CALROWS, columns = s.CALCOLUMNS;
  if (columns < 3 || rows < 3) return -1;
  const auto level = [&](int i, int j) { return -(s.CALGRID(i, j) + s.ZOFFSET(i, j)); };
  if (ContourTurn(rows, 1, s.CALSPACING1, s.CALSPACING2, level) > 0.0f) return 0;
  if (ContourTurn(rows, columns - 2, s.CALSPACING1, s.CALSPACING2, level) < 0.0f) return 1;
  // A wall line that runs out through a side at an angle.
  const auto wall = [&](int i, int j) {
    if (i < 1 || i > rows || j < 1 || j > columns) return false;
    const float z = level(i, j);
    return z > 0.0f && z <= 100.0f;
  };
  for (int side = 0; side < 2; ++side) {
    const int column = side == 0 ? 1 : columns, inward = side == 0 ? 1 : -1;
    for (int i = 1; i <= rows; ++i) {
      if (!wall(i, column)) continue;
      const std::optional<InwardWallLine> line = WallLineInward(wall, false, column, inward, i);
      if (line && line->shift != 0.0f) return side;
      break;
    }
  }
  return -1;
}

}  // namespace

Sides SidesOf(const SolverState& s, float direction) {
  Sides sides;
  sides.stripFits = !(s.ZCELL.Upper(1) < kStripColumns + 1);
  if (direction == 0.0f) sides.turnsWaveIn = SideTurningWaveIn(s);
  for (int side = 0; side < 3; ++side) sides.bedRunsOn[side] = BedRunsOn(s, side, direction, sides.turnsWaveIn);
  sides.preRun = direction != 0.0f ||
                 (sides.stripFits && (sides.bedRunsOn[0] || sides.bedRunsOn[1] || sides.turnsWaveIn >= 0));
  return sides;
}

void SetUpMasksAndWaveFields(SolverState& s, std::int32_t& errflag, bool report, const Domain& domain) {
  errflag = 1;
  s.DOMAIN = domain;
  const int nx = s.NX, ny = s.NY;
  // The strip's periodic rows hold the wave along them by construction: only
  // the spacing across them limits what it carries.
  s.SHOREMADE = MakeShallowCellsShore(s, domain.Strip() ? s.DX : std::max(s.DX, s.DY));
  for (int i = 1; i <= nx; ++i) {
    for (int j = 1; j <= ny; ++j) {
      if (s.ZCELL(i, j) >= 0.0f) {
        s.CELLMASK(i, j) = 1;
        s.XFACEMASK(i, j) = 1;
        s.XFACEMASK(i + 1, j) = 1;
        s.YFACEMASK(i, j) = 1;
        s.YFACEMASK(i, j + 1) = 1;
      }
    }
  }
  for (int j = 1; j <= ny; ++j) {
    s.XOPENCODE(1, j) = 1;
    s.XOPENCODE(nx + 1, j) = 2;
  }
  for (int i = 1; i <= nx; ++i) {
    s.YOPENCODE(i, 1) = 1;
    s.YOPENCODE(i, ny + 1) = 2;
  }
  SetRim(s);

  for (int i = 1; i <= nx + 1; ++i) {
    for (int j = 1; j <= ny; ++j) {
      s.XFACEX(i, j) = static_cast<float>(i - 1) * s.DX;
      s.XFACEY(i, j) = s.DY * 0.5f + static_cast<float>(j - 1) * s.DY;
    }
  }
  for (int i = 1; i <= nx; ++i) {
    for (int j = 1; j <= ny + 1; ++j) s.YFACEY(i, j) = static_cast<float>(j - 1) * s.DY;
  }
  SetFaceLevels(
      nx, ny, [&](int a, int c) { return s.ZCELL(a, c); }, [&](int a, int c) { return s.CELLMASK(a, c) == 0; },
      [&](int a, int c) -> float& { return s.XFACEZ(a, c); });
  SetFaceLevels(
      ny, nx, [&](int a, int c) { return s.ZCELL(c, a); }, [&](int a, int c) { return s.CELLMASK(c, a) == 0; },
      [&](int a, int c) -> float& { return s.YFACEZ(c, a); });

  SetSlopes(s);

  auto noSpeed = [](int, int, float) {};
  if (!SetWaveFields(
          s, 0, nx + 1, 0, ny + 1, [&](int i, int j) { return s.ZCELL(i, j); },
          [&](int i, int j) -> float& { return s.WAVELEN(i, j); }, [&](int i, int j) -> float& { return s.NCELL(i, j); },
          noSpeed, report))
    return;
  if (!SetWaveFields(
          s, 1, nx + 1, 1, ny, [&](int i, int j) { return s.XFACEZ(i, j); },
          [&](int i, int j) -> float& { return s.WAVELENX(i, j); },
          [&](int i, int j) -> float& { return s.NXFACE(i, j); },
          [&](int i, int j, float c) { s.CXFACE(i, j) = c; }, report))
    return;
  if (!SetWaveFields(
          s, 1, nx, 1, ny + 1, [&](int i, int j) { return s.YFACEZ(i, j); },
          [&](int i, int j) -> float& { return s.WAVELENY(i, j); },
          [&](int i, int j) -> float& { return s.NYFACE(i, j); },
          [&](int i, int j, float c) { s.CYFACE(i, j) = c; }, report))
    return;
  errflag = 0;
}

std::string ComponentText(const SolverState& s) {
  std::string component = Format("周期 %.2f s", s.TCOMP);
  if (s.DIRCOMP != 0.0f) component += Format("、波向 %+.1f°", Degrees(s.DIRCOMP));
  return component;
}

namespace {

// Why a component is refused whose water is all shallower than the grid
// carries: the pitch, the component, and the pitch at which its deepest water
// (DISPDEPTH, wavelength DISPLENGTH) would be carried.
std::string NoWaterCarriedText(const SolverState& s) {
  const std::string component = ComponentText(s);
  return Format("格子間隔 %.2f m の格子は%s の成分波を運べません: ", std::max(s.DX, s.DY), component.c_str()) +
         Format("最も深い水深 %.2f m でも1格子が1/4波長を超えます.\n格子間隔を %.2f m 未満にしてください.",
                s.DISPDEPTH, s.DISPLENGTH / kCellsPerCarriedWave);
}

}  // namespace

void CheckTimeStep(SolverState& s, float deepest, std::int32_t& errflag, bool report) {
  s.DISPDEPTH = deepest;
  SOLVEDISPERSION(s, errflag, report);
  if (errflag != 0) return;
  const int violation = TimeStepViolation(s.DT, s.DX, s.DY, s.DISPLENGTH / s.TCOMP);
  if (violation == 0) return;
  if (report) ShowError(violation == 1 ? "ΔtがＸ方向の格子間隔を満足していません." : "ΔtがＹ方向の格子間隔を満足していません.");
  errflag = 1;
}

void SETCOEFFICIENTS(SolverState& s, const FloatArray& zoffset, std::int32_t& errflag, bool report) {
  CheckTimeStep(s, LoadComponentGrid(s, zoffset), errflag, report);
  if (errflag != 0) return;
  SetUpMasksAndWaveFields(s, errflag, report);
  if (errflag != 0) return;
  const SolverState::ShoreMaking& made = s.SHOREMADE;
  if (made.water > 0 && made.carried == 0) {
    if (report) ShowError(NoWaterCarriedText(s).c_str());
    errflag = 1;
    return;
  }
  const auto told = [&](const SolverState::ShoreNote& note) { return note.period == s.TCOMP; };
  if (made.shore > 0 && std::none_of(s.SHORENOTES.begin(), s.SHORENOTES.end(), told))
    s.SHORENOTES.push_back({s.TCOMP, made.shore, made.water});
}

}  // namespace brel::solver
