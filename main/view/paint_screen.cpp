/*
 * Turns the screen paint into layer calls sent to a ScreenLayerSink, so one order can be either
 * drawn by DrawingLayerSink or recorded. PaintScreenPass builds a LayerTarget from the canvas, the
 * document, the view and the view's scroll position, and hands it to the painter of its pass.
 * PaintScreen runs the results, model and feedback passes in that order, each over the last. Each
 * painter checks the document's switches and the view's toggles and edit mode before it emits a
 * call.
 */
#include "main/view/paint_screen.h"

#include <optional>

#include "main/view/annotation_layers.h"
#include "main/view/color_contour_map_screen.h"
#include "main/view/feedback_layers.h"
#include "main/view/model_layers.h"
#include "main/view/result_layers.h"
#include "main/view/screen_primitives.h"

namespace {

// Indices outside the survey point table draw nothing, so a stale pick never reaches GetAt. A
// valid one gets a yellow 4-unit square at its point, less the scroll.
void DrawPickedPoint(const LayerTarget& t, int index) {
  if (index < 0 || index >= t.doc.m_Sokuten.GetCapacity()) return;
  brel::CanvasPoint p = MinusScroll(t, ToPoint(t.view, t.doc.m_Sokuten.GetAt(index).GetPoint()));
  DrawSquareMarker(p.x, p.y, 4, {255, 255, 0}, t.view.gridToggle, t.dc);
}

// The feedback of the polygons being entered, by the choice an area-polygon
// call names them with (0 the averaging polygon, 1 the selection polygon).
constexpr FeedbackLayer kPolygonFeedback[] = {FeedbackLayer::kAveragePolygon, FeedbackLayer::kAreaPolygon};

// Clears the client rectangle to black before its layers. Every call carries the key, so the
// results layers read the key and not the live view. Example: with the land toggle off and the
// colour map on, a black fill (0) goes over the map; with both off, the pass is black alone.
void PaintResults(const LayerTarget& t, const ResultInputs& key, ScreenLayerSink& sink) {
  t.dc.FillSolidRect(0, 0, key.clientWidth, key.clientHeight, {0, 0, 0});
  auto draw = [&](ScreenLayer layer, int a = 0) { sink.Draw(t, {.layer = layer, .a = a, .results = &key}); };
  if (key.DrawsColourMap()) draw(ScreenLayer::kColorContourMap);
  if (const std::optional<int> colour = key.LandFillColour()) draw(ScreenLayer::kLandFill, *colour);
}

// Result drawing mode 1 shows the result digital map, 2 the result contours and 3 both (see the
// contour check in PaintModel).
bool ResultMapShown(const CBrel_Inf& inf) { return inf.m_nResultDrawing == 1 || inf.m_nResultDrawing == 3; }

// Emits the model layers bottom to top, so a later layer covers an earlier one where they overlap.
// The arrows pass their draw flag as 1, and the result layers pass -1 to take every marked node
// and every polyline.
void PaintModel(const LayerTarget& t, ScreenLayerSink& sink) {
  const ViewState& view = t.view;
  const CBrel_Inf& inf = t.doc.m_Inf;
  auto draw = [&](ScreenLayer layer, int a = 0) { sink.Draw(t, {layer, a}); };
  draw(ScreenLayer::kBlocks);
  draw(ScreenLayer::kLineElements);
  draw(ScreenLayer::kPoints);
  draw(ScreenLayer::kCalcArea);
  if (view.reflectivityToggle != 0) draw(ScreenLayer::kReflectivityLabels);
  if (view.transmissivityToggle != 0) draw(ScreenLayer::kTransmissivityLabels);
  draw(ScreenLayer::kSheetFrame);
  draw(ScreenLayer::kNorthArrow, 1);
  draw(ScreenLayer::kIncidentArrow, 1);
  if (inf.m_nAverageMethod != 0) {
    draw(ScreenLayer::kAverageAreas);
    draw(ScreenLayer::kAverageValues, 0);
  }
  if (inf.m_nCheckContour == 1) draw(ScreenLayer::kDepthCheckContours);
  if (inf.m_nCheckDigitalMap == 1) draw(ScreenLayer::kDepthCheckDigitalMap);
  if (ResultMapShown(inf)) draw(ScreenLayer::kResultDigitalMap, -1);
  if (inf.m_nResultDrawing == 2 || inf.m_nResultDrawing == 3) draw(ScreenLayer::kResultContours, -1);
}

void PaintFeedback(const LayerTarget& t, ScreenLayerSink& sink) {
  const ViewState& view = t.view;
  const CBrel_Inf& inf = t.doc.m_Inf;
  auto draw = [&](ScreenLayer layer, int a = 0, int b = 0, int c = 0) { sink.Draw(t, {layer, a, b, c}); };
  const bool resultMap = ResultMapShown(inf);
  if (view.m_nPickPoint != -1) draw(ScreenLayer::kPickedPoint, view.m_nPickPoint);
  // The picked line is drawn highlighted (1) with prepared 0, so its scroll is subtracted on the
  // plain canvas.
  if (view.m_nPickLine >= 0) draw(ScreenLayer::kLineElement, view.m_nPickLine, 1, 0);
  using F = FeedbackLayer;
  if (view.ShowsFeedback(F::kStretchSigns))
    draw(ScreenLayer::kStretchSigns, view.m_nFirstPoint, view.m_nSecondPoint);
  if (view.ShowsFeedback(F::kOffsetSigns)) draw(ScreenLayer::kOffsetSigns, view.m_nFirstPoint, view.m_nSecondPoint);
  if (view.ShowsFeedback(F::kRubberLine)) {
    // The rubber line runs from the first picked survey point to the rubber end; its start field
    // stays unset.
    sink.Draw(t, {ScreenLayer::kRubberLine, view.m_nFirstPoint, 0, 0, {}, view.m_ptRubberEnd});
  }
  if (view.ShowsFeedback(F::kMeasureLine))
    sink.Draw(t, {ScreenLayer::kMeasureLine, 0, 0, 0, view.m_ptMeasureStart, view.m_ptRubberEnd});
  // The choice travels in c so the sink can fetch the same polygon again through kPolygonFeedback.
  // Sending the call only while the polygon is open keeps Vertices non-null there.
  for (int choice : {0, 1}) {
    const FeedbackLayer polygon = kPolygonFeedback[choice];
    if (view.ShowsFeedback(polygon) && view.PolygonShownBy(polygon)->IsOpen())
      draw(ScreenLayer::kAreaPolygon, 0, 2, choice);
  }
  if (view.ShowsFeedback(F::kPickMarks)) draw(ScreenLayer::kPickMarks);
  // Draws every node in style 1 (only when a cell is at least 5 units), then the fill's base node
  // in style 0 over it, so the base stands out.
  auto fillMarks = [&] {
    draw(ScreenLayer::kDigitalMapMarks, -1, 1);
    if (view.m_nFillBaseNode >= 0) draw(ScreenLayer::kDigitalMapMarks, view.m_nFillBaseNode, 0);
  };
  if (inf.m_nCheckDigitalMap == 1 && view.ShowsFeedback(F::kDepthMapFill)) fillMarks();
  if (resultMap && view.ShowsFeedback(F::kResultMapFill)) fillMarks();
  if (resultMap && view.ShowsFeedback(F::kDigitalMapMarks)) draw(ScreenLayer::kDigitalMapMarks, -1, 1);
  if (view.gridToggle != 0) draw(ScreenLayer::kCalcGrid);
  // Only while the drag lasts: a drag mode is never the one a zoom interrupted.
  if (FeedbackOf(view.m_nEditMode) == F::kDragRect) draw(ScreenLayer::kDragRect);
}

}  // namespace

