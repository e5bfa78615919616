/*
 * Tests of the edit controller's area steps on an 11 by 11 grid document. They cover clicks
 * carried into the turned area frame, contour levels inserted by click, polygon modes that select
 * elements and release or delete them after a Yes, averaging areas, digital map marks, and contour
 * labels and runs. Clicks are given in world metres, turned into client pixels through the view
 * frame and fed to the controller's button handlers. The ScriptedUi supplies each question's
 * answer and records the messages shown.
 */
#include "main/edit/area_steps.h"

#include <numeric>
#include <utility>

#include "main/edit/tests/edit_test_support.h"
#include "main/output/contour_trace.h"
#include "main/output/tests/contour_fixture.h"

namespace {

// Only x matters: x = 3 gives 1.03, so a contour at 1.03 runs along x = 3.
double Ratio(double x, double) { return 1.0 + 0.01 * x; }

// An 11 x 11 node grid at a pitch of 2 m from the world origin (the area frame
// is the world frame), the ratio rising by 0.01 a metre along X, under an edit
// controller.
class AreaStepsTest : public ::testing::Test {
 protected:
  // Fills the edge-to-triangle table: edge e owns slots 2e and 2e + 1. The first triangle naming
  // an edge takes 2e while that slot is still negative, and the second takes 2e + 1, so the table
  // must start negative.
  AreaStepsTest() {
    ShowWorldOrigin(view);
    CBrel_WinDoc& d = grid.doc;
    d.m_Inf.m_nMouseTolerance = 5;
    d.m_Inf.m_nValueKind = 0;
    d.m_Inf.m_dAreaRotation = 0.0;
    for (int t = 0; t < d.m_nTriangles; ++t)
      for (int k = 0; k < 3; ++k) {
        auto slot = 2 * static_cast<std::size_t>(d.m_pTriEdges[3 * static_cast<std::size_t>(t) + k]);
        d.m_pEdgeTriangles[d.m_pEdgeTriangles[slot] < 0 ? slot : slot + 1] = t;
      }
  }
  // Any UI problem left at the end fails the test and prints the first one.
  ~AreaStepsTest() override { EXPECT_TRUE(ui.Problems().empty()) << ui.Problems().front(); }

  CBrel_WinDoc& doc() { return grid.doc; }
  // Client point of a world point.
  std::pair<int, int> ClientOf(double wx, double wy) const {
    // Rounds half up after the world-to-logical mapping, then subtracts the scroll so the pixel is
    // relative to the client area.
    view.frame.WorldToLogical(wx, wy);
    return {brel::TruncateToInt(std::floor(wx + 0.5)) - view.scrollX,
            brel::TruncateToInt(std::floor(wy + 0.5)) - view.scrollY};
  }
  // A press with the left-button flag, then a release with no flags, at the same pixel.
  void Click(double wx, double wy) {
    auto [cx, cy] = ClientOf(wx, wy);
    controller.OnLButtonDown(kKeyLButton, cx, cy);
    controller.OnLButtonUp(0, cx, cy);
  }
  void MoveTo(double wx, double wy) {
    auto [cx, cy] = ClientOf(wx, wy);
    controller.OnMouseMove(0, cx, cy);
  }
  void RightClick() { controller.OnRButtonDown(kKeyRButton, 0, 0); }
  void Polygon(std::initializer_list<CPointD> corners) {
    for (const CPointD& p : corners) Click(p.x, p.y);
  }
  CContGroup& Contours() { return doc().m_ResultContGroup[0]; }
  // Counts segments whose start vertex has drawn == 0; the last vertex of a line starts no
  // segment.
  int Hidden() {
    int n = 0;
    for (int i = 0; i < Contours().GetLineCount(); ++i)
      for (int j = 0; j + 1 < Contours().GetPointCount(i); ++j) n += Contours().GetPoint(i, j).drawn == 0;
    return n;
  }

