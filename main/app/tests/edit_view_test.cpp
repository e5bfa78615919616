// The edit controller on the real view window, driven by the mouse as a user
// drives it.
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

#include "main/app/edit_wiring.h"
#include "main/app/main_frame.h"
#include "main/app/view_widget.h"
#include "main/edit/edit_controller.h"
#include "main/shell/startup.h"
#include "main/view/view_commands.h"
#include "main/view/tests/edit_mode_printing.h"
#include "platform/ui.h"

namespace {

class EditViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame_ = std::make_unique<CMainFrame>(state_);
    frame_->show();
    view_ = frame_->NewDocument();
    ASSERT_NE(view_, nullptr);
    QApplication::processEvents();
    view_->doc().m_Inf.m_nMouseTolerance = 5;
    // World (0, 0) in the middle of the window, one metre a pixel.
    view_->state().frame.SetOrigin(0, 0);
    view_->state().frame.SetScale(1.0);
    CentreScroll(view_->state());
    view_->ApplyScroll();
  }
  void TearDown() override {
    view_->doc().SetModifiedFlag(false);  // no save question on closing
    frame_.reset();
  }

  // The client point where a world point is shown.
  QPoint ClientOf(double x, double y, const CBrel_WinView* view = nullptr) const {
    const ViewState& s = (view ? view : view_)->state();
    s.frame.WorldToLogical(x, y);
    return QPoint(static_cast<int>(std::lround(x)) - s.scrollX, static_cast<int>(std::lround(y)) - s.scrollY);
  }
  QString Prompt() const { return frame_->PaneText("Prompt"); }
  // A mouse move as the window system delivers it (QTest's move does not reach
  // an offscreen window).
  void MoveTo(QPoint client, Qt::MouseButtons buttons = Qt::NoButton) {
    QWidget* canvas = view_->viewport();
    QMouseEvent move(QEvent::MouseMove, QPointF(client), canvas->mapToGlobal(QPointF(client)), Qt::NoButton, buttons,
                     Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);
  }

  brel::ScriptedUi ui_;
  ApplicationState state_;
  std::unique_ptr<CMainFrame> frame_;
  CBrel_WinView* view_ = nullptr;
};

TEST_F(EditViewTest, PointModeClicksAddPointsAndRightClickEndsTheMode) {
  ASSERT_TRUE(frame_->RunCommand("AddPointMode"));
  EXPECT_EQ(view_->state().m_nEditMode, EditMode{1});
  EXPECT_EQ(Prompt(), QStringLiteral("点追加"));

  QWidget* canvas = view_->viewport();
  QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, ClientOf(0, 0));
  QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, ClientOf(40, -25));
  QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, ClientOf(42, -25));  // within 5 pixels
  std::vector<CPointD> points;
  view_->doc().m_Sokuten.ForEachInUse([&](int, const CSokutenZokusei& p) { points.push_back(p.GetPoint()); });
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[0], CPointD(0, 0));
  EXPECT_EQ(points[1], CPointD(40, -25));
  EXPECT_TRUE(view_->doc().IsModified());

  QTest::mouseClick(canvas, Qt::RightButton, Qt::NoModifier, ClientOf(10, 10));
  EXPECT_EQ(view_->state().m_nEditMode, EditMode{0});
  EXPECT_EQ(Prompt(), QStringLiteral("Ctrl+左ｸﾘｯｸで地形/水深/補助線の高さを表示します"));
  QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, ClientOf(60, 60));
  int count = 0;
  view_->doc().m_Sokuten.ForEachInUse([&](int, const CSokutenZokusei&) { ++count; });
  EXPECT_EQ(count, 2);
}

// The Escape key leaves a mode as the right click does: one step back where
// the right click goes one step back, the end of the mode where it ends it.
TEST_F(EditViewTest, EscapeLeavesAModeAsTheRightClickDoes) {
  struct Case {
    const char* command;
    int clicks;  // left clicks at (0, 0) before leaving
  };
  const Case cases[] = {{"AddPointMode", 0}, {"AddLineMode", 1}, {"ZoomIn", 0}, {"SplitLineMode", 0}};
  QWidget* canvas = view_->viewport();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    std::vector<std::pair<int, int>> after;  // mode and first point, by the right click then by Escape
    for (const bool escape : {false, true}) {
      view_->editor().controller().Reset();
      ASSERT_TRUE(frame_->RunCommand(c.command));
      for (int k = 0; k < c.clicks; ++k) QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, ClientOf(0, 0));
      const EditMode before = view_->state().m_nEditMode;
      if (escape)
        QTest::keyClick(view_, Qt::Key_Escape);
      else
        QTest::mouseClick(canvas, Qt::RightButton, Qt::NoModifier, ClientOf(30, 30));
      EXPECT_NE(view_->state().m_nEditMode, before);
      after.emplace_back(static_cast<int>(EditMode{view_->state().m_nEditMode}), view_->state().m_nFirstPoint);
    }
    EXPECT_EQ(after[0], after[1]);
  }
}

