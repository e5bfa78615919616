/*
 * Prints the colour contour map and its legend on a paper page. PaperMapping takes area-frame and
 * world points to paper millimetres and on to printer device units. PrintCells walks the grid
 * cells through a NodeTable, PrintCell splits each one into n × n sub-cells with values
 * interpolated from its corners, and SubCellPainter draws them as device squares, merged into runs
 * along a row, or as triangles on a cut diagonal. PrintColorContourMap sets the layer order: an
 * optional land-colour fill of the area, the cells, white masks round the area, then
 * PrintLandFill's outlines and masks beyond the drawing. The painter's held run must be flushed
 * before anything else is drawn.
 */
#include "main/view/color_contour_map_print.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "main/model/geometry.h"
#include "main/view/color_contour_map_grid.h"
#include "main/view/color_contour_map_palette.h"
#include "platform/numbers.h"

namespace {

using brel::CanvasPoint;
using brel::Rgb;
using color_map::Cell;
using color_map::CellSize;
using color_map::Corner;
using color_map::NodeTable;

const Rgb kBlack{0, 0, 0};
const Rgb kWhite{255, 255, 255};

// Area frame to paper millimetres and paper to printer device units.
class PaperMapping {
 public:
  PaperMapping(const CBrel_WinDoc& doc, const PrintTarget& view)
      : area_(doc), inf_(doc.m_Inf), view_(view) {
    // The view angle is in degrees; its cosine and sine are taken once for every point this
    // mapping converts.
    const double a = brel::Radians(view.viewAngle);
    c_ = std::cos(a);
    s_ = std::sin(a);
  }
  CPointD PaperOfWorld(CPointD w) const {
    CPointD p;
    // 1000 / m_nScale is paper millimetres per world metre, e.g. 0.04 at scale 25000; each
    // function here that builds a mapping first returns when the scale is not positive.
    WorldToPaper(w.x, w.y, inf_.m_dCenterX, inf_.m_dCenterY, c_, s_, 1000.0 / inf_.m_nScale,
                 inf_.m_nDrawWidth / 2.0, inf_.m_nDrawHeight / 2.0, p.x, p.y);
    return p;
  }
  CPointD Paper(double u, double v) const { return PaperOfWorld(area_.ToWorld(u, v)); }
  double DeviceX(double x) const { return (x + view_.plotOffsetX) * view_.unitsPerMmX; }
  double DeviceY(double y) const {
    // Paper y grows upward from the page rectangle's bottom while device y grows downward, hence
    // the subtraction.
    return view_.pageRect.bottom - (y + view_.plotOffsetY) * view_.unitsPerMmY;
  }
  CanvasPoint Device(CPointD paper) const {
    return {brel::TruncateToInt(DeviceX(paper.x)), brel::TruncateToInt(DeviceY(paper.y))};
  }

 private:
  AreaFrame area_;
  // Held by reference, so a mapping must not outlive the document's settings or the print target
  // it was built from.
  const CBrel_Inf& inf_;
  const PrintTarget& view_;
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
    // Any index outside 0..5 prints black.
    default: return kBlack;
  }
}

