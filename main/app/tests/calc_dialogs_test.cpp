// The computation, drawing, contour and colour dialogs as a user meets them:
// typing, leaving fields, clicking radios and buttons. Set BREL_GRAB_DIR to
// have each dialog saved there as a picture.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "main/app/dialogs/calc_conditions_dialog.h"
#include "main/app/main_frame.h"
#include "main/app/tests/dialog_support.h"
#include "main/app/view_widget.h"
#include "main/shell/startup.h"
#include "main/view/tests/edit_mode_printing.h"
#include "main/app/dialogs/contour_dialogs_qt.h"
#include "main/app/dialogs/drawing_conditions_dialog.h"
#include "main/edit/calc_commands.h"
#include "main/model/tests/regular_sea.h"
#include "platform/ui.h"

namespace {

class DialogTest : public ::testing::Test {
 protected:
  // Looks the child up by object name and type. A missing control, or one of another type, is
  // reported with its id as a non-fatal failure, and null is returned to the caller.
  template <class T = QWidget>
  static T* Control(QWidget& dialog, const char* id) {
    T* control = dialog.findChild<T*>(id);
    EXPECT_NE(control, nullptr) << id;
    return control;
  }
  // Types `text` into an edit and leaves it, as a user tabbing on.
  static void Type(QWidget& dialog, const char* id, const QString& text) {
    auto* edit = Control<QLineEdit>(dialog, id);
    // Selecting everything first makes the typed text replace the old content instead of being
    // inserted into it.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    // The focus-out is sent synchronously, so any reformatting or recount done on leaving the
    // field has happened by the time Type returns. The Text checks that follow each Type rely on
    // this.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(edit, &out);
  }
  static QString Text(QWidget& dialog, const char* id) {
    // A line edit with that id is read first. Otherwise the id must name a label, so read-only
    // results such as the notes are read the same way.
    if (auto* edit = dialog.findChild<QLineEdit*>(id)) return edit->text();
    return Control<QLabel>(dialog, id)->text();
  }
  // Clicks a button near its left end, where a radio or check box has its mark.
  static void Click(QWidget& dialog, const char* id) {
    // Taking QAbstractButton lets push buttons, radios, check boxes and tool buttons all be
    // clicked through one helper. Six pixels in still lands inside a push button.
    QAbstractButton* button = Control<QAbstractButton>(dialog, id);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
  }
  // Presses OK with `answer` ready for a yes/no question (いいえ the default),
  // Ok meaning that none may come: the question asked, and whether the dialog
  // closed accepted.
  static void PressOkAnswering(QDialog& dialog, brel::MsgAnswer answer, const std::string& question,
                               const char* caption, bool accepted) {
    // The scripted UI is installed before the click, so any message box the OK raises is recorded
    // and answered from the script. With Ok no answer is queued.
    brel::ScriptedUi ui;
    if (answer != brel::MsgAnswer::Ok) ui.Answer(answer);
    // Every test here presses id "1" as OK. Id "2" closes without accepting.
    Click(dialog, "1");
    if (answer == brel::MsgAnswer::Ok) {
      EXPECT_TRUE(ui.messages().empty());
    } else {
      ASSERT_EQ(ui.messages().size(), 1u);
      EXPECT_EQ(ui.messages()[0].text, question);
      EXPECT_EQ(ui.messages()[0].caption, caption);
      EXPECT_EQ(ui.messages()[0].buttons, brel::MsgButtons::NoYes);
    }
    // An accepted dialog hides. A refused one stays visible and keeps Rejected, the result a
    // QDialog has before anything accepts it.
    EXPECT_EQ(dialog.isVisible(), !accepted);
    EXPECT_EQ(dialog.result(), accepted ? QDialog::Accepted : QDialog::Rejected);
    EXPECT_TRUE(ui.Problems().empty());
  }
  // Shows the dialog without blocking, as exec() would, and saves its picture.
  static void Open(QDialog& dialog, const char* name) {
    // show() plus processEvents lets layout and initial enabling finish before the picture and the
    // checks. exec() would block the test here.
    dialog.show();
    QApplication::processEvents();
    KeepPicture(dialog, QString::fromUtf8(name));
  }
};

// The common regular sea (RegularSea).
CCalcCondDlg Conditions() {
  // RegularSea fills the record and the area. Direction mode and Smax are then fixed so that an OK
  // with an irregular model does not raise the Smax-0 question tested further down.
  CBrel_Inf inf;
  CCalArea area;
  brel::testing::RegularSea{}.Set(inf, area);
  inf.m_nDirectionMode = 0;
  inf.m_dSmax = 10.0;
  CCalcCondDlg dlg;
  // The values are copied into the dialog data, which is returned by value, so each test edits its
  // own copy.
  dlg.CopyFrom(inf, area);
  return dlg;
}

TEST_F(DialogTest, CalcConditionsRecountsReformatsAndEnables) {
  CCalcCondDlg data = Conditions();
  CBrel_Inf defaults;
  CCalArea defaultArea;
  CalcCondDialog dialog(data, defaults, defaultArea);
  Open(dialog, "calc_conditions");
  // Each field has its own format: 10 shows two decimals and 100 shows three.
  EXPECT_EQ(Text(dialog, "1037"), "2.3～9.2");
  EXPECT_EQ(Text(dialog, "1033"), "10.00");
  EXPECT_EQ(Text(dialog, "1024"), "100.000");

  // The expected counts fit a fixed extent. A pitch of 5 gives 201 = 1000/5 + 1 and 101 = 500/5 +
  // 1. A pitch of 10 gives 101 and 51.
  Type(dialog, "1021", "5");
  EXPECT_EQ(Text(dialog, "1021"), "5.0");
  EXPECT_EQ(Text(dialog, "1022"), "201");
  EXPECT_EQ(Text(dialog, "1023"), "101");
  Type(dialog, "1021", "10");
  EXPECT_EQ(Text(dialog, "1022"), "101");
  EXPECT_EQ(Text(dialog, "1023"), "51");

  Type(dialog, "1032", "12");
  EXPECT_EQ(Text(dialog, "1032"), "12.00");
  // Text that is not a number is reformatted to zero. It is neither kept nor refused at this
  // point.
  Type(dialog, "1032", "x1");
  EXPECT_EQ(Text(dialog, "1032"), "0.00");
  Type(dialog, "1033", "8");  // a shorter wave: the recommendation follows
  EXPECT_NE(Text(dialog, "1037"), "2.3～9.2");

  // Model 0 disables every irregular-sea field; the period model enables its own.
  const char* irregular[] = {"1016", "1017", "1018", "1019", "1020", "1028", "1115"};
  for (const char* id : irregular) EXPECT_FALSE(Control(dialog, id)->isEnabled()) << id;
  // The period-superposition radio enables every irregular field except 1020.
  Click(dialog, "1065");
  for (const char* id : {"1016", "1017", "1018", "1019", "1028", "1115", "1029", "1116"})
    EXPECT_TRUE(Control(dialog, id)->isEnabled()) << id;
  EXPECT_FALSE(Control(dialog, "1020")->isEnabled());
  // The height-superposition radio enables 1020 and disables 1028, so each model owns part of the
  // fields.
  Click(dialog, "1064");
  EXPECT_TRUE(Control(dialog, "1020")->isEnabled());
  EXPECT_FALSE(Control(dialog, "1028")->isEnabled());
  // Going back to regular waves disables all seven again.
  Click(dialog, "1026");
  for (const char* id : irregular) EXPECT_FALSE(Control(dialog, id)->isEnabled()) << id;
}

TEST_F(DialogTest, CalcConditionsRefusedOkStaysOpenAndDefaultsRoundTrip) {
  CCalcCondDlg data = Conditions();
  CBrel_Inf defaults;
  CCalArea defaultArea;
  CalcCondDialog dialog(data, defaults, defaultArea);
  Open(dialog, "calc_conditions_refusal");

  // Store the values, spoil them, restore them.
  Type(dialog, "1032", "3.5");
  Type(dialog, "1021", "5");
  Click(dialog, "3");
  EXPECT_DOUBLE_EQ(defaults.m_dWaveHeight, 3.5);
  EXPECT_DOUBLE_EQ(defaultArea.GetPitch(), 5.0);
  EXPECT_EQ(defaultArea.GetCountX(), 201);
  Type(dialog, "1032", "9");
  Type(dialog, "1021", "20");
  // Button "4" loads those defaults back. They are shown in the fields' own formats, so 5 becomes
  // "5.0".
  Click(dialog, "4");
  EXPECT_EQ(Text(dialog, "1032"), "3.50");
  EXPECT_EQ(Text(dialog, "1021"), "5.0");
  EXPECT_EQ(Text(dialog, "1022"), "201");
  // The restored pitch and counts are where the next recount starts.
  Type(dialog, "1021", "10");
  EXPECT_EQ(Text(dialog, "1022"), "101");

  {
    // Each block gets its own scripted UI, so its message count starts at zero.
    brel::ScriptedUi ui;
    // A tide of -30 makes the computed depth non-positive, so the OK is refused. The dialog stays
    // open and its result remains Rejected.
    Type(dialog, "1036", "-30");  // tide below the deepest ground
    Click(dialog, "1");
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, "計算水深(設計潮位－地盤高)は正数となるように指定して下さい。");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
  }
  {
    brel::ScriptedUi ui;
    // The tide is put right first, so the count is the only field left to refuse.
    Type(dialog, "1036", "5");
    Type(dialog, "1022", "1O1");  // a letter O
    Click(dialog, "1");
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, "整数を入力してください。");
    EXPECT_TRUE(dialog.isVisible());
  }
  // The pitch of 10 m is coarser than the advice: the OK is questioned and goes
  // through with はい.
  brel::ScriptedUi ui;
  // The answer is queued before the click because the question is asked inside the OK handler.
  ui.Answer(brel::MsgAnswer::Yes);
  // The pitch is still 10 from the recount above. The count of 150 is typed last and is what
  // reaches the data.
  Type(dialog, "1022", "150");
  Click(dialog, "1");
  ASSERT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(ui.messages()[0].caption, "計算領域");
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // The data only receives the fields on an accepted OK, so the restored wave height 3.5 arrives
  // together with the count.
  EXPECT_EQ(data.m_nCountX, 150);
  EXPECT_DOUBLE_EQ(data.m_dWaveHeight, 3.5);
}

