#include "main/edit/view_editor.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "main/edit/tests/edit_test_support.h"

namespace {

// Two windows on one project: each its own view editor over the same document.
// The network is one chain: p0 (0,0) - p1 (10,0) - p2 (20,0) - p3 (30,0) -
// p4 (30,10), lines L0 to L3 in that order.
struct TwoWindows {
  TwoWindows() {
    for (ViewEditor* e : {&a, &b}) ShowWorldOrigin(e->state());
    doc.m_Inf.m_nMouseTolerance = 5;
    for (CPointD p : {CPointD(0, 0), CPointD(10, 0), CPointD(20, 0), CPointD(30, 0), CPointD(30, 10)})
      points.push_back(doc.m_Sokuten.AddPoint(p.x, p.y, 0, 0.0, brel::Cp932String::FromBytes("p")));
    for (int i = 0; i + 1 < static_cast<int>(points.size()); ++i) {
      CPointD s = doc.m_Sokuten.GetAt(points[i]).GetPoint(), e = doc.m_Sokuten.GetAt(points[i + 1]).GetPoint();
      lines.push_back(doc.m_Line.AddLine(s.x, s.y, e.x, e.y, 0, 0, 0, 0.0, 0.0, kPlainLine, points[i], points[i + 1]));
    }
    doc.RebuildPointLinks(0);
  }

  static EditDialogs OneOffset() {
    EditDialogs d;
    d.valueInput = [answered = false](CValueInputDlg& dlg) mutable {
      dlg.m_dValue = 2.0;
      return !std::exchange(answered, true);
    };
    return d;
  }

  void Click(double wx, double wy) { Click(a, wx, wy); }
  void Click(ViewEditor& window, double wx, double wy) {
    double x = wx, y = wy;
    window.state().frame.WorldToLogical(x, y);
    const int cx = brel::TruncateToInt(std::floor(x + 0.5)) - window.state().scrollX;
    const int cy = brel::TruncateToInt(std::floor(y + 0.5)) - window.state().scrollY;
    window.LeftDown(kKeyLButton, cx, cy);
    window.LeftUp(0, cx, cy);
  }
  void DeleteLine(int i) { doc.m_Line.DeleteLine(lines[static_cast<std::size_t>(i)]); }
  void DeletePoint(int i) {
    const int point = points[static_cast<std::size_t>(i)];
    std::vector<int> attached;
    doc.m_Line.ForEachInUse([&](int l, const CLineZokusei& line) {
      if (line.GetStartIndex() == point || line.GetEndIndex() == point) attached.push_back(l);
    });
    for (int l : attached) doc.m_Line.DeleteLine(l);
    doc.m_Sokuten.DeletePoint(point);
  }

