/*
 * Builds and paints the balance diagram. OnInitialUpdate either restores the axis ranges and
 * pitches kept in doc_.balanceConditions, or splits every mesh cell into two triangles, reads one
 * value per triangle from the balance file and records the derived ranges there. Draw fills each
 * triangle through RenderOffscreen, coloured by BalanceValueToColor against levels_, then adds
 * axes, title and legend as overlay shapes painted onto the picture. While zoom mode is on, the
 * mouse handlers stretch X and Y, and a rubber band replaces the triangles during the drag. Render
 * and RenderPage share Draw; RenderPage refits gamen_ to the page and then restores the
 * 20000-pixel screen frame.
 */
#include "viewer/core/balance_view.h"

#include "platform/files.h"
#include "platform/numbers.h"
#include "viewer/core/gl_api.h"
#include "viewer/core/mat4.h"
#include "viewer/core/surface_view.h"
#include "viewer/core/table_import.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <vector>

namespace brel::viewer {

namespace {
// Inches in one millimetre (1/25.4), so ppi times this gives pixels per millimetre.
constexpr double kPerInch = 0.03937007874015748;
// The least width and height, in pixels, of a triangle that gets its outline.
constexpr double kOutlinedTriangle = 5.0;

int Channel(double v, double lo, double hi) {
  if (!(hi - lo != 0.0)) return 0;
  const double t = (v - lo) / (hi - lo) * 255;
  return std::clamp(static_cast<int>(t), 0, 255);
}
}  // namespace

// Four bands between the five levels, tested from the top, so each band begins a tolerance below
// its level. With levels 0..4, v = 0.5 gives (255, 127, 0) and v = 3.5 gives (0, 128, 255).
Rgb BalanceValueToColor(double v, const double L[5], bool outWhite) {
  constexpr double tol = 0.0001;
  auto rgb = [](int r, int g, int b) {
    return Rgb{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)};
  };
  if (v < L[0] || v > L[4]) return outWhite ? rgb(255, 255, 255) : rgb(0, 0, 0);
  if (v > L[3] - tol) return rgb(0, 255 - Channel(v, L[3], L[4]), 255);
  if (v > L[2] - tol) return rgb(0, 255, Channel(v, L[2], L[3]));
  if (v > L[1] - tol) return rgb(255 - Channel(v, L[1], L[2]), 255, 0);
  return rgb(255, Channel(v, L[0], L[1]), 0);
}

void BalanceView::OnSize(int width, int height) {
  // Zero or negative sizes are ignored, so width_ and height_ stay positive; OnMouseMove divides
  // by them.
  if (width > 0 && height > 0) width_ = width, height_ = height;
}

bool BalanceView::ReadBalanceFile(const std::filesystem::path& file) {
  // One value a triangle: a regular file of a few bytes a triangle (a FIFO is
  // not waited on).
  constexpr std::uintmax_t kMaxValueBytes = 64;
  std::ifstream in;
  // The byte limit passed is 64 per triangle plus 4096, e.g. 1000 triangles allow 68096.
  if (!OpenRegularStream(file, static_cast<std::uintmax_t>(doc_.triangleData.GetCount()) * kMaxValueBytes + 4096, in))
    return false;
  // Sentinels let the first accepted value set both ends. If no value is above -999 they remain,
  // leaving the minimum above the maximum.
  balanceMin_ = 99999999.9, balanceMax_ = -99999999.9;
  CTriangleData& tris = doc_.triangleData;
  std::string line;
  // Line k holds the value of triangle k, in the order OnInitialUpdate builds them; surplus lines
  // are still read to the end but dropped.
  for (int k = 0; ReadBufferLine(in, line); ++k) {
    if (k >= tris.GetCount()) continue;  // lines beyond the triangles
    const double v = LeadingDouble(line);
    tris.SetValue(k, v);
    // Values of -999 or less are stored (Draw later skips those triangles), but they do not widen
    // the balance range.
    if (v > -999) balanceMin_ = std::min(balanceMin_, v), balanceMax_ = std::max(balanceMax_, v);
  }
  return true;
}

