// A small project for the depth computation's tests: the model objects the
// computation reads and fills, with shorthands to draw terrain.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "main/compute/depth_compute.h"
#include "main/model/archive.h"
#include "main/model/contours.h"
#include "main/model/digital_map.h"
#include "main/model/lines.h"
#include "main/model/points.h"
#include "main/model/project_record.h"
#include "platform/files.h"

namespace brel::testing {

enum LineClass { kPlain = 0, kTerrain = 1, kDepthLine = 2, kAuxiliary = 3 };

struct DepthProject {
  CSokuten points;
  CLine lines;
  CBlock blocks;
  CCalArea area;
  CBrel_Inf record;
  CDigitalMap map;
  CBlkXY outlines;
  CTriLine edges;
  CellTriangles triangles;
  CHCheckLine heightCheck;
  BusyFlag busy;

  // nx x ny nodes at `pitch` from (0, 0), not rotated, design tide 0.
  DepthProject(int nx, int ny, double pitch) {
    area.SetCountX(nx);
    area.SetCountY(ny);
    area.SetPitch(pitch);
    record.m_dAreaRotation = 0.0;
    record.m_dDesignTide = 0.0;
  }

  int Point(double x, double y, double height = 0.0) { return points.AddPoint(x, y, 0, height, Cp932String()); }

  int Line(int a, int b, int lineClass, int mode = 0, double height = 0.0, int kind = 0, double transmissivity = 0.0) {
    CPointD pa = points.GetAt(a).GetPoint(), pb = points.GetAt(b).GetPoint();
    return lines.AddLine(pa.x, pa.y, pb.x, pb.y, 0, mode, kind, transmissivity, height, lineClass, a, b);
  }

  // A chain of lines through new points of the given ground height.
  std::vector<int> Chain(const std::vector<std::pair<double, double>>& at, int lineClass, double groundHeight = 0.0,
                         bool closed = false, int mode = 0, double lineHeight = 0.0) {
    std::vector<int> ids;
    for (auto [x, y] : at) ids.push_back(Point(x, y, groundHeight));
    if (closed) ids.push_back(ids.front());
    for (std::size_t k = 1; k < ids.size(); ++k) Line(ids[k - 1], ids[k], lineClass, mode, lineHeight);
    return ids;
  }

  // A closed ring of terrain lines with a block inside, standing `groundHeight` above the datum.
  void Island(double x0, double y0, double x1, double y1, double groundHeight = 2.0) {
    Chain({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, kTerrain, groundHeight, true);
    blocks.AddBlock((x0 + x1) / 2, (y0 + y1) / 2);
  }

  // Depth lines of one elevation below the near side and beyond the far side,
  // so every scan line across the area finds water.
  void Sea(double elevation) {
    const double w = (area.GetCountX() - 1) * area.GetPitch(), h = (area.GetCountY() - 1) * area.GetPitch();
    Chain({{-50, -5}, {w + 50, -5}}, kDepthLine, elevation, false, 0, elevation);
    Chain({{-50, h + 5}, {w + 50, h + 5}}, kDepthLine, elevation, false, 0, elevation);
  }

  DepthInputs Inputs(DepthMethod method = DepthMethod::Fast) {
    return DepthInputs{points,      lines, blocks,     area,           record, map, outlines, edges, triangles,
                       heightCheck, StartupDirectory(), busy, {}, method};
  }

  int Compute(DepthMethod method = DepthMethod::Fast) { return ComputeDepths(Inputs(method)); }

  // Every result as stored: the digital map, the land outlines and the edges.
  std::string Stored() {
    CArchive ar = CArchive::ForStoring();
    map.Serialize(ar, 3);
    outlines.Serialize(ar, 3);
    edges.Serialize(ar, 3);
    return ar.Bytes();
  }

  // The node picture, far row at the top: '.' sea node, 'B' boundary node, '#' land.
  std::string Picture() const {
    std::string out;
    for (int r = map.GetRowCount() - 1; r >= 0; --r) {
      for (int q = 0; q < map.GetColumnCount(); ++q)
        out += map.GetNodeIndex(r, q) >= 0 ? '.' : map.GetNodeBoundary(r, q) >= 0 ? 'B' : '#';
      out += '\n';
    }
    return out;
  }
};

}  // namespace brel::testing
