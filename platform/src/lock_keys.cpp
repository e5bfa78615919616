/*
 * Holds the lock-key service in one file-wide slot that SetLockKeyService fills or empties and
 * LockKeyState reads; a ScriptedLockKeys puts itself there for its lifetime.
 */
#include "platform/lock_keys.h"

#include "platform/src/service_slot.h"

namespace brel {
namespace {

ServiceSlot<LockKeyService, HeadlessLockKeys> g_lockKeys;

}  // namespace

void SetLockKeyService(LockKeyService* service) { g_lockKeys.Install(service); }

LockKeyService& LockKeyState() { return g_lockKeys.Current(); }

ScriptedLockKeys::ScriptedLockKeys() { SetLockKeyService(this); }

ScriptedLockKeys::~ScriptedLockKeys() { SetLockKeyService(nullptr); }

}  // namespace brel
