/*
 * Exercises the commands that open the calculation-conditions, time-conditions, drawing-conditions
 * and reflectivity dialogs on a document, along with the checks each dialog runs when OK is
 * pressed. Each command receives a lambda in place of the user: it edits the dialog's fields and
 * returns true for OK or false for cancel. The tests then check what was copied back into the
 * document's CBrel_Inf and CCalArea, whether depth results survived, and where the view's edit
 * mode ended. brel::ScriptedUi records every message box and replays queued answers, so text,
 * caption and buttons are matched exactly. Table-driven tests rebuild the document before each row
 * because every run mutates it.
 */
#include "main/edit/calc_commands.h"

#include <cstdlib>

#include <functional>
#include <memory>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "main/compute/calc_dialogs.h"
#include "main/compute/tests/question_check.h"
#include "main/compute/wave_formulas.h"
#include "main/model/tests/regular_sea.h"
#include "main/view/tests/edit_mode_printing.h"
#include "platform/ui.h"

namespace {

// The common regular sea (RegularSea), from 30 degrees, magnetic north at 90.
void SetConditions(CBrel_Inf& inf, CCalArea& area) {
  // RegularSea sets both the information record and the area first, so the direction fields
  // assigned after it override its values: every test starts in convention 0 at 30 degrees.
  brel::testing::RegularSea{}.Set(inf, area);
  inf.m_nDirectionMode = 0;
  inf.m_dDirection = 30.0;
  inf.m_dMagneticNorth = 90.0;
  // The dialog holds Smax as the integer m_nSmax, so this whole value survives a round trip
  // unchanged, while a fractional one comes back truncated.
  inf.m_dSmax = 10.0;
}

// The dialog built here passes OK without a message, so each refusal row only needs to change the
// one or two fields under test.
CCalcCondDlg ValidDialog() {
  CBrel_Inf inf;
  CCalArea area;
  SetConditions(inf, area);
  // 15 m of water at the breaking point: L = 109.0 m, so pitch 10 m is advised.
  inf.m_dBreakGroundHeight = -10.0;
  CCalcCondDlg dlg;
  dlg.CopyFrom(inf, area);
  return dlg;
}

// One row per check: a null message means OnOK must return true and show nothing; otherwise it
// must show exactly one box with this text and caption.
struct Refusal {
  const char* what;
  std::function<void(CCalcCondDlg&)> edit;
  const char* message;  // nullptr: accepted
  const char* caption;
};

TEST(CalcCondDlg, OkRefusesTheFirstBadValue) {
  // The rows pin each boundary. Depth 0 at the deepest ground passes, but 0.01 m of land does not.
  // Division limits 30 and 999 are inclusive. Negative division counts get the range message
  // rather than the limit message. A million degrees passes. Node counts are limited by their
  // product against int: 99999 x 21475 = 2,147,478,525 fits under 2,147,483,647, but x 21476 =
  // 2,147,578,524 does not.
  const std::vector<Refusal> cases = {
      {"valid", [](CCalcCondDlg&) {}, nullptr, nullptr},
      {"tide at the deepest ground", [](CCalcCondDlg& d) { d.m_dDeepGroundHeight = 5.0; }, nullptr, nullptr},
      {"tide below the deepest ground", [](CCalcCondDlg& d) { d.m_dDeepGroundHeight = 5.01; },
       "計算水深(設計潮位－地盤高)は正数となるように指定して下さい。", "共通条件"},
      {"tide below the breaking ground", [](CCalcCondDlg& d) { d.m_dBreakGroundHeight = 6.0; },
       "計算水深(設計潮位－地盤高)は正数となるように指定して下さい。", "共通条件"},
      {"depth checked before divisions",
       [](CCalcCondDlg& d) {
         // Two bad values at once: only the depth message may appear, which proves that check runs
         // before the division limits.
         d.m_dBreakGroundHeight = 6.0;
         d.m_nDirectionDivisions = 31;
       },
       "計算水深(設計潮位－地盤高)は正数となるように指定して下さい。", "共通条件"},
      {"30 direction divisions", [](CCalcCondDlg& d) { d.m_nDirectionDivisions = 30; }, nullptr, nullptr},
      {"31 direction divisions", [](CCalcCondDlg& d) { d.m_nDirectionDivisions = 31; },
       "方向分割数は30以下を指定して下さい。", "不規則波"},
      {"999 height divisions", [](CCalcCondDlg& d) { d.m_nHeightDivisions = 999; }, nullptr, nullptr},
      {"1000 height divisions", [](CCalcCondDlg& d) { d.m_nHeightDivisions = 1000; },
       "波高分割数は999以下を指定して下さい。", "不規則波"},
      {"31 period divisions", [](CCalcCondDlg& d) { d.m_nPeriodDivisions = 31; },
       "周期分割数は30以下を指定して下さい。", "不規則波"},
      {"negative period divisions", [](CCalcCondDlg& d) { d.m_nPeriodDivisions = -1; },
       "0 から 30 までの整数を入力してください。", "計算条件"},
      {"negative height divisions", [](CCalcCondDlg& d) { d.m_nHeightDivisions = -3; },
       "0 から 999 までの整数を入力してください。", "計算条件"},
      {"zero pitch", [](CCalcCondDlg& d) { d.m_dPitch = 0.0; }, "ﾒｯｼｭﾋﾟｯﾁは正数を指定して下さい。", "計算領域"},
      {"smallest pitch", [](CCalcCondDlg& d) { d.m_dPitch = 0.0001; }, nullptr, nullptr},
      {"negative Y count", [](CCalcCondDlg& d) { d.m_nCountY = -1; }, "ﾒｯｼｭ数は正数を指定して下さい。", "計算領域"},
      {"negative X count", [](CCalcCondDlg& d) { d.m_nCountX = -1; }, "ﾒｯｼｭ数は正数を指定して下さい。", "計算領域"},
      {"zero counts", [](CCalcCondDlg& d) { d.m_nCountX = d.m_nCountY = 0; }, nullptr, nullptr},
      {"direction of a million degrees", [](CCalcCondDlg& d) { d.m_dDirection = -1e6; }, nullptr, nullptr},
      {"direction of 1e300", [](CCalcCondDlg& d) { d.m_dDirection = 1e300; },
       "波向と磁北の角度は ±1000000 度以内で指定して下さい。", "共通条件"},
      {"magnetic north beyond a million degrees", [](CCalcCondDlg& d) { d.m_dMagneticNorth = 1000000.5; },
       "波向と磁北の角度は ±1000000 度以内で指定して下さい。", "共通条件"},
      {"largest counts", [](CCalcCondDlg& d) { d.m_nCountX = 99999, d.m_nCountY = 21475; }, nullptr, nullptr},
      {"X count beyond the solver input",
       [](CCalcCondDlg& d) { d.m_nCountX = 100000; }, kAreaCountsTooLargeText, "計算領域"},
      {"Y count of INT_MAX", [](CCalcCondDlg& d) { d.m_nCountY = 2147483647; }, kAreaCountsTooLargeText, "計算領域"},
      {"more nodes than an int numbers",
       [](CCalcCondDlg& d) { d.m_nCountX = 99999, d.m_nCountY = 21476; }, kAreaCountsTooLargeText, "計算領域"},
  };
  // A fresh ScriptedUi per case keeps messages from one row out of the next row's count.
  for (const Refusal& c : cases) {
    brel::ScriptedUi ui;
    CCalcCondDlg dlg = ValidDialog();
    c.edit(dlg);
    // OnOK's result must agree with whether a message is expected, so a refusal that still returns
    // true fails here.
    EXPECT_EQ(dlg.OnOK(), c.message == nullptr) << c.what;
    const auto messages = ui.messages();
    if (c.message == nullptr) {
      EXPECT_TRUE(messages.empty()) << c.what;
    } else if (messages.size() == 1) {
      EXPECT_EQ(messages[0].text, c.message) << c.what;
      EXPECT_EQ(messages[0].caption, c.caption) << c.what;
    } else {
      // No message or several messages where exactly one was expected are both reported with the
      // count.
      ADD_FAILURE() << c.what << ": " << messages.size() << " messages";
    }
  }
}

TEST(CalcCondDlg, PitchChangeKeepsTheAreaExtent) {
  CCalcCondDlg dlg = ValidDialog();
  // The valid dialog starts at 101 x 51 nodes at 10 m, a 1000 m by 500 m extent; halving the pitch
  // doubles the intervals, giving 200 + 1 and 100 + 1.
  dlg.m_dPitch = 5.0;
  dlg.OnPitchChanged();
  EXPECT_EQ(dlg.m_nCountX, 201);
  EXPECT_EQ(dlg.m_nCountY, 101);
  dlg.m_dPitch = 10.0;
  dlg.OnPitchChanged();
  EXPECT_EQ(dlg.m_nCountX, 101);
  EXPECT_EQ(dlg.m_nCountY, 51);
  // A count typed by hand is where the next recount starts.
  dlg.m_nCountX = 11;
  dlg.OnCountXChanged();
  dlg.m_dPitch = 20.0;
  dlg.OnPitchChanged();
  EXPECT_EQ(dlg.m_nCountX, 6);   // trunc(10 * 10 / 20 + 0.9) + 1
  EXPECT_EQ(dlg.m_nCountY, 26);  // trunc(50 * 10 / 20 + 0.9) + 1
  // A pitch OK will refuse leaves the counts as they are instead of dividing by 0.
  dlg.m_dPitch = 0.0;
  dlg.OnPitchChanged();
  EXPECT_EQ(dlg.m_nCountX, 6);
  EXPECT_EQ(dlg.m_nCountY, 26);
  // An empty area stays empty rather than going negative.
  dlg.m_nCountX = 0;
  dlg.OnCountXChanged();
  dlg.m_dPitch = 1.0;
  dlg.OnPitchChanged();
  // Zero nodes carry no extent, so the recount leaves the count at 0 instead of producing a count
  // from nothing.
  EXPECT_EQ(dlg.m_nCountX, 0);
}

TEST(CalcCondDlg, FieldsAndRecommendedPitch) {
  // ReformatNumber reads the leading number only: text without one becomes 0, trailing letters are
  // dropped, and the result is printed with the given format.
  EXPECT_EQ(ReformatNumber("12", "%.2f"), "12.00");
  EXPECT_EQ(ReformatNumber("abc", "%.2f"), "0.00");
  EXPECT_EQ(ReformatNumber("3.14159m", "%.3f"), "3.142");
  // -7.25 is expected as -7.3, so the half is rounded away from zero.
  EXPECT_EQ(ReformatNumber("-7.25", "%.1f"), "-7.3");

  CCalcCondDlg dlg = ValidDialog();
  dlg.m_dBreakGroundHeight = -5.0;
  // The range runs from a fortieth to a tenth of the wavelength at the breaking point, to one
  // decimal: 92.3 / 40 = 2.31 and 92.3 / 10 = 9.23. Tide 5 over ground -5 gives the 10 m depth.
  EXPECT_EQ(dlg.RecommendedPitchText(), "2.3～9.2");  // L = 92.3 m
  dlg.m_dBreakGroundHeight = 5.0;                      // no water
  // Zero depth gives a zero range rather than a refusal or a division error.
  EXPECT_EQ(dlg.RecommendedPitchText(), "0.0～0.0");

  struct Row {
    int model;
    bool spreading, height, period;
  };
  // Model 0 enables none of the three controls; model 1 enables spreading and height divisions;
  // model 2 enables spreading and period divisions.
  for (const Row& r : {Row{0, false, false, false}, Row{1, true, true, false}, Row{2, true, false, true}}) {
    const auto e = CCalcCondDlg::EnabledFor(r.model);
    EXPECT_EQ(e.spreading, r.spreading) << r.model;
    EXPECT_EQ(e.heightDivisions, r.height) << r.model;
    EXPECT_EQ(e.periodDivisions, r.period) << r.model;
  }
}

class CalcCommands : public ::testing::Test {
 protected:
  // The document starts with depth results (calculation state 1 and two triangles) so that
  // DepthsKept can tell whether an OK discarded them. Rotation 123 is a marker that direction 30
  // never produces.
  CalcCommands() : doc(context) {
    SetConditions(doc.m_Inf, doc.m_CalArea);
    doc.m_Inf.m_dAreaRotation = 123.0;  // recomputed only when the direction changes
    doc.m_Inf.m_nCalcState = 1;
    doc.AllocTriangles(2, 5);
  }
  // Run always answers OK after the edit and returns what OnCalcConditions returns.
  bool Run(const std::function<void(CCalcCondDlg&)>& edit) {
    return OnCalcConditions(doc, view, [&](CCalcCondDlg& d) {
      edit(d);
      return true;
    });
  }
  // Both the state and the triangle count must survive: a discard clears at least one of them.
  bool DepthsKept() const { return doc.m_Inf.m_nCalcState == 1 && doc.m_nTriangles == 2; }

