#include "main/edit/edit_controller.h"

#include <algorithm>
#include <functional>
#include <memory>

#include "main/edit/tests/edit_test_support.h"
#include "main/view/view_commands.h"

namespace {

using ControllerTest = EditFixture;

TEST_F(ControllerTest, RightClickStepsBackOrEndsByFamily) {
  struct Case {
    int mode, after;
  };
  // Second modes of a pair step back; the others end with the reset.
  const Case cases[] = {{3, 2},     {201, 200}, {55, 54},   {57, 56},   {58, 53},   {103, 102}, {130, 129},
                        {135, 134}, {331, 330}, {341, 340}, {386, 385}, {301, 0},   {311, 0},   {321, 0},
                        {31, 0},    {33, 0},    {382, 0},   {1, 0},     {12, 0},    {999, 0},   {81, 0}};
  for (const Case& c : cases) {
    Mode(c.mode);
    view.m_nFirstPoint = view.m_nSecondPoint = view.m_nPickPoint = view.m_nPickLine = 7;
    view.m_nDigitizerPrevPoint = 7;
    RightClick();
    EXPECT_EQ(view.m_nEditMode, EditMode{c.after}) << c.mode;
    if (c.after == 0) {
      EXPECT_EQ(view.m_nFirstPoint + view.m_nSecondPoint + view.m_nPickPoint + view.m_nPickLine, -4) << c.mode;
      EXPECT_EQ(view.m_nDigitizerPrevPoint, -1);
    }
  }
  // What each step back clears.
  Mode(58);
  view.m_nFirstPoint = view.m_nSecondPoint = view.m_nPickLine = 7;
  RightClick();
  EXPECT_EQ(view.m_nFirstPoint, -1);
  EXPECT_EQ(view.m_nPickLine, -1);
  EXPECT_EQ(view.m_nSecondPoint, 7);
  Mode(103);
  view.m_nPickPoint = 4;
  RightClick();
  EXPECT_EQ(view.m_nPickPoint, -1);
  // The fill modes drop their base node; a confirm step that finds nothing ends.
  Mode(111);
  view.m_nFillBaseNode = 12;
  RightClick();
  EXPECT_EQ(view.m_nFillBaseNode, -1);
  EXPECT_EQ(view.m_nEditMode, EditMode{0});
  Command("DeletePointsMode");
  RightClick();
  EXPECT_EQ(view.m_nEditMode, EditMode{0});
  // The contour-run step ends its mode itself, also with nothing selected.
  Mode(107);
  RightClick();
  EXPECT_EQ(view.m_nEditMode, EditMode{0});
}

// What a command does after choosing its mode comes from its row alone: each
// command does its own and nothing of the others'.
TEST_F(ControllerTest, CommandsDoTheirOwnAfterEffectsOnly) {
  struct Case {
    const char* command;
    int averageMethodBefore;
    bool dialog;
    int averageMethodAfter;
    bool northArrowCleared, incidentInfoCleared;
    int changes, feedback;  // told changes of the document; feedback beyond that of a change of mode
  } cases[] = {
      {"PointCoordInput", 0, true, 0, false, false, 1, 0},
      {"AverageAreaReleaseMode", 0, false, 1, false, false, 1, 0},
      {"AverageAreaReleaseMode", 2, false, 2, false, false, 0, 0},
      {"NorthArrowClear", 0, false, 0, true, false, 0, 1},
      {"IncidentInfoClear", 0, false, 0, false, true, 0, 1},
      {"MeasureMode", 0, false, 0, false, false, 0, 0},
  };
  int told = 0;
  const auto heard = doc.Changes().Listen([&](const DocumentChange& change) { told += change.element ? 0 : 1; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    int dialogs = 0;
    controller.Dialogs().pointAdd = [&] { ++dialogs; };
    Mode(EditMode::kModeNone);
    doc.m_Inf.m_nAverageMethod = c.averageMethodBefore;
    doc.m_Inf.m_ptNorthArrow = doc.m_Inf.m_ptIncidentInfo = CPointD(5, 5);
    const int modes = port.prompts;
    const int redraws = port.redraws, feedback = port.feedback, toldBefore = told;
    Command(c.command);
    doc.TellChanges();  // as the view editor does once the command is done
    const int modeChanges = port.prompts - modes;  // each refreshes the feedback once
    EXPECT_EQ(dialogs, c.dialog ? 1 : 0);
    EXPECT_EQ(doc.m_Inf.m_nAverageMethod, c.averageMethodAfter);
    EXPECT_EQ(doc.m_Inf.m_ptNorthArrow.x == kUnsetCoordD, c.northArrowCleared);
    EXPECT_EQ(doc.m_Inf.m_ptIncidentInfo.x == kUnsetCoordD, c.incidentInfoCleared);
    EXPECT_EQ(told - toldBefore, c.changes);
    EXPECT_EQ(port.redraws, redraws);
    EXPECT_EQ(port.feedback - feedback - modeChanges, c.feedback);
  }
}

TEST_F(ControllerTest, ResetAfterReplacedTablesAlsoDropsWhatReferredToThem) {
  struct Case {
    EditController::ResetScope scope;
    bool flagsKept, polygonsKept;
    int fillBaseNode;
  };
  const Case cases[] = {{EditController::ResetScope::kMode, true, true, 5},
                        {EditController::ResetScope::kTablesReplaced, false, false, -1}};
  for (const Case& c : cases) {
    view.SetEditMode(EditMode::kModeLineAddEnd, EditMode::kModeIncidentInfo);
    view.m_nFirstPoint = view.m_nSecondPoint = view.m_nPickPoint = view.m_nPickLine = 7;
    view.m_nDigitizerPrevPoint = 7;
    view.m_nFillBaseNode = 5;
    view.m_pLineSel.assign(3, 1);
    view.m_pPointSel.assign(3, 1);
    view.areaPolygon.AddVertex(CPointD(1, 1));
    view.averagePolygon.AddVertex(CPointD(2, 2));
    const int redraws = port.redraws;
    controller.Reset(c.scope);
    EXPECT_EQ(view.m_nEditMode, EditMode{0});
    EXPECT_EQ(view.m_nPrevEditMode, EditMode{0});
    EXPECT_EQ(view.m_nFirstPoint + view.m_nSecondPoint + view.m_nPickPoint + view.m_nPickLine, -4);
    EXPECT_EQ(view.m_nDigitizerPrevPoint, -1);
    EXPECT_EQ(view.m_nFillBaseNode, c.fillBaseNode);
    // Kept flags are cleared and sized to their tables; dropped ones are gone.
    EXPECT_EQ(view.m_pLineSel, std::vector<int>(c.flagsKept ? doc.m_Line.GetCapacity() : 0, 0));
    EXPECT_EQ(view.m_pPointSel, std::vector<int>(c.flagsKept ? doc.m_Sokuten.GetCapacity() : 0, 0));
    EXPECT_EQ(view.areaPolygon.IsOpen(), c.polygonsKept);
    EXPECT_EQ(view.averagePolygon.IsOpen(), c.polygonsKept);
    EXPECT_GT(port.redraws, redraws);
  }
}

TEST_F(ControllerTest, ZoomInterruptingLineInputReturnsWithItsStartPoint) {
  Command("AddLineMode");
  Click(0, 0);
  ASSERT_EQ(view.m_nEditMode, EditMode{201});
  int start = view.m_nFirstPoint;
  ZoomInMode(view);
  EXPECT_EQ(controller.Cursor(), EditCursor::kMagnifier);
  int cx = 0, cy = 0;
  ClientOf(50, 0, cx, cy);
  controller.OnLButtonDown(kKeyLButton, cx, cy);
  EXPECT_EQ(view.m_nEditMode, EditMode{11});
  EXPECT_EQ(controller.Cursor(), EditCursor::kArrow);
  controller.OnLButtonUp(0, cx, cy);
  EXPECT_EQ(view.m_nEditMode, EditMode{10});
  EXPECT_DOUBLE_EQ(view.frame.GetScale(), 1.2);
  double ox = 0, oy = 0;
  view.frame.GetOrigin(ox, oy);
  EXPECT_NEAR(ox, 50.0, 1e-9);
  EXPECT_EQ(view.scrollX, 15000 - 400);
  RightClick();
  EXPECT_EQ(view.m_nEditMode, EditMode{201});
  EXPECT_EQ(view.m_nPrevEditMode, EditMode{0});
  EXPECT_EQ(view.m_nFirstPoint, start);
  Click(20, 0);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"0.000,0.000-20.000,0.000"}));
}

