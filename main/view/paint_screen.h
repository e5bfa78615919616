// The screen paint: the back buffer is filled black and the layers are drawn in
// their fixed order, each under its switch, toggle or edit mode.
#pragma once

#include <string>

#include "main/view/layer_target.h"

enum class ScreenLayer {
  kColorContourMap,
  kLandFill,              // a: colour flag
  kBlocks,
  kLineElements,
  kPoints,
  kCalcArea,
  kReflectivityLabels,
  kTransmissivityLabels,
  kSheetFrame,
  kNorthArrow,            // a: draw flag
  kIncidentArrow,         // a: draw flag
  kAverageAreas,
  kAverageValues,         // a: prepared
  kDepthCheckContours,
  kDepthCheckDigitalMap,
  kResultDigitalMap,      // a: node index
  kResultContours,        // a: polyline index
  kPickedPoint,           // a: survey point index
  kLineElement,           // a: line index, b: highlight, c: prepared
  kStretchSigns,          // a, b: first and second pick
  kOffsetSigns,           // a, b: first and second pick
  kRubberLine,            // a: survey point index; end: the rubber-band end
  kMeasureLine,           // start: the measure start; end: the rubber-band end
  kAreaPolygon,           // a: prepared, b: kind, c: cursor choice (0 averaging, 1 area selection)
  kPickMarks,
  kDigitalMapMarks,       // a: node index, b: style
  kCalcGrid,
};

struct ScreenLayerCall {
  ScreenLayer layer;
  int a = 0, b = 0, c = 0;
  CPointD start{}, end{};
};

// Where the paint sends each layer; tests record the order, the real one draws.
class ScreenLayerSink {
 public:
  virtual ~ScreenLayerSink() = default;
  virtual void Draw(const LayerTarget& target, const ScreenLayerCall& call) = 0;
};

// Draws each layer with the layer functions of this folder.
class DrawingLayerSink : public ScreenLayerSink {
 public:
  void Draw(const LayerTarget& target, const ScreenLayerCall& call) override;
};

// The layer's name, for test output.
std::string ScreenLayerName(ScreenLayer layer);

// Paints the view into `canvas`, a back buffer of the client size.
void PaintScreen(brel::Canvas& canvas, const CBrel_WinDoc& doc, const ViewState& view, ScreenLayerSink& sink);
void PaintScreen(brel::Canvas& canvas, const CBrel_WinDoc& doc, const ViewState& view);
