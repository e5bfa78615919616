#include "main/output/contour_dialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui.h"

namespace {

using brel::ScriptedUi;

// The one warning a refused OK shows, or none.
std::string Warning(const ScriptedUi& ui) {
  const auto messages = ui.messages();
  if (messages.empty()) return "";
  EXPECT_EQ(messages.size(), 1u);
  return messages[0].caption + ": " + messages[0].text;
}

TEST(ColorDialogs, NumbersNamesAndDefaults) {
  struct Row {
    int number;
    const char* line;
  };
  for (const Row& r : {Row{1, "表示色 ： 赤"}, Row{7, "表示色 ： 牡丹"}, Row{13, "表示色 ： 白/黒"},
                       Row{14, "表示色 ： 明灰"}, Row{15, "表示色 ： 暗灰"}, Row{0, "表示色 ： 暗灰"},
                       Row{-2, "表示色 ： 暗灰"}, Row{300, "表示色 ： 暗灰"}}) {
    CColorSelectDlg dlg;
    dlg.m_nColor = static_cast<std::int16_t>(r.number);
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.NameLine(), r.line) << r.number;
    EXPECT_EQ(dlg.m_nColor, r.number >= 1 && r.number <= 14 ? r.number : 15);
  }
  EXPECT_EQ(DisplayColorOf(9).r, 255);
  EXPECT_EQ(DisplayColorOf(9).g, 128);

  CBrel_Inf defaults;  // built-in colours 10, 11, 4, 5
  CColorContourColorsDlg colours;
  colours.m_nColor = {1, 2, 3, 0};
  EXPECT_EQ(colours.SlotName(0), "赤");
  EXPECT_EQ(colours.SlotName(3), "暗灰");
  colours.OnRestoreDefaults(defaults);
  EXPECT_EQ(colours.m_nColor, (std::array<std::int16_t, 4>{10, 11, 4, 5}));
  colours.m_nColor = {6, 7, 8, 9};
  colours.OnStoreDefaults(defaults);
  EXPECT_EQ(defaults.m_nContourColor[0], 6);
  EXPECT_EQ(defaults.m_nContourColor[3], 9);
}

TEST(ContourCondDlg, ListKeepsAscendingOrderAndOkDropsNearDuplicates) {
  CContourCondDlg dlg;
  dlg.m_ExtraLevels = {0.8, 0.25};
  dlg.m_dInterval = 0.1;
  dlg.OnInitDialog();
  EXPECT_EQ(dlg.m_List, (std::vector<std::string>{"0.80", "0.25"}));  // stored order
  dlg.OnDeleteAll();
  for (double entry : {0.5, 0.3, 0.4, 0.3, 0.304, 1.0}) {
    dlg.m_dEntry = entry;
    dlg.OnRegister();
  }
  // Equal values go after their equals; 0.304 shows as 0.30.
  EXPECT_EQ(dlg.m_List, (std::vector<std::string>{"0.30", "0.30", "0.30", "0.40", "0.50", "1.00"}));
  dlg.OnDeleteAt(5);
  dlg.OnDeleteAt(17);  // no such entry
  ScriptedUi ui;
  ASSERT_TRUE(dlg.OnOK());
  EXPECT_EQ(dlg.m_ExtraLevels, (std::vector<double>{0.3, 0.4, 0.5}));
  dlg.OnDeleteAll();
  ASSERT_TRUE(dlg.OnOK());
  EXPECT_TRUE(dlg.m_ExtraLevels.empty());
  EXPECT_EQ(Warning(ui), "");
}

TEST(ContourCondDlg, IntervalMustBePositiveAsShown) {
  for (double interval : {0.0, -1.0, 0.004}) {
    ScriptedUi ui;
    CContourColorCondDlg dlg;
    dlg.m_dInterval = interval;
    dlg.m_ExtraLevels = {2.0};
    EXPECT_FALSE(dlg.OnOK()) << interval;
    EXPECT_EQ(Warning(ui), "コンター指定: ｺﾝﾀｰ間隔は正数を指定して下さい。");
    EXPECT_EQ(dlg.m_ExtraLevels, std::vector<double>{2.0});
  }
  ScriptedUi ui;
  CContourCondDlg upsideDown;
  upsideDown.m_dInterval = 0.005;  // shows as 0.01
  upsideDown.m_dDisplayLower = 3.0;
  upsideDown.m_dDisplayUpper = 1.0;
  EXPECT_TRUE(upsideDown.OnOK());
}