std::string BalanceView::OnInitialUpdate(const std::filesystem::path& balanceFile) {
  // Slots of balanceConditions as used here: [0,1] X min/max, [2,3] Y min/max, [4,5] the
  // document's value range, [6,7] the balance range, [8,9] the X and Y pitches.
  double* c = doc_.balanceConditions;
  // When conditions are already held, the stored ranges and pitches are taken as they are and no
  // file is read.
  if (doc_.balanceConditionsSet == 1) {
    axis_[0] = {c[0], c[1], c[8]};
    axis_[1] = {c[2], c[3], c[9]};
    balanceMin_ = c[6], balanceMax_ = c[7];
    for (Axis& a : axis_) a.Scale(0);
  } else {
    const long long nx = doc_.mesh.GetCountX(), ny = doc_.mesh.GetCountY();
    // Two triangles per cell: nx = 3, ny = 2 gives (4 - 2) * 2 = 4. The long long arithmetic keeps
    // huge meshes from overflowing before the checks.
    const long long count = (2 * ny - 2) * (nx - 1);
    if (count <= 0 || !doc_.mesh.HasCells()) return kBalanceNeedsMesh;
    CTriangleData tris;
    // The count is clamped to kMaxElements before narrowing to int. If the clamp changed it, the
    // comparison below reports the mesh as too large.
    tris.SetCount(static_cast<int>(std::min<long long>(count, kMaxElements)));
    try {
      tris.Allocate();
    } catch (const ViewerDataError&) {
      return kBalanceTooLarge;
    }
    if (tris.GetCount() != count) return kBalanceTooLarge;
    const CMeshData& m = doc_.mesh;
    int t = 0;
    for (int j = 0; j + 1 < ny; ++j)
      for (int i = 0; i + 1 < nx; ++i) {
        // Cell (i, j) is split along its (i+1, j)–(i, j+1) diagonal into a lower-left and an
        // upper-right triangle. Triangle t is 2 * (j * (nx - 1) + i) plus 0 or 1, which fixes
        // which cell each line of the balance file belongs to.
        const int corners[2][3][2] = {{{i, j}, {i + 1, j}, {i, j + 1}}, {{i + 1, j + 1}, {i, j + 1}, {i + 1, j}}};
        for (const auto& tri : corners) {
          for (int k = 0; k < 3; ++k)
            tris.SetVertex(t, k, m.GetPoint(tri[k][0], tri[k][1]), m.GetValue(tri[k][0], tri[k][1]));
          ++t;
        }
      }
    // This must come before ReadBalanceFile, which sizes and fills doc_.triangleData. If the read
    // fails, the triangles stay in the document but no conditions are recorded, so the next call
    // builds them again.
    doc_.triangleData = std::move(tris);
    if (!ReadBalanceFile(balanceFile)) return kCannotOpenBalance;
    // The axes span the document's corners with an automatic pitch; the pitches are stored only
    // after Scale(1) has chosen them.
    axis_[0] = {doc_.lowerCorner.x, doc_.upperCorner.x};
    axis_[1] = {doc_.lowerCorner.y, doc_.upperCorner.y};
    c[0] = axis_[0].min, c[1] = axis_[0].max, c[2] = axis_[1].min, c[3] = axis_[1].max;
    c[4] = doc_.valueMinimum, c[5] = doc_.valueMaximum, c[6] = balanceMin_, c[7] = balanceMax_;
    for (Axis& a : axis_) a.Scale(1);
    c[8] = axis_[0].pitch, c[9] = axis_[1].pitch;
  }
  // Five evenly spaced colour levels over the balance range, e.g. 0..8 gives 0, 2, 4, 6, 8.
  for (int k = 0; k < 5; ++k) levels_[k] = balanceMin_ + (balanceMax_ - balanceMin_) * 0.25 * k;
  // Conditions derived for the first display are viewing, not a change.
  doc_.balanceConditionsSet = 1;
  // Angle 0 keeps the axes horizontal and vertical, which Draw relies on when it spaces ticks
  // linearly from the first one.
  gamen_.SetAngle(0);
  OnFitAll();
  return {};
}

