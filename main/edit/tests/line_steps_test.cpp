#include "main/edit/line_steps.h"

#include "main/edit/tests/edit_test_support.h"

namespace {

using LineStepsTest = EditFixture;

TEST_F(LineStepsTest, LineInputChainsAndRefusesRepeats) {
  Command("AddLineMode");
  Click(0, 0);
  EXPECT_FALSE(doc.IsModified());  // the start point alone does not count
  Click(10, 0);
  Click(10, 10);
  Click(10, 10);  // the chain's own start
  EXPECT_EQ(view.m_nFirstPoint, 2);
  Click(10, 0.001);  // the point joined to the start
  EXPECT_EQ(Lines(), (std::vector<std::string>{"0.000,0.000-10.000,0.000", "10.000,0.000-10.000,10.000"}));
  EXPECT_EQ(view.m_nFirstPoint, 2);
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(LineExistsBetween(doc, 1, 0), -1);
  EXPECT_EQ(LineExistsBetween(doc, 0, 1), 0);
  RightClick();
  EXPECT_EQ(view.m_nEditMode, EditMode{200});
  EXPECT_EQ(view.m_nFirstPoint, -1);
}

TEST_F(LineStepsTest, RubberLineFollowsTheMouseFromTheStart) {
  Command("AddLineMode");
  Click(0, 0);
  EXPECT_EQ(view.m_ptRubberEnd, CPointD(kUnsetRubberEnd, kUnsetRubberEnd));
  controller.OnMouseMove(0, 150, 520);
  EXPECT_EQ(view.m_ptRubberEnd, CPointD(15050, 15020));
  EXPECT_EQ(view.m_dMouseX, 15050);
}

TEST_F(LineStepsTest, OffsetOfOneLineFollowsTheReferenceEnd) {
  const std::pair<double, std::vector<std::string>> cases[] = {
      {0.5, {"0.000,2.000", "10.000,2.000"}},
      {9.5, {"10.000,-2.000", "0.000,-2.000"}},
  };
  for (const auto& [clickX, added] : cases) {
    doc.m_Sokuten.RemoveAll();
    doc.m_Line.RemoveAll();
    int a = AddPoint(0, 0), b = AddPoint(10, 0);
    AddLine(a, b);
    Command("OffsetLineMode");
    values = {2};
    ui.Answer(brel::MsgAnswer::Ok);
    Click(clickX, 0.2);
    std::vector<std::string> points = Points();
    EXPECT_EQ(std::vector<std::string>(points.begin() + 2, points.end()), added);
    EXPECT_EQ(Lines().size(), 2u);
    EXPECT_EQ(view.m_nEditMode, EditMode{384});
    EXPECT_EQ(view.m_nFirstPoint, -1);
  }
  EXPECT_EQ(shownValues.back().mode, 384);
  EXPECT_EQ(ui.messages().back().text, "オフセット線を追加します。");
}

TEST_F(LineStepsTest, OffsetOntoAnExistingLineAddsNothingAndCancelUndoes) {
  int a = AddPoint(0, 0), b = AddPoint(10, 0), c = AddPoint(0, 2.05), d = AddPoint(10, 1.95);
  AddLine(a, b);
  AddLine(c, d);
  Mode(384);
  values = {2, 0.0005, 3};  // reuses c-d and its line; too small; cancelled
  ui.Answer(brel::MsgAnswer::Cancel);
  Click(0.5, -0.5);
  EXPECT_EQ(Points().size(), 4u);
  EXPECT_EQ(Lines().size(), 2u);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(shownValues.size(), 4u);
}

class RunOffsetTest : public EditFixture {
 protected:
  // Points in order, joined one after another.
  std::vector<int> Chain(std::initializer_list<CPointD> corners) {
    std::vector<int> points;
    for (const CPointD& p : corners) points.push_back(AddPoint(p.x, p.y));
    for (std::size_t i = 1; i < points.size(); ++i) AddLine(points[i - 1], points[i]);
    return points;
  }
  // Runs the run offset from the line near `first` to the line near `last`.
  void Offset(CPointD first, CPointD last, double d) {
    Command("OffsetRunMode");
    Click(first.x, first.y);
    ASSERT_EQ(view.m_nEditMode, EditMode{386});
    values = {d};
    Click(last.x, last.y);
  }
  std::vector<std::string> Added(std::size_t from) const {
    std::vector<std::string> p = Points();
    return std::vector<std::string>(p.begin() + static_cast<long>(from), p.end());
  }
};

TEST_F(RunOffsetTest, OpenRunGetsMitredCorners) {
  Chain({{0, 0}, {10, 0}, {10, 10}});
  ui.Answer(brel::MsgAnswer::Ok);
  Offset({0.5, 0.1}, {10.1, 5}, 1);
  EXPECT_EQ(Added(3), (std::vector<std::string>{"0.000,1.000", "9.000,1.000", "9.000,10.000"}));
  EXPECT_EQ(Lines().size(), 4u);
  EXPECT_EQ(view.m_nEditMode, EditMode{385});
  EXPECT_EQ(std::count(view.m_pLineSel.begin(), view.m_pLineSel.end(), 1), 0);
}

TEST_F(RunOffsetTest, RingEndedBesideItsStartStaysClosed) {
  Chain({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
  // The Chain made a fifth point on (0, 0); close the ring on the first one.
  doc.m_Line.RemoveAll();
  doc.m_Sokuten.DeletePoint(4);
  AddLine(0, 1);
  AddLine(1, 2);
  AddLine(2, 3);
  AddLine(3, 0);
  ui.Answer(brel::MsgAnswer::Ok);
  // First line 0-1 picked near (0, 0): the run walks 1-2, 2-3 and ends on 3-0.
  Offset({1, 0.1}, {-0.1, 5}, 1);
  EXPECT_EQ(Added(4), (std::vector<std::string>{"1.000,1.000", "9.000,1.000", "9.000,9.000", "1.000,9.000"}));
  EXPECT_EQ(Lines().size(), 8u);
  // Every new corner has exactly two new lines: the ring is closed.
  doc.RebuildPointLinks(0);
  for (int p = 4; p < 8; ++p) EXPECT_EQ(doc.m_Sokuten.GetAt(p).GetLinkCount(), 2) << p;
}

TEST_F(RunOffsetTest, OppositeSideOfARingGivesAnOpenRun) {
  std::vector<int> p = Chain({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  AddLine(p[3], p[0]);
  ui.Answer(brel::MsgAnswer::Ok);
  Offset({1, 0.1}, {5, 10.1}, 1);
  EXPECT_EQ(Added(4), (std::vector<std::string>{"0.000,1.000", "9.000,1.000", "9.000,9.000", "0.000,9.000"}));
  EXPECT_EQ(Lines().size(), 7u);
}

TEST_F(RunOffsetTest, BranchEndsTheRunAndCollinearLinesAskAgain) {
  std::vector<int> p = Chain({{0, 0}, {10, 0}, {20, 0}, {20, 10}});
  AddLine(p[1], AddPoint(10, -10));  // a branch at (10, 0)
  ui.Answer(brel::MsgAnswer::Ok);
  Offset({1, 0.1}, {20.1, 5}, 1);
  // Only the first line: the walk stops at the branch point.
  EXPECT_EQ(Added(5), (std::vector<std::string>{"0.000,1.000", "10.000,1.000"}));

  doc.m_Sokuten.RemoveAll();
  doc.m_Line.RemoveAll();
  Chain({{0, 0}, {10, 0}, {20, 0}});
  Offset({1, 0.1}, {19, 0.1}, 1);  // parallel neighbours: asked again, then closed
  EXPECT_EQ(Points().size(), 3u);
  EXPECT_EQ(shownValues.size(), 3u);
}

TEST_F(RunOffsetTest, RunClosingBeforeTheLastLineMakesNothing) {
  std::vector<int> p = Chain({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  AddLine(p[3], p[0]);
  Chain({{50, 50}, {60, 50}});
  Command("OffsetRunMode");
  Click(1, 0.1);
  values = {1};
  Click(55, 50.1);  // not on the ring: the walk comes round to the first line
  EXPECT_EQ(Points().size(), 6u);
  EXPECT_EQ(view.m_nEditMode, EditMode{386});
  EXPECT_EQ(view.m_nFirstPoint, p[0]);
  EXPECT_EQ(values.size(), 1u);  // never asked
}

}  // namespace
