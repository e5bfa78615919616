/*
 * Routes message boxes and progress boxes to the installed services, falling back to HeadlessUi
 * when none is installed. ShowMessage first passes through the calling thread's innermost
 * ThreadMessageLog, which keeps every text and, in held mode, answers plain OK reports itself.
 * HeadlessUi prints to stderr and takes the default answer, while UnattendedUi prints and
 * declines. ScriptedUi installs itself when constructed, hands out scripted answers and
 * cancellations, and logs every progress box event under its mutex.
 */
#include "platform/ui.h"

#include <cstdio>

#include "platform/src/service_slot.h"

namespace brel {
namespace {

ServiceSlot<MessageService, HeadlessUi> g_messages;
ServiceSlot<ProgressService, HeadlessUi> g_progress;
// The innermost log of this thread. Each ThreadMessageLog links to the one it hides and restores
// it when destroyed, so logs must end in reverse order of creation.
thread_local ThreadMessageLog* t_messageLog = nullptr;

// A progress box that shows nothing and never reports a cancel.
class SilentBox : public ProgressBox {
 public:
  void SetText(const std::string&, const std::string&) override {}
  void SetRange(int, int) override {}
  void SetPosition(int) override {}
  void SetImage(const RgbaImage&) override {}
  bool PictureVisible() override { return false; }
  bool CancelRequested() override { return false; }
  void ResetCancel() override {}
};

}  // namespace

MsgAnswer DefaultAnswer(MsgButtons buttons) {
  switch (buttons) {
    case MsgButtons::Ok: case MsgButtons::OkCancel: return MsgAnswer::Ok;
    case MsgButtons::YesNo: case MsgButtons::YesNoCancel: return MsgAnswer::Yes;
    case MsgButtons::RetryCancel: return MsgAnswer::Retry;
    case MsgButtons::AbortRetryIgnore: return MsgAnswer::Abort;
    case MsgButtons::NoYes: return MsgAnswer::No;
  }
  // Reached only for a value outside the listed buttons.
  return MsgAnswer::Ok;
}

const char* AnswerName(MsgAnswer answer) {
  switch (answer) {
    case MsgAnswer::Ok: return "Ok";
    case MsgAnswer::Cancel: return "Cancel";
    case MsgAnswer::Yes: return "Yes";
    case MsgAnswer::No: return "No";
    case MsgAnswer::Retry: return "Retry";
    case MsgAnswer::Abort: return "Abort";
    case MsgAnswer::Ignore: return "Ignore";
  }
  return "?";
}

void SetMessageService(MessageService* service) { g_messages.Install(service); }
void SetProgressService(ProgressService* service) { g_progress.Install(service); }

MessageService& Messages() { return g_messages.Current(); }

ProgressService& Progress() { return g_progress.Current(); }

MsgAnswer ShowMessage(const std::string& text, const std::string& caption, MsgButtons buttons, MsgIcon icon) {
  if (t_messageLog) {
    t_messageLog->texts_.push_back(text);
    // Only plain OK reports are held; questions still go to the message service.
    if (t_messageLog->reports_ == ThreadMessageLog::Reports::kHeld && buttons == MsgButtons::Ok) {
      t_messageLog->held_.push_back(text);
      return MsgAnswer::Ok;
    }
  }
  return Messages().Show(text, caption, buttons, icon);
}

// A note is dropped when no log is active on this thread.
void LeaveNote(const std::string& text) {
  if (t_messageLog) t_messageLog->notes_.push_back(text);
}

ThreadMessageLog::ThreadMessageLog(Reports reports) : reports_(reports), outer_(t_messageLog) { t_messageLog = this; }

ThreadMessageLog::~ThreadMessageLog() { t_messageLog = outer_; }

namespace {

// A message on stderr, with the answer a question took.
MsgAnswer Report(const std::string& text, const std::string& caption, MsgButtons buttons, MsgAnswer answer) {
  if (buttons == MsgButtons::Ok)
    std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
  else
    std::fprintf(stderr, "[%s] %s -> %s\n", caption.c_str(), text.c_str(), AnswerName(answer));
  return answer;
}

}  // namespace

MsgAnswer HeadlessUi::Show(const std::string& text, const std::string& caption, MsgButtons buttons, MsgIcon) {
  return Report(text, caption, buttons, DefaultAnswer(buttons));
}

MsgAnswer UnattendedUi::Show(const std::string& text, const std::string& caption, MsgButtons buttons, MsgIcon) {
  // Button sets that offer Cancel keep Cancel; the others take Ok, No or Abort as listed.
  MsgAnswer declined = MsgAnswer::Cancel;
  switch (buttons) {
    case MsgButtons::Ok: declined = MsgAnswer::Ok; break;
    case MsgButtons::YesNo: case MsgButtons::NoYes: declined = MsgAnswer::No; break;
    case MsgButtons::AbortRetryIgnore: declined = MsgAnswer::Abort; break;
    case MsgButtons::OkCancel: case MsgButtons::YesNoCancel: case MsgButtons::RetryCancel: break;
  }
  return Report(text, caption, buttons, declined);
}

std::unique_ptr<ProgressBox> HeadlessUi::Open(const std::string&) { return std::make_unique<SilentBox>(); }

// Each event is logged as kind:entry in the owning ScriptedUi, from construction to destruction,
// so a box must not outlive that ScriptedUi.
class ScriptedUi::Box : public ProgressBox {
 public:
  Box(ScriptedUi& ui, std::string kind, int cancelAfter) : ui_(ui), kind_(std::move(kind)), cancelAfter_(cancelAfter) {
    Log("open");
  }
  ~Box() override { Log("close"); }
  void SetText(const std::string& field, const std::string& text) override { Log(field + "=" + text); }
  void SetRange(int lower, int upper) override { Log("range=" + std::to_string(lower) + "," + std::to_string(upper)); }
  void SetPosition(int position) override { Log("pos=" + std::to_string(position)); }
  void SetImage(const RgbaImage& image) override {
    Log("image=" + std::to_string(image.width) + "x" + std::to_string(image.height));
  }
  void SetBarPosition(const std::string& bar, int position) override {
    Log("pos." + bar + "=" + std::to_string(position));
  }
  void ShowControl(const std::string& control, bool shown) override {
    Log("show." + control + "=" + (shown ? "1" : "0"));
  }
  bool PictureVisible() override {
    std::lock_guard lock(ui_.mutex_);
    return ui_.pictureVisible_;
  }
  bool CancelRequested() override {
    if (cancelled_) return true;
    if (cancelAfter_ < 0) return false;
    // With cancelAfter 2, the first two polls return false and the third returns true. Every later
    // poll is true until ResetCancel, and -1 never cancels.
    if (polls_++ >= cancelAfter_) cancelled_ = true;
    return cancelled_;
  }
  void ResetCancel() override {
    cancelled_ = false;
    cancelAfter_ = -1;
  }

