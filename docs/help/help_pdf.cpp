// Builds a help document: a Markdown text (with its pictures beside it) set in
// the suite's gothic face on A4 pages and written as a PDF.
//
//   help_pdf <document.md> <output.pdf> <title>
//
// Exit status 0 when the PDF was written, 1 otherwise (with the reason on
// stderr). Runs without a display (QT_QPA_PLATFORM=offscreen).
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>
#include <QUrl>

#include <cstdio>
#include <utility>

namespace {

// The width of the text on an A4 page with 18 mm margins, in the points in
// which the document is laid out for printing.
constexpr int kTextWidth = 480;

// A text whose pictures are files named relative to it.
class HelpDocument : public QTextDocument {
 public:
  explicit HelpDocument(QString folder) : folder_(std::move(folder)) {}
  bool missingPicture = false;

 protected:
  QVariant loadResource(int type, const QUrl& name) override {
    if (type != QTextDocument::ImageResource) return QTextDocument::loadResource(type, name);
    QImage picture(folder_ + QLatin1Char('/') + name.path());
    if (picture.isNull()) {
      std::fprintf(stderr, "help_pdf: no picture %s\n", qPrintable(name.toString()));
      missingPicture = true;
    } else if (picture.width() > kTextWidth) {
      // Screenshots keep their pixels and are set the width of the text.
      picture.setDevicePixelRatio(static_cast<double>(picture.width()) / kTextWidth);
    }
    return picture;
  }

 private:
  QString folder_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: help_pdf <document.md> <output.pdf> <title>\n");
    return 1;
  }
  QGuiApplication app(argc, argv);
  const QString source = QString::fromLocal8Bit(argv[1]);
  const QString target = QString::fromLocal8Bit(argv[2]);
  QFile file(source);
  if (!file.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "help_pdf: cannot read %s\n", argv[1]);
    return 1;
  }

  HelpDocument document(QFileInfo(source).absolutePath());
  QFont font;
  font.setFamilies({QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")});
  font.setPointSizeF(10.5);
  document.setDefaultFont(font);
  document.setDefaultStyleSheet(QStringLiteral("h1 { color: #003080; } h2 { color: #003080; } code { color: #404040; }"));
  document.setMarkdown(QString::fromUtf8(file.readAll()));

  // Written beside the target and renamed over it, so a failed build never
  // leaves half a document.
  const QString partial = target + QStringLiteral(".part");
  {
    QPdfWriter writer(partial);
    writer.setTitle(QString::fromLocal8Bit(argv[3]));
    writer.setCreator(QStringLiteral("Brel"));
    writer.setResolution(300);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(18, 18, 18, 18),
                                     QPageLayout::Millimeter));
    document.print(&writer);
  }
  if (document.missingPicture) {
    QFile::remove(partial);
    return 1;
  }
  QFile::remove(target);
  if (!QFile::rename(partial, target)) {
    std::fprintf(stderr, "help_pdf: cannot write %s\n", argv[2]);
    QFile::remove(partial);
    return 1;
  }
  return 0;
}
