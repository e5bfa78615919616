#include "main/view/color_contour_map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "main/view/tests/view_fixture.h"

namespace {

using brel::CanvasCall;
using brel::Rgb;

const double kNone = std::numeric_limits<double>::quiet_NaN();

// Four bands painted blue, cyan, green and red; edges resolve to the lower band.
void FourBands(CBrel_WinDoc& doc) {
  doc.m_Inf.m_nColorCount = 1;
  const double lo[4] = {-10.0, 1.5, 2.5, 3.5}, hi[4] = {1.5, 2.5, 3.5, 10.0};
  const std::int16_t numbers[4] = {5, 4, 3, 1};
  for (int i = 0; i < 4; ++i) {
    doc.m_ResultContPara[0].SetBandMin(i, lo[i]);
    doc.m_ResultContPara[0].SetBandMax(i, hi[i]);
    doc.m_Inf.m_nContourColor[i] = numbers[i];
  }
}

const std::vector<std::pair<char, Rgb>> kLegend = {{'.', {0, 0, 0}},     {'B', {0, 0, 255}},
                                                   {'C', {0, 255, 255}}, {'G', {0, 255, 0}},
                                                   {'R', {255, 0, 0}},   {'L', {210, 180, 140}}};

// Node (r, c) at area (4c, 4r) shows at device (4c, 9 − 4r): one pixel per
// metre, four subdivisions per cell.
struct ScreenMap : ViewFixture {
  ScreenMap(int w, const std::vector<std::vector<double>>& values, const std::vector<std::pair<int, int>>& land,
            unsigned char landToggle)
      : ViewFixture(w, 10, 1.0, true) {
    view.scrollY = 15000 - 9;
    view.landToggle = landToggle;
    doc.m_Inf.m_nCalcState = 3;
    FourBands(doc);
    MakeGrid(values, 4.0, land);
  }
};

TEST(ContourColourTest, AllColoursRampAndItsEdges) {
  ContourColours colours;
  colours.t = {0.0, 0, 1.0, 0, 2.0, 0, 3.0, 0, 4.0};
  struct Case {
    double v;
    int flag;
    Rgb expected;
  } cases[] = {
      {0.0, 0, {0, 0, 255}},              // blue at the bottom
      {-0.0001, 0, {0, 0, 0}},            // outside: black on screen
      {-0.0001, 1, {255, 255, 255}},      // white on paper
      {0.5, 0, {0, 127, 255}},
      {0.99995, 0, {0, 255, 255}},        // within 0.0001 below t[2]: the cyan row already
      {0.9999, 0, {0, 254, 255}},         // 0.0001 below: still the blue row
      {2.0, 0, {0, 255, 0}},
      {3.0, 0, {255, 255, 0}},
      {4.0, 0, {255, 0, 0}},              // the top is in range
      {4.0001, 0, {0, 0, 0}},
      {std::numeric_limits<double>::quiet_NaN(), 0, {0, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(ContourColorForValue(c.v, colours, c.flag), c.expected) << c.v;
}

TEST(ContourColourTest, FourColourBandsTakeTheirToleranceAndTheLowerBandWins) {
  ContourColours colours;
  colours.colourCount = 1;
  colours.t = {0.0, 1.0, 1.0, 2.0, 5.0, 6.0, 0.0, 0.0, 0.0};
  colours.numbers = {1, 13, 3, 99};
  struct Case {
    double v;
    int flag;
    Rgb expected;
  } cases[] = {
      {1.0, 0, {255, 0, 0}},              // shared edge: band 0
      {1.00009, 0, {255, 0, 0}},
      {1.5, 0, {255, 255, 255}},          // number 13 on screen
      {1.5, 1, {0, 0, 0}},                // and on paper
      {2.00009, 1, {0, 0, 0}},
      {2.0002, 0, {0, 0, 0}},             // between bands: outside
      {2.0002, 1, {255, 255, 255}},
      {4.99991, 0, {0, 255, 0}},
      {0.0, 0, {255, 0, 0}},
      {-0.00009, 0, {255, 0, 0}},
      {-0.0002, 0, {0, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(ContourColorForValue(c.v, colours, c.flag), c.expected) << c.v;
  EXPECT_EQ(ColorChoiceToRgb(99, 0), (Rgb{128, 128, 128}));
  EXPECT_EQ(ColorChoiceToRgb(0, 1), (Rgb{128, 128, 128}));
}

TEST(ContourColourTest, PaletteMatchesTheComputedColourAtEveryStepOfTheRamp) {
  // Ranges with wide and narrow bands, far from zero, negative, of no width
  // and of no finite width. Values cover each band evenly and then the few
  // doubles on either side of every nominal step, where a wrong limit shows.
  const std::pair<double, double> ranges[] = {
      {0.0, 2.0}, {0.1, 1.9}, {-3.7, 12.25}, {1e6, 1e6 + 0.3}, {0.01, 0.01000001}, {1.0, 1.0}, {-1e300, 1e300},
  };
  for (const auto& [low, high] : ranges) {
    SCOPED_TRACE(testing::Message() << low << " .. " << high);
    ContourColours colours;
    for (int i = 0; i <= 4; ++i) colours.t[static_cast<std::size_t>(2 * i)] = low + (high - low) / 4.0 * i;
    const ContourPalette palette(colours);
    int wrong = 0;
    auto check = [&](double v) {
      if (palette.Colour(v) != ContourColorForValue(v, colours, 0) && ++wrong <= 5) ADD_FAILURE() << "value " << v;
    };
    for (int i = -100; i <= 100100; ++i) check(low + (high - low) * (i / 100000.0));
    for (int band = 0; band < 4; ++band) {
      const double a = colours.t[static_cast<std::size_t>(2 * band)];
      const double b = colours.t[static_cast<std::size_t>(2 * band + 2)];
      for (int k = 0; k <= 255; ++k) {
        double v = a + (b - a) * (k / 255.0);
        for (int u = 0; u < 4; ++u) v = std::nextafter(v, -HUGE_VAL);
        for (int u = 0; u < 8; ++u, v = std::nextafter(v, HUGE_VAL)) check(v);
      }
    }
    EXPECT_EQ(wrong, 0);
  }

  ContourColours bands;
  bands.colourCount = 1;
  bands.t = {0.0, 1.0, 1.0, 2.0, 5.0, 6.0, 0.0, 0.0, 0.0};
  bands.numbers = {1, 13, 3, 99};
  const ContourPalette palette(bands);
  for (double v : {-0.00009, 1.0, 1.5, 2.0002, 4.99991, 7.0}) EXPECT_EQ(palette.Colour(v), ContourColorForValue(v, bands, 0)) << v;
}

TEST(ContourColourTest, ThresholdsSwapReversedEndsAndFallBackToTheResultRange) {
  ViewFixture f;
  f.doc.m_ResultContPara[0].SetColorMin(2.0);
  f.doc.m_ResultContPara[0].SetColorMax(0.0);
  ContourColours c = ContourColoursOf(f.doc);
  EXPECT_EQ(c.t[0], 0.0);
  EXPECT_EQ(c.t[2], 0.5);
  EXPECT_EQ(c.t[8], 2.0);

  f.doc.m_ResultContPara[0].SetColorMin(0.005);
  f.doc.m_ResultContPara[0].SetColorMax(0.009);
  f.doc.m_DigitalMap.SetMinResult(0.25f);
  f.doc.m_DigitalMap.SetMaxResult(1.25f);
  c = ContourColoursOf(f.doc);
  EXPECT_EQ(c.t[0], 0.25);
  EXPECT_EQ(c.t[4], 0.75);
  EXPECT_EQ(c.t[8], 1.25);

  f.doc.m_Inf.m_nColorCount = 1;
  f.doc.m_ResultContPara[0].SetBandMin(2, 3.0);
  f.doc.m_ResultContPara[0].SetBandMax(2, 1.0);
  c = ContourColoursOf(f.doc);
  EXPECT_EQ(c.t[4], 1.0);
  EXPECT_EQ(c.t[5], 3.0);
}

TEST(ColorContourMapTest, ThreeByThreeGridWithALandCellOverTheLandBackdrop) {
  // Node values r + c: the field is (u + v) / 4 at area (u, v). The land cell
  // (1, 1) and the edge runs beside it stay in the backdrop colour; the last
  // node is plotted on its own.
  ScreenMap f(10, {{0, 1, 2}, {1, 2, 3}, {2, 3, 4}}, {{1, 1}}, 1);
  DrawColorContourMap(f.Target());
  EXPECT_EQ(f.canvas.PixelRows(kLegend), (std::vector<std::string>{
                                             "..........",
                                             "CCCGLLLLR.",
                                             "CCCCLLLLL.",
                                             "BCCCLLLLL.",
                                             "BBCCLLLLL.",
                                             "BBBCLLLLL.",
                                             "BBBBCCCCG.",
                                             "BBBBBCCCC.",
                                             "BBBBBBCCC.",
                                             "BBBBBBBCC.",
                                         }));
}

TEST(ColorContourMapTest, FourByThreeGridWithAMissingCornerAndALandCell) {
  // Node (0, 0) is missing: its cell paints only the triangle on the side of
  // its three nodes. Land cell (1, 2) leaves a hole; the land toggle is off.
  ScreenMap f(14, {{kNone, 1, 2, 3}, {1, 2, 3, 4}, {2, 3, 4, 5}}, {{1, 2}}, 0);
  DrawColorContourMap(f.Target());
  EXPECT_EQ(f.canvas.PixelRows(kLegend), (std::vector<std::string>{
                                             "..............",
                                             "CCCGGGGR....R.",
                                             "CCCCGGGG......",
                                             "BCCCCGGG......",
                                             "BBCCCCGG......",
                                             "BBBCCCCG......",
                                             ".BBBCCCCGGGGR.",
                                             "..BBBCCCCGGGG.",
                                             "...BBBCCCCGGG.",
                                             "....BBBCCCCGG.",
                                         }));
  // Rows go to the canvas as runs of pixels, not pixel by pixel.
  EXPECT_TRUE(f.canvas.Calls("SetPixel").empty());
  EXPECT_LE(f.canvas.Calls("PutPixelRow").size(), 12u);
}

TEST(ColorContourMapTest, ARepaintShowsTheHolesOfTheGridItIsGiven) {
  // Paints keep their working storage: a node missing now but present in the
  // previous paint of a same-sized grid must stay missing.
  const std::vector<std::vector<double>> holed = {{kNone, 1, 2, 3}, {1, 2, 3, 4}, {2, 3, 4, 5}};
  ScreenMap first(14, holed, {{1, 2}}, 0);
  DrawColorContourMap(first.Target());
  ScreenMap full(14, {{0, 1, 2, 3}, {1, 2, 3, 4}, {2, 3, 4, 5}}, {{1, 2}}, 0);
  DrawColorContourMap(full.Target());
  ScreenMap again(14, holed, {{1, 2}}, 0);
  DrawColorContourMap(again.Target());
  EXPECT_NE(full.canvas.PixelRows(kLegend), first.canvas.PixelRows(kLegend));
  EXPECT_EQ(again.canvas.PixelRows(kLegend), first.canvas.PixelRows(kLegend));
}

TEST(ColorContourMapTest, CellsOfAPixelOrLessPlotOneNodePerBlockAtTheBlockCorner) {
  // Pitch 10 at scale 0.05: half a pixel per cell, so blocks of 2 × 2 nodes.
  ViewFixture f(4, 4, 0.05, true);
  f.view.scrollY = 15000 - 3;
  f.doc.m_Inf.m_nCalcState = 3;
  f.view.landToggle = 0;
  FourBands(f.doc);
  f.MakeGrid({{kNone, 2, 0, 0, 4}, {0, 0, 0, 0, 0}, {0, 0, 3, 0, 0}, {0, 0, 0, 0, 0}, {4, 0, 0, 0, 2}}, 10.0);
  DrawColorContourMap(f.Target());
  // Block (0, 0) has no node at its corner: its first node, (0, 1), is plotted there.
  EXPECT_EQ(f.canvas.PixelRows(kLegend), (std::vector<std::string>{"....", "RBC.", "BGB.", "CBR."}));
}

TEST(ColorContourMapTest, NothingBeforeResultsAreLoaded) {
  ScreenMap f(10, {{0, 1}, {1, 2}}, {}, 1);
  f.doc.m_Inf.m_nCalcState = 2;
  DrawColorContourMap(f.Target());
  EXPECT_TRUE(f.canvas.Calls().empty());
}

TEST(ColorContourMapTest, ZeroPitchDrawsOnlyTheBackdrop) {
  ScreenMap f(10, {{0, 1}, {1, 2}}, {}, 0);
  f.doc.m_CalArea.SetPitch(0.0);
  DrawColorContourMap(f.Target());
  EXPECT_TRUE(f.canvas.Calls("PutPixelRow").empty());
}

// Paper: one millimetre is four device units, the page 400 units high, no offset.
struct PaperFixture : ViewFixture {
  PaperFixture() : ViewFixture(400, 400) {
    CBrel_Inf& inf = doc.m_Inf;
    inf.m_nDrawWidth = 80;
    inf.m_nDrawHeight = 60;
    inf.m_nScale = 1000;  // one metre is one millimetre
    inf.m_dCenterX = 40.0;
    inf.m_dCenterY = 30.0;
    inf.m_nCalcState = 3;
    view.pageRect = {0, 0, 400, 400};
    view.unitsPerMmX = view.unitsPerMmY = 4.0;
  }
};

TEST(PrintColorContourMapTest, FourCornerCellsFillSubCellsOfAtMostThreeTenthsOfAMillimetre) {
  PaperFixture f;
  FourBands(f.doc);
  f.MakeGrid({{0, 4}, {0, 4}}, 1.0);  // one cell of 1 mm
  f.doc.m_CalArea.SetOrigin(10.0, 10.0);
  PrintColorContourMap(f.canvas, f.doc, f.view, nullptr);
  std::vector<CanvasCall> fills = f.canvas.Calls("FillSolidRect");
  // n = ceil(1 mm × 10 / 3) = 4 sub-cells each way, 0.25 mm wide; the values of
  // a row are 0.5, 1.5, 2.5, 3.5 (blue, blue, cyan, green): the two blue ones
  // side by side make one rectangle, so three a row.
  ASSERT_EQ(fills.size(), 12u);
  // Row 0: centres at (10.125 + 0.25 j, 10.125) mm.
  EXPECT_EQ(fills[0].args, (std::vector<int>{40, 359, 3, 2}));
  EXPECT_EQ(fills[0].pixels[0], (Rgb{0, 0, 255}));
  EXPECT_EQ(fills[1].args, (std::vector<int>{42, 359, 2, 2}));
  EXPECT_EQ(fills[1].pixels[0], (Rgb{0, 255, 255}));
  EXPECT_EQ(fills[2].args, (std::vector<int>{43, 359, 2, 2}));
  EXPECT_EQ(fills[2].pixels[0], (Rgb{0, 255, 0}));
  EXPECT_EQ(fills[3].args, (std::vector<int>{40, 358, 3, 2}));
}

}  // namespace

namespace {

TEST(PrintColorContourMapTest, AThreeNodeCellPaintsHalfSquaresAlongItsDiagonal) {
  PaperFixture f;
  FourBands(f.doc);
  f.MakeGrid({{0, 4}, {0, kNone}}, 1.0);  // k3 missing
  f.doc.m_CalArea.SetOrigin(10.0, 10.0);
  PrintColorContourMap(f.canvas, f.doc, f.view, nullptr);
  // n = 4: ten sub-cells on the k0-k1-k2 side, the four on the diagonal as
  // triangles; the six squares, blue but for the last, fill four rectangles
  // (rows of one, two and three squares, the last row split by colour).
  EXPECT_EQ(f.canvas.Calls("FillSolidRect").size(), 4u);
  std::vector<CanvasCall> polygons = f.canvas.Calls("Polygon");
  ASSERT_EQ(polygons.size(), 4u + 4u);  // the triangles, then the white border
  // The first triangle hangs at k1 (10, 11 mm): left 40, top 356, right 41, bottom 357.
  EXPECT_EQ(polygons[0].args, (std::vector<int>{40, 356, 40, 357, 41, 357, 40, 356}));
  EXPECT_EQ(polygons[4].state.brushColour, (Rgb{255, 255, 255}));
}

TEST(PrintColorContourMapTest, AllColoursLegendHasFortyOneStripsUnderTheLabels) {
  PaperFixture f;
  f.view.pageRect = {0, 0, 400, 460};  // room below the drawing area
  f.doc.m_ResultContPara[0].SetColorMin(0.0);
  f.doc.m_ResultContPara[0].SetColorMax(2.0);
  f.MakeGrid({{1, 1}, {1, 1}}, 1.0);
  f.doc.m_CalArea.SetOrigin(500.0, 500.0);  // the map itself falls off the sheet
  std::vector<std::pair<std::string, std::vector<double>>> texts;
  PrintColorContourMap(f.canvas, f.doc, f.view,
                       [&](double x, double y, double h, double w, const brel::Cp932String& text, double angle) {
                         texts.push_back({brel::ToUtf8(text), {x, y, h, w, angle}});
                       });
  // Page bottom 460: 4 mm below the drawing area is 460 + 16.
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0].first, "0.00");
  EXPECT_EQ(texts[1].first, "1.00");
  EXPECT_EQ(texts[2].first, "2.00");
  EXPECT_EQ(texts[0].second, (std::vector<double>{86.0, 476.0, 12.0, 12.0, 0.0}));
  EXPECT_EQ(texts[2].second[0], 252.0);
  std::vector<CanvasCall> strips = f.canvas.Calls("FillSolidRect");
  // No strips: the legend row (y 476 to 488) lies below the page.
  EXPECT_TRUE(strips.empty());

  f.canvas.ClearCalls();
  f.view.pageRect = {0, 0, 400, 440};
  f.view.plotOffsetY = 10.0;  // y1 = 440 − (−4 + 10) × 4 = 416, y2 = 428
  PrintColorContourMap(f.canvas, f.doc, f.view, nullptr);
  strips = f.canvas.Calls("FillSolidRect");
  ASSERT_EQ(strips.size(), 41u);
  const struct {
    int k;
    Rgb colour;
  } samples[] = {{0, {0, 0, 255}},   {5, {0, 127, 255}}, {10, {0, 255, 255}}, {15, {0, 255, 127}},
                 {20, {0, 255, 0}},  {25, {127, 255, 0}}, {30, {255, 255, 0}}, {35, {255, 127, 0}},
                 {39, {255, 25, 0}}, {40, {255, 0, 0}}};
  for (const auto& s : samples) {
    SCOPED_TRACE(s.k);
    // Strip k: from plot x 80 − 55.5 + k mm, 1 mm wide plus 3 units, 3 mm high.
    EXPECT_EQ(strips[static_cast<std::size_t>(s.k)].args, (std::vector<int>{98 + 4 * s.k, 416, 7, 12}));
    EXPECT_EQ(strips[static_cast<std::size_t>(s.k)].pixels[0], s.colour);
  }
}

TEST(PrintColorContourMapTest, FourColourLegendLeavesOutNarrowBandsWithoutAGap) {
  PaperFixture f;
  f.view.pageRect = {0, 0, 400, 440};
  f.view.plotOffsetY = 10.0;
  FourBands(f.doc);
  f.doc.m_ResultContPara[0].SetBandMin(2, 2.5);
  f.doc.m_ResultContPara[0].SetBandMax(2, 2.505);  // narrower than 0.01
  f.MakeGrid({{1, 1}, {1, 1}}, 1.0);
  f.doc.m_CalArea.SetOrigin(500.0, 500.0);
  std::vector<std::string> labels;
  PrintColorContourMap(f.canvas, f.doc, f.view,
                       [&](double, double, double, double, const brel::Cp932String& text, double) {
                         labels.push_back(brel::ToUtf8(text));
                       });
  EXPECT_EQ(labels, (std::vector<std::string>{"3.50 ～ 10.00", "1.50 ～ 2.50", "-10.00 ～ 1.50"}));
  std::vector<CanvasCall> boxes = f.canvas.Calls("FillSolidRect");
  // From the right: x = 80 − 34.75 − m × 25.75 mm, 20.75 mm wide; the third
  // would start left of the page and has its label only.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].args, (std::vector<int>{181, 416, 83, 12}));
  EXPECT_EQ(boxes[1].args, (std::vector<int>{78, 416, 83, 12}));
  EXPECT_EQ(boxes[0].pixels[0], (Rgb{255, 0, 0}));
  EXPECT_EQ(boxes[1].pixels[0], (Rgb{0, 255, 255}));
}

TEST(PrintLandFillTest, OutlinesOnThePageAndWhiteMasksBeyondTheDrawingArea) {
  PaperFixture f;
  f.view.pageRect = {0, 0, 400, 300};
  f.view.plotOffsetX = 10.0;  // drawing area x 40..360 units, y 300 − 40 = 260 up to 20
  f.view.plotOffsetY = 10.0;
  PrintLandFill(f.canvas, f.doc, f.view, 1);
  EXPECT_TRUE(f.canvas.Calls().empty());  // no outlines: no masks either

  f.doc.m_BlkXY.SetCount(1);
  f.doc.m_BlkXY.AllocOutlines();
  const CPointD square[4] = {{10, 10}, {20, 10}, {20, 20}, {10, 20}};
  f.doc.m_BlkXY.SetPointCount(0, 4);
  f.doc.m_BlkXY.SetPoints(0, square);
  f.doc.m_Inf.m_nLandColor = 4;
  PrintLandFill(f.canvas, f.doc, f.view, 1);
  std::vector<CanvasCall> polygons = f.canvas.Calls("Polygon");
  ASSERT_EQ(polygons.size(), 1u);
  EXPECT_EQ(polygons[0].args, (std::vector<int>{80, 220, 120, 220, 120, 180, 80, 180}));
  EXPECT_EQ(polygons[0].state.brushColour, (Rgb{0, 0, 255}));
  std::vector<CanvasCall> masks = f.canvas.Calls("FillSolidRect");
  ASSERT_EQ(masks.size(), 4u);
  EXPECT_EQ(masks[0].args, (std::vector<int>{-100, -100, 140, 500}));  // left of x 40
  EXPECT_EQ(masks[1].args, (std::vector<int>{360, -100, 140, 500}));
  EXPECT_EQ(masks[2].args, (std::vector<int>{-100, -100, 600, 120}));  // above y 20
  EXPECT_EQ(masks[3].args, (std::vector<int>{-100, 260, 600, 140}));
}

}  // namespace

namespace {

// Cells of a whole number of pixels used to show gap rows every few pixels: the
// sub-steps landed a hair off the pixel edges and truncation paired neighbours.
TEST(ColorContourMapTest, CellsOfAWholeNumberOfPixelsLeaveNoGaps) {
  ViewFixture f(20, 20, 1.5, true);  // pitch 10: 15 pixels a cell, 15 sub-steps
  f.view.scrollY = 15000 - 18;
  f.view.landToggle = 0;
  f.doc.m_Inf.m_nCalcState = 3;
  FourBands(f.doc);
  f.MakeGrid({{1, 1}, {1, 1}}, 10.0);
  DrawColorContourMap(f.Target());
  const std::vector<std::string> rows = f.canvas.PixelRows(kLegend);
  for (int y = 3; y <= 18; ++y) EXPECT_EQ(rows[static_cast<std::size_t>(y)], "BBBBBBBBBBBBBBBB....") << y;
  EXPECT_EQ(rows[2], "....................");
}

}  // namespace

namespace {

// Zoomed in until a cell spans a million pixels, a paint used to walk all 10¹²
// sub-steps of the cell on the screen and never finished.
TEST(ColorContourMapTest, ACellFarLargerThanTheWindowPaintsOnlyWhatShows) {
  for (double angle : {0.0, 30.0}) {
    SCOPED_TRACE(angle);
    ViewFixture f(40, 30, 1e5, true);  // pitch 10: a million pixels a cell
    f.view.frame.SetOrigin(5.0, 5.0);
    f.view.frame.SetAngle(angle);
    f.view.scrollX = 15000 - 20;
    f.view.scrollY = 15000 - 15;
    f.view.landToggle = 0;
    f.doc.m_Inf.m_nCalcState = 3;
    FourBands(f.doc);
    f.MakeGrid({{1, 1}, {1, 1}}, 10.0);
    DrawColorContourMap(f.Target());
    for (const std::string& row : f.canvas.PixelRows(kLegend)) EXPECT_EQ(row, std::string(40, 'B'));
  }
}

// Cells of more than 64 pixels a side are walked through the window's steps
// only; their values must still run from k0 toward k2 along a row and from k0
// toward k1 up a column. One 100-pixel cell whose field rises by 4 across it,
// seen through a window inside it: the band edges 1.5 and 2.5 fall between
// steps 37 and 38 and between 62 and 63.
TEST(ColorContourMapTest, ACellLargerThanTheWholeCellWalkKeepsItsGradient) {
  struct Case {
    const char* name;
    std::vector<std::vector<double>> values;
    int w, h, scrollX, scrollY;  // the window: world x from scrollX − 15000, world y down from 15000 − scrollY
    std::vector<std::string> expected;
  };
  const std::string across = std::string(18, 'B') + std::string(25, 'C') + std::string(17, 'G');
  std::vector<std::string> up;
  for (int y = 0; y < 60; ++y) up.emplace_back(10, y < 17 ? 'G' : y < 42 ? 'C' : 'B');
  const Case cases[] = {
      {"rising along the row", {{0, 4}, {0, 4}}, 60, 10, 15020, 14950, std::vector<std::string>(10, across)},
      {"rising up the column", {{0, 0}, {4, 4}}, 10, 60, 15040, 14921, up},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewFixture f(c.w, c.h, 1.0, true);
    f.view.scrollX = c.scrollX;
    f.view.scrollY = c.scrollY;
    f.view.landToggle = 0;
    f.doc.m_Inf.m_nCalcState = 3;
    FourBands(f.doc);
    f.MakeGrid(c.values, 100.0);
    DrawColorContourMap(f.Target());
    EXPECT_EQ(f.canvas.PixelRows(kLegend), c.expected);
  }
}

}  // namespace

namespace {

// A 64 × 48 grid with holes, land cells and a smooth field under the colour
// ramp, drawn at several zooms and turns. Each image's checksum was taken from
// the per-point renderer whose small grids the pixel maps above check by hand;
// a faster path must paint every pixel the same.
struct RampScene : ViewFixture {
  RampScene(double scale, double frameAngle, double areaRotation) : ViewFixture(320, 240, scale, true) {
    std::vector<std::vector<double>> values(48, std::vector<double>(64));
    std::vector<std::pair<int, int>> land;
    for (int r = 0; r < 48; ++r) {
      for (int c = 0; c < 64; ++c) {
        values[r][c] = 1.0 + 0.9 * std::sin(r * 0.21) * std::cos(c * 0.13);
        if ((r * 7 + c * 3) % 29 == 0) values[r][c] = kNone;
        if (r + 1 < 48 && c + 1 < 64 && (r / 6 + c / 9) % 5 == 2 && (r + c) % 3 == 0) land.emplace_back(r, c);
      }
    }
    MakeGrid(values, 10.0, land);
    doc.m_Inf.m_nCalcState = 3;
    doc.m_Inf.m_dAreaRotation = areaRotation;
    doc.m_ResultContPara[0].SetColorMin(0.1);
    doc.m_ResultContPara[0].SetColorMax(1.9);
    view.landToggle = 1;
    view.frame.SetOrigin(320.0, 240.0);
    view.frame.SetAngle(frameAngle);
    view.scrollX = 15000 - 160;
    view.scrollY = 15000 - 120;
  }

  // FNV-1a over the pixels, row by row.
  std::uint64_t Checksum() const {
    std::uint64_t hash = 1469598103934665603ull;
    for (int y = 0; y < 240; ++y) {
      for (int x = 0; x < 320; ++x) {
        const Rgb p = canvas.Pixel(x, y);
        for (std::uint8_t b : {p.r, p.g, p.b}) hash = (hash ^ b) * 1099511628211ull;
      }
    }
    return hash;
  }
};

TEST(ColorContourMapTest, WholeImagesMatchThePerPointRenderer) {
  struct Case {
    const char* name;
    double scale, frameAngle, areaRotation;
    bool fourColours;
    std::uint64_t checksum;
  };
  const Case cases[] = {
      {"two pixels a cell", 0.2, 0.0, 0.0, false, 13438888647259552140ull},
      {"display turned", 0.2, 30.0, 0.0, false, 6672481853227434879ull},
      {"area turned against the display", 0.5, 0.0, 15.0, false, 7049694252536745567ull},
      {"eight pixels a cell", 0.8, 0.0, 0.0, false, 4891194465989629670ull},
      {"zoomed in and turned", 2.3, -40.0, 10.0, false, 9704448047808292077ull},
      {"several nodes a pixel", 0.05, 0.0, 0.0, false, 15972629590320858886ull},
      {"four colour bands", 0.8, 12.0, 0.0, true, 3263200684642009393ull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RampScene f(c.scale, c.frameAngle, c.areaRotation);
    if (c.fourColours) FourBands(f.doc);
    DrawColorContourMap(f.Target());
    EXPECT_EQ(f.Checksum(), c.checksum);
  }
}

}  // namespace