  DocumentContext context;
  CBrel_WinDoc doc;
  ViewState view;
};

TEST_F(CalcCommands, ConditionsInvalidateOnlyWhatTheDepthsDependOn) {
  struct Row {
    const char* what;
    std::function<void(CCalcCondDlg&)> edit;
    bool invalidates;
    bool rotates;
  };
  // The tolerances sit between the two steps tried. Direction, tide and origin changes of 0.000005
  // are ignored but 0.00002 counts; pitch changes of 0.00005 are ignored but 0.0002 counts. Only
  // direction, magnetic north and convention recompute the rotation. Tide, origin, counts and
  // pitch discard the depths without turning the area. Wave height, period, model, divisions and
  // ground heights keep both.
  const std::vector<Row> rows = {
      {"H", [](CCalcCondDlg& d) { d.m_dWaveHeight = 3.0; }, false, false},
      {"T", [](CCalcCondDlg& d) { d.m_dWavePeriod = 12.0; }, false, false},
      {"model and divisions",
       [](CCalcCondDlg& d) {
         d.m_nWaveModel = 2;
         d.m_nPeriodDivisions = 5;
         d.m_nSmax = 25;
         d.m_dSpreadLeft = 45.0;
         d.m_nFullReflection = 1;
       },
       false, false},
      {"ground heights",
       [](CCalcCondDlg& d) {
         d.m_dBreakGroundHeight = -6.0;
         d.m_dDeepGroundHeight = -30.0;
       },
       false, false},
      {"direction within tolerance", [](CCalcCondDlg& d) { d.m_dDirection += 0.000005; }, false, false},
      {"direction", [](CCalcCondDlg& d) { d.m_dDirection += 0.00002; }, true, true},
      {"magnetic north", [](CCalcCondDlg& d) { d.m_dMagneticNorth = 80.0; }, true, true},
      {"convention", [](CCalcCondDlg& d) { d.m_nDirectionMode = 1; }, true, true},
      {"tide", [](CCalcCondDlg& d) { d.m_dDesignTide = 4.0; }, true, false},
      {"tide within tolerance", [](CCalcCondDlg& d) { d.m_dDesignTide += 0.000005; }, false, false},
      {"origin x", [](CCalcCondDlg& d) { d.m_dOriginX += 0.00002; }, true, false},
      {"origin x within tolerance", [](CCalcCondDlg& d) { d.m_dOriginX += 0.000005; }, false, false},
      {"origin y", [](CCalcCondDlg& d) { d.m_dOriginY -= 0.00002; }, true, false},
      {"count x", [](CCalcCondDlg& d) { d.m_nCountX = 100; }, true, false},
      {"count y", [](CCalcCondDlg& d) { d.m_nCountY = 52; }, true, false},
      {"pitch", [](CCalcCondDlg& d) { d.m_dPitch += 0.0002; }, true, false},
      {"pitch within tolerance", [](CCalcCondDlg& d) { d.m_dPitch += 0.00005; }, false, false},
  };
  // Each row restores the depths and clears the modified flag, because the previous row may have
  // discarded them and the IsModified check must prove this OK set it.
  for (const Row& r : rows) {
    SetConditions(doc.m_Inf, doc.m_CalArea);
    doc.m_Inf.m_dAreaRotation = 123.0;
    doc.m_Inf.m_nCalcState = 1;
    doc.AllocTriangles(2, 5);
    doc.SetModifiedFlag(false);
    view.SetEditMode(EditMode::kModeCalcArea);
    ASSERT_TRUE(Run(r.edit)) << r.what;
    EXPECT_EQ(DepthsKept(), !r.invalidates) << r.what;
    EXPECT_EQ(doc.m_Inf.m_dAreaRotation != 123.0, r.rotates) << r.what;
    EXPECT_TRUE(doc.IsModified()) << r.what;
    // Every accepted OK leaves calculation-area mode for mode 0, even when nothing depth-related
    // changed.
    EXPECT_EQ(view.m_nEditMode, EditMode{0}) << r.what;
  }
}

// The dialog's OK questions a pitch beyond the advice (pitch 10 m against
// 2.3～9.2 m), counting the under-resolved water of the depth grid only while
// the dialog's values keep that grid. T = 10 s at pitch 10 m: L < 100 m below
// 12.10 m of water (L(12 m) = 99.67, L(12.5 m) = 101.35), so the nodes of 2, 8
// and 12 m of the five are under-resolved.
TEST_F(CalcCommands, OkQuestionsAPitchBeyondTheAdvice) {
  // A conditions change that discards the depths takes the grid away: each
  // case starts with it.
  auto computeDepths = [this] {
    // One row of five columns at 10 m pitch, with node i at grid position i, holding the listed
    // depths.
    CDigitalMap& grid = doc.m_DigitalMap;
    const std::vector<float> depths = {2.0f, 8.0f, 12.0f, 12.5f, 20.0f};
    grid.SetRowCount(1);
    grid.SetColumnCount(5);
    grid.SetPitch(10.0);
    grid.SetNodeCount(5);
    grid.AllocNodesAndGrids();
    for (int i = 0; i < 5; ++i) {
      CCalValue node;
      node.SetDepth(depths[static_cast<size_t>(i)]);
      grid.SetNode(i, node);
      grid.SetNodeIndex(0, i, i);
    }
  };
  // 3 of 5: the nodes at 2, 8 and 12 m have wavelengths below 100 m, so a 10 m pitch exceeds a
  // tenth of their wavelength.
  const std::string counted =
      "ﾒｯｼｭﾋﾟｯﾁ 10.0m は推奨値(2.3～9.2m)より粗く、水深計算済みの水域 5 ﾒｯｼｭのうち 3 ﾒｯｼｭで波長の1/10を超えます。"
      "このまま続けますか？";
  // Without a grid that matches the dialog's values there is nothing to count, so the question
  // only refers to the breaking point.
  const std::string adviceOnly = [](const char* pitch) {
    return "ﾒｯｼｭﾋﾟｯﾁ " + std::string(pitch) + "m は推奨値(2.3～9.2m)より粗く、砕波点付近で波長の1/10を超えます。"
           "このまま続けますか？";
  }("10.0");
  // The default breaking ground gives 10 m depth and an upper advice of 9.2 m, so pitch 10 is
  // beyond it. Ground -10 gives 15 m and L = 109.0 m, so 10 is within. Period 8 s shortens every
  // wave, so all five nodes count, including the one at 20 m. State 0 means no depths, and a
  // changed pitch or origin discards them; in each of those cases the advice-only question is
  // asked.
  struct Row {
    const char* what;
    int state;
    std::function<void(CCalcCondDlg&)> edit;
    brel::MsgAnswer answer;  // Ok: no question
    std::string question;
  } rows[] = {
      {"within the advice", 1, [](CCalcCondDlg& d) { d.m_dBreakGroundHeight = -10.0; }, brel::MsgAnswer::Ok, ""},
      {"beyond, depths kept, yes", 1, [](CCalcCondDlg&) {}, brel::MsgAnswer::Yes, counted},
      {"beyond, depths kept, no", 1, [](CCalcCondDlg&) {}, brel::MsgAnswer::No, counted},
      {"shorter wave, depths kept", 1, [](CCalcCondDlg& d) { d.m_dWavePeriod = 8.0; }, brel::MsgAnswer::Yes,
       "ﾒｯｼｭﾋﾟｯﾁ 10.0m は推奨値(1.8～7.1m)より粗く、水深計算済みの水域 5 ﾒｯｼｭのうち 5 ﾒｯｼｭで波長の1/10を超えます。"
       "このまま続けますか？"},
      {"no depths yet", 0, [](CCalcCondDlg&) {}, brel::MsgAnswer::Yes, adviceOnly},
      {"pitch changed: the depths go", 1,
       [](CCalcCondDlg& d) {
         d.m_dPitch = 9.5;
         d.OnPitchChanged();
       },
       brel::MsgAnswer::Yes,
       "ﾒｯｼｭﾋﾟｯﾁ 9.5m は推奨値(2.3～9.2m)より粗く、砕波点付近で波長の1/10を超えます。このまま続けますか？"},
      {"origin moved: the depths go", 1, [](CCalcCondDlg& d) { d.m_dOriginX += 1.0; }, brel::MsgAnswer::Yes,
       adviceOnly},
  };
  // SCOPED_TRACE labels every failure inside the loop with the row, including failures in
  // ExpectQuestionOrNone.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    SetConditions(doc.m_Inf, doc.m_CalArea);
    computeDepths();
    doc.m_Inf.m_nCalcState = r.state;
    // Clearing the agreed pitches keeps a Yes from one row from silencing the same question in the
    // next.
    doc.m_agreedCoarsePitches.clear();  // no setting agreed to before
    brel::ScriptedUi ui;
    // An answer is queued only when a question is expected.
    if (r.answer != brel::MsgAnswer::Ok) ui.Answer(r.answer);
    bool accepted = false;
    const bool ok = OnCalcConditions(doc, view, [&](CCalcCondDlg& d) {
      r.edit(d);
      // The handler's result follows OnOK here, so a No to the question makes the whole command
      // return false.
      accepted = d.OnOK();  // a refused OK keeps the dialog open: here it is cancelled
      return accepted;
    });
    EXPECT_EQ(ok, accepted);
    EXPECT_EQ(accepted, r.answer != brel::MsgAnswer::No);
    // An empty question means no message at all; otherwise one question with caption 計算領域.
    ExpectQuestionOrNone(ui, r.question, "計算領域");
  }
}

