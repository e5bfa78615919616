#include "platform/qt/qt_ui.h"

#include "platform/qt/file_dialog_qt.h"
#include "platform/qt/window_polish.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFontMetricsF>
#include <QHideEvent>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <clocale>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/dialog_template.h"
#include "platform/ui.h"

namespace brel {
namespace {

bool OnGuiThread() { return QThread::currentThread() == qApp->thread(); }

// Work that other threads hand to the GUI thread, in order. The jobs and their
// completion pass through a mutex and a condition variable, where a race
// detector sees them (Qt's own queue it cannot see into); a posted event only
// wakes the GUI thread, which then runs every job waiting.
class GuiJobs : public QObject {
 public:
  explicit GuiJobs(QObject* parent) : QObject(parent) {}

  void Post(std::function<void()> job, bool wait) {
    auto entry = std::make_shared<Entry>();
    entry->job = std::move(job);
    {
      std::lock_guard lock(mutex_);
      queue_.push_back(entry);
    }
    QCoreApplication::postEvent(this, new QEvent(QEvent::User));
    if (!wait) return;
    std::unique_lock lock(mutex_);
    ran_.wait(lock, [&] { return entry->done; });
  }

 protected:
  // Only Post's wake-ups come here.
  bool event(QEvent*) override {
    for (;;) {
      std::shared_ptr<Entry> entry;
      {
        std::lock_guard lock(mutex_);
        if (queue_.empty()) return true;
        entry = std::move(queue_.front());
        queue_.pop_front();
      }
      entry->job();
      {
        std::lock_guard lock(mutex_);
        entry->done = true;
      }
      ran_.notify_all();
    }
  }

 private:
  struct Entry {
    std::function<void()> job;
    bool done = false;
  };
  std::mutex mutex_;
  std::condition_variable ran_;
  std::deque<std::shared_ptr<Entry>> queue_;
};

// Made on the GUI thread by InstallQtUi, before any other thread calls.
QPointer<GuiJobs>& TheGuiJobs() {
  static QPointer<GuiJobs> jobs;
  return jobs;
}

// Runs `job` on the GUI thread: at once when already there, else queued, and
// with `wait` until it has run.
void OnGui(std::function<void()> job, bool wait) {
  if (OnGuiThread()) {
    job();
    return;
  }
  TheGuiJobs()->Post(std::move(job), wait);
}

QString Q(const std::string& utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

// Changes made from any thread, applied together on the GUI thread. Only the
// latest value of each control counts, so a fast worker never floods the queue.
struct Pending {
  std::map<std::string, std::string> texts;
  std::map<std::string, int> bars;  // "" is the box's only bar
  std::optional<std::pair<int, int>> range;
  std::map<std::string, bool> shown;
  std::optional<RgbaImage> image;
};

// What the caller's thread and the GUI thread share for one box. It outlives
// both the caller's handle and the window while queued work still refers to it.
struct BoxState {
  std::atomic<bool> cancel{false};
  std::atomic<bool> visible{false};  // shown and not minimised
  std::mutex mutex;
  Pending pending;
  bool flushQueued = false;
};

QPointer<QWidget>& DialogOwner() {
  static QPointer<QWidget> owner;
  return owner;
}

// The box window. Closing it by its frame or Escape is a press of Cancel, as
// with the Cancel button; only the owner closes it.
class BoxWindow : public QDialog {
 public:
  explicit BoxWindow(std::shared_ptr<BoxState> state) : QDialog(DialogOwner()), state_(std::move(state)) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
  }
  void PressCancel() { state_->cancel.store(true); }
  void reject() override { PressCancel(); }

  std::map<QString, QLabel*> fields;
  std::map<QString, QLabel*> labels;
  std::map<QString, QProgressBar*> bars;
  std::map<QString, QWidget*> controls;
  QLabel* picture = nullptr;
  QProgressBar* mainBar = nullptr;
  QVBoxLayout* rows = nullptr;  // boxes without a template grow row by row

 protected:
  void closeEvent(QCloseEvent* event) override {
    event->ignore();
    PressCancel();
  }
  void showEvent(QShowEvent* event) override {
    QDialog::showEvent(event);
    NoteVisibility();
  }
  void hideEvent(QHideEvent* event) override {
    QDialog::hideEvent(event);
    NoteVisibility();
  }
  void changeEvent(QEvent* event) override {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) NoteVisibility();
  }

 private:
  void NoteVisibility() { state_->visible.store(isVisible() && !isMinimized()); }

