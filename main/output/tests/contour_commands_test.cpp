/*
 * Tests the contour and digital-map command handlers by running each one on a small grid document
 * from GridDocument. In each test, dialog hooks are lambdas that count calls, edit the form and
 * answer OK or Cancel. Fixture joins the document, view, busy flag and defaults into one
 * ContourCommandContext. It also stubs the import hook, which returns -3 at calc state 3 and -2
 * otherwise. Each test sets the calc state, the result-drawing switch and the edit mode, runs one
 * command, then checks the mode, the switch, the modified flag, the stored contour parameters and
 * the values the dialog was offered.
 */
#include "main/output/contour_commands.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "main/output/tests/contour_fixture.h"
#include "main/view/tests/edit_mode_printing.h"
#include "platform/ui.h"

namespace {

using brel::ScriptedUi;
using brel::testing::GridDocument;
using brel::testing::Zero;

// Ratios 0.5 .. 0.9 over x = 0 .. 40, depths 1.0 .. 5.0.
double RatioPlane(double x, double) { return 0.5 + 0.01 * x; }
// Neither field depends on y, so every row repeats the same values and contour lines run parallel
// to the y axis.
double DepthPlane(double x, double) { return 1.0 + 0.1 * x; }

struct Fixture {
  // Five columns by four rows at pitch 10 span x 0..40 and y 0..30, the upper corner the fill test
  // expects. Wave height 2.0 turns the ratios 0.5..0.9 into 1.0..1.8 m in the colour test.
  GridDocument g{5, 4, 10.0, DepthPlane, RatioPlane, 2.0};
  ViewState view;
  CBrel_Inf defaults;
  // The trailing {} value-initialises the hooks; the constructor and Answer fill the ones each
  // test needs.
  ContourCommandContext c{g.doc, view, g.busy, defaults, {}};
  // Counts calls to the import hook, including calls made by commands that then stop.
  int imports = 0;
  // Counts calls to any of the four hooks Answer installs; tests that replace a hook by hand stop
  // that hook from counting.
  int dialogs = 0;

