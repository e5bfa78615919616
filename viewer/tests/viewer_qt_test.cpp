#include "viewer/core/jxd_file.h"
#include "viewer/qt/main_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace brel::viewer {
namespace {

std::string Data(const char* name) { return std::string(std::getenv("BREL_TEST_DATA")) + "/" + name; }

QStringList Titles(const PictorWindow& w) {
  QStringList titles;
  for (QMdiSubWindow* s : w.area()->subWindowList()) titles << s->windowTitle();
  return titles;
}

TEST(PictorWindow, MainProgramLaunchOpensTableBalanceAndSurface) {
  int argc = 1;
  char name[] = "Pictor";
  char* argv[] = {name};
  QApplication app(argc, argv);
  PictorWindow window({Data("small.kka"), "1", "2", "5", "3", "2", "10.0", "10.0", "0.0", "20.0", "0.0", "10.0", "11",
                       "0"});
  window.show();
  window.ImportTextTable();
  EXPECT_EQ(Titles(window), (QStringList{"入力データ", "バランス図", "サーフェース図"}));
  const auto doc = window.currentDocument();
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->doc.mesh.GetValue(2, 1), 13.0);
  EXPECT_EQ(doc->doc.triangleData.GetCount(), 4);

  // The surface window shows its picture; printing writes a PDF.
  auto* surface = dynamic_cast<PictureView*>(window.area()->subWindowList().back()->widget());
  ASSERT_TRUE(surface);
  const QImage shot = surface->Snapshot();
  int coloured = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) {
      const QColor c = shot.pixelColor(x, y);
      coloured += c.red() != c.green() || c.green() != c.blue();
    }
  EXPECT_GT(coloured, 1000);
  const auto pdf = std::filesystem::path(std::getenv("BREL_HOME")) / "surface.pdf";
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(pdf.string()));
  surface->Print(printer);
  std::ifstream in(pdf, std::ios::binary);
  std::string head(4, '\0');
  in.read(head.data(), 4);
  EXPECT_EQ(head, "%PDF");

  // A saved document opens again in its own table window.
  const auto jxd = std::filesystem::path(std::getenv("BREL_HOME")) / "small.JXD";
  std::string error;
  ASSERT_TRUE(SaveJxdFile(jxd, doc->doc, error)) << error;
  doc->doc.modified = false;
  ASSERT_TRUE(window.OpenJxd(QString::fromStdString(jxd.string())));
  EXPECT_EQ(window.area()->subWindowList().size(), 4);
  EXPECT_EQ(window.currentDocument()->doc.balanceConditionsSet, 1);
  window.currentDocument()->doc.modified = false;
  window.close();
}

}  // namespace
}  // namespace brel::viewer
