/*
 * Prints a composed sheet. DrawPrintedPage paints a colour layer first when the device allows it,
 * then plays the plot page over it, and last draws the colour map's legend on top as plot text.
 * ReadPrintedSheet builds the PrintedSheet it needs from the plot file and the drawing conditions.
 * SheetPaperOf gives the paper size those conditions ask for.
 */
#include "main/output/print_page.h"

#include "main/output/print_playback.h"
#include "main/view/color_contour_map_print.h"

namespace brel::output {

namespace {

constexpr double kMillimetresPerInch = 25.4;

// Where the printed colour map goes: the device's page and the sheet.
PrintTarget PrintTargetOf(const CanvasDevice& device, const PrintedSheet& sheet) {
  // The page rectangle is the device's full size, and units per mm come from pixels per inch: 600
  // per inch gives about 23.6 per mm.
  return {.pageRect = ViewRect{0, 0, device.width, device.height},
          .unitsPerMmX = device.pixelsPerInchX / kMillimetresPerInch,
          .unitsPerMmY = device.pixelsPerInchY / kMillimetresPerInch,
          .plotOffsetX = sheet.offset.x,
          .plotOffsetY = sheet.offset.y,
          .viewAngle = sheet.viewAngle};
}

}  // namespace

void DrawPrintedPage(Canvas& canvas, const CBrel_WinDoc& doc, const PrintedSheet& sheet) {
  if (doc.m_nPageCount < 1) return;
  const CanvasDevice device = canvas.Device();
  // The colour layers print only on a colour device that is not a plotter.
  const bool colour = device.colourCount > 2 && !device.plotter;
  const PrintTarget target = PrintTargetOf(device, sheet);
  const bool colourMap = colour && doc.m_Inf.m_nColorContour == 1;
  if (colourMap)
    PrintColorContourMap(canvas, doc, target);
  else if (colour && doc.m_Inf.m_nLandFill == 1)
    PrintLandFill(canvas, doc, target, 1);
  // The page is played after the fill, so the plot's lines and texts lie over the colours.
  DrawPlotPage(canvas, sheet.page, sheet.offset);
  if (colourMap)
    PrintColourMapLegend(canvas, doc, target, [&](double x, double y, double height, double width,
                                                 const Cp932String& text, double angle) {
      // The legend's values as plot text of the built-in layer.
      DrawPlotText(canvas, sheet.page, x, y, height, width, text, angle, 0);
    });
}

// Width adds the left and right margins; height adds top and bottom plus 10 more. A drawing 380
// high with margins 10 and 15 gives 415.
SheetPaper SheetPaperOf(const CBrel_Inf& inf) {
  return {inf.m_nDrawWidth + inf.m_nMarginLeft + inf.m_nMarginRight,
          inf.m_nDrawHeight + inf.m_nMarginTop + inf.m_nMarginBottom + 10};
}

std::optional<PrintedSheet> ReadPrintedSheet(const std::filesystem::path& plotFile, const CBrel_Inf& inf) {
  std::optional<PlotPage> page = ReadPlotFile(plotFile);
  if (!page) return std::nullopt;
  // The frame is placed at (left margin, bottom margin) on the paper.
  return PrintedSheet{std::move(*page),
                      {static_cast<double>(inf.m_nMarginLeft), static_cast<double>(inf.m_nMarginBottom)},
                      inf.m_dRotation};
}

}  // namespace brel::output
