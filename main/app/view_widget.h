// The main view: a scrolling window over the 30000 x 30000 logical canvas that
// shows one project. It holds the view's one ViewState and paints through a
// back buffer of the client size:
// - the screen picture (the layers in their fixed order) is rebuilt only when
//   something marked it dirty (Redraw);
// - the overlay (edit feedback: rubber bands, drag rectangles, marks) is drawn
//   over a copy of it and rebuilt alone (RedrawOverlay), e.g. on mouse moves.
// Redraw requests only set flags; one short timer paints.
//
// The edit controller receives the mouse through a MouseSink and draws its
// feedback through the overlay painter.
#pragma once

#include <QAbstractScrollArea>
#include <QImage>
#include <QTimer>

#include <functional>
#include <memory>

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

  // Draws the edit feedback over the screen picture.
  using OverlayPainter = std::function<void(CBrel_WinView& view, QImage& screen)>;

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
  void SetOverlayPainter(OverlayPainter painter) { overlay_ = std::move(painter); }
  void SetCursorKind(CursorKind kind);

  // The wave computation of this view: writes the solver input, runs a solver
  // library on a worker thread and imports its results. A run still going when
  // the view closes keeps its own copy of its input and ends by itself.
  CWaveComputation& waveComputation();

  // The screen picture as last painted (back buffer with the overlay).
  const QImage& screen() const { return screen_; }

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
  void PaintModel();
  void PaintOverlay();
  void SchedulePaint();

  CMainFrame& frame_;
  std::shared_ptr<AppDocument> document_;
  ViewState state_;
  std::unique_ptr<MouseSink> mouse_;
  OverlayPainter overlay_;
  QImage model_;   // the layers
  QImage screen_;  // the layers with the overlay
  bool modelDirty_ = true;
  bool overlayDirty_ = true;
  bool syncingScroll_ = false;
  QTimer paintTimer_;
  std::unique_ptr<CWaveComputation> wave_;
};
