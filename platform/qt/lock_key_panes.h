// The key indicator panes of a status bar (CAP, NUM, ...) follow the lock keys.
// The state is read again after every key press or release the program sees,
// when the window becomes active, and on a short timer while it is active (a
// lock can change while another program has the keyboard, or by a key whose
// event goes elsewhere). While the window is inactive nothing polls.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <vector>

#include "platform/lock_keys.h"

class QLabel;
class QStatusBar;
class QWidget;

namespace brel {

// Adds a sunken pane at the right end of `bar`, as wide as `sizingText` with a
// small margin on each side.
QLabel* AddStatusPane(QStatusBar& bar, const QString& sizingText);

struct LockKeyPane {
  QLabel* label;
  bool LockKeys::*lock;  // the lock the pane shows
  QString text;          // shown while the lock is on, blank while it is off or unknown
};

class LockKeyPanes : public QObject {
 public:
  // `window` is the main window, whose activation starts and stops the
  // polling. Each pane keeps the width its text needs, lit or blank, so the
  // panes beside it never shift.
  LockKeyPanes(QWidget& window, std::vector<LockKeyPane> panes);

  // Reads the lock keys now and sets the panes' texts.
  void Refresh();
  // Whether the panes are read on the timer now (only while the window is active).
  bool Polling() const { return poll_.isActive(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget& window_;
  std::vector<LockKeyPane> panes_;
  QTimer poll_;
  // One key event passes through several filters on its way to a widget; they
  // all ask for one read, made when the event is done.
  QTimer pending_;
};

}  // namespace brel
