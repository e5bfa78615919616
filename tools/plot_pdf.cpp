// Prints a plot file to a PDF without a display: one page of the given paper
// size, the drawing frame placed by the left and bottom margins, drawn by the
// same playback that prints to a printer.
//
//   plot_pdf <plot file> <pdf file> <paper width mm> <paper height mm> <left mm> <bottom mm>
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

#include "main/output/print_playback.h"
#include "platform/numbers.h"
#include "platform/qt/canvas_qt.h"

namespace {

std::optional<double> Millimetres(const char* text) {
  double value = 0.0;
  if (!brel::ParseDouble(text, value) || !(value >= 0.0 && value <= 10000.0)) return std::nullopt;
  return value;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7) {
    std::fprintf(stderr, "usage: plot_pdf <plot file> <pdf file> <paper width mm> <paper height mm> <left mm> <bottom mm>\n");
    return 2;
  }
  const std::optional<double> width = Millimetres(argv[3]), height = Millimetres(argv[4]), left = Millimetres(argv[5]),
                              bottom = Millimetres(argv[6]);
  if (!width || !height || !left || !bottom || *width <= 0.0 || *height <= 0.0) {
    std::fprintf(stderr, "plot_pdf: the paper size and margins must be millimetres from 0 to 10000\n");
    return 2;
  }
  const std::optional<brel::output::PlotPage> page = brel::output::ReadPlotFile(argv[1]);
  if (!page) {
    std::fprintf(stderr, "plot_pdf: cannot read %s\n", argv[1]);
    return 1;
  }

  // No display is needed to lay out fonts for a PDF.
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");

  const std::filesystem::path target = argv[2];
  const std::filesystem::path partial = target.string() + ".part";
  {
    QPdfWriter pdf(QString::fromStdString(partial.string()));
    pdf.setResolution(600);
    pdf.setPageSize(QPageSize(QSizeF(*width, *height), QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    pdf.setTitle(QStringLiteral("Brel"));
    QPainter painter;
    if (!painter.begin(&pdf)) {
      std::fprintf(stderr, "plot_pdf: cannot write %s\n", partial.c_str());
      return 1;
    }
    brel::QtPainterCanvas canvas(painter, brel::PrintingDeviceOf(pdf));
    brel::output::DrawPlotPage(canvas, *page, {*left, *bottom});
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
