#include <QComboBox>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QStatusBar>

#include <fstream>
#include <sys/stat.h>

#include <functional>
#include <regex>

#include "main/app/tests/app_support.h"
#include "main/app/tests/dialog_support.h"
#include "main/app/view_print.h"
#include "main/output/print_page.h"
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
  std::vector<brel::CanvasCall> Print(const PrintedSheet& sheet, int colours, bool plotter) {
    brel::RecordingCanvas canvas(3508, 2480);
    brel::CanvasDevice device;
    device.width = 3508;
    device.height = 2480;
    device.pixelsPerInchX = device.pixelsPerInchY = 300.0;
    device.colourCount = colours;
    device.plotter = plotter;
    device.printing = true;
    canvas.SetDevice(device);
    PaintPrinterPage(*view, sheet, canvas);
    return canvas.Calls();
  }
  static std::size_t Count(const std::vector<brel::CanvasCall>& calls, const char* op) {
    return std::count_if(calls.begin(), calls.end(), [&](const brel::CanvasCall& c) { return c.op == op; });
  }
};

// The land is filled on colour printers only; the composed page is played on
// every device.
TEST_F(PrintTest, LandFillPrintsOnlyOnAColourPrinterThatIsNotAPlotter) {
  const std::optional<PrintedSheet> sheet = PreparePrinting(*view);
  ASSERT_TRUE(sheet);
  const auto colour = Print(*sheet, 16777216, false);
  const auto mono = Print(*sheet, 2, false);
  const auto unknown = Print(*sheet, -1, false);
  const auto plotter = Print(*sheet, 16777216, true);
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
}

// One call as text: what it draws and with which pen, brush, colours and font.
std::string Describe(const brel::CanvasCall& call) {
  std::string out = call.op + "(";
  for (int a : call.args) out += std::to_string(a) + ",";
  out += ")" + call.text;
  for (const brel::Rgb& p : call.pixels) out += "#" + std::to_string(p.r << 16 | p.g << 8 | p.b);
  const brel::CanvasState& s = call.state;
  for (const brel::Rgb& c : {s.penColour, s.brushColour, s.textColour, s.backgroundColour})
    out += " " + std::to_string(c.r << 16 | c.g << 8 | c.b);
  return out + " pen " + std::to_string(s.penWidth) + " font " + std::to_string(s.font.height) + "/" +
         std::to_string(s.font.escapement);
}

// plot_pdf prints the saved project and the plot file the print composed: its
// page is the print command's page, call for call, colour map and legend included.
TEST_F(PrintTest, PlotPdfDrawsWhatThePrintCommandDraws) {
  CBrel_WinDoc& doc = view->doc();
  doc.m_Inf.m_nColorContour = 1;
  doc.m_ResultContPara[0].SetColorMin(-1.0);  // the depth computation's nodes hold 0
  doc.m_ResultContPara[0].SetColorMax(1.0);
  const std::optional<PrintedSheet> sheet = PreparePrinting(*view);
  ASSERT_TRUE(sheet);
  const std::vector<brel::CanvasCall> printed = Print(*sheet, 16777216, false);

  ASSERT_TRUE(doc.OnSaveDocument(scratch / "saved.zvk"));
  CBrel_WinDoc saved(frame().app().document);
  ASSERT_TRUE(saved.OnOpenDocument(scratch / "saved.zvk"));
  const std::optional<PrintedSheet> read = brel::output::ReadPrintedSheet(
      brel::output::PlotFilePath(frame().app().document.startupDirectory), saved.m_Inf);
  ASSERT_TRUE(read);
  brel::RecordingCanvas canvas(3508, 2480);
  brel::CanvasDevice device = canvas.Device();
  device.pixelsPerInchX = device.pixelsPerInchY = 300.0;
  device.printing = true;
  canvas.SetDevice(device);
  brel::output::DrawPrintedPage(canvas, saved, *read);

  std::vector<std::string> a, b;
  for (const brel::CanvasCall& call : printed) a.push_back(Describe(call));
  for (const brel::CanvasCall& call : canvas.Calls()) b.push_back(Describe(call));
  ASSERT_GT(a.size(), 1000u);
  EXPECT_EQ(a, b);
  // The colour map's sub-cells and the legend's low value are there.
  EXPECT_GT(Count(printed, "FillSolidRect"), 100u);
  std::string texts;
  for (const brel::CanvasCall& call : printed) texts += call.text;
  EXPECT_NE(texts.find("-1.00"), std::string::npos);
}

