// The three views as widgets: each holds the toolkit-free view of a document,
// turns Qt events into its calls and shows the picture it renders.
#pragma once

#include "viewer/core/balance_view.h"
#include "viewer/core/surface_view.h"
#include "viewer/core/table_view.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QWidget>

#include <memory>

class QPainter;
class QPrinter;

namespace brel::viewer {

// One open document: the data, its path name and the title the windows show.
struct OpenDocument {
  CPictorDoc doc;
  std::string path;
  QString title;
};

// Paints a rendered picture and its overlay texts at (0, top).
void PaintPicture(QPainter& painter, const RgbaImage& image, const Overlay& overlay, int top);

// A plotting view: a window onto the middle of a 20000 x 20000 drawing area,
// with scroll bars to move about it.
class PictureView : public QAbstractScrollArea {
 public:
  PictureView(std::shared_ptr<OpenDocument> doc, QWidget* parent);
  const std::shared_ptr<OpenDocument>& document() const { return doc_; }
  // Prints (or writes a PDF of) the picture fitted to the printer's page.
  void Print(QPrinter& printer);
  // The page itself: the picture fitted to the painter's viewport, drawn at
  // `resolution` pixels an inch.
  void PrintPage(QPainter& painter, int resolution);
  // The pixels on screen, as the clipboard gets them.
  QImage Snapshot();
  virtual void Fit() = 0;
  virtual void Zoom() = 0;
  virtual bool EditConditions() = 0;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void showEvent(QShowEvent*) override;
  void scrollContentsBy(int dx, int dy) override;
  // Puts the scroll bars where fitting puts the picture.
  void ScrollToFit();
  void ShowError(const std::string& error);
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  virtual void SizeChanged(int width, int height) = 0;
  virtual void Scrolled(int dx, int dy) = 0;
  virtual void MouseDown(int x, int y) = 0;
  virtual void MouseMove(int x, int y, bool leftOnly) = 0;
  virtual void MouseUp() = 0;
  virtual bool Dragging() const = 0;
  virtual RgbaImage RenderScreen(Overlay& overlay, std::string& error) = 0;
  virtual RgbaImage RenderPrint(int width, int height, double ppi, Overlay& overlay, int* top, std::string& error) = 0;
  std::shared_ptr<OpenDocument> doc_;

 private:
  int offsetX_ = 0, offsetY_ = 0;
  bool renderFailed_ = false;
  bool shown_ = false;
};

// A picture view whose size, scroll, zoom and mouse go to a view of the core.
template <class View>
class ViewWidget : public PictureView {
 public:
  ViewWidget(std::shared_ptr<OpenDocument> doc, QWidget* parent)
      : PictureView(std::move(doc), parent), view_(doc_->doc) {
    view_.OnSize(width(), height());
  }
  View& view() { return view_; }
  void Zoom() override { view_.OnZoom(); }

 protected:
  void SizeChanged(int width, int height) override { view_.OnSize(width, height); }
  void Scrolled(int dx, int dy) override { view_.SetScrollOffset(dx, dy); }
  void MouseDown(int x, int y) override { view_.OnLButtonDown(x, y); }
  void MouseMove(int x, int y, bool leftOnly) override { view_.OnMouseMove(x, y, leftOnly); }
  void MouseUp() override { view_.OnLButtonUp(); }
  bool Dragging() const override { return view_.dragging(); }

  View view_;
};

class SurfaceWidget : public ViewWidget<SurfaceView> {
 public:
  SurfaceWidget(std::shared_ptr<OpenDocument> doc, QWidget* parent);
  void Fit() override;
  bool EditConditions() override;

 protected:
  void wheelEvent(QWheelEvent*) override;
  RgbaImage RenderScreen(Overlay& overlay, std::string& error) override;
  RgbaImage RenderPrint(int width, int height, double ppi, Overlay& overlay, int* top, std::string& error) override;
};

class BalanceWidget : public ViewWidget<BalanceView> {
 public:
  BalanceWidget(std::shared_ptr<OpenDocument> doc, QWidget* parent);
  // First display; the message for the user, or empty.
  std::string Start(const std::filesystem::path& balanceFile);
  void Fit() override;
  bool EditConditions() override;

 protected:
  RgbaImage RenderScreen(Overlay& overlay, std::string& error) override;
  RgbaImage RenderPrint(int width, int height, double ppi, Overlay& overlay, int* top, std::string& error) override;
};

class TableWidget : public QAbstractScrollArea {
 public:
  TableWidget(std::shared_ptr<OpenDocument> doc, QWidget* parent);
  const std::shared_ptr<OpenDocument>& document() const { return doc_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  std::shared_ptr<OpenDocument> doc_;
};

}  // namespace brel::viewer
