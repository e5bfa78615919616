/*
 * Tests for the point steps on the edit fixture: each test clears the fixture's document, builds
 * points and lines, enters a mode by command name or by number, queues dialog inputs (values,
 * angles, coords) and message answers through ui.Answer, then clicks in world coordinates. It
 * checks the points and lines as formatted strings, the modified flag, and the view's mode and
 * picks. The queued inputs and answers are taken in the order they were queued.
 */
#include "main/edit/point_steps.h"

#include <functional>

#include "main/edit/tests/edit_test_support.h"

namespace {

using PointStepsTest = EditFixture;

// At scale 1 and at scale 10, a click 3 pixels beside the existing point adds nothing, and one 6
// pixels away adds a point 6/scale world units along x. At scale 10 that is 0.6, giving
// "0.600,0.000".
TEST_F(PointStepsTest, PickToleranceIsFivePixelsAtEveryZoom) {
  for (double scale : {1.0, 10.0}) {
    doc.m_Sokuten.RemoveAll();
    view.frame.SetScale(scale);
    AddPoint(0, 0);
    Command("AddPointMode");
    int cx = 0, cy = 0;
    ClientOf(0, 0, cx, cy);
    controller.OnLButtonDown(kKeyLButton, cx + 3, cy);
    EXPECT_EQ(Points().size(), 1u) << scale;
    controller.OnLButtonDown(kKeyLButton, cx + 6, cy);
    ASSERT_EQ(Points().size(), 2u) << scale;
    EXPECT_EQ(Points()[1], brel::Format("%.3f,0.000", 6.0 / scale));
  }
  EXPECT_TRUE(doc.IsModified());
}

TEST_F(PointStepsTest, ClickedPointsAreRoundedToMillimetres) {
  // The test expects 1.23450001 to give 1.235 and -2.0005 to give -2.001.
  OnClickAddPoint(controller.Context(), 1.23450001, -2.0005);
  EXPECT_EQ(doc.m_Sokuten.GetAt(0).GetPoint(), CPointD(1.235, -2.001));
}

TEST_F(PointStepsTest, TypedPointsAreAddedOnceAndMarkTheDocument) {
  // The first call returns slot 0 with the point rounded to 3.000. The second lies 0.05 from it,
  // so it is refused with -1 and the list keeps one point.
  EXPECT_EQ(AddPointAtCoordinates(doc, 3.0004, 4.0), 0);
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(AddPointAtCoordinates(doc, 3.05, 4.0), -1);
  EXPECT_EQ(Points(), std::vector<std::string>{"3.000,4.000"});
}

TEST_F(PointStepsTest, StretchPointAlongTheLine) {
  struct Case {
    double clickX, clickY, d;
    const char* added;
  };
  // The line runs from (0,0) to (10,0). A click at (9,1) is nearer b, so the new point lies d
  // beyond b: 10+5=15 and 10-3=7. A click at (1,1) is nearer a, so it lies 5 beyond a at -5.
  const Case cases[] = {{9, 1, 5, "15.000,0.000"}, {9, 1, -3, "7.000,0.000"}, {1, 1, 5, "-5.000,0.000"}};
  for (const Case& c : cases) {
    doc.m_Sokuten.RemoveAll();
    doc.m_Line.RemoveAll();
    int a = AddPoint(0, 0), b = AddPoint(10, 0);
    AddLine(a, b);
    Mode(380);
    values = {c.d};
    ui.Answer(brel::MsgAnswer::Ok);
    Click(c.clickX, c.clickY);
    ASSERT_EQ(Points().size(), 3u);
    EXPECT_EQ(Points()[2], c.added);
    // After each added point the mode stays and the first pick is cleared to -1, so the next click
    // starts a new stretch.
    EXPECT_EQ(view.m_nEditMode, EditMode{380});
    EXPECT_EQ(view.m_nFirstPoint, -1);
  }
  EXPECT_EQ(shownValues.back().mode, 380);
}

TEST_F(PointStepsTest, StretchPointAsksAgainOnAnOccupiedPlaceAndOnCancel) {
  int a = AddPoint(0, 0), b = AddPoint(10, 0);
  AddLine(a, b);
  AddPoint(15.05, 0);
  Mode(380);
  // A distance of 5 gives (15,0), which lies within 0.1 of the point at 15.05, so it is passed
  // over. Only 7 and 8 reach a question, hence the two messages; Cancel drops 7 and Ok keeps 8,
  // giving 18.
  values = {5, 7, 8};  // occupied, cancelled, kept
  ui.Answer(brel::MsgAnswer::Cancel);
  ui.Answer(brel::MsgAnswer::Ok);
  Click(9, 1);
  EXPECT_EQ(Points(), (std::vector<std::string>{"0.000,0.000", "10.000,0.000", "15.050,0.000", "18.000,0.000"}));
  EXPECT_EQ(ui.messages().size(), 2u);
  EXPECT_EQ(ui.messages()[0].text, "伸縮点を追加します。");
}

// A typed value the dialog lets through (1e308) used to give a point whose
// rounded coordinates were no numbers: the save went through, and the project
// never opened again. Such a position counts as taken, like an occupied one.
TEST_F(PointStepsTest, PositionsNoProjectFileCanHoldAreRefusedLikeOccupiedOnes) {
  const std::vector<std::string> line{"0.000,0.000", "10.000,0.000"};
  struct Case {
    const char* name;
    std::function<void()> edit;
    std::vector<std::string> points;
  } cases[] = {
      {"stretch, then a sound distance",
       [&] {
         Mode(380);
         // Both huge distances are refused like an occupied place. The third, 5, gives (15,0).
         values = {1e308, -1.7e308, 5};
         ui.Answer(brel::MsgAnswer::Ok);
         Click(9, 1);
       },
       {"0.000,0.000", "10.000,0.000", "15.000,0.000"}},
      {"angle and distance",
       [&] {
         Mode(383);
         angles = {CPointD(1e308, 0)};
         Click(9, 1);
       },
       line},
      {"typed coordinates of a point",
       [&] {
         Mode(101);
         coords = {CPointD(1e308, 0)};
         Click(0, 0);
       },
       line},
      {"typed coordinates of a new point", [&] { EXPECT_EQ(AddPointAtCoordinates(doc, 0, -1.7e308), -1); }, line},
      {"stretch-move of a selected point",
       [&] {
         Mode(350);
         PreparePointFlags(controller.Context());
         Click(1, 1);
         Click(0, 0);
         values = {1.5e308};
         ui.Answer(brel::MsgAnswer::Yes);
         RightClick();
       },
       line},
  };
  // Each case starts from the same two-point line with the modified flag cleared. Only the stretch
  // case ends with a third point.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    doc.m_Sokuten.RemoveAll();
    doc.m_Line.RemoveAll();
    const int a = AddPoint(0, 0), b = AddPoint(10, 0);
    AddLine(a, b);
    doc.SetModifiedFlag(false);
    c.edit();
    EXPECT_EQ(Points(), c.points);
    EXPECT_EQ(Lines(), std::vector<std::string>{"0.000,0.000-10.000,0.000"});
  }
}

