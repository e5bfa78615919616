#include "platform/qt/window_polish.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTreeView>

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

void InstallWindowPolish() {
  static WindowPolish* polish = nullptr;
  if (polish) return;
  polish = new WindowPolish(qApp);
  qApp->installEventFilter(polish);
  QObject::connect(qApp, &QObject::destroyed, [] { polish = nullptr; });
}

}  // namespace brel