// The project remembers a coarse pitch the user agreed to at OK: the next OK
// under the same setting asks nothing, a new pitch is asked about.
TEST_F(CalcCommands, OkAsksOnceForACoarsePitchAgreedTo) {
  SetConditions(doc.m_Inf, doc.m_CalArea);
  brel::ScriptedUi ui;
  const auto ok = [this](std::function<void(CCalcCondDlg&)> edit) {
    return OnCalcConditions(doc, view, [&](CCalcCondDlg& d) {
      edit(d);
      return d.OnOK();
    });
  };
  ui.Answer(brel::MsgAnswer::Yes);
  // Pitch 10 is beyond the advice, so the first OK asks, and the queued Yes records the pitch as
  // agreed.
  EXPECT_TRUE(ok([](CCalcCondDlg&) {}));
  // Same pitch and wave period, so no second question: the message count stays 1.
  EXPECT_TRUE(ok([](CCalcCondDlg& d) { d.m_dWaveHeight = 2.0; }));
  ASSERT_EQ(ui.messages().size(), 1u);
  ui.Answer(brel::MsgAnswer::No);
  // A new pitch is asked about again; No refuses the OK, so the command returns false.
  EXPECT_FALSE(ok([](CCalcCondDlg& d) { d.m_dPitch = 9.5; }));
  ASSERT_EQ(ui.messages().size(), 2u);
  EXPECT_TRUE(ui.messages()[1].text.starts_with("ﾒｯｼｭﾋﾟｯﾁ 9.5m は推奨値(")) << ui.messages()[1].text;
}

