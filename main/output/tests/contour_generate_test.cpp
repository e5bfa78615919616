/*
 * Tests for GenerateResultContours and GenerateDepthContours on a GridDocument whose depths and
 * ratios come from plane functions, so every contour vertex has a known x and can be checked
 * exactly. Small helpers fill a level set, mark a label on a polyline vertex, list the marked
 * vertices and search the ScriptedUi progress log. The tests check the order of traced levels and
 * how labels carry over when contours are rebuilt. They also check the separate wave-height set,
 * refusal when there are no triangles or the busy flag is held, and the effect of a confirmed or
 * withdrawn cancel. Each test creates its ScriptedUi before generating, and the progress entries
 * and messages the generators produce are checked against it afterwards.
 */
#include "main/output/contour_generate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "main/compute/project_depths.h"
#include "main/output/tests/contour_fixture.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/ui.h"

namespace {

using brel::MsgAnswer;
using brel::ScriptedUi;
using brel::testing::GridDocument;
using brel::testing::Zero;

double RatioPlane(double x, double) { return 0.5 + 0.01 * x; }
// Depths run 1..5 across x = 0..40; level 2.5 lies on x = (2.5 - 1) / 0.1 = 15.
double DepthPlane(double x, double) { return 1.0 + 0.1 * x; }

// The extra count is taken from the vector's size, so the count and the stored extras always
// agree. The low value may exceed the high one; the tests use this to check that the series still
// runs upwards.
void SetLevels(CContPara& set, double low, double high, double interval, std::vector<double> extras) {
  set.SetMinLevel(low);
  set.SetMaxLevel(high);
  set.SetInterval(interval);
  set.SetExtraCount(static_cast<int>(extras.size()));
  set.SetExtraLevels(extras);
}

// Only an entry that is exactly equal counts, wherever it sits in the log.
bool Logged(const ScriptedUi& ui, const std::string& entry) {
  const std::vector<std::string> log = ui.progressLog();
  return std::find(log.begin(), log.end(), entry) != log.end();
}

// The point is read into a local copy, so the label only reaches the group through the SetPoint
// write-back.
void SetLabel(CContGroup& group, int line, int point) {
  CContPoint p = group.GetPoint(line, point);
  p.label = 1;
  group.SetPoint(line, point, p);
}

// Pairs come out line by line, then vertex by vertex, so they can be compared directly with an
// expected vector.
std::vector<std::pair<int, int>> Labels(const CContGroup& group) {
  std::vector<std::pair<int, int>> labels;
  for (int i = 0; i < group.GetLineCount(); ++i)
    for (int j = 0; j < group.GetPointCount(i); ++j)
      if (group.GetPoint(i, j).label) labels.emplace_back(i, j);
  return labels;
}

// Ratios 0.5 .. 0.9 over x = 0 .. 40: the level z lies on x = (z - 0.5) / 0.01.
TEST(GenerateResultContoursTest, TracesTheSeriesThenTheExtraLevels) {
  ScriptedUi ui;
  GridDocument g(5, 4, 10.0, Zero, RatioPlane);
  // The series is 0.55, 0.65 and 0.75. The extra 0.65 repeats a regular level and is traced once.
  // The extra 0.83 is added after the series. The extra 1.5 lies above the highest ratio (0.9) and
  // is skipped.
  SetLevels(g.doc.m_ResultContPara[0], 0.75, 0.55, 0.1, {0.65, 0.83, 1.5});
  ASSERT_EQ(GenerateResultContours(g.doc, g.busy, 0), 0);
  const CContGroup& group = g.doc.m_ResultContGroup[0];
  const double levels[] = {0.55, 0.65, 0.75, 0.83};
  ASSERT_EQ(group.GetLineCount(), 4);
  EXPECT_EQ(group.GetCapacity(), 400);
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(group.GetLevel(k), levels[k], 1e-9);
    // Each level crosses the 4 node rows and the 3 diagonals between them, which gives 7 vertices.
    ASSERT_EQ(group.GetPointCount(k), 7);
    for (int j = 0; j < 7; ++j) EXPECT_NEAR(group.GetPoint(k, j).point.x, (levels[k] - 0.5) / 0.01, 1e-4);
  }
  EXPECT_TRUE(Logged(ui, "calc:title=ｺﾝﾀﾃﾞｰﾀ作成中"));
  EXPECT_TRUE(Logged(ui, "calc:range=0,4"));
  // The progress dialog must be closed after the last progress entry.
  EXPECT_EQ(ui.progressLog().back(), "calc:close");
  EXPECT_TRUE(ui.Problems().empty());
}

