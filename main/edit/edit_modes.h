// The main view's edit machine: one row per mode, its facts (prompt, cursor,
// right-click, press, drag and release rules) and the steps a left and a right
// click run. The facts are the table in edit_modes.cpp; each file of steps binds
// its steps to their rows in a Bind...Steps function that the table's
// constructor calls. The press, drag and release rules are carried out by the
// edit controller (edit_controller.cpp). What follows the mouse in a mode (its
// rubber band) is the feedback the mode shows: the display's table, FeedbackOf
// in main/view/edit_mode.h, which the controller and the display both read.
#pragma once

#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "main/edit/edit_context.h"
#include "main/view/edit_mode.h"

// What a right click does in a mode.
enum class RightClick {
  kReset,     // the reset: mode 0, picks and selections cleared
  kBack,      // back to the row's back mode, clearing the row's picks
  kZoomBack,  // back to the mode a zoom interrupted
  kConfirm,   // the confirm step; a result other than 0 resets
  kFillReset, // the fill base node cleared, then the reset
  kStepOnly,  // the confirm step and nothing else
};

// Picks a step back clears.
enum EditPickClears : unsigned {
  kClearFirst = 1,
  kClearSecond = 2,
  kClearPickPoint = 4,
  kClearPickLine = 8,
  kClearAllPicks = 15,
};

// What the release of the left button does after a press (a click) or a drag
// (a rectangle; one under 10 pixels on a side counts as a click).
enum class ReleaseRule {
  kNone,
  kZoomIn,       // a click zooms in at the point, a rectangle fills the view
  kZoomOut,      // a click zooms out at the point, the view shrinks into a rectangle
  kCalcArea,     // a rectangle becomes the computation area
  kSelectLines,  // a click picks a line, a rectangle the lines wholly inside
  kSelectPoints, // a click picks a point, a rectangle the free points inside
};

struct EditModeInfo {
  EditMode mode = EditMode::kModeNone;
  const char* prompt = nullptr;  // nullptr: the idle prompt
  RightClick right = RightClick::kReset;
  EditMode backMode = EditMode::kModeNone;
  unsigned clears = 0;
  EditCursor cursor = EditCursor::kArrow;
  EditMode pressMode = EditMode::kModeNone;  // the mode the left button's press turns this one into
  EditMode dragMode = EditMode::kModeNone;   // the mode a move with the button held turns this one into
  ReleaseRule release = ReleaseRule::kNone;
};

// The status prompt of no mode and of modes without their own.
inline constexpr const char* kIdlePrompt = "Ctrl+左ｸﾘｯｸで地形/水深/補助線の高さを表示します";

// Every mode, in number order.
std::span<const EditModeInfo> EditModeInfos();
// The facts of a mode; nullptr for a number that is no mode.
const EditModeInfo* FindEditMode(EditMode mode);

// One left click: the world point the steps receive (the logical point
// truncated to ints, through the frame), the logical point (client point plus
// scroll) and the client point.
struct EditClick {
  double wx = 0.0, wy = 0.0;
  double lx = 0.0, ly = 0.0;
  int cx = 0, cy = 0;
};

using ClickStep = std::function<void(EditContext&, const EditClick&)>;
// A right-click step: 0 keeps the mode as the step left it; any other result
// ends the mode (the reset).
using ConfirmStep = std::function<int(EditContext&)>;

// A mode's row: what the mode is (its facts) and the steps bound to it.
struct EditModeRow {
  const EditModeInfo* info = nullptr;
  ClickStep click;  // empty: the click is ignored
  ConfirmStep confirm;
};

// A step on world coordinates, or on logical ones, as a click step.
template <void (*Step)(EditContext&, double, double)>
ClickStep WorldStep() {
  return [](EditContext& c, const EditClick& k) { Step(c, k.wx, k.wy); };
}
template <void (*Step)(EditContext&, double, double)>
ClickStep LogicalStep() {
  return [](EditContext& c, const EditClick& k) { Step(c, k.lx, k.ly); };
}

class EditModeTable {
 public:
  // Every mode of the view's table; the steps of points, lines, offsets, line
  // editing and the clicks the view handles itself are bound.
  EditModeTable();

  // The row of a mode; nullptr for a number not in the table.
  const EditModeRow* Find(EditMode mode) const;
  // The status prompt of a mode (the idle prompt for unknown numbers and rows
  // without their own). The calculation area's mesh count is filled in by the
  // controller.
  std::string Prompt(EditMode mode) const;
  static EditCursor Cursor(EditMode mode);

  // Bind a step to an existing row (std::out_of_range for an unknown mode).
  void BindClick(EditMode mode, ClickStep step);
  void BindConfirm(EditMode mode, ConfirmStep step);

 private:
  EditModeRow& Row(EditMode mode);
  std::map<EditMode, EditModeRow> rows_;
};

// The binders of the step files.
void BindPointSteps(EditModeTable& table);
void BindLineSteps(EditModeTable& table);
void BindLineEditSteps(EditModeTable& table);
void BindAttributeSteps(EditModeTable& table);
void BindAreaSteps(EditModeTable& table);
