// The window of BrelRen: a frame with the batch list and its menus. All the
// batch logic is CBatchRunner's; this file only wires widgets to it.
#pragma once

#include <QDialog>
#include <QPixmap>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "batch/batch_runner.h"

class QAction;
class QTreeWidget;

// The form with the list of data sets (file name, title, state).
class CBrelRenView : public QWidget {
 public:
  CBrelRenView(std::filesystem::path startupDirectory, SolverEntries solvers, QWidget* parent = nullptr);

  // Asks for the .pnz files to load; the open-file dialog unless replaced.
  std::function<QStringList()> chooseFiles;

  void LoadPnzFiles();
  void StartBatch();
  void DeleteBatchEntry();
  void DeleteAllBatchEntries();

  CBatchRunner& Runner() { return runner_; }
  QTreeWidget* List() { return list_; }

 private:
  void ShowRows();
  void OnIdle();

  CBatchRunner runner_;
  QTreeWidget* list_;
  QTimer idle_;
  QPointer<QWidget> foreground_;  // the window that started the batch
};

class CMainFrame : public QMainWindow {
 public:
  CMainFrame(std::filesystem::path startupDirectory, SolverEntries solvers);

  void SetVersionText(std::string version) { version_ = std::move(version); }
  CBrelRenView* View() { return view_; }
  // The menu command of this text ("開始(&S)", ...), for the tests.
  QAction* Command(const QString& text) const;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  CBrelRenView* view_;
  std::string version_;
};

// The version box: the program's icon, its names and the version line.
class CBatchAboutDlg : public QDialog {
 public:
  CBatchAboutDlg(const std::string& version, QWidget* parent);
};

// The start-up picture: the program's title on a caption-less pop-up in the
// middle of the screen.
class CBatchSplashDlg : public QDialog {
 public:
  explicit CBatchSplashDlg(QWidget* parent = nullptr);
};

// The program's icon (a breakwater in waves), drawn at `size` pixels.
QPixmap BrelRenIcon(int size);