TEST(GenerateResultContoursTest, LabelsFollowLevelAndLineAcrossRegeneration) {
  ScriptedUi ui;
  GridDocument g(5, 4, 10.0, Zero, RatioPlane);
  CContGroup& group = g.doc.m_ResultContGroup[0];
  SetLevels(g.doc.m_ResultContPara[0], 0.55, 0.75, 0.1, {});
  ASSERT_EQ(GenerateResultContours(g.doc, g.busy, 0), 0);
  SetLabel(group, 1, 2);  // level 0.65
  SetLabel(group, 2, 6);  // the last vertex: no segment, not kept

  ASSERT_EQ(GenerateResultContours(g.doc, g.busy, 0), 0);
  // The label on the last vertex is lost, because only labels on a vertex that starts a segment
  // are kept.
  EXPECT_EQ(Labels(group), (std::vector<std::pair<int, int>>{{1, 2}}));

  // The 0.65 line is now the first polyline.
  SetLevels(g.doc.m_ResultContPara[0], 0.65, 0.85, 0.1, {});
  ASSERT_EQ(GenerateResultContours(g.doc, g.busy, 0), 0);
  EXPECT_EQ(Labels(group), (std::vector<std::pair<int, int>>{{0, 2}}));
  // Labels carried over are moved back onto the polylines, so the kept-label store ends empty.
  EXPECT_EQ(g.doc.m_LabelPos.GetCount(), 0);

  // No 0.65 line any more: the label is gone.
  SetLevels(g.doc.m_ResultContPara[0], 0.75, 0.85, 0.1, {});
  ASSERT_EQ(GenerateResultContours(g.doc, g.busy, 0), 0);
  EXPECT_TRUE(Labels(group).empty());
  // Bringing 0.65 back does not restore the label, since the run before it had nothing to keep.
  SetLevels(g.doc.m_ResultContPara[0], 0.55, 0.85, 0.1, {});
  ASSERT_EQ(GenerateResultContours(g.doc, g.busy, 0), 0);
  EXPECT_TRUE(Labels(group).empty());
  EXPECT_TRUE(ui.Problems().empty());
}

// Wave heights are ratios times H = 2: 1.0 .. 1.8 over the plane.
TEST(GenerateResultContoursTest, WaveHeightsUseTheirOwnSetAndRange) {
  ScriptedUi ui;
  // The last argument is the wave height H = 2, so heights are ratios times 2.
  GridDocument g(5, 4, 10.0, Zero, RatioPlane, 2.0);
  SetLevels(g.doc.m_ResultContPara[0], 0.55, 0.55, 0.1, {});
  // Levels 1.1, 1.4 and 1.7 become ratios 0.55, 0.7 and 0.85; for example, 1.4 lies on x = (0.7 -
  // 0.5) / 0.01 = 20.
  SetLevels(g.doc.m_ResultContPara[1], 1.1, 1.7, 0.3, {});
  ASSERT_EQ(GenerateResultContours(g.doc, g.busy, 1), 0);
  const CContGroup& heights = g.doc.m_ResultContGroup[1];
  ASSERT_EQ(heights.GetLineCount(), 3);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(heights.GetPoint(k, 0).point.x, (heights.GetLevel(k) / 2.0 - 0.5) / 0.01, 1e-4);
  EXPECT_NEAR(heights.GetLevel(2), 1.7, 1e-9);
  // Generating set 1 leaves the ratio group of set 0 empty, even though set 0 has a level inside
  // the data.
  EXPECT_EQ(g.doc.m_ResultContGroup[0].GetLineCount(), 0);
}