TEST_F(CalcCommands, ConditionsCopyBackAndRotateTheArea) {
  ASSERT_TRUE(Run([](CCalcCondDlg& d) {
    // The dialog opens on the document's values: 101 nodes across and origin Y 200 from the
    // regular sea.
    EXPECT_EQ(d.m_nCountX, 101);
    EXPECT_DOUBLE_EQ(d.m_dOriginY, 200.0);
    d.m_dWaveHeight = 1.5;
    d.m_dDirection = 60.0;  // from X towards Y: the area turns to -(60 + 90) + 360
    d.m_dPitch = 5.0;
    d.m_nCountY = 7;
    d.m_strCompass = brel::Cp932String::FromBytes("NNE");
  }));
  // (60 + 90) = 150, negated and wrapped into [0, 360): 210.
  EXPECT_DOUBLE_EQ(doc.m_Inf.m_dAreaRotation, 210.0);
  EXPECT_DOUBLE_EQ(doc.m_Inf.m_dWaveHeight, 1.5);
  EXPECT_DOUBLE_EQ(doc.m_CalArea.GetPitch(), 5.0);
  EXPECT_EQ(doc.m_CalArea.GetCountY(), 7);
  EXPECT_EQ(doc.m_Inf.m_strCompass, brel::Cp932String::FromBytes("NNE"));

  // A direction along -Y normalises to 0: the rotation is 0, not 360.
  ASSERT_TRUE(Run([](CCalcCondDlg& d) { d.m_dDirection = -90.0; }));
  EXPECT_DOUBLE_EQ(doc.m_Inf.m_dAreaRotation, 0.0);
}

