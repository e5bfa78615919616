/*
 * Shows a project's canvas in a scroll area, keeping the view's state (client size, scroll
 * position, mouse position) in step with the viewport and scroll bars, and passing mouse and
 * Escape events to a ViewEditor in client coordinates. Redraw and RedrawOverlay mark the buffer's
 * layers due and start a short timer; the timer's viewport update reaches paintEvent, which runs
 * the due passes and draws the picture. The view adds itself to its document when made and removes
 * itself when destroyed.
 */
#include "main/app/view_widget.h"

#include <QBitmap>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

#include "main/app/app_document.h"
#include "main/app/qstring_utf8.h"
#include "main/app/dialogs/digitizer_dialogs.h"
#include "main/app/edit_wiring.h"
#include "main/shell/startup.h"
#include "main/compute/linked_solvers.h"
#include "main/view/view_commands.h"

namespace {

constexpr int kCanvasUnits = static_cast<int>(CDrawCoord::kCanvasSize);
// Paint requests gather for this long before one paint.
constexpr int kPaintDelayMs = 10;

// The zoom cursor: a magnifying glass with its hot spot in the lens.
QCursor ZoomCursor() {
  // Drawn twice, a wide white stroke under a narrower black one, so the glass keeps a light
  // outline on a dark picture; the hot spot 11, 11 is the lens centre (3 + 16 / 2).
  QPixmap picture(32, 32);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::white, 4));
  p.drawEllipse(QRectF(3, 3, 16, 16));
  p.drawLine(QPointF(17, 17), QPointF(28, 28));
  p.setPen(QPen(Qt::black, 2));
  p.drawEllipse(QRectF(3, 3, 16, 16));
  p.setPen(QPen(Qt::black, 3));
  p.drawLine(QPointF(17, 17), QPointF(28, 28));
  p.end();
  return QCursor(picture, 11, 11);
}

}  // namespace

CBrel_WinView::CBrel_WinView(CMainFrame& frame, const std::filesystem::path& startupDirectory,
                             std::shared_ptr<AppDocument> document, QWidget* parent)
    : QAbstractScrollArea(parent),
      frame_(frame),
      document_(std::move(document)),
      port_(MakeEditPort(*this)),
      editor_(std::make_unique<ViewEditor>(document_->doc(), *port_, ElementDialogs(*this),
                                           startupDirectory, LinkedSolvers())) {
  document_->AddView(this);
  // paintEvent covers the whole viewport with the buffer's picture, so Qt need not erase it first;
  // mouse tracking delivers moves with no button held.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setMouseTracking(true);
  viewport()->setAutoFillBackground(false);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  horizontalScrollBar()->setPageStep(kCanvasPageStep);
  verticalScrollBar()->setPageStep(kCanvasPageStep);
  horizontalScrollBar()->setSingleStep(kCanvasLineStep);
  verticalScrollBar()->setSingleStep(kCanvasLineStep);
  // Single shot, and SchedulePaint starts it only when idle, so all Redraw calls within 10 ms give
  // one viewport update.
  paintTimer_.setSingleShot(true);
  paintTimer_.setInterval(kPaintDelayMs);
  connect(&paintTimer_, &QTimer::timeout, this, [this] { viewport()->update(); });
  SetCursorKind(CursorKind::Arrow);
}

CBrel_WinView::~CBrel_WinView() {
  // The view is removed before the titles are updated, so they are worked out without it.
  document_->RemoveView(this);
  document_->UpdateTitles();
}

std::function<void()> CBrel_WinView::DigitizerNotifier() {
  // The relay is made once, on the first request; later calls return notifiers of the same relay,
  // which passes each notice to the editor.
  if (!digitizerRelay_) {
    digitizerRelay_ = std::make_unique<DigitizerRelay>();
    digitizerRelay_->handler = [this] { editor_->DigitizerData(); };
  }
  return digitizerRelay_->Notifier();
}

CBrel_WinDoc& CBrel_WinView::doc() { return document_->doc(); }
const CBrel_WinDoc& CBrel_WinView::doc() const { return document_->doc(); }

void CBrel_WinView::OnInitialUpdate() {
  // The client size goes into the state first, as the scroll ranges and InitialUpdate read it.
  state().clientWidth = viewport()->width();
  state().clientHeight = viewport()->height();
  UpdateScrollRanges();
  InitialUpdate(state(), doc());
  ApplyScroll();
  Redraw();
}

