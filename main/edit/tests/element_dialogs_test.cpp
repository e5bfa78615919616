/*
 * Tests the element dialogs without opening a window. The reflectivity and transmissivity dialogs
 * are checked for range refusals and for a round trip of their tables through CBrel_Inf. The value
 * input and point add dialogs are checked for their texts and for rounding. The ground height
 * dialog is checked for the choice, radio buttons, editable boxes and offered heights that the
 * edit mode and the lines at the picked points decide. Tests that need only a dialog build it on
 * the stack, and tests that need a document use DocFixture, whose SetUp makes a new document
 * before each test adds its own points and lines.
 */
#include "main/edit/element_dialogs.h"

#include <gtest/gtest.h>

namespace {

// Gives each test its own fresh document; SetUp stops the test at once if the new document cannot
// be made.
struct DocFixture : ::testing::Test {
  DocumentContext context;
  CBrel_WinDoc doc{context};
  void SetUp() override { ASSERT_TRUE(doc.OnNewDocument()); }
  // Points 0 (h 1.5), 1 (h 2.5), 2 (h 3.5); line 0 joins 0-1 with the class and
  // boundary given, line 1 joins 1-2 with the other class given.
  void Build(int cls, int boundary, int otherClass) {
    doc.m_Sokuten.AddPoint(0, 0, 0, 1.5, {});
    doc.m_Sokuten.AddPoint(10, 0, 0, 2.5, {});
    doc.m_Sokuten.AddPoint(20, 0, 0, 3.5, {});
    doc.m_Line.AddLine(0, 0, 10, 0, 0, boundary, 0, 0.0, 0.0, cls, 0, 1);
    doc.m_Line.AddLine(10, 0, 20, 0, 0, kGroundHeightLine, 0, 0.0, 0.0, otherClass, 1, 2);
    // The lines were added straight into the line table, so the point-to-line links are rebuilt;
    // the height dialog tests below depend on which lines meet at each point.
    doc.RebuildPointLinks(0);
  }
};

// Every reflectivity box gets the same text, so a test can change one box and check that the
// refusal names that box.
std::array<std::string, kReflectKinds> Boxes(const char* all) {
  std::array<std::string, kReflectKinds> b;
  b.fill(all);
  return b;
}

TEST(ElementDialogs, ReflectivitiesOutsideZeroToOneAreRefusedAtTheirBox) {
  CReflectivityDlg dlg;
  auto boxes = Boxes("0.5");
  // Only box 3 is out of range. The refusal is expected to name that box's control, and no value
  // is taken, not even the valid 0.5 in box 0.
  boxes[3] = "1.2";
  auto refusal = dlg.Take(boxes);
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal->control, 1069);
  EXPECT_EQ(dlg.m_dReflectivity[0], 0.0);  // nothing taken on a refusal

  // Text that is not a number is refused with a message asking for a number.
  boxes[3] = "abc";
  refusal = dlg.Take(boxes);
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal->message, "数値を入力してください。");

  // 1 itself passes, so the range includes its top end, and Take returns an empty refusal once
  // every box passes.
  boxes[3] = "1";
  EXPECT_FALSE(dlg.Take(boxes));
  EXPECT_EQ(dlg.m_dReflectivity[3], 1.0);

  // The transmissivity dialog follows the same rule with one box: -0.01 is refused and 0.25 is
  // stored.
  CTransmissivityDlg t;
  EXPECT_TRUE(t.Take("-0.01"));
  EXPECT_FALSE(t.Take("0.25"));
  EXPECT_EQ(t.m_dTransmissivity, 0.25);
}

TEST(ElementDialogs, StoreThenRestoreGivesBackTheStoredTables) {
  CBrel_Inf defaults;
  CReflectivityDlg dlg;
  // Each kind gets a value of its own (reflectivity 0.05*k, style 10-k), so a swapped or dropped
  // slot in CopyTo or CopyFrom would show up as a mismatch.
  for (int k = 0; k < kReflectKinds; ++k) {
    dlg.m_dReflectivity[static_cast<std::size_t>(k)] = 0.05 * k;
    dlg.m_nStyle[static_cast<std::size_t>(k)] = 10 - k;
  }
  dlg.CopyTo(defaults);
  CReflectivityDlg other;
  other.CopyFrom(defaults);
  EXPECT_EQ(other.m_dReflectivity, dlg.m_dReflectivity);
  EXPECT_EQ(other.m_nStyle, dlg.m_nStyle);
  EXPECT_EQ(LineStyleNames().size(), 11u);
  // Reflectivity text is rounded to two places, so 0.456 shows as 0.46.
  EXPECT_EQ(ReflectivityText(0.456), "0.46");
}

