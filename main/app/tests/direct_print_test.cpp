// The desktop's print command: Brel_Win --print FILE prints each project on the
// default printer (here a PDF file set up by the test) without a window, and
// says by its exit code whether everything printed.
#include <QPrinter>

#include <fstream>

#include "main/app/tests/app_support.h"

namespace {

std::string Head(const std::filesystem::path& file, std::size_t bytes) {
  std::ifstream in(file, std::ios::binary);
  std::string head(bytes, '\0');
  in.read(head.data(), static_cast<std::streamsize>(bytes));
  return in ? head : std::string();
}

TEST_F(AppTest, ThePrintCommandPrintsWithoutAWindowAndReportsByItsExitCode) {
  const QString sample = QString::fromStdString(CopySample(scratch).string());
  std::ofstream(scratch / "broken.zvk") << "not a project";
  const QString broken = QString::fromStdString((scratch / "broken.zvk").string());
  struct Case {
    const char* name;
    QStringList files;
    int code;
    bool pdf;
  } cases[] = {
      {"the sample", {sample}, 0, true},
      {"a file that is no project", {broken}, 1, false},
      {"the sample and a broken file", {sample, broken}, 1, true},
      {"no file", {}, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path pdf = scratch / "printed.pdf";
    std::filesystem::remove(pdf);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf.string()));
    app = std::make_unique<CBrel_WinApp>();
    EXPECT_EQ(app->PrintDocuments(c.files, printer), c.code);
    EXPECT_EQ(Head(pdf, 4) == "%PDF", c.pdf);
    bool windowShown = false;
    for (QWidget* w : QApplication::topLevelWidgets()) windowShown = windowShown || w->isVisible();
    EXPECT_FALSE(windowShown);
    app.reset();
  }
}

}  // namespace
