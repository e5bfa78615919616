// The terrain imports and the reflectivity table as a user runs them from the
// menus of Brel_Win: file dialog, question dialog, the view fitted afterwards.
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>

#include "main/app/tests/view_test_support.h"
#include "main/app/tests/dialog_support.h"
#include "main/edit/tests/archive_fixture.h"

namespace {

// Clicks the radio button whose object name is "radio" followed by `radio`, then the push button
// whose text equals `button`. A missing radio ends only this helper, because ASSERT_NE returns
// from the void function it is in. A missing button records a failure that names the text.
void Choose(QDialog& d, int radio, const char* button) {
  auto* r = d.findChild<QRadioButton*>(QStringLiteral("radio%1").arg(radio));
  ASSERT_NE(r, nullptr);
  r->click();
  for (QPushButton* b : d.findChildren<QPushButton*>())
    if (b->text() == QString::fromUtf8(button)) return QTest::mouseClick(b, Qt::LeftButton);
  FAIL() << button;
}

// The fixture builds on ActiveViewTest, which supplies scratch, view, chosenFiles, asked and
// OnDialog. chosenFiles is set before a command to pick its file, and asked records what each file
// dialog was opened with.
class ImportCommandsTest : public ActiveViewTest {
 protected:
  // The stream is a temporary, so it is flushed and closed before the path is returned. Writing
  // the same name again, as the second DXF import does, replaces the contents.
  std::filesystem::path Write(const char* name, const std::string& text) {
    std::filesystem::path path = scratch / name;
    std::ofstream(path) << text;
    return path;
  }
  // Whether every survey point is shown inside the window.
  bool AllPointsShown() const {
    const ShownPoints points = CountShownPoints(*view);
    return points.shown == points.all;
  }
};

// A DXF ENTITIES section with two LINE entities on layer 0. Group codes 10/20 give each start and
// 11/21 each end: (0, 0) to (1000, 0), then (1000, 0) to (1000, 500). The shared corner leaves
// three distinct end points for two lines.
constexpr const char* kTwoLines =
    "0\nSECTION\n2\nENTITIES\n"
    "0\nLINE\n8\n0\n10\n0.0\n20\n0.0\n11\n1000.0\n21\n0.0\n"
    "0\nLINE\n8\n0\n10\n1000.0\n20\n0.0\n11\n1000.0\n21\n500.0\n"
    "0\nENDSEC\n0\nEOF\n";

TEST_F(ImportCommandsTest, DxfImportAddsItsLinesInTheChosenUnitAndFitsTheView) {
  chosenFiles = {QString::fromStdString(Write("two.dxf", kTwoLines).string())};
  // The unit question comes between the file dialog and the import, and the answer picked here
  // scales every coordinate read.
  OnDialog([](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), QStringLiteral("読み込み座標単位"));
    Choose(d, 1004, "OK");  // metres
  });
  ASSERT_TRUE(frame().RunCommand("ReadDxf"));
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_FALSE(asked[0].save);
  // An untitled project's import starts at home, never in the hidden start-up
  // directory that is the program's current folder.
  EXPECT_EQ(asked[0].directory, QDir::homePath());
  EXPECT_EQ(asked[0].title, QStringLiteral("DXFファイル読み込み"));
  EXPECT_EQ(asked[0].filter, QStringLiteral("DXF ﾌｧｲﾙ (*.dxf)"));
  EXPECT_EQ(asked[0].defaultSuffix, QStringLiteral("Dxf"));
  // Three points, (0, 0), (1000, 0) and (1000, 500), because the corner both lines share is
  // entered once. At this scale the last point keeps its raw value.
  EXPECT_EQ(view->doc().m_Sokuten.GetCount(), 3);
  EXPECT_EQ(view->doc().m_Line.GetCount(), 2);
  EXPECT_EQ(view->doc().m_Sokuten.GetAt(2).GetPoint(), CPointD(1000.0, 500.0));
  EXPECT_TRUE(view->doc().IsModified());
  EXPECT_TRUE(AllPointsShown());
  // No override cursor may remain once the command has returned.
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  Settle();
  KeepPicture(frame(), QStringLiteral("frame"));

  // Millimetres, read again: the drawing a thousand times smaller, nothing merged.
  chosenFiles = {QString::fromStdString(Write("two.dxf", kTwoLines).string())};
  OnDialog([](QDialog& d) { Choose(d, 1003, "OK"); });
  ASSERT_TRUE(frame().RunCommand("ReadDxf"));
  EXPECT_EQ(view->doc().m_Sokuten.GetCount(), 5);  // (0, 0) is shared
  EXPECT_EQ(view->doc().m_Sokuten.GetAt(4).GetPoint(), CPointD(1.0, 0.5));
}