// The OK questions a pitch beyond the advice the dialog shows (2.3～9.2 m for
// T 10 s over 10 m of water), and only such a pitch; いいえ keeps the dialog
// open with what was typed.
TEST_F(DialogTest, CalcConditionsOkQuestionsAPitchBeyondTheAdvice) {
  // The question text carries the 9.5 m pitch, so only the "beyond" rows can be asked it.
  const std::string question = "ﾒｯｼｭﾋﾟｯﾁ 9.5m は推奨値(2.3～9.2m)より粗く、砕波点付近で波長の1/10を超えます。"
                               "このまま続けますか？";
  struct Row {
    const char* name;
    const char* pitch;
    const char* breakGround;
    brel::MsgAnswer answer;  // Ok: no question
    bool accepted;
  } rows[] = {
      {"within", "9.2", "-5", brel::MsgAnswer::Ok, true},
      {"beyond, いいえ", "9.5", "-5", brel::MsgAnswer::No, false},
      {"beyond, はい", "9.5", "-5", brel::MsgAnswer::Yes, true},
      {"deeper breaking point: within", "9.5", "-8", brel::MsgAnswer::Ok, true},
  };
  // Every row builds a fresh dialog from fresh conditions, so one row's typing never leaks into
  // the next.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    CCalcCondDlg data = Conditions();
    CBrel_Inf defaults;
    CCalArea defaultArea;
    CalcCondDialog dialog(data, defaults, defaultArea);
    Open(dialog, "calc_conditions_pitch");
    Type(dialog, "1021", r.pitch);
    // With the breaking-point ground at -8 the advice widens enough that 9.5 passes without a
    // question.
    Type(dialog, "1008", r.breakGround);
    PressOkAnswering(dialog, r.answer, question, "計算領域", r.accepted);
    // Refused or accepted, the pitch field keeps what was typed.
    EXPECT_EQ(Text(dialog, "1021"), QString(r.pitch));
  }
}