// The generators pump the user's input while they trace; they used to do so
// without the busy flag, so a command arriving meanwhile could change the very
// contours being traced.
TEST(GenerateContoursTest, HoldTheBusyFlagWhileTheyPumpInput) {
  // Records whether the busy flag was set each time a message box is shown.
  struct Watch : ScriptedUi {
    const brel::BusyFlag* flag = nullptr;
    std::vector<bool> busyAtMessage;
    MsgAnswer Show(const std::string& text, const std::string& caption, brel::MsgButtons buttons,
                   brel::MsgIcon icon) override {
      busyAtMessage.push_back(flag->IsSet());
      return ScriptedUi::Show(text, caption, buttons, icon);
    }
  };
  for (bool depth : {false, true}) {
    SCOPED_TRACE(depth ? "depth" : "result");
    Watch ui;
    GridDocument g(5, 4, 10.0, DepthPlane, RatioPlane);
    ui.flag = &g.busy;
    SetLevels(g.doc.m_ResultContPara[0], 0.55, 0.75, 0.1, {});
    SetLevels(g.doc.m_DepthContPara, 1.5, 4.5, 1.0, {});
    auto generate = [&] { return depth ? GenerateDepthContours(g.doc, g.busy) : GenerateResultContours(g.doc, g.busy, 0); };
    // The user presses cancel at once and then thinks better of it.
    ui.CancelAfterPolls(0);
    // Answering the cancel prompt with Cancel withdraws the cancel, so tracing goes on and returns
    // 0.
    ui.Answer(MsgAnswer::Cancel);
    ASSERT_EQ(generate(), 0);
    // Exactly one message appears, and the flag is held while it is shown.
    EXPECT_EQ(ui.busyAtMessage, std::vector<bool>{true});
    EXPECT_FALSE(g.busy.IsSet());
    // Counts taken before the refused call, to show that it changes nothing.
    const int lines = g.doc.m_ResultContGroup[0].GetLineCount();
    const int points = g.doc.m_HCheckPoint.GetCount();

    // While another computation holds the flag nothing is traced or touched.
    brel::BusyScope other(g.busy);
    SetLevels(g.doc.m_ResultContPara[0], 0.6, 0.6, 0.1, {});
    SetLevels(g.doc.m_DepthContPara, 2.0, 2.0, 1.0, {});
    EXPECT_EQ(generate(), -1);
    EXPECT_EQ(g.doc.m_ResultContGroup[0].GetLineCount(), lines);
    EXPECT_EQ(g.doc.m_HCheckPoint.GetCount(), points);
    // The refused call leaves the flag that another scope holds untouched.
    EXPECT_TRUE(g.busy.IsSet());
    EXPECT_TRUE(ui.Problems().empty());
  }
}

