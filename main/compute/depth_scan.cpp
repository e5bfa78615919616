// Scan lines through the grid nodes in eight directions (rows, columns, both
// diagonals and the four 1:2 slopes), their crossings with every line that
// carries an elevation, and the nodes' elevations interpolated along them.
//
// Each pair of families shares a frame rotated from the working frame by 0,
// 45, atan(1/2) or atan(2) degrees; in it one family's scan lines have constant
// v' and the other's constant u'. A node (work row j, column i, J = ny-1-j
// counted from the origin) lies on scan line cj*j + ci*i + cJ*J of a family at
// position index dj*j + di*i + dJ*J, both in units of the family's spacing.
#include <algorithm>
#include <cmath>
#include <numeric>

#include "main/compute/depth_interp.h"
#include "main/compute/depth_stages.h"
#include "main/model/geometry.h"
#include "platform/numbers.h"

namespace brel::depth {

namespace {

struct FamilyShape {
  double delta;       // degrees added to the grid's angle
  bool constantV;     // scan lines of constant v' (crossings recorded by u')
  double divisor;     // spacing = pitch / divisor
  int line[3];        // cj, ci, cJ
  int position[3];    // dj, di, dJ
};

const double kSqrt2 = std::sqrt(2.0);
const double kSqrt5 = std::sqrt(5.0);

const FamilyShape kShapes[8] = {
    {0.0, true, 1.0, {1, 0, 0}, {0, 1, 0}},                                   // rows
    {0.0, false, 1.0, {0, 1, 0}, {1, 0, 0}},                                  // columns
    {45.0, true, kSqrt2, {1, 1, 0}, {0, 1, 1}},                               // diagonal A
    {45.0, false, kSqrt2, {0, 1, 1}, {1, 1, 0}},                              // diagonal B
    {brel::Degrees(std::atan(0.5)), true, kSqrt5, {2, 1, 0}, {0, 2, 1}},       // slope A
    {brel::Degrees(std::atan(0.5)), false, kSqrt5, {0, 2, 1}, {2, 1, 0}},      // slope B
    {brel::Degrees(std::atan(2.0)), true, kSqrt5, {1, 2, 0}, {0, 1, 2}},       // slope C
    {brel::Degrees(std::atan(2.0)), false, kSqrt5, {0, 1, 2}, {1, 2, 0}},      // slope D
};

// One family laid over the area.
struct Family {
  Family(const DepthArea& area, const FamilyShape& shape)
      : shape(shape), frame(area.areaOriginX, area.areaOriginY, area.alpha + shape.delta) {
    spacing = area.pitch / shape.divisor;
    if (shape.delta == 0.0) {
      baseU = area.umin;
      baseV = area.vmin;
    } else {
      double unused;
      frame.ToFrame(area.originX, area.originY, baseU, unused);
      double x, y;
      area.AreaToModel(0.0, (area.ny - 1) * area.pitch, x, y);
      frame.ToFrame(x, y, unused, baseV);
    }
    // The highest line index is reached at one of the grid's corners.
    count = 0;
    for (int j : {0, area.ny - 1})
      for (int i : {0, area.nx - 1}) count = std::max(count, LineOf(j, i, area.ny - 1 - j) + 1);
  }

  static int Index(const int* c, int j, int i, int J) { return c[0] * j + c[1] * i + c[2] * J; }

  // The constant coordinate of scan line L.
  double ScanCoordinate(int L) const { return (shape.constantV ? baseV : baseU) + L * spacing; }
  int LineOf(int j, int i, int J) const { return Index(shape.line, j, i, J); }
  double PositionOf(int j, int i, int J) const {
    return (shape.constantV ? baseU : baseV) + Index(shape.position, j, i, J) * spacing;
  }

  // A point as (along, cross) coordinates of this family's scan lines.
  void Map(double x, double y, double& along, double& cross) const {
    double u, v;
    frame.ToFrame(x, y, u, v);
    along = shape.constantV ? u : v;
    cross = shape.constantV ? v : u;
  }