// Smax 0 (the project record's own default) spreads an irregular sea evenly
// over the whole spread: OK asks before taking it, いいえ the default; regular
// waves, which have no spread, and any other Smax pass without a word.
TEST_F(DialogTest, CalcConditionsAskBeforeAnIrregularSeaWithSmaxZero) {
  const std::string question =
      "方向集中度ﾊﾟﾗﾒｰﾀ(Smax)が 0 です。成分波は入射方向の右 90.0°から左 90.0°まで、どの向きにも同じ強さで"
      "広がります。\n方向集中度ﾊﾟﾗﾒｰﾀのめやすは、風波で 10、うねりで 25～75 です。\n\nSmax 0 のまま続けますか？";
  struct Row {
    const char* name;
    const char* model;
    const char* smax;
    brel::MsgAnswer answer;  // Ok: no question
    bool accepted;
  } rows[] = {
      {"regular waves, Smax 0", "1026", "0", brel::MsgAnswer::Ok, true},
      {"period superposition, Smax 0, いいえ", "1065", "0", brel::MsgAnswer::No, false},
      {"period superposition, Smax 0, はい", "1065", "0", brel::MsgAnswer::Yes, true},
      {"height superposition, Smax 0, いいえ", "1064", "0", brel::MsgAnswer::No, false},
      {"period superposition, Smax 10", "1065", "10", brel::MsgAnswer::Ok, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    CCalcCondDlg data = Conditions();
    // Spread and divisions are given usable values so that Smax is the only thing the OK can
    // question.
    data.m_dSpreadRight = data.m_dSpreadLeft = 90.0;
    data.m_nDirectionDivisions = 20;
    data.m_nHeightDivisions = 100;
    data.m_nPeriodDivisions = 5;
    CBrel_Inf defaults;
    CCalArea defaultArea;
    CalcCondDialog dialog(data, defaults, defaultArea);
    Open(dialog, "calc_conditions_smax");
    // The model is chosen before Smax is typed because 1017 is disabled under regular waves, as
    // the first test checks.
    Click(dialog, r.model);
    Type(dialog, "1021", "2");  // a pitch within the advice of every model
    Type(dialog, "1017", r.smax);
    PressOkAnswering(dialog, r.answer, question, "不規則波", r.accepted);
  }
}

TEST_F(DialogTest, TimeConditionsReferenceValuesAndStepList) {
  DocumentContext context;
  CBrel_WinDoc doc(context);
  CCalcCondDlg conditions = Conditions();
  // The conditions are copied into the document first, because OnInitDialog derives the reference
  // value and the step list from the document. It must run before the dialog is built.
  conditions.CopyTo(doc.m_Inf, doc.m_CalArea);
  CTimeCondDlg data;
  data.m_nRepetitions = 20;
  data.OnInitDialog(doc);
  TimeCondDialog dialog(data);
  Open(dialog, "time_conditions");
  EXPECT_EQ(Text(dialog, "1029"), "13");
  auto* steps = Control<QComboBox>(dialog, "1107");
  // The list holds 28 steps ending at 800. None is selected at the start, and the first OK below
  // is refused.
  ASSERT_EQ(steps->count(), 28);
  EXPECT_EQ(steps->itemText(27), "800");
  EXPECT_EQ(steps->currentIndex(), -1);
  EXPECT_EQ(Text(dialog, "1031").toStdString(), data.MinimumStepText());

  {
    brel::ScriptedUi ui;
    Click(dialog, "1");
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, "Δｔ算出用ﾊﾟﾗﾒｰﾀは参考値以上の正数を指定して下さい。");
    EXPECT_TRUE(dialog.isVisible());
  }
  brel::ScriptedUi ui;
  // Selecting the minimum step lets the OK through. The 20 repetitions set before initialisation
  // survive the round trip.
  steps->setCurrentIndex(data.m_nMinStepIndex);
  Click(dialog, "1");
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(data.m_nStepIndex, data.m_nMinStepIndex);
  EXPECT_EQ(data.m_nRepetitions, 20);
}

