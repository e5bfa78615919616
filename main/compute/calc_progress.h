// The progress dialog of the long computations that run on the user-interface
// thread (depth computation, contour generation): a bar, a cancel button that
// asks for confirmation, and a cancel flag the work loop polls at every step.
// The window itself is the platform's progress box; this class holds the bar's
// state and the confirmation logic, so it works the same with the desktop,
// headless and scripted backends.
//
// While such a computation runs the program pumps its messages, so commands can
// still arrive: they check the BusyFlag and do nothing while it is set.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui.h"

namespace brel {

// Set while a computation behind a CCalcProgressDlg owns the document.
class BusyFlag {
 public:
  bool IsSet() const { return set_; }
  // Told when the flag is set and when it is cleared again (the window shuts
  // its input while the computation runs).
  std::function<void(bool set)> changed;

 private:
  friend class BusyScope;
  void Set(bool set) {
    set_ = set;
    if (changed) changed(set);
  }
  bool set_ = false;
};

// Holds the flag for its lifetime; Acquired() is false when it was already set,
// in which case the scope leaves it alone.
class BusyScope {
 public:
  explicit BusyScope(BusyFlag& flag) : flag_(flag), acquired_(!flag.set_) {
    if (acquired_) flag_.Set(true);
  }
  ~BusyScope() {
    if (acquired_) flag_.Set(false);
  }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;
  bool Acquired() const { return acquired_; }

 private:
  BusyFlag& flag_;
  bool acquired_;
};

class CCalcProgressDlg {
 public:
  // Opens the box with the caller's title ("水深計算中", "水深図作成中", ...);
  // cancel flag 0, range 0..0, position 0, step 1.
  explicit CCalcProgressDlg(const std::string& title);
  ~CCalcProgressDlg();
  CCalcProgressDlg(const CCalcProgressDlg&) = delete;
  CCalcProgressDlg& operator=(const CCalcProgressDlg&) = delete;

  // Removes the window; later calls on the bar are ignored.
  void DestroyWindow();

  // The bar's range and position; it advances one step per unit of work.
  void SetRange(int lower, int upper);
  void SetPos(int position);
  int GetPos() const { return position_; }

  // One unit of work done: steps the bar unless it is already at its end, then
  // lets the window handle the user's input. True when the work must stop.
  bool Advance();
  // A unit worth `delta` steps that was passed over; the bar does not run past
  // its end. True when the work must stop.
  bool AdvanceBy(int delta);
  // Handles the user's input without moving the bar. True when the work must stop.
  bool Poll();

  // 0 while the work may go on, 1 after the user confirmed "処理を中断します".
  int CancelFlag() const { return cancel_; }

 private:
  // The cancel button: ask, and on OK raise the flag; the dialog stays open.
  void OnCancel();

  std::unique_ptr<ProgressBox> box_;
  int lower_ = 0;
  int upper_ = 0;
  int position_ = 0;
  int cancel_ = 0;
};

}  // namespace brel
