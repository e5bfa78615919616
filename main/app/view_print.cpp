#include "main/app/view_print.h"

#include <QGraphicsView>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>

#include <sys/stat.h>

#include <array>
#include <memory>

#include "main/app/command_registry.h"
#include "main/app/main_frame.h"
#include "main/app/output_commands.h"
#include "main/app/qstring_utf8.h"
#include "main/app/view_widget.h"
#include "main/app/wait_cursor.h"
#include "main/model/document.h"
#include "platform/files.h"
#include "platform/qt/canvas_qt.h"
#include "platform/ui.h"

namespace {

// The printer settings the program keeps from one print to the next, made when
// first printed with.
class ProgramPrinter {
 public:
  QPrinter& Get() {
    if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
  }

 private:
  std::unique_ptr<QPrinter> printer_;
};

// False when the printer could not be opened.
bool PrintOn(CBrel_WinView& view, const PrintedSheet& sheet, QPrinter& printer) {
  QPainter painter(&printer);
  if (!painter.isActive()) return false;
  brel::QtPainterCanvas canvas(painter, brel::PrintingDeviceOf(printer));
  PaintPrinterPage(view, sheet, canvas);
  return painter.end();
}

// A print to a PDF file: written in full under a temporary name in the file's
// folder and renamed over the name itself, so that a link there is replaced,
// never written through, and a named pipe is never waited on. False, with a
// message that names the file and says why, when it was not written.
bool PrintToFile(CBrel_WinView& view, const PrintedSheet& sheet, QPrinter& printer) {
  const QString named = printer.outputFileName();
  std::string error;
  std::optional<brel::StagedFile> file = brel::StagedFile::Create(PathOf(named), &error);
  if (file) {
    // The printer writes the very file just made, whatever its name leads to by now.
    printer.setOutputFileName(QStringLiteral("/proc/self/fd/%1").arg(file->Descriptor()));
    const bool painted = PrintOn(view, sheet, printer);
    printer.setOutputFileName(named);
    if (!painted) error = named.toStdString() + " に書き込めません";
    if (painted && file->Finish(&error) && file->Commit(&error)) return true;
  }
  brel::ShowMessage(error + "\n印刷できませんでした。", "印刷", brel::MsgButtons::Ok, brel::MsgIcon::Warning);
  return false;
}

// What a print and a preview do first: compose the drawing and set the printer's
// page from its sheet. Nothing when nothing can be printed.
std::optional<PrintedSheet> PrepareSheetAndPage(CBrel_WinView& view, QPrinter& printer) {
  std::optional<PrintedSheet> sheet = PreparePrinting(view);
  if (sheet) SetPageFromSheet(printer, view.doc().m_Inf);
  return sheet;
}

// While the print dialog is up (the preview's print button opens it too), its
// file offers the project's PDF, or Qt's own default for an untitled project,
// and the printer or the file chosen last stays chosen. A printer must not keep
// a file name after it: the printer engine would write that file instead of
// printing.
class OfferedPrintFile {
 public:
  OfferedPrintFile(QPrinter& printer, const QString& file) : printer_(printer) {
    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat;
    const QString printerName = printer.printerName();
    // A name ending in .pdf makes the printer a PDF writer, an empty one makes
    // it the default printer: what was chosen is put back.
    printer.setOutputFileName(file);
    if (toFile)
      printer.setOutputFormat(QPrinter::PdfFormat);
    else
      printer.setPrinterName(printerName);
  }
  ~OfferedPrintFile() {
    if (printer_.outputFormat() == QPrinter::NativeFormat) printer_.setOutputFileName(QString());
  }
  OfferedPrintFile(const OfferedPrintFile&) = delete;
  OfferedPrintFile& operator=(const OfferedPrintFile&) = delete;

 private:
  QPrinter& printer_;
};

// The file the print dialog offers: the project's PDF, unless something other
// than a regular file stands under that name. The dialog opens the file it is
// given to see whether it may write it, and would wait there for ever on a
// named pipe (or a link to one); it then offers its own default instead.
QString OfferedFileOf(const CBrel_WinDoc& doc) {
  const QString file = PrintFileOf(doc);
  if (file.isEmpty()) return file;
  struct stat st {};
  return ::lstat(PathOf(file).c_str(), &st) != 0 || S_ISREG(st.st_mode) ? file : QString();
}

// The preview draws the whole page into its own record when it opens (and again
// when its page setup changes) and plays that record at its next paint: a page
// of many records takes seconds for each, with nothing new in the window
// meanwhile. The wait cursor shows from each drawing until that paint is over.
class BusyUntilPainted : public QObject {
 public:
  explicit BusyUntilPainted(QPrintPreviewDialog& preview) {
    auto* pages = preview.findChild<QPrintPreviewWidget*>();
    auto* view = pages ? pages->findChild<QGraphicsView*>() : nullptr;
    if (view) view->viewport()->installEventFilter(this);
    Arm();
  }
  // On until the preview's next paint is over.
  void Arm() { wait_.Set(true); }

  bool eventFilter(QObject*, QEvent* event) override {
    // Off once this paint is over, not before it.
    if (event->type() == QEvent::Paint)
      QMetaObject::invokeMethod(this, [this] { wait_.Set(false); }, Qt::QueuedConnection);
    return false;
  }

