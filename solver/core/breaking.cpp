#include "solver/core/breaking.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <complex>
#include <limits>
#include <optional>
#include <vector>

#include "solver/core/direction.h"
#include "solver/core/rows.h"
#include "solver/core/timestep.h"

namespace brel::solver {
namespace {

// The flux parts of the faces of row i from its first cell on. Cell(k) is
// the flux at the centre of the row's cell k + 1: the mean of its two faces.
struct FluxRow {
  FluxRow(SolverState& s, int i)
      : xcLow(&s.QXCOS(i, 1)),
        xcHigh(&s.QXCOS(i + 1, 1)),
        xsLow(&s.QXSIN(i, 1)),
        xsHigh(&s.QXSIN(i + 1, 1)),
        yc(&s.QYCOS(i, 1)),
        ys(&s.QYSIN(i, 1)) {}
  CellFlux Cell(int k) const {
    return {(xcLow[k] + xcHigh[k]) * 0.5f, (xsLow[k] + xsHigh[k]) * 0.5f, (yc[k] + yc[k + 1]) * 0.5f,
            (ys[k] + ys[k + 1]) * 0.5f};
  }
  const float *xcLow, *xcHigh, *xsLow, *xsHigh, *yc, *ys;
};

// Index and coordinate range of the window from a cell to the point one
// wavelength up-wave along one axis.
struct Window {
  int lo, hi;
  float from, to;
};
Window UpWaveWindow(int index, int cells, int count, float at, float upWave) {
  Window w = upWave > at ? Window{index, index + cells, at, upWave} : Window{index - cells, index, upWave, at};
  w.lo = std::clamp(w.lo, 1, count);
  w.hi = std::clamp(w.hi, 1, count);
  return w;
}

// The bed slope along the wave at cell (i, j) of a period, worked out where
// a window first needs it: FINDBREAKPOINTS marks the slopes of the period
// with a NaN, and the threads that meet an unmarked one together store the
// same bits. A slope that is itself not a number is worked out each time.
float AlongSlope(SolverState& s, float& kept, int i, int j) {
  std::atomic_ref<float> slot(kept);
  float value = slot.load(std::memory_order_relaxed);
  if (value == value) return value;
  const float alpha = CellDirection(s, i, j);
  value = std::cos(alpha) * s.SLOPEX(i, j) + std::sin(alpha) * s.SLOPEY(i, j);
  slot.store(value, std::memory_order_relaxed);
  return value;
}

// Mean bed slope along the wave over the water cells between a cell and the
// point one wavelength up-wave. False when no cell of the window qualifies
// (the slope is then unknown and the cell neither breaks nor dissipates).
// The window is read row by row along the contiguous second index.
bool MeanSlopeAlongWave(SolverState& s, int i, int j, float& mean) {
  const float length = s.WAVELEN(i, j), x = s.XCELL(i, j), y = s.YCELL(i, j), alpha = CellDirection(s, i, j);
  const Window wi = UpWaveWindow(i, static_cast<int>(length / s.DX), s.NX, x, x - length * std::cos(alpha));
  const Window wj = UpWaveWindow(j, static_cast<int>(length / s.DY), s.NY, y, y - length * std::sin(alpha));
  float sum = 0.0f;
  int terms = 0;
  for (int ii = wi.lo; ii <= wi.hi; ++ii) {
    const auto* dry = &s.CELLMASK(ii, 0);
    const float *xs = &s.XCELL(ii, 0), *ys = &s.YCELL(ii, 0);
    float* along = &s.SLOPEALONG(ii, 0);
    for (int jj = wj.lo; jj <= wj.hi; ++jj) {
      if (dry[jj] != 0) continue;
      const float xx = xs[jj], yy = ys[jj];
      if (xx < wi.from || xx > wi.to || yy < wj.from || yy > wj.to) continue;
      sum += AlongSlope(s, along[jj], ii, jj);
      ++terms;
    }
  }
  if (terms == 0) return false;
  mean = sum / static_cast<float>(terms);
  return true;
}

// Phase gradient between a cell and a water neighbour along one axis, the
// phase difference unwrapped to within π; 0 without a water neighbour.
float PhaseGradient(bool lowWater, bool highWater, float low, float own, float high, float pi, float spacing) {
  float first = 0.0f, second = 0.0f;
  if (lowWater) {
    first = low;
    second = own;
  } else if (highWater) {
    first = own;
    second = high;
  }
  if (std::fabs(second - first) > pi) {
    if (second > 0.0f) {
      first += pi * 2.0f;
    } else {
      second += pi * 2.0f;
    }
  }
  return (second - first) / spacing;
}

// The Fourier parts (sin, cos) of the part of cell (i, j)'s wave that runs
// along α (cos α, sin α), the way the flux runs (RunningPart), the flux at
// the level's time. Taken as summed, half a step early, the incident ratio
// read over the beaches, surf zones and standing waves of the tests moved
// by -1.7 % to +1.2 % (under 1 % where the lines broke) and no line broke
// elsewhere. None where the cell carries no wave.
std::optional<std::complex<float>> RunningPartAt(const SolverState& s, int i, int j, float ca, float sa) {
  if (i < 1 || i > s.NX || j < 1 || j > s.NY || s.CELLMASK(i, j) != 0 || s.WAVELEN(i, j) == 0.0f) return std::nullopt;
  return RunningPart(s, i, j, ca, sa, 1.0f, 1.0f, FluxTime::Level);
}

// The crest particle speed over the phase speed of the part of cell (i, j)'s
// wave that runs along α (the incident wave, where α is the way its flux
// runs at the crest), from that part alone: its height and the gradient of
// its own phase along α between the cell and its neighbours. In a wave that
// runs one way this is the cell's own ratio; where part of it comes back, as
// before a wall or a reflecting beach, the incident wave's, whatever the
// place in the standing pattern. 0 where it cannot be read.
float IncidentRatio(const SolverState& s, int i, int j, float ca, float sa) {
  const std::optional<std::complex<float>> part = RunningPartAt(s, i, j, ca, sa);
  if (!part) return 0.0f;
  float phase[4] = {};
  bool water[4] = {};
  const int di[4] = {-1, 1, 0, 0}, dj[4] = {0, 0, -1, 1};
  for (int n = 0; n < 4; ++n) {
    const std::optional<std::complex<float>> next = RunningPartAt(s, i + di[n], j + dj[n], ca, sa);
    water[n] = next.has_value();
    if (water[n]) phase[n] = std::atan2(next->imag(), next->real());
  }
  const float own = std::atan2(part->imag(), part->real());
  const float gx = PhaseGradient(water[0], water[1], phase[0], own, phase[1], s.PI, s.DX);
  const float gy = PhaseGradient(water[2], water[3], phase[2], own, phase[3], s.PI, s.DY);
  const float k = s.PI * 2.0f / s.WAVELEN(i, j), h = -s.ZCELL(i, j);
  return std::hypot(part->imag(), part->real()) / std::tanh(k * h) * (std::fabs(ca * gx) + std::fabs(sa * gy));
}

// The arrays of cell row i that the breaking search reads, each from column
// 0 on (so [j] is column j), with the rows on either side.
struct BreakRow {
  BreakRow(SolverState& s, int i)
      : flux(s, i),
        length(&s.WAVELEN(i, 0)),
        amp(&s.AMP(i, 0)),
        z(&s.ZCELL(i, 0)),
        etaSin(&s.ETASIN(i, 0)),
        etaCos(&s.ETACOS(i, 0)),
        crest(&s.CRESTFACTOR(i, 0)),
        phase(&s.PHASE(i, 0)),
        phaseLow(&s.PHASE(i - 1, 0)),
        phaseHigh(&s.PHASE(i + 1, 0)),
        dry(&s.CELLMASK(i, 0)),
        dryLow(&s.CELLMASK(i - 1, 0)),
        dryHigh(&s.CELLMASK(i + 1, 0)) {}
  FluxRow flux;
  const float *length, *amp, *z, *etaSin, *etaCos;
  float* crest;
  const float *phase, *phaseLow, *phaseHigh;
  const Mask *dry, *dryLow, *dryHigh;
};

// The breaking limit γ is never below its value on a level bed at zero depth.
constexpr float kLeastLimit = 0.53f - 0.3f;

// A cell breaks where its own wave's crest particle speed over its phase
// speed exceeds γ and the incident wave's (IncidentRatio), within this
// margin, does too. On waves that run one way the two read alike within the
// grid's reading: over the beaches and oblique surf zones of the tests,
// wherever a line broke, the cell's own ratio lay within 0.72-1.37 times the
// incident's and the incident's was 0.78 of γ or more (the farthest apart in
// the shallowest cells a 5 m grid carries, where the flux lags the level),
// so the margin moves none of their breaking points. At
// a node of a partly standing wave the cell's own ratio is (1 + R)²/(1 - R)
// times the incident's (2·(1 + R) with the floor on the phase speed below),
// and a wave of half its breaking height before a wall of R 0.6 broke there
// in water where it cannot break.
constexpr float kIncidentMargin = 1.3f;

// The limiting steepness of a progressive wave, H/L = 0.142·tanh(kh), and of
// a standing one, whose antinodes reach 0.218·tanh(kh) before they break.
constexpr float kLimitingSteepness = 0.142f, kStandingSteepness = 0.218f;

// How far the wave of cell (i, j) stands, from 0 (progressive) to 1: the
// flux it lacks against a progressive wave of its height, which carries
// Q = C·η (C = L/T). At the antinodes of a standing wave Q = 0; where the
// flux is at least that of a progressive wave (the wave runs, or is carried
// onto a shallow cell from deeper water beside it) the wave does not stand.
// Q is that of the flux vector whose components are the mean amplitudes of
// the cell's two faces along each axis: the mean of the faces' fluxes
// themselves cancels where water flows in from both sides at once, as onto
// a line of shallow cells fed from deeper water on both sides, which took
// its wave for a standing one and held it at 1.32 times a progressive
// wave's limit.
float StandingShare(const SolverState& s, int i, int j) {
  const float c = s.WAVELEN(i, j) / s.TCOMP, a = s.AMP(i, j);
  if (!(c * a > 0.0f)) return 0.0f;
  const float x = (std::hypot(s.QXCOS(i, j), s.QXSIN(i, j)) + std::hypot(s.QXCOS(i + 1, j), s.QXSIN(i + 1, j))) * 0.5f;
  const float y = (std::hypot(s.QYCOS(i, j), s.QYSIN(i, j)) + std::hypot(s.QYCOS(i, j + 1), s.QYSIN(i, j + 1))) * 0.5f;
  const float flux = std::hypot(x, y);
  return std::clamp(1.0f - flux / (c * a), 0.0f, 1.0f);
}

// Does cell (i, j) of `row` break? Crest particle speed over the local phase
// speed against the limit γ, and that of the incident wave alone.
bool Breaks(SolverState& s, const BreakRow& row, int i, int j) {
  const float length = row.length[j];
  const float a = row.amp[j];
  if (length == 0.0f || a == 0.0f) return false;
  const float k = s.PI * 2.0f / length, omega = s.PI * 2.0f / s.TCOMP, h = -row.z[j];
  const CellFlux f = row.flux.Cell(j - 1);
  const float es = row.etaSin[j], ec = row.etaCos[j];
  float& factor = row.crest[j];
  if (factor == 0.0f) factor = k / std::tanh(k * h);
  // A wave steeper than its limiting steepness H/L = γs·tanh(kh) (0.142 for
  // a progressive wave, more as far as it stands) breaks whatever its
  // particles do: so does a wave heaped up over a shoal or a steep beach,
  // where the flux that the particle speed is worked out from lags the
  // surface. With tanh(kh) = k / factor and L = 2π/k the test is
  // H·factor > γs·2π.
  // (How far the wave stands is worked out only for a wave above the least
  // limit, a progressive wave's.)
  const float steepness = 2.0f * a * factor;
  if (steepness > kLimitingSteepness * 2.0f * s.PI && steepness > CellSteepness(s, i, j) * 2.0f * s.PI) return true;
  const float ux = (f.ps * es + f.pc * ec) * factor / a;
  const float uy = (f.qs * es + f.qc * ec) * factor / a;
  const float u = std::sqrt(ux * ux + uy * uy);

  const int nx = s.NX, ny = s.NY;
  const float gx = PhaseGradient(i > 1 && row.dryLow[j] == 0, i < nx && row.dryHigh[j] == 0,
                                 i > 1 ? row.phaseLow[j] : 0.0f, row.phase[j], i < nx ? row.phaseHigh[j] : 0.0f, s.PI,
                                 s.DX);
  const float gy = PhaseGradient(j > 1 && row.dry[j - 1] == 0, j < ny && row.dry[j + 1] == 0,
                                 j > 1 ? row.phase[j - 1] : 0.0f, row.phase[j], j < ny ? row.phase[j + 1] : 0.0f, s.PI,
                                 s.DY);
  // The phase speed is ω over the phase gradient along the wave, taken no
  // lower than half the phase speed of a free wave in the cell's depth (the
  // gradient no steeper than 2k). A wave that runs has the wavenumber the
  // dispersion relation gives, within the grid's few percent; a phase that
  // runs steeper than that is waves running both ways. At the node of a
  // partly standing wave the phase jumps by π: before two detached
  // breakwaters, 12 m deep, the gradient came to 4-12 times k, the ratio to
  // 0.57 where a free wave's speed gives 0.12, and the lines broke at the
  // nodes half a wavelength apart, where a wave of 1 m cannot break, and
  // carried that dissipation into the breakwaters' lee. (Held to k itself,
  // the bound moved the points of running waves met obliquely, whose
  // gradient read along their flux lies a few percent above k.)
  const float steepest = 2.0f * k;
  // The ratio below divides u by ω / min(|cos α·gx| + |sin α·gy|, 2k); as
  // the rounded products never exceed |gx| and |gy| and every rounded
  // operation keeps the order of its operands, the same expression with
  // |gx| + |gy| is at least the ratio. Where that is at or below the least
  // limit the cell cannot break (a ratio that is not a number breaks nowhere
  // either), and the direction's arc tangent and sines are skipped.
  if (u / (omega / std::min(std::fabs(gx) + std::fabs(gy), steepest)) <= kLeastLimit) return false;
  const float alpha = ux != 0.0f ? std::atan2(uy, ux) : 0.0f;
  const float ca = std::cos(alpha), sa = std::sin(alpha);
  if (ca * gx + sa * gy == 0.0f) return false;
  const float ratio = u / (omega / std::min(std::fabs(ca * gx) + std::fabs(sa * gy), steepest));

  // The slope term of γ is never negative, so a ratio at or below the rest of
  // γ cannot break whatever the slope: the costly slope mean is skipped then.
  const float r = std::sqrt(h / s.WAVELEN0);
  if (ratio <= 0.53f - 0.3f * std::exp(-3.0f * r)) return false;
  float slope = 0.0f;
  if (!MeanSlopeAlongWave(s, i, j, slope)) return false;
  const float tanBeta = std::tan(slope);
  if (tanBeta < 0.0f) return false;
  const float limit = BreakingLimit(r, tanBeta);
  return ratio > limit && kIncidentMargin * IncidentRatio(s, i, j, ca, sa) > limit;
}

// A flux amplitude of the face grid, 0 outside it.
float FaceAmplitude(const FloatArray& a, int i, int j) { return i < 1 || j < 1 ? 0.0f : a(i, j); }

// The flux of one face against the threshold of breaking waves: `along` is
// the face's own flux amplitude, `across` the mean amplitude of the crossing
// flux around it, root = √(g h³) with the face's depth h.
struct FaceFlux {
  FaceFlux() = default;
  FaceFlux(float g, float faceDepth, float along, float across)
      : depth(faceDepth),
        root(std::sqrt(g * (depth * depth * depth))),
        qr(0.135f * root),
        q(std::sqrt(along * along + across * across)),
        reaches(q >= qr) {}
  float depth = 0.0f, root = 0.0f, qr = 0.0f, q = 0.0f;  // qr: the threshold
  bool reaches = false;
};

// Dissipation coefficient of one face.
float FaceDissipation(float g, float ramp, float tanBeta, const FaceFlux& face) {
  if (!(tanBeta > 0.0f) || !face.reaches) return 0.0f;
  const float qs = 0.4f * (0.57f + 5.3f * tanBeta) * face.root;
  return ramp * tanBeta * std::sqrt(g / face.depth) * std::sqrt((face.q - face.qr) / (qs - face.qr));
}

// The flux magnitude squared at trial t, as every search forms it.
float TrialSquare(const CellFlux& f, const DirectionTrials& trials, int t) {
  const float u = f.pc * trials.cosine[t] + f.ps * trials.sine[t];
  const float v = f.qc * trials.cosine[t] + f.qs * trials.sine[t];
  return u * u + v * v;
}

// The first of `count` trials (ascending) whose root equals the root of
// `top`, the largest of their squares. As the root never falls where its
// argument rises, the largest magnitude is the root of the largest square,
// and a square whose root rounds to it lies within a few units in the last
// place of it: only those roots are taken.
int FirstAtTop(const int* index, const float* square, int count, float top) {
  if (!(top > 0.0f)) return -1;
  const float root = std::sqrt(top);
  const float near = top * 0.99f;
  for (int k = 0; k < count; ++k)
    if (square[k] >= near && std::sqrt(square[k]) == root) return index[k];
  return -1;
}

// atan2(y, x) in degrees within 0.25°: the octant's arc tangent by
// z·(π/4 + 0.273·(1 - z)), z ≤ 1.
double RoughAtan2Degrees(double y, double x) {
  const double ax = std::fabs(x), ay = std::fabs(y);
  const double z = std::min(ax, ay) / std::max(ax, ay);
  double a = z * (45.0 + 15.64182 * (1.0 - z));
  if (ay > ax) a = 90.0 - a;
  if (x < 0.0) a = 180.0 - a;
  return y < 0.0 ? -a : a;
}

// A wave breaks along its crest, not line by line. Each line holds the most
// seaward point its own search has found (OWNBREAK), and the lines differ by
// a cell where the wave of some of them stood above the limit a period
// longer as an oblique front arrived, or where a neighbour's damping kept
// theirs below it: over a plane beach square to the grid, met at 20°, lines
// a cell seaward or shoreward of the others, in runs of one to four, left
// the rows of the surf zone varying alongshore by up to 0.045-0.085 of the
// incident height at 2.5 m cells and 0.14-0.25 at 5 m. So a line breaks from
// the line through the points held by the breaking lines within a wavelength
// of it on either side whose points lie within half a wavelength of its own
// across the crest: its slope the median of the slopes between every two of
// them, its point the median of what each point lies off the slope, of the two
// middle ones the one nearer its own (BreakingLineAt). Runs narrower than a
// wavelength are overruled, no point moves by more than half a wavelength, and
// a breaking line that moves steadily along the coast, as over a beach at an
// angle to the grid, or steps, as into a breakwater's lee, is kept as it is.
// Taken over every neighbour, the points that the lines behind a detached
// breakwater held at its face pulled the median of the lines in its lee 4-5
// cells seaward.
//
// The point lies between cells (XBREAK), as the line does. Over a straight
// coast at 45° to the grid (12 m, then 1/30) a line's cell lies 0.12 m
// above the one before it on 5 m cells, and the lines' own points stand in
// stairs, runs of a row and jumps of two or three, wherever a height a
// percent off puts them: the median of the points within half a wavelength
// across the crest moved each line by up to three cells, and the heights
// about its point by 0.1-0.25. A wave of 1 m on that coast stood off the
// same coast with its sides 2 L0 out in 66 / 63 / 1 cells by more than 0.1
// at 0 / +20 / -20° on 5 m cells (12 / 240 / 33 on 2.5 m), and that area
// off one with its sides 3 L0 out in 100 / 66 / 1 (11 / 286 / 28); through
// the line, 16 / 17 / 0 (0 / 88 / 0), and 0 / 16 (+20° on 2.5 m: 94) for
// the two wider areas. The mean of the middle half of the offsets, for the
// point, took 10 / 17 / 0 there, but a plane beach square to the grid met
// at -20° on 5 m cells, whose lines hold runs of a cell off, varied along
// its surf-zone rows by 0.037 against 0.007. Half way between the two
// middle offsets puts a line whose window holds as many points a cell off
// as on its own row half a cell off its own: on that beach at -20° on 5 m
// cells, with a shore that lets the wave out, five lines by one side held
// their points a cell shoreward, the lines from them to the side, whose
// windows the side cuts short, took that cell, and one of the five lay
// half way; so placed, none of the five broke a cell seaward again, and the
// rows 50-52 varied by 0.105 / 0.127 / 0.091. Taking of the two middle ones the
// one nearer its own, as the median of the points did, the last of the five
// broke a cell seaward a period later and every line came to the others' row:
// 0.006 / 0.005 / 0.006, at most 0.006-0.010 over the surf zones of the four
// cases. A line that has not broken takes none, and a line whose cell on the
// line is not water keeps its own.
struct BreakingLine {
  int cell;
  float row;  // the point in rows, between cells
};
BreakingLine BreakingLineAt(const SolverState& s, int j, std::vector<int>& lines, std::vector<float>& work) {
  const std::vector<int>& own = s.OWNBREAK;
  const int point = own[j], ny = s.NY;
  const float length = s.WAVELEN(point, j);
  const int reach = static_cast<int>(length / s.DY), across = static_cast<int>(0.5f * length / s.DX);
  lines.clear();
  for (int n = std::max(j - reach, 1); n <= std::min(j + reach, ny); ++n)
    if (own[n] != 0 && std::abs(own[n] - point) <= across) lines.push_back(n);
  const std::size_t count = lines.size();
  if (count < 3) return {point, static_cast<float>(point)};
  work.clear();
  for (std::size_t a = 0; a < count; ++a)
    for (std::size_t b = a + 1; b < count; ++b)
      work.push_back(static_cast<float>(own[lines[b]] - own[lines[a]]) / static_cast<float>(lines[b] - lines[a]));
  const auto middle = work.begin() + static_cast<std::ptrdiff_t>((work.size() - 1) / 2);
  std::nth_element(work.begin(), middle, work.end());
  const float slope = work.size() % 2 == 1 ? *middle : 0.5f * (*middle + *std::min_element(middle + 1, work.end()));
  work.clear();
  for (const int n : lines) work.push_back(static_cast<float>(own[n]) - slope * static_cast<float>(n - j));
  std::sort(work.begin(), work.end());
  const float row =
      count % 2 == 1 ? work[count / 2] : std::clamp(static_cast<float>(point), work[count / 2 - 1], work[count / 2]);
  const int cell = std::clamp(static_cast<int>(std::lround(row)), 1, s.NX);
  if (s.CELLMASK(cell, j) != 0 || s.WAVELEN(cell, j) == 0.0f) return {point, static_cast<float>(point)};
  return {cell, row};
}

void AlongTheCrest(SolverState& s) {
  std::vector<int> lines;
  std::vector<float> work;
  for (int j = 1; j <= s.NY; ++j) {
    const BreakingLine line = s.OWNBREAK[j] != 0 ? BreakingLineAt(s, j, lines, work) : BreakingLine{0, 0.0f};
    s.IBREAK(j) = line.cell;
    s.XBREAK(j) = line.cell == 0 ? 0.0f : s.XCELL(line.cell, j) + (line.row - static_cast<float>(line.cell)) * s.DX;
    s.YBREAK(j) = line.cell == 0 ? 0.0f : s.YCELL(line.cell, j);
  }
}

}  // namespace

float CellSteepness(const SolverState& s, int i, int j) {
  return kLimitingSteepness + (kStandingSteepness - kLimitingSteepness) * StandingShare(s, i, j);
}

float BreakingLimit(float r, float tanBeta) {
  const float d = r - 0.1f;
  return 0.53f - 0.3f * std::exp(-3.0f * r) + 5.0f * std::pow(tanBeta, 1.5f) * std::exp(-45.0f * (d * d));
}

DirectionTrials::DirectionTrials(float pi) {
  for (int t = 0; t < kCount; ++t) {
    angle[t] = static_cast<float>(1 + 3 * t) * (pi / 180.0f);
    cosine[t] = std::cos(angle[t]);
    sine[t] = std::sin(angle[t]);
  }
}

// The squares of every trial are formed at once (in vector registers) with
// their largest.
int LargestTrialOfAll(const CellFlux& f, const DirectionTrials& trials) {
  constexpr int kTrials = DirectionTrials::kCount, kLanes = 4, kPadded = (kTrials + kLanes - 1) / kLanes * kLanes;
  float square[kPadded] = {};
  int index[kTrials];
  for (int t = 0; t < kTrials; ++t) {
    square[t] = TrialSquare(f, trials, t);
    index[t] = t;
  }
  float lane[kLanes] = {};
  for (int t = 0; t < kPadded; t += kLanes)
    for (int k = 0; k < kLanes; ++k) lane[k] = square[t + k] > lane[k] ? square[t + k] : lane[k];
  const float top = std::max(std::max(lane[0], lane[1]), std::max(lane[2], lane[3]));
  return FirstAtTop(index, square, kTrials, top);
}

// Why the three trials nearest the estimate of θ* decide: the estimate lies
// within 0.13° of θ*, the trials outside the three at least 4.5° from the
// estimate, so at least 4.37° from θ*, while the trial nearest θ* lies
// within 1.5° of it (and so among the three). Their exact squares differ by
// at least R·(cos 3° - cos 8.74°) > 0.0097·R. Each float square is within
// 24 units of 2⁻²⁴ of M of its exact value (products and sums of terms
// bounded by 4M), and the trial phases are within 10⁻⁴° of whole degrees.
// With R > 0.02·M the gap exceeds twice the rounding by a factor of more
// than 60, so no other trial's square comes within a unit in the last place
// of the top, and no other root can equal the largest. Underflow adds at
// most 2⁻¹⁴⁷ to a square, nothing against the gap where M > 10⁻³⁶ (the top,
// at least M, is then a normal number too); flux with smaller M, or with M
// above 10³⁰, where squares could overflow, is left to the full search,
// except flux so small that every square rounds to 0.
//
// A guess (the trial a neighbouring cell found) is taken without the
// estimate where its root is strictly above the roots of both its
// neighbours. Sampled at the trials, M + R·cos 2(θ - θ*) rises towards θ*
// and falls after it, and a trial away from the top has a neighbour above it
// by at least R·(1 - cos 6°) > 10⁻⁴·M, some forty times the rounding of two
// squares: so a strict top among its neighbours lies within the three trials
// above (an end one of them only where θ* lies between it and the middle
// one, leaving the third far below), it is the largest of them, and it is
// the only one whose root is the largest root.
int LargestTrial(const CellFlux& f, const DirectionTrials& trials, int guess) {
  constexpr int kTrials = DirectionTrials::kCount;
  const double pc = f.pc, ps = f.ps, qc = f.qc, qs = f.qs;
  const double a = pc * pc + qc * qc, b = pc * ps + qc * qs, c = ps * ps + qs * qs;
  const double mean = 0.5 * (a + c), x = 0.5 * (a - c);
  // |u| ≤ |pc| + |ps| as rounded; below 2⁻⁷⁶ its square rounds to 0, and so
  // does every trial's sum: no trial has flux.
  if (std::fabs(f.pc) + std::fabs(f.ps) < 0x1p-76f && std::fabs(f.qc) + std::fabs(f.qs) < 0x1p-76f) return -1;
  if (!(mean > 1e-36 && mean < 1e30 && x * x + b * b > 0.02 * 0.02 * mean * mean)) return LargestTrialOfAll(f, trials);
  if (guess >= 0 && guess < kTrials) {
    const int below = guess == 0 ? kTrials - 1 : guess - 1, above = guess == kTrials - 1 ? 0 : guess + 1;
    const float root = std::sqrt(TrialSquare(f, trials, guess));
    if (root > std::sqrt(TrialSquare(f, trials, below)) && root > std::sqrt(TrialSquare(f, trials, above))) return guess;
  }
  // θ* in [0°, 180°), and the nearest trial, 1° + 3°·t, with its neighbours
  // in ascending order (the first and the last trial are neighbours).
  double peak = 0.5 * RoughAtan2Degrees(b, x);
  if (peak < 0.0) peak += 180.0;
  const int nearest = static_cast<int>((peak - 1.0) / 3.0 + 0.5) % kTrials;
  int index[3] = {nearest - 1, nearest, nearest + 1};
  if (nearest == 0) index[0] = 0, index[1] = 1, index[2] = kTrials - 1;
  if (nearest == kTrials - 1) index[0] = 0, index[1] = kTrials - 2, index[2] = kTrials - 1;
  float square[3];
  for (int k = 0; k < 3; ++k) square[k] = TrialSquare(f, trials, index[k]);
  return FirstAtTop(index, square, 3, std::max(std::max(square[0], square[1]), square[2]));
}

// Where the level at the phase of largest flux is within this share of the
// cell's amplitude, the flux and the level are near quadrature, as in a
// standing wave, and the level does not tell which way the wave runs.
constexpr float kStandingLevel = 0.25f;

bool WAVEDIRECTION(SolverState& s) {
  const DirectionTrials trials(s.PI);
  const float *angle = trials.angle, *c = trials.cosine, *sn = trials.sine;
  // The phase of largest flux with the flux components there, and the sine
  // and cosine of the phase (the trial's own where it is one).
  struct Kept {
    float angle, u, v, sine, cosine;
  };
  // The flux and (with `directions`) the direction of cell j of row i from
  // the kept phase and flux.
  const bool directions = !(s.IREPEAT >= 1 && s.IREPEAT < s.NREPEAT);
  struct Settle {
    Settle(SolverState& s, int i, bool directions)
        : etaSin(&s.ETASIN(i, 0)),
          etaCos(&s.ETACOS(i, 0)),
          qmaxX(&s.QMAXX(i, 0)),
          qmaxY(&s.QMAXY(i, 0)),
          direction(directions ? &s.WAVEDIR(i, 0) : nullptr),
          pi(s.PI) {}
    void operator()(int j, const Kept& kept) const {
      float u = kept.u, v = kept.v;
      const float level = kept.sine * etaSin[j] + kept.cosine * etaCos[j];
      const bool standing = std::fabs(level) <= kStandingLevel * std::hypot(etaSin[j], etaCos[j]);
      const float before = u * qmaxX[j] + v * qmaxY[j];
      if (standing && before != 0.0f ? before < 0.0f : level < 0.0f) {
        u = -u;
        v = -v;
      }
      qmaxX[j] = u;
      qmaxY[j] = v;
      if (direction != nullptr) direction[j] = FluxDirection(u, v, pi);
    }
    const float *etaSin, *etaCos;
    float *qmaxX, *qmaxY, *direction;
    float pi;
  };

  // Rows in parallel. A cell without flux at every trial takes what was kept
  // last in row order: the last cell before it in its row that had flux, or,
  // without one, whatever earlier rows kept; the latter wait for the serial
  // pass below.
  const int nx = s.NX, ny = s.NY;
  std::vector<std::vector<int>> waiting(static_cast<std::size_t>(nx) + 1);
  std::vector<std::optional<Kept>> lastInRow(static_cast<std::size_t>(nx) + 1);
  ForRows(s, 1, nx, [&](int i) {
    std::optional<Kept> last;
    // The next cell's guess: the trial of the last cell with flux, moved on
    // by the step from the one before it (the phase of largest flux moves
    // along a row with the wave).
    constexpr int kTrials = DirectionTrials::kCount;
    int found = -1, step = 0;
    const float* length = &s.WAVELEN(i, 1);
    const FluxRow flux(s, i);
    const Settle settle(s, i, directions);
    for (int j = 1; j <= ny; ++j) {
      if (length[j - 1] == 0.0f) continue;
      const CellFlux f = flux.Cell(j - 1);
      const int best = LargestTrial(f, trials, found < 0 ? -1 : (found + step + kTrials) % kTrials);
      if (best >= 0) {
        if (found >= 0) step = (best - found + kTrials + kTrials / 2) % kTrials - kTrials / 2;
        found = best;
        last = Kept{angle[best], f.pc * c[best] + f.ps * sn[best], f.qc * c[best] + f.qs * sn[best], sn[best], c[best]};
      }
      if (last)
        settle(j, *last);
      else
        waiting[i].push_back(j);
    }
    lastInRow[i] = last;
  });
  Kept carried{s.KEPTANGLE, s.KEPTFLUXX, s.KEPTFLUXY, std::sin(s.KEPTANGLE), std::cos(s.KEPTANGLE)};
  bool given = true, used = false;
  for (int i = 1; i <= nx; ++i) {
    const Settle settle(s, i, directions);
    used = used || (given && !waiting[i].empty());
    for (const int j : waiting[i]) settle(j, carried);
    if (lastInRow[i]) carried = *lastInRow[i], given = false;
  }
  s.KEPTANGLE = carried.angle;
  s.KEPTFLUXX = carried.u;
  s.KEPTFLUXY = carried.v;
  return used || given;
}

void FINDBREAKPOINTS(SolverState& s) {
  const int nx = s.NX, ny = s.NY;
  // The along-wave slopes of the period are worked out where a window needs
  // them (AlongSlope); the water cells are marked as not worked out yet.
  ForRows(s, 1, nx, [&](int i) {
    const auto* dry = &s.CELLMASK(i, 0);
    float* along = &s.SLOPEALONG(i, 0);
    for (int j = 1; j <= ny; ++j)
      if (dry[j] == 0) along[j] = std::numeric_limits<float>::quiet_NaN();
  });
  // A line keeps the most seaward breaking point its own search has had in
  // the component: the search of a period ends at the point held so far. The
  // damping that a breaking point brings begins a quarter wave before it and
  // lowers the wave there, so a point searched afresh on that field is not
  // found, the next period runs undamped and finds it again: the answer
  // would flip with the parity of the run's length. (The points found while
  // the wave arrives are forgotten once, by the run: BreakPointsForgottenAt.)
  //
  // Each line j searches on its own; the lines go in bands to the threads
  // (four a thread), and a band walks its rows in order, each row along its
  // band, with the lines that have not broken yet.
  std::vector<int>& own = s.OWNBREAK;
  if (own.size() != static_cast<std::size_t>(ny) + 2) own.assign(static_cast<std::size_t>(ny) + 2, 0);
  const int width = std::max(ny / (4 * PassThreads(s)), 1);
  ForRows(s, 0, (ny - 1) / width, [&](int band) {
    const int first = band * width + 1, last = std::min(first + width - 1, ny);
    std::vector<int> open(static_cast<std::size_t>(last - first + 1));
    int count = 0;
    for (int j = first; j <= last; ++j) open[count++] = j;
    for (int i = 1; i <= nx && count > 0; ++i) {
      const BreakRow row(s, i);
      int kept = 0;
      for (int k = 0; k < count; ++k) {
        const int j = open[k], held = own[j];
        if (held != 0 && i >= held) continue;  // nothing seaward of it broke
        if (!Breaks(s, row, i, j)) {
          open[kept++] = j;
          continue;
        }
        own[j] = i;
      }
      count = kept;
    }
  });
  AlongTheCrest(s);
}

int BreakPointsForgottenAt(int fromRest, int repeats) {
  const int period = 2 * fromRest;
  return fromRest >= 1 && period + fromRest <= repeats ? period : 0;
}

void BREAKINGDISSIPATION(SolverState& s) {
  const int nx = s.NX, ny = s.NY;
  // Per breaking line: dissipation starts a quarter wavelength before the
  // breaking point (from) and is ramped up until a quarter after it (to).
  struct Span {
    int j;
    float from, to;
  };
  std::vector<Span> spans;
  for (int j = 1; j <= ny; ++j) {
    if (s.IBREAK(j) == 0) continue;
    const float lb = s.WAVELEN(s.IBREAK(j), j);
    spans.push_back({j, s.XBREAK(j) - 0.25f * lb, s.XBREAK(j) + 0.25f * lb});
  }
  // Each cell writes only its own two faces: none but on the breaking lines.
  // The rows that reach a line's breaking point carry the work: small blocks.
  ForRows(s, 1, nx, [&](int i) {
    float *dampX = &s.DAMPX(i, 1), *dampY = &s.DAMPY(i, 1);  // [j - 1] is face j
    std::fill_n(dampX, ny, 0.0f);
    std::fill_n(dampY, ny, 0.0f);
    const float *x = &s.XCELL(i, 0), *length = &s.WAVELEN(i, 0);
    for (const Span& span : spans) {
      const int j = span.j;
      if (length[j] == 0.0f || x[j] < span.from) continue;
      const bool xFace = s.XFACEMASK(i, j) == 0 && s.XOPENCODE(i, j) == 0;
      const bool yFace = s.YFACEMASK(i, j) == 0 && s.YOPENCODE(i, j) == 0;
      FaceFlux fx, fy;
      if (xFace) {
        const float across = (FaceAmplitude(s.QYAMP, i, j) + FaceAmplitude(s.QYAMP, i, j + 1) +
                              FaceAmplitude(s.QYAMP, i - 1, j + 1) + FaceAmplitude(s.QYAMP, i - 1, j)) *
                             0.25f;
        fx = FaceFlux(s.G, -s.XFACEZ(i, j), s.QXAMP(i, j), across);
      }
      if (yFace) {
        const float across = (FaceAmplitude(s.QXAMP, i, j) + FaceAmplitude(s.QXAMP, i + 1, j) +
                              FaceAmplitude(s.QXAMP, i + 1, j - 1) + FaceAmplitude(s.QXAMP, i, j - 1)) *
                             0.25f;
        fy = FaceFlux(s.G, -s.YFACEZ(i, j), s.QYAMP(i, j), across);
      }
      // A face whose flux is below the threshold of breaking waves takes
      // nothing whatever the slope: the slope mean is needed only when a face
      // reaches it.
      if (!fx.reaches && !fy.reaches) continue;
      const float ramp = x[j] >= span.to ? 2.5f : (span.from - x[j]) * 2.5f / (span.from - span.to);
      float slope = 0.0f;
      if (!MeanSlopeAlongWave(s, i, j, slope)) continue;
      const float tanBeta = std::tan(slope);
      if (xFace) dampX[j - 1] = FaceDissipation(s.G, ramp, tanBeta, fx);
      if (yFace) dampY[j - 1] = FaceDissipation(s.G, ramp, tanBeta, fy);
    }
  }, kFineBlocksPerThread);
}

// Moved by no more than ω a period, the damping leaves a field that grows
// without bound (a time step the grid does not allow) to grow and be found
// out, rather than damping it into something that looks like a sea.
void DAMPABOVELIMIT(SolverState& s) {
  const int nx = s.NX, ny = s.NY;
  const std::size_t size = static_cast<std::size_t>(nx + 2) * static_cast<std::size_t>(ny + 2);
  std::vector<float>& kept = s.OVERLIMITDAMP;
  if (kept.size() != size) kept.assign(size, 0.0f);
  auto at = [&](int i, int j) { return static_cast<std::size_t>(i) * static_cast<std::size_t>(ny + 2) + j; };
  const float omega = s.PI * 2.0f / s.TCOMP;
  ForRows(s, 1, nx, [&](int i) {
    for (int j = 1; j <= ny; ++j) {
      const float length = s.WAVELEN(i, j);
      if (s.CELLMASK(i, j) != 0 || length == 0.0f) continue;
      // tanh x ≥ 0.76·min(x, 1) (tanh 1 > 0.76, tanh concave): most cells lie
      // below the limit by far, undamped, and need no hyperbolic tangent.
      float& damping = kept[at(i, j)];
      const float height = 2.0f * s.AMP(i, j), kh = s.PI * 2.0f * -s.ZCELL(i, j) / length;
      if (damping == 0.0f && height <= kLimitingSteepness * length * 0.76f * std::min(kh, 1.0f)) continue;
      const float limit = CellSteepness(s, i, j) * length * std::tanh(kh);
      damping = std::max(damping + omega * std::clamp(height / limit - 1.0f, -1.0f, 1.0f), 0.0f);
    }
  });
  if (std::all_of(kept.begin(), kept.end(), [](float f) { return f == 0.0f; })) return;
  ForRows(s, 1, nx, [&](int i) {
    for (int j = 1; j <= ny; ++j) {
      if (s.XFACEMASK(i, j) == 0 && s.XOPENCODE(i, j) == 0)
        s.DAMPX(i, j) = std::max(s.DAMPX(i, j), std::max(kept[at(i - 1, j)], kept[at(i, j)]));
      if (s.YFACEMASK(i, j) == 0 && s.YOPENCODE(i, j) == 0)
        s.DAMPY(i, j) = std::max(s.DAMPY(i, j), std::max(kept[at(i, j - 1)], kept[at(i, j)]));
    }
  });
}

}  // namespace brel::solver