// A new direction turns the area round its origin (100 m, 200 m here); OK says
// by how much and which way the screen shows it turn (the area's x axis lies at
// minus its rotation from the model's X axis, and the view does not mirror), across
// 0/360 too. An area that was not shown before (no points yet) was never seen
// turned: the notice says how it lies against the X axis.
TEST_F(CalcCommands, OkSaysWhenItTurnsTheArea) {
  const std::string tail =
      "計算領域が海図の範囲に収まり、沖側が海になっているか画面で確かめてください。"
      "領域は［設定］－［計算領域］で動かせます。";
  // turned describes a change from a rotation that was already on screen; placed describes the
  // first placement of an area never shown, measured from the X axis.
  const auto turned = [&](const char* way, const char* degrees) {
    return std::string("計算格子は入射波向に合わせて向きを変えます。入射波向が変わったため、"
                       "計算領域を領域原点（X=100.000, Y=200.000）のまわりに") +
           way + "回りに " + degrees + "°回しました。\n\n回した" + tail;
  };
  const auto placed = [&](const char* way, const char* degrees) {
    return std::string("計算格子は入射波向に合わせて向きを変えます。計算領域は、領域原点（X=100.000, Y=200.000）"
                       "から横（X）の向きがX軸より") +
           way + "回りに " + degrees + "°傾いています。\n\n" + tail;
  };
  // Convention 0 stores the rotation as -(direction + 90) wrapped into [0, 360). A rise from 30 to
  // 60 takes the rotation from 240 to 210, so the axis moves from -240 to -210: 30 anticlockwise.
  // Convention 2 stores the direction itself (245 to 250), turning the axis clockwise; convention
  // 1 goes from 115 to 110. A first area at 245 lies at -25, which is 25 clockwise of X.
  struct Row {
    const char* what;
    int mode;  // direction convention
    double directionBefore, direction;
    int countsBefore;  // points a side before the OK; the dialog enters 301 x 234
    std::function<void(CCalcCondDlg&)> edit;
    std::string notice;  // empty: no message
  } rows[] = {
      {"X to Y, 30 to 60: rotation 240 to 210, the axis from -240 to -210", 0, 30.0, 60.0, 101, {},
       turned("左", "30.0")},
      {"X to Y, 60 to 30: back again", 0, 60.0, 30.0, 101, {}, turned("右", "30.0")},
      {"X to Y, 245 to 250: rotation 25 to 20", 0, 245.0, 250.0, 301, {}, turned("左", "5.0")},
      {"X to Y, 250 to 245: back again", 0, 250.0, 245.0, 301, {}, turned("右", "5.0")},
      {"X to Y, -90 to -80: rotation 0 to 350, through 0", 0, -90.0, -80.0, 101, {}, turned("左", "10.0")},
      {"X to Y, -80 to -90: rotation 350 to 0, through 360", 0, -80.0, -90.0, 101, {}, turned("右", "10.0")},
      {"north clockwise, 245 to 250: rotation 245 to 250", 2, 245.0, 250.0, 301, {}, turned("右", "5.0")},
      {"north anticlockwise, 245 to 250: rotation 115 to 110", 1, 245.0, 250.0, 301, {},
       turned("左", "5.0")},
      {"first area, 0 to 245: it lies 25 clockwise of X, not 115 from the unseen area", 0, 0.0, 245.0, 0, {},
       placed("右", "25.0")},
      {"first area, 0 to 60: 150 anticlockwise of X", 0, 0.0, 60.0, 1, {}, placed("左", "150.0")},
      {"first area along X: nothing to say", 0, 0.0, -90.0, 0, {}, ""},
      {"direction kept", 0, 30.0, 30.0, 101, [](CCalcCondDlg& d) { d.m_dWaveHeight = 3.0; }, ""},
      {"magnetic north, no turn in this convention", 0, 30.0, 30.0, 101,
       [](CCalcCondDlg& d) { d.m_dMagneticNorth = 80.0; }, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    SetConditions(doc.m_Inf, doc.m_CalArea);
    doc.m_CalArea.SetOrigin(100.0, 200.0);
    doc.m_CalArea.SetCountX(r.countsBefore);
    doc.m_CalArea.SetCountY(r.countsBefore);
    doc.m_Inf.m_nDirectionMode = r.mode;
    doc.m_Inf.m_dDirection = r.directionBefore;
    // The starting rotation is derived the same way the command derives it: in convention 0,
    // NormalizeDirection gives direction + 90, and its negation is wrapped into [0, 360).
    doc.m_Inf.m_dAreaRotation = -doc.NormalizeDirection();
    if (doc.m_Inf.m_dAreaRotation < 0.0) doc.m_Inf.m_dAreaRotation += 360.0;
    if (r.countsBefore < 2) doc.m_Inf.m_dAreaRotation = 270.0;  // a new project's, whatever its direction
    brel::ScriptedUi ui;
    // Each expected notice is dismissed with Ok; rows with no notice queue nothing.
    if (!r.notice.empty()) ui.Answer(brel::MsgAnswer::Ok);
    // The windows are told (they show the turned area) before the notice.
    std::size_t shownBeforeTold = 99;
    // The listener records how many messages existed when the document announced its change; 99
    // remains if no change is announced.
    const auto hearing = doc.Changes().Listen([&](const DocumentChange&) { shownBeforeTold = ui.messages().size(); });
    ASSERT_TRUE(Run([&](CCalcCondDlg& d) {
      d.m_dDirection = r.direction;
      d.m_nCountX = 301;
      d.m_nCountY = 234;
      if (r.edit) r.edit(d);
    }));
    // 0 proves that a change was announced, and that it came before the notice.
    EXPECT_EQ(shownBeforeTold, 0u);
    EXPECT_TRUE(ui.Problems().empty());
    // The notice, when there is one, carries caption 計算条件 and only an Ok button.
    ExpectMessageOrNone(ui.messages(), r.notice, "計算条件", brel::MsgButtons::Ok);
  }
}

TEST_F(CalcCommands, SmaxComesBackTruncatedAndCancelChangesNothing) {
  doc.m_Inf.m_dSmax = 12.7;
  // 12.7 reaches the dialog as the integer 12 and is written back as 12.0: truncated, not rounded.
  ASSERT_TRUE(Run([](CCalcCondDlg& d) { EXPECT_EQ(d.m_nSmax, 12); }));
  EXPECT_EQ(doc.m_Inf.m_dSmax, 12.0);
  // An Smax change alone does not touch the depth results.
  EXPECT_TRUE(DepthsKept());

  doc.SetModifiedFlag(false);
  EXPECT_FALSE(OnCalcConditions(doc, view, [](CCalcCondDlg& d) {
    d.m_dDesignTide = 0.0;
    d.m_dWaveHeight = 9.0;
    // Cancel discards the edits: tide and wave height keep the regular sea's 5.0 and 2.0, and the
    // document stays unmodified.
    return false;
  }));
  EXPECT_DOUBLE_EQ(doc.m_Inf.m_dDesignTide, 5.0);
  EXPECT_DOUBLE_EQ(doc.m_Inf.m_dWaveHeight, 2.0);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_TRUE(DepthsKept());
}

TEST_F(CalcCommands, TimeConditionsReferenceValuesAndChecks) {
  CTimeCondDlg dlg;
  dlg.OnInitDialog(doc);
  // 50 intervals of 10 m across Y, doubled, divided by L = 92.32 m and times 1.2 gives 12.998,
  // which rounds up to 13.
  EXPECT_EQ(dlg.RecommendedRepetitionsText(), "13");  // ceil(50 * 10 * 2 / 92.32 * 1.2)
  const int expectedMin = FindStepIndex(0, 0, 5.0, -20.0, 10.0, 10.0);
  // The minimum index is compared with FindStepIndex on the same inputs rather than with a fixed
  // number.
  EXPECT_EQ(dlg.m_nMinStepIndex, expectedMin);

  doc.m_Inf.m_dDesignTide = -5.0;  // tide at the breaking ground
  // Each of the three cases would leave no water, no extent or no pitch, and each yields 0 instead
  // of a division by zero.
  EXPECT_EQ(RecommendedRepetitions(doc.m_Inf, doc.m_CalArea), 0);
  doc.m_Inf.m_dDesignTide = 5.0;
  doc.m_CalArea.SetCountY(0);
  EXPECT_EQ(RecommendedRepetitions(doc.m_Inf, doc.m_CalArea), 0);
  doc.m_CalArea.SetCountY(51);
  doc.m_CalArea.SetPitch(0.0);
  EXPECT_EQ(RecommendedRepetitions(doc.m_Inf, doc.m_CalArea), 0);

  CTimeCondDlg last;
  last.m_nMinStepIndex = 27;
  // Index 27 is the minimum shown here, and the rows below accept it and refuse 26.
  EXPECT_EQ(last.MinimumStepText(), "800");
  struct Row {
    int repetitions, index;
    const char* message;
  };
  const char* kRepeat = "定常解までの繰り返し数は正数を指定して下さい。";
  const char* kStep = "Δｔ算出用ﾊﾟﾗﾒｰﾀは参考値以上の正数を指定して下さい。";
  // The repetition count is checked first: with both values bad (-4, -1) only the repetition
  // message appears, and an index below the minimum or negative gets the step message.
  for (const Row& r : {Row{10, 27, nullptr}, Row{10, 26, kStep}, Row{10, -1, kStep}, Row{0, 27, kRepeat},
                       Row{-4, -1, kRepeat}}) {
    brel::ScriptedUi ui;
    last.m_nRepetitions = r.repetitions;
    last.m_nStepIndex = r.index;
    EXPECT_EQ(last.OnOK(), r.message == nullptr) << r.repetitions << " " << r.index;
    const auto messages = ui.messages();
    ASSERT_EQ(messages.size(), r.message ? 1u : 0u);
    if (r.message) {
      EXPECT_EQ(messages[0].text, r.message);
      EXPECT_EQ(messages[0].caption, "時間・境界条件");
    }
  }
}

TEST_F(CalcCommands, TimeConditionsCopyInAndBack) {
  doc.m_Inf.m_nRepetitions = 20;
  doc.m_Inf.m_nTimeStepIndex = 14;
  doc.SetModifiedFlag(false);
  // Cancel leaves the document's time conditions and modified flag as they were.
  EXPECT_FALSE(OnTimeConditions(doc, [](CTimeCondDlg& d) {
    d.m_nRepetitions = 99;
    return false;
  }));
  EXPECT_EQ(doc.m_Inf.m_nRepetitions, 20);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_TRUE(OnTimeConditions(doc, [](CTimeCondDlg& d) {
    EXPECT_EQ(d.m_nRepetitions, 20);
    EXPECT_EQ(d.m_nStepIndex, 14);
    // The dialog receives the reference value computed from the fixture's sea, 13 as above.
    EXPECT_EQ(d.m_nRecommendedRepetitions, 13);
    d.m_nRepetitions = 30;
    d.m_nStepIndex = 20;
    return true;
  }));
  EXPECT_EQ(doc.m_Inf.m_nRepetitions, 30);
  EXPECT_EQ(doc.m_Inf.m_nTimeStepIndex, 20);
  EXPECT_TRUE(doc.IsModified());
}

TEST_F(CalcCommands, DepthComputationNeedsAnAreaAndConfirmation) {
  struct Row {
    int nx, ny, edgeColumns;
    bool areaAccepted;
  };
  const char* kConfirm = "水深計算を開始します。\n\n※波浪計算済みの場合は、波浪再計算の必要があります。";
  // An area the computation would refuse is refused before the question (a
  // 4 x 2 area used to be confirmed and then refused by the computation).
  for (const Row& r : {Row{4, 2, 1, false}, Row{3, 5, 1, false}, Row{4, 3, 1, true}, Row{3, 5, 0, true},
                       Row{3, 3, 0, true}, Row{2, 2, 0, false}, Row{3, 2, 0, false}, Row{1, 5, 0, false},
                       Row{5, 1, 0, false}, Row{0, 0, 0, false}}) {
    brel::ScriptedUi ui;
    doc.m_CalArea.SetCountX(r.nx);
    doc.m_CalArea.SetCountY(r.ny);
    doc.m_Inf.m_nEdgeColumnLand = r.edgeColumns;
    doc.SetModifiedFlag(false);
    view = ViewState{};
    view.SetEditMode(EditMode::kModeCalcArea);
    // An accepted area reaches the confirmation, and Cancel declines it, so every row ends with
    // the command returning false.
    if (r.areaAccepted) ui.Answer(brel::MsgAnswer::Cancel);
    brel::BusyFlag busy;
    EXPECT_FALSE(OnDepthComputation(doc, view, busy, context.startupDirectory)) << r.nx << "x" << r.ny;
    const auto messages = ui.messages();
    ASSERT_EQ(messages.size(), 1u);
    if (r.areaAccepted) {
      EXPECT_EQ(messages[0].text, kConfirm);
      EXPECT_EQ(messages[0].caption, "開始確認");
      EXPECT_EQ(messages[0].buttons, brel::MsgButtons::OkCancel);
    } else {
      EXPECT_EQ(messages[0].text, "計算領域を設定してください");
      EXPECT_EQ(messages[0].caption, "水深計算");
    }
    // Refused or declined: nothing touched.
    EXPECT_TRUE(DepthsKept());
    EXPECT_FALSE(doc.IsModified());
    // The view stays in calculation-area mode (80) and the grid stays hidden, both for refusal and
    // for declining.
    EXPECT_EQ(view.m_nEditMode, EditMode{80});
    EXPECT_EQ(view.gridToggle, 0);
    EXPECT_TRUE(ui.Problems().empty());
  }
}

}  // namespace

