#include "main/app/view_paint.h"

#include <algorithm>
#include <cstring>

#include "main/view/paint_screen.h"
#include "platform/qt/canvas_qt.h"

namespace {

// `to` becomes a copy of `from` in its own memory, kept from one paint to the
// next so that a repaint does not allocate.
void CopyPicture(const QImage& from, QImage& to) {
  if (to.size() != from.size() || to.format() != from.format()) {
    to = from.copy();
    return;
  }
  std::memcpy(to.bits(), from.constBits(), static_cast<std::size_t>(from.sizeInBytes()));
}

void PaintPass(ScreenPass pass, QImage& image, const CBrel_WinDoc& doc, const ViewState& view,
               const ResultInputs* results = nullptr) {
  brel::QtRasterCanvas canvas(image);
  DrawingLayerSink sink;
  PaintScreenPass(pass, canvas, doc, view, sink, results);
}

}  // namespace

const QImage& LayeredBackBuffer::Paint(const CBrel_WinDoc& doc, const ViewState& view) {
  const QSize size(std::max(1, view.clientWidth), std::max(1, view.clientHeight));
  if (results_.size() != size) {
    results_ = QImage(size, QImage::Format_RGB32);
    layers_.Lost();
  }
  const ScreenLayers::Passes passes = layers_.Take(doc, view);
  // The results paint from the key Take has just kept, not gathered again.
  if (passes.results) PaintPass(ScreenPass::kResults, results_, doc, view, layers_.Painted());
  if (passes.model) {
    CopyPicture(results_, model_);
    PaintPass(ScreenPass::kModel, model_, doc, view);
  }
  if (passes.feedback) {
    CopyPicture(model_, screen_);
    PaintPass(ScreenPass::kFeedback, screen_, doc, view);
  }
  return screen_;
}