  std::shared_ptr<BoxState> state_;
};

// Open boxes, newest last: message boxes are owned by the newest.
std::vector<QPointer<BoxWindow>>& OpenWindows() {
  static std::vector<QPointer<BoxWindow>> windows;
  return windows;
}

QRect& MessagesKeepClearOf() {
  static QRect area;
  return area;
}

QWidget* MessageOwner() {
  auto& windows = OpenWindows();
  std::erase_if(windows, [](const QPointer<BoxWindow>& w) { return w.isNull(); });
  return windows.empty() ? DialogOwner().data() : windows.back().data();
}

// The template's face, sized so that its average character is as wide as the
// dialog units assume (four units a character): the layout then holds its texts
// as it was drawn to, whatever face stands in for the named one.
QFont DialogFont(const DialogTemplate& layout) {
  QFont font;
  QStringList families;
  if (!layout.font.empty()) families << Q(layout.font);
  families << "IPAPGothic" << "IPAGothic";
  font.setFamilies(families);
  font.setPointSize(layout.pointSize);
  const QString alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  const double wanted = 4 * kPixelsPerDialogUnitX;
  for (int pixels = QFontMetrics(font).height(); pixels > 6; --pixels) {
    font.setPixelSize(pixels);
    if (QFontMetricsF(font).horizontalAdvance(alphabet) / alphabet.size() <= wanted) break;
  }
  return font;
}

QRect Pixels(const DialogControl& c) {
  return QRect(DialogUnitsToPixelsX(c.x), DialogUnitsToPixelsY(c.y), DialogUnitsToPixelsX(c.width),
               DialogUnitsToPixelsY(c.height));
}

void BuildFromTemplate(BoxWindow& w, const DialogTemplate& layout) {
  w.setFont(DialogFont(layout));
  w.setFixedSize(DialogUnitsToPixelsX(layout.width), DialogUnitsToPixelsY(layout.height));
  for (const DialogControl& c : layout.controls) {
    QWidget* widget = nullptr;
    const QString name = Q(c.name);
    switch (c.kind) {
      case DialogControl::Kind::Label: {
        auto* label = new QLabel(Q(c.text), &w);
        w.labels[name] = label;
        widget = label;
        break;
      }
      case DialogControl::Kind::Field: {
        // Read-only text without an editor's inner margins, so a field shows
        // as many characters as its width holds.
        auto* field = new QLabel(&w);
        field->setAlignment(c.rightAligned ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
        // A field of more lines than one (a line is 12 to 16 units high) wraps its text.
        field->setWordWrap(c.height > 16);
        if (c.bordered) {
          field->setFrameStyle(QFrame::Panel | QFrame::Sunken);
          field->setAutoFillBackground(true);
          QPalette palette = field->palette();
          palette.setColor(QPalette::Window, Qt::white);
          field->setPalette(palette);
        }
        w.fields[name] = field;
        widget = field;
        break;
      }
      case DialogControl::Kind::Bar: {
        auto* bar = new QProgressBar(&w);
        bar->setRange(0, 100);
        bar->setValue(0);
        bar->setTextVisible(false);
        w.bars[name] = bar;
        if (!w.mainBar) w.mainBar = bar;
        widget = bar;
        break;
      }
      case DialogControl::Kind::Button: {
        auto* button = new QPushButton(Q(c.text), &w);
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::NoFocus);  // shown without taking the focus
        QObject::connect(button, &QPushButton::clicked, &w, [&w] { w.PressCancel(); });
        widget = button;
        break;
      }
      case DialogControl::Kind::Picture: {
        auto* picture = new QLabel(&w);
        picture->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        picture->setLineWidth(kPictureFrame);
        picture->setAutoFillBackground(true);
        QPalette palette = picture->palette();
        palette.setColor(QPalette::Window, Qt::white);
        picture->setPalette(palette);
        picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        w.picture = picture;
        widget = picture;
        break;
      }
    }
    widget->setObjectName(name);
    QRect rect = Pixels(c);
    // A fixed label keeps its whole text; the controls after it lie on top.
    if (c.kind == DialogControl::Kind::Label) rect.setWidth(std::max(rect.width(), widget->sizeHint().width()));
    widget->setGeometry(rect);
    widget->setVisible(!c.hidden);
    if (!c.name.empty()) w.controls[name] = widget;
  }
}

// A box whose kind has no template: a title, one row per text field as it first
// comes, the bars, a picture when one is given, and Cancel.
void BuildPlain(BoxWindow& w) {
  w.rows = new QVBoxLayout(&w);
  w.mainBar = new QProgressBar(&w);
  w.mainBar->setTextVisible(false);
  w.rows->addWidget(w.mainBar);
  auto* cancel = new QPushButton(QStringLiteral("キャンセル"), &w);
  cancel->setObjectName("cancel");
  QObject::connect(cancel, &QPushButton::clicked, &w, [&w] { w.PressCancel(); });
  w.controls["cancel"] = cancel;
  w.rows->addWidget(cancel, 0, Qt::AlignHCenter);
  w.resize(360, w.sizeHint().height());
}

void SetWindowText(BoxWindow& w, const std::string& field, const std::string& text) {
  const QString name = Q(field);
  if (field == "title") {
    w.setWindowTitle(Q(text));
  } else if (auto f = w.fields.find(name); f != w.fields.end()) {
    f->second->setText(Q(text));
  } else if (auto l = w.labels.find(name); l != w.labels.end()) {
    l->second->setText(Q(text));
  } else if (w.rows) {
    auto* label = new QLabel(Q(text), &w);
    label->setObjectName(name);
    w.labels[name] = label;
    w.rows->insertWidget(w.rows->count() - 2, label);
  }
}

void SetWindowBar(BoxWindow& w, const std::string& bar, int position) {
  if (bar.empty()) {
    if (w.mainBar) w.mainBar->setValue(position);
  } else if (auto b = w.bars.find(Q(bar)); b != w.bars.end()) {
    b->second->setValue(position);
  } else if (w.rows) {
    auto* added = new QProgressBar(&w);
    added->setObjectName(Q(bar));
    added->setTextVisible(false);
    added->setValue(position);
    w.bars[Q(bar)] = added;
    w.rows->insertWidget(w.rows->count() - 1, added);
  }
}

void SetWindowImage(BoxWindow& w, const RgbaImage& image) {
  if (!w.picture) {
    if (!w.rows) return;
    w.picture = new QLabel(&w);
    w.picture->setObjectName("picture");
    w.rows->insertWidget(w.rows->count() - 1, w.picture);
  }
  QImage shown(image.pixels.data(), image.width, image.height, image.width * 4, QImage::Format_RGBA8888);
  w.picture->setPixmap(QPixmap::fromImage(shown));  // copies the pixels
}

void Apply(BoxWindow& w, Pending& p) {
  for (auto& [field, text] : p.texts) SetWindowText(w, field, text);
  if (p.range && w.mainBar) w.mainBar->setRange(p.range->first, p.range->second);
  for (auto& [bar, position] : p.bars) SetWindowBar(w, bar, position);
  for (auto& [control, shown] : p.shown)
    if (auto c = w.controls.find(Q(control)); c != w.controls.end()) c->second->setVisible(shown);
  if (p.image) SetWindowImage(w, *p.image);
}

// Applies what has gathered, on the GUI thread.
void Flush(BoxState& state, const QPointer<BoxWindow>& window) {
  Pending taken;
  {
    std::lock_guard lock(state.mutex);
    std::swap(taken, state.pending);
    state.flushQueued = false;
  }
  if (window) Apply(*window, taken);
}

class QtBox : public ProgressBox {
 public:
  explicit QtBox(const std::string& kind) : state_(std::make_shared<BoxState>()) {
    OnGui(
        [this, kind] {
          auto* window = new BoxWindow(state_);
          if (auto layout = FindDialogTemplate(kind))
            BuildFromTemplate(*window, *layout);
          else
            BuildPlain(*window);
          if (QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame = window->frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            window->move(frame.topLeft());
          }
          window->show();
          OpenWindows().push_back(window);
          window_ = window;
        },
        true);
  }

