#include "main/view/color_contour_map.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "main/model/geometry.h"
#include "platform/numbers.h"

namespace {

using brel::CanvasPoint;
using brel::Rgb;

constexpr double kPi = 3.141592653589793;
const Rgb kBlack{0, 0, 0};
const Rgb kWhite{255, 255, 255};

// The rising component of the ramp: trunc(fraction × 255) held to 0..255; a
// falling one is 255 less this.
[[gnu::always_inline]] inline std::uint8_t RampLevel(double fraction) {
  const double x = fraction * 255.0;
  // Below 2^52 in size the conversion through an integer truncates exactly and
  // costs no library call.
  double k = std::fabs(x) < 4503599627370496.0 ? static_cast<double>(static_cast<long long>(x)) : std::trunc(x);
  if (std::isnan(k)) k = 0.0;
  return static_cast<std::uint8_t>(std::clamp(k, 0.0, 255.0));
}

std::uint8_t Falling(std::uint8_t level) { return static_cast<std::uint8_t>(255 - level); }

// Doubles in their numeric order as integers (both zeros at 0), so that a
// search can halve the doubles between two values.
std::int64_t OrderKey(double x) {
  const auto bits = std::bit_cast<std::int64_t>(x);
  return bits < 0 ? -(bits & std::numeric_limits<std::int64_t>::max()) : bits;
}

double OfOrderKey(std::int64_t key) {
  return key < 0 ? std::bit_cast<double>(-key | std::numeric_limits<std::int64_t>::min()) : std::bit_cast<double>(key);
}

std::uint64_t KeyDistance(std::int64_t a, std::int64_t b) {
  return a < b ? static_cast<std::uint64_t>(b) - static_cast<std::uint64_t>(a)
               : static_cast<std::uint64_t>(a) - static_cast<std::uint64_t>(b);
}

// The key `step` from `from` toward `to`, stopping at `to`.
std::int64_t Toward(std::int64_t from, std::int64_t to, std::uint64_t step) {
  if (KeyDistance(from, to) <= step) return to;
  const auto f = static_cast<std::uint64_t>(from);
  return static_cast<std::int64_t>(from < to ? f + step : f - step);
}

// One corner of a grid cell: whether its node exists, its position in the area
// frame and its value.
struct Corner {
  bool exists = false;
  CPointF position;
  double value = 0.0;
};

// The four corners k0 (r, c), k1 (r + 1, c), k2 (r, c + 1), k3 (r + 1, c + 1)
// and how many of them exist.
struct Cell {
  Corner k[4];
  int count = 0;
};

// The nodes of the digital map by grid position, looked up once per drawing.
class NodeTable {
 public:
  // `storage` holds the table; its earlier contents are dropped.
  NodeTable(const CBrel_WinDoc& doc, std::vector<Corner>& storage)
      : rows_(std::max(doc.m_DigitalMap.GetRowCount(), 0)), cols_(std::max(doc.m_DigitalMap.GetColumnCount(), 0)),
        corners_(storage) {
    // Every entry is written below: a repaint's storage is not cleared first.
    corners_.resize(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(cols_));
    const CDigitalMap& map = doc.m_DigitalMap;
    const int kind = doc.m_Inf.m_nValueKind;
    const double height = map.GetWaveHeight();
    for (int r = 0; r < rows_; ++r) {
      for (int c = 0; c < cols_; ++c) {
        Corner& corner = corners_[static_cast<std::size_t>(r) * cols_ + c];
        const int index = map.GetNodeIndex(r, c);
        if (index < 0) {
          corner = Corner{};
          continue;
        }
        const CCalValue node = map.GetNode(index);
        corner = {true, node.GetPoint(), node.GetResult(kind, height)};
      }
    }
  }
  int rows() const { return rows_; }
  int cols() const { return cols_; }
  const Corner& At(int r, int c) const {
    static const Corner kMissing;
    if (r < 0 || c < 0 || r >= rows_ || c >= cols_) return kMissing;
    return corners_[static_cast<std::size_t>(r) * cols_ + c];
  }
  bool Exists(int r, int c) const { return At(r, c).exists; }

 private:
  int rows_, cols_;
  std::vector<Corner>& corners_;
};

// Working storage of the screen map, kept between paints so that a repaint
// reuses memory it already has instead of faulting in fresh pages each time.
struct ScreenWorkspace {
  std::vector<Corner> corners;
  std::vector<std::uint16_t> pixels;
  std::vector<Rgb> row;
};

ScreenWorkspace& Workspace() {
  thread_local ScreenWorkspace workspace;
  return workspace;
}

double FrameAngle(const ViewState& view) {
  double a = 0.0;
  view.frame.GetAngle(a);
  return a;
}

// Screen units (flag 0) or paper millimetres of one cell side, taken √2 larger
// when the area and the display are not aligned.
double CellSize(const CBrel_WinDoc& doc, const ViewState& view, double unitsPerMetre) {
  const double p = doc.m_CalArea.GetPitch();
  const bool aligned = std::fabs(-doc.m_Inf.m_dAreaRotation - FrameAngle(view)) < 0.1;
  return std::fabs((aligned ? 1.0 : std::sqrt(2.0)) * p * unitsPerMetre);
}

// The four-colour band of a value (the lowest when bands overlap), -1 outside
// every band.
int FourColourBand(double v, const ContourColours& colours) {
  const auto& t = colours.t;
  for (int k = 0; k < 4; ++k) {
    if (t[2 * k] - 0.0001 < v && v < t[2 * k + 1] + 0.0001) return k;
  }
  return -1;
}

// --- Screen -----------------------------------------------------------------

// Area frame to device pixel with the frame values read once: the area turn
// and then the view frame, each as the world-to-paper transform computes it.
class ScreenMapping {
 public:
  explicit ScreenMapping(const LayerTarget& t) : sx_(t.sx), sy_(t.sy), scale_(t.view.frame.GetScale()) {
    const double r = t.doc.m_Inf.m_dAreaRotation * kPi / 180.0;
    const double cR = std::cos(r), sR = std::sin(r);
    const CPointD area = t.doc.m_CalArea.GetOrigin();
    double originX = 0.0, originY = 0.0;
    t.view.frame.GetOrigin(originX, originY);
    int centerX = 0, centerY = 0;
    t.view.frame.GetCenter(centerX, centerY);
    const double a = FrameAngle(t.view) * kPi / 180.0;
    const double c = std::cos(a), s = std::sin(a), k = scale_;
    // The area turn and the frame turn composed into one affine map.
    ax_ = (cR * c - sR * s) * k;
    bx_ = (sR * c + cR * s) * k;
    ex_ = ((area.x - originX) * c + (area.y - originY) * s) * k + centerX;
    ay_ = (-sR * c - cR * s) * k;
    by_ = (cR * c - sR * s) * k;
    ey_ = ((area.y - originY) * c - (area.x - originX) * s) * k + centerY;
  }
  CPointD Logical(double u, double v) const { return Logical(u, RowTerms(v)); }
  // Logical() in two steps for points that share v: the v terms once, then
  // each u, summed in the same order.
  CPointD RowTerms(double v) const { return {bx_ * v, by_ * v}; }
  CPointD Logical(double u, CPointD row) const {
    return {ax_ * u + row.x + ex_, CDrawCoord::kCanvasSize - (ay_ * u + row.y + ey_)};
  }
  CanvasPoint Device(double u, double v) const {
    CPointD l = Logical(u, v);
    return {brel::TruncateToInt(l.x) - sx_, brel::TruncateToInt(l.y) - sy_};
  }
  int sx() const { return sx_; }
  int sy() const { return sy_; }
  double Scale() const { return std::fabs(scale_); }

