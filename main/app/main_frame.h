// The main window: an MDI frame (a maximised child window adds " - [its
// title]" to the caption) with the menu bar of the current state (no
// project open / project open), the tool bar, the six status panes and the
// recent-file list. Each open project shows in child windows (CChildFrame)
// that hold a view each. Menu items, tool buttons and accelerators run the
// commands bound in the CommandRegistry; their enabled and checked states are
// refreshed when a menu opens, after a command and on a short idle timer.
#pragma once

#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>

#include "main/app/command_registry.h"
#include "main/app/command_table.h"
#include "main/compute/calc_progress.h"
#include "main/compute/wave_computation.h"

class AppDocument;
class CBrel_WinView;
struct ApplicationState;
class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QToolBar;

// A file dialog as the commands ask for it; the frame's chooser shows it.
struct FileDialogRequest {
  bool save = false;
  QString title;
  QString filter;         // "name (*.ext)"
  QString defaultSuffix;  // without the dot
  QString directory;
  QString fileName;       // proposed name (save)
};
// The chosen path, or empty when cancelled.
using FileChooser = std::function<QString(QWidget* parent, const FileDialogRequest& request)>;

// The program's settings file, in the per-user work directory.
QString SettingsFile(const ApplicationState& app);

class CChildFrame : public QMdiSubWindow {
 public:
  CChildFrame(CMainFrame& frame, CBrel_WinView* view);
  CBrel_WinView* view() const { return view_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  CMainFrame& frame_;
  CBrel_WinView* view_;
};

class CMainFrame : public QMainWindow {

 public:
  explicit CMainFrame(ApplicationState& app, QWidget* parent = nullptr);
  ~CMainFrame() override;

  ApplicationState& app() { return app_; }
  CommandRegistry& registry() { return registry_; }
  QMdiArea* mdiArea() const { return mdi_; }
  // Set while a computation with a progress box owns a document. Meanwhile the
  // child windows take no input, every command that changes a project or starts
  // work is disabled, and no window closes.
  brel::BusyFlag& busy() { return busy_; }
  // Whether a solver run started from a view of `document` (of any document
  // when null) is still going.
  bool SolverRunning(const AppDocument* document = nullptr) const;
  // Shows why closing is refused and returns true while a computation holds a
  // document: the busy flag, or a solver run of `document` (any when null).
  bool RefuseCloseWhileComputing(const AppDocument* document);
  // The same for what would rename or replace the project: the message says
  // what is refused ("名前を付けて保存できません") and what to do after the
  // computation ("保存してください").
  bool RefuseWhileComputing(const AppDocument* document, const std::string& refused, const std::string& then);
  // Takes in the end of every solver run that has ended since the last look: a
  // normal end leaves its project's results pending, any other end leaves the
  // project as it was. The idle timer calls it, and so does every close.
  void SettleEndedRuns();
  // Every open project tells what was marked changed in it since its last
  // telling, once (a command, a run's end).
  void TellChanges();
  // Whether the program may end (main window closed, exit command, desktop
  // session ending): refused while a computation runs, else the save questions
  // of the modified projects. False when the program must stay.
  bool QueryClose();

  // The active child window's view; null when no project is open.
  CBrel_WinView* ActiveView() const;
  std::vector<CBrel_WinView*> Views() const;

  // Projects. Both return the new view, or null (nothing opened; a message was
  // shown when a file could not be read). `declined`, when given, tells
  // whether the user declined to open the project read-only.
  CBrel_WinView* NewDocument();
  CBrel_WinView* OpenDocument(const std::filesystem::path& path, bool* declined = nullptr);
  // A project to print, opened as CBrel_WinDoc::OpenToPrint does: nothing of a
  // run is put back or taken in. Null when it could not be read.
  CBrel_WinView* OpenToPrint(const std::filesystem::path& path);
  // A further window on the document of `view` (Window > New window).
  CBrel_WinView* NewWindow(CBrel_WinView& view);
  // The save question of a modified project ("… への変更を保存しますか?"):
  // true when the caller may go on (saved, or not wanted), false on Cancel or a
  // failed save.
  bool SaveModified(AppDocument& document);
  // Save (to its own path, or through Save As when untitled). True when saved.
  bool Save(AppDocument& document);
  bool SaveAs(AppDocument& document);

  // Runs a command by name as the menu does; false when unbound or disabled.
  bool RunCommand(const std::string& name);
  QAction* Action(const std::string& name) const;
  // The menu bar as shown now (the document menu once a project is open).
  QMenuBar* Menus() const;
  void RefreshCommands();

  // Status panes.
  void SetPrompt(const QString& text);
  void SetCoords(const QString& text);
  QString PaneText(const std::string& pane) const;

  // Recent files, newest first (at most four).
  QStringList RecentFiles() const { return recent_; }
  void AddRecentFile(const std::filesystem::path& path);

  void SetFileChooser(FileChooser chooser) { chooser_ = std::move(chooser); }
  // Where the file dialogs of `document` (none: of no project) start.
  std::filesystem::path DialogFolder(const AppDocument* document) const;
  QString ChooseFile(const FileDialogRequest& request);

  // Whether closing this child window needs the save question first.
  bool ClosingAsks() const { return !closing_; }

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // What the status bar says of a view's run end, taken in by SettleEndedRuns
  // or found at the project's opening.
  void TellRunEnd(CBrel_WinView& view, CWaveComputation::RunEnd end);
  void CreateActions();
  void CreateToolBar();
  void CreateStatusBar();
  void BuildMenuBar();
  void AddMenuItems(QMenu* menu, const std::vector<MenuNode>& items);
  void UpdateRecentActions();
  void FillWindowList(QMenu* menu, QAction* start);
  CBrel_WinView* ShowView(std::shared_ptr<AppDocument> document);
  void LoadRecentFiles();
  void StoreRecentFiles() const;
  // Gives the user's child window back its place in front and the keyboard
  // focus: when the main window is activated again (a dialog, message box or
  // progress box has gone) and when a computation hands the windows back.
  // Otherwise the focus, lost meanwhile, would land in whichever child comes
  // first and make that one the active window.
  void ReturnToCurrentWindow();

  ApplicationState& app_;
  CommandRegistry registry_;
  QMdiArea* mdi_ = nullptr;
  QToolBar* toolBar_ = nullptr;
  std::map<std::string, QAction*> actions_;
  std::map<std::string, QLabel*> panes_;
  MenuBar documentMenu_;
  int shownMenu_ = -1;  // 0 no project open, 1 the document menu
  std::vector<QAction*> recentActions_;
  QAction* recentPlaceholder_ = nullptr;
  bool closing_ = false;
  QStringList recent_;
  FileChooser chooser_;
  QTimer idle_;
  brel::BusyFlag busy_;
  QPointer<QMdiSubWindow> current_;  // the child window last made active
};
