// Prints a project's drawing sheet to a PDF without a display, through the same
// page function as the main program's print and preview: the plot file composed
// from the project played on a page of the sheet's paper, over the colour
// contour map or the land fill when the drawing conditions ask for them.
//
//   plot_pdf <project file> <plot file> <pdf file>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "main/output/print_page.h"
#include "platform/qt/canvas_qt.h"
#include "platform/qt/runtime_dir.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: plot_pdf <project file> <plot file> <pdf file>\n");
    return 2;
  }
  brel::ProvideRuntimeDir();  // before reading the project asks Qt for any folder
  DocumentContext context;
  CBrel_WinDoc doc(context);
  if (!doc.OnOpenDocument(argv[1])) {
    std::fprintf(stderr, "plot_pdf: cannot read %s\n", argv[1]);
    return 1;
  }
  if (!doc.SheetShowsItsResults()) return 1;  // it has said why
  const brel::output::SheetPaper paper = brel::output::SheetPaperOf(doc.m_Inf);
  if (paper.width <= 0 || paper.height <= 0 || paper.width > 10000 || paper.height > 10000) {
    std::fprintf(stderr, "plot_pdf: the sheet of %s has no paper size from 1 to 10000 mm\n", argv[1]);
    return 1;
  }
  const std::optional<brel::output::PrintedSheet> sheet = brel::output::ReadPrintedSheet(argv[2], doc.m_Inf);
  if (!sheet) {
    std::fprintf(stderr, "plot_pdf: cannot read %s\n", argv[2]);
    return 1;
  }

  // No display is needed to lay out fonts for a PDF.
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");

  const std::filesystem::path target = argv[3];
  const std::filesystem::path partial = target.string() + ".part";
  {
    QPdfWriter pdf(QString::fromStdString(partial.string()));
    pdf.setResolution(600);
    pdf.setPageSize(QPageSize(QSizeF(paper.width, paper.height), QPageSize::Millimeter, QString(),
                              QPageSize::ExactMatch));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    pdf.setTitle(QStringLiteral("Brel"));
    QPainter painter;
    if (!painter.begin(&pdf)) {
      std::fprintf(stderr, "plot_pdf: cannot write %s\n", partial.c_str());
      return 1;
    }
    brel::QtPainterCanvas canvas(painter, brel::PrintingDeviceOf(pdf));
    brel::output::DrawPrintedPage(canvas, doc, *sheet);
    painter.end();
  }
  std::error_code ec;
  std::filesystem::rename(partial, target, ec);
  if (ec) {
    std::fprintf(stderr, "plot_pdf: cannot write %s: %s\n", target.c_str(), ec.message().c_str());
    std::filesystem::remove(partial, ec);
    return 1;
  }
  return 0;
}
