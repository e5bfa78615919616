// Printing a plot page: the records read back from the plot file drawn onto a
// printing canvas (printer, preview or PDF) with the device's own lines, pixels
// and fonts. Millimetres on the sheet become device units through the device's
// resolution, the frame placed on the paper by the plot offset (the left and
// bottom margins); each layer gives its records a pen width, a colour and a line
// type whose dashes are laid out on paper.
#pragma once

#include "main/output/export_converters.h"
#include "main/output/plot_reader.h"
#include "platform/canvas.h"

namespace brel::output {

// The printed colour of a layer colour code. A device of two colours or fewer
// that is not a plotter prints everything black.
Rgb PlotColorToRgb(int code, const CanvasDevice& device);

// Plays every drawing record of `page`, in file order, onto `canvas`. Device
// coordinates are truncated toward zero; device y grows downwards from the page's
// bottom edge at the canvas' height. The canvas' state is as it was afterwards.
void DrawPlotPage(Canvas& canvas, const PlotPage& page, PlotOffset offset);

// One text drawn as a plot text record is: character by character from the
// device position (x, y), the lower-left corner of its first cell, cells `height`
// high and `width` across (device units), along `angle` degrees, in the colour of
// the page's layer `layer`.
void DrawPlotText(Canvas& canvas, const PlotPage& page, double x, double y, double height, double width,
                  const Cp932String& text, double angle, int layer);

}  // namespace brel::output
