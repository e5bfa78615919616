/*
 * Turns redraw flags into the passes of the next paint; the results key is compared only when the
 * model flag is set.
 */
#include "main/view/screen_layers.h"

#include <utility>

ScreenLayers::Passes ScreenLayers::Take(const CBrel_WinDoc& doc, const ViewState& view) {
  Passes passes;
  if (model_) {
    ResultInputs now = ResultInputsOf(doc, view);
    passes.results = painted_ != now;
    if (passes.results) painted_ = std::move(now);
  }
  passes.model = model_;
  passes.feedback = feedback_ || model_;
  model_ = feedback_ = false;
  return passes;
}
