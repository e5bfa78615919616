/*
 * Tests how ScreenLayers decides which of its three paint passes are due: RedrawOverlay, Redraw
 * and Lost request passes, and Take(doc, view) returns the pending set and clears it. On Redraw
 * the results pass is requested only when something the results are drawn from differs from what
 * the last Take saw. Each test builds a fresh LayersFixture, whose constructor has already taken
 * the first full paint, so every check starts with nothing pending.
 */
#include "main/view/screen_layers.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "main/view/tests/view_fixture.h"

namespace {

using Passes = ScreenLayers::Passes;

// The combinations the tests expect, in Passes order; the first flag is the results pass, as the
// Passes{c.results, true, true} check below shows.
constexpr Passes kAll{true, true, true};
constexpr Passes kModelAndFeedback{false, true, true};
constexpr Passes kFeedback{false, false, true};
constexpr Passes kNone{};

// A view of a computed 3 × 3 grid with the colour map on, its passes painted once.
struct LayersFixture : ViewFixture {
  // The Take at the end consumes the first paint of this state, so each case below is compared
  // against exactly this document and view.
  LayersFixture() {
    doc.m_Inf.m_nColorContour = 1;
    doc.m_Inf.m_nCalcState = 3;
    // A 3 × 3 grid of pitch 10 with node values 0 to 4 and cell (1, 1) as land; calculation state
    // 3 and colour contour 1 make the results drawable.
    MakeGrid({{0, 1, 2}, {1, 2, 3}, {2, 3, 4}}, 10.0, {{1, 1}});
    EXPECT_EQ(layers.Take(doc, view), kAll);
  }
  ScreenLayers layers;
};

// The steps run in order: nothing pending gives no pass; RedrawOverlay gives only the last pass;
// Redraw with unchanged inputs gives the last two; a second Take finds them cleared; Lost brings
// back all three.
TEST(ScreenLayersTest, FlagsSelectThePassesAndEachIsTakenOnce) {
  LayersFixture f;
  EXPECT_EQ(f.layers.Take(f.doc, f.view), kNone);
  f.layers.RedrawOverlay();
  EXPECT_EQ(f.layers.Take(f.doc, f.view), kFeedback);
  f.layers.Redraw();
  f.layers.RedrawOverlay();
  EXPECT_EQ(f.layers.Take(f.doc, f.view), kModelAndFeedback);
  EXPECT_EQ(f.layers.Take(f.doc, f.view), kNone);
  f.layers.Lost();  // new images: the results too, though nothing changed
  EXPECT_EQ(f.layers.Take(f.doc, f.view), kAll);
}

// A redraw repaints the results exactly when something they are drawn from
// changed; a changed model alone keeps them.
TEST(ScreenLayersTest, ARedrawRepaintsTheResultsOnlyWhenTheirInputsChanged) {
  // change runs on a fresh fixture before the Redraw; results is whether that Redraw must repaint
  // the results pass.
  struct Case {
    const char* name;
    std::function<void(LayersFixture&)> change;
    bool results;
  };
  const Case cases[] = {
      {"nothing", [](LayersFixture&) {}, false},
      {"a survey point added", [](LayersFixture& f) { f.AddPoint(5, 5); }, false},
      {"a line added", [](LayersFixture& f) { f.AddLine(0, 0, 10, 10, 1); }, false},
      {"an edit mode", [](LayersFixture& f) { f.view.SetEditMode(EditMode::kModeLineAddEnd); }, false},
      {"the rubber-band end", [](LayersFixture& f) { f.view.m_ptRubberEnd = {15010, 14990}; }, false},
      {"scrolled", [](LayersFixture& f) { ++f.view.scrollX; }, true},
      {"zoomed", [](LayersFixture& f) { f.view.frame.SetScale(1.2); }, true},
      {"turned", [](LayersFixture& f) { f.view.frame.SetAngle(10.0); }, true},
      {"resized", [](LayersFixture& f) { f.view.clientHeight += 1; }, true},
      {"land toggle", [](LayersFixture& f) { f.view.landToggle = 0; }, true},
      {"grid toggle", [](LayersFixture& f) { f.view.gridToggle = 1; }, true},
      {"colour map off", [](LayersFixture& f) { f.doc.m_Inf.m_nColorContour = 0; }, true},
      {"colour range", [](LayersFixture& f) { f.doc.m_ResultContPara[0].SetColorMax(3.0); }, true},
      {"four colours", [](LayersFixture& f) { f.doc.m_Inf.m_nColorCount = 1; }, true},
      {"a band's colour", [](LayersFixture& f) {
         // The colour count is changed and taken first, so at the final Redraw only the band
         // colour differs.
         f.doc.m_Inf.m_nColorCount = 1;
         f.layers.Redraw();
         f.layers.Take(f.doc, f.view);
         f.doc.m_Inf.m_nContourColor[2] = 7;
       }, true},
      {"wave heights shown", [](LayersFixture& f) { f.doc.m_Inf.m_nValueKind = 1; }, true},
      {"one node's result", [](LayersFixture& f) {
         // Only node 4's result changes, from 2 to 2.5.
         CCalValue node = f.doc.m_DigitalMap.GetNode(4);
         node.SetResult(2.5f);
         f.doc.m_DigitalMap.SetNode(4, node);
       }, true},
      {"a cell turned to land", [](LayersFixture& f) { f.doc.m_DigitalMap.SetCellCode(0, 0, -1); }, true},
      {"the wave height", [](LayersFixture& f) { f.doc.m_DigitalMap.SetWaveHeight(1.5); }, true},
      {"new results", [](LayersFixture& f) { f.MakeGrid({{0, 1}, {1, 2}}, 10.0); }, true},
      {"wave results cleared", [](LayersFixture& f) { f.doc.ClearWaveResults(); }, true},
      {"results dropped", [](LayersFixture& f) {
         f.doc.InvalidateResults();
         f.doc.m_Inf.m_nCalcState = 3;
       }, true},
      {"the map read back from its record", [](LayersFixture& f) {
         // Writing the map out and reading it back counts as a change even though the values read
         // are the ones written.
         CArchive out = CArchive::ForStoring();
         f.doc.m_DigitalMap.Serialize(out, 0);
         CArchive in = CArchive::ForLoading(out.Bytes());
         f.doc.m_DigitalMap.Serialize(in, 0);
       }, true},
      {"a node's mark", [](LayersFixture& f) { f.doc.m_DigitalMap.SetResultMark(4, 1); }, false},
      {"the result range", [](LayersFixture& f) {
         // The colour range is set and taken first; after that, a new maximum result alone leaves
         // the results pass off.
         f.doc.m_ResultContPara[0].SetColorMin(0.0);
         f.doc.m_ResultContPara[0].SetColorMax(5.0);
         f.layers.Redraw();
         f.layers.Take(f.doc, f.view);
         f.doc.m_DigitalMap.SetMaxResult(9.0f);
       }, false},
      {"area rotation", [](LayersFixture& f) { f.doc.m_Inf.m_dAreaRotation = 5.0; }, true},
      {"area origin", [](LayersFixture& f) { f.doc.m_CalArea.SetOrigin(10.0, 20.0); }, true},
      {"area pitch", [](LayersFixture& f) { f.doc.m_CalArea.SetPitch(f.doc.m_CalArea.GetPitch() * 2.0); }, true},
      {"edge columns as land", [](LayersFixture& f) { f.doc.m_Inf.m_nEdgeColumnLand = 1 - f.doc.m_Inf.m_nEdgeColumnLand; }, true},
      {"calculation state", [](LayersFixture& f) { f.doc.m_Inf.m_nCalcState = 1; }, true},
      {"land outlines", [](LayersFixture& f) {
         // One land outline, a 5 × 5 square of four points.
         f.doc.m_BlkXY.SetCount(1);
         f.doc.m_BlkXY.AllocOutlines();
         const CPointD square[4] = {{0, 0}, {5, 0}, {5, 5}, {0, 5}};
         f.doc.m_BlkXY.SetPointCount(0, 4);
         f.doc.m_BlkXY.SetPoints(0, square);
       }, true},
  };
  // Each case gets its own fixture, so no change carries into the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LayersFixture f;
    c.change(f);
    f.layers.Redraw();
    // A Redraw always requests the last two passes; only the results flag depends on the case.
    EXPECT_EQ(f.layers.Take(f.doc, f.view), (Passes{c.results, true, true}));
  }
}

// The first Redraw picks up the toggle and colour-map change, so results are repainted; after that
// a changed node result no longer matters.
TEST(ScreenLayersTest, WithoutColourMapOrLandFillTheResultsAreBlackAlone) {
  LayersFixture f;
  f.doc.m_Inf.m_nColorContour = 0;
  f.view.landToggle = 0;
  f.layers.Redraw();
  EXPECT_TRUE(f.layers.Take(f.doc, f.view).results);
  CCalValue node = f.doc.m_DigitalMap.GetNode(4);
  node.SetResult(2.5f);
  f.doc.m_DigitalMap.SetNode(4, node);
  f.layers.Redraw();
  EXPECT_FALSE(f.layers.Take(f.doc, f.view).results);
}

}  // namespace