void BalanceView::Fit(int width, int height) {
  // The product is taken in long long to avoid int overflow. With at least two mesh points, the
  // axis rectangle is fitted into the client with FitScale's 30 % margin; otherwise the scale is
  // 1.
  if (static_cast<long long>(doc_.mesh.GetCountX()) * doc_.mesh.GetCountY() >= 2)
    gamen_.FitScale({axis_[0].max, axis_[1].max}, {axis_[0].min, axis_[1].min}, {0, 0},
                    {static_cast<double>(width), static_cast<double>(height)}, 0);
  else
    gamen_.SetScale(1.0);
}

void BalanceView::OnFitAll() {
  // The scale is set first, then the origin at the middle of the axes and the fixed 20000 device;
  // stretch, zoom and scroll all return to neutral.
  Fit(width_, height_);
  gamen_.CenterOnAxes(static_cast<long long>(doc_.mesh.GetCountX()) * doc_.mesh.GetCountY() >= 2, axis_[0].min,
                      axis_[0].max, axis_[1].min, axis_[1].max);
  gamen_.SetScaleX(1), gamen_.SetScaleY(1);
  zoomX_ = zoomY_ = 1;
  scrollX_ = scrollY_ = 0;
}

void BalanceView::OnLButtonDown(int x, int y) {
  // Only zoom mode reacts. The press point is the reference that every later move measures from.
  if (!zoomMode_) return;
  startX_ = x, startY_ = y;
  dragging_ = true;
}

void BalanceView::OnMouseMove(int x, int y, bool leftOnly) {
  if (!zoomMode_ || !leftOnly) return;
  // A drag across the whole width adds 1.5 to the stretch: with width 400, dragging 200 pixels
  // right from stretch 1 gives 1.75. Upward drags grow Y because device y runs down. Both are
  // measured from the committed stretch, held at 0 or more, and applied only on release.
  zoomX_ = std::max(gamen_.GetScaleX() + static_cast<double>(x - startX_) / width_ * 1.5, 0.0);
  zoomY_ = std::max(gamen_.GetScaleY() - static_cast<double>(y - startY_) / height_ * 1.5, 0.0);
}

void BalanceView::OnLButtonUp() {
  if (!zoomMode_) return;
  dragging_ = false;
  // Commits the pending zoom that the rubber band showed.
  gamen_.SetScaleX(zoomX_);
  gamen_.SetScaleY(zoomY_);
}

// Each axis's zoom is the current gamen_ stretch rather than a stored condition.
DrawConditionsDialog BalanceView::Conditions() const {
  DrawConditionsDialog d;
  const double* c = doc_.balanceConditions;
  d.title = ToUtf8Lossy(doc_.balanceTitle);
  d.axisShown[0] = doc_.balanceAxisShown[0], d.axisShown[1] = doc_.balanceAxisShown[1];
  d.min[0] = c[0], d.max[0] = c[1], d.pitch[0] = c[8], d.zoom[0] = gamen_.GetScaleX();
  d.min[1] = c[2], d.max[1] = c[3], d.pitch[1] = c[9], d.zoom[1] = gamen_.GetScaleY();
  return d;
}

