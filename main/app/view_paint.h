// The screen picture of a view, kept as a layered back buffer of the client
// size: the results (colour map, land fill), the model over a copy of them, and
// the edit feedback over a copy of the model. Each image is repainted only when
// its pass is due (see ScreenLayers), so a mouse move costs the feedback alone.
#pragma once

#include <QImage>

#include "main/view/screen_layers.h"

class CBrel_WinDoc;
struct ViewState;

class LayeredBackBuffer {
 public:
  void Redraw() { layers_.Redraw(); }
  void RedrawOverlay() { layers_.RedrawOverlay(); }
  // Runs the passes that are due and returns the picture to show.
  const QImage& Paint(const CBrel_WinDoc& doc, const ViewState& view);
  // The picture as last painted.
  const QImage& screen() const { return screen_; }

 private:
  ScreenLayers layers_;
  QImage results_, model_, screen_;
};