TEST_F(DialogTest, DrawingConditionsEnablingReformatAndRotation) {
  CBrel_Inf defaults;
  CDrawCondDlg data(defaults);
  data.m = ReadDrawConditions(defaults, -30.0);
  DrawCondDialog dialog(data);
  Open(dialog, "drawing_conditions");
  // The rotation was read in as -30 and is shown as 30.
  EXPECT_EQ(Text(dialog, "1020"), "30");
  EXPECT_EQ(Control<QComboBox>(dialog, "1039")->currentText(), "Ａ３");
  EXPECT_TRUE(Control(dialog, "1044")->isEnabled());
  EXPECT_FALSE(Control(dialog, "1062")->isEnabled());
  EXPECT_FALSE(Control(dialog, "1050")->isEnabled());
  // Each radio enables or disables its own dependent fields: 1042 turns 1044 off, 1063 turns 1062
  // on, and 1048 turns 1050 on.
  Click(dialog, "1042");
  EXPECT_FALSE(Control(dialog, "1044")->isEnabled());
  Click(dialog, "1063");
  EXPECT_TRUE(Control(dialog, "1062")->isEnabled());
  Click(dialog, "1048");
  EXPECT_TRUE(Control(dialog, "1050")->isEnabled());
  EXPECT_TRUE(Control(dialog, "1016")->isEnabled());

  // Text that is not a number becomes zero in this field's three-decimal format.
  Type(dialog, "1012", "abc");
  EXPECT_EQ(Text(dialog, "1012"), "0.000");
  Type(dialog, "1058", "3");
  EXPECT_EQ(Text(dialog, "1058"), "3.0");

  {
    brel::ScriptedUi ui;
    // 360 is refused and 359 is accepted, so the rotation field accepts nothing above 359.
    Type(dialog, "1020", "360");
    Click(dialog, "1");
    EXPECT_EQ(ui.messages().size(), 1u);
    EXPECT_TRUE(dialog.isVisible());
  }
  brel::ScriptedUi ui;
  Type(dialog, "1020", "359");
  Click(dialog, "1046");
  Click(dialog, "1047");
  Click(dialog, "1");
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(data.m.rotation, 359);
  EXPECT_EQ(data.m.depthContour, 0);
  EXPECT_EQ(data.m.landFill, 1);
  EXPECT_TRUE(data.m.contourMap && data.m.digitalMap);
  EXPECT_DOUBLE_EQ(data.m.averageTextSize, 3.0);
}

