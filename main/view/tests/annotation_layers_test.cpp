/*
 * Tests the annotation painters (calculation area, incident and north arrows, sheet frame, average
 * values and the area polygon being entered) against ViewFixture's recording canvas. Most checks
 * read the recorded calls: their integer arguments and the canvas state at each call, such as pen
 * style, text colour and raster operation. The sheet frame test also compares pixel maps before
 * and after XOR drawing.
 */
#include "main/view/annotation_layers.h"

#include <gtest/gtest.h>

#include "main/view/tests/view_fixture.h"

namespace {

using brel::CanvasCall;
using brel::Rgb;

// The origin at world (20, 20) shows at device (20, 80), and one pitch of 30 up is device y 50.
TEST(CalcAreaTest, OutlineCircleAndTheGridPointCount) {
  ViewFixture f;
  f.doc.m_CalArea.SetOrigin(20.0, 20.0);
  f.doc.m_CalArea.SetPitch(30.0);
  f.doc.m_CalArea.SetCountX(2);
  f.doc.m_CalArea.SetCountY(2);
  DrawCalcArea(f.Target());
  // The label gives the grid count, 2 × 2 = 4.
  EXPECT_EQ(f.Texts(), "メッシュ数：4");
  std::vector<CanvasCall> lines = f.canvas.Calls("LineTo");
  // There are four LineTo calls: the outline is closed back to where it started.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].args, (std::vector<int>{20, 50}));  // to A, one pitch up
  EXPECT_EQ(lines[3].args, (std::vector<int>{20, 80}));  // back to the origin
  EXPECT_EQ(lines[0].state.penStyle, brel::PenStyle::kDot);
  ASSERT_EQ(f.canvas.Calls("Arc").size(), 1u);
  // The bounding box (10, 70)–(30, 90) is a circle of radius 10 around the origin. Equal start and
  // end points make it a full circle.
  EXPECT_EQ(f.canvas.Calls("Arc")[0].args, (std::vector<int>{10, 70, 30, 90, 10, 70, 10, 70}));
  // The label starts 20 units below the origin, along the line from A.
  EXPECT_EQ(f.canvas.Calls("TextOut")[0].args, (std::vector<int>{20, 86}));

  // With a count of 1 on either axis, no call of any kind reaches the canvas.
  ViewFixture single;
  single.doc.m_CalArea.SetCountX(1);
  single.doc.m_CalArea.SetCountY(5);
  DrawCalcArea(single.Target());
  EXPECT_TRUE(single.canvas.Calls().empty());
}

TEST(IncidentArrowTest, DrawnUnlessBothCoordinatesAreUnsetAndLabelledFromThreeMillimetresAUnit) {
  struct Case {
    CPointD at;
    int scale;
    std::size_t lines;
    std::string text;
  } cases[] = {
      {{kUnsetCoordD, kUnsetCoordD}, 1000, 0, ""},
      {{100.0, kUnsetCoordD}, 1000, 0, ""},  // the point lies off the client area
      {{100.0, 50.0}, 1000, 3, "H=1.50m"},
      {{100.0, 50.0}, 300, 3, ""},           // 3 mm is 0.9 units: no label
  };
  // Each case uses a fresh fixture, so no state carries over between cases.
  for (const Case& c : cases) {
    ViewFixture f;
    f.doc.m_Inf.m_ptIncidentInfo = c.at;
    f.doc.m_Inf.m_dWaveHeight = 1.5;
    // Scale 1000 makes 3 mm equal to 3 units, and scale 300 makes it 0.9 units.
    f.doc.m_Inf.m_nScale = c.scale;
    DrawIncidentArrow(f.Target(), 1);
    EXPECT_EQ(f.canvas.Calls("LineTo").size(), c.lines);
    EXPECT_EQ(f.Texts(), c.text);
    // Every arrow stroke is drawn in XOR, and the raster operation is back to copy once the
    // painter returns.
    for (const CanvasCall& line : f.canvas.Calls("LineTo")) EXPECT_EQ(line.state.rasterOp, brel::RasterOp::kXor);
    EXPECT_EQ(f.canvas.State().rasterOp, brel::RasterOp::kCopy);
  }
}

TEST(IncidentArrowTest, ConventionZeroPointsAlongXWithTheShaftLeftOfTheTip) {
  ViewFixture f;
  f.doc.m_Inf.m_ptIncidentInfo = {100.0, 50.0};
  // The shaft is 21 units long: its last stroke ends at x 100 − 21 = 79, on the tip's y, to the
  // left of the tip.
  f.doc.m_Inf.m_nScale = 1000;  // 21 mm is 21 units
  f.view.SetEditMode(EditMode::kModeNone, EditMode::kModeIncidentInfo);
  DrawIncidentArrow(f.Target(), 0);
  std::vector<CanvasCall> lines = f.canvas.Calls("LineTo");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2].args, (std::vector<int>{79, 50}));
  // Yellow is colour code 6.
  EXPECT_EQ(lines[2].state.penColour, (Rgb{255, 255, 0}));  // its placing mode runs
  EXPECT_EQ(f.canvas.Calls("TextOut")[0].state.textColour, (Rgb{0, 0, 0}));  // erasing
  // Erasing by black text needs plain text: XOR with black would change nothing.
  EXPECT_EQ(f.canvas.Calls("TextOut")[0].state.rasterOp, brel::RasterOp::kCopy);
}

