// Line attributes set with the mouse on the real view, the element dialogs
// answered as a user answers them.
#include <gtest/gtest.h>

#include "main/app/tests/view_test_support.h"
#include "main/app/tests/dialog_support.h"
#include "main/view/view_commands.h"

namespace {

// Each test starts with one plain line, 100 m long on the x axis between two new survey points (0,
// 0) and (100, 0), fitted to the view and scrolled there before any click.
class AttributeViewTest : public ActiveViewTest {
 protected:
  void SetUp() override {
    ActiveViewTest::SetUp();
    CBrel_WinDoc& doc = view->doc();
    int a = doc.m_Sokuten.AddPoint(0.0, 0.0, 0, 0.0, {}), b = doc.m_Sokuten.AddPoint(100.0, 0.0, 0, 0.0, {});
    line = doc.m_Line.AddLine(0.0, 0.0, 100.0, 0.0, 0, 0, 0, 0.0, 0.0, kPlainLine, a, b);
    FitAll(view->state(), doc);
    view->ApplyScroll();
    Settle();
  }
  // Returns a copy read back from the document by the slot AddLine gave, so each call sees the
  // attributes as they are now.
  CLineZokusei Line() const { return view->doc().m_Line.GetAt(line); }

  int line = -1;
};

TEST_F(AttributeViewTest, TerrainLineAndReflectionKindThroughTheirDialogs) {
  ASSERT_TRUE(frame().RunCommand("TerrainLineSetMode"));
  OnDialog([](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), QStringLiteral("地盤高設定"));
    Type(d, 1078, "2.5");
    Type(d, 1008, "4");
    Click(d, QStringLiteral("ok"));
  });
  ClickAt(90.0, 0.0);  // the end at 100 m is START
  EXPECT_EQ(Line().GetLineClass(), kTerrainLine);
  // Point 1, added second at 100 m, takes the 2.5 typed in field 1078; point 0 takes the 4 from
  // field 1008.
  EXPECT_EQ(view->doc().m_Sokuten.GetAt(1).GetHeight(), 2.5);
  EXPECT_EQ(view->doc().m_Sokuten.GetAt(0).GetHeight(), 4.0);
  EXPECT_EQ(view->state().m_nEditMode, EditMode{50});

  ASSERT_TRUE(frame().RunCommand("ReflectionSetMode"));
  OnDialog([](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), QStringLiteral("線分選択"));
    Click(d, QStringLiteral("radio1006"));  // kind 4
    Type(d, 1069, "0.35");
    Click(d, QStringLiteral("ok"));
  });
  ClickAt(50.0, 0.0);
  // The dialog's kind 4 is kept as index 3, both on the line and in the reflectivity table.
  EXPECT_EQ(Line().GetReflectionKind(), 3);
  EXPECT_EQ(view->doc().m_Inf.m_dReflectivity[3], 0.35);
  EXPECT_TRUE(view->doc().IsModified());
}

}  // namespace
