/*
 * Tests the order in which PaintScreen and PaintScreenPass call the screen layers. A RecordingSink
 * stands in for the layer drawing and logs each layer name with its arguments, while the recording
 * canvas still shows the background fill. Paint runs a whole paint and checks that every layer got
 * a target carrying the view's scroll. PaintPass runs one pass, with an optional key of result
 * inputs. The tests cover the default order, the full order with every switch on, how the three
 * passes split that order, the key deciding the result layers, and the feedback each edit mode
 * adds.
 */
#include "main/view/paint_screen.h"

#include <gtest/gtest.h>

#include "main/view/tests/view_fixture.h"

namespace {

// Turns each layer call into a string: the name, followed by a, by a and b, or by a, b and c for
// layers whose arguments matter here.
class RecordingSink : public ScreenLayerSink {
 public:
  void Draw(const LayerTarget& target, const ScreenLayerCall& call) override {
    std::string entry = ScreenLayerName(call.layer);
    switch (call.layer) {
      case ScreenLayer::kLandFill:
      case ScreenLayer::kNorthArrow:
      case ScreenLayer::kIncidentArrow:
      case ScreenLayer::kAverageValues:
      case ScreenLayer::kResultDigitalMap:
      case ScreenLayer::kResultContours:
      case ScreenLayer::kPickedPoint:
        entry += "(" + std::to_string(call.a) + ")";
        break;
      case ScreenLayer::kLineElement:
      case ScreenLayer::kAreaPolygon:
        entry += "(" + std::to_string(call.a) + "," + std::to_string(call.b) + "," + std::to_string(call.c) + ")";
        break;
      case ScreenLayer::kStretchSigns:
      case ScreenLayer::kOffsetSigns:
      case ScreenLayer::kDigitalMapMarks:
        entry += "(" + std::to_string(call.a) + "," + std::to_string(call.b) + ")";
        break;
      default:
        break;
    }
    // Overwritten on every call, so after a paint it holds the scroll of the last layer's target.
    scroll = {target.sx, target.sy};
    layers.push_back(entry);
  }
  std::vector<std::string> layers;
  std::pair<int, int> scroll;
};

std::vector<std::string> Paint(ViewFixture& f) {
  RecordingSink sink;
  PaintScreen(f.canvas, f.doc, f.view, sink);
  EXPECT_EQ(sink.scroll, std::make_pair(f.view.scrollX, f.view.scrollY));
  return sink.layers;
}

// With no key passed (nullptr), the pass gets no result inputs.
std::vector<std::string> PaintPass(ViewFixture& f, ScreenPass pass, const ResultInputs* results = nullptr) {
  RecordingSink sink;
  PaintScreenPass(pass, f.canvas, f.doc, f.view, sink, results);
  return sink.layers;
}

// With the average method at 0, no average layers appear. The only fill is the whole 200 × 100
// client in black.
TEST(PaintScreenTest, AFreshViewFillsBlackAndDrawsTheModelAndMarks) {
  ViewFixture f;
  f.doc.m_Inf.m_nAverageMethod = 0;
  EXPECT_EQ(Paint(f), (std::vector<std::string>{"LandFill(1)", "Blocks", "LineElements", "Points", "CalcArea",
                                                 "SheetFrame", "NorthArrow(1)", "IncidentArrow(1)"}));
  auto fills = f.canvas.Calls("FillSolidRect");
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0].args, (std::vector<int>{0, 0, 200, 100}));
  EXPECT_EQ(fills[0].pixels[0], (brel::Rgb{0, 0, 0}));
}