// The note under the interval: the regular levels from the display range's
// lower end that the data cross (strictly inside the calculation range), and
// below three of them the interval that draws a readable number over the part
// of the range the data cover.
TEST(ContourCondDlg, IntervalNoteCountsTheLinesOverTheRange) {
  struct Case {
    double lower, upper, calcLower, calcUpper, interval;
    const char* note;
  };
  const Case cases[] = {
      {0.0, 1.37, 0.0, 1.37, 1.0, "間隔 1.00 では 0.00～1.37 に 1 本です。0.10 にすると 13 本です。"},
      {0.0, 13.18, 0.0, 13.18, 1.0, "間隔 1.00 では 0.00～13.18 に 13 本です。"},
      {0.0, 2.06, 0.3, 2.06, 1.0,
       "間隔 1.00 では 0.00～2.06 のうち値のある 0.30～2.06 に 2 本です。0.20 にすると 9 本です。"},
      // Beyond the data no line is drawn: the count and the advice are for 0.5
      // to 1.37, and the note says so.
      {0.0, 5.0, 0.5, 1.37, 0.5,
       "間隔 0.50 では 0.00～5.00 のうち値のある 0.50～1.37 に 1 本です。0.10 にすると 8 本です。"},
      // A range kept from a higher result: the 13 lines are those up to 1.32.
      {0.0, 1.78, 0.0, 1.32, 0.1, "間隔 0.10 では 0.00～1.78 のうち値のある 0.00～1.32 に 13 本です。"},
      {1.37, 0.0, 0.0, 1.37, 0.1, "間隔 0.10 では 0.00～1.37 に 13 本です。"},  // upside down
      {0.2, 1.2, 0.0, 1.37, 0.5, "間隔 0.50 では 0.20～1.20 に 3 本です。"},     // 0.2, 0.7, 1.2
      {2.0, 3.0, 0.0, 1.37, 0.5, "間隔 0.50 では 2.00～3.00 に 0 本です。"},     // nothing to advise
      {0.0, 0.02, 0.0, 0.02, 0.01, "間隔 0.01 では 0.00～0.02 に 1 本です。"},   // none finer shown
      {0.0, 1.37, 0.0, 1.37, 0.996, "間隔 1.00 では 0.00～1.37 に 1 本です。0.10 にすると 13 本です。"},
      {0.0, 1.37, 0.0, 1.37, 0.004, ""},  // refused at OK
      {0.0, 1.37, 0.0, 1.37, -1.0, ""},
  };
  for (const Case& c : cases) {
    CContourColorCondDlg dlg;
    dlg.m_dDisplayLower = c.lower;
    dlg.m_dDisplayUpper = c.upper;
    dlg.m_dCalcLower = c.calcLower;
    dlg.m_dCalcUpper = c.calcUpper;
    dlg.m_dInterval = c.interval;
    EXPECT_EQ(dlg.IntervalNote(), c.note) << c.lower << "～" << c.upper << " at " << c.interval;
  }
}

// Polylines of one group: level, drawn flags of their vertices.
CContGroup Group(const std::vector<std::pair<double, std::vector<int>>>& lines) {
  CContGroup group;
  group.SetCapacity(static_cast<int>(lines.size()));
  group.AllocLines();
  group.SetLineCount(static_cast<int>(lines.size()));
  for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
    const auto& [level, drawn] = lines[static_cast<size_t>(i)];
    group.SetLevel(i, level);
    group.SetPointCount(i, static_cast<int>(drawn.size()));
    group.AllocPoints(i);
    for (int j = 0; j < static_cast<int>(drawn.size()); ++j) {
      CContPoint p;
      p.point = CPointF(static_cast<float>(j), static_cast<float>(i));
      p.drawn = static_cast<std::int16_t>(drawn[static_cast<size_t>(j)]);
      group.SetPoint(i, j, p);
    }
  }
  return group;
}

std::vector<int> SelectedLines(const CContGroup& group) {
  std::vector<int> lines;
  for (int i = 0; i < group.GetLineCount(); ++i)
    for (int j = 0; j < group.GetPointCount(i); ++j)
      if (group.GetPoint(i, j).selected) {
        lines.push_back(i);
        break;
      }
  return lines;
}