 private:
  void Log(const std::string& entry) {
    std::lock_guard lock(ui_.mutex_);
    ui_.progress_.push_back(kind_ + ":" + entry);
  }
  ScriptedUi& ui_;
  std::string kind_;
  int cancelAfter_;
  int polls_ = 0;
  bool cancelled_ = false;
};

// Installs itself for both services. The destructor puts the headless backend back, not any
// service installed earlier.
ScriptedUi::ScriptedUi() {
  SetMessageService(this);
  SetProgressService(this);
}

ScriptedUi::~ScriptedUi() {
  SetMessageService(nullptr);
  SetProgressService(nullptr);
}

void ScriptedUi::Answer(MsgAnswer answer) {
  std::lock_guard lock(mutex_);
  answers_.push_back(answer);
}

void ScriptedUi::SetPictureVisible(bool visible) {
  std::lock_guard lock(mutex_);
  pictureVisible_ = visible;
}

void ScriptedUi::CancelAfterPolls(int polls) {
  std::lock_guard lock(mutex_);
  cancelAfter_ = polls;
}

void ScriptedUi::AutoConfirmOk(bool on) {
  std::lock_guard lock(mutex_);
  autoOk_ = on;
}

std::vector<ScriptedUi::Message> ScriptedUi::messages() const {
  std::lock_guard lock(mutex_);
  return messages_;
}

std::vector<std::string> ScriptedUi::progressLog() const {
  std::lock_guard lock(mutex_);
  return progress_;
}

std::vector<std::string> ScriptedUi::Problems() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> all = problems_;
  // Scripted answers that no question used count as one problem line.
  if (!answers_.empty()) all.push_back(std::to_string(answers_.size()) + " scripted answer(s) never used");
  return all;
}

MsgAnswer ScriptedUi::Show(const std::string& text, const std::string& caption, MsgButtons buttons, MsgIcon icon) {
  std::lock_guard lock(mutex_);
  MsgAnswer answer;
  // Scripted answers are used in the order given. With none left, the default answer is taken, and
  // the question is logged as a problem unless autoOk covers a plain OK box.
  if (!answers_.empty()) {
    answer = answers_.front();
    answers_.pop_front();
  } else {
    answer = DefaultAnswer(buttons);
    if (!(autoOk_ && buttons == MsgButtons::Ok))
      problems_.push_back("unexpected question [" + caption + "] " + text);
  }
  messages_.push_back({text, caption, buttons, icon, answer});
  return answer;
}

std::unique_ptr<ProgressBox> ScriptedUi::Open(const std::string& kind) {
  int cancelAfter;
  {
    std::lock_guard lock(mutex_);
    // A CancelAfterPolls setting applies only to the next box opened.
    cancelAfter = cancelAfter_;
    cancelAfter_ = -1;
  }
  return std::make_unique<Box>(*this, kind, cancelAfter);
}

}  // namespace brel
