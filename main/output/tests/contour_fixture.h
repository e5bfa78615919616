// A document holding a rectangular grid of nodes, every cell split into two
// triangles along its rising diagonal, with node depths and ratios given by
// functions of the node position.
#pragma once

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "main/compute/calc_progress.h"
#include "main/model/document.h"

namespace brel::testing {

using Field = std::function<double(double x, double y)>;

// Builds every structure the contour commands read from one grid: the calculation area,
// digital-map nodes with depth and result, an edge list, and triangles with their depth and result
// extremes.
struct GridDocument {
  DocumentContext context;
  CBrel_WinDoc doc{context};
  brel::BusyFlag busy;
  int nx, ny;
  // Maps each node pair, smaller index first, to an edge number given in first-seen order.
  std::map<std::pair<int, int>, int> edgeIndex;

  // nx x ny nodes at `pitch` from (0, 0); node (row r, column c) is r * nx + c.
  GridDocument(int columns, int rows, double pitch, const Field& depth, const Field& ratio, double waveHeight = 1.0)
      : nx(columns), ny(rows) {
    doc.m_CalArea.SetPitch(pitch);
    doc.m_CalArea.SetCountX(nx);
    doc.m_CalArea.SetCountY(ny);
    CDigitalMap& map = doc.m_DigitalMap;
    map.SetColumnCount(nx);
    map.SetRowCount(ny);
    map.SetPitch(pitch);
    map.SetNodeCount(nx * ny);
    map.SetWaveHeight(waveHeight);
    map.AllocNodes();
    map.AllocDepthMarks();
    map.AllocResultMarks();
    map.AllocNodeGrid();
    for (int r = 0; r < ny; ++r)
      for (int c = 0; c < nx; ++c) {
        // The column gives x and the row gives y, both at the pitch from (0, 0).
        const double x = c * pitch, y = r * pitch;
        CCalValue v;
        v.SetPoint(static_cast<float>(x), static_cast<float>(y));
        v.SetDepth(static_cast<float>(depth(x, y)));
        v.SetResult(static_cast<float>(ratio(x, y)));
        map.SetNode(Node(r, c), v);
        map.SetNodeIndex(r, c, Node(r, c));
      }
    map.UpdateDepthRange();
    map.UpdateResultRange();

    std::vector<std::array<int, 3>> corners;
    for (int r = 0; r + 1 < ny; ++r)
      for (int c = 0; c + 1 < nx; ++c) {
        // Both triangles of a cell share the rising diagonal (r, c)–(r + 1, c + 1). A 5 × 4 grid
        // gives 4 × 3 × 2 = 24 triangles.
        corners.push_back({Node(r, c), Node(r, c + 1), Node(r + 1, c + 1)});
        corners.push_back({Node(r, c), Node(r + 1, c + 1), Node(r + 1, c)});
      }
    for (const auto& t : corners)
      for (int k = 0; k < 3; ++k) edgeIndex.emplace(Key(t[k], t[(k + 1) % 3]), static_cast<int>(edgeIndex.size()));
    doc.m_TriLine.SetCount(static_cast<int>(edgeIndex.size()));
    doc.m_TriLine.Alloc();
    // The map iterates in key order, but each edge is stored at its own number, so the triangles'
    // edge indices match.
    for (const auto& [ends, index] : edgeIndex) doc.m_TriLine.SetAt(index, CTriLineZokusei(ends.first, ends.second));
    doc.AllocTriangles(static_cast<int>(corners.size()), static_cast<int>(edgeIndex.size()));
    float depthMin = 1e30f, depthMax = -1e30f;
    for (std::size_t t = 0; t < corners.size(); ++t) {
      float dmin = 1e30f, dmax = -1e30f, rmin = 1e30f, rmax = -1e30f;
      for (int k = 0; k < 3; ++k) {
        const CCalValue v = map.GetNode(corners[t][k]);
        // Triangle t's nodes and edges occupy slots 3t to 3t + 2, with edge k joining node k to
        // node k + 1 mod 3.
        doc.m_pTriNodes[3 * t + k] = corners[t][k];
        doc.m_pTriEdges[3 * t + k] = EdgeIndex(corners[t][k], corners[t][(k + 1) % 3]);
        dmin = std::min(dmin, v.GetDepth());
        dmax = std::max(dmax, v.GetDepth());
        rmin = std::min(rmin, static_cast<float>(v.GetResult(0, 1.0)));
        rmax = std::max(rmax, static_cast<float>(v.GetResult(0, 1.0)));
      }
      doc.m_pTriDepthMin[t] = dmin;
      doc.m_pTriDepthMax[t] = dmax;
      doc.m_pTriResultMin[t] = rmin;
      doc.m_pTriResultMax[t] = rmax;
      depthMin = std::min(depthMin, dmin);
      depthMax = std::max(depthMax, dmax);
    }
    // The height-check line spans the depth extremes over all triangles: 1.0 to 5.0 for the
    // commands test's depth field.
    doc.m_HCheckLine.SetMinHeight(depthMin);
    doc.m_HCheckLine.SetMaxHeight(depthMax);
  }

  int Node(int r, int c) const { return r * nx + c; }
  static std::pair<int, int> Key(int a, int b) { return {std::min(a, b), std::max(a, b)}; }
  int EdgeIndex(int a, int b) const { return edgeIndex.at(Key(a, b)); }
};

// Serves as a flat depth or ratio field.
inline double Zero(double, double) { return 0.0; }

}  // namespace brel::testing
