#include "solver/core/boundary.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "solver/core/crossing.h"
#include "solver/core/direction.h"
#include "solver/core/same_bits.h"
#include "solver/core/timestep.h"

namespace brel::solver {
namespace {

float Omega(const SolverState& s) { return s.PI * 2.0f / s.TCOMP; }

// Direction for travel times: the component's in the first repetition, the
// local one of the water cell next to the face afterwards. In the pre-run's
// strip the one by Snell's law from the strip's alongshore wave number
// (along the face where the cell is too deep to carry it): a direction
// found from the flux turns with what a face reflects, and over the strip's
// periodic rows, which keep whatever is reflected, the travel times and the
// reflection fed each other until the strip's heights were off by ±80 %.
float TravelDirection(const SolverState& s, int i, int j) {
  if (s.DOMAIN.Strip() && s.WAVELEN(i, j) > 0.0f) {
    const float across = std::min(1.0f, s.DOMAIN.alongshore * s.WAVELEN(i, j) / (s.PI * 2.0f));
    return std::copysign(std::asin(across), s.DIRCOMP);
  }
  return s.IREPEAT == 1 ? s.DIRCOMP : CellDirection(s, i, j);
}

// ABSORBINGFLUX with cos ωΔt and sin ωΔt given.
FluxFit FitFlux(float a, float b, float omega, float dt, float pi, float t, float cosTurn, float sinTurn) {
  const float e = a - b * cosTurn;
  if (e == 0.0f) {
    if (b == 0.0f) return {0.0f, 0.0f};
    return {b, pi * 0.5f + omega * t};
  }
  FluxFit fit;
  fit.psi = std::atan(b * sinTurn / e) + omega * t;
  const float now = std::sin(fit.psi - omega * t);
  fit.q0 = now != 0.0f ? b / now : a / std::sin(fit.psi - omega * (t - dt));
  return fit;
}

// The share of the incident wave that the pre-run's strip lets in at model
// time t: it grows as a raised cosine over the first third of the strip's
// periods, then stays whole (whole on a grid). The strip's periodic
// rows keep for ever what travels along them alone, the free wave of the
// strip's alongshore wave number whose crests do not move across the shore,
// of a lower frequency than the component's (the nearer to it the steeper
// the angle). A wave let in at once sets that wave ringing with about a
// tenth of the incident height at 30°, a quarter at 60°, and what of it a
// period's Fourier sums take in moves with every period; let in smoothly,
// the frequencies of the start stay near the component's.
float IncidentShare(const SolverState& s, float t) {
  if (!s.DOMAIN.Strip()) return 1.0f;
  const float growth = static_cast<float>(s.NREPEAT) * s.TCOMP / 3.0f;
  if (!(t < growth)) return 1.0f;
  if (!(t > 0.0f)) return 0.0f;
  return 0.5f * (1.0f - std::cos(s.PI * t / growth));
}

float Incident(const SolverState& s, const IncidentWave& w, float time) {
  return IncidentShare(s, time) * w.amplitude * std::sin(w.phase - Omega(s) * time);
}

// How an open face lets out a wave that crosses it at cos θn = `across` to
// its normal, on a spacing `spacing` across the face where the phase speed is
// `speed` and the wavelength `length`: the flux of such a wave at the face
// over its surface there, and the time it takes from the cell's centre to the
// face. The flux is that of the difference equations, whose wave carries
// C·cos θn · sinc(k_n·Δ/2) / sinc(ωΔt/2) per unit surface (k_n = k·cos θn
// the wave number across the face): with linear theory's C·cos θn a face
// sends 3 % of a wave back on a grid of five cells a wavelength, and the
// generating side, which feeds the incident wave's flux, makes it that much
// higher than the incident height.
struct Outflow {
  float impedance, halfTravel;
};
float Sinc(float x) { return x == 0.0f ? 1.0f : std::sin(x) / x; }
Outflow OutflowAt(const SolverState& s, float across, float speed, float length, float spacing) {
  const float normal = s.PI * 2.0f / length * across, halfTurn = Omega(s) * s.DT * 0.5f;
  return {speed * across * Sinc(normal * spacing * 0.5f) / Sinc(halfTurn), spacing * 0.5f * across / speed};
}
// The same for a wave whose amplitude grows by `growth` (1/m) toward the face,
// as one shoaling over a bed that rises across the face does. With
// η = A·e^(i(k_n·n - ωt)), the momentum equation ∂Q/∂t = -C²·∂η/∂n gives
//
//   Q_n = C²/ω·(k_n - i·A'/A)·η,
//
// the flux of the plane wave and a part a quarter period ahead of the level,
// C²/ω·A'/A: the face passes the flux on that much larger and that much
// earlier. Letting out the plane wave's flux alone, the high side of a plane
// beach (flat 12 m, then 1/20 to dry land) turned 35° on 2.5 m cells, the
// wave square to its contours, sent back 0.3 % of the wave in 3-8 m and more
// toward the shore, where A'/A over k_n is 2-5 %, as a wave mirrored across
// the side; against the same beach square to the grid, the three cells off
// by more than 0.05 (up to 0.058, 1.0-1.1 m deep, 8-9 columns from that side)
// stood within 0.036.
Outflow GrowingOutflowAt(const SolverState& s, float across, float growth, float speed, float length,
                         float spacing) {
  const Outflow out = OutflowAt(s, across, speed, length, spacing);
  const float ahead = speed * length / (s.PI * 2.0f) * growth / Sinc(Omega(s) * s.DT * 0.5f);
  return {std::hypot(out.impedance, ahead), out.halfTravel - std::atan2(ahead, out.impedance) / Omega(s)};
}

// The crossing of the period before of a face that had terms then.
std::optional<float> Before(const OpenFaceTerms* before) {
  return before != nullptr ? std::optional<float>(before->across) : std::nullopt;
}

// The crossing cos θn at which the shoreward side, and it alone, lets the
// wave out (x face of water cell (i, j); ShorewardCrossing, crossing.h):
// that of the component as Snell's law turns it over
// the depths (`component`); from
// the second period on, that of the wave at the water cell (i, j) inside the
// face where a wave travels there in a direction that crosses the face
// clearly otherwise (a wave the sea has turned,
// spread round a breakwater's tip or sent back from a shore), each period
// half way from the crossing of the period before (`before`): a face that
// went back and forth between the two from one period to the next made the
// field do so as well. The direction of the flux alone turns with what the
// face itself sends back, and at small angles, where the crossing is a few
// hundredths, that fed the face's reflection until the field was off by a
// tenth; in a field that stands partly it is neither wave's, and the cell's
// flux traces a fat ellipse (FluxTravels). Where the sea
// bed runs on unchanged beyond the side (Sides::bedRunsOn), the wave's own crossing
// wherever it travels, near the component's too: behind a shoal's focus the
// rays of the fan cross within 0.2 of it, and the component's crossing sent
// the steeper ones back along the side, across the whole basin (the shoal
// turned 45° on the grid agreed with the square one within rms 0.032; 0.018
// taking the wave's own).
float ShorewardCrossingAt(const SolverState& s, float component, const OpenFaceTerms* before, int i, int j) {
  if (s.IREPEAT <= 1 || s.DOMAIN.Strip() || s.WAVELEN(i, j) == 0.0f) return component;
  return ShorewardCrossing(component, Before(before), std::fabs(std::cos(CellDirection(s, i, j))), s.SIDES.bedRunsOn[2],
                           FluxTravels(MeanFluxParts(s, i, j)));
}

// Whether both water cells carry a wave (a wavelength).
bool Carried(const SolverState& s, int i1, int j1, int i2, int j2) {
  return s.WAVELEN(i1, j1) != 0.0f && s.WAVELEN(i2, j2) != 0.0f;
}

// The index in WALLCELLS of cell (i, j)'s listed wall, if it has one (a
// row's walls are listed by column).
std::optional<std::size_t> ListedWall(const SolverState& s, int i, int j) {
  if (i < 0 || static_cast<std::size_t>(i) + 1 >= s.WALLROWSTART.size()) return std::nullopt;
  const auto first = s.WALLCELLS.begin() + s.WALLROWSTART[i], end = s.WALLCELLS.begin() + s.WALLROWSTART[i + 1];
  const auto at = std::lower_bound(first, end, j, [](const SolverState::WallCell& c, int column) { return c.j < column; });
  if (at == end || at->j != j) return std::nullopt;
  return static_cast<std::size_t>(at - s.WALLCELLS.begin());
}

// Whether water cell (i, j) lies against the lee face of a staircase: a wall
// on one of its faces whose line steps across the grid and faces away from
// the component (the wall's line, taken into the wall, against the wave's
// direction).
bool AgainstStaircaseLee(const SolverState& s, int i, int j) {
  const std::optional<std::size_t> k = ListedWall(s, i, j);
  if (!k) return false;
  const WallLine& line = s.WALLCELLS[*k].line;
  return line.steps && line.x * std::cos(s.DIRCOMP) + line.y * std::sin(s.DIRCOMP) < 0.0f;
}

// The crossing cos θn at which a lateral face of column i that lets waves out
// (LateralCrossingOf, crossing.h, which has its equation)
// passes on the flux one cell inward (or lets out its surface where the
// contours turn the wave out across the side, or what is not the strip's
// sea): that of the component as Snell's law turns it over the depths
// (`component`) in the first period; from the second, that of the waves the
// cells show, how far their phase turns across a cell toward the side over the
// most a wave of the column's wavelength `length` can turn (a wave that runs
// across the side), each period half way from the crossing of the period
// before (`before`). The phase is the level's, from water cell `inner` to
// `cell` beside the face (`carried`: both carry a wave) over the spacing
// `spacing` across the side, and the flux's, from the face after the first inward
// to the first, weighed by how much of the level's flux runs across the side
// (C·cos θn·η for one wave): at small angles the flux across is small and its
// phase is what the side itself sends back; where a wave runs across the side
// beside one that runs along it (what a staircase of walls turns), the flux is
// that wave's alone. Along the side the phase turns by the wave number along
// it whatever stands across (a wave and its reflection from a wall across the
// basin turn alike), and it follows the wave where the sea bed turns it: the
// crossing of Snell's law over contours parallel to the side held back or made
// up the waves the bed turned across a side whose contours ran at 30° to it
// (0.22 and 1.7 of the height there). A phase that turns inward (a wave coming
// in across the side) passes the flux on as it is. Where the level is under a
// tenth of the incident wave's (before the wave has come, in the lee of a
// breakwater) its phase is mostly what the side itself sends back, and the
// crossing holds, the component's in the first period and the period
// before's after it: taken from there, a flat basin's far side at 45° started
// at half its crossing and never reached it. But where the first face inward
// carries more than twice the flux the cell's level could, the side itself
// holds that level down, and it lets the wave out square: at the component's
// crossing along a side (a wave square to the shore) it passed the flux on
// unchanged, the cell beside it kept no level at all, and the side sent back
// with its sign turned all that the lee of a breakwater running out through
// it spreads toward it (Sommerfeld's lee 0.077 off, 0.014 letting it out square). The parts may
// be those of what is not the strip's sea (SideRead::Scattered): weak as that
// is where little is spread sideways, its phase is its own.
//
// A side that passes the flux on beside a component that runs along it (a
// wave square to the shore, crossing the side at 0 over the contours there)
// takes at least the crossing the flux across shows (SideRead::FluxAcross).
// There the level is mostly that wave, whose phase turns not at all across
// the side, and the flux across is all of what the walls spread toward the
// side, which crosses it at its own: 1.4 L beyond the tip of a breakwater
// that runs out through the other side (flat 10 m, 2.5 m cells, T 8 s), the
// tip's wave crosses the side at 0.4-1, and at the level's crossing weighed
// by the flux across the side passed the flux on almost undelayed and sent
// the tip's wave back: the lee, 1-4 L behind from the breakwater's side to
// the tip's line, lay rms 0.024 off Sommerfeld's solution (0.015 with the
// far side 4.2 L beyond the tip; T 6 s 0.021 and 0.018), 0.012 now (0.012;
// 0.012 and 0.015). Where the breakwater meets the side that passes the
// flux on, the sea standing before it came nearer Sommerfeld's (T 8 s, rms
// 0.057 over the rows before it, 0.046 now) and the lee went from 0.013 to
// 0.014 (T 6 s 0.015 to 0.017); taking the flux's crossing alone, where it
// turns less than the weighed one, 0.020 at T 6 s.
//
// A side that sends a wave back makes the sea before it stand, and a
// standing wave's phase turns toward neither side: before a full wall at 45°
// that runs out through a side, the level's phase turned inward by a quarter
// of the most and the flux's not at all, so the side read the crossing of a
// wave that runs along it, passed the flux on unchanged and sent the wall's
// square wave back whole (0.216 rms off a wider area beyond 1 L). Where the
// level turns inward the crossing is at least the one the flux across the
// first face inward shows against the energy the cell carries: a wave
// crossing at cos θn carries |Q_n| = C·cos θn·a across, where
// (|η|² + |Q|²/C²)/2 = a² whatever stands along the wave, so the crossing
// is |Q_n| / (C·√((|η|² + |Q|²/C²)/2)), |Q| the cell's flux along the side
// and across it. Read against the level alone, the level's nodes along a
// wave reflected along the side made a wave that runs along it cross
// square: the sea before a wall that meets a side read 2.35, where it
// stands at 2.05 with the bound taken only where the level turns inward.
template <typename PartsOf>
float LateralCrossing(const SolverState& s, float component, const OpenFaceTerms* before, bool carried,
                      PartsOf partsOf, float length, float spacing, SideRead read = SideRead::Sea) {
  if (s.IREPEAT <= 1 || s.DOMAIN.Strip() || !carried) return component;
  return LateralCrossingOf(component, Before(before), partsOf(), {length, spacing, s.TCOMP, s.HCOMP, s.PI}, read);
}

// The strip's sea at lateral face (i, `face`) of row `cell` beside it:
// the level there a·sin(k_y·y + P - ωt), P = EDGEPHASE at the side's cell
// and k_y the wave number along y there (EDGEKY where the pre-run's strip
// was turned, else the component's, LATERALKY; Sides::stripSea), and the flux across the side at
// face position y, of the wave that crosses it at that k_y (signed along
// y), `in` how it crosses.
struct StripSea {
  float amplitude, phase, flux, ky;
  Outflow in;
  float Phase(float y) const { return phase + ky * y; }
};
// A wave of height `height`, kept phase `kept` and wave number `ky` along y
// at that face, as the strip's sea.
// The crossing is that of wave number `k` (the column's, LATERALK, where not given).
StripSea SideSeaAt(const SolverState& s, int i, int face, float height, float kept, float ky, bool turned,
                   std::optional<float> wavenumber = std::nullopt) {
  const float speed = s.CYFACE(i, face), k = wavenumber.value_or(s.LATERALK[i]);
  const Outflow in = OutflowAt(s, std::min(1.0f, std::fabs(ky) / k), speed, s.PI * 2.0f / k, s.DY);
  float phase = kept;
  if (turned) phase += (s.LATERALKY - ky) * s.YCELL(i, face == 1 ? 1 : s.NY);
  const float amplitude = height * 0.5f;
  return {amplitude, phase, std::copysign(amplitude * in.impedance, ky), ky, in};
}
StripSea StripSeaAt(const SolverState& s, int i, int face) {
  const bool turned = s.SIDES.stripSea == Sides::StripSea::Turned;
  return SideSeaAt(s, i, face, s.EDGEH(i), s.SIDES.stripSea != Sides::StripSea::None ? s.EDGEPHASE[i] : 0.0f,
                   turned ? s.EDGEKY[i] : s.LATERALKY, turned);
}
// The wave number along x the difference equations give a wave of wave
// number ky along y at face speed `speed` on the grid's cells
// (SchemeWaveNumberX).
float GridWaveNumberX(const SolverState& s, float speed, float ky) {
  const float alongY = 2.0f / s.DY * std::sin(ky * s.DY * 0.5f);
  return SchemeWaveNumberX(s, speed, alongY * alongY);
}
// The strip's sea at lateral face (i, `face`) of a side the incident wave
// leaves across beside the known reflection of a wall line (YOpenTerms takes
// them apart there). Where that line runs out through the side the strip
// comes in across, the strip ends at it: from some row on the strip's side
// is land (no wavelength, LATERALK 0), while this side's cells may still be
// open sea before the line, which the incident wave crosses as it came. There
// the incident wave runs on past the strip's last row m that carried it: its
// wave number along y kept (Snell's law over contours along the rows), its
// phase gathering over the rows the wave number along x the difference
// equations give it at each face (GridWaveNumberX), its height the strip's
// at m shoaled as its flux toward the shore, Cg·k_x/k with k_x = √(k² -
// k_y²), holds. Gathering linear theory's k_x, the low side's sea before a
// full line at 45° met at -10° (flat 7 m, T 7 s, 90 x 90 cells of 2 m) fell
// 0.018 rad behind the grid's over 40 rows, and the line stood 0.0137 above
// the straight wall met alike, now 0.0125. Taken as no wave
// there, a full wall at 45° met at -5° (flat 7 m, T 7 s, 90 x 90 cells of
// 2 m), whose reflection leaves across the low side nearly square while the
// incident wave runs along it at cos θn 0.087, let the incident wave out at
// the reflection's crossing: over the last 12 rows it fell to 0.77-0.78 of
// its height and a wave mirrored about the side rose to 0.36-0.61, and the
// sea before the wall stood 2.26 high, where a straight wall met alike
// stands 2.01; run on, 0.95-1.00 and under 0.06 from the strip's end on, and
// 2.05.
// Where the strip carried no wave at all (the side it comes in across holds
// no water: a wall line that runs out through the offshore side has that
// side wholly beyond it), the incident wave is the one the offshore side
// feeds this side's column, as the grid carries it on along x
// (GridPlaneWavePhase). Taken as no wave, the low side let the whole
// incident wave out as what is not it: the 50° line met at -10° (below,
// PrepareLateralInflow) stood 2.18 high, rms 0.67 off the area carried on;
// fed it, 2.045 and 0.040.
StripSea OffshoreSeaAt(const SolverState& s, int i, int face);
StripSea LeavingSeaAt(const SolverState& s, int i, int face) {
  const int cell = face == 1 ? 1 : s.NY;
  int m = i;
  while (m > 1 && !(s.EDGEH(m) > 0.0f)) --m;
  if (!(s.EDGEH(m) > 0.0f)) return OffshoreSeaAt(s, i, face);
  if (m == i || !(s.WAVELEN(m, cell) > 0.0f)) return StripSeaAt(s, i, face);
  const bool turned = s.SIDES.stripSea == Sides::StripSea::Turned;
  const float ky = turned ? s.EDGEKY[static_cast<std::size_t>(m)] : s.LATERALKY, twoPi = s.PI * 2.0f;
  const auto numberAt = [&](int r) { return twoPi / s.WAVELEN(r, cell); };
  const auto acrossAt = [&](int r) { return std::sqrt(std::max(0.0f, numberAt(r) * numberAt(r) - ky * ky)); };
  const auto fluxAt = [&](int r) { return s.NCELL(r, cell) * s.WAVELEN(r, cell) * acrossAt(r) / numberAt(r); };
  float kept = s.EDGEPHASE[static_cast<std::size_t>(m)];
  for (int r = m + 1; r <= i; ++r) {
    if (!(s.WAVELEN(r, cell) > 0.0f) || s.LATERALK[r] != 0.0f) return StripSeaAt(s, i, face);
    kept += GridWaveNumberX(s, s.CXFACE(r, cell), ky) * (s.XCELL(r, cell) - s.XCELL(r - 1, cell));
  }
  if (!(fluxAt(i) > 0.0f)) return StripSeaAt(s, i, face);
  const float height = s.EDGEH(m) * std::sqrt(fluxAt(m) / fluxAt(i));
  return SideSeaAt(s, i, face, height, kept, ky, turned, numberAt(i));
}
// The reflection a wall line's end at a side feeds (WallEndReflection), the
// line's unit normal (nx, ny) into the wall, through the wave's point
// (x0, y0) on the line, and the reflection coefficient r of its walls.
struct WallEnd {
  KnownWave reflection;
  float nx, ny, r;
  // Whether the line carried on beyond the side covers the point (x, y).
  bool Covers(float x, float y) const { return (x - reflection.x0) * nx + (y - reflection.y0) * ny > 0.0f; }
};

// How far the edge of the water runs beyond water cell (i, j) along the
// wall line's normal n, on average along the line over the wall faces
// within kEdgeReach cells that face the way n does: a staircase's steps
// stand on both sides of the line they are drawn for, each face weighed by
// how far it reaches along the line (an x face |n.x|·Δy, a y face |n.y|·Δx).
float MeanLineOffset(const SolverState& s, int i, int j, const WallLine& n) {
  constexpr int kEdgeReach = 3;
  float sum = 0.0f, weight = 0.0f;
  const auto add = [&](float dx, float dy, float length) {
    sum += length * (dx * n.x + dy * n.y);
    weight += length;
  };
  for (int a = std::max(1, i - kEdgeReach); a <= std::min(s.NX, i + kEdgeReach); ++a)
    for (int b = std::max(1, j - kEdgeReach); b <= std::min(s.NY, j + kEdgeReach); ++b) {
      if (s.CELLMASK(a, b) != 0) continue;
      const float dx = s.XCELL(a, b) - s.XCELL(i, j), dy = s.YCELL(a, b) - s.YCELL(i, j);
      const float hx = std::copysign(0.5f * s.DX, n.x), hy = std::copysign(0.5f * s.DY, n.y);
      if (s.XFACEMASK(n.x > 0.0f ? a + 1 : a, b) != 0) add(dx + hx, dy, std::fabs(n.x) * s.DY);
      if (s.YFACEMASK(a, n.y > 0.0f ? b + 1 : b) != 0) add(dx, dy + hy, std::fabs(n.y) * s.DX);
    }
  return weight > 0.0f ? sum / weight : 0.0f;
}

// The reflection of a wall line that runs out through a side beyond the
// area (the shoreward side, `alongY`, or a lateral one, `high` or low), fed
// to the side's face of water cell (i, j): the side does not carry the wall
// on, and taking the wave that stands before it as outgoing it let out the
// wall's reflection beyond the side, so the wall ended at the side as a
// finite one does and spread waves over the whole basin (a full staircase
// wall at 18-45° through the shoreward and the high lateral side, square to
// the wave, stood 2.32-2.37 high where a straight one stands 1.995). A
// straight wall of reflection coefficient R sends a plane incident wave of
// wave vector k_i back as R·η_i(L)·exp(i·k_r·(P - L)) from any point L on
// its line, k_r the mirror of k_i about the line; so the wave the wall sends
// in across the side is known from the incident part at the water cell W
// where the line meets the side. The run of water cells along the side that
// holds the face ends at W, whose wall cell beyond lies on a line turned
// against the grid (a straight wall square to a side reflects nothing in
// across it); the nearer end where both do. k_i holds the component's wave
// number along y (LATERALKY) at W's wavelength, and its incident part at W
// is (η + q·n/(C·cos θ))/2 over the period before (n the wall's normal, θ the
// incidence on it: a plane incident wave and its reflection each carry
// ±C·cos θ·η across the line); L lies on the line where the edge's faces
// about W put it (MeanLineOffset). None where the reflection does not come
// in clearly across the side, or the wave runs nearly along the line.
//
// The line there is read off kSideStepReach faces of the edge inward
// (StaircaseLine, once as the walls are listed: RIMLINES), as the side cuts
// off the faces on its own side: off the kStepReach faces of the wall cells'
// own reading, the steps of a 30° line (4 cells across for 7 along between
// notches) read 3 for 5 (30.96°), 2 for 3 (33.69°) or 1 for 4 (14.04°) by
// where the line met the side, and a full line fed the reflection about a line
// 16° off stood 2.38 high (straight 1.995); off the longer run, 29.98-30.07°,
// 2.05-2.09 over ten placements of the line, as fed the exact mirror (its
// steps' corners). The side's cell's own moves lie at the run's end, and a
// stretch that holds them ends there too, cut short by the last notch: the 30°
// line through (149.6, 119) m ends at the high side past a notch, where 4 for
// 7 does not repeat up to the end, 15 for 26 repeats over exactly two periods,
// and only 3 for 5 over more (19 moves). Fed about that line (30.96°), the
// area stood 0.088 rms off one 60 columns wider on the high side. So the side
// reads the line off the run's longest stretch that lies within kSameLine of
// the line the stretches holding its own moves give (StaircaseLine at the
// side's reach, kSideStepReach): here 11 for 19 (30.07°) over 76 moves, and
// 0.037 rms off. Taken anywhere in the run, the longest may lie on another
// wall past a corner: a harbour whose walls run out through its sides stood
// 5.5 times its incident wave high, where it stands 3.0.
//
// Nor where the reflection does not run back nearly the way the incident
// wave came: the offshore side and the lateral one the wave comes in across
// let out what is not the incident wave at its own crossing (the generating
// lateral side holds it, the offshore side takes one clearly otherwise only
// slowly), and send back (cos β - cos α)/(cos β + cos α) of a reflection
// that crosses them at cos β, here fed along the whole wall; it is fed where
// that is at most kRetrace on both. A staircase at 45° met straight on,
// whose reflection runs along the offshore side, stood 3.15 high fed (2.49
// not; 2.46 in an area that carries the wall 80 columns on); met at 30° to
// its normal, 3.53 (2.76), and a 30° line met at 15°, 2.67 (2.38). Within
// kRetrace, a full line at 30° met at 25° and 35° stood 2.20 and 2.13 (2.35
// and 2.39 not fed), one at 45° met at 38° and 52°, 2.15 and 2.13 (2.32 and
// 2.48); at 0.3 a 30° line of R 0.5 met at 22° and a 45° one met at 30° stood
// a little higher fed than not (1.64 and 1.71 against 1.62 and 1.71).
// Where the sides' walls lie on one line, its reflection is known
// (KNOWNREFLECTION): those sides let it out at its own crossing
// (KnownReflectionCrossing), and it is fed at any angle. On flat 7 m, T 7 s,
// 90 x 90 cells of 2 m, a full line at 45° met straight on stood 2.15 (2.54
// within kRetrace), met at 25° and 65° 2.11 and 2.10 (2.54 and 2.48; at
// 25° 2.04 since the high side's end is fed the component's wave,
// WallEndReflection), at 38° and 52° 2.03 and 2.04 (2.15 and 2.13); a 30°
// line met at 10°, 15° and 50° 2.11, 2.10 and 2.14 (2.66, 2.38 and 2.51),
// a 26.6° one met at 6.6° 2.04 (2.74); a straight wall 1.995. Against an area 60 rows and columns wider
// on the sides the reflection leaves across, rms 0.006-0.020 where it was
// 0.05-0.29.
//
// The shoreward side takes in as well the known reflection that runs along
// it (its crossing under kLeastCrossing), where the line meets that side.
// Letting the sea out at the incident wave's crossing, the side drained the
// reflection that runs along it: the full 45° line met straight on, whose
// reflection runs along the offshore and the shoreward side, stood 2.15,
// the reflection fitted within 13 rows of the shoreward side 0.60 of the
// incident wave (1.02 further in), the sea at the wall's foot there 1.48
// high. Closed to that reflection (passing on the flux one cell inward),
// the side still left it 0.74-0.84 there: a side closed to a wave that runs
// along it mirrors the line about itself, and does not carry it on as the
// wall beyond the side does. Fed the reflection, 0.97, the line stands 2.06
// (2.07-2.08 over two more placements, where it stood 2.13-2.17; ±0.2 % of
// k moves it by 0.005), at R 0.95 2.01 (2.09; straight 1.946), at R 0.5
// 1.55 (1.58; 1.499), met at 5° and -5° 2.12 and 2.28 (2.20 and 2.38), and
// four plane waves fitted over the whole area leave rms 0.063 of the
// incident wave where they left 0.141. Its height there is the component's
// incident wave's times R: the incident part read at the water cell in the
// corner of the line and the side, whose shoreward face lets the sea out
// where a wall cell's face is closed, came out 1.32 of it, and the
// reflection fed from that stood 1.07-1.16 within 15 rows of the side.
constexpr float kRetrace = 0.2f, kLeastCrossing = 0.1f;
// The least share of the known reflection's wave number across the shoreward
// side at which it leaves across it (KnownReflectionRunsShoreward); one that
// runs along the side does not.
constexpr float kLeavesShoreward = 0.05f;

// The component's wave at water cell (i, j): its wave number k and (k_x,
// k_y), its share `facing` along the normal (nx, ny) of a wall line, and
// its mirror (rx, ry) about that line.
struct MirroredWave {
  float k, kx, ky, facing, rx, ry;
};
MirroredWave MirrorAt(const SolverState& s, int i, int j, float nx, float ny) {
  const float k = s.PI * 2.0f / s.WAVELEN(i, j), ky = std::clamp(s.LATERALKY, -k, k);
  const float kx = std::sqrt(std::max(0.0f, k * k - ky * ky));
  const float facing = (kx * nx + ky * ny) / k;
  return {k, kx, ky, facing, kx - 2.0f * facing * k * nx, ky - 2.0f * facing * k * ny};
}
// The most cells the sides' staircases that are one line lie off it.
constexpr float kOnLine = 2.0f;
// The most a side's reading of a straight line turns off it (its tangent):
// read off kSideStepReach faces, a line at 50° reads 49.87-50.19°, and in
// an area of 1 m cells 660 m square (flat 7 m, T 7 s, met straight on) its
// wall at the shoreward side lay 3.1 cells off the line the high side read
// 823 m away. Taken for two lines, whose reflection
// the sides neither fed nor let out, it stood 2.93-3.14 high through four
// placements a metre apart (2.06-2.13 through those between; the straight
// wall 2.01), and diverged after 80 periods; now 2.07.
constexpr float kReadingTurn = 0.01f;
// The most the sine between two readings of one staircase's line lies off
// nil: the same steps summed over another number of stretches may round
// apart in the last bits, while readings of other steps lie 1e-3 or more
// apart (3.4e-3 at the least, a side's reading against its cell's own, over
// lines at 18-72° on cells of 2 by 1-3 m). Their cosine tells neither from
// one.
constexpr float kSameReading = 1e-5f;
constexpr int kStepReach = 24, kSideStepReach = 4 * kStepReach;
std::optional<WallLine> StaircaseLine(const SolverState& s, int i, int j, bool side);
// The line a side's listed wall WALLCELLS[k] lies on, as the side reads it
// (RIMLINES). Where the side cuts its steps off so that they read no line
// inward, the line the sides' staircases share (KNOWNREFLECTION), which
// PrepareKnownReflection takes that wall to end; else its own reading.
WallLine SideCellLine(const SolverState& s, std::size_t k) {
  const SolverState::WallCell& w = s.WALLCELLS[k];
  if (s.RIMLINES[k]) return *s.RIMLINES[k];
  const SolverState::KnownReflection& known = s.KNOWNREFLECTION;
  if (!known.present || !(w.line.x * known.nx + w.line.y * known.ny > 0.0f)) return w.line;
  const float off = (s.XCELL(w.i, w.j) - known.x0) * known.nx + (s.YCELL(w.i, w.j) - known.y0) * known.ny;
  if (!(std::fabs(off) <= kOnLine * std::max(s.DX, s.DY))) return w.line;
  return {known.nx, known.ny, w.line.steps};
}
// What a wall line's end at a side is sought for: the reflection the side
// feeds from it, which comes in across the side or runs along it, or the
// side's faces the line carried on covers, which are the wall's whichever
// way its reflection crosses the side (CarriedWallFace).
enum class WallEndFor { Feeding, Covering };
// The end nearest water cell (i, j) along the side: the shoreward side
// (`alongY`, `high`) or the offshore one (`alongY` alone), or lateral side
// `high` or low.
std::optional<WallEnd> WallEndReflection(const SolverState& s, bool alongY, bool high, int i, int j,
                                         WallEndFor use = WallEndFor::Feeding) {
  if (s.IREPEAT <= 1 || s.DOMAIN.Strip()) return std::nullopt;
  const int side = high ? (alongY ? s.NX : s.NY) : 1, count = alongY ? s.NY : s.NX;
  const auto at = [&](int m) { return alongY ? std::pair{side, m} : std::pair{m, side}; };
  const auto water = [&](int m) {
    const auto [a, b] = at(m);
    return m >= 1 && m <= count && s.CELLMASK(a, b) == 0;
  };
  // The listed wall of the side's cell m (its index in WALLCELLS), on a line
  // turned against the grid as the side reads it (SideCellLine). The cell's
  // own reading is no guide there: a line a few degrees off the grid runs
  // along it for a whole step of many cells, and the cell by the side, on
  // such a step, reads the grid's axis. So read, a full line at 5° met
  // straight on (flat 7 m, T 7 s, 90 x 90 cells of 2 m), whose last cell
  // by the high side read 0° where the side read 5.04°, had no end there:
  // the side was fed no reflection and none of its faces were the carried
  // wall's, and the line stood 2.064 high by that side (a straight wall met
  // alike 1.995; 2.006 in an area 60 columns wider on it); by the side's
  // reading, 2.010 (R 0.95: 1.991, now 1.958; straight 1.946).
  const auto line = [&](int m) -> std::optional<std::size_t> {
    const auto [a, b] = at(m);
    const std::optional<std::size_t> k = ListedWall(s, a, b);
    if (!k) return std::nullopt;
    const WallLine n = SideCellLine(s, *k);
    if (n.x == 0.0f || n.y == 0.0f) return std::nullopt;
    return k;
  };
  const int here = alongY ? j : i;
  // The side the line's known reflection runs along. A lateral side's face
  // next to the corner that the line carried on covers lets out as the
  // wall's face there too (CarriedWallFace): open, a full line at 18.4° met
  // at 38.4° (flat 7 m, T 7 s, 90 x 90 cells of 2 m), whose reflection runs
  // out along the high side at cos θn 0.03, stood 2.088 high (a straight
  // wall 1.996), 2.063 with that face shut.
  const bool along = s.KNOWNREFLECTION.present &&
                     std::fabs(alongY ? s.KNOWNREFLECTION.rx : s.KNOWNREFLECTION.ry) < kLeastCrossing;
  std::optional<WallEnd> nearest;
  int nearestSteps = 0;
  for (const int step : {-1, 1}) {
    int m = here;
    while (water(m + step)) m += step;
    if (m + step < 1 || m + step > count) continue;
    const auto [bi, bj] = at(m + step);
    if (!IsWallCell(s, bi, bj)) continue;
    const std::optional<std::size_t> listed = line(m);
    if (!listed) continue;
    const SolverState::WallCell* w = &s.WALLCELLS[*listed];
    if (s.WAVELEN(w->i, w->j) == 0.0f) continue;
    const WallLine n = SideCellLine(s, *listed);
    const float nx = n.x, ny = n.y;
    const auto [k, kx, ky, facing, rx, ry] = MirrorAt(s, w->i, w->j, nx, ny);
    if (!(facing > kLeastCrossing)) continue;
    // A reflection that runs along the side is fed whichever way it crosses
    // it, but not from a cell on a step along the grid, whose line the side
    // alone reads: there only one that comes in. Fed one that leaves across
    // the high side at cos θn 0.087, the full 5° line met at 10° (flat 7 m,
    // T 7 s, 90 x 90 cells of 2 m) stood 2.080 high (a straight wall met
    // alike 1.997), 2.016 not fed.
    const bool onStep = w->line.x == 0.0f || w->line.y == 0.0f;
    const float alongShare = onStep ? 0.0f : kLeastCrossing;
    const float outward = high ? (alongY ? rx : ry) : (alongY ? -rx : -ry);
    const bool crossesIn = outward < (along ? alongShare : -kLeastCrossing) * k;
    if (use == WallEndFor::Feeding && !crossesIn) continue;
    const auto retraces = [](float incident, float reflected) {
      return std::fabs(std::fabs(reflected) - std::fabs(incident)) <= kRetrace * (std::fabs(reflected) + std::fabs(incident));
    };
    if (!s.KNOWNREFLECTION.present && (!retraces(kx, rx) || (ky != 0.0f && !retraces(ky, ry)))) continue;
    const int steps = std::abs(m - here);
    if (nearest && steps >= nearestSteps) continue;
    // The part of the wall cell's wave that runs toward the line. a·exp(iP)
    // of a wave whose parts (sin, cos) are z is -conj(z). The flux at the
    // level's time: as summed, half a step early, the staircases of the tests
    // stood within 0.005 of the incident height of where they stand now (a
    // full line at 50° met straight on stood 2.205 high where a straight wall
    // stands 2.008, now 2.200).
    //
    // Where the line's reflection is known (KNOWNREFLECTION: the sides'
    // staircases lie on one line and the bed lies level along the sides),
    // the wave a lateral side's end of it reflects is the component's own
    // there, as the known reflection takes it. Read off the water cell in
    // the corner, whose faces toward the line are closed, it came out 0.55-
    // 1.10 of it and up to 0.55 rad off (flat 7 m, T 7 s, 90 x 90 cells of
    // 2 m: 0.68 for a line at 45° met at 25°, 0.55 at 50° met straight on),
    // and the reflection fed from beyond the side, unlike the line's own,
    // sent a wave back along the line (0.18 of the incident wave within 15
    // cells of the side) whose beat with the sea before the line raised it
    // to 2.11 and 2.20 (a straight wall 1.995), now 2.04 and 2.12. So is the
    // wave the shoreward side's end reflects, at the phase the strip's sea
    // has on the corner's row: the grid carries the incident wave a little
    // ahead of linear theory's phase, 0.024-0.065 rad at the shoreward corner
    // of the lines below, as the strip's own rows carry it. Read off the
    // corner cell, a full line at 18.4° met at 38.4° reflected 0.926 of it
    // there, 0.11 rad behind, and its reflection stood 0.90 of the incident
    // wave 0.12 rad behind along the low side, sending a wave off at 160-170°
    // (0.08 of the incident wave within 30 columns of that side): 0.045 rms
    // off an area 60 rows wider on the shoreward side, now 0.006; the
    // component's wave at linear theory's phase, 0.010 (45° met at 65°:
    // read 0.018, at theory's phase 0.038, now 0.016; 30° met at 50°: 0.029,
    // 0.017, now 0.009). Not before the wave has come to the corner
    // (its level under the weakest a lateral side reads, CrossingParameters):
    // fed the component's wave from the second period on, before the wave
    // had come, a line of R 0.5 at 26.6° met at 46.6° settled at 1.60, where
    // it stands at 1.505 (a straight wall 1.496).
    const bool own = s.KNOWNREFLECTION.present && std::hypot(s.ETACOS(w->i, w->j), s.ETASIN(w->i, w->j)) >=
                                                      CrossingParameters{}.weakest * 0.5f * s.HCOMP;
    const bool stripRow = alongY && s.SIDES.stripSea != Sides::StripSea::None && s.EDGEH(w->i) > 0.0f;
    const float ownPhase = stripRow ? StripSeaAt(s, w->i, 1).Phase(s.YCELL(w->i, w->j))
                                    : kx * s.XCELL(w->i, w->j) + ky * s.YCELL(w->i, w->j);
    const std::complex<float> incident =
        own ? std::polar(s.HCOMP * 0.5f, ownPhase)
            : -std::conj(RunningPart(s, w->i, w->j, nx, ny, facing, 1.0f, FluxTime::Level));
    // The line's end reflects as the staircase does, from beyond its mean
    // face (StaircaseReflectionLag), as the strip's wall fed beside its sea
    // is shifted to (WallEdgeShift). Reflected at the mean face, a full line
    // at 45° met at -10° (flat 7 m, T 7 s, 90 x 90 cells of 2 m), whose high
    // side's end the offshore side feeds, was fed a reflection 0.28 rad off
    // the line's own (0.2 the lag): it stood 0.2 off the straight wall's
    // field along that side and a wave spread from where the line meets the
    // high side, and the line stood 2.114 high (the straight wall met alike
    // 2.008), 0.082 rms off that field over the area; with the lag, 0.07 rad
    // off, 2.082 and 0.057.
    const float offset = MeanLineOffset(s, w->i, w->j, n);
    const float x = s.XCELL(w->i, w->j) + offset * nx, y = s.YCELL(w->i, w->j) + offset * ny;
    const float phase = std::arg(incident) + kx * (x - s.XCELL(w->i, w->j)) + ky * (y - s.YCELL(w->i, w->j)) +
                        StaircaseReflectionLag(s.DX, k, k * facing);
    const float height = along ? s.HCOMP * 0.5f : std::abs(incident);
    const float r = WallReflection(s.ZCELL(bi, bj));
    nearest = WallEnd{{r * height, phase, x, y, rx, ry}, nx, ny, r};
    nearestSteps = steps;
  }
  return nearest;
}

// Whether the wall's known reflection (KNOWNREFLECTION) reaches water cell
// (i, j): traced back along its direction, it meets the line on the stretch
// its walls hold.
bool KnownReflectionReaches(const SolverState& s, int i, int j) {
  const SolverState::KnownReflection& known = s.KNOWNREFLECTION;
  if (!known.present || s.IREPEAT <= 1 || s.DOMAIN.Strip()) return false;
  const float dx = s.XCELL(i, j) - known.x0, dy = s.YCELL(i, j) - known.y0;
  const float back = (dx * known.nx + dy * known.ny) / (known.rx * known.nx + known.ry * known.ny);
  const float along = -(dx - back * known.rx) * known.ny + (dy - back * known.ry) * known.nx;
  return back > 0.0f && !(along < known.from) && !(along > known.to);
}

// Whether the component comes in across lateral side `high` or low (or a
// component square to the shore does, Sides::SquareInflow).
bool Generating(const SolverState& s, bool high) {
  return (high ? s.DIRCOMP < 0.0f : s.DIRCOMP > 0.0f) || s.SIDES.SquareInflow(high ? 1 : 0);
}
// Whether the wall's known reflection comes in across the offshore side and
// goes out across the shoreward one, and the lateral side it comes in
// across feeds it: as the wall's end (WallEndReflection) or beside the
// strip's sea (Sides::wallReflectionIn); or the line runs out through the
// offshore side, whose end there feeds it (KNOWNENDS). Where that side holds
// the strip's sea alone, the reflection lacks there what the line's end would
// feed: a full line at 45° met at -5° (flat 7 m, T 7 s, 90 x 90 cells of 2 m)
// stood 2.38 high, 2.47 taking the incident wave apart at the shoreward side
// and 2.63 feeding the offshore side as well.
bool KnownReflectionRunsShoreward(const SolverState& s) {
  const SolverState::KnownReflection& known = s.KNOWNREFLECTION;
  const bool high = known.ry < 0.0f, generating = Generating(s, high);
  const bool fed = !s.SIDES.TakesStripSea(high ? 1 : 0, generating) || (generating && s.SIDES.wallReflectionIn) ||
                   s.KNOWNENDS.offshore;
  return known.present && known.rx > kLeavesShoreward && fed;
}
// The wall's known reflection where it comes in across the offshore side at
// row j (KnownReflectionRunsShoreward): from beyond the lateral side the line
// runs out through, as that side feeds it. In an area that carried the line
// on, it stands before the line there as everywhere; the side fed the
// incident wave alone, and a full line at 50° met straight on (flat 7 m,
// T 7 s, 90 x 90 cells of 2 m) lacked it in a wedge along the side (0.39 of
// it there, and a wave 0.49 high ran out across the side at -100°).
// What the line's end beyond that side reflects (KNOWNENDS).
std::optional<KnownWave> KnownReflectionIn(const SolverState& s, int j) {
  if (!KnownReflectionRunsShoreward(s) || !KnownReflectionReaches(s, 1, j)) return std::nullopt;
  return s.KNOWNENDS.lateral;
}
// The wall's known reflection where it comes in across lateral side `high`
// or low at row i from beyond the shoreward side the line runs out through:
// as that side feeds it (KNOWNENDS). The side the component comes in
// across took the strip's incoming wave alone and let out what was not it,
// and a full line at 18.4° met at 38.4° (flat 7 m, T 7 s, 90 x 90 cells of
// 2 m), whose reflection comes in across the low side at cos θn 0.03, lacked
// it along that side: 0.34 of it within 3 columns of the side and 0.47
// within 10, where an area 60 columns wider on that side holds 0.87 and 0.90,
// and the line stood 2.200 high (a straight wall 1.996), 0.165 rms off that
// area. Fed it, 0.89 and 0.93, and the line stood 2.088, 0.011 rms off it
// (now 2.039: WallEndReflection).
std::optional<KnownWave> KnownReflectionInAcross(const SolverState& s, bool high, int i) {
  const int cell = high ? s.NY : 1;
  const bool in = (high ? -s.KNOWNREFLECTION.ry : s.KNOWNREFLECTION.ry) > 0.0f && KnownReflectionReaches(s, i, cell);
  return in ? s.KNOWNENDS.shoreward : std::nullopt;
}

// The wall's reflection a side feeds beside the strip's sea at lateral face
// (i, `face`): the one the strip kept apart (Sides::wallReflectionIn), where
// it kept one, else the known reflection that comes in there from beyond the
// shoreward side (KnownReflectionInAcross).
std::optional<StripSea> WallReflectionAt(const SolverState& s, int i, int face) {
  if (s.SIDES.wallReflectionIn && static_cast<std::size_t>(i) < s.EDGEREFLECTION.size()) {
    const SolverState::EdgeWave& wave = s.EDGEREFLECTION[static_cast<std::size_t>(i)];
    return SideSeaAt(s, i, face, wave.height, wave.phase, wave.ky, true);
  }
  const std::optional<KnownWave> in = KnownReflectionInAcross(s, face != 1, i);
  if (!in) return std::nullopt;
  const float x = s.XCELL(i, face == 1 ? 1 : s.NY);
  return SideSeaAt(s, i, face, 2.0f * in->amplitude, in->Phase(x, 0.0f), in->ky, false);
}

// The crossing cos θn at which the wall's known reflection (KNOWNREFLECTION)
// leaves across the offshore or the shoreward side (`lateral` false, `high`
// the shoreward) or the lateral side
// `high` or low at water cell (i, j), where the wave number is k: none where
// the reflection does not reach that cell (traced back along its direction,
// it meets the line off the stretch its walls hold) or where it travels away
// from the side. At least kLeastCrossing: a reflection that runs along the
// side leaves it only slowly, and the side lets out as well what the wall's
// ends spread.
std::optional<float> KnownReflectionLeaving(const SolverState& s, float k, bool lateral, bool high, int i, int j) {
  const SolverState::KnownReflection& known = s.KNOWNREFLECTION;
  if (!KnownReflectionReaches(s, i, j) || !(k > 0.0f)) return std::nullopt;
  const float across = std::min(1.0f, std::fabs(known.ky) / k);
  if (!lateral) {
    if (!(high ? KnownReflectionRunsShoreward(s) : known.rx < kLeastCrossing)) return std::nullopt;
    return std::max(kLeastCrossing, std::sqrt(1.0f - across * across));
  }
  if (!((high ? known.ky : -known.ky) > 0.0f)) return std::nullopt;
  return std::max(kLeastCrossing, across);
}
// Whether the incident wave leaves across lateral side `high` or low.
bool IncidentLeaves(const SolverState& s, bool high) { return (high ? s.LATERALKY : -s.LATERALKY) > 0.0f; }
// The crossing at which a side lets out the known reflection, where it does
// (KnownReflectionLeaving): not where the incident wave leaves across the
// lateral side too. There the side takes the incident wave apart, as the
// strip's sea, and lets out what is not that wave at the crossing that shows
// (YOpenTerms).
std::optional<float> KnownReflectionCrossing(const SolverState& s, float k, bool lateral, bool high, int i, int j) {
  if (lateral && IncidentLeaves(s, high)) return std::nullopt;
  return KnownReflectionLeaving(s, k, lateral, high, i, j);
}

// Wave `a` and a wave of `amplitude` at `phase` summed as one.
IncidentWave SumWaves(const IncidentWave& a, float amplitude, float phase) {
  const auto wave = [](float r, float p) { return r * std::complex<float>(std::cos(p), std::sin(p)); };
  const std::complex<float> z = wave(a.amplitude, a.phase) + wave(amplitude, phase);
  return IncidentWave{std::abs(z), std::arg(z)};
}

// The Fourier parts (cos, sin) over a period of a·sin(P + lag - ωt).
std::complex<float> Parts(float a, float p, float lag) {
  return a * std::complex<float>(std::sin(p + lag), -std::cos(p + lag));
}

// `parts` less those of a wave of level amplitude `amplitude` and flux
// amplitude `flux` whose phases at the cell, the inner cell, the first face
// and the second are `phases`. The flux a step sums is that of the half step
// before.
SideParts Less(const SolverState& s, SideParts parts, float amplitude, float flux, const std::array<float, 4>& phases) {
  const float halfTurn = Omega(s) * s.DT * 0.5f;
  parts.cell -= Parts(amplitude, phases[0], 0.0f);
  parts.inner -= Parts(amplitude, phases[1], 0.0f);
  parts.face -= Parts(flux, phases[2], halfTurn);
  parts.faceInner -= Parts(flux, phases[3], halfTurn);
  return parts;
}

// The parts beside lateral face (i, high side or low) that LateralCrossing
// reads, less the strip's sea `sea` where one is given, and the wall's
// reflection `back` where one is; a face beyond the grid (one row of cells)
// has none.
SideParts SidePartsAt(const SolverState& s, int i, bool high, const StripSea* sea, const StripSea* back = nullptr) {
  const int cell = high ? s.NY : 1, inner = high ? s.NY - 1 : 2, first = high ? s.NY : 2, second = high ? s.NY - 1 : 3;
  const auto flux = [&](int face) {
    return face >= 1 && face <= s.NY + 1 ? std::complex<float>(s.QYCOS(i, face), s.QYSIN(i, face))
                                         : std::complex<float>();
  };
  const FluxParts mean = MeanFluxParts(s, i, cell);
  const std::complex<float> along(mean.pc, mean.ps);
  const SideParts parts{{s.ETACOS(i, cell), s.ETASIN(i, cell)}, {s.ETACOS(i, inner), s.ETASIN(i, inner)}, flux(first),
                        flux(second), along};
  const auto less = [&](const SideParts& from, const StripSea& wave) {
    return Less(s, from, wave.amplitude, wave.flux,
                {wave.Phase(s.YCELL(i, cell)), wave.Phase(s.YCELL(i, inner)), wave.Phase(s.YFACEY(i, first)),
                 wave.Phase(s.YFACEY(i, second))});
  };
  if (sea == nullptr) return parts;
  if (back == nullptr) return less(parts, *sea);
  return less(less(parts, *sea), *back);
}

// The parts beside offshore face (1, j) that LateralCrossing reads, from the
// cells and faces of the row as SidePartsAt takes them from a column, less
// the incident wave `surface` the side feeds (a plane wave of wave number
// `kx` across the side, whose flux at the faces is `flux` over its level).
SideParts OffshorePartsAt(const SolverState& s, int j, const IncidentWave& surface, float kx, float flux) {
  const FluxParts mean = MeanFluxParts(s, 1, j);
  const SideParts parts{{s.ETACOS(1, j), s.ETASIN(1, j)},
                        {s.ETACOS(2, j), s.ETASIN(2, j)},
                        {s.QXCOS(2, j), s.QXSIN(2, j)},
                        {s.QXCOS(3, j), s.QXSIN(3, j)},
                        {mean.qc, mean.qs}};
  const auto phase = [&](float x) { return surface.phase + kx * (x - s.XCELL(1, j)); };
  return Less(s, parts, surface.amplitude, surface.amplitude * flux,
              {phase(s.XCELL(1, j)), phase(s.XCELL(2, j)), phase(s.XFACEX(2, j)), phase(s.XFACEX(3, j))});
}

// The phase at water cell (i, j) of a plane wave of wave number k running at
// `direction`, whose wave number along y is `alongShare` of its own at the
// component's direction, plus `drift`.
float PlaneWavePhase(const SolverState& s, int i, int j, float k, float direction, float alongShare = 1.0f,
                     float drift = 0.0f) {
  return k * (std::cos(direction) * s.XCELL(i, j) + alongShare * std::sin(s.DIRCOMP) * s.YCELL(i, j)) + drift;
}

// The phase at water cell (i, j) of the component's plane wave of wave
// number k running at `direction` over a level bed as the grid carries it
// from the offshore side's phase there: along x at the wave number the
// difference equations give it at face speed `speed` (GridWaveNumberX).
// On flat 7 m, T 7 s, 2 m cells and 64 steps a period the grid's wave at
// -10° runs 0.041 rad ahead of linear theory's (at the cells' wavelength)
// by the shoreward side 178 m on (1 m cells, 128 steps: 0.010), this kx
// 0.040 (0.010).
float GridPlaneWavePhase(const SolverState& s, int i, int j, float k, float direction, float speed) {
  const float kx = GridWaveNumberX(s, speed, s.LATERALKY);
  const float first = static_cast<std::size_t>(j) < s.OFFSHOREWAVE.size() ? s.OFFSHOREWAVE[j].phase
                                                                          : PlaneWavePhase(s, 1, j, k, direction);
  return first + kx * (s.XCELL(i, j) - s.XCELL(1, j));
}

// The component's wave at water cell (i, j) as the grid carries it from the
// offshore side: the height that side feeds row j (the incident's where it
// feeds none) at GridPlaneWavePhase.
IncidentWave OffshoreWaveCarried(const SolverState& s, int i, int j, float k, float speed) {
  const float height = static_cast<std::size_t>(j) < s.OFFSHOREWAVE.size() ? s.OFFSHOREWAVE[j].height : 1.0f;
  return {s.HCOMP * 0.5f * height, GridPlaneWavePhase(s, i, j, k, s.DIRCOMP, speed)};
}

StripSea OffshoreSeaAt(const SolverState& s, int i, int face) {
  const int cell = face == 1 ? 1 : s.NY;
  if (!(s.WAVELEN(i, cell) > 0.0f) || !(s.WAVELENX(1, cell) > 0.0f)) return StripSeaAt(s, i, face);
  const float k = s.PI * 2.0f / s.WAVELEN(i, cell);
  const IncidentWave wave = OffshoreWaveCarried(s, i, cell, s.PI * 2.0f / s.WAVELENX(1, cell), s.CXFACE(i, cell));
  return SideSeaAt(s, i, face, 2.0f * wave.amplitude, wave.phase - s.LATERALKY * s.YCELL(i, cell), s.LATERALKY,
                   false, k);
}

// A level smoothed step by step, y(n) = y(n-1) + α·(η(n) - y(n-1)), that
// lags the level at the component's frequency by `steps` time steps more
// than its last value (θ = ωΔt, φ = ω·steps·Δt, steps ≥ 0):
// 1 - α = sin φ / sin(θ + φ), and the gain that
// makes its amplitude up there. At no frequency does it lag more than a
// quarter period, nor turn a level round, as a fixed lag or a sinusoid
// through the last two levels does for a wave much shorter than the
// component's.
struct Smoothing {
  float share, gain;
};
Smoothing SmoothedLag(const SolverState& s, float steps) {
  const float omega = Omega(s), turn = omega * s.DT, phase = omega * steps * s.DT;
  const float keep = std::sin(phase) / std::sin(turn + phase), share = 1.0f - keep;
  return {share, std::abs(std::complex<float>(1.0f - keep * std::cos(turn), keep * std::sin(turn))) / share};
}

// The terms of an open face whose outgoing wave crosses it as `out` says, on
// the high side of its axis or not; the incident wave's surface at the cell
// inside the face is `surface`, and its flux at the face that surface carried
// inward as `in` says, at the face's position (`faceShift`, the phase from the
// cell to the face); an absorbing face keeps its crossing `across`, the
// offshore side what is not the incident wave at its cell, `outgoing`.
OpenFaceTerms OpenTerms(const SolverState& s, bool high, const Outflow& out, const Outflow& in,
                        const IncidentWave& surface, float faceShift, float across = 0.0f, float outgoing = 0.0f) {
  OpenFaceTerms terms;
  terms.across = across;
  terms.outgoing = outgoing;
  terms.surface = surface;
  terms.flux = {(high ? -1.0f : 1.0f) * surface.amplitude * in.impedance, surface.phase + faceShift};
  terms.impedance = (high ? 1.0f : -1.0f) * out.impedance;
  terms.halfTravel = out.halfTravel;
  const float turn = Omega(s) * s.DT;
  terms.turnCos = std::cos(turn);
  terms.turnSin = std::sin(turn);
  return terms;
}

// The strip's x faces take the outgoing part of their cell's level smoothed
// (SmoothedLag), as late as the sinusoid through the last two levels read it,
// τ/2 before the half step, where the wave takes the time τ/2 from the cell
// to the face at least half a step; the smoothed level goes on from the
// period before, and starts from still water with the component (the terms
// a state keeps may be another strip's). A face the wave reaches within the
// half step keeps the sinusoid, which leads there.
OpenFaceTerms StripSmoothing(const SolverState& s, OpenFaceTerms terms, const OpenFaceTerms* before) {
  const float steps = terms.halfTravel / s.DT - 0.5f;
  if (!s.DOMAIN.Strip() || !(steps >= 0.0f)) return terms;
  const Smoothing smoothing = SmoothedLag(s, steps);
  terms.smoothing = smoothing.share;
  terms.smoothedGain = smoothing.gain;
  if (before != nullptr && s.IREPEAT > 1) terms.smoothed = before->smoothed;
  return terms;
}

}  // namespace

float WallReflection(float level) { return level == 99.0f ? 1.0f : level / 100.0f; }

float SchemeWaveNumberX(const SolverState& s, float speed, float along) {
  const float omega = s.PI * 2.0f / s.TCOMP, time = 2.0f * std::sin(omega * s.DT * 0.5f) / s.DT;
  const float d = (time / speed) * (time / speed) - along;
  return d > 0.0f ? 2.0f / s.DX * std::asin(std::min(1.0f, std::sqrt(d) * s.DX * 0.5f)) : 0.0f;
}

float StaircaseReflectionLag(float spacing, float k, float kn) { return 2.0f * spacing * (k - kn); }

FluxFit ABSORBINGFLUX(float a, float b, float omega, float dt, float pi, float t) {
  const float turn = omega * dt;
  return FitFlux(a, b, omega, dt, pi, t, std::cos(turn), std::sin(turn));
}

float OpenFlux(const SolverState& s, const OpenFaceTerms& terms, float before, float now, float inner, float innerBefore) {
  const float omega = Omega(s), t = s.TIME, dt = s.DT, at = t - dt * 0.5f;
  if (terms.fromInner) {
    // Within a step the flux is read off the straight line between its two
    // values, which passes on a slow flux as it is; the sinusoid through
    // them, read between its samples, made it larger.
    const float tau = 2.0f * terms.halfTravel;
    if (tau < dt) return inner + (innerBefore - inner) * (tau / dt);
    const FluxFit fit = FitFlux(innerBefore, inner, omega, dt, s.PI, t, terms.turnCos, terms.turnSin);
    return fit.q0 * std::sin(fit.psi - omega * (t - tau));
  }
  const float outNow = now - Incident(s, terms.surface, at), outBefore = before - Incident(s, terms.surface, at - dt);
  const FluxFit fit = FitFlux(outBefore, outNow, omega, dt, s.PI, at, terms.turnCos, terms.turnSin);
  return Incident(s, terms.flux, t) + terms.impedance * fit.q0 * std::sin(fit.psi - omega * (t - terms.halfTravel));
}

namespace {
std::optional<OpenFaceTerms> CarriedWallFace(const SolverState& s, int i, int j, int normal, bool high);
}  // namespace

OpenFaceTerms XOpenTerms(const SolverState& s, int i, int j, const OpenFaceTerms* before) {
  const std::int32_t code = s.XOPENCODE(i, j);
  if (code != 1 && code != 2) return {};
  const bool high = code == 2;
  const int face = high ? s.NX + 1 : 1, cell = high ? s.NX : 1;
  const float speed = s.CXFACE(face, j), length = s.WAVELENX(face, j);
  // The strip's wave crosses it at the direction its rows let it take.
  const float theta0 = s.DIRCOMP, travel = s.DOMAIN.Strip() ? TravelDirection(s, cell, j) : theta0;
  if (high) {
    // The component's alongshore wave number holds across the rows (none
    // on the strip, whose travel direction gives it).
    const float along = s.DOMAIN.Strip() ? std::sin(travel) : s.LATERALKY * length / (s.PI * 2.0f);
    // On the grid, where the bed rises along the side, the crossing Snell's
    // law gives over the contours at its cell.
    const bool contours = !s.DOMAIN.Strip() && static_cast<std::size_t>(j) < s.SHOREWARDCROSSING.size() &&
                          s.SHOREWARDCROSSING[j] >= 0.0f;
    const float component = contours ? s.SHOREWARDCROSSING[j] : std::sqrt(std::max(0.0f, 1.0f - along * along));
    if (const std::optional<OpenFaceTerms> wallFace = CarriedWallFace(s, cell, j, 0, true)) return *wallFace;
    if (const std::optional<WallEnd> end = WallEndReflection(s, true, true, cell, j)) {
      const KnownWave* wall = &end->reflection;
      // The wall's reflection comes in; what is not it leaves at the component's crossing.
      const float x = s.XCELL(cell, j), y = s.YCELL(cell, j), k = s.PI * 2.0f / length;
      const Outflow in = OutflowAt(s, std::min(1.0f, std::fabs(wall->kx) / k), speed, length, s.DX);
      OpenFaceTerms terms = OpenTerms(s, high, OutflowAt(s, component, speed, length, s.DX), in, {wall->amplitude, wall->Phase(x, y)},
                       wall->kx * (s.XFACEX(face, j) - x), component);
      // A reflection that runs along the side and out across it carries its flux out.
      if (wall->kx > 0.0f) terms.flux.amplitude = -terms.flux.amplitude;
      return terms;
    }
    const float k = s.PI * 2.0f / length;
    if (const std::optional<float> known = KnownReflectionLeaving(s, k, false, true, cell, j);
        known && s.KNOWNREFLECTION.level) {
      // The incident wave leaves at the component's crossing, taken apart;
      // the rest, the wall's reflection, at its own. Taken apart at linear
      // theory's phase, what the grid carries ahead of it left at the
      // reflection's crossing and came back off the side: a full line at
      // 45° met at -10° (flat 7 m, T 7 s, 90 x 90 cells of 2 m), whose
      // reflection leaves at cos θn 0.17, held a wave of 0.023 running
      // offshore over the low half of the area, and stood 0.055 above the
      // straight wall met alike, the 50° line met straight on 0.072; taken
      // at the grid's phase (GridPlaneWavePhase), 0.042 and 0.031.
      const float x = s.XCELL(cell, j), kx = k * std::cos(theta0);
      const IncidentWave surface{s.HCOMP * 0.5f, GridPlaneWavePhase(s, cell, j, k, theta0, speed)};
      const Outflow incident = OutflowAt(s, component, speed, length, s.DX);
      OpenFaceTerms terms = OpenTerms(s, high, OutflowAt(s, *known, speed, length, s.DX), incident, surface,
                                      kx * (s.XFACEX(face, j) - x), *known);
      terms.flux.amplitude = surface.amplitude * incident.impedance;  // out across the side
      return terms;
    }
    const float across = ShorewardCrossingAt(s, component, before, cell, j);
    return StripSmoothing(s, OpenTerms(s, high, OutflowAt(s, across, speed, length, s.DX), {}, {}, 0.0f, across),
                          before);
  }
  // On the grid, the wave the sea bed beyond the side carries to the row.
  const bool turned = !s.DOMAIN.Strip() && static_cast<std::size_t>(j) < s.OFFSHOREWAVE.size();
  const SolverState::OffshoreWave wave = turned ? s.OFFSHOREWAVE[j] : SolverState::OffshoreWave{1.0f, travel, 0.0f};
  const float component = std::fabs(std::cos(wave.direction));
  const Outflow in = OutflowAt(s, component, speed, length, s.DX);
  const float k = s.PI * 2.0f / length, kx = k * std::cos(wave.direction);
  const float phase = turned ? wave.phase : PlaneWavePhase(s, 1, j, k, travel);
  const IncidentWave surface{s.HCOMP * 0.5f * wave.height, phase};
  // What is not the incident wave leaves at the crossing it shows, as on a
  // lateral side (LateralCrossing): a wall line turned φ against the grid
  // sends a wave at θ back at 2φ - θ, which crosses the side elsewhere than
  // the incident wave, and the side sent back (cos β - cos α)/(cos β + cos α)
  // of it. Only a crossing clearly otherwise than the incident wave's is
  // taken (ShorewardCrossing): the grid's wave is a little shorter or longer
  // than linear theory's, and what is left of it less the analytic one read
  // a square wave's reflection in a flume as crossing at 0.9. Nor while what
  // is not the incident wave still changes by more than a share of itself
  // over a period (CrossingParameters::steadier): the period in which a reflection's front first reaches
  // the side read it crossing at 0.56 in a flume, and the antinodes of a
  // standing wave that breaks, which keep the highest they reach, stood 5 %
  // too high.
  float across = component, outgoing = 0.0f;
  const bool carried = !s.DOMAIN.Strip() && s.NX >= 3 && s.CELLMASK(2, j) == 0 && s.CELLMASK(3, j) == 0 &&
                       Carried(s, 1, j, 2, j);
  if (carried && s.IREPEAT > 1) {
    const SideParts parts = OffshorePartsAt(s, j, surface, kx, in.impedance);
    outgoing = std::abs(parts.cell);
    const float was = before != nullptr ? before->outgoing : 0.0f;
    const bool steady = std::fabs(outgoing - was) <= CrossingParameters{}.steadier * outgoing;
    // At least the crossing the flux across shows against the level (a wave
    // crossing at cos θn carries C·cos θn·a across): beside a single wall
    // cell a cell from the side, the phase of what it spreads turned by
    // almost nothing along the row, the side let nothing out there and
    // the cell between the wall and the side stood at 1.96 (1.70 before).
    const float speed = length / s.TCOMP;
    const float shown =
        steady ? std::max(LateralCrossing(s, component, nullptr, true, [&] { return parts; }, length, s.DX),
                          std::min(1.0f, std::abs(parts.face) / (speed * outgoing)))
               : component;
    across = ShorewardCrossing(component, Before(before), shown, false, true);
  }
  // The wall's reflection leaves at its own crossing; where it crosses more
  // obliquely than the incident wave, what does not at the incident wave's
  // as well, and the reflection at its very crossing, however near the side
  // it runs (PassedBeyondKnown). Not where it comes in across the side
  // (a 45° line met 5° off its normal, cos θn 0.09 inward, which the side
  // does not feed): r would carry it outward, and the line stood 2.36 high
  // (2.28 let out at the one crossing). Nor where it crosses more steeply
  // than the incident wave, which the one crossing holds well (a 30° line
  // met at 50°, 0.98 against 0.64: 2.156 against 2.141).
  const std::optional<float> known = KnownReflectionCrossing(s, k, false, false, 1, j);
  const float along = std::min(1.0f, std::fabs(s.KNOWNREFLECTION.ky) / k), own = std::sqrt(1.0f - along * along);
  const bool both = known && own < component && !(s.KNOWNREFLECTION.rx > kLeavesShoreward) && carried &&
                    s.IREPEAT > 1 && s.XFACEMASK(2, j) == 0;
  across = both ? own : known.value_or(across);
  const float faceShift = s.XFACEX(1, j) - s.XCELL(1, j);
  OpenFaceTerms terms =
      OpenTerms(s, high, OutflowAt(s, across, speed, length, s.DX), in, surface, kx * faceShift, across, outgoing);
  if (both) {
    terms.passTravel = 2.0f * in.halfTravel;
    terms.innerSurface = {surface.amplitude, surface.phase + kx * (s.XCELL(2, j) - s.XCELL(1, j))};
    terms.innerFlux = {terms.flux.amplitude, terms.flux.phase + kx * (s.XFACEX(2, j) - s.XFACEX(1, j))};
  }
  if (const std::optional<KnownWave> wall = KnownReflectionIn(s, j)) {
    // It comes in beside the incident wave, each at its own crossing.
    const float x = s.XCELL(1, j), y = s.YCELL(1, j);
    const float flux = wall->amplitude * OutflowAt(s, std::min(1.0f, std::fabs(wall->kx) / k), speed, length, s.DX).impedance;
    terms.surface = SumWaves(terms.surface, wall->amplitude, wall->Phase(x, y));
    terms.flux = SumWaves(terms.flux, flux, wall->Phase(x, y) + wall->kx * faceShift);
    terms.innerSurface = SumWaves(terms.innerSurface, wall->amplitude, wall->Phase(s.XCELL(2, j), y));
    terms.innerFlux = SumWaves(terms.innerFlux, flux, wall->Phase(s.XFACEX(2, j), y));
  }
  return StripSmoothing(s, terms, before);
}

namespace {

// What offshore face (1, j) lets out beside the wall's known reflection
// (OpenFaceTerms::passTravel): a wave crossing at cos θn = b leaves the face
// with the flux q = -Z_b·η of its outgoing part (OutflowAt), so
// r = q + Z_b·η is nil for it, and r of a wave crossing at a reaches the
// face from face 2 the time 2·τ_a/2 later. The face takes r at face 2 (the
// flux the momentum step gives it and the mean of cells 1 and 2, less the
// incident wave's), that much earlier, beside -Z_b·η at its own cell
// (OpenFlux): a side let out exactly at b and at a, here the known
// reflection's crossing and the incident wave's, which sends back
// (c - a)(c - b)/((c + a)(c + b)) of what crosses at c. With b = 0 r is
// the flux, which a wave running along the side does not carry. Cell 2's
// level before the step is still there: continuity writes row 2 after
// row 1, which waits for every open x face (AdvanceGridStep).
//
// A side let out at the known reflection's crossing alone sends back
// (c - b)/(c + b), and where the reflection runs along it (b at its least,
// kLeastCrossing) it drained that reflection: a full staircase at 45° met
// straight on (flat 7 m, T 7 s, 90 x 90 cells of 2 m) kept 0.87 of it
// within 13 rows of the side, and further in, where what it lacked there
// spread, 1.02-1.05. Letting out r, the reflection stands 1.00-1.01 within
// those rows, and four plane waves fitted over the area leave rms
// 0.033-0.054 of the incident wave where they left 0.063-0.075 (three
// placements of the line a cell apart).
float PassedBeyondKnown(const SolverState& s, int j, const OpenFaceTerms& terms) {
  const float omega = Omega(s), t = s.TIME, dt = s.DT, at = t - dt * 0.5f;
  const float flux = XFaceMomentum(s, 2, j);
  const FluxFit q = FitFlux(s.QXOLD(2, j) - Incident(s, terms.innerFlux, t - dt), flux - Incident(s, terms.innerFlux, t),
                            omega, dt, s.PI, t, terms.turnCos, terms.turnSin);
  const auto level = [&](float cell, float inner, float time) {
    return 0.5f * (cell + inner - Incident(s, terms.surface, time) - Incident(s, terms.innerSurface, time));
  };
  const FluxFit eta = FitFlux(level(s.ETANEW(1, j), s.ETANEW(2, j), at - dt), level(s.ETAOLD(1, j), s.ETAOLD(2, j), at),
                              omega, dt, s.PI, at, terms.turnCos, terms.turnSin);
  const float then = t - terms.passTravel;
  return q.q0 * std::sin(q.psi - omega * then) - terms.impedance * eta.q0 * std::sin(eta.psi - omega * then);
}

}  // namespace

float XOpenFlux(const SolverState& s, int i, int j, OpenFaceTerms& terms) {
  const int cell = s.XOPENCODE(i, j) == 1 ? 1 : s.NX;
  if (terms.smoothing > 0.0f) {
    const float out = s.ETAOLD(cell, j) - Incident(s, terms.surface, s.TIME - s.DT * 0.5f);
    terms.smoothed += terms.smoothing * (out - terms.smoothed);
    return Incident(s, terms.flux, s.TIME) + terms.impedance * terms.smoothedGain * terms.smoothed;
  }
  const float flux = OpenFlux(s, terms, s.ETANEW(cell, j), s.ETAOLD(cell, j), 0.0f, 0.0f);
  return terms.passTravel > 0.0f ? flux + PassedBeyondKnown(s, j, terms) : flux;
}

void ApplyXOpen(SolverState& s, int i, int j, OpenFaceTerms& terms) {
  const std::int32_t code = s.XOPENCODE(i, j);
  if (code != 1 && code != 2) return;
  s.QXNEW(code == 1 ? 1 : s.NX + 1, j) = XOpenFlux(s, i, j, terms);
}

void XOPENBOUNDARY(SolverState& s) {
  OpenFaceTerms terms = XOpenTerms(s, s.I, s.J);
  ApplyXOpen(s, s.I, s.J, terms);
}

namespace {

bool Water(const SolverState& s, int i, int j) { return i >= 1 && i <= s.NX && j >= 1 && j <= s.NY && s.CELLMASK(i, j) == 0; }

// The rise of the bed toward the shallows at water cell (i, j), along x and
// along y: over the water cells either side where both are water, else
// toward the one that is (none where neither is). Its direction is the
// contours' normal.
struct BedRise {
  float x, y;
};
BedRise BedRiseAt(const SolverState& s, int i, int j) {
  const auto slope = [&](int lowI, int lowJ, int highI, int highJ, int steps, float spacing) {
    return steps > 0 ? (s.ZCELL(highI, highJ) - s.ZCELL(lowI, lowJ)) / (static_cast<float>(steps) * spacing) : 0.0f;
  };
  const int lowI = Water(s, i - 1, j) ? i - 1 : i, highI = Water(s, i + 1, j) ? i + 1 : i;
  const int lowJ = Water(s, i, j - 1) ? j - 1 : j, highJ = Water(s, i, j + 1) ? j + 1 : j;
  return {slope(lowI, j, highI, j, highI - lowI, s.DX), slope(i, lowJ, i, highJ, highJ - lowJ, s.DY)};
}

// Snell's law over straight contours whose normal (toward the shallows) runs
// at `normal`: a wave at `theta0` where the wave number is kRef, met where it
// is k = kRef / `shorter`, keeps its wave number along the contours,
//
//   k·sin(θ - normal) = kRef·sin(θ0 - normal),
//
// and so runs at θ (`direction`); cosOff and cosLocal are the cosines of
// θ0 - normal and θ - normal (cosLocal 0 where the contours turn the wave
// along themselves). `twoPi` is the solver's 2π.
struct SnellWave {
  float direction, cosOff, cosLocal;
};
SnellWave SnellTurn(float theta0, float shorter, float normal, float twoPi) {
  const float off = std::remainder(theta0 - normal, twoPi), cosOff = std::cos(off);
  const float sinLocal = shorter * std::sin(off);
  const float cosLocal = std::copysign(std::sqrt(std::max(0.0f, 1.0f - sinLocal * sinLocal)), cosOff);
  return {normal + std::atan2(sinLocal, cosLocal), cosOff, cosLocal};
}

// The rows of the offshore side behind a wall line that runs out through it
// (WallLineInward) take no wave: the wall runs on beyond the side
// as it crosses it, and the sea beyond the side reaches no row on the far
// side of its line from the component (a wave that runs along the line is
// not held back). Fed the incident wave there, the side lit the lee of a
// breakwater arm crossing it: a gap whose arms run out through the sides,
// turned 45° on the grid, departed from the square one by rms 0.079 in its
// lee, 0.021 with the rows shaded.
// The least cosine between the line's normal and the component's direction
// at which a wall line holds the wave back.
constexpr float kLeastFacing = 0.05f;
void ShadeBehindWalls(SolverState& s) {
  const float dirX = std::cos(s.DIRCOMP), dirY = std::sin(s.DIRCOMP);
  std::vector<bool> shaded(s.OFFSHOREWAVE.size(), false);
  for (int j = 1; j <= s.NY; ++j) {
    if (!IsWallCell(s, 1, j) || IsWallCell(s, 1, j - 1)) continue;
    const std::optional<InwardWallLine> line = WallLineInward(s, true, 1, 1, j);
    if (!line) continue;
    // The line's normal, (shift·Δy, -Δx), toward the side the component travels to.
    const float nx = line->shift * s.DY, ny = -s.DX, facing = (nx * dirX + ny * dirY) / std::hypot(nx, ny);
    if (!(std::fabs(facing) > kLeastFacing)) continue;
    for (int m = 1; m <= s.NY; ++m)
      if ((static_cast<float>(m) - line->middle) * ny * facing > 0.0f) shaded[static_cast<std::size_t>(m)] = true;
  }
  for (std::size_t m = 0; m < shaded.size(); ++m)
    if (shaded[m]) s.OFFSHOREWAVE[m].height = 0.0f;
}

// The wave the offshore side feeds each row (OFFSHOREWAVE, boundary.h). A
// row as deep as the deepest takes the component's wave as it is, so a side
// along the contours keeps its bits. Where the contours at a row run along
// the wave (cos α₀ = 0) no ray from the deep water reaches it and the height
// goes to 0; a wave the contours would turn back out of the area (cos θ ≤ 0)
// feeds nothing.
float PrepareOffshoreInflow(SolverState& s) {
  s.OFFSHOREWAVE.clear();
  if (s.DOMAIN.Strip()) return 0.0f;
  const auto fed = [&](int j) { return s.XOPENCODE(1, j) == 1 && s.XFACEMASK(1, j) == 0 && s.WAVELENX(1, j) > 0.0f; };
  // The component's wave is the one in the deepest water of the row.
  int deepest = 0;
  for (int j = 1; j <= s.NY; ++j)
    if (fed(j) && (deepest == 0 || s.WAVELENX(1, j) > s.WAVELENX(1, deepest))) deepest = j;
  if (deepest == 0) return 0.0f;
  const float twoPi = s.PI * 2.0f, theta0 = s.DIRCOMP, lengthRef = s.WAVELENX(1, deepest);
  const float kRef = twoPi / lengthRef, groupRef = s.NXFACE(1, deepest) * s.CXFACE(1, deepest);
  // The lateral side an oblique wave comes in across (or a square one,
  // Sides::SquareInflow) starts from the component's wave at its corner's depth
  // (the pre-run's strip): within a wavelength of that corner the row hands
  // over to it, and its phase meets that side's at the corner. A strip turned along the contours' normal
  // (EDGEKY) starts from the wave Snell's law turns to that depth, the row's
  // own there.
  const bool handOver = theta0 != 0.0f && s.SIDES.stripSea != Sides::StripSea::Turned;
  int corner = deepest;
  if (theta0 != 0.0f || s.SIDES.SquareInflow(0) || s.SIDES.SquareInflow(1)) {
    const bool fromHigh = theta0 < 0.0f || s.SIDES.SquareInflow(1);
    corner = 0;
    for (int j = 1; j <= s.NY; ++j)
      if (fed(j) && (corner == 0 || fromHigh)) corner = j;
  }
  const float cornerY = s.YCELL(1, corner);
  s.OFFSHOREWAVE.assign(static_cast<std::size_t>(s.NY) + 2, {1.0f, theta0, 0.0f});
  float drift = 0.0f, lastExcess = 0.0f, lastY = 0.0f;
  bool started = false;
  for (int j = 1; j <= s.NY; ++j) {
    if (!fed(j)) continue;
    SolverState::OffshoreWave& wave = s.OFFSHOREWAVE[j];
    const float length = s.WAVELENX(1, j), k = twoPi / length;
    if (!SameBits(length, lengthRef)) {
      const BedRise rise = BedRiseAt(s, 1, j);
      const SnellWave turned = SnellTurn(theta0, kRef / k, rise.x == 0.0f && rise.y == 0.0f ? 0.0f : std::atan2(rise.y, rise.x), twoPi);
      wave.direction = turned.direction;
      const float group = s.NXFACE(1, j) * s.CXFACE(1, j);
      wave.height = std::cos(wave.direction) > 0.0f ? std::sqrt(groupRef * turned.cosOff / (group * turned.cosLocal)) : 0.0f;
      if (handOver) {
        const float share = std::min(1.0f, std::fabs(s.YCELL(1, j) - cornerY) / length);
        wave.direction = theta0 + share * (wave.direction - theta0);
        wave.height = 1.0f + share * (wave.height - 1.0f);
      }
    }
    // The phase along the row: what the wave number along it gathers beyond
    // the reference one's, by the trapezoid rule over the water cells.
    const float y = s.YCELL(1, j), excess = AlongshoreWaveNumber(k, wave.direction) - AlongshoreWaveNumber(kRef, theta0);
    if (started) drift += 0.5f * (lastExcess + excess) * (y - lastY);
    started = true;
    lastExcess = excess;
    lastY = y;
    wave.phase = PlaneWavePhase(s, 1, j, k, wave.direction, kRef / k, drift);
  }
  const float shift = PlaneWavePhase(s, 1, corner, twoPi / s.WAVELENX(1, corner), theta0) - s.OFFSHOREWAVE[corner].phase;
  for (SolverState::OffshoreWave& wave : s.OFFSHOREWAVE) wave.phase += shift;
  ShadeBehindWalls(s);
  return kRef;
}

// The least share of a wave's direction across a lateral side (the sine of its
// angle to the side) at which the contours turn it out across the side, not
// along it (YOpenTerms lets it out there by the cell's surface). From 0, the
// low side of the straight coast at 45° to the grid on 2.5 m cells drained
// the sea beside it near the shore at -5°, where the wave runs within 3° of
// the side: 61 cells off a wider area by more than 0.1, 2 from 0.05 (18 with
// the copy of the flux one cell inward all along); -10° took 0 and 4.
constexpr float kLeastLeaving = 0.05f;

// The crossing of the lateral sides' cells (LATERALCROSSING, boundary.h),
// whether the wave leaves across them there (LATERALLEAVES), and the crossing
// of the shoreward side's cells (SHOREWARDCROSSING) from the wave number kRef
// of the offshore row's deepest water.
void PrepareLateralCrossings(SolverState& s, float kRef) {
  // The direction's share along y (`alongY`) or along x at water cell
  // (i, j), where the bed rises along y; none elsewhere.
  const auto turnedAt = [&](int i, int j, bool alongY) -> std::optional<float> {
    if (!Water(s, i, j) || !(s.WAVELEN(i, j) > 0.0f)) return std::nullopt;
    const BedRise rise = BedRiseAt(s, i, j);
    if (rise.y == 0.0f) return std::nullopt;
    const float k = s.PI * 2.0f / s.WAVELEN(i, j);
    const float direction = SnellTurn(s.DIRCOMP, kRef / k, std::atan2(rise.y, rise.x), s.PI * 2.0f).direction;
    return alongY ? std::sin(direction) : std::cos(direction);
  };
  const auto crossingOf = [](std::optional<float> share) { return share ? std::fabs(*share) : -1.0f; };
  // The logarithm of the amplitude of that wave at water cell (i, j), but for
  // a constant, as its energy flux cg·A² is kept along its rays. The rays'
  // spacing is left out: it changes fastest where the wave runs nearly along
  // the contours, where no ray describes it (what the shallows carry there
  // diffracts off the flat water's edge), and read from Snell's law it made
  // the diagonal coast at -30° and -45° diverge (growth up to 0.43 of k where
  // its low side crosses the slope's foot).
  const auto logAmplitude = [&](int i, int j) -> std::optional<float> {
    if (!Water(s, i, j) || !(s.WAVELEN(i, j) > 0.0f)) return std::nullopt;
    return -0.5f * std::log(s.NCELL(i, j) * s.WAVELEN(i, j) / s.TCOMP);
  };
  for (int side = 0; side < 2; ++side) {
    std::vector<float>& crossing = s.LATERALCROSSING[side];
    std::vector<bool>& leaves = s.LATERALLEAVES[side];
    std::vector<float>& growth = s.LATERALGROWTH[side];
    crossing.assign(static_cast<std::size_t>(s.NX) + 2, -1.0f);
    leaves.assign(static_cast<std::size_t>(s.NX) + 2, false);
    growth.assign(static_cast<std::size_t>(s.NX) + 2, 0.0f);
    if (!(kRef > 0.0f)) continue;
    const int cell = side == 0 ? 1 : s.NY, inner = side == 0 ? 2 : s.NY - 1;
    for (int i = 1; i <= s.NX; ++i) {
      const std::optional<float> share = turnedAt(i, cell, true);
      crossing[static_cast<std::size_t>(i)] = crossingOf(share);
      leaves[static_cast<std::size_t>(i)] = share && (side == 0 ? -*share : *share) > kLeastLeaving;
      const std::optional<float> outer = logAmplitude(i, cell), before = logAmplitude(i, inner);
      if (leaves[static_cast<std::size_t>(i)] && outer && before)
        growth[static_cast<std::size_t>(i)] = (*outer - *before) / s.DY;
    }
  }
  s.SHOREWARDCROSSING.assign(static_cast<std::size_t>(s.NY) + 2, -1.0f);
  if (!(kRef > 0.0f)) return;
  for (int j = 1; j <= s.NY; ++j) s.SHOREWARDCROSSING[static_cast<std::size_t>(j)] = crossingOf(turnedAt(s.NX, j, false));
}

}  // namespace

void PrepareLateralInflow(SolverState& s) {
  const float theta0 = s.DIRCOMP;
  PrepareLateralCrossings(s, PrepareOffshoreInflow(s));
  // The side the component comes in across: the high one for a negative
  // direction, and where the contours turn a component square to the shore
  // in across it (Sides::SquareInflow). Taken from the low side there, a
  // straight coast at 45° whose shore meets the low side read no wave number
  // where that side is dry, and the high side fed a wave of none: 2.99 off an
  // area with its sides 2 L further out at the corner, rms 0.318 and 2065
  // cells off by more than 0.1 on 5 m cells; 0.011 and none from the high
  // side, as the same coast mirrored.
  const int jb = theta0 < 0.0f || s.SIDES.SquareInflow(1) ? s.NY + 1 : 1;
  const float twoPi = s.PI * 2.0f;
  s.LATERALK.assign(static_cast<std::size_t>(s.NX) + 2, 0.0f);
  // A column that does not take part has no wavelength. Before the side's
  // first water column (a side that starts on land) the sea of that column
  // runs on to the offshore edge, as in the pre-run's strip: the alongshore
  // wave number is that column's. A side that holds no water at all (a wall
  // line that runs out through the offshore side has it wholly beyond it)
  // reads the other side's columns: the wave still comes in at θ0 across
  // the offshore side before the line. Read as none, a full line at 50° met
  // at -10°, running out through the offshore side with the high side wholly
  // beyond it (flat 7 m, T 7 s, 90 x 150 cells of 2 m), had the sides take
  // the wave as square to them, and the wall's known reflection ran at 280°,
  // not 290°: within 1 L before the line it stood 3.00 high, rms 0.39 off an
  // area 60 rows wider offshore (2.05), where the line runs out through
  // the high side instead.
  const auto read = [&](int face) {
    for (int i = 1; i <= s.NX; ++i) {
      const float length = s.WAVELENY(i, face);
      s.LATERALK[i] = length > 0.0f ? twoPi / length : 0.0f;
    }
    int first = 1;
    while (first < s.NX && s.LATERALK[first] == 0.0f) ++first;
    return first;
  };
  int first = read(jb);
  if (s.LATERALK[first] == 0.0f) first = read(s.NY + 2 - jb);
  for (int i = 1; i < first; ++i) s.LATERALK[i] = s.LATERALK[first];
  s.LATERALKY = AlongshoreWaveNumber(s.LATERALK[1], theta0);
}

OpenFaceTerms YOpenTerms(const SolverState& s, int i, int j, const OpenFaceTerms* before) {
  const std::int32_t code = s.YOPENCODE(i, j);
  if (code != 1 && code != 2) return {};
  const bool high = code == 2;
  const int face = high ? s.NY + 1 : 1, cell = high ? s.NY : 1;
  const float speed = s.CYFACE(i, face), length = s.WAVELENY(i, face);
  // The crossing of a wave of wave number ky along y: ky over the column's
  // wave number. The component's, as Snell's law keeps its alongshore wave
  // number across the shore, or where the bed rises across the side, the
  // crossing Snell's law turns it to over the contours at the side's cell;
  // the sea of a strip turned along the contours, that of its own.
  const auto alongY = [&](float ky) { return std::min(1.0f, std::fabs(ky) * length / (s.PI * 2.0f)); };
  const std::vector<float>& turned = s.LATERALCROSSING[high ? 1 : 0];
  const bool contours = static_cast<std::size_t>(i) < turned.size() && turned[i] >= 0.0f;
  const float crossing = contours ? turned[i] : alongY(s.LATERALKY);
  const int side = high ? 1 : 0, inner = high ? cell - 1 : cell + 1;
  const bool squareInflow = s.SIDES.SquareInflow(side);
  const bool generating = Generating(s, high);
  // Where the wall's known reflection leaves across a side the incident wave
  // leaves across too, that side takes the incident wave apart, the strip's
  // sea as the side it comes in across feeds it, and lets out what is not
  // that wave at the crossing it shows. Passing on the flux one cell inward
  // at the one crossing it read for both (0.33-0.63), the high side let the
  // incident wave (cos θn 0.62) and the reflection that runs nearly along it
  // (0.03) out alike: a full staircase at 18.4° met at 20° (flat 7 m, T 7 s,
  // 90 x 90 cells of 2 m) stood 2.44 high at R 1, 2.42 at R 0.95, rms
  // 0.10-0.13 off areas 60-120 rows and columns wider on the offshore and that
  // side; taken apart 2.19 and 2.16, rms 0.058-0.067 (the wider areas
  // themselves stand 2.19-2.23). At R 0.5 it stood 1.69 and stands 1.72,
  // the wider areas 1.79-1.80. Letting out what is not the strip's sea at the
  // reflection's own crossing instead (kLeastCrossing), a 30° line met at 65°
  // of R 0.5 stood 2.04, against 1.77 before and 1.78 at the crossing shown.
  const bool apart = s.SIDES.stripSea != Sides::StripSea::None && IncidentLeaves(s, high) &&
                     KnownReflectionLeaving(s, s.PI * 2.0f / length, true, high, i, cell);
  if (const std::optional<OpenFaceTerms> wallFace = CarriedWallFace(s, i, cell, 1, high)) return *wallFace;
  if (!s.SIDES.TakesStripSea(side, generating) && !apart) {
    if (const std::optional<WallEnd> end = WallEndReflection(s, false, high, i, j)) {
      const KnownWave* wall = &end->reflection;
      // The wall's reflection comes in; what is not it leaves at the crossing
      // it shows. Beside a component that runs along the side (crossing 0)
      // the side holds the component's wave, which carries nothing across
      // it, and lets out the rest. Read off the sea with that wave in it,
      // the crossing was slow to follow: the high side of a full line at
      // 10° met at -10° (flat 7 m, T 7 s, 90 x 90 cells of 2 m), fed the
      // line's reflection beside the incident wave, read 0.13-0.19 from the
      // fourth period on and let the incident wave out there; the line stood
      // 2.059 high after 40 periods (the straight wall met alike 1.997). Held
      // whole, 2.032, but the side sent back what the walls scatter toward
      // it: with a block of 12 x 10 m by that side 1 L before the line, the
      // area off the side stood rms 0.256 off one 60 columns wider on it
      // (0.163 letting the incident wave out). Taken apart, 2.025 and 0.029.
      const float k = s.PI * 2.0f / length, x = s.XCELL(i, cell);
      const Outflow in = OutflowAt(s, std::min(1.0f, std::fabs(wall->ky) / k), speed, length, s.DY);
      // The parts SidePartsAt reads, less the wall's reflection.
      const int first = high ? cell : inner, second = first + (high ? -1 : 1);
      // The component's wave beside the side, as the grid carries it from
      // the offshore side (GridPlaneWavePhase).
      const bool along = crossing == 0.0f && static_cast<std::size_t>(cell) < s.OFFSHOREWAVE.size();
      const auto alongWave = [&](int row) { return OffshoreWaveCarried(s, i, row, k, s.CXFACE(i, cell)); };
      const IncidentWave alongHere = along ? alongWave(cell) : IncidentWave{};
      const auto parts = [&] {
        const float flux = std::copysign(wall->amplitude * in.impedance, wall->ky);
        const SideParts less = Less(s, SidePartsAt(s, i, high, nullptr), wall->amplitude, flux,
                                    {wall->Phase(x, s.YCELL(i, cell)), wall->Phase(x, s.YCELL(i, inner)),
                                     wall->Phase(x, s.YFACEY(i, first)), wall->Phase(x, s.YFACEY(i, second))});
        return along ? Less(s, less, alongHere.amplitude, 0.0f, {alongHere.phase, alongWave(inner).phase, 0.0f, 0.0f})
                     : less;
      };
      const float across = LateralCrossing(s, crossing, before, Carried(s, i, cell, i, inner), parts, length, s.DY);
      const float y = s.YCELL(i, cell);
      OpenFaceTerms terms = OpenTerms(s, high, OutflowAt(s, across, speed, length, s.DY), in,
                                      {wall->amplitude, wall->Phase(x, y)}, wall->ky * (s.YFACEY(i, face) - y), across);
      if (along) terms.surface = SumWaves(terms.surface, alongHere.amplitude, alongHere.phase);
      return terms;
    }
    const std::vector<bool>& leaves = s.LATERALLEAVES[side];
    const bool leaving = static_cast<std::size_t>(i) < leaves.size() && leaves[i];
    // Beside a component that runs along the side, the flux it passes on
    // reads its own crossing (LateralCrossing).
    const SideRead read = !leaving && s.DIRCOMP == 0.0f && crossing == 0.0f ? SideRead::FluxAcross : SideRead::Sea;
    const std::optional<float> known = KnownReflectionCrossing(s, s.PI * 2.0f / length, true, high, i, cell);
    const float across = known ? *known
                               : LateralCrossing(s, crossing, before, Carried(s, i, cell, i, inner),
                                                 [&] { return SidePartsAt(s, i, high, nullptr); }, length, s.DY, read);
    // The side passes on the flux one cell inward, which carries each wave that
    // crosses it at its own crossing. Where the contours turn the wave out
    // across the side (LATERALLEAVES), it lets out its own surface at the
    // crossing its cells show instead. A straight coast at 45° to the grid
    // (12 m, then 1/30) on 2.5 m cells, against the same coast with all four
    // sides 2 L further out: at -20° the side the wave leaves across near the
    // shore sent back as one coming in at +15..+28° part of it leaving at
    // -15..-3°, and the six columns beside it in 5.3-7.9 m stood up to 0.155
    // too high (0.969 against 0.814; Snell's law and shoaling 0.822), rms 0.026
    // and 154 cells off by more than 0.1; let out by its surface, 0.018 and
    // none (-30°: 0.029 and 96, now 0.024 and none; -10°: 0.027 and 148, now
    // 0.023 and 4; on 5 m cells at -20° 46 cells, now none), and the high side
    // alike with the coast mirrored. Where the contours turn the wave along the
    // side or in across it, the copy stays: let out by its surface wherever the
    // bed rises across the side, that side drained the sea beside it near the
    // shore at -5° (61 cells off, 0.12 low, against 18 with the copy), and in
    // the reported harbour (l_harbour_255.cal), square to the shore, it lowered
    // the sea standing before a wall that meets the side from 2.24 to 1.28 of
    // the height (2.23 with the sides 2 L further out). On a flat bed the copy
    // stays too: with a full wall at 45° running out through a side, every side
    // let out by its surface departed from an area 100 columns wider by rms
    // 0.053 beyond 1 L, against 0.022 with the copy.
    //
    // Let out by its surface, the wave's flux is the plane wave's and what its
    // shoaling toward the side adds (GrowingOutflowAt), up to the point the
    // side's line breaks from: in the surf zone the depth holds the height,
    // not the energy flux, and the shoaling's part there took the diagonal
    // coast's high side on 2.5 m cells (a wave of 1 m at 0°) 0.102 below the
    // wider area at the side's last lines, against 0.086 without it and 0.096
    // with it up to the break.
    const bool broken = s.IBREAK(cell) != 0 && i >= s.IBREAK(cell);
    const float growth = leaving && !broken ? s.LATERALGROWTH[side][i] : 0.0f;
    const Outflow out =
        leaving ? GrowingOutflowAt(s, across, growth, speed, length, s.DY) : OutflowAt(s, across, speed, length, s.DY);
    OpenFaceTerms terms = OpenTerms(s, high, out, {}, {}, 0.0f, across);
    // It lets out its surface as well in the pocket between the side and the
    // lee face of a staircase that runs out through it, where the incident
    // wave leaves across the side: there the cell beside the face or the one
    // inward lies against that face, whose corners shape the flux one cell
    // inward, and no wave crossing the side carries it. Passed on, a full
    // breakwater 8 m thick at 50° whose root lies on the high side (flat 7 m,
    // T 7 s, 90 x 90 cells of 2 m), met at 15°, stood 2.236 high for 80
    // periods, then a mode at the grid's scale grew along its lee face and
    // ran away within five (7.4 at period 85); alike met at 5-45°, at 40 or
    // 128 steps a period, 4 or 12 m thick, rooted a cell or two further
    // along, mirrored on the low side met at -15°, two breakwaters to a side,
    // on a sloping bed, and at R 0.95 beside a jetty out through the
    // shoreward side. Let out by their surface, the pocket's faces hold them
    // for 200 periods: 2.239 at 15°, 2.260 at 5°, 2.283 at 30°, 2.418 the low
    // side's; met at 0° or from the other side, as before. Beside a wall that
    // is no staircase the copy stays: a single wall cell a cell from the low
    // side met at -15°, the cell between stood 0.93 (0.88 with the side 40
    // columns further out), let out by its surface 0.69.
    terms.fromInner = !leaving && !(IncidentLeaves(s, high) &&
                                    (AgainstStaircaseLee(s, i, cell) || AgainstStaircaseLee(s, i, inner)));
    return terms;
  }
  // The wave the strip carries along the side: its heights and phases, what
  // the shore ahead sends back included, coming in on the side the component
  // comes from and leaving on the other. What is not that wave leaves by
  // the surface it carries: on the generating side at the component's
  // crossing, on the other at the crossing it shows itself (a wave a shoal
  // or a breakwater spreads sideways, a wave reflected along the side). A
  // side that a component square to the shore comes in across (SquareInflow)
  // lets it out at the crossing it shows as well: there the incident wave
  // runs nearly along the side, and what a coast turned against the grid
  // sends back runs out across it nearly square, which the component's
  // crossing sent back in (a straight coast at 45° on 2.5 m cells: rms 0.097
  // off the area with its sides 2 L further out, 0.050 at the crossing
  // shown). No
  // pre-run left a phase (a state set up by hand): the side's wave starts in
  // phase.
  // The crossing the side reads for the component's wave: a turned strip's own
  // (EDGEKY), else the grid's. Where the side takes the strip's incoming wave
  // alone and a component square to the shore comes in across it, what is not
  // that wave is first of all the reflection of the wall line that crosses the
  // side, and the side reads its crossing from that one's on
  // (Sides::wallReflectionCrossing); a side an oblique component comes in
  // across lets it out at that crossing, not the component's. At the
  // component's, the low side of an L harbour whose quay meets it at 14°
  // (l-harbour-255 turned +5°, the quay's reflection crossing at 0.42, the
  // component at 0.08) sent back about half of that reflection: with the
  // strip's incoming wave alone it still stood 2.85 high on the side, rms
  // 0.114 off the harbour with its contours and quay run on beyond the side;
  // at the reflection's crossing, 2.70 inside, rms 0.055. Read from the
  // incoming wave's, which runs along the side (cos θn 0), the side began
  // closed to the wall's reflection, which crosses it square before a wall at
  // 45°; what the side sent back stood before it, and the crossing its cells
  // showed settled at 0.4-0.9, 0.1 at the wall's foot: a full wall at 45°
  // whose root lies beyond the side stood 3.36 high at its foot on the side
  // (2.18 with the sides 100 columns further out, 2.42 from the reflection's
  // crossing), rms 0.045 beyond 1 L and 0.13 within 5 columns, against 0.022
  // and 0.057 from the reflection's crossing.
  //
  // Where the wall's reflection comes in across the side instead
  // (Sides::wallReflectionIn), or the known reflection of a line beyond the
  // shoreward side does (KnownReflectionInAcross; WallReflectionAt gives
  // either), the side the strip comes in across feeds it beside the incoming
  // wave, each at its own wave number along the side, and lets out what is
  // neither.
  const StripSea sea = apart ? LeavingSeaAt(s, i, face) : StripSeaAt(s, i, face);
  const std::optional<StripSea> back = generating ? WallReflectionAt(s, i, face) : std::nullopt;
  const float component = s.SIDES.stripSea == Sides::StripSea::Turned ? alongY(sea.ky) : crossing;
  const bool fixed = generating && !squareInflow;
  const float reflection = s.SIDES.wallReflectionCrossing;
  const float outgoing = generating && reflection >= 0.0f ? reflection : component;
  const std::optional<float> known = KnownReflectionCrossing(s, s.PI * 2.0f / length, true, high, i, cell);
  const float across =
      known ? *known
      : fixed ? outgoing
              : LateralCrossing(s, outgoing, before, Carried(s, i, cell, i, inner),
                                [&] { return SidePartsAt(s, i, high, &sea, back ? &*back : nullptr); }, length, s.DY,
                                SideRead::Scattered);
  const IncidentWave surface{sea.amplitude, sea.Phase(s.YCELL(i, cell))};
  const float faceShift = s.YFACEY(i, face) - s.YCELL(i, cell);
  OpenFaceTerms terms = OpenTerms(s, high, OutflowAt(s, across, speed, length, s.DY), sea.in, surface,
                                  sea.ky * faceShift, fixed ? 0.0f : across);
  terms.flux.amplitude = sea.flux;
  if (back) {
    // Both waves at the cell and at the face, each summed as one.
    terms.surface = SumWaves(terms.surface, back->amplitude, back->Phase(s.YCELL(i, cell)));
    terms.flux = SumWaves(terms.flux, back->flux, back->Phase(s.YCELL(i, cell)) + back->ky * faceShift);
  }
  return terms;
}

void ApplyYOpen(SolverState& s, int i, int j, const OpenFaceTerms& terms) {
  const std::int32_t code = s.YOPENCODE(i, j);
  if (code != 1 && code != 2) return;
  const int face = code == 1 ? 1 : s.NY + 1, cell = code == 1 ? 1 : s.NY;
  const int inner = code == 1 ? 2 : s.NY;
  s.QYNEW(i, face) = OpenFlux(s, terms, s.ETANEW(i, cell), s.ETAOLD(i, cell), s.QYNEW(i, inner), s.QYOLD(i, inner));
}

void YOPENBOUNDARY(SolverState& s) { ApplyYOpen(s, s.I, s.J, YOpenTerms(s, s.I, s.J)); }

namespace {

// How a wave crosses a wall face: `projection`, the cos of its angle to the
// face's normal, sets the grid's wave number across the face; `share`, the
// part of the wall line's crossing the face lets out, the gain (the
// projection itself, but where the wave runs away from the other faces of
// a staircase: WallProjection).
struct WallCrossing {
  float projection, share;
};

// The water a shore wall lets the wave out of, along the wall face's axis:
// its own cell (0) and the two cells seaward of it (1, 2), their depths,
// wavelengths and n, the faces between them (face 0 between cells 1 and 0,
// face 1 between cells 2 and 1), their phase speeds and n, and n at the
// wall face.
struct ShoreRun {
  std::array<float, 3> depth, length, n;
  std::array<float, 2> faceSpeed, faceN;
  float wallN;
};

// How much the flux of the grid's wave coming in over the shore run differs
// from that of the wave over a level bed of the wall cell's depth, which the
// wall lets out (WallTerms): the ratio of the two (as a complex number; 1
// where the run's cells lie level). Over a rising bed the grid's wave
// grows toward the shore as its energy flux n·C·cos(k̃Δ/2)·a² (k̃ along the
// axis, crossed at c, as in WallTerms) holds, and close to the depth the
// grid still carries (k·Δ = π/2) its group speed falls fast: the level bed's
// flux let the grid's wave out 1-5 % too weakly and 0.01-0.15 rad too early,
// and a plane beach (flat 12 m, then 1/20 to dry land, T 8 s, 2.5 m cells)
// sent back 0.028-0.058 by where its shore fell in its last cell, 0.057 when
// that cell was 0.16 m deep (0.06-0.11 on 1/10, 0.017-0.037 on 1/30). The
// wave two cells out is taken as that growing wave (its level there, and the
// change of its phase and of its amplitude across the face inward) and
// carried on to the wall by the difference equations themselves, which puts
// the rise of the bed over the last cells into the flux the wall lets out:
// the beach then sends back under 0.005 wherever its shore falls (1/10 to
// 1/30; 0.02-0.03 on 1/3, where the level bed's flux sent back 0.13-0.36).
// Across the axis the wave keeps its crossing over the run's three cells,
// and breaking over them is left out: where the wave breaks before the shore
// little of it reaches the wall (a wave of 1 m on 1/20 or 1/30 comes back
// 0.0005-0.003 with either flux). Where it breaks in the last cells alone (a
// wave of 1 cm on 1/30 on 1.25 m cells, its last cell 0.04-0.05 m deep) the
// breaking sends back 0.12-0.15; leaving the match out in damped cells
// changed the shore from place to place along a staircase (45°: 0.081
// against 0.046, 0.067 with the level bed's flux).
// None (1) where the bed does not rise toward the wall as a slope does, by
// alike steps (the one at most twice the other): over a step the wave
// carried on from two cells out holds the step's own reflection, which the
// wall would then take out (from 5 m to 0.7 m in a cell of 5 m, a flux
// 1.7 times as large and 0.63 rad earlier); and none where a speed of the
// run is too slow for the grid to carry the wave across the axis.
std::complex<float> ShoreMatch(const SolverState& s, const ShoreRun& run, float crossing, float spacing) {
  const float near = run.depth[1] - run.depth[0], far = run.depth[2] - run.depth[1];
  if (!(near > 0.0f && far > 0.0f && std::max(near, far) <= 2.0f * std::min(near, far))) return 1.0f;
  const float omega = Omega(s), half = std::sin(omega * s.DT * 0.5f), rate = 2.0f / s.DT * half;  // ω̃
  // k̃Δ along the axis at phase speed `speed`; none beyond what the grid carries.
  const auto turn = [&](float speed) {
    const float across = crossing * spacing / (speed * s.DT) * half;
    return across < 1.0f ? 2.0f * std::asin(across) : std::numeric_limits<float>::quiet_NaN();
  };
  std::array<float, 3> speed{}, grow{};
  for (std::size_t k = 0; k < 3; ++k) {
    speed[k] = run.length[k] / s.TCOMP;
    grow[k] = run.n[k] * speed[k] * std::cos(0.5f * turn(speed[k]));
  }
  const float inner = turn(run.faceSpeed[1]);
  if (!std::isfinite(grow[0] + grow[1] + grow[2] + inner)) return 1.0f;
  using Complex = std::complex<float>;
  const Complex i(0.0f, 1.0f);
  const float store = crossing * crossing * spacing * rate;  // c²·ω̃·Δ
  // Levels per that of cell 1: cell 2's, then the flux across face 1, the
  // flux across face 0 (continuity in cell 1), cell 0's level (momentum).
  const Complex seaward = std::sqrt(grow[1] / grow[2]) * std::polar(1.0f, inner);
  const Complex flux1 = -run.faceSpeed[1] * run.faceSpeed[1] * (1.0f - seaward) / (i * rate * spacing);
  const Complex flux0 = (run.faceN[1] * flux1 - i * store * run.n[1]) / run.faceN[0];
  const Complex level0 = 1.0f - i * rate * spacing * flux0 / (run.faceSpeed[0] * run.faceSpeed[0]);
  // The wall's flux per cell 0's level (continuity in cell 0), against the
  // level bed's C·c·exp(-ik̃Δ/2).
  const Complex wall = (run.faceN[0] * flux0 / level0 - i * store * run.n[0]) / run.wallN;
  const float own = turn(speed[0]);
  const Complex match = wall / (speed[0] * crossing * std::polar(1.0f, -0.5f * own));
  return std::isfinite(match.real() + match.imag()) ? match : Complex(1.0f);
}

// The terms of a wall across the axis of spacing `spacing`, of reflection
// coefficient r (0 ≤ r < 1) on a cell of wavelength `length`, crossed by
// the wave at c = cos θ of the face normal (`c.projection`), `outward` +1
// on the cell's high face and -1 on its low one: the gain ±β·C·c (c the
// face's share, `c.share`, on a staircase) and the lag δ in steps of the
// period, worked out once a period for WallFlux.
//
// The grid's wave has k̃ along the normal, sin(k̃Δ/2) = c·(Δ/(CΔt))·sin(ωΔt/2)
// (the dispersion of the staggered steps), and its flux at the face is C·c
// times its level there, which is the level at the cell's centre
// δ = k̃Δ/(2ω) earlier. So Q = β·C·c·η(t - δ) lets the grid's wave out
// whole for β = 1 and reflects |1 - β|/|β + exp(-ik̃Δ)| of it: R for
// β = (1 - R²)/(a + √(a² - (1 - R²)²)), a = 1 + R²·cos k̃Δ ((1 - R)/(1 + R)
// on a fine grid). The flux is that of the half step, so the level is taken
// δ - Δt/2 before the cell's last one; no earlier than that last one, and
// at most the history's reach (δ stays below a quarter period).
ReflectionTerms WallTerms(const SolverState& s, float r, const WallCrossing& c, float spacing, float length, float outward,
                          std::complex<float> match = 1.0f) {
  const float omega = Omega(s), speed = length / s.TCOMP;
  const float across = std::min(1.0f, c.projection * spacing / (speed * s.DT) * std::sin(omega * s.DT * 0.5f));
  const float turn = 2.0f * std::asin(across);  // k̃Δ
  const float a = 1.0f + r * r * std::cos(turn), b = 1.0f - r * r;
  ReflectionTerms terms;
  terms.r = r;
  terms.lag = 0.5f * turn / omega - std::arg(match) / omega;
  terms.gain = outward * b / (a + std::sqrt(a * a - b * b)) * speed * c.share * std::abs(match);
  float steps = std::min(terms.lag / s.DT - 0.5f, static_cast<float>(s.WALLHISTORY.LongestLag()));
  if (!(steps >= 0.0f)) steps = 0.0f;  // no history, or a lag within the half step
  if (s.DOMAIN.Strip()) {
    // The level smoothed, lagging the cell's by that much at ω.
    const Smoothing smoothing = SmoothedLag(s, steps);
    terms.smoothing = smoothing.share;
    terms.gain *= smoothing.gain;
    return terms;
  }
  terms.back = static_cast<int>(steps);
  terms.part = steps - static_cast<float>(terms.back);
  return terms;
}

// The wall line a wall cell lies on, read over a short window (where its
// steps do not repeat: StaircaseLine): the normal out of the water, the sum of
// the outward normals (times their lengths) of the wall faces of the water
// cells within kLineReach cells of (i, j) that its own water reaches there,
// those that face the same way as the cell's own (no face against them: the
// other side of a narrow channel). Over a staircase of steps that sum is the
// chord of the stretch turned a right angle, so the normal is that of the
// line the steps are drawn for; on a straight wall it is the face's own. The
// water beyond a thin breakwater, which its water does not reach round the
// breakwater within the reach, does not count.
constexpr int kLineReach = 3, kLineWindow = 2 * kLineReach + 1;
WallLine WindowLine(const SolverState& s, int i, int j) {
  // The outward normal of the wall faces of water cell (a, b), each times its
  // length (an x face is DY long, a y face DX).
  const auto faces = [&](int a, int b) {
    const float x = (s.XFACEMASK(a + 1, b) != 0 ? 1.0f : 0.0f) - (s.XFACEMASK(a, b) != 0 ? 1.0f : 0.0f);
    const float y = (s.YFACEMASK(a, b + 1) != 0 ? 1.0f : 0.0f) - (s.YFACEMASK(a, b) != 0 ? 1.0f : 0.0f);
    return WallLine{x * s.DY, y * s.DX};
  };
  const WallLine own = faces(i, j);
  // The water cells of the window that (i, j) reaches through water in it.
  std::array<std::array<bool, kLineWindow>, kLineWindow> reached{};
  std::array<std::pair<int, int>, kLineWindow * kLineWindow> queue;
  std::size_t head = 0, tail = 0;
  queue[tail++] = {i, j};
  reached[kLineReach][kLineReach] = true;
  float x = 0.0f, y = 0.0f;
  while (head < tail) {
    const auto [a, b] = queue[head++];
    const WallLine f = faces(a, b);
    // Each face alone: an x face and a y face of one step both count.
    if (f.x * own.x >= 0.0f) x += f.x;
    if (f.y * own.y >= 0.0f) y += f.y;
    for (const auto& [da, db] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
      const int na = a + da, nb = b + db, wa = na - i + kLineReach, wb = nb - j + kLineReach;
      if (wa < 0 || wa >= kLineWindow || wb < 0 || wb >= kLineWindow || reached[wa][wb]) continue;
      if (na < 1 || na > s.NX || nb < 1 || nb > s.NY || s.CELLMASK(na, nb) != 0) continue;
      // Through the face between them, which a wall would flag.
      if ((da != 0 ? s.XFACEMASK(std::max(a, na), b) : s.YFACEMASK(a, std::max(b, nb))) != 0) continue;
      reached[wa][wb] = true;
      queue[tail++] = {na, nb};
    }
  }
  const float length = std::hypot(x, y);
  if (!(length > 0.0f)) return {0.0f, 0.0f};
  return {x / length, y / length};
}

// A staircase's line read from the whole run of its steps. Seven cells hold
// no whole number of steps of a line at 18.43° (three cells along for one
// across) or 26.57°, and the window read them 2.5-3.2° off (15.95° or 23.20°
// by where the cell sat in its step). Before a wall of R 0.95 the flux along
// the line is (1 + R)²·sin θ against (1 - R²)·cos θ across it, so taking
// back what runs along a line δ off added some 39·tan θ·δ of the crossing:
// R 0.95 lines at those angles let out 2, 4 and 12 times what a straight wall
// lets out at 60, 75 and 85° of incidence.
//
// The faces of the water's edge are followed from the cell's own wall faces
// (water on the left) kStepReach faces each way (kSideStepReach at a side's
// wall cell), or to the grid's rim. Each
// face moves along the edge by one cell along x or y. A staircase repeats its
// moves: the period p that the moves around the cell's own repeat with
// longest (the shortest of those), over more than two periods and kStepRun
// moves (a notch, where a line drawn through cell centres rounds the other
// way, holds a short stretch of another slope), and that holds a move along
// x and one along y, gives the line its exact slope (the moves of one
// period, turned a right angle). A line whose slope is no ratio of small
// numbers (30°) repeats nowhere exactly; the longest repeat is the closest
// ratio its steps hold (4 cells across for 7 along, 0.26° off, where the
// shortest repeat held 3 for 5, 0.96° off). Where nothing repeats so (a
// corner where two walls meet, a breakwater's head, a short or uneven
// stretch), or the cell's faces do not follow on (walls on both sides of
// it), there is no staircase; a straight wall's moves repeat with one move
// only, which needs no reading.
//
// The stretch is the longest of all that hold the cell's own moves and
// repeat with p, wherever it lies about them; two alike, one on either
// side, count together; at the side's reach (kSideStepReach, a side's wall
// cell), then the longest anywhere in the run whose line lies within
// kSameLine of that one, where there is one. Where the cell's own moves are fewer than p,
// several stretches hold them, and grown from them ahead first (the way the
// edge runs with the water on its left), the reading found the one that
// reaches furthest ahead, which on the mirrored staircase is the one behind:
// a lone breakwater of R 0.4 at 30° (flat 10 m, T 8 s, 2.5 m cells) read a
// line near a third of its step cells one way and a square wall or a 45° line
// the other, and its field stood 0.009 rms off the field of its mirror across
// the basin (0.15 at worst at R 0); a harbour of R 0.4 arms at 30° 0.028.
// Now 0.0002 and under met straight on or at 20°, the harbour met straight
// on bit for bit. A stretch of exactly two periods across a notch repeats
// with any p the notch shifts the steps by (a 45° line's steps by one, any
// odd p): the stretch must hold more than two periods, else a 45° line of
// R 0.95 met at 20° read 48.4° next to a notch and let out what a straight
// wall of R 0.975 does.
//
// Steps of kStepReach cells or longer (a line within 2.4° of the grid on
// square cells) repeat over no more than two periods within the reach, and
// their cells read no staircase: they took the window's line (the grid's
// axis, or 8.1° by a step's corner) and kept whole cells, and the staircase
// reflected from its steps' faces, each offset from the line by up to a
// cell. On flat 7 m, T 7 s, 90 x 90 cells of 2 m, lines at 1.5° and 2° met
// straight on stood 0.172 and 0.225 above the straight wall met alike, met
// at 10° 0.200 and 0.269, at -10° 0.212 and 0.224 (their cells of 1 m,
// offsets half as large, 2° met straight on 0.073). Such a cell reads the
// line again over its own step and two more each way, as far as the edge
// runs on as their staircase (moves along the steps, and lone moves across
// them all one way): now 0.032 and 0.026, 0.068 and 0.049, 0.068 and 0.042.
// Where they repeat over no more than two periods there either (1°, steps
// of 57 cells, of which that area holds one whole), a staircase that runs
// out through the grid's rim both ways reads the line through the corners
// of its first step and its last: the 1° line met straight on, at 10° and
// at -10° stands 0.032, 0.039 and 0.132 above (0.300, 0.263 and 0.276).
// Within the grid nothing tells such steps from a straight wall's run
// between two jogs: read so, a harbour's quays along the grid turned off
// its axis, and its basin stood 0.120 rms off the turned grid's (0.1).
constexpr int kStepRun = 2 * kLineWindow;
std::optional<WallLine> StaircaseLine(const SolverState& s, int i, int j, bool side) {
  // Directions 0 +x, 1 +y, 2 -x, 3 -y; a face is the wall face of water cell
  // (a, b) toward d, and moves along the edge toward d + 1 (turned left).
  constexpr std::array<int, 4> di{1, 0, -1, 0}, dj{0, 1, 0, -1};
  struct Face {
    int a, b, d;
  };
  const auto inside = [&](int a, int b) { return a >= 1 && a <= s.NX && b >= 1 && b <= s.NY; };
  const auto wall = [&](int a, int b, int d) {
    switch (d) {
      case 0: return s.XFACEMASK(a + 1, b) != 0;
      case 1: return s.YFACEMASK(a, b + 1) != 0;
      case 2: return s.XFACEMASK(a, b) != 0;
      default: return s.YFACEMASK(a, b) != 0;
    }
  };
  // The next face along the edge, ahead (turn +1) or behind (turn 3): round
  // the corner into the wall, straight on, or round the wall's corner.
  const auto next = [&](const Face& f, int turn) -> std::optional<Face> {
    const int t = (f.d + turn) % 4;
    if (wall(f.a, f.b, t)) return Face{f.a, f.b, t};
    const int a = f.a + di[t], b = f.b + dj[t];
    if (!inside(a, b)) return std::nullopt;
    if (wall(a, b, f.d)) return Face{a, b, f.d};
    if (!inside(a + di[f.d], b + dj[f.d])) return std::nullopt;
    return Face{a + di[f.d], b + dj[f.d], (t + 2) % 4};
  };
  std::array<int, 2> own{};
  int owned = 0;
  for (int d = 0; d < 4; ++d)
    if (wall(i, j, d)) {
      if (owned == 2) return std::nullopt;
      own[owned++] = d;
    }
  if (owned == 0) return std::nullopt;
  if (owned == 2) {
    if (own[1] == own[0] + 2) return std::nullopt;
    if (own[1] == own[0] + 3) std::swap(own[0], own[1]);  // +x after -y
  }
  // The moves, behind the cell's own faces first: `reach` each way, or,
  // given the direction `along` that long steps run, each way as far as the
  // edge goes on as their staircase: moves along, and lone moves across it
  // all one way, up to the second step past the cell's own. `rims` counts
  // the ways that end at the grid's rim.
  std::vector<int> moves;
  int first = 0, last = 0, n = 0, rims = 0;
  const auto gather = [&](int reach, int along) {
    int across = -1;  // the first lone move across sets it
    const auto goesOn = [&](int walked, int move, int before, int& crossed) {
      if (along < 0) return walked < reach;
      if (move == along) return true;
      if (move % 2 == along % 2 || (across >= 0 && move != across) || before != along || crossed == 2) return false;
      across = move;
      ++crossed;
      return true;
    };
    std::vector<int> behind;
    int crossed = 0;
    rims = 0;
    for (std::optional<Face> f = Face{i, j, own[0]};;) {
      if (!(f = next(*f, 3))) {
        ++rims;
        break;
      }
      const int move = (f->d + 1) % 4;
      const int before = behind.empty() ? (own[0] + 1) % 4 : behind.back();
      if (!goesOn(static_cast<int>(behind.size()), move, before, crossed)) break;
      behind.push_back(move);
    }
    moves.assign(behind.rbegin(), behind.rend());
    first = static_cast<int>(moves.size());
    for (int k = 0; k < owned; ++k) moves.push_back((own[k] + 1) % 4);
    last = static_cast<int>(moves.size()) - 1;
    crossed = 0;
    for (std::optional<Face> f = Face{i, j, own[owned - 1]};;) {
      if (!(f = next(*f, 1))) {
        ++rims;
        break;
      }
      const int move = (f->d + 1) % 4;
      if (!goesOn(static_cast<int>(moves.size()) - last - 1, move, moves.back(), crossed)) break;
      moves.push_back(move);
    }
    n = static_cast<int>(moves.size());
  };
  gather(side ? kSideStepReach : kStepReach, -1);
  // Each stretch that repeats with p: a run [a, b] of moves equal to the
  // move p on makes moves a .. b + p repeat. The longest of those that hold
  // the cell's own moves; its period's moves in metres, summed over the
  // stretches of that length (one on either side of the cell's own).
  // The stretches that hold the cell's own moves (`along` none), or any of
  // the run's whose line lies within kSameLine of `along`.
  const auto read = [&](const std::optional<WallLine>& along) -> std::optional<WallLine> {
    int longest = 0, period = 0;
    float x = 0.0f, y = 0.0f;
    for (int p = 1; 2 * p <= n; ++p)
      for (int a = 0; a + p < n;) {
        if (moves[a] != moves[a + p]) {
          ++a;
          continue;
        }
        int b = a;
        while (b + 1 + p < n && moves[b + 1] == moves[b + 1 + p]) ++b;
        const int l = a, stretch = b + p - a + 1;
        a = b + 1;
        if ((!along && (l > first || b + p < last)) || stretch <= 2 * p || stretch < std::max(kStepRun, longest)) continue;
        if (stretch == longest && p != period) continue;
        float dx = 0.0f, dy = 0.0f;
        bool alongX = false, alongY = false;
        for (int k = l; k < l + p; ++k) {
          dx += static_cast<float>(di[moves[k]]) * s.DX;
          dy += static_cast<float>(dj[moves[k]]) * s.DY;
          alongX = alongX || di[moves[k]] != 0;
          alongY = alongY || dj[moves[k]] != 0;
        }
        const float chord = std::hypot(dx, dy);
        if (!alongX || !alongY || !(chord > 0.0f)) continue;
        if (along && !((dy * along->x - dx * along->y) / chord >= kSameLine)) continue;
        if (stretch > longest) x = y = 0.0f;
        x += dx;
        y += dy;
        longest = stretch;
        period = p;
      }
    const float length = std::hypot(x, y);
    if (!(length > 0.0f)) return std::nullopt;
    return WallLine{y / length, -x / length, true};  // turned right: into the wall
  };
  const std::optional<WallLine> held = read(std::nullopt);
  if (side) return held ? read(held).value_or(*held) : held;
  // A run the grid's rim cuts short holds too few moves for a line whose
  // slope is no ratio of small numbers: the cells within a few steps of
  // where a full line at 25° runs out through the shoreward side (flat 7 m,
  // T 7 s, 90 x 90 cells of 2 m) read 26.6° and 23.2° off stretches of 1
  // for 2 and 3 for 7, cut their cells by those lines to 0.80 of their
  // surface where carried on beyond the side they hold 0.53, and the line
  // stood 0.066 above the straight wall met alike, its highest at the foot
  // of those steps, 0.025 with the area carried on 60 rows beyond the side.
  // Such a cell reads its line as the side's cells do, over their reach,
  // where that reading lies within kSameLine of its own and turns off it by
  // more than a reading of one line may (kReadingTurn): 0.029 (met at 10°
  // and -10°, 0.061 and 0.078 before, 0.019 and 0.018). A 50° line's
  // cells by the sides read 50.19° (5 for 6) as the rest do, the side's
  // reach 49.9°: taken at any turn, the line of R 0.5 met at 0° stood 0.145
  // above the straight wall met alike where it stands 0.119. Not a line whose
  // steps run longer than the window (within 8.1° of the grid), whose ends
  // the cut carries on (CarriedLine): read so, a 3.5° line's cells by the
  // side read 3.55° where the rest read 3.38°, and a step's corner cell among
  // them kept its whole surface where the line leaves it 0.55.
  if (held && (first < kStepReach || n < first + owned + kStepReach) &&
      std::max(std::fabs(held->x), std::fabs(held->y)) <= kLineWindow * std::min(std::fabs(held->x), std::fabs(held->y)))
    if (const std::optional<WallLine> wide = StaircaseLine(s, i, j, true);
        wide && wide->x * held->x + wide->y * held->y >= kSameLine &&
        std::fabs(wide->x * held->y - wide->y * held->x) > kReadingTurn)
      return wide;
  if (held) return held;
  // Steps as long as the reach or longer, whose period no window of the
  // reach holds more than twice: the longest run of one move runs along
  // them. Read again over the cell's step and two more each way, or, where
  // those run out through the rim both ways and repeat no more than twice,
  // through the corners of the first step and the last.
  int along = -1, run = 0;
  for (int k = 0, length = 0; k < n; ++k) {
    length = k > 0 && moves[k] == moves[k - 1] ? length + 1 : 1;
    if (length > run) {
      run = length;
      along = moves[k];
    }
  }
  if (run < kStepReach) return std::nullopt;
  gather(0, along);
  if (const std::optional<WallLine> repeated = read(std::nullopt)) return repeated;
  if (rims < 2) return std::nullopt;
  const auto crosses = [&](int move) { return move != along; };
  const auto from = std::find_if(moves.begin(), moves.end(), crosses);
  const auto to = std::find_if(moves.rbegin(), moves.rend(), crosses).base();
  if (from + 1 >= to) return std::nullopt;
  float x = 0.0f, y = 0.0f;
  for (auto m = from; m != to - 1; ++m) {
    x += static_cast<float>(di[static_cast<std::size_t>(*m)]) * s.DX;
    y += static_cast<float>(dj[static_cast<std::size_t>(*m)]) * s.DY;
  }
  const float length = std::hypot(x, y);
  return WallLine{y / length, -x / length, true};
}

// The Fourier parts of the flux of water cell (i, j) before its walls: the
// mean of its two faces' along each axis, but on a step of a staircase (a
// wall on an x face and on a y face) each axis's water face alone. There the
// flux along the line crosses the step's water faces only, and the mean of
// those with the wall faces, which carry nothing but what the walls let out,
// halved it and added the outflow to the flux across the line, which let
// the steps out more, period after period.
FluxParts WallCellFluxParts(const SolverState& s, int i, int j) {
  const bool xLow = s.XFACEMASK(i, j) != 0, xHigh = s.XFACEMASK(i + 1, j) != 0;
  const bool yLow = s.YFACEMASK(i, j) != 0, yHigh = s.YFACEMASK(i, j + 1) != 0;
  if (xLow == xHigh || yLow == yHigh) return MeanFluxParts(s, i, j);
  const int x = xLow ? i + 1 : i, y = yLow ? j + 1 : j;
  return {s.QXCOS(x, j), s.QXSIN(x, j), s.QYCOS(i, y), s.QYSIN(i, y)};
}

// Whether cell (i, j) lies on the grid's rim, next to a side.
bool OnRim(const SolverState& s, int i, int j) { return i == 1 || i == s.NX || j == 1 || j == s.NY; }

// The energy flux of water cell (i, j) over the last period, x and y: the
// mean of flux times level, (Pc·ηc + Ps·ηs, Qc·ηc + Qs·ηs)/2 (without the
// half), its flux that of its faces before the walls (WallCellFluxParts).
std::array<float, 2> WallCellEnergyFlux(const SolverState& s, int i, int j) {
  const auto [pc, ps, qc, qs] = WallCellFluxParts(s, i, j);
  return {pc * s.ETACOS(i, j) + ps * s.ETASIN(i, j), qc * s.ETACOS(i, j) + qs * s.ETASIN(i, j)};
}

// The energy flux at water cell (i, j) before staircase `n`, where the cell is
// listed on that line (its own reading within kSameLine of it: a side's face,
// where the wall is carried on beyond it, reads the line over the side's
// longer reach, StaircaseLine): summed over the listed wall cells within a
// cell of it that read the line as it does (kSameReading). Matched to the line
// bit for bit, a side's cell whose own shorter run reads the line otherwise
// summed nothing but itself, and a cell whose neighbour's reading rounds apart
// from its own left that neighbour out: the 30° line met at 10° through the
// high side (flat 7 m, T 7 s, 90 x 90 cells of 2 m) stood 2.0588 high at
// R 0.95 and 1.5260 at R 0.5, now 2.0603 and 1.5256 (the straight wall met
// alike 1.9495 and 1.4979).
//
// A step's water faces carry the flux along the line round the step: with
// both its walls letting nothing out, the flux of a step cell runs along the
// grid's diagonal, which crosses a line at 30° to the grid outward for a wave
// running one way along it. So a step that let nothing
// out read the energy leaving its line and went on letting nothing out, one
// that let out read it coming in and went on letting out, and the first
// periods from rest chose which: a breakwater of R 0.4 at 30° to the grid,
// met at 20°, stood 0.0081 rms (0.055 at worst) off its mirror image after
// 40 periods, the steps of its lee letting out on the one and nothing on
// the other. Summed over its neighbours on the line, the turns of the
// steps cancel, and it stands 0.0001 off (0.0004 at worst). The cells on
// the grid's rim, whose flux the sides feed, count in their own sum alone:
// at the end of a line at 45° met square, where it runs out through the
// high side, the side's cell, reading the energy leaving, shut the step
// next to it, and the line of R 0.5 stood 1.564 high, now 1.531 (the
// straight wall met alike 1.505). The sum is kept in double, so that a grid
// and its mirror, adding the same cells in the other order, read the same.
// The three cells do not hold whole periods of the steps: on a 29.7° line
// (seven cells a period, four of them a step's corner) a corner's sum holds
// two plain cells and a plain cell's two corners, and the turn flips from
// cell to cell in place of cancelling. Read over a whole period centred on
// the cell (the cells at its ends at half weight where the period is even),
// the turns cancel, but so does what held the steps: a wave running along
// the line reads next to no crossing, and the first periods choose again.
// Met at -20°, the breakwater stood 0.032 rms (0.18 at worst) off its
// mirror, and a line of R 0.5 at 50° met square 1.83 high (1.71 as read
// here); the step cells of each kind weighed by their share of a period
// within the three cells, met at 10°, 0.0007 (0.009 at worst).
std::array<float, 2> LineEnergyFlux(const SolverState& s, int i, int j, const WallLine& n) {
  const std::array<float, 2> own = WallCellEnergyFlux(s, i, j);
  const int rows = static_cast<int>(s.WALLROWSTART.size()) - 2;
  // The listed walls of row a within a column of j (a row's walls are listed by column).
  const auto near = [&](int a) {
    const auto end = s.WALLCELLS.begin() + s.WALLROWSTART[a + 1];
    const auto from = std::lower_bound(s.WALLCELLS.begin() + s.WALLROWSTART[a], end, j - 1,
                                       [](const SolverState::WallCell& c, int column) { return c.j < column; });
    return std::pair{from, std::find_if(from, end, [&](const SolverState::WallCell& c) { return c.j > j + 1; })};
  };
  if (i > rows) return own;
  const auto [first, last] = near(i);
  const auto cell = std::find_if(first, last, [&](const SolverState::WallCell& c) { return c.j == j; });
  if (cell == last || !cell->line.steps || cell->line.x * n.x + cell->line.y * n.y < kSameLine) return own;
  const WallLine& line = cell->line;
  double x = 0.0, y = 0.0;
  for (int a = std::max(1, i - 1); a <= std::min(rows, i + 1); ++a) {
    const auto [from, to] = near(a);
    for (auto w = from; w != to; ++w) {
      const bool self = w == cell;
      const bool same = w->line.x * line.x + w->line.y * line.y > 0.0f &&
                        std::fabs(w->line.x * line.y - w->line.y * line.x) <= kSameReading;
      if (!same || !w->line.steps || (OnRim(s, w->i, w->j) && !self)) continue;
      const std::array<float, 2> e = self ? own : WallCellEnergyFlux(s, w->i, w->j);
      x += e[0];
      y += e[1];
    }
  }
  return {static_cast<float>(x), static_cast<float>(y)};
}

// How the wave at water cell (i, j) crosses a wall face of reflection
// coefficient r along axis `normal` (0 x, 1 y), from the direction in which
// the wave carries its energy over the last period: the mean of flux times
// level, (Pc·ηc + Ps·ηs, Qc·ηc + Qs·ηs)/2, the cell's flux that of its
// faces before the walls (WallCellFluxParts), on a staircase summed over the
// line's cells about it (LineEnergyFlux). Before a wall the incident and
// the reflected wave carry (1 - R²)·cos θ across its line and, where they
// stand in phase at the wall, (1 + R)²·sin θ along it, θ the incident wave's
// angle to the line's normal: the part along the line is taken back by
// (1 - R)/(1 + R) to give the incident wave's direction, which c projects on
// the face's normal.
// The line `n` is the wall's (WallLineAt), not the face's: on a staircase the
// part of the flux along an x face of a step is the line's normal flux
// across the y faces, and taken back it let each step out 1.3 times too much
// at 45° (a staircase of R 0.4 reflected 0.28-0.32).
//
// Over a staircase the faces together let out the line's crossing cos θ,
// n_x·c_x + n_y·c_y, while the wave meets both the x and the y faces. A wave
// at more than the line's own angle to the grid from its normal runs away
// from one of the two (it leaves the x faces of a line at 45° behind beyond
// 45° of incidence): their projection let it out through them as if it
// crossed them, and a wave that runs nearly along a staircase went out
// through every step, where a straight wall lets out next to nothing (at 45°
// to the grid, 1.7 times what a straight wall lets out at 60° of incidence
// and 3.8 times at 75°). The faces it runs away from let nothing out, and
// the others share the line's crossing: cos θ / |n| each, their projection
// still setting the grid's wave number across them. Where the energy
// leaves a staircase's line (a wave running nearly along it, read a little
// away from it) the steps let out nothing: a wall takes only the energy
// that comes at it, and what a step's water faces read crossing the line
// outward is the swing, from step to step and period to period, of a wave
// running along it, where a straight wall's own face reads next to nothing.
// Each face let out its own projection of that direction at first (on a
// harbour turned 30°, whose arms' inner faces the wave from the gap runs
// along, the basin read 3.5 % low, rms 0.044, against the square grid),
// then the faces shared the crossing's size whichever way it ran (2.7 %,
// 0.036: the arms' inner faces 7.5-22.5 m from the heads let out 30 times
// what the square grid's do); then 0.9 %, 0.029, and 0.2 % high, 0.026,
// while a step that let nothing out could keep itself shut by what its own
// faces read (LineEnergyFlux); read over the steps about each, 0.8 % low,
// 0.033. The crossing goes to nothing as the wave turns along the line, and
// the steps' outflow with it.
//
// The direction of largest flux (the open faces') can lie across the wave's
// way where the flux sloshes sideways: a line of shallow cells between deeper
// water, whose wave runs along the line, carried its largest flux across it,
// and the absorbing wall at its end, taking the wave as one that runs along
// itself, reflected part of it. A cell without energy flux (no period yet)
// and the pre-run's strip take the open faces' direction.
WallCrossing WallProjection(const SolverState& s, int i, int j, const WallLine& n, int normal, float r) {
  if (!s.DOMAIN.Strip()) {
    const auto [ex, ey] = n.steps ? LineEnergyFlux(s, i, j, n) : WallCellEnergyFlux(s, i, j);
    const float crossing = ex * n.x + ey * n.y, along = (ey * n.x - ex * n.y) * (1.0f - r) / (1.0f + r);
    const float energy = std::hypot(crossing, along);
    if (energy > 0.0f) {
      // The incident direction (crossing·n + along·t, t = (-n.y, n.x)) on
      // the x and the y normal, and the parts of its crossing of the line
      // that the x and the y faces take.
      const float onX = (crossing * n.x - along * n.y) / energy, onY = (crossing * n.y + along * n.x) / energy;
      const float meetX = onX * n.x, meetY = onY * n.y, c = std::fabs(normal == 0 ? onX : onY);
      if (n.steps && !(crossing > 0.0f)) return {c, 0.0f};
      if (crossing > 0.0f && std::min(meetX, meetY) < 0.0f)
        return {c, (normal == 0 ? meetX : meetY) < 0.0f ? 0.0f : crossing / energy / std::fabs(normal == 0 ? n.x : n.y)};
      return {c, c};
    }
  }
  const float theta = TravelDirection(s, i, j), c = std::fabs(std::cos(normal == 0 ? theta : theta - s.PI * 0.5f));
  return {c, c};
}

}  // namespace

void PrepareKnownReflection(SolverState& s) {
  s.KNOWNREFLECTION = {};
  if (s.DOMAIN.Strip()) return;
  const auto onSide = [&](const SolverState::WallCell& w) { return OnRim(s, w.i, w.j); };
  // The staircases of the sides' listed walls that the wave meets (not the
  // lee face of a breakwater), each within kOnLine cells of the line through
  // the first and along its normal, and further along within what the
  // reading may turn off the line (kReadingTurn); their mean normal.
  float nx = 0.0f, ny = 0.0f;
  const SolverState::WallCell* first = nullptr;
  WallLine line;
  const float reach = kOnLine * std::max(s.DX, s.DY);
  const auto off = [&](const SolverState::WallCell& w, float ax, float ay) {
    return (s.XCELL(w.i, w.j) - s.XCELL(first->i, first->j)) * ax + (s.YCELL(w.i, w.j) - s.YCELL(first->i, first->j)) * ay;
  };
  const auto onLine = [&](const SolverState::WallCell& w, float ax, float ay) {
    return std::fabs(off(w, ax, ay)) <= reach + kReadingTurn * std::fabs(off(w, -ay, ax));
  };
  for (std::size_t k = 0; k < s.WALLCELLS.size(); ++k) {
    const SolverState::WallCell& w = s.WALLCELLS[k];
    const std::optional<WallLine>& n = s.RIMLINES[k];
    if (!onSide(w) || s.WAVELEN(w.i, w.j) == 0.0f) continue;
    if (!n || n->x == 0.0f || n->y == 0.0f) continue;
    const MirroredWave in = MirrorAt(s, w.i, w.j, n->x, n->y);
    if (!(in.kx * n->x + in.ky * n->y > kLeastCrossing * in.k)) continue;
    if (first == nullptr) {
      first = &w;
      line = *n;
    }
    if (n->x * line.x + n->y * line.y < kSameLine || !onLine(w, line.x, line.y)) return;
    nx += n->x;
    ny += n->y;
  }
  if (first == nullptr) return;
  // On a level bed along the sides alone: where the bed turns the
  // reflection on its way, the sides' crossings are not its own.
  const float level = s.WAVELEN(first->i, first->j);
  for (int i = 1; i <= s.NX; ++i)
    for (int j = 1; j <= s.NY; j += (i == 1 || i == s.NX) ? 1 : std::max(1, s.NY - 1))
      if (s.CELLMASK(i, j) == 0 && !SameBits(s.WAVELEN(i, j), level)) return;
  bool throughout = true;
  for (int i = 2; i < s.NX && throughout; ++i)
    for (int j = 2; j < s.NY && throughout; ++j) throughout = s.CELLMASK(i, j) != 0 || SameBits(s.WAVELEN(i, j), level);
  const float norm = std::hypot(nx, ny);
  nx /= norm;
  ny /= norm;
  // The stretch the line's walls hold (those that face as it does), open
  // at an end whose last wall lies on a side. A wall on a side faces as the
  // line read inward from it (as above); one whose steps, cut off by the
  // side, read no line there ends the line if it faces the wall's way at
  // all. By their own readings the last few steps of a line at 40° read
  // 26.6-35.5°, and the one on the side no line inward, so the line ended
  // 10 m short of the high side and the offshore side, not knowing the
  // reflection that comes from beyond, sent back 0.79 of it (flat 7 m, T 7 s,
  // 90 x 90 cells of 2 m, met straight on: 2.36 high).
  float from = 0.0f, to = 0.0f;
  bool openFrom = true, openTo = true;
  for (std::size_t k = 0; k < s.WALLCELLS.size(); ++k) {
    const SolverState::WallCell& w = s.WALLCELLS[k];
    const std::optional<WallLine>& inward = s.RIMLINES[k];
    const WallLine facing = inward.value_or(w.line);
    const float same = facing.x * nx + facing.y * ny;
    const bool cutOff = onSide(w) && !inward && same > 0.0f;
    if ((same < kSameLine && !cutOff) || !onLine(w, nx, ny)) continue;
    const float along = off(w, -ny, nx);
    if (along <= from) openFrom = along < from ? onSide(w) : openFrom || onSide(w);
    if (along >= to) openTo = along > to ? onSide(w) : openTo || onSide(w);
    from = std::min(from, along);
    to = std::max(to, along);
  }
  const float unbounded = std::numeric_limits<float>::infinity();
  // Its reflection there: the incident wave mirrored about the line.
  const MirroredWave in = MirrorAt(s, first->i, first->j, nx, ny);
  s.KNOWNREFLECTION = {true,
                       throughout,
                       s.XCELL(first->i, first->j),
                       s.YCELL(first->i, first->j),
                       nx,
                       ny,
                       openFrom ? -unbounded : from,
                       openTo ? unbounded : to,
                       in.rx / in.k,
                       in.ry / in.k,
                       in.ry};
}

// The ends are the lateral side's and the shoreward side's the reflection
// comes in across (KnownReflectionIn, KnownReflectionInAcross): the high
// side where it runs toward the low one. Each row's face takes them alike.
// A line that runs out through the offshore side ends there, not at the
// lateral side, all of whose cells lie beyond it: fed no reflection from
// that end, the 50° full line met straight on (flat 7 m, T 7 s, 90 x 150
// cells of 2 m), which meets the offshore side at y 244 m, stood 2.49 high
// within 1 L before it, 1.46 by the offshore side (2.08 in an area 60 rows
// wider offshore, where it runs out through the high side), the two areas
// 0.347 rms apart; fed it, 2.07, 1.94 and 0.032.
void PrepareKnownReflectionEnds(SolverState& s) {
  s.KNOWNENDS = {};
  if (!s.KNOWNREFLECTION.present) return;
  const bool high = s.KNOWNREFLECTION.ry < 0.0f;
  const auto reflection = [](const std::optional<WallEnd>& end) -> std::optional<KnownWave> {
    if (!end) return std::nullopt;
    return end->reflection;
  };
  std::optional<WallEnd> lateral = WallEndReflection(s, false, high, 1, 1);
  const bool offshore = !lateral;
  if (offshore) lateral = WallEndReflection(s, true, false, 1, high ? 1 : s.NY);
  s.KNOWNENDS = {reflection(lateral), reflection(WallEndReflection(s, true, true, s.NX, high ? s.NY : 1)),
                 offshore && lateral};
}

WallLine WallLineAt(const SolverState& s, int i, int j) {
  const std::optional<WallLine> staircase = StaircaseLine(s, i, j, false);
  return staircase ? *staircase : WindowLine(s, i, j);
}

std::optional<WallLine> RimWallLineAt(const SolverState& s, int i, int j) {
  if (s.DOMAIN.Strip() || !OnRim(s, i, j)) return std::nullopt;
  return StaircaseLine(s, i, j, true);
}

namespace {

// The shore run (ShoreRun) of the wall on side 1 (low face) or 2 (high face)
// of water cell (i, j) across the x faces (`alongY` false) or the y faces;
// none where the two cells seaward of it are not water joined by open faces.
std::optional<ShoreRun> ShoreRunAt(const SolverState& s, int i, int j, bool alongY, int side) {
  const int step = side == 1 ? 1 : -1, last = alongY ? s.NY : s.NX;
  const int own = alongY ? j : i, far = own + 2 * step;
  if (far < 1 || far > last) return std::nullopt;
  // Cell k seaward, and the face on the side of cell k toward the wall.
  const auto cell = [&](int k) { return alongY ? std::pair{i, own + k * step} : std::pair{own + k * step, j}; };
  const auto face = [&](int k) {
    const int f = own + k * step + (side == 1 ? 0 : 1);
    return alongY ? std::pair{i, f} : std::pair{f, j};
  };
  ShoreRun run{};
  for (int k = 0; k < 3; ++k) {
    const auto [a, b] = cell(k);
    if (s.CELLMASK(a, b) != 0) return std::nullopt;
    run.depth[static_cast<std::size_t>(k)] = -s.ZCELL(a, b);
    run.length[static_cast<std::size_t>(k)] = s.WAVELEN(a, b);
    run.n[static_cast<std::size_t>(k)] = s.NCELL(a, b);
  }
  for (int k = 1; k <= 2; ++k) {
    const auto [a, b] = face(k);
    if ((alongY ? s.YFACEMASK(a, b) : s.XFACEMASK(a, b)) != 0) return std::nullopt;
    run.faceSpeed[static_cast<std::size_t>(k - 1)] = alongY ? s.CYFACE(a, b) : s.CXFACE(a, b);
    run.faceN[static_cast<std::size_t>(k - 1)] = alongY ? s.NYFACE(a, b) : s.NXFACE(a, b);
  }
  const auto [a, b] = face(0);
  run.wallN = alongY ? s.NYFACE(a, b) : s.NXFACE(a, b);
  return run;
}

// The terms of the wall on side 1 or 2 of water cell (i, j) across the x
// faces (`alongY` false) or the y faces. A shore that absorbs (R 0) lets out
// the wave that comes in over the bed before it (ShoreMatch).
ReflectionTerms AxisWallTerms(const SolverState& s, int i, int j, const WallLine& line, int side, bool alongY) {
  const float r = WallFaceReflection(s, i, j, side, alongY);
  if (r >= 1.0f) return {.closed = true};
  const WallCrossing c = WallProjection(s, i, j, line, alongY ? 1 : 0, r);
  const float spacing = alongY ? s.DY : s.DX;
  std::complex<float> match = 1.0f;
  if (r == 0.0f)
    if (const std::optional<ShoreRun> run = ShoreRunAt(s, i, j, alongY, side)) match = ShoreMatch(s, *run, c.projection, spacing);
  return WallTerms(s, r, c, spacing, s.WAVELEN(i, j), side == 1 ? -1.0f : 1.0f, match);
}

// The side's face of water cell (i, j), across the x faces (`normal` 0) or
// the y faces (1), on the high side of its axis or not: where the wall line
// carried on beyond the side covers the cell beyond it (WallEnd::Covers), a
// face of the wall, which lets out what a wall face of its reflection
// coefficient lets out (WallTerms), and no more. Fed the line's reflection,
// and letting out the rest as open sea, those faces (one next to the corner
// at 45°, two at 26.6° and 30°, three at 18.4°) let out what the wall sends
// back: on flat 7 m, T 7 s, 90 x 90 cells of 2 m, a full line at 45° met at
// 65° stood 2.073 high, 0.059 rms off an area carrying it 60 rows on beyond
// the shoreward side, now 2.020 and 0.020 (a straight wall 1.996); met at
// 25°, 2.034 and 0.028 off one carrying it 60 columns on beyond the high
// side, now 2.010 and 0.023 (2.000). Shut at any reflection coefficient,
// lines of R 0.5 stood up to 0.04 too high.
//
// The nearest line's end that covers the cell is sought whichever way its
// reflection crosses the side and whatever the side takes in besides: the
// face is the wall's, not the sea's. Sought only where the side fed the
// end's reflection, the shoreward side's face next to the corner of a full
// line at 45° met at -10°, which reflects at -80°, stayed open and drained
// the standing wave at the wall's foot: 2.165 high, 0.074 rms off an area
// carrying the line 60 rows on beyond the side; shut, 2.114 and 0.042 (a
// straight wall 2.008). Nor may the strip's sea stand in the face: on the
// high side that line's wave comes in across, fed the strip's sea beside
// the wall's reflection (Sides::wallReflectionIn), a wave spread from the
// corner (fitted over the area with the incident and the reflected wave,
// 0.13/√(kr) of the incident wave), and the line stood 2.082 high, met
// straight on 2.044 (2.008), the 50° line met at -10° 2.094 (2.014); the
// wall's face there, 0.017/√(kr), and 2.063, 2.007 and 2.053. Sought on
// every open side alike, with the nearest end that covers the cell in place
// of the nearest the side feeds, the lines' figures hold to 1e-4.
std::optional<OpenFaceTerms> CarriedWallFace(const SolverState& s, int i, int j, int normal, bool high) {
  const std::optional<WallEnd> end = WallEndReflection(s, normal == 0, high, i, j, WallEndFor::Covering);
  if (!end) return std::nullopt;
  const float outward = high ? 1.0f : -1.0f, spacing = normal == 0 ? s.DX : s.DY;
  const float x = s.XCELL(i, j) + (normal == 0 ? outward * spacing : 0.0f);
  const float y = s.YCELL(i, j) + (normal == 1 ? outward * spacing : 0.0f);
  if (!end->Covers(x, y)) return std::nullopt;
  if (end->r >= 1.0f) return OpenTerms(s, high, {}, {}, {}, 0.0f);
  const WallCrossing c = WallProjection(s, i, j, WallLine{end->nx, end->ny, true}, normal, end->r);
  const ReflectionTerms wall = WallTerms(s, end->r, c, spacing, s.WAVELEN(i, j), 1.0f);
  return OpenTerms(s, high, {wall.gain, wall.lag}, {}, {}, 0.0f);
}

}  // namespace

float WallFaceReflection(const SolverState& s, int i, int j, int side, bool alongY) {
  if (!alongY && side == 1 && s.FULLREFLECT == 1) return 1.0f;
  return WallReflection(alongY ? s.ZCELL(i, side == 1 ? j - 1 : j + 1) : s.ZCELL(side == 1 ? i - 1 : i + 1, j));
}

ReflectionTerms XWallTerms(const SolverState& s, int i, int j, const WallLine& line, int side) {
  return AxisWallTerms(s, i, j, line, side, false);
}

ReflectionTerms YWallTerms(const SolverState& s, int i, int j, const WallLine& line, int side) {
  return AxisWallTerms(s, i, j, line, side, true);
}

float WallFlux(const SolverState& s, std::size_t wall, const ReflectionTerms& terms) {
  if (terms.closed) return 0.0f;
  const WallHistory& history = s.WALLHISTORY;
  const float level = (1.0f - terms.part) * history.Sample(wall, terms.back) + terms.part * history.Sample(wall, terms.back + 1);
  return terms.gain * level;
}

bool IsWallCell(const SolverState& s, int i, int j) {
  return i >= 1 && i <= s.NX && j >= 1 && j <= s.NY && s.ZCELL(i, j) > 0.0f && s.ZCELL(i, j) <= 100.0f;
}

std::optional<InwardWallLine> WallLineInward(const SolverState& s, bool rows, int line, int step, int position,
                                             int lines) {
  return WallLineInward([&](int i, int j) { return IsWallCell(s, i, j); }, rows, line, step, position, lines);
}

std::optional<InwardWallLine> WallLineInward(const std::function<bool(int, int)>& isWall, bool rows, int line, int step,
                                             int position, int lines) {
  const auto wall = [&](int l, int p) { return rows ? isWall(l, p) : isWall(p, l); };
  // The run of wall cells on line l nearest p, within the drift: its first
  // cell and its middle.
  struct Run {
    float first, middle;
  };
  const auto runAt = [&](int l, float p) -> std::optional<Run> {
    const int at = static_cast<int>(std::lround(p));
    for (int d = 0; d <= kWallDrift; ++d)
      for (const int c : {at - d, at + d}) {
        if (!wall(l, c)) continue;
        int a = c, b = c;
        while (wall(l, a - 1)) --a;
        while (wall(l, b + 1)) ++b;
        return Run{static_cast<float>(a), 0.5f * static_cast<float>(a + b)};
      }
    return std::nullopt;
  };
  const std::optional<Run> side = runAt(line, static_cast<float>(position));
  if (!side) return std::nullopt;
  const float first = side->middle;
  // The middles' least-squares shift per line: a staircase whose steps hold
  // no whole number of cells rounds each middle by up to half a cell, so the
  // shift from the first middle to the last of six lines read a 40° line
  // (0.84 cells a line) as 0.8 or 1 (38.7° or 45°) by where it met the side;
  // over twelve, 39.0-41.3° over eleven placements 2 m apart, over 24
  // 39.85-40.19°.
  float sumL = 0.0f, sumM = 0.0f, sumLL = 0.0f, sumLM = 0.0f, sumF = 0.0f;
  int held = 0;
  for (std::optional<Run> run = side; run && held < lines; ++held) {
    const float l = static_cast<float>(held), m = run->middle - first;
    sumL += l, sumM += m, sumLL += l * l, sumLM += l * m, sumF += run->first - first;
    if (held + 1 < lines) run = runAt(line + (held + 1) * step, run->middle);
  }
  if (held < 3) return std::nullopt;
  const float n = static_cast<float>(held), shift = (n * sumLM - sumL * sumM) / (n * sumLL - sumL * sumL);
  return InwardWallLine{first, shift, first + (sumF - shift * sumL) / n};
}

}  // namespace brel::solver