 private:
  int sx_, sy_;
  double scale_;
  double ax_ = 1.0, bx_ = 0.0, ex_ = 0.0, ay_ = 0.0, by_ = 1.0, ey_ = 0.0;
};

// The pixels of one paint: each client pixel (and the column and row just
// beyond) takes the colour of the first value that reaches it. A pixel holds
// its colour's palette code, zero while nothing has reached it, so that the
// test and the store touch one small place; the rows go to the canvas in runs.
class PixelField {
 public:
  PixelField(const ScreenMapping& mapping, const ContourPalette& palette, int w, int h, ScreenWorkspace& work)
      : mapping_(mapping), palette_(palette), w_(w), h_(h), left_(mapping.sx()), top_(mapping.sy()),
        right_(w + 1.0), bottom_(h + 1.0), stride_(static_cast<std::size_t>(w) + 1),
        pixels_(work.pixels), row_(work.row) {
    pixels_.assign(stride_ * (static_cast<std::size_t>(h) + 1), 0);
    row_.resize(static_cast<std::size_t>(w));
  }

  // A point goes to the nearest pixel. Sub-steps of a whole pixel (a cell of an
  // integral number of pixels) land within rounding error of pixel edges, where
  // truncation would send neighbours to one pixel and leave gap rows and columns.
  [[gnu::always_inline]] void Plot(float u, float v, double value) {
    if (std::uint16_t* pixel = Unreached(u, mapping_.RowTerms(v))) Reach(*pixel, value);
  }

  // The pixel of the point (u, v), given v's row terms, when nothing has
  // reached it yet; else null. Its value is wanted only then.
  [[gnu::always_inline]] std::uint16_t* Unreached(float u, CPointD row) {
    const CPointD l = mapping_.Logical(u, row);
    const double dx = l.x - left_ + 0.5, dy = l.y - top_ + 0.5;
    if (!(dx >= 0.0 && dy >= 0.0 && dx < right_ && dy < bottom_)) return nullptr;
    const int px = static_cast<int>(dx), py = static_cast<int>(dy);  // non-negative: truncation is the floor
    std::uint16_t* pixel = &pixels_[static_cast<std::size_t>(py) * stride_ + static_cast<std::size_t>(px)];
    return *pixel == 0 ? pixel : nullptr;
  }
  void Reach(std::uint16_t& pixel, double value) const { pixel = palette_.Code(value); }

  void Flush(brel::Canvas& dc) {
    for (int y = 0; y < h_; ++y) {
      const std::uint16_t* line = &pixels_[static_cast<std::size_t>(y) * stride_];
      for (int x = 0; x < w_;) {
        if (line[x] == 0) {
          ++x;
          continue;
        }
        int end = x;
        for (; end < w_ && line[end] != 0; ++end) row_[end] = palette_.OfCode(line[end]);
        dc.PutPixelRow(x, y, &row_[x], end - x);
        x = end;
      }
    }
  }

 private:
  const ScreenMapping& mapping_;
  const ContourPalette& palette_;
  int w_, h_;
  double left_, top_, right_, bottom_;  // the field's edges: the scroll position, its size + 1
  std::size_t stride_;
  std::vector<std::uint16_t>& pixels_;
  std::vector<Rgb>& row_;
};

// Cells of a pixel or less: one node per block of step × step nodes, at the
// block's corner.
void PlotCoarse(PixelField& field, const NodeTable& nodes, int rows, int cols, double p, double s) {
  const double blocks = 1.0 / s;
  const int step = std::max(1, brel::TruncateToInt(blocks));
  for (long long r = 0; r < rows; r += step) {
    for (long long c = 0; c < cols; c += step) {
      bool found = false;
      for (long long rr = r; rr < std::min<long long>(r + step, rows) && !found; ++rr) {
        for (long long cc = c; cc < std::min<long long>(c + step, cols) && !found; ++cc) {
          const Corner& node = nodes.At(static_cast<int>(rr), static_cast<int>(cc));
          if (!node.exists) continue;
          field.Plot(static_cast<float>(c * p), static_cast<float>(r * p), node.value);
          found = true;
        }
      }
    }
  }
}

// Nodes with no cell of their own to be drawn in: the last node, and nodes
// without a right, upper or diagonal neighbour.
void PlotIsolatedNodes(PixelField& field, const NodeTable& nodes, int rows, int cols) {
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      const Corner& node = nodes.At(r, c);
      if (!node.exists) continue;
      const bool lastRow = r == rows - 1, lastCol = c == cols - 1;
      bool isolated;
      if (lastRow && lastCol) {
        isolated = true;
      } else if (lastRow) {
        isolated = !nodes.Exists(r, c + 1);
      } else if (lastCol) {
        isolated = !nodes.Exists(r + 1, c);
      } else {
        isolated = !nodes.Exists(r + 1, c) && !nodes.Exists(r, c + 1) && !nodes.Exists(r + 1, c + 1);
      }
      if (isolated) field.Plot(node.position.x, node.position.y, node.value);
    }
  }
}

