/*
 * Tests the result layers drawn from the computed results: contour polylines with their level
 * labels and selection colours, one contour segment during label editing, the digital map's values
 * and coloured squares, the choice marks, and the depth-check contours. SetContours loads the
 * first contour group of the document, and MakeGrid supplies the node values. Each test draws
 * through a ViewFixture and checks the recorded LineTo, TextOut and FillSolidRect calls, where
 * world (x, y) lands at (x, 100 − y).
 */
#include "main/view/result_layers.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "main/view/tests/view_fixture.h"

namespace {

using brel::CanvasCall;
using brel::Rgb;

// One polyline per entry: its vertices (area frame) with label and drawn flags.
struct Vertex {
  float x, y;
  // label marks the segment that starts at this vertex as carrying the level text, drawn 0 hides
  // that segment, and selected feeds the yellow highlight of the selection modes.
  std::int16_t label = 0, drawn = 1, selected = 0;
};

// Everything is loaded into group 0, and every line gets the same level. The capacity and the line
// allocation must come before the counts and points, and each line's points are allocated before
// they are set.
void SetContours(CBrel_WinDoc& doc, const std::vector<std::vector<Vertex>>& lines, double level) {
  CContGroup& group = doc.m_ResultContGroup[0];
  group.SetCapacity(static_cast<int>(lines.size()));
  group.AllocLines();
  group.SetLineCount(static_cast<int>(lines.size()));
  for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
    group.SetPointCount(i, static_cast<int>(lines[i].size()));
    group.AllocPoints(i);
    group.SetLevel(i, level);
    for (int j = 0; j < static_cast<int>(lines[i].size()); ++j) {
      CContPoint p;
      p.point = CPointF(lines[i][j].x, lines[i][j].y);
      p.label = lines[i][j].label;
      p.drawn = lines[i][j].drawn;
      p.selected = lines[i][j].selected;
      group.SetPoint(i, j, p);
    }
  }
}

TEST(ResultContoursTest, PlainSegmentsFirstThenLabelsInPlaceOfTheirLines) {
  ViewFixture f;
  f.doc.m_Inf.m_nScale = 1000;
  f.doc.m_Inf.m_dContourTextSize = 4.0;
  SetContours(f.doc,
              {{{10, 10}, {50, 10, 1}, {90, 10}, {120, 10}},  // the middle segment is labelled
               {{10, 30, 0, 0}, {50, 30}, {90, 30}},          // the first segment is hidden
               {{5, 5}}},                                      // one vertex: nothing
              1.25);
  // Worked ends: line one is plain to (50, 90), has its label in place of the middle segment, and
  // is plain again to (120, 90). Line two hides its first segment and ends at (90, 70), since y 30
  // maps to 70. The one-vertex line adds nothing, and the level prints as "1.25".
  DrawResultContours(f.Target(), -1);
  std::vector<std::vector<int>> ends;
  for (const CanvasCall& call : f.canvas.Calls("LineTo")) ends.push_back(call.args);
  EXPECT_EQ(ends, (std::vector<std::vector<int>>{{50, 90}, {120, 90}, {90, 70}}));
  EXPECT_EQ(f.Texts(), "1.25");
  EXPECT_EQ(f.canvas.Calls("LineTo")[0].state.penColour, (Rgb{255, 255, 255}));
  // The label is drawn after every plain segment.
  const std::vector<CanvasCall>& all = f.canvas.Calls();
  auto firstText = std::find_if(all.begin(), all.end(), [](const CanvasCall& c) { return c.op == "TextOut"; });
  auto lastLine = std::find_if(all.rbegin(), all.rend(), [](const CanvasCall& c) { return c.op == "LineTo"; });
  // The index just past the last LineTo must not exceed the first TextOut's index, so all plain
  // segments come before any label.
  EXPECT_LT(lastLine.base() - all.begin(), firstText - all.begin());

  f.canvas.ClearCalls();
  f.doc.m_Inf.m_dContourTextSize = 0.9;  // under one unit: the labelled segment shows nothing
  DrawResultContours(f.Target(), 0);
  // With 0 passed instead of -1, the two plain segments of line one alone are stroked, and the
  // label segment draws neither line nor text.
  EXPECT_EQ(f.canvas.Calls("LineTo").size(), 2u);
  EXPECT_TRUE(f.canvas.Calls("TextOut").empty());
}

TEST(ResultContoursTest, SelectedSegmentsTurnYellowInTheirModes) {
  struct Case {
    int mode, previous;
    std::vector<Rgb> colours;
  } cases[] = {
      {107, 0, {{255, 255, 0}, {255, 255, 255}}},  // by the start vertex
      {10, 108, {{255, 255, 255}, {255, 255, 255}}},  // both ends must be selected
      {114, 0, {{255, 255, 0}, {255, 255, 255}}},
      {0, 114, {{255, 255, 255}, {255, 255, 255}}},  // only as the current mode
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode + c.previous);
    ViewFixture f;
    f.view.SetEditMode(static_cast<EditMode>(c.mode), static_cast<EditMode>(c.previous));
    SetContours(f.doc, {{{10, 10, 0, 1, 1}, {50, 10}, {90, 10, 0, 1, 1}}}, 1.0);
    DrawResultContours(f.Target(), -1);
    std::vector<Rgb> colours;
    for (const CanvasCall& call : f.canvas.Calls("LineTo")) colours.push_back(call.state.penColour);
    EXPECT_EQ(colours, c.colours);
  }
}