  brel::ScriptedUi ui;
  // Nodes span 0 to 20 m on both axes, with Zero as the first field and Ratio as the second.
  brel::testing::GridDocument grid{11, 11, 2.0, brel::testing::Zero, Ratio};
  ViewState view;
  RecordingPort port;
  // Declared last so the document, view and port it refers to are built first.
  EditController controller{grid.doc, view, port};
};

TEST_F(AreaStepsTest, WorldClicksAreCarriedIntoTheTurnedAreaFrame) {
  doc().m_CalArea.SetOrigin(100.0, 50.0);
  doc().m_Inf.m_dAreaRotation = 90.0;
  // A node at (x, y) of the frame lies at (100 + y, 50 - x) in the world.
  CPointD p = ToAreaFrame(doc(), 104.0, 47.0);
  EXPECT_NEAR(p.x, 3.0, 1e-12);
  EXPECT_NEAR(p.y, 4.0, 1e-12);
}

TEST_F(AreaStepsTest, ContourInsertRoundsItsLevelAndShowsAnExistingLevelAgain) {
  CContPara& para = doc().m_ResultContPara[0];
  para.SetExtraCount(2);
  para.SetExtraLevels(std::vector<double>{0.5, 2.0});
  view.SetEditMode(EditMode::kModeContourInsert);
  Click(100, 100);  // outside the grid: no edge, nothing happens
  EXPECT_FALSE(doc().IsModified());

  double level = 0.0;
  // The level is the ratio at the click rounded to hundredths: 1.034 and 1.026 give 1.03, and
  // 1.036 gives 1.04.
  for (auto [x, expected] : {std::pair{3.4, 1.03}, {2.6, 1.03}, {3.6, 1.04}}) {
    ASSERT_TRUE(ContourLevelAt(doc(), x, 5.1, level));
    EXPECT_DOUBLE_EQ(level, expected) << x;
  }
  Click(3.4, 5.1);  // the click lands on (3, 5)
  // The new level is kept in order, between 0.5 and 2.0.
  EXPECT_EQ(std::vector<double>(para.GetExtraLevels().begin(), para.GetExtraLevels().end()),
            (std::vector<double>{0.5, 1.03, 2.0}));
  ASSERT_GT(Contours().GetLineCount(), 0);
  EXPECT_DOUBLE_EQ(Contours().GetLevel(0), 1.03);
  EXPECT_TRUE(doc().IsModified());

  // Hides one segment of the new line. Clicking the same level again redraws it instead of adding
  // a line or a level, and the mode then reads 105.
  int lines = Contours().GetLineCount();
  CContPoint v = Contours().GetPoint(0, 1);
  v.drawn = 0;
  Contours().SetPoint(0, 1, v);
  Click(2.6, 7.3);  // lands on (3, 7): the same level
  EXPECT_EQ(Hidden(), 0);
  EXPECT_EQ(Contours().GetLineCount(), lines);
  EXPECT_EQ(para.GetExtraCount(), 3);
  EXPECT_EQ(view.m_nEditMode, EditMode{105});
}

// The scene's four lines read 2213, so depth, terrain and auxiliary lines print as 2, 1 and 3;
// eight line ends and two free points give 10. The square from (−1, −1) to (9, 9) holds the lines
// at x = 1 to 3, the point (5, 5), nodes (2, 2) and (4, 4), and the contour's 8 segments from y =
// 0 to 8, which mode 108 hides. The line to x = 12 and the point (15, 15) stay outside. Each mode
// runs with No, then Yes.
TEST_F(AreaStepsTest, PolygonModesSelectTheirElementsAndApplyOnlyOnYes) {
  // Model state: classes of the lines in slot order | points | result marks of
  // nodes (2, 2), (4, 4), (16, 16) | hidden contour segments.
  auto state = [this] {
    std::string s;
    doc().m_Line.ForEachInUse([&](int, const CLineZokusei& l) { s += std::to_string(l.GetLineClass()); });
    s += "|" + std::to_string(doc().m_Sokuten.GetCount()) + "|";
    for (int node : {grid.Node(1, 1), grid.Node(2, 2), grid.Node(8, 8)})
      s += std::to_string(doc().m_DigitalMap.GetResultMark(node));
    return s + "|" + std::to_string(Hidden());
  };
  auto scene = [this] {
    CBrel_WinDoc& d = doc();
    d.m_Sokuten.RemoveAll();
    d.m_Line.RemoveAll();
    auto line = [&](double x1, double y1, double x2, double y2, int lineClass) {
      int a = d.m_Sokuten.AddPoint(x1, y1, 0, 0.0, {}), b = d.m_Sokuten.AddPoint(x2, y2, 0, 0.0, {});
      d.m_Line.AddLine(x1, y1, x2, y2, 0, 0, 0, 0.0, 0.0, lineClass, a, b);
    };
    line(1, 1, 3, 1, kDepthLine);
    line(2, 2, 12, 2, kDepthLine);  // one end outside
    line(1, 3, 3, 3, kTerrainLine);
    line(1, 5, 3, 5, kAuxiliaryLine);
    d.m_Sokuten.AddPoint(5, 5, 0, 0.0, {});    // free, inside
    d.m_Sokuten.AddPoint(15, 15, 0, 0.0, {});  // free, outside
    d.RebuildPointLinks(0);
    for (int i = 0; i < d.m_DigitalMap.GetNodeCount(); ++i) d.m_DigitalMap.SetResultMark(i, 0);
    for (int node : {grid.Node(1, 1), grid.Node(2, 2), grid.Node(8, 8)}) d.m_DigitalMap.SetResultMark(node, 1);
    Contours().FreeLines();
    Contours().SetLineCount(0);
    Contours().SetCapacity(0);
    TraceResultContourLevel(d, 0, 1.03);  // the line x = 3, a vertex at every metre
    // Cleared so the modified check sees only the mode's own change.
    d.SetModifiedFlag(false);
  };
  struct Case {
    const char* command;  // nullptr: the mode is set directly
    int mode;
    const char* yes;
    const char* caption;
  };
  const Case cases[] = {
      {"DepthLineAreaReleaseMode", 42, "0213|10|111|0", "解除"},
      {"TerrainAreaReleaseMode", 52, "2203|10|111|0", "解除"},
      {"AuxAreaReleaseMode", 132, "2210|10|111|0", "解除"},
      {"DeleteLinesInAreaMode", 48, "2|10|111|0", "削除"},
      {"DeletePointsInAreaMode", 49, "2213|9|111|0", "削除"},
      {nullptr, 113, "2213|10|001|0", "削除"},
      {nullptr, 108, "2213|10|111|8", "削除"},
  };
  for (const Case& c : cases) {
    for (brel::MsgAnswer answer : {brel::MsgAnswer::No, brel::MsgAnswer::Yes}) {
      scene();
      const std::string before = state();
      ASSERT_EQ(before, "2213|10|111|0");
      if (c.command)
        ASSERT_TRUE(controller.OnCommand(c.command));
      else
        view.SetEditMode(static_cast<EditMode>(c.mode));
      Polygon({{-1, -1}, {9, -1}, {9, 9}, {-1, 9}});
      // The answer is queued before the right-click that closes the polygon and asks the question.
      ui.Answer(answer);
      RightClick();
      bool yes = answer == brel::MsgAnswer::Yes;
      // No leaves everything as it was and Yes applies the mode. Either way the mode stays, the
      // polygon closes and no line or point stays selected.
      EXPECT_EQ(state(), yes ? c.yes : before) << c.mode;
      EXPECT_EQ(doc().IsModified(), yes) << c.mode;
      EXPECT_EQ(ui.messages().back().caption, c.caption);
      EXPECT_EQ(view.m_nEditMode, EditMode{c.mode});
      EXPECT_FALSE(view.areaPolygon.IsOpen());
      EXPECT_EQ(std::accumulate(view.m_pLineSel.begin(), view.m_pLineSel.end(), 0) +
                    std::accumulate(view.m_pPointSel.begin(), view.m_pPointSel.end(), 0),
                0);
    }
  }
}

// After the first vertex the open edge follows the mouse, in every polygon mode;
// before it nothing follows.
TEST_F(AreaStepsTest, OpenPolygonEdgeFollowsTheMouse) {
  // One client pixel in world metres, the tolerance for the cursor position.
  const double pixel = 1.0 / view.frame.GetScale();
  std::vector<EditMode> modes = ModesShowing(FeedbackLayer::kAreaPolygon);
  // The averaging mode draws into averagePolygon, not areaPolygon, so it is added here and checked
  // there.
  modes.push_back(EditMode::kModeAverageAreaSet);
  for (EditMode mode : modes) {
    SCOPED_TRACE(static_cast<int>(mode));
    PolygonInput& polygon = mode == EditMode::kModeAverageAreaSet ? view.averagePolygon : view.areaPolygon;
    view.SetEditMode(mode);
    MoveTo(4, 6);
    EXPECT_EQ(polygon.Cursor().x, kUnsetCoordD);
    Click(1, 1);
    MoveTo(4, 6);
    EXPECT_NEAR(polygon.Cursor().x, 4.0, pixel);
    EXPECT_NEAR(polygon.Cursor().y, 6.0, pixel);
    // Clears the polygon before the next mode.
    polygon.Drop();
  }
}

TEST_F(AreaStepsTest, RefusedEdgesAndSmallPolygonsAreDroppedWithoutAQuestion) {
  doc().m_Line.AddLine(1, 1, 2, 2, 0, 0, 0, 0.0, 0.0, kPlainLine, doc().m_Sokuten.AddPoint(1, 1, 0, 0.0, {}),
                       doc().m_Sokuten.AddPoint(2, 2, 0, 0.0, {}));
  ASSERT_TRUE(controller.OnCommand("DeleteLinesInAreaMode"));
  // Clicks 4 and 5 are refused, so three vertices remain.
  Polygon({{0, 0}, {10, 10}, {10, 0}, {0, 10}, {0, 10}});  // the last edge crosses; a repeat
  ASSERT_TRUE(view.areaPolygon.IsOpen());
  EXPECT_EQ(view.areaPolygon.Vertices()->GetCount(), 3);
  // A right-click on a polygon that selects nothing, or on one with two vertices, closes it
  // without a question and keeps mode 48. A right-click with no polygon ends the mode.
  Polygon({{20, 20}});  // nothing of the model lies inside the triangle
  RightClick();
  EXPECT_FALSE(view.areaPolygon.IsOpen());
  EXPECT_EQ(view.m_nEditMode, EditMode{48});
  Polygon({{0, 0}, {10, 0}});
  RightClick();  // two vertices
  EXPECT_FALSE(view.areaPolygon.IsOpen());
  EXPECT_EQ(view.m_nEditMode, EditMode{48});
  RightClick();  // no polygon: the mode ends
  EXPECT_EQ(view.m_nEditMode, EditMode{0});
  EXPECT_TRUE(ui.messages().empty());
  EXPECT_EQ(doc().m_Line.GetCount(), 1);
}

TEST_F(AreaStepsTest, AveragingAreasTakeTheirValueOnlyWithResultsAndAreReleasedNearTheirOutline) {
  doc().m_Inf.m_nAverageMethod = 1;
  // The first polygon is set with calc state 0 and takes value 0. The second, set with state 3,
  // takes the mean over nodes x = 0, 2, 4, 6, 8: 1 + 0.01 × 4 = 1.04, labelled at the centre (4,
  // 4).
  for (int state : {0, 3}) {
    doc().m_Inf.m_nCalcState = state;
    ASSERT_TRUE(controller.OnCommand("AverageAreaSetMode"));
    Polygon({{-1, -1}, {9, -1}, {9, 9}, {-1, 9}});
    RightClick();
    EXPECT_EQ(view.m_nEditMode, EditMode{121});
    EXPECT_FALSE(view.averagePolygon.IsOpen());
  }
  CAveArea& areas = doc().m_AveArea;
  ASSERT_EQ(areas.GetCount(), 2);
  EXPECT_EQ(areas.GetValue(0), 0.0);
  EXPECT_NEAR(areas.GetValue(1), 1.04, 1e-9);  // the mean of the columns x = 0 to 8
  EXPECT_EQ(areas.GetLabelPos(1), CPointD(4.0, 4.0));
  EXPECT_TRUE(doc().IsModified());

  ASSERT_TRUE(controller.OnCommand("AverageAreaReleaseMode"));
  Click(4, 600);  // 591 m from the outline
  EXPECT_EQ(areas.GetPolygonCount(), 2);
  // (4, 400) is 391 m from the outline at y = 9 and releases one polygon.
  Click(4, 400);
  EXPECT_EQ(areas.GetPolygonCount(), 1);
  EXPECT_EQ(areas.GetCount(), 1);
}

TEST_F(AreaStepsTest, DigitalMapBasePointAndSingleNodes) {
  // Node takes row, then column. The click (4.3, 6.2) falls on node (3, 2) at (4, 6), which
  // becomes the base. With 4 m steps, (8, 10), node (5, 4), is marked and (6, 6), node (3, 3), is
  // not.
  doc().m_Inf.m_dDepthMapRowStep = doc().m_Inf.m_dDepthMapColStep = 4.0;
  view.SetEditMode(EditMode::kModeDepthMapFill);
  Click(4.3, 6.2);
  EXPECT_EQ(view.m_nFillBaseNode, grid.Node(3, 2));
  EXPECT_EQ(doc().m_Inf.m_ptDepthMapBase, CPointF(4.0f, 6.0f));
  EXPECT_EQ(doc().m_DigitalMap.GetDepthMark(grid.Node(3, 2)), 1);
  EXPECT_EQ(doc().m_DigitalMap.GetDepthMark(grid.Node(5, 4)), 1);
  EXPECT_EQ(doc().m_DigitalMap.GetDepthMark(grid.Node(3, 3)), 0);
  EXPECT_TRUE(doc().IsModified());
  RightClick();
  EXPECT_EQ(view.m_nFillBaseNode, -1);
  EXPECT_EQ(view.m_nEditMode, EditMode{0});

  view.SetEditMode(EditMode::kModeDigitalMapToggle);
  CDigitalMap& map = doc().m_DigitalMap;
  map.SetResultMark(grid.Node(1, 1), 2);
  // Starting from mark 2, clicks near node (1, 1) at (2, 2) give 0, 1, 0.
  for (int expected : {0, 1, 0}) {
    Click(2.2, 1.9);
    EXPECT_EQ(map.GetResultMark(grid.Node(1, 1)), expected);
  }
}

TEST_F(AreaStepsTest, ContourLabelsToggleAndRunsAreDeletedOnYes) {
  TraceResultContourLevel(doc(), 0, 1.03);
  view.SetEditMode(EditMode::kModeContourValue);
  // Clicks near x = 3 switch one label on, then off again.
  Click(3.2, 4.5);
  auto labels = [this] {
    int n = 0;
    for (int j = 0; j < Contours().GetPointCount(0); ++j) n += Contours().GetPoint(0, j).label;
    return n;
  };
  EXPECT_EQ(labels(), 1);
  Click(3.2, 4.5);
  EXPECT_EQ(labels(), 0);

  // For each answer a run near (3.1, 10.5) is selected, the answer is queued and a right-click
  // follows. The mode ends either way, and segments are hidden only after Yes.
  for (brel::MsgAnswer answer : {brel::MsgAnswer::No, brel::MsgAnswer::Yes}) {
    view.SetEditMode(EditMode::kModeContourRunDelete);
    Click(3.1, 10.5);
    ui.Answer(answer);
    RightClick();
    EXPECT_EQ(view.m_nEditMode, EditMode{0});
    EXPECT_EQ(Hidden() > 0, answer == brel::MsgAnswer::Yes);
  }
  EXPECT_EQ(ui.messages().back().text, "選択線分を削除します。");
  view.SetEditMode(EditMode::kModeContourRunDelete);
  // With nothing selected no question is asked, so the count stays at the two earlier questions.
  RightClick();  // nothing selected: no question
  EXPECT_EQ(view.m_nEditMode, EditMode{0});
  EXPECT_EQ(ui.messages().size(), 2u);
}

}  // namespace
