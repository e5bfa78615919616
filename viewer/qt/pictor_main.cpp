// Pictor: shows a result table as a surface, a balance diagram or a table of
// values. With the main program's arguments it imports the table they name at
// once; with one .JXD file it opens that document.
#include "platform/qt/lock_keys_qt.h"
#include "platform/qt/qt_translation.h"
#include "platform/qt/qt_ui.h"
#include "platform/qt/runtime_dir.h"
#include "viewer/qt/main_window.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char** argv) {
  brel::ProvideRuntimeDir();
  QApplication app(argc, argv);
  brel::InstallQtUi();
  brel::InstallQtJapaneseTranslation();
  brel::InstallQtLockKeys();
  int code = 0;
  {
    brel::viewer::PictorWindow window(std::vector<std::string>(argv + 1, argv + argc));
    window.show();
    QTimer::singleShot(0, &window, [&window] { window.Start(); });
    code = app.exec();
  }
  brel::UninstallQtLockKeys();
  brel::UninstallQtUi();
  return code;
}
