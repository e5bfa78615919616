// The main view's edit-mode machine: mouse events in client coordinates with
// their key flags, and the mode commands of the menus. It routes each click by
// the mode table, handles drags and right clicks, and keeps the status prompt
// and the cursor: the view state tells it when the mode changes, and it sends
// the prompt and cursor then, once. Its state is the view's ViewState; it keeps
// none of its own.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "main/edit/edit_commands.h"
#include "main/edit/edit_modes.h"

// The text of the Ctrl+click height pop-up for a line element.
std::string HeightPopupText(const CBrel_WinDoc& doc, int line);

class EditController {
 public:
  EditController(CBrel_WinDoc& doc, ViewState& view, EditPort& port, EditDialogs dialogs = {});
  ~EditController();
  EditController(const EditController&) = delete;
  EditController& operator=(const EditController&) = delete;

  EditModeTable& Modes() { return modes_; }
  EditContext& Context() { return context_; }
  EditDialogs& Dialogs() { return dialogs_; }

  void OnLButtonDown(unsigned keys, int x, int y);
  void OnMouseMove(unsigned keys, int x, int y);
  void OnLButtonUp(unsigned keys, int x, int y);
  void OnRButtonDown(unsigned keys, int x, int y);

  // A mode command by its name; false when the name is not one.
  bool OnCommand(std::string_view name);

  std::string StatusPrompt() const;
  EditCursor Cursor() const { return EditModeTable::Cursor(view_.m_nEditMode); }
  // Sends the prompt and the cursor of the current mode to the port (when the
  // view becomes the active one; a change of mode sends them by itself).
  void Refresh();
  // The one way out of a mode: the right click's rule of the current mode, one
  // step back or the end of the mode.
  void LeaveMode();
  // How far a reset goes.
  enum class ResetScope {
    kMode,            // back to no mode: the right click's end of a mode
    kTablesReplaced,  // the project's tables were replaced: nothing refers to the old contents
  };
  // No mode (the interrupted one too), every pick -1, the selection flags
  // cleared; the view repaints. After replaced tables the selection flags are
  // dropped too, the fill base node forgotten and the polygons being entered
  // given up. The prompt and cursor follow with Refresh.
  void Reset(ResetScope scope = ResetScope::kMode);

  // Whether the view shows the drag rectangle (the state's m_rcDragLast, client
  // coordinates, drawn in exclusive-or with a 1-pixel border).
  bool DragRectShown() const;

 private:
  void StoreMouse(int x, int y);
  // The press of the left button in a mode with a press mode: the press point
  // (client coordinates) starts a drag.
  void Press(EditMode pressMode, int x, int y);
  const EditModeInfo* ModeInfo() const { return FindEditMode(view_.m_nEditMode); }
  void Release(ReleaseRule rule, bool dragged);
  void EndDrag();
  void ZoomAtPoint();
  void ZoomIntoRect(const ViewRect& r);
  void ZoomOutOfRect(const ViewRect& r);
  void SetCalcArea(const ViewRect& r);
  void SelectLinesInRect(const ViewRect& r);
  void SelectPointsInRect(const ViewRect& r);
  void ScrollToCentre();
  // A flagged element that is gone (deleted here or in another window, its slot
  // taken by a new one, its table replaced) is no longer selected.
  void DropFlags(const ElementChange& change);
  // The grid point counts the dragged rectangle gives the computation area.
  void MeshCounts(const ViewRect& r, int& nx, int& ny) const;

  CBrel_WinDoc& doc_;
  ViewState& view_;
  EditPort& port_;
  EditDialogs dialogs_;
  EditContext context_;
  EditModeTable modes_;
  ChangeNotice::Subscription changes_;
};
