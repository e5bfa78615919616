#include "solver/core/breaking.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "solver/core/rows.h"

namespace brel::solver {
namespace {

// Fourier parts of the flux at the cell centre: the mean of the cell's two faces.
struct CellFlux {
  float pc, ps, qc, qs;
};
CellFlux CellCentredFlux(const SolverState& s, int i, int j) {
  return {(s.QXCOS(i, j) + s.QXCOS(i + 1, j)) * 0.5f, (s.QXSIN(i, j) + s.QXSIN(i + 1, j)) * 0.5f,
          (s.QYCOS(i, j) + s.QYCOS(i, j + 1)) * 0.5f, (s.QYSIN(i, j) + s.QYSIN(i, j + 1)) * 0.5f};
}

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

// Mean bed slope along the wave over the water cells between a cell and the
// point one wavelength up-wave. False when no cell of the window qualifies
// (the slope is then unknown and the cell neither breaks nor dissipates).
bool MeanSlopeAlongWave(const SolverState& s, int i, int j, float& mean) {
  const float length = s.WAVELEN(i, j), x = s.XCELL(i, j), y = s.YCELL(i, j), alpha = s.WAVEDIR(i, j);
  const Window wi = UpWaveWindow(i, static_cast<int>(length / s.DX), s.NX, x, x - length * std::cos(alpha));
  const Window wj = UpWaveWindow(j, static_cast<int>(length / s.DY), s.NY, y, y - length * std::sin(alpha));
  float sum = 0.0f;
  int terms = 0;
  for (int ii = wi.lo; ii <= wi.hi; ++ii) {
    for (int jj = wj.lo; jj <= wj.hi; ++jj) {
      if (s.CELLMASK(ii, jj) != 0) continue;
      const float xx = s.XCELL(ii, jj), yy = s.YCELL(ii, jj);
      if (xx < wi.from || xx > wi.to || yy < wj.from || yy > wj.to) continue;
      sum += s.SLOPEALONG(ii, jj);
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

// Does the cell break? Crest particle speed over the local phase speed
// against the limit γ.
bool Breaks(SolverState& s, int i, int j) {
  const float length = s.WAVELEN(i, j);
  const float a = s.AMP(i, j);
  if (length == 0.0f || a == 0.0f) return false;
  const float k = s.PI * 2.0f / length, omega = s.PI * 2.0f / s.TCOMP, h = -s.ZCELL(i, j);
  const CellFlux f = CellCentredFlux(s, i, j);
  const float es = s.ETASIN(i, j), ec = s.ETACOS(i, j);
  float& factor = s.CRESTFACTOR(i, j);
  if (factor == 0.0f) factor = k / std::tanh(k * h);
  const float ux = (f.ps * es + f.pc * ec) * factor / a;
  const float uy = (f.qs * es + f.qc * ec) * factor / a;
  const float u = std::sqrt(ux * ux + uy * uy);
  const float alpha = ux != 0.0f ? std::atan2(uy, ux) : 0.0f;

  const int nx = s.NX, ny = s.NY;
  const float gx = PhaseGradient(i > 1 && s.CELLMASK(i - 1, j) == 0, i < nx && s.CELLMASK(i + 1, j) == 0,
                                 i > 1 ? s.PHASE(i - 1, j) : 0.0f, s.PHASE(i, j), i < nx ? s.PHASE(i + 1, j) : 0.0f,
                                 s.PI, s.DX);
  const float gy = PhaseGradient(j > 1 && s.CELLMASK(i, j - 1) == 0, j < ny && s.CELLMASK(i, j + 1) == 0,
                                 j > 1 ? s.PHASE(i, j - 1) : 0.0f, s.PHASE(i, j), j < ny ? s.PHASE(i, j + 1) : 0.0f,
                                 s.PI, s.DY);
  const float ca = std::cos(alpha), sa = std::sin(alpha);
  if (ca * gx + sa * gy == 0.0f) return false;
  const float ratio = u / (omega / (std::fabs(ca * gx) + std::fabs(sa * gy)));

  // The slope term of γ is never negative, so a ratio at or below the rest of
  // γ cannot break whatever the slope: the costly slope mean is skipped then.
  const float r = std::sqrt(h / s.WAVELEN0);
  if (ratio <= 0.53f - 0.3f * std::exp(-3.0f * r)) return false;
  float slope = 0.0f;
  if (!MeanSlopeAlongWave(s, i, j, slope)) return false;
  const float tanBeta = std::tan(slope);
  if (tanBeta < 0.0f) return false;
  return ratio > BreakingLimit(r, tanBeta);
}

// A flux amplitude of the face grid, 0 outside it.
float FaceAmplitude(const FloatArray& a, int i, int j) { return i < 1 || j < 1 ? 0.0f : a(i, j); }

// Dissipation coefficient of one face: `along` is the face's own flux
// amplitude, `across` the mean amplitude of the crossing flux around it.
float FaceDissipation(float g, float ramp, float tanBeta, float depth, float along, float across) {
  if (!(tanBeta > 0.0f)) return 0.0f;
  const float root = std::sqrt(g * (depth * depth * depth));
  const float qr = 0.135f * root;
  const float qs = 0.4f * (0.57f + 5.3f * tanBeta) * root;
  const float q = std::sqrt(along * along + across * across);
  if (!(q >= qr)) return 0.0f;
  return ramp * tanBeta * std::sqrt(g / depth) * std::sqrt((q - qr) / (qs - qr));
}

// Trial phases 1°, 4°, ..., 178°.
constexpr int kTrials = 60;

// The trial phase of largest flux magnitude sqrt(u² + v²): the first trial
// strictly above all before it and above 0, or -1. The squares of every
// trial are formed at once (in vector registers) with their largest; as the
// root never falls where its argument rises, the largest magnitude is the
// root of the largest square, and the first trial whose root equals it is
// found without taking the root of every trial.
int LargestTrial(const CellFlux& f, const float* c, const float* sn) {
  constexpr int kLanes = 4, kPadded = (kTrials + kLanes - 1) / kLanes * kLanes;
  float square[kPadded] = {};
  for (int t = 0; t < kTrials; ++t) {
    const float u = f.pc * c[t] + f.ps * sn[t];
    const float v = f.qc * c[t] + f.qs * sn[t];
    square[t] = u * u + v * v;
  }
  float lane[kLanes] = {};
  for (int t = 0; t < kPadded; t += kLanes)
    for (int k = 0; k < kLanes; ++k) lane[k] = square[t + k] > lane[k] ? square[t + k] : lane[k];
  const float top = std::max(std::max(lane[0], lane[1]), std::max(lane[2], lane[3]));
  if (!(top > 0.0f)) return -1;
  const float root = std::sqrt(top);
  // A square whose root rounds to the largest root lies within a few units
  // in the last place of the largest square.
  const float near = top * 0.99f;
  for (int t = 0; t < kTrials; ++t)
    if (square[t] >= near && std::sqrt(square[t]) == root) return t;
  return -1;
}

}  // namespace

float BreakingLimit(float r, float tanBeta) {
  const float d = r - 0.1f;
  return 0.53f - 0.3f * std::exp(-3.0f * r) + 5.0f * std::pow(tanBeta, 1.5f) * std::exp(-45.0f * (d * d));
}

void WAVEDIRECTION(SolverState& s) {
  float angle[kTrials], c[kTrials], sn[kTrials];
  for (int t = 0; t < kTrials; ++t) {
    angle[t] = static_cast<float>(1 + 3 * t) * (s.PI / 180.0f);
    c[t] = std::cos(angle[t]);
    sn[t] = std::sin(angle[t]);
  }
  // The phase of largest flux with the flux components there, and the sine
  // and cosine of the phase (the trial's own where it is one).
  struct Kept {
    float angle, u, v, sine, cosine;
  };
  // The direction of a cell from the kept phase and flux.
  auto settle = [&](int i, int j, const Kept& kept) {
    float u = kept.u, v = kept.v;
    if (kept.sine * s.ETASIN(i, j) + kept.cosine * s.ETACOS(i, j) < 0.0f) {
      u = -u;
      v = -v;
    }
    s.QMAXX(i, j) = u;
    s.QMAXY(i, j) = v;
    float alpha = 0.0f;
    if (u == 0.0f) {
      if (v > 0.0f) alpha = s.PI * 0.5f;
      if (v < 0.0f) alpha = -(s.PI * 0.5f);
    } else {
      alpha = std::atan2(v, u);
    }
    s.WAVEDIR(i, j) = alpha;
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
    for (int j = 1; j <= ny; ++j) {
      if (s.WAVELEN(i, j) == 0.0f) continue;
      const CellFlux f = CellCentredFlux(s, i, j);
      const int best = LargestTrial(f, c, sn);
      if (best >= 0)
        last = Kept{angle[best], f.pc * c[best] + f.ps * sn[best], f.qc * c[best] + f.qs * sn[best], sn[best], c[best]};
      if (last)
        settle(i, j, *last);
      else
        waiting[i].push_back(j);
    }
    lastInRow[i] = last;
  });
  Kept carried{s.KEPTANGLE, s.KEPTFLUXX, s.KEPTFLUXY, std::sin(s.KEPTANGLE), std::cos(s.KEPTANGLE)};
  for (int i = 1; i <= nx; ++i) {
    for (const int j : waiting[i]) settle(i, j, carried);
    if (lastInRow[i]) carried = *lastInRow[i];
  }
  s.KEPTANGLE = carried.angle;
  s.KEPTFLUXX = carried.u;
  s.KEPTFLUXY = carried.v;
}

void FINDBREAKPOINTS(SolverState& s) {
  ForRows(s, 1, s.NX, [&](int i) {
    for (int j = 1; j <= s.NY; ++j) {
      if (s.CELLMASK(i, j) != 0) continue;
      const float alpha = s.WAVEDIR(i, j);
      s.SLOPEALONG(i, j) = std::cos(alpha) * s.SLOPEX(i, j) + std::sin(alpha) * s.SLOPEY(i, j);
    }
  });
  // Each line j on its own (the lines across the first index).
  ForRows(s, 1, s.NY, [&](int j) {
    s.IBREAK(j) = 0;
    s.XBREAK(j) = 0.0f;
    s.YBREAK(j) = 0.0f;
    for (int i = 1; i <= s.NX; ++i) {
      if (!Breaks(s, i, j)) continue;
      s.IBREAK(j) = i;
      s.XBREAK(j) = s.XCELL(i, j);
      s.YBREAK(j) = s.YCELL(i, j);
      break;
    }
  });
}

void BREAKINGDISSIPATION(SolverState& s) {
  const int nx = s.NX, ny = s.NY;
  ForRows(s, 1, nx, [&](int i) {
    for (int j = 1; j <= ny; ++j) {
      s.DAMPX(i, j) = 0.0f;
      s.DAMPY(i, j) = 0.0f;
    }
  });
  // Each line j writes only its own faces.
  ForRows(s, 1, ny, [&](int j) {
    if (s.IBREAK(j) == 0) return;
    const float lb = s.WAVELEN(s.IBREAK(j), j);
    const float x1 = s.XBREAK(j) - 0.25f * lb, x2 = s.XBREAK(j) + 0.25f * lb;
    for (int i = 1; i <= nx; ++i) {
      const float x = s.XCELL(i, j);
      if (s.WAVELEN(i, j) == 0.0f || x < x1) continue;
      const float ramp = x >= x2 ? 2.5f : (x1 - x) * 2.5f / (x1 - x2);
      float slope = 0.0f;
      if (!MeanSlopeAlongWave(s, i, j, slope)) continue;
      const float tanBeta = std::tan(slope);
      if (s.XFACEMASK(i, j) == 0 && s.XOPENCODE(i, j) == 0) {
        const float across = (FaceAmplitude(s.QYAMP, i, j) + FaceAmplitude(s.QYAMP, i, j + 1) +
                              FaceAmplitude(s.QYAMP, i - 1, j + 1) + FaceAmplitude(s.QYAMP, i - 1, j)) *
                             0.25f;
        s.DAMPX(i, j) = FaceDissipation(s.G, ramp, tanBeta, -s.XFACEZ(i, j), s.QXAMP(i, j), across);
      }
      if (s.YFACEMASK(i, j) == 0 && s.YOPENCODE(i, j) == 0) {
        const float across = (FaceAmplitude(s.QXAMP, i, j) + FaceAmplitude(s.QXAMP, i + 1, j) +
                              FaceAmplitude(s.QXAMP, i + 1, j - 1) + FaceAmplitude(s.QXAMP, i, j - 1)) *
                             0.25f;
        s.DAMPY(i, j) = FaceDissipation(s.G, ramp, tanBeta, -s.YFACEZ(i, j), s.QYAMP(i, j), across);
      }
    }
  });
}

}  // namespace brel::solver