TEST_F(ImportCommandsTest, CancelledOrRefusedImportsLeaveTheProjectAsItWas) {
  // The point goes straight into the document, and IsModified is expected false afterwards. Any
  // change of the flag would therefore have to come from the cancelled or refused imports.
  CBrel_WinDoc& doc = view->doc();
  doc.m_Sokuten.AddPoint(7.0, 8.0, 0, 1.5, {});
  chosenFiles = {QString::fromStdString(Write("points.csv", "1,2\n").string())};
  OnDialog([](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), QStringLiteral("座標軸設定"));
    Choose(d, 1004, "ｷｬﾝｾﾙ");
  });
  ASSERT_TRUE(frame().RunCommand("ReadCsv"));
  EXPECT_EQ(doc.m_Sokuten.GetCount(), 1);
  EXPECT_FALSE(doc.IsModified());

  // A damaged archive is refused whole: the open project and its mode stay.
  ASSERT_TRUE(frame().RunCommand("AddPointMode"));
  chosenFiles = {QString::fromStdString(Write("broken.hqw", "not an archive").string())};
  ASSERT_TRUE(frame().RunCommand("ReadHqw"));
  EXPECT_EQ(asked.back().title, QStringLiteral("HQWファイル読み込み"));
  EXPECT_EQ(doc.m_Sokuten.GetCount(), 1);
  EXPECT_EQ(doc.m_Sokuten.GetAt(0).GetHeight(), 1.5);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_FALSE(ui->messages().empty());
  EXPECT_EQ(view->state().m_nEditMode, EditMode{0});  // the archive commands leave every mode

  // Survey axes swap the columns.
  chosenFiles = {QString::fromStdString(Write("points.csv", "X,Y\n100.5,200.25\n").string())};
  OnDialog([](QDialog& d) { Choose(d, 1004, "OK"); });
  ASSERT_TRUE(frame().RunCommand("ReadCsv"));
  ASSERT_EQ(doc.m_Sokuten.GetCount(), 2);
  EXPECT_EQ(doc.m_Sokuten.GetAt(1).GetPoint(), CPointD(200.25, 100.5));
  EXPECT_TRUE(AllPointsShown());
}

// Unlike Choose, this handler ends silently if no OK button is found.
TEST_F(ImportCommandsTest, ReflectivityCommandStoresTheTableInTheProject) {
  OnDialog([](QDialog& d) {
    auto* box = d.findChild<QLineEdit*>(QStringLiteral("box1066"));
    ASSERT_NE(box, nullptr);
    box->setText(QStringLiteral("0.3"));
    for (QPushButton* b : d.findChildren<QPushButton*>())
      if (b->text() == QStringLiteral("OK")) return QTest::mouseClick(b, Qt::LeftButton);
  });
  ASSERT_TRUE(frame().RunCommand("Reflectivity"));
  EXPECT_EQ(view->doc().m_Inf.m_dReflectivity[0], 0.3);
  EXPECT_TRUE(view->doc().IsModified());
}