TEST(ContourSegmentTest, LabelEditingBlacksOutTheLineOrRestoresIt) {
  ViewFixture f;
  f.doc.m_Inf.m_nScale = 1000;
  f.doc.m_Inf.m_dContourTextSize = 4.0;
  // A vertical segment: its ends are swapped, so the text runs from the upper end.
  DrawContourSegment(f.Target(), {40, 10}, {40, 50}, 2.5, 6, 1);
  ASSERT_EQ(f.canvas.Calls("LineTo").size(), 1u);
  EXPECT_EQ(f.canvas.Calls("LineTo")[0].state.penColour, (Rgb{0, 0, 0}));
  EXPECT_EQ(f.canvas.Calls("LineTo")[0].args, (std::vector<int>{40, 90}));
  EXPECT_EQ(f.Texts(), "2.50");
  EXPECT_EQ(f.canvas.Calls("TextOut")[0].state.font.escapement, -900);

  f.canvas.ClearCalls();
  // With 0 in place of 6, the line is white and the text black.
  DrawContourSegment(f.Target(), {40, 10}, {40, 50}, 2.5, 0, 1);
  ASSERT_EQ(f.canvas.Calls("LineTo").size(), 1u);
  EXPECT_EQ(f.canvas.Calls("LineTo")[0].state.penColour, (Rgb{255, 255, 255}));
  EXPECT_EQ(f.canvas.Calls("TextOut")[0].state.textColour, (Rgb{0, 0, 0}));

  f.canvas.ClearCalls();
  // With a last argument of 0, no line is stroked.
  DrawContourSegment(f.Target(), {40, 10}, {40, 50}, 2.5, 6, 0);
  EXPECT_TRUE(f.canvas.Calls("LineTo").empty());
}

TEST(DigitalMapsTest, ValuesSquaresAndTheirColours) {
  ViewFixture f;
  f.doc.m_Inf.m_nScale = 1000;
  f.doc.m_Inf.m_dMapTextSize = 10.0;
  f.doc.m_Inf.m_nValueKind = 1;
  f.MakeGrid({{0.5, 0.75}, {1.0, 1.25}}, 20.0);
  f.doc.m_DigitalMap.SetWaveHeight(0.0);
  f.doc.m_DigitalMap.SetResultMark(0, 1);
  f.doc.m_DigitalMap.SetResultMark(3, 2);
  f.doc.m_DigitalMap.SetDepthMark(1, 1);
  DrawResultDigitalMap(f.Target(), -1);
  // Value kind 1 with a wave height of 0 makes both marked values print as 0.00.
  EXPECT_EQ(f.Texts(), "0.000.00");  // wave heights of an incident height of 0
  std::vector<CanvasCall> squares = f.canvas.Calls("FillSolidRect");
  ASSERT_EQ(squares.size(), 2u);
  // Node 0 at world (0, 0) gets a 3 × 3 square at (0, 100), cyan for result mark 1; node 3, with
  // mark 2, is yellow.
  EXPECT_EQ(squares[0].args, (std::vector<int>{0, 100, 3, 3}));
  EXPECT_EQ(squares[0].pixels[0], (Rgb{0, 255, 255}));
  EXPECT_EQ(squares[1].pixels[0], (Rgb{255, 255, 0}));

  f.canvas.ClearCalls();
  DrawResultDigitalMap(f.Target(), 1);  // an unmarked node: drawn in black to erase it
  ASSERT_EQ(f.canvas.Calls("FillSolidRect").size(), 1u);
  EXPECT_EQ(f.canvas.Calls("FillSolidRect")[0].pixels[0], (Rgb{0, 0, 0}));
  DrawResultDigitalMap(f.Target(), 4);  // beyond the nodes
  EXPECT_EQ(f.canvas.Calls("FillSolidRect").size(), 1u);

  f.canvas.ClearCalls();
  DrawDepthCheckDigitalMap(f.Target());
  EXPECT_EQ(f.Texts(), "5.0");
  // The depth mark on node 1 puts a square at (20, 100), one 20 m pitch along, and writes "5.0" in
  // grey.
  EXPECT_EQ(f.canvas.Calls("FillSolidRect")[0].args, (std::vector<int>{20, 100, 3, 3}));
  EXPECT_EQ(f.canvas.Calls("TextOut")[0].state.textColour, (Rgb{192, 192, 192}));
}