namespace {

// Open water between two depth lines 10 m below the datum.
TEST(CalcCommandsDepths, ConfirmedComputationSetsTheStateAndShowsTheGrid) {
  DocumentContext context;
  // The computation's timing log goes to the start-up directory, never into
  // the source tree the test runs in.
  if (const char* home = std::getenv("BREL_HOME")) context.startupDirectory = home;
  CBrel_WinDoc doc(context);
  // 5 x 4 nodes at 10 m span 40 m by 30 m. The depth lines at y = -5 and y = 35 lie just beyond
  // that extent on either side, and their ground at -10 under tide 0 gives 10 m of water
  // throughout.
  doc.m_CalArea.SetCountX(5);
  doc.m_CalArea.SetCountY(4);
  doc.m_CalArea.SetPitch(10.0);
  doc.m_Inf.m_dAreaRotation = 0.0;
  doc.m_Inf.m_dDesignTide = 0.0;
  for (double y : {-5.0, 35.0}) {
    const int a = doc.m_Sokuten.AddPoint(-50.0, y, 0, -10.0, brel::Cp932String());
    const int b = doc.m_Sokuten.AddPoint(90.0, y, 0, -10.0, brel::Cp932String());
    doc.m_Line.AddLine(-50.0, y, 90.0, y, 0, 0, 0, 0.0, -10.0, 2, a, b);
  }
  ViewState view;
  view.SetEditMode(EditMode::kModeCalcArea);
  brel::ScriptedUi ui;
  // Ok answers the start confirmation; the test expects it to be the only message.
  ui.Answer(brel::MsgAnswer::Ok);
  brel::BusyFlag busy;
  EXPECT_TRUE(OnDepthComputation(doc, view, busy, context.startupDirectory));
  EXPECT_EQ(doc.m_Inf.m_nCalcState, 1);
  // One node for each of the 5 x 4 grid points.
  ASSERT_EQ(doc.m_DigitalMap.GetNodeCount(), 20);
  // Node 7 lies inside the area, between the two lines, so its depth is the lines' 10 m.
  EXPECT_NEAR(doc.m_DigitalMap.GetNode(7).GetDepth(), 10.0, 1e-4);
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(view.m_nEditMode, EditMode{0});
  // After a successful computation the grid and land displays are switched on and the view leaves
  // calculation-area mode.
  EXPECT_EQ(view.gridToggle, 1);
  EXPECT_EQ(view.landToggle, 1);
  EXPECT_TRUE(ui.Problems().empty());
  EXPECT_EQ(ui.messages().size(), 1u);
}

}  // namespace

