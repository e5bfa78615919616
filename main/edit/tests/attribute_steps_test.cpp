#include "main/edit/attribute_steps.h"

#include <algorithm>
#include <functional>
#include <optional>

#include "main/compute/tests/question_check.h"
#include "main/edit/tests/edit_test_support.h"

namespace {

class AttributeStepsTest : public EditFixture {
 protected:
  AttributeStepsTest() {
    EditDialogs& d = controller.Dialogs();
    d.groundHeightValue = [this](CGroundHeightValueDlg& dlg) {
      offeredHeights.push_back(dlg.m_dHeight);
      if (heights.empty()) return false;
      dlg.m_dHeight = heights.front();
      heights.pop_front();
      return true;
    };
    d.groundHeight = [this](CGroundHeightDlg& dlg) {
      shownGround.push_back(dlg);
      if (!ground) return false;
      ground(dlg);
      return true;
    };
    d.lineSelect = [this](CLineSelectDlg& dlg) {
      offeredKinds.push_back(dlg.m_nKind);
      if (chosenKind < 0) return false;
      dlg.m_nKind = chosenKind;
      dlg.m_dReflectivity[static_cast<std::size_t>(chosenKind)] = 0.55;
      return true;
    };
    d.transmissivity = [this](CTransmissivityDlg& dlg) {
      offeredTransmissivity.push_back(dlg.m_dTransmissivity);
      if (transmissivity < 0) return false;
      dlg.m_dTransmissivity = transmissivity;
      return true;
    };
  }

  // Points at the corners, each joined to the next; a ring when `closed`.
  std::vector<int> Chain(std::initializer_list<CPointD> corners, int lineClass = kPlainLine, bool closed = false) {
    std::vector<int> points, lines;
    for (const CPointD& p : corners) points.push_back(AddPoint(p.x, p.y));
    for (std::size_t k = 0; k + 1 < points.size(); ++k) lines.push_back(AddLine(points[k], points[k + 1], lineClass));
    if (closed) lines.push_back(AddLine(points.back(), points.front(), lineClass));
    return lines;
  }
  // The ring of ten lines 40 × 20 the runs round an outline go round, on a
  // document cleared of what the case before left.
  std::vector<int> FreshRing(int lineClass) {
    doc.m_Sokuten.RemoveAll();
    doc.m_Line.RemoveAll();
    return Chain({{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}, {40, 20}, {30, 20}, {20, 20}, {10, 20}, {0, 20}},
                 lineClass, true);
  }
  void SetClassOf(int line, int lineClass) {
    CLineZokusei l = doc.m_Line.GetAt(line);
    l.SetLineClass(lineClass);
    doc.m_Line.SetAt(line, l);
  }
  void SetBoundaryModes(std::initializer_list<int> lines, int mode) {
    for (int line : lines) {
      CLineZokusei l = doc.m_Line.GetAt(line);
      l.SetBoundaryMode(mode);
      doc.m_Line.SetAt(line, l);
    }
  }
  int Class(int line) const { return doc.m_Line.GetAt(line).GetLineClass(); }
  int Boundary(int line) const { return doc.m_Line.GetAt(line).GetBoundaryMode(); }
  double Height(int point) const { return doc.m_Sokuten.GetAt(point).GetHeight(); }
  int Selected() const {
    int n = 0;
    for (int f : view.m_pLineSel) n += f;
    return n;
  }

