// Brel_Win: the main program. Builds terrain models of harbours, computes how
// waves transform over them and draws the results.
#include <QApplication>
#include <QPrinter>

#include <cstdlib>
#include <cstring>

#include "main/app/brel_win_app.h"
#include "platform/qt/lock_keys_qt.h"
#include "platform/qt/qt_translation.h"
#include "platform/qt/qt_ui.h"
#include "platform/qt/runtime_dir.h"
#include "platform/ui.h"

namespace {

// The print command prints where there is no display too (a print service, a
// remote shell): without one, and with no platform chosen, the window system
// is the offscreen one, which needs none. With a display named but out of
// reach (a closed session's DISPLAY, a tunnel gone) the toolkit aborted: the
// display's window system is tried first, and the offscreen one after it.
void ChooseWindowSystemForPrinting(int argc, char** argv) {
  const auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
  };
  if (argc < 2 || std::strcmp(argv[1], kPrintSwitch) != 0 || set("QT_QPA_PLATFORM")) return;
  const char* systems = set("WAYLAND_DISPLAY") && set("DISPLAY") ? "wayland;xcb;offscreen"
                        : set("WAYLAND_DISPLAY")                  ? "wayland;offscreen"
                        : set("DISPLAY")                          ? "xcb;offscreen"
                                                                  : "offscreen";
  ::setenv("QT_QPA_PLATFORM", systems, 1);
}

}  // namespace

int main(int argc, char** argv) {
  ChooseWindowSystemForPrinting(argc, argv);
  brel::ProvideRuntimeDir();
  QApplication qt(argc, argv);
  brel::InstallQtUi();
  brel::InstallQtJapaneseTranslation();
  brel::InstallQtLockKeys();
  brel::UnattendedUi unattended;  // the print command's message service
  int code = 1;
  {
    CBrel_WinApp app;
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    if (!arguments.isEmpty() && arguments.front() == QString::fromLatin1(kPrintSwitch)) {
      // The desktop's print command: the default printer, no window, and nobody
      // to answer a box: its text goes to stderr and its question is declined.
      brel::SetMessageService(&unattended);
      QPrinter printer(QPrinter::HighResolution);
      code = app.PrintDocuments(arguments.mid(1), printer);
    } else if (app.InitInstance(arguments)) {
      qt.exec();
      code = app.ExitInstance();
    }
  }
  brel::UninstallQtLockKeys();
  brel::UninstallQtUi();
  return code;
}
