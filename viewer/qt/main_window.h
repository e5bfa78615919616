// The viewer's main window: several documents at once, each with its input-data
// table and any number of surface and balance windows. Its menus, tool bar and
// prompts come from one table of commands; the menu bar follows the kind of the
// active window.
#pragma once

#include "viewer/core/table_import.h"
#include "viewer/qt/views_qt.h"

#include <QMainWindow>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QPrinter;
class QToolBar;

namespace brel::viewer {

// What the active child window shows; it chooses the menu bar.
enum class WindowKind { None, Table, Surface, Balance };

class PictorWindow : public QMainWindow {
 public:
  // `args`: the command-line arguments after the program name: one .JXD file
  // to open, or the main program's arguments for the first import.
  explicit PictorWindow(std::vector<std::string> args);
  ~PictorWindow() override;

  // What Start does with the command line: opens the .JXD file it names, or
  // imports with the main program's arguments; nothing without arguments.
  void Start();

  // Commands.
  void ImportTextTable();
  void OnFileOpen();
  // Opens a .JXD file as Open does after its dialog (the active document is
  // closed first, with its save question); false when nothing opened.
  bool OpenFile(const QString& path);
  // Opens a .JXD file without dialogs; false after telling the user.
  bool OpenJxd(const QString& path);
  void OnFileSave();
  void OnFileSaveAs();
  void OnSurfaceView();
  void OnBalanceView();

  // The dialogs that name a file; replaceable (tests). Empty: cancelled.
  std::function<QString()> askOpenPath;
  std::function<QString()> askImportPath;
  std::function<QString(const QString& suggested)> askSavePath;

  // The action of a command by its number (57600 New, 32774 Surface, ...).
  QAction* Command(int id) const;
  WindowKind ActiveKind() const;
  QToolBar* toolBar() const { return toolBar_; }
  QMdiArea* area() const { return area_; }
  QPrinter& printer() { return *printer_; }
  std::shared_ptr<OpenDocument> currentDocument() const { return current_.lock(); }
  const std::string& dataPath() const { return dataPath_; }
  // The recent-file list, newest first.
  QStringList RecentFiles() const;

 protected:
  void closeEvent(QCloseEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dropEvent(QDropEvent* e) override;

 private:
  void CreateCommands();
  void CreateMenus();
  void FillWindowMenu(QMenu* menu);
  void FillRecentFiles();
  void RememberFile(const std::string& path);
  QMdiSubWindow* AddWindow(QWidget* view, const QString& title);
  PictureView* ActivePicture() const;
  std::shared_ptr<OpenDocument> ActiveDocument() const;
  // The document the Surface and Balance commands act on: the one last
  // imported or opened, else that of the active window.
  std::shared_ptr<OpenDocument> CommandDocument() const;
  // Save query, then every window of the document closes; false when cancelled.
  bool CloseDocument(const std::shared_ptr<OpenDocument>& doc);
  bool SaveQuery(const std::shared_ptr<OpenDocument>& doc);
  bool SaveAs(const std::shared_ptr<OpenDocument>& doc);
  void ShowDocument(std::shared_ptr<OpenDocument> doc);
  void ArrangeIcons();
  void PrintActive();
  void PreviewActive();
  void UpdateCommands();
  void Error(const std::string& text);

  QMdiArea* area_;
  QToolBar* toolBar_ = nullptr;
  std::unique_ptr<QPrinter> printer_;
  std::vector<std::string> args_;
  bool argsConsumed_ = false;
  std::weak_ptr<OpenDocument> current_;
  std::string dataPath_, dataPathNoExtension_;
  std::map<int, QAction*> commands_;
  std::map<WindowKind, std::vector<QMenu*>> menus_;
  std::vector<QMenu*> fileMenus_;
  std::vector<QAction*> recentActions_;
  WindowKind shownMenus_ = WindowKind::Table;
};

}  // namespace brel::viewer
