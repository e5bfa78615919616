#include "platform/qt/lock_keys_qt.h"
#include "platform/qt/tests/qt_test_app.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <ostream>

#include "platform/lock_keys.h"

#include <X11/XKBlib.h>
#include <X11/keysym.h>

namespace brel {

void PrintTo(const LockKeys& keys, std::ostream* out) {
  *out << (keys.known ? "known" : "unknown") << (keys.kana ? " kana" : "") << (keys.caps ? " caps" : "")
       << (keys.num ? " num" : "") << (keys.scroll ? " scroll" : "");
}

namespace {

struct QtLockKeysTest : ::testing::Test {
  void SetUp() override {
    TestApp<QGuiApplication>();
    InstallQtLockKeys();
  }
  void TearDown() override { UninstallQtLockKeys(); }
  static bool OnX() { return QGuiApplication::platformName() == QLatin1String("xcb"); }
};

// On an X server: its display, and the state with one indicator lit.
struct XLockKeysTest : QtLockKeysTest {
  Display* display = nullptr;
  void SetUp() override {
    if (!OnX()) GTEST_SKIP() << "needs an X server";
    QtLockKeysTest::SetUp();
    display = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->display();
    ASSERT_NE(display, nullptr);
  }
  static LockKeys Only(bool LockKeys::*lit) {
    LockKeys keys{true};
    keys.*lit = true;
    return keys;
  }
};

TEST_F(QtLockKeysTest, WithoutAnXServerTheStateIsUnknown) {
  if (OnX()) GTEST_SKIP() << "runs without an X server";
  EXPECT_EQ(LockKeyState().Read(), LockKeys{});
}

// The keymap lights "Caps Lock" and "Num Lock" from the locked modifiers that
// their keys lock, so locking the modifier is what pressing the key does.
TEST_F(XLockKeysTest, ReadsTheIndicatorsTheServerLights) {
  struct Case {
    const char* name;
    KeySym key;
    bool LockKeys::*lit;
  };
  for (const Case& c : {Case{"Caps Lock", XK_Caps_Lock, &LockKeys::caps}, Case{"Num Lock", XK_Num_Lock, &LockKeys::num}}) {
    SCOPED_TRACE(c.name);
    const unsigned mask = XkbKeysymToModifiers(display, c.key);
    ASSERT_NE(mask, 0u) << "the keymap binds no modifier to the key";

    XkbLockModifiers(display, XkbUseCoreKbd, mask, mask);
    EXPECT_EQ(LockKeyState().Read(), Only(c.lit)) << "no other indicator follows";

    XkbLockModifiers(display, XkbUseCoreKbd, mask, 0);
    EXPECT_EQ(LockKeyState().Read(), LockKeys{true});
  }
}

// Scroll Lock and Kana are usually lit by the desktop itself rather than by a
// locked modifier; the server lets a client switch such indicators by name,
// and adds one the keymap lacks.
TEST_F(XLockKeysTest, ReadsIndicatorsSwitchedByName) {
  struct Case {
    const char* name;
    bool LockKeys::*lit;
  };
  for (const Case& c : {Case{"Scroll Lock", &LockKeys::scroll}, Case{"Kana", &LockKeys::kana}}) {
    SCOPED_TRACE(c.name);
    const Atom name = XInternAtom(display, c.name, False);
    ASSERT_TRUE(XkbSetNamedIndicator(display, name, True, True, True, nullptr));
    EXPECT_EQ(LockKeyState().Read(), Only(c.lit));

    ASSERT_TRUE(XkbSetNamedIndicator(display, name, True, False, False, nullptr));
    EXPECT_EQ(LockKeyState().Read(), LockKeys{true});
  }
}

TEST_F(QtLockKeysTest, UninstallLeavesTheStateUnknown) {
  UninstallQtLockKeys();
  EXPECT_EQ(LockKeyState().Read(), LockKeys{});
}

}  // namespace
}  // namespace brel