  // Closes a box window. A question still up over it (the run ended while the
  // user was being asked something) is its child: the window stays, showing how
  // the run ended, until the question is answered, and goes then.
  static void CloseWindow(BoxWindow* window) {
    if (!window) return;
    const QList<QMessageBox*> asking = window->findChildren<QMessageBox*>(Qt::FindDirectChildrenOnly);
    if (asking.isEmpty()) {
      delete window;
      return;
    }
    std::erase(OpenWindows(), window);
    for (QMessageBox* question : asking) QObject::connect(question, &QDialog::finished, window, &QObject::deleteLater);
  }

  ~QtBox() override {
    // Queued after every pending update, so those land in a window still there.
    OnGui([window = window_] { CloseWindow(window.data()); }, false);
    if (OnGuiThread()) QCoreApplication::processEvents();
  }

  void SetText(const std::string& field, const std::string& text) override {
    Update([&](Pending& p) { p.texts[field] = text; });
  }
  void SetRange(int lower, int upper) override {
    Update([&](Pending& p) { p.range = std::pair{lower, upper}; });
  }
  void SetPosition(int position) override {
    Update([&](Pending& p) { p.bars[""] = position; });
  }
  void SetBarPosition(const std::string& bar, int position) override {
    Update([&](Pending& p) { p.bars[bar] = position; });
  }
  void ShowControl(const std::string& control, bool shown) override {
    Update([&](Pending& p) { p.shown[control] = shown; });
  }
  void SetImage(const RgbaImage& image) override {
    Update([&](Pending& p) { p.image = image; });
  }
  bool PictureVisible() override { return state_->visible.load(); }
  bool CancelRequested() override {
    if (OnGuiThread()) QCoreApplication::processEvents();
    return state_->cancel.load();
  }
  void ResetCancel() override { state_->cancel.store(false); }