TEST_F(ImportCommandsTest, ArchiveReplacesTheProjectTurnsTheFrameAndFitsTheView) {
  CBrel_WinDoc& doc = view->doc();
  // Giving the project a path makes the file dialog open in its folder. The far point at (5000,
  // 5000) must vanish when the archive replaces the points.
  doc.m_strPath = (scratch / "bay.zvk").string();
  doc.m_Sokuten.AddPoint(5000.0, 5000.0, 0, 0.0, {});
  std::ofstream(scratch / "site.hqw", std::ios::binary) << SampleHqw().Bytes();
  chosenFiles = {QString::fromStdString((scratch / "site.hqw").string())};
  ASSERT_TRUE(frame().RunCommand("ReadHqw"));
  EXPECT_EQ(asked.back().directory, QString::fromStdString(scratch.string()));  // the project's folder
  EXPECT_EQ(asked.back().filter, QStringLiteral("HQW ﾌｧｲﾙ (*.hqw)"));
  EXPECT_EQ(asked.back().defaultSuffix, QStringLiteral("Hqw"));
  EXPECT_EQ(doc.m_Sokuten.GetCount(), 3);  // the old point is gone
  double angle = 0.0;
  view->state().frame.GetAngle(angle);
  EXPECT_EQ(angle, doc.m_Inf.m_dRotation);
  EXPECT_EQ(angle, 30.0);  // the archive's screen rotation
  EXPECT_TRUE(doc.IsModified());
  EXPECT_TRUE(AllPointsShown());
}

TEST_F(ImportCommandsTest, ArchiveLeavesNoEditStateOfTheOldProjectInAnyWindow) {
  frame().RunCommand("WindowNew");
  ASSERT_EQ(frame().Views().size(), 2u);
  CBrel_WinView* importing = frame().ActiveView();
  // WindowNew makes the new window active, so the import runs from it while `view` is the other
  // window on the same document.
  ASSERT_NE(importing, view);
  for (CBrel_WinView* v : {view, importing}) {
    ViewState& s = v->state();
    s.SetEditMode(EditMode::kModeLineAddEnd, EditMode::kModeIncidentInfo);
    // The indexes are set to zero rather than -1, so each one must visibly return to -1 after the
    // import.
    s.m_nFirstPoint = s.m_nSecondPoint = s.m_nPickPoint = s.m_nPickLine = s.m_nFillBaseNode = 0;
    s.m_nDigitizerPrevPoint = 0;
    s.m_pLineSel.assign(40, 1);
    s.m_pPointSel.assign(40, 1);
    s.areaPolygon.AddVertex(CPointD(1, 1));
    s.averagePolygon.AddVertex(CPointD(2, 2));
  }
  std::ofstream(scratch / "site.hqw", std::ios::binary) << SampleHqw().Bytes();
  chosenFiles = {QString::fromStdString((scratch / "site.hqw").string())};
  ASSERT_TRUE(frame().RunCommand("ReadHqw"));
  ASSERT_EQ(view->doc().m_Sokuten.GetCount(), 3);
  for (CBrel_WinView* v : {view, importing}) {
    SCOPED_TRACE(v == view ? "other window" : "importing window");
    const ViewState& s = v->state();
    EXPECT_EQ(s.m_nEditMode, EditMode{0});
    EXPECT_EQ(s.m_nPrevEditMode, EditMode{0});
    for (int index : {s.m_nFirstPoint, s.m_nSecondPoint, s.m_nPickPoint, s.m_nPickLine, s.m_nFillBaseNode,
                      s.m_nDigitizerPrevPoint})
      EXPECT_EQ(index, -1);
    EXPECT_TRUE(s.m_pLineSel.empty());
    EXPECT_TRUE(s.m_pPointSel.empty());
    EXPECT_FALSE(s.areaPolygon.IsOpen());
    EXPECT_FALSE(s.averagePolygon.IsOpen());
  }
}

}  // namespace
