// The main view: a scrolling window over the 30000 x 30000 logical canvas that
// shows one project. It owns the view's logic (ViewEditor: the view state, the
// edit controller, the digitizer reading, the wave computation), hands it the
// mouse, and paints through a layered back buffer of the client size:
// - the results (colour map, land fill), repainted only when the view, the
//   results or the colours differ from their last painting;
// - the model over them, repainted on Redraw;
// - the overlay (edit feedback: rubber lines and polygons, marks, the drag
//   rectangle) over the model, repainted alone on RedrawOverlay, e.g. on mouse
//   moves.
// Redraw requests only set flags; one short timer paints.
#pragma once

#include <QAbstractScrollArea>
#include <QImage>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>

#include "main/app/view_paint.h"
#include "main/edit/view_editor.h"

class AppDocument;
class DigitizerRelay;
class EditPort;
class CBrel_WinDoc;
class CMainFrame;
class QPainter;

class CBrel_WinView : public QAbstractScrollArea {

 public:
  enum class CursorKind { Arrow, Zoom };

  // `startupDirectory` is the program's start-up folder (its defaults and the
  // solver libraries' settings).
  CBrel_WinView(CMainFrame& frame, const std::filesystem::path& startupDirectory, std::shared_ptr<AppDocument> document,
                QWidget* parent = nullptr);
  ~CBrel_WinView() override;

  ViewEditor& editor() { return *editor_; }
  ViewState& state() { return editor_->state(); }
  const ViewState& state() const { return editor_->state(); }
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

  void SetCursorKind(CursorKind kind);

  // The wave computation of this view: writes the solver input, runs a solver
  // library on a worker thread and imports its results.
  CWaveComputation& waveComputation() { return editor_->waveComputation(); }
  // What the view's digitizer reader calls, on its own thread, when records
  // arrived: the view then hands them to its reading on the window's thread.
  std::function<void()> DigitizerNotifier();

  // Told the coordinate pane's text whenever the mouse moves over the view;
  // the frame listens and shows it.
  std::function<void(const QString&)> coordsChanged;

  // The screen picture as last painted (back buffer with the overlay).
  const QImage& screen() const { return buffer_.screen(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void UpdateScrollRanges();
  // The client point of a mouse event, remembered in the state and shown in
  // the coordinate pane.
  QPoint Client(QMouseEvent* event);
  void SchedulePaint();

  CMainFrame& frame_;
  std::shared_ptr<AppDocument> document_;
  std::unique_ptr<EditPort> port_;
  std::unique_ptr<DigitizerRelay> digitizerRelay_;  // outlives the reading, whose reader ends first
  std::unique_ptr<ViewEditor> editor_;
  LayeredBackBuffer buffer_;
  bool syncingScroll_ = false;
  QTimer paintTimer_;
};