// Values whose characters would be under 9 units high cannot be read on the
// screen: only their squares show (they used to be drawn down to 1 unit).
TEST(DigitalMapsTest, ValuesTooSmallToReadShowOnlyTheirSquares) {
  // With a scale of 1000 and frame scale 1, a text size of 8.9 stays under the 9-unit limit, while
  // 9.0 is written.
  for (const auto& [size, written] : {std::pair{8.9, false}, std::pair{9.0, true}}) {
    ViewFixture f;
    f.doc.m_Inf.m_nScale = 1000;  // 1 mm on paper is one unit at frame scale 1
    f.doc.m_Inf.m_dMapTextSize = size;
    f.MakeGrid({{0.5, 0.75}, {1.0, 1.25}}, 20.0);
    f.doc.m_DigitalMap.SetResultMark(0, 1);
    f.doc.m_DigitalMap.SetDepthMark(1, 1);
    DrawResultDigitalMap(f.Target(), -1);
    DrawDepthCheckDigitalMap(f.Target());
    EXPECT_EQ(f.canvas.Calls("FillSolidRect").size(), 2u) << size;
    EXPECT_EQ(f.Texts(), written ? "0.505.0" : "") << size;
  }
}

// Over the colour contour map each value character gets a black copy one unit
// lower right, drawn first, so that cyan digits stand out on a cyan field.
TEST(DigitalMapsTest, ValuesOverTheColourMapStandOutFromIt) {
  for (const bool colourMap : {false, true}) {
    ViewFixture f;
    f.doc.m_Inf.m_nScale = 1000;
    f.doc.m_Inf.m_dMapTextSize = 10.0;
    f.doc.m_Inf.m_nColorContour = colourMap ? 1 : 0;
    f.doc.m_Inf.m_nCalcState = 3;
    f.MakeGrid({{0.5, 0.75}, {1.0, 1.25}}, 20.0);
    f.doc.m_DigitalMap.SetResultMark(0, 1);
    DrawResultDigitalMap(f.Target(), -1);
    const std::vector<CanvasCall> texts = f.canvas.Calls("TextOut");
    ASSERT_EQ(texts.size(), colourMap ? 8u : 4u);
    const CanvasCall& value = texts.back();
    EXPECT_EQ(value.state.textColour, (Rgb{0, 255, 255}));
    if (!colourMap) continue;
    // With the colour map, all four shadows come first, so texts[3] is the last shadow and pairs
    // with the last value at texts[7], one unit right and down.
    const CanvasCall& shadow = texts[3];
    EXPECT_EQ(shadow.text, value.text);
    EXPECT_EQ(shadow.state.textColour, (Rgb{0, 0, 0}));
    EXPECT_EQ(shadow.args[0], value.args[0] + 1);
    EXPECT_EQ(shadow.args[1], value.args[1] + 1);
  }
}

TEST(DigitalMapsTest, ChoiceMarksOfAllNodesNeedFiveUnitCells) {
  ViewFixture f;
  f.MakeGrid({{1, 1}, {1, 1}}, 4.0);
  // Cells of 4 units are too small for the marks of all nodes (-1), yet node 3 alone still draws a
  // 3 × 3 mark at (4, 96).
  DrawDigitalMapMarks(f.Target(), -1, 1);
  EXPECT_TRUE(f.canvas.Calls().empty());
  DrawDigitalMapMarks(f.Target(), 3, 0);
  ASSERT_EQ(f.canvas.Calls("FillSolidRect").size(), 1u);
  EXPECT_EQ(f.canvas.Calls("FillSolidRect")[0].args, (std::vector<int>{4, 96, 3, 3}));
  f.doc.m_CalArea.SetPitch(5.0);
  DrawDigitalMapMarks(f.Target(), -1, 1);
  std::vector<CanvasCall> marks = f.canvas.Calls("FillSolidRect");
  ASSERT_EQ(marks.size(), 5u);
  // With a 5 m pitch, all five fills are drawn; marks[1] is 2 units wide and dark cyan.
  EXPECT_EQ(marks[1].args[2], 2);
  EXPECT_EQ(marks[1].pixels[0], (Rgb{0, 120, 120}));
}

TEST(DepthCheckContoursTest, SegmentsBetweenVertexPairs) {
  ViewFixture f;
  f.doc.m_HCheckPoint.SetCount(3);
  f.doc.m_HCheckPoint.Alloc();
  f.doc.m_HCheckPoint.SetPoint(0, {10, 10});
  f.doc.m_HCheckPoint.SetPoint(1, {30, 10});
  f.doc.m_HCheckPoint.SetPoint(2, {900, 900});
  f.doc.m_HCheckLine.SetCount(2);
  f.doc.m_HCheckLine.Alloc();
  f.doc.m_HCheckLine.SetStart(0, 0);
  f.doc.m_HCheckLine.SetEnd(0, 1);
  f.doc.m_HCheckLine.SetStart(1, 2);
  f.doc.m_HCheckLine.SetEnd(1, 2);  // off the client area
  DrawDepthCheckContours(f.Target());
  ASSERT_EQ(f.canvas.Calls("LineTo").size(), 1u);
  EXPECT_EQ(f.canvas.Calls("LineTo")[0].args, (std::vector<int>{30, 90}));
  EXPECT_EQ(f.canvas.Calls("LineTo")[0].state.penColour, (Rgb{0, 255, 0}));
}

}  // namespace