  DocumentContext context;
  CBrel_WinDoc doc{context};
  RecordingPort portA, portB;
  ViewEditor a{doc, portA, OneOffset(), {}, {}};
  ViewEditor b{doc, portB, {}, {}, {}};
  std::vector<int> points, lines;
};

// A window whose pick another window deleted ends that mode at its next click
// instead of reaching into the freed slot; a run whose middle line went stops
// walking. Nothing fails, nothing is added.
TEST(ViewEditorTest, PicksOfElementsDeletedInAnotherWindowNeverReachAFreedSlot) {
  struct Case {
    const char* command;
    CPointD pick;  // clicked in window A
    int pickedMode;
    std::function<void(TwoWindows&)> remove;  // in window B
    CPointD next;  // clicked in window A
    int modeAfter;
  };
  const auto line = [](int i) { return [i](TwoWindows& w) { w.DeleteLine(i); }; };
  const Case cases[] = {
      {"SplitLineMode", {5, 0}, 301, line(0), {10, 0}, 0},
      {"MergeLineMode", {5, 0}, 311, line(0), {15, 0}, 0},
      {"IntersectionMode", {5, 0}, 315, line(0), {30, 5}, 0},
      {"EndPointChangeMode", {30, 10}, 321, [](TwoWindows& w) { w.DeletePoint(4); }, {20, 0}, 0},
      {"StretchMoveMode", {19, 0}, 351, line(1), {30, 0}, 0},
      {"OffsetRunMode", {1, 0}, 386, line(0), {25, 0}, 0},
      {"OffsetRunMode", {1, 0}, 386, line(1), {25, 0}, 386},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + std::to_string(c.modeAfter));
    brel::ScriptedUi ui;
    TwoWindows w;
    ASSERT_TRUE(w.a.Command(c.command));
    w.Click(c.pick.x, c.pick.y);
    ASSERT_EQ(w.a.state().m_nEditMode, EditMode{c.pickedMode});
    c.remove(w);
    const int pointsLeft = w.doc.m_Sokuten.GetCount(), linesLeft = w.doc.m_Line.GetCount();
    w.Click(c.next.x, c.next.y);
    const ViewState& s = w.a.state();
    EXPECT_EQ(s.m_nEditMode, EditMode{c.modeAfter});
    if (c.modeAfter == 0) {
      EXPECT_EQ(s.m_nPickLine + s.m_nFirstPoint + s.m_nSecondPoint + s.m_nPickPoint, -4);
    }
    EXPECT_EQ(w.doc.m_Sokuten.GetCount(), pointsLeft);
    EXPECT_EQ(w.doc.m_Line.GetCount(), linesLeft);
    EXPECT_TRUE(ui.messages().empty()) << ui.messages().front().text;
  }
}

// Every point and line with what a step may change of it, slot by slot.
std::vector<std::string> Contents(const CBrel_WinDoc& doc) {
  std::vector<std::string> out;
  doc.m_Sokuten.ForEachInUse([&](int slot, const CSokutenZokusei& p) {
    out.push_back(brel::Format("P%d %.3f,%.3f h%.3f s%d", slot, p.GetPoint().x, p.GetPoint().y, p.GetHeight(),
                               p.GetState()));
  });
  doc.m_Line.ForEachInUse([&](int slot, const CLineZokusei& l) {
    out.push_back(brel::Format("L%d %d-%d c%d b%d r%d t%.3f h%.3f s%d", slot, l.GetStartIndex(), l.GetEndIndex(),
                               l.GetLineClass(), l.GetBoundaryMode(), l.GetReflectionKind(), l.GetTransmissivity(),
                               l.GetLineHeight(), l.GetState()));
  });
  return out;
}