TEST(GenerateResultContoursTest, RefusalsAndCancel) {
  // No triangulation: nothing is opened or touched.
  {
    ScriptedUi ui;
    GridDocument g(5, 4, 10.0, DepthPlane, RatioPlane);
    // Without triangles, both generators return -1 before opening the progress dialog.
    g.doc.FreeTriangles();
    EXPECT_EQ(GenerateResultContours(g.doc, g.busy, 0), -1);
    EXPECT_EQ(GenerateDepthContours(g.doc, g.busy), -1);
    EXPECT_TRUE(ui.progressLog().empty());
  }
  // No level inside the results: the contours stay, the kept labels are dropped.
  {
    ScriptedUi ui;
    GridDocument g(5, 4, 10.0, Zero, RatioPlane);
    SetLevels(g.doc.m_ResultContPara[0], 0.55, 0.75, 0.1, {});
    ASSERT_EQ(GenerateResultContours(g.doc, g.busy, 0), 0);
    SetLabel(g.doc.m_ResultContGroup[0], 0, 1);
    // Every level (2..3 and the extra 5.0) lies above the highest ratio of 0.9.
    SetLevels(g.doc.m_ResultContPara[0], 2.0, 3.0, 0.1, {5.0});
    EXPECT_EQ(GenerateResultContours(g.doc, g.busy, 0), -1);
    // The three polylines from the earlier run survive the refused run.
    EXPECT_EQ(g.doc.m_ResultContGroup[0].GetLineCount(), 3);
    EXPECT_EQ(Labels(g.doc.m_ResultContGroup[0]).size(), 1u);
    EXPECT_EQ(g.doc.m_LabelPos.GetCount(), 0);
    // The dialog was opened for this run and is still closed before the call returns.
    EXPECT_EQ(ui.progressLog().back(), "calc:close");
  }
  // Cancel confirmed: the group and the kept labels are emptied.
  {
    ScriptedUi ui;
    GridDocument g(5, 4, 10.0, Zero, RatioPlane);
    SetLevels(g.doc.m_ResultContPara[0], 0.55, 0.85, 0.1, {});
    ASSERT_EQ(GenerateResultContours(g.doc, g.busy, 0), 0);
    SetLabel(g.doc.m_ResultContGroup[0], 0, 1);
    // Cancel is requested after one poll, and Ok confirms it.
    ui.CancelAfterPolls(1);
    ui.Answer(MsgAnswer::Ok);
    EXPECT_EQ(GenerateResultContours(g.doc, g.busy, 0), -1);
    EXPECT_EQ(g.doc.m_ResultContGroup[0].GetLineCount(), 0);
    // Confirming the cancel releases the line storage, not just the lines.
    EXPECT_EQ(g.doc.m_ResultContGroup[0].GetCapacity(), 0);
    EXPECT_EQ(g.doc.m_LabelPos.GetCount(), 0);
    EXPECT_EQ(ui.progressLog().back(), "calc:close");
    EXPECT_TRUE(ui.Problems().empty());
  }
}

// Depths 1 .. 5 over x = 0 .. 40: the level z lies on x = (z - 1) / 0.1.
TEST(GenerateDepthContoursTest, RebuildsTheDepthCheckDrawing) {
  ScriptedUi ui;
  GridDocument g(5, 4, 10.0, DepthPlane, Zero);
  // This single point with height 99 stands for an old drawing that the call must replace.
  g.doc.m_HCheckPoint.SetCount(1);  // an earlier drawing
  g.doc.m_HCheckPoint.Alloc();
  g.doc.m_HCheckPoint.SetHeight(0, 99.0f);
  // The levels are 2, 3 and 4, plus the extra 2.5; the extra 9 lies above the deepest value of 5
  // and is skipped.
  SetLevels(g.doc.m_DepthContPara, 4, 2, 1, {2.5, 9});
  ASSERT_EQ(GenerateDepthContours(g.doc, g.busy), 0);
  // Levels 2, 3 and 4 run along node columns (4 vertices, 3 segments each), 2.5
  // crosses four row edges and three diagonals (7 vertices, 6 segments).
  ASSERT_EQ(g.doc.m_HCheckPoint.GetCount(), 19);
  ASSERT_EQ(g.doc.m_HCheckLine.GetCount(), 15);
  std::multiset<float> heights;
  for (int i = 0; i < 19; ++i) {
    const float h = g.doc.m_HCheckPoint.GetHeight(i);
    heights.insert(h);
    EXPECT_NEAR(g.doc.m_HCheckPoint.GetPoint(i).x, (h - 1.0) / 0.1, 1e-4);
  }
  EXPECT_EQ(heights.count(2.0f), 4u);
  EXPECT_EQ(heights.count(2.5f), 7u);
  // Each segment joins two vertices of the same level.
  for (int s = 0; s < 15; ++s)
    EXPECT_EQ(g.doc.m_HCheckPoint.GetHeight(g.doc.m_HCheckLine.GetStart(s)),
              g.doc.m_HCheckPoint.GetHeight(g.doc.m_HCheckLine.GetEnd(s)));
  EXPECT_TRUE(Logged(ui, "calc:title=水深図作成中"));

  // Nothing inside the depths: the drawing stays.
  SetLevels(g.doc.m_DepthContPara, 6, 8, 1, {});
  EXPECT_EQ(GenerateDepthContours(g.doc, g.busy), -1);
  EXPECT_EQ(g.doc.m_HCheckLine.GetCount(), 15);

  // Cancel confirmed: the drawing is emptied.
  SetLevels(g.doc.m_DepthContPara, 2, 4, 1, {});
  // Cancel is requested at the very first poll and confirmed.
  ui.CancelAfterPolls(0);
  ui.Answer(MsgAnswer::Ok);
  EXPECT_EQ(GenerateDepthContours(g.doc, g.busy), -1);
  EXPECT_EQ(g.doc.m_HCheckPoint.GetCount(), 0);
  EXPECT_EQ(g.doc.m_HCheckLine.GetCount(), 0);
  EXPECT_TRUE(ui.Problems().empty());
}

}  // namespace