TEST_F(PointStepsTest, AngleAndDistanceTurnClockwiseFromTheLine) {
  // Angles turn clockwise from the direction a to b. So 90 points to -y, giving (10,-5); -90 gives
  // (10,5); 0 continues the line to (15,0).
  const std::pair<double, const char*> cases[] = {{90, "10.000,-5.000"}, {-90, "10.000,5.000"}, {0, "15.000,0.000"}};
  for (const auto& [angle, added] : cases) {
    doc.m_Sokuten.RemoveAll();
    doc.m_Line.RemoveAll();
    int a = AddPoint(0, 0), b = AddPoint(10, 0);
    AddLine(a, b);
    Mode(383);
    angles = {CPointD(5, angle)};
    ui.Answer(brel::MsgAnswer::Ok);
    Click(9, 1);
    ASSERT_EQ(Points().size(), 3u);
    EXPECT_EQ(Points()[2], added);
  }
  EXPECT_EQ(ui.messages().back().caption, "角度・距離指定");
}

TEST_F(PointStepsTest, PerpendicularFootAlsoBeyondTheLine) {
  int a = AddPoint(0, 0), b = AddPoint(10, 0);
  AddLine(a, b);
  AddPoint(5, 3);
  AddPoint(15, 3);
  AddPoint(20, 3);
  Command("PerpendicularMode");
  // A click beside the line picks it and enters the foot mode. Each click on a point then asks
  // before adding its foot, even past the end at (15,0). Cancel on (20,3) adds nothing and the
  // mode stays.
  Click(5, -1);
  EXPECT_EQ(view.m_nEditMode, EditMode{382});
  ui.Answer(brel::MsgAnswer::Ok);
  Click(5, 3);
  ui.Answer(brel::MsgAnswer::Ok);
  Click(15, 3);
  ui.Answer(brel::MsgAnswer::Cancel);
  Click(20, 3);
  EXPECT_EQ(view.m_nEditMode, EditMode{382});
  EXPECT_EQ(Points(), (std::vector<std::string>{"0.000,0.000", "10.000,0.000", "5.000,3.000", "15.000,3.000",
                                                "20.000,3.000", "5.000,0.000", "15.000,0.000"}));
}

