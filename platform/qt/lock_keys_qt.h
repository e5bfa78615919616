// The lock-key backend of a Qt program (platform/lock_keys.h). Under the xcb
// platform it reads the X server's keyboard indicators named "Caps Lock",
// "Num Lock", "Scroll Lock" and "Kana"; elsewhere (offscreen, Wayland) it
// leaves the state unknown. Call after creating the QGuiApplication.
#pragma once

namespace brel {

void InstallQtLockKeys();
// Puts the headless backend back (before the QGuiApplication goes).
void UninstallQtLockKeys();

}  // namespace brel