// The steps of a cell that can reach the client area. The pixel of
// base + j·J + i·I is affine in (i, j), so the rows and, per row, the columns
// whose points land inside (with a margin for the rounding of single-precision
// positions) are solved for instead of visited: a cell many times the size of
// the window costs what its visible part costs.
class StepWindow {
 public:
  StepWindow(const ScreenMapping& mapping, CPointF base, double ju, double jv, double iu, double iv, int w, int h,
             double pitch)
      : w_(w), h_(h) {
    const CPointD origin = mapping.Logical(base.x, base.y);
    const CPointD alongJ = mapping.Logical(base.x + ju, base.y + jv);
    const CPointD alongI = mapping.Logical(base.x + iu, base.y + iv);
    x0_ = origin.x - mapping.sx();
    y0_ = origin.y - mapping.sy();
    xj_ = alongJ.x - origin.x;
    yj_ = alongJ.y - origin.y;
    xi_ = alongI.x - origin.x;
    yi_ = alongI.y - origin.y;
    const double reach = std::fabs(base.x) + std::fabs(base.y) + 2.0 * std::fabs(pitch);
    margin_ = 2.0 + reach * mapping.Scale() * 1e-6;
  }

  // Narrows [first, last] to the rows that can show with columns in [jFirst, jLast].
  void Rows(long long jFirst, long long jLast, long long& first, long long& last) const {
    Narrow(x0_, xi_, std::min(jFirst * xj_, jLast * xj_), std::max(jFirst * xj_, jLast * xj_), w_, first, last);
    Narrow(y0_, yi_, std::min(jFirst * yj_, jLast * yj_), std::max(jFirst * yj_, jLast * yj_), h_, first, last);
  }
  // Narrows [first, last] to the columns of row i that can show.
  void Columns(long long i, long long& first, long long& last) const {
    Narrow(x0_ + i * xi_, xj_, 0.0, 0.0, w_, first, last);
    Narrow(y0_ + i * yi_, yj_, 0.0, 0.0, h_, first, last);
  }

 private:
  // Steps t with start + t·step + [low, high] reaching [−margin, size + margin].
  void Narrow(double start, double step, double low, double high, int size, long long& first, long long& last) const {
    const double lo = -margin_ - start - high, hi = size + margin_ - start - low;
    if (std::fabs(step) < 1e-300) {
      if (lo > 0.0 || hi < 0.0) last = first - 1;
      return;
    }
    double tlo = lo / step, thi = hi / step;
    if (step < 0.0) std::swap(tlo, thi);
    if (tlo > static_cast<double>(first)) first = tlo > static_cast<double>(last) ? last + 1 : static_cast<long long>(std::ceil(tlo));
    if (thi < static_cast<double>(last)) last = thi < static_cast<double>(first) ? first - 1 : static_cast<long long>(std::floor(thi));
  }

  int w_, h_;
  double x0_ = 0.0, y0_ = 0.0, xj_ = 0.0, yj_ = 0.0, xi_ = 0.0, yi_ = 0.0, margin_ = 2.0;
};

// Cells of up to this many sub-steps a side are walked whole: solving their
// window would cost more than it saves.
constexpr int kWholeCell = 64;

// The interpolated points of one visible cell. Edge values follow the corners:
// L from k0 to k1, R from k2 to k3, the diagonal T between the corners on
// either side of a missing one, each in n steps.
void PlotCellPoints(PixelField& field, const ScreenMapping& mapping, const Cell& cell, int n, float sub,
                    double pitch, int w, int h) {
  const Corner* k = cell.k;
  const bool windowed = n > kWholeCell;
  auto ramp = [n](double a, double b) {
    const double step = (b - a) / n;
    return [a, step](long long i) { return a + step * static_cast<double>(i); };
  };
  const auto L = ramp(k[0].value, k[1].value), R = ramp(k[2].value, k[3].value);
  // Points base + (su·j·sub, sv·i·sub) for the rows [iFirst, iLast] and, in row
  // i, the columns [jFirst(i), jLast(i)]; rowValue(i) gives the values of row i
  // by column.
  auto walk = [&](const CPointF& base, float su, float sv, long long iFirst, long long iLast, auto jFirst,
                  auto jLast, auto rowValue) {
    std::optional<StepWindow> window;
    if (windowed) window.emplace(mapping, base, su * sub, 0.0, 0.0, sv * sub, w, h, pitch);
    if (window) window->Rows(0, iLast, iFirst, iLast);
    for (long long i = iFirst; i <= iLast; ++i) {
      long long j0 = jFirst(i), j1 = jLast(i);
      if (window) window->Columns(i, j0, j1);
      const CPointD row = mapping.RowTerms(base.y + sv * static_cast<float>(i) * sub);
      const auto value = rowValue(i);
      for (long long j = j0; j <= j1; ++j) {
        if (std::uint16_t* pixel = field.Unreached(base.x + su * static_cast<float>(j) * sub, row)) {
          field.Reach(*pixel, value(j));
        }
      }
    }
  };
  auto zero = [](long long) { return 0LL; };
  auto one = [](long long) { return 1LL; };
  auto last = [n](long long) { return static_cast<long long>(n) - 1; };
  auto diagonal = [](long long i) { return i; };
  if (cell.count == 4) {
    walk(k[0].position, 1.0f, 1.0f, 0, n - 1, zero, last, [&](long long i) {
      const double left = L(i), step = (R(i) - left) / n;
      return [left, step](long long j) { return left + step * static_cast<double>(j); };
    });
    return;
  }
  if (cell.count == 3) {
    const auto T = !k[0].exists || !k[3].exists ? ramp(k[1].value, k[2].value) : ramp(k[0].value, k[3].value);
    // Row i runs from the edge value at j = 0 to the diagonal value at j = i.
    auto between = [](double edge, double diagonalValue, long long i) {
      return [edge, diagonalValue, i](long long j) {
        if (j == 0) return edge;
        if (j == i) return diagonalValue;
        return edge + (diagonalValue - edge) / static_cast<double>(i) * static_cast<double>(j);
      };
    };
    if (!k[2].exists) {
      walk(k[0].position, 1.0f, 1.0f, 0, n - 1, zero, diagonal, [&](long long i) { return between(L(i), T(i), i); });
    } else if (!k[3].exists) {
      walk(k[1].position, 1.0f, -1.0f, 1, n, zero, [n](long long i) { return std::min<long long>(i, n - 1); },
           [&](long long i) { return between(L(n - i), T(i), i); });
    } else if (!k[0].exists) {
      walk(k[2].position, -1.0f, 1.0f, 0, n - 1, one, diagonal,
           [&](long long i) { return between(R(i), T(n - i), i); });
    } else {
      walk(k[3].position, -1.0f, -1.0f, 0, n, one, diagonal,
           [&](long long i) { return between(R(n - i), T(n - i), i); });
    }
    return;
  }
  // Two corners: a line of n points from the first toward the second, walked as
  // the columns of a single row.
  auto line = [&](const CPointF& base, float su, float sv, auto value) {
    long long j0 = 0, j1 = n - 1;
    if (windowed) StepWindow(mapping, base, su * sub, sv * sub, 0.0, 0.0, w, h, pitch).Columns(0, j0, j1);
    for (long long j = j0; j <= j1; ++j) {
      const float d = static_cast<float>(j) * sub;
      field.Plot(base.x + su * d, base.y + sv * d, value(j));
    }
  };
  if (k[0].exists && k[1].exists) {
    line(k[0].position, 0.0f, 1.0f, L);
  } else if (k[0].exists && k[2].exists) {
    line(k[0].position, 1.0f, 0.0f, ramp(k[0].value, k[2].value));
  } else if (k[0].exists && k[3].exists) {
    line(k[0].position, 1.0f, 1.0f, ramp(k[0].value, k[3].value));
  } else {
    line(k[1].position, 1.0f, -1.0f, ramp(k[1].value, k[2].value));
  }
}