namespace {

class DrawCommands : public ::testing::Test {
 protected:
  DrawCommands() : doc(context) {
    // A3 paper with 10 mm margins, both result drawings, and calculation state 3 give the drawing
    // commands a finished calculation to draw.
    CBrel_Inf& inf = doc.m_Inf;
    inf.m_nPaperSize = 3;  // A3
    inf.m_nOrientation = 0;
    inf.m_nMarginTop = inf.m_nMarginBottom = inf.m_nMarginRight = inf.m_nMarginLeft = 10;
    inf.m_nResultDrawing = 3;
    inf.m_dTabletTolerance = 2.9;
    inf.m_nValueKind = 0;
    inf.m_nAverageMethod = 1;
    inf.m_nCalcState = 3;
    // The 10 m square is closed by repeating its first point at the end.
    auto square = std::make_unique<CPointList>(CPointD(0, 0));
    for (CPointD p : {CPointD(10, 0), CPointD(10, 10), CPointD(0, 10), CPointD(0, 0)}) square->AddTail(p);
    doc.m_AveArea.AllocValues();
    doc.m_AveArea.AddArea(std::move(square));
    // The value 99 shows whether a command recomputed the averages: it changes only if one did.
    doc.m_AveArea.SetValue(0, 99.0);  // stands until the averages are recomputed
  }
  bool Run(const std::function<void(DrawConditions&)>& edit) {
    // Run edits the dialog's DrawConditions and always answers OK.
    return OnDrawConditions(doc, view, defaults, [&](CDrawCondDlg& d) {
      edit(d.m);
      return true;
    });
  }

  DocumentContext context;
  CBrel_WinDoc doc;
  ViewState view;
  CBrel_Inf defaults;
};

TEST_F(DrawCommands, ResultDrawingCodeSplitsIntoTwoBoxes) {
  struct Row {
    int code;
    bool map, contour;
  };
  // The result-drawing code packs two boxes: 1 is the digital map, 2 the contour map, 3 both. Each
  // code survives a round trip unchanged.
  for (const Row& r : {Row{0, false, false}, Row{1, true, false}, Row{2, false, true}, Row{3, true, true}}) {
    doc.m_Inf.m_nResultDrawing = r.code;
    const DrawConditions c = ReadDrawConditions(doc.m_Inf, 0.0);
    EXPECT_EQ(c.digitalMap, r.map) << r.code;
    EXPECT_EQ(c.contourMap, r.contour) << r.code;
    ASSERT_TRUE(Run([](DrawConditions&) {}));
    EXPECT_EQ(doc.m_Inf.m_nResultDrawing, r.code);
  }
  doc.m_Inf.m_nResultDrawing = 3;
  ASSERT_TRUE(Run([](DrawConditions& c) { c.contourMap = false; }));
  // Clearing the contour box from 3 leaves only the map: 1.
  EXPECT_EQ(doc.m_Inf.m_nResultDrawing, 1);
}

TEST_F(DrawCommands, PaperRotationAndWholeMillimetres) {
  view.frame.SetAngle(-30.7);
  view.SetEditMode(EditMode::kModeDepthMapFill);
  ASSERT_TRUE(Run([](DrawConditions& c) {
    // The frame angle -30.7 appears as rotation 30 (sign flipped, fraction dropped), and tolerance
    // 2.9 appears as 2 whole millimetres.
    EXPECT_EQ(c.rotation, 30);
    EXPECT_EQ(c.tabletTolerance, 2);
    c.rotation = 45;
  }));
  EXPECT_EQ(view.m_nEditMode, EditMode{0});
  double angle = 0.0;
  view.frame.GetAngle(angle);
  EXPECT_DOUBLE_EQ(angle, -45.0);
  EXPECT_DOUBLE_EQ(doc.m_Inf.m_dRotation, -45.0);
  EXPECT_DOUBLE_EQ(doc.m_Inf.m_dTabletTolerance, 2.0);
  // Landscape A3 is 420 x 297 mm: the width is 420 - 20 = 400, and the height, 297 - 30 = 267,
  // loses 10 mm beyond the two margins.
  EXPECT_EQ(doc.m_Inf.m_nDrawWidth, 400);
  EXPECT_EQ(doc.m_Inf.m_nDrawHeight, 267);
  EXPECT_TRUE(doc.IsModified());

  ASSERT_TRUE(Run([](DrawConditions& c) { c.orientation = 1; }));  // long side vertical
  // Portrait swaps the sides: 297 - 20 = 277 wide and 420 - 30 = 390 high.
  EXPECT_EQ(doc.m_Inf.m_nDrawWidth, 277);
  EXPECT_EQ(doc.m_Inf.m_nDrawHeight, 390);
  ASSERT_TRUE(Run([](DrawConditions& c) { c.marginTop = 500; }));  // more margin than paper
  // The height is clamped at 0 instead of going negative.
  EXPECT_EQ(doc.m_Inf.m_nDrawHeight, 0);
}

TEST_F(DrawCommands, AveragesFollowTheValueKindAndMethodOnly) {
  // A scale change leaves the averages alone; only value kind and averaging method recompute them.
  ASSERT_TRUE(Run([](DrawConditions& c) { c.scale = 500; }));
  EXPECT_EQ(doc.m_AveArea.GetValue(0), 99.0);
  ASSERT_TRUE(Run([](DrawConditions& c) { c.valueKind = 1; }));
  EXPECT_NE(doc.m_AveArea.GetValue(0), 99.0);
  doc.m_AveArea.SetValue(0, 99.0);
  ASSERT_TRUE(Run([](DrawConditions& c) { c.averageMethod = 2; }));
  EXPECT_NE(doc.m_AveArea.GetValue(0), 99.0);

  doc.m_AveArea.SetValue(0, 99.0);
  doc.SetModifiedFlag(false);
  EXPECT_FALSE(OnDrawConditions(doc, view, defaults, [](CDrawCondDlg& d) {
    d.m.valueKind = 0;
    d.m.scale = 1;
    return false;
  }));
  // The cancelled scale and value kind are not applied, so the scale keeps the 500 of the earlier
  // accepted run.
  EXPECT_EQ(doc.m_Inf.m_nScale, 500);
  EXPECT_EQ(doc.m_AveArea.GetValue(0), 99.0);
  EXPECT_FALSE(doc.IsModified());
}

TEST(CalcArea, TurnsTheViewUprightAndRemembersItsRotation) {
  DocumentContext context;
  CBrel_WinDoc doc(context);
  doc.m_Inf.m_dRotation = -15.0;
  doc.m_Inf.m_dAreaRotation = 240.0;
  ViewState view;
  view.frame.SetAngle(-15.0);
  // The current rotation is saved first, then the view is turned to minus the area rotation so the
  // area's x axis lies level, and the document records that angle.
  OnCalcArea(doc, view);
  EXPECT_DOUBLE_EQ(doc.m_Inf.m_dSavedRotation, -15.0);
  double angle = 0.0;
  view.frame.GetAngle(angle);
  EXPECT_DOUBLE_EQ(angle, -240.0);
  EXPECT_DOUBLE_EQ(doc.m_Inf.m_dRotation, -240.0);
  EXPECT_EQ(view.m_nEditMode, EditMode{80});
}

}  // namespace