// Every mode whose first click picks a point or a line: window A makes that
// click, then another window deletes what A picked (a point with its lines),
// and, where new elements take the freed slots, adds them far away. A's mode
// ends at once, and its next click and right click make nothing. A pick whose
// slot a new element had taken used to pass for the element the user picked:
// the step ran on the new one (a line from a point the user never picked, a
// point moved or a line split elsewhere, the view turned about another point).
TEST(ViewEditorTest, NoHalfFinishedStepReachesAnElementAnotherWindowReplaced) {
  struct Start {
    std::string name;
    std::function<void(ViewEditor&)> start;
  };
  std::vector<Start> starts;
  for (const EditCommand& command : EditModeCommands())
    starts.push_back({command.name, [name = command.name](ViewEditor& e) { ASSERT_TRUE(e.Command(name)); }});
  starts.push_back({"RotateMode", [](ViewEditor& e) { e.state().SetEditMode(EditMode::kModeRotateCentre); }});

  std::set<std::string> twoClickModes;
  for (const Start& start : starts)
    for (const int lineClass : {kPlainLine, kTerrainLine, kAuxiliaryLine})
      for (const bool slotsTaken : {true, false}) {
      SCOPED_TRACE(start.name + " on lines of class " + std::to_string(lineClass) +
                   (slotsTaken ? ", slots taken by new elements" : ", slots left free"));
      brel::ScriptedUi ui;
      TwoWindows w;
      for (int l : w.lines) {
        CLineZokusei line = w.doc.m_Line.GetAt(l);
        line.SetLineClass(lineClass);
        w.doc.m_Line.SetAt(l, line);
      }
      start.start(w.a);
      w.Click(1, 0);  // p0, and L0 at its start
      const ViewState& s = w.a.state();
      std::set<int> points, lines;
      for (int p : {s.m_nFirstPoint, s.m_nSecondPoint, s.m_nPickPoint})
        if (p >= 0) points.insert(p);
      if (s.m_nPickLine >= 0) lines.insert(s.m_nPickLine);
      if (points.empty() && lines.empty()) continue;
      twoClickModes.insert(start.name);

      // The other window.
      w.doc.m_Line.ForEachInUse([&](int l, const CLineZokusei& line) {
        if (points.contains(line.GetStartIndex()) || points.contains(line.GetEndIndex())) lines.insert(l);
      });
      for (int l : lines) w.doc.m_Line.DeleteLine(l);
      for (int p : points) w.doc.m_Sokuten.DeletePoint(p);
      if (slotsTaken) {
        std::vector<int> added;
        for (std::size_t k = 0; k < std::max<std::size_t>(points.size(), lines.size() + 1); ++k)
          added.push_back(w.doc.m_Sokuten.AddPoint(100.0 + 10.0 * static_cast<double>(k), 100.0, 0, 0.0,
                                                   brel::Cp932String::FromBytes("n")));
        for (std::size_t k = 0; k < lines.size(); ++k) {
          CPointD a = w.doc.m_Sokuten.GetAt(added[k]).GetPoint(), b = w.doc.m_Sokuten.GetAt(added[k + 1]).GetPoint();
          w.doc.m_Line.AddLine(a.x, a.y, b.x, b.y, 0, 0, 0, 0.0, 0.0, kPlainLine, added[k], added[k + 1]);
        }
        w.doc.RebuildPointLinks(0);
        for (int p : points) ASSERT_GE(w.doc.m_Sokuten.GetAt(p).GetState(), 0);
        for (int l : lines) ASSERT_GE(w.doc.m_Line.GetAt(l).GetState(), 0);
      }
      w.doc.MarkChanged();
      w.doc.TellChanges();
      EXPECT_EQ(s.m_nFirstPoint, -1);
      EXPECT_EQ(s.m_nSecondPoint, -1);
      EXPECT_EQ(s.m_nPickPoint, -1);
      EXPECT_EQ(s.m_nPickLine, -1);

      const std::vector<std::string> before = Contents(w.doc);
      const double rotation = w.doc.m_Inf.m_dRotation;
      w.doc.SetModifiedFlag(false);
      w.Click(20, 0);
      w.a.RightDown(kKeyRButton, 0, 0);
      EXPECT_EQ(Contents(w.doc), before);
      EXPECT_EQ(w.doc.m_Inf.m_dRotation, rotation);
      EXPECT_FALSE(w.doc.IsModified());
    }
  // Line input, joins, splits, merges, intersections, end changes, the point
  // moves, the runs of every attribute, offsets, perpendiculars and rotation.
  EXPECT_GE(twoClickModes.size(), 18u) << ::testing::PrintToString(twoClickModes);
}

