/*
 * Drives the line editing steps through EditFixture's commands and clicks, then checks the
 * document and the view. The steps covered are connecting points, splitting and merging lines,
 * moving a line end, adding an intersection, turning the view frame and measuring. Each step is a
 * mode entered by a command or set directly. Clicks move it from its first-pick mode to a
 * second-pick mode and back, and the tests compare those mode numbers, the picked point or line,
 * the listed points and lines, heights and the modified flag. Message box answers are queued on
 * the scripted UI before the click that asks.
 */
#include "main/edit/line_edit_steps.h"

#include "main/edit/tests/edit_test_support.h"

namespace {

using LineEditTest = EditFixture;

TEST_F(LineEditTest, ConnectChainsExistingPointsOnly) {
  AddPoint(0, 0);
  int b = AddPoint(10, 0), c = AddPoint(10, 10);
  Command("ConnectMode");
  // At one unit per metre, a click 0.5 m from point a lies within the 5-unit mouse tolerance, so
  // it picks a and enters mode 3.
  Click(0.5, 0);
  EXPECT_EQ(view.m_nEditMode, EditMode{3});
  Click(9, 1);
  Click(0, 1);  // a is joined to b already: the chain stays at b
  EXPECT_EQ(view.m_nFirstPoint, b);
  Click(10, 9);
  EXPECT_EQ(view.m_nFirstPoint, c);
  // Only the two new lines exist, and the point count stays at 3, so the chain never makes a point
  // of its own.
  EXPECT_EQ(Lines(), (std::vector<std::string>{"0.000,0.000-10.000,0.000", "10.000,0.000-10.000,10.000"}));
  EXPECT_EQ(Points().size(), 3u);
  // A right click ends the chain and returns to mode 2.
  RightClick();
  EXPECT_EQ(view.m_nEditMode, EditMode{2});
}

struct SplitCase {
  const char* name;
  int lineClass, boundary;
  double lineHeight, hs, he;
  double pointHeight;  // of P, with a height-giving line when below 99999
  bool split;
  double expected;     // P's height afterwards
};

TEST_F(LineEditTest, SplitHeightRules) {
  // Worked cases. Against a depth line at 3.0, a known P of 2.5 refuses the split, while 3.00005
  // counts as equal and keeps its own value. On a terrain line, P at x 2 of 0..8 with ends 1.0 and
  // 3.0 gets 1 + 2 * 2/8 = 1.5. Nearly equal ends of 1.0 and 1.00005 give 1.0. Boundary and plain
  // lines leave P at 7.0.
  const SplitCase cases[] = {
      {"depth line, P known and different", kDepthLine, 0, 3.0, 3.0, 3.0, 2.5, false, 2.5},
      {"depth line, P known and equal", kDepthLine, 0, 3.0, 3.0, 3.0, 3.00005, true, 3.00005},
      {"depth line, P unknown", kDepthLine, 0, 3.0, 3.0, 3.0, kUnknownHeight, true, 3.0},
      {"terrain line interpolates", kTerrainLine, 0, 0.0, 1.0, 3.0, kUnknownHeight, true, 1.5},
      {"terrain ends nearly equal", kTerrainLine, 0, 0.0, 1.0, 1.00005, kUnknownHeight, true, 1.0},
      {"boundary line leaves P", kTerrainLine, 1, 0.0, 1.0, 3.0, kUnknownHeight, true, 7.0},
      {"plain line leaves P", kPlainLine, 0, 0.0, 1.0, 3.0, kUnknownHeight, true, 7.0},
  };
  for (const SplitCase& c : cases) {
    doc.m_Sokuten.RemoveAll();
    doc.m_Line.RemoveAll();
    int s = AddPoint(0, 0, c.hs), e = AddPoint(8, 0, c.he);
    // A P with no known height is stored as 7.0, so finding 7.0 afterwards shows the split left
    // its height alone.
    int p = AddPoint(2, 0, HeightKnown(c.pointHeight) ? c.pointHeight : 7.0);
    // Reflection kind 4 and transmissivity 0.5 mark this line, so its pieces can be told apart
    // from the terrain line added next.
    int line = doc.m_Line.AddLine(0, 0, 8, 0, 0, c.boundary, 4, 0.5, c.lineHeight, c.lineClass, s, e);
    // Only a known P gets a terrain line up to (2, 5), the height-giving line that makes its
    // height count.
    if (HeightKnown(c.pointHeight)) AddLine(p, AddPoint(2, 5), kTerrainLine);
    Command("SplitLineMode");
    Click(4, 0.1);
    ASSERT_EQ(view.m_nEditMode, EditMode{301}) << c.name;
    // The first click picks the line (mode 301) and this click picks P. The step returns to 300
    // and drops the picked line whether or not the split happened.
    Click(2, 1);
    EXPECT_EQ(view.m_nEditMode, EditMode{300}) << c.name;
    EXPECT_EQ(view.m_nPickLine, -1) << c.name;
    // The old line's slot is expected to hold a negative state only when the split went ahead.
    EXPECT_EQ(doc.m_Line.GetAt(line).GetState() < 0, c.split) << c.name;
    EXPECT_NEAR(doc.m_Sokuten.GetAt(p).GetHeight(), c.expected, 1e-9) << c.name;
    if (c.split) {
      // Both pieces keep every attribute.
      int pieces = 0;
      doc.m_Line.ForEachInUse([&](int, const CLineZokusei& l) {
        if (l.GetReflectionKind() != 4) return;
        ++pieces;
        EXPECT_EQ(l.GetLineClass(), c.lineClass);
        EXPECT_EQ(l.GetBoundaryMode(), c.boundary);
        EXPECT_EQ(l.GetTransmissivity(), 0.5);
        EXPECT_EQ(l.GetLineHeight(), c.lineHeight);
      });
      EXPECT_EQ(pieces, 2) << c.name;
    }
  }
}

TEST_F(LineEditTest, MergeClassAndBoundaryRules) {
  struct Case {
    int class1, boundary1, class2, boundary2;
    double hb;  // ground height of the far end of the second line
    int merged, boundary;  // -1: refused
  };
  // The far end b stands at hb while a and m stay at 0. Two depth lines merge at hb 0 and are
  // refused at 0.5, yet a depth line followed by an auxiliary line with boundary 2 still merges at
  // 0.5.
  const Case cases[] = {
      {kPlainLine, 0, kDepthLine, 0, 0.0, kPlainLine, 0},
      {kTerrainLine, 1, kAuxiliaryLine, 0, 0.0, kAuxiliaryLine, 1},
      {kDepthLine, 0, kTerrainLine, 2, 0.0, kTerrainLine, 2},
      {kDepthLine, 0, kDepthLine, 0, 0.0, kDepthLine, 0},
      {kDepthLine, 0, kDepthLine, 0, 0.5, -1, 0},
      {kDepthLine, 0, kAuxiliaryLine, 2, 0.5, kAuxiliaryLine, 2},
  };
  for (const Case& c : cases) {
    doc.m_Sokuten.RemoveAll();
    doc.m_Line.RemoveAll();
    int a = AddPoint(0, 0), m = AddPoint(10, 0), b = AddPoint(20, 5, c.hb);
    AddLine(a, m, c.class1, c.boundary1);
    AddLine(m, b, c.class2, c.boundary2);
    Command("MergeLineMode");
    // The second line runs from (10, 0) to (20, 5), so (15, 2.4) lies 0.1 below its middle and
    // picks it.
    Click(5, 0.1);
    Click(15, 2.4);
    EXPECT_EQ(view.m_nEditMode, EditMode{310});
    std::vector<CLineZokusei> lines;
    doc.m_Line.ForEachInUse([&](int, const CLineZokusei& l) { lines.push_back(l); });
    if (c.merged < 0) {
      EXPECT_EQ(lines.size(), 2u);
      continue;
    }
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].GetLineClass(), c.merged);
    EXPECT_EQ(lines[0].GetBoundaryMode(), c.boundary);
    // The merged line runs from a straight to b, leaving m behind.
    EXPECT_EQ(Lines(), std::vector<std::string>{"0.000,0.000-20.000,5.000"});
  }
}