// A second window deletes the line the first has picked: the first drops its
// pick and its mode, and its next click is an ordinary click in no mode.
TEST_F(EditViewTest, LineDeletedInASecondWindowEndsThePickInTheFirst) {
  auto& doc = view_->doc();
  const int a = doc.m_Sokuten.AddPoint(-50, 0, 0, 0.0, {}), b = doc.m_Sokuten.AddPoint(50, 0, 0, 0.0, {});
  doc.m_Sokuten.AddPoint(0, 40, 0, 0.0, {});
  doc.m_Line.AddLine(-50, 0, 50, 0, 0, 0, 0, 0.0, 0.0, kPlainLine, a, b);
  ASSERT_TRUE(frame_->RunCommand("WindowNew"));
  CBrel_WinView* second = frame_->ActiveView();
  ASSERT_NE(second, view_);
  second->state().frame.SetOrigin(0, 0);
  second->state().frame.SetScale(1.0);
  CentreScroll(second->state());
  second->ApplyScroll();

  ASSERT_TRUE(view_->editor().Command("SplitLineMode"));
  QTest::mouseClick(view_->viewport(), Qt::LeftButton, Qt::NoModifier, ClientOf(10, 0));
  ASSERT_EQ(view_->state().m_nEditMode, EditMode{301});

  ASSERT_TRUE(frame_->RunCommand("DeleteLinesMode"));
  QTest::mouseClick(second->viewport(), Qt::LeftButton, Qt::NoModifier, ClientOf(10, 0, second));
  ui_.Answer(brel::MsgAnswer::Yes);
  QTest::mouseClick(second->viewport(), Qt::RightButton, Qt::NoModifier, ClientOf(10, 0, second));
  ASSERT_EQ(doc.m_Line.GetCount(), 0);
  EXPECT_EQ(view_->state().m_nEditMode, EditMode{0});
  EXPECT_EQ(view_->state().m_nPickLine, -1);

  QTest::mouseClick(view_->viewport(), Qt::LeftButton, Qt::NoModifier, ClientOf(0, 40));
  EXPECT_EQ(doc.m_Sokuten.GetCount(), 3);
  ASSERT_EQ(ui_.messages().size(), 1u);  // only the deletion's question
}

TEST_F(EditViewTest, LineModeDrawsARubberLineAndJoinsTheClicks) {
  ASSERT_TRUE(frame_->RunCommand("AddLineMode"));
  QWidget* canvas = view_->viewport();
  QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, ClientOf(0, 0));
  EXPECT_EQ(Prompt(), QStringLiteral("線追加－終了点を指定"));
  MoveTo(ClientOf(30, 0));
  EXPECT_EQ(view_->state().m_ptRubberEnd, CPointD(view_->state().m_dMouseX, view_->state().m_dMouseY));
  EXPECT_EQ(view_->state().m_ptRubberEnd.x, ClientOf(30, 0).x() + view_->state().scrollX);
  // The rubber line shows at once, grey over the black background.
  view_->PaintPending();
  const QPoint middle = ClientOf(15, 0);
  EXPECT_EQ(view_->screen().pixelColor(middle), QColor(192, 192, 192));
  MoveTo(ClientOf(30, 20));
  view_->PaintPending();
  EXPECT_EQ(view_->screen().pixelColor(middle), QColor(Qt::black));
  QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, ClientOf(30, 0));
  int lines = 0;
  view_->doc().m_Line.ForEachInUse([&](int, const CLineZokusei&) { ++lines; });
  EXPECT_EQ(lines, 1);
  QTest::mouseClick(canvas, Qt::RightButton, Qt::NoModifier, ClientOf(0, 0));
  EXPECT_EQ(view_->state().m_nEditMode, EditMode{200});
}

TEST_F(EditViewTest, ZoomCommandShowsTheMagnifierAndAreaDragShowsTheRectangle) {
  ASSERT_TRUE(frame_->RunCommand("ZoomIn"));
  QWidget* canvas = view_->viewport();
  MoveTo(QPoint(50, 50));
  EXPECT_NE(canvas->cursor().shape(), Qt::ArrowCursor);
  EXPECT_EQ(Prompt(), QStringLiteral("拡大"));

  // A drag in the point-deletion mode shows its rectangle in the overlay.
  ASSERT_TRUE(frame_->RunCommand("DeletePointsMode"));
  EditController* controller = &view_->editor().controller();
  QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
  MoveTo(QPoint(200, 160), Qt::LeftButton);
  EXPECT_TRUE(controller->DragRectShown());
  view_->PaintPending();
  EXPECT_EQ(view_->screen().pixelColor(150, 100), QColor(Qt::white));  // the top border over black
  EXPECT_EQ(view_->screen().pixelColor(150, 130), QColor(Qt::black));
  QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(200, 160));
  EXPECT_EQ(view_->state().m_nEditMode, EditMode{5});
  view_->PaintPending();
  EXPECT_EQ(view_->screen().pixelColor(150, 100), QColor(Qt::black));
}

}  // namespace
