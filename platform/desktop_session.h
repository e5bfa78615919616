// For programs without windows of their own (the plot-file converters): while a
// session object lives, messages appear as dialogs when a display is there and
// go to stderr otherwise.
#pragma once

#include <memory>

namespace brel {

class DesktopSession {
 public:
  DesktopSession(int& argc, char** argv);
  ~DesktopSession();
  DesktopSession(const DesktopSession&) = delete;
  DesktopSession& operator=(const DesktopSession&) = delete;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace brel