TEST_F(LineEditTest, MergeRefusesTwoLinesOverTheSamePoints) {
  int a = AddPoint(0, 0), b = AddPoint(10, 0);
  AddLine(a, b);
  AddLine(a, b);
  Mode(311);
  view.m_nPickLine = 0;
  Click(5, 0);  // the nearest is the other copy (higher slot on a tie)
  EXPECT_EQ(view.m_nEditMode, EditMode{311});
  EXPECT_EQ(Lines().size(), 2u);
  // The refusal keeps the mode, both lines and the clean modified flag.
  EXPECT_FALSE(doc.IsModified());
}

TEST_F(LineEditTest, EndPointMoveDeletesTheLineBetweenAndRefusesConflicts) {
  int q = AddPoint(0, 0, 2.0), n = AddPoint(10, 0), o = AddPoint(0, 10);
  AddLine(q, n);
  AddLine(q, o, kTerrainLine);
  Command("EndPointChangeMode");
  // (0, 0.1) lies on q-o beside its q end. Moving that end to n removes q-n, the line between the
  // old end and the new one, and leaves the single line n-o.
  Click(0, 0.1);
  EXPECT_EQ(view.m_nEditMode, EditMode{321});
  Click(10, 0.1);
  EXPECT_EQ(view.m_nEditMode, EditMode{320});
  EXPECT_EQ(Lines(), std::vector<std::string>{"10.000,0.000-0.000,10.000"});
  EXPECT_EQ(doc.m_Sokuten.GetAt(n).GetHeight(), 2.0);  // carried from the height-giving line
  EXPECT_EQ(doc.m_Sokuten.GetAt(n).GetLinkCount(), 1);  // links rebuilt

  // A depth line whose end would meet a different known height.
  doc.m_Sokuten.RemoveAll();
  doc.m_Line.RemoveAll();
  q = AddPoint(0, 0, 2.0);
  o = AddPoint(0, 10, 2.0);
  n = AddPoint(10, 0, 3.0);
  int k = AddPoint(20, 0, 3.0);
  // The depth lines stand at 2.0 and 3.0, so moving q's end onto n at 3.0 is refused. The mode
  // returns to 320, the point is released and both lines stay as they were.
  AddLine(q, o, kDepthLine, 0, 2.0);
  AddLine(n, k, kDepthLine, 0, 3.0);
  Command("EndPointChangeMode");
  Click(0, 0.1);
  Click(10, 0.1);
  EXPECT_EQ(view.m_nEditMode, EditMode{320});
  EXPECT_EQ(view.m_nPickPoint, -1);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"0.000,0.000-0.000,10.000", "10.000,0.000-20.000,0.000"}));
}

