/*
 * Starts the Qt application and its user-interface services only when an X11 or Wayland display is
 * named in the environment, and removes those services again on destruction.
 */
#include "platform/desktop_session.h"

#include <QApplication>
#include <cstdlib>

#include "platform/qt/qt_ui.h"

namespace brel {

struct DesktopSession::Impl {
  std::unique_ptr<QApplication> app;
};

namespace {

bool DisplayAvailable() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

}  // namespace

DesktopSession::DesktopSession(int& argc, char** argv) : impl_(std::make_unique<Impl>()) {
  // Without a display no application is made, and the session stays headless.
  if (!DisplayAvailable()) return;
  impl_->app = std::make_unique<QApplication>(argc, argv);
  InstallQtUi();
}

DesktopSession::~DesktopSession() {
  if (impl_->app) UninstallQtUi();
}

}  // namespace brel