// A change of the document shows in every window of the project at once: each
// repaints, and a window whose pick is gone ends that mode before it is clicked
// again. The window whose step made the change keeps its picks as the step
// left them; the step sees to them.
TEST(ViewEditorTest, AChangeOfTheDocumentShowsInEveryWindowAtOnce) {
  brel::ScriptedUi ui;
  TwoWindows w;
  for (ViewEditor* window : {&w.b, &w.a}) {
    ASSERT_TRUE(window->Command("SplitLineMode"));
    w.Click(*window, 5, 0);
    ASSERT_EQ(window->state().m_nEditMode, EditMode::kModeSplitPoint);
    ASSERT_EQ(window->state().m_nPickLine, w.lines[0]);
  }
  w.a.controller().Modes().BindClick(EditMode::kModeSplitPoint, [&](EditContext& c, const EditClick&) {
    w.DeleteLine(0);
    c.MarkChanged();
  });
  // Heard after both windows heard the step's change.
  EditMode modeAfterTheChange{-1};
  const auto listening = w.doc.Changes().Listen([&](const DocumentChange& c) {
    if (!c.element && modeAfterTheChange == EditMode{-1}) modeAfterTheChange = w.a.state().m_nEditMode;
  });
  const int redrawsA = w.portA.redraws, redrawsB = w.portB.redraws;
  w.Click(w.a, 15, 0);
  EXPECT_EQ(modeAfterTheChange, EditMode::kModeSplitPoint);
  EXPECT_EQ(w.b.state().m_nEditMode, EditMode{0});
  EXPECT_EQ(w.b.state().m_nPickLine, -1);
  EXPECT_GT(w.portA.redraws, redrawsA);
  EXPECT_GT(w.portB.redraws, redrawsB);

  // A change the document tells by itself (an import, a reading, a computation).
  // The picked line's slot is told as it is vacated: the mode ends at once.
  ASSERT_TRUE(w.b.Command("SplitLineMode"));
  w.Click(w.b, 15, 0);
  ASSERT_EQ(w.b.state().m_nPickLine, w.lines[1]);
  w.DeleteLine(1);
  EXPECT_EQ(w.b.state().m_nEditMode, EditMode{0});
  EXPECT_EQ(w.b.state().m_nPickLine, -1);
  const int redrawsBefore = w.portB.redraws;
  w.doc.MarkChanged();
  w.doc.TellChanges();
  EXPECT_GT(w.portB.redraws, redrawsBefore);
  EXPECT_TRUE(ui.messages().empty()) << ui.messages().front().text;
}

// A step that changed the document repaints every window of it; a step that
// only moved this window's picks or marks repaints this window alone.
TEST(ViewEditorTest, OnlyAChangeOfTheDocumentRepaintsTheOtherWindows) {
  struct Case {
    const char* command;
    std::vector<CPointD> clicks;  // in window A
    bool changed;
  };
  const Case cases[] = {
      {"AddPointMode", {{50, 50}}, true},
      {"FramePlaceMode", {{40, 40}}, true},
      {"SplitLineMode", {{5, 0}, {20, 0}}, true},
      {"SplitLineMode", {{5, 0}}, false},
      {"MeasureMode", {{0, 0}, {10, 0}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + std::to_string(c.clicks.size()));
    brel::ScriptedUi ui;
    TwoWindows w;
    ASSERT_TRUE(w.a.Command(c.command));
    const int paintsA = w.portA.redraws + w.portA.feedback, redrawsB = w.portB.redraws;
    for (CPointD p : c.clicks) w.Click(p.x, p.y);
    EXPECT_GT(w.portA.redraws + w.portA.feedback, paintsA);
    EXPECT_EQ(w.portB.redraws > redrawsB, c.changed);
  }
}

// What escapes a step ends its mode with a message naming the operation; the
// window goes on taking clicks, and the document keeps what the step did before
// it failed and can be saved.
TEST(ViewEditorTest, AFailingStepEndsItsModeAndLeavesTheDocumentSavable) {
  brel::ScriptedUi ui;
  TwoWindows w;
  ASSERT_TRUE(w.a.Command("SplitLineMode"));
  w.a.controller().Modes().BindClick(EditMode::kModeSplitLine, [](EditContext& c, const EditClick& k) {
    c.doc.m_Sokuten.AddPoint(k.wx, k.wy + 50, 0, 0.0, brel::Cp932String::FromBytes("q"));
    c.Modified();
    c.doc.m_Line.GetAt(-1);
  });
  const int points = w.doc.m_Sokuten.GetCount();
  ui.Answer(brel::MsgAnswer::Ok);
  w.Click(5, 0);
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages()[0].caption, "エラー");
  EXPECT_EQ(ui.messages()[0].text.rfind("線分割の処理中にエラーが発生したため、操作を中止しました。", 0), 0u)
      << ui.messages()[0].text;
  EXPECT_EQ(w.a.state().m_nEditMode, EditMode{0});
  EXPECT_EQ(w.portA.prompt, kIdlePrompt);
  EXPECT_TRUE(w.doc.IsModified());
  EXPECT_EQ(w.doc.m_Sokuten.GetCount(), points + 1);

  ASSERT_TRUE(w.a.Command("AddPointMode"));
  w.Click(40, 40);
  EXPECT_EQ(w.doc.m_Sokuten.GetCount(), points + 2);
  const auto file =
      std::filesystem::temp_directory_path() / ("view_editor_failed_step_" + std::to_string(::getpid()) + ".zvk");
  EXPECT_TRUE(w.doc.OnSaveDocument(file));
  EXPECT_GT(std::filesystem::file_size(file), 0u);
  std::filesystem::remove(file);
  std::filesystem::remove(std::filesystem::path(file).replace_extension(".brl"));  // the companion beside it
}