// Indexes the table by the enum's value, so the 28 names must stay in the enum's declaration
// order; a new layer needs its name at the same position.
std::string ScreenLayerName(ScreenLayer layer) {
  static const char* const kNames[] = {
      "ColorContourMap",    "LandFill",       "Blocks",         "LineElements",   "Points",
      "CalcArea",           "ReflectivityLabels", "TransmissivityLabels", "SheetFrame", "NorthArrow",
      "IncidentArrow",      "AverageAreas",   "AverageValues",  "DepthCheckContours", "DepthCheckDigitalMap",
      "ResultDigitalMap",   "ResultContours", "PickedPoint",    "LineElement",    "StretchSigns",
      "OffsetSigns",        "RubberLine",     "MeasureLine",    "AreaPolygon",    "PickMarks",
      "DigitalMapMarks",    "CalcGrid",       "DragRect"};
  return kNames[static_cast<int>(layer)];
}

// Maps each call to its layer function. The results layers dereference call.results and read the
// grid and land outlines where the document keeps them. They therefore need a call built by the
// results pass, the only pass that sets the key.
void DrawingLayerSink::Draw(const LayerTarget& t, const ScreenLayerCall& call) {
  switch (call.layer) {
    case ScreenLayer::kColorContourMap: DrawColorContourMap(t.dc, *call.results, ResultGridOf(t.doc)); break;
    case ScreenLayer::kLandFill: DrawLandFill(t.dc, *call.results, ResultGridOf(t.doc), call.a); break;
    case ScreenLayer::kBlocks: DrawBlocks(t); break;
    case ScreenLayer::kLineElements: DrawLineElements(t); break;
    case ScreenLayer::kPoints: DrawPoints(t); break;
    case ScreenLayer::kCalcArea: DrawCalcArea(t); break;
    case ScreenLayer::kReflectivityLabels: DrawReflectivityLabels(t); break;
    case ScreenLayer::kTransmissivityLabels: DrawTransmissivityLabels(t); break;
    case ScreenLayer::kSheetFrame: DrawSheetFrame(t); break;
    case ScreenLayer::kNorthArrow: DrawNorthArrow(t, call.a); break;
    case ScreenLayer::kIncidentArrow: DrawIncidentArrow(t, call.a); break;
    case ScreenLayer::kAverageAreas: DrawAverageAreas(t); break;
    case ScreenLayer::kAverageValues: DrawAverageValues(t, call.a); break;
    case ScreenLayer::kDepthCheckContours: DrawDepthCheckContours(t); break;
    case ScreenLayer::kDepthCheckDigitalMap: DrawDepthCheckDigitalMap(t); break;
    case ScreenLayer::kResultDigitalMap: DrawResultDigitalMap(t, call.a); break;
    case ScreenLayer::kResultContours: DrawResultContours(t, call.a); break;
    case ScreenLayer::kPickedPoint: DrawPickedPoint(t, call.a); break;
    case ScreenLayer::kLineElement: DrawLineElement(t, call.a, call.b, call.c); break;
    case ScreenLayer::kStretchSigns: DrawStretchSigns(t, call.a, call.b); break;
    case ScreenLayer::kOffsetSigns: DrawOffsetSigns(t, call.a, call.b); break;
    case ScreenLayer::kRubberLine: DrawRubberLine(t, call.a, call.end); break;
    case ScreenLayer::kMeasureLine: DrawMeasureLine(t, call.start, call.end); break;
    case ScreenLayer::kAreaPolygon: {
      const PolygonInput& input = *t.view.PolygonShownBy(kPolygonFeedback[call.c]);
      DrawAreaPolygon(t, input.Vertices(), call.a, call.b, input.Cursor());
      break;
    }
    case ScreenLayer::kPickMarks: DrawPickMarks(t); break;
    case ScreenLayer::kDigitalMapMarks: DrawDigitalMapMarks(t, call.a, call.b); break;
    case ScreenLayer::kCalcGrid: DrawCalcGrid(t); break;
    case ScreenLayer::kDragRect: DrawDragRect(t, t.view.m_rcDragLast); break;
  }
}