TEST(PaintScreenTest, EverySwitchOnGivesTheWholeOrder) {
  ViewFixture f;
  CBrel_Inf& inf = f.doc.m_Inf;
  inf.m_nColorContour = 1;
  inf.m_nAverageMethod = 2;
  inf.m_nCheckContour = 1;
  inf.m_nCheckDigitalMap = 1;
  inf.m_nResultDrawing = 3;
  f.view.landToggle = 0;
  f.view.reflectivityToggle = 1;
  f.view.transmissivityToggle = 1;
  f.view.gridToggle = 1;
  f.view.m_nPickPoint = 4;
  f.view.m_nPickLine = 2;
  f.view.m_nFirstPoint = 7;
  f.view.m_nSecondPoint = 8;
  f.view.SetEditMode(EditMode::kModeZoomIn, EditMode::kModeResultMapFill);  // a zoom interrupted the node fill
  f.view.m_nFillBaseNode = 5;
  // Order to keep: the colour map comes before the land fill, the model and labels follow, then
  // the average and depth-check layers, the result map and contours, the picks, and last the grid.
  // DigitalMapMarks(5,0) is the fill's base node, kept while the zoom interrupts the fill.
  EXPECT_EQ(Paint(f), (std::vector<std::string>{
                          "ColorContourMap", "LandFill(0)", "Blocks", "LineElements", "Points", "CalcArea",
                          "ReflectivityLabels", "TransmissivityLabels", "SheetFrame", "NorthArrow(1)",
                          "IncidentArrow(1)", "AverageAreas", "AverageValues(0)", "DepthCheckContours",
                          "DepthCheckDigitalMap", "ResultDigitalMap(-1)", "ResultContours(-1)", "PickedPoint(4)",
                          "LineElement(2,1,0)", "DigitalMapMarks(-1,1)", "DigitalMapMarks(5,0)", "CalcGrid"}));

  // The passes share the order out: the results alone fill black, and
  // everything from the picked point on, the grid included, is feedback, so
  // that the feedback's XOR lines lie under the grid as they do in one paint.
  f.canvas.ClearCalls();
  // The results pass draws only the colour map and land fill, and it is the only pass that fills
  // the background.
  EXPECT_EQ(PaintPass(f, ScreenPass::kResults), (std::vector<std::string>{"ColorContourMap", "LandFill(0)"}));
  EXPECT_EQ(f.canvas.Calls("FillSolidRect").size(), 1u);
  // The model pass runs from Blocks through ResultContours.
  EXPECT_EQ(PaintPass(f, ScreenPass::kModel).front(), "Blocks");
  EXPECT_EQ(PaintPass(f, ScreenPass::kModel).back(), "ResultContours(-1)");
  EXPECT_EQ(PaintPass(f, ScreenPass::kFeedback).front(), "PickedPoint(4)");
  // Still one fill after the model and feedback passes: neither of them clears the background.
  EXPECT_EQ(f.canvas.Calls("FillSolidRect").size(), 1u);
}

// The view paints its results from the key it keeps: the layers are the key's
// choice, whatever the document and the view say by the time of the paint.
TEST(PaintScreenTest, TheResultsPassDrawsTheLayersItsKeyChooses) {
  const struct {
    bool colourMap;
    unsigned char landToggle;
    std::vector<std::string> layers;
  } cases[] = {
      {false, 0, {}},
      {true, 0, {"ColorContourMap", "LandFill(0)"}},
      {false, 1, {"LandFill(1)"}},
      {true, 1, {"ColorContourMap", "LandFill(1)"}},
  };
  for (const auto& c : cases) {
    // Each row flips the document and view after taking the key, so any layer that followed them
    // instead of the key would fail the row. With neither layer chosen, the pass still fills the
    // background.
    SCOPED_TRACE(std::to_string(c.colourMap) + " " + std::to_string(c.landToggle));
    ViewFixture f;
    f.doc.m_Inf.m_nColorContour = c.colourMap ? 1 : 0;
    f.view.landToggle = c.landToggle;
    const ResultInputs key = ResultInputsOf(f.doc, f.view);
    f.doc.m_Inf.m_nColorContour = c.colourMap ? 0 : 1;
    f.view.landToggle = c.landToggle != 0 ? 0 : 1;
    f.view.clientWidth = 50;
    EXPECT_EQ(PaintPass(f, ScreenPass::kResults, &key), c.layers);
    const auto fills = f.canvas.Calls("FillSolidRect");
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].args, (std::vector<int>{0, 0, 200, 100}));  // the key's client size
  }
}

TEST(PaintScreenTest, EditModesAddTheirFeedbackInOrder) {
  struct Case {
    int mode;
    bool withPolygons;
    std::vector<std::string> feedback;
  } cases[] = {
      {380, false, {"StretchSigns(7,8)"}},
      {386, false, {"OffsetSigns(7,8)"}},
      {201, false, {"RubberLine"}},
      {33, false, {"MeasureLine"}},
      {121, true, {"AreaPolygon(0,2,0)"}},
      {121, false, {}},  // no polygon entered yet
      {49, true, {"AreaPolygon(0,2,1)"}},
      {133, false, {"PickMarks"}},
      {111, false, {"DigitalMapMarks(-1,1)"}},  // depth-check map switched on, no base node
      {104, false, {}},                         // the result map is off
      {7, false, {"DragRect"}},                 // dragging in the point deletion
      {6, false, {}},                           // pressed, not yet dragged
      {0, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    ViewFixture f;
    f.doc.m_Inf.m_nAverageMethod = 0;
    f.doc.m_Inf.m_nCheckDigitalMap = 1;
    // Setting only the current mode; the numbers are the ones the mode tables list.
    f.view.SetEditMode(static_cast<EditMode>(c.mode));
    f.view.m_nFirstPoint = 7;
    f.view.m_nSecondPoint = 8;
    // Modes 121 and 49 draw an area polygon only once a vertex exists; the third argument differs
    // between them, 0 and 1.
    if (c.withPolygons) {
      f.view.averagePolygon.AddVertex(CPointD(1, 1));
      f.view.areaPolygon.AddVertex(CPointD(1, 1));
    }
    std::vector<std::string> layers = Paint(f);
    // Skip what every paint draws: land fill, the model, the marks and the depth-check map.
    std::vector<std::string> tail(layers.begin() + 9, layers.end());
    EXPECT_EQ(tail, c.feedback);
  }
}

}  // namespace
