// Printing a view's project: the drawing is composed into the plot file and
// read back as a page before the print dialog (or the preview) shows, and the
// printer's page is set to the sheet's paper and orientation; each printed page
// gets the colour contour map or the land fill on a colour printer and then the
// plot page played over it. A print, the preview's pages and a print to a PDF
// file all paint through PaintPrinterPage, which is the output library's
// DrawPrintedPage (tools/plot_pdf draws the same page); the screen is painted
// by the view's own layers (view_paint.h), not by this path.
#pragma once

#include <QPrinter>

#include <functional>
#include <optional>

#include "main/output/print_page.h"
#include "platform/canvas.h"

class CBrel_WinView;
class CBrel_WinDoc;
class CBrel_Inf;
class CommandRegistry;

using brel::output::PrintedSheet;

// Composes the drawing for printing; nothing when nothing can be printed (a
// message has said why where the composition reports one). The sheet is kept
// while the print or the preview runs.
std::optional<PrintedSheet> PreparePrinting(CBrel_WinView& view);
// Paints the printed page onto a printing canvas.
void PaintPrinterPage(CBrel_WinView& view, const PrintedSheet& sheet, brel::Canvas& canvas);

// The printer's page becomes the sheet's paper (A0..A5, B1..B5 of the drawing
// conditions) and orientation, the whole paper drawable: the margins of the
// drawing conditions place the frame on it.
void SetPageFromSheet(QPrinter& printer, const CBrel_Inf& inf);

// One print of the view: composes the drawing, sets the printer's page from the
// sheet, lets `choose` change the printer or cancel (false), and prints the page.
// True when the page was printed.
bool PrintView(CBrel_WinView& view, QPrinter& printer, const std::function<bool(QPrinter&)>& choose);

// The PDF a print to a file writes unless the user names another: the project's
// name beside it (harbour.pdf beside harbour.zvk); empty for an untitled project.
QString PrintFileOf(const CBrel_WinDoc& doc);

// The file a print without a dialog writes on `printer`: the printer's file,
// or for a PDF writer with no file named (what a system without a printer
// has) PrintFileOf the project; empty for a printer.
QString DirectPrintFile(const CBrel_WinView& view, const QPrinter& printer);

// A print without a dialog, on the printer as it is set. A PDF writer with no
// file named writes PrintFileOf the project, for this print only. Every print
// to a PDF file is written under a temporary name and renamed over the file's
// name: a link or a named pipe there is replaced, never written through or
// waited on; a file that cannot be written is named in a message that says why.
bool PrintDirect(CBrel_WinView& view, QPrinter& printer);

void BindPrintCommands(CommandRegistry& registry);
