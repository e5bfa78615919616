// The screen picture of a view: every display layer in its fixed order, drawn
// into the back buffer (client size, scroll position subtracted). Printing has
// its own path (view_print.h).
#pragma once

#include <QImage>

class CBrel_WinView;
class QPainter;
class QPrinter;

// Fills `buffer` (client width x height) with the view's layers.
void PaintScreenLayers(CBrel_WinView& view, QImage& buffer);
