/*
 * Builds status-bar panes and keeps their lock-key texts current. The constructor sizes each pane,
 * connects a polling timer and a zero-delay single-shot timer to Refresh, and filters every
 * application event. Key events and activation of the main window start the single-shot timer,
 * while activation and deactivation of that window start and stop the polling.
 */
#include "platform/qt/lock_key_panes.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QStatusBar>
#include <QWidget>

#include <algorithm>

namespace brel {
namespace {

constexpr int kPollMs = 250;
constexpr int kPaneMargin = 8;

}  // namespace

QLabel* AddStatusPane(QStatusBar& bar, const QString& sizingText) {
  auto* label = new QLabel(&bar);
  label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  label->setMinimumWidth(label->fontMetrics().horizontalAdvance(sizingText) + kPaneMargin);
  bar.addPermanentWidget(label);
  return label;
}

LockKeyPanes::LockKeyPanes(QWidget& window, std::vector<LockKeyPane> panes)
    : QObject(&window), window_(window), panes_(std::move(panes)) {
  for (const LockKeyPane& pane : panes_) {
    pane.label->setText(pane.text);
    // The width is fixed at the larger of the sizing width and the lit text's width, so it stays
    // the same when the text is blanked.
    pane.label->setFixedWidth(std::max(pane.label->minimumWidth(), pane.label->sizeHint().width()));
  }
  poll_.setInterval(kPollMs);
  connect(&poll_, &QTimer::timeout, this, &LockKeyPanes::Refresh);
  pending_.setSingleShot(true);
  // With zero delay the read runs once control returns to the event loop, and restarting the timer
  // while it is pending still gives one read.
  pending_.setInterval(0);
  connect(&pending_, &QTimer::timeout, this, &LockKeyPanes::Refresh);
  // Key events reach whichever widget has the focus, dialogs included.
  QCoreApplication::instance()->installEventFilter(this);
  if (window_.isActiveWindow()) poll_.start();
  Refresh();
}

void LockKeyPanes::Refresh() {
  const LockKeys keys = LockKeyState().Read();
  // An unknown lock state blanks every pane.
  for (const LockKeyPane& pane : panes_) pane.label->setText(keys.known && keys.*pane.lock ? pane.text : QString());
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
  // Events are only watched, never consumed.
  return false;
}

}  // namespace brel
