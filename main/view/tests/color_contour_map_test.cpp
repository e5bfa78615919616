#include "main/view/color_contour_map.h"

#include <gtest/gtest.h>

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
  ASSERT_EQ(fills.size(), 16u);  // n = ceil(1 mm × 10 / 3) = 4 each way
  // Sub-cell (row 0, column 0): centre (10.125, 10.125) mm, 0.25 mm wide.
  EXPECT_EQ(fills[0].args, (std::vector<int>{40, 359, 2, 2}));
  EXPECT_EQ(fills[0].pixels[0], (Rgb{0, 0, 255}));  // mean 0.5
  EXPECT_EQ(fills[3].args, (std::vector<int>{43, 359, 2, 2}));
  EXPECT_EQ(fills[1].pixels[0], (Rgb{0, 0, 255}));  // mean 1.5: the shared edge goes to the lower band
  EXPECT_EQ(fills[3].pixels[0], (Rgb{0, 255, 0}));  // mean 3.5
  EXPECT_EQ(fills[4].args, (std::vector<int>{40, 358, 2, 2}));
}

}  // namespace
