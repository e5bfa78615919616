// The viewer's main window: several documents at once, each with its input-data
// table and any number of surface and balance windows.
#pragma once

#include "viewer/core/table_import.h"
#include "viewer/qt/views_qt.h"

#include <QMainWindow>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QMdiArea;
class QMdiSubWindow;

namespace brel::viewer {

class PictorWindow : public QMainWindow {
 public:
  // `args`: the command-line arguments after the program name; when present,
  // the first New command imports with them.
  explicit PictorWindow(std::vector<std::string> args);

  // Commands.
  void ImportTextTable();
  void OnFileOpen();
  // Opens a .JXD file without dialogs; false after telling the user.
  bool OpenJxd(const QString& path);
  void OnFileSave();
  void OnFileSaveAs();
  void OnSurfaceView();
  void OnBalanceView();

  QMdiArea* area() const { return area_; }
  std::shared_ptr<OpenDocument> currentDocument() const { return current_.lock(); }
  const std::string& dataPath() const { return dataPath_; }

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  QMdiSubWindow* AddWindow(QWidget* view, const QString& title);
  PictureView* ActivePicture() const;
  std::shared_ptr<OpenDocument> ActiveDocument() const;
  // Save query, then every window of the document closes; false when cancelled.
  bool CloseDocument(const std::shared_ptr<OpenDocument>& doc);
  bool SaveQuery(const std::shared_ptr<OpenDocument>& doc);
  bool SaveAs(const std::shared_ptr<OpenDocument>& doc);
  void ShowDocument(std::shared_ptr<OpenDocument> doc);
  void UpdateCommands();
  void Error(const QString& text);

  QMdiArea* area_;
  std::vector<std::string> args_;
  bool argsConsumed_ = false;
  std::weak_ptr<OpenDocument> current_;
  std::string dataPath_, dataPathNoExtension_;
  QAction *surface_, *balance_, *conditions_, *wire_, *color_, *lineInput_, *zoom_, *fit_, *redraw_, *rotate_,
      *copy_, *print_, *preview_, *save_, *saveAs_, *close_;
};

}  // namespace brel::viewer