  Fixture() {
    // At calc state 3 the import hook returns -3. Tests that lower the state get -2, and the
    // commands then open no dialog.
    g.doc.m_Inf.m_nCalcState = 3;
    // The hooks capture this, so a Fixture must stay where it was built; a copy would update the
    // original's counters.
    c.hooks.importResults = [this] {
      ++imports;
      return g.doc.m_Inf.m_nCalcState == 3 ? -3 : -2;
    };
  }
  // Every dialog answers `ok` after `edit`.
  void Answer(bool ok, const std::function<void(ContourLevelsForm&)>& edit = [](ContourLevelsForm&) {}) {
    // Both condition dialogs are passed to edit as a ContourLevelsForm, so one edit serves
    // whichever dialog the value kind and colour count select.
    c.hooks.contourCond = [this, ok, edit](CContourCondDlg& d) {
      ++dialogs;
      edit(d);
      return ok;
    };
    c.hooks.contourColorCond = [this, ok, edit](CContourColorCondDlg& d) {
      ++dialogs;
      edit(d);
      return ok;
    };
    // The interval dialog gets no edit and returns with the values the command proposed.
    c.hooks.interval = [this, ok](CDigitalMapIntervalDlg&) {
      ++dialogs;
      return ok;
    };
    // This hook returns nothing, so it only counts and cannot refuse.
    c.hooks.heightCheck = [this](CHeightCheckDlg&, CContGroup&) { ++dialogs; };
  }
  // Levels run from the display lower end in steps of the interval: 0.55, 0.65, 0.75 and 0.85. All
  // lie inside the ratios 0.5..0.9, so group 0 gets lines.
  void GenerateContours() {
    ScriptedUi ui;
    Answer(true, [](ContourLevelsForm& f) {
      f.m_dDisplayLower = 0.55;
      f.m_dDisplayUpper = 0.85;
      f.m_dInterval = 0.1;
    });
    // Generation after OK raises the drawing switch. It is put back so callers keep the switch
    // they set.
    const int drawing = g.doc.m_Inf.m_nResultDrawing;
    OnContourGenerate(c);
    g.doc.m_Inf.m_nResultDrawing = drawing;
    // An ASSERT in a void helper returns only from this helper, so the calling test carries on
    // without contours.
    ASSERT_GT(g.doc.m_ResultContGroup[0].GetLineCount(), 0);
  }
};

// Every command is tried at each drawing value, with and without contours: 40 fresh fixtures in
// all.
TEST(ContourCommands, EditModesNeedTheContourMapShownAndContours) {
  struct Command {
    const char* name;
    void (*run)(ContourCommandContext&);
    // The height-check row expects 0 afterwards; the mode it holds while its dialog is open is
    // checked through the hook.
    int mode;  // the mode while the command runs; the height check ends in 0
  };
  const Command commands[] = {
      {"insert", OnContourInsertMode, 105},       {"value", OnContourValueMode, 106},
      {"run delete", OnContourRunDeleteMode, 107}, {"area delete", OnContourAreaDeleteMode, 108},
      {"height check", OnHeightCheck, 0},
  };
  for (const Command& command : commands)
    for (int drawing : {0, 1, 2, 3})
      for (bool contours : {false, true}) {
        SCOPED_TRACE(std::string(command.name) + " drawing " + std::to_string(drawing) +
                     (contours ? " with contours" : " empty"));
        Fixture f;
        if (contours) f.GenerateContours();
        f.Answer(true);
        f.g.doc.m_Inf.m_nResultDrawing = drawing;
        // With the mode set here and a one-vertex open area polygon, a refused command must leave
        // mode 33 and the polygon open.
        f.view.SetEditMode(EditMode::kModeMeasureEnd);
        f.view.areaPolygon.AddVertex(CPointD(1, 1));
        int modeInDialog = -1;
        // Records the edit mode while the dialog is open; the expected value is 114, and the
        // levels offered must not be empty.
        f.c.hooks.heightCheck = [&](CHeightCheckDlg& d, CContGroup&) {
          modeInDialog = static_cast<int>(EditMode{f.view.m_nEditMode});
          EXPECT_FALSE(d.m_Levels.empty());
        };
        command.run(f.c);
        // Allowed only with contours and drawing 2 or 3; for example, drawing 1 with contours
        // still expects 33.
        const bool allowed = contours && drawing >= 2;
        EXPECT_EQ(f.view.m_nEditMode, EditMode{allowed ? command.mode : 33});
        EXPECT_EQ(modeInDialog, allowed && command.mode == 0 ? 114 : -1);
        // Only an allowed area delete closes the polygon.
        EXPECT_EQ(!f.view.areaPolygon.IsOpen(), allowed && command.mode == 108);
        EXPECT_EQ(f.g.doc.m_Inf.m_nResultDrawing, drawing);
      }
}

// The view keeps its default mode here, so a refused command is expected to leave 0.
TEST(ContourCommands, DigitalMapModesNeedLoadedResultsAndTheMapShown) {
  for (int state : {2, 3})
    for (int drawing : {0, 1, 2, 3})
      for (bool area : {false, true}) {
        SCOPED_TRACE("state " + std::to_string(state) + " drawing " + std::to_string(drawing));
        Fixture f;
        f.g.doc.m_Inf.m_nCalcState = state;
        f.g.doc.m_Inf.m_nResultDrawing = drawing;
        f.view.areaPolygon.AddVertex(CPointD(1, 1));
        (area ? OnDigitalMapAreaDeleteMode : OnDigitalMapToggleMode)(f.c);
        // For example, state 3 with drawing 2, or state 2 with drawing 1, is refused.
        const bool allowed = state == 3 && (drawing == 1 || drawing == 3);
        EXPECT_EQ(f.view.m_nEditMode, EditMode{allowed ? (area ? 113 : 104) : 0});
        EXPECT_EQ(!f.view.areaPolygon.IsOpen(), allowed && area);
      }
}

TEST(ContourCommands, GenerationAfterOkRaisesTheSwitchCancelLeavesAll) {
  struct Row {
    int drawing;
    bool ok;
    int after;
  };
  // OK takes drawing 0 to 2 and 1 to 3 and keeps 2 and 3; Cancel keeps 0 and 1.
  for (const Row& r : {Row{0, true, 2}, Row{1, true, 3}, Row{2, true, 2}, Row{3, true, 3}, Row{0, false, 0},
                       Row{1, false, 1}}) {
    SCOPED_TRACE("drawing " + std::to_string(r.drawing) + (r.ok ? " OK" : " Cancel"));
    ScriptedUi ui;
    Fixture f;
    f.g.doc.m_Inf.m_nResultDrawing = r.drawing;
    f.Answer(r.ok, [](ContourLevelsForm& form) {
      form.m_dDisplayLower = 0.6;
      form.m_dDisplayUpper = 0.8;
      form.m_dInterval = 0.1;
      form.m_ExtraLevels = {0.65};
    });
    OnContourGenerate(f.c);
    // The import runs once even when the dialog is cancelled, and before that dialog.
    EXPECT_EQ(f.imports, 1);
    EXPECT_EQ(f.dialogs, 1);
    EXPECT_EQ(f.g.doc.m_Inf.m_nResultDrawing, r.after);
    EXPECT_EQ(f.g.doc.IsModified(), r.ok);
    const CContPara& set = f.g.doc.m_ResultContPara[0];
    // On Cancel the set keeps its fresh maximum of 0.0, so nothing the dialog edited is stored.
    EXPECT_DOUBLE_EQ(set.GetMaxLevel(), r.ok ? 0.8 : 0.0);
    EXPECT_EQ(set.GetExtraCount(), r.ok ? 1 : 0);
    // Levels 0.6, 0.7 and 0.8 plus the extra 0.65 give four lines.
    EXPECT_EQ(f.g.doc.m_ResultContGroup[0].GetLineCount(), r.ok ? 4 : 0);
  }
}

TEST(ContourCommands, GenerationProposesRangesByValueKindAndColourMode) {
  ScriptedUi ui;
  Fixture f;
  f.GenerateContours();
  // Hide every segment of the 0.55 line: the contour range starts above it.
  CContGroup& group = f.g.doc.m_ResultContGroup[0];
  for (int j = 0; j < group.GetPointCount(0); ++j) {
    CContPoint p = group.GetPoint(0, j);
    p.drawn = 0;
    group.SetPoint(0, j, p);
  }
  f.g.doc.m_ResultContPara[0].SetMinLevel(0.0);
  // A maximum below 0.01 counts as a fresh set, so the display range is proposed from 0.0 up to
  // the calculation upper end, 0.9.
  f.g.doc.m_ResultContPara[0].SetMaxLevel(0.005);  // a fresh set: below 0.01
  CContourCondDlg seen;
  f.c.hooks.contourCond = [&](CContourCondDlg& d) {
    seen = d;
    return false;
  };
  OnContourGenerate(f.c);
  EXPECT_EQ(seen.m_nForm, 1);
  EXPECT_EQ(seen.m_strLabels[0], "表示範囲");
  EXPECT_DOUBLE_EQ(seen.m_dCalcLower, 0.5);
  EXPECT_DOUBLE_EQ(seen.m_dCalcUpper, 0.9);
  EXPECT_DOUBLE_EQ(seen.m_dDisplayLower, 0.0);
  EXPECT_DOUBLE_EQ(seen.m_dDisplayUpper, 0.9);
  // The contour range proposed is the span of the levels still drawn, 0.65..0.85, once 0.55 is
  // hidden.
  EXPECT_NEAR(seen.m_dContourLower, 0.65, 1e-9);
  EXPECT_NEAR(seen.m_dContourUpper, 0.85, 1e-9);
  EXPECT_DOUBLE_EQ(seen.m_dColorLower, 0.5);  // unset colour range: the calculation range
  EXPECT_DOUBLE_EQ(seen.m_dColorUpper, 0.9);
  // The set's own interval, fresh or stored; the dialog's note says what it
  // comes to over the range.
  f.g.doc.m_ResultContPara[0].SetInterval(1.0);
  OnContourGenerate(f.c);
  EXPECT_DOUBLE_EQ(seen.m_dInterval, 1.0);
  // With interval 1.0, no level falls inside 0.5..0.9; the expected note gives that count and a
  // finer interval.
  EXPECT_EQ(seen.IntervalNote(), "間隔 1.00 では 0.00～0.90 のうち値のある 0.50～0.90 に 0 本です。0.05 にすると 7 本です。");
  // A maximum of 0.85 makes the set a stored one, so its own interval of 0.25 is proposed
  // unchanged.
  f.g.doc.m_ResultContPara[0].SetMaxLevel(0.85);
  f.g.doc.m_ResultContPara[0].SetInterval(0.25);
  OnContourGenerate(f.c);
  EXPECT_DOUBLE_EQ(seen.m_dInterval, 0.25);

  // Wave heights (H = 2) in the four-colour form, with the document's colours.
  f.g.doc.m_Inf.m_nValueKind = 1;
  f.g.doc.m_Inf.m_nColorCount = 1;
  f.g.doc.m_ResultContPara[1].SetBandMax(2, 1.25);
  CContourColorCondDlg colour;
  f.c.hooks.contourColorCond = [&](CContourColorCondDlg& d) {
    colour = d;
    // The dialog is captured before these edits, so colour shows the proposed colours and the rest
    // show what OK stores.
    d.m_nColor = {1, 2, 3, 4};
    d.m_dInterval = 0.2;
    return true;
  };
  OnContourGenerate(f.c);
  EXPECT_EQ(colour.m_strLabels[5], "任意表示(m)");
  EXPECT_DOUBLE_EQ(colour.m_dCalcUpper, 1.8);
  // No wave-height contours yet: the contour range starts at the computed one
  // (ratios 0.5 to 0.9 of H = 2 m), not at 0.00～0.00.
  EXPECT_DOUBLE_EQ(colour.m_dCalcLower, 1.0);
  EXPECT_DOUBLE_EQ(colour.m_dContourLower, 1.0);
  EXPECT_DOUBLE_EQ(colour.m_dContourUpper, 1.8);
  // The band maximum stored on set 1 is offered in slot 2.
  EXPECT_DOUBLE_EQ(colour.m_dBandUpper[2], 1.25);
  EXPECT_DOUBLE_EQ(colour.m_dInterval, 1.0);  // the set's own, the record's default
  EXPECT_EQ(colour.m_nColor, (std::array<std::int16_t, 4>{10, 11, 4, 5}));
  // OK copies the edited colours into the document, so slot 2 now holds 3.
  EXPECT_EQ(f.g.doc.m_Inf.m_nContourColor[2], 3);
  EXPECT_GT(f.g.doc.m_ResultContGroup[1].GetLineCount(), 0);
}

TEST(ContourCommands, NothingToImportStopsBeforeAnyDialog) {
  Fixture f;
  f.Answer(true);
  f.g.doc.m_Inf.m_nCalcState = 1;
  // Each of the three commands imports once and then stops, hence three imports and no dialog.
  for (auto command : {OnContourGenerate, OnDigitalMapFillByMouse, OnDigitalMapFillByCoords}) {
    command(f.c);
    EXPECT_EQ(f.dialogs, 0);
  }
  EXPECT_EQ(f.imports, 3);
  // A generation that fails keeps the new conditions and leaves the switch.
  ScriptedUi ui;
  f.g.doc.m_Inf.m_nCalcState = 3;
  // With the triangles freed, generation after OK fails.
  f.g.doc.FreeTriangles();
  f.Answer(true, [](ContourLevelsForm& form) {
    form.m_dInterval = 0.25;
    form.m_dDisplayUpper = 0.75;
  });
  OnContourGenerate(f.c);
  // The failed run leaves the switch at 0 and the document unmodified, but the interval from the
  // dialog is kept.
  EXPECT_EQ(f.g.doc.m_Inf.m_nResultDrawing, 0);
  EXPECT_FALSE(f.g.doc.IsModified());
  EXPECT_DOUBLE_EQ(f.g.doc.m_ResultContPara[0].GetInterval(), 0.25);
}

TEST(ContourCommands, FillByMouseAndByCoordinates) {
  struct Row {
    bool coords;
    int drawing;
    bool ok;
    int after;
  };
  for (const Row& r : {Row{false, 0, true, 1}, Row{false, 2, true, 3}, Row{false, 3, true, 3},
                       Row{false, 0, false, 0}, Row{true, 0, true, 1}, Row{true, 2, true, 3}, Row{true, 2, false, 2}}) {
    SCOPED_TRACE(std::string(r.coords ? "coordinates" : "mouse") + " drawing " + std::to_string(r.drawing));
    Fixture f;
    CBrel_Inf& inf = f.g.doc.m_Inf;
    inf.m_dAreaRotation = 0.0;
    inf.m_nResultDrawing = r.drawing;
    // A marked base node is cleared to -1 on OK and kept on Cancel.
    f.view.m_nFillBaseNode = 7;
    CDigitalMapIntervalDlg seen;
    f.c.hooks.interval = [&](CDigitalMapIntervalDlg& d) {
      seen = d;
      d.m_dIntervalX = 20.0;
      d.m_dIntervalY = 10.0;
      d.m_ptBase = CPointF(10.0f, 0.0f);
      return r.ok;
    };
    // Coordinate rows first run the mouse command with the same answer. seen therefore ends with
    // the coordinate dialog, whose X interval of 20 is the step the mouse run stored.
    OnDigitalMapFillByMouse(f.c);
    if (r.coords) {
      f.view.SetEditMode(EditMode::kModeNone);
      inf.m_nResultDrawing = r.drawing;
      OnDigitalMapFillByCoords(f.c);
    }
    // Unset steps are proposed as the pitch; the unset base as (0, 0).
    EXPECT_EQ(seen.m_nForm, r.coords ? 1 : 0);
    // The grid pitch, 10, is offered as the pitch and as each unset step.
    EXPECT_DOUBLE_EQ(seen.m_dPitch, 10.0);
    EXPECT_DOUBLE_EQ(seen.m_dIntervalX, r.coords && r.ok ? 20.0 : 10.0);
    EXPECT_DOUBLE_EQ(seen.m_dBaseX, 0.0);
    EXPECT_DOUBLE_EQ(seen.m_ptUpper.x, 40.0);
    EXPECT_DOUBLE_EQ(seen.m_ptUpper.y, 30.0);
    EXPECT_EQ(inf.m_nResultDrawing, r.after);
    // -1.0 is the unset step; only OK stores 20.
    EXPECT_DOUBLE_EQ(inf.m_dResultMapColStep, r.ok ? 20.0 : -1.0);
    EXPECT_EQ(f.view.m_nFillBaseNode, r.ok ? -1 : 7);
    if (!r.coords) {
      EXPECT_EQ(f.view.m_nEditMode, EditMode{r.ok ? 120 : 0});
      EXPECT_FALSE(f.g.doc.IsModified());
    } else {
      EXPECT_EQ(f.view.m_nEditMode, EditMode{0});
      EXPECT_EQ(f.g.doc.IsModified(), r.ok);
      // 99999000 is the base left unset when the coordinate dialog is cancelled.
      EXPECT_EQ(inf.m_ptResultMapBase.x, r.ok ? 10.0f : 99999000.0f);
      // Every second column from x = 10 on, every row.
      EXPECT_EQ(f.g.doc.m_DigitalMap.GetResultMark(f.g.Node(1, 1)), r.ok ? 1 : 0);
      EXPECT_EQ(f.g.doc.m_DigitalMap.GetResultMark(f.g.Node(1, 2)), 0);
    }
  }
}

TEST(ContourCommands, DepthOutputNeedsComputedDepths) {
  ScriptedUi ui;
  Fixture f;
  CBrel_Inf& inf = f.g.doc.m_Inf;
  // At calc state 0, neither depth command opens a dialog.
  inf.m_nCalcState = 0;
  f.Answer(true);
  OnDepthContourMap(f.c);
  OnDepthDigitalMap(f.c);
  EXPECT_EQ(f.dialogs, 0);

  // State 1 is enough for the depth commands, unlike the result commands, which the import hook
  // answers with -2.
  inf.m_nCalcState = 1;
  CContourCondDlg seen;
  f.c.hooks.contourCond = [&](CContourCondDlg& d) {
    seen = d;
    d.m_dDisplayLower = 1.5;
    d.m_dDisplayUpper = 4.5;
    d.m_dInterval = 1.0;
    return true;
  };
  OnDepthContourMap(f.c);
  EXPECT_EQ(seen.m_nForm, 0);
  EXPECT_EQ(seen.m_strLabels, (std::array<std::string, 6>{"表示範囲(m)", "計算範囲(m)", "", "", "表示間隔(m)",
                                                          "任意表示(m)"}));
  EXPECT_DOUBLE_EQ(seen.m_dCalcLower, 1.0);
  EXPECT_DOUBLE_EQ(seen.m_dCalcUpper, 5.0);
  EXPECT_DOUBLE_EQ(seen.m_dDisplayUpper, 5.0);
  EXPECT_DOUBLE_EQ(seen.m_dInterval, 1.0);  // the set's own, the record's default
  EXPECT_EQ(inf.m_nCheckContour, 1);
  EXPECT_TRUE(f.g.doc.IsModified());
  EXPECT_GT(f.g.doc.m_HCheckPoint.GetCount(), 0);
  // The maximum level comes from the display upper end, 4.5.
  EXPECT_DOUBLE_EQ(f.g.doc.m_DepthContPara.GetMaxLevel(), 4.5);

  // An unset step is offered as the pitch, a stored one as it is; at 1:3000
  // the note says the pitch of 10 m is 3.3 mm on the drawing.
  inf.m_nScale = 3000;
  inf.m_dMapTextSize = 2.5;
  // A stored row step of 30 is offered as it is; the unset column step is offered as the pitch,
  // 10.
  inf.m_dDepthMapRowStep = 30.0;
  f.view.m_nFillBaseNode = 4;
  f.view.m_nPickPoint = 2;  // the first point of a line being added, still marked
  f.c.hooks.interval = [&](CDigitalMapIntervalDlg& d) {
    EXPECT_DOUBLE_EQ(d.m_dIntervalY, 30.0);
    EXPECT_DOUBLE_EQ(d.m_dIntervalX, 10.0);
    EXPECT_EQ(d.ScaleNote(), "作図ｽｹｰﾙ 1:3000 では、ﾒｯｼｭﾋﾟｯﾁ 10.0 m は図面上 3.3 mm です。数値(文字 2.5 mm)が"
                             "重ならない間隔は 30.0 m 以上です。");
    d.m_dIntervalX = 20.0;
    return true;
  };
  OnDepthDigitalMap(f.c);
  // OK enters mode 111 and clears both the fill base node and the pick point.
  EXPECT_EQ(f.view.m_nEditMode, EditMode{111});
  EXPECT_EQ(f.view.m_nFillBaseNode, -1);
  EXPECT_EQ(f.view.m_nPickPoint, -1);
  EXPECT_EQ(inf.m_nCheckDigitalMap, 1);
  EXPECT_DOUBLE_EQ(inf.m_dDepthMapColStep, 20.0);
}

TEST(ContourCommands, ColourContourColoursGoBackOnOkOnly) {
  Fixture f;
  f.c.hooks.contourColors = [](CColorContourColorsDlg& d) {
    d.m_nColor[0] = 1;
    return false;
  };
  OnColorContourColors(f.c);
  // Cancel leaves the built-in colour 10 and the document unmodified.
  EXPECT_EQ(f.g.doc.m_Inf.m_nContourColor[0], 10);
  EXPECT_FALSE(f.g.doc.IsModified());
  f.c.hooks.contourColors = [](CColorContourColorsDlg& d) {
    EXPECT_EQ(d.m_nColor[1], 11);
    d.m_nColor[0] = 1;
    return true;
  };
  OnColorContourColors(f.c);
  EXPECT_EQ(f.g.doc.m_Inf.m_nContourColor[0], 1);
  EXPECT_TRUE(f.g.doc.IsModified());
}

}  // namespace

