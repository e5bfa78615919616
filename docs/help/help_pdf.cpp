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
#include <QColor>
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
#include <QTextCursor>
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

// Where the first line of the block stands. A line the page cannot hold moves
// to the next page inside its block, so the line, not the block, tells.
double FirstLineTop(const QTextDocument& document, const QTextBlock& block) {
  const double top = document.documentLayout()->blockBoundingRect(block).top();
  return block.layout()->lineCount() > 0 ? top + block.layout()->lineAt(0).y() : top;
}

int PageOf(const QTextDocument& document, double y) {
  return static_cast<int>(std::floor(y / document.pageSize().height()));
}

// The blank the picture of the block leaves at the foot of the page before it:
// 0 when the block does not begin a page.
double BlankBefore(const QTextDocument& document, const QTextBlock& block) {
  const QTextBlock previous = block.previous();
  if (!previous.isValid()) return 0.0;
  const double pageTop = PageOf(document, FirstLineTop(document, block)) * document.pageSize().height();
  const double above = document.documentLayout()->blockBoundingRect(previous).bottom();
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

// Headings in the document's blue, at sizes that keep a title on one line
// (the Markdown reader's own sizes go up to twice the text's).
void StyleHeadings(QTextDocument& document) {
  constexpr double kSizes[] = {16.0, 13.5, 11.5};  // points, levels 1 to 3
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    const int level = block.blockFormat().headingLevel();
    if (level < 1 || level > 3) continue;
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    // The reader's size step would override a size of our own.
    QTextCharFormat format = cursor.charFormat();
    format.clearProperty(QTextFormat::FontSizeAdjustment);
    format.setFontPointSize(kSizes[level - 1]);
    format.setForeground(QColor(0x00, 0x30, 0x80));
    cursor.setCharFormat(format);
  }
}

// The heading blocks, in order.
QList<QTextBlock> Headings(const QTextDocument& document) {
  QList<QTextBlock> headings;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
    if (block.blockFormat().headingLevel() > 0) headings.append(block);
  return headings;
}

// Lays the paragraphs out. When a picture would leave a large blank before
// it, moves it behind the next paragraph of its section (never past a heading
// or another picture, so pictures only move forward and the moving ends) and
// lays out again. A heading left at the foot of a page, its text on the next,
// starts that page instead.
void LayOut(HelpDocument& document, QStringList paragraphs) {
  const double page = document.pageSize().height();
  QList<int> headingsOnNewPage;
  for (bool moved = true; moved;) {
    moved = false;
    document.setMarkdown(paragraphs.join(QStringLiteral("\n\n")));
    StyleHeadings(document);
    const QList<QTextBlock> headings = Headings(document);
    for (const int h : headingsOnNewPage) {
      QTextBlockFormat format = headings[h].blockFormat();
      format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
      QTextCursor(headings[h]).setBlockFormat(format);
    }
    for (int h = 0; h < headings.size() && !moved; ++h) {
      const QTextBlock next = headings[h].next();
      if (headingsOnNewPage.contains(h) || !next.isValid()) continue;
      if (PageOf(document, FirstLineTop(document, next)) == PageOf(document, FirstLineTop(document, headings[h])))
        continue;
      headingsOnNewPage.append(h);
      moved = true;
    }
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
