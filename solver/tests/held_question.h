// A message service for runs on a second thread: it holds the stop question
// of a run until the test releases it, then lets the scripted UI answer.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>

#include "platform/ui.h"

namespace brel::solver::testing {

struct HeldQuestion : MessageService {
  ScriptedUi& ui;
  std::mutex mutex;
  std::condition_variable changed;
  bool asked = false, released = false;
  explicit HeldQuestion(ScriptedUi& u) : ui(u) { SetMessageService(this); }
  ~HeldQuestion() override { SetMessageService(&ui); }
  MsgAnswer Show(const std::string& text, const std::string& caption, MsgButtons b, MsgIcon i) override {
    if (b != MsgButtons::YesNo) return ui.Show(text, caption, b, i);
    std::unique_lock lock(mutex);
    asked = true;
    changed.notify_all();
    changed.wait(lock, [&] { return released; });
    return ui.Show(text, caption, b, i);
  }
  void WaitUntilAsked() {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return asked; });
  }
  void Release() {
    {
      std::lock_guard lock(mutex);
      released = true;
    }
    changed.notify_all();
  }
};

}  // namespace brel::solver::testing
