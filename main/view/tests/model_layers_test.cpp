/*
 * Tests the model layers drawn under the feedback. Line elements take pens chosen by class, kind,
 * height, selection and the grid toggle, and lines to one side of the client area are culled. A
 * single element can be highlighted or restored. Point markers, the calculation grid's dotted
 * interior lines, land fill polygons, the boundary node marks and percentages, and the
 * reflectivity and transmissivity labels of a line are also covered. Every test builds a
 * ViewFixture, where world (x, y) lands at (x, 100 − y) on a 200 × 100 client by default, and
 * reads the results back from its recording canvas.
 */
#include "main/view/model_layers.h"

#include <gtest/gtest.h>

#include <climits>

#include "main/view/tests/view_fixture.h"
#include "platform/numbers.h"

namespace {

using brel::CanvasCall;
using brel::PenStyle;
using brel::Rgb;

// The pen style, pen colour, background colour and LineTo count of one layer drawing. The
// defaulted equality lets a whole table row be compared in one EXPECT_EQ.
struct Stroke {
  PenStyle style;
  Rgb colour;
  Rgb background;
  int strokes;
  friend bool operator==(const Stroke&, const Stroke&) = default;
};

// Prints the fields so a failing comparison is readable; only the blue channel of the background
// is printed, which is enough to tell black from blue.
std::ostream& operator<<(std::ostream& out, const Stroke& s) {
  return out << "style " << static_cast<int>(s.style) << " rgb " << int(s.colour.r) << "," << int(s.colour.g) << ","
             << int(s.colour.b) << " bg " << int(s.background.b) << " x" << s.strokes;
}

// The pen of the strokes drawn (all drawn alike) and how many there were.
Stroke StrokesOf(const brel::RecordingCanvas& canvas) {
  std::vector<CanvasCall> lines = canvas.Calls("LineTo");
  // No LineTo at all yields a null pen and zero strokes, which is what the unknown-class row
  // expects.
  if (lines.empty()) return {PenStyle::kNull, {}, {}, 0};
  // Only the last stroke's state is read, so the comparison holds only when every stroke of the
  // drawing used the same pen.
  const brel::CanvasState& s = lines.back().state;
  return {s.penStyle, s.penColour, s.backgroundColour, static_cast<int>(lines.size())};
}

TEST(LineElementsTest, PensFollowClassKindHeightSelectionAndGridToggle) {
  const Rgb black{0, 0, 0}, blue{0, 0, 255};
  struct Case {
    const char* name;
    int lineClass, kind;
    double height;
    int selectionSize;  // 0 none, 1 one flag per slot, 2 the wrong size
    unsigned char grid;
    Stroke expected;
  } cases[] = {
      {"plain", 0, 0, 0.0, 0, 0, {PenStyle::kSolid, {192, 192, 192}, black, 1}},
      {"terrain kind 0", 1, 0, 0.0, 0, 0, {PenStyle::kSolid, {255, 255, 255}, black, 3}},
      {"terrain kind 6", 1, 6, 0.0, 0, 0, {PenStyle::kDot, {0, 255, 255}, black, 3}},
      {"terrain kind out of table", 1, 12, 0.0, 0, 0, {PenStyle::kSolid, {255, 255, 255}, black, 3}},
      {"depth at 0.0", 2, 0, 0.0, 0, 0, {PenStyle::kDot, {0, 255, 255}, blue, 3}},
      {"depth at 0.01", 2, 0, 0.01, 0, 0, {PenStyle::kDot, {255, 0, 0}, blue, 3}},
      {"auxiliary, grid shown", 3, 0, 0.0, 0, 1, {PenStyle::kSolid, {0, 0, 255}, black, 1}},
      {"selected plain", 0, 0, 0.0, 1, 0, {PenStyle::kSolid, {255, 255, 0}, black, 3}},
      {"flags of the wrong size", 3, 0, 0.0, 2, 0, {PenStyle::kSolid, {0, 0, 255}, black, 3}},
      {"unknown class", 5, 0, 0.0, 0, 0, {PenStyle::kNull, {}, {}, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewFixture f;
    f.view.gridToggle = c.grid;
    int slot = f.AddLine(10, 10, 50, 60, c.lineClass, c.kind, c.height);
    if (c.selectionSize != 0) {
      // One selection flag per line slot of the document's capacity; when selectionSize is 2, the
      // bool adds one extra flag to make the size wrong.
      f.view.m_pLineSel.assign(static_cast<std::size_t>(f.doc.m_Line.GetCapacity() + (c.selectionSize == 2)), 0);
      f.view.m_pLineSel[static_cast<std::size_t>(slot)] = 1;
    }
    // An opaque (9, 9, 9) background is set before drawing so the check after the draw shows the
    // layer put back whatever it changed.
    f.canvas.SetBackground(brel::BackgroundMode::kOpaque, {9, 9, 9});
    DrawLineElements(f.Target());
    EXPECT_EQ(StrokesOf(f.canvas), c.expected);
    EXPECT_EQ(f.canvas.State().backgroundColour, (Rgb{9, 9, 9}));  // restored
  }
}

TEST(LineElementsTest, LinesBeyondOneSideOfTheClientAreaAreSkipped) {
  ViewFixture f;  // client 200 × 100, world (x, y) at (x, 100 − y)
  f.AddLine(-50, 10, -1, 90, 3);    // left of the area
  f.AddLine(10, 101, 150, 300, 3);  // above it
  f.AddLine(-50, 50, 250, 50, 3);   // across it
  DrawLineElements(f.Target());
  ASSERT_EQ(f.canvas.Calls("LineTo").size(), 3u);
  // The last recorded LineTo ends at (250, 50), past the 200-unit width, so the line across the
  // area is drawn with its ends as they are rather than cut at the edge.
  EXPECT_EQ(f.canvas.Calls("LineTo")[2].args, (std::vector<int>{250, 50}));
}

TEST(LineElementsTest, OneElementHighlightsOrRestoresIt) {
  ViewFixture f;
  int slot = f.AddLine(10, 10, 50, 10, 0);
  // Slot -1, slot equal to the capacity, and mode values (1, 2) and (3, 0) all draw nothing.
  DrawLineElement(f.Target(), -1, 1, 0);
  DrawLineElement(f.Target(), slot, 1, 2);
  DrawLineElement(f.Target(), slot, 3, 0);
  DrawLineElement(f.Target(), f.doc.m_Line.GetCapacity(), 1, 0);
  EXPECT_TRUE(f.canvas.Calls().empty());

  // Restoring a plain line: a heavy black stroke over the highlight, then the grey one.
  DrawLineElement(f.Target(), slot, 0, 0);
  std::vector<CanvasCall> lines = f.canvas.Calls("LineTo");
  // Restoring takes four strokes: the first is black and the last is grey, ending at the screen
  // position (50, 90) of world (50, 10).
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].state.penColour, (Rgb{0, 0, 0}));
  EXPECT_EQ(lines[3].state.penColour, (Rgb{192, 192, 192}));
  EXPECT_EQ(lines[3].args, (std::vector<int>{50, 90}));

  // Prepared: the canvas already holds the scroll; logical positions go as they are.
  f.canvas.ClearCalls();
  DrawLineElement(f.Target(), slot, 1, 1);
  // Prepared drawing passes logical units straight through: world (50, 10) arrives as (15050,
  // 14990).
  EXPECT_EQ(f.canvas.Calls("LineTo").back().args, (std::vector<int>{15050, 14990}));
}

TEST(PointsTest, MarkersHalveWithTheGridAndSelectedOnesAreYellow) {
  ViewFixture f;
  int a = f.AddPoint(10, 10);
  f.AddPoint(20, 10);
  f.AddPoint(500, 10);  // off the client area
  // One selection flag per point slot; only point a is selected.
  f.view.m_pPointSel.assign(static_cast<std::size_t>(f.doc.m_Sokuten.GetCapacity()), 0);
  f.view.m_pPointSel[static_cast<std::size_t>(a)] = 1;
  DrawPoints(f.Target());
  f.view.gridToggle = 1;
  DrawPoints(f.Target());
  // Point (500, 10) is off the client area, so two drawings of two visible points give four fills.
  // fills[2] is the first fill of the second drawing, with the grid on.
  std::vector<CanvasCall> fills = f.canvas.Calls("FillSolidRect");
  ASSERT_EQ(fills.size(), 4u);
  // Point (10, 10) lands at (10, 90); a 4 × 4 marker starts 2 units up and left, in yellow for the
  // selected point. With the grid on, the marker is 2 × 2 starting at (9, 89).
  EXPECT_EQ(fills[0].args, (std::vector<int>{8, 88, 4, 4}));
  EXPECT_EQ(fills[0].pixels[0], (Rgb{255, 255, 0}));
  EXPECT_EQ(fills[1].pixels[0], (Rgb{255, 0, 0}));
  EXPECT_EQ(fills[2].args, (std::vector<int>{9, 89, 2, 2}));
}

TEST(CalcGridTest, InteriorLinesOnlyFromTwentyUnitsACell) {
  struct Case {
    double scale;
    int nx, ny;
    std::size_t lines;
  } cases[] = {{1.99, 5, 4, 0}, {2.0, 5, 4, 5}, {2.0, 2, 2, 0}, {2.0, 1, 9, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    ViewFixture f(200, 100, c.scale);
    f.doc.m_CalArea.SetPitch(10.0);
    f.doc.m_CalArea.SetCountX(c.nx);
    f.doc.m_CalArea.SetCountY(c.ny);
    DrawCalcGrid(f.Target());
    std::vector<CanvasCall> lines = f.canvas.Calls("LineTo");
    ASSERT_EQ(lines.size(), c.lines);
    for (const CanvasCall& line : lines) EXPECT_EQ(line.state.penStyle, PenStyle::kDot);
  }
  ViewFixture f(200, 100, 2.0);
  // A negative pitch draws nothing, not even a non-line call.
  f.doc.m_CalArea.SetPitch(-10.0);
  f.doc.m_CalArea.SetCountX(5);
  f.doc.m_CalArea.SetCountY(5);
  DrawCalcGrid(f.Target());
  EXPECT_TRUE(f.canvas.Calls().empty());
}

// Counts of 2 147 483 647 used to spin through every line of the grid; only the
// lines that may cross the client area are drawn now, at any area rotation.
TEST(CalcGridTest, HugeCountsDrawOnlyTheVisibleLines) {
  struct Case {
    double rotation;
    std::size_t lines;  // 0: not checked exactly
  } cases[] = {{0.0, 15}, {30.0, 0}, {-90.0, 0}, {1000.0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rotation);
    ViewFixture f(200, 100, 2.0);  // a cell of 10 m is 20 units: 10 columns, 5 rows show
    f.doc.m_Inf.m_dAreaRotation = c.rotation;
    // The client area (world 0..100 × 0..50) lies deep inside the area, or at
    // its origin corner when the area is not turned.
    const double t = brel::Radians(c.rotation), inside = 5000.0;
    if (c.rotation == 0.0)
      f.doc.m_CalArea.SetOrigin(0.0, 0.0);
    else
      f.doc.m_CalArea.SetOrigin(50.0 - inside * (std::cos(t) + std::sin(t)),
                                25.0 - inside * (std::cos(t) - std::sin(t)));
    f.doc.m_CalArea.SetPitch(10.0);
    f.doc.m_CalArea.SetCountX(INT_MAX);
    f.doc.m_CalArea.SetCountY(INT_MAX);
    DrawCalcGrid(f.Target());
    std::vector<CanvasCall> lines = f.canvas.Calls("LineTo");
    if (c.lines != 0) {
      EXPECT_EQ(lines.size(), c.lines);
    }
    // Every rotation must draw some lines, but fewer than 40, however many the counts allow.
    EXPECT_GT(lines.size(), 0u);
    EXPECT_LT(lines.size(), 40u);
  }
}

TEST(LandFillTest, OutlinesOfMoreThanThreeVerticesAndTheSideColumns) {
  ViewFixture f;
  f.doc.m_BlkXY.SetCount(2);
  f.doc.m_BlkXY.AllocOutlines();
  const CPointD triangle[3] = {{0, 0}, {10, 0}, {0, 10}};
  const CPointD square[5] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
  f.doc.m_BlkXY.SetPointCount(0, 3);
  f.doc.m_BlkXY.SetPoints(0, triangle);
  f.doc.m_BlkXY.SetPointCount(1, 5);
  f.doc.m_BlkXY.SetPoints(1, square);
  // Two outlines are allocated, but the count claims seven; drawing must still produce only the
  // polygons checked below.
  f.doc.m_BlkXY.SetCount(7);  // a count beyond the outlines that exist

  DrawLandFill(f.canvas, ResultInputsOf(f.doc, f.view), ResultGridOf(f.doc), 1);
  EXPECT_TRUE(f.canvas.Calls("Polygon").empty());  // nothing before the depth computation

  f.doc.m_Inf.m_nCalcState = 1;
  DrawLandFill(f.canvas, ResultInputsOf(f.doc, f.view), ResultGridOf(f.doc), 1);
  std::vector<CanvasCall> polygons = f.canvas.Calls("Polygon");
  ASSERT_EQ(polygons.size(), 1u);
  // Only the five-vertex square is filled, as ten coordinates in a tan brush; the three-vertex
  // triangle is skipped.
  EXPECT_EQ(polygons[0].args.size(), 10u);
  EXPECT_EQ(polygons[0].state.brushColour, (Rgb{210, 180, 140}));

  f.canvas.ClearCalls();
  f.doc.m_Inf.m_nEdgeColumnLand = 1;
  // A two-row grid with a 10 m pitch. The side-column polygons are 10-unit squares along the
  // bottom edge at x 0 and x 10, filled black.
  f.MakeGrid({{1, 1, 1}, {1, 1, 1}}, 10.0);
  DrawLandFill(f.canvas, ResultInputsOf(f.doc, f.view), ResultGridOf(f.doc), 0);
  polygons = f.canvas.Calls("Polygon");
  ASSERT_EQ(polygons.size(), 3u);  // both side columns, then the square outline
  EXPECT_EQ(polygons[0].args, (std::vector<int>{0, 100, 0, 90, 10, 90, 10, 100, 0, 100}));
  EXPECT_EQ(polygons[1].args, (std::vector<int>{10, 100, 10, 90, 20, 90, 20, 100, 10, 100}));
  EXPECT_EQ(polygons[0].state.brushColour, (Rgb{0, 0, 0}));

  // With the grid shown, the land cells instead of the outlines.
  f.canvas.ClearCalls();
  f.doc.m_Inf.m_nEdgeColumnLand = 0;
  f.view.gridToggle = 1;
  // Marking cell (0, 1) with code -1 makes it the only land cell, so with the grid shown, one
  // square at x 10..20 replaces the outlines.
  f.doc.m_DigitalMap.SetCellCode(0, 1, -1);
  DrawLandFill(f.canvas, ResultInputsOf(f.doc, f.view), ResultGridOf(f.doc), 1);
  polygons = f.canvas.Calls("Polygon");
  ASSERT_EQ(polygons.size(), 1u);
  EXPECT_EQ(polygons[0].args, (std::vector<int>{10, 100, 10, 90, 20, 90, 20, 100, 10, 100}));
}

// Only the texts, in order, for tests that need no positions.
std::vector<std::string> TextsOf(const brel::RecordingCanvas& canvas) {
  std::vector<std::string> out;
  for (const CanvasCall& call : canvas.Calls("TextOut")) out.push_back(call.text);
  return out;
}

TEST(BoundaryNodeLayersTest, MarksNeedTwentyUnitCellsWhilePercentagesDoNot) {
  ViewFixture f(200, 100, 1.0);
  f.view.gridToggle = 1;
  f.doc.m_Inf.m_nCalcState = 1;
  // At scale 1, a 19.9 m pitch gives cells just under 20 units. The reflectivity marks need
  // 20-unit cells and draw nothing, while the transmissivity texts are written anyway.
  f.doc.m_CalArea.SetPitch(19.9);
  CDigitalMap& map = f.doc.m_DigitalMap;
  map.SetBoundaryCount(3);
  map.AllocBoundaries();
  const struct {
    float t;
    std::int16_t kind;
  } nodes[] = {{1.0f, 2}, {0.0005f, 7}, {0.25f, 0}};
  for (int i = 0; i < 3; ++i) {
    CBndValue b;
    b.SetPoint(10.0f + 20.0f * i, 50.0f);
    b.SetTransmissivity(nodes[i].t);
    b.SetReflectKind(nodes[i].kind);
    map.SetBoundary(i, b);
  }
  DrawReflectivityLabels(f.Target());
  EXPECT_TRUE(f.canvas.Calls().empty());
  DrawTransmissivityLabels(f.Target());
  EXPECT_EQ(TextsOf(f.canvas), (std::vector<std::string>{"9", "9", "2", "5"}));

  f.canvas.ClearCalls();
  f.doc.m_CalArea.SetPitch(20.0);
  DrawReflectivityLabels(f.Target());
  ASSERT_EQ(f.canvas.Calls("Arc").size(), 2u);  // kinds 2 and 0: circles
  // The Arc box (0, 40)–(20, 60) is a 20-unit circle about node 0's screen position (10, 50),
  // drawn in magenta.
  EXPECT_EQ(f.canvas.Calls("Arc")[0].args, (std::vector<int>{0, 40, 20, 60, 0, 40, 0, 40}));
  EXPECT_EQ(f.canvas.Calls("Arc")[0].state.penColour, (Rgb{255, 0, 255}));
  // Kind 7 is drawn as a dotted square with a hollow brush.
  ASSERT_EQ(f.canvas.Calls("Rectangle").size(), 1u);  // kind 7: a dotted square
  EXPECT_EQ(f.canvas.Calls("Rectangle")[0].state.penStyle, PenStyle::kDot);
  EXPECT_FALSE(f.canvas.Calls("Rectangle")[0].state.brushSolid);
}

TEST(LineLabelTest, LabelsDoNotDependOnTheDirectionALineWasDrawnIn) {
  struct Placed {
    std::vector<std::vector<int>> at;
    std::vector<int> escapements;
    std::vector<std::string> texts;
  };
  // A fresh fixture per call draws the same class 1, kind 3 line from either end, so the two
  // recordings can be compared call by call.
  auto labels = [](bool reversed) {
    ViewFixture f;
    f.doc.m_Inf.m_dReflectivity[3] = 0.75;
    if (reversed) {
      f.AddLine(150, 40, 50, 40, 1, 3, 0.0, 0.5);
    } else {
      f.AddLine(50, 40, 150, 40, 1, 3, 0.0, 0.5);
    }
    DrawReflectivityLabels(f.Target());
    DrawTransmissivityLabels(f.Target());
    Placed p;
    for (const CanvasCall& call : f.canvas.Calls("TextOut")) {
      p.at.push_back(call.args);
      p.escapements.push_back(call.state.font.escapement);
      p.texts.push_back(call.text);
    }
    return p;
  };
  Placed forward = labels(false), backward = labels(true);
  EXPECT_EQ(forward.at, backward.at);
  // Each character is its own TextOut: "0.75" is the kind 3 reflectivity, and "0.50" comes from
  // the line's last argument.
  EXPECT_EQ(forward.texts, (std::vector<std::string>{"0", ".", "7", "5", "0", ".", "5", "0"}));
  EXPECT_EQ(forward.escapements, backward.escapements);
  // Reflectivity 10 units before the middle (x 100) and 5 above the line (y 60);
  // the glyph cell hangs 14 units above its baseline point.
  ASSERT_FALSE(forward.at.empty());
  EXPECT_EQ(forward.at[0], (std::vector<int>{90, 41}));
  EXPECT_EQ(forward.at[4], (std::vector<int>{90, 62}));  // transmissivity: about 17 below
}

}  // namespace
