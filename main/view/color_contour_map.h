// The colour contour map: the computed wave result of every grid node painted as
// a continuous field of colour over the computation area, on the screen (pixels
// interpolated between nodes) and on a colour printer (sub-cells of at most
// 0.3 mm, with a white border, the land fill and a legend).
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "main/view/layer_target.h"

// The colour numbers of the colour dialog. Number 13 is white on the screen
// (flag 0) and black on paper; numbers outside 1..14 are grey.
brel::Rgb ColorChoiceToRgb(int number, int flag);

// The colour scheme of a project: all colours (a blue-cyan-green-yellow-red ramp
// over four equal bands, thresholds t[0], t[2], ..., t[8]) or four colours (band
// k from t[2k] to t[2k + 1] painted in colour number k).
struct ContourColours {
  int colourCount = 0;  // 0 all colours, 1 four colours
  std::array<double, 9> t{};
  std::array<int, 4> numbers{};
};

// The thresholds of the project's colour range or bands; a colour range whose
// ends are both below 0.01 takes the digital map's result range.
ContourColours ContourColoursOf(const CBrel_WinDoc& doc);

// The colour of a value: black (screen, flag 0) or white (paper) outside the
// range or outside every band.
brel::Rgb ContourColorForValue(double value, const ContourColours& colours, int flag);

// The screen map into the view's back buffer, when results are loaded.
void DrawColorContourMap(const LayerTarget& t);

// Text of the printed legend, at a device position standing above it (the
// print playback's plot text).
using PlotTextFunction = std::function<void(double x, double y, double height, double width,
                                            const brel::Cp932String& text, double angle)>;

// The printed map on a colour printer page: the view state's page rectangle,
// device units per millimetre and plot offset place it on the sheet.
void PrintColorContourMap(brel::Canvas& dc, const CBrel_WinDoc& doc, const ViewState& view,
                          const PlotTextFunction& drawText);

// The land outlines on paper (flag 0 white, else the land-fill colour) with white
// masks beyond the drawing area; nothing without outlines.
void PrintLandFill(brel::Canvas& dc, const CBrel_WinDoc& doc, const ViewState& view, int flag);