TEST_F(DialogTest, ContourConditionsFormsListAndInterval) {
  CContourCondDlg depth;
  depth.m_strLabels = {"表示範囲(m)", "計算範囲(m)", "", "", "表示間隔(m)", "任意表示(m)"};
  depth.m_dInterval = 1.0;
  depth.m_dCalcUpper = 12.345;
  {
    ContourCondDialog dialog(depth);
    Open(dialog, "contour_conditions_depth");
    EXPECT_EQ(Text(dialog, "1008"), "12.35");
    // Form 0 hides these nine controls, and form 1 below shows seven of them.
    for (const char* id : {"1082", "1083", "1092", "1093", "1009", "1087", "1011", "1012", "1088"})
      EXPECT_FALSE(Control(dialog, id)->isVisibleTo(&dialog)) << id;
  }
  CContourCondDlg result = depth;
  result.m_nForm = 1;
  // The dialog starts with one extra level, 0.75, and an upper limit of 1.37.
  result.m_ExtraLevels = {0.75};
  result.m_dCalcUpper = result.m_dDisplayUpper = 1.37;
  ContourCondDialog dialog(result);
  Open(dialog, "contour_conditions_result");
  for (const char* id : {"1082", "1083", "1009", "1087", "1011", "1012", "1088"})
    EXPECT_TRUE(Control(dialog, id)->isVisibleTo(&dialog)) << id;
  // The note follows the interval and the range as they are typed.
  EXPECT_EQ(Text(dialog, "intervalNote"), "間隔 1.00 では 0.00～1.37 に 1 本です。0.10 にすると 13 本です。");
  Type(dialog, "1007", "0.1");
  EXPECT_EQ(Text(dialog, "intervalNote"), "間隔 0.10 では 0.00～1.37 に 13 本です。");
  Type(dialog, "1006", "0.5");
  // Lowering the range to 0.50 at an interval of 0.10 leaves 5 lines.
  EXPECT_EQ(Text(dialog, "intervalNote"), "間隔 0.10 では 0.00～0.50 に 5 本です。");
  auto* list = Control<QListWidget>(dialog, "1089");
  // Adding 0.5, 1 and 0.5 to the existing 0.75 gives four entries sorted ascending: 0.50, 0.50,
  // 0.75, 1.00. A duplicate is kept in the list.
  for (const char* entry : {"0.5", "1", "0.5"}) {
    Type(dialog, "1010", entry);
    Click(dialog, "1090");
  }
  ASSERT_EQ(list->count(), 4);
  EXPECT_EQ(list->item(0)->text(), "0.50");
  EXPECT_EQ(list->item(3)->text(), "1.00");
  // The single click selects the last entry and the double click removes it, so 1.00 goes and
  // three entries remain.
  const QPoint last = list->visualItemRect(list->item(3)).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, last);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, last);
  ASSERT_EQ(list->count(), 3);

  {
    brel::ScriptedUi ui;
    // An interval of 0 is refused, and the dialog stays open.
    Type(dialog, "1007", "0");
    Click(dialog, "1");
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, "ｺﾝﾀｰ間隔は正数を指定して下さい。");
    EXPECT_TRUE(dialog.isVisible());
  }
  Type(dialog, "1007", "0.25");
  Type(dialog, "1012", "2");
  Click(dialog, "1");
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // The list held 0.50, 0.50 and 0.75, but the accepted data holds two levels, so duplicates are
  // merged when the dialog accepts.
  EXPECT_EQ(result.m_ExtraLevels, (std::vector<double>{0.5, 0.75}));
  EXPECT_DOUBLE_EQ(result.m_dInterval, 0.25);
  EXPECT_DOUBLE_EQ(result.m_dColorUpper, 2.0);
}