// A cell of four corners walked whole, row by row from k0: row i runs from
// L(i) (k0 toward k1) to R(i) (k2 toward k3), each in n steps, at the offsets
// j·sub. A row's values are worked out once a point of it reaches a pixel first.
void PlotWholeCell(PixelField& field, const ScreenMapping& mapping, const Corner& k0, const Corner& k1,
                   const Corner& k2, const Corner& k3, int n, const float* offsets) {
  const double stepL = (k1.value - k0.value) / n, stepR = (k3.value - k2.value) / n;
  for (int i = 0; i < n; ++i) {
    const CPointD row = mapping.RowTerms(k0.position.y + offsets[i]);
    double left = 0.0, step = 0.0;
    bool known = false;
    for (int j = 0; j < n; ++j) {
      std::uint16_t* pixel = field.Unreached(k0.position.x + offsets[j], row);
      if (pixel == nullptr) continue;
      if (!known) {
        left = k0.value + stepL * i;
        step = (k2.value + stepR * i - left) / n;
        known = true;
      }
      field.Reach(*pixel, left + step * j);
    }
  }
}

// Cells of more than a pixel, subdivided n times each way.
void PlotCells(PixelField& field, const ScreenMapping& mapping, const CBrel_WinDoc& doc, const NodeTable& nodes,
               int rows, int cols, double p, int n, int w, int h) {
  const float sub = static_cast<float>(p / n);
  float offsets[kWholeCell];
  for (int j = 0; j < std::min(n, kWholeCell); ++j) offsets[j] = static_cast<float>(j) * sub;
  // Where the device corners of the grid lines along the cells' lower and
  // upper edges lie against the client area: left of it (bit 0), above (1),
  // right of it (2), below (3). A cell whose four corners share a bit is off
  // the screen.
  auto side = [&](double u, double v) {
    const CanvasPoint a = mapping.Device(u, v);
    return static_cast<std::uint8_t>((a.x < 0 ? 1 : 0) | (a.y < 0 ? 2 : 0) | (a.x > w ? 4 : 0) | (a.y > h ? 8 : 0));
  };
  std::vector<std::uint8_t> lower(static_cast<std::size_t>(cols) + 1), upper(lower.size());
  for (int c = 0; c <= cols; ++c) lower[c] = side(c * p, 0.0);
  for (int r = 0; r < rows; ++r) {
    const bool lastRow = r == rows - 1;
    for (int c = 0; c <= cols; ++c) upper[c] = side(c * p, (r + 1) * p);
    for (int c = 0; c < cols; ++c) {
      const bool lastCol = c == cols - 1;
      if (lastRow && lastCol) break;
      // Cells off the screen are dropped before their nodes are looked at.
      if ((lower[c] & upper[c] & upper[c + 1] & lower[c + 1]) != 0) continue;
      const int landRow = lastRow ? r - 1 : r, landCol = lastCol ? c - 1 : c;
      if (doc.m_DigitalMap.GetCellCode(landRow, landCol) < 0) continue;
      if (n <= kWholeCell && !lastRow && !lastCol) {
        const Corner &k0 = nodes.At(r, c), &k1 = nodes.At(r + 1, c), &k2 = nodes.At(r, c + 1),
                     &k3 = nodes.At(r + 1, c + 1);
        if (k0.exists && k1.exists && k2.exists && k3.exists) {
          PlotWholeCell(field, mapping, k0, k1, k2, k3, n, offsets);
          continue;
        }
      }
      Cell cell;
      const int rowsOf[4] = {r, r + 1, r, r + 1}, colsOf[4] = {c, c, c + 1, c + 1};
      bool ended = false;
      for (int j = 0; j < 4 && !ended; ++j) {
        const bool beyond = (lastRow && (j == 1 || j == 3)) || (lastCol && (j == 2 || j == 3));
        if (beyond) continue;
        cell.k[j] = nodes.At(rowsOf[j], colsOf[j]);
        // On the last row or column a missing node leaves no cell to draw.
        if (!cell.k[j].exists && (lastRow || lastCol)) ended = true;
        if (cell.k[j].exists) ++cell.count;
      }
      if (ended || (!cell.k[0].exists && !cell.k[1].exists) || cell.count < 2) continue;
      if (cell.count == 2 && cell.k[1].exists && cell.k[3].exists) continue;
      PlotCellPoints(field, mapping, cell, n, sub, p, w, h);
    }
    std::swap(lower, upper);
  }
}

// --- Paper ------------------------------------------------------------------

// Area frame to paper millimetres and paper to printer device units.
class PaperMapping {
 public:
  PaperMapping(const CBrel_WinDoc& doc, const ViewState& view)
      : area_(doc), inf_(doc.m_Inf), view_(view) {
    const double a = FrameAngle(view) * kPi / 180.0;
    c_ = std::cos(a);
    s_ = std::sin(a);
  }
  CPointD PaperOfWorld(CPointD w) const {
    CPointD p;
    WorldToPaper(w.x, w.y, inf_.m_dCenterX, inf_.m_dCenterY, c_, s_, 1000.0 / inf_.m_nScale,
                 inf_.m_nDrawWidth / 2.0, inf_.m_nDrawHeight / 2.0, p.x, p.y);
    return p;
  }
  CPointD Paper(double u, double v) const { return PaperOfWorld(area_.ToWorld(u, v)); }
  double DeviceX(double x) const { return (x + view_.plotOffsetX) * view_.unitsPerMmX; }
  double DeviceY(double y) const {
    return view_.pageRect.bottom - (y + view_.plotOffsetY) * view_.unitsPerMmY;
  }
  CanvasPoint Device(CPointD paper) const {
    return {brel::TruncateToInt(DeviceX(paper.x)), brel::TruncateToInt(DeviceY(paper.y))};
  }

 private:
  AreaFrame area_;
  const CBrel_Inf& inf_;
  const ViewState& view_;
  double c_ = 1.0, s_ = 0.0;
};

