#include "solver/core/oblique.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/ui.h"
#include "solver/core/boundary.h"
#include "solver/core/breaking.h"
#include "solver/core/row_workers.h"
#include "solver/core/same_bits.h"
#include "solver/core/setup.h"
#include "solver/core/timestep.h"

namespace brel::solver {
namespace {

// Whether the strip of a component at `direction` starts from the low
// lateral side: an oblique one comes in across the side it comes from, one
// square to the shore across the side whose contours turn it in (the low one
// where neither does).
bool StripFromLowSide(float direction, const Sides& sides) {
  return direction != 0.0f ? direction > 0.0f : sides.turnsWaveIn != 1;
}

// Every column of the strip dissipates as the column the wave has crossed last.
void SpreadDissipation(SolverState& s, int sourceColumn) {
  for (int i = 1; i <= s.NX; ++i) {
    for (int j = 1; j <= kStripColumns; ++j) {
      s.DAMPX(i, j) = s.DAMPX(i, sourceColumn);
      s.DAMPY(i, j) = s.DAMPY(i, sourceColumn);
    }
  }
}

// The turn against the grid of the contours that a lateral side's band of
// columns (its column and the two inward) crosses: the direction, from +x, of the
// bed's mean rise toward the shore over the band's water (radians). Where the
// bed does not rise toward the shore or rises alike in every column of the band,
// the normal of the first wall line that runs out through the side at an
// angle (WallLineInward): a breakwater arm crossing the side at 45° with the
// wave square to it made the strip a wall across its columns, which sent the
// wave back at the grid's angle; the side fed that reflection along the whole
// arm, and a gap whose arms cross the sides departed from the square one by
// rms 0.48. 0 where the band has fewer than three columns, and where neither
// contours nor a wall meet the side at an angle.
//
// The wall line's normal is read over kSideWallLines columns, twice the
// columns that tell which side it runs out through (kWallLines): the strip
// runs along it and the side feeds the line's reflection at twice its turn,
// so a normal read 1.3° off feeds the reflection 2.6° off. Over twelve
// columns a full line at 40° met straight on (flat 7 m, T 7 s, 90 x 90
// cells of 2 m) read 39.0-41.3° over eleven placements 2 m apart, and the
// three read at 41.2-41.3° stood highest (2.081-2.094, the others
// 2.056-2.075; the straight wall 1.999); against an area 120 rows and
// columns wider on all four sides the line through y 121 and 123 left a
// wave of 0.13 and 0.11 of the incident wave crossing the high side near
// square, through y 119 (40.35°) 0.04. Over 24 columns 39.85-40.19°, and
// through y 119, 121 and 123 the line stands 2.060, 2.057 and 2.072 where
// it stood 2.068, 2.094 and 2.083. A pre-run's own state holds that band
// (LayStripGrid) beside the strip's columns.
constexpr int kSideWallLines = 2 * kWallLines, kPreRunColumns = std::max(kStripColumns, kSideWallLines + 1);
struct SideTurn {
  float turn = 0.0f;
  bool wall = false;  // the normal of a wall line
  // Where that line's mean face crosses the side's column: its distance
  // from the offshore face (the faces before the runs' first cells, fitted
  // over the runs).
  float edge = 0.0f;
};
SideTurn WallTurn(const SolverState& s, int inward, float shift, float first) {
  return {std::atan(-static_cast<float>(inward) * shift * s.DX / s.DY), true, (first - 1.0f) * s.DX};
}
// A wall line whose steps run as long as the band or longer (within 2.4° of
// the grid on square cells) jogs once at most within it, and the runs' fit
// reads that jog as its slope: on flat 7 m, 90 x 90 cells of 2 m, a full
// line at 1° read 3.56° at the high side and 2.37° at the low one, 1.5°
// 2.37° and none, 2° 1.10° and 3.56°, and the side fed the line's
// reflection turned twice that off and shifted up to a metre (the 1° line
// met at -10°, T 7 s, stood 2.129 high where the straight wall met alike
// stands 1.997). Such a line is read through its jogs instead, followed
// inward as long as each column's run starts a row on from the last one's
// or on it, the jogs all one way: the line through the first jog and the
// last, the water's edge at a jog halfway between the runs' first cells
// either side (a line drawn through cell centres crosses the centre of the
// cell between them there). The 1° line reads 0.99° at either side, and
// stands 2.031 high. None where the steps run shorter than the band, or
// fewer than two jogs lie within the grid.
std::optional<SideTurn> LongStepTurn(const SolverState& s, int side, int inward, int i) {
  struct Jog {
    float at, first;
  };
  std::vector<Jog> jogs;
  int row = i, step = 0;
  while (IsWallCell(s, row - 1, side)) --row;
  for (int n = 1, column = side + inward; column >= 1 && column <= s.NY; ++n, column += inward) {
    int next = 0;
    for (const int r : {row, row - 1, row + 1})
      if (IsWallCell(s, r, column)) {
        next = r;
        break;
      }
    if (next == 0) break;
    while (IsWallCell(s, next - 1, column)) --next;
    if (next == row) continue;
    if (std::abs(next - row) != 1 || (step != 0 && next - row != step)) break;
    step = next - row;
    jogs.push_back({static_cast<float>(n) - 0.5f, 0.5f * static_cast<float>(row + next)});
    row = next;
  }
  if (jogs.size() < 2 || jogs[1].at - jogs[0].at < static_cast<float>(kSideWallLines)) return std::nullopt;
  const float shift = (jogs.back().first - jogs.front().first) / (jogs.back().at - jogs.front().at);
  return WallTurn(s, inward, shift, jogs.front().first - shift * jogs.front().at);
}
SideTurn SideContourTurn(const SolverState& s, int referenceColumn) {
  if (s.NY < 3 || s.NX < 3) return {};
  const float contours = ContourTurn(s.NX, referenceColumn == 1 ? 1 : s.NY - 2, s.DX, s.DY,
                                     [&](int i, int j) { return s.ZCELL(i, j); });
  if (contours != 0.0f) return {contours};
  // The normal of a wall line that runs out through the side, where one
  // crosses its column (the first from the offshore side).
  const int side = referenceColumn == 1 ? 1 : s.NY, inward = referenceColumn == 1 ? 1 : -1;
  for (int i = 1; i <= s.NX; ++i) {
    if (!IsWallCell(s, i, side)) continue;
    const std::optional<InwardWallLine> wall = WallLineInward(s, false, side, inward, i, kSideWallLines);
    if (!wall) return {};
    if (const std::optional<SideTurn> jogged = LongStepTurn(s, side, inward, i)) return *jogged;
    if (wall->shift == 0.0f) return {};
    return WallTurn(s, inward, wall->shift, wall->first);
  }
  return {};
}

// Whether the water of the side's column of cells, from its first water cell
// shoreward, ends at a wall (a quay, a breakwater's root, a shore drawn as a
// wall), not on a shore: the strip's sea then holds the wall's reflection.
bool ColumnEndsAtWall(const SolverState& s, int column) {
  int i = 1;
  while (i <= s.NX && !(s.ZCELL(i, column) < 0.0f)) ++i;
  while (i <= s.NX && s.ZCELL(i, column) < 0.0f) ++i;
  return i <= s.NX && IsWallCell(s, i, column);
}

// Lays the strip over the cells: spacing, positions and in every column the
// depth profile of the reference column along the contours' normal, turned
// `turn` from the column's own axis: the column's level at x = d / cos(turn)
// for the strip's distance d from its offshore side (linear between two
// water cells, else the nearer cell's; the column's last cell beyond it). False
// when the arrays cannot hold the strip (with its message when `report`).
bool BuildStrip(SolverState& s, int referenceColumn, float turn, const Domain& strip, bool report) {
  if (!s.SIDES.stripFits) {
    if (report)
      ShowMessage("斜め入射波の事前計算に必要な格子の列数が不足しています(7列以上必要です).", "Error",
                  MsgButtons::Ok, MsgIcon::Error);
    return false;
  }
  std::vector<float> column(static_cast<std::size_t>(s.NX) + 1);
  for (int i = 1; i <= s.NX; ++i) column[static_cast<std::size_t>(i)] = s.ZCELL(i, referenceColumn);
  const float stretch = 1.0f / std::cos(turn);
  // Where along the column (in its cells) the strip's row i lies.
  const auto at = [&](int i) { return (static_cast<float>(i) - 0.5f) * stretch + 0.5f; };
  const auto level = [&](int i) {
    const float u = at(i);
    const int a = std::clamp(static_cast<int>(u), 1, s.NX), b = std::min(a + 1, s.NX);
    const float za = column[static_cast<std::size_t>(a)], zb = column[static_cast<std::size_t>(b)];
    const float f = std::clamp(u - static_cast<float>(a), 0.0f, 1.0f);
    if (za < 0.0f && zb < 0.0f) return za + f * (zb - za);
    return f < 0.5f ? za : zb;
  };
  const float dy = strip.columnSpacing;
  s.DY = dy;
  s.NY = kStripColumns;
  for (int i = 1; i <= s.NX; ++i) {
    float z = level(i);
    // The first row past the water is the cell that ends the column's water,
    // whose code is the wall's reflection coefficient. Stretched (1.31 cells
    // of the column a row at 40°), the run stepped over a wall one cell thick
    // onto the land behind it, which sends the whole wave back: a line of
    // R 0.5 at 40° met straight on (flat 7 m, T 7 s, 90 x 90 cells of 2 m)
    // stood 2.09 high where its strip read the land, 1.57 now (R 0.2: 2.13,
    // now 1.22; a straight wall met alike 1.50 and 1.20).
    if (!(z < 0.0f) && i > 1 && s.ZCELL(i - 1, 1) < 0.0f) {
      int c = std::clamp(static_cast<int>(at(i - 1)), 1, s.NX);
      while (c < s.NX && column[static_cast<std::size_t>(c)] < 0.0f) ++c;
      z = column[static_cast<std::size_t>(c)];
    }
    for (int j = 1; j <= kStripColumns; ++j) {
      s.XCELL(i, j) = static_cast<float>(i - 1) * s.DX + s.DX * 0.5f;
      s.YCELL(i, j) = static_cast<float>(j - 1) * dy + dy * 0.5f;
      s.ZCELL(i, j) = z;
    }
  }
  return true;
}

// How far the strip's phase runs ahead of the grid's along its run, at each
// row of its first column (0..NX + 1) from its offshore face, the strip run
// `turn` against the grid: a wave of the same wave number kt along the
// strip's columns steps differently across them on the two. The difference
// equations see kt² as (2/Δy·sin(ktΔy/2))², on the strip's columns (Δy a
// fifteenth of the wave's length along them) 1.5 % short of kt²; what they
// see less of across they see more of along the run, kn from
// (2/Δx·sin(knΔx/2))² = K² - that, K² the scheme's (2/(cΔt)·sin(ωΔt/2))² at
// the face's speed c. The grid (`gridSpacing` along y, Δx the strip's) carries
// the wave that runs at turn + asin(kt/k) to x, k = ω/c, with that direction's
// wave number ky along y, and its own kx from (2/Δx·sin(kxΔx/2))² =
// K² - (2/Δy·sin(kyΔy/2))²; the side's cell at x takes the strip's phase at
// x·cos(turn) less kt·x·sin(turn), so the strip runs ahead by
// kn - (kx + kt·sin(turn))/cos(turn) a metre of its run. Along the grid, flat
// 7 m, 7 s, 2 m cells and 64 steps, the strip's kn at 65° is 0.05226 to the
// grid's 0.05105, and the side fed a wave drifting 0.2 rad off the grid's own
// by 170 m from the offshore side (0.09 at 45°, 0.03 at 25°), the side's
// interior cells with it; run along the normal of a wall line at 45° met at
// -10° and -20°, 0.20 and 0.41 rad over 380 m. Summed face by face over the
// rows whose cells carry a wave; a row beyond the first dry one keeps the
// lead found there.
std::vector<float> StripPhaseLead(const SolverState& s, float kt, float turn, float gridSpacing) {
  const float omega = s.PI * 2.0f / s.TCOMP;
  const float strip = s.DOMAIN.alongshore * s.DOMAIN.alongshore;
  const float c = std::cos(turn), sn = std::sin(turn);
  const auto onGrid = [&](float ky) { return std::pow(2.0f / gridSpacing * std::sin(ky * gridSpacing * 0.5f), 2.0f); };
  // The grid's wave number along y of the wave at face speed `speed`.
  const auto acrossGrid = [&](float speed) {
    if (turn == 0.0f) return kt;
    const float k = omega / speed;
    return AlongshoreWaveNumber(k, turn + std::asin(std::clamp(kt / k, -1.0f, 1.0f)));
  };
  // The lead gained over x face f's cell length.
  const auto gained = [&](int f) {
    const float speed = s.CXFACE(f, 1);
    if (!(speed > 0.0f)) return 0.0f;
    return SchemeWaveNumberX(s, speed, strip) - (SchemeWaveNumberX(s, speed, onGrid(acrossGrid(speed))) + kt * sn) / c;
  };
  const auto wet = [&](int m) { return s.CELLMASK(m, 1) == 0 && s.WAVELEN(m, 1) > 0.0f; };
  std::vector<float> lead(static_cast<std::size_t>(s.NX) + 2, 0.0f);
  float sum = gained(1) * s.DX * 0.5f;
  bool carried = true;
  lead[0] = -sum;
  lead[1] = sum;
  for (int i = 2; i <= s.NX + 1; ++i) {
    carried = carried && wet(i - 1) && (i > s.NX || wet(i));
    if (carried) sum += gained(i) * s.DX;
    lead[static_cast<std::size_t>(i)] = sum;
  }
  return lead;
}

// Which of the strip's sea a lateral side's cells take: the whole of it, the
// wave that runs toward the shore alone, or what the wall line it runs along
// the normal of sends back alone.
enum class StripPart { Whole, Incoming, Reflected };

// The sea of the strip's first column carried onto the lateral side's cells
// where the contours, or a wall line, are turned `turn` against the grid. The
// side's cell of row i lies at the strip's distance
// d = x·cos(turn) from the strip's offshore side, which starts at the
// side's offshore face; its height and phase P(d) are the strip's there
// (linear between its cells, the phase unwrapped), and along the contours
// the phase runs on at the strip's alongshore wave number kt, so that at
// (x, y) on the side, y its cells' distance from the low side,
//
//   Φ = P(d) - kt·x·sin(turn) + k₀·y·sin θ0
//
// (k₀ the strip's wave number at its offshore side: the component's phase
// at the side's offshore face), which the side reads as the kept phase plus
// LATERALKY·y. Its wave number along y by Snell's law over the contours:
// k·sin(turn + asin(kt / k)), k the strip's at d; that of the wave the wall
// sends back, which runs at π - asin(kt / k) to the normal,
// k·sin(turn + π - asin(kt / k)). The heights are the strip's times `gain`,
// the shoaling of its incident wave from the component's. The strip's wave
// toward the shore (the whole sea as well) runs ahead of the grid's along the
// run (StripPhaseLead, the grid's cells `gridSpacing` along y): its phase
// is taken less that lead; the wall's reflection fed apart, less the lead it
// gained to the wall and back. `keep(i, height, phase, ky)` takes row i's
// (ky 0 and the phase unset where the row's cells carry no wave).
template <typename Keep>
void TurnedSideSea(const SolverState& s, float turn, float kt, float gain, float gridSpacing, StripPart part,
                   Keep keep) {
  const float twoPi = s.PI * 2.0f, c = std::cos(turn), sn = std::sin(turn), across = std::cos(s.DIRCOMP);
  const auto wet = [&](int m) { return m >= 1 && m <= s.NX && s.CELLMASK(m, 1) == 0 && s.WAVELEN(m, 1) > 0.0f; };
  // The Fourier parts (sin, cos) at cell m of the wave that runs toward the
  // shore alone, or of the one that runs back (RunningPart along the strip).
  // Else the level's own. The flux a step sums is that of the half step
  // before, so for the incoming wave its parts are brought to the level's
  // time first (FluxAtLevelTime). Taken as summed, a wall's reflection ran
  // into the incoming wave by about ωΔt/4 of its height (2.6 % at 60 steps),
  // standing with it along the side: before a full wall at 45° met square
  // (flat 10 m, 8 s, 3 m cells) the side the wave comes in across read
  // heights of 0.967-1.019 of the incident (now 0.989-0.998) and fed that
  // in, the reflection mirrored about the side, which runs along the wall at
  // 0.023 of the incident from end to end of an area 480 cells wide (now
  // 0.005); before the wall an area 120 cells wide stood 0.037 rms off one
  // 240 cells wide (now 0.008). So for the wall's reflection fed apart
  // (Sides::wallReflectionIn): taken as summed, it ran 0.03-0.06 rad ahead
  // of what it is at the level's time, and with it fed in phase with the
  // staircase's reflecting line (WallEdgeShift) a full breakwater at 45°
  // whose reflection comes in across the side (flat 10 m, 8 s, 3 m cells)
  // stood 0.125 rms off an area 200 columns wider within 1 L of the
  // offshore side, 0.069 beyond 1 L of the lateral one and 0.094 within 5
  // columns of it; brought to the level's time, 0.093, 0.064 and 0.081, and
  // plane waves fitted over the sea it feeds 6-24 columns in leave 0.007 of
  // the incident wave where they left 0.026.
  const float sign = part == StripPart::Reflected ? -1.0f : 1.0f;
  const FluxTime time = part == StripPart::Whole ? FluxTime::Summed : FluxTime::Level;
  const auto apart = [&](int m) { return RunningPart(s, m, 1, 1.0f, 0.0f, across, sign, time); };
  const bool whole = part == StripPart::Whole;
  const auto amplitudeAt = [&](int m) { return whole ? s.AMP(m, 1) : std::abs(apart(m)); };
  // The wall's reflection at row m has gained the lead to the wall and
  // back: the wall's twice, less m's.
  std::vector<float> lead = StripPhaseLead(s, kt, turn, gridSpacing);
  if (part == StripPart::Reflected) {
    const float wall = lead.back();
    for (float& l : lead) l = 2.0f * wall - l;
  }
  const auto phaseAt = [&](int m) {
    return s.PI - (whole ? s.PHASE(m, 1) : std::arg(apart(m))) - kt * s.YCELL(m, 1) - lead[static_cast<std::size_t>(m)];
  };
  for (int i = 0; i <= s.NX + 1; ++i) {
    const float x = (static_cast<float>(i) - 0.5f) * s.DX, u = x * c / s.DX + 0.5f;
    const int a = std::clamp(static_cast<int>(std::floor(u)), 1, s.NX), b = std::min(a + 1, s.NX);
    const float f = std::clamp(u - static_cast<float>(a), 0.0f, 1.0f);
    float amplitude = 0.0f, phase = 0.0f, length = 0.0f;
    if (wet(a) && wet(b)) {
      amplitude = amplitudeAt(a) + f * (amplitudeAt(b) - amplitudeAt(a));
      phase = phaseAt(a) + f * std::remainder(phaseAt(b) - phaseAt(a), twoPi);
      length = f < 0.5f ? s.WAVELEN(a, 1) : s.WAVELEN(b, 1);
    } else if (wet(a) || wet(b)) {
      // At the strip's end the side's cell lies f of a cell on from its last
      // wet one (or 1 - f short of its first): the phase runs on there at
      // the step to that cell from its neighbour. Held at the wet cell's, the
      // high side's last row before a full line at 40° met straight on (flat
      // 7 m, T 7 s, 90 x 90 cells of 2 m) took the wave 0.057 rad behind the
      // grid's, and the low side's last before the 45° line met at -10°
      // 0.093, which the low side's sea run on past the strip's end
      // (LeavingSeaAt) kept to the shoreward corner: the incident wave the
      // side took apart there lay that far off the grid's, and the rest, let
      // out at the line's reflection's crossing, came back. Run on, both
      // within 0.001.
      const int m = wet(a) ? a : b, next = wet(a) ? a - 1 : b + 1;
      amplitude = amplitudeAt(m);
      phase = phaseAt(m);
      if (wet(next)) {
        const float step = wet(a) ? phaseAt(a) - phaseAt(next) : phaseAt(next) - phaseAt(b);
        phase += (wet(a) ? f : f - 1.0f) * std::remainder(step, twoPi);
      }
      length = s.WAVELEN(m, 1);
    }
    const float height = 2.0f * gain * amplitude;
    if (!(length > 0.0f)) {
      keep(i, height, std::nullopt, 0.0f);
      continue;
    }
    const float k = twoPi / length, normal = std::asin(std::clamp(kt / k, -1.0f, 1.0f));
    const float ky = AlongshoreWaveNumber(k, part == StripPart::Reflected ? turn + s.PI - normal : turn + normal);
    keep(i, height, std::optional<float>(phase - kt * x * sn), ky);
  }
}

// The strip's sea (`part` of it) kept for the lateral side's cells (EDGEH,
// EDGEPHASE, EDGEKY; TurnedSideSea); where `split`, the wall's reflection
// apart as well (EDGEREFLECTION), its phase on by `reflectionShift`
// (WallEdgeShift), `part` then the incoming wave.
void KeepTurnedSideSea(SolverState& s, float turn, float kt, float gain, float gridSpacing, StripPart part,
                       bool split, float reflectionShift) {
  s.EDGEPHASE.assign(static_cast<std::size_t>(s.NX) + 2, 0.0f);
  s.EDGEKY.assign(s.EDGEPHASE.size(), 0.0f);
  TurnedSideSea(s, turn, kt, gain, gridSpacing, part, [&](int i, float height, std::optional<float> phase, float ky) {
    s.EDGEH(i) = height;
    if (!phase) return;
    s.EDGEKY[static_cast<std::size_t>(i)] = ky;
    s.EDGEPHASE[static_cast<std::size_t>(i)] = *phase;
  });
  s.EDGEREFLECTION.clear();
  if (!split) return;
  s.EDGEREFLECTION.resize(s.EDGEPHASE.size());
  TurnedSideSea(s, turn, kt, gain, gridSpacing, StripPart::Reflected,
                [&](int i, float height, std::optional<float> phase, float ky) {
    SolverState::EdgeWave& wave = s.EDGEREFLECTION[static_cast<std::size_t>(i)];
    wave.height = height;
    if (!phase) return;
    wave.phase = *phase + reflectionShift;
    wave.ky = ky;
  });
}

// What the wall's reflection fed apart lacks in phase where the strip's
// wall, at a whole row of its run, stands off the grid's line at the side:
// the strip's first dry row ends its water at d_w along the run, where the
// side's cell at x lies at x·cos(turn), and the grid's line at `edge` (its
// mean face at the side's column, SideTurn, so carried onto the run); a
// wave of wave number k_n along the run gains 2·k_n·(edge - d_w) going on
// to that line and back, and the staircase's own lag beyond its mean face
// more (StaircaseReflectionLag; fitted over the standing wave 1 L deep on
// 2 m cells, 0.11-0.14 m at 20°, 0.48-0.61 at 40°, a straight wall
// 0.03-0.12). A full line at 40°
// met straight on (flat 7 m, 7 s, 2 m cells) through (149.6, 123) m, whose
// strip's wall ended 1.1 m short of its mean face, was fed a reflection
// 0.3 rad behind its own and stood 2.173 high (2.074 through 121 m, the
// straight wall 2.000); fed in phase, 2.083, and 2.056-2.094 through
// 115-125 m.
float WallEdgeShift(const SolverState& s, float edge, float kt) {
  int wet = 1;
  while (wet <= s.NX && s.CELLMASK(wet, 1) == 0) ++wet;
  if (wet == 1 || wet > s.NX || !(s.WAVELEN(wet - 1, 1) > 0.0f)) return 0.0f;
  const float k = s.PI * 2.0f / s.WAVELEN(wet - 1, 1), kn = std::sqrt(std::max(0.0f, k * k - kt * kt));
  return 2.0f * kn * (edge - static_cast<float>(wet - 1) * s.DX) + StaircaseReflectionLag(s.DX, k, kn);
}

// The deepest water of the .cal grid's offshore row (with its offsets), 0
// where it has none: where the component has its direction.
float OffshoreDepth(const SolverState& s) {
  float deepest = 0.0f;
  for (int j = 1; j <= s.CALCOLUMNS; ++j) deepest = std::max(deepest, s.CALGRID(1, j) + s.ZOFFSET(1, j));
  return deepest;
}

// The pre-run as PRERUNCOMPONENT describes it, `offshoreDepth` the deepest
// water of the grid's offshore row (OffshoreDepth). Without `report` a failure
// shows no message; `readsKept` tells whether what it leaves depends on the
// kept values of the direction search it started from. Gives up (errflag 1)
// once `abandon` is set.
void PreRun(SolverState& s, const FloatArray& zoffset, float offshoreDepth, std::int32_t& errflag, bool report,
            bool& readsKept, const std::atomic<bool>* abandon) {
  readsKept = false;
  // A strip's cell-step costs some five of the grid's (its rows are short,
  // the open faces of its offshore and shoreward sides many for its cells),
  // so its passes go to the run's threads at an eighth of the grid's cells a
  // thread; each row is computed alike on any thread.
  struct StripPasses {
    SolverState& s;
    const std::int32_t grid = s.CELLSPERTHREAD;
    explicit StripPasses(SolverState& state) : s(state) {
      if (grid > 0) s.CELLSPERTHREAD = std::max(grid / 8, 1);
    }
    ~StripPasses() { s.CELLSPERTHREAD = grid; }
  } passes(s);
  // The grid's own step first: a step too long for it says so, where the
  // strip would only diverge.
  const float deepest = LoadComponentGrid(s, zoffset);
  CheckTimeStep(s, deepest, errflag, report);
  if (errflag != 0) return;

  const bool fromLowSide = StripFromLowSide(s.DIRCOMP, s.SIDES);
  const int referenceColumn = fromLowSide ? 1 : s.NY;
  // Where the contours the side crosses are turned against the grid, the
  // strip runs along their normal.
  const SideTurn side = SideContourTurn(s, referenceColumn);
  const bool endsAtWall = side.wall || ColumnEndsAtWall(s, referenceColumn);
  float turn = side.turn;
  // A side that starts on land (a headland at the offshore corner) takes in
  // the wave from its first water cell on: the strip runs the sea of that
  // cell out to the offshore edge, so that the wave can come in, as the
  // side's inflow takes its alongshore wave number from that cell.
  int first = 1;
  while (first < s.NX && !(s.ZCELL(first, referenceColumn) < 0.0f)) ++first;
  if (s.ZCELL(first, referenceColumn) < 0.0f)
    for (int i = 1; i < first; ++i) s.ZCELL(i, referenceColumn) = s.ZCELL(first, referenceColumn);
  const float h = -s.ZCELL(1, referenceColumn);
  s.DISPDEPTH = h > 0.0f ? h : deepest;
  SOLVEDISPERSION(s, errflag, report);
  if (errflag != 0) return;
  // A wave the contours turn away from the shore reaches none of the side's
  // shallower cells from the deep water: the strip runs along their normal
  // as well, its wave with no height there (`gain`). Along the side's own
  // axis the strip shoaled it toward the shore it runs away from: 1° past
  // the contours of the straight coast at 45° to the grid, the side fed up
  // to 1.7 times the incident height to the shallows (rms 0.358 off the
  // wider area, whose sides did the same; 0.114 now). Where the side's
  // offshore cell is as deep as the offshore row's deepest (the wave there
  // is the component's as it is), and where a wall's line turns the wave
  // away, the strip keeps the side's own axis.
  if (!(std::fabs(s.DIRCOMP - turn) < s.PI * 0.5f) && (side.wall || !(offshoreDepth > s.DISPDEPTH))) turn = 0.0f;
  // The turned strip's wave: the component's in the offshore row's deepest
  // water as Snell's law over the contours turns it to the strip's
  // reference depth, its height shoaled by `gain`, √(Cg₀·cos α₀ / (Cg·cos α)).
  // A wave that runs along the contours or away from the shore (cos α₀ ≤ 0,
  // as rounded at 90° to their normal) reaches no other depth from the deep
  // water: no height, as the offshore side's rows take (the root gave NaN at
  // 90°, fed in at the side).
  float along = s.DIRCOMP - turn, gain = 1.0f;
  if (turn != 0.0f && offshoreDepth > s.DISPDEPTH) {
    const Dispersion deep = SolveDispersion(offshoreDepth, s.TCOMP, s.G, s.PI);
    if (deep.solved) {
      const auto group = [&](float depth, float length) { return GroupRatio(s.PI, depth, length) * length; };
      const float turned = std::asin(std::clamp(std::sin(along) * s.DISPLENGTH / deep.wavelength, -1.0f, 1.0f));
      const float cosAlong = std::cos(along);
      gain = cosAlong > 0.0f ? std::sqrt(group(offshoreDepth, deep.wavelength) * cosAlong /
                                         (group(s.DISPDEPTH, s.DISPLENGTH) * std::cos(turned)))
                             : 0.0f;
      along = turned;
    }
  }
  struct StripDirection {
    SolverState& s;
    const float grid = s.DIRCOMP;
    StripDirection(SolverState& state, float direction) : s(state) { s.DIRCOMP = direction; }
    ~StripDirection() { s.DIRCOMP = grid; }
  } direction(s, turn != 0.0f ? along : s.DIRCOMP);
  // What a wall line sends back along the strip's normal runs on the grid
  // at turn + π - θ, θ the strip's wave's angle to the normal; where that
  // crosses the side outward, the side takes the strip's incoming wave
  // alone and lets out the rest. Fed whole, the wall's reflection came back
  // in across the side (a shore's, weak, is fed as it comes). So does the
  // strip run along contours where the side's column ends at a wall: there
  // the strip's end is a wall along the contours, which sends its wave back
  // whole. An L harbour whose quay meets the low side at 14° to it, the bed
  // turned 15° (the shared l-harbour-255 turned +5°, 1.8 m cells, T 8 s),
  // fed whole, stood 2.95 high on that side (2.73-2.95 along it, 0.14 above
  // anything 5 cells in) and came off the same harbour with the contours and
  // the quay run on 100 columns beyond the side by rms 0.136, 0.39 within 30
  // columns; the strip's incoming wave alone, 0.055 and 0.095, its highest
  // cell inside.
  //
  // Where it crosses the side inward instead, the side takes the strip's
  // incoming wave and the wall's reflection apart (`split`), each crossing the
  // side at its own wave number along it: fed whole at the incoming wave's,
  // which runs along the side, the strip's sea came in as a pattern standing
  // along the side that carried none of the reflection's flux in, and a full
  // wall at 45° rooted beyond the side departed from the wider area by
  // rms 0.34 beyond 1 L of the side, 0.175 fed apart. So for a component
  // that comes in across the side obliquely: fed whole, a full line at 45°
  // running out through the shoreward and the high side (flat 7 m, T 7 s,
  // 90 x 90 cells of 2 m) met at -5° and -10° took in half its reflection,
  // 0.52 and 0.51 of the incident wave fitted over the water before it, and
  // stood 2.28 and 2.57 high; apart, 0.99 and 0.98, 2.25 and 2.45 (a 50° line
  // met at -10°: 0.44, now 0.85, and 2.49, now 2.59, where the low side sent
  // back part of the incident wave that leaves along it past the strip's
  // end; 2.20 with that wave run on there, LeavingSeaAt). Before the
  // wall rooted beyond the side, a wave at 15° came off 0.203 beyond 1 L fed
  // apart (0.226 whole), 0.310 within 5 columns (0.285).
  const bool outward = (fromLowSide ? 1.0f : -1.0f) * std::sin(s.DIRCOMP - turn) < 0.0f;
  // Along contours, only where the wall's reflection crosses the side
  // clearly: the contours of a bed drawn along the grid read a turn of some
  // 0.0001 rad (the small harbour of the tests, whose shore is a wall of
  // R 0.1), and a reflection that runs along the side is fed as well whole.
  constexpr float kClearCrossing = 0.1f;
  const bool clear = side.wall || std::fabs(std::sin(turn - s.DIRCOMP)) >= kClearCrossing;
  const bool incomingOnly = endsAtWall && clear && turn != 0.0f && outward;
  const bool split = side.wall && turn != 0.0f && !outward;
  const Domain strip = StripDomain(s.DISPLENGTH, s.DIRCOMP, s.PI);
  const float gridSpacing = s.DY;
  if (!BuildStrip(s, referenceColumn, turn, strip, report)) {
    errflag = 1;
    return;
  }
  SetUpMasksAndWaveFields(s, errflag, report, strip);
  if (errflag != 0) return;
  ListWalls(s);
  // The incident wave's alongshore wave number at the strip's offshore side.
  const float alongshore = AlongshoreWaveNumber(s.PI * 2.0f / s.WAVELENX(1, 1), s.DIRCOMP);
  const PeriodHooks hooks{
      .stop = [&](int, int) { return abandon != nullptr && abandon->load(std::memory_order_relaxed); },
      .formed =
          [&](int) {
            s.SIDES.stripSea = turn != 0.0f ? Sides::StripSea::Turned : Sides::StripSea::AlongGrid;
            // The wall sends the strip's wave, at s.DIRCOMP to its normal,
            // back at turn + π - s.DIRCOMP on the grid.
            s.SIDES.wallReflectionCrossing = incomingOnly ? std::fabs(std::sin(turn - s.DIRCOMP)) : -1.0f;
            s.SIDES.wallReflectionIn = split;
            if (turn != 0.0f) {
              KeepTurnedSideSea(s, turn, alongshore, gain, gridSpacing,
                                incomingOnly || split ? StripPart::Incoming : StripPart::Whole, split,
                                split ? WallEdgeShift(s, side.edge * std::cos(turn), alongshore) : 0.0f);
            } else {
              s.EDGEKY.clear();
              s.EDGEREFLECTION.clear();
              s.EDGEPHASE.assign(static_cast<std::size_t>(s.NX) + 2, 0.0f);
              const std::vector<float> lead = StripPhaseLead(s, alongshore, 0.0f, gridSpacing);
              for (int i = 0; i <= s.NX + 1; ++i) {
                s.EDGEH(i) = 2.0f * s.AMP(i, 1);
                s.EDGEPHASE[i] = s.PI - s.PHASE(i, 1) - alongshore * s.YCELL(i, 1) - lead[static_cast<std::size_t>(i)];
              }
            }
            if (AmplitudesFinite(s)) return true;
            if (!report) return false;
            NoteDivergedComponent(s);
            ReportDivergence();
            return false;
          },
      // Only the first search can take the kept values it was given; the
      // later ones start from what the first one kept.
      .renewed =
          [&](int r, bool tookKept) {
            if (r == 1) readsKept = tookKept;
            SpreadDissipation(s, s.DIRCOMP < 0.0f ? 1 : kStripColumns);
          },
  };
  errflag = RunPeriods(s, hooks) ? 0 : 1;
}

std::atomic<std::int64_t> aheadTaken{0}, aheadRemade{0};

// Copies the elements of an array into one of the same extents.
template <typename T>
void CopyArray(const WorkArray<T>& from, WorkArray<T>& to) {
  std::copy(from.Data(), from.Data() + from.Count(), to.Data());
}

using S = SolverState;

// Copies the named members of one state into another.
template <typename... Member>
void CopyFields(const SolverState& from, SolverState& to, Member... members) {
  ((to.*members = from.*members), ...);
}

// What a pre-run over `s` as it stands reads, for the component TCOMP,
// HCOMP, DIRCOMP; and the same laid into a pre-run's own state.
PreRunInputs InputsOf(const SolverState& s) {
  return {s.CALSPACING1, s.CALSPACING2, s.G,     s.PI,        s.NREPEAT,   s.NSTEPS,    s.FULLREFLECT,
          s.OPENREFLECT, s.TCOMP,       s.HCOMP, s.DIRCOMP,   s.KEPTANGLE, s.KEPTFLUXX, s.KEPTFLUXY};
}

void LayInputs(const PreRunInputs& in, SolverState& s) {
  s.CALSPACING1 = in.spacing1;
  s.CALSPACING2 = in.spacing2;
  s.G = in.g;
  s.PI = in.pi;
  s.NREPEAT = in.repeats;
  s.NSTEPS = in.steps;
  s.FULLREFLECT = in.fullReflect;
  s.OPENREFLECT = in.openReflect;
  s.TCOMP = in.period;
  s.HCOMP = in.height;
  s.DIRCOMP = in.direction;
  s.KEPTANGLE = in.keptAngle;
  s.KEPTFLUXX = in.keptFluxX;
  s.KEPTFLUXY = in.keptFluxY;
}

// Whether a pre-run made from `made` is what one from `now` would make: the
// same component, and where it read them the same kept values.
bool SameOutcome(const PreRunInputs& made, const PreRunInputs& now, bool readsKept) {
  return SameBits(made.period, now.period) && SameBits(made.height, now.height) &&
         SameBits(made.direction, now.direction) &&
         (!readsKept || (SameBits(made.keptAngle, now.keptAngle) && SameBits(made.keptFluxX, now.keptFluxX) &&
                         SameBits(made.keptFluxY, now.keptFluxY)));
}

// The cell of the .cal grid (with its offsets) whose level is lowest, as the
// loading of the grid finds it for the largest depth; (0, 0) when no level
// is below 0.
std::pair<int, int> DeepestCell(const SolverState& s) {
  std::pair<int, int> cell{0, 0};
  float lowest = 0.0f;
  for (int i = 1; i <= s.CALROWS; ++i)
    for (int j = 1; j <= s.CALCOLUMNS; ++j) {
      const float z = -(s.CALGRID(i, j) + s.ZOFFSET(i, j));
      if (z < lowest) lowest = z, cell = {i, j};
    }
  return cell;
}

// The .cal grid of a pre-run's own state: of the grid it reads only the
// reference column's band (the column and the two inward, where it reads
// the contours; as far inward as it follows a wall line running out through
// the side, kSideWallLines columns) and the largest depth, so the band's columns
// hold it where the pre-run looks for them (first for a wave from the low
// side, last otherwise) and one more column the deepest cell alone.
void LayStripGrid(const SolverState& s, SolverState& strip, bool fromLowSide, std::pair<int, int> deepest) {
  // The band and the deepest cell's column lie within the columns a pre-run's own state holds.
  static_assert(kSideWallLines < kPreRunColumns);
  const int band = s.CALCOLUMNS < 3 ? 1 : std::min(s.CALCOLUMNS, kSideWallLines);
  const int from = fromLowSide ? 1 : s.CALCOLUMNS - band + 1, own = fromLowSide ? 1 : 2;
  const int alone = fromLowSide ? band + 1 : 1;
  strip.CALROWS = s.CALROWS;
  strip.CALCOLUMNS = band + 1;
  strip.CALGRID.Fill(0.0f);
  strip.ZOFFSET.Fill(0.0f);
  for (int i = 1; i <= s.CALROWS; ++i)
    for (int b = 0; b < band; ++b) {
      strip.CALGRID(i, own + b) = s.CALGRID(i, from + b);
      strip.ZOFFSET(i, own + b) = s.ZOFFSET(i, from + b);
    }
  const auto [i, j] = deepest;
  if (i == 0) return;
  strip.CALGRID(i, alone) = s.CALGRID(i, j);
  strip.ZOFFSET(i, alone) = s.ZOFFSET(i, j);
}

}  // namespace

void PRERUNCOMPONENT(SolverState& s, const FloatArray& zoffset, std::int32_t& errflag) {
  bool readsKept = false;
  PreRun(s, zoffset, OffshoreDepth(s), errflag, true, readsKept, nullptr);
}

PreRunAhead::~PreRunAhead() {
  abandon_ = true;
  Join();
}

void PreRunAhead::Join() {
  if (thread_.joinable()) thread_.join();
}

void PreRunAhead::Start(const SolverState& s, float period, float height, float direction, int threads) {
  abandon_ = true;
  Join();
  started_ = false;
  if (s.THREADS <= 1 || !Lay(s, period, height, direction, threads)) return;
  running_ = true;
  try {
    thread_ = std::thread([this] {
      struct Ended {
        std::atomic<bool>& running;
        ~Ended() { running = false; }
      } ended{running_};
      UseAsideWorkers();
      Make();
    });
  } catch (const std::system_error&) {  // no thread to be had: made in place
    running_ = false;
    return;
  }
  started_ = ahead_ = true;
}

bool PreRunAhead::Lay(const SolverState& s, float period, float height, float direction, int threads) {
  // A grid whose arrays cannot hold the strip is left to the pre-run in
  // place, which says so.
  const Sides sides = SidesOf(s, direction);
  if (!sides.preRun || !sides.stripFits) return false;
  if (!reserved_) {
    // The strip's columns (or the band LayStripGrid lays, where wider) and
    // the rim after them are all the pre-run uses.
    strip_.NXA = s.NXA;
    strip_.NYA = kPreRunColumns + 1;
    float estimate = 0.0f;
    reserved_ = ReserveWorkArrays(strip_, 0, estimate);
    if (!reserved_) return false;
    deepest_ = DeepestCell(s);
    offshore_ = OffshoreDepth(s);
  }
  if (strip_.NXA != s.NXA) return false;
  // Everything the pre-run reads: the grid, the run's conditions, the kept
  // values; the per-component arrays are cleared on the pre-run's thread.
  LayStripGrid(s, strip_, StripFromLowSide(direction, sides), deepest_);
  CopyArray(s.EDGEH, strip_.EDGEH);
  inputs_ = InputsOf(s);
  inputs_.period = period;
  inputs_.height = height;
  inputs_.direction = direction;
  LayInputs(inputs_, strip_);
  strip_.SIDES = sides;
  strip_.THREADS = std::clamp(threads, 1, std::max(s.THREADS, 1));
  done_ = readsKept_ = false;
  abandon_ = false;
  return true;
}

void PreRunAhead::Make() {
  try {
    CLEARWORKARRAYS(strip_);
    std::int32_t errflag = 1;
    PreRun(strip_, strip_.ZOFFSET, offshore_, errflag, false, readsKept_, &abandon_);
    done_ = errflag == 0;
  } catch (...) {
    done_ = false;
  }
}

bool PreRunAhead::Take(SolverState& s, std::int32_t& errflag, bool setUp) {
  Join();
  if (!started_ && s.THREADS <= 1 && Lay(s, s.TCOMP, s.HCOMP, s.DIRCOMP, 1)) {
    Make();
    started_ = true;
    ahead_ = false;
  }
  const bool made = started_, ahead = ahead_;
  started_ = ahead_ = false;
  const bool holds = made && done_ && SameOutcome(inputs_, InputsOf(s), readsKept_);
  if (!holds) {
    if (ahead) ++aheadRemade;
    if (setUp) CLEARWORKARRAYS(s);
    PRERUNCOMPONENT(s, s.ZOFFSET, errflag);
    return true;
  }
  if (ahead) ++aheadTaken;
  // What the pre-run leaves outside the arrays the driver clears.
  CopyArray(strip_.EDGEH, s.EDGEH);
  s.EDGEPHASE = strip_.EDGEPHASE;
  s.EDGEKY = strip_.EDGEKY;
  s.SIDES.stripSea = strip_.SIDES.stripSea;
  s.SIDES.wallReflectionCrossing = strip_.SIDES.wallReflectionCrossing;
  s.SIDES.wallReflectionIn = strip_.SIDES.wallReflectionIn;
  s.EDGEREFLECTION = strip_.EDGEREFLECTION;
  CopyFields(strip_, s, &S::IREPEAT, &S::TIME, &S::I, &S::J, &S::KEPTANGLE, &S::KEPTFLUXX, &S::KEPTFLUXY);
  if (!setUp)
    CopyFields(strip_, s, &S::NX, &S::NY, &S::DX, &S::DY, &S::DOMAIN, &S::WAVELEN0, &S::DT, &S::DISPDEPTH,
               &S::DISPKH, &S::DISPLENGTH);
  errflag = 0;
  return false;
}

PreRunAheadCount PreRunsAhead() { return {aheadTaken.load(), aheadRemade.load()}; }

}  // namespace brel::solver