void CBrel_WinView::Redraw() {
  buffer_.Redraw();
  SchedulePaint();
}

void CBrel_WinView::RedrawOverlay() {
  buffer_.RedrawOverlay();
  SchedulePaint();
}

void CBrel_WinView::SchedulePaint() {
  if (!paintTimer_.isActive()) paintTimer_.start();
}

void CBrel_WinView::FitAllAndScroll() {
  FitAll(state(), doc());
  ApplyScroll();
}

void CBrel_WinView::ApplyScroll() {
  // setValue clamps to the bar's range and calls scrollContentsBy; the flag stops that call
  // writing the clamped value back, so a state scrollX of 800 on a range ending at 700 stays 800.
  syncingScroll_ = true;
  horizontalScrollBar()->setValue(state().scrollX);
  verticalScrollBar()->setValue(state().scrollY);
  syncingScroll_ = false;
  // A position beyond the canvas edge is kept by the state, as the layers draw with it.
  Redraw();
}

void CBrel_WinView::UpdateScrollRanges() {
  // The bars span what the canvas holds beyond the client: a canvas of 1000 units in a 300-wide
  // client gives 0 to 700, and a client wider than the canvas gives 0 to 0.
  horizontalScrollBar()->setRange(0, std::max(0, kCanvasUnits - state().clientWidth));
  verticalScrollBar()->setRange(0, std::max(0, kCanvasUnits - state().clientHeight));
}

void CBrel_WinView::PaintPending() { buffer_.Paint(doc(), state()); }

void CBrel_WinView::paintEvent(QPaintEvent*) {
  const QImage& picture = buffer_.Paint(doc(), state());
  QPainter painter(viewport());
  painter.drawImage(0, 0, picture);
}

void CBrel_WinView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  state().clientWidth = viewport()->width();
  state().clientHeight = viewport()->height();
  UpdateScrollRanges();
  Redraw();
}

// The deltas are ignored; the state takes the bars' new absolute values.
void CBrel_WinView::scrollContentsBy(int, int) {
  if (syncingScroll_) return;
  state().scrollX = horizontalScrollBar()->value();
  state().scrollY = verticalScrollBar()->value();
  Redraw();
}

void CBrel_WinView::SetCursorKind(CursorKind kind) {
  static const QCursor zoom = ZoomCursor();
  viewport()->setCursor(kind == CursorKind::Zoom ? zoom : QCursor(Qt::ArrowCursor));
}

void CBrel_WinView::mousePressEvent(QMouseEvent* event) {
  const QPoint client = Client(event);
  if (event->button() == Qt::LeftButton)
    editor_->LeftDown(EditKeyFlags(Qt::LeftButton, event->modifiers()), client.x(), client.y());
  else if (event->button() == Qt::RightButton)
    editor_->RightDown(EditKeyFlags(Qt::RightButton, event->modifiers()), client.x(), client.y());
}

void CBrel_WinView::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint client = Client(event);
  // A left release is the only release passed on, with no button flags, as the button is already
  // up.
  if (event->button() == Qt::LeftButton)
    editor_->LeftUp(EditKeyFlags(Qt::NoButton, event->modifiers()), client.x(), client.y());
}

void CBrel_WinView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint client = Client(event);
  editor_->Move(EditKeyFlags(event->buttons(), event->modifiers()), client.x(), client.y());
}

void CBrel_WinView::keyPressEvent(QKeyEvent* event) {
  if (event->key() != Qt::Key_Escape) {
    // Other keys go to the scroll area, which scrolls by arrow and page keys.
    QAbstractScrollArea::keyPressEvent(event);
    return;
  }
  editor_->Escape();
}

QPoint CBrel_WinView::Client(QMouseEvent* event) {
  // Besides returning client coordinates, the mouse position is stored in canvas units (client
  // plus scroll: x 50 with scrollX 200 gives 250) and the status text is refreshed when a listener
  // is set.
  const QPoint client = event->position().toPoint();
  state().m_dMouseX = client.x() + state().scrollX;
  state().m_dMouseY = client.y() + state().scrollY;
  if (coordsChanged) coordsChanged(Q(StatusCoordsText(state(), doc())));
  return client;
}
