#include "main/compute/depth_compute.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>
#include <sstream>

#include "main/compute/tests/depth_fixture.h"
#include "platform/files.h"
#include "platform/numbers.h"
#include "platform/text.h"
#include "platform/ui.h"

namespace brel {
namespace {

using testing::DepthProject;
using testing::kDepthLine;
using testing::kTerrain;

// 21 x 21 nodes at 10 m, water 10 m deep, with a square island whose ring lies
// between the nodes.
void SquareIsland(DepthProject& p) {
  p.Sea(-10.0);
  p.Island(72, 72, 128, 128);
}

// A coast drawn as an open chain across the area, land on the origin's side.
void OpenCoast(DepthProject& p) {
  p.Sea(-10.0);
  p.Chain({{-20, 42}, {60, 48}, {140, 38}, {220, 44}}, kTerrain, 1.0);
  p.blocks.AddBlock(20, 30);
}

// The coast with a breakwater (a ring of terrain lines with its block) running
// out to sea.
void Breakwater(DepthProject& p) {
  OpenCoast(p);
  p.Island(88, 20, 112, 124);
}

struct Fixture {
  const char* name;
  std::function<void(DepthProject&)> build;
  const char* picture;  // reviewed: far row at the top; '.' sea, 'B' boundary, '#' land
};

// Reviewed by hand: the island's ring (72..128) holds the nodes 80..120 and the
// cells whose centres are 75..125, so its land is 5 x 5 nodes with a ring of
// coast nodes at 70 and 130, each 2 m from a terrain line. The coast runs at
// y 42..48; the cells with centre y 45 are land where the coast passes above
// their centre (x 25..75), which makes the nodes at y 50, x 20..80 coast nodes;
// every node below is land, the border closing included. The breakwater's cells
// are those with centre x 95 and 105.
const Fixture kFixtures[] = {
    {"square island", SquareIsland,
     ".....................\n"
     ".....................\n"
     ".....................\n"
     ".....................\n"
     ".....................\n"
     ".....................\n"
     ".....................\n"
     ".......BBBBBBB.......\n"
     ".......B#####B.......\n"
     ".......B#####B.......\n"
     ".......B#####B.......\n"
     ".......B#####B.......\n"
     ".......B#####B.......\n"
     ".......BBBBBBB.......\n"
     ".....................\n"
     ".....................\n"
     ".....................\n"
     ".....................\n"
     ".....................\n"
     ".....................\n"
     ".....................\n"},
    {"open coast", OpenCoast,
     ".....................\n"
     ".....................\n"
     ".....................\n"
     ".....................\n"
     ".....................\n"
     ".....................\n"
     ".....................\n"
     ".....................\n"
     ".....................\n"
     ".....................\n"
     ".....................\n"
     ".....................\n"
     ".....................\n"
     ".....................\n"
     ".....................\n"
     "..BBBBBBB............\n"
     "BBB#####BBBBBBBBBBBBB\n"
     "#####################\n"
     "#####################\n"
     "#####################\n"
     "#####################\n"},
    {"breakwater", Breakwater,
     ".....................\n"
     ".....................\n"
     ".....................\n"
     ".....................\n"
     ".....................\n"
     ".....................\n"
     ".....................\n"
     ".....................\n"
     ".........BBB.........\n"
     ".........B#B.........\n"
     ".........B#B.........\n"
     ".........B#B.........\n"
     ".........B#B.........\n"
     ".........B#B.........\n"
     ".........B#B.........\n"
     "..BBBBBBBB#B.........\n"
     "BBB#####BB#BBBBBBBBBB\n"
     "#####################\n"
     "#####################\n"
     "#####################\n"
     "#####################\n"},
};

TEST(ComputeDepthsTest, LandAndSeaPicturesOfTheFixtures) {
  for (const Fixture& f : kFixtures) {
    SCOPED_TRACE(f.name);
    ScriptedUi ui;
    DepthProject fast(21, 21, 10.0), plain(21, 21, 10.0);
    f.build(fast);
    f.build(plain);
    ASSERT_EQ(fast.Compute(DepthMethod::Fast), 0);
    ASSERT_EQ(plain.Compute(DepthMethod::Plain), 0);
    EXPECT_EQ(fast.Picture(), f.picture);
    EXPECT_EQ(fast.Stored(), plain.Stored());
    EXPECT_EQ(fast.record.m_nCalcState, 0);  // the caller sets 1
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_TRUE(ui.Problems().empty());
  }
}

// The fast and the plain forms store the same bytes whatever the area's
// rotation, also with edge columns and with lines through grid nodes.
TEST(ComputeDepthsTest, FastAndPlainFormsAgreeByteForByte) {
  struct Case {
    double rotation;
    int edgeColumns;
  };
  for (Case c : {Case{270.0, 0}, Case{33.3, 0}, Case{0.0, 1}, Case{312.25, 1}}) {
    SCOPED_TRACE(c.rotation);
    ScriptedUi ui;
    DepthProject fast(21, 21, 10.0), plain(21, 21, 10.0);
    for (DepthProject* p : {&fast, &plain}) {
      p->record.m_dAreaRotation = c.rotation;
      p->record.m_nEdgeColumnLand = c.edgeColumns;
      p->area.SetOrigin(1000.0, -500.0);
      double x, y;
      // Terrain drawn in the area's own frame, so the fixture keeps its shape.
      auto at = [&](double u, double v) {
        const double r = brel::Radians(-c.rotation);
        x = 1000.0 + u * std::cos(r) - v * std::sin(r);
        y = -500.0 + u * std::sin(r) + v * std::cos(r);
        return std::pair<double, double>{x, y};
      };
      p->Chain({at(-50, -5), at(250, -5)}, kDepthLine, -10.0, false, 0, -10.0);
      p->Chain({at(-50, 205), at(250, 205)}, kDepthLine, -12.0, false, 0, -12.0);
      p->Chain({at(-20, 42), at(60, 48), at(140, 38), at(220, 44)}, kTerrain, 1.0);
      p->Chain({at(70, 70), at(130, 70), at(130, 130), at(70, 130)}, kTerrain, 2.0, true);
      p->Chain({at(30, 150), at(170, 120)}, kDepthLine, -11.0, false, 0, -11.0);
      auto b1 = at(20, 30);
      p->blocks.AddBlock(b1.first, b1.second);
      auto b2 = at(100, 100);
      p->blocks.AddBlock(b2.first, b2.second);
    }
    ASSERT_EQ(fast.Compute(DepthMethod::Fast), 0);
    ASSERT_EQ(plain.Compute(DepthMethod::Plain), 0);
    EXPECT_EQ(fast.Stored(), plain.Stored());
    EXPECT_GT(fast.map.GetNodeCount(), 100);
    EXPECT_GT(fast.map.GetBoundaryCount(), 20);
  }
}

TEST(ComputeDepthsTest, IslandOutlineIsTheRingInModelCoordinates) {
  ScriptedUi ui;
  DepthProject p(21, 21, 10.0);
  SquareIsland(p);
  const ContentStamp::Value grid = p.map.GridStamp(), outlines = p.outlines.Stamp();
  ASSERT_EQ(p.Compute(), 0);
  // What the view keeps its results picture by moves with the new grid.
  EXPECT_NE(p.map.GridStamp(), grid);
  EXPECT_NE(p.outlines.Stamp(), outlines);
  ASSERT_EQ(p.outlines.GetCount(), 1);
  std::span<const CPointD> ring = p.outlines.GetPoints(0);
  ASSERT_EQ(ring.size(), 5u);
  EXPECT_EQ(ring.front(), ring.back());
  for (const CPointD& v : ring) {
    EXPECT_NEAR(std::min(std::fabs(v.x - 72), std::fabs(v.x - 128)), 0.0, 1e-9);
    EXPECT_NEAR(std::min(std::fabs(v.y - 72), std::fabs(v.y - 128)), 0.0, 1e-9);
  }
}

TEST(ComputeDepthsTest, OpenCoastClosesOneUnitOutsideTheBorderOnTheLandSide) {
  ScriptedUi ui;
  DepthProject p(21, 21, 10.0);
  OpenCoast(p);
  ASSERT_EQ(p.Compute(), 0);
  std::span<const CPointD> outline = p.outlines.GetPoints(0);
  ASSERT_FALSE(outline.empty());
  double lowest = 1e9;
  for (const CPointD& v : outline) lowest = std::min(lowest, v.y);
  EXPECT_NEAR(lowest, -1.0, 1e-9);  // the border of the origin's row, moved out by one unit
  for (const CPointD& v : outline) EXPECT_LE(v.y, 48.0 + 1e-9);  // never on the sea side of the coast
}

// The land side of a coast whose nearest point to the block is a corner: a
// steep one-metre step in a coast across the area. West of the step's
// extension the block used to be taken as lying on the sea side, so the sea
// became land.
TEST(ComputeDepthsTest, TheBlockFindsItsLandSideAtACornerOfTheCoast) {
  struct Case {
    const char* where;
    double blockX;
  } cases[] = {{"nearest point inside a line", 50.0},
               {"nearest point a corner, west of the step", 85.0},
               {"nearest point a corner, east of the step", 115.0}};
  std::string first;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    ScriptedUi ui;
    DepthProject p(21, 21, 10.0);
    p.Sea(-10.0);
    p.Chain({{-20, 110}, {99, 110}, {100, 100}, {101, 110}, {220, 110}}, kTerrain, 1.0);
    p.blocks.AddBlock(c.blockX, 0.0);
    ASSERT_EQ(p.Compute(), 0);
    const std::string picture = p.Picture();
    EXPECT_EQ(picture.substr(0, 22), std::string(21, '.') + "\n");                  // the far row is sea
    EXPECT_EQ(picture.substr(picture.size() - 22), std::string(21, '#') + "\n");  // the near row is land
    if (first.empty()) first = picture;
    EXPECT_EQ(picture, first);
  }
}

// A coast of thousands of short steep steps (4,000 vertices over 5 km) used to
// be traced with the land on the sea side, and the computation failed.
TEST(ComputeDepthsTest, ACoastOfThousandsOfVerticesComputes) {
  ScriptedUi ui;
  DepthProject p(200, 200, 25.0);
  const double side = 199 * 25.0;
  std::vector<std::pair<double, double>> coast;
  for (int k = 0; k < 4000; ++k) {
    const double x = -100.0 + k * (side + 200.0) / 3999.0;
    coast.emplace_back(x, 1200.0 + 300.0 * std::sin(x / 700.0) + 7.0 * std::cos(k * 1.7));
  }
  p.Sea(-10.0);
  p.Chain(coast, kTerrain, 2.0);
  p.blocks.AddBlock(side / 2, 200.0);
  ASSERT_EQ(p.Compute(), 0);
  EXPECT_TRUE(ui.messages().empty());
  EXPECT_LT(p.map.GetNodeIndex(8, 100), 0);   // beside the block: land
  EXPECT_GE(p.map.GetNodeIndex(190, 100), 0);  // far out: sea
}

TEST(ComputeDepthsTest, DepthLinesAtMinusFourAndMinusSixGiveFiveMetresMidway) {
  ScriptedUi ui;
  DepthProject p(5, 5, 10.0);
  p.Chain({{-50, -5}, {90, -5}}, kDepthLine, -4.0, false, 0, -4.0);
  p.Chain({{-50, 45}, {90, 45}}, kDepthLine, -6.0, false, 0, -6.0);
  ASSERT_EQ(p.Compute(), 0);
  int node = p.map.GetNodeIndex(2, 2);
  ASSERT_GE(node, 0);
  EXPECT_NEAR(p.map.GetNode(node).GetDepth(), 5.0f, 1e-5);
  EXPECT_FLOAT_EQ(p.map.GetNode(node).GetPoint().x, 20.0f);
  EXPECT_FLOAT_EQ(p.map.GetNode(node).GetPoint().y, 20.0f);
  EXPECT_EQ(p.map.GetNodeIndex(0, 0), 0);  // the first node lies at the origin
}

// The project a user questioned, on 7 x 11 nodes at 10 m: a shore drawn as a
// terrain line at y 12 whose two points stand `shoreHeight` above the datum,
// with or without a block on the land behind it, depth lines at -5 (y 55) and
// -10 (y 95) and a breakwater drawn as one terrain line of reflection kind 9
// at y 80, x 20..40, without a block; design tide 0.
void QuestionedShore(DepthProject& p, double shoreHeight, bool block) {
  p.Chain({{-20, 12}, {80, 12}}, kTerrain, shoreHeight);
  if (block) p.blocks.AddBlock(30, 2);
  p.Chain({{-25, 55}, {85, 55}}, kDepthLine, -5.0, false, 0, -5.0);
  p.Chain({{-25, 95}, {85, 95}}, kDepthLine, -10.0, false, 0, -10.0);
  const int a = p.Point(20, 80, 3.0), b = p.Point(40, 80, 3.0);
  p.Line(a, b, kTerrain, 0, 0.0, 9);
}

// Worked from the interpolation rules: a crossing above the design tide is
// never interpolated across, so a node between the -5 line and a dry shore
// takes -5 from every scan line as an end value and the sea bed stays flat up
// to the shore; the rows, parallel to every line, cross nothing. A shore at
// the tide is wet, and every scan line that crosses the shore and the -5 line
// around a node interpolates the same linear profile across y. A depth line
// between the shore and the -5 line brackets the nodes beyond it, and the strip
// between it and the dry shore takes its value. Between the -5 and -10 lines
// the columns at x 0 and 60 bracket every node, so the breakwater (dry) only
// takes away end values there; the far row lies beyond the -10 line.
// The nodes on the breakwater lie on a crossing above the tide and the ground
// behind a shore without a block gets no elevation: both are land beside the
// sea, which takes the reflection of the line it lies on, as the coast of a
// block does.
TEST(ComputeDepthsTest, TheSeaBedBetweenADepthLineAndAShoreWithAGroundHeight) {
  auto slope = [](double y, double y0, double e0, double y1, double e1) {
    return e0 + (y - y0) * (e1 - e0) / (y1 - y0);
  };
  struct Case {
    const char* name;
    double shoreHeight;
    double extraLine;  // y of a -2.5 depth line, or 0 for none
    double band[4];    // bottom elevation at y 20, 30, 40, 50
    bool block = true;
  };
  const Case cases[] = {
      {"shore above the tide: flat", 3.0, 0.0, {-5.0, -5.0, -5.0, -5.0}},
      {"shore at the tide: sloping",
       0.0,
       0.0,
       {slope(20, 12, 0, 55, -5), slope(30, 12, 0, 55, -5), slope(40, 12, 0, 55, -5), slope(50, 12, 0, 55, -5)}},
      {"a -2.5 line at y 30 before a dry shore",
       3.0,
       30.0,
       {-2.5, -2.5, slope(40, 30, -2.5, 55, -5), slope(50, 30, -2.5, 55, -5)}},
      {"shore above the tide without a block", 3.0, 0.0, {-5.0, -5.0, -5.0, -5.0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedUi ui;
    DepthProject p(7, 11, 10.0);
    QuestionedShore(p, c.shoreHeight, c.block);
    if (c.extraLine > 0) p.Chain({{-25, c.extraLine}, {85, c.extraLine}}, kDepthLine, -2.5, false, 0, -2.5);
    ASSERT_EQ(p.Compute(), 0);
    // The far row, beyond the -10 line, is named with how its depths were taken.
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_TRUE(ui.messages()[0].text.starts_with(
        "計算領域の海のうち 7 格子点は水深線と地形線の外側にあり、"))
        << ui.messages()[0].text;
    // Land below the shore with its boundary on the row at y 10, and the
    // breakwater, each with its line's reflection kind.
    EXPECT_EQ(p.Picture(),
              ".......\n.......\n..BBB..\n.......\n.......\n.......\n.......\n.......\n.......\n"
              "BBBBBBB\n#######\n");
    auto kind = [&](int x, int y) {
      const int b = p.map.GetNodeBoundary(y / 10, x / 10);
      return b < 0 ? -1 : p.map.GetBoundary(b).GetReflectKind();
    };
    for (int x = 0; x <= 60; x += 10) EXPECT_EQ(kind(x, 10), 0) << x;
    for (int x = 20; x <= 40; x += 10) EXPECT_EQ(kind(x, 80), 9) << x;
    auto depth = [&](int x, int y) {
      const int node = p.map.GetNodeIndex(y / 10, x / 10);
      return node < 0 ? -1.0 : static_cast<double>(p.map.GetNode(node).GetDepth());
    };
    for (int k = 0; k < 4; ++k)
      for (int x = 0; x <= 60; x += 10) EXPECT_NEAR(depth(x, 20 + 10 * k), -c.band[k], 1e-5) << x << "," << 20 + 10 * k;
    for (int x : {0, 60})
      for (int y = 60; y <= 90; y += 10) EXPECT_NEAR(depth(x, y), -slope(y, 55, -5, 95, -10), 1e-5) << x << "," << y;
    for (int x = 0; x <= 60; x += 10) EXPECT_NEAR(depth(x, 100), 10.0, 1e-5) << x;
  }
}

// A damaged terrain line (NaN, an infinity or 1e300 in its points) used to read
// past the crossings of a scan line and turn NaN into a scan-line index. It now
// crosses nowhere and the depths around it stay those of the sound lines.
// Nodes no scan line crosses a line on both sides of lie beyond the drawn sea
// bed: the end message names them by count and extent and says how their
// depths were taken. A strip between a depth line and a dry shore is among the
// lines and is not named; neither is an area the depth lines reach past.
TEST(ComputeDepthsTest, SeaBeyondTheDepthLinesIsNamed) {
  struct Case {
    const char* name;
    double farLine;  // y of the -10 line; the area ends at y 100
    std::string said;
  };
  const Case cases[] = {
      {"the -10 line drawn past the area", 105.0, ""},
      {"the far row past the -10 line", 95.0,
       "計算領域の海のうち 7 格子点は水深線と地形線の外側にあり、どの向きにも両側を線で挟まれていません。"
       "その水深は補間ではなく、点を通る各向きで最も近い線の水深の平均としました。"
       "\n  X=0.0～60.0, Y=100.0～100.0  7 格子点"
       "\n\n計算領域を水深線の内側に収めるか、水深線を計算領域の外まで描いてください。"},
      {"past the -5 line, with no -10 line", 0.0,
       "計算領域の海のうち 35 格子点は水深線と地形線の外側にあり、どの向きにも両側を線で挟まれていません。"
       "その水深は補間ではなく、点を通る各向きで最も近い線の水深の平均としました。"
       "\n  X=0.0～60.0, Y=60.0～100.0  35 格子点"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedUi ui;
    DepthProject p(7, 11, 10.0);
    p.Chain({{-20, 12}, {80, 12}}, kTerrain, 3.0);
    p.blocks.AddBlock(30, 2);
    p.Chain({{-25, 55}, {85, 55}}, kDepthLine, -5.0, false, 0, -5.0);
    if (c.farLine > 0) p.Chain({{-25, c.farLine}, {85, c.farLine}}, kDepthLine, -10.0, false, 0, -10.0);
    ASSERT_EQ(p.Compute(), 0);
    if (c.said.empty()) {
      EXPECT_TRUE(ui.messages().empty()) << ui.messages().front().text;
      continue;
    }
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_TRUE(ui.messages()[0].text.starts_with(c.said)) << ui.messages()[0].text;
    EXPECT_EQ(ui.messages()[0].caption, "水深計算");
  }
}

TEST(ComputeDepthsTest, DamagedLinesCrossNowhere) {
  const double nan = std::nan(""), inf = INFINITY;
  struct Case {
    const char* name;
    std::pair<double, double> a, b;
    double height;
  };
  const Case cases[] = {
      {"NaN coordinate", {nan, 20}, {90, 20}, -4},
      {"NaN height", {-50, 20}, {90, 20}, nan},
      {"infinite coordinate", {-inf, 20}, {90, 20}, -4},
      {"huge coordinates", {-1e300, 1e300}, {1e300, -1e300}, -4},
  };
  for (const Case& c : cases) {
    for (DepthMethod method : {DepthMethod::Fast, DepthMethod::Plain}) {
      SCOPED_TRACE(c.name);
      ScriptedUi ui;
      DepthProject p(5, 5, 10.0);
      p.Chain({{-50, -5}, {90, -5}}, kDepthLine, -4.0, false, 0, -4.0);
      p.Chain({{-50, 45}, {90, 45}}, kDepthLine, -6.0, false, 0, -6.0);
      p.Chain({c.a, c.b}, kDepthLine, c.height, false, 0, c.height);
      ASSERT_EQ(p.Compute(method), 0);
      for (int k = 0; k < p.map.GetNodeCount(); ++k) EXPECT_TRUE(std::isfinite(p.map.GetNode(k).GetDepth()));
      if (std::isnan(c.a.first) || std::isnan(c.height)) {
        EXPECT_NEAR(p.map.GetNode(p.map.GetNodeIndex(2, 2)).GetDepth(), 5.0f, 1e-5);
      }
    }
  }
}

TEST(ComputeDepthsTest, LandOnTheOpenBoundariesIsRefused) {
  const std::string lateral = "側方境界に陸域がかかっています。計算領域を再設定してください";
  const std::string offshore = "沖側造波境界に陸域がかかっています。計算領域を再設定してください";
  struct Case {
    const char* name;
    std::function<void(DepthProject&)> land;
    int result;
    std::string message;
  };
  const Case cases[] = {
      {"breakwater across the lateral column mid-way", [](DepthProject& p) { p.Island(-20, 88, 60, 112); }, -1,
       lateral},
      {"offshore row sea, land, sea", [](DepthProject& p) { p.Island(80, 180, 120, 230); }, -1, offshore},
      {"offshore row land, sea, land",
       [](DepthProject& p) {
         p.Island(-20, 170, 30, 230);
         p.Island(170, 170, 220, 230);
       },
       0, ""},
      {"a lateral column running from sea onto land once", OpenCoast, 0, ""},
      // An island (24 m wide, 60 m long) reaching in across the first column,
      // its ring left open outside the area: closed, it would cut the column
      // just as well. Its lines lie 2 m below the tide, so that the water
      // they enclose in the next case gets depths.
      {"an island left open outside, across the lateral column",
       [](DepthProject& p) {
         p.Chain({{-50, 112}, {60, 112}, {60, 88}, {-50, 88}}, kTerrain, -2.0);
         p.blocks.AddBlock(30, 100);
       },
       -1, lateral},
      // The same chain with its block beside it: the land is everything the
      // chain does not enclose, made by closing the chain round the area's
      // border, and the first column runs land, sea (the chain's inside),
      // land. Closing the chain is the cure, not moving the area.
      {"land made by closing an open chain along the border",
       [](DepthProject& p) {
         p.Chain({{-50, 112}, {60, 112}, {60, 88}, {-50, 88}}, kTerrain, -2.0);
         p.blocks.AddBlock(150, 100);
       },
       -1,
       "側方境界にかかっている陸域は、地形ブロック1の陸地を計算領域の縁に沿って閉じてできたものです。"
       "この陸地の地形線は閉じていません（端点 X=-50.000, Y=112.000 と X=-50.000, Y=88.000）。"
       "地形線の端点をつないで陸地を閉じてください"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedUi ui;
    DepthProject p(21, 21, 10.0);
    p.Sea(-10.0);
    c.land(p);
    EXPECT_EQ(p.Compute(), c.result);
    if (c.message.empty()) {
      EXPECT_TRUE(ui.messages().empty());
    } else {
      ASSERT_EQ(ui.messages().size(), 1u);
      EXPECT_EQ(ui.messages()[0].text, c.message);
      EXPECT_EQ(ui.messages()[0].caption, "計算不可");
      EXPECT_EQ(p.map.GetRowCount(), 0);
      EXPECT_EQ(p.outlines.GetCount(), 0);
    }
  }
}

// A terrain line of a reflectivity above 0 that borders no land on the grid is
// one the waves pass through; the computation ends by saying how many there
// are. On 21 x 21 nodes at 10 m of water 10 m deep, each case's lines of
// reflection kind 5 (reflectivity 0.5) unless it says otherwise.
TEST(ComputeDepthsTest, ReflectingLinesTheWavesPassThroughAreCounted) {
  struct Case {
    const char* name;
    std::function<void(DepthProject&)> draw;
    int idle;  // lines the notice counts
    int kind = 5;
  };
  // A breakwater drawn as one line at +3.0 m, between the nodes all along.
  auto oblique = [](int mode) {
    return [mode](DepthProject& p) {
      p.Chain({{33, 57}, {147, 121}}, kTerrain, 3.0, false, mode);
    };
  };
  const Case cases[] = {
      {"one line across the sea at +3.0 m, no block", oblique(0), 1},
      {"the same line set 境界無効", oblique(2), 1},
      {"the same line of reflectivity 0", oblique(0), 0, 0},
      {"a ring around its block, narrower than the nodes and the cells' centres",
       [](DepthProject& p) { p.Island(50, 101, 150, 104); }, 4},
      {"a ring around its block, two cells wide", [](DepthProject& p) { p.Island(50, 95, 150, 115); }, 0},
      {"one line at +3.0 m through a row of nodes", [](DepthProject& p) { p.Chain({{40, 100}, {160, 100}}, kTerrain, 3.0); },
       0},
      {"a ground-height line on the land behind a coast",
       [](DepthProject& p) {
         OpenCoast(p);
         p.Chain({{20, 15}, {180, 15}}, kTerrain, 3.0);
       },
       0},
      {"a line outside the area", [](DepthProject& p) { p.Chain({{250, 50}, {300, 150}}, kTerrain, 3.0); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedUi ui;
    DepthProject p(21, 21, 10.0);
    p.Sea(-10.0);
    c.draw(p);
    for (int slot = 0; slot < p.lines.GetCapacity(); ++slot) {
      CLineZokusei line = p.lines.GetAt(slot);
      if (line.GetState() < 0 || line.GetLineClass() != kTerrain) continue;
      line.SetReflectionKind(c.kind);
      p.lines.SetAt(slot, line);
    }
    ASSERT_EQ(p.Compute(), 0);
    if (c.idle == 0) {
      EXPECT_TRUE(ui.messages().empty()) << ui.messages().front().text;
      continue;
    }
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text,
              Format("反射率を与えた地形線のうち %d 本は、計算格子の上で陸に接していないため、波浪計算では反射しません"
                     "（波は通り抜けます）。\n\n防波堤などの構造物は閉じた地形線（幅はﾒｯｼｭﾋﾟｯﾁ以上）で囲み、"
                     "中に地形ﾌﾞﾛｯｸを置いてください。",
                     c.idle));
    EXPECT_EQ(ui.messages()[0].caption, "水深計算");
    EXPECT_GT(p.map.GetNodeCount(), 0);  // a notice, not a refusal
  }
}

// A structure standing in water whose lines stand above the tide cuts the
// interpolation, so the sea bed steps across it; the computation ends by naming
// the lines. 21 x 21 nodes at 10 m; the chart falls from -6 m along x = -5 to
// -10 m along x = 205, and a breakwater 24 m wide runs out from the coast
// (y 42..48, land below) to y 124 across that slope. Drawn the guide's way
// (its ring set 境界無効) the bed runs on under it and nothing is said.
TEST(ComputeDepthsTest, StructuresThatStepTheSeaBedAreNamed) {
  struct Case {
    const char* name;
    int ringMode;
    bool named;
  };
  const Case cases[] = {
      {"attached breakwater with ground heights of +3.0 m", kGroundHeightLine, true},
      {"attached breakwater set 境界無効", kBoundaryInvalid, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedUi ui;
    DepthProject p(21, 21, 10.0);
    p.Chain({{-5, -50}, {-5, 250}}, kDepthLine, -6.0, false, 0, -6.0);
    p.Chain({{205, -50}, {205, 250}}, kDepthLine, -10.0, false, 0, -10.0);
    p.Chain({{-20, 42}, {60, 48}, {140, 38}, {220, 44}}, kTerrain, 1.0);
    p.blocks.AddBlock(20, 30);
    p.Chain({{88, 20}, {112, 20}, {112, 124}, {88, 124}}, kTerrain, 3.0, true, c.ringMode);
    p.blocks.AddBlock(100, 70);
    ASSERT_EQ(p.Compute(), 0);
    if (!c.named) {
      EXPECT_TRUE(ui.messages().empty()) << ui.messages().front().text;
      // Beside the breakwater, 20 m off each side, the chart's own slope:
      // 6 + 4 (x + 5) / 210 metres of water.
      for (int x : {80, 120}) {
        const int node = p.map.GetNodeIndex(10, x / 10);
        ASSERT_GE(node, 0) << x;
        EXPECT_NEAR(p.map.GetNode(node).GetDepth(), 6.0 + 4.0 * (x + 5) / 210.0, 1e-3) << x;
      }
      continue;
    }
    ASSERT_EQ(ui.messages().size(), 1u);
    const std::string text = ui.messages()[0].text;
    EXPECT_EQ(ui.messages()[0].caption, "水深計算");
    // The two long sides stand between the sea on the west and on the east.
    std::vector<std::string> lines;
    for (std::size_t from = 0, to = 0; from <= text.size(); from = to + 1) {
      to = std::min(text.find('\n', from), text.size());
      lines.push_back(text.substr(from, to - from));
    }
    ASSERT_EQ(lines.size(), 5u) << text;
    EXPECT_EQ(lines[0], "次の地形線は海の中で設計潮位より高く、水深の補間がこの線をまたがないため、"
                        "海底に段差ができています（2 本）。");
    const std::string sides[2] = {"  (112.0, 20.0)－(112.0, 124.0)  段差 ", "  (88.0, 20.0)－(88.0, 124.0)  段差 "};
    for (int k = 0; k < 2; ++k) {
      const std::string& line = lines[static_cast<std::size_t>(k + 1)];
      ASSERT_EQ(line.substr(0, sides[k].size()), sides[k]);
      // Cut at the breakwater, each side keeps to its own line's level: the
      // step is most of the 4 m between them, far beyond the chart's 0.2 m
      // per node.
      const double step = std::stod(line.substr(sides[k].size()));
      EXPECT_GT(step, 2.0);
      EXPECT_LE(step, 4.0);
      EXPECT_EQ(line.substr(line.size() - 2), " m");
    }
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[4], "海の中に立つ構造物は、輪郭の地形線を「境界無効」にし、中に地形ﾌﾞﾛｯｸを置いてください"
                        "（操作説明の「例：離岸堤」）。海底は構造物の下でも水深線のとおりにつながります。");
  }
}

// A jetty attached to a coast with a corner, drawn as the guide draws it: its
// crown's outline (x 108..132, y 20..124) closed, set "boundary invalid", its
// landward side inland, so that the coast (land below, its corner at (118,42)
// inside the outline) crosses both long sides. Its block marks the jetty
// wherever inside the outline it stands. A block by the root lies nearer the
// coast than the outline: it traced the coast, and from the sea side made the
// whole sea land (no sea node, nothing said), from the land side left the
// jetty sea.
TEST(ComputeDepthsTest, AnAttachedJettysBlockMarksItWhereverInsideItsOutline) {
  const std::string jetty =
      "...........BBB.......\n"
      "...........B#B.......\n"
      "...........B#B.......\n"
      "...........B#B.......\n"
      "...........B#B.......\n"
      "...........B#B....BBB\n"
      "...........B#B.BBBB##\n"
      "...........B#BBB#####\n"
      "BBBBBBBBBBBB#########\n";
  const std::string expected = [&] {
    std::string rows;
    for (int k = 0; k < 8; ++k) rows += std::string(21, '.') + "\n";
    return rows + jetty + std::string(21, '#') + "\n" + std::string(21, '#') + "\n" + std::string(21, '#') + "\n" +
           std::string(21, '#') + "\n";
  }();
  struct Case {
    const char* where;
    double x, y;
  } cases[] = {
      {"half way out", 120, 70},
      {"by the root, seaward of the coast's corner", 120, 48},
      {"by the root, seaward of the coast", 113, 44},
      {"in the root, landward of the coast", 120, 36},
      {"by the landward side", 110, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    ScriptedUi ui;
    DepthProject p(21, 21, 10.0);
    p.Sea(-10.0);
    p.Chain({{-20, 40}, {118, 42}, {220, 80}}, kTerrain, 1.0);
    p.blocks.AddBlock(20, 20);
    p.Chain({{108, 20}, {132, 20}, {132, 124}, {108, 124}}, kTerrain, 3.0, true, kBoundaryInvalid);
    p.blocks.AddBlock(c.x, c.y);
    ASSERT_EQ(p.Compute(), 0);
    EXPECT_EQ(p.Picture(), expected);
    EXPECT_TRUE(ui.messages().empty());
  }
}

TEST(ComputeDepthsTest, NoSeaNodeGivesMinusOneWithoutMessage) {
  ScriptedUi ui;
  DepthProject p(5, 5, 10.0);  // no depth lines: no node gets an elevation
  EXPECT_EQ(p.Compute(), -1);
  EXPECT_TRUE(ui.messages().empty());
  EXPECT_EQ(p.map.GetNodeCount(), 0);
}

// Used to read past the work grids: areas of fewer than three nodes along an
// axis passed the command's check. A pitch of 0 (a damaged project file) put
// every node on one point.
TEST(ComputeDepthsTest, AreasTooSmallForTheBorderRulesAreRefused) {
  struct Case {
    int nx, ny, edgeColumns;
    double pitch;
  };
  for (Case c : {Case{2, 5, 0, 10.0}, Case{5, 2, 0, 10.0}, Case{3, 5, 1, 10.0}, Case{0, 0, 0, 10.0},
                 Case{5, 5, 0, 0.0}}) {
    SCOPED_TRACE(std::to_string(c.nx) + "x" + std::to_string(c.ny));
    ScriptedUi ui;
    DepthProject p(c.nx, c.ny, c.pitch);
    p.record.m_nEdgeColumnLand = c.edgeColumns;
    p.record.m_nCalcState = 1;
    EXPECT_EQ(p.Compute(), -1);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, "計算領域を設定してください");
    EXPECT_EQ(ui.messages()[0].caption, "水深計算");
    EXPECT_EQ(p.record.m_nCalcState, 1);  // refused before anything was touched
  }
}

TEST(ComputeDepthsTest, TheSmallestAreasAcceptedStayWithinTheGrids) {
  struct Case {
    int nx, ny, edgeColumns;
    const char* picture;
  };
  for (Case c : {Case{3, 3, 0, "...\n...\n...\n"}, Case{4, 3, 1, "#..#\n#..#\n#..#\n"}}) {
    SCOPED_TRACE(c.picture);
    ScriptedUi ui;
    DepthProject p(c.nx, c.ny, 10.0);
    p.record.m_nEdgeColumnLand = c.edgeColumns;
    p.Sea(-3.0);
    EXPECT_EQ(p.Compute(), 0);
    EXPECT_EQ(p.Picture(), c.picture);
  }
}

// Used to read out of bounds: the border walk of an open chain that stops
// inside the area had no border edge to start from.
TEST(ComputeDepthsTest, AnOpenCoastEndingInsideTheAreaIsRefusedNamingTheBlock) {
  ScriptedUi ui;
  DepthProject p(21, 21, 10.0);
  p.Sea(-10.0);
  p.Island(150, 150, 170, 170);
  p.Chain({{-20, 42}, {60, 48}, {100, 45}}, kTerrain, 1.0);
  p.blocks.AddBlock(20, 30);
  EXPECT_EQ(p.Compute(), -1);
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_NE(ui.messages()[0].text.find("地形ブロック2"), std::string::npos);
  EXPECT_EQ(ui.messages()[0].caption, "計算不可");
  EXPECT_EQ(p.outlines.GetCount(), 0);
  EXPECT_EQ(p.map.GetRowCount(), 0);
}

// Used to loop for ever: nine terrain lines at one point hide the ninth from
// the point's list, and a walk that enters by it never finds its way back.
TEST(ComputeDepthsTest, AWalkThatCannotCloseLeavesTheBlockUntraced) {
  ScriptedUi ui;
  DepthProject p(21, 21, 10.0);
  p.Sea(-10.0);
  const int centre = p.Point(100, 100, 2.0);
  for (double a : {0.0, 90.0, 180.0, 270.0}) {
    const double r = 30.0, d = kDegree;
    const int first = p.Point(100 + r * std::cos(a * d), 100 + r * std::sin(a * d), 2.0);
    const int second = p.Point(100 + r * std::cos((a + 20) * d), 100 + r * std::sin((a + 20) * d), 2.0);
    p.Line(centre, first, kTerrain);
    p.Line(first, second, kTerrain);
    p.Line(second, centre, kTerrain);
  }
  p.Line(centre, p.Point(128.28, 128.28, 2.0), kTerrain);
  p.blocks.AddBlock(115, 113);
  EXPECT_EQ(p.Compute(), 0);
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_NE(ui.messages()[0].text.find("地形ブロック1"), std::string::npos);
  EXPECT_NE(ui.messages()[0].text.find("たどれません"), std::string::npos);
  EXPECT_EQ(p.outlines.GetPointCount(0), 0);
}

std::vector<std::string> TimingLines() {
  std::ifstream in(StartupDirectory() / "timecheck", std::ios::binary);
  std::vector<std::string> lines;
  std::string line;
  while (ReadLine(in, line)) lines.push_back(ToUtf8(Cp932String::FromBytes(line)));
  return lines;
}

TEST(ComputeDepthsTest, TimingLogHoldsOneLinePerStage) {
  ScriptedUi ui;
  DepthProject p(21, 21, 10.0);
  SquareIsland(p);
  ASSERT_EQ(p.Compute(), 0);
  const std::vector<std::string> patterns = {
      R"(\[\d+秒\],5)",         // the outline: four corners and the first again
      R"(\[\d+秒\],25)",        // nodes tested inside its box: 80..120 squared
      R"(Y: 21,X: 21)",         // work grid
      R"(\[\d+秒\],1,5000)",    // blocks, line slots
      R"(calcheck1\[\d+秒\])",  // scan passes
      R"(cal_end\[\d+秒\])",    // interpolation
      R"(cal_end\[\d+秒\])",    // boundary checks
      R"(cal_endend\[\d+秒\])"  // digital map
  };
  std::vector<std::string> lines = TimingLines();
  ASSERT_EQ(lines.size(), patterns.size());
  for (std::size_t k = 0; k < lines.size(); ++k) EXPECT_TRUE(std::regex_match(lines[k], std::regex(patterns[k]))) << lines[k];
  std::ifstream raw(StartupDirectory() / "timecheck", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(raw)), std::istreambuf_iterator<char>());
  EXPECT_NE(bytes.find("\x95\x62"), std::string::npos);  // 秒 in CP932
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
}

TEST(ComputeDepthsTest, CancelEmptiesEverythingAndLeavesStateZero) {
  // Cancelled in the outlines, the coast search, the scan passes, the
  // interpolation and the filling of the map.
  for (int polls : {5, 90, 150, 480, 495}) {
    SCOPED_TRACE(polls);
    ScriptedUi ui;
    DepthProject p(21, 21, 10.0);
    Breakwater(p);
    ASSERT_EQ(p.Compute(), 0);
    p.record.m_nCalcState = 1;
    bool discarded = false;
    DepthInputs in = p.Inputs();
    in.discardOtherResults = [&] { discarded = true; };
    ui.CancelAfterPolls(polls);
    ui.Answer(MsgAnswer::Ok);
    EXPECT_EQ(ComputeDepths(in), -1);
    EXPECT_TRUE(discarded);
    EXPECT_EQ(p.record.m_nCalcState, 0);
    EXPECT_EQ(p.map.GetNodeCount(), 0);
    EXPECT_EQ(p.map.GetRowCount(), 0);
    EXPECT_EQ(p.map.GetBoundaryCount(), 0);
    EXPECT_EQ(p.outlines.GetCount(), 0);
    EXPECT_EQ(p.edges.GetCount(), 0);
    EXPECT_EQ(p.triangles.count, 0);
    EXPECT_FALSE(p.busy.IsSet());
    EXPECT_EQ(ui.progressLog().back(), "calc:close");
    EXPECT_TRUE(ui.Problems().empty());
  }
}

TEST(ComputeDepthsTest, ARunningComputationRefusesASecondOne) {
  ScriptedUi ui;
  DepthProject p(5, 5, 10.0);
  p.record.m_nCalcState = 1;
  BusyScope running(p.busy);
  EXPECT_EQ(p.Compute(), -1);
  EXPECT_EQ(p.record.m_nCalcState, 1);
  EXPECT_TRUE(ui.progressLog().empty());
}

TEST(ComputeDepthsTest, EdgeColumnsAreLeftOutAndStayLand) {
  ScriptedUi ui;
  DepthProject p(7, 5, 10.0);
  p.record.m_nEdgeColumnLand = 1;
  p.Sea(-10.0);
  ASSERT_EQ(p.Compute(), 0);
  EXPECT_EQ(p.Picture(), "#.....#\n#.....#\n#.....#\n#.....#\n#.....#\n");
  for (int r = 0; r < 4; ++r) {
    EXPECT_EQ(p.map.GetCellCode(r, 0), -1);
    EXPECT_EQ(p.map.GetCellCode(r, 5), -1);
    EXPECT_EQ(p.map.GetCellCode(r, 2), 0);
  }
  EXPECT_EQ(p.map.GetNode(0).GetPoint().x, 10.0f);  // map column 1, the first computed one
  EXPECT_EQ(TimingLines()[0], "Y:  5,X:  5");
}

}  // namespace
}  // namespace brel