TEST_F(PointStepsTest, CoordinateEditAndMouseMoveRefuseNearPlacesAndCarryLineEnds) {
  int a = AddPoint(0, 0), b = AddPoint(10, 0);
  AddLine(a, b);
  Mode(101);
  // The first typed place (0.05,0) is refused, leaving a and the modified flag as they were. The
  // second moves a to (0,2), and the line's start follows.
  coords = {CPointD(0.05, 0), CPointD(0, 2)};
  Click(0, 0);
  EXPECT_EQ(doc.m_Sokuten.GetAt(a).GetPoint(), CPointD(0, 0));
  EXPECT_FALSE(doc.IsModified());
  Click(0, 0);
  EXPECT_EQ(Lines(), std::vector<std::string>{"0.000,2.000-10.000,0.000"});
  EXPECT_EQ(view.m_nPickPoint, -1);

  Command("MovePointByMouseMode");
  Click(10, 0);
  EXPECT_EQ(view.m_nEditMode, EditMode{103});
  Click(0.05, 2);  // within 0.1 m of the other point
  EXPECT_EQ(doc.m_Sokuten.GetAt(b).GetPoint(), CPointD(10, 0));
  Click(10, 5);
  Click(10, 6);
  EXPECT_EQ(Lines(), std::vector<std::string>{"0.000,2.000-10.000,6.000"});
  // The right click leaves the move step for its picking mode.
  RightClick();
  EXPECT_EQ(view.m_nEditMode, EditMode{102});
}

TEST_F(PointStepsTest, StretchMoveMovesSelectedPointsOrPutsThemBack) {
  int o = AddPoint(0, 0), r = AddPoint(10, 0);
  AddLine(o, r);
  int p = AddPoint(3, 5), q = AddPoint(4, 5);
  AddPoint(6.05, 5);
  Command("StretchMoveMode");
  Click(9, 0);
  EXPECT_EQ(view.m_nEditMode, EditMode{351});
  Click(3, 5);
  Click(4, 5);
  // With No the first distance, 2, is taken back. With 3, q goes from 4 to 7, while p would reach
  // 6, beside the point at 6.05, and so stays at 3.
  values = {2, 3};
  ui.Answer(brel::MsgAnswer::No);   // the first try goes back
  ui.Answer(brel::MsgAnswer::Yes);  // p would land beside a point and stays
  RightClick();
  // Had the first try not been undone, q would stand at (9, 5).
  EXPECT_EQ(doc.m_Sokuten.GetAt(p).GetPoint(), CPointD(3, 5));
  EXPECT_EQ(doc.m_Sokuten.GetAt(q).GetPoint(), CPointD(7, 5));
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(view.m_nEditMode, EditMode{350});
  // Finishing clears every point flag and returns to the selecting mode.
  EXPECT_EQ(std::count(view.m_pPointSel.begin(), view.m_pPointSel.end(), 1), 0);
  EXPECT_EQ(shownValues.front().mode, 351);
  // Nothing selected: the right click ends the mode.
  Click(9, 0);
  RightClick();
  EXPECT_EQ(view.m_nEditMode, EditMode{0});
}

TEST_F(PointStepsTest, PointsOnLinesCannotBeSelectedForDeletion) {
  // Point a ends a line, so its click leaves it unflagged; only the free point is flagged. No
  // refuses the deletion and the mode ends with all three points, and the last message carries a
  // warning icon.
  int a = AddPoint(0, 0), b = AddPoint(10, 0), free = AddPoint(5, 5);
  AddLine(a, b);
  Command("DeletePointsMode");
  Click(0, 0);
  Click(5, 5);
  EXPECT_EQ(view.m_pPointSel[a], 0);
  EXPECT_EQ(view.m_pPointSel[free], 1);
  ui.Answer(brel::MsgAnswer::No);
  RightClick();
  EXPECT_EQ(view.m_nEditMode, EditMode{0});
  EXPECT_EQ(Points().size(), 3u);
  EXPECT_EQ(ui.messages().back().icon, brel::MsgIcon::Warning);
}

}  // namespace