namespace {

// New results (ratios 0.4 .. 0.72 after 0.5 .. 0.9) renew the display and the
// colour range that the former ones proposed and the user took as they were;
// ranges set by hand stay. A run's normal end lets the former results go
// before the new ones are read in, and the ranges they proposed go with them.
TEST(ContourCommands, NewResultsRenewTheRangesTheFormerOnesProposed) {
  struct Case {
    const char* what;
    std::function<void(ContourLevelsForm&)> edit;  // at the first generation
    bool runEnded;                                  // the former results let go first
    double displayUpper, colourLower, colourUpper;  // proposed after the new results
  };
  const Case cases[] = {
      {"taken as proposed", [](ContourLevelsForm&) {}, false, 0.72, 0.4, 0.72},
      {"display range by hand", [](ContourLevelsForm& f) { f.m_dDisplayUpper = 1.0; }, false, 1.0, 0.4, 0.72},
      {"taken as proposed, after a run's end", [](ContourLevelsForm&) {}, true, 0.72, 0.4, 0.72},
      {"display range by hand, after a run's end", [](ContourLevelsForm& f) { f.m_dDisplayUpper = 1.0; }, true, 1.0,
       0.4, 0.72},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedUi ui;
    Fixture f;
    f.Answer(true, c.edit);
    OnContourGenerate(f.c);
    CDigitalMap& map = f.g.doc.m_DigitalMap;
    std::vector<float> renewed;
    for (int i = 0; i < map.GetNodeCount(); ++i)
      renewed.push_back(static_cast<float>(0.8 * map.GetNode(i).GetResult(0, 0.0)));
    // The former results are dropped before the new ones are written, as a run's normal end does.
    if (c.runEnded) f.g.doc.ClearWaveResults();
    for (int i = 0; i < map.GetNodeCount(); ++i) {
      CCalValue node = map.GetNode(i);
      node.SetResult(renewed[static_cast<std::size_t>(i)]);
      map.SetNode(i, node);
    }
    // Recomputes the calculation range, whose upper end becomes 0.72.
    f.g.doc.UpdateResultRanges();
    CContourCondDlg seen;
    f.c.hooks.contourCond = [&](CContourCondDlg& d) {
      seen = d;
      return false;
    };
    OnContourGenerate(f.c);
    EXPECT_DOUBLE_EQ(seen.m_dCalcUpper, 0.72);
    EXPECT_DOUBLE_EQ(seen.m_dDisplayLower, 0.0);
    // A display upper end of 1.0 set by hand survives; a proposed one follows the new 0.72.
    EXPECT_DOUBLE_EQ(seen.m_dDisplayUpper, c.displayUpper);
    EXPECT_DOUBLE_EQ(seen.m_dColorLower, c.colourLower);
    EXPECT_DOUBLE_EQ(seen.m_dColorUpper, c.colourUpper);
  }
}

}  // namespace
