// The view's layered back buffer against one whole paint, through the screen's
// own raster canvas.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "main/app/view_paint.h"
#include "main/view/paint_screen.h"
#include "main/view/tests/view_fixture.h"
#include "platform/qt/canvas_qt.h"

namespace {

// A 160 × 120 view of a computed 24 × 18 grid under the colour map, with land
// cells, a line, two survey points and line input under way from the first.
struct Scene : ViewFixture {
  Scene() : ViewFixture(160, 120, 0.5) {
    // Since sine times cosine stays within ±1, every value lies between 0 and 2, the colour range
    // set below.
    std::vector<std::vector<double>> values(18, std::vector<double>(24));
    for (int r = 0; r < 18; ++r)
      for (int c = 0; c < 24; ++c) values[r][c] = 1.0 + std::sin(r * 0.4) * std::cos(c * 0.3);
    MakeGrid(values, 10.0, {{3, 4}, {3, 5}, {10, 12}});
    doc.m_Inf.m_nColorContour = 1;
    // 3 is the state ImportWaveResults leaves, so the paint takes the computed-results path.
    doc.m_Inf.m_nCalcState = 3;
    doc.m_ResultContPara[0].SetColorMin(0.0);
    doc.m_ResultContPara[0].SetColorMax(2.0);
    AddLine(20, 20, 200, 150, 1);
    // The line being entered starts from this point.
    view.m_nFirstPoint = AddPoint(40, 30);
    AddPoint(150, 60);
    view.SetEditMode(EditMode::kModeLineAddEnd);
    view.m_ptRubberEnd = {15000 + 120, 15000 - 40};
  }

  // The picture of one whole paint of the current state.
  QImage WholePaint() const {
    // The reference: one PaintScreen into a new image of the current client size. After the resize
    // step that width is 140, so both pictures change size together.
    QImage image(view.clientWidth, view.clientHeight, QImage::Format_RGB32);
    brel::QtRasterCanvas canvas(image);
    PaintScreen(canvas, doc, view);
    return image;
  }
};

// One scene and one buffer run through every step in order, so each step starts from the state,
// and the cached layers, of the step before it.
TEST(LayeredBackBufferTest, EveryRepaintShowsWhatOneWholePaintShows) {
  struct Step {
    const char* name;
    std::function<void(Scene&)> change;
    // True when the change touches only the mouse feedback. The step then asks for only the
    // overlay to be redrawn, so it checks that the cached layers beneath are still right.
    bool overlayOnly;
  };
  const Step steps[] = {
      {"first paint", [](Scene&) {}, false},
      {"the rubber line follows the mouse", [](Scene& s) { s.view.m_ptRubberEnd = {15000 + 60, 15000 - 90}; }, true},
      {"a drag rectangle", [](Scene& s) {
         s.view.SetEditMode(EditMode::kModePointDeleteDrag);
         s.view.m_rcDragLast = {30, 20, 90, 70};
       }, true},
      {"the drag ends", [](Scene& s) {
         s.view.SetEditMode(EditMode::kModePointDelete);
         s.view.m_rcDragLast = {};
       }, true},
      {"the grid over the feedback", [](Scene& s) {
         // Not overlay-only: the grid is drawn under the feedback, so the layers beneath change
         // too.
         s.view.gridToggle = 1;
         s.view.SetEditMode(EditMode::kModeLineAddEnd);
       }, false},
      {"a line added under the kept results", [](Scene& s) { s.AddLine(0, 100, 100, 0, 1); }, false},
      {"another colour range", [](Scene& s) { s.doc.m_ResultContPara[0].SetColorMax(1.5); }, false},
      {"a node's new result", [](Scene& s) {
         // GetNode hands out a CCalValue that is changed here and then written back with SetNode.
         CCalValue node = s.doc.m_DigitalMap.GetNode(30);
         node.SetResult(1.9f);
         s.doc.m_DigitalMap.SetNode(30, node);
       }, false},
      {"scrolled", [](Scene& s) { s.view.scrollX += 7; }, false},
      {"zoomed", [](Scene& s) { s.view.frame.SetScale(0.8); }, false},
      {"resized", [](Scene& s) { s.view.clientWidth = 140; }, false},
  };
  Scene scene;
  LayeredBackBuffer buffer;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.change(scene);
    // If a change reached the lower layers but only the overlay were redrawn, the stale layers
    // would make the comparison below fail.
    step.overlayOnly ? buffer.RedrawOverlay() : buffer.Redraw();
    EXPECT_EQ(buffer.Paint(scene.doc, scene.view), scene.WholePaint());
  }
}

// Feedback drawn twice with XOR leaves the picture as it was: the overlay of
// these modes holds nothing drawn over a pixel twice or drawn opaque.
TEST(LayeredBackBufferTest, XorFeedbackDrawnTwiceRestoresThePicture) {
  struct Case {
    const char* name;
    std::function<void(Scene&)> enter;
  };
  const Case cases[] = {
      {"rubber line", [](Scene&) {}},
      {"measure line", [](Scene& s) {
         s.view.SetEditMode(EditMode::kModeMeasureEnd);
         s.view.m_ptMeasureStart = {10, 70};
       }},
      {"area polygon with its cursor edges", [](Scene& s) {
         s.view.SetEditMode(EditMode::kModePointAreaDelete);
         s.view.areaPolygon.AddVertex(CPointD(10, 10));
         s.view.areaPolygon.AddVertex(CPointD(200, 30));
         s.view.areaPolygon.AddVertex(CPointD(120, 200));
         // Moving the cursor adds the edges from the polygon to the cursor, which the overlay also
         // draws.
         s.view.areaPolygon.MoveCursor({30, 160});
       }},
      {"drag rectangle", [](Scene& s) {
         s.view.SetEditMode(EditMode::kModePointDeleteDrag);
         s.view.m_rcDragLast = {30, 20, 90, 70};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own scene, so no case starts from another case's mode.
    Scene scene;
    c.enter(scene);
    QImage picture(scene.view.clientWidth, scene.view.clientHeight, QImage::Format_RGB32);
    QImage model;
    {
      brel::QtRasterCanvas canvas(picture);
      PaintScreenPass(ScreenPass::kResults, canvas, scene.doc, scene.view);
      PaintScreenPass(ScreenPass::kModel, canvas, scene.doc, scene.view);
    }
    // The results and model passes without feedback: the picture that two feedback passes must
    // give back.
    model = picture.copy();
    for (int time = 1; time <= 2; ++time) {
      brel::QtRasterCanvas canvas(picture);
      PaintScreenPass(ScreenPass::kFeedback, canvas, scene.doc, scene.view);
      // The first pass must change the picture and the second must restore it. Feedback that drew
      // nothing fails the first check; an opaque stroke or a pixel covered twice fails the second.
      EXPECT_EQ(picture == model, time == 2) << "after drawing " << time << " times";
    }
  }
}

}  // namespace
