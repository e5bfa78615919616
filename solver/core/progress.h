// The progress box a solver run shows: problem size, the two division bars with
// their counts, the time loop's bars, the live preview and a Cancel button. The
// four routines are exported from every solver library; the run driver opens
// and closes the box, the time loop moves its bars.
//
// The window itself belongs to the platform's progress service: the desktop
// programs install a backend that shows it on their GUI thread whichever thread
// runs the solver; without one (tests, batch without a display) the box is
// silent and never cancelled.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "platform/dialog_template.h"
#include "platform/gl/software_gl.h"
#include "platform/ui.h"
#include "solver/core/state.h"
#include "solver/param_block.h"

// The arguments are passed by address, as the drivers keep them in the state.
//
// Opens the box. `title` is UTF-8 of `titleLength` bytes; memory in bytes,
// shown in kilobytes. The platform has no owner windows for a solver box, so
// `parentWindow` is only kept in the record. A non-zero `noEndMessage`
// suppresses the normal-end message; an odd `showCancel` shows the Cancel
// button. Returns 1 when the box is open, -1 when none could be made.
BREL_SOLVER_EXPORT int DISPLAYPROGRESSBOX(brel::solver::ProgressBoxRecord* box, void* parentWindow,
                                          const char* title, int titleLength, const float* memoryBytes,
                                          const float* dt, const int* meshPoints, const int* noEndMessage,
                                          const int* showCancel);
// Sets bar `controlId` (1000 to 1003) to `percent`. Returns -2 once for each
// press of Cancel, else 1.
BREL_SOLVER_EXPORT int SETPROGRESS(brel::solver::ProgressBoxRecord* box, const int* controlId, const int* percent);
// Writes "(  i/  n)" (CountText) into count `controlId` (1012 to 1014). Always 1.
BREL_SOLVER_EXPORT int SETCOUNT(brel::solver::ProgressBoxRecord* box, const int* controlId, const int* index,
                                const int* total);
// Code -1 asks whether to stop: No returns -1 and leaves the box open. Any other
// code, or Yes, closes the box (other codes first show the normal-end message
// unless suppressed) and returns 1.
BREL_SOLVER_EXPORT int DESTROYPROGRESSBOX(brel::solver::ProgressBoxRecord* box, const int* code);

namespace brel::solver {

// The kind under which the box's dialog template is registered.
inline constexpr char kSolverBoxKind[] = "solver";

// Control ids of the box: the division bars and counts, the time loop's.
inline constexpr int kOuterBar = 1000, kInnerBar = 1001, kRepeatBar = 1002, kStepBar = 1003;
inline constexpr int kOuterCount = 1012, kInnerCount = 1013, kRepeatCount = 1014;

// The preview sends at most one picture in this time.
inline constexpr std::chrono::milliseconds kPictureInterval{1000};

// The template of the box, with the division labels of this library.
const DialogTemplate& SolverBoxTemplate();

// The labels of the two division bars. The core shows the period and direction
// divisions; a library that divides otherwise sets its own before opening a box.
struct DivisionLabels {
  std::string outer, inner;  // UTF-8
};
void SetDivisionLabels(DivisionLabels labels);

// "(", i in three places, "/", n in three places, ")"; a larger number takes
// the places it needs (a run of 1,000 repetitions or more shows its count).
std::string CountText(int i, int n);

// What the record's dialog holds while a box is open: the backend's box and the
// preview's renderer, so the renderer goes exactly when the box goes.
class SolverBox : public ProgressBox {
 public:
  explicit SolverBox(std::unique_ptr<ProgressBox> shown) : shown_(std::move(shown)) {}

  void SetText(const std::string& field, const std::string& text) override { shown_->SetText(field, text); }
  void SetRange(int lower, int upper) override { shown_->SetRange(lower, upper); }
  void SetPosition(int position) override { shown_->SetPosition(position); }
  void SetImage(const RgbaImage& image) override { shown_->SetImage(image); }
  void SetBarPosition(const std::string& bar, int position) override { shown_->SetBarPosition(bar, position); }
  void ShowControl(const std::string& control, bool shown) override { shown_->ShowControl(control, shown); }
  bool CancelRequested() override { return shown_->CancelRequested(); }
  void ResetCancel() override { shown_->ResetCancel(); }

  bool PictureVisible() override { return shown_->PictureVisible(); }

  std::unique_ptr<gl::Context> preview;
  // When the preview last sent a picture; none yet while empty.
  std::optional<std::chrono::steady_clock::time_point> lastPicture;

 private:
  std::unique_ptr<ProgressBox> shown_;
};

// The open box of a record, or null.
SolverBox* OpenBox(ProgressBoxRecord& box);

}  // namespace brel::solver
