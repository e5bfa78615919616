// The screen colour contour map, the costliest layer of a repaint: a 500 × 500
// node grid drawn into a 1600 × 1000 back buffer, as panning redraws it.
#include <benchmark/benchmark.h>

#include "bench/view/view_scene.h"
#include "main/view/color_contour_map_screen.h"
#include "platform/recording_canvas.h"

#ifdef BREL_BENCH_QT_CANVAS
#include "platform/qt/canvas_qt.h"
#endif

namespace {

void Run(benchmark::State& state, double scale, double frameAngle) {
  ViewScene scene(scale, frameAngle);
#ifdef BREL_BENCH_QT_CANVAS
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  brel::QtRasterCanvas canvas(image);
#else
  brel::RecordingCanvas canvas(kWidth, kHeight);
#endif
  scene.doc.m_Inf.m_nColorContour = 1;
  for (auto _ : state) {
    // A results repaint: the key taken from the document, then the map.
    DrawColorContourMap(canvas, ResultInputsOf(scene.doc, scene.view), ResultGridOf(scene.doc));
#ifndef BREL_BENCH_QT_CANVAS
    canvas.ClearCalls();
#endif
  }
}

// The whole grid fits the height: two pixels a cell.
void BM_ColorMapWholeGrid(benchmark::State& state) { Run(state, 0.2, 0.0); }
// Display turned against the area: cells count √2 larger.
void BM_ColorMapWholeGridTurned(benchmark::State& state) { Run(state, 0.2, 30.0); }
// Zoomed in: eight pixels a cell, a quarter of the grid on the screen.
void BM_ColorMapZoomedIn(benchmark::State& state) { Run(state, 0.8, 0.0); }
// Zoomed out: a pixel shows several nodes.
void BM_ColorMapZoomedOut(benchmark::State& state) { Run(state, 0.05, 0.0); }

BENCHMARK(BM_ColorMapWholeGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColorMapWholeGridTurned)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColorMapZoomedIn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColorMapZoomedOut)->Unit(benchmark::kMillisecond);

}  // namespace