  std::deque<double> heights;
  std::vector<double> offeredHeights;
  std::function<void(CGroundHeightDlg&)> ground;
  std::vector<CGroundHeightDlg> shownGround;
  int chosenKind = -1;
  std::vector<int> offeredKinds;
  double transmissivity = -1.0;
  std::vector<double> offeredTransmissivity;
};

TEST_F(AttributeStepsTest, DepthChainsStopAtBranchesAndEndsAndWalkRingsOnce) {
  struct Case {
    const char* name;
    std::function<std::vector<int>()> build;  // lines; the first is picked
    std::size_t chain;
  };
  const Case cases[] = {
      {"open chain from its middle", [this] { return Chain({{0, 0}, {10, 0}, {20, 0}, {30, 0}}); }, 3},
      {"branch ends the walk",
       [this] {
         auto lines = Chain({{0, 0}, {10, 0}, {20, 0}, {30, 0}});
         AddLine(2, AddPoint(20, 10));  // the third point branches
         return lines;
       },
       2},
      {"closed ring", [this] { return Chain({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, kPlainLine, true); }, 4},
  };
  for (const Case& c : cases) {
    doc.m_Sokuten.RemoveAll();
    doc.m_Line.RemoveAll();
    std::vector<int> lines = c.build();
    doc.RebuildPointLinks(0);
    EXPECT_EQ(DepthLineChain(doc, lines[0]).size(), c.chain) << c.name;
    EXPECT_EQ(DepthLineChain(doc, lines[1]).size(), c.chain) << c.name;
  }
}

TEST_F(AttributeStepsTest, DepthLinesAreSelectedByChainAndSetOnTheRightClick) {
  int other = AddLine(AddPoint(0, 50), AddPoint(10, 50), kDepthLine, 0, 3.5);  // slot 0
  std::vector<int> chain = Chain({{0, 0}, {10, 0}, {20, 0}});
  Command("DepthLineSetMode");
  // Nothing selected: the right click ends the mode without a dialog.
  RightClick();
  EXPECT_EQ(view.m_nEditMode, EditMode{0});
  EXPECT_TRUE(offeredHeights.empty());

  Command("DepthLineSetMode");
  Click(5, 0.5);
  EXPECT_EQ(Selected(), 2);
  Click(15, 0.5);  // the same chain again: released from the selection
  EXPECT_EQ(Selected(), 0);
  Click(5, 0.5);
  heights = {-2.5};
  RightClick();
  EXPECT_EQ(offeredHeights, (std::vector<double>{0.0}));  // the last height entered, 0.0 at first
  EXPECT_EQ(view.m_nEditMode, EditMode{40});
  for (int line : chain) {
    EXPECT_EQ(Class(line), kDepthLine);
    EXPECT_EQ(doc.m_Line.GetAt(line).GetLineHeight(), -2.5);
  }
  EXPECT_EQ(Height(2), -2.5);
  EXPECT_EQ(Height(4), -2.5);
  EXPECT_EQ(view.m_dLastDepthHeight, -2.5);
  EXPECT_EQ(Selected(), 0);

  // The first selected depth line in slot order offers its own height; Cancel
  // changes nothing.
  doc.SetModifiedFlag(false);
  Click(5, 50.5);
  Click(5, 0.5);
  RightClick();
  EXPECT_EQ(offeredHeights.back(), 3.5);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(doc.m_Line.GetAt(other).GetLineHeight(), 3.5);
}

TEST_F(AttributeStepsTest, ReleasingOneDepthLineReleasesItsWholeChain) {
  std::vector<int> chain = Chain({{0, 0}, {10, 0}, {20, 0}, {30, 0}}, kDepthLine);
  SetBoundaryModes({chain[0], chain[2]}, kBoundaryValid);
  CLineZokusei mid = doc.m_Line.GetAt(chain[1]);
  mid.SetLineClass(kTerrainLine);  // any class of the chain is released
  doc.m_Line.SetAt(chain[1], mid);
  Command("DepthLineReleaseMode");
  Click(2, 0.5);
  for (int line : chain) EXPECT_EQ(Class(line), kPlainLine);
  EXPECT_EQ(Boundary(chain[0]), kBoundaryValid);  // the picked line keeps its boundary mode
  EXPECT_EQ(Boundary(chain[2]), kGroundHeightLine);
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(view.m_nEditMode, EditMode{41});
}

TEST_F(AttributeStepsTest, TerrainRunHeightsFollowThePathLength) {
  struct Case {
    double start, end, middle, last;
  };
  const Case cases[] = {{2.0, 6.0, 5.0, 6.0}, {2.0, 2.00005, 2.0, 2.00005}};
  for (const Case& k : cases) {
    doc.m_Sokuten.RemoveAll();
    doc.m_Line.RemoveAll();
    std::vector<int> run = Chain({{0, 0}, {30, 0}, {40, 0}});
    Command("TerrainRunHeightMode");  // mode 54, all classes linked
    Click(0.5, 0.5);
    ASSERT_EQ(view.m_nEditMode, EditMode{55});
    ground = [&](CGroundHeightDlg& dlg) {
      dlg.m_dStartHeight = k.start;
      dlg.m_dEndHeight = k.end;
    };
    Click(39, 0.5);
    EXPECT_EQ(Height(0), k.start);
    EXPECT_DOUBLE_EQ(Height(1), k.middle);
    EXPECT_EQ(Height(2), k.last);
    for (int line : run) {
      EXPECT_EQ(Class(line), kTerrainLine);
      EXPECT_EQ(Boundary(line), kGroundHeightLine);
    }
    EXPECT_EQ(view.m_nEditMode, EditMode{54});
    EXPECT_EQ(view.m_nFirstPoint + view.m_nSecondPoint + view.m_nPickLine, -3);
    EXPECT_EQ(Selected(), 0);
  }
  EXPECT_EQ(shownGround.back().m_nChoice, 0);  // mode 55 offers ground heights only
}

TEST_F(AttributeStepsTest, RunsEndAtBranchesAndCountOnlyTheirModesClasses) {
  // A line of four points; a depth line meets the second point from the side.
  std::vector<int> run = Chain({{0, 0}, {10, 0}, {20, 0}, {30, 0}});
  int depth = AddLine(1, AddPoint(10, -10), kDepthLine);
  struct Case {
    const char* command;
    int endMode;
    double lastX;  // click on the last line
    std::vector<int> terrain;
  };
  const Case cases[] = {
      {"TerrainRunValidityMode", 58, 25, {run[0], run[1], run[2]}},  // mode 53 does not see the depth line
      {"TerrainRunHeightMode", 55, 25, {run[0]}},  // mode 54 counts it: the run stops at the branch
      {"TerrainRunValidityMode", 58, 5, {run[0]}},  // the first line again: a run of one
  };
  for (const Case& c : cases) {
    for (int line : run) SetClassOf(line, kPlainLine);
    Command(c.command);
    Click(0.5, 0.5);
    ASSERT_EQ(view.m_nEditMode, EditMode{c.endMode});
    ground = [](CGroundHeightDlg& dlg) { dlg.m_nChoice = kBoundaryInvalid; };
    Click(c.lastX, 0.5);
    std::vector<int> terrain;
    for (int line : run)
      if (Class(line) == kTerrainLine) terrain.push_back(line);
    EXPECT_EQ(terrain, c.terrain) << c.command << " " << c.lastX;
    EXPECT_EQ(Class(depth), kDepthLine);
  }
  EXPECT_EQ(Boundary(run[0]), kBoundaryInvalid);
  EXPECT_EQ(Height(0), 0.0);  // a boundary mode leaves the heights
}

TEST_F(AttributeStepsTest, ARunClosedBackOnItsFirstLineDoesNothing) {
  Chain({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, kPlainLine, true);
  Command("TerrainRunValidityMode");
  Click(0.5, 0.5);
  AddLine(AddPoint(50, 50), AddPoint(60, 50));  // the last line lies on no branch of the ring
  Click(55, 50.5);
  EXPECT_TRUE(shownGround.empty());
  EXPECT_EQ(view.m_nEditMode, EditMode{58});
  EXPECT_GE(view.m_nFirstPoint, 0);
  EXPECT_FALSE(doc.IsModified());
}

TEST_F(AttributeStepsTest, SingleTerrainAndAuxiliaryLinesTakeTheDialogsChoice) {
  int a = AddPoint(0, 0, 1.0), b = AddPoint(10, 0, 1.0);
  int line = AddLine(a, b);
  Command("TerrainLineSetMode");  // mode 50
  ground = [](CGroundHeightDlg& dlg) {
    dlg.m_nChoice = 0;
    dlg.m_dStartHeight = 4.0;
    dlg.m_dEndHeight = 7.0;
  };
  Click(9, 0.5);  // END is the nearer end: it becomes START
  EXPECT_EQ(Height(b), 4.0);
  EXPECT_EQ(Height(a), 7.0);
  EXPECT_EQ(Class(line), kTerrainLine);
  EXPECT_EQ(view.m_nFirstPoint, -1);

  Command("AuxLineSetMode");  // mode 133
  ground = [](CGroundHeightDlg& dlg) { dlg.m_nChoice = kBoundaryValid; };
  Click(1, 0.5);
  EXPECT_EQ(Class(line), kTerrainLine);  // mode 133 picks plain and auxiliary lines only
  SetClassOf(line, kPlainLine);
  Click(1, 0.5);
  EXPECT_EQ(Class(line), kAuxiliaryLine);
  EXPECT_EQ(Boundary(line), kBoundaryValid);
  EXPECT_EQ(Height(a), 7.0);

  // Releasing one line: class and boundary mode go, heights stay.
  Command("AuxLineReleaseMode");
  Click(5, 0.5);
  EXPECT_EQ(Class(line), kPlainLine);
  EXPECT_EQ(Boundary(line), kGroundHeightLine);
  EXPECT_EQ(Height(a), 7.0);
}

// A quay (0,0)-(10,0)-(20,0) given 3.0 at START and END: its end (20, 0) is
// also the first point of a beach line at 0.0 m, whose height at that end moves
// with it; the step says so, naming the beach line. A plain line there, or a
// height that moves nothing, is not worth a word.
TEST_F(AttributeStepsTest, HeightsThatMoveASharedPointNameTheOtherLine) {
  struct Case {
    const char* what;
    const char* command;
    int beachClass;
    double start, end;
    std::string notice;  // empty: no message
  };
  const std::string beach = "地盤高を与えた測点を、ほかの地形線 1 本も端点にしています。その線の地盤高も変わりました。"
                            "\n  (20.0, 0.0)－(40.0, 0.0)  0.0m → 3.0m〜0.0m"
                            "\n\n別の地盤高にするには、その線の端点を別の測点にしてください。";
  const Case cases[] = {
      {"one line", "TerrainLineSetMode", kTerrainLine, 3.0, 3.0, beach},
      {"a run", "TerrainRunHeightMode", kTerrainLine, 3.0, 3.0, beach},
      {"the shared end keeps its height", "TerrainRunHeightMode", kTerrainLine, 3.0, 0.0, ""},
      {"a plain line shares it", "TerrainRunHeightMode", kPlainLine, 3.0, 3.0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    doc.m_Sokuten.RemoveAll();
    doc.m_Line.RemoveAll();
    Chain({{0, 0}, {10, 0}, {20, 0}});
    AddLine(2, AddPoint(40, 0), c.beachClass);
    ground = [&](CGroundHeightDlg& dlg) {
      dlg.m_nChoice = kGroundHeightLine;
      dlg.m_dStartHeight = c.start;
      dlg.m_dEndHeight = c.end;
    };
    const std::size_t shown = ui.messages().size();
    Command(c.command);
    if (std::string(c.command) == "TerrainRunHeightMode") Click(0.5, 0.5);
    // The quay's second line, (20, 0) the nearer end: the START of one line.
    Click(19, 0.5);
    EXPECT_EQ(Height(2), c.end);
    ExpectMessageOrNone(MessagesSince(ui, shown), c.notice, "地盤高", brel::MsgButtons::Ok);
  }
}

// A land outline read as plain lines: the west shore given 3.0 m at both
// ends, then the quay that starts at its corner. The quay's dialog offers 3.0
// at both ends, the corner's height, where its far end has none yet; so does
// a run of ground heights from the corner along the quay and the beach.
TEST_F(AttributeStepsTest, ALineGoingOnFromAShoreIsOfferedTheShoresHeight) {
  const std::vector<int> outline = Chain({{0, 0}, {0, 40}, {30, 40}, {60, 40}, {60, 0}}, kPlainLine, true);
  ground = [](CGroundHeightDlg& dlg) {
    dlg.m_nChoice = kGroundHeightLine;
    dlg.m_dStartHeight = dlg.m_dEndHeight = 3.0;
  };
  Command("TerrainLineSetMode");
  Click(0.5, 5);  // the west shore, (0, 0)-(0, 40)
  ASSERT_EQ(shownGround.size(), 1u);
  EXPECT_EQ(shownGround[0].m_dStartHeight, 0.0);  // nothing given yet anywhere
  EXPECT_EQ(shownGround[0].m_dEndHeight, 0.0);
  ASSERT_EQ(Height(1), 3.0);
  ground = nullptr;
  Click(25, 40.5);  // the quay, (0, 40)-(30, 40), nearer its far end
  ASSERT_EQ(shownGround.size(), 2u);
  EXPECT_EQ(shownGround[1].m_dStartHeight, 3.0);
  EXPECT_EQ(shownGround[1].m_dEndHeight, 3.0);
  EXPECT_EQ(shownGround[1].m_strHeightNote, "START の測点にはまだ地盤高がないため、END と同じ 3.0 m を示しています。");
  EXPECT_EQ(Height(2), 0.0);  // cancelled: nothing changed

  Command("TerrainRunHeightMode");
  Click(1, 40.5);   // the quay, from the corner
  Click(59.5, 20);  // to the east side
  ASSERT_EQ(shownGround.size(), 3u);
  EXPECT_EQ(shownGround[2].m_dStartHeight, 3.0);
  EXPECT_EQ(shownGround[2].m_dEndHeight, 3.0);
  EXPECT_EQ(Class(outline[1]), kPlainLine);
}

TEST_F(AttributeStepsTest, RunReleaseAsksAndLeavesTheModelOnNo) {
  std::vector<int> run = Chain({{0, 0}, {10, 0}, {20, 0}}, kTerrainLine);
  for (brel::MsgAnswer answer : {brel::MsgAnswer::No, brel::MsgAnswer::Yes}) {
    Command("TerrainRunReleaseMode");
    Click(0.5, 0.5);
    ASSERT_EQ(view.m_nEditMode, EditMode{57});
    EXPECT_EQ(view.m_nPickPoint, 0);
    ui.Answer(answer);
    Click(19, 0.5);
    EXPECT_EQ(view.m_nEditMode, EditMode{56});
    EXPECT_EQ(Class(run[1]), answer == brel::MsgAnswer::Yes ? kPlainLine : kTerrainLine);
    EXPECT_EQ(doc.IsModified(), answer == brel::MsgAnswer::Yes);
    EXPECT_EQ(Selected(), 0);
  }
  EXPECT_EQ(ui.messages().back().text, "選択したﾃﾞｰﾀを解除します。");
  EXPECT_EQ(ui.messages().back().caption, "解除");
}

TEST_F(AttributeStepsTest, ReflectionAndTransmissionOfLinesAndRuns) {
  std::vector<int> run = Chain({{0, 0}, {10, 0}, {20, 0}}, kTerrainLine);
  int plain = AddLine(AddPoint(0, 50), AddPoint(10, 50));
  // Cancel changes nothing.
  Command("ReflectionSetMode");
  Click(5, 0.5);
  EXPECT_TRUE(offeredKinds.size() == 1 && !doc.IsModified());
  chosenKind = 3;
  Click(5, 0.5);
  EXPECT_EQ(doc.m_Line.GetAt(run[0]).GetReflectionKind(), 3);
  EXPECT_EQ(doc.m_Line.GetAt(run[1]).GetReflectionKind(), 0);
  EXPECT_EQ(doc.m_Inf.m_dReflectivity[3], 0.55);  // edited values go back to the project

  Command("ReflectionRunMode");  // reflection run: the first line's kind is offered
  Click(0.5, 0.5);
  chosenKind = 7;
  ui.Answer(brel::MsgAnswer::Yes);  // the run it took is asked first
  Click(19, 0.5);
  EXPECT_EQ(offeredKinds.back(), 3);
  for (int line : run) EXPECT_EQ(doc.m_Line.GetAt(line).GetReflectionKind(), 7);
  EXPECT_EQ(view.m_nEditMode, EditMode{330});

  Command("TransmissionSetMode");
  transmissivity = 0.25;
  Click(15, 0.5);
  EXPECT_EQ(doc.m_Line.GetAt(run[1]).GetTransmissivity(), 0.25);
  Command("TransmissionRunMode");
  Click(19, 0.5);
  transmissivity = 0.75;
  ui.Answer(brel::MsgAnswer::Yes);
  Click(1, 0.5);
  EXPECT_EQ(offeredTransmissivity.back(), 0.25);
  for (int line : run) EXPECT_EQ(doc.m_Line.GetAt(line).GetTransmissivity(), 0.75);
  EXPECT_EQ(doc.m_Line.GetAt(plain).GetTransmissivity(), 0.0);
  EXPECT_EQ(view.m_nEditMode, EditMode{340});
}

// A quay of four lines (0,0)..(40,0) whose second point (10, 0) also ends a
// jetty line: a run from the first line to the last stops at that junction,
// takes the first line only, and says where it stopped and how much it took:
// the ground-height and release runs in a notice, the reflection and
// transmission runs in the question before they set anything. With the jetty
// gone the run reaches the last line; a free end stops it too.
TEST_F(AttributeStepsTest, ARunThatStopsShortSaysWhere) {
  const std::string stopped = "連続線分は測点 (X=10.000, Y=0.000) で線が枝分かれしているため、そこで止まりました。"
                              "指定した終点の線までは届かず、選んだのは";
  const std::string notice = stopped + " 1 本です。\n\n残りの線は、その測点から続けて指定してください。";
  const auto question = [&](const char* value) {
    return stopped +
           "測点 (X=0.000, Y=0.000) から測点 (X=10.000, Y=0.000) までの 1 本（長さ 10.0 m）です。"
           "残りの線は、その測点から続けて指定してください。\n\n選んだ 1 本の線に" +
           value + "を設定しますか？";
  };
  const std::string wholeQuay = "連続線分として、測点 (X=0.000, Y=0.000) から測点 (X=40.000, Y=0.000) までの 4 本"
                                "（長さ 40.0 m）を選びました。\n\n選んだ 4 本の線に反射率を設定しますか？";
  struct Case {
    const char* what;
    const char* command;
    bool jetty;
    double lastX;  // where the last line is clicked
    int taken;
    std::string message;
    brel::MsgButtons buttons;
  };
  const Case cases[] = {
      {"reflection run at a junction", "ReflectionRunMode", true, 39, 1, question("反射率"), brel::MsgButtons::YesNo},
      {"transmission run at a junction", "TransmissionRunMode", true, 39, 1, question("透過率"),
       brel::MsgButtons::YesNo},
      {"ground-height run at a junction", "TerrainRunValidityMode", true, 39, 1, notice, brel::MsgButtons::Ok},
      {"no junction", "ReflectionRunMode", false, 39, 4, wholeQuay, brel::MsgButtons::YesNo},
      {"no junction, no word from a ground-height run", "TerrainRunValidityMode", false, 39, 4, "",
       brel::MsgButtons::Ok},
      {"the run's own last line", "TerrainRunValidityMode", true, 5, 1, "", brel::MsgButtons::Ok},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    doc.m_Sokuten.RemoveAll();
    doc.m_Line.RemoveAll();
    std::vector<int> quay = Chain({{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}}, kTerrainLine);
    if (c.jetty) AddLine(1, AddPoint(10, 30), kTerrainLine);
    doc.RebuildPointLinks(0);
    chosenKind = 4;
    transmissivity = 0.5;
    ground = [](CGroundHeightDlg& dlg) { dlg.m_nChoice = kBoundaryInvalid; };
    if (c.buttons == brel::MsgButtons::YesNo) ui.Answer(brel::MsgAnswer::Yes);
    const std::size_t shown = ui.messages().size();
    Command(c.command);
    Click(0.5, 0.5);
    Click(c.lastX, 0.5);
    int taken = 0;
    for (int line : quay) {
      const CLineZokusei l = doc.m_Line.GetAt(line);
      taken += l.GetReflectionKind() == 4 || l.GetTransmissivity() == 0.5 || l.GetBoundaryMode() == kBoundaryInvalid;
    }
    EXPECT_EQ(taken, c.taken);
    ExpectMessageOrNone(MessagesSince(ui, shown), c.message, "連続線分", c.buttons);
  }
}

// A closed land outline of ten terrain lines round (0,0)-(40,0)-(40,20)-(0,20),
// line k from point k to point k+1: from line 6 ((30,20)-(20,20)) to line 0
// ((0,0)-(10,0)) the way by (20,20) takes 5 lines, the way by (30,20) 7. The run
// takes the shorter way whichever end of line 6 is clicked, unless a junction
// lies on it: a terrain line that branches at a point of it, that ends on a point
// of it without sharing the survey point, or that crosses one of its lines. With
// a junction on both ways it stops on the way away from the clicked end, as a
// run does. It asks before it sets anything; No changes nothing.
TEST_F(AttributeStepsTest, AClosedOutlineIsRunTheShorterWayThatCrossesNoJunction) {
  const std::vector<int> shortWay = {6, 7, 8, 9, 0}, longWay = {6, 5, 4, 3, 2, 1, 0};
  const std::string shortQuestion =
      "連続線分として、測点 (X=30.000, Y=20.000) から測点 (X=10.000, Y=0.000) までの 5 本（長さ 60.0 m）を選びました。"
      "つながった線が輪になっているので、短いほうを回りました（反対回りは 7 本）。"
      "\n\n選んだ 5 本の線に反射率を設定しますか？";
  const std::string bothBlocked =
      "連続線分は測点 (X=30.000, Y=0.000) で線が枝分かれしているため、そこで止まりました。"
      "指定した終点の線までは届かず、選んだのは測点 (X=20.000, Y=20.000) から測点 (X=30.000, Y=0.000) までの 4 本"
      "（長さ 50.0 m）です。反対回りは 2 本たどった測点 (X=10.000, Y=20.000) で線が枝分かれしているため、"
      "そちらも届きません。残りの線は、その測点から続けて指定してください。"
      "\n\n選んだ 4 本の線に反射率を設定しますか？";
  const std::string crossedBoth =
      "連続線分は測点 (X=20.000, Y=0.000) の先の線に別の地形線が (X=15.000, Y=0.000) で交わっているため、"
      "そこで止まりました。指定した終点の線までは届かず、選んだのは測点 (X=20.000, Y=20.000) から"
      "測点 (X=20.000, Y=0.000) までの 5 本（長さ 60.0 m）です。反対回りは 1 本たどった測点 (X=20.000, Y=20.000) "
      "の先の線に別の地形線が (X=15.000, Y=20.000) で交わっているため、そちらも届きません。"
      "残りの線は、その測点から続けて指定してください。"
      "\n\n選んだ 5 本の線に反射率を設定しますか？";
  struct Case {
    const char* what;
    double clickX;  // on line 6, near (20,20) or (30,20)
    std::function<void()> junctions;
    std::vector<int> taken;  // ring lines given the kind, in any order
    std::string question;    // empty: only what it took is checked
    brel::MsgAnswer answer = brel::MsgAnswer::Yes;
  };
  const Case cases[] = {
      {"clicked near (20,20): the way away from it is the long one", 21, {}, shortWay, shortQuestion},
      {"clicked near (30,20)", 29, {}, shortWay, ""},
      {"declined", 21, {}, {}, shortQuestion, brel::MsgAnswer::No},
      {"a terrain line branches at (10,20)", 21, [this] { AddLine(8, AddPoint(10, 40), kTerrainLine); }, longWay, ""},
      {"a terrain line ends at (10,20) on a point of its own", 21,
       [this] { AddLine(AddPoint(10, 20), AddPoint(10, 40), kTerrainLine); }, longWay, ""},
      {"a terrain line crosses (20,20)-(10,20)", 29,
       [this] { AddLine(AddPoint(15, 15), AddPoint(15, 25), kTerrainLine); }, longWay, ""},
      {"a plain line crossing is no junction", 21, [this] { AddLine(AddPoint(15, 15), AddPoint(15, 25)); }, shortWay,
       ""},
      {"junctions both ways: stopped away from the clicked end", 21,
       [this] {
         AddLine(8, AddPoint(10, 40), kTerrainLine);
         AddLine(3, AddPoint(30, -20), kTerrainLine);
       },
       {6, 5, 4, 3}, bothBlocked},
      {"crossings both ways", 21,
       [this] {
         AddLine(AddPoint(15, 15), AddPoint(15, 25), kTerrainLine);
         AddLine(AddPoint(15, -5), AddPoint(15, 5), kTerrainLine);
       },
       {6, 5, 4, 3, 2}, crossedBoth},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<int> ring = FreshRing(kTerrainLine);
    if (c.junctions) c.junctions();
    doc.SetModifiedFlag(false);
    chosenKind = 4;
    ui.Answer(c.answer);
    const std::size_t shown = ui.messages().size(), dialogs = offeredKinds.size();
    Command("ReflectionRunMode");
    Click(c.clickX, 19.5);
    Click(5, 0.5);
    std::vector<int> taken;
    for (std::size_t k = 0; k < ring.size(); ++k)
      if (doc.m_Line.GetAt(ring[k]).GetReflectionKind() == 4) taken.push_back(static_cast<int>(k));
    std::vector<int> expected = c.taken;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(taken, expected);
    EXPECT_EQ(doc.IsModified(), !expected.empty());
    EXPECT_EQ(offeredKinds.size() - dialogs, c.answer == brel::MsgAnswer::Yes ? 1u : 0u);
    EXPECT_EQ(view.m_nEditMode, EditMode{330});
    EXPECT_EQ(Selected(), 0);
    const std::vector<brel::ScriptedUi::Message> messages = MessagesSince(ui, shown);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].buttons, brel::MsgButtons::YesNo);
    if (!c.question.empty()) {
      EXPECT_EQ(messages[0].text, c.question);
    }
  }
}

// The guide's breakwater crown, a ring of four terrain lines (bottom, right,
// top, left from (0,0)): the bottom clicked by the corner it shares with the
// left side, then the left side, takes the whole ring (the way away from that
// corner); clicked by its other end, the two lines. With the top as the last line
// both ways take three, and the run goes away from the clicked end.
TEST_F(AttributeStepsTest, ASquareRingIsTakenWholeFromTheCornerTheLastLineMeets) {
  const auto asked = [](int count, const char* way, int other) {
    return brel::Format("つながった線が輪になっているので、%s（反対回りは %d 本）。\n\n選んだ %d 本の線に"
                        "反射率を設定しますか？",
                        way, other, count);
  };
  struct Case {
    const char* what;
    CPointD first, last;  // clicks
    std::vector<int> taken;
    std::string tail;  // the question's end
  };
  const Case cases[] = {
      {"bottom by (0,0), left", {1, 0.5}, {0.5, 5}, {0, 1, 2, 3},
       asked(4, "始点の線を終点の線とつながる端の近くで指定したので、輪をひと回りしました", 2)},
      {"bottom by (10,0), left", {9, 0.5}, {0.5, 5}, {0, 3}, asked(2, "短いほうを回りました", 4)},
      {"bottom by (0,0), top", {1, 0.5}, {5, 9.5}, {0, 1, 2},
       asked(3, "始点の線の、指定した位置から遠い端の側へ回りました", 3)},
      {"bottom by (10,0), top", {9, 0.5}, {5, 9.5}, {0, 2, 3},
       asked(3, "始点の線の、指定した位置から遠い端の側へ回りました", 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    doc.m_Sokuten.RemoveAll();
    doc.m_Line.RemoveAll();
    const std::vector<int> ring = Chain({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, kTerrainLine, true);
    chosenKind = 6;
    ui.Answer(brel::MsgAnswer::Yes);
    const std::size_t shown = ui.messages().size();
    Command("ReflectionRunMode");
    Click(c.first.x, c.first.y);
    Click(c.last.x, c.last.y);
    std::vector<int> taken;
    for (std::size_t k = 0; k < ring.size(); ++k)
      if (doc.m_Line.GetAt(ring[k]).GetReflectionKind() == 6) taken.push_back(static_cast<int>(k));
    EXPECT_EQ(taken, c.taken);
    const std::vector<brel::ScriptedUi::Message> messages = MessagesSince(ui, shown);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.ends_with(c.tail)) << messages[0].text;
  }
}

// A height run round the outline (line 6 clicked by (20,20), line 0 the last)
// takes the shorter way too, from the far end (30,20) of line 6, and asks,
// naming both ways' counts, whether to start at the clicked point and go the
// other way round. いいえ (the default) keeps the shorter way, START at
// (30,20) and END at (10,0); はい takes the seven lines from (20,20) to (0,0),
// heights by the path length along 80 m. A validity run, which gives no
// heights, asks nothing.
TEST_F(AttributeStepsTest, AHeightRunRoundARingMayStartAtTheClickedPoint) {
  const std::string question =
      "つながった線が輪になっているので、短いほうの 5 本を選びました。START は始点の線のクリックした端ではなく、"
      "反対の端の測点 (X=30.000, Y=20.000)です。\n\nクリックした端の測点 (X=20.000, Y=20.000)を START にして、"
      "反対回りの 7 本を選びますか？\n（いいえ：短いほうの 5 本のまま）";
  struct Case {
    const char* what;
    const char* command;
    std::optional<brel::MsgAnswer> answer;  // none: no question
    std::vector<int> taken;
    int start, end;                              // points
    std::vector<std::pair<int, double>> heights;  // points between
    std::string note;
  } cases[] = {
      {"ground height, いいえ", "TerrainRunHeightMode", brel::MsgAnswer::No, {0, 6, 7, 8, 9}, 6, 1, {{9, 3.0}},
       "START は始点の線のクリックした端ではなく、反対の端の測点 (X=30.000, Y=20.000)（線を短いほうへたどったため）、"
       "END は測点 (X=10.000, Y=0.000)です。"},
      {"ground height, はい", "TerrainRunHeightMode", brel::MsgAnswer::Yes, {0, 1, 2, 3, 4, 5, 6}, 7, 0,
       {{6, 0.75}, {5, 1.5}, {4, 3.0}, {1, 5.25}},
       "START は始点の線のクリックした端の測点 (X=20.000, Y=20.000)、END は測点 (X=0.000, Y=0.000)です。"},
      {"auxiliary, はい", "AuxRunSetMode", brel::MsgAnswer::Yes, {0, 1, 2, 3, 4, 5, 6}, 7, 0, {{4, 3.0}},
       "START は始点の線のクリックした端の測点 (X=20.000, Y=20.000)、END は測点 (X=0.000, Y=0.000)です。"},
      {"validity", "TerrainRunValidityMode", std::nullopt, {0, 6, 7, 8, 9}, -1, -1, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<int> ring = FreshRing(kPlainLine);
    ground = [validity = c.start < 0](CGroundHeightDlg& dlg) {
      dlg.m_nChoice = validity ? kBoundaryValid : kGroundHeightLine;
      dlg.m_dStartHeight = 0.0;
      dlg.m_dEndHeight = 6.0;
    };
    if (c.answer) ui.Answer(*c.answer);
    const std::size_t shown = ui.messages().size(), dialogs = shownGround.size();
    Command(c.command);
    Click(21, 19.5);  // line 6 near (20,20)
    Click(5, 0.5);
    const std::vector<brel::ScriptedUi::Message> messages = MessagesSince(ui, shown);
    ASSERT_EQ(messages.size(), c.answer ? 1u : 0u);
    if (c.answer) {
      EXPECT_EQ(messages[0].text, question);
      EXPECT_EQ(messages[0].buttons, brel::MsgButtons::NoYes);
    }
    std::vector<int> taken;
    for (std::size_t k = 0; k < ring.size(); ++k)
      if (Class(ring[k]) != kPlainLine) taken.push_back(static_cast<int>(k));
    EXPECT_EQ(taken, c.taken);
    ASSERT_EQ(shownGround.size(), dialogs + 1);
    EXPECT_EQ(shownGround.back().m_strRunNote, c.note);
    if (c.start < 0) continue;
    EXPECT_EQ(Height(c.start), 0.0);
    EXPECT_EQ(Height(c.end), 6.0);
    for (const auto& [point, height] : c.heights) EXPECT_DOUBLE_EQ(Height(point), height) << point;
  }
  EXPECT_TRUE(ui.Problems().empty());
}

}  // namespace

namespace {

// The land outline of the ring test above (ten terrain lines, line k from point
// k to k+1 round (0,0)-(40,0)-(40,20)-(0,20)), run from line 6 clicked near
// (20,20) to line 0, with breakwater crowns drawn as the guide draws them: a
// closed "boundary invalid" outline across a line of the shore. A crossing on
// the start or the end line never stops the run, and of the ways that reach the
// end line the one with fewer lines wins; where the shorter way is crossed
// between them, the longer one is taken and the question says how far the
// other went and why it stops. A ground-height run, which no crossing stops,
// offers the other way from the clicked point and, kept on the shorter one,
// says which points START and END are before the heights are typed.
TEST_F(AttributeStepsTest, ARingIsRunToALineThatAnOutlineCrosses) {
  const std::vector<int> shortWay = {0, 6, 7, 8, 9}, longWay = {0, 1, 2, 3, 4, 5, 6};
  const auto crown = [this](std::initializer_list<CPointD> corners) {
    const std::vector<int> outline = Chain(corners, kTerrainLine, true);
    for (int line : outline) SetBoundaryModes({line}, kBoundaryInvalid);
  };
  const auto acrossEnd = [&] { crown({{3, -5}, {7, -5}, {7, 5}, {3, 5}}); };
  const auto acrossStart = [&] { crown({{23, 15}, {27, 15}, {27, 25}, {23, 25}}); };
  const auto acrossTheCorner = [&] { crown({{-5, -5}, {3, -5}, {3, 3}, {-5, 3}}); };
  const std::string shorter = "つながった線が輪になっているので、短いほうを回りました（反対回りは 7 本）。";
  const std::string otherBlocked =
      "反対回りは 3 本たどった測点 (X=0.000, Y=20.000) の先の線に別の地形線が (X=0.000, Y=3.000) で交わっているため、"
      "終点の線に届きません。";
  const std::string heightNote =
      "START は始点の線のクリックした端ではなく、反対の端の測点 (X=30.000, Y=20.000)（線を短いほうへたどったため）、"
      "END は測点 (X=10.000, Y=0.000)です。";
  struct Case {
    const char* what;
    const char* command;
    std::function<void()> crowns;
    std::vector<int> taken;
    std::string said;  // in the question (reflection, transmission) or the height dialog's note
  };
  const Case cases[] = {
      {"reflection, end line crossed", "ReflectionRunMode", acrossEnd, shortWay, shorter},
      {"reflection, start line crossed", "ReflectionRunMode", acrossStart, shortWay, shorter},
      {"reflection, both crossed", "ReflectionRunMode", [&] { acrossEnd(), acrossStart(); }, shortWay, shorter},
      {"reflection, crossed by the corner", "ReflectionRunMode", acrossTheCorner, longWay, otherBlocked},
      {"transmission, end line crossed", "TransmissionRunMode", acrossEnd, shortWay, shorter},
      {"transmission, start line crossed", "TransmissionRunMode", acrossStart, shortWay, shorter},
      {"transmission, crossed by the corner", "TransmissionRunMode", acrossTheCorner, longWay, otherBlocked},
      {"ground height, end line crossed", "TerrainRunHeightMode", acrossEnd, shortWay, heightNote},
      {"ground height, both crossed", "TerrainRunHeightMode", [&] { acrossEnd(), acrossStart(); }, shortWay,
       heightNote},
      {"ground height, crossed by the corner", "TerrainRunHeightMode", acrossTheCorner, shortWay, heightNote},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<int> ring = FreshRing(kTerrainLine);
    c.crowns();
    chosenKind = 4;
    transmissivity = 0.5;
    ground = [](CGroundHeightDlg& dlg) {
      dlg.m_nChoice = kGroundHeightLine;
      dlg.m_dStartHeight = 1.0;
      dlg.m_dEndHeight = 3.0;
    };
    const bool heights = std::string(c.command) == "TerrainRunHeightMode";
    ui.Answer(heights ? brel::MsgAnswer::No : brel::MsgAnswer::Yes);  // heights: the shorter way
    const std::size_t shown = ui.messages().size(), dialogs = shownGround.size();
    Command(c.command);
    Click(21, 19.5);
    Click(5, 0.5);
    std::vector<int> taken;
    for (std::size_t k = 0; k < ring.size(); ++k) {
      const CLineZokusei l = doc.m_Line.GetAt(ring[k]);
      if (l.GetReflectionKind() == 4 || l.GetTransmissivity() == 0.5 ||
          (Height(l.GetStartIndex()) != 0.0 && Height(l.GetEndIndex()) != 0.0))
        taken.push_back(static_cast<int>(k));
    }
    EXPECT_EQ(taken, c.taken);
    const std::vector<brel::ScriptedUi::Message> messages = MessagesSince(ui, shown);
    if (heights) {
      const auto runQuestion = std::ranges::find(messages, "連続線分", &brel::ScriptedUi::Message::caption);
      ASSERT_NE(runQuestion, messages.end());  // which way round, and no stop
      EXPECT_TRUE(runQuestion->text.ends_with("反対回りの 7 本を選びますか？\n（いいえ：短いほうの 5 本のまま）"))
          << runQuestion->text;
      EXPECT_EQ(std::ranges::count(messages, "連続線分", &brel::ScriptedUi::Message::caption), 1);
      ASSERT_EQ(shownGround.size(), dialogs + 1);
      EXPECT_EQ(shownGround.back().m_strRunNote, c.said);
      EXPECT_EQ(Height(6), 1.0);  // START, where the note said
    } else {
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_NE(messages[0].text.find(c.said), std::string::npos) << messages[0].text;
    }
  }
}

// A run whose last line meets its first at the clicked end takes the whole ring
// only when the way round reaches the last line; crossed on that way, it takes
// the two lines, the way that reaches, and says how far the other went.
TEST_F(AttributeStepsTest, TheWayRoundARingIsTakenOnlyWhereItReaches) {
  const std::vector<int> ring = Chain(
      {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}, {40, 20}, {30, 20}, {20, 20}, {10, 20}, {0, 20}}, kTerrainLine,
      true);
  AddLine(AddPoint(25, -5), AddPoint(25, 5), kTerrainLine);  // across line 2
  chosenKind = 4;
  ui.Answer(brel::MsgAnswer::Yes);
  const std::size_t shown = ui.messages().size();
  Command("ReflectionRunMode");
  Click(21, 19.5);  // line 6 by (20,20), which line 7 meets
  Click(15, 19.5);  // line 7
  std::vector<int> taken;
  for (std::size_t k = 0; k < ring.size(); ++k)
    if (doc.m_Line.GetAt(ring[k]).GetReflectionKind() == 4) taken.push_back(static_cast<int>(k));
  EXPECT_EQ(taken, (std::vector<int>{6, 7}));
  const std::vector<brel::ScriptedUi::Message> messages = MessagesSince(ui, shown);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].text.find("反対回りは 4 本たどった測点 (X=30.000, Y=0.000) の先の線に別の地形線が "
                                  "(X=25.000, Y=0.000) で交わっているため、終点の線に届きません。"),
            std::string::npos)
      << messages[0].text;
}

// The guide's recipe for a breakwater attached to the shore: its crown's outline
// closed, 15 m wide, with its landward side inland, so that both long sides
// cross the shore line (boundary valid, land below y = 0). Set "boundary
// invalid" by one run from the side by the head to the head, the same two clicks
// take the whole ring for the reflectivity: the shore crossing the outline is
// where it is attached, no junction on it. A run along the shore still stops at
// the breakwater's root.
TEST_F(AttributeStepsTest, TheRingOfAnAttachedBreakwaterIsTakenWhole) {
  const std::vector<int> shore = Chain({{-50, 0}, {20, 0}, {80, 0}, {150, 0}}, kTerrainLine);
  SetBoundaryModes({shore[0], shore[1], shore[2]}, kBoundaryValid);
  const std::vector<int> crown = Chain({{40, -10}, {55, -10}, {55, 100}, {40, 100}}, kPlainLine, true);
  const auto pickTheRing = [this] {
    Click(55.5, 95);   // the side (55,-10)-(55,100), by the head
    Click(47, 99.5);   // the head
  };
  ground = [](CGroundHeightDlg& dlg) { dlg.m_nChoice = kBoundaryInvalid; };
  Command("TerrainRunValidityMode");
  pickTheRing();
  for (int line : crown) {
    EXPECT_EQ(Class(line), kTerrainLine);
    EXPECT_EQ(Boundary(line), kBoundaryInvalid);
  }

  chosenKind = 6;
  ui.Answer(brel::MsgAnswer::Yes);
  std::size_t shown = ui.messages().size();
  Command("ReflectionRunMode");
  pickTheRing();
  for (int line : crown) EXPECT_EQ(doc.m_Line.GetAt(line).GetReflectionKind(), 6) << line;
  std::vector<brel::ScriptedUi::Message> messages = MessagesSince(ui, shown);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].text.ends_with("選んだ 4 本の線に反射率を設定しますか？")) << messages[0].text;