TEST(HeightCheckDlg, OffersEachVisibleLevelOnceAndSelectsAllItsLines) {
  CContGroup group = Group({
      {0.9, {1, 1, 1}},
      {0.6, {1, 1}},
      {0.5, {0, 1, 1}},
      {0.60004, {1, 0}},  // within 0.0001 of 0.6
      {0.7, {0, 0, 1}},   // only its last vertex is drawn: hidden
      {0.3, {}},          // no vertices
      {1.2, {1, 1}},
      {0.2, {1, 1}},
      {0.95, {1, 1}},
      {1.1, {1, 1}},
      {0.4, {1, 1}},
      {0.8, {1, 1}},
  });
  CHeightCheckDlg dlg;
  ASSERT_TRUE(dlg.OnInitDialog(group));
  EXPECT_EQ(dlg.LevelTexts(),
            (std::vector<std::string>{"0.20", "0.40", "0.50", "0.60", "0.80", "0.90", "0.95", "1.10", "1.20"}));

  ScriptedUi ui;
  ASSERT_TRUE(dlg.Apply(group, "0.60"));
  EXPECT_EQ(SelectedLines(group), (std::vector<int>{1, 3}));
  ASSERT_TRUE(dlg.Apply(group, "0.9"));
  EXPECT_EQ(SelectedLines(group), std::vector<int>{0});
  // A hidden level matches nothing: the selection stays.
  EXPECT_FALSE(dlg.Apply(group, "0.70"));
  EXPECT_EQ(Warning(ui), "コンター指定: 指定数値のｺﾝﾀｰは存在しません。");
  EXPECT_EQ(SelectedLines(group), std::vector<int>{0});
  CHeightCheckDlg::OnClose(group);
  EXPECT_TRUE(SelectedLines(group).empty());

  CContGroup hidden = Group({{0.7, {0, 0, 1}}});
  EXPECT_FALSE(dlg.OnInitDialog(hidden));
}

TEST(DigitalMapIntervalDlg, ChecksInOrderOnTheValuesAsShown) {
  struct Row {
    const char* what;
    double pitch, x, y;
    const char* warning;
  };
  const char* kPositive = "間隔指定: 数値間隔は正数を指定して下さい。";
  const char* kMultiple = "間隔指定: 数値間隔はﾒｯｼｭﾋﾟｯﾁの整数倍で指定して下さい。";
  for (const Row& r : {
           Row{"the pitch", 10.0, 10.0, 10.0, ""},
           Row{"three pitches", 10.0, 30.0, 20.0, ""},
           Row{"half the pitch", 10.0, 5.0, 10.0, kMultiple},
           Row{"not a multiple", 10.0, 10.0, 25.0, kMultiple},
           Row{"zero", 10.0, 0.0, 5.0, kPositive},
           Row{"negative", 10.0, 10.0, -10.0, kPositive},
           Row{"pitch 0.25 shows as 0.3", 0.25, 0.6, 0.3, ""},
           Row{"interval shown as the pitch", 2.5, 2.54, 5.0, ""},
       }) {
    ScriptedUi ui;
    CDigitalMapIntervalDlg dlg;
    dlg.m_dPitch = r.pitch;
    dlg.m_dIntervalX = r.x;
    dlg.m_dIntervalY = r.y;
    EXPECT_EQ(dlg.OnOK(), *r.warning == '\0') << r.what;
    EXPECT_EQ(Warning(ui), r.warning) << r.what;
  }
}

