// A program killed outright (SIGKILL) at a chosen point, for the tests of what
// such a program leaves behind on the disk: the program runs in a child process
// of the test, which is killed once it says it is ready.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

namespace brel::testing {

// In the program to be killed: says it may be (the file `ready`), and waits.
[[noreturn]] inline void ReadyToBeKilled(const std::filesystem::path& ready) {
  std::ofstream{ready};
  for (;;) ::pause();
}

// Runs `program` in a child process and kills it once it is ready: when
// `program` has returned, or where it calls ReadyToBeKilled itself. The child
// starts as a copy of the test's process, so the caller makes sure no other
// thread holds a lock the child needs. False when the child never became ready
// (within ten seconds).
inline bool KillWhenReady(const std::filesystem::path& ready, const std::function<void()>& program) {
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    // Whatever becomes of `program`, the child never goes on as the test.
    try {
      program();
    } catch (...) {
    }
    ReadyToBeKilled(ready);
  }
  for (int wait = 0; !std::filesystem::exists(ready) && wait < 10000; ++wait)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  std::error_code ec;
  return std::filesystem::remove(ready, ec);
}

}  // namespace brel::testing
