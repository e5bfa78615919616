#include "platform/qt/lock_keys_qt.h"

#include <QGuiApplication>

#include <iterator>
#include <memory>

#include "platform/lock_keys.h"

// Xlib after Qt: its macros (None, Bool, Status, ...) would rename Qt's own.
#include <X11/XKBlib.h>

namespace brel {
namespace {

// The indicators as the X keyboard extension names them; the keymap decides
// which keys and modifiers light them, so the names are what stays put.
struct Indicator {
  const char* name;
  bool LockKeys::*lit;
};
constexpr Indicator kIndicators[] = {
    {"Kana", &LockKeys::kana},
    {"Caps Lock", &LockKeys::caps},
    {"Num Lock", &LockKeys::num},
    {"Scroll Lock", &LockKeys::scroll},
};
constexpr int kIndicatorCount = std::size(kIndicators);

class XkbLockKeys : public LockKeyService {
 public:
  explicit XkbLockKeys(Display* display) : display_(display) {
    char* names[kIndicatorCount];
    for (int i = 0; i < kIndicatorCount; ++i) names[i] = const_cast<char*>(kIndicators[i].name);
    XInternAtoms(display_, names, kIndicatorCount, False, atoms_);
  }

  LockKeys Read() override {
    LockKeys keys;
    keys.known = true;
    for (int i = 0; i < kIndicatorCount; ++i) keys.*kIndicators[i].lit = Lit(atoms_[i]);
    return keys;
  }

 private:
  // An indicator the keymap does not have reads as off.
  bool Lit(Atom name) const {
    Bool on = False;
    return XkbGetNamedIndicator(display_, name, nullptr, &on, nullptr, nullptr) && on;
  }

  Display* display_;
  Atom atoms_[kIndicatorCount] = {};
};

std::unique_ptr<XkbLockKeys> g_installed;

// The X display of the running application when it talks to an X server with
// the keyboard extension; null otherwise.
Display* XkbDisplay() {
  if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  Display* display = x11 ? x11->display() : nullptr;
  if (!display) return nullptr;
  int opcode = 0, event = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
  return XkbQueryExtension(display, &opcode, &event, &error, &major, &minor) ? display : nullptr;
}

}  // namespace

void InstallQtLockKeys() {
  UninstallQtLockKeys();
  if (Display* display = XkbDisplay()) {
    g_installed = std::make_unique<XkbLockKeys>(display);
    SetLockKeyService(g_installed.get());
  }
}

void UninstallQtLockKeys() {
  SetLockKeyService(nullptr);
  g_installed.reset();
}

}  // namespace brel