TEST_F(LineEditTest, IntersectionOutsideBothSegmentsIsAddedRounded) {
  // c and d stand at x 10.0001, so the crossing with the line through a and b is (10.0001, 0),
  // outside both segments, and it is added rounded to (10, 0).
  int a = AddPoint(0, 0), b = AddPoint(3, 0), c = AddPoint(10.0001, 1), d = AddPoint(10.0001, 5);
  AddLine(a, b);
  AddLine(c, d);
  Command("IntersectionMode");
  Click(1, 0.1);
  // The question asked before adding is answered OK ahead of the second click.
  ui.Answer(brel::MsgAnswer::Ok);
  Click(10, 4);
  EXPECT_EQ(Points().back(), "10.000,0.000");
  EXPECT_EQ(doc.m_Sokuten.GetAt(4).GetPoint(), CPointD(10.0, 0.0));
  EXPECT_EQ(view.m_nPickLine, -1);
  EXPECT_EQ(std::count(view.m_pLineSel.begin(), view.m_pLineSel.end(), 1), 0);
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(ui.messages().back().text, "２線分の交点を追加します");

  // Parallel lines: nothing, the first line stays picked.
  int e = AddPoint(0, 2), f = AddPoint(3, 2);
  AddLine(e, f);
  Click(1, 0.1);
  Click(1, 1.9);
  EXPECT_EQ(Points().size(), 7u);
  EXPECT_EQ(view.m_nPickLine, 0);
}