// An area-frame rectangle filled on paper as a closed five-point polygon.
void FillAreaRectangle(brel::Canvas& dc, const PaperMapping& paper, double u0, double v0, double u1, double v1) {
  // The first corner is repeated at the end to close the outline.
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
  SubCellPainter(brel::Canvas& dc, const PaperMapping& paper, const ContourColours& colours, const PrintTarget& view,
                 double size, int w, int h)
      : dc_(dc), paper_(paper), colours_(colours), view_(view), s_(size), w_(w), h_(h) {}

  // A sub-cell of value v centred at the area-frame point; a triangle on the
  // side away from the missing corner when `missing` is given.
  void Paint(double u, double v, double value, Missing missing) {
    const CPointD c = paper_.Paper(u, v);
    // Skips a sub-cell whose square, of side s_ millimetres, lies wholly outside the drawing's
    // 0..w by 0..h millimetres.
    if (!(c.x + s_ / 2 >= 0 && c.x - s_ / 2 <= w_ && c.y + s_ / 2 >= 0 && c.y - s_ / 2 <= h_)) return;
    const int left = brel::TruncateToInt(paper_.DeviceX(c.x - s_ / 2));
    const int top = brel::TruncateToInt(paper_.DeviceY(c.y + s_ / 2));
    const int right = brel::TruncateToInt(paper_.DeviceX(c.x + s_ / 2));
    const int bottom = brel::TruncateToInt(paper_.DeviceY(c.y - s_ / 2));
    const ViewRect& page = view_.pageRect;
    // Then skips one whose device rectangle misses the page rectangle.
    if (right < page.left || left > page.right || bottom < page.top || top > page.bottom) return;
    // Flag 1 selects paper colours, so values outside the scheme print white.
    const Rgb colour = ContourColorForValue(value, colours_, 1);
    if (missing == Missing::kNone) {
      // Each truncated side gains one unit, so neighbouring squares overlap instead of leaving
      // gaps between them.
      Square(left, top, brel::TruncateToInt(s_ * view_.unitsPerMmX) + 1,
             brel::TruncateToInt(s_ * view_.unitsPerMmY) + 1, colour);
      return;
    }
    // The held run is painted before the triangle, so fills reach the device in the order they
    // were asked for.
    Flush();
    CanvasPoint a, b, d;
    // Each case takes the three square corners on the side away from the missing grid corner; the
    // first is repeated to close the triangle.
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
    // Merges only a square on the same device row, of the same height and colour, that touches or
    // overlaps the run; e.g. a run 100..111 and a square at 110 of width 11 become 100..121.
    if (run_.open && run_.top == top && run_.height == height && run_.colour == colour && left <= run_.right &&
        left + width >= run_.left) {
      run_.left = std::min(run_.left, left);
      run_.right = std::max(run_.right, left + width);
      return;
    }
    // Anything else paints the held run and starts a new one from this square.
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
  const PrintTarget& view_;
  double s_;
  int w_, h_;
  Run run_;
};

// The value grid of one paper cell: rows i from k0 toward k1, columns j from k0
// toward k2, 0..n each.
class ValueGrid {
 public:
  // Zero-filled only once; PrintCells reuses one grid for every cell, and each PrintCell call
  // reads only entries it has written itself.
  explicit ValueGrid(int n) : n_(n), g_((static_cast<std::size_t>(n) + 2) * (static_cast<std::size_t>(n) + 2), 0.0) {}
  double& operator()(int i, int j) { return g_[static_cast<std::size_t>(i) * (n_ + 2) + j]; }

 private:
  int n_;
  std::vector<double> g_;
};

void PrintCell(SubCellPainter& painter, ValueGrid& g, const Cell& cell, int n, double sub) {
  const Corner* k = cell.k;
  // A sub-cell's value is the mean of the four grid values at its corners.
  auto mean4 = [&](int i, int j) { return (g(i, j) + g(i + 1, j) + g(i, j + 1) + g(i + 1, j + 1)) / 4.0; };
  // Column 0 runs along the k0–k1 edge and column n along k2–k3; e.g. n = 2 gives k0, their
  // midpoint and k1.
  if (k[0].exists && k[1].exists) {
    for (int i = 0; i <= n; ++i) g(i, 0) = k[0].value + (k[1].value - k[0].value) / n * i;
  }
  if (k[2].exists && k[3].exists) {
    for (int i = 0; i <= n; ++i) g(i, n) = k[2].value + (k[3].value - k[2].value) / n * i;
  }
  if (cell.count == 4) {
    for (int i = 0; i <= n; ++i) {
      // Each row is interpolated between the two edge columns, so a full cell's values are
      // bilinear in its corners.
      for (int j = 1; j < n; ++j) g(i, j) = g(i, 0) + (g(i, n) - g(i, 0)) / n * j;
    }
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) {
        // Centres step by sub from k0's position, j along u and i along v, half a sub-cell in from
        // the corner.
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
      // k2 missing: column 0 already runs k0 → k1, and the diagonal runs k0 → k3.
      origin = k[0].position, from = k[0].value, to = k[3].value;
      break;
    case Missing::k3:
      // k3 missing: column 0 is mirrored to run k1 → k0 ((n + 1) / 2 swaps leave the middle entry
      // for even n), i walks down in v, and the diagonal runs k1 → k2.
      origin = k[1].position, dv = -1.0, from = k[1].value, to = k[2].value;
      for (int i = 0; i < (n + 1) / 2; ++i) std::swap(g(i, 0), g(n - i, 0));
      break;
    case Missing::k0:
      // k0 missing: the k2–k3 edge is copied into column 0 before the diagonal below overwrites
      // g(n, n); j walks back in u and the diagonal runs k2 → k1.
      origin = k[2].position, du = -1.0, from = k[2].value, to = k[1].value;
      for (int i = 0; i <= n; ++i) g(i, 0) = g(i, n);
      break;
    default:
      // k1 missing: the k2–k3 edge is copied mirrored, so column 0 runs k3 → k2; both directions
      // are negated and the diagonal runs k3 → k0.
      origin = k[3].position, du = -1.0, dv = -1.0, from = k[3].value, to = k[0].value;
      for (int i = 0; i <= n; ++i) g(n - i, 0) = g(i, n);
      break;
  }
  for (int i = 0; i <= n; ++i) g(i, i) = from + (to - from) / n * i;
  for (int i = 2; i <= n; ++i) {
    // Rows 0 and 1 have no interior entries; row i runs from column 0 to its diagonal entry, e.g.
    // g(2, 1) lies midway between g(2, 0) and g(2, 2).
    for (int j = 1; j < i; ++j) g(i, j) = g(i, 0) + (g(i, i) - g(i, 0)) / i * j;
  }
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j <= i; ++j) {
      const double u = origin.x + du * (j + 0.5) * sub, v = origin.y + dv * (i + 0.5) * sub;
      // Row i has i + 1 sub-cells; the last, on the diagonal, is drawn as a triangle whose value
      // is the mean of its three grid points.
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
      // Cells with a negative cell code are not drawn.
      if (doc.m_DigitalMap.GetCellCode(r, c) < 0) continue;
      Cell cell;
      cell.k[0] = nodes.At(r, c);
      cell.k[1] = nodes.At(r + 1, c);
      cell.k[2] = nodes.At(r, c + 1);
      cell.k[3] = nodes.At(r + 1, c + 1);
      // Corners beyond the table come back from At as missing.
      for (const Corner& k : cell.k) cell.count += k.exists ? 1 : 0;
      if (cell.count < 3) continue;
      CPointD q[4] = {paper.Paper(c * p, r * p), paper.Paper(c * p, (r + 1) * p),
                      paper.Paper((c + 1) * p, (r + 1) * p), paper.Paper((c + 1) * p, r * p)};
      // Paper corners are truncated toward zero to whole millimetres before the off-drawing test.
      for (CPointD& a : q) a = {std::trunc(a.x), std::trunc(a.y)};
      auto all = [&](auto test) { return std::all_of(std::begin(q), std::end(q), test); };
      // A cell is skipped only when all four corners lie beyond the same side of the drawing; one
      // straddling an edge is still printed and culled sub-cell by sub-cell.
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
  // c[m] rises from 0 to 255 in ten steps; strip k lies in ramp band k / 10 at step k % 10, e.g. k
  // = 25 gives (127, 255, 0), and strip 40 is full red.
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

// The plot y (mm) of the legend's row: inside the frame, over the bottom-right
// column of the title block (the scale text, and the reflectivity rows when they
// are shown), clear of both. The boxes hang below it, the values stand on it.
double LegendRowY(const CBrel_Inf& inf) {
  const bool rows = inf.m_nShowReflectivity == 1 && inf.m_nLegendCount > 0;
  // Example: reflectivity shown with 3 legend rows puts the block top at 23 mm and the row at 27
  // mm; otherwise the row is at 11.5 mm.
  const double blockTop = rows ? 5.0 * inf.m_nLegendCount + 8.0 : 7.5;
  return blockTop + 4.0;
}

void PrintLegend(brel::Canvas& dc, const CBrel_WinDoc& doc, const PrintTarget& view, const PaperMapping& paper,
                 const ContourColours& colours, const PlotTextFunction& drawText) {
  const double row = LegendRowY(doc.m_Inf);
  // Text is 3 mm high, measured in horizontal device units for both height and width.
  const double size = 3.0 * view.unitsPerMmX;
  // y2 lies 3 mm below the row on paper; rowShows tells whether that 3 mm band meets the page
  // vertically.
  const double y1 = paper.DeviceY(row), y2 = paper.DeviceY(row - 3.0);
  const double w = doc.m_Inf.m_nDrawWidth;
  const ViewRect& page = view.pageRect;
  const bool rowShows = page.top < y2 && y1 < page.bottom;
  const int boxHeight = brel::TruncateToInt(3.0 * view.unitsPerMmY);
  auto text = [&](double x, const std::string& s) {
    // Nothing is written without a text function; the text goes through a lossy conversion to
    // CP932.
    if (drawText) drawText(x, y1, size, size, brel::ToCp932Lossy(s), 0.0);
  };
  // The bands a four-colour legend shows, from the right.
  std::vector<int> bands;
  // Bands narrower than 0.01 are left out of the legend.
  for (int i = 3; i >= 0 && colours.colourCount != 0; --i)
    if (std::fabs(colours.t[2 * i + 1] - colours.t[2 * i]) >= 0.01) bands.push_back(i);
  const CanvasStateScope scope(dc);
  // A white box under the legend, from its left end to the title block's right
  // edge, keeps the drawing beneath out of it.
  const double left = colours.colourCount == 0 ? w - 58.5 : w - 34.75 - 25.75 * (static_cast<double>(bands.size()) - 1);
  // No box is drawn when a four-colour scheme shows no band.
  if (colours.colourCount == 0 || !bands.empty()) {
    const CanvasPoint topLeft = paper.Device({left - 1.0, row + 3.5}), bottomRight = paper.Device({w - 10.0, row - 3.5});
    dc.FillSolidRect(topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y, kWhite);
  }
  // Text backgrounds become white while the background mode is kept.
  dc.SetBackground(dc.State().backgroundMode, kWhite);
  if (colours.colourCount == 0) {
    const double low = colours.t[0], high = colours.t[8];
    // Labels at the ramp's left end, middle and right end show low, the mean of low and high, and
    // high, to two decimals.
    text(paper.DeviceX(w - 58.5), brel::Format("%3.2f", low));
    text(paper.DeviceX(w - 37.75), brel::Format("%3.2f", (low + high) * 0.5));
    text(paper.DeviceX(w - 17.0), brel::Format("%3.2f", high));
    for (int k = 0; k <= 40 && rowShows; ++k) {
      // Strip k is 1 mm wide at w - 55.5 + k mm, filled 3 device units wider so neighbours
      // overlap, and skipped when wholly off the page horizontally.
      const double l = paper.DeviceX(w - 55.5 + k), r = paper.DeviceX(w - 54.5 + k);
      if (!(page.left <= r && l <= page.right)) continue;
      dc.FillSolidRect(brel::TruncateToInt(l), brel::TruncateToInt(y1),
                       brel::TruncateToInt(1.0 * view.unitsPerMmX) + 3, boxHeight, LegendStripColour(k));
    }
  } else {
    for (std::size_t shown = 0; shown < bands.size(); ++shown) {
      const int i = bands[shown];
      // Bands go right to left, 25.75 mm apart, the first at w - 34.75 mm; each label gives the
      // band's low and high ends and its box is 20.75 mm wide.
      const double x = paper.DeviceX(w - 34.75 - static_cast<double>(shown) * 25.75);
      text(x, brel::Format("%3.2f ", colours.t[2 * i]) + "～" + brel::Format(" %3.2f", colours.t[2 * i + 1]));
      // The box needs the row on the page and its left end strictly inside the page horizontally;
      // the label is written either way.
      if (rowShows && page.left < x && x < page.right) {
        // Paper colours, so colour number 13 prints black.
        dc.FillSolidRect(brel::TruncateToInt(x), brel::TruncateToInt(y1),
                         brel::TruncateToInt(20.75 * view.unitsPerMmX), boxHeight,
                         ColorChoiceToRgb(colours.numbers[static_cast<std::size_t>(i)], 1));
      }
    }
  }
}

}  // namespace

void PrintColorContourMap(brel::Canvas& dc, const CBrel_WinDoc& doc, const PrintTarget& view) {
  const CDigitalMap& map = doc.m_DigitalMap;
  const CBrel_Inf& inf = doc.m_Inf;
  // No nodes or a non-positive scale prints nothing.
  if (map.GetNodeCount() < 1 || inf.m_nScale <= 0) return;
  const ContourColours colours = ContourColoursOf(doc);
  // The node table refers to this storage, which is declared first and so outlives it.
  std::vector<Corner> corners;
  const NodeTable nodes(map, inf.m_nValueKind, corners);
  const PaperMapping paper(doc, view);
  const double p = doc.m_CalArea.GetPitch();
  const double xm = (doc.m_CalArea.GetCountX() - 1) * p, ym = (doc.m_CalArea.GetCountY() - 1) * p;

  // With land fill on, the whole area is first filled in the land colour, beneath the cells.
  if (inf.m_nLandFill == 1) {
    const CanvasStateScope scope(dc);
    const Rgb land = LandFillColour(inf.m_nLandColor);
    dc.SetPen(brel::PenStyle::kSolid, 1, land);
    dc.SetBrush(true, land);
    FillAreaRectangle(dc, paper, 0.0, 0.0, xm, ym);
  }

  // The cell size takes the area's rotation and the view angle together, negated; a turned area
  // gets cells √2 larger.
  double s = CellSize(doc.m_CalArea.GetPitch(), -inf.m_dAreaRotation - view.viewAngle, 1000.0 / inf.m_nScale);
  if (p > 0.0 && s > 0.0 && std::isfinite(s)) {
    // Example: pitch 50 m at scale 25000 gives 2 mm; n = ceil(2 × 10 / 3) = 7, so sub-cells are
    // about 0.286 mm. At 0.3 mm or less n stays 1.
    const int n = s > 0.3 ? brel::TruncateToInt(std::ceil(s * 10.0 / 3.0)) : 1;
    // s becomes the sub-cell side in millimetres, and p / n is its step in area-frame units.
    if (n > 1) s /= n;
    SubCellPainter painter(dc, paper, colours, view, s, inf.m_nDrawWidth, inf.m_nDrawHeight);
    PrintCells(painter, paper, doc, nodes, n, p / n);
    // The last held run is painted before the masks go over it.
    painter.Flush();
  }

  {
    const CanvasStateScope scope(dc);
    // White masks two pitches wide along the four sides of the area cover what sub-cell squares
    // painted past its edges.
    dc.SetPen(brel::PenStyle::kSolid, 1, kWhite);
    dc.SetBrush(true, kWhite);
    FillAreaRectangle(dc, paper, -2 * p, -2 * p, 0.0, ym + 2 * p);
    FillAreaRectangle(dc, paper, xm, -2 * p, xm + 2 * p, ym + 2 * p);
    FillAreaRectangle(dc, paper, -2 * p, ym, xm + 2 * p, ym + 2 * p);
    FillAreaRectangle(dc, paper, -2 * p, -2 * p, xm + 2 * p, 0.0);
  }

  // Outlines go over the map in the land colour when land fill is on, otherwise in white.
  PrintLandFill(dc, doc, view, inf.m_nLandFill == 1 ? 1 : 0);
}

void PrintColourMapLegend(brel::Canvas& dc, const CBrel_WinDoc& doc, const PrintTarget& view,
                          const PlotTextFunction& drawText) {
  if (doc.m_DigitalMap.GetNodeCount() < 1 || doc.m_Inf.m_nScale <= 0) return;
  // The temporary mapping lasts until PrintLegend returns.
  PrintLegend(dc, doc, view, PaperMapping(doc, view), ContourColoursOf(doc), drawText);
}

void PrintLandFill(brel::Canvas& dc, const CBrel_WinDoc& doc, const PrintTarget& view, int flag) {
  const CBlkXY& outlines = doc.m_BlkXY;
  const int count = outlines.HeldCount();
  if (count <= 0 || doc.m_Inf.m_nScale <= 0) return;
  const PaperMapping paper(doc, view);
  const ViewRect& page = view.pageRect;
  // Flag 0 paints outlines white; any other flag uses the land-fill colour.
  const Rgb colour = flag == 0 ? kWhite : LandFillColour(doc.m_Inf.m_nLandColor);
  {
    const CanvasStateScope scope(dc);
    dc.SetPen(brel::PenStyle::kSolid, 1, colour);
    dc.SetBrush(true, colour);
    for (int i = 0; i < count; ++i) {
      const std::span<const CPointD> vertices = outlines.HeldPoints(i);
      const std::size_t n = vertices.size();
      // Outlines of three or fewer vertices are skipped.
      if (n <= 3) continue;
      std::vector<CanvasPoint> points;
      bool onPage = false;
      for (std::size_t k = 0; k < n; ++k) {
        CanvasPoint d = paper.Device(paper.PaperOfWorld(vertices[k]));
        // A polygon is drawn when at least one of its vertices lands on the page.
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
  // Each drawing edge strictly inside the page gets the page beyond it whited out, reaching 100
  // device units past the page rectangle; e.g. an xl inside the page masks everything left of the
  // drawing.
  if (xl > page.left && xl < page.right) mask(page.left - 100, page.top - 100, xl, page.bottom + 100);
  if (xr > page.left && xr < page.right) mask(xr, page.top - 100, page.right + 100, page.bottom + 100);
  if (yt > page.top && yt < page.bottom) mask(page.left - 100, page.top - 100, page.right + 100, yt);
  if (yb > page.top && yb < page.bottom) mask(page.left - 100, yb, page.right + 100, page.bottom + 100);
}
