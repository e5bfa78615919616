/*
 * Restores a saved device state through the canvas's own virtual setters. It calls each setter
 * only when the current state differs in a value that setter sets, so a canvas that records its
 * calls sees none that change nothing.
 */
#include "platform/canvas.h"

namespace brel {

void Canvas::Restore(const CanvasState& state) {
  const CanvasState& now = State();
  // The pen's style, width and colour go through one SetPen call, so a change in any of them
  // resets all three from the saved state.
  if (now.penStyle != state.penStyle || now.penWidth != state.penWidth || now.penColour != state.penColour) {
    SetPen(state.penStyle, state.penWidth, state.penColour);
  }
  if (now.brushSolid != state.brushSolid || now.brushColour != state.brushColour) {
    SetBrush(state.brushSolid, state.brushColour);
  }
  if (now.rasterOp != state.rasterOp) SetRasterOp(state.rasterOp);
  if (now.backgroundMode != state.backgroundMode || now.backgroundColour != state.backgroundColour) {
    SetBackground(state.backgroundMode, state.backgroundColour);
  }
  if (now.textColour != state.textColour) SetTextColour(state.textColour);
  if (now.font != state.font) SetFont(state.font);
  if (now.originX != state.originX || now.originY != state.originY) SetOrigin(state.originX, state.originY);
}

}  // namespace brel
