/*
 * Adapts a view window to the editing steps. QtEditPort turns their requests into repaints, prompt
 * text, cursor shapes and pop-ups on that one window. ElementDialogs hands them closures that open
 * each element dialog with the view as parent. The dialogs about lines are placed from the
 * selection's screen rectangle, the same one the port uses to keep message boxes clear of the
 * selection. Mouse events are reduced to key flags, and each edit mode command is bound by name so
 * that the view's editor runs it.
 */
#include "main/app/edit_wiring.h"

#include <QMenu>

#include <memory>

#include "main/app/app_document.h"
#include "main/app/command_registry.h"
#include "main/app/command_table.h"
#include "main/app/dialogs/element_dialogs_qt.h"
#include "main/app/digitizer_commands.h"
#include "main/app/main_frame.h"
#include "main/app/qstring_utf8.h"
#include "main/app/view_widget.h"
#include "main/edit/edit_controller.h"
#include "main/view/view_commands.h"
#include "platform/qt/qt_ui.h"

namespace {

// The lines the step asks about, on the screen.
QRect SelectionOnScreen(CBrel_WinView& view) {
  const ViewRect r = SelectionClientRect(view.doc(), view.state());
  // A right edge left of the left edge means nothing is selected and gives a null rectangle. The
  // edges are inclusive, so left 10 and right 19 give a width of 10.
  if (r.right < r.left) return {};
  const QPoint topLeft = view.viewport()->mapToGlobal(QPoint(r.left, r.top));
  return {topLeft, QSize(r.right - r.left + 1, r.bottom - r.top + 1)};
}

class QtEditPort : public EditPort {
 public:
  explicit QtEditPort(CBrel_WinView& view) : view_(view) {}

  // This window only: a change of the document reaches every window of it
  // through the document's change notice (ViewEditor hears it).
  void Redraw() override { view_.Redraw(); }
  // Picks and selections change how the model is drawn too.
  void RefreshFeedback() override { view_.Redraw(); }
  void RefreshOverlay() override { view_.RedrawOverlay(); }
  void SetPrompt(const std::string& text) override {
    // Only the active window writes the frame's shared prompt pane, so a step in a background
    // window cannot overwrite it.
    if (view_.frame().ActiveView() == &view_) view_.frame().SetPrompt(Q(text));
  }
  void SetCursor(EditCursor cursor) override {
    // Only the magnifier maps to the zoom cursor; every other edit cursor shows as an arrow.
    view_.SetCursorKind(cursor == EditCursor::kMagnifier ? CBrel_WinView::CursorKind::Zoom
                                                         : CBrel_WinView::CursorKind::Arrow);
  }
  void ShowHeightPopup(const std::string& text, int clientX, int clientY) override {
    auto* menu = new QMenu(&view_);
    // The menu belongs to the view and deletes itself when it closes. It opens 10 pixels to the
    // right of and below the client point.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(Q(text));  // choosing it does nothing
    menu->popup(view_.viewport()->mapToGlobal(QPoint(clientX + 10, clientY + 10)));
  }
  void ScrollChanged() override { view_.ApplyScroll(); }
  void KeepQuestionsClearOfSelection(bool on) override {
    brel::KeepMessagesClearOf(on ? SelectionOnScreen(view_) : QRect());
  }

 private:
  CBrel_WinView& view_;
};

}  // namespace

EditDialogs ElementDialogs(CBrel_WinView& view) {
  EditDialogs d;
  // Each closure captures the view by reference and reads the edit mode when it is called, not
  // when the dialogs are made.
  d.valueInput = [&view](CValueInputDlg& dlg) { return RunValueInputDialog(&view, dlg, view.state().m_nEditMode); };
  d.angleDistance = [&view](CAngleDistanceDlg& dlg) { return RunAngleDistanceDialog(&view, dlg); };
  d.pointCoords = [&view](CPointAddDlg& dlg) {
    return RunPointAddDialog(&view, dlg, view.state().m_nEditMode, {});
  };
  // Each "登録" adds a point and fits the view to the model.
  d.pointAdd = [&view] {
    CPointAddDlg dlg;
    RunPointAddDialog(&view, dlg, view.state().m_nEditMode, [&view](const CPointAddDlg& taken) {
      // A negative result from Register means nothing was added, so the view is not refitted.
      if (taken.Register(view.doc()) < 0) return;
      view.FitAllAndScroll();
    });
  };
  d.lineSelect = [&view](CLineSelectDlg& dlg) { return RunLineSelectDialog(&view, dlg, SelectionOnScreen(view)); };
  d.groundHeight = [&view](CGroundHeightDlg& dlg) {
    return RunGroundHeightDialog(&view, dlg, SelectionOnScreen(view));
  };
  d.transmissivity = [&view](CTransmissivityDlg& dlg) {
    return RunTransmissivityDialog(&view, dlg, SelectionOnScreen(view));
  };
  d.groundHeightValue = [&view](CGroundHeightValueDlg& dlg) { return RunGroundHeightValueDialog(&view, dlg); };
  return d;
}

std::unique_ptr<EditPort> MakeEditPort(CBrel_WinView& view) { return std::make_unique<QtEditPort>(view); }

unsigned EditKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers keys) {
  unsigned flags = 0;
  if (buttons & Qt::LeftButton) flags |= kKeyLButton;
  if (buttons & Qt::RightButton) flags |= kKeyRButton;
  if (buttons & Qt::MiddleButton) flags |= kKeyMButton;
  if (keys & Qt::ShiftModifier) flags |= kKeyShift;
  if (keys & Qt::ControlModifier) flags |= kKeyControl;
  return flags;
}

void RefreshEditPrompt(CBrel_WinView& view) { view.editor().controller().Refresh(); }

void BindEditCommands(CommandRegistry& registry) {
  for (const EditCommand& command : EditModeCommands()) {
    const std::string name = command.name;
    registry.BindView(name, [name](CBrel_WinView& view) { view.editor().Command(name); });
  }
}
