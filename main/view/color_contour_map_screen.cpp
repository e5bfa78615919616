#include "main/view/color_contour_map_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "main/view/color_contour_map_grid.h"
#include "platform/numbers.h"

namespace {

using brel::CanvasPoint;
using brel::Rgb;
using color_map::Cell;
using color_map::CellSize;
using color_map::Corner;
using color_map::NodeTable;

// Area frame to device pixel with the frame values read once: the area turn
// and then the view frame, each as the world-to-paper transform computes it.
class ScreenMapping {
 public:
  explicit ScreenMapping(const ResultInputs& in) : sx_(in.scrollX), sy_(in.scrollY), scale_(in.frame.GetScale()) {
    const AreaFrame frame = in.Area();
    const double cR = frame.Cos(), sR = frame.Sin();
    const CPointD area = frame.Origin();
    double originX = 0.0, originY = 0.0;
    in.frame.GetOrigin(originX, originY);
    int centerX = 0, centerY = 0;
    in.frame.GetCenter(centerX, centerY);
    double angle = 0.0;
    in.frame.GetAngle(angle);
    const double a = brel::Radians(angle);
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
    return {LogicalToDevice(l.x, sx_), LogicalToDevice(l.y, sy_)};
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
  PixelField(const ScreenMapping& mapping, const ContourPalette& palette, int w, int h)
      : mapping_(mapping), palette_(palette), w_(w), h_(h), left_(mapping.sx()), top_(mapping.sy()),
        right_(w + 1.0), bottom_(h + 1.0), stride_(static_cast<std::size_t>(w) + 1),
        pixels_(stride_ * (static_cast<std::size_t>(h) + 1), 0), row_(static_cast<std::size_t>(w)) {}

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
  std::vector<std::uint16_t> pixels_;
  std::vector<Rgb> row_;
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

// Values in n equal steps from a to b: At(0) is a, At(n) is b.
struct Ramp {
  Ramp(double a, double b, int n) : start(a), step((b - a) / n) {}
  double At(long long i) const { return start + step * static_cast<double>(i); }
  double start, step;
};

// The values along one walked row, by column: from `first` at column 0 in
// steps of `step`; a row that ends on the cell's diagonal takes the
// diagonal's own value there.
struct RowValues {
  double first, step;
  long long diagonalColumn = -1;
  double diagonal = 0.0;
  double At(long long j) const {
    if (j == 0) return first;
    if (j == diagonalColumn) return diagonal;
    return first + step * static_cast<double>(j);
  }
};

// How a cell of three or four corners is walked: rows i from a corner, each
// along the columns j, at the points base + (su·j·sub, sv·i·sub). A cell of
// four corners runs each row from L(i) to R(i); a cell of three runs row i
// from the edge value at j = 0 to the diagonal value at j = i.
struct CellWalk {
  CPointF base;
  float su, sv;
  long long iFirst, iLast, jFirst;
  long long jCap;   // no row goes beyond this column
  bool toDiagonal;  // rows end on the diagonal, else they cross the cell
  Ramp edge;        // L, or the edge the rows start from
  Ramp other;       // R, or the diagonal T
  bool edgeFromFar, otherFromFar;  // the ramp is read from its far end, n − i
  int n;

  long long LastColumn(long long i) const { return toDiagonal ? std::min(i, jCap) : jCap; }
  RowValues Row(long long i) const {
    const double start = edge.At(edgeFromFar ? n - i : i), end = other.At(otherFromFar ? n - i : i);
    if (!toDiagonal) return {start, (end - start) / n};
    return {start, i > 0 ? (end - start) / static_cast<double>(i) : 0.0, i, end};
  }
};

void PlotWalk(PixelField& field, const ScreenMapping& mapping, const CellWalk& walk, bool windowed, float sub,
              double pitch, int w, int h) {
  long long iFirst = walk.iFirst, iLast = walk.iLast;
  std::optional<StepWindow> window;
  if (windowed) window.emplace(mapping, walk.base, walk.su * sub, 0.0, 0.0, walk.sv * sub, w, h, pitch);
  if (window) window->Rows(0, iLast, iFirst, iLast);
  for (long long i = iFirst; i <= iLast; ++i) {
    long long j0 = walk.jFirst, j1 = walk.LastColumn(i);
    if (window) window->Columns(i, j0, j1);
    const CPointD row = mapping.RowTerms(walk.base.y + walk.sv * static_cast<float>(i) * sub);
    const RowValues values = walk.Row(i);
    for (long long j = j0; j <= j1; ++j) {
      if (std::uint16_t* pixel = field.Unreached(walk.base.x + walk.su * static_cast<float>(j) * sub, row)) {
        field.Reach(*pixel, values.At(j));
      }
    }
  }
}

// Two corners: a line of n points from the first toward the second.
void PlotCellLine(PixelField& field, const ScreenMapping& mapping, const CPointF& base, float su, float sv,
                  const Ramp& value, int n, bool windowed, float sub, double pitch, int w, int h) {
  long long j0 = 0, j1 = n - 1;
  if (windowed) StepWindow(mapping, base, su * sub, sv * sub, 0.0, 0.0, w, h, pitch).Columns(0, j0, j1);
  for (long long j = j0; j <= j1; ++j) {
    const float d = static_cast<float>(j) * sub;
    field.Plot(base.x + su * d, base.y + sv * d, value.At(j));
  }
}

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
  const Ramp L(k[0].value, k[1].value, n), R(k[2].value, k[3].value, n);
  if (cell.count == 4) {
    PlotWalk(field, mapping, {k[0].position, 1.0f, 1.0f, 0, n - 1, 0, n - 1, false, L, R, false, false, n}, windowed,
             sub, pitch, w, h);
    return;
  }
  if (cell.count == 3) {
    const Ramp T = !k[0].exists || !k[3].exists ? Ramp(k[1].value, k[2].value, n) : Ramp(k[0].value, k[3].value, n);
    CellWalk walk{k[3].position, -1.0f, -1.0f, 0, n, 1, n, true, R, T, true, true, n};
    if (!k[2].exists) {
      walk = {k[0].position, 1.0f, 1.0f, 0, n - 1, 0, n, true, L, T, false, false, n};
    } else if (!k[3].exists) {
      walk = {k[1].position, 1.0f, -1.0f, 1, n, 0, n - 1, true, L, T, true, false, n};
    } else if (!k[0].exists) {
      walk = {k[2].position, -1.0f, 1.0f, 0, n - 1, 1, n, true, R, T, false, true, n};
    }
    PlotWalk(field, mapping, walk, windowed, sub, pitch, w, h);
    return;
  }
  if (k[0].exists && k[1].exists) {
    PlotCellLine(field, mapping, k[0].position, 0.0f, 1.0f, L, n, windowed, sub, pitch, w, h);
  } else if (k[0].exists && k[2].exists) {
    PlotCellLine(field, mapping, k[0].position, 1.0f, 0.0f, Ramp(k[0].value, k[2].value, n), n, windowed, sub, pitch,
                 w, h);
  } else if (k[0].exists && k[3].exists) {
    PlotCellLine(field, mapping, k[0].position, 1.0f, 1.0f, Ramp(k[0].value, k[3].value, n), n, windowed, sub, pitch,
                 w, h);
  } else {
    PlotCellLine(field, mapping, k[1].position, 1.0f, -1.0f, Ramp(k[1].value, k[2].value, n), n, windowed, sub, pitch,
                 w, h);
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
void PlotCells(PixelField& field, const ScreenMapping& mapping, const CDigitalMap& map, const NodeTable& nodes,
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
      if (map.GetCellCode(landRow, landCol) < 0) continue;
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

}  // namespace

void DrawColorContourMap(brel::Canvas& dc, const ResultInputs& in, const ResultGrid& grid) {
  if (in.calcState != 3 || grid.map.GetNodeCount() < 1) return;
  std::vector<Corner> corners;
  const NodeTable nodes(grid.map, in.valueKind, corners);
  const ScreenMapping mapping(in);
  const double p = in.pitch;
  const int nx = in.countX, ny = in.countY;
  const int w = std::max(in.clientWidth, 0), h = std::max(in.clientHeight, 0);

  if (in.landToggle != 0) {
    const CanvasStateScope scope(dc);
    dc.SetPen(brel::PenStyle::kSolid, 1, {210, 180, 140});
    dc.SetBrush(true, {210, 180, 140});
    const CanvasPoint corners[5] = {mapping.Device(0.0, 0.0), mapping.Device(0.0, (ny - 1) * p),
                                    mapping.Device((nx - 1) * p, (ny - 1) * p), mapping.Device((nx - 1) * p, 0.0),
                                    mapping.Device(0.0, 0.0)};
    dc.Polygon(corners, 5);
  }

  double angle = 0.0;
  in.frame.GetAngle(angle);
  const double s = CellSize(in.pitch, -in.areaRotation - angle, in.frame.GetScale());
  if (!(p > 0.0) || !(s > 0.0) || !std::isfinite(s)) return;
  const int n = s <= 1.0 ? 1 : brel::TruncateToInt(std::ceil(s));
  const int rows = nodes.rows(), cols = nodes.cols();
  const ContourPalette palette(in.colours);
  PixelField field(mapping, palette, w, h);
  if (n == 1) {
    PlotCoarse(field, nodes, rows, cols, p, s);
  } else {
    PlotIsolatedNodes(field, nodes, rows, cols);
    PlotCells(field, mapping, grid.map, nodes, rows, cols, p, n, w, h);
  }
  field.Flush(dc);
}