  const FamilyShape& shape;
  Frame frame;
  double spacing;
  double baseU, baseV;
  int count;
};

// A line's ends in a family's frame as (along, cross).
struct MappedLine {
  int slot;
  double sa, sc, ea, ec;
};

MappedLine MapLine(const Family& family, const TerrainLine& l, int slot) {
  MappedLine m{slot, 0, 0, 0, 0};
  family.Map(l.sx, l.sy, m.sa, m.sc);
  family.Map(l.ex, l.ey, m.ea, m.ec);
  return m;
}

// False when both ends lie on the same side of the scan line at y.
bool Spans(const MappedLine& m, double y) {
  return !((m.sc < y - 1e-10 && m.ec < y - 1e-10) || (m.sc > y + 1e-10 && m.ec > y + 1e-10));
}

void AddCrossings(const Terrain& terrain, const MappedLine& m, double y, CrossingList& list) {
  const TerrainLine& l = terrain.lines[m.slot];
  const bool terrainOrAux = l.lineClass == 3 || l.lineClass == 1;
  const bool dryLine = terrainOrAux && l.mode == 1;  // a reflecting boundary counts as dry ground
  auto record = [&](double along, double value) {
    if (!std::isfinite(along) || !std::isfinite(value)) return;  // a damaged line crosses nowhere
    list.positions.push_back(along);
    list.values.push_back(value);
  };
  const bool startOn = std::fabs(m.sc - y) < 1e-10, endOn = std::fabs(m.ec - y) < 1e-10;
  if (startOn || endOn) {
    // An end on the scan line gives its own ground height, whatever the line's class.
    if (startOn) record(m.sa, dryLine ? 99.0 : terrain.points[l.start].height);
    if (endOn) record(m.ea, dryLine ? 99.0 : terrain.points[l.end].height);
    return;
  }
  double t1 = m.sa, t2 = m.ea;
  if (std::fabs(m.sa - m.ea) < 1.0) {
    // Widened so that a line across the scan line at right angles is still met.
    t1 = m.sa - 1.0;
    t2 = m.ea + 1.0;
  }
  double xi = 0.0, yi = 0.0;
  if (IntersectSegments(m.sa, m.sc, m.ea, m.ec, t1, y, t2, y, xi, yi) != 0) return;
  double value = l.height;
  if (dryLine) {
    value = 99.0;
  } else if (terrainOrAux) {
    // Weighted by the ratio of the squared distances, as stored projects expect.
    const double hS = terrain.points[l.start].height, hE = terrain.points[l.end].height;
    const double d2 = (xi - m.ea) * (xi - m.ea) + (yi - m.ec) * (yi - m.ec);
    const double q2 = (m.sa - m.ea) * (m.sa - m.ea) + (m.sc - m.ec) * (m.sc - m.ec);
    value = q2 < 1e-10 ? (hS + hE) * 0.5 : hE + (hS - hE) * d2 / q2;
  }
  record(xi, value);
}

// The scan lines each line spans, found once per line: the lines spanning a
// scan line form one run of scan lines, whose ends the exact test confirms.
std::vector<std::vector<int>> SpanningLines(const Family& family, const std::vector<MappedLine>& mapped) {
  std::vector<std::vector<int>> byScanLine(static_cast<std::size_t>(family.count));
  const int last = family.count - 1;
  const double base = family.ScanCoordinate(0);
  auto estimate = [&](double c) {
    double k = std::floor((c - base) / family.spacing);
    if (std::isnan(k)) return 0;
    return static_cast<int>(std::clamp(k, 0.0, static_cast<double>(last)));
  };
  for (std::size_t k = 0; k < mapped.size(); ++k) {
    const MappedLine& m = mapped[k];
    const double lowest = std::min(m.sc, m.ec), highest = std::max(m.sc, m.ec);
    auto notAbove = [&](int L) {
      double y = family.ScanCoordinate(L);
      return !(m.sc > y + 1e-10 && m.ec > y + 1e-10);
    };
    auto notBelow = [&](int L) {
      double y = family.ScanCoordinate(L);
      return !(m.sc < y - 1e-10 && m.ec < y - 1e-10);
    };
    int lo = estimate(lowest);
    while (lo > 0 && notAbove(lo - 1)) --lo;
    while (lo <= last && !notAbove(lo)) ++lo;
    int hi = estimate(highest);
    while (hi < last && notBelow(hi + 1)) ++hi;
    while (hi >= 0 && !notBelow(hi)) --hi;
    for (int L = lo; L <= hi; ++L) byScanLine[L].push_back(static_cast<int>(k));
  }
  return byScanLine;
}

std::vector<Family> Families(const DepthArea& area) {
  std::vector<Family> families;
  for (const FamilyShape& shape : kShapes) families.emplace_back(area, shape);
  return families;
}

}  // namespace

StageEnd CollectCrossings(const DepthArea& area, const Terrain& terrain, DepthMethod method, ScanFamilies& scans,
                          CCalcProgressDlg& progress) {
  scans.families.clear();
  for (const Family& family : Families(area)) {
    scans.families.emplace_back(static_cast<std::size_t>(family.count));
    std::vector<CrossingList>& lists = scans.families.back();
    bool cancelled = false;
    if (method == DepthMethod::Fast) {
      std::vector<MappedLine> mapped;
      for (std::size_t slot = 0; slot < terrain.lines.size(); ++slot)
        if (terrain.lines[slot].CarriesHeight())
          mapped.push_back(MapLine(family, terrain.lines[slot], static_cast<int>(slot)));
      std::vector<std::vector<int>> spanning = SpanningLines(family, mapped);
      for (int L = 0; L < family.count && !cancelled; ++L) {
        cancelled = progress.Advance();
        if (cancelled) break;
        const double y = family.ScanCoordinate(L);
        for (int k : spanning[L]) AddCrossings(terrain, mapped[k], y, lists[L]);
      }
    } else {
      for (int L = 0; L < family.count && !cancelled; ++L) {
        cancelled = progress.Advance();
        if (cancelled) break;
        const double y = family.ScanCoordinate(L);
        std::vector<MappedLine> candidates;
        for (std::size_t slot = 0; slot < terrain.lines.size(); ++slot) {
          if (!terrain.lines[slot].CarriesHeight()) continue;
          MappedLine m = MapLine(family, terrain.lines[slot], static_cast<int>(slot));
          if (Spans(m, y)) candidates.push_back(m);
        }
        for (const MappedLine& m : candidates) AddCrossings(terrain, m, y, lists[L]);
      }
    }
    if (cancelled) return StageEnd::Cancelled;
  }
  return StageEnd::Done;
}

namespace {

// Whether some scan line through work node (j, i) crosses a line, of any
// height, on either side of it: the node lies among the drawn lines.
bool BetweenAnyLines(const std::vector<Family>& families, const ScanFamilies& scans, int j, int i, int J) {
  for (std::size_t f = 0; f < families.size(); ++f) {
    const std::vector<double>& positions = scans.families[f][families[f].LineOf(j, i, J)].positions;
    const double x = families[f].PositionOf(j, i, J);
    const bool before = std::any_of(positions.begin(), positions.end(), [x](double p) { return p < x; });
    const bool after = std::any_of(positions.begin(), positions.end(), [x](double p) { return p > x; });
    if (before && after) return true;
  }
  return false;
}

}  // namespace

StageEnd InterpolateNodes(const DepthArea& area, const ScanFamilies& scans, DepthMethod method, WorkGrids& grids,
                          CCalcProgressDlg& progress, std::vector<std::pair<int, int>>& beyond) {
  const std::vector<Family> families = Families(area);
  // The fast form sorts each scan line's crossings once instead of once per node.
  std::vector<std::vector<CrossingList>> sorted;
  if (method == DepthMethod::Fast) {
    for (const std::vector<CrossingList>& family : scans.families) {
      sorted.emplace_back();
      for (const CrossingList& list : family) {
        const int n = static_cast<int>(list.positions.size());
        std::vector<int> order(list.positions.size());
        std::iota(order.begin(), order.end(), 0);
        SortIndicesByValue(n, list.positions.data(), order.data());
        CrossingList s;
        for (int k : order) {
          s.positions.push_back(list.positions[k]);
          s.values.push_back(list.values[k]);
        }
        sorted.back().push_back(std::move(s));
      }
    }
  }
  const double tide = area.tide;
  for (int j = 0; j < grids.ny; ++j) {
    if (progress.Advance()) return StageEnd::Cancelled;
    const int J = grids.ny - 1 - j;
    for (int i = 0; i < grids.nx; ++i) {
      if (!IsUnknown(grids.Elev(j, i))) continue;
      double a = 0.0, w = 0.0;
      int c = 0;
      for (std::size_t f = 0; f < families.size() && c >= 0; ++f) {
        const int L = families[f].LineOf(j, i, J);
        const double x = families[f].PositionOf(j, i, J);
        if (method == DepthMethod::Fast) {
          const CrossingList& list = sorted[f][L];
          a = InterpolateSortedCrossings(static_cast<int>(list.positions.size()), list.positions.data(),
                                         list.values.data(), x, a, &w, &c, tide);
        } else {
          const CrossingList& list = scans.families[f][L];
          a = InterpolateAlongCrossings(static_cast<int>(list.positions.size()), list.positions.data(),
                                        list.values.data(), x, a, &w, &c, tide);
        }
      }
      double& e = grids.Elev(j, i);
      if (c < 0)
        e = a;
      else if (c == 0 && w < 1e-10)
        e = kUnknown;
      else if (w >= 1e-10)
        e = a / w;
      else {
        e = a / c;
        if (!BetweenAnyLines(families, scans, j, i, J)) beyond.emplace_back(j, i);
      }
    }
  }
  return StageEnd::Done;
}

}  // namespace brel::depth
