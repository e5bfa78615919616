/*
 * Keeps the lock-key status panes in step with the keyboard. Each pane gets a fixed width at
 * construction, and the main window's activation starts or stops a polling timer. An event filter
 * on the whole application also asks for a read after any key event. Every read goes through
 * Refresh, which rewrites the text of each pane.
 */
#include "main/app/lock_key_panes.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QWidget>

#include <algorithm>

#include "main/app/qstring_utf8.h"
#include "platform/lock_keys.h"

namespace {

constexpr int kPollMs = 250;

}  // namespace

LockKeyPanes::LockKeyPanes(QWidget& window, const std::map<std::string, QLabel*>& panes)
    : QObject(&window), window_(window) {
  for (const StatusPane& pane : StatusPanes()) {
    if (!pane.lock) continue;
    // A pane is as wide lit as blank, so the panes beside it never shift.
    QLabel* label = panes.at(pane.name);
    label->setText(Q(pane.sizingText));
    // The width is taken while the label shows its sizing text, and it never goes below the
    // label's minimum width.
    label->setFixedWidth(std::max(label->minimumWidth(), label->sizeHint().width()));
    panes_.emplace_back(&pane, label);
  }
  poll_.setInterval(kPollMs);
  connect(&poll_, &QTimer::timeout, this, &LockKeyPanes::Refresh);
  pending_.setSingleShot(true);
  // With a zero interval the single-shot timer fires once the event loop is free again, and each
  // start() restarts the same timer, so a burst of filter calls gives one read.
  pending_.setInterval(0);
  connect(&pending_, &QTimer::timeout, this, &LockKeyPanes::Refresh);
  // Key events reach whichever widget has the focus, dialogs included.
  QCoreApplication::instance()->installEventFilter(this);
  // A window that is already active sends no WindowActivate, so the polling has to start here.
  if (window_.isActiveWindow()) poll_.start();
  Refresh();
}

void LockKeyPanes::Refresh() {
  const brel::LockKeys keys = brel::LockKeyState().Read();
  for (auto& [pane, label] : panes_) label->setText(Q(LockPaneText(*pane, keys)));
}

bool LockKeyPanes::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      pending_.start();
      break;
    case QEvent::WindowActivate:
      if (watched == &window_) {
        poll_.start();
        pending_.start();
      }
      break;
    case QEvent::WindowDeactivate:
      if (watched == &window_) poll_.stop();
      break;
    default:
      break;
  }
  // Returning false lets every event go on to its target unchanged.
  return false;
}
