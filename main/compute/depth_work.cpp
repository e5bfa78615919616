/*
 * Implements the working frame's transforms, places the area's rectangle in that frame, sets the
 * work grids' starting contents, and writes the timing log.
 */
#include "main/compute/depth_work.h"

#include <cmath>
#include <fstream>

#include "main/model/geometry.h"
#include "platform/numbers.h"
#include "platform/text.h"

namespace brel::depth {

Frame::Frame(double originX, double originY, double angleDegrees) : ox(originX), oy(originY) {
  // The cosine and sine of minus the angle make ToModel the exact inverse of ToFrame: u'c - w's
  // gives back x - ox.
  double a = brel::Radians(angleDegrees);
  c = std::cos(a);
  s = std::sin(a);
  cb = std::cos(-a);
  sb = std::sin(-a);
}

void Frame::ToFrame(double x, double y, double& u, double& v) const {
  u = ((x - ox) * c + (y - oy) * s) + kCentre;
  // w is the rotated y before the flip. With v = 30000 - w, the world origin maps to (15000,
  // 15000).
  double w = ((y - oy) * c - (x - ox) * s) + kCentre;
  v = 30000 - w;
}

void Frame::ToModel(double u, double v, double& x, double& y) const {
  double w = 30000 - v;
  x = ((u - kCentre) * cb + (w - kCentre) * sb) + ox;
  y = ((w - kCentre) * cb - (u - kCentre) * sb) + oy;
}

DepthArea::DepthArea(int areaNx, int areaNy, double ox, double oy, double p, double rot, double t, bool edges)
    : fullNx(areaNx),
      nx(edges ? areaNx - 2 : areaNx),
      ny(areaNy),
      pitch(p),
      tide(t),
      edgeColumns(edges),
      areaOriginX(ox),
      areaOriginY(oy),
      originX(ox),
      originY(oy),
      rotation(rot),
      alpha(-rot),
      cosR(std::cos(brel::Radians(rot))),
      sinR(std::sin(brel::Radians(rot))),
      frame(ox, oy, -rot) {
  // With edge columns the working origin moves one pitch along the rows, past the first column.
  if (edges) AreaToModel(p, 0.0, originX, originY);
  // Because v is flipped, the working origin gives umin and vmax, and the far corner gives umax
  // and vmin, so NodeV(0) is the offshore row.
  frame.ToFrame(originX, originY, umin, vmax);
  double fx, fy;
  AreaToModel((nx - 1) * p, (ny - 1) * p, fx, fy);
  frame.ToFrame(fx, fy, umax, vmin);
}

void DepthArea::AreaToModel(double x, double y, double& mx, double& my) const {
  WorldToPaper(originX + x, originY + y, originX, originY, cosR, sinR, 1.0, originX, originY, mx, my);
}

// Every elevation starts unknown, every cell starts as sea, and no node has a nearest line; there
// is one cell code per cell, (rows - 1) * (columns - 1).
WorkGrids::WorkGrids(int rows, int columns)
    : ny(rows),
      nx(columns),
      elevation(static_cast<std::size_t>(rows) * columns, kUnknown),
      cellCode(static_cast<std::size_t>(rows - 1) * (columns - 1), 0),
      nearestLine(static_cast<std::size_t>(rows) * columns, -1) {}

TimingLog::TimingLog(std::filesystem::path path) : path_(std::move(path)), start_(std::time(nullptr)) {
  // Opening with trunc empties the file; the stream closes at the end of the constructor.
  std::ofstream truncate(path_, std::ios::binary | std::ios::trunc);
}

long TimingLog::Elapsed() const { return static_cast<long>(std::time(nullptr) - start_); }

void TimingLog::Append(const std::vector<std::string>& lines) {
  std::ofstream out(path_, std::ios::binary | std::ios::app);
  // The file is reopened in append mode for each batch; each line is converted to CP932 and ended
  // with CR LF.
  for (const std::string& line : lines) WriteLineCrLf(out, ToCp932(line).bytes());
  // The clock restarts only after the whole batch, so both lines of GridSize carry the same
  // elapsed time.
  start_ = std::time(nullptr);
}

void TimingLog::Stage(const std::string& prefix, const std::string& suffix) {
  Append({prefix + Format("[%ld秒]", Elapsed()) + suffix});
}

void TimingLog::GridSize(int ny, int nx, int blocks, int lineSlots) {
  Append({Format("Y:%3d,X:%3d", ny, nx), Format("[%ld秒],%d,%d", Elapsed(), blocks, lineSlots)});
}

}  // namespace brel::depth
