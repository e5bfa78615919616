// BrelRen: computes prepared data sets one after another through the solver
// libraries this program was linked with.
#include <QApplication>
#include <QScreen>
#include <QTimer>

#include <cstdio>

#include "main/compute/linked_solvers.h"
#include "batch/qt/brelren_window.h"
#include "platform/files.h"
#include "platform/qt/qt_translation.h"
#include "platform/qt/qt_ui.h"
#include "platform/qt/runtime_dir.h"
#include "platform/version_text.h"

int main(int argc, char** argv) {
  // Without a display Qt would abort; say so plainly instead.
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
      qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    std::fprintf(stderr, "BrelRen: no display (set DISPLAY, or QT_QPA_PLATFORM=offscreen)\n");
    return 2;
  }
  brel::ProvideRuntimeDir();
  QApplication app(argc, argv);
  brel::InstallQtUi();
  brel::InstallQtJapaneseTranslation();
  brel::SeedStartupDirectory();
  int code = 0;
  {
    CMainFrame frame(brel::StartupDirectory(), LinkedSolvers());
    frame.show();
    frame.SetVersionText(brel::LoadVersionText());
    CBatchSplashDlg splash;
    splash.move(QGuiApplication::primaryScreen()->availableGeometry().center() - splash.rect().center());
    splash.show();
    QTimer::singleShot(1500, &splash, &QWidget::close);
    code = app.exec();
  }
  brel::UninstallQtUi();
  return code;
}