TEST(ElementDialogs, ValueInputTextsFollowTheEditMode) {
  struct Case { int mode; const char* caption; const char* label; bool editable; };
  // Modes 384 and 386 share the offset texts. Mode 33 is the only case that is not editable, and
  // in every case the Cancel button is shown exactly when the value is editable.
  const Case cases[] = {{380, "伸縮計算", "伸縮距離（ｍ）", true},
                        {351, "測点移動", "移動量（ｍ）", true},
                        {33, "計測", "距離（ｍ）", false},
                        {384, "ｵﾌｾｯﾄ", "ｵﾌｾｯﾄ量（ｍ）", true},
                        {386, "ｵﾌｾｯﾄ", "ｵﾌｾｯﾄ量（ｍ）", true}};
  for (const Case& c : cases) {
    const auto t = CValueInputDlg::TextsFor(EditMode{c.mode});
    EXPECT_EQ(t.caption, c.caption) << c.mode;
    EXPECT_EQ(t.label, c.label) << c.mode;
    EXPECT_EQ(t.editable, c.editable) << c.mode;
    EXPECT_EQ(t.cancelShown, c.editable) << c.mode;
  }
  CValueInputDlg v;
  std::string shown;
  // Leaving the box rounds to three places: 1.23456 shows and is stored as 1.235, and false means
  // nothing was refused.
  EXPECT_FALSE(v.OnValueLeft("1.23456", shown));
  EXPECT_EQ(shown, "1.235");
  EXPECT_EQ(v.m_dValue, 1.235);
}

TEST_F(DocFixture, PointAddRegistersOncePerPlaceAndMarksTheDocument) {
  CPointAddDlg dlg;
  std::string shown;
  ASSERT_FALSE(dlg.OnBoxLeft(CPointAddDlg::kXBox, "12.34567", shown));
  EXPECT_EQ(shown, "12.346");
  ASSERT_FALSE(dlg.Take("12.346", "7"));
  // The flag is cleared first, so the next check proves that Register itself marks the document
  // modified.
  doc.SetModifiedFlag(false);
  EXPECT_EQ(dlg.Register(doc), 0);
  EXPECT_TRUE(doc.IsModified());
  // Register returns -1 when it refuses a place that already has a point.
  EXPECT_EQ(dlg.Register(doc), -1);  // the same place twice adds one point
  dlg.m_dX += 0.05;
  // X is now 12.396, only 0.05 from the stored point, so it still counts as the same place.
  EXPECT_EQ(dlg.Register(doc), -1);  // within 0.1
  EXPECT_EQ(doc.m_Sokuten.GetCount(), 1);
  EXPECT_EQ(CPointAddDlg::TextsFor(EditMode{101}).caption, "点座標編集");
  EXPECT_EQ(CPointAddDlg::TextsFor(EditMode{1}).ok, "登録");
}

TEST_F(DocFixture, GroundHeightDialogOpensByEditMode) {
  Build(kTerrainLine, kGroundHeightLine, kPlainLine);
  struct Case { int mode; int choice; std::array<bool, 3> radios; };
  const Case cases[] = {{50, 0, {true, true, true}},
                        {58, 1, {false, true, true}},   // ground heights become boundary valid
                        {55, 0, {true, false, false}},
                        {133, 0, {true, true, false}},  // not an auxiliary line: choice 0
                        {130, 0, {true, true, false}}};
  for (const Case& c : cases) {
    CGroundHeightDlg dlg;
    dlg.OnInitDialog(doc, EditMode{c.mode}, 0, 0, 1);
    EXPECT_EQ(dlg.m_nChoice, c.choice) << c.mode;
    EXPECT_EQ(dlg.m_bRadioEnabled, c.radios) << c.mode;
    // The start and end heights come from points 0 and 1 (1.5 and 2.5), whatever the mode.
    EXPECT_EQ(dlg.m_dStartHeight, 1.5);
    EXPECT_EQ(dlg.m_dEndHeight, 2.5);
  }
  CGroundHeightDlg aux;
  doc.m_Line.SetAt(0, [&] { auto l = doc.m_Line.GetAt(0); l.SetLineClass(kAuxiliaryLine); l.SetBoundaryMode(2); return l; }());
  aux.OnInitDialog(doc, EditMode{133}, 0, 0, 1);
  EXPECT_EQ(aux.m_nChoice, 1);  // boundary invalid becomes valid on auxiliary lines
}

