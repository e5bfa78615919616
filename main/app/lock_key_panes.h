// The key indicator panes of the status bar (ｶﾅ, CAP, NUM, SCRL) follow the
// lock keys. The state is read again after every key press or release the
// program sees, when the window becomes active, and on a short timer while it
// is active (a lock can change while another program has the keyboard, or by a
// key whose event goes elsewhere). While the window is inactive nothing polls.
#pragma once

#include <QObject>
#include <QTimer>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "main/app/command_table.h"

class QLabel;
class QWidget;

class LockKeyPanes : public QObject {
 public:
  // `panes` holds the status bar's labels by pane name; the key indicator
  // panes among them are the ones this object fills. `window` is the main
  // window, whose activation starts and stops the polling.
  LockKeyPanes(QWidget& window, const std::map<std::string, QLabel*>& panes);

  // Reads the lock keys now and sets the panes' texts.
  void Refresh();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget& window_;
  std::vector<std::pair<const StatusPane*, QLabel*>> panes_;
  QTimer poll_;
  // One key event passes through several filters on its way to a widget; they
  // all ask for one read, made when the event is done.
  QTimer pending_;
};