TEST(DigitalMapIntervalDlg, BasePointInTheAreaFrame) {
  // An area turned by 90 degrees: its own X runs along the model's -Y.
  CCalArea area;
  area.SetOrigin(1000.0, 2000.0);
  area.SetPitch(10.0);
  area.SetCountX(11);
  area.SetCountY(6);
  const double rotation = 90.0;
  EXPECT_EQ(BasePointShown(CPointF(99999000.0f, 99999000.0f), area, rotation).x, 0.0);
  const CPointD shown = BasePointShown(CPointF(100.0f, 20.0f), area, rotation);
  EXPECT_DOUBLE_EQ(shown.x, 1020.0);
  EXPECT_DOUBLE_EQ(shown.y, 1900.0);

  struct Row {
    double bx, by;
    bool accepted;
  };
  for (const Row& r : {Row{1020.0, 1900.0, true}, Row{1000.0, 2000.0, true}, Row{1050.0, 1900.0, true},
                       Row{1050.001, 1899.999, true}, Row{1050.002, 1900.0, false}, Row{1000.0, 2000.002, false},
                       Row{999.0, 1950.0, false}}) {
    ScriptedUi ui;
    CDigitalMapIntervalDlg dlg;
    dlg.m_nForm = 1;
    dlg.m_dPitch = dlg.m_dIntervalX = dlg.m_dIntervalY = 10.0;
    dlg.m_ptOrigin = area.GetOrigin();
    dlg.m_dRotation = rotation;
    dlg.m_ptUpper = CPointD(100.0, 50.0);
    dlg.m_dBaseX = r.bx;
    dlg.m_dBaseY = r.by;
    EXPECT_EQ(dlg.OnOK(), r.accepted) << r.bx << ", " << r.by;
    EXPECT_EQ(Warning(ui), r.accepted ? "" : "基準指定: 基準座標は計算領域内で指定して下さい。");
    if (r.bx == 1020.0 && r.accepted) {
      EXPECT_NEAR(dlg.m_ptBase.x, 100.0f, 1e-4);
      EXPECT_NEAR(dlg.m_ptBase.y, 20.0f, 1e-4);
    }
  }
  // The mouse form takes no base point.
  ScriptedUi ui;
  CDigitalMapIntervalDlg mouse;
  mouse.m_dPitch = mouse.m_dIntervalX = mouse.m_dIntervalY = 10.0;
  mouse.m_dBaseX = 1e9;
  EXPECT_TRUE(mouse.OnOK());
  EXPECT_FALSE(mouse.BaseEditable());
}

// The step the scale note names: the pitch when the values stand apart at the
// drawing's scale, else the least multiple of the pitch (as the box shows it)
// three character sizes wide on the drawing.
TEST(DigitalMapInterval, TheNoteNamesAStepReadableAtTheDrawingsScale) {
  struct Case {
    double pitch;
    int scale;
    double charSize, step;
  };
  const Case cases[] = {
      {3.0, 3000, 2.5, 24.0},  // 1 mm a pitch: 8 pitches for 7.5 mm
      {3.0, 1000, 2.5, 9.0},   // 3 mm a pitch: 3 pitches
      {10.0, 500, 2.5, 10.0},  // 20 mm a pitch: the pitch itself
      {7.5, 1000, 2.5, 7.5},   // exactly 7.5 mm
      {2.5, 3000, 2.0, 20.0},  // 0.83 mm a pitch, 6 mm wanted: 8 pitches
      {3.25, 3000, 2.5, 23.1}, // the pitch as the box shows it, 3.3: 7 of them
      {3.0, 0, 2.5, 3.0},      // no scale: the pitch
      {3.0, 3000, 0.0, 3.0},   // no character size: the pitch
  };
  for (const Case& c : cases) {
    CDigitalMapIntervalDlg dlg;
    dlg.m_dPitch = c.pitch;
    dlg.m_nScale = c.scale;
    dlg.m_dCharSize = c.charSize;
    EXPECT_NEAR(dlg.ReadableStep(), c.step, 1e-9) << c.pitch << " at 1:" << c.scale;
    if (c.step != c.pitch) {
      dlg.m_dIntervalX = dlg.m_dIntervalY = c.step;
      brel::ScriptedUi ui;
      EXPECT_TRUE(dlg.OnOK()) << c.pitch;  // a whole multiple of the pitch shown
    }
  }
  CDigitalMapIntervalDlg dlg;
  dlg.m_dPitch = 3.0;
  dlg.m_nScale = 3000;
  dlg.m_dCharSize = 2.5;
  EXPECT_EQ(dlg.ScaleNote(), "作図ｽｹｰﾙ 1:3000 では、ﾒｯｼｭﾋﾟｯﾁ 3.0 m は図面上 1.0 mm です。数値(文字 2.5 mm)が"
                             "重ならない間隔は 24.0 m 以上です。");
  dlg.m_nScale = 0;
  EXPECT_EQ(dlg.ScaleNote(), "");
}

}  // namespace
