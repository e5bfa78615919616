#include "platform/qt/window_polish.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScreen>
#include <QTreeView>

#include <algorithm>
#include <climits>

namespace brel {
namespace {

// A window manager's title bar holds an icon on the left and up to three
// buttons on the right, with some padding; their room is reckoned in lines of
// the title font so that it grows with the font. Title bars mostly use a bold
// face, so the title is measured in bold.
constexpr int kTitleBarDecorationLines = 9;

void WidenToTitle(QDialog& dialog) {
  const int need = TitleBarWidth(dialog.windowTitle());
  if (dialog.width() >= need) return;
  if (dialog.maximumWidth() < need) dialog.setMaximumWidth(need);
  dialog.setMinimumWidth(need);
  dialog.resize(need, dialog.height());
}

// The detail view's columns (name, size, type, date) fit what the folder holds
// once the model has read it; until then Qt sizes them for an empty folder and
// cuts the dates.
void FitColumnsWhenLoaded(QFileDialog& dialog) {
  auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  auto* model = dialog.findChild<QFileSystemModel*>();
  if (!view || !model) return;
  const auto fit = [view] {
    for (int column = 0; column < view->header()->count(); ++column) view->resizeColumnToContents(column);
  };
  QObject::connect(model, &QFileSystemModel::directoryLoaded, view, fit);
  fit();
}

// A window that the window manager frames: not a pop-up, tool tip or the
// start-up picture, which place themselves.
bool FramedWindow(const QWidget& widget) {
  if (!widget.isWindow()) return false;
  const Qt::WindowType type = widget.windowType();
  if (type != Qt::Window && type != Qt::Dialog) return false;
  return !widget.isMaximized() && !widget.isFullScreen();
}

// The top-left corner that puts `frame` inside `area` (at its top-left when it
// is the larger).
QPoint InsideArea(const QRect& frame, const QRect& area) {
  return {std::clamp(frame.left(), area.left(), std::max(area.left(), area.right() + 1 - frame.width())),
          std::clamp(frame.top(), area.top(), std::max(area.top(), area.bottom() + 1 - frame.height()))};
}

// Where the window's frame lies: Qt places a window by its frame's corner.
QRect FrameRect(const QWidget& window) { return {window.pos(), window.size().grownBy(FrameMargins(window))}; }

class WindowPolish : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      if (auto* dialog = qobject_cast<QDialog*>(watched); dialog && dialog->isWindow()) {
        // Some dialogs (message boxes) size themselves in their own show
        // handler, which runs after this filter: widen once more after it.
        WidenToTitle(*dialog);
        QMetaObject::invokeMethod(dialog, [dialog] { WidenToTitle(*dialog); }, Qt::QueuedConnection);
        // Once per dialog: the columns follow the folder from then on.
        if (auto* files = qobject_cast<QFileDialog*>(dialog); files && !files->property("brelColumnsFit").toBool()) {
          files->setProperty("brelColumnsFit", true);
          FitColumnsWhenLoaded(*files);
        }
      }
      // Not when the window comes back from an icon: it keeps where it was.
      if (auto* window = qobject_cast<QWidget*>(watched); window && !event->spontaneous() && FramedWindow(*window))
        KeepInAvailableArea(*window);
    }
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

int TitleBarWidth(const QString& title) {
  QFont font = QApplication::font();
  font.setBold(true);
  const QFontMetrics metrics(font);
  return metrics.horizontalAdvance(title) + kTitleBarDecorationLines * metrics.height();
}

QMargins FrameMargins(const QWidget& window) {
  if (window.windowFlags().testFlag(Qt::FramelessWindowHint)) return {};
  const QRect frame = window.frameGeometry(), inner = window.geometry();
  if (frame != inner)
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
  QFont font = QApplication::font();
  font.setBold(true);
  const int line = QFontMetrics(font).height();
  const int border = std::max(2, line / 3);
  return {border, 2 * line, border, border};
}

void KeepInAvailableArea(QWidget& window) {
  const QScreen* screen = window.screen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  const QMargins margins = FrameMargins(window);
  const QSize size = window.size().boundedTo(area.size().shrunkBy(margins)).expandedTo(window.minimumSize());
  if (size != window.size()) window.resize(size);
  const bool placed = window.testAttribute(Qt::WA_Moved);
  // A dialog that the program did not place, Qt places over its owner once
  // this has run, and inside the screen.
  if (!placed && qobject_cast<QDialog*>(&window)) return;
  QRect frame = FrameRect(window);
  if (!placed) frame.moveCenter(area.center());
  const QPoint corner = InsideArea(frame, area);
  if (!placed || corner != window.pos()) window.move(corner);
}

void KeepClearOf(QWidget& dialog, const QRect& covered) {
  const QScreen* screen = dialog.screen();
  if (!screen || covered.isEmpty()) return;
  // A gap, so that the dialog does not lie at the very edge of it either.
  constexpr int kGap = 16;
  const auto clear = [&covered](const QRect& frame) {
    return !frame.adjusted(-kGap, -kGap, kGap, kGap).intersects(covered);
  };
  const QRect frame = FrameRect(dialog);
  if (clear(frame)) return;
  const QRect area = screen->availableGeometry();
  // Beside it on the right, the left, below or above: the nearest of those
  // that fit.
  const QPoint corners[] = {{covered.right() + kGap + 1, frame.top()},
                            {covered.left() - kGap - frame.width(), frame.top()},
                            {frame.left(), covered.bottom() + kGap + 1},
                            {frame.left(), covered.top() - kGap - frame.height()}};
  int nearest = INT_MAX;
  QPoint best;
  for (const QPoint corner : corners) {
    QRect moved(corner, frame.size());
    moved.moveTopLeft(InsideArea(moved, area));
    const int distance = (moved.topLeft() - frame.topLeft()).manhattanLength();
    if (clear(moved) && distance < nearest) {
      nearest = distance;
      best = moved.topLeft();
    }
  }
  if (nearest != INT_MAX) dialog.move(best);
}

void KeepClearOfPointer(QWidget& dialog, QPoint pointer) { KeepClearOf(dialog, QRect(pointer, QSize(1, 1))); }

void InstallWindowPolish() {
  static WindowPolish* polish = nullptr;
  if (polish) return;
  polish = new WindowPolish(qApp);
  qApp->installEventFilter(polish);
  QObject::connect(qApp, &QObject::destroyed, [] { polish = nullptr; });
}

}  // namespace brel