 private:
  WaitCursor wait_;
};

}  // namespace

QString PrintFileOf(const CBrel_WinDoc& doc) {
  if (doc.IsUntitled()) return {};
  return Q(doc.BasePath().string() + ".pdf");
}

std::optional<PrintedSheet> PreparePrinting(CBrel_WinView& view) {
  const brel::output::CompositionSetting setting = CompositionOf(view);
  if (!brel::output::ConfirmSheetShowsModel(view.doc(), setting.viewAngle)) return std::nullopt;
  WaitCursor wait;
  wait.Set(true);
  PrintedSheet sheet;
  const bool composed = brel::output::WritePrintedPlotFile(view.doc(), setting, sheet.offset, sheet.page) == 0;
  wait.Set(false);
  if (!composed) return std::nullopt;
  sheet.viewAngle = setting.viewAngle;
  view.state().plotOffsetX = sheet.offset.x;
  view.state().plotOffsetY = sheet.offset.y;
  if (view.doc().m_nPageCount < 1) return std::nullopt;
  return sheet;
}

void PaintPrinterPage(CBrel_WinView& view, const PrintedSheet& sheet, brel::Canvas& canvas) {
  brel::output::DrawPrintedPage(canvas, view.doc(), sheet);
}

void SetPageFromSheet(QPrinter& printer, const CBrel_Inf& inf) {
  // The sheet's papers in the order of the drawing conditions' list.
  static constexpr std::array<QPageSize::PageSizeId, PaperSizeTable.size()> kPapers = {
      QPageSize::A0,     QPageSize::A1,     QPageSize::A2,     QPageSize::A3,     QPageSize::A4,    QPageSize::A5,
      QPageSize::JisB1,  QPageSize::JisB2,  QPageSize::JisB3,  QPageSize::JisB4,  QPageSize::JisB5};
  if (inf.m_nPaperSize < 0 || inf.m_nPaperSize >= static_cast<int>(kPapers.size())) return;
  printer.setPageSize(QPageSize(kPapers[static_cast<std::size_t>(inf.m_nPaperSize)]));
  printer.setPageOrientation(inf.m_nOrientation == 0 ? QPageLayout::Landscape : QPageLayout::Portrait);
  // A printer with a least margin keeps it; the frame lies further in anyway.
  printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
  printer.setFullPage(true);
}

bool PrintView(CBrel_WinView& view, QPrinter& printer, const std::function<bool(QPrinter&)>& choose) {
  const std::optional<PrintedSheet> sheet = PrepareSheetAndPage(view, printer);
  if (!sheet || !choose(printer)) return false;
  const bool toFile = printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
  const bool printed = toFile ? PrintToFile(view, *sheet, printer) : PrintOn(view, *sheet, printer);
  if (printed && printer.outputFormat() == QPrinter::PdfFormat)
    ShowWrittenFile(view, PathOf(printer.outputFileName()));
  return printed;
}

QString DirectPrintFile(const CBrel_WinView& view, const QPrinter& printer) {
  if (printer.outputFormat() != QPrinter::PdfFormat) return {};
  return printer.outputFileName().isEmpty() ? PrintFileOf(view.doc()) : printer.outputFileName();
}

bool PrintDirect(CBrel_WinView& view, QPrinter& printer) {
  const bool nameFile = printer.outputFormat() == QPrinter::PdfFormat && printer.outputFileName().isEmpty();
  const bool printed = PrintView(view, printer, [&view, nameFile](QPrinter& chosen) {
    if (nameFile) chosen.setOutputFileName(DirectPrintFile(view, chosen));
    return true;
  });
  // The next project's print gets its own name.
  if (nameFile) {
    printer.setOutputFileName(QString());
    printer.setOutputFormat(QPrinter::PdfFormat);
  }
  return printed;
}

void BindPrintCommands(CommandRegistry& registry) {
  const auto printer = std::make_shared<ProgramPrinter>();
  registry.BindView("FilePrint", [printer](CBrel_WinView& view) {
    const OfferedPrintFile offered(printer->Get(), OfferedFileOf(view.doc()));
    PrintView(view, printer->Get(), [&view](QPrinter& chosen) {
      QPrintDialog dialog(&chosen, &view.frame());
      dialog.setMinMax(1, view.doc().m_nPageCount);
      return dialog.exec() == QDialog::Accepted;
    });
  });
  registry.BindView("FilePrintDirect", [printer](CBrel_WinView& view) { PrintDirect(view, printer->Get()); });
  registry.BindView("FilePrintPreview", [printer](CBrel_WinView& view) {
    const OfferedPrintFile offered(printer->Get(), OfferedFileOf(view.doc()));
    const std::optional<PrintedSheet> sheet = PrepareSheetAndPage(view, printer->Get());
    if (!sheet) return;
    QPrintPreviewDialog preview(&printer->Get(), &view.frame());
    BusyUntilPainted busy(preview);
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&view, &sheet, &busy](QPrinter* shown) {
                       busy.Arm();
                       PrintOn(view, *sheet, *shown);
                     });
    preview.exec();
  });
  registry.Bind("FilePrintSetup", [printer](CommandContext& c) {
    QPageSetupDialog dialog(&printer->Get(), &c.frame);
    dialog.exec();
  });
}
