// For the window tests: notes each modal dialog that opens, with its width
// once shown, and cancels it, so the code that opened it goes on.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <vector>

#include "platform/qt/window_polish.h"

namespace brel {

struct ShownDialog {
  QString title;
  int width = 0;
  // What the window manager's title bar needs to show the title whole.
  int titleNeeds() const { return TitleBarWidth(title); }
};

// Watches while it lives. The application's dialog polish is installed, as the
// programs' start-up does.
class DialogWatch {
 public:
  DialogWatch() {
    InstallWindowPolish();
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
    timer_.start();
  }
  const std::vector<ShownDialog>& shown() const { return shown_; }

 private:
  void Tick() {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible()) return;
    // A tick after the dialog first showed, whatever it queued on its show has run.
    if (dialog != seen_) {
      seen_ = dialog;
      return;
    }
    shown_.push_back({dialog->windowTitle(), dialog->width()});
    seen_ = nullptr;
    dialog->reject();
  }
  QTimer timer_;
  QPointer<QDialog> seen_;
  std::vector<ShownDialog> shown_;
};

}  // namespace brel
