#include "main/app/view_paint.h"

#include "main/app/view_widget.h"
#include "main/view/paint_screen.h"
#include "platform/qt/canvas_qt.h"

void PaintScreenLayers(CBrel_WinView& view, QImage& buffer) {
  brel::QtRasterCanvas canvas(buffer);
  PaintScreen(canvas, view.doc(), view.state());
}
