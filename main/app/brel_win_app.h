// The application: start-up in its fixed order (the start-up values and the
// defaults file, the main frame, the command line, the title window), the
// version box, the help documents, and the end of the program that writes the
// defaults file back.
#pragma once

#include <QStringList>

#include <filesystem>
#include <functional>
#include <memory>

#include "main/app/command_registry.h"
#include "main/shell/startup.h"

class CMainFrame;
class QPrinter;
class QWidget;

// The command-line switch of the desktop's print command: Brel_Win --print FILE...
inline constexpr const char* kPrintSwitch = "--print";

class CBrel_WinApp {
 public:
  CBrel_WinApp();
  ~CBrel_WinApp();

  // Start-up. `arguments` are the command line without the program name: none
  // opens a new project "無題", a file name opens that file. False when the
  // program must end (the file could not be read); a project the user declined
  // to open read-only leaves the program open with no project.
  bool InitInstance(const QStringList& arguments, bool showTitleWindow = true);
  // The desktop's print command: each project file printed on `printer` (the
  // default printer) as the direct-print command prints it, without showing a
  // window, then the program's end. Where the system has no printer, each
  // project's sheet becomes its PDF beside it. A project is opened only to be
  // read, whoever holds it, with no question; one whose run has ended but whose
  // results are not read in yet is not printed (its sheet would show none).
  // The exit code: 0 when every file printed, whether or not the defaults file
  // could be written at the end.
  int PrintDocuments(const QStringList& files, QPrinter& printer);
  // Writes the defaults file. Returns the program's exit code.
  int ExitInstance();

  CMainFrame& frame() { return *frame_; }
  ApplicationState& state() { return state_; }

 private:
  // Start-up up to the main frame, which is not shown yet.
  void CreateFrame();

  ApplicationState state_;
  std::unique_ptr<CMainFrame> frame_;
};

// The version box (dialog 100), modal.
void ShowVersionBox(QWidget* parent, const ApplicationState& state);
// The title window (dialog 132): shown, painted once and removed.
void FlashTitleWindow();

// Opens a help document of the start-up directory with the desktop's viewer;
// "PDFファイルを開けません。" when it is missing or cannot be opened, with the
// file's path and the reason.
void OpenHelpDocument(const char* fileName);
// Shows a document file in the desktop's viewer; false when it cannot. The
// desktop's own opener unless a test has put another in its place.
using DocumentOpener = std::function<bool(const std::filesystem::path& file)>;
DocumentOpener& HelpDocumentOpener();
inline constexpr const char* kManualFile = "brel_win.pdf";
inline constexpr const char* kOverviewFile = "商品概説.pdf";

void BindHelpCommands(CommandRegistry& registry);