Rgb LandFillColour(int index) {
  switch (index) {
    case 0: return {255, 0, 0};
    case 1: return {255, 255, 0};
    case 2: return {0, 255, 0};
    case 3: return {0, 255, 255};
    case 4: return {0, 0, 255};
    case 5: return {255, 0, 255};
    default: return kBlack;
  }
}

// An area-frame rectangle filled on paper as a closed five-point polygon.
void FillAreaRectangle(brel::Canvas& dc, const PaperMapping& paper, double u0, double v0, double u1, double v1) {
  const CanvasPoint points[5] = {paper.Device(paper.Paper(u0, v0)), paper.Device(paper.Paper(u0, v1)),
                                 paper.Device(paper.Paper(u1, v1)), paper.Device(paper.Paper(u1, v0)),
                                 paper.Device(paper.Paper(u0, v0))};
  dc.Polygon(points, 5);
}

enum class Missing { kNone = -1, k0 = 0, k1 = 1, k2 = 2, k3 = 3 };

// Paints the sub-cells of paper cells. Squares of one colour side by side on a
// row go to the device as one rectangle, so a page carries a few fills per row
// of sub-cells instead of one per sub-cell.
class SubCellPainter {
 public:
  SubCellPainter(brel::Canvas& dc, const PaperMapping& paper, const ContourColours& colours, const ViewState& view,
                 double size, int w, int h)
      : dc_(dc), paper_(paper), colours_(colours), view_(view), s_(size), w_(w), h_(h) {}

  // A sub-cell of value v centred at the area-frame point; a triangle on the
  // side away from the missing corner when `missing` is given.
  void Paint(double u, double v, double value, Missing missing) {
    const CPointD c = paper_.Paper(u, v);
    if (!(c.x + s_ / 2 >= 0 && c.x - s_ / 2 <= w_ && c.y + s_ / 2 >= 0 && c.y - s_ / 2 <= h_)) return;
    const int left = brel::TruncateToInt(paper_.DeviceX(c.x - s_ / 2));
    const int top = brel::TruncateToInt(paper_.DeviceY(c.y + s_ / 2));
    const int right = brel::TruncateToInt(paper_.DeviceX(c.x + s_ / 2));
    const int bottom = brel::TruncateToInt(paper_.DeviceY(c.y - s_ / 2));
    const ViewRect& page = view_.pageRect;
    if (right < page.left || left > page.right || bottom < page.top || top > page.bottom) return;
    const Rgb colour = ContourColorForValue(value, colours_, 1);
    if (missing == Missing::kNone) {
      Square(left, top, brel::TruncateToInt(s_ * view_.unitsPerMmX) + 1,
             brel::TruncateToInt(s_ * view_.unitsPerMmY) + 1, colour);
      return;
    }
    Flush();
    CanvasPoint a, b, d;
    switch (missing) {
      case Missing::k2: a = {left, bottom}, b = {left, top}, d = {right, top}; break;
      case Missing::k3: a = {left, top}, b = {left, bottom}, d = {right, bottom}; break;
      case Missing::k0: a = {right, bottom}, b = {right, top}, d = {left, top}; break;
      default: a = {right, top}, b = {right, bottom}, d = {left, bottom}; break;
    }
    const CanvasPoint triangle[4] = {a, b, d, a};
    const CanvasStateScope scope(dc_);
    dc_.SetPen(brel::PenStyle::kSolid, 1, colour);
    dc_.SetBrush(true, colour);
    dc_.Polygon(triangle, 4);
  }

  // Paints the squares still held back.
  void Flush() {
    if (run_.open) dc_.FillSolidRect(run_.left, run_.top, run_.right - run_.left, run_.height, run_.colour);
    run_.open = false;
  }

 private:
  void Square(int left, int top, int width, int height, Rgb colour) {
    if (run_.open && run_.top == top && run_.height == height && run_.colour == colour && left <= run_.right &&
        left + width >= run_.left) {
      run_.left = std::min(run_.left, left);
      run_.right = std::max(run_.right, left + width);
      return;
    }
    Flush();
    run_ = {left, top, left + width, height, colour, true};
  }

  struct Run {
    int left = 0, top = 0, right = 0, height = 0;
    Rgb colour;
    bool open = false;
  };

  brel::Canvas& dc_;
  const PaperMapping& paper_;
  const ContourColours& colours_;
  const ViewState& view_;
  double s_;
  int w_, h_;
  Run run_;
};

// The value grid of one paper cell: rows i from k0 toward k1, columns j from k0
// toward k2, 0..n each.
class ValueGrid {
 public:
  explicit ValueGrid(int n) : n_(n), g_((static_cast<std::size_t>(n) + 2) * (static_cast<std::size_t>(n) + 2), 0.0) {}
  double& operator()(int i, int j) { return g_[static_cast<std::size_t>(i) * (n_ + 2) + j]; }

 private:
  int n_;
  std::vector<double> g_;
};

void PrintCell(SubCellPainter& painter, ValueGrid& g, const Cell& cell, int n, double sub) {
  const Corner* k = cell.k;
  auto mean4 = [&](int i, int j) { return (g(i, j) + g(i + 1, j) + g(i, j + 1) + g(i + 1, j + 1)) / 4.0; };
  if (k[0].exists && k[1].exists) {
    for (int i = 0; i <= n; ++i) g(i, 0) = k[0].value + (k[1].value - k[0].value) / n * i;
  }
  if (k[2].exists && k[3].exists) {
    for (int i = 0; i <= n; ++i) g(i, n) = k[2].value + (k[3].value - k[2].value) / n * i;
  }
  if (cell.count == 4) {
    for (int i = 0; i <= n; ++i) {
      for (int j = 1; j < n; ++j) g(i, j) = g(i, 0) + (g(i, n) - g(i, 0)) / n * j;
    }
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) {
        painter.Paint(k[0].position.x + (j + 0.5) * sub, k[0].position.y + (i + 0.5) * sub, mean4(i, j),
                      Missing::kNone);
      }
    }
    return;
  }
  // Three corners: the grid is turned so the triangle lies on j <= i, with the
  // sub-cell centres walking from the corner opposite the missing one.
  Missing missing = !k[2].exists ? Missing::k2 : !k[3].exists ? Missing::k3 : !k[0].exists ? Missing::k0 : Missing::k1;
  CPointF origin;
  double du = 1.0, dv = 1.0, from = 0.0, to = 0.0;
  switch (missing) {
    case Missing::k2:
      origin = k[0].position, from = k[0].value, to = k[3].value;
      break;
    case Missing::k3:
      origin = k[1].position, dv = -1.0, from = k[1].value, to = k[2].value;
      for (int i = 0; i < (n + 1) / 2; ++i) std::swap(g(i, 0), g(n - i, 0));
      break;
    case Missing::k0:
      origin = k[2].position, du = -1.0, from = k[2].value, to = k[1].value;
      for (int i = 0; i <= n; ++i) g(i, 0) = g(i, n);
      break;
    default:
      origin = k[3].position, du = -1.0, dv = -1.0, from = k[3].value, to = k[0].value;
      for (int i = 0; i <= n; ++i) g(n - i, 0) = g(i, n);
      break;
  }
  for (int i = 0; i <= n; ++i) g(i, i) = from + (to - from) / n * i;
  for (int i = 2; i <= n; ++i) {
    for (int j = 1; j < i; ++j) g(i, j) = g(i, 0) + (g(i, i) - g(i, 0)) / i * j;
  }
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j <= i; ++j) {
      const double u = origin.x + du * (j + 0.5) * sub, v = origin.y + dv * (i + 0.5) * sub;
      if (j == i) {
        painter.Paint(u, v, (g(i, i) + g(i + 1, i) + g(i + 1, i + 1)) / 3.0, missing);
      } else {
        painter.Paint(u, v, mean4(i, j), Missing::kNone);
      }
    }
  }
}