// A north value of 90 degrees points the needle up the screen, toward smaller device y.
TEST(NorthArrowTest, NorthOfNinetyDegreesPointsUpTheScreen) {
  ViewFixture f;
  f.doc.m_Inf.m_ptNorthArrow = {100.0, 50.0};
  f.doc.m_Inf.m_dMagneticNorth = 90.0;
  f.doc.m_Inf.m_nScale = 1000;
  DrawNorthArrow(f.Target(), 1);
  std::vector<CanvasCall> lines = f.canvas.Calls("LineTo");
  ASSERT_EQ(lines.size(), 4u);
  // The bar ends 12 units right of the centre (100, 50).
  EXPECT_EQ(lines[0].args, (std::vector<int>{112, 50}));  // the bar
  EXPECT_EQ(lines[1].args, (std::vector<int>{100, 24}));  // needle tip 26 units up
  // The circle has radius 6 and is centred on (100, 50).
  EXPECT_EQ(f.canvas.Calls("Arc")[0].args, (std::vector<int>{94, 44, 106, 56, 94, 44, 94, 44}));
  EXPECT_EQ(f.Texts(), "N");
  // The letter is drawn in magenta with plain copying, not XOR, yet the raster operation is still
  // copy at the end.
  EXPECT_EQ(f.canvas.Calls("TextOut")[0].state.textColour, (Rgb{255, 0, 255}));
  EXPECT_EQ(f.canvas.Calls("TextOut")[0].state.rasterOp, brel::RasterOp::kCopy);
  EXPECT_EQ(f.canvas.State().rasterOp, brel::RasterOp::kCopy);
}

TEST(SheetFrameTest, DrawnTwiceInXorLeavesThePictureUnchanged) {
  ViewFixture f(120, 100, 1.0, true);
  f.canvas.FillSolidRect(0, 0, 120, 100, {0, 0, 0});
  f.canvas.FillSolidRect(30, 30, 40, 20, {255, 255, 255});
  // The legend maps each canvas colour to a character, so pixel maps compare as strings.
  const auto legend = std::vector<std::pair<char, Rgb>>{{'.', {0, 0, 0}}, {'#', {255, 255, 255}}};
  const std::vector<std::string> before = f.canvas.PixelRows(legend);
  CBrel_Inf& inf = f.doc.m_Inf;
  inf.m_nScale = 1000;  // a millimetre is a unit
  inf.m_nDrawWidth = 100;
  inf.m_nDrawHeight = 60;
  inf.m_dCenterX = 60.0;
  inf.m_dCenterY = 50.0;
  inf.m_nShowReflectivity = 1;
  inf.m_nLegendCount = 2;
  DrawSheetFrame(f.Target());
  // The first pass must change some pixels. Otherwise the final equality would prove nothing.
  EXPECT_NE(f.canvas.PixelRows(legend), before);
  std::vector<CanvasCall> boxes = f.canvas.Calls("Rectangle");
  // The order is the sheet outline, then the scale box, then the legend box.
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].args, (std::vector<int>{10, 10, 110, 80}));
  EXPECT_EQ(boxes[1].args, (std::vector<int>{40, 73, 100, 78}));  // scale box for a 4-digit scale
  EXPECT_EQ(boxes[2].args, (std::vector<int>{50, 60, 100, 70}));  // legend box of two entries
  DrawSheetFrame(f.Target());
  // A second XOR pass restores every pixel.
  EXPECT_EQ(f.canvas.PixelRows(legend), before);
}

