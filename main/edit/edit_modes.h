// The main view's edit modes with their steps: each mode's row of the view's
// mode table (prompt, cursor, right-click, drag and release rules, feedback)
// and the steps a left and a right click run. Each file of steps binds its
// steps to their rows in a Bind...Steps function that the table's constructor
// calls.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "main/edit/edit_context.h"
#include "main/view/edit_mode.h"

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

// A mode's row: what the mode is (its prompt, cursor, right-click, drag and
// release rules, rubber band and feedback) and the steps bound to it.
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
  const EditModeRow* Find(int mode) const;
  // The status prompt of a mode (the idle prompt for unknown numbers and rows
  // without their own). The calculation area's mesh count is filled in by the
  // controller.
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
void BindAttributeSteps(EditModeTable& table);
void BindAreaSteps(EditModeTable& table);
