#include "main/view/view_commands.h"

#include "main/view/layer_target.h"
#include "main/view/tests/edit_mode_printing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

namespace {

struct ViewCommandsTest : ::testing::Test {
  DocumentContext context;
  CBrel_WinDoc doc{context};
  ViewState view;

  void SetUp() override {
    doc.OnNewDocument();
    doc.m_Inf.m_nScale = 0;  // no drawing sheet: only what the tests add is drawn
    view.clientWidth = 800;
    view.clientHeight = 600;
  }
  void AddPoint(double x, double y) { doc.m_Sokuten.AddPoint(x, y, 0, 0.0, brel::Cp932String::FromBytes("p")); }
  // Device position of a world point: logical position less the scroll position.
  CPointD Device(double x, double y) const {
    view.frame.WorldToLogical(x, y);
    return {x - view.scrollX, y - view.scrollY};
  }
};

TEST_F(ViewCommandsTest, FitAllOfAnEmptyModelPutsTheCanvasCentreInTheMiddle) {
  view.frame.SetScale(3.0);
  FitAll(view, doc);
  EXPECT_DOUBLE_EQ(view.frame.GetScale(), 1.0);
  double ox = 0, oy = 0;
  view.frame.GetOrigin(ox, oy);
  EXPECT_DOUBLE_EQ(ox, 15000.0);
  EXPECT_DOUBLE_EQ(oy, 15000.0);
  EXPECT_EQ(view.scrollX, 15000 - 400);
  EXPECT_EQ(view.scrollY, 15000 - 300);
  const CPointD middle = Device(15000.0, 15000.0);
  EXPECT_DOUBLE_EQ(middle.x, 400.0);
  EXPECT_DOUBLE_EQ(middle.y, 300.0);
  EXPECT_EQ(doc.m_Sokuten.GetExtentMin(), CPointD(15000.0, 15000.0));
  EXPECT_EQ(doc.m_Sokuten.GetExtentMax(), CPointD(15000.0, 15000.0));
}

TEST_F(ViewCommandsTest, FitAllOfOnePointCentresItAtScaleOne) {
  view.frame.SetAngle(30.0);
  view.frame.SetScale(5.0);
  AddPoint(-1234.5, 678.25);
  FitAll(view, doc);
  EXPECT_DOUBLE_EQ(view.frame.GetScale(), 1.0);
  const CPointD at = Device(-1234.5, 678.25);
  EXPECT_NEAR(at.x, 400.0, 1e-6);
  EXPECT_NEAR(at.y, 300.0, 1e-6);
}

// Many points under a turned frame: every one lands inside the window, the box
// fills it up to the margin along its tighter axis, and a deleted point's slot
// does not count.
TEST_F(ViewCommandsTest, FitAllPutsEveryPointInsideTheWindowAtAnyAngle) {
  for (double angle : {0.0, 30.0, -75.0, 180.0}) {
    SCOPED_TRACE(angle);
    doc.m_Sokuten.RemoveAll();
    const std::vector<CPointD> points = {{100, 200}, {900, 250}, {500, 1200}, {-300, 700}};
    for (const CPointD& p : points) AddPoint(p.x, p.y);
    const int far = doc.m_Sokuten.AddPoint(1e6, 1e6, 0, 0.0, brel::Cp932String::FromBytes("x"));
    doc.m_Sokuten.DeletePoint(far);
    view.frame.SetAngle(angle);
    FitAll(view, doc);
    double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
    for (const CPointD& p : points) {
      const CPointD d = Device(p.x, p.y);
      EXPECT_GT(d.x, 0.0);
      EXPECT_LT(d.x, 800.0);
      EXPECT_GT(d.y, 0.0);
      EXPECT_LT(d.y, 600.0);
      minX = std::min(minX, d.x), maxX = std::max(maxX, d.x);
      minY = std::min(minY, d.y), maxY = std::max(maxY, d.y);
    }
    // The box is centred, and its tighter side fills 90 % of the window.
    EXPECT_NEAR((minX + maxX) / 2, 400.0, 1e-6);
    EXPECT_NEAR((minY + maxY) / 2, 300.0, 1e-6);
    EXPECT_NEAR(std::max((maxX - minX) / 800.0, (maxY - minY) / 600.0), 0.9, 1e-9);
  }
}

// 全体 and the fit on opening counted only the survey points: the sample's
// computation area and its "メッシュ数" label stayed partly off-screen.
TEST_F(ViewCommandsTest, FitAllShowsTheSamplesComputationAreaAndEveryPoint) {
  CBrel_WinDoc sample{context};
  ASSERT_TRUE(sample.OnOpenDocument("../../samples/harbour/harbour.zvk"));
  const CCalArea& area = sample.m_CalArea;
  ASSERT_GE(area.GetCountX(), 2);
  const AreaFrame frame(sample);
  const double u = (area.GetCountX() - 1) * area.GetPitch(), v = (area.GetCountY() - 1) * area.GetPitch();
  std::vector<CPointD> drawn = {frame.ToWorld(0, 0), frame.ToWorld(u, 0), frame.ToWorld(u, v), frame.ToWorld(0, v)};
  for (int i = 0; i < sample.m_Sokuten.GetCapacity(); ++i)
    if (sample.m_Sokuten.GetAt(i).GetState() >= 0) drawn.push_back(sample.m_Sokuten.GetAt(i).GetPoint());
  for (const auto& [width, height, angle] : {std::tuple{800, 600, 0.0}, {1200, 400, 0.0}, {500, 900, 25.0}}) {
    SCOPED_TRACE(testing::Message() << width << " x " << height << " at " << angle);
    view.clientWidth = width;
    view.clientHeight = height;
    view.frame.SetAngle(angle);
    FitAll(view, sample);
    for (const CPointD& p : drawn) {
      const CPointD d = Device(p.x, p.y);
      EXPECT_TRUE(d.x >= 0.0 && d.x <= width && d.y >= 0.0 && d.y <= height) << p.x << ", " << p.y;
    }
  }
}

// Blocks count, and so does the sheet's frame (with its title strip above), but
// only where it lies over the model: a sheet placed elsewhere, or never placed,
// would shrink the model to a speck. The 10 % margin is kept.
TEST_F(ViewCommandsTest, FitAllTakesInTheBlocksAndTheSheetFrameOnlyOverTheModel) {
  AddPoint(0.0, 0.0);
  AddPoint(100.0, 100.0);
  doc.m_Inf.m_nScale = 1000;  // 1 mm on paper is 1 m
  doc.m_Inf.m_nDrawWidth = 400;
  doc.m_Inf.m_nDrawHeight = 200;
  view.frame.SetAngle(0.0);
  struct Case {
    const char* what;
    CPointD centre;    // of the sheet
    CPointD low, high;  // the box that fills the window
  };
  // The sheet reaches 200 m either side of its centre, 100 m below and 110 m above.
  const Case cases[] = {
      {"sheet over the model", {200.0, 0.0}, {0.0, -100.0}, {400.0, 110.0}},
      {"sheet touching the model's corner", {-200.0, -110.0}, {-400.0, -210.0}, {100.0, 100.0}},
      {"sheet far to the right", {1000.0, 0.0}, {0.0, 0.0}, {100.0, 100.0}},
      {"sheet never placed, far below", {0.0, -5000.0}, {0.0, 0.0}, {100.0, 100.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    doc.m_Inf.m_dCenterX = c.centre.x;
    doc.m_Inf.m_dCenterY = c.centre.y;
    FitAll(view, doc);
    const CPointD low = Device(c.low.x, c.low.y), high = Device(c.high.x, c.high.y);
    EXPECT_NEAR((low.x + high.x) / 2, 400.0, 1e-6);
    EXPECT_NEAR((low.y + high.y) / 2, 300.0, 1e-6);
    EXPECT_NEAR(std::max((high.x - low.x) / 800.0, std::fabs(low.y - high.y) / 600.0), 0.9, 1e-9);
  }

  doc.m_Inf.m_nScale = 0;
  ASSERT_GE(doc.m_Block.AddBlock(-500.0, 50.0), 0);
  FitAll(view, doc);
  const CPointD left = Device(-500.0, 50.0), right = Device(100.0, 50.0);
  EXPECT_NEAR((left.x + right.x) / 2, 400.0, 1e-6);
  EXPECT_NEAR((right.x - left.x) / 800.0, 0.9, 1e-9);
}

// An empty model and a single point fit as they do without a sheet, even with
// the sheet lying right over them.
TEST_F(ViewCommandsTest, FitAllOfAnEmptyModelOrOnePointLeavesTheSheetOut) {
  doc.m_Inf.m_nScale = 1000;
  doc.m_Inf.m_nDrawWidth = 400;
  doc.m_Inf.m_nDrawHeight = 200;
  doc.m_Inf.m_dCenterX = 10.0;
  doc.m_Inf.m_dCenterY = 20.0;
  view.frame.SetScale(4.0);
  FitAll(view, doc);
  EXPECT_DOUBLE_EQ(view.frame.GetScale(), 1.0);
  EXPECT_NEAR(Device(15000.0, 15000.0).x, 400.0, 1e-6);
  EXPECT_NEAR(Device(15000.0, 15000.0).y, 300.0, 1e-6);

  AddPoint(12.0, 25.0);
  view.frame.SetScale(4.0);
  FitAll(view, doc);
  EXPECT_DOUBLE_EQ(view.frame.GetScale(), 1.0);
  EXPECT_NEAR(Device(12.0, 25.0).x, 400.0, 1e-6);
  EXPECT_NEAR(Device(12.0, 25.0).y, 300.0, 1e-6);
}

TEST_F(ViewCommandsTest, BaseScreenShowsTheWholeSheetAboutItsCentre) {
  doc.m_Inf.m_nDrawWidth = 400;  // mm
  doc.m_Inf.m_nDrawHeight = 250;
  doc.m_Inf.m_nScale = 1000;     // 400 m x 250 m
  doc.m_Inf.m_dCenterX = 5000.0;
  doc.m_Inf.m_dCenterY = -2000.0;
  view.frame.SetAngle(0.0);
  BaseScreen(view, doc);
  const CPointD low = Device(4800.0, -2125.0), high = Device(5200.0, -1875.0);
  EXPECT_NEAR((low.x + high.x) / 2, 400.0, 1e-6);
  EXPECT_NEAR((low.y + high.y) / 2, 300.0, 1e-6);
  EXPECT_NEAR((high.x - low.x) / 800.0, 0.9, 1e-9);  // width is the tighter side
  EXPECT_EQ(doc.m_Sokuten.GetExtentMin(), CPointD(4800.0, -2125.0));
  EXPECT_EQ(doc.m_Sokuten.GetExtentMax(), CPointD(5200.0, -1875.0));
}

TEST_F(ViewCommandsTest, ZoomKeepsTheInterruptedModeOnceAndRotateKeepsNone) {
  view.SetEditMode(static_cast<EditMode>(7));
  view.EnterZoom(EditMode::kModeZoomIn);
  view.SetEditMode(EditMode::kModeLineAddStart);
  ZoomInMode(view);
  EXPECT_EQ(view.m_nEditMode, EditMode::kModeZoomIn);
  EXPECT_EQ(view.m_nPrevEditMode, EditMode{200});
  ZoomInMode(view);
  ZoomOutMode(view);
  EXPECT_EQ(view.m_nEditMode, EditMode::kModeZoomOut);
  EXPECT_EQ(view.m_nPrevEditMode, EditMode{200});
  RotateMode(view);
  EXPECT_EQ(view.m_nEditMode, EditMode::kModeRotateCentre);
  EXPECT_EQ(view.m_nPrevEditMode, EditMode{200});
}

TEST_F(ViewCommandsTest, RestoreRotationIsOfferedOnlyForADifferentSavedAngle) {
  struct Case {
    double saved, shown;
    bool enabled;
  } cases[] = {
      {kUnsetCoordD, 0.0, false}, {99999999.9, 0.0, true}, {99999999.95, 0.0, false},
      {30.0, 30.005, false},      {30.0, 30.01, true},     {-45.0, 0.0, true},
  };
  for (const Case& c : cases) {
    doc.m_Inf.m_dSavedRotation = c.saved;
    doc.m_Inf.m_dRotation = c.shown;
    EXPECT_EQ(CanRestoreRotation(doc), c.enabled) << c.saved << " " << c.shown;
  }
}

TEST_F(ViewCommandsTest, RestoreRotationTurnsBackAndForgetsTheSavedAngle) {
  doc.m_Inf.m_dSavedRotation = 12.5;
  doc.m_Inf.m_dRotation = 40.0;
  view.frame.SetAngle(40.0);
  view.frame.SetScale(2.0);
  view.SetEditMode(EditMode::kModeCalcArea);
  doc.SetModifiedFlag(false);
  RestoreRotation(view, doc);
  double angle = 0;
  view.frame.GetAngle(angle);
  EXPECT_DOUBLE_EQ(angle, 12.5);
  EXPECT_DOUBLE_EQ(doc.m_Inf.m_dRotation, 12.5);
  EXPECT_DOUBLE_EQ(doc.m_Inf.m_dSavedRotation, kUnsetCoordD);
  EXPECT_EQ(view.m_nEditMode, EditMode{0});
  EXPECT_TRUE(doc.IsModified());
  EXPECT_DOUBLE_EQ(view.frame.GetScale(), 2.0);  // not refitted
  EXPECT_FALSE(CanRestoreRotation(doc));
}

struct StatusCoordsTest : ViewCommandsTest {
  // A 3 x 3 grid of pitch 10 at (0, 0); only node (row 1, column 2) exists, depth 5.
  void SetUp() override {
    ViewCommandsTest::SetUp();
    view.frame.SetOrigin(100.0, 200.0);
    CDigitalMap& map = doc.m_DigitalMap;
    map.SetNodeCount(1);
    map.SetRowCount(3);
    map.SetColumnCount(3);
    map.SetPitch(10.0);
    map.AllocNodes();
    map.AllocNodeGrid();
    map.SetNodeIndex(1, 2, 0);
    CCalValue node;
    node.SetDepth(5.0f);
    map.SetNode(0, node);
    doc.m_CalArea.SetOrigin(0.0, 0.0);
    doc.m_CalArea.SetPitch(10.0);
    doc.m_Inf.m_dDesignTide = 1.5;
  }
  // The mouse over world (x, y).
  void MouseAt(double x, double y) {
    view.frame.WorldToLogical(x, y);
    view.m_dMouseX = x;
    view.m_dMouseY = y;
  }
};

TEST_F(StatusCoordsTest, NothingComputedShowsTwoValuesEvenOverANode) {
  doc.m_Inf.m_nCalcState = 0;
  MouseAt(100.0, 200.0);
  EXPECT_EQ(StatusCoordsText(view, doc), "     100.000/200.000");
  MouseAt(20.0, 10.0);
  EXPECT_EQ(StatusCoordsText(view, doc), "      20.000/10.000");
}

TEST_F(StatusCoordsTest, AfterComputingANodeShowsItsWaterDepth) {
  doc.m_Inf.m_nCalcState = 1;
  struct Case {
    double rotation, x, y;
    const char* text;
  } cases[] = {
      {0.0, 20.0, 10.0, "20.000/10.000/-3.5"},
      {0.0, 24.9, 14.9, "24.900/14.900/-3.5"},      // still the nearest node
      {0.0, 25.1, 10.0, "      25.100/10.000"},     // next column: outside the grid
      {0.0, 10.0, 10.0, "      10.000/10.000"},     // a grid position with no node
      {90.0, 10.0, -20.0, "10.000/-20.000/-3.5"},   // the area frame turns with the area
  };
  for (const Case& c : cases) {
    doc.m_Inf.m_dAreaRotation = c.rotation;
    MouseAt(c.x, c.y);
    EXPECT_EQ(StatusCoordsText(view, doc), c.text) << c.x << "," << c.y;
  }
}

TEST_F(StatusCoordsTest, AZeroPitchOrAFarPositionFindsNoNode) {
  doc.m_Inf.m_nCalcState = 3;
  MouseAt(1e15, -1e15);
  const std::string far = StatusCoordsText(view, doc);
  EXPECT_EQ(std::count(far.begin(), far.end(), '/'), 1) << far;
  doc.m_CalArea.SetPitch(0.0);
  MouseAt(20.0, 10.0);
  EXPECT_EQ(StatusCoordsText(view, doc), "      20.000/10.000");
}

}  // namespace