// Zoomed all the way in on a 1/100000 sheet, the sheet's edges lie billions of
// units off: the frame is still drawn around the window, its right and lower
// edges on the right and below, never wrapped round to the other side.
TEST(SheetFrameTest, EdgesBeyondTheIntRangeStayOnTheirSides) {
  ViewFixture f(200, 100, CDrawCoord::kMaxScale);
  f.view.frame.SetOrigin(0.0, 0.0);
  // The scroll puts the frame origin at the middle of the 200 × 100 window.
  f.view.scrollX = 15000 - 100;
  f.view.scrollY = 15000 - 50;
  CBrel_Inf& inf = f.doc.m_Inf;
  inf.m_nScale = 100000;
  inf.m_nDrawWidth = 1000;
  inf.m_nDrawHeight = 800;
  inf.m_dCenterX = 0.0;
  inf.m_dCenterY = 0.0;
  inf.m_nShowReflectivity = 1;
  DrawSheetFrame(f.Target());
  const std::vector<CanvasCall> boxes = f.canvas.Calls("Rectangle");
  ASSERT_FALSE(boxes.empty());
  const std::vector<int>& sheet = boxes[0].args;
  // The sheet outline must enclose the whole window: its left and top lie before 0, its right and
  // bottom lie beyond the window size.
  EXPECT_LT(sheet[0], 0);
  EXPECT_LT(sheet[1], 0);
  EXPECT_GT(sheet[2], 200);
  EXPECT_GT(sheet[3], 100);
  // The scale and legend boxes sit in the far lower right corner, off the window.
  for (std::size_t i = 1; i < boxes.size(); ++i) {
    EXPECT_GT(boxes[i].args[0], 200);
    EXPECT_GT(boxes[i].args[1], 100);
  }
}

TEST(AverageValueTest, ValuesFromHalfAThousandthRoundToThreeDecimals) {
  struct Case {
    double value;
    std::string text;
  } cases[] = {{0.0005, "0.001"}, {0.000499, ""}, {1.23456, "1.235"}};
  for (const Case& c : cases) {
    ViewFixture f;
    f.doc.m_Inf.m_nScale = 1000;
    f.doc.m_Inf.m_dAverageTextSize = 10.0;
    auto polygon = std::make_unique<CPointList>(CPointD(40, 40));
    polygon->AddTail({60, 40});
    polygon->AddTail({60, 60});
    polygon->AddTail({40, 40});
    int index = f.doc.m_AveArea.AddArea(std::move(polygon));
    f.doc.m_AveArea.AllocValues();
    f.doc.m_AveArea.SetValue(index, c.value);
    DrawAverageValues(f.Target(), 0);
    EXPECT_EQ(f.Texts(), c.text);
    if (!c.text.empty()) {
      // Five half-width characters centred on (50, 50).
      EXPECT_EQ(f.canvas.Calls("TextOut")[0].args, (std::vector<int>{37, 45}));
      // Green is colour code 4.
      EXPECT_EQ(f.canvas.Calls("TextOut")[0].state.textColour, (Rgb{0, 255, 0}));
    }
  }
}

// While a polygon is being entered, the rubber band runs through the vertices to the cursor and
// back to the first vertex. With the cursor unset, nothing is drawn. World y 10 shows at device y
// 90.
TEST(AreaPolygonTest, BeingEnteredItClosesThroughTheCursor) {
  struct Case {
    const char* name;
    std::vector<CPointD> vertices;
    CPointD cursor;
    std::vector<std::vector<int>> ends;
  } cases[] = {
      {"one vertex, cursor unset", {{10, 10}}, {kUnsetCoordD, kUnsetCoordD}, {}},
      {"one vertex", {{10, 10}}, {30, 10}, {{30, 90}}},
      {"two vertices, cursor on the second", {{10, 10}, {20, 10}}, {20.4, 9.8}, {{20, 90}, {20, 90}}},
      {"three vertices", {{10, 10}, {20, 10}, {20, 20}}, {10, 20}, {{20, 90}, {20, 80}, {10, 80}, {10, 90}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewFixture f;
    CPointList polygon(c.vertices[0]);
    for (std::size_t i = 1; i < c.vertices.size(); ++i) polygon.AddTail(c.vertices[i]);
    DrawAreaPolygon(f.Target(), &polygon, 0, 2, c.cursor);
    std::vector<std::vector<int>> ends;
    for (const CanvasCall& call : f.canvas.Calls("LineTo")) ends.push_back(call.args);
    EXPECT_EQ(ends, c.ends);
  }
}

}  // namespace
