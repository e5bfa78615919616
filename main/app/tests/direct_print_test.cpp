// The desktop's print command: Brel_Win --print FILE prints each project on the
// default printer (here a PDF file set up by the test) without a window, and
// says by its exit code whether everything printed.
#include <QPrinter>
#include <QPrinterInfo>

#include <fstream>

#include "main/shell/defaults_file.h"
#include "platform/files.h"

#include "main/app/tests/app_support.h"

namespace {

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

// On a system without a printer the default printer is a PDF writer with no
// file: the command used to report every project as not printed. Now each
// project's sheet becomes its PDF beside it, one file per project.
TEST_F(AppTest, WithoutAPrinterThePrintCommandWritesEachProjectsPdfBesideIt) {
  if (!QPrinterInfo::availablePrinterNames().isEmpty()) GTEST_SKIP() << "a printer is installed: it would print there";
  const std::filesystem::path harbour = CopySample(scratch);
  const std::filesystem::path bay = CopySample(scratch / "bay", "bay");
  QPrinter printer(QPrinter::HighResolution);
  ASSERT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
  app = std::make_unique<CBrel_WinApp>();
  const QStringList files{QString::fromStdString(harbour.string()),
                          QString::fromStdString(bay.string())};
  EXPECT_EQ(app->PrintDocuments(files, printer), 0);
  app.reset();
  EXPECT_EQ(Head(scratch / "harbour.pdf", 4), "%PDF");
  EXPECT_EQ(Head(scratch / "bay" / "bay.pdf", 4), "%PDF");
  EXPECT_TRUE(printer.outputFileName().isEmpty());
}

// The exit code used to be 1 when every file printed but the defaults file
// could not be written at the end: a print script then took a printed project
// for a failure. The defaults file's own warning still says what went wrong.
TEST_F(AppTest, ThePrintCommandsExitCodeSaysWhetherTheFilesPrintedNotWhetherTheDefaultsWereWritten) {
  const QString sample = QString::fromStdString(CopySample(scratch).string());
  const std::filesystem::path defaults = brel::StartupDirectory() / kDefaultsFileName;
  const std::optional<std::string> kept = brel::ReadFileBytes(defaults);
  std::filesystem::remove(defaults);
  // A folder with something in it cannot be replaced by the file.
  std::filesystem::create_directories(defaults / "in-the-way");
  for (bool printable : {true, false}) {
    SCOPED_TRACE(printable ? "printed" : "not printed");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString((scratch / "printed.pdf").string()));
    app = std::make_unique<CBrel_WinApp>();
    const QStringList files{printable ? sample : QString::fromStdString((scratch / "none.zvk").string())};
    EXPECT_EQ(app->PrintDocuments(files, printer), printable ? 0 : 1);
    app.reset();
    bool warned = false;
    for (const auto& message : ui->messages()) warned = warned || message.caption == kDefaultsFileName;
    EXPECT_TRUE(warned);
  }
  std::filesystem::remove_all(defaults);
  if (kept) std::ofstream(defaults, std::ios::binary) << *kept;
}

}  // namespace
