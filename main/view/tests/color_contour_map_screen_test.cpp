#include "main/view/color_contour_map_screen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "main/view/tests/color_map_fixture.h"
#include "main/view/tests/view_fixture.h"

namespace {

using brel::Rgb;

const std::vector<std::pair<char, Rgb>> kLegend = {{'.', {0, 0, 0}},     {'B', {0, 0, 255}},
                                                   {'C', {0, 255, 255}}, {'G', {0, 255, 0}},
                                                   {'R', {255, 0, 0}},   {'L', {210, 180, 140}}};

// The map as the screen paint draws it: from the results key, the colour
// map switched on.
void DrawMap(ViewFixture& f) {
  f.doc.m_Inf.m_nColorContour = 1;
  DrawColorContourMap(f.canvas, ResultInputsOf(f.doc, f.view), ResultGridOf(f.doc));
}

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

TEST(ColorContourMapTest, ThreeByThreeGridWithALandCellOverTheLandBackdrop) {
  // Node values r + c: the field is (u + v) / 4 at area (u, v). The land cell
  // (1, 1) and the edge runs beside it stay in the backdrop colour; the last
  // node is plotted on its own.
  ScreenMap f(10, {{0, 1, 2}, {1, 2, 3}, {2, 3, 4}}, {{1, 1}}, 1);
  DrawMap(f);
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
  DrawMap(f);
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
  // A node missing now but present in the previous paint of a same-sized grid
  // must stay missing.
  const std::vector<std::vector<double>> holed = {{kNone, 1, 2, 3}, {1, 2, 3, 4}, {2, 3, 4, 5}};
  ScreenMap first(14, holed, {{1, 2}}, 0);
  DrawMap(first);
  ScreenMap full(14, {{0, 1, 2, 3}, {1, 2, 3, 4}, {2, 3, 4, 5}}, {{1, 2}}, 0);
  DrawMap(full);
  ScreenMap again(14, holed, {{1, 2}}, 0);
  DrawMap(again);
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
  DrawMap(f);
  // Block (0, 0) has no node at its corner: its first node, (0, 1), is plotted there.
  EXPECT_EQ(f.canvas.PixelRows(kLegend), (std::vector<std::string>{"....", "RBC.", "BGB.", "CBR."}));
}

TEST(ColorContourMapTest, NothingBeforeResultsAreLoaded) {
  ScreenMap f(10, {{0, 1}, {1, 2}}, {}, 1);
  f.doc.m_Inf.m_nCalcState = 2;
  DrawMap(f);
  EXPECT_TRUE(f.canvas.Calls().empty());
}

TEST(ColorContourMapTest, ZeroPitchDrawsOnlyTheBackdrop) {
  ScreenMap f(10, {{0, 1}, {1, 2}}, {}, 0);
  f.doc.m_CalArea.SetPitch(0.0);
  DrawMap(f);
  EXPECT_TRUE(f.canvas.Calls("PutPixelRow").empty());
}


// Cells of a whole number of pixels used to show gap rows every few pixels: the
// sub-steps landed a hair off the pixel edges and truncation paired neighbours.
TEST(ColorContourMapTest, CellsOfAWholeNumberOfPixelsLeaveNoGaps) {
  ViewFixture f(20, 20, 1.5, true);  // pitch 10: 15 pixels a cell, 15 sub-steps
  f.view.scrollY = 15000 - 18;
  f.view.landToggle = 0;
  f.doc.m_Inf.m_nCalcState = 3;
  FourBands(f.doc);
  f.MakeGrid({{1, 1}, {1, 1}}, 10.0);
  DrawMap(f);
  const std::vector<std::string> rows = f.canvas.PixelRows(kLegend);
  for (int y = 3; y <= 18; ++y) EXPECT_EQ(rows[static_cast<std::size_t>(y)], "BBBBBBBBBBBBBBBB....") << y;
  EXPECT_EQ(rows[2], "....................");
}


// One cell of pitch p (every node 1: band B) whose centre shows in the middle
// of a 40 × 30 window at the largest zoom, 10⁵ units a metre.
struct CellCloseUp : ViewFixture {
  CellCloseUp(double p, unsigned char land, double angle = 0.0) : ViewFixture(40, 30, CDrawCoord::kMaxScale, true) {
    view.frame.SetOrigin(p / 2, p / 2);
    view.frame.SetAngle(angle);
    view.scrollX = 15000 - 20;
    view.scrollY = 15000 - 15;
    view.landToggle = land;
    doc.m_Inf.m_nCalcState = 3;
    FourBands(doc);
    MakeGrid({{1, 1}, {1, 1}}, p);
  }
};

// Zoomed in until a cell spans a million pixels, a paint used to walk all 10¹²
// sub-steps of the cell on the screen and never finished.
TEST(ColorContourMapTest, ACellFarLargerThanTheWindowPaintsOnlyWhatShows) {
  for (double angle : {0.0, 30.0}) {
    SCOPED_TRACE(angle);
    CellCloseUp f(10.0, 0, angle);  // pitch 10: a million pixels a cell
    DrawMap(f);
    for (const std::string& row : f.canvas.PixelRows(kLegend)) EXPECT_EQ(row, std::string(40, 'B'));
  }
}

// At the largest zoom the corners of an area 50 km across lie 2.5·10⁹ units
// off, beyond the int range on every side. They must count as beyond their own
// sides, not wrap round to the far ones: the land under the map still covers
// the window.
TEST(ColorContourMapTest, AnAreaWithCornersBeyondTheIntRangeStillCoversTheWindow) {
  CellCloseUp f(50000.0, 1);
  DrawMap(f);
  for (const std::string& row : f.canvas.PixelRows(kLegend)) EXPECT_EQ(row.find('.'), std::string::npos) << row;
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
    DrawMap(f);
    EXPECT_EQ(f.canvas.PixelRows(kLegend), c.expected);
  }
}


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
    DrawMap(f);
    EXPECT_EQ(f.Checksum(), c.checksum);
  }
}

}  // namespace
