#include "main/view/color_contour_map_print.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "main/view/tests/color_map_fixture.h"
#include "main/view/tests/view_fixture.h"

namespace {

using brel::CanvasCall;
using brel::Rgb;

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
  // The printed page, which the print painters take in place of the screen's view.
  PrintTarget view;
};

TEST(PrintColorContourMapTest, FourCornerCellsFillSubCellsOfAtMostThreeTenthsOfAMillimetre) {
  PaperFixture f;
  FourBands(f.doc);
  f.MakeGrid({{0, 4}, {0, 4}}, 1.0);  // one cell of 1 mm
  f.doc.m_CalArea.SetOrigin(10.0, 10.0);
  PrintColorContourMap(f.canvas, f.doc, f.view);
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

TEST(PrintColorContourMapTest, AThreeNodeCellPaintsHalfSquaresAlongItsDiagonal) {
  PaperFixture f;
  FourBands(f.doc);
  f.MakeGrid({{0, 4}, {0, kNone}}, 1.0);  // k3 missing
  f.doc.m_CalArea.SetOrigin(10.0, 10.0);
  PrintColorContourMap(f.canvas, f.doc, f.view);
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

// The legend's texts as the page function is handed them.
struct LegendTexts {
  std::vector<std::pair<std::string, std::vector<double>>> texts;
  PlotTextFunction Function() {
    return [this](double x, double y, double h, double w, const brel::Cp932String& text, double angle) {
      texts.push_back({brel::ToUtf8(text), {x, y, h, w, angle}});
    };
  }
};

TEST(PrintColorContourMapTest, AllColoursLegendHasFortyOneStripsUnderTheLabels) {
  PaperFixture f;
  f.doc.m_Inf.m_nShowReflectivity = 0;
  f.doc.m_ResultContPara[0].SetColorMin(0.0);
  f.doc.m_ResultContPara[0].SetColorMax(2.0);
  f.MakeGrid({{1, 1}, {1, 1}}, 1.0);
  f.doc.m_CalArea.SetOrigin(500.0, 500.0);  // the map itself falls off the sheet
  LegendTexts legend;
  PrintColourMapLegend(f.canvas, f.doc, f.view, legend.Function());
  // The row 4 mm above the scale text's top (7.5 mm): y 400 − 11.5 × 4 = 354.
  ASSERT_EQ(legend.texts.size(), 3u);
  EXPECT_EQ(legend.texts[0].first, "0.00");
  EXPECT_EQ(legend.texts[1].first, "1.00");
  EXPECT_EQ(legend.texts[2].first, "2.00");
  EXPECT_EQ(legend.texts[0].second, (std::vector<double>{86.0, 354.0, 12.0, 12.0, 0.0}));
  EXPECT_EQ(legend.texts[2].second[0], 252.0);
  std::vector<CanvasCall> fills = f.canvas.Calls("FillSolidRect");
  ASSERT_EQ(fills.size(), 42u);
  // First the white box: x from 80 − 58.5 − 1 mm to 80 − 10 mm, y 3.5 mm either
  // side of the row.
  EXPECT_EQ(fills[0].args, (std::vector<int>{82, 340, 198, 28}));
  EXPECT_EQ(fills[0].pixels[0], (Rgb{255, 255, 255}));
  const struct {
    int k;
    Rgb colour;
  } samples[] = {{0, {0, 0, 255}},   {5, {0, 127, 255}}, {10, {0, 255, 255}}, {15, {0, 255, 127}},
                 {20, {0, 255, 0}},  {25, {127, 255, 0}}, {30, {255, 255, 0}}, {35, {255, 127, 0}},
                 {39, {255, 25, 0}}, {40, {255, 0, 0}}};
  for (const auto& s : samples) {
    SCOPED_TRACE(s.k);
    // Strip k: from plot x 80 − 55.5 + k mm, 1 mm wide plus 3 units, 3 mm high.
    EXPECT_EQ(fills[static_cast<std::size_t>(s.k) + 1].args, (std::vector<int>{98 + 4 * s.k, 354, 7, 12}));
    EXPECT_EQ(fills[static_cast<std::size_t>(s.k) + 1].pixels[0], s.colour);
  }
  // No legend without nodes.
  f.canvas.ClearCalls();
  f.doc.m_DigitalMap.SetNodeCount(0);
  PrintColourMapLegend(f.canvas, f.doc, f.view, nullptr);
  EXPECT_TRUE(f.canvas.Calls().empty());
}

TEST(PrintColorContourMapTest, FourColourLegendLeavesOutNarrowBandsWithoutAGap) {
  PaperFixture f;
  f.doc.m_Inf.m_nShowReflectivity = 0;
  f.view.plotOffsetY = 10.0;
  FourBands(f.doc);
  f.doc.m_ResultContPara[0].SetBandMin(2, 2.5);
  f.doc.m_ResultContPara[0].SetBandMax(2, 2.505);  // narrower than 0.01
  f.MakeGrid({{1, 1}, {1, 1}}, 1.0);
  f.doc.m_CalArea.SetOrigin(500.0, 500.0);
  LegendTexts legend;
  PrintColourMapLegend(f.canvas, f.doc, f.view, legend.Function());
  std::vector<std::string> labels;
  for (const auto& [text, at] : legend.texts) labels.push_back(text);
  EXPECT_EQ(labels, (std::vector<std::string>{"3.50 ～ 10.00", "1.50 ～ 2.50", "-10.00 ～ 1.50"}));
  std::vector<CanvasCall> boxes = f.canvas.Calls("FillSolidRect");
  // After the white box, from the right: x = 80 − 34.75 − m × 25.75 mm, 20.75 mm
  // wide, at y 400 − (11.5 + 10) × 4 = 314; the third would start left of the
  // page and has its label only.
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[1].args, (std::vector<int>{181, 314, 83, 12}));
  EXPECT_EQ(boxes[2].args, (std::vector<int>{78, 314, 83, 12}));
  EXPECT_EQ(boxes[1].pixels[0], (Rgb{255, 0, 0}));
  EXPECT_EQ(boxes[2].pixels[0], (Rgb{0, 255, 255}));
}

// On an A3 sheet across and an A4 sheet upright (4 units a millimetre, margins
// of 10 mm) the legend lies inside the frame, above the scale text and the
// reflectivity rows of the title block; it used to hang 4 to 7 mm below the
// frame, where printers cannot print.
TEST(PrintColorContourMapTest, TheLegendLiesInsideTheFrameAboveTheTitleBlock) {
  struct Case {
    const char* sheet;
    int w, h;  // drawing area, mm
    int colourCount;
    bool reflectivity;
  } cases[] = {{"A3 across", 400, 267, 0, true}, {"A3 across", 400, 267, 1, false},
               {"A4 upright", 190, 267, 0, false}, {"A4 upright", 190, 267, 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sheet) + (c.colourCount ? ", four colours" : ", all colours"));
    PaperFixture f;
    CBrel_Inf& inf = f.doc.m_Inf;
    inf.m_nDrawWidth = c.w;
    inf.m_nDrawHeight = c.h;
    inf.m_nShowReflectivity = c.reflectivity ? 1 : 0;
    inf.m_nLegendCount = 3;
    f.view.plotOffsetX = f.view.plotOffsetY = 10.0;
    f.view.pageRect = {0, 0, (c.w + 20) * 4, (c.h + 30) * 4};
    if (c.colourCount) {
      FourBands(f.doc);
    } else {
      f.doc.m_ResultContPara[0].SetColorMin(0.0);
      f.doc.m_ResultContPara[0].SetColorMax(2.0);
    }
    f.MakeGrid({{1, 1}, {1, 1}}, 1.0);
    LegendTexts legend;
    PrintColourMapLegend(f.canvas, f.doc, f.view, legend.Function());
    // The frame's drawing area in device units, and the top of the title
    // block's bottom-right column (the Kr rows end 5 × 3 + 8 mm up, the scale
    // text 7.5 mm up).
    const int left = 40, right = (c.w + 10) * 4, top = f.view.pageRect.bottom - (c.h + 10) * 4,
              bottom = f.view.pageRect.bottom - 40;
    const double blockTop = bottom - (c.reflectivity ? 23.0 : 7.5) * 4;
    const std::vector<CanvasCall> fills = f.canvas.Calls("FillSolidRect");
    ASSERT_FALSE(fills.empty());
    for (const CanvasCall& fill : fills) {
      EXPECT_GE(fill.args[0], left);
      EXPECT_LE(fill.args[0] + fill.args[2], right);
      EXPECT_GE(fill.args[1], top);
      EXPECT_LE(fill.args[1] + fill.args[3], blockTop);
    }
    ASSERT_FALSE(legend.texts.empty());
    for (const auto& [text, at] : legend.texts) {
      // Standing on y, as wide as its bytes' half cells.
      EXPECT_GE(at[0], left) << text;
      EXPECT_LE(at[0] + brel::ToCp932Lossy(text).bytes().size() * at[3] / 2, right) << text;
      EXPECT_GE(at[1] - at[2], top) << text;
      EXPECT_LE(at[1], blockTop) << text;
    }
  }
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