TEST_F(PrintTest, NoComposedPageDrawsNothing) {
  const std::optional<PrintedSheet> sheet = PreparePrinting(*view);
  ASSERT_TRUE(sheet);
  view->doc().m_nPageCount = 0;
  EXPECT_TRUE(Print(*sheet, 16777216, false).empty());
}

// The printer's page is the sheet's paper, turned as the drawing conditions say,
// whatever the printer had before.
TEST(PrintPage, FollowsTheSheetsPaperAndOrientation) {
  TestQtApp();
  struct Case {
    int paper;
    int orientation;
    double width, height;  // mm
  } cases[] = {{0, 0, 1189, 841}, {1, 1, 594, 841}, {2, 0, 594, 420},
               {3, 0, 420, 297},  {3, 1, 297, 420}, {4, 1, 210, 297}};
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  for (const Case& c : cases) {
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setPageOrientation(c.orientation == 0 ? QPageLayout::Portrait : QPageLayout::Landscape);
    CBrel_Inf inf;
    inf.m_nPaperSize = c.paper;
    inf.m_nOrientation = c.orientation;
    SetPageFromSheet(printer, inf);
    const QRectF paper = printer.pageLayout().fullRect(QPageLayout::Millimeter);
    EXPECT_NEAR(paper.width(), c.width, 0.5) << c.paper << "/" << c.orientation;
    EXPECT_NEAR(paper.height(), c.height, 0.5) << c.paper << "/" << c.orientation;
    // The whole paper is the page: the frame is placed from its corner.
    EXPECT_NEAR(printer.width() * 25.4 / printer.logicalDpiX(), c.width, 0.5);
  }
}