void PrintCells(SubCellPainter& painter, const PaperMapping& paper, const CBrel_WinDoc& doc, const NodeTable& nodes,
                int n, double sub) {
  const int rows = doc.m_DigitalMap.GetRowCount(), cols = doc.m_DigitalMap.GetColumnCount();
  const double p = doc.m_CalArea.GetPitch();
  const int w = doc.m_Inf.m_nDrawWidth, h = doc.m_Inf.m_nDrawHeight;
  ValueGrid g(n);
  for (int r = 0; r + 1 < rows; ++r) {
    for (int c = 0; c + 1 < cols; ++c) {
      if (doc.m_DigitalMap.GetCellCode(r, c) < 0) continue;
      Cell cell;
      cell.k[0] = nodes.At(r, c);
      cell.k[1] = nodes.At(r + 1, c);
      cell.k[2] = nodes.At(r, c + 1);
      cell.k[3] = nodes.At(r + 1, c + 1);
      for (const Corner& k : cell.k) cell.count += k.exists ? 1 : 0;
      if (cell.count < 3) continue;
      CPointD q[4] = {paper.Paper(c * p, r * p), paper.Paper(c * p, (r + 1) * p),
                      paper.Paper((c + 1) * p, (r + 1) * p), paper.Paper((c + 1) * p, r * p)};
      for (CPointD& a : q) a = {std::trunc(a.x), std::trunc(a.y)};
      auto all = [&](auto test) { return std::all_of(std::begin(q), std::end(q), test); };
      if (all([](CPointD a) { return a.x < 0; }) || all([](CPointD a) { return a.y < 0; }) ||
          all([&](CPointD a) { return a.x > w; }) || all([&](CPointD a) { return a.y > h; })) {
        continue;
      }
      PrintCell(painter, g, cell, n, sub);
    }
  }
}

// The 41 strips of the all-colours legend ramp.
Rgb LegendStripColour(int k) {
  static constexpr int c[11] = {0, 25, 51, 76, 102, 127, 153, 178, 204, 230, 255};
  if (k >= 40) return {255, 0, 0};
  const int q = k / 10, m = k % 10;
  const auto v = static_cast<std::uint8_t>(c[m]), w = static_cast<std::uint8_t>(c[10 - m]);
  switch (q) {
    case 0: return {0, v, 255};
    case 1: return {0, 255, w};
    case 2: return {v, 255, 0};
    default: return {255, w, 0};
  }
}

void PrintLegend(brel::Canvas& dc, const CBrel_WinDoc& doc, const ViewState& view, const PaperMapping& paper,
                 const ContourColours& colours, const PlotTextFunction& drawText) {
  const double size = 3.0 * view.unitsPerMmX;
  const double y1 = paper.DeviceY(-4.0), y2 = paper.DeviceY(-7.0);
  const double w = doc.m_Inf.m_nDrawWidth;
  const ViewRect& page = view.pageRect;
  const bool rowShows = page.top < y2 && y1 < page.bottom;
  const int boxHeight = brel::TruncateToInt(3.0 * view.unitsPerMmY);
  auto text = [&](double x, const std::string& s) {
    if (drawText) drawText(x, y1, size, size, brel::ToCp932Lossy(s), 0.0);
  };
  const CanvasStateScope scope(dc);
  dc.SetBackground(dc.State().backgroundMode, kWhite);
  if (colours.colourCount == 0) {
    const double low = colours.t[0], high = colours.t[8];
    text(paper.DeviceX(w - 58.5), brel::Format("%3.2f", low));
    text(paper.DeviceX(w - 37.75), brel::Format("%3.2f", (low + high) * 0.5));
    text(paper.DeviceX(w - 17.0), brel::Format("%3.2f", high));
    for (int k = 0; k <= 40 && rowShows; ++k) {
      const double left = paper.DeviceX(w - 55.5 + k), right = paper.DeviceX(w - 54.5 + k);
      if (!(page.left <= right && left <= page.right)) continue;
      dc.FillSolidRect(brel::TruncateToInt(left), brel::TruncateToInt(y1),
                       brel::TruncateToInt(1.0 * view.unitsPerMmX) + 3, boxHeight, LegendStripColour(k));
    }
  } else {
    int shown = 0;
    for (int i = 3; i >= 0; --i) {
      const double lo = colours.t[2 * i], hi = colours.t[2 * i + 1];
      if (!(std::fabs(hi - lo) >= 0.01)) continue;
      const double x = paper.DeviceX(w - 34.75 - shown * 25.75);
      text(x, brel::Format("%3.2f ", lo) + "～" + brel::Format(" %3.2f", hi));
      if (rowShows && page.left < x && x < page.right) {
        dc.FillSolidRect(brel::TruncateToInt(x), brel::TruncateToInt(y1),
                         brel::TruncateToInt(20.75 * view.unitsPerMmX), boxHeight,
                         ColorChoiceToRgb(colours.numbers[static_cast<std::size_t>(i)], 1));
      }
      ++shown;
    }
  }
}

}  // namespace