TEST_F(LineEditTest, IntersectionRefusedOrOnAPointAddsNothing) {
  int a = AddPoint(0, 0), b = AddPoint(3, 0), c = AddPoint(10, 1), d = AddPoint(10, 5);
  AddLine(a, b);
  AddLine(c, d);
  Command("IntersectionMode");

  // Refused: the point goes again, both lines and the picks are released.
  Click(1, 0.1);
  ui.Answer(brel::MsgAnswer::Cancel);
  Click(10, 4);
  EXPECT_EQ(Points().size(), 4u);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(view.m_nPickLine, -1);
  EXPECT_EQ(view.m_nFirstPoint, -1);
  EXPECT_EQ(std::count(view.m_pLineSel.begin(), view.m_pLineSel.end(), 1), 0);

  // A point already within 0.1 m of the crossing: nothing is asked, the second
  // line is released and the first stays picked.
  AddPoint(10.05, 0.05);
  Click(1, 0.1);
  Click(10, 4);
  EXPECT_EQ(Points().size(), 5u);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(view.m_nPickLine, 0);
  EXPECT_EQ(view.m_pLineSel[0], 1);
  EXPECT_EQ(view.m_pLineSel[1], 0);
}

TEST_F(LineEditTest, RotationTurnsTheFrameAboutThePoint) {
  struct Case {
    double clickX, clickY, angle;
  };
  // A click to the right of the centre on its row gives 0; straight above, 90
  // (angle -270); straight below, -90 (angle -90).
  const Case cases[] = {{20, 0, 0.0}, {0, 20, -270.0}, {0, -20, -90.0}};
  for (const Case& c : cases) {
    doc.m_Sokuten.RemoveAll();
    // Resetting the frame makes each case start from an unturned view.
    view.frame = CDrawCoord();
    AddPoint(0, 0);
    Mode(30);
    Click(0, 0);
    ASSERT_EQ(view.m_nEditMode, EditMode{31});
    Click(c.clickX, c.clickY);
    double angle = 1.0;
    view.frame.GetAngle(angle);
    EXPECT_DOUBLE_EQ(angle, c.angle);
    EXPECT_DOUBLE_EQ(doc.m_Inf.m_dRotation, c.angle);
    EXPECT_EQ(view.m_nEditMode, EditMode{30});
  }
  // The origin turns about the centre point by the turn of the horizontal.
  doc.m_Sokuten.RemoveAll();
  view.frame = CDrawCoord();
  view.frame.SetOrigin(10, 0);
  AddPoint(0, 0);
  Mode(30);
  // The step functions are called directly, the second with the unrounded logical point of world
  // (0, 20). The 90° turn carries the origin at (10, 0) to (0, 10).
  OnClickRotateCentre(controller.Context(), 0, 0);
  double cx = 0, cy = 20;
  view.frame.WorldToLogical(cx, cy);
  OnClickRotateLine(controller.Context(), cx, cy);
  double ox = 0, oy = 0;
  view.frame.GetOrigin(ox, oy);
  EXPECT_NEAR(ox, 0.0, 1e-9);
  EXPECT_NEAR(oy, 10.0, 1e-9);
}

TEST_F(LineEditTest, MeasureShowsTheDistanceReadOnly) {
  Command("MeasureMode");
  Click(0, 0);
  EXPECT_EQ(view.m_nEditMode, EditMode{33});
  // Client (130, 500) plus the scrolls 14900 and 14500 gives logical (15030, 15000), 30 units
  // right of the world origin.
  controller.OnMouseMove(0, 130, 500);
  EXPECT_EQ(view.m_ptRubberEnd, CPointD(15030, 15000));
  // (3, 4) is 5 m from (0, 0). The read-only dialog opens with 5.0, and the step returns to 32
  // even though the empty queue answers it with Cancel.
  Click(3, 4);
  ASSERT_EQ(shownValues.size(), 1u);
  EXPECT_EQ(shownValues[0].value, 5.0);
  EXPECT_EQ(shownValues[0].mode, 33);  // the read-only result
  EXPECT_EQ(view.m_nEditMode, EditMode{32});
}

}  // namespace