TEST_F(DialogTest, FourColourBandsPickTheirColours) {
  CContourColorCondDlg data;
  data.m_strLabels = {"表示範囲", "計算範囲", "ｺﾝﾀｰ範囲", "色の範囲", "表示間隔", "任意表示"};
  data.m_nColor = {10, 11, 4, 5};
  data.m_dInterval = 0.1;
  data.m_dBandUpper = {0.5, 1.0, 1.5, 2.0};
  ContourCondDialog dialog(data);
  Open(dialog, "contour_color_conditions");
  // Field 1018 shows the last band's upper value, 2.0, in two-decimal format.
  EXPECT_EQ(Text(dialog, "1018"), "2.00");
  // The value typed into 1013 becomes the lower bound of the second band.
  Type(dialog, "1013", "0.7");
  brel::ScriptedUi ui;
  Click(dialog, "1");
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_DOUBLE_EQ(data.m_dBandLower[1], 0.7);

  CColorSelectDlg pick;
  pick.m_nColor = 0;
  // The colour picker names the current colour in its label and renames it as soon as 1106 is
  // clicked. OK stores colour 5.
  ColorSelectDialog select(pick);
  Open(select, "color_select");
  EXPECT_EQ(Text(select, "1097"), "表示色 ： 暗灰");
  Click(select, "1106");
  EXPECT_EQ(Text(select, "1097"), "表示色 ： 青");
  Click(select, "1");
  EXPECT_EQ(pick.m_nColor, 5);

  CBrel_Inf defaults;
  CColorContourColorsDlg colours;
  colours.m_nColor = {1, 2, 3, 13};
  ColorContourColorsDialog colourSlots(colours, defaults);
  Open(colourSlots, "color_contour_colors");
  EXPECT_EQ(Text(colourSlots, "1102"), "赤");
  EXPECT_EQ(Text(colourSlots, "1100"), "白/黒");
  Click(colourSlots, "4");
  EXPECT_EQ(Text(colourSlots, "1102"), "薄緑");
  // Button "2" cancels, so the colour typed through button "4" never reaches the data.
  Click(colourSlots, "2");
  EXPECT_EQ(colours.m_nColor[0], 1);  // cancelled
}

