#include "main/app/view_paint.h"

#include "main/app/view_widget.h"

void PaintScreenLayers(CBrel_WinView& view, QImage& buffer) {
  (void)view;
  buffer.fill(Qt::black);
}
