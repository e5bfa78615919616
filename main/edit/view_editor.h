// One view's logic, without the window: its view state, its edit controller,
// its digitizer reading and its wave computation, and the resets that touch
// more than one of them. The window owns one, hands it its mouse events and
// mode commands, and paints what the state says. It hears the document's
// change notice for its window: a change of the contents, whichever window or
// command made it, repaints the window and re-checks its picks.
//
// How a change reaches every window: a step marks the document changed
// (EditContext::MarkChanged), and the guard that ran it here tells the
// document once the step is done (CBrel_WinDoc::TellChanges), through
// RunThenTell. The menu commands are run the same way by the command
// registry's guard (CommandRegistry::Run), a run's end by the frame that
// takes it in.
#pragma once

#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "main/compute/solver_entries.h"
#include "main/edit/digitizer_input.h"
#include "main/edit/edit_controller.h"
#include "main/view/view_state.h"

class CWaveComputation;

// Tells the user that `operation` failed and was abandoned (`detail` says how).
void ReportAbandoned(const std::string& operation, const std::string& detail);

// Runs `work` and then `tell`, which tells what the work marked changed: also
// when the work failed, since what it did before stays. What escaped comes back
// as its text; nothing when the work ran through.
template <class Work, class Tell>
std::optional<std::string> RunThenTell(Work&& work, Tell&& tell) {
  try {
    try {
      work();
    } catch (...) {
      tell();
      throw;
    }
    tell();
    return std::nullopt;
  } catch (const std::exception& e) {
    return std::string(e.what());
  } catch (...) {
    return std::string("不明なエラー");
  }
}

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
  // The Escape key: the right click's way out of the mode.
  void Escape();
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
  // Runs a step of the mouse or a command, then tells the document what it
  // marked changed: once, and also when the step failed, since the document
  // keeps what was done. What escaped is reported and the mode ends.
  template <class Step>
  void Guarded(const char* what, Step&& step);

  // A slot of a table was vacated or taken (RecheckPicks).
  void DropPicksOf(const ElementChange& change);

  CBrel_WinDoc& doc_;
  EditPort& port_;
  // One of this window's steps or commands runs: its picks are its own to see
  // to, whatever change of the document it hears meanwhile, its own included.
  bool stepping_ = false;
  ViewState state_;
  EditController controller_;
  std::filesystem::path startupDirectory_;
  SolverEntries solvers_;
  CDigitizerCalib calib_;
  std::unique_ptr<DigitizerViewReading> digitizer_;
  std::unique_ptr<CWaveComputation> wave_;
  ChangeNotice::Subscription changes_;
};
