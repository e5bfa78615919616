#include "main/output/contour_trace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "main/output/tests/contour_fixture.h"
#include "platform/numbers.h"

namespace {

using brel::testing::GridDocument;
using brel::testing::Zero;

using brel::kPi;

struct Drawing {
  std::vector<CPointF> points;
  std::vector<std::pair<int, int>> segments;
};

Drawing DepthCheck(const CBrel_WinDoc& doc) {
  Drawing d;
  for (int i = 0; i < doc.m_HCheckPoint.GetCount(); ++i) d.points.push_back(doc.m_HCheckPoint.GetPoint(i));
  for (int s = 0; s < doc.m_HCheckLine.GetCount(); ++s)
    d.segments.emplace_back(doc.m_HCheckLine.GetStart(s), doc.m_HCheckLine.GetEnd(s));
  return d;
}

std::vector<CPointF> Vertices(const CContGroup& group, int line) {
  std::vector<CPointF> v;
  for (int j = 0; j < group.GetPointCount(line); ++j) v.push_back(group.GetPoint(line, j).point);
  return v;
}

// Depth rising 0.1 per metre along x on 5 x 4 nodes at 10 m: contours are the
// lines x = (z - 1) / 0.1 from y = 0 to y = 30.
TEST(TraceDepthContourLevelTest, CrossingsLieOnTheExactLineAndJoinNeighbours) {
  GridDocument g(5, 4, 10.0, [](double x, double) { return 1.0 + 0.1 * x; }, Zero);
  TraceDepthContourLevel(g.doc, 2.5);
  const Drawing d = DepthCheck(g.doc);
  // Four row edges and three diagonals cross x = 15.
  ASSERT_EQ(d.points.size(), 7u);
  ASSERT_EQ(d.segments.size(), 6u);
  for (int i = 0; i < 7; ++i) {
    EXPECT_FLOAT_EQ(d.points[i].x, 15.0f);
    EXPECT_FLOAT_EQ(g.doc.m_HCheckPoint.GetHeight(i), 2.5f);
  }
  std::set<float> ys;
  for (const CPointF& p : d.points) ys.insert(p.y);
  EXPECT_EQ(ys, (std::set<float>{0, 5, 10, 15, 20, 25, 30}));
  // Each segment joins two crossings 5 m apart, smaller vertex index first.
  for (auto [a, b] : d.segments) {
    EXPECT_LT(a, b);
    EXPECT_FLOAT_EQ(std::fabs(d.points[a].y - d.points[b].y), 5.0f);
  }

  // A second level appends its own vertices after the first level's.
  TraceDepthContourLevel(g.doc, 3.3);
  const Drawing both = DepthCheck(g.doc);
  ASSERT_EQ(both.points.size(), 14u);
  ASSERT_EQ(both.segments.size(), 12u);
  for (int i = 7; i < 14; ++i) {
    EXPECT_NEAR(both.points[i].x, 23.0f, 1e-5);
    EXPECT_FLOAT_EQ(g.doc.m_HCheckPoint.GetHeight(i), 3.3f);
  }
  for (int s = 6; s < 12; ++s) {
    EXPECT_GE(both.segments[s].first, 7);
    EXPECT_GE(both.segments[s].second, 7);
  }
}

// Levels meeting grid nodes: a level along a column of nodes, a level bounding a
// flat region, and levels that touch nothing.
TEST(TraceDepthContourLevelTest, LevelsThroughNodes) {
  struct Case {
    const char* name;
    double (*depth)(double, double);
    double z;
    std::size_t points, segments;
    float x;  // every vertex's x
  };
  const Case cases[] = {
      // Edges on x = 20 are shared by two triangles each: one segment per edge.
      {"along a column of edges", [](double x, double) { return 1.0 + 0.1 * x; }, 3.0, 4, 3, 20.0f},
      // Triangles lying wholly on the level add nothing; the flat region's rim does.
      {"rim of a flat region", [](double x, double) { return 2.0 + 0.1 * std::max(0.0, x - 10.0); }, 2.0, 4, 3,
       10.0f},
      {"below the lowest traced level", [](double x, double) { return 0.00001 * x; }, 0.00005, 0, 0, 0.0f},
      {"outside the data", [](double x, double) { return 1.0 + 0.1 * x; }, 7.0, 0, 0, 0.0f},
  };
  for (const Case& c : cases) {
    GridDocument g(5, 4, 10.0, c.depth, Zero);
    TraceDepthContourLevel(g.doc, c.z);
    const Drawing d = DepthCheck(g.doc);
    ASSERT_EQ(d.points.size(), c.points) << c.name;
    ASSERT_EQ(d.segments.size(), c.segments) << c.name;
    std::set<std::pair<int, int>> distinct(d.segments.begin(), d.segments.end());
    EXPECT_EQ(distinct.size(), d.segments.size()) << c.name;
    for (const CPointF& p : d.points) EXPECT_FLOAT_EQ(p.x, c.x) << c.name;
    for (auto [a, b] : d.segments) EXPECT_FLOAT_EQ(std::fabs(d.points[a].y - d.points[b].y), 10.0f) << c.name;
  }
}

// A ratio plane 0.5 + 0.01 x: the level z runs straight along x = (z - 0.5) / 0.01,
// for wave heights at z / H.
TEST(TraceResultContourLevelTest, OpenLineRunsFromOneEndToTheOther) {
  struct Case {
    int kind;
    double waveHeight, z;
  };
  for (const Case c : {Case{0, 1.0, 0.65}, Case{1, 2.0, 1.3}}) {
    GridDocument g(5, 4, 10.0, Zero, [](double x, double) { return 0.5 + 0.01 * x; }, c.waveHeight);
    ASSERT_EQ(TraceResultContourLevel(g.doc, c.kind, c.z), 0);
    const CContGroup& group = g.doc.m_ResultContGroup[c.kind];
    ASSERT_EQ(group.GetLineCount(), 1) << c.kind;
    EXPECT_DOUBLE_EQ(group.GetLevel(0), c.z);
    const std::vector<CPointF> v = Vertices(group, 0);
    ASSERT_EQ(v.size(), 7u);
    // The walk starts at the open end with the smaller key: the crossing of the
    // first row, between nodes 1 and 2.
    for (std::size_t j = 0; j < v.size(); ++j) {
      EXPECT_NEAR(v[j].x, 15.0f, 1e-5) << c.kind;
      EXPECT_FLOAT_EQ(v[j].y, 5.0f * static_cast<float>(j)) << c.kind;
      const CContPoint p = group.GetPoint(0, static_cast<int>(j));
      EXPECT_EQ(p.label, 0);
      EXPECT_EQ(p.selected, 0);
      EXPECT_EQ(p.drawn, 1);
    }
    EXPECT_EQ(g.doc.m_ResultContGroup[1 - c.kind].GetLineCount(), 0);
  }
}

// A pyramid around (30, 30): ratio 2 - 0.05 max(|dx|, |dy|). Every edge the 1.6
// level crosses runs along an axis or a rising diagonal from the top, where the
// pyramid is linear, so each crossing lies at Chebyshev distance 8 from the top.
TEST(TraceResultContourLevelTest, ClosedLoopAroundAPeak) {
  GridDocument g(7, 7, 10.0, Zero, [](double x, double y) {
    return 2.0 - 0.05 * std::max(std::fabs(x - 30.0), std::fabs(y - 30.0));
  });
  ASSERT_EQ(TraceResultContourLevel(g.doc, 0, 1.6), 0);
  const CContGroup& group = g.doc.m_ResultContGroup[0];
  ASSERT_EQ(group.GetLineCount(), 1);
  const std::vector<CPointF> v = Vertices(group, 0);
  ASSERT_EQ(v.size(), 7u);  // six crossings and the first one again
  EXPECT_EQ(v.front(), v.back());
  for (const CPointF& p : v)
    EXPECT_NEAR(std::max(std::fabs(p.x - 30.0), std::fabs(p.y - 30.0)), 8.0, 1e-5);
  // The loop starts at its smallest key, the crossing of the diagonal from node 16,
  // and leaves along the first segment found there.
  EXPECT_NEAR(v[0].x, 22.0f, 1e-5);
  EXPECT_NEAR(v[0].y, 22.0f, 1e-5);
  EXPECT_NEAR(v[1].x, 30.0f, 1e-5);
  EXPECT_NEAR(v[1].y, 22.0f, 1e-5);
  // It winds once around the top.
  double turn = 0.0;
  for (std::size_t j = 0; j + 1 < v.size(); ++j) {
    const double a = std::atan2(v[j].y - 30.0, v[j].x - 30.0), b = std::atan2(v[j + 1].y - 30.0, v[j + 1].x - 30.0);
    turn += std::remainder(b - a, 2 * kPi);
  }
  EXPECT_NEAR(std::fabs(turn), 2 * kPi, 1e-9);
}

// A saddle 1 + 0.001 (x - 10)(y - 10) on 3 x 3 nodes: the level 1 meets the centre
// node from four sides, so both lines start and end there.
TEST(TraceResultContourLevelTest, LinesStartAndEndWhereThreeOrMoreSegmentsMeet) {
  GridDocument g(3, 3, 10.0, Zero, [](double x, double y) { return 1.0 + 0.001 * (x - 10.0) * (y - 10.0); });
  ASSERT_EQ(TraceResultContourLevel(g.doc, 0, 1.0), 0);
  const CContGroup& group = g.doc.m_ResultContGroup[0];
  ASSERT_EQ(group.GetLineCount(), 2);
  using P = CPointF;
  EXPECT_EQ(Vertices(group, 0), (std::vector<P>{P(10, 10), P(10, 0), P(20, 10), P(10, 10)}));
  EXPECT_EQ(Vertices(group, 1), (std::vector<P>{P(10, 10), P(0, 10), P(10, 20), P(10, 10)}));
}

TEST(TraceResultContourLevelTest, LevelsWithoutCrossingsAddNothing) {
  GridDocument g(5, 4, 10.0, Zero, [](double x, double) { return 0.00002 * x; });
  for (double z : {0.00005, 0.5}) EXPECT_EQ(TraceResultContourLevel(g.doc, 0, z), -1) << z;
  EXPECT_EQ(g.doc.m_ResultContGroup[0].GetLineCount(), 0);
}

// Polylines go on after those already in the group, which grows when full.
TEST(TraceResultContourLevelTest, AppendsToTheGroupAndGrowsIt) {
  GridDocument g(5, 4, 10.0, Zero, [](double x, double) { return 0.5 + 0.01 * x; });
  CContGroup& group = g.doc.m_ResultContGroup[0];
  group.SetCapacity(2);
  group.SetGrowStep(2);
  group.AllocLines();
  const double levels[] = {0.55, 0.65, 0.75, 0.85};
  for (double z : levels) ASSERT_EQ(TraceResultContourLevel(g.doc, 0, z), 0);
  ASSERT_EQ(group.GetLineCount(), 4);
  EXPECT_GT(group.GetCapacity(), 4);
  for (int k = 0; k < 4; ++k) {
    EXPECT_DOUBLE_EQ(group.GetLevel(k), levels[k]);
    ASSERT_EQ(group.GetPointCount(k), 7);
    EXPECT_NEAR(group.GetPoint(k, 3).point.x, (levels[k] - 0.5) / 0.01, 1e-4);
  }

  // A group never sized still takes the polylines.
  GridDocument fresh(5, 4, 10.0, Zero, [](double x, double) { return 0.5 + 0.01 * x; });
  ASSERT_EQ(TraceResultContourLevel(fresh.doc, 0, 0.65), 0);
  ASSERT_EQ(fresh.doc.m_ResultContGroup[0].GetLineCount(), 1);
  EXPECT_EQ(fresh.doc.m_ResultContGroup[0].GetPointCount(0), 7);
}

}  // namespace
