/*
 * Puts viewer pictures and the input-data table on screen and on paper with Qt. PictureView
 * scrolls over a fixed virtual area of kArea pixels with the picture's centre in its middle. It
 * turns scroll-bar positions into offsets from that centre and passes them to Scrolled. To paint
 * or print, it asks the subclass for an RGBA image plus overlay texts, which PaintPicture draws.
 * SurfaceWidget and BalanceWidget forward fitting, the conditions dialog and rendering to their
 * view_. TableWidget lays out the visible part of the document's table at every paint and sets its
 * scroll ranges from that layout.
 */
#include "viewer/qt/views_qt.h"

#include "viewer/qt/dialogs_qt.h"

#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>

namespace brel::viewer {

namespace {

// The pixel size is truncated and kept at least 1, so a height of 0.4 still gives a 1-pixel font.
QFont Gothic(double pixels) {
  QFont font(QStringLiteral("IPAGothic"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(std::max(1, static_cast<int>(pixels)));
  return font;
}

// Wraps the bytes as 4 bytes a pixel, then copies them so the QImage owns its pixels and does not
// point into `image`.
QImage ToQImage(const RgbaImage& image) {
  return QImage(image.pixels.data(), image.width, image.height, image.width * 4, QImage::Format_RGBA8888).copy();
}

// True only while the left button alone is held with no modifier key; a Shift+left drag is not
// left-only.
bool LeftOnly(const QMouseEvent* e) {
  return e->buttons() == Qt::LeftButton && e->modifiers() == Qt::NoModifier;
}

}  // namespace

// An empty image draws nothing, not even its overlay texts. Baseline texts sit with their baseline
// at y; the others go top-left in a box 10000 wide and twice the text height.
void PaintPicture(QPainter& painter, const RgbaImage& image, const Overlay& overlay, int top) {
  if (image.pixels.empty()) return;
  painter.drawImage(0, top, ToQImage(image));
  painter.setPen(Qt::black);
  for (const OverlayText& t : overlay.texts) {
    painter.setFont(Gothic(t.heightPx));
    const QString text = QString::fromStdString(t.text);
    if (t.baseline)
      painter.drawText(QPointF(t.x, t.y + top), text);
    else
      painter.drawText(QRectF(t.x, t.y + top, 10000, t.heightPx * 2), Qt::AlignLeft | Qt::AlignTop, text);
  }
}

namespace {
// Side of the virtual scroll area; offset 0 puts the scroll bars at kArea/2 minus half the
// viewport.
constexpr int kArea = 20000;
}

PictureView::PictureView(std::shared_ptr<OpenDocument> doc, QWidget* parent)
    : QAbstractScrollArea(parent), doc_(std::move(doc)) {
  // Opaque paint is allowed because paintEvent fills the whole viewport white first.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()}) bar->setPageStep(200), bar->setSingleStep(50);
  resize(600, 450);
}

// For a viewport 600 wide, the range is 0..19400 and the value is 10000-300=9700, which
// scrollContentsBy maps back to offset 0. Scrolled(0,0) is called directly because setValue does
// not scroll when the bar already holds that value.
void PictureView::ScrollToFit() {
  offsetX_ = offsetY_ = 0;
  const QSize size = viewport()->size();
  horizontalScrollBar()->setRange(0, kArea - size.width());
  verticalScrollBar()->setRange(0, kArea - size.height());
  horizontalScrollBar()->setValue(kArea / 2 - size.width() / 2);
  verticalScrollBar()->setValue(kArea / 2 - size.height() / 2);
  Scrolled(0, 0);
  viewport()->update();
}

void PictureView::resizeEvent(QResizeEvent*) {
  const QSize size = viewport()->size();
  SizeChanged(size.width(), size.height());
  // The picture keeps its place in the middle of the window.
  const int dx = offsetX_, dy = offsetY_;
  // Signals are blocked so that new ranges and values do not reach scrollContentsBy, which would
  // recompute the offsets from the new size. The bars get centre plus the old offset: offset 40 at
  // width 800 gives 10000-400+40=9640.
  QSignalBlocker h(horizontalScrollBar()), v(verticalScrollBar());
  horizontalScrollBar()->setRange(0, kArea - size.width());
  verticalScrollBar()->setRange(0, kArea - size.height());
  horizontalScrollBar()->setValue(kArea / 2 - size.width() / 2 + dx);
  verticalScrollBar()->setValue(kArea / 2 - size.height() / 2 + dy);
}

// The first fit was made before the window had its size; the picture is fitted
// again to the window it really has when it first appears.
void PictureView::showEvent(QShowEvent* e) {
  QAbstractScrollArea::showEvent(e);
  if (shown_) return;
  shown_ = true;
  const QSize size = viewport()->size();
  SizeChanged(size.width(), size.height());
  Fit();
}

// Qt's deltas are ignored; the offset is the bar value minus the centred value, the inverse of the
// setValue calls above.
void PictureView::scrollContentsBy(int, int) {
  const QSize size = viewport()->size();
  offsetX_ = horizontalScrollBar()->value() - (kArea / 2 - size.width() / 2);
  offsetY_ = verticalScrollBar()->value() - (kArea / 2 - size.height() / 2);
  Scrolled(offsetX_, offsetY_);
  viewport()->update();
}

void PictureView::ShowError(const std::string& error) {
  QMessageBox::critical(nullptr, QStringLiteral("Error"), QString::fromStdString(error));
}

// The subclass renders the whole picture again at every paint.
void PictureView::paintEvent(QPaintEvent*) {
  Overlay overlay;
  std::string error;
  const RgbaImage image = RenderScreen(overlay, error);
  QPainter painter(viewport());
  painter.fillRect(viewport()->rect(), Qt::white);
  PaintPicture(painter, image, overlay, 0);
  // A picture that could not be made is said once, not at every repaint, and
  // not from inside the paint.
  const bool failed = image.pixels.empty() && !error.empty();
  if (failed && !renderFailed_)
    QTimer::singleShot(0, this, [this, error] { ShowError(error); });
  // While renders keep failing nothing more is shown; the next success resets the flag.
  renderFailed_ = failed;
}

void PictureView::Print(QPrinter& printer) {
  QPainter painter;
  if (!painter.begin(&printer)) return;
  PrintPage(painter, printer.resolution());
  painter.end();
}

void PictureView::PrintPage(QPainter& painter, int resolution) {
  // The picture is rendered at no more than 200 pixels an inch and stretched
  // to the printer's resolution: a page at full resolution would take hundreds
  // of megabytes for no visible gain.
  const double factor = std::min(1.0, 200.0 / std::max(resolution, 1));
  // At 600 dpi the factor is 1/3, so a page 4800 pixels wide renders at 1600 pixels and 200 ppi,
  // then is scaled up 3 times.
  const QRect page = painter.viewport();
  Overlay overlay;
  std::string error;
  int top = 0;
  const RgbaImage image = RenderPrint(static_cast<int>(page.width() * factor), static_cast<int>(page.height() * factor),
                                      resolution * factor, overlay, &top, error);
  // Painting still goes on after the error; an empty image draws nothing.
  if (image.pixels.empty()) ShowError(error);
  painter.save();
  painter.scale(1 / factor, 1 / factor);
  PaintPicture(painter, image, overlay, top);
  painter.restore();
}

// Only a left press starts; moves repaint only while Dragging() reports a drag.
void PictureView::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  MouseDown(e->position().toPoint().x(), e->position().toPoint().y());
  viewport()->update();
}

void PictureView::mouseMoveEvent(QMouseEvent* e) {
  MouseMove(e->position().toPoint().x(), e->position().toPoint().y(), LeftOnly(e));
  if (Dragging()) viewport()->update();
}

void PictureView::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  MouseUp();
  viewport()->update();
}

// Returns the viewport as currently painted.
QImage PictureView::Snapshot() { return viewport()->grab().toImage(); }

SurfaceWidget::SurfaceWidget(std::shared_ptr<OpenDocument> doc, QWidget* parent)
    : ViewWidget(std::move(doc), parent) {
  view_.OnInitialUpdate();
}

// view_ refits first, then the scroll bars go back to the centre.
void SurfaceWidget::Fit() {
  view_.OnFitAll();
  ScrollToFit();
}

// The dialog edits a copy of the current conditions; a cancel leaves view_ untouched and returns
// false.
bool SurfaceWidget::EditConditions() {
  DrawConditionsDialog d = view_.Conditions();
  if (!AskDrawConditions(this, 3, d)) return false;
  view_.ApplyConditions(d);
  viewport()->update();
  return true;
}

void SurfaceWidget::wheelEvent(QWheelEvent* e) {
  // Only the vertical wheel zooms; a sideways scroll is no zoom.
  if (e->angleDelta().y() == 0) return e->ignore();
  view_.OnMouseWheel(e->angleDelta().y());
  viewport()->update();
}

RgbaImage SurfaceWidget::RenderScreen(Overlay& overlay, std::string& error) {
  return view_.Render(false, logicalDpiY(), overlay, error);
}

RgbaImage SurfaceWidget::RenderPrint(int width, int height, double ppi, Overlay& overlay, int* top,
                                     std::string& error) {
  return view_.RenderPage(width, height, ppi, overlay, top, error);
}

BalanceWidget::BalanceWidget(std::shared_ptr<OpenDocument> doc, QWidget* parent)
    : ViewWidget(std::move(doc), parent) {}

// The balance view is not initialised in the constructor; Start passes the balance file to
// view_.OnInitialUpdate and returns its string.
std::string BalanceWidget::Start(const std::filesystem::path& balanceFile) {
  return view_.OnInitialUpdate(balanceFile);
}

void BalanceWidget::Fit() {
  view_.OnFitAll();
  ScrollToFit();
}

bool BalanceWidget::EditConditions() {
  DrawConditionsDialog d = view_.Conditions();
  if (!AskDrawConditions(this, 2, d)) return false;
  view_.ApplyConditions(d);
  viewport()->update();
  return true;
}

RgbaImage BalanceWidget::RenderScreen(Overlay& overlay, std::string& error) {
  return view_.Render(logicalDpiY(), overlay, error);
}

RgbaImage BalanceWidget::RenderPrint(int width, int height, double ppi, Overlay& overlay, int* top,
                                     std::string& error) {
  return view_.RenderPage(width, height, ppi, overlay, top, error);
}

TableWidget::TableWidget(std::shared_ptr<OpenDocument> doc, QWidget* parent)
    : QAbstractScrollArea(parent), doc_(std::move(doc)) {
  resize(600, 400);
}

// The layout is rebuilt at every paint for the visible rectangle {left, top, right, bottom} in
// content coordinates. Ranges follow it: a table 1000 high in a 400 viewport gives 0..600, and a
// shorter table gives 0.
void TableWidget::paintEvent(QPaintEvent*) {
  const int sx = horizontalScrollBar()->value(), sy = verticalScrollBar()->value();
  const QSize size = viewport()->size();
  const int visible[4] = {sx, sy, sx + size.width(), sy + size.height()};
  const TableLayout t = LayoutTable(doc_->doc, logicalDpiX(), logicalDpiY(), visible);
  horizontalScrollBar()->setRange(0, std::max(0, t.width - size.width()));
  verticalScrollBar()->setRange(0, std::max(0, t.height - size.height()));
  horizontalScrollBar()->setPageStep(200), verticalScrollBar()->setPageStep(200);
  horizontalScrollBar()->setSingleStep(50), verticalScrollBar()->setSingleStep(50);
  QPainter painter(viewport());
  painter.fillRect(viewport()->rect(), Qt::white);
  // The translation lets the cells be drawn at their layout coordinates.
  painter.translate(-sx, -sy);
  painter.setPen(Qt::black);
  painter.setFont(Gothic(t.fontHeight));
  for (const TableCell& c : t.cells)
    painter.drawText(QRect(c.left, c.top, c.right - c.left, c.bottom - c.top),
                     (c.rightAligned ? Qt::AlignRight : Qt::AlignHCenter) | Qt::AlignVCenter,
                     QString::fromStdString(c.text));
  // Rules under the first row and right of the first column, across the whole table.
  painter.drawLine(0, t.rowHeight, t.width, t.rowHeight);
  painter.drawLine(t.columnWidth, 0, t.columnWidth, t.height);
}

}  // namespace brel::viewer
