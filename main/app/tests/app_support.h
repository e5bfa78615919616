// A started program for the window tests: the application with its frame,
// scripted message answers and file dialogs, and a scratch folder.
#pragma once

#include <QApplication>
#include <QStringList>

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "main/app/brel_win_app.h"
#include "main/app/main_frame.h"
#include "main/app/view_widget.h"
#include "main/compute/pitch_advice.h"
#include "platform/ui.h"

// The one application of the window tests, made by their main().
inline QApplication& TestQtApp() {
  std::setlocale(LC_NUMERIC, "C");
  return *qobject_cast<QApplication*>(QCoreApplication::instance());
}

// The bundled sample project, copied into `folder` (made when missing) under the
// name `stem`.
inline std::filesystem::path CopySample(const std::filesystem::path& folder, const std::string& stem = "harbour") {
  const std::filesystem::path samples = std::filesystem::path("../../samples/harbour");
  std::filesystem::create_directories(folder);
  for (const std::string extension : {".zvk", ".brl"})
    std::filesystem::copy_file(samples / ("harbour" + extension), folder / (stem + extension),
                               std::filesystem::copy_options::overwrite_existing);
  return folder / (stem + ".zvk");
}

// The first `bytes` bytes of a file; empty when it is shorter or missing.
inline std::string Head(const std::filesystem::path& file, std::size_t bytes) {
  std::ifstream in(file, std::ios::binary);
  std::string head(bytes, '\0');
  in.read(head.data(), static_cast<std::streamsize>(bytes));
  return in ? head : std::string();
}

struct AppTest : ::testing::Test {
  std::unique_ptr<brel::ScriptedUi> ui;
  std::unique_ptr<CBrel_WinApp> app;
  std::filesystem::path scratch;
  std::deque<QString> chosenFiles;       // answers of the file dialogs, in order
  std::vector<FileDialogRequest> asked;  // the file dialogs shown

  void SetUp() override {
    ui = std::make_unique<brel::ScriptedUi>();
    scratch = std::filesystem::temp_directory_path() /
              ("app_test_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(scratch);
    std::filesystem::create_directories(scratch);
  }
  void TearDown() override {
    if (app) {
      // Nothing left to ask about at the end.
      for (CBrel_WinView* view : frame().Views()) view->doc().SetModifiedFlag(false);
      app->ExitInstance();
      app.reset();
    }
    EXPECT_TRUE(ui->Problems().empty()) << ui->Problems().front();
    ui.reset();
    std::filesystem::remove_all(scratch);
  }

  void Start(const QStringList& arguments = {}) {
    app = std::make_unique<CBrel_WinApp>();
    ASSERT_TRUE(app->InitInstance(arguments, false));
    frame().SetFileChooser([this](QWidget*, const FileDialogRequest& request) {
      asked.push_back(request);
      if (chosenFiles.empty()) return QString();
      QString file = chosenFiles.front();
      chosenFiles.pop_front();
      return file;
    });
    Settle();
  }
  CMainFrame& frame() { return app->frame(); }
  // A wave computation first asks whether to go on with a pitch beyond the
  // advice (the sample's 5 m is): answered はい.
  void GoOnWithItsPitch(const CBrel_WinView& view) {
    const CBrel_WinDoc& doc = view.doc();
    if (AdvisePitch(doc.m_Inf, doc.m_CalArea, nullptr).Coarse()) ui->Answer(brel::MsgAnswer::Yes);
  }
  // Lets pending events (closing windows, paints) happen.
  static void Settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

// How many of its project's survey points a view shows on a pixel of its client
// area, of how many there are.
struct ShownPoints {
  int shown = 0, all = 0;
};
inline ShownPoints CountShownPoints(CBrel_WinView& view) {
  ShownPoints count;
  const ViewState& s = view.state();
  view.doc().m_Sokuten.ForEachInUse([&](int, const CSokutenZokusei& p) {
    double x = p.GetPoint().x, y = p.GetPoint().y;
    s.frame.WorldToLogical(x, y);
    x -= s.scrollX;
    y -= s.scrollY;
    ++count.all;
    if (x >= 0 && x < s.clientWidth && y >= 0 && y < s.clientHeight) ++count.shown;
  });
  return count;
}

// Where a test keeps a picture for people to look at (not compared): the
// scratch start-up directory, or the system's temporary folder when the test
// program runs by hand, never the folder it runs in (a source tree).
inline QString ArtefactPath(const char* name) {
  const char* home = std::getenv("BREL_HOME");
  const std::filesystem::path folder = home ? std::filesystem::path(home) : std::filesystem::temp_directory_path();
  return QString::fromStdString((folder / name).string());
}