namespace {

TEST(DrawCondDlg, StoreAndRestoreOnlyTheDefaultSubset) {
  CBrel_Inf defaults;
  CDrawCondDlg dlg(defaults);
  dlg.m = ReadDrawConditions(defaults, 0.0);
  dlg.m.paperSize = 4;
  dlg.m.orientation = 1;
  dlg.m.tabletTolerance = 3;
  dlg.m.averageMethod = 2;
  dlg.m.landFill = 1;
  // Defaults keep paper size, orientation, tolerance, averaging, land fill and the drawing size
  // derived from them; result drawings, scale, value kind and remarks stay as they were.
  dlg.m.contourMap = true;  // not part of the defaults
  dlg.m.scale = 1000;
  dlg.m.valueKind = 1;
  dlg.m.remarks = brel::Cp932String::FromBytes("port");
  ASSERT_TRUE(dlg.OnStoreDefaults());
  EXPECT_EQ(defaults.m_nPaperSize, 4);
  EXPECT_EQ(defaults.m_nOrientation, 1);
  EXPECT_DOUBLE_EQ(defaults.m_dTabletTolerance, 3.0);
  EXPECT_EQ(defaults.m_nAverageMethod, 2);
  EXPECT_EQ(defaults.m_nDrawWidth, 190);  // A4 long side vertical, margins 10
  EXPECT_EQ(defaults.m_nDrawHeight, 267);
  EXPECT_EQ(defaults.m_nResultDrawing, 0);
  EXPECT_EQ(defaults.m_nScale, 500);
  EXPECT_EQ(defaults.m_nValueKind, 0);
  EXPECT_TRUE(defaults.m_strRemarks.bytes().empty());

  // Restoring on another project keeps that project's own choices.
  defaults.m_dTabletTolerance = 2.7;
  CDrawCondDlg other(defaults);
  other.m.scale = 250;
  other.m.rotation = 15;
  other.m.digitalMap = true;
  other.m.centerX = 12.5;
  // Restoring brings back only the default subset: tolerance 2.7 arrives truncated to 2, while
  // scale, rotation, digital map and centre stay as they were.
  ASSERT_TRUE(other.OnRestoreDefaults());
  EXPECT_EQ(other.m.paperSize, 4);
  EXPECT_EQ(other.m.tabletTolerance, 2);
  EXPECT_EQ(other.m.landFill, 1);
  // The land colour control follows the restored land fill.
  EXPECT_TRUE(other.LandColorEnabled());
  EXPECT_EQ(other.m.scale, 250);
  EXPECT_EQ(other.m.rotation, 15);
  EXPECT_TRUE(other.m.digitalMap);
  EXPECT_FALSE(other.m.contourMap);
  EXPECT_DOUBLE_EQ(other.m.centerX, 12.5);
}

TEST(DrawCondDlg, RotationMustBeAWholeDegreeBelow360) {
  CBrel_Inf defaults;
  for (int rotation : {0, 359, 360, -1}) {
    brel::ScriptedUi ui;
    CDrawCondDlg dlg(defaults);
    dlg.m.rotation = rotation;
    dlg.m.paperSize = 7;
    const bool accepted = rotation >= 0 && rotation <= 359;
    EXPECT_EQ(dlg.OnOK(), accepted) << rotation;
    // Storing defaults runs the same rotation check, so a bad rotation shows two messages, one for
    // each call, and leaves the defaults' paper size at 3.
    EXPECT_EQ(dlg.OnStoreDefaults(), accepted) << rotation;
    EXPECT_EQ(defaults.m_nPaperSize, accepted ? 7 : 3) << rotation;
    defaults.m_nPaperSize = 3;
    EXPECT_EQ(ui.messages().size(), accepted ? 0u : 2u) << rotation;
  }
}

TEST(Reflectivity, CopiesTheTenKindsBackOnOkOnly) {
  DocumentContext context;
  CBrel_WinDoc doc(context);
  // The dialog covers style indices 0 to 9 only, so index 12 must keep this value through OK.
  doc.m_Inf.m_nLineStyle[12] = 7;  // beyond the ten kinds: untouched
  EXPECT_FALSE(OnReflectivity(doc, [](CReflectivityDlg& d) {
    d.m_dReflectivity[0] = 0.9;
    return false;
  }));
  EXPECT_DOUBLE_EQ(doc.m_Inf.m_dReflectivity[0], 0.0);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_TRUE(OnReflectivity(doc, [](CReflectivityDlg& d) {
    // The dialog opens on the document's reflectivities and styles.
    EXPECT_DOUBLE_EQ(d.m_dReflectivity[3], 0.3);
    EXPECT_EQ(d.m_nStyle[9], 10);
    d.m_dReflectivity[9] = 0.55;
    d.m_nStyle[0] = 4;
    return true;
  }));
  EXPECT_DOUBLE_EQ(doc.m_Inf.m_dReflectivity[9], 0.55);
  EXPECT_EQ(doc.m_Inf.m_nLineStyle[0], 4);
  EXPECT_EQ(doc.m_Inf.m_nLineStyle[12], 7);
  EXPECT_TRUE(doc.IsModified());
}

}  // namespace
