#include "main/compute/depth_triangles.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "main/model/contours.h"
#include "main/model/digital_map.h"
#include "platform/ui.h"

namespace brel {
namespace {

// A map of nx x ny positions; `present[r][q]` says where a sea node is (depth
// 1 + its index), every cell is a sea cell unless listed in `land`.
void FillMap(CDigitalMap& map, const std::vector<std::vector<int>>& present,
             const std::set<std::pair<int, int>>& land = {}) {
  const int ny = static_cast<int>(present.size()), nx = static_cast<int>(present[0].size());
  int n = 0;
  for (const auto& row : present)
    for (int p : row) n += p;
  map.SetColumnCount(nx);
  map.SetRowCount(ny);
  map.AllocNodeGrid();
  map.AllocCellGrid();
  map.SetNodeCount(n);
  map.AllocNodes();
  int k = 0;
  for (int r = 0; r < ny; ++r) {
    for (int q = 0; q < nx; ++q) {
      map.SetNodeIndex(r, q, -1);
      if (!present[r][q]) continue;
      CCalValue node;
      node.SetDepth(1.0f + k);
      map.SetNode(k, node);
      map.SetNodeIndex(r, q, k++);
    }
  }
  for (int r = 0; r + 1 < ny; ++r)
    for (int q = 0; q + 1 < nx; ++q) map.SetCellCode(r, q, land.count({r, q}) ? -1 : 0);
}

struct Built {
  CTriLine edges;
  CellTriangles triangles;
  CHCheckLine check;
  int result = 0;
};

void Build(const CDigitalMap& map, Built& b) { b.result = BuildCellTriangles(map, b.edges, b.triangles, b.check); }

// Every triangle runs clockwise through its nodes, its edge k joins nodes k and
// k + 1, and the edge's adjacency slot says which way the triangle runs along it.
void ExpectConsistent(const Built& b) {
  for (int t = 0; t < b.triangles.count; ++t) {
    for (int k = 0; k < 3; ++k) {
      const int e = b.triangles.edges[3 * t + k];
      const int n0 = b.triangles.nodes[3 * t + k], n1 = b.triangles.nodes[3 * t + (k + 1) % 3];
      const CTriLineZokusei edge = b.edges.GetAt(e);
      EXPECT_LT(edge.GetStart(), edge.GetEnd());
      EXPECT_EQ(std::minmax(n0, n1), std::minmax(edge.GetStart(), edge.GetEnd()));
      EXPECT_EQ(b.triangles.edgeTriangles[2 * e + (edge.GetStart() == n0 ? 0 : 1)], t);
    }
  }
}

TEST(BuildCellTrianglesTest, AllSeaThreeByThree) {
  ScriptedUi ui;
  CDigitalMap map;
  FillMap(map, {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}});
  Built b;
  Build(map, b);
  ASSERT_EQ(b.result, 0);
  EXPECT_EQ(b.edges.GetCount(), 16);  // 12 sides and 4 diagonals
  EXPECT_EQ(b.triangles.count, 8);
  ExpectConsistent(b);
  int inner = 0, border = 0;
  for (int e = 0; e < b.edges.GetCount(); ++e) {
    const int filled = (b.triangles.edgeTriangles[2 * e] >= 0) + (b.triangles.edgeTriangles[2 * e + 1] >= 0);
    (filled == 2 ? inner : border) += 1;
    EXPECT_GE(filled, 1);
  }
  EXPECT_EQ(inner, 8);   // 4 inner sides and 4 diagonals
  EXPECT_EQ(border, 8);  // the outer ring
  // The first cell's triangles: (A, B, D) and (A, D, C) with A = node 0, B = 3, C = 1, D = 4.
  EXPECT_EQ(std::vector<int>(b.triangles.nodes.begin(), b.triangles.nodes.begin() + 6),
            (std::vector<int>{0, 3, 4, 0, 4, 1}));
  EXPECT_FLOAT_EQ(b.check.GetMinHeight(), 1.0f);
  EXPECT_FLOAT_EQ(b.check.GetMaxHeight(), 9.0f);
  EXPECT_FLOAT_EQ(b.triangles.depthMin[0], 1.0f);
  EXPECT_FLOAT_EQ(b.triangles.depthMax[0], 5.0f);
}

TEST(BuildCellTrianglesTest, ACellMissingCornerAGetsTheOtherDiagonalAndOneTriangle) {
  ScriptedUi ui;
  CDigitalMap map;
  FillMap(map, {{0, 1}, {1, 1}});  // A missing; C = node 0, B = 1, D = 2
  Built b;
  Build(map, b);
  ASSERT_EQ(b.result, 0);
  ASSERT_EQ(b.triangles.count, 1);
  EXPECT_EQ(b.triangles.nodes, (std::vector<int>{2, 0, 1}));  // (D, C, B)
  EXPECT_EQ(b.edges.GetCount(), 3);
  ExpectConsistent(b);
}

TEST(BuildCellTrianglesTest, ALandCellKeepsItsSidesButGetsNoTriangle) {
  ScriptedUi ui;
  CDigitalMap map;
  FillMap(map, {{1, 1}, {1, 1}}, {{0, 0}});
  Built b;
  Build(map, b);
  EXPECT_EQ(b.result, -1);
  EXPECT_EQ(b.edges.GetCount(), 4);
  EXPECT_EQ(b.triangles.count, 0);
}

TEST(BuildCellTrianglesTest, NoSeaNodeOrACancelGivesMinusOne) {
  {
    ScriptedUi ui;
    CDigitalMap map;
    FillMap(map, {{0, 0}, {0, 0}});
    Built b;
    Build(map, b);
    EXPECT_EQ(b.result, -1);
  }
  ScriptedUi ui;
  ui.CancelAfterPolls(0);
  ui.Answer(MsgAnswer::Ok);
  CDigitalMap map;
  FillMap(map, {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}});
  Built b;
  Build(map, b);
  EXPECT_EQ(b.result, -1);
  EXPECT_TRUE(ui.Problems().empty());
}

}  // namespace
}  // namespace brel
