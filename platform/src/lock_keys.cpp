#include "platform/lock_keys.h"

#include <atomic>

namespace brel {
namespace {

HeadlessLockKeys& Headless() {
  static HeadlessLockKeys headless;
  return headless;
}

std::atomic<LockKeyService*> g_lockKeys{nullptr};

}  // namespace

void SetLockKeyService(LockKeyService* service) { g_lockKeys.store(service); }

LockKeyService& LockKeyState() {
  LockKeyService* s = g_lockKeys.load();
  return s ? *s : Headless();
}

ScriptedLockKeys::ScriptedLockKeys() { SetLockKeyService(this); }

ScriptedLockKeys::~ScriptedLockKeys() { SetLockKeyService(nullptr); }

}  // namespace brel
