// The colour contour map on a colour printer: sub-cells of at most 0.3 mm over
// the computation area, with a white border and the land fill; its legend.
#pragma once

#include <functional>

#include "main/view/layer_target.h"

// Text of the printed legend, at a device position standing above it (the
// print playback's plot text).
using PlotTextFunction = std::function<void(double x, double y, double height, double width,
                                            const brel::Cp932String& text, double angle)>;

// Where a page is printed: the device's page in device units, device units per
// millimetre, where the sheet's frame lies on the paper (its left and bottom
// margins in mm) and the view rotation the sheet was composed with (degrees).
struct PrintTarget {
  ViewRect pageRect;
  double unitsPerMmX = 0.0, unitsPerMmY = 0.0;
  double plotOffsetX = 0.0, plotOffsetY = 0.0;
  double viewAngle = 0.0;
};

// The printed map on a colour printer page, placed on the sheet by the target.
void PrintColorContourMap(brel::Canvas& dc, const CBrel_WinDoc& doc, const PrintTarget& view);

// The map's legend, in a white box inside the frame above the bottom-right of
// the title block: the colour ramp or the four bands with their values. Drawn
// over the played plot page, so that no line of the drawing crosses it.
void PrintColourMapLegend(brel::Canvas& dc, const CBrel_WinDoc& doc, const PrintTarget& view,
                          const PlotTextFunction& drawText);

// The land outlines on paper (flag 0 white, else the land-fill colour) with white
// masks beyond the drawing area; nothing without outlines.
void PrintLandFill(brel::Canvas& dc, const CBrel_WinDoc& doc, const PrintTarget& view, int flag);