  chosenKind = 2;
  ui.Answer(brel::MsgAnswer::Yes);
  shown = ui.messages().size();
  Command("ReflectionRunMode");
  Click(-40, 0.5);
  Click(140, 0.5);
  EXPECT_EQ(doc.m_Line.GetAt(shore[0]).GetReflectionKind(), 2);
  EXPECT_NE(doc.m_Line.GetAt(shore[1]).GetReflectionKind(), 2);
  messages = MessagesSince(ui, shown);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].text.find("測点 (X=20.000, Y=0.000) の先の線に別の地形線が"), std::string::npos)
      << messages[0].text;
}

// A port under a headland, drawn as the guide draws it: the land's outline a
// closed ring of fourteen terrain lines (boundary valid) from the straight quay
// (0,420)-(140,420), a quay at another angle to (190,455), the headland's
// south face to (300,480), round the headland, the north coast and the beach
// back to (0,420); a dog-leg breakwater attached to the south face by its
// crown's outline, six lines set "boundary invalid" by one run (its long side
// clicked by the head, then the head), whose two long sides cross the face.
// The reflectivity from the quay to the south face takes the three lines the
// short way, whichever end of the quay is clicked, and wherever the face is
// clicked: far from the breakwater, or by its root, where the crown's side
// lies nearer the click than the face (a crown the run cannot reach is not
// taken for the face).
TEST_F(AttributeStepsTest, AQuayRunEndsOnTheHeadlandFaceABreakwaterCrosses) {
  const std::vector<int> land = Chain({{0, 420}, {140, 420}, {190, 455}, {300, 480}, {340, 560}, {330, 700},
                                       {200, 760}, {50, 780}, {-100, 760}, {-200, 700}, {-220, 600}, {-180, 500},
                                       {-120, 440}, {-60, 420}},
                                      kTerrainLine, true);
  ASSERT_EQ(land.size(), 14u);
  for (int line : land) SetBoundaryModes({line}, kBoundaryValid);
  const std::vector<int> crown =
      Chain({{225, 490}, {240, 490}, {240, 372}, {135, 322}, {128, 336}, {225, 384}}, kPlainLine, true);
  ground = [](CGroundHeightDlg& dlg) { dlg.m_nChoice = kBoundaryInvalid; };
  Command("TerrainRunValidityMode");
  Click(145.5, 327.3);  // the long side (240,372)-(135,322), by the head
  Click(131.6, 329.2);  // the head
  for (int line : crown) ASSERT_EQ(Boundary(line), kBoundaryInvalid) << line;

  struct Case {
    const char* what;
    CPointD onQuay, onFace;
  } cases[] = {
      {"quay by (0,420), face far from the breakwater", {20, 420.5}, {270, 473.4}},
      {"quay by (140,420), face far from the breakwater", {120, 420.5}, {270, 473.4}},
      {"quay by (0,420), face by the breakwater's root", {20, 420.5}, {225.6, 465.0}},
      {"quay by (140,420), face by the breakwater's root", {120, 420.5}, {225.6, 465.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int line : land) {
      CLineZokusei l = doc.m_Line.GetAt(line);
      l.SetReflectionKind(0);
      doc.m_Line.SetAt(line, l);
    }
    chosenKind = 2;
    ui.Answer(brel::MsgAnswer::Yes);
    const std::size_t shown = ui.messages().size();
    Command("ReflectionRunMode");
    Click(c.onQuay.x, c.onQuay.y);
    Click(c.onFace.x, c.onFace.y);
    std::vector<int> taken;
    for (std::size_t k = 0; k < land.size(); ++k)
      if (doc.m_Line.GetAt(land[k]).GetReflectionKind() == 2) taken.push_back(static_cast<int>(k));
    EXPECT_EQ(taken, (std::vector<int>{0, 1, 2}));
    for (int line : crown) EXPECT_NE(doc.m_Line.GetAt(line).GetReflectionKind(), 2);
    const std::vector<brel::ScriptedUi::Message> messages = MessagesSince(ui, shown);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text,
              "連続線分として、測点 (X=0.000, Y=420.000) から測点 (X=300.000, Y=480.000) までの 3 本（長さ 313.8 m）"
              "を選びました。つながった線が輪になっているので、短いほうを回りました（反対回りは 13 本）。\n\n"
              "選んだ 3 本の線に反射率を設定しますか？");
  }
}

}  // namespace
