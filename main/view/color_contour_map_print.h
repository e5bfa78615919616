// The colour contour map on a colour printer: sub-cells of at most 0.3 mm over
// the computation area, with a white border and the land fill; its legend.
#pragma once

#include <functional>

#include "main/view/layer_target.h"

// Text of the printed legend, at a device position standing above it (the
// print playback's plot text).
using PlotTextFunction = std::function<void(double x, double y, double height, double width,
                                            const brel::Cp932String& text, double angle)>;

// The printed map on a colour printer page: the view state's page rectangle,
// device units per millimetre and plot offset place it on the sheet.
void PrintColorContourMap(brel::Canvas& dc, const CBrel_WinDoc& doc, const ViewState& view);

// The map's legend, in a white box inside the frame above the bottom-right of
// the title block: the colour ramp or the four bands with their values. Drawn
// over the played plot page, so that no line of the drawing crosses it.
void PrintColourMapLegend(brel::Canvas& dc, const CBrel_WinDoc& doc, const ViewState& view,
                          const PlotTextFunction& drawText);

// The land outlines on paper (flag 0 white, else the land-fill colour) with white
// masks beyond the drawing area; nothing without outlines.
void PrintLandFill(brel::Canvas& dc, const CBrel_WinDoc& doc, const ViewState& view, int flag);
