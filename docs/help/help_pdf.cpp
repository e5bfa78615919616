// Builds a help document: a Markdown text (with its pictures beside it) set in
// the suite's gothic face on numbered A4 pages and written as a PDF.
//
//   help_pdf <document.md> <output.pdf> <title>
//
// A picture stands in a paragraph of its own. One that does not fit in what
// is left of a page goes to the top of the next page, and the paragraphs after
// it in the text (up to the next heading) fill the page before it, so no page
// ends in a large blank.
//
// Exit status 0 when the PDF was written, 1 otherwise (with the reason on
// stderr). Runs without a display (QT_QPA_PLATFORM=offscreen).
#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>

#include <cmath>
#include <cstdio>
#include <utility>

namespace {

// The widest a picture is set, in the 1/96-inch pixels pictures are measured
// in: 140 mm of the 174 mm of text.
constexpr int kPictureWidth = 529;
// Below the text of each page, the strip that holds the page number.
constexpr double kFooterMillimetres = 8.0;
// A picture that would leave more than this share of a page blank before it
// lets the text after it go first.
constexpr double kLargestBlank = 0.10;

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
    } else if (picture.width() > kPictureWidth) {
      // Screenshots keep their pixels and are set no wider than kPictureWidth.
      picture.setDevicePixelRatio(static_cast<double>(picture.width()) / kPictureWidth);
    }
    return picture;
  }

 private:
  QString folder_;
};

// The paragraphs of a Markdown text: runs of lines between blank lines.
QStringList Paragraphs(const QString& text) {
  QStringList paragraphs = text.split(QRegularExpression(QStringLiteral("\\n[ \\t]*\\n")), Qt::SkipEmptyParts);
  for (QString& p : paragraphs) p = p.trimmed();
  paragraphs.removeAll(QString());
  return paragraphs;
}

bool IsPicture(const QString& paragraph) {
  static const QRegularExpression picture(QStringLiteral("^!\\[[^\\]]*\\]\\([^)]*\\)$"));
  return picture.match(paragraph).hasMatch();
}

bool IsHeading(const QString& paragraph) { return paragraph.startsWith(QLatin1Char('#')); }

// The blank the picture of the block leaves at the foot of the page before it:
// 0 when the block does not begin a page.
double BlankBefore(const QTextDocument& document, const QTextBlock& block) {
  const QTextBlock previous = block.previous();
  if (!previous.isValid()) return 0.0;
  const QAbstractTextDocumentLayout* layout = document.documentLayout();
  const double page = document.pageSize().height();
  // A line the page cannot hold moves to the next page inside its block, so
  // the picture's own line, not the block, tells where it stands.
  if (block.layout()->lineCount() < 1) return 0.0;
  const double top = layout->blockBoundingRect(block).top() + block.layout()->lineAt(0).y();
  const double above = layout->blockBoundingRect(previous).bottom();
  const double pageTop = std::floor(top / page) * page;
  return above < pageTop ? pageTop - above : 0.0;
}

// Whether the block holds nothing but a picture.
bool HoldsOnlyAPicture(const QTextBlock& block) {
  const QTextBlock::iterator first = block.begin();
  if (first.atEnd() || !first.fragment().charFormat().isImageFormat()) return false;
  QTextBlock::iterator next = first;
  ++next;
  return next.atEnd() && first.fragment().length() == 1;
}

// Lays the paragraphs out. When a picture would leave a large blank before
// it, moves it behind the next paragraph of its section (never past a heading
// or another picture, so pictures only move forward and the moving ends) and
// lays out again.
void LayOut(HelpDocument& document, QStringList paragraphs) {
  const double page = document.pageSize().height();
  for (bool moved = true; moved;) {
    moved = false;
    document.setMarkdown(paragraphs.join(QStringLiteral("\n\n")));
    int picture = -1;
    for (QTextBlock block = document.begin(); block.isValid() && !moved; block = block.next()) {
      if (!HoldsOnlyAPicture(block)) continue;
      // The n-th picture block is the n-th picture paragraph.
      ++picture;
      int index = -1;
      for (int k = 0, seen = -1; k < paragraphs.size(); ++k)
        if (IsPicture(paragraphs[k]) && ++seen == picture) index = k;
      if (index < 0 || index + 1 >= paragraphs.size() || IsHeading(paragraphs[index + 1]) ||
          IsPicture(paragraphs[index + 1]))
        continue;
      if (BlankBefore(document, block) <= kLargestBlank * page) continue;
      paragraphs.swapItemsAt(index, index + 1);
      moved = true;
    }
  }
}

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

  // Written beside the target and renamed over it, so a failed build never
  // leaves half a document.
  const QString partial = target + QStringLiteral(".part");
  HelpDocument document(QFileInfo(source).absolutePath());
  {
    QPdfWriter writer(partial);
    writer.setTitle(QString::fromLocal8Bit(argv[3]));
    writer.setCreator(QStringLiteral("Brel"));
    writer.setResolution(300);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(18, 18, 18, 18),
                                     QPageLayout::Millimeter));

    // The text is laid out in the writer's own pixels, page by page.
    QFont font;
    font.setFamilies({QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")});
    font.setPointSizeF(10.5);
    document.setDefaultFont(font);
    document.setDefaultStyleSheet(
        QStringLiteral("h1 { color: #003080; } h2 { color: #003080; } code { color: #404040; }"));
    document.documentLayout()->setPaintDevice(&writer);
    document.setDocumentMargin(0);
    const double footer = kFooterMillimetres / 25.4 * writer.resolution();
    // Whole pixels: the layout breaks pages at whole pixels, and a page that
    // ended between two would show a sliver of the next page's first line.
    const QSizeF page(writer.width(), std::floor(writer.height() - footer));
    document.setPageSize(page);
    LayOut(document, Paragraphs(QString::fromUtf8(file.readAll())));

    QPainter painter(&writer);
    QFont numberFont = font;
    numberFont.setPointSizeF(9.0);
    const int pages = document.pageCount();
    for (int n = 0; n < pages; ++n) {
      if (n > 0) writer.newPage();
      painter.save();
      // The first line of the next page starts on the lower edge, and its
      // glyphs' antialiased tips would show as a sliver: the clip stops a
      // quarter of a millimetre short of it, inside the last line's descent.
      painter.setClipRect(QRectF(0, 0, page.width(), page.height() - 3));
      painter.translate(0, -n * page.height());
      QAbstractTextDocumentLayout::PaintContext context;
      // A paragraph that runs over a page break is drawn on both pages; the
      // painter's clip shows each page its own lines.
      context.clip = QRectF(QPointF(0, n * page.height()), page);
      context.palette.setColor(QPalette::Text, Qt::black);
      document.documentLayout()->draw(&painter, context);
      painter.restore();
      painter.setFont(numberFont);
      painter.drawText(QRectF(0, page.height(), page.width(), footer), Qt::AlignRight | Qt::AlignBottom,
                       QString::number(n + 1));
    }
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
