// The main view: a scrolling window over the 30000 x 30000 logical canvas that
// shows one project. It holds the view's one ViewState and paints through a
// layered back buffer of the client size:
// - the results (colour map, land fill), repainted only when the view, the
//   results or the colours differ from their last painting;
// - the model over them, repainted on Redraw;
// - the overlay (edit feedback: rubber lines and polygons, marks, the drag
//   rectangle) over the model, repainted alone on RedrawOverlay, e.g. on mouse
//   moves.
// Redraw requests only set flags; one short timer paints.
//
// The edit controller receives the mouse through a MouseSink; its feedback is
// drawn from the view state by the overlay's layers.
#pragma once

#include <QAbstractScrollArea>
#include <QImage>
#include <QTimer>

#include <memory>

#include "main/app/view_paint.h"
#include "main/view/view_state.h"

class AppDocument;
class CWaveComputation;
class CBrel_WinDoc;
class CMainFrame;
class QPainter;

class CBrel_WinView : public QAbstractScrollArea {

 public:
  // Positions are client pixels; add the scroll position for logical units.
  class MouseSink {
   public:
    virtual ~MouseSink() = default;
    virtual void LeftDown(CBrel_WinView& view, QPoint client, Qt::KeyboardModifiers keys) = 0;
    virtual void LeftUp(CBrel_WinView& view, QPoint client, Qt::KeyboardModifiers keys) = 0;
    virtual void Move(CBrel_WinView& view, QPoint client, Qt::MouseButtons buttons, Qt::KeyboardModifiers keys) = 0;
    virtual void RightDown(CBrel_WinView& view, QPoint client, Qt::KeyboardModifiers keys) = 0;
  };

  enum class CursorKind { Arrow, Zoom };

  CBrel_WinView(CMainFrame& frame, std::shared_ptr<AppDocument> document, QWidget* parent = nullptr);
  ~CBrel_WinView() override;

  ViewState& state() { return state_; }
  const ViewState& state() const { return state_; }
  CBrel_WinDoc& doc();
  const CBrel_WinDoc& doc() const;
  AppDocument& document() { return *document_; }
  const std::shared_ptr<AppDocument>& sharedDocument() const { return document_; }
  CMainFrame& frame() { return frame_; }

  // The first showing: frame angle from the project, then fit all.
  void OnInitialUpdate();
  // Marks the whole picture for repainting.
  void Redraw();
  // Marks only the overlay for repainting.
  void RedrawOverlay();
  // Paints now whatever is marked (tests and grabs call it; the timer does otherwise).
  void PaintPending();
  // Takes the scroll position of the state (after fit all, base screen, a zoom).
  void ApplyScroll();
  // Fits the whole model into the window and scrolls there.
  void FitAllAndScroll();

  void SetMouseSink(std::unique_ptr<MouseSink> sink);
  MouseSink* mouseSink() const { return mouse_.get(); }
  void SetCursorKind(CursorKind kind);

  // The wave computation of this view: writes the solver input, runs a solver
  // library on a worker thread and imports its results. A run still going when
  // the view closes keeps its own copy of its input and ends by itself.
  CWaveComputation& waveComputation();

  // The screen picture as last painted (back buffer with the overlay).
  const QImage& screen() const { return buffer_.screen(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  void UpdateScrollRanges();
  void RememberMouse(QPoint client);
  void SchedulePaint();

  CMainFrame& frame_;
  std::shared_ptr<AppDocument> document_;
  ViewState state_;
  std::unique_ptr<MouseSink> mouse_;
  LayeredBackBuffer buffer_;
  bool syncingScroll_ = false;
  QTimer paintTimer_;
  std::unique_ptr<CWaveComputation> wave_;
};
