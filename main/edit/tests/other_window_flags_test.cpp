// Two windows on one project: what one window flagged and another deleted, or
// whose slot a new element took, is no longer flagged in the first.

#include <algorithm>

#include "main/edit/edit_controller.h"
#include "main/edit/tests/edit_test_support.h"

namespace {

// The fixture's controller is window A; B is a second window on the same document.
class OtherWindowTest : public EditFixture {
 protected:
  OtherWindowTest() { ShowWorldOrigin(viewB); }

  void ClickB(double wx, double wy) {
    viewB.frame.WorldToLogical(wx, wy);
    const int cx = brel::TruncateToInt(std::floor(wx + 0.5)) - viewB.scrollX;
    const int cy = brel::TruncateToInt(std::floor(wy + 0.5)) - viewB.scrollY;
    windowB.OnLButtonDown(kKeyLButton, cx, cy);
    windowB.OnLButtonUp(0, cx, cy);
  }
  // B flags the element at (wx, wy) in its delete mode, deletes it with はい,
  // and leaves the mode.
  void DeleteInB(const char* mode, double wx, double wy) {
    ASSERT_TRUE(windowB.OnCommand(mode));
    ClickB(wx, wy);
    ui.Answer(brel::MsgAnswer::Yes);
    windowB.OnRButtonDown(kKeyRButton, 0, 0);
    windowB.LeaveMode();
  }

  ViewState viewB;
  RecordingPort portB;
  EditController windowB{doc, viewB, portB};
};

TEST_F(OtherWindowTest, AFlaggedPointDeletedElsewhereIsNotDeletedWithTheSlotsNewPoint) {
  const int kept = AddPoint(50, 0);
  const int flagged = AddPoint(0, 0);
  Command("DeletePointsMode");
  Click(0, 0);
  ASSERT_EQ(view.m_pPointSel.at(flagged), 1);
  const int feedbackBefore = port.feedback;

  DeleteInB("DeletePointsMode", 0, 0);
  EXPECT_EQ(view.m_pPointSel.at(flagged), 0);
  EXPECT_GT(port.feedback, feedbackBefore);  // A's marks go at once
  // B's new point takes the freed slot.
  ASSERT_EQ(AddPoint(20, 20), flagged);

  // Nothing is selected in A any more: the right click asks nothing, deletes nothing.
  RightClick();
  EXPECT_EQ(Points(), (std::vector<std::string>{"50.000,0.000", "20.000,20.000"}));
  EXPECT_EQ(doc.m_Sokuten.GetAt(kept).GetState(), 0);
}

TEST_F(OtherWindowTest, AFlaggedLineDeletedElsewhereIsNotDeletedWithTheSlotsNewLine) {
  const int a = AddPoint(0, 0), b = AddPoint(10, 0), c = AddPoint(0, 30), d = AddPoint(10, 30);
  const int flagged = AddLine(a, b);
  const int other = AddLine(c, d);
  doc.RebuildPointLinks(0);
  Command("DeleteLinesMode");
  Click(5, 0);
  Click(5, 30);
  ASSERT_EQ(view.m_pLineSel.at(flagged), 1);
  ASSERT_EQ(view.m_pLineSel.at(other), 1);

  DeleteInB("DeleteLinesMode", 5, 0);
  ASSERT_EQ(AddLine(a, d), flagged);  // B's new line, in the freed slot

  // Only the line A flagged and that still exists goes.
  ui.Answer(brel::MsgAnswer::Yes);
  RightClick();
  EXPECT_EQ(Lines(), (std::vector<std::string>{"0.000,0.000-10.000,30.000"}));
}

// Every mode that keeps flags: a flag whose element is deleted, or whose slot a
// new element takes, goes; the other flags stay; a replaced table drops them all
// while the mode keeps its flags.
TEST_F(OtherWindowTest, EveryFlagKeepingModeDropsTheFlagsOfGoneElements) {
  int modes = 0;
  for (const EditCommand& command : EditModeCommands()) {
    const bool lines = (command.effects & kCmdLineFlags) != 0;
    if (!lines && (command.effects & kCmdPointFlags) == 0) continue;
    SCOPED_TRACE(command.name);
    ++modes;
    doc.m_Sokuten.RemoveAll();
    doc.m_Line.RemoveAll();
    const int p0 = AddPoint(0, 0), p1 = AddPoint(10, 0), p2 = AddPoint(0, 10);
    const int l0 = AddLine(p0, p1), l1 = AddLine(p0, p2);
    Command(command.name);
    std::vector<int>& flags = lines ? view.m_pLineSel : view.m_pPointSel;
    const int gone = lines ? l0 : p1, stays = lines ? l1 : p2;
    flags.at(static_cast<std::size_t>(gone)) = 1;
    flags.at(static_cast<std::size_t>(stays)) = 1;

    if (lines) {
      doc.m_Line.DeleteLine(gone);
      EXPECT_EQ(flags.at(static_cast<std::size_t>(gone)), 0);
      flags.at(static_cast<std::size_t>(gone)) = 1;  // a flag left on the free slot
      EXPECT_EQ(AddLine(p1, p2), gone);
    } else {
      doc.m_Line.DeleteLine(l0);
      doc.m_Sokuten.DeletePoint(gone);
      EXPECT_EQ(flags.at(static_cast<std::size_t>(gone)), 0);
      flags.at(static_cast<std::size_t>(gone)) = 1;
      EXPECT_EQ(AddPoint(30, 30), gone);
    }
    EXPECT_EQ(flags.at(static_cast<std::size_t>(gone)), 0);
    EXPECT_EQ(flags.at(static_cast<std::size_t>(stays)), 1);

    const std::size_t size = flags.size();
    if (lines) doc.m_Line.RemoveAll();
    else doc.m_Sokuten.RemoveAll();
    EXPECT_EQ(std::count(flags.begin(), flags.end(), 1), 0);
    EXPECT_EQ(flags.size(), size);
    controller.Reset();
  }
  EXPECT_GE(modes, 15);
}

// A window that is gone hears nothing: closing one of two windows leaves the
// other's flags working.
TEST_F(OtherWindowTest, AClosedWindowNoLongerListens) {
  const int point = AddPoint(0, 0);
  {
    ViewState viewC;
    RecordingPort portC;
    EditController windowC{doc, viewC, portC};
  }
  Command("DeletePointsMode");
  Click(0, 0);
  doc.m_Sokuten.DeletePoint(point);
  EXPECT_EQ(view.m_pPointSel.at(point), 0);
}

}  // namespace
