// The view's layered back buffer without its images: which passes of the screen
// paint the next paint must run. Redraw requests only set flags. The results
// pass (the colour map and the land fill, the costly part) runs again only when
// its key (ResultInputs: its layers, the view and the stamps of the grid it
// paints from) differs from its last run's. A model edit
// then repaints the model and the feedback over the kept results, and a mouse
// move only the feedback over the kept model.
#pragma once

#include <optional>

#include "main/view/result_inputs.h"

class ScreenLayers {
 public:
  struct Passes {
    bool results = false, model = false, feedback = false;
    friend bool operator==(const Passes&, const Passes&) = default;
  };

  // The model, the view or the results may have changed.
  void Redraw() { model_ = feedback_ = true; }
  // Only the edit feedback changed.
  void RedrawOverlay() { feedback_ = true; }
  // The images are gone (made anew at another size): every pass runs.
  void Lost() {
    painted_.reset();
    Redraw();
  }

  // The passes the next paint runs, each over the one below it; from then on
  // they count as painted.
  Passes Take(const CBrel_WinDoc& doc, const ViewState& view);
  // The key of the results pass that Take asked for (none before the first).
  const ResultInputs* Painted() const { return painted_ ? &*painted_ : nullptr; }

 private:
  bool model_ = true, feedback_ = true;
  std::optional<ResultInputs> painted_;  // the key the results were last painted from
};