void BalanceView::ApplyConditions(const DrawConditionsDialog& d) {
  double* c = doc_.balanceConditions;
  doc_.balanceTitle = ToCp932Lossy(d.title);
  doc_.balanceAxisShown[0] = d.axisShown[0], doc_.balanceAxisShown[1] = d.axisShown[1];
  c[0] = d.min[0], c[1] = d.max[0], c[8] = d.pitch[0];
  c[2] = d.min[1], c[3] = d.max[1], c[9] = d.pitch[1];
  // The document counts as changed here, unlike on first display; the balance range and colour
  // levels are left as they were.
  doc_.modified = true;
  zoomX_ = d.zoom[0], zoomY_ = d.zoom[1];
  gamen_.SetScaleX(zoomX_), gamen_.SetScaleY(zoomY_);
  axis_[0] = {c[0], c[1], c[8]};
  axis_[1] = {c[2], c[3], c[9]};
  // Given pitches are kept, though NiceAxisScale still replaces one that is not positive or would
  // give more than kMaxTicks ticks.
  for (Axis& a : axis_) a.Scale(0);
}

RgbaImage BalanceView::Draw(bool printing, int w, int h, int scrollX, int scrollY, double ppi, Overlay& overlay,
                            std::string& error) {
  const double ppmm = ppi * kPerInch;
  const CPointD A = doc_.mesh.GetMin(), B = doc_.mesh.GetMax();
  const double width = std::fabs(B.x - A.x), height = std::fabs(B.y - A.y);
  const double x0 = std::min(A.x, B.x), y0 = std::min(A.y, B.y);
  // Maps a world point to this picture's pixels: the scroll is subtracted and 0.5 added, placing
  // the point at a pixel centre under the top-left-origin projection below.
  auto device = [&](double x, double y, double out[2]) {
    int dx, dy;
    gamen_.WorldToDeviceXY(x, y, &dx, &dy);
    out[0] = dx - scrollX + 0.5, out[1] = dy - scrollY + 0.5;
  };
  // While dragging on screen, only the blank background and a rectangle are drawn.
  const bool band = dragging_ && !printing;
  RgbaImage image = RenderOffscreen(
      w, h,
      [&](const GlApi& gl) {
        gl.Viewport(0, 0, w, h);
        gl.MatrixMode(GL_PROJECTION);
        // Here y runs downward from 0 at the top, matching device coordinates.
        const Mat4 p = Ortho(0, w, h, 0, -1, 1);
        gl.LoadMatrixd(p.data());
        gl.MatrixMode(GL_MODELVIEW);
        const Mat4 id = Identity();
        gl.LoadMatrixd(id.data());
        gl.ClearColor(1, 1, 1, 1);
        gl.Clear(GL_COLOR_BUFFER_BIT);
        const CTriangleData& tris = doc_.triangleData;
        if (band || !tris.HasTriangles()) return;
        // All fills in one batch, then every outline over them: each
        // triangle's edges stay whole as they do when drawn after its fill.
        // Triangles a few pixels across keep no outline: their edges would
        // cover the fills and the whole diagram would show black.
        std::vector<std::array<double, 6>> drawn;
        bool outlines = false;
        for (int t = 0; t < tris.GetCount(); ++t) {
          double c[3][2];
          bool inside = true;
          for (int k = 0; k < 3 && inside; ++k) {
            const CPointD p2 = tris.GetVertex(t, k);
            // The distance from A along each axis is taken the other way when A is the larger
            // corner, so a mesh with reversed extents still maps into 0..width and 0..height.
            const double u = A.x < B.x ? p2.x - A.x : A.x - p2.x, v = A.y < B.y ? p2.y - A.y : A.y - p2.y;
            // A triangle with any vertex outside the mesh extent is skipped whole; the loop stops
            // at the first such vertex.
            inside = !(u < 0 || u > width || v < 0 || v > height);
            device(x0 + u, y0 + v, c[k]);
          }
          // Values not above -999, and NaN, leave the triangle unfilled.
          if (!inside || !(tris.GetValue(t) > -999)) continue;
          const Rgb col = BalanceValueToColor(tris.GetValue(t), levels_, true);
          // Begin is opened lazily with the first kept triangle, so no empty Begin/End pair is
          // issued.
          if (drawn.empty()) gl.PolygonMode(GL_FRONT_AND_BACK, GL_FILL), gl.Begin(GL_TRIANGLES);
          gl.Color3d(col.r / 255.0, col.g / 255.0, col.b / 255.0);
          for (const auto& q : c) gl.Vertex3d(q[0], q[1], 0);
          drawn.push_back({c[0][0], c[0][1], c[1][0], c[1][1], c[2][0], c[2][1]});
          // The smaller side of the triangle's pixel bounding box. Once any triangle reaches
          // kOutlinedTriangle, every kept triangle is outlined.
          const double across = std::min(std::max({c[0][0], c[1][0], c[2][0]}) - std::min({c[0][0], c[1][0], c[2][0]}),
                                         std::max({c[0][1], c[1][1], c[2][1]}) - std::min({c[0][1], c[1][1], c[2][1]}));
          outlines = outlines || across >= kOutlinedTriangle;
        }
        if (drawn.empty()) return;
        gl.End();
        if (!outlines) return;
        gl.Color3d(0, 0, 0);
        gl.Begin(GL_LINES);
        for (const auto& d : drawn)
          for (int k : {0, 2, 2, 4, 4, 0}) gl.Vertex3d(d[k], d[k + 1], 0);
        gl.End();
      },
      error);
  // An empty picture means RenderOffscreen has already set error.
  if (image.pixels.empty()) return image;

  auto dev = [&](double x, double y, int out[2]) {
    gamen_.WorldToDeviceXY(x, y, &out[0], &out[1]);
    out[0] -= scrollX, out[1] -= scrollY;
  };
  if (band) {
    int a[2], b[2];
    // The band uses the axis box under the pending zoom rather than the committed stretch, so it
    // previews the result.
    gamen_.WorldToDeviceScaled(axis_[0].min, axis_[1].min, zoomX_, zoomY_, &a[0], &a[1]);
    gamen_.WorldToDeviceScaled(axis_[0].max, axis_[1].max, zoomX_, zoomY_, &b[0], &b[1]);
    overlay.rects.push_back({std::min(a[0], b[0]) - scrollX, std::min(a[1], b[1]) - scrollY,
                             std::max(a[0], b[0]) - scrollX, std::max(a[1], b[1]) - scrollY, {}, false});
    PaintShapes(image, overlay);
    return image;
  }

  // Axes.
  const double s = 2.5 * ppmm;
  // Corners of the axis box and the first tick, in picture pixels. s is 2.5 mm in pixels and sets
  // the label size and tick length.
  int o[2], e[2], st[2];
  dev(axis_[0].min, axis_[1].min, o);
  dev(axis_[0].max, axis_[1].max, e);
  dev(axis_[0].start, axis_[1].start, st);
  if (doc_.balanceAxisShown[0] == 1) {
    overlay.lines.push_back({o[0], o[1], e[0], o[1], {}});
    // Pixels between ticks are stretch times scale times pitch, e.g. stretch 1, scale 40 and pitch
    // 0.5 give 20.
    const double p = gamen_.GetScaleX() * gamen_.GetScale() * axis_[0].pitch;
    for (int k = 0; k < axis_[0].count; ++k) {
      const int x = static_cast<int>(st[0] + k * p);
      overlay.lines.push_back({x, st[1], x, st[1] + static_cast<int>(s / 2), {}});
      const std::string label = Format("%1.1lf", k * axis_[0].pitch + axis_[0].start);
      // Each label is shifted left by a quarter of s per character, so it sits roughly centred
      // under its tick.
      overlay.texts.push_back({st[0] + k * p - label.size() * s * 0.25, st[1] + s * 0.5, false, s, label});
    }
    overlay.texts.push_back({(o[0] + e[0]) / 2.0, o[1] + 1.5 * s, false, 4.0 * ppmm, "X"});
  }
  if (doc_.balanceAxisShown[1] == 1) {
    overlay.lines.push_back({o[0], o[1], o[0], e[1], {}});
    const double p = gamen_.GetScaleY() * gamen_.GetScale() * axis_[1].pitch;
    std::size_t longest = 0;
    for (int k = 0; k < axis_[1].count; ++k) {
      // Device y grows downward, so ticks step upward by subtraction.
      const int y = static_cast<int>(st[1] - k * p);
      overlay.lines.push_back({st[0], y, st[0] - static_cast<int>(s / 2), y, {}});
      const std::string label = Format("%1.1lf", k * axis_[1].pitch + axis_[1].start);
      // Labels are right-aligned left of the tick at half of s per character. The longest one then
      // places the "Y" caption clear of them.
      overlay.texts.push_back({st[0] - s / 2 - label.size() * s * 0.5, st[1] - k * p - s / 2, false, s, label});
      longest = std::max(longest, label.size());
    }
    overlay.texts.push_back({o[0] - longest * s, (o[1] + e[1]) / 2.0 - s / 2, false, 4.0 * ppmm, "Y"});
  }

  // Title above the upper corner, legend below the lower one.
  const double centre = (printing ? w * 0.5 : 10000.0) - (printing ? 0 : scrollX);
  int top[2], low[2];
  dev(std::max(A.x, B.x), std::max(A.y, B.y), top);
  dev(std::min(A.x, B.x), std::min(A.y, B.y), low);
  const std::size_t n = doc_.balanceTitle.size();
  // Centred by the stored title's byte count, at a quarter of the 4 mm height per byte, 1.5
  // heights above the top corner.
  overlay.texts.push_back({centre - n * ppmm * 4.0 * 0.25, top[1] - 4.0 * ppmm * 1.5, false, 4.0 * ppmm,
                           ToUtf8Lossy(doc_.balanceTitle)});
  // Legend labels: balance minimum, midpoint and maximum.
  const double labels[3] = {balanceMin_, (balanceMin_ + balanceMax_) / 2, balanceMax_};
  // The surface's five colours in reverse: red at the left, blue at the right.
  AddLegend(overlay, static_cast<int>(centre), static_cast<int>(low[1] + 8 * ppmm), ppmm,
            [](int i, bool) { return SurfaceLegendColor(40 - i, false); }, false, labels);
  PaintShapes(image, overlay);
  return image;
}

