// Pictor: shows a result table as a surface, a balance diagram or a table of
// values. With arguments it imports the table they name at once.
#include "platform/qt/qt_ui.h"
#include "viewer/qt/main_window.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  brel::InstallQtUi();
  std::vector<std::string> args(argv + 1, argv + argc);
  brel::viewer::PictorWindow window(args);
  window.show();
  if (!args.empty()) QTimer::singleShot(0, &window, [&window] { window.ImportTextTable(); });
  const int code = app.exec();
  brel::UninstallQtUi();
  return code;
}
