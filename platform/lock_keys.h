// The state of the keyboard's lock keys, for the indicator panes of a status
// bar. A program installs its backend at start-up (the Qt one reads the X
// server's keyboard indicators); without one, the state is unknown and the
// indicators show nothing.
//
// The calls belong on the user-interface thread.
#pragma once

namespace brel {

struct LockKeys {
  bool known = false;  // false: the desktop does not tell; every lock reads as off
  bool kana = false;
  bool caps = false;
  bool num = false;
  bool scroll = false;

  bool operator==(const LockKeys&) const = default;
};

class LockKeyService {
 public:
  virtual ~LockKeyService() = default;
  // Asks the desktop now; cheap enough for a short timer.
  virtual LockKeys Read() = 0;
};

// Installs a backend; nullptr puts the headless one back. The caller keeps it
// alive while it is installed.
void SetLockKeyService(LockKeyService* service);
LockKeyService& LockKeyState();

// No desktop to ask: the state is unknown.
class HeadlessLockKeys : public LockKeyService {
 public:
  LockKeys Read() override { return {}; }
};

// For tests: reports the state the test sets (known, all off at first).
// Installs itself on construction and puts the headless backend back on
// destruction.
class ScriptedLockKeys : public LockKeyService {
 public:
  ScriptedLockKeys();
  ~ScriptedLockKeys() override;
  ScriptedLockKeys(const ScriptedLockKeys&) = delete;
  ScriptedLockKeys& operator=(const ScriptedLockKeys&) = delete;

  void Set(const LockKeys& state) { state_ = state; }
  LockKeys Read() override {
    ++reads_;
    return state_;
  }
  int reads() const { return reads_; }

 private:
  LockKeys state_{true};
  int reads_ = 0;
};

}  // namespace brel