RgbaImage BalanceView::Render(double pixelsPerInch, Overlay& overlay, std::string& error) {
  // Shifts the 20000-wide device so its centre 10000 falls at the window's middle: width 800 gives
  // 9600, plus the scroll.
  return Draw(false, width_, height_, static_cast<int>(10000 - width_ * 0.5) + scrollX_,
              static_cast<int>(10000 - height_ * 0.5) + scrollY_, pixelsPerInch, overlay, error);
}

RgbaImage BalanceView::RenderPage(int pageWidth, int pageHeight, double pixelsPerInch, Overlay& overlay,
                                  int* offsetY, std::string& error) {
  // Only the fitted size of page is used; the offsetY output is always 0 here.
  const PageFit page = FitToPage(width_, height_, pageWidth, pageHeight);
  *offsetY = 0;
  // The scale follows the client's aspect fitted into the page, while drawing is centred on the
  // full page.
  Fit(page.width, page.height);
  gamen_.SetCenter(static_cast<int>(pageWidth * 0.5), static_cast<int>(pageHeight * 0.5));
  gamen_.SetDeviceSize(pageWidth, pageHeight);
  RgbaImage image = Draw(true, pageWidth, pageHeight, 0, 0, pixelsPerInch, overlay, error);
  // Restores the screen scale, centre and device size, so the next Render is unaffected by
  // printing.
  Fit(width_, height_);
  gamen_.SetCenter(10000, 10000);
  gamen_.SetDeviceSize(20000, 20000);
  return image;
}

}  // namespace brel::viewer
