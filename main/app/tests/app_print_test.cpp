#include "main/app/tests/app_support.h"
#include "main/app/view_print.h"
#include "platform/recording_canvas.h"

namespace {

// The sample with its depths computed, so that it has land to fill on paper.
struct PrintTest : AppTest {
  CBrel_WinView* view = nullptr;
  void SetUp() override {
    AppTest::SetUp();
    Start({QString::fromStdString(CopySample(scratch).string())});
    view = frame().ActiveView();
    ui->Answer(brel::MsgAnswer::Ok);  // start the depth computation
    ASSERT_TRUE(frame().RunCommand("DepthComputation"));
    ASSERT_GE(view->doc().m_Inf.m_nCalcState, 1);
    view->doc().m_Inf.m_nColorContour = 0;
    view->doc().m_Inf.m_nLandFill = 1;
  }
  // The calls of one printed page on a device of this kind.
  std::vector<brel::CanvasCall> Print(int colours, bool plotter) {
    brel::RecordingCanvas canvas(3508, 2480);
    brel::CanvasDevice device;
    device.width = 3508;
    device.height = 2480;
    device.pixelsPerInchX = device.pixelsPerInchY = 300.0;
    device.colourCount = colours;
    device.plotter = plotter;
    device.printing = true;
    canvas.SetDevice(device);
    PaintPrinterPage(*view, canvas);
    return canvas.Calls();
  }
  static std::size_t Count(const std::vector<brel::CanvasCall>& calls, const char* op) {
    return std::count_if(calls.begin(), calls.end(), [&](const brel::CanvasCall& c) { return c.op == op; });
  }
};

// The land is filled on colour printers only; the composed page is played on
// every device.
TEST_F(PrintTest, LandFillPrintsOnlyOnAColourPrinterThatIsNotAPlotter) {
  ASSERT_TRUE(PreparePrinting(*view));
  const auto colour = Print(16777216, false);
  const auto mono = Print(2, false);
  const auto unknown = Print(-1, false);
  const auto plotter = Print(16777216, true);
  EXPECT_GT(Count(mono, "TextOut"), 0u);
  EXPECT_EQ(Count(mono, "TextOut"), Count(colour, "TextOut"));
  // Land polygons, and white masks over the paper beyond the drawing area.
  auto fills = [](const std::vector<brel::CanvasCall>& calls) {
    return Count(calls, "Polygon") + Count(calls, "FillSolidRect");
  };
  EXPECT_GT(fills(colour), 0u);
  EXPECT_EQ(fills(mono), 0u);
  EXPECT_EQ(fills(unknown), 0u);
  EXPECT_EQ(fills(plotter), 0u);
  EXPECT_EQ(view->state().printerColourCount, 16777216);
  EXPECT_NEAR(view->state().unitsPerMmX, 300.0 / 25.4, 1e-9);
  EndPrinting(*view);
}

TEST_F(PrintTest, NoComposedPageDrawsNothing) {
  ASSERT_TRUE(PreparePrinting(*view));
  view->doc().m_nPageCount = 0;
  EXPECT_TRUE(Print(16777216, false).empty());
  EndPrinting(*view);
}

}  // namespace