namespace {

// The depth computation's own grid and triangulation: depth lines of elevation -4
// along y = -5 and -6 along y = 45 give depths 4.2 + 0.04 y.
TEST(GenerateDepthContoursTest, ContoursOverAComputedDepthGrid) {
  ScriptedUi ui;
  DocumentContext context;
  CBrel_WinDoc doc(context);
  // A grid of 5 × 5 nodes at 10 m covers x and y from 0 to 40.
  doc.m_CalArea.SetPitch(10.0);
  doc.m_CalArea.SetCountX(5);
  doc.m_CalArea.SetCountY(5);
  doc.m_Inf.m_dAreaRotation = 0.0;
  doc.m_Inf.m_dDesignTide = 0.0;
  for (double y : {-5.0, 45.0}) {
    const double elevation = y < 0 ? -4.0 : -6.0;
    const int a = doc.m_Sokuten.AddPoint(-50, y, 0, elevation, brel::Cp932String());
    const int b = doc.m_Sokuten.AddPoint(90, y, 0, elevation, brel::Cp932String());
    doc.m_Line.AddLine(-50, y, 90, y, 0, 0, 0, 0.0, elevation, 2, a, b);
  }
  brel::BusyFlag busy;
  // Builds the depth grid and its triangulation from the two depth lines.
  ASSERT_EQ(ComputeProjectDepths(doc, busy, brel::StartupDirectory()), 0);
  ASSERT_GT(doc.m_nTriangles, 0);

  // The levels are 4.5, 4.8, 5.1, 5.4 and 5.7; for example, 4.5 lies on y = (4.5 - 4.2) / 0.04 =
  // 7.5, and 5.7 lies on y = 37.5, both inside the grid.
  SetLevels(doc.m_DepthContPara, 4.5, 5.7, 0.3, {});
  ASSERT_EQ(GenerateDepthContours(doc, busy), 0);
  std::set<float> heights;
  ASSERT_GT(doc.m_HCheckPoint.GetCount(), 0);
  for (int i = 0; i < doc.m_HCheckPoint.GetCount(); ++i) {
    const float h = doc.m_HCheckPoint.GetHeight(i);
    heights.insert(h);
    EXPECT_NEAR(doc.m_HCheckPoint.GetPoint(i).y, (h - 4.2) / 0.04, 1e-3) << h;
  }
  EXPECT_EQ(heights, (std::set<float>{4.5f, 4.8f, 5.1f, 5.4f, 5.7f}));
  // Each level spans the grid from x = 0 to x = 40.
  for (float h : heights) {
    // These sentinels are replaced by the first vertex found at each height.
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < doc.m_HCheckPoint.GetCount(); ++i)
      if (doc.m_HCheckPoint.GetHeight(i) == h) {
        lo = std::min(lo, doc.m_HCheckPoint.GetPoint(i).x);
        hi = std::max(hi, doc.m_HCheckPoint.GetPoint(i).x);
      }
    EXPECT_FLOAT_EQ(lo, 0.0f) << h;
    EXPECT_FLOAT_EQ(hi, 40.0f) << h;
  }
}

}  // namespace
