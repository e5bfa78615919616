/*
 * Tests the feedback drawn over the view: the plus and minus signs beside stretch and offset
 * picks, the pick discs, the XOR rubber and measure lines, and the XOR drag rectangle. Each test
 * builds a ViewFixture, adds world points with AddPoint and draws through f.Target() onto the
 * fixture's recording canvas. It then compares the recorded calls, their canvas state or the
 * resulting pixels. The XOR tests draw the same thing twice, checking that the second drawing
 * brings back the original pixels and that the raster op ends as copy.
 */
#include "main/view/feedback_layers.h"

#include <gtest/gtest.h>

#include "main/view/tests/view_fixture.h"

namespace {

using brel::CanvasCall;
using brel::Rgb;

// Pairs each TextOut's text with its argument list, in recorded order, so one equality checks both
// the labels and where they were placed.
std::vector<std::pair<std::string, std::vector<int>>> Texts(const brel::RecordingCanvas& canvas) {
  std::vector<std::pair<std::string, std::vector<int>>> out;
  for (const CanvasCall& call : canvas.Calls("TextOut")) out.emplace_back(call.text, call.args);
  return out;
}

// A missing second pick (-1) must record no call at all. With both picks, the fixture maps world
// (x, y) to screen (x, 100 − y), so the points sit at (10, 60) and (60, 60); each sign's origin is
// 14 units above.
TEST(SignsTest, StretchSignsMarkBothPicksAndNothingWithoutTheSecond) {
  ViewFixture f;
  int a = f.AddPoint(10, 40), b = f.AddPoint(60, 40);
  DrawStretchSigns(f.Target(), a, -1);
  EXPECT_TRUE(f.canvas.Calls().empty());
  DrawStretchSigns(f.Target(), a, b);
  EXPECT_EQ(Texts(f.canvas), (std::vector<std::pair<std::string, std::vector<int>>>{{"＋", {10, 46}},
                                                                                     {"－", {60, 46}}}));
}

// Worked case at scale 2: mx = 60 and my = 100 − 40 = 60, so "＋" is expected at (56, 39) and "－"
// at (56, 67). The 14-unit gap and the 4 and 7 centring offsets stay the same at both scales.
TEST(SignsTest, OffsetSignsStandFourteenUnitsEitherSideAtAnyZoom) {
  for (double scale : {1.0, 2.0}) {
    SCOPED_TRACE(scale);
    ViewFixture f(200, 100, scale);
    int a = f.AddPoint(10, 20), b = f.AddPoint(50, 20);
    DrawOffsetSigns(f.Target(), a, b);
    // Middle at (30k, 100 − 20k); "＋" to the left of A→B (up the screen), "－"
    // below, each centred on its point.
    const int mx = static_cast<int>(30 * scale), my = static_cast<int>(100 - 20 * scale);
    EXPECT_EQ(Texts(f.canvas), (std::vector<std::pair<std::string, std::vector<int>>>{
                                   {"＋", {mx - 4, my - 14 - 7}}, {"－", {mx - 4, my + 14 - 7}}}));
    f.canvas.ClearCalls();
    DrawOffsetSigns(f.Target(), b, a);  // swapped picks swap the sides
    // Only the first label is checked: after the swap, "＋" takes the place "－" had below the
    // middle.
    EXPECT_EQ(Texts(f.canvas)[0].first, "＋");
    EXPECT_EQ(Texts(f.canvas)[0].second, (std::vector<int>{mx - 4, my + 14 - 7}));
  }
}

TEST(PickMarksTest, GreenDiscAloneWithoutASecondPick) {
  ViewFixture f;
  f.view.m_nFirstPoint = f.AddPoint(10, 40);
  DrawPickMarks(f.Target());
  std::vector<CanvasCall> discs = f.canvas.Calls("Chord");
  ASSERT_EQ(discs.size(), 1u);
  // The box (7, 57)–(13, 63) is a 6-unit disc about the screen position (10, 60) of world (10,
  // 40). Start and end radials both at (7, 60) make the chord the whole ellipse.
  EXPECT_EQ(discs[0].args, (std::vector<int>{7, 57, 13, 63, 7, 60, 7, 60}));
  EXPECT_EQ(discs[0].state.brushColour, (Rgb{0, 255, 0}));
  f.view.m_nSecondPoint = f.AddPoint(20, 40);
  DrawPickMarks(f.Target());
  // Once a second pick exists, the last disc drawn has a magenta pen.
  EXPECT_EQ(f.canvas.Calls("Chord").back().state.penColour, (Rgb{255, 0, 255}));
}

TEST(RubberLineTest, XorOverAWhiteElementAndNothingToAnUnsetEnd) {
  ViewFixture f(20, 10, 1.0, true);
  f.canvas.FillSolidRect(0, 0, 20, 10, {0, 0, 0});
  f.canvas.FillSolidRect(5, 0, 1, 10, {255, 255, 255});  // a white element across the line
  int p = f.AddPoint(1, 5);
  // Worked XOR on the black field: a pixel on the line becomes (192, 192, 192). On the white
  // element it becomes 255 XOR 192 = 63 in each channel.
  DrawRubberLine(f.Target(), p, {15010.0, 14995.0});    // the end in logical units
  EXPECT_EQ(f.canvas.Pixel(2, 5), (Rgb{192, 192, 192}));
  EXPECT_EQ(f.canvas.Pixel(5, 5), (Rgb{63, 63, 63}));
  EXPECT_EQ(f.canvas.State().rasterOp, brel::RasterOp::kCopy);
  // The same line drawn again XORs the pixels back to black and white.
  DrawRubberLine(f.Target(), p, {15010.0, 14995.0});
  EXPECT_EQ(f.canvas.Pixel(2, 5), (Rgb{0, 0, 0}));
  EXPECT_EQ(f.canvas.Pixel(5, 5), (Rgb{255, 255, 255}));

  f.canvas.ClearCalls();
  // An unset end on either line kind, or an unset pick (-1), must produce no LineTo.
  DrawRubberLine(f.Target(), p, {kUnsetRubberEnd, kUnsetRubberEnd});
  DrawMeasureLine(f.Target(), {1, 5}, {kUnsetRubberEnd, kUnsetRubberEnd});
  DrawRubberLine(f.Target(), -1, {15010.0, 14995.0});
  EXPECT_TRUE(f.canvas.Calls("LineTo").empty());
  DrawMeasureLine(f.Target(), {1, 5}, {15010.0, 14995.0});
  // The measure line is drawn with a yellow pen.
  EXPECT_EQ(f.canvas.Calls("LineTo").back().state.penColour, (Rgb{255, 255, 0}));
}

TEST(DragRectTest, XorsAWhiteBorderThroughBothCornersAndASecondDrawingErasesIt) {
  ViewFixture f(10, 8, 1.0, true);
  // Worked XOR on this blue field: (0, 0, 255) becomes (255, 255, 0) under a white pen, which is
  // why the legend reads the border as yellow '#'.
  f.canvas.FillSolidRect(0, 0, 10, 8, {0, 0, 255});
  const std::vector<std::pair<char, Rgb>> legend = {{'.', {0, 0, 255}}, {'#', {255, 255, 0}}};
  const std::vector<std::string> before = f.canvas.PixelRows(legend);
  DrawDragRect(f.Target(), {2, 1, 6, 4});
  // The right and bottom sides lie one pixel beyond the corner (6, 4).
  EXPECT_EQ(f.canvas.PixelRows(legend), (std::vector<std::string>{
                                            "..........",
                                            "..######..",
                                            "..#....#..",
                                            "..#....#..",
                                            "..#....#..",
                                            "..######..",
                                            "..........",
                                            "..........",
                                        }));
  EXPECT_EQ(f.canvas.State().rasterOp, brel::RasterOp::kCopy);
  // A second identical drag rectangle XORs the border away, leaving the rows as they were before
  // the first drawing.
  DrawDragRect(f.Target(), {2, 1, 6, 4});
  EXPECT_EQ(f.canvas.PixelRows(legend), before);
}

}  // namespace
