// One view's logic, without the window: its view state, its edit controller,
// its digitizer reading and its wave computation, and the resets that touch
// more than one of them. The window owns one, hands it its mouse events and
// mode commands, and paints what the state says. It hears the document's
// change notice for its window: a change of the contents, whichever window or
// command made it, repaints the window and re-checks its picks.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "main/compute/solver_entries.h"
#include "main/edit/digitizer_input.h"
#include "main/edit/edit_controller.h"
#include "main/view/view_state.h"

class CWaveComputation;

// Tells the user that `operation` failed and was abandoned (`detail` says how).
void ReportAbandoned(const std::string& operation, const std::string& detail);

class ViewEditor {
 public:
  // `port` is the window as the steps see it; it outlives this object.
  ViewEditor(CBrel_WinDoc& doc, EditPort& port, EditDialogs dialogs, std::filesystem::path startupDirectory,
             SolverEntries solvers);
  ~ViewEditor();
  ViewEditor(const ViewEditor&) = delete;
  ViewEditor& operator=(const ViewEditor&) = delete;

  ViewState& state() { return state_; }
  const ViewState& state() const { return state_; }
  EditController& controller() { return controller_; }

  // The mouse in client pixels with Windows-style key flags, and the mode
  // commands by name (false for a name that is not one). A step that fails
  // ends its mode with a message; the document stays as the step left it.
  void LeftDown(unsigned keys, int x, int y);
  void LeftUp(unsigned keys, int x, int y);
  void Move(unsigned keys, int x, int y);
  void RightDown(unsigned keys, int x, int y);
  bool Command(std::string_view name);

  // The wave computation of this view (made on first use). A run still going
  // when the view ends keeps its own copy of its input and ends by itself.
  CWaveComputation& waveComputation();

  // The digitizer reading of this view, made on first use on the tablet's
  // port: `fitAll` refits the view, `notify` (called on the reader's thread)
  // must bring the view to call DigitizerData on its own thread.
  DigitizerViewReading& digitizer(DigitizerPort& port, std::function<void()> fitAll, std::function<void()> notify);
  // The reading, or null before the first.
  DigitizerViewReading* digitizer() { return digitizer_.get(); }
  bool DigitizerReading() const { return digitizer_ && digitizer_->IsReading(); }
  // Records arrived on the reader's thread.
  void DigitizerData();
  // A reading goes on only in its own modes: true when one ended now.
  bool StopDigitizerOutsideItsModes();

  // Another window of the project changed the model: a pick of an element that
  // is gone (a point, a line, the digitizer's chain point, the fill's base node)
  // ends the mode it belongs to, so no step reaches a freed slot. Every mouse
  // event and command checks first, too, and every change of the document's
  // contents that another window tells. A picked slot that is vacated or taken
  // by a new element ends the mode as soon as the table tells it (outside this
  // window's own steps, which see to their picks themselves): a new element in
  // the slot would pass for the one the user picked.
  void RecheckPicks();

  // What escaped a step or command of `operation`: the mode ends with a
  // message. The document keeps what was done before, so it can still be saved.
  void Abandon(const std::string& operation, const std::string& detail);

  // Before an archive is read over the project: no mode, and no reading.
  void BeginArchiveRead();
  // The project's tables were replaced (in this window or another of the same
  // project): nothing refers to the old contents.
  void TablesReplaced();

 private:
  // Runs a step of the mouse or a command; what escapes it is reported and the
  // mode ends.
  template <class Step>
  void Guarded(const char* what, Step&& step);

  // The window as the steps see it: a change of the contents is told to the
  // document, which every window of it hears; the rest is this window's own.
  class StepPort : public EditPort {
   public:
    StepPort(ViewEditor& editor, EditPort& window) : editor_(editor), window_(window) {}
    void Redraw() override { window_.Redraw(); }
    void ContentsChanged() override { editor_.TellContentsChanged(); }
    void RefreshFeedback() override { window_.RefreshFeedback(); }
    void RefreshOverlay() override { window_.RefreshOverlay(); }
    void SetPrompt(const std::string& text) override { window_.SetPrompt(text); }
    void SetCursor(EditCursor cursor) override { window_.SetCursor(cursor); }
    void ShowHeightPopup(const std::string& text, int clientX, int clientY) override {
      window_.ShowHeightPopup(text, clientX, clientY);
    }
    void ScrollChanged() override { window_.ScrollChanged(); }

   private:
    ViewEditor& editor_;
    EditPort& window_;
  };

  // This window changed the document: every window of it shows the change;
  // this one keeps its picks, which its own step saw to.
  void TellContentsChanged();
  // A slot of a table was vacated or taken (RecheckPicks).
  void DropPicksOf(const ElementChange& change);
  // What each window does on a change of the contents.
  void ShowChangedContents();

  CBrel_WinDoc& doc_;
  EditPort& port_;
  StepPort stepPort_;
  bool telling_ = false;
  bool stepping_ = false;  // one of this window's steps or commands runs
  ViewState state_;
  EditController controller_;
  std::filesystem::path startupDirectory_;
  SolverEntries solvers_;
  CDigitizerCalib calib_;
  std::unique_ptr<DigitizerViewReading> digitizer_;
  std::unique_ptr<CWaveComputation> wave_;
  ChangeNotice::Subscription changes_;
};
