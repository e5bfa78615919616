/*
 * Checks the recording canvas two ways: through PixelRows, which turns each pixel into the legend
 * character of its colour, and through the call log, where each call keeps its arguments and a
 * snapshot of the canvas state. Each test builds a fresh canvas, sets pen, brush, origin or raster
 * operation, draws, and compares whole rows, top row first. The last test checks the clip helpers
 * the canvas draws through, which cut segments and polygons to a box.
 */
#include "platform/recording_canvas.h"

#include <gtest/gtest.h>

#include <climits>

#include "platform/canvas_clip.h"

namespace brel {
namespace {

const Rgb kBlack{0, 0, 0};
const Rgb kRed{255, 0, 0};
const Rgb kGreen{0, 255, 0};
// A pixel whose colour has no entry here has no character in the rows, so every colour a test
// draws must be listed.
const std::vector<std::pair<char, Rgb>> kLegend = {{'.', kBlack}, {'R', kRed}, {'G', kGreen}};

// One straight line from `from` to `to` and the five rows it should leave on a black 5 by 5
// canvas.
struct LineCase {
  const char* name;
  CanvasPoint from, to;
  std::vector<std::string> rows;
};

// The start pixel is drawn and the end pixel is not, in either direction: from (2,4) up to (2,1)
// paints y 4, 3 and 2. A line from a point to itself draws nothing.
TEST(RecordingCanvasTest, LinesLeaveOutTheirEndPixel) {
  const LineCase cases[] = {
      {"horizontal", {1, 1}, {4, 1}, {".....", ".RRR.", ".....", ".....", "....."}},
      {"vertical up", {2, 4}, {2, 1}, {".....", ".....", "..R..", "..R..", "..R.."}},
      {"diagonal", {0, 0}, {3, 3}, {"R....", ".R...", "..R..", ".....", "....."}},
      {"one pixel long", {2, 2}, {3, 2}, {".....", ".....", "..R..", ".....", "....."}},
      {"zero length draws nothing", {2, 2}, {2, 2}, {".....", ".....", ".....", ".....", "....."}},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new canvas for each case, so one case's pixels cannot show up in the next.
    RecordingCanvas canvas = RecordingCanvas::WithPixels(5, 5);
    canvas.SetPen(PenStyle::kSolid, 1, kRed);
    canvas.MoveTo(c.from.x, c.from.y);
    canvas.LineTo(c.to.x, c.to.y);
    EXPECT_EQ(canvas.PixelRows(kLegend), c.rows);
  }
}

// Origin (2,1) is added to drawing coordinates: SetPixel(0,0) lands at (2,1), and the 2 by 2
// rectangle at (1,1) covers x 3 to 4 and y 2 to 3.
TEST(RecordingCanvasTest, OriginShiftsEveryShapeAndCallsKeepTheirArguments) {
  RecordingCanvas canvas = RecordingCanvas::WithPixels(6, 4);
  canvas.SetOrigin(2, 1);
  canvas.SetPixel(0, 0, kRed);
  canvas.FillSolidRect(1, 1, 2, 2, kGreen);
  EXPECT_EQ(canvas.PixelRows(kLegend), (std::vector<std::string>{"......", "..R...", "...GG.", "...GG."}));
  // The log keeps the arguments as given, before the origin is added, and keeps the origin in the
  // state snapshot.
  ASSERT_EQ(canvas.Calls("FillSolidRect").size(), 1u);
  EXPECT_EQ(canvas.Calls("FillSolidRect")[0].args, (std::vector<int>{1, 1, 2, 2}));
  EXPECT_EQ(canvas.Calls("FillSolidRect")[0].state.originX, 2);
}

TEST(RecordingCanvasTest, RectangleOutlinesInsideItsRightAndBottomAndFillsWithTheBrush) {
  RecordingCanvas canvas = RecordingCanvas::WithPixels(6, 5);
  canvas.SetPen(PenStyle::kSolid, 1, kRed);
  canvas.SetBrush(true, kGreen);
  // With a pen, the outline runs along x 0 and 3 and y 0 and 3, leaving out column 4 and row 4,
  // and the brush fills the 2 by 2 inside.
  canvas.Rectangle(0, 0, 4, 4);
  canvas.SetPen(PenStyle::kNull, 1, kRed);
  canvas.Rectangle(4, 0, 6, 3);  // without a pen: one pixel smaller each way
  EXPECT_EQ(canvas.PixelRows(kLegend),
            (std::vector<std::string>{"RRRRG.", "RGGRG.", "RGGR..", "RRRR..", "......"}));
}

TEST(RecordingCanvasTest, XorDrawnTwiceRestoresThePixelMap) {
  // The third argument is the starting colour of every pixel; the legend names it 'a' and the
  // filled square 'b'.
  RecordingCanvas canvas = RecordingCanvas::WithPixels(8, 8, {10, 20, 30});
  canvas.FillSolidRect(2, 2, 3, 3, {200, 100, 50});
  std::vector<std::string> before = canvas.PixelRows({{'a', {10, 20, 30}}, {'b', {200, 100, 50}}});
  canvas.SetRasterOp(RasterOp::kXor);
  canvas.SetPen(PenStyle::kSolid, 1, {255, 255, 0});
  canvas.SetBrush(true, {0, 255, 255});
  const CanvasPoint triangle[] = {{0, 0}, {7, 1}, {3, 7}};
  for (int pass = 0; pass < 2; ++pass) {
    canvas.MoveTo(0, 7);
    canvas.LineTo(7, 0);
    canvas.Rectangle(1, 1, 6, 6);
    canvas.Polygon(triangle, 3);
    // A first pass that changed nothing would make the final check pass trivially.
    if (pass == 0) {
      EXPECT_NE(canvas.PixelRows({{'a', {10, 20, 30}}, {'b', {200, 100, 50}}}), before);
    }
  }
  EXPECT_EQ(canvas.PixelRows({{'a', {10, 20, 30}}, {'b', {200, 100, 50}}}), before);
}

// Under the alternate rule a pixel is filled when it lies inside an odd number of the traced
// boundaries; the inner square is inside both, so it stays empty.
TEST(RecordingCanvasTest, PolygonFillsByTheAlternateRule) {
  RecordingCanvas canvas = RecordingCanvas::WithPixels(7, 7);
  canvas.SetPen(PenStyle::kNull, 1, kRed);
  canvas.SetBrush(true, kGreen);
  // A square with a square hole: the hole stays empty.
  const CanvasPoint shape[] = {{0, 0}, {6, 0}, {6, 6}, {0, 6}, {0, 0}, {2, 2}, {4, 2}, {4, 4}, {2, 4}, {2, 2}};
  canvas.Polygon(shape, 10);
  EXPECT_EQ(canvas.PixelRows(kLegend), (std::vector<std::string>{"GGGGGG.", "GGGGGG.", "GG..GG.", "GG..GG.",
                                                                  "GGGGGG.", "GGGGGG.", "......."}));
}

// Coordinates near the int limits still give the pixels of their visible part: the line fills all
// of row 2, the polygon fills row 4, and a pixel whose position plus origin overflows int draws
// nothing.
TEST(RecordingCanvasTest, HugeCoordinatesAreClippedNotWrapped) {
  RecordingCanvas canvas = RecordingCanvas::WithPixels(5, 5);
  canvas.SetPen(PenStyle::kSolid, 1, kRed);
  canvas.MoveTo(INT_MIN + 1, 2);
  canvas.LineTo(INT_MAX, 2);
  canvas.SetOrigin(INT_MAX, 0);  // would wrap to far left in int arithmetic
  canvas.SetPixel(INT_MAX, 0, kGreen);
  canvas.SetOrigin(0, 0);
  canvas.SetBrush(true, kGreen);
  canvas.SetPen(PenStyle::kNull, 1, kRed);
  const CanvasPoint wedge[] = {{0, 4}, {INT_MAX, 4}, {INT_MAX, 5}, {0, 5}};
  canvas.Polygon(wedge, 4);
  EXPECT_EQ(canvas.PixelRows(kLegend), (std::vector<std::string>{".....", ".....", "RRRRR", ".....", "GGGGG"}));
}

// Restore issues a call only for state that differs from the saved one: the text colour is
// unchanged, so only SetPen and SetRasterOp appear.
TEST(RecordingCanvasTest, RestoreSetsBackOnlyWhatChanged) {
  RecordingCanvas canvas;
  canvas.SetTextColour(kGreen);
  const CanvasState saved = canvas.State();
  canvas.SetPen(PenStyle::kDot, 1, kRed);
  canvas.SetRasterOp(RasterOp::kXor);
  // Clearing the log first leaves only the calls Restore made.
  canvas.ClearCalls();
  canvas.Restore(saved);
  std::vector<std::string> ops;
  for (const CanvasCall& call : canvas.Calls()) ops.push_back(call.op);
  EXPECT_EQ(ops, (std::vector<std::string>{"SetPen", "SetRasterOp"}));
  EXPECT_EQ(canvas.State().penStyle, PenStyle::kSolid);
  EXPECT_EQ(canvas.State().rasterOp, RasterOp::kCopy);
  EXPECT_EQ(canvas.State().textColour, kGreen);
}

// A segment crossing the box is cut at x 0 and 10, one wholly outside gives false, and one wholly
// inside keeps its exact values.
TEST(CanvasClipTest, SegmentsAndPolygonsAreCutToTheBox) {
  ClipBox box{0, 0, 10, 10};
  double x0 = -10, y0 = 5, x1 = 20, y1 = 5;
  ASSERT_TRUE(ClipSegment(box, x0, y0, x1, y1));
  EXPECT_EQ(x0, 0);
  EXPECT_EQ(x1, 10);
  double a = -5, b = -5, c = -1, d = 20;
  EXPECT_FALSE(ClipSegment(box, a, b, c, d));
  double p0 = 1.1, q0 = 0.7, p1 = 7.3, q1 = 0.3;  // inside: kept to the bit
  ASSERT_TRUE(ClipSegment(box, p0, q0, p1, q1));
  EXPECT_EQ(std::vector<double>({p0, q0, p1, q1}), std::vector<double>({1.1, 0.7, 7.3, 0.3}));
  // A square overlapping the box's corner is cut to four vertices, all inside the box.
  auto cut = ClipPolygon(box, {{-5, -5}, {5, -5}, {5, 5}, {-5, 5}});
  ASSERT_EQ(cut.size(), 4u);
  for (auto [x, y] : cut) EXPECT_TRUE(InsideBox(box, x, y));
  EXPECT_TRUE(ClipPolygon(box, {{20, 20}, {30, 20}, {30, 30}}).empty());
}

}  // namespace
}  // namespace brel