Rgb ColorChoiceToRgb(int number, int flag) {
  switch (number) {
    case 1: return {255, 0, 0};
    case 2: return {255, 255, 0};
    case 3: return {0, 255, 0};
    case 4: return {0, 255, 255};
    case 5: return {0, 0, 255};
    case 6: return {255, 0, 255};
    case 7: return {192, 0, 128};
    case 8: return {192, 128, 64};
    case 9: return {255, 128, 0};
    case 10: return {128, 192, 128};
    case 11: return {0, 128, 255};
    case 12: return {128, 64, 255};
    case 13: return flag == 0 ? kWhite : kBlack;
    case 14: return {192, 192, 192};
    default: return {128, 128, 128};
  }
}

ContourColours ContourColoursOf(const CBrel_WinDoc& doc) {
  ContourColours out;
  const int kind = doc.m_Inf.m_nValueKind == 1 ? 1 : 0;
  const CContPara& para = doc.m_ResultContPara[kind];
  out.colourCount = doc.m_Inf.m_nColorCount;
  for (int i = 0; i < 4; ++i) out.numbers[static_cast<std::size_t>(i)] = doc.m_Inf.m_nContourColor[i];
  if (out.colourCount == 0) {
    double low = para.GetColorMin(), high = para.GetColorMax();
    if (low < 0.01 && high < 0.01) {
      low = doc.m_DigitalMap.GetMinResult(doc.m_Inf.m_nValueKind);
      high = doc.m_DigitalMap.GetMaxResult(doc.m_Inf.m_nValueKind);
    }
    if (low > high) std::swap(low, high);
    for (int i = 0; i <= 4; ++i) out.t[static_cast<std::size_t>(2 * i)] = low + (high - low) / 4.0 * i;
  } else {
    for (int i = 0; i < 4; ++i) {
      double lo = para.GetBandMin(i), hi = para.GetBandMax(i);
      if (lo > hi) std::swap(lo, hi);
      out.t[static_cast<std::size_t>(2 * i)] = lo;
      out.t[static_cast<std::size_t>(2 * i + 1)] = hi;
    }
  }
  return out;
}

Rgb ContourColorForValue(double v, const ContourColours& colours, int flag) {
  const Rgb outside = flag == 0 ? kBlack : kWhite;
  const auto& t = colours.t;
  if (colours.colourCount == 0) {
    if (!(v >= t[0] && v <= t[8])) return outside;
    if (t[6] - 0.0001 < v) return {255, Falling(RampLevel((v - t[6]) / (t[8] - t[6]))), 0};
    if (t[4] - 0.0001 < v) return {RampLevel((v - t[4]) / (t[6] - t[4])), 255, 0};
    if (t[2] - 0.0001 < v) return {0, 255, Falling(RampLevel((v - t[2]) / (t[4] - t[2])))};
    return {0, RampLevel((v - t[0]) / (t[2] - t[0])), 255};
  }
  const int k = FourColourBand(v, colours);
  return k < 0 ? outside : ColorChoiceToRgb(colours.numbers[static_cast<std::size_t>(k)], flag);
}

ContourPalette::Band::Band(double low, double high) : low_(low), span_(high - low), scale_(255.0 / span_) {
  limited_ = std::isfinite(low_) && std::isfinite(span_) && span_ > 0.0 && std::isfinite(scale_);
  if (!limited_) return;
  limits_.front() = -std::numeric_limits<double>::infinity();
  limits_.back() = std::numeric_limits<double>::quiet_NaN();
  // The level never falls as the value rises (each rounded step keeps the
  // order), so the least value of each level is found by halving between a
  // value below it and one at or above it, gathered around the level's
  // nominal start.
  auto level = [this](std::int64_t key) { return ComputedLevel(OfOrderKey(key)); };
  const std::int64_t lowest = OrderKey(std::numeric_limits<double>::lowest());
  const std::int64_t highest = OrderKey(std::numeric_limits<double>::max());
  for (int k = 1; k <= 255; ++k) {
    const std::int64_t guess = OrderKey(low_ + span_ * (k / 255.0));
    std::int64_t below = guess, reaching = guess;
    const auto k32 = static_cast<std::uint32_t>(k);
    for (std::uint64_t step = 1; below != lowest && level(below) >= k32; step *= 2) {
      reaching = below;
      below = Toward(below, lowest, step);
    }
    for (std::uint64_t step = 1; reaching != highest && level(reaching) < k32; step *= 2) {
      below = reaching;
      reaching = Toward(reaching, highest, step);
    }
    if (level(reaching) < k32) {
      limits_[static_cast<std::size_t>(k)] = std::numeric_limits<double>::infinity();
      continue;
    }
    if (level(below) >= k32) {
      limits_[static_cast<std::size_t>(k)] = -std::numeric_limits<double>::infinity();
      continue;
    }
    while (Toward(below, reaching, 1) != reaching) {
      const std::int64_t middle = Toward(below, reaching, KeyDistance(below, reaching) / 2);
      (level(middle) >= k32 ? reaching : below) = middle;
    }
    limits_[static_cast<std::size_t>(k)] = OfOrderKey(reaching);
  }
}

std::uint32_t ContourPalette::Band::ComputedLevel(double v) const { return RampLevel((v - low_) / span_); }

ContourPalette::ContourPalette(const ContourColours& colours) : colours_(colours) {
  rgb_[kOutside] = kBlack;
  if (colours_.colourCount != 0) {
    for (std::size_t k = 0; k < 4; ++k) rgb_[kOutside + 1 + k] = ColorChoiceToRgb(colours_.numbers[k], 0);
    return;
  }
  const auto& t = colours_.t;
  for (std::size_t k = 0; k < 4; ++k) {
    cuts_[k] = t[2 * k] - 0.0001;
    bands_[k] = Band(t[2 * k], t[2 * k + 2]);
  }
  // Blue rising to cyan, cyan falling to green, green rising to yellow,
  // yellow falling to red.
  for (int level = 0; level < 256; ++level) {
    const auto up = static_cast<std::uint8_t>(level), down = Falling(up);
    rgb_[static_cast<std::size_t>(1 + level)] = {0, up, 255};
    rgb_[static_cast<std::size_t>(1 + 256 + level)] = {0, 255, down};
    rgb_[static_cast<std::size_t>(1 + 512 + level)] = {up, 255, 0};
    rgb_[static_cast<std::size_t>(1 + 768 + level)] = {255, down, 0};
  }
}

std::uint16_t ContourPalette::BandCode(double v) const {
  const int k = FourColourBand(v, colours_);
  return static_cast<std::uint16_t>(kOutside + 1 + k);
}

