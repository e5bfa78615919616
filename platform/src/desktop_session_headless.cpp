#include "platform/desktop_session.h"

namespace brel {

// Built without a toolkit: the headless services (stderr) stay in place.
struct DesktopSession::Impl {};

DesktopSession::DesktopSession(int&, char**) {}
DesktopSession::~DesktopSession() = default;

}  // namespace brel