TEST_F(DialogTest, DigitalMapIntervalRefusesAndStaysOpen) {
  CDigitalMapIntervalDlg data;
  data.m_nForm = 0;
  data.m_dPitch = 10.0;
  data.m_dIntervalX = 10.0;
  data.m_dIntervalY = 10.0;
  data.m_nScale = 3000;
  data.m_dCharSize = 2.5;
  DigitalMapIntervalDialog dialog(data);
  Open(dialog, "digital_map_interval");
  // Form 0 leaves 1010 disabled.
  EXPECT_FALSE(Control(dialog, "1010")->isEnabled());
  EXPECT_EQ(Text(dialog, "1007"), "10.0");
  // At 1:3000 a 10 m pitch is 10000 mm / 3000 = 3.3 mm on paper.
  EXPECT_EQ(Text(dialog, "scaleNote"), "作図ｽｹｰﾙ 1:3000 では、ﾒｯｼｭﾋﾟｯﾁ 10.0 m は図面上 3.3 mm です。"
                                       "数値(文字 2.5 mm)が重ならない間隔は 30.0 m 以上です。");
  {
    brel::ScriptedUi ui;
    // An interval of 5 is not a whole multiple of the 10 m pitch, so the OK is refused.
    Type(dialog, "1005", "5");
    Click(dialog, "1");
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, "数値間隔はﾒｯｼｭﾋﾟｯﾁの整数倍で指定して下さい。");
    EXPECT_TRUE(dialog.isVisible());
  }
  brel::ScriptedUi ui;
  // 30 is three pitches, so it is accepted.
  Type(dialog, "1005", "30");
  Click(dialog, "1");
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_DOUBLE_EQ(data.m_dIntervalX, 30.0);
}