void PaintScreenPass(ScreenPass pass, brel::Canvas& canvas, const CBrel_WinDoc& doc, const ViewState& view,
                     ScreenLayerSink& sink, const ResultInputs* results) {
  const LayerTarget t{canvas, doc, view, view.scrollX, view.scrollY};
  switch (pass) {
    // A supplied key, such as the one ScreenLayers::Painted returns, makes the pass paint from the
    // stored key; otherwise a key is built afresh from the document and view.
    case ScreenPass::kResults: PaintResults(t, results ? *results : ResultInputsOf(doc, view), sink); break;
    case ScreenPass::kModel: PaintModel(t, sink); break;
    case ScreenPass::kFeedback: PaintFeedback(t, sink); break;
  }
}

void PaintScreenPass(ScreenPass pass, brel::Canvas& canvas, const CBrel_WinDoc& doc, const ViewState& view) {
  DrawingLayerSink sink;
  PaintScreenPass(pass, canvas, doc, view, sink);
}

void PaintScreen(brel::Canvas& canvas, const CBrel_WinDoc& doc, const ViewState& view, ScreenLayerSink& sink) {
  for (ScreenPass pass : {ScreenPass::kResults, ScreenPass::kModel, ScreenPass::kFeedback})
    PaintScreenPass(pass, canvas, doc, view, sink);
}

void PaintScreen(brel::Canvas& canvas, const CBrel_WinDoc& doc, const ViewState& view) {
  DrawingLayerSink sink;
  PaintScreen(canvas, doc, view, sink);
}
