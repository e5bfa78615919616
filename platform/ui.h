// The user-facing services every program and solver library calls: message boxes
// and progress boxes. A program installs its backend at start-up (the Qt one in
// the desktop programs); without one, the headless backend writes messages to
// stderr and answers questions with their default.
//
// All text here is UTF-8. The services may be called from any thread.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace brel {

// NoYes shows Yes and No as YesNo does, with No the default: for a question
// whose careful answer is to stop.
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore, NoYes };
enum class MsgIcon { None, Information, Warning, Error, Question };
enum class MsgAnswer { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

// The answer a box gives when nobody can answer it, and the button Enter
// presses: the first button, No for NoYes.
MsgAnswer DefaultAnswer(MsgButtons buttons);
const char* AnswerName(MsgAnswer answer);

class MessageService {
 public:
  virtual ~MessageService() = default;
  virtual MsgAnswer Show(const std::string& text, const std::string& caption, MsgButtons buttons, MsgIcon icon) = 0;
};

// An RGBA image (rows from the top, 4 bytes a pixel), e.g. a rendered preview.
struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
};

// One open progress box. Text fields are named by the caller ("title", a label's
// name); the backend lays them out.
class ProgressBox {
 public:
  virtual ~ProgressBox() = default;
  virtual void SetText(const std::string& field, const std::string& text) = 0;
  virtual void SetRange(int lower, int upper) = 0;
  virtual void SetPosition(int position) = 0;
  virtual void SetImage(const RgbaImage& image) = 0;
  // Boxes built from a dialog template (platform/dialog_template.h) have several
  // bars and optional controls, addressed by their names. A box with one bar
  // moves that one and has no optional controls.
  virtual void SetBarPosition(const std::string& bar, int position) {
    (void)bar;
    SetPosition(position);
  }
  virtual void ShowControl(const std::string& control, bool shown) {
    (void)control;
    (void)shown;
  }
  // True while the box is on a display where a picture can be seen (shown and
  // not minimised); pictures for a box nobody sees need not be made.
  virtual bool PictureVisible() { return true; }
  // True once the user pressed the cancel button; stays true until ResetCancel.
  virtual bool CancelRequested() = 0;
  virtual void ResetCancel() = 0;
};

class ProgressService {
 public:
  virtual ~ProgressService() = default;
  // `kind` names the box ("solver", "calc"), so a backend can build the right one.
  virtual std::unique_ptr<ProgressBox> Open(const std::string& kind) = 0;
};

// Installs a backend; nullptr puts the headless one back. The caller keeps
// ownership and keeps the backend alive while it is installed.
void SetMessageService(MessageService* service);
void SetProgressService(ProgressService* service);
MessageService& Messages();
ProgressService& Progress();

// Shorthand for Messages().Show(...).
MsgAnswer ShowMessage(const std::string& text, const std::string& caption, MsgButtons buttons = MsgButtons::Ok,
                      MsgIcon icon = MsgIcon::None);

// Keeps the texts of the message boxes shown on the calling thread while it
// lives, so that a caller learns what a library it ran told the user (a solver
// run says why it stopped only in its own box). An inner log takes the texts
// until it ends.
class ThreadMessageLog {
 public:
  // Held: a box with only OK (a report, not a question) is kept here and not
  // shown, for a caller that tells it itself later and must not wait on a
  // click meanwhile; questions are still asked.
  enum class Reports { kShown, kHeld };
  explicit ThreadMessageLog(Reports reports = Reports::kShown);
  ~ThreadMessageLog();
  ThreadMessageLog(const ThreadMessageLog&) = delete;
  ThreadMessageLog& operator=(const ThreadMessageLog&) = delete;

  const std::vector<std::string>& texts() const { return texts_; }
  // What the library left for its caller with LeaveNote.
  const std::vector<std::string>& notes() const { return notes_; }
  // The reports held (Reports::kHeld), in order.
  const std::vector<std::string>& held() const { return held_; }

 private:
  friend MsgAnswer ShowMessage(const std::string&, const std::string&, MsgButtons, MsgIcon);
  friend void LeaveNote(const std::string&);
  std::vector<std::string> texts_, notes_, held_;
  Reports reports_;
  ThreadMessageLog* outer_;
};

// A library leaves a text for the program that ran it, shown in no box: the
// ThreadMessageLog of the calling thread keeps it; without one it is dropped.
void LeaveNote(const std::string& text);

// No window: messages go to stderr, questions take their default answer,
// progress boxes record nothing and are never cancelled.
class HeadlessUi : public MessageService, public ProgressService {
 public:
  MsgAnswer Show(const std::string& text, const std::string& caption, MsgButtons buttons, MsgIcon icon) override;
  std::unique_ptr<ProgressBox> Open(const std::string& kind) override;
};

// Nobody there to answer (a program started by the desktop to print): messages
// go to stderr as HeadlessUi's do, and every question is declined (いいえ,
// else キャンセル or 中止), so that nothing goes on that nobody agreed to.
class UnattendedUi : public MessageService {
 public:
  MsgAnswer Show(const std::string& text, const std::string& caption, MsgButtons buttons, MsgIcon icon) override;
};

// For tests: answers come from a queue the test fills; every message and every
// progress call is recorded. A message with no queued answer, or answers left
// unused at the end, are problems the test checks with Problems().
// Installs itself on construction and restores the headless backend on
// destruction.
class ScriptedUi : public MessageService, public ProgressService {
 public:
  struct Message {
    std::string text, caption;
    MsgButtons buttons;
    MsgIcon icon;
    MsgAnswer answer;
  };

  ScriptedUi();
  ~ScriptedUi() override;
  ScriptedUi(const ScriptedUi&) = delete;
  ScriptedUi& operator=(const ScriptedUi&) = delete;

  // Queues the answer for the next message box.
  void Answer(MsgAnswer answer);
  // The next progress box opened reports a cancel after `polls` calls of
  // CancelRequested (0: at the first call).
  void CancelAfterPolls(int polls);
  // Messages that need no answer (a single Ok button) are answered Ok without a
  // queued answer when this is on (the default).
  void AutoConfirmOk(bool on);
  // Whether progress boxes report that their pictures can be seen (the default).
  void SetPictureVisible(bool visible);

  std::vector<Message> messages() const;
  // Every progress call as "kind:field=text", "kind:range=a,b", "kind:pos=n",
  // "kind:pos.bar=n", "kind:show.control=1|0", "kind:image=WxH", "kind:open",
  // "kind:close".
  std::vector<std::string> progressLog() const;
  // Empty when every message had an answer and every queued answer was used.
  std::vector<std::string> Problems() const;

  MsgAnswer Show(const std::string& text, const std::string& caption, MsgButtons buttons, MsgIcon icon) override;
  std::unique_ptr<ProgressBox> Open(const std::string& kind) override;

 private:
  class Box;
  friend class Box;
  mutable std::mutex mutex_;
  std::deque<MsgAnswer> answers_;
  std::vector<Message> messages_;
  std::vector<std::string> progress_;
  std::vector<std::string> problems_;
  int cancelAfter_ = -1;
  bool autoOk_ = true;
  bool pictureVisible_ = true;
};

}  // namespace brel
