// The screen paint: the back buffer is filled black and the layers are drawn in
// their fixed order, each under its switch, toggle or edit mode. The order falls
// into three passes, each painted over the one below it, so that the view can
// keep the lower ones while only an upper one changes: the results (the colour
// map and the land fill, costly and changed only by the view, the results or the
// colours; the pass's key, ResultInputs, chooses its layers and holds what they
// paint from), the model, and the edit feedback with what is drawn over it.
#pragma once

#include <string>

#include "main/view/layer_target.h"
#include "main/view/result_inputs.h"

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
  kDragRect,              // the drag rectangle last drawn (the state's m_rcDragLast)
};

struct ScreenLayerCall {
  ScreenLayer layer;
  int a = 0, b = 0, c = 0;
  CPointD start{}, end{};
  const ResultInputs* results = nullptr;  // a results layer's key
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

enum class ScreenPass { kResults, kModel, kFeedback };

// Paints one pass over the picture below it in `canvas` (the results pass first
// fills it black). The results pass paints from `results` when given (the key
// the view keeps for its results), else from the key of the document and view.
void PaintScreenPass(ScreenPass pass, brel::Canvas& canvas, const CBrel_WinDoc& doc, const ViewState& view,
                     ScreenLayerSink& sink, const ResultInputs* results = nullptr);
void PaintScreenPass(ScreenPass pass, brel::Canvas& canvas, const CBrel_WinDoc& doc, const ViewState& view);

// Paints the whole view into `canvas`, a back buffer of the client size: the
// three passes in order.
void PaintScreen(brel::Canvas& canvas, const CBrel_WinDoc& doc, const ViewState& view, ScreenLayerSink& sink);
void PaintScreen(brel::Canvas& canvas, const CBrel_WinDoc& doc, const ViewState& view);