TEST_F(DialogTest, HeightCheckHighlightsAndClearsOnClose) {
  CContGroup group;
  group.SetCapacity(2);
  group.AllocLines();
  group.SetLineCount(2);
  for (int i = 0; i < 2; ++i) {
    // Two lines of two points each, at levels 0.5 and 0.75.
    group.SetLevel(i, 0.5 + 0.25 * i);
    group.SetPointCount(i, 2);
    group.AllocPoints(i);
    group.SetPoint(i, 0, CContPoint());
    group.SetPoint(i, 1, CContPoint());
  }
  CHeightCheckDlg data;
  // Initialisation must succeed on the group before the dialog is built around it.
  ASSERT_TRUE(data.OnInitDialog(group));
  int repaints = 0;
  // The callback counts each repaint the dialog asks for.
  HeightCheckDialog dialog(data, group, [&] { ++repaints; });
  Open(dialog, "height_check");
  EXPECT_EQ(group.GetPoint(0, 0).selected, 1);  // the first level is applied at once
  Control<QComboBox>(dialog, "1109")->setCurrentIndex(1);
  EXPECT_EQ(group.GetPoint(0, 0).selected, 0);
  EXPECT_EQ(group.GetPoint(1, 1).selected, 1);
  Click(dialog, "2");
  EXPECT_EQ(group.GetPoint(1, 1).selected, 0);
  // Three repaints are consistent with one each for opening, switching and closing.
  EXPECT_EQ(repaints, 3);
}

// The menus reach the commands on the active view: the computation menu's
// settings open their dialogs, the edit modes follow their preconditions.
TEST_F(DialogTest, MenuCommandsRunOnTheActiveView) {
  ApplicationState app;
  CMainFrame frame(app);
  CBrel_WinView* view = frame.NewDocument();
  ASSERT_NE(view, nullptr);
  // The actions are refreshed so their enabled state reflects the new view before it is checked.
  frame.RefreshCommands();
  for (const char* name : {"CalcConditions", "CalcArea", "TimeConditions", "DrawConditions", "Reflectivity",
                           "ColorContourColors", "DepthContourMap", "DepthDigitalMap", "ContourGenerate",
                           "HeightCheck", "DigitalMapFillByCoords", "DigitalMapAreaDeleteMode"})
    EXPECT_TRUE(frame.Action(name)->isEnabled()) << name;

  QString opened;
  // The single shot fires inside the modal loop that RunCommand starts. It records the title and
  // rejects the dialog so RunCommand can return, and it must be armed again before each command.
  auto cancelNextDialog = [&] {
    QTimer::singleShot(0, [&] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        opened = modal->windowTitle();
        static_cast<QDialog*>(modal)->reject();
      }
    });
  };
  view->doc().m_Inf.m_dWaveHeight = 1.25;
  cancelNextDialog();
  EXPECT_TRUE(frame.RunCommand("CalcConditions"));
  EXPECT_EQ(opened, "計算条件");
  // Cancelling the dialog leaves the document's wave height as it was.
  EXPECT_DOUBLE_EQ(view->doc().m_Inf.m_dWaveHeight, 1.25);
  cancelNextDialog();
  EXPECT_TRUE(frame.RunCommand("DrawConditions"));
  EXPECT_EQ(opened, "図面条件");

  // No contours shown: the insert mode is refused; the area mode turns the view.
  view->state().SetEditMode(EditMode::kModeNone);
  // The command still runs but leaves the mode at none.
  EXPECT_TRUE(frame.RunCommand("ContourInsertMode"));
  EXPECT_EQ(view->state().m_nEditMode, EditMode{0});
  // With the area rotated by 30 degrees, the area mode (80) turns the view frame by -30.
  view->doc().m_Inf.m_dAreaRotation = 30.0;
  EXPECT_TRUE(frame.RunCommand("CalcArea"));
  EXPECT_EQ(view->state().m_nEditMode, EditMode{80});
  double angle = 0.0;
  view->state().frame.GetAngle(angle);
  EXPECT_DOUBLE_EQ(angle, -30.0);

  // While a computation owns the document the commands are disabled and leave it alone.
  brel::BusyScope computing(frame.busy());
  view->state().SetEditMode(EditMode::kModeNone);
  EXPECT_FALSE(frame.RunCommand("CalcArea"));
  EXPECT_EQ(view->state().m_nEditMode, EditMode{0});
}

}  // namespace
