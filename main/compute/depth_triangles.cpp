/*
 * Builds a triangle mesh over the digital map's sea nodes in two passes over the cell rows. The
 * first pass records each side and diagonal once, as a sorted node pair in `made`, and notes its
 * index in a four-slot table at the grid position of the cell corner A. The second pass reads each
 * cell's four sides from that table and forms its triangles, marking on every edge which triangle
 * runs along it in which direction. A last loop takes each triangle's depth range and the overall
 * range.
 */
#include "main/compute/depth_triangles.h"

#include <algorithm>
#include <array>

#include "main/compute/calc_progress.h"
#include "main/model/contours.h"
#include "main/model/digital_map.h"

namespace brel {

namespace {

// Sides and diagonals recorded per grid position (r, q) of a cell's corner A.
enum Slot { kSideAB = 0, kSideAC = 1, kDiagonalAD = 2, kDiagonalBC = 3 };

}  // namespace

int BuildCellTriangles(const CDigitalMap& map, CTriLine& edges, CellTriangles& triangles, CHCheckLine& heightCheck) {
  const int nx = map.GetColumnCount(), ny = map.GetRowCount();
  CCalcProgressDlg progress("水深計算中");
  // One step per row pair in each of the two passes.
  progress.SetRange(0, 2 * ny - 2);
  progress.SetPos(0);

  // Sized per node, not per cell, so that positions in the last column and the last row can hold
  // the sides that close the grid's far edges; indexed r * nx + q.
  std::vector<std::array<int, 4>> cells(static_cast<std::size_t>(std::max(nx, 0)) * std::max(ny, 0),
                                        std::array<int, 4>{-1, -1, -1, -1});
  auto cell = [&](int r, int q) -> std::array<int, 4>& { return cells[static_cast<std::size_t>(r) * nx + q]; };
  std::vector<std::array<int, 2>> made;  // start < end
  // An edge's index is its position in `made`, which later becomes its index in `edges`.
  auto add = [&](int a, int b, int r, int q, Slot slot) {
    cell(r, q)[slot] = static_cast<int>(made.size());
    made.push_back({std::min(a, b), std::max(a, b)});
  };

  bool cancelled = false;
  for (int r = 0; r + 1 < ny && !cancelled; ++r) {
    if ((cancelled = progress.Advance())) break;
    // a and b are the previous column's nodes as the walk moves along the row; a negative index
    // means no sea node there.
    int a = map.GetNodeIndex(r, 0), b = map.GetNodeIndex(r + 1, 0);
    for (int q = 1; q < nx; ++q) {
      const int c = map.GetNodeIndex(r, q), d = map.GetNodeIndex(r + 1, q);
      if (a >= 0 && b >= 0) add(a, b, r, q - 1, kSideAB);
      if (a >= 0 && c >= 0) add(a, c, r, q - 1, kSideAC);
      // Only a sea cell gets a diagonal: AD when both of its ends exist, otherwise BC.
      if (map.GetCellCode(r, q - 1) >= 0) {
        if (a >= 0 && d >= 0)
          add(a, d, r, q - 1, kDiagonalAD);
        else if (b >= 0 && c >= 0)
          add(b, c, r, q - 1, kDiagonalBC);
      }
      // The far row's sides have no cell beyond them to own them, so on the last row pair they are
      // stored at row r + 1.
      if (r == ny - 2 && b >= 0 && d >= 0) add(b, d, r + 1, q - 1, kSideAC);
      a = c;
      b = d;
    }
    // The row pair's side in the last column, stored at position nx - 1, one past the last cell.
    if (a >= 0 && b >= 0) add(a, b, r, nx - 1, kSideAB);
  }
  // Returning here leaves `edges` and `triangles` as they were.
  if (made.empty() || cancelled) return -1;

  edges.Free();
  edges.SetCount(static_cast<int>(made.size()));
  edges.Alloc();
  for (std::size_t k = 0; k < made.size(); ++k) edges.SetAt(static_cast<int>(k), CTriLineZokusei(made[k][0], made[k][1]));
  triangles.Clear();
  triangles.edgeTriangles.assign(made.size() * 2, -1);

  auto addTriangle = [&](std::array<int, 3> e, std::array<int, 3> n) {
    const int t = triangles.count++;
    for (int k = 0; k < 3; ++k) {
      triangles.edges.push_back(e[k]);
      triangles.nodes.push_back(n[k]);
      // Slot 0 when this triangle's edge k starts at the edge's stored smaller node, otherwise
      // slot 1.
      triangles.edgeTriangles[2 * e[k] + (made[e[k]][0] == n[k] ? 0 : 1)] = t;
    }
  };
  for (int r = 0; r + 1 < ny && !cancelled; ++r) {
    if ((cancelled = progress.Advance())) break;
    for (int q = 0; q + 1 < nx; ++q) {
      const std::array<int, 4>& s = cell(r, q);
      const int s0next = cell(r, q + 1)[kSideAB];  // the cell's side on the last column's side
      const int s1next = cell(r + 1, q)[kSideAC];  // its far side
      const int A = map.GetNodeIndex(r, q), B = map.GetNodeIndex(r + 1, q);
      const int C = map.GetNodeIndex(r, q + 1), D = map.GetNodeIndex(r + 1, q + 1);
      // A triangle is made only when all three of its edges exist. The nodes are listed so that
      // edge k joins node k and node k + 1, for example AB, BD, DA for triangle A, B, D.
      if (s[kDiagonalAD] >= 0) {
        if (s[kSideAB] >= 0 && s1next >= 0) addTriangle({s[kSideAB], s1next, s[kDiagonalAD]}, {A, B, D});
        if (s[kSideAC] >= 0 && s0next >= 0) addTriangle({s[kDiagonalAD], s0next, s[kSideAC]}, {A, D, C});
      } else if (s[kDiagonalBC] >= 0) {
        if (s[kSideAB] >= 0 && s[kSideAC] >= 0) addTriangle({s[kSideAB], s[kDiagonalBC], s[kSideAC]}, {A, B, C});
        if (s0next >= 0 && s1next >= 0) addTriangle({s0next, s[kDiagonalBC], s1next}, {D, C, B});
      }
    }
  }
  if (triangles.count == 0 || cancelled) return -1;

  float lowest = 999999.0f, highest = -999999.0f;
  for (int t = 0; t < triangles.count; ++t) {
    float lo = map.GetNode(triangles.nodes[3 * t]).GetDepth(), hi = lo;
    for (int k = 1; k < 3; ++k) {
      const float d = map.GetNode(triangles.nodes[3 * t + k]).GetDepth();
      // The else is enough: hi starts at lo, so a value below lo can never also be above hi.
      if (d < lo)
        lo = d;
      else if (d > hi)
        hi = d;
    }
    triangles.depthMin.push_back(lo);
    triangles.depthMax.push_back(hi);
    if (lo < lowest) lowest = lo;
    if (hi > highest) highest = hi;
  }
  // Zeroed, one per triangle.
  triangles.resultMin.assign(static_cast<std::size_t>(triangles.count), 0.0f);
  triangles.resultMax.assign(static_cast<std::size_t>(triangles.count), 0.0f);
  heightCheck.SetMinHeight(lowest);
  heightCheck.SetMaxHeight(highest);
  return 0;
}

}  // namespace brel
