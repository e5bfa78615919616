// Triangulation of the digital map's sea nodes, cell by cell, for contouring
// and value picking.
#pragma once

#include <vector>

class CDigitalMap;
class CTriLine;
class CHCheckLine;

namespace brel {

// The triangles over the edges of a CTriLine. Within a triangle edge k joins
// node k and node k + 1 (mod 3) and the nodes run clockwise in model
// coordinates. Slot 0 of an edge's pair holds the triangle that runs along it
// from its start to its end (smaller to larger node index), slot 1 the one that
// runs the other way; -1 where there is none.
struct CellTriangles {
  int count = 0;
  std::vector<int> edges;          // 3 per triangle
  std::vector<int> nodes;          // 3 per triangle
  std::vector<int> edgeTriangles;  // 2 per edge
  std::vector<float> depthMin, depthMax;
  std::vector<float> resultMin, resultMax;  // filled by the result import

  void Clear() { *this = CellTriangles(); }
};

// Builds the edges (into `edges`), the triangles and their depth ranges from a
// filled digital map, and hands the overall depth range to `heightCheck`.
// A sea cell whose four corners are sea nodes gets the diagonal from its corner
// at the origin's side and two triangles; with that corner missing it gets the
// other diagonal and one triangle. Shows its own progress dialog. Returns 0, or
// -1 when no edge or no triangle was made or the user cancelled (the caller
// then empties the results).
int BuildCellTriangles(const CDigitalMap& map, CTriLine& edges, CellTriangles& triangles, CHCheckLine& heightCheck);

}  // namespace brel