TEST_F(DocFixture, APointOnADepthLineKeepsItsHeightBoxDisabledExceptInMode58) {
  Build(kPlainLine, kGroundHeightLine, kDepthLine);  // point 1 sits on a depth line
  for (int mode : {50, 55, 133, 130}) {
    CGroundHeightDlg dlg;
    dlg.OnInitDialog(doc, EditMode{mode}, 0, 0, 1);
    EXPECT_TRUE(dlg.m_bStartEditable) << mode;
    EXPECT_FALSE(dlg.m_bEndEditable) << mode;
    EXPECT_FALSE(dlg.EndBoxEnabled()) << mode;
  }
  CGroundHeightDlg dlg58;
  dlg58.OnInitDialog(doc, EditMode{58}, 0, 0, 1);
  EXPECT_TRUE(dlg58.m_bEndEditable);
  // Mode 58 makes the end editable, yet EndBoxEnabled stays false because its choice 1 disables
  // both boxes.
  EXPECT_FALSE(dlg58.EndBoxEnabled());  // choice 1 disables both boxes
}

// A shore at 3.0 m (line 0, points 0 and 1) continued by a new plain line to
// a new point 2: the new end has no height yet, and the dialog offers the
// height its other end stands at, and says so. Ends that both have a height,
// or neither, show their own; so does a point that keeps a height of its own.
TEST_F(DocFixture, GroundHeightDialogOffersAnEndWithoutAHeightTheOtherEndsHeight) {
  doc.m_Sokuten.AddPoint(0, 0, 0, 3.0, {});
  doc.m_Sokuten.AddPoint(10, 0, 0, 3.0, {});
  doc.m_Sokuten.AddPoint(20, 0, 0, 0.0, {});
  doc.m_Sokuten.AddPoint(30, 0, 0, 0.0, {});
  doc.m_Line.AddLine(0, 0, 10, 0, 0, kGroundHeightLine, 0, 0.0, 0.0, kTerrainLine, 0, 1);
  doc.m_Line.AddLine(10, 0, 20, 0, 0, kGroundHeightLine, 0, 0.0, 0.0, kPlainLine, 1, 2);
  doc.m_Line.AddLine(20, 0, 30, 0, 0, kGroundHeightLine, 0, 0.0, 0.0, kPlainLine, 2, 3);
  doc.RebuildPointLinks(0);
  struct Case {
    const char* name;
    int mode, line, first, second;
    double start, end;
    const char* note;
  };
  const std::string endNote = "END の測点にはまだ地盤高がないため、START と同じ 3.0 m を示しています。";
  const std::string startNote = "START の測点にはまだ地盤高がないため、END と同じ 3.0 m を示しています。";
  // The first and second fields give the START and END points, so swapping points 1 and 2 moves
  // the offered 3.0 and its note from END to START.
  const Case cases[] = {
      {"new end", 50, 1, 1, 2, 3.0, 3.0, endNote.c_str()},
      {"new start", 50, 1, 2, 1, 3.0, 3.0, startNote.c_str()},
      {"run of ground heights", 55, 1, 1, 3, 3.0, 3.0, endNote.c_str()},
      {"auxiliary line", 133, 1, 1, 2, 3.0, 3.0, endNote.c_str()},
      {"boundary choice: heights not used", 58, 1, 1, 2, 3.0, 0.0, ""},
      {"neither end has one", 50, 2, 2, 3, 0.0, 0.0, ""},
      {"both ends have one", 50, 0, 0, 1, 3.0, 3.0, ""},
  };
  for (const Case& c : cases) {
    CGroundHeightDlg dlg;
    dlg.OnInitDialog(doc, EditMode{c.mode}, c.line, c.first, c.second);
    EXPECT_EQ(dlg.m_dStartHeight, c.start) << c.name;
    EXPECT_EQ(dlg.m_dEndHeight, c.end) << c.name;
    EXPECT_EQ(dlg.m_strHeightNote, c.note) << c.name;
  }
  // A point that keeps a height of its own (its line released) shows it.
  CSokutenZokusei kept = doc.m_Sokuten.GetAt(2);
  kept.SetHeight(1.5);
  doc.m_Sokuten.SetAt(2, kept);
  CGroundHeightDlg dlg;
  dlg.OnInitDialog(doc, EditMode{50}, 1, 1, 2);
  EXPECT_EQ(dlg.m_dEndHeight, 1.5);
  EXPECT_EQ(dlg.m_strHeightNote, "");
}

}  // namespace
