// The table of the main view's edit modes: for each mode number the step a left
// click runs, what a right click does, the status prompt and the cursor. One row
// per mode. Each file of steps binds its steps to their rows in a Bind...Steps
// function that the table's constructor calls.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "main/edit/edit_context.h"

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

struct EditModeRow {
  int mode = 0;
  const char* prompt = nullptr;  // nullptr: the mode-0 prompt
  RightClick right = RightClick::kReset;
  int backMode = 0;
  unsigned clears = 0;
  ClickStep click;  // empty: the click is ignored
  ConfirmStep confirm;
};

inline constexpr const char* kModeZeroPrompt = "Ctrl+左ｸﾘｯｸで地形/水深/補助線の高さを表示します";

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
  // Every mode with its prompt and right-click rule; the steps of points, lines,
  // offsets, line editing and the clicks the view handles itself are bound.
  EditModeTable();

  // The row of a mode; nullptr for a number not in the table.
  const EditModeRow* Find(int mode) const;
  // The status prompt of a mode (the mode-0 text for unknown numbers and rows
  // without their own). Mode 82's count is filled in by the controller.
  std::string Prompt(int mode) const;
  static EditCursor Cursor(int mode);

  // Bind a step to an existing row (std::out_of_range for an unknown mode).
  void BindClick(int mode, ClickStep step);
  void BindConfirm(int mode, ConfirmStep step);

 private:
  EditModeRow& Row(int mode);
  std::map<int, EditModeRow> rows_;
};

// The binders of the step files.
void BindPointSteps(EditModeTable& table);
void BindLineSteps(EditModeTable& table);
void BindLineEditSteps(EditModeTable& table);
