// The screen colour contour map, the costliest layer of a repaint: a 500 × 500
// node grid drawn into a 1600 × 1000 back buffer, as panning redraws it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <utility>
#include <vector>

#include "main/view/color_contour_map_screen.h"
#include "main/view/tests/view_fixture.h"
#include "platform/recording_canvas.h"

#ifdef BREL_BENCH_QT_CANVAS
#include "platform/qt/canvas_qt.h"
#endif

namespace {

constexpr int kNodes = 500;
constexpr double kPitch = 10.0;
constexpr int kWidth = 1600, kHeight = 1000;

// The grid of the view tests' fixture: a smooth field with blocks of land cells.
struct Scene : ViewFixture {
  Scene(double scale, double frameAngle) : ViewFixture(kWidth, kHeight, scale) {
    std::vector<std::vector<double>> values(kNodes, std::vector<double>(kNodes));
    std::vector<std::pair<int, int>> land;
    for (int r = 0; r < kNodes; ++r) {
      for (int c = 0; c < kNodes; ++c) {
        values[r][c] = 1.0 + 0.9 * std::sin(r * 0.05) * std::cos(c * 0.03);
        if (r + 1 < kNodes && c + 1 < kNodes && (r / 50 + c / 50) % 7 == 3) land.emplace_back(r, c);
      }
    }
    MakeGrid(values, kPitch, land);
    doc.m_Inf.m_nCalcState = 3;
    doc.m_ResultContPara[0].SetColorMin(0.0);
    doc.m_ResultContPara[0].SetColorMax(2.0);
    view.frame.SetOrigin(kNodes * kPitch / 2, kNodes * kPitch / 2);
    view.frame.SetAngle(frameAngle);
    view.scrollX = 15000 - kWidth / 2;
    view.scrollY = 15000 - kHeight / 2;
  }
};

void Run(benchmark::State& state, double scale, double frameAngle) {
  Scene scene(scale, frameAngle);
#ifdef BREL_BENCH_QT_CANVAS
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  brel::QtRasterCanvas canvas(image);
#else
  brel::RecordingCanvas canvas(kWidth, kHeight);
#endif
  for (auto _ : state) {
    LayerTarget target{canvas, scene.doc, scene.view, scene.view.scrollX, scene.view.scrollY};
    DrawColorContourMap(target);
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
