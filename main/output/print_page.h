// The printed page of a drawing sheet, the same on a printer, in the print
// preview and in a PDF: on a colour device that is not a plotter the colour
// contour map (or, without it, the land fill) is painted first, then the
// composed plot page is played over it.
#pragma once

#include <filesystem>
#include <optional>

#include "main/model/document.h"
#include "main/output/export_converters.h"
#include "main/output/plot_reader.h"
#include "platform/canvas.h"

namespace brel::output {

// A composed sheet: its plot page, where the frame lies on the paper, and the
// view rotation it was composed with (degrees), which the colour map follows.
struct PrintedSheet {
  PlotPage page;
  PlotOffset offset;
  double viewAngle = 0.0;
};

// Paints the page of `sheet` for `doc` onto a printing canvas. Nothing when the
// document has no plot page.
void DrawPrintedPage(Canvas& canvas, const CBrel_WinDoc& doc, const PrintedSheet& sheet);

// The whole paper of the sheet in mm: the drawing area, the title band and the
// margins of the drawing conditions.
struct SheetPaper {
  int width = 0, height = 0;
};
SheetPaper SheetPaperOf(const CBrel_Inf& inf);

// The sheet of a project as composed earlier into `plotFile`, its frame placed
// by the project's left and bottom margins, turned by the project's view
// rotation; nothing when the file cannot be read.
std::optional<PrintedSheet> ReadPrintedSheet(const std::filesystem::path& plotFile, const CBrel_Inf& inf);

}  // namespace brel::output
