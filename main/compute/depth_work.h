// Shared state of the depth computation's stages: the working frame in which the
// grid is axis-parallel, the area's grid in that frame, the work grids and the
// timing log. Only the depth computation's own files include this.
#pragma once

#include <cmath>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/numbers.h"

namespace brel::depth {

// Elevation grid markers; tested against +-9990 wherever a stage reads them.
constexpr double kUnknown = 9999.0;
constexpr double kLand = -9999.0;
inline bool IsUnknown(double e) { return e > 9990.0; }
inline bool IsLand(double e) { return e < -9990.0; }


inline double Distance(double dx, double dy) { return std::sqrt(dx * dx + dy * dy); }

// Where the frame puts the world origin: the middle of a 30000-unit square
// whose y runs downwards.
constexpr int kCentre = 15000;

// A logical frame rotated by `angle` degrees about the world origin (ox, oy)
// with scale 1: u = (P - O).e1 + cx, v = 30000 - ((P - O).e2 + cy), where e1 is
// the frame's X axis and e2 its Y axis in model coordinates.
struct Frame {
  Frame(double ox, double oy, double angleDegrees);
  void ToFrame(double x, double y, double& u, double& v) const;
  void ToModel(double u, double v, double& x, double& y) const;

  double ox, oy;
  double c, s;    // cosine and sine of the angle
  double cb, sb;  // of minus the angle, for the way back
};

// The computation area as the stages see it. The frame is fixed by the project
// alone (the area's origin and rotation, a fixed centre, scale 1), so lengths in
// it are metres and the same project always gives the same depths.
struct DepthArea {
  // nx, ny: the area's node counts; origin and pitch as in the area record;
  // rotation in degrees; edgeColumns leaves the first and last column out.
  DepthArea(int nx, int ny, double originX, double originY, double pitch, double rotation, double tide,
            bool edgeColumns);

  // Model point of the area's own frame position (x along the rows, y along
  // the columns, metres from the working origin).
  void AreaToModel(double x, double y, double& mx, double& my) const;

  double NodeU(int i) const { return umin + i * pitch; }
  double NodeV(int j) const { return vmin + j * pitch; }

  int fullNx;       // the area's X count
  int nx, ny;       // the work grids' columns and rows
  double pitch;
  double tide;
  bool edgeColumns;
  double areaOriginX, areaOriginY;  // the area's own origin
  double originX, originY;          // the working origin (one column in with edge columns)
  double rotation;                  // area rotation, degrees
  double alpha;                     // the grid's axis angle, degrees
  double cosR, sinR;                // of the area rotation
  Frame frame;                      // the working frame
  double umin, vmin, umax, vmax;    // the area rectangle in the working frame
};

// Work grids: row j = 0 is the offshore row (farthest from the origin).
struct WorkGrids {
  WorkGrids(int ny, int nx);
  double& Elev(int j, int i) { return elevation[static_cast<std::size_t>(j) * nx + i]; }
  double Elev(int j, int i) const { return elevation[static_cast<std::size_t>(j) * nx + i]; }
  std::int16_t& Cell(int j, int i) { return cellCode[static_cast<std::size_t>(j) * (nx - 1) + i]; }
  std::int16_t Cell(int j, int i) const { return cellCode[static_cast<std::size_t>(j) * (nx - 1) + i]; }
  int& Near(int j, int i) { return nearestLine[static_cast<std::size_t>(j) * nx + i]; }
  int Near(int j, int i) const { return nearestLine[static_cast<std::size_t>(j) * nx + i]; }
  // Once the elevations are depths: a node with water and no terrain line of
  // its own, which becomes a sea node of the digital map.
  bool OpenSea(int j, int i) const { return Elev(j, i) > 0.0 && Near(j, i) == -1; }

  int ny, nx;
  std::vector<double> elevation;        // metres on the tide's datum; later depths
  std::vector<std::int16_t> cellCode;   // 0 sea, -1 land
  std::vector<int> nearestLine;         // terrain line slot of a coast or shore node, else -1
  int coastNodes = 0;                   // coast nodes found, with or without a line, and shore nodes
};

// The file "timecheck" in the start-up directory: emptied at the start, then
// one line per stage with the whole seconds since the previous line.
class TimingLog {
 public:
  explicit TimingLog(std::filesystem::path path);
  // Writes the line "<prefix>[<elapsed>秒]<suffix>" and restarts the clock.
  void Stage(const std::string& prefix, const std::string& suffix = "");
  // The grid-size line followed by the line of the scan passes' start.
  void GridSize(int ny, int nx, int blocks, int lineSlots);

 private:
  void Append(const std::vector<std::string>& lines);
  long Elapsed() const;
  std::filesystem::path path_;
  std::time_t start_;
};

}  // namespace brel::depth

namespace brel::depth {

// The terrain model as the stages read it, copied once from the point and line
// tables (indexed by slot; free slots are kept so that indices stay valid).
struct TerrainPoint {
  double x = 0.0, y = 0.0;
  double height = 0.0;
};

struct TerrainLine {
  int state = -1;      // < 0: free slot
  int lineClass = 0;   // 0 plain, 1 terrain, 2 depth, 3 auxiliary
  int mode = 0;        // boundary mode: 0 ground heights, 1 dry boundary, 2 no heights
  int reflectKind = 0;
  double transmissivity = 0.0;
  double height = 0.0;  // a depth line's elevation
  int start = -1, end = -1;  // point slots
  double sx = 0.0, sy = 0.0, ex = 0.0, ey = 0.0;

  bool InUse() const { return state >= 0; }
  bool IsTerrain() const { return InUse() && lineClass == 1; }
  // Lines that carry an elevation into the scan-line crossings.
  bool CarriesHeight() const { return InUse() && lineClass != 0 && !(lineClass == 1 && mode == 2); }
};

struct Terrain {
  std::vector<TerrainPoint> points;
  std::vector<TerrainLine> lines;
};

}  // namespace brel::depth