 private:
  template <typename Change>
  void Update(Change change) {
    bool post;
    {
      std::lock_guard lock(state_->mutex);
      change(state_->pending);
      post = !state_->flushQueued;
      state_->flushQueued = true;
    }
    if (post) OnGui([state = state_, window = window_] { Flush(*state, window); }, false);
  }

  std::shared_ptr<BoxState> state_;
  QPointer<BoxWindow> window_;  // set once while the caller waits; deleted on the GUI thread
};

QMessageBox::StandardButtons Buttons(MsgButtons buttons) {
  switch (buttons) {
    case MsgButtons::Ok: return QMessageBox::Ok;
    case MsgButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case MsgButtons::YesNo: case MsgButtons::NoYes: return QMessageBox::Yes | QMessageBox::No;
    case MsgButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MsgButtons::RetryCancel: return QMessageBox::Retry | QMessageBox::Cancel;
    case MsgButtons::AbortRetryIgnore: return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
  }
  return QMessageBox::Ok;
}

QMessageBox::Icon Icon(MsgIcon icon) {
  switch (icon) {
    case MsgIcon::None: return QMessageBox::NoIcon;
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::Warning: return QMessageBox::Warning;
    case MsgIcon::Error: return QMessageBox::Critical;
    case MsgIcon::Question: return QMessageBox::Question;
  }
  return QMessageBox::NoIcon;
}

MsgAnswer Answer(int button, MsgButtons buttons) {
  switch (button) {
    case QMessageBox::Ok: return MsgAnswer::Ok;
    case QMessageBox::Cancel: return MsgAnswer::Cancel;
    case QMessageBox::Yes: return MsgAnswer::Yes;
    case QMessageBox::No: return MsgAnswer::No;
    case QMessageBox::Retry: return MsgAnswer::Retry;
    case QMessageBox::Abort: return MsgAnswer::Abort;
    case QMessageBox::Ignore: return MsgAnswer::Ignore;
    default: return DefaultAnswer(buttons);
  }
}

class QtUi : public MessageService, public ProgressService {
 public:
  MsgAnswer Show(const std::string& text, const std::string& caption, MsgButtons buttons, MsgIcon icon) override {
    MsgAnswer answer = DefaultAnswer(buttons);
    OnGui(
        [&] {
          // On the heap: whatever happens to its owner meanwhile, the box is
          // never freed as a child while it still runs here.
          QPointer<QMessageBox> box = new QMessageBox(Icon(icon), Q(caption), Q(text), Buttons(buttons), MessageOwner(),
                                                        kMessageBoxFlags);
          box->setObjectName("message");
          if (buttons == MsgButtons::NoYes) box->setDefaultButton(QMessageBox::No);
          // Qt places the box over its owner as it shows it: moved aside once
          // it is up.
          if (const QRect clearOf = MessagesKeepClearOf(); !clearOf.isEmpty())
            QTimer::singleShot(0, box.data(), [b = box.data(), clearOf] { KeepClearOf(*b, clearOf); });
          // A box hidden without being answered or ended (by a button,
          // Escape, the frame's close button or the program) is shown again:
          // a question waits for its answer. One still up when its loop ends
          // (the program is ending) is not.
          bool ended = false;
          QObject::connect(box, &QDialog::finished, box, [&ended] { ended = true; });
          int button = QMessageBox::NoButton;
          do {
            button = box->exec();
          } while (box && !ended && !box->clickedButton() && !box->isVisible());
          if (box) {
            answer = Answer(button, buttons);
            delete box.data();
          }
        },
        true);
    return answer;
  }

  std::unique_ptr<ProgressBox> Open(const std::string& kind) override { return std::make_unique<QtBox>(kind); }
};

QtUi& Instance() {
  static QtUi ui;
  return ui;
}

}  // namespace

void InstallQtUi() {
  std::setlocale(LC_NUMERIC, "C");
  SetMessageService(&Instance());
  SetProgressService(&Instance());
  if (!TheGuiJobs()) TheGuiJobs() = new GuiJobs(qApp);
  InstallQtFileDialogs();
  InstallWindowPolish();
}

void SetDialogOwner(QWidget* owner) { DialogOwner() = owner; }

void KeepMessagesClearOf(const QRect& area) { MessagesKeepClearOf() = area; }

void UninstallQtUi() {
  SetMessageService(nullptr);
  SetProgressService(nullptr);
  UninstallQtFileDialogs();
}

}  // namespace brel
