// The viewer's document: a regular mesh of values imported from a result table,
// optional 3-D polylines, optional balance triangles, and the drawing conditions
// of the surface and balance views. Arrays carry 5 spare elements beyond their
// count; indices run from 0.
#pragma once

#include "platform/text.h"

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace brel::viewer {

// Raised when a count is too large to hold in memory or an index lies outside
// the arrays made for it.
class ViewerDataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct CPointD {
  double x = 0.0;
  double y = 0.0;
};

struct CInpValue {
  CPointD position;
  double value = -99999.999;
  CPointD GetPoint() const { return position; }
};

struct CColorValue {
  std::int32_t red = 0;
  std::int32_t green = 0;
  std::int32_t blue = 0;
};

class CMeshData {
 public:
  void SetCountX(std::int32_t n) { nx_ = n; }
  void SetCountY(std::int32_t n) { ny_ = n; }
  std::int32_t GetCountX() const { return nx_; }
  std::int32_t GetCountY() const { return ny_; }
  void SetMin(double x, double y) { min_ = {x, y}; }
  void SetMax(double x, double y) { max_ = {x, y}; }
  CPointD GetMin() const { return min_; }
  CPointD GetMax() const { return max_; }
  // -1 when a count is below 1; else (nx + 5) x (ny + 5) cells at 0.0.
  int Allocate();
  // False when (i, j) lies outside the cell table.
  bool SetCell(int i, int j, double x, double y, double value);
  CPointD GetPoint(int i, int j) const { return Cell(i, j).position; }
  double GetValue(int i, int j) const { return Cell(i, j).value; }
  bool HasCells() const { return !cells_.empty(); }

  double reserved1 = 0.0, reserved2 = 0.0;

 private:
  const CInpValue& Cell(int i, int j) const;
  std::int32_t nx_ = 0, ny_ = 0;
  int rows_ = 0, columns_ = 0;
  std::vector<CInpValue> cells_;
  CPointD min_, max_;
};

class CLineData {
 public:
  struct Polyline {
    std::int32_t pointCount = 0;
    CColorValue color;
    double width = 1.0;
    std::int32_t style = 0;
    CColorValue color2;
    std::vector<CInpValue> points;
  };

  void SetCount(std::int32_t n) { count_ = n; }
  std::int32_t GetCount() const { return count_; }
  // -1 when the count is below 1; else count + 5 default polylines.
  int Allocate();
  void SetPointCount(int i, std::int32_t n) { Line(i).pointCount = n; }
  std::int32_t GetPointCount(int i) const { return Line(i).pointCount; }
  // -1 when the point count is below 1; else point count + 5 default points.
  int AllocatePoints(int i);
  void SetPoint(int i, int j, double x, double y, double z);
  CPointD GetPoint(int i, int j) const { return Point(i, j).position; }
  double GetValue(int i, int j) const { return Point(i, j).value; }
  void SetColor(int i, int r, int g, int b) { Line(i).color = {r, g, b}; }
  void GetColor(int i, int& r, int& g, int& b) const;
  void SetColor2(int i, int r, int g, int b) { Line(i).color2 = {r, g, b}; }
  void GetColor2(int i, int& r, int& g, int& b) const;
  void SetWidth(int i, double w) { Line(i).width = w; }
  double GetWidth(int i) const { return Line(i).width; }
  void SetStyle(int i, std::int32_t s) { Line(i).style = s; }
  std::int32_t GetStyle(int i) const { return Line(i).style; }
  // The polylines that exist: min(count, arrays made).
  int Usable() const;

 private:
  Polyline& Line(int i);
  const Polyline& Line(int i) const;
  const CInpValue& Point(int i, int j) const;
  std::int32_t count_ = 0;
  std::vector<Polyline> lines_;
};

class CTriangleData {
 public:
  void SetCount(std::int32_t n) { count_ = n; }
  std::int32_t GetCount() const { return count_; }
  // -1 when the count is below 1; else count + 5 triangles of zero corners.
  // Values start at -999 (no data) so triangles a balance file leaves out are
  // not drawn.
  int Allocate();
  void SetVertex(int i, int k, CPointD position, double value);
  CPointD GetVertex(int i, int k) const { return Tri(i).corner[Check(k)].position; }
  double GetVertexValue(int i, int k) const { return Tri(i).corner[Check(k)].value; }
  void SetValue(int i, double v) { Tri(i).value = v; }
  double GetValue(int i) const { return Tri(i).value; }
  bool HasTriangles() const { return !tris_.empty(); }

 private:
  struct Triangle {
    CInpValue corner[3];
    double value = -999.0;
  };
  static int Check(int k);
  Triangle& Tri(int i);
  const Triangle& Tri(int i) const;
  std::int32_t count_ = 0;
  std::vector<Triangle> tris_;
};

// Everything a viewer document holds. `valueMaximum` and `valueMinimum` start at
// 0.0; every path that shows a document sets them first.
struct CPictorDoc {
  CMeshData mesh;
  CLineData lineData;
  CTriangleData triangleData;
  CPointD upperCorner, lowerCorner;
  double valueMaximum = 0.0, valueMinimum = 0.0;
  std::int32_t surfaceConditionsSet = 0;
  std::int32_t balanceConditionsSet = 0;
  std::int32_t colorScheme = 0;  // 0: five colour levels, else three

  Cp932String surfaceTitle;
  std::int32_t surfaceAxisShown[3] = {1, 1, 1};
  // X min, X max, X pitch, Y min, Y max, Y pitch, Z min, Z max, Z pitch.
  double surfaceAxes[9] = {0.0, 0.0, 1.0, 0.0, 0.0, 1.0, 0.0, 0.0, 1.0};
  std::int32_t wireSpacing[2] = {1, 1};

  Cp932String balanceTitle;
  std::int32_t balanceAxisShown[2] = {1, 1};
  // X min, X max, Y min, Y max, mesh value min, max, balance value min, max,
  // X pitch, Y pitch.
  double balanceConditions[10] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0, 1.0};

  bool modified = false;
};

// The largest number of elements one array may take; beyond it a count in a
// file or on a command line is refused rather than tried.
constexpr long long kMaxElements = 50'000'000;

}  // namespace brel::viewer
