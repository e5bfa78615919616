// Stages of the depth computation run on their own, on hand-made work grids.
#include <gtest/gtest.h>

#include "main/compute/depth_stages.h"
#include "main/model/digital_map.h"
#include "main/model/lines.h"
#include "platform/files.h"
#include "platform/ui.h"

namespace brel::depth {
namespace {

TerrainLine Segment(double sx, double sy, double ex, double ey, int cls = 1) {
  TerrainLine l;
  l.state = 0;
  l.lineClass = cls;
  l.sx = sx;
  l.sy = sy;
  l.ex = ex;
  l.ey = ey;
  return l;
}

// 5 x 5 nodes at 10 m; the cells of the first two columns are land, so the
// nodes of column 2 (x = 20) are coast nodes.
TEST(FindCoastNodesTest, NearestTerrainLineWithinTwoPointThreePitches) {
  struct Case {
    const char* name;
    std::vector<TerrainLine> lines;
    int expected;  // slot kept by the coast node at (20, 20)
  };
  const Case cases[] = {
      {"exactly 2.3 pitches away keeps the line", {Segment(43, -100, 43, 100)}, 0},
      {"2.31 pitches away does not", {Segment(43.1, -100, 43.1, 100)}, -1},
      {"of two equally near lines the lower slot wins", {Segment(33, -100, 33, 100), Segment(7, -100, 7, 100)}, 0},
      {"the nearer one wins", {Segment(33, -100, 33, 100), Segment(12, -100, 12, 100)}, 1},
      {"only terrain lines count", {Segment(21, -100, 21, 100, 2), Segment(43, -100, 43, 100)}, 1},
      {"a line beyond its end is measured to the end", {Segment(20, 43, 20, 100)}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedUi ui;
    const DepthArea area(5, 5, 0.0, 0.0, 10.0, 0.0, 0.0, false);
    WorkGrids grids(5, 5);
    for (int j = 0; j < 4; ++j) grids.Cell(j, 0) = grids.Cell(j, 1) = -1;
    Terrain terrain;
    terrain.lines = c.lines;
    CCalcProgressDlg progress("t");
    progress.SetRange(0, 5);
    ASSERT_EQ(FindCoastNodes(area, terrain, grids, progress), StageEnd::Done);
    EXPECT_EQ(grids.Near(2, 2), c.expected);
    EXPECT_EQ(grids.coastNodes, 5);  // column 2, the grid's corners being no coast nodes
  }
}

TEST(FindCoastNodesTest, CornersAreNeverCoastNodesButTheOffshoreRowIs) {
  ScriptedUi ui;
  const DepthArea area(4, 3, 0.0, 0.0, 10.0, 0.0, 0.0, false);
  WorkGrids grids(3, 4);
  grids.Cell(0, 0) = -1;  // offshore cell row, first column
  Terrain terrain;
  CCalcProgressDlg progress("t");
  progress.SetRange(0, 3);
  ASSERT_EQ(FindCoastNodes(area, terrain, grids, progress), StageEnd::Done);
  // Coast nodes: (0, 1) on the offshore row, (1, 0) in the first column and
  // (1, 1) inside; the corner (0, 0) touches both kinds of cell but is no coast node.
  EXPECT_EQ(grids.coastNodes, 3);
}

// Land nodes that border open sea along a row or a column take the nearest
// terrain line within 2.3 pitches; 5 x 5 nodes at 10 m, depths already, work
// row 0 at y 40. Pictures: far row first, '.' sea, '#' land, a digit the slot
// of the node's terrain line.
TEST(FindShoreNodesTest, LandBesideOpenSeaTakesTheNearestTerrainLine) {
  struct Case {
    const char* name;
    const char* before;
    std::vector<TerrainLine> lines;
    const char* after;
    int added;  // to the count of boundary nodes
  };
  const Case cases[] = {
      {"a shore line in reach", "##...\n##...\n##...\n##...\n##...\n", {Segment(12, -100, 12, 100)},
       "#0...\n#0...\n#0...\n#0...\n#0...\n", 5},
      {"the nearest of two lines", "##...\n##...\n##...\n##...\n##...\n",
       {Segment(-10, -100, -10, 100), Segment(20, -100, 20, 100)}, "#1...\n#1...\n#1...\n#1...\n#1...\n", 5},
      {"a line farther than 2.3 pitches", "##...\n##...\n##...\n##...\n##...\n", {Segment(-13.1, -100, -13.1, 100)},
       "##...\n##...\n##...\n##...\n##...\n", 0},
      {"land that meets the sea only across a corner stays land", "#####\n#####\n#####\n####.\n#####\n", {Segment(-100, 12, 100, 12)},
       "#####\n#####\n####0\n###0.\n####0\n", 3},
      {"land behind boundary nodes keeps no line", "#0...\n#0...\n#0...\n#0...\n#0...\n",
       {Segment(12, -100, 12, 100)}, "#0...\n#0...\n#0...\n#0...\n#0...\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DepthArea area(5, 5, 0.0, 0.0, 10.0, 0.0, 0.0, false);
    WorkGrids grids(5, 5);
    for (int j = 0; j < 5; ++j)
      for (int i = 0; i < 5; ++i) {
        const char mark = c.before[j * 6 + i];
        grids.Elev(j, i) = mark == '.' ? 5.0 : kLand;
        grids.Near(j, i) = mark >= '0' && mark <= '9' ? mark - '0' : -1;
      }
    Terrain terrain;
    terrain.lines = c.lines;
    FindShoreNodes(area, terrain, grids);
    std::string picture;
    for (int j = 0; j < 5; ++j) {
      for (int i = 0; i < 5; ++i)
        picture += grids.Near(j, i) >= 0 ? static_cast<char>('0' + grids.Near(j, i)) : grids.Elev(j, i) > 0 ? '.' : '#';
      picture += '\n';
    }
    EXPECT_EQ(picture, c.after);
    EXPECT_EQ(grids.coastNodes, c.added);
  }
}

// A coast node with no terrain line within reach is open sea when it has a
// depth; it still counts in the boundary array's size, whose last entry then
// keeps its default.
TEST(FillDigitalMapTest, CoastNodeWithoutLineIsASeaNode) {
  ScriptedUi ui;
  const DepthArea area(3, 3, 0.0, 0.0, 10.0, 0.0, 0.0, false);
  WorkGrids grids(3, 3);
  for (double& e : grids.elevation) e = 5.0;  // depths already
  grids.Cell(1, 1) = -1;
  grids.Elev(2, 2) = kLand;
  grids.Near(1, 1) = 0;   // a coast node with its terrain line
  grids.coastNodes = 2;   // and (1, 2), a coast node without one
  Terrain terrain;
  terrain.lines.push_back(Segment(0, 0, 30, 0));
  terrain.lines[0].reflectKind = 4;
  terrain.lines[0].transmissivity = 0.25;
  CDigitalMap map;
  CCalcProgressDlg progress("t");
  progress.SetRange(0, 10);
  ASSERT_EQ(FillDigitalMap(area, terrain, grids, 7, map, progress), StageEnd::Done);
  // Map rows count from the origin: work row 1 is map row 1, work row 2 map row 0.
  EXPECT_GE(map.GetNodeIndex(1, 2), 0);
  EXPECT_EQ(map.GetNodeBoundary(1, 2), -1);
  EXPECT_EQ(map.GetNodeIndex(1, 1), -1);
  EXPECT_EQ(map.GetNodeBoundary(1, 1), 0);
  EXPECT_EQ(map.GetNodeIndex(0, 2), -1);  // land
  EXPECT_EQ(map.GetBoundaryCount(), 2);
  EXPECT_EQ(map.GetBoundary(0).GetReflectKind(), 4);
  EXPECT_FLOAT_EQ(map.GetBoundary(0).GetTransmissivity(), 0.25f);
  EXPECT_FLOAT_EQ(map.GetBoundary(0).GetPoint().x, 10.0f);
  EXPECT_EQ(map.GetBoundary(1).GetReflectKind(), 0);
  EXPECT_EQ(map.GetNodeCount(), 7);
  EXPECT_EQ(map.GetCellCode(0, 1), -1);  // work cell (1, 1) is map cell (0, 1)
  EXPECT_EQ(map.GetNode(0).GetDepth(), 5.0f);
}

TEST(ProjectToRectEdgesTest, EdgesInOrderAndTheDistanceAlongThem) {
  const CPointD lo(0, 0), hi(100, 50);
  struct Case {
    CPointD point;
    int edge;
    double along;
  };
  const Case cases[] = {
      {{0, 20}, 0, 20},     // first edge runs from (0, 0) up
      {{30, 50}, 1, 30},    // second from (0, 50) along
      {{100, 10}, 2, 40},   // third from (100, 50) down
      {{70, 0}, 3, 30},     // fourth from (100, 0) back
      {{0, 50}, 0, 50},     // a corner belongs to the first edge that has it
      {{0, 80}, 0, 80},     // on an edge's line beyond the corner
      {{50, 25}, -1, 50},   // inside: the distance along the last edge tried
  };
  for (const Case& c : cases) {
    double along = -1.0;
    EXPECT_EQ(ProjectToRectEdges(hi, lo, c.point, &along), c.edge);
    EXPECT_NEAR(along, c.along, 1e-9);
  }
}

// The fast land marking must decide every node as the summed-angle test does,
// also the nodes lying exactly on the outline.
TEST(TraceLandOutlinesTest, NodesOnTheOutlineFollowTheSummedAngleTest) {
  for (double rotation : {0.0, 270.0, 33.3}) {
    SCOPED_TRACE(rotation);
    ScriptedUi ui;
    const DepthArea area(21, 21, 0.0, 0.0, 10.0, rotation, 0.0, false);
    // A ring through grid nodes: (70, 70)..(130, 130) in the area's own frame.
    Terrain terrain;
    const double corners[4][2] = {{70, 70}, {130, 70}, {130, 130}, {70, 130}};
    for (const auto& c : corners) {
      double x, y;
      area.AreaToModel(c[0], c[1], x, y);
      terrain.points.push_back({x, y, 2.0});
    }
    for (int k = 0; k < 4; ++k) {
      TerrainLine l = Segment(terrain.points[k].x, terrain.points[k].y, terrain.points[(k + 1) % 4].x,
                              terrain.points[(k + 1) % 4].y);
      l.start = k;
      l.end = (k + 1) % 4;
      if (l.end < l.start) {
        std::swap(l.start, l.end);
        std::swap(l.sx, l.ex);
        std::swap(l.sy, l.ey);
      }
      terrain.lines.push_back(l);
    }
    double bx, by;
    area.AreaToModel(100, 100, bx, by);
    std::vector<WorkGrids> results;
    for (DepthMethod method : {DepthMethod::Fast, DepthMethod::Plain}) {
      WorkGrids grids(21, 21);
      CBlkXY outlines;
      outlines.SetCount(1);
      outlines.AllocOutlines();
      CCalcProgressDlg progress("t");
      progress.SetRange(0, 41);
      TimingLog log(StartupDirectory() / "timecheck");
      std::vector<TracedLand> traced;
      ASSERT_EQ(TraceLandOutlines(area, terrain, {{bx, by, 0}}, method, grids, progress, log, outlines, traced),
                StageEnd::Done);
      results.push_back(std::move(grids));
    }
    EXPECT_EQ(results[0].elevation, results[1].elevation);
    EXPECT_EQ(results[0].cellCode, results[1].cellCode);
    if (rotation != 0.0) continue;
    // Work row 10 runs through y = 100: the ring's first-column side is land, its last-column side is not.
    EXPECT_TRUE(IsLand(results[0].Elev(10, 7)));
    EXPECT_TRUE(IsLand(results[0].Elev(10, 10)));
    EXPECT_FALSE(IsLand(results[0].Elev(10, 6)));
    EXPECT_FALSE(IsLand(results[0].Elev(10, 14)));
  }
}

}  // namespace
}  // namespace brel::depth
