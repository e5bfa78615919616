/*
 * Tests the screen drawing primitives (colour codes, square markers, pen lines and rotated text)
 * by drawing into a RecordingCanvas, which logs each call with the canvas state at that moment and
 * can also keep pixels. Texts turns the logged TextOut calls into DrawnText values so whole
 * sequences compare at once.
 */
#include "main/view/screen_primitives.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "platform/recording_canvas.h"

namespace {

using brel::CanvasCall;
using brel::RecordingCanvas;
using brel::Rgb;

// One TextOut call: its position, the font height and escapement in force, and the characters
// drawn.
struct DrawnText {
  int x, y, height, escapement;
  std::string text;
  friend bool operator==(const DrawnText&, const DrawnText&) = default;
};

// Lets gtest print DrawnText values when a comparison fails.
std::ostream& operator<<(std::ostream& out, const DrawnText& t) {
  return out << "(" << t.x << "," << t.y << " h" << t.height << " e" << t.escapement << " " << t.text << ")";
}

std::vector<DrawnText> Texts(const RecordingCanvas& canvas) {
  std::vector<DrawnText> out;
  for (const CanvasCall& call : canvas.Calls("TextOut")) {
    out.push_back({call.args[0], call.args[1], call.state.font.height, call.state.font.escapement, call.text});
  }
  return out;
}

// The text is taken as raw CP932 bytes, so two-byte characters pass through unchanged.
brel::Cp932String Bytes(const char* text) { return brel::Cp932String::FromBytes(text); }

// Codes 6 and 8 are in the table; 0, 9 and -1 fall outside it and give black.
TEST(ScreenPrimitivesTest, ColourCodesOutsideTheTableAreBlack) {
  EXPECT_EQ(ColorCodeToRgb(8), (Rgb{192, 192, 192}));
  EXPECT_EQ(ColorCodeToRgb(6), (Rgb{255, 255, 0}));
  for (int code : {0, 9, -1}) EXPECT_EQ(ColorCodeToRgb(code), (Rgb{0, 0, 0})) << code;
}

// With the flag set, size 4 is halved to a 2 × 2 square at (10 − 1, 20 − 1); with it clear, size 5
// stays 5 × 5 at (10 − 5/2, 20 − 5/2) = (8, 18).
TEST(ScreenPrimitivesTest, SquareMarkerIsCentredAndHalvedByTheFlag) {
  RecordingCanvas canvas;
  DrawSquareMarker(10, 20, 4, {1, 2, 3}, 1, canvas);
  DrawSquareMarker(10, 20, 5, {1, 2, 3}, 0, canvas);
  auto fills = canvas.Calls("FillSolidRect");
  ASSERT_EQ(fills.size(), 2u);
  EXPECT_EQ(fills[0].args, (std::vector<int>{9, 19, 2, 2}));
  EXPECT_EQ(fills[1].args, (std::vector<int>{8, 18, 5, 5}));
}

TEST(ScreenPrimitivesTest, HeavyPenLineAddsStrokesRightAndBelowAndRestoresThePen) {
  RecordingCanvas canvas = RecordingCanvas::WithPixels(8, 5);
  canvas.SetPen(brel::PenStyle::kDash, 3, {9, 9, 9});
  // A width-2 solid line on the 8 × 5 pixel canvas fills row 1 from x 1 to 5 and row 2 from x 1 to
  // 4; the dashed width-3 pen set before is in force again afterwards.
  DrawPenLine(1.7, 1.2, 5.9, 1.0, brel::PenStyle::kSolid, 2, 1, 0, canvas);
  EXPECT_EQ(canvas.PixelRows({{'.', {0, 0, 0}}, {'R', {255, 0, 0}}}),
            (std::vector<std::string>{"........", ".RRRRR..", ".RRRR...", "........", "........"}));
  EXPECT_EQ(canvas.State().penStyle, brel::PenStyle::kDash);
  EXPECT_EQ(canvas.State().penWidth, 3);

  RecordingCanvas thin;
  // With the last argument 1 the same line is one stroke, its ends cut down to whole pixels: (1.7,
  // 1.2) to (1, 1) and (5.9, 1.0) to (5, 1).
  DrawPenLine(1.7, 1.2, 5.9, 1.0, brel::PenStyle::kSolid, 2, 1, 1, thin);
  ASSERT_EQ(thin.Calls("LineTo").size(), 1u);
  EXPECT_EQ(thin.Calls("MoveTo")[0].args, (std::vector<int>{1, 1}));
  EXPECT_EQ(thin.Calls("LineTo")[0].args, (std::vector<int>{5, 1}));
}

TEST(ScreenPrimitivesTest, RotatedTextPlacesEachCharacterAndItsRaisedOrLoweredSuccessor) {
  struct Case {
    const char* text;
    double angle;
    std::vector<DrawnText> expected;
  } cases[] = {
      {"m\\U2", 0.0, {{100, 86, 14, 0, "m"}, {107, 86, 7, 0, "2"}}},
      {"m\\d2", 0.0, {{100, 86, 14, 0, "m"}, {107, 93, 7, 0, "2"}}},
      // A two-byte character advances by the whole pitch, a one-byte one by half.
      {"\x82\x60" "1", 0.0, {{100, 86, 14, 0, "Ａ"}, {114, 86, 14, 0, "1"}}},
      // The glyphs turn by whole degrees, the baseline by the exact angle.
      {"ab", 30.7, {{92, 87, 14, 300, "a"}, {98, 84, 14, 300, "b"}}},
      // Whole turns more or less change nothing.
      {"ab", 390.7, {{92, 87, 14, 300, "a"}, {98, 84, 14, 300, "b"}}},
      {"ab", -689.3, {{92, 87, 14, -3290, "a"}, {98, 84, 14, -3290, "b"}}},
      {"x\\U", 0.0, {{100, 86, 14, 0, "x"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    RecordingCanvas canvas;
    DrawRotatedText(100, 100, 14, 14, Bytes(c.text), c.angle, 7, canvas);
    EXPECT_EQ(Texts(canvas), c.expected);
  }
}

// An angle of 1e300 used to overflow an int on its way to the escapement.
TEST(ScreenPrimitivesTest, HugeAnglesGiveAnEscapementWithinOneTurn) {
  // Huge, infinite and NaN angles must still draw the one character, with an escapement of less
  // than a whole turn either way.
  for (const double angle : {1e300, -1e300, 2147483647.0 * 10, double{INFINITY}, std::nan("")}) {
    RecordingCanvas canvas;
    DrawRotatedText(100, 100, 14, 14, Bytes("a"), angle, 7, canvas);
    ASSERT_EQ(Texts(canvas).size(), 1u) << angle;
    EXPECT_LT(std::abs(Texts(canvas)[0].escapement), 3600) << angle;
  }
}

TEST(ScreenPrimitivesTest, RotatedTextMakesAFontOnlyWhenTheHeightChangesAndRestoresTheCanvas) {
  RecordingCanvas canvas;
  // The canvas starts with an opaque blue background and a 30-high font, and the log is cleared so
  // only the drawing's own calls count.
  canvas.SetBackground(brel::BackgroundMode::kOpaque, {0, 0, 255});
  brel::CanvasFont before;
  before.height = 30;
  canvas.SetFont(before);
  canvas.ClearCalls();
  DrawRotatedText(0, 50, 20, 20, Bytes("ab\\U2cd"), 0.0, 6, canvas);
  // Each TextOut is checked for a transparent background, the yellow of colour code 6 and the
  // Gothic face; afterwards the font and background are back as they were.
  EXPECT_EQ(canvas.Calls("SetFont").size(), 4u);  // 20, 10, 20, then the font before
  for (const CanvasCall& call : canvas.Calls("TextOut")) {
    EXPECT_EQ(call.state.backgroundMode, brel::BackgroundMode::kTransparent);
    EXPECT_EQ(call.state.textColour, (Rgb{255, 255, 0}));
    EXPECT_EQ(call.state.font.face, kGothicFace);
  }
  EXPECT_EQ(canvas.State().font, before);
  EXPECT_EQ(canvas.State().backgroundMode, brel::BackgroundMode::kOpaque);
}

}  // namespace
