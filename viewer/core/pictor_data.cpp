/*
 * Allocates and bounds-checks the arrays behind the mesh, polylines and triangles. Each Allocate
 * sizes from the stored count plus 5 spares through WithSpare, which refuses more than
 * kMaxElements with ViewerDataError; accessors throw the same error for indices outside what was
 * allocated, except CMeshData::SetCell, which returns false. Counts are stored as given, so a
 * count and its array can disagree until Allocate runs.
 */
#include "viewer/core/pictor_data.h"

#include <algorithm>
#include <string>

namespace brel::viewer {

namespace {

// Elements for `count` plus the 5 spare ones, refused when too many to hold.
std::size_t WithSpare(long long count, long long perElement = 1) {
  // Example: count 10 gives 15 elements; the sum is taken in 64 bits so an int32 count cannot
  // overflow.
  const long long n = (count + 5) * perElement;
  if (n > kMaxElements) throw ViewerDataError("要素が多すぎます（" + std::to_string(n) + "）");
  return static_cast<std::size_t>(n);
}

[[noreturn]] void OutOfRange(const char* what, long long i) {
  throw ViewerDataError(std::string(what) + "の番号 " + std::to_string(i) + " が範囲外です");
}

}  // namespace

int CMeshData::Allocate() {
  if (nx_ < 1 || ny_ < 1) return -1;
  // Checks (nx + 5) * (ny + 5) before anything is resized; the product of two int32 counts plus 5
  // fits in long long.
  WithSpare(nx_, static_cast<long long>(ny_) + 5);
  // Example: nx = 3, ny = 4 gives 8 rows of 9 columns, 72 cells stored row after row.
  rows_ = nx_ + 5;
  columns_ = ny_ + 5;
  cells_.assign(static_cast<std::size_t>(rows_) * columns_, CInpValue{{0.0, 0.0}, 0.0});
  return 0;
}

bool CMeshData::SetCell(int i, int j, double x, double y, double value) {
  // Bounds are the allocated rows and columns, spares included, not the counts.
  if (i < 0 || j < 0 || i >= rows_ || j >= columns_) return false;
  cells_[static_cast<std::size_t>(i) * columns_ + j] = CInpValue{{x, y}, value};
  return true;
}

const CInpValue& CMeshData::Cell(int i, int j) const {
  if (i < 0 || i >= rows_) OutOfRange("メッシュの行", i);
  if (j < 0 || j >= columns_) OutOfRange("メッシュの列", j);
  return cells_[static_cast<std::size_t>(i) * columns_ + j];
}

int CLineData::Allocate() {
  if (count_ < 1) return -1;
  // Replaces any earlier polylines with defaults, dropping their points.
  lines_.assign(WithSpare(count_), Polyline{});
  return 0;
}

int CLineData::AllocatePoints(int i) {
  Polyline& line = Line(i);
  if (line.pointCount < 1) return -1;
  line.points.assign(WithSpare(line.pointCount), CInpValue{});
  return 0;
}

void CLineData::SetPoint(int i, int j, double x, double y, double z) {
  Polyline& line = Line(i);
  if (j < 0 || static_cast<std::size_t>(j) >= line.points.size()) OutOfRange("折れ線の点", j);
  line.points[static_cast<std::size_t>(j)] = CInpValue{{x, y}, z};
}

void CLineData::GetColor(int i, int& r, int& g, int& b) const {
  const CColorValue& c = Line(i).color;
  r = c.red, g = c.green, b = c.blue;
}

void CLineData::GetColor2(int i, int& r, int& g, int& b) const {
  const CColorValue& c = Line(i).color2;
  r = c.red, g = c.green, b = c.blue;
}

// Example: count 7 before Allocate gives 0; after it 12 polylines exist and 7 is returned. A
// negative count gives 0.
int CLineData::Usable() const { return std::min<long long>(std::max(count_, 0), static_cast<long long>(lines_.size())); }

CLineData::Polyline& CLineData::Line(int i) {
  if (i < 0 || static_cast<std::size_t>(i) >= lines_.size()) OutOfRange("折れ線", i);
  return lines_[static_cast<std::size_t>(i)];
}

// The const form reuses the checking one and never writes.
const CLineData::Polyline& CLineData::Line(int i) const { return const_cast<CLineData*>(this)->Line(i); }

const CInpValue& CLineData::Point(int i, int j) const {
  const Polyline& line = Line(i);
  if (j < 0 || static_cast<std::size_t>(j) >= line.points.size()) OutOfRange("折れ線の点", j);
  return line.points[static_cast<std::size_t>(j)];
}

int CTriangleData::Allocate() {
  if (count_ < 1) return -1;
  Triangle zero;
  // Corners start at zero rather than at CInpValue's default value; the triangle value keeps its
  // own default.
  for (CInpValue& c : zero.corner) c = CInpValue{{0.0, 0.0}, 0.0};
  tris_.assign(WithSpare(count_), zero);
  return 0;
}

void CTriangleData::SetVertex(int i, int k, CPointD position, double value) {
  Tri(i).corner[Check(k)] = CInpValue{position, value};
}

int CTriangleData::Check(int k) {
  if (k < 0 || k > 2) OutOfRange("三角形の頂点", k);
  return k;
}

CTriangleData::Triangle& CTriangleData::Tri(int i) {
  if (i < 0 || static_cast<std::size_t>(i) >= tris_.size()) OutOfRange("三角形", i);
  return tris_[static_cast<std::size_t>(i)];
}

const CTriangleData::Triangle& CTriangleData::Tri(int i) const { return const_cast<CTriangleData*>(this)->Tri(i); }

}  // namespace brel::viewer
