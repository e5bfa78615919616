/*
 * Provides the file-dialog service as one static object whose save request runs a modal
 * QFileDialog; installing points the shared service at that object and uninstalling clears it.
 */
#include "platform/qt/file_dialog_qt.h"

#include <QApplication>
#include <QFileDialog>

#include "platform/file_dialog.h"

namespace brel {
namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

class QtFileDialogs : public FileDialogService {
 public:
  std::optional<std::filesystem::path> SaveFile(const SaveFileRequest& request) override {
    // The name filter shows the pattern in its brackets, so a filter name that
    // already names it is used as it is.
    QString filter = Q(request.filterName);
    // Example: filter name "Text" with pattern "*.txt" becomes "Text (*.txt)", while a name
    // already reading "Text (*.txt)" stays as it is.
    if (!request.pattern.empty() && !filter.contains(Q(request.pattern))) filter += " (" + Q(request.pattern) + ")";
    QFileDialog dialog(QApplication::activeWindow(), Q(request.title));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(filter);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
    if (!request.defaultExtension.empty()) dialog.setDefaultSuffix(Q(request.defaultExtension));
    if (!request.folder.empty()) dialog.setDirectory(Q(request.folder.string()));
    if (!request.fileName.empty()) dialog.selectFile(Q(request.fileName));
    // A cancelled dialog, or one with no selected file, gives no path.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return std::filesystem::path(dialog.selectedFiles().front().toStdString());
  }
};

QtFileDialogs& Instance() {
  static QtFileDialogs dialogs;
  return dialogs;
}

}  // namespace

void InstallQtFileDialogs() { SetFileDialogService(&Instance()); }

void UninstallQtFileDialogs() { SetFileDialogService(nullptr); }

}  // namespace brel
