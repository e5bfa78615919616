// The guide's detached breakwater (4.7) followed in the window as a user
// follows it: the crown's outline set 境界無効 with one run, a terrain block
// clicked inside, the reflectivity chosen for the run, the depths computed and
// drawn as depth contours and a depth digital map. The picture of the depth
// grid it keeps (breakwater_depths.png) is the guide's.
#include <QDialog>
#include <QLineEdit>

#include <gtest/gtest.h>

#include "main/app/tests/dialog_support.h"
#include "main/app/tests/view_test_support.h"
#include "main/compute/tests/breakwater_example.h"
#include "main/view/view_commands.h"

namespace {

using brel::testing::BreakwaterExample;
using E = BreakwaterExample;

class BreakwaterGuideTest : public ActiveViewTest {
 protected:
  void SetUp() override {
    ActiveViewTest::SetUp();
    frame().resize(740, 487);
    E::Draw(view->doc());
    FitAll(view->state(), view->doc());
    view->ApplyScroll();
    Settle();
  }
  // A run of the ring picked as the guide says: its start on the near side by
  // the corner (100, 95), its end on the left side.
  void PickTheRing() {
    ClickAt(E::kLeft + 8, E::kNear);
    ClickAt(E::kLeft, (E::kNear + E::kFar) / 2);
  }
  static void TypeNumber(QDialog& d, const char* field, const char* text) {
    auto* box = d.findChild<QLineEdit*>(QString::fromUtf8(field));
    ASSERT_NE(box, nullptr) << field;
    box->setText(QString::fromUtf8(text));
  }
  void DragZoom(double x0, double y0, double x1, double y1) {
    ASSERT_TRUE(frame().RunCommand("ZoomIn"));
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, ClientOf(x0, y0));
    QTest::mouseMove(view->viewport(), ClientOf(x1, y1));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, ClientOf(x1, y1));
    Settle();
  }
};

TEST_F(BreakwaterGuideTest, ScreenshotOfTheDepthsAroundTheGuidesBreakwater) {
  CBrel_WinDoc& doc = view->doc();
  // Step 2: the run set 境界無効.
  ASSERT_TRUE(frame().RunCommand("TerrainRunValidityMode"));
  OnDialog([](QDialog& d) {
    Click(d, QStringLiteral("radio1005"));  // 境界無効
    Click(d, QStringLiteral("ok"));
  });
  PickTheRing();
  // Step 3: the block clicked inside the ring.
  ASSERT_TRUE(frame().RunCommand("TerrainBlockSetMode"));
  ClickAt((E::kLeft + E::kRight) / 2, (E::kNear + E::kFar) / 2);
  // Step 4: the run's reflectivity, line number 6 set to 0.5.
  ASSERT_TRUE(frame().RunCommand("ReflectionRunMode"));
  OnDialog([](QDialog& d) {
    Click(d, QStringLiteral("radio1008"));
    Type(d, 1071, "0.5");
    Click(d, QStringLiteral("ok"));
  });
  ui->Answer(brel::MsgAnswer::Yes);  // the four lines of the ring, asked before they are set
  PickTheRing();
  EXPECT_NE(ui->messages().back().text.find("選んだ 4 本の線に反射率を設定しますか？"), std::string::npos);

  // The ring as the example's fixture sets it.
  CBrel_WinDoc expected(frame().app().document);
  expected.OnNewDocument();
  E::Build(expected);
  ASSERT_EQ(doc.m_Line.GetCount(), expected.m_Line.GetCount());
  expected.m_Line.ForEachInUse([&](int slot, const CLineZokusei& line) {
    const CLineZokusei drawn = doc.m_Line.GetAt(slot);
    EXPECT_EQ(drawn.GetLineClass(), line.GetLineClass()) << slot;
    EXPECT_EQ(drawn.GetBoundaryMode(), line.GetBoundaryMode()) << slot;
    if (line.GetLineClass() == kTerrainLine) {
      EXPECT_EQ(drawn.GetReflectionKind(), line.GetReflectionKind()) << slot;
    }
  });
  EXPECT_EQ(doc.m_Inf.m_dReflectivity[E::kReflectKind], E::kReflectivity);
  ASSERT_EQ(doc.m_Block.GetCount(), 1);
  const CPointD block = doc.m_Block.GetAt(0).GetPoint();
  EXPECT_TRUE(block.x > E::kLeft && block.x < E::kRight && block.y > E::kNear && block.y < E::kFar);

  // Step 5: the depths, with nothing to tell about the ring; only the strips
  // of the area beyond the two depth lines are named.
  ui->Answer(brel::MsgAnswer::Ok);
  const std::size_t before = ui->messages().size();
  ASSERT_TRUE(frame().RunCommand("DepthComputation"));
  Settle();
  ASSERT_EQ(doc.m_Inf.m_nCalcState, 1);
  ASSERT_EQ(ui->messages().size(), before + 2);  // the start question and the end message
  EXPECT_TRUE(ui->messages().back().text.starts_with("計算領域の海のうち 976 格子点は水深線と地形線の外側にあり"))
      << ui->messages().back().text;

  // The depth contours every metre and the depths every 10 m from the node
  // beside the breakwater's middle.
  OnDialog([](QDialog& d) {
    TypeNumber(d, "1007", "1.0");
    d.accept();
  });
  ASSERT_TRUE(frame().RunCommand("DepthContourMap"));
  OnDialog([](QDialog& d) {
    TypeNumber(d, "1005", "10.0");
    TypeNumber(d, "1006", "10.0");
    d.accept();
  });
  ASSERT_TRUE(frame().RunCommand("DepthDigitalMap"));
  ClickAt((E::kLeft + E::kRight) / 2, E::kNear - E::kPitch);
  int marked = 0;
  for (int i = 0; i < doc.m_DigitalMap.GetNodeCount(); ++i) marked += doc.m_DigitalMap.GetDepthMark(i);
  EXPECT_EQ(marked, 31 * 21 - 11);  // every other node but those on the breakwater's middle row
  EXPECT_GT(doc.m_HCheckLine.GetCount(), 0);

  // The guide's picture, without the grid's lines across the figures.
  ASSERT_TRUE(frame().RunCommand("ToggleGrid"));
  DragZoom(E::kLeft - 35, E::kFar + 41, E::kRight + 35, E::kNear - 43);
  view->PaintPending();
  const QImage picture = view->viewport()->grab().toImage();
  picture.save(ArtefactPath("breakwater_depths.png"));
}

}  // namespace
