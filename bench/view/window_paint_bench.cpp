// The main view's repaints at 1600 × 1000 over a 500 × 500 grid with the colour
// map on and a model of lines and points: a mouse move while a line is being
// entered (the rubber line follows it), the repaint after a zoom, a redraw of
// the model over the kept results, and one whole paint of every layer, which is
// what every mouse move cost before the view kept its results and model apart
// from the feedback.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>

#include "bench/view/view_scene.h"
#include "main/app/view_paint.h"
#include "main/edit/edit_controller.h"
#include "main/view/paint_screen.h"
#include "platform/qt/canvas_qt.h"

namespace {

// The view's port as the window implements it: requests only set the buffer's flags.
class BufferPort : public EditPort {
 public:
  explicit BufferPort(LayeredBackBuffer& buffer) : buffer_(buffer) {}
  void Redraw() override { buffer_.Redraw(); }
  void RefreshFeedback() override { buffer_.Redraw(); }
  void RefreshOverlay() override { buffer_.RedrawOverlay(); }
  void SetPrompt(const std::string&) override {}
  void SetCursor(EditCursor) override {}
  void ShowHeightPopup(const std::string&, int, int) override {}
  void ScrollChanged() override { buffer_.Redraw(); }

 private:
  LayeredBackBuffer& buffer_;
};

// The whole grid on the screen (two pixels a cell), the colour map on, 300
// lines and their end points across it, a line being entered from the middle.
struct WindowScene : ViewScene {
  WindowScene() : ViewScene(0.2, 0.0), port(buffer), controller(doc, view, port) {
    doc.m_Inf.m_nColorContour = 1;
    for (int i = 0; i < 300; ++i) {
      const double x = 50.0 + (i * 37) % 4900, y = 50.0 + (i * 53) % 4900;
      AddLine(x, y, x + 120.0, y + 80.0, 1);
      AddPoint(x, y);
    }
    controller.OnCommand("AddLineMode");
    controller.OnLButtonDown(kKeyLButton, kWidth / 2, kHeight / 2);
    controller.OnLButtonUp(0, kWidth / 2, kHeight / 2);
    buffer.Paint(doc, view);
  }
  LayeredBackBuffer buffer;
  BufferPort port;
  EditController controller;
};

void BM_MouseMoveWithRubberLine(benchmark::State& state) {
  WindowScene scene;
  int step = 0;
  for (auto _ : state) {
    ++step;
    scene.controller.OnMouseMove(0, 200 + step % 1200, 150 + (step * 7) % 700);
    benchmark::DoNotOptimize(scene.buffer.Paint(scene.doc, scene.view).constBits());
  }
  if (scene.view.m_nEditMode != EditMode::kModeLineAddEnd) state.SkipWithError("not in line input");
}

void BM_RepaintAfterZoom(benchmark::State& state) {
  WindowScene scene;
  int step = 0;
  for (auto _ : state) {
    scene.view.frame.SetScale(++step % 2 == 0 ? 0.2 : 0.24);
    scene.buffer.Redraw();
    benchmark::DoNotOptimize(scene.buffer.Paint(scene.doc, scene.view).constBits());
  }
}

// A model change (a click that adds a line, a pick): the model and the
// feedback over the kept results.
void BM_RedrawOverKeptResults(benchmark::State& state) {
  WindowScene scene;
  for (auto _ : state) {
    scene.buffer.Redraw();
    benchmark::DoNotOptimize(scene.buffer.Paint(scene.doc, scene.view).constBits());
  }
}

// Every layer into one image and a copy of it for the feedback, as each mouse
// move in a rubber-band mode painted before.
void BM_WholePaint(benchmark::State& state) {
  WindowScene scene;
  QImage picture(kWidth, kHeight, QImage::Format_RGB32), shown;
  for (auto _ : state) {
    {
      brel::QtRasterCanvas canvas(picture);
      PaintScreen(canvas, scene.doc, scene.view);
    }
    shown = picture.copy();
    benchmark::DoNotOptimize(shown.constBits());
  }
}

BENCHMARK(BM_MouseMoveWithRubberLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintAfterZoom)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawOverKeptResults)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholePaint)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Text needs a GUI application; no window is shown.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
