/*
 * Tests SheetShowsModel, which reports whether any measured point, line or calculation-area edge
 * falls on the print sheet. It also tests ConfirmSheetShowsModel, which asks the user when nothing
 * does. Each geometry case builds a fresh SmallProject, adds one feature and compares the result.
 * The sample project is then checked as loaded from its file and again after its sheet is moved
 * away, with the scripted answers deciding the outcome of the confirmation.
 */
#include "main/output/tests/sheet_fixture.h"

#include "platform/ui.h"

namespace brel::output {
namespace {

// The sheet of SmallProject covers world x 400..600, y 250..350.
TEST(EmptySheet, FindsTheModelOnTheSheet) {
  struct Case {
    const char* what;
    void (*build)(CBrel_WinDoc&);
    bool shows;
  } cases[] = {
      {"nothing", [](CBrel_WinDoc&) {}, false},
      {"a point far off", [](CBrel_WinDoc& d) { d.m_Sokuten.AddPoint(0.0, 0.0, 0, 0.0, {}); }, false},
      {"a point on the sheet", [](CBrel_WinDoc& d) { d.m_Sokuten.AddPoint(450.0, 300.0, 0, 0.0, {}); }, true},
      {"a line across the sheet, its ends off it",
       [](CBrel_WinDoc& d) { AddLine(d, {300.0, 300.0}, {700.0, 300.0}, kDepthLine, 0); }, true},
      {"a line beside the sheet", [](CBrel_WinDoc& d) { AddLine(d, {300.0, 200.0}, {700.0, 200.0}, kDepthLine, 0); },
       false},
      {"an area edge across the sheet",
       [](CBrel_WinDoc& d) {
         // The area spans x 550..650 and y 0..500, so its left edge at x = 550 passes through the
         // sheet.
         d.m_Inf.m_dAreaRotation = 0.0;
         d.m_CalArea.SetOrigin(550.0, 0.0);
         d.m_CalArea.SetPitch(10.0);
         d.m_CalArea.SetCountX(11);
         d.m_CalArea.SetCountY(51);
       },
       true},
      {"an area around the whole sheet",
       [](CBrel_WinDoc& d) {
         // The area spans 0..1000 on both axes, so the sheet lies wholly inside it and touches no
         // edge.
         d.m_Inf.m_dAreaRotation = 0.0;
         d.m_CalArea.SetOrigin(0.0, 0.0);
         d.m_CalArea.SetPitch(10.0);
         d.m_CalArea.SetCountX(101);
         d.m_CalArea.SetCountY(101);
       },
       true},
      {"an area turned away from the sheet",
       [](CBrel_WinDoc& d) {
         // Along −y from (500, 240) when turned by 90 degrees.
         d.m_Inf.m_dAreaRotation = 90.0;
         d.m_CalArea.SetOrigin(500.0, 240.0);
         d.m_CalArea.SetPitch(10.0);
         d.m_CalArea.SetCountX(21);
         d.m_CalArea.SetCountY(2);
       },
       false},
  };
  for (const Case& c : cases) {
    // A new project for each case, so no earlier case's features carry over.
    auto project = SmallProject();
    c.build(project->doc);
    EXPECT_EQ(SheetShowsModel(project->doc, 0.0), c.shows) << c.what;
  }
}

// The sample harbour lies around (1500, 2370). It is shipped with an A3 sheet
// across at 1:3000 over it; it used to come with a sheet at 1:500 around (0, 0),
// which shows none of it.
TEST(EmptySheet, TheSampleAsShippedAndOnASheetAwayFromIt) {
  DocumentContext context;
  CBrel_WinDoc doc(context);
  ASSERT_TRUE(doc.OnOpenDocument("../../samples/harbour/harbour.zvk"));
  EXPECT_TRUE(SheetShowsModel(doc, 0.0));
  EXPECT_EQ(doc.m_Inf.m_nPaperSize, 3);
  EXPECT_EQ(doc.m_Inf.m_nOrientation, 0);
  EXPECT_EQ(doc.m_Inf.m_nScale, 3000);

  ScriptedUi ui;
  // A 1:500 sheet centred on (0, 0), far from the harbour.
  doc.m_Inf.m_nScale = 500;
  doc.m_Inf.m_dCenterX = doc.m_Inf.m_dCenterY = 0.0;
  // When the user declines, the confirmation returns false; when the user accepts, it returns
  // true.
  ui.Answer(MsgAnswer::No);
  EXPECT_FALSE(ConfirmSheetShowsModel(doc, 0.0));
  ui.Answer(MsgAnswer::Yes);
  EXPECT_TRUE(ConfirmSheetShowsModel(doc, 0.0));
  // Both calls show the same Yes/No question, one message each.
  ASSERT_EQ(ui.messages().size(), 2u);
  EXPECT_EQ(ui.messages()[0].text, kEmptySheetText);
  EXPECT_EQ(ui.messages()[0].buttons, MsgButtons::YesNo);
}

}  // namespace
}  // namespace brel::output
