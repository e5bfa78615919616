// The wait cursor while a command works.
#pragma once

#include <QCursor>
#include <QGuiApplication>

// Shown while switched on; off again at the latest when it goes.
class WaitCursor {
 public:
  WaitCursor() = default;
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
  ~WaitCursor() { Set(false); }

  void Set(bool on) {
    if (on == on_) return;
    on_ = on;
    if (on)
      QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
      QGuiApplication::restoreOverrideCursor();
  }

 private:
  bool on_ = false;
};
