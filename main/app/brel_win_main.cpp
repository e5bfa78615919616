// Brel_Win: the main program. Builds terrain models of harbours, computes how
// waves transform over them and draws the results.
#include "platform/qt/qt_ui.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  brel::InstallQtUi();
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("波浪変形(非定常緩勾配方程式)"));
  window.show();
  const int code = app.exec();
  brel::UninstallQtUi();
  return code;
}