void DrawColorContourMap(const LayerTarget& t) {
  const CBrel_WinDoc& doc = t.doc;
  const CDigitalMap& map = doc.m_DigitalMap;
  if (doc.m_Inf.m_nCalcState != 3 || map.GetNodeCount() < 1) return;
  ScreenWorkspace& work = Workspace();
  const NodeTable nodes(doc, work.corners);
  const ScreenMapping mapping(t);
  const double p = doc.m_CalArea.GetPitch();
  const int nx = doc.m_CalArea.GetCountX(), ny = doc.m_CalArea.GetCountY();
  const int w = std::max(t.view.clientWidth, 0), h = std::max(t.view.clientHeight, 0);

  if (t.view.landToggle != 0) {
    const CanvasStateScope scope(t.dc);
    t.dc.SetPen(brel::PenStyle::kSolid, 1, {210, 180, 140});
    t.dc.SetBrush(true, {210, 180, 140});
    const CanvasPoint corners[5] = {mapping.Device(0.0, 0.0), mapping.Device(0.0, (ny - 1) * p),
                                    mapping.Device((nx - 1) * p, (ny - 1) * p), mapping.Device((nx - 1) * p, 0.0),
                                    mapping.Device(0.0, 0.0)};
    t.dc.Polygon(corners, 5);
  }

  const double s = CellSize(doc, t.view, t.view.frame.GetScale());
  if (!(p > 0.0) || !(s > 0.0) || !std::isfinite(s)) return;
  const int n = s <= 1.0 ? 1 : brel::TruncateToInt(std::ceil(s));
  const int rows = nodes.rows(), cols = nodes.cols();
  const ContourPalette palette(ContourColoursOf(doc));
  PixelField field(mapping, palette, w, h, work);
  if (n == 1) {
    PlotCoarse(field, nodes, rows, cols, p, s);
  } else {
    PlotIsolatedNodes(field, nodes, rows, cols);
    PlotCells(field, mapping, doc, nodes, rows, cols, p, n, w, h);
  }
  field.Flush(t.dc);
}

void PrintColorContourMap(brel::Canvas& dc, const CBrel_WinDoc& doc, const ViewState& view,
                          const PlotTextFunction& drawText) {
  const CDigitalMap& map = doc.m_DigitalMap;
  const CBrel_Inf& inf = doc.m_Inf;
  if (map.GetNodeCount() < 1 || inf.m_nScale <= 0) return;
  const ContourColours colours = ContourColoursOf(doc);
  std::vector<Corner> corners;
  const NodeTable nodes(doc, corners);
  const PaperMapping paper(doc, view);
  const double p = doc.m_CalArea.GetPitch();
  const double xm = (doc.m_CalArea.GetCountX() - 1) * p, ym = (doc.m_CalArea.GetCountY() - 1) * p;

  if (inf.m_nLandFill == 1) {
    const CanvasStateScope scope(dc);
    const Rgb land = LandFillColour(inf.m_nLandColor);
    dc.SetPen(brel::PenStyle::kSolid, 1, land);
    dc.SetBrush(true, land);
    FillAreaRectangle(dc, paper, 0.0, 0.0, xm, ym);
  }

  double s = CellSize(doc, view, 1000.0 / inf.m_nScale);
  if (p > 0.0 && s > 0.0 && std::isfinite(s)) {
    const int n = s > 0.3 ? brel::TruncateToInt(std::ceil(s * 10.0 / 3.0)) : 1;
    if (n > 1) s /= n;
    SubCellPainter painter(dc, paper, colours, view, s, inf.m_nDrawWidth, inf.m_nDrawHeight);
    PrintCells(painter, paper, doc, nodes, n, p / n);
    painter.Flush();
  }

  {
    const CanvasStateScope scope(dc);
    dc.SetPen(brel::PenStyle::kSolid, 1, kWhite);
    dc.SetBrush(true, kWhite);
    FillAreaRectangle(dc, paper, -2 * p, -2 * p, 0.0, ym + 2 * p);
    FillAreaRectangle(dc, paper, xm, -2 * p, xm + 2 * p, ym + 2 * p);
    FillAreaRectangle(dc, paper, -2 * p, ym, xm + 2 * p, ym + 2 * p);
    FillAreaRectangle(dc, paper, -2 * p, -2 * p, xm + 2 * p, 0.0);
  }

  PrintLandFill(dc, doc, view, inf.m_nLandFill == 1 ? 1 : 0);
  PrintLegend(dc, doc, view, paper, colours, drawText);
}

void PrintLandFill(brel::Canvas& dc, const CBrel_WinDoc& doc, const ViewState& view, int flag) {
  const CBlkXY& outlines = doc.m_BlkXY;
  const int count = std::min(outlines.GetCount(), outlines.GetAllocatedCount());
  if (count <= 0 || doc.m_Inf.m_nScale <= 0) return;
  const PaperMapping paper(doc, view);
  const ViewRect& page = view.pageRect;
  const Rgb colour = flag == 0 ? kWhite : LandFillColour(doc.m_Inf.m_nLandColor);
  {
    const CanvasStateScope scope(dc);
    dc.SetPen(brel::PenStyle::kSolid, 1, colour);
    dc.SetBrush(true, colour);
    for (int i = 0; i < count; ++i) {
      std::span<const CPointD> vertices = outlines.GetPoints(i);
      const std::size_t n = std::min(vertices.size(), static_cast<std::size_t>(std::max(outlines.GetPointCount(i), 0)));
      if (n <= 3) continue;
      std::vector<CanvasPoint> points;
      bool onPage = false;
      for (std::size_t k = 0; k < n; ++k) {
        CanvasPoint d = paper.Device(paper.PaperOfWorld(vertices[k]));
        onPage = onPage || (d.x >= page.left && d.x <= page.right && d.y >= page.top && d.y <= page.bottom);
        points.push_back(d);
      }
      if (onPage) dc.Polygon(points.data(), static_cast<int>(points.size()));
    }
  }

  const int w = doc.m_Inf.m_nDrawWidth, h = doc.m_Inf.m_nDrawHeight;
  auto mask = [&](int left, int top, int right, int bottom) {
    dc.FillSolidRect(left, top, right - left, bottom - top, kWhite);
  };
  const int xl = brel::TruncateToInt(paper.DeviceX(0.0)), xr = brel::TruncateToInt(paper.DeviceX(w));
  const int yt = brel::TruncateToInt(paper.DeviceY(h)), yb = brel::TruncateToInt(paper.DeviceY(0.0));
  if (xl > page.left && xl < page.right) mask(page.left - 100, page.top - 100, xl, page.bottom + 100);
  if (xr > page.left && xr < page.right) mask(xr, page.top - 100, page.right + 100, page.bottom + 100);
  if (yt > page.top && yt < page.bottom) mask(page.left - 100, page.top - 100, page.right + 100, yt);
  if (yb > page.top && yb < page.bottom) mask(page.left - 100, yb, page.right + 100, page.bottom + 100);
}