TEST_F(ControllerTest, SmallDragZoomsAtThePointAndRealDragIntoTheRectangle) {
  Mode(10);
  controller.OnLButtonDown(kKeyLButton, 100, 100);
  controller.OnMouseMove(kKeyLButton, 109, 300);
  EXPECT_EQ(view.m_nEditMode, EditMode{12});
  EXPECT_EQ(port.prompt, "領域拡大");
  controller.OnLButtonUp(0, 109, 300);
  EXPECT_DOUBLE_EQ(view.frame.GetScale(), 1.2);
  EXPECT_EQ(view.m_rcDragLast, ViewRect{});

  view.frame.SetScale(1.0);
  Drag(100, 100, 300, 200);
  // A 200 x 100 box into an 800 x 600 client: the smaller ratio 4 less 10 %.
  EXPECT_DOUBLE_EQ(view.frame.GetScale(), 3.6);
  EXPECT_EQ(view.m_nEditMode, EditMode{10});
}

// Clicks multiply the scale by 1.2 or 0.8 and a rectangle by window ÷ rectangle
// (a 12-pixel box by 45 at once); however often the user goes on, the zoom stops
// at its bound and the frame still maps the window to finite world positions.
// (A box narrower than a millimetre counts a metre wide: rectangles far in fall
// back to a metre across the window, so they start where the next one would
// still pass the bound.)
TEST_F(ControllerTest, ZoomStopsAtItsBounds) {
  struct Case {
    const char* what;
    int mode;
    int dragTo;  // the release point's x; 100 is a click
    double start;
    double bound;
  } cases[] = {
      {"clicks in", 10, 100, 1.0, CDrawCoord::kMaxScale},
      {"clicks out", 20, 100, 1.0, CDrawCoord::kMinScale},
      {"rectangles in", 10, 112, 1e4, CDrawCoord::kMaxScale},  // a 1.2 mm box: 450000 unbounded
      {"rectangles out", 20, 112, 1.0, CDrawCoord::kMinScale},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    view.frame.SetScale(c.start);
    double lowest = c.start, highest = c.start;
    for (int i = 0; i < 200; ++i) {
      Mode(c.mode);
      Drag(100, 100, c.dragTo, c.dragTo);
      lowest = std::min(lowest, view.frame.GetScale());
      highest = std::max(highest, view.frame.GetScale());
      double x = 0.0, y = 0.0;
      view.frame.PointToWorld(view.scrollX + view.clientWidth, view.scrollY, x, y);
      ASSERT_TRUE(std::isfinite(x) && std::isfinite(y)) << i;
    }
    EXPECT_DOUBLE_EQ(c.bound == CDrawCoord::kMaxScale ? highest : lowest, c.bound);
    EXPECT_GE(lowest, CDrawCoord::kMinScale);
    EXPECT_LE(highest, CDrawCoord::kMaxScale);
  }
}

