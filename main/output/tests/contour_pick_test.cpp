/*
 * Tests FindNearTriEdge and MarkDigitalMapCells on GridDocument fixtures. The edge test gives each
 * expected edge by its two end nodes and turns it into an index with EdgeIndex, so the table does
 * not depend on the order in which edges are stored. The marking test removes the centre node of a
 * 5 × 5 grid and presets every depth mark to 1 and every result mark to 2. It then checks that
 * only the chosen set's marks change: 1 at the stride positions and 0 elsewhere.
 */
#include "main/output/contour_pick.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "main/output/tests/contour_fixture.h"

namespace {

using brel::testing::GridDocument;
using brel::testing::Zero;

// 3 x 3 nodes at 10 m: node 0 at (0, 0), node 1 at (10, 0), node 3 at (0, 10).
TEST(FindNearTriEdgeTest, NearestEdgeWithinTwiceThePitch) {
  GridDocument g(3, 3, 10.0, Zero, Zero);
  struct Case {
    const char* name;
    double x, y;
    std::pair<int, int> edge;  // {-1, -1}: none
  };
  // The twice-the-pitch limit is 20 m. (-19, 5) lies 19 m from edge 0-3 and from its midpoint (0,
  // 5), so it is found, while (-21, 5) lies 21 m away and is not.
  const Case cases[] = {
      {"beside a row edge", 15, 1, {1, 2}},
      {"beside a column edge", 1, 15, {3, 6}},
      {"on a diagonal", 12, 2, {1, 5}},
      // Three edges end at node 0, all sqrt(10) away; the one whose foot falls
      // least far beyond it wins although it comes last in the list.
      {"tie at a shared end", -3, -1, {0, 3}},
      {"just within twice the pitch", -19, 5, {0, 3}},
      {"midpoint beyond twice the pitch", -21, 5, {-1, -1}},
      {"far away", 100, 100, {-1, -1}},
  };
  for (const Case& c : cases) {
    // A pair of -1 means that no edge is expected.
    const int expected = c.edge.first < 0 ? -1 : g.EdgeIndex(c.edge.first, c.edge.second);
    EXPECT_EQ(FindNearTriEdge(g.doc, c.x, c.y), expected) << c.name;
  }
  // These two checks confirm that edge 0-3 comes after the other two edges at node 0, which is
  // what the tie case relies on.
  EXPECT_GT(g.EdgeIndex(0, 3), g.EdgeIndex(0, 1));
  EXPECT_GT(g.EdgeIndex(0, 3), g.EdgeIndex(0, 4));
}

// 5 x 5 nodes at 10 m with no node at row 2, column 2.
TEST(MarkDigitalMapCellsTest, MarksEveryStrideFromTheBasePoint) {
  using Cells = std::set<std::pair<int, int>>;
  struct Case {
    const char* name;
    int selector;
    CPointF base;
    double rowStep, colStep;
    Cells marked;
  };
  Cells all;
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 5; ++c)
      if (r != 2 || c != 2) all.insert({r, c});
  // Nodes with an even row and an even column, without the missing centre node.
  const Cells evens = {{0, 0}, {0, 2}, {0, 4}, {2, 0}, {2, 4}, {4, 0}, {4, 2}, {4, 4}};
  // For the rounded base, (14, 26) snaps to column 1, row 3. Row steps of 20 and column steps of
  // 30 then mark rows 1 and 3 and columns 1 and 4.
  const Case cases[] = {
      {"steps of one pitch", 0, CPointF(0, 0), 10, 10, all},
      {"every second node from the centre", 0, CPointF(20, 20), 20, 20, evens},
      {"base rounded to the nearest node", 1, CPointF(14, 26), 20, 30, {{1, 1}, {1, 4}, {3, 1}, {3, 4}}},
      {"base beyond the grid", 1, CPointF(60, -20), 20, 20, evens},
      {"unset layout", 0, CPointF(kUnsetCoordF, kUnsetCoordF), -1, -1, {}},
  };
  for (const Case& c : cases) {
    GridDocument g(5, 5, 10.0, Zero, Zero);
    CDigitalMap& map = g.doc.m_DigitalMap;
    // An index of -1 removes the node at row 2, column 2 from the map.
    map.SetNodeIndex(2, 2, -1);
    for (int i = 0; i < map.GetNodeCount(); ++i) {
      // The preset values 1 and 2 show whether a call writes to the set it was not asked to
      // change.
      map.SetDepthMark(i, 1);
      map.SetResultMark(i, 2);
    }
    CPointF& base = c.selector ? g.doc.m_Inf.m_ptDepthMapBase : g.doc.m_Inf.m_ptResultMapBase;
    (c.selector ? g.doc.m_Inf.m_dDepthMapRowStep : g.doc.m_Inf.m_dResultMapRowStep) = c.rowStep;
    (c.selector ? g.doc.m_Inf.m_dDepthMapColStep : g.doc.m_Inf.m_dResultMapColStep) = c.colStep;
    base = c.base;

    MarkDigitalMapCells(g.doc, c.selector);
    for (int r = 0; r < 5; ++r)
      for (int col = 0; col < 5; ++col) {
        const int node = g.Node(r, col);
        const int expected = c.marked.count({r, col}) ? 1 : 0;
        const int mark = c.selector ? map.GetDepthMark(node) : map.GetResultMark(node);
        // The set that was not chosen must keep its preset value at every node.
        const int other = c.selector ? map.GetResultMark(node) : map.GetDepthMark(node);
        EXPECT_EQ(mark, expected) << c.name << " at " << r << "," << col;
        EXPECT_EQ(other, c.selector ? 2 : 1) << c.name << " at " << r << "," << col;
      }
  }
}

}  // namespace
