#include "main/app/view_print.h"

#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include "main/app/command_registry.h"
#include "main/app/main_frame.h"
#include "main/app/output_commands.h"
#include "main/app/view_widget.h"
#include "main/app/wait_cursor.h"
#include "main/model/document.h"
#include "main/output/print_playback.h"
#include "main/view/color_contour_map_print.h"
#include "platform/numbers.h"
#include "platform/qt/canvas_qt.h"

namespace {

constexpr double kMillimetresPerInch = 25.4;

// The printer settings the program keeps from one print to the next.
QPrinter& SharedPrinter() {
  static QPrinter printer(QPrinter::HighResolution);
  return printer;
}

// The page composed for the print under way, and the view it belongs to; one
// print or preview runs at a time.
struct PrintedPage {
  const CBrel_WinView* view = nullptr;
  brel::output::PlotPage page;
};

PrintedPage& Printed() {
  static PrintedPage printed;
  return printed;
}

void PrintOn(CBrel_WinView& view, QPrinter& printer) {
  QPainter painter(&printer);
  if (!painter.isActive()) return;
  brel::QtPainterCanvas canvas(painter, brel::PrintingDeviceOf(printer));
  PaintPrinterPage(view, canvas);
}

}  // namespace

bool PreparePrinting(CBrel_WinView& view) {
  WaitCursor wait;
  wait.Set(true);
  brel::output::PlotOffset offset;
  brel::output::PlotPage page;
  const bool composed = brel::output::WritePlotFile(view.doc(), CompositionOf(view), offset, page) == 0;
  wait.Set(false);
  if (!composed) return false;
  view.state().plotOffsetX = offset.x;
  view.state().plotOffsetY = offset.y;
  Printed() = {&view, std::move(page)};
  return view.doc().m_nPageCount >= 1;
}

void PaintPrinterPage(CBrel_WinView& view, brel::Canvas& canvas) {
  if (view.doc().m_nPageCount < 1) return;
  const brel::CanvasDevice device = canvas.Device();
  ViewState& state = view.state();
  state.unitsPerMmX = device.pixelsPerInchX / kMillimetresPerInch;
  state.unitsPerMmY = device.pixelsPerInchY / kMillimetresPerInch;
  state.pageRect = ViewRect{0, 0, device.width, device.height};
  state.printerColourCount = device.colourCount;
  state.printerTechnology = device.plotter ? 0 : 1;
  // The colour layers print only on a colour device that is not a plotter.
  if (device.colourCount > 2 && !device.plotter) {
    const CBrel_WinDoc& doc = view.doc();
    if (doc.m_Inf.m_nColorContour == 1)
      PrintColorContourMap(canvas, doc, state, [&canvas](double x, double y, double height, double,
                                                         const brel::Cp932String& text, double) {
        // The legend's values: black, upright, standing on y.
        brel::CanvasFont font;
        font.height = brel::TruncateToInt(height);
        canvas.SetFont(font);
        canvas.SetTextColour({0, 0, 0});
        canvas.TextOut(brel::TruncateToInt(x), brel::TruncateToInt(y - height), text);
      });
    else if (doc.m_Inf.m_nLandFill == 1)
      PrintLandFill(canvas, doc, state, 1);
  }
  // The composed page is played back over them.
  if (Printed().view == &view) brel::output::DrawPlotPage(canvas, Printed().page, {state.plotOffsetX, state.plotOffsetY});
}

void EndPrinting(CBrel_WinView& view) {
  if (Printed().view == &view) Printed() = {};
}

void BindPrintCommands(CommandRegistry& registry) {
  registry.BindView("FilePrint", [](CBrel_WinView& view) {
    if (!PreparePrinting(view)) return;
    QPrinter& printer = SharedPrinter();
    QPrintDialog dialog(&printer, &view.frame());
    dialog.setMinMax(1, view.doc().m_nPageCount);
    if (dialog.exec() == QDialog::Accepted) PrintOn(view, printer);
    EndPrinting(view);
  });
  registry.BindView("FilePrintDirect", [](CBrel_WinView& view) {
    if (!PreparePrinting(view)) return;
    PrintOn(view, SharedPrinter());
    EndPrinting(view);
  });
  registry.BindView("FilePrintPreview", [](CBrel_WinView& view) {
    if (!PreparePrinting(view)) return;
    QPrintPreviewDialog preview(&SharedPrinter(), &view.frame());
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&view](QPrinter* printer) { PrintOn(view, *printer); });
    preview.exec();
    EndPrinting(view);
  });
  registry.Bind("FilePrintSetup", [](CommandContext& c) {
    QPageSetupDialog dialog(&SharedPrinter(), &c.frame);
    dialog.exec();
  });
}
