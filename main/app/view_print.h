// Printing a view's project: the drawing is composed into the plot file and
// read back as a page before the print dialog (or the preview) shows; each
// printed page gets the colour contour map or the land fill on a colour printer
// and then the plot page played over it; the page is freed when printing or
// the preview ends. Screen, printer, preview and PDF share one painting path.
#pragma once

#include "platform/canvas.h"

class CBrel_WinView;
class CommandRegistry;

// Composes the drawing for printing; false when nothing can be printed (a
// message has said why where the composition reports one).
bool PreparePrinting(CBrel_WinView& view);
// Paints the printed page onto a printing canvas.
void PaintPrinterPage(CBrel_WinView& view, brel::Canvas& canvas);
// Frees the page kept since PreparePrinting.
void EndPrinting(CBrel_WinView& view);

void BindPrintCommands(CommandRegistry& registry);