// The sample's A3 landscape sheet printed to a PDF file through the print
// command's own path: the PDF's page is A3 across (1190.55 × 841.89 points,
// which Qt writes to the whole point).
TEST_F(PrintTest, APrintToAPdfFileHasTheSheetsSize) {
  // Kept for people to look at.
  const std::filesystem::path pdf = ArtefactPath("printed_sheet.pdf").toStdString();
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setPageOrientation(QPageLayout::Portrait);
  bool asked = false;
  PrintView(*view, printer, [&](QPrinter& chosen) {
    // The dialog opens on the sheet's page already.
    const QRectF paper = chosen.pageLayout().fullRect(QPageLayout::Point);
    EXPECT_NEAR(paper.width(), 1190.55, 0.5);
    EXPECT_NEAR(paper.height(), 841.89, 0.5);
    chosen.setOutputFormat(QPrinter::PdfFormat);
    chosen.setOutputFileName(QString::fromStdString(pdf.string()));
    asked = true;
    return true;
  });
  ASSERT_TRUE(asked);
  EXPECT_EQ(frame().statusBar()->currentMessage().toStdString(), "ﾌｧｲﾙを出力しました：" + pdf.string());
  std::ifstream in(pdf, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::smatch box;
  ASSERT_TRUE(std::regex_search(bytes, box, std::regex(R"(/MediaBox\s*\[\s*0\s+0\s+([0-9.]+)\s+([0-9.]+)\s*\])")));
  EXPECT_NEAR(std::stod(box[1]), 1190.55, 0.5);
  EXPECT_NEAR(std::stod(box[2]), 841.89, 0.5);
}

// The file a print dialog writes when the file is chosen (the field's name in
// Qt's own print widget).
std::string OutputFile(QDialog& dialog) {
  auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
  return file ? file->text().toStdString() : "(no file field)";
}

// A print to a file offers the project's own name in its folder (harbour.pdf
// beside harbour.zvk), for every project printed in turn; it used to offer
// ~/print.pdf, and after one print the same file for every other project. An
// untitled project keeps Qt's default, never another project's file.
TEST_F(PrintTest, PrintToAFileOffersTheProjectsPdfBesideIt) {
  std::string qtDefault;
  {
    QPrinter fresh(QPrinter::HighResolution);
    QPrintDialog dialog(&fresh);
    qtDefault = OutputFile(dialog);
  }
  const std::filesystem::path bay = CopySample(scratch / "bay", "bay");

  struct Case {
    const char* name;
    std::function<CBrel_WinView*()> open;
    std::string offered;
    bool print;
  } cases[] = {
      {"the sample", [this] { return view; }, (scratch / "harbour.pdf").string(), true},
      {"another project, after the sample was printed to its file",
       [this, &bay] { return frame().OpenDocument(bay); }, (scratch / "bay" / "bay.pdf").string(), false},
      {"an untitled project",
       [this] {
         CBrel_WinView* sample = frame().OpenDocument(scratch / "harbour.zvk");
         sample->doc().SetPathName(kUntitledPath);
         return sample;
       },
       qtDefault, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CBrel_WinView* printed = c.open();
    ASSERT_NE(printed, nullptr);
    ASSERT_EQ(frame().ActiveView(), printed);
    bool shown = false;
    OnDialog([&](QDialog& dialog) {
      shown = true;
      EXPECT_EQ(OutputFile(dialog), c.offered);
      if (!c.print) return dialog.reject();
      // Where the system has printers, the file is the last entry.
      auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers"));
      ASSERT_NE(printers, nullptr);
      printers->setCurrentIndex(printers->count() - 1);
      dialog.accept();
    });
    ASSERT_TRUE(frame().RunCommand("FilePrint"));
    EXPECT_TRUE(shown);
  }
  EXPECT_EQ(Head(scratch / "harbour.pdf", 4), "%PDF");
  EXPECT_FALSE(std::filesystem::exists(scratch / "bay" / "bay.pdf"));
}

// The preview's print button opens the print dialog on the preview's printer:
// it offers the project's PDF too.
TEST_F(PrintTest, ThePreviewsPrinterOffersTheProjectsPdf) {
  bool shown = false;
  OnDialog([&](QDialog& dialog) {
    auto* preview = qobject_cast<QPrintPreviewDialog*>(&dialog);
    ASSERT_NE(preview, nullptr);
    shown = true;
    QPrintDialog printDialog(preview->printer());
    EXPECT_EQ(OutputFile(printDialog), (scratch / "harbour.pdf").string());
    dialog.reject();
  });
  ASSERT_TRUE(frame().RunCommand("FilePrintPreview"));
  EXPECT_TRUE(shown);
}

// The print dialog opens the file it offers to see whether it may write it:
// on a named pipe under the project's PDF name it waited for ever, and the
// window with it. A name under which something other than a regular file
// stands is not offered; Qt's own default is.
TEST_F(PrintTest, ThePrintDialogOffersNoNamedPipeNorLink) {
  std::string qtDefault;
  {
    QPrinter fresh(QPrinter::HighResolution);
    QPrintDialog dialog(&fresh);
    qtDefault = OutputFile(dialog);
  }
  const std::filesystem::path pdf = scratch / "harbour.pdf";
  const std::function<void()> plants[] = {
      [&] { ASSERT_EQ(::mkfifo(pdf.c_str(), 0666), 0); },
      [&] { std::filesystem::create_symlink(scratch / "elsewhere.pdf", pdf); },
  };
  for (const auto& plant : plants) {
    std::filesystem::remove(pdf);
    plant();
    bool shown = false;
    OnDialog([&](QDialog& dialog) {
      shown = true;
      EXPECT_EQ(OutputFile(dialog), qtDefault);
      dialog.reject();
    });
    ASSERT_TRUE(frame().RunCommand("FilePrint"));
    EXPECT_TRUE(shown);
  }
}

// The preview draws the page when it opens, and again when its page setup
// changes, and plays it at its next paint, seconds each for a large page: the
// wait cursor shows from each drawing until that paint is over, and no wait
// cursor is left behind.
TEST_F(PrintTest, ThePreviewShowsTheWaitCursorUntilItsPageIsPainted) {
  const auto waiting = [] {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor != nullptr && cursor->shape() == Qt::WaitCursor;
  };
  std::vector<bool> seen;  // shown, painted, drawn again, painted again
  OnDialog([&](QDialog& dialog) {
    const auto paint = [&] {
      dialog.grab();
      AppTest::Settle();
      seen.push_back(waiting());
    };
    seen.push_back(waiting());
    paint();
    auto* pages = dialog.findChild<QPrintPreviewWidget*>();
    ASSERT_NE(pages, nullptr);
    pages->updatePreview();
    seen.push_back(waiting());
    paint();
    dialog.reject();
  });
  ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
  ASSERT_TRUE(frame().RunCommand("FilePrintPreview"));
  EXPECT_EQ(seen, (std::vector<bool>{true, false, true, false}));
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace
