// The main view's repaints at 1600 × 1000 over a 500 × 500 grid with the colour
// map on and a model of lines and points: a mouse move while a line is being
// entered (the rubber line follows it), the repaint after a zoom, a redraw of
// the model over the kept results, and one whole paint of every layer, which is
// what every mouse move cost before the view kept its results and model apart
// from the feedback. And one pick on a 2000 × 2000 grid, with the bytes it
// allocates.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include <QGuiApplication>
#include <QImage>

#include "bench/view/view_scene.h"
#include "main/app/view_paint.h"
#include "main/edit/edit_controller.h"
#include "main/view/paint_screen.h"
#include "platform/qt/canvas_qt.h"

// Bytes allocated while counting is on: what a step copies into new memory.
namespace {
std::atomic<bool> counting{false};
std::atomic<std::size_t> allocatedBytes{0};
}  // namespace

void* operator new(std::size_t n) {
  if (counting.load(std::memory_order_relaxed)) allocatedBytes.fetch_add(n, std::memory_order_relaxed);
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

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

// The whole grid on the screen (two pixels a cell at 500 × 500 nodes), the
// colour map on, 300 lines and their end points across it, a line being
// entered from the middle.
struct WindowScene : ViewScene {
  explicit WindowScene(int nodes = kNodes, double scale = 0.2)
      : ViewScene(scale, 0.0, nodes), port(buffer), controller(doc, view, port) {
    doc.m_Inf.m_nColorContour = 1;
    const int extent = nodes * static_cast<int>(kPitch) - 100;
    for (int i = 0; i < 300; ++i) {
      const double x = 50.0 + (i * 37) % extent, y = 50.0 + (i * 53) % extent;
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

// One pick on a 2000 × 2000 node grid, the whole grid on the screen: the click
// that picks a survey point and the repaint it asks for, over the kept
// results. The right click that drops the pick again is not timed. The counter
// is the bytes the pick allocates.
void BM_PickOnLargeGrid(benchmark::State& state) {
  WindowScene scene(2000, 0.05);
  scene.controller.OnCommand("MovePointByMouseMode");
  scene.buffer.Paint(scene.doc, scene.view);
  const int x = kWidth / 2, y = kHeight / 2;
  std::size_t bytes = 0;
  for (auto _ : state) {
    allocatedBytes = 0;
    counting = true;
    scene.controller.OnLButtonDown(kKeyLButton, x, y);
    scene.controller.OnLButtonUp(0, x, y);
    benchmark::DoNotOptimize(scene.buffer.Paint(scene.doc, scene.view).constBits());
    counting = false;
    bytes += allocatedBytes;
    state.PauseTiming();
    if (scene.view.m_nEditMode != EditMode::kModePointDragTo) state.SkipWithError("no point picked");
    scene.controller.OnRButtonDown(0, x, y);
    scene.buffer.Paint(scene.doc, scene.view);
    state.ResumeTiming();
  }
  state.counters["bytes_per_pick"] =
      benchmark::Counter(static_cast<double>(bytes) / static_cast<double>(state.iterations()));
}

BENCHMARK(BM_MouseMoveWithRubberLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintAfterZoom)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawOverKeptResults)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholePaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickOnLargeGrid)->Unit(benchmark::kMillisecond);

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