TEST_F(ControllerTest, AreaDragSnapsToWholeMeshesAndSetsTheGrid) {
  // A drag of 95 x 43 pixels from (100, 500) in each direction, one mesh 10
  // pixels: always 90 x 40 whole meshes. Dragged up or left it used to be
  // snapped to 89 x 39 pixels.
  struct Case {
    const char* direction;
    int toX, toY;
    ViewRect snapped;
    CPointD origin;  // the lower-left corner; client (100, 500) is world (0, 0)
  } cases[] = {
      {"right and down", 195, 543, {100, 500, 190, 540}, {0.0, -4.0}},
      {"left and down", 5, 543, {10, 500, 100, 540}, {-9.0, -4.0}},
      {"right and up", 195, 457, {100, 460, 190, 500}, {0.0, 0.0}},
      {"left and up", 5, 457, {10, 460, 100, 500}, {-9.0, 0.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.direction);
    doc.m_CalArea.SetPitch(1.0);
    doc.SetModifiedFlag(false);
    view.frame.SetScale(10.0);
    Mode(80);
    controller.OnLButtonDown(kKeyLButton, 100, 500);
    controller.OnMouseMove(kKeyLButton, c.toX, c.toY);
    EXPECT_EQ(view.m_rcDragLast, c.snapped);
    EXPECT_EQ(port.prompt, "メッシュ数：50");
    controller.OnLButtonUp(0, c.toX, c.toY);
    EXPECT_EQ(view.m_nEditMode, EditMode{80});
    EXPECT_EQ(doc.m_CalArea.GetCountX(), 10);
    EXPECT_EQ(doc.m_CalArea.GetCountY(), 5);
    EXPECT_NEAR(doc.m_CalArea.GetOrigin().x, c.origin.x, 1e-9);
    EXPECT_NEAR(doc.m_CalArea.GetOrigin().y, c.origin.y, 1e-9);
    EXPECT_TRUE(doc.IsModified());
  }
}

TEST_F(ControllerTest, AreaDragWithoutAPitchNeitherSnapsNorDivides) {
  doc.m_CalArea.SetPitch(1e-12);
  Mode(80);
  controller.OnLButtonDown(kKeyLButton, 100, 100);
  controller.OnMouseMove(kKeyLButton, 195, 143);
  EXPECT_EQ(view.m_rcDragLast, (ViewRect{100, 100, 195, 143}));
  EXPECT_EQ(port.prompt, "メッシュ数：0");
  controller.OnLButtonUp(0, 195, 143);
  EXPECT_EQ(doc.m_CalArea.GetCountX(), 0);
  EXPECT_EQ(doc.m_CalArea.GetCountY(), 0);
}

TEST_F(ControllerTest, CtrlClickShowsTheNearestLinesHeight) {
  struct Case {
    int lineClass, boundary;
    double h1, h2, lineHeight;
    const char* text;
  };
  const Case cases[] = {
      {kTerrainLine, 0, 1.234, 1.240, 0.0, "1.2m"},      {kTerrainLine, 0, 3.45, 1.2, 0.0, "1.2m～3.5m"},
      {kAuxiliaryLine, 0, 1.2, 3.45, 0.0, "1.2m～3.5m"}, {kTerrainLine, 1, 0, 0, 0.0, "境界有効"},
      {kAuxiliaryLine, 2, 0, 0, 0.0, "境界無効"},        {kDepthLine, 0, 0, 0, -4.26, "-4.3m"},
      {kPlainLine, 0, 0, 0, 0.0, "未定義"},
  };
  Mode(1);
  for (const Case& c : cases) {
    doc.m_Line.RemoveAll();
    doc.m_Sokuten.RemoveAll();
    int a = AddPoint(0, 0, c.h1), b = AddPoint(10, 0, c.h2);
    AddLine(a, b, c.lineClass, c.boundary, c.lineHeight);
    port.popups.clear();
    Click(5, 3, kKeyLButton | kKeyControl);
    EXPECT_EQ(port.popups, std::vector<std::string>{c.text});
  }
  EXPECT_EQ(Points().size(), 2u);  // the clicks added nothing in mode 1
  // With Shift also held the click belongs to the mode.
  Click(5, 3, kKeyLButton | kKeyControl | kKeyShift);
  EXPECT_EQ(Points().size(), 3u);
}

TEST_F(ControllerTest, StepsOfOtherFilesBindToTheirRows) {
  // Mode 40 has its row, prompt and confirm rule before its steps are bound.
  Command("DepthLineSetMode");
  EXPECT_EQ(port.prompt, "水深線設定－線分要素を指定（決定：右クリック）");
  std::vector<CPointD> clicks;
  controller.Modes().BindClick(EditMode{40}, [&](EditContext&, const EditClick& k) { clicks.emplace_back(k.wx, k.wy); });
  controller.Modes().BindConfirm(EditMode{40}, [](EditContext&) { return 0; });
  Click(12, -7);
  EXPECT_EQ(clicks, std::vector<CPointD>{CPointD(12, -7)});
  RightClick();
  EXPECT_EQ(view.m_nEditMode, EditMode{40});  // the step kept the mode
  EXPECT_THROW(controller.Modes().BindClick(EditMode{41000}, nullptr), std::out_of_range);
}

TEST_F(ControllerTest, PromptsAndCursorsComeFromTheTable) {
  const std::pair<int, const char*> cases[] = {
      {0, "Ctrl+左ｸﾘｯｸで地形/水深/補助線の高さを表示します"},
      {1, "点追加"},
      {6, "測点削除－要素選択、ドラッグして領域指定（決定：右クリック）"},
      {46, "線分削除－要素選択、ドラッグして領域指定（決定：右クリック）"},
      {81, "Ctrl+左ｸﾘｯｸで地形/水深/補助線の高さを表示します"},
      {114, "Ctrl+左ｸﾘｯｸで地形/水深/補助線の高さを表示します"},
      {386, "オフセット－連続線分の終点を指定"},
      {4711, "Ctrl+左ｸﾘｯｸで地形/水深/補助線の高さを表示します"},
  };
  for (const auto& [mode, prompt] : cases) {
    Mode(mode);
    EXPECT_EQ(controller.StatusPrompt(), prompt) << mode;
  }
  Command("SplitLineMode");
  EXPECT_EQ(port.prompt, "線分割－線分要素を指定");
  EXPECT_EQ(controller.Modes().Cursor(EditMode{20}), EditCursor::kMagnifier);
  EXPECT_EQ(controller.Modes().Cursor(EditMode{21}), EditCursor::kArrow);
}

// Every way into and out of a mode goes through the view state's setter: the
// prompt and the cursor are sent once when the mode changes, never when it
// stays, and mouse moves send nothing.
TEST_F(ControllerTest, PromptAndCursorAreSentOncePerModeChange) {
  AddPoint(0, 0);
  int cx = 0, cy = 0;
  ClientOf(0, 0, cx, cy);
  struct Step {
    const char* what;
    std::function<void()> act;
    int mode;
    EditCursor cursor;
  };
  const EditCursor arrow = EditCursor::kArrow, magnifier = EditCursor::kMagnifier;
  const Step steps[] = {
      {"line command", [&] { Command("AddLineMode"); }, 200, arrow},
      {"the same command again", [&] { Command("AddLineMode"); }, 200, arrow},
      {"click on the start point", [&] { Click(0, 0); }, 201, arrow},
      {"rubber band moves", [&] { controller.OnMouseMove(0, cx + 30, cy); controller.OnMouseMove(0, cx + 40, cy); },
       201, arrow},
      {"zoom over the line input", [&] { ZoomInMode(view); }, 10, magnifier},
      {"right click back from the zoom", [&] { RightClick(); }, 201, arrow},
      {"right click steps back", [&] { RightClick(); }, 200, arrow},
      {"right click ends", [&] { RightClick(); }, 0, arrow},
      {"right click in no mode", [&] { RightClick(); }, 0, arrow},
      {"zoom out", [&] { ZoomOutMode(view); }, 20, magnifier},
      {"press", [&] { controller.OnLButtonDown(kKeyLButton, 100, 100); }, 21, arrow},
      {"drag", [&] { controller.OnMouseMove(kKeyLButton, 300, 250); }, 22, arrow},
      {"drag on", [&] { controller.OnMouseMove(kKeyLButton, 320, 260); }, 22, arrow},
      {"release", [&] { controller.OnLButtonUp(0, 320, 260); }, 20, magnifier},
      {"measure command", [&] { Command("MeasureMode"); }, 32, arrow},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    const EditMode before = view.m_nEditMode;
    const int prompts = port.prompts, cursors = port.cursors;
    step.act();
    EXPECT_EQ(view.m_nEditMode, EditMode{step.mode});
    const int sent = view.m_nEditMode != before ? 1 : 0;
    EXPECT_EQ(port.prompts - prompts, sent);
    EXPECT_EQ(port.cursors - cursors, sent);
    EXPECT_EQ(port.prompt, controller.StatusPrompt());
    EXPECT_EQ(port.cursor, step.cursor);
  }
}

TEST_F(ControllerTest, ModeCommandsSetTheirModeAndSideEffects) {
  view.m_nFirstPoint = view.m_nSecondPoint = 3;
  view.areaPolygon.AddVertex(CPointD(1, 1));
  Command("DeleteLinesInAreaMode");
  EXPECT_EQ(view.m_nEditMode, EditMode{48});
  EXPECT_FALSE(view.areaPolygon.IsOpen());
  EXPECT_EQ(view.m_pLineSel.size(), static_cast<std::size_t>(doc.m_Line.GetCapacity()));
  EXPECT_EQ(view.m_nFirstPoint, 3);  // picks survive a command that does not clear them
  Command("AddLineMode");
  EXPECT_EQ(view.m_nFirstPoint, -1);

  int a = AddPoint(0, 0), b = AddPoint(1, 0);
  AddLine(a, b);
  Command("DeletePointsMode");
  EXPECT_EQ(doc.m_Sokuten.GetAt(a).GetLinkCount(), 1);  // links rebuilt
  EXPECT_EQ(view.m_pPointSel.size(), static_cast<std::size_t>(doc.m_Sokuten.GetCapacity()));

  doc.m_Inf.m_nAverageMethod = 0;
  view.averagePolygon.AddVertex(CPointD(1, 1));
  Command("AverageAreaSetMode");
  EXPECT_EQ(view.m_nEditMode, EditMode{121});
  EXPECT_FALSE(view.averagePolygon.IsOpen());
  EXPECT_EQ(doc.m_Inf.m_nAverageMethod, 1);

  doc.m_Inf.m_ptNorthArrow = CPointD(5, 5);
  Command("NorthArrowClear");
  EXPECT_EQ(view.m_nEditMode, EditMode{121});
  EXPECT_EQ(doc.m_Inf.m_ptNorthArrow, CPointD(kUnsetCoordD, kUnsetCoordD));
  EXPECT_FALSE(controller.OnCommand("ZoomIn"));  // the zoom commands belong to the view
}

// A pick takes only what lies within a few pixels of the click (the mouse
// tolerance of 5 pixels, at least 8): a line, a block or a point farther off on
// the screen is not picked, at whatever zoom.
TEST_F(ControllerTest, PicksReachOnlyAFewPixels) {
  for (const double scale : {1.0, 0.05}) {  // 1 and 20 metres a pixel
    SCOPED_TRACE(scale);
    view.frame.SetScale(scale);
    struct Case {
      double pixels;  // the click's distance from the element on the screen
      bool picked;
    };
    for (const Case c : {Case{6.5, true}, Case{9.5, false}, Case{145.0, false}}) {
      SCOPED_TRACE(c.pixels);
      const double off = c.pixels / scale;
      doc.m_Line.RemoveAll();
      doc.m_Sokuten.RemoveAll();
      doc.m_Block.RemoveAll();
      const int a = AddPoint(0, 0, 1.0), b = AddPoint(2000, 0, 1.0);
      AddLine(a, b, kTerrainLine);
      Mode(0);
      port.popups.clear();
      Click(1000, off, kKeyLButton | kKeyControl);
      EXPECT_EQ(port.popups.size(), c.picked ? 1u : 0u);

      doc.m_Block.AddBlock(1000, 3000);
      Command("TerrainBlockReleaseMode");
      Click(1000 + off, 3000);
      EXPECT_EQ(doc.m_Block.GetCount(), c.picked ? 0 : 1);

      Command("MovePointByMouseMode");
      Click(2000, -off);
      EXPECT_EQ(view.m_nPickPoint >= 0, c.picked);
    }
  }
}

TEST_F(ControllerTest, PlacementsAndBlocksFollowTheClicks) {
  Command("NorthArrowSetMode");
  Click(30, 40);
  Click(31, 41);
  EXPECT_EQ(doc.m_Inf.m_ptNorthArrow, CPointD(31, 41));
  EXPECT_EQ(view.m_nEditMode, EditMode{109});
  Command("TerrainBlockSetMode");
  Click(10, 10);
  Click(50, 50);
  EXPECT_EQ(doc.m_Block.GetCount(), 2);
  Command("TerrainBlockReleaseMode");
  Click(45, 45);
  ASSERT_EQ(doc.m_Block.GetCount(), 1);
  EXPECT_EQ(doc.m_Block.GetAt(0).GetPoint(), CPointD(10, 10));
  EXPECT_TRUE(doc.IsModified());
}

TEST_F(ControllerTest, RectangleSelectionsTakeOnlyWholeLinesAndFreePoints) {
  int a = AddPoint(0, 0), b = AddPoint(10, 0), c = AddPoint(50, 0), free = AddPoint(5, 5);
  int inside = AddLine(a, b), across = AddLine(b, c);
  doc.RebuildPointLinks(0);
  Command("DeleteLinesMode");
  // Client (100, 500) is world (0, 0); the box covers x -5..20, y -10..10.
  Drag(95, 490, 120, 510);
  EXPECT_EQ(view.m_nEditMode, EditMode{44});
  EXPECT_EQ(view.m_pLineSel[inside], 1);
  EXPECT_EQ(view.m_pLineSel[across], 0);
  ui.Answer(brel::MsgAnswer::Yes);
  RightClick();
  EXPECT_EQ(view.m_nEditMode, EditMode{44});
  EXPECT_EQ(Lines(), (std::vector<std::string>{"10.000,0.000-50.000,0.000"}));

  Command("DeletePointsMode");
  Drag(95, 490, 120, 510);
  EXPECT_EQ(view.m_nEditMode, EditMode{5});
  EXPECT_EQ(view.m_pPointSel[free], 1);
  EXPECT_EQ(view.m_pPointSel[a], 1);  // its line is gone
  EXPECT_EQ(view.m_pPointSel[b], 0);  // still has a line
  ui.Answer(brel::MsgAnswer::Yes);
  RightClick();
  EXPECT_EQ(Points(), (std::vector<std::string>{"10.000,0.000", "50.000,0.000"}));
}

TEST_F(ControllerTest, LineFlagsGrowWithTheLineTable) {
  int a = AddPoint(0, 0);
  Command("DeleteLinesMode");  // flags sized to the slot count
  int slots = doc.m_Line.GetCapacity();
  for (int i = 0; i <= slots; ++i) AddLine(a, AddPoint(1000 + i, 1000));
  ASSERT_GT(doc.m_Line.GetCapacity(), slots);
  int last = AddLine(a, AddPoint(0, -100));
  Mode(44);
  Click(0, -50);
  EXPECT_EQ(view.m_pLineSel.at(last), 1);
  ui.Answer(brel::MsgAnswer::No);
  RightClick();  // refused: the reset clears every flag, the new ones too
  EXPECT_EQ(view.m_nEditMode, EditMode{0});
  EXPECT_EQ(std::count(view.m_pLineSel.begin(), view.m_pLineSel.end(), 1), 0);
}

// What follows the mouse is the overlay's alone: a move repaints neither the
// model nor the results under it.
TEST_F(ControllerTest, AMoveThatOnlyMovesFeedbackAsksForTheOverlayAlone) {
  struct Case {
    const char* name;
    std::function<void()> enter;
  };
  const Case cases[] = {
      {"rubber line", [this] { Command("AddLineMode"); Click(0, 0); }},
      {"measure line", [this] { Mode(EditMode::kModeMeasureEnd); }},
      {"averaging polygon", [this] {
         Mode(EditMode::kModeAverageAreaSet);
         view.averagePolygon.AddVertex(CPointD(1, 1));
       }},
      {"area polygon", [this] {
         Mode(EditMode::kModePointAreaDelete);
         view.areaPolygon.AddVertex(CPointD(1, 1));
       }},
      {"drag rectangle", [this] {
         Mode(EditMode::kModePointDelete);
         controller.OnLButtonDown(kKeyLButton, 100, 100);
         controller.OnMouseMove(kKeyLButton, 120, 110);  // the drag starts: a new mode
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.enter();
    const int redraws = port.redraws, feedback = port.feedback, overlays = port.overlays;
    controller.OnMouseMove(kKeyLButton, 140, 120);
    EXPECT_EQ(port.overlays, overlays + 1);
    EXPECT_EQ(port.redraws, redraws);
    EXPECT_EQ(port.feedback, feedback);
    RightClick();
  }
}

}  // namespace