// The other windows hear a step once, when it is done, however often it marked
// the document changed. A step that failed after changing the document is heard
// too, before its message: the document keeps what it did, so every window must
// show it.
TEST(ViewEditorTest, TheOtherWindowsHearAStepOnceWhenItIsDone) {
  for (const bool fails : {false, true}) {
    SCOPED_TRACE(fails ? "failing step" : "step");
    brel::ScriptedUi ui;
    TwoWindows w;
    int heard = 0, heardWhileStepping = -1;
    std::size_t messagesWhenHeard = 0;
    const auto listening = w.doc.Changes().Listen([&](const DocumentChange& c) {
      if (c.element) return;
      ++heard;
      messagesWhenHeard = ui.messages().size();
    });
    ASSERT_TRUE(w.a.Command("SplitLineMode"));
    w.a.controller().Modes().BindClick(EditMode::kModeSplitLine, [&](EditContext& c, const EditClick& k) {
      for (double dy : {50.0, 60.0, 70.0}) {
        c.doc.m_Sokuten.AddPoint(k.wx, k.wy + dy, 0, 0.0, brel::Cp932String::FromBytes("q"));
        c.MarkChanged();
      }
      heardWhileStepping = heard;
      if (fails) throw std::runtime_error("broken");
    });
    const int redrawsB = w.portB.redraws;
    w.Click(5, 0);
    EXPECT_EQ(heardWhileStepping, 0);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(messagesWhenHeard, 0u);
    EXPECT_EQ(w.portB.redraws - redrawsB, 1);
    EXPECT_EQ(ui.messages().size(), fails ? 1u : 0u);
  }
}

// A step that asks about a change it made has every window show the change
// before the question; a change it takes back after the answer is heard too.
TEST(ViewEditorTest, AQuestionAboutAChangeComesAfterEveryWindowShowsIt) {
  for (const brel::MsgAnswer answer : {brel::MsgAnswer::Ok, brel::MsgAnswer::Cancel}) {
    SCOPED_TRACE(brel::AnswerName(answer));
    brel::ScriptedUi ui;
    TwoWindows w;
    std::vector<std::size_t> questionsBeforeHearing;
    const auto listening = w.doc.Changes().Listen([&](const DocumentChange& c) {
      if (!c.element) questionsBeforeHearing.push_back(ui.messages().size());
    });
    ASSERT_TRUE(w.a.Command("SplitLineMode"));
    w.a.controller().Modes().BindClick(EditMode::kModeSplitLine, [](EditContext& c, const EditClick&) {
      OfferPoint(c, CPointD(50, 50), "測点を追加します。", "測点追加");
    });
    ui.Answer(answer);
    w.Click(5, 0);
    EXPECT_EQ(questionsBeforeHearing,
              (answer == brel::MsgAnswer::Ok ? std::vector<std::size_t>{0} : std::vector<std::size_t>{0, 1}));
    EXPECT_TRUE(ui.Problems().empty());
  }
}

}  // namespace
