/*
 * Draws the program icon and the tool-bar pictures with QPainter on a 16 by 16 logical grid; Draw
 * scales that grid to the requested size on a transparent pixmap. Small painters for shared motifs
 * (page, surface, triangles, pencil, magnifier, arrow) are combined in CommandIcon. CommandIcon
 * picks one painter per command number and renders it at 16 and 32 pixels into a single QIcon.
 */
#include "viewer/qt/icons.h"

#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace brel::viewer {

namespace {

// The scale is size / 16: at 32 each logical unit is two pixels, so the point (8, 8) lands at
// pixel (16, 16).
QPixmap Draw(int size, const std::function<void(QPainter&)>& paint) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size / 16.0, size / 16.0);
  paint(p);
  return pixmap;
}

void Page(QPainter& p) {
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::white);
  // Coordinates ending in .5 with a one-unit pen centre the outline on pixel centres at 16 pixels,
  // so edges stay sharp under antialiasing.
  p.drawPolygon(QPolygonF({{3.5, 1.5}, {10.5, 1.5}, {13.5, 4.5}, {13.5, 14.5}, {3.5, 14.5}}));
}

void Surface(QPainter& p) {
  // The ramp runs diagonally from blue at the lower left (2, 14) to red at the upper right (14,
  // 2), across the quadrilateral below.
  QLinearGradient ramp(2, 14, 14, 2);
  ramp.setColorAt(0, Qt::blue);
  ramp.setColorAt(0.5, Qt::green);
  ramp.setColorAt(1, Qt::red);
  p.setPen(QPen(Qt::black, 0.8));
  p.setBrush(ramp);
  p.drawPolygon(QPolygonF({{1, 10}, {8, 13.5}, {15, 7}, {8, 2.5}}));
  // A single grid line across the face; the wire picture draws this line and a crossing one with
  // no fill.
  p.drawLine(QPointF(4.5, 6.2), QPointF(11.5, 10.2));
}

void Triangles(QPainter& p) {
  p.setPen(QPen(Qt::black, 0.8));
  p.setBrush(Qt::red);
  // The frame from (1.5, 2.5) to (14.5, 14.5) is split at x = 8 into two halves, and each half is
  // cut by a diagonal into two filled triangles.
  p.drawPolygon(QPolygonF({{1.5, 14.5}, {1.5, 2.5}, {8, 14.5}}));
  p.setBrush(Qt::yellow);
  p.drawPolygon(QPolygonF({{1.5, 2.5}, {8, 2.5}, {8, 14.5}}));
  p.setBrush(Qt::green);
  p.drawPolygon(QPolygonF({{8, 2.5}, {14.5, 14.5}, {8, 14.5}}));
  p.setBrush(Qt::blue);
  p.drawPolygon(QPolygonF({{8, 2.5}, {14.5, 2.5}, {14.5, 14.5}}));
}

// A small pencil over the corner: the drawing conditions of a view.
void Pencil(QPainter& p) {
  p.setPen(QPen(Qt::black, 0.8));
  p.setBrush(QColor(250, 200, 60));
  p.drawPolygon(QPolygonF({{9, 15}, {8.5, 12}, {14, 6.5}, {15.5, 8}, {10, 13.5}}));
}

// The conditions button of a view: the view's picture under the pencil.
std::function<void(QPainter&)> WithPencil(void (*view)(QPainter&)) {
  // The function pointer is captured by value, so the returned painter can be stored in a
  // std::function after this call has returned.
  return [view](QPainter& p) {
    view(p);
    Pencil(p);
  };
}

void Magnifier(QPainter& p) {
  p.setPen(QPen(Qt::black, 1.5));
  p.setBrush(QColor(210, 235, 255));
  p.drawEllipse(QPointF(6.5, 6.5), 4.5, 4.5);
  p.setPen(QPen(Qt::black, 2.5, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(10, 10), QPointF(14.5, 14.5));
}

// drawArc takes sixteenths of a degree, hence the factor 16. arcMoveTo takes plain degrees and
// finds the arc's end point for the head. Angle 0 is at three o'clock, and angles grow
// counter-clockwise.
void Arrow(QPainter& p, double startAngle, double span) {
  p.setPen(QPen(QColor(0, 100, 0), 1.8));
  p.setBrush(Qt::NoBrush);
  const QRectF ring(2.5, 2.5, 11, 11);
  p.drawArc(ring, static_cast<int>(startAngle * 16), static_cast<int>(span * 16));
  QPainterPath path;
  path.arcMoveTo(ring, startAngle + span);
  const QPointF tip = path.currentPosition();
  p.setBrush(QColor(0, 100, 0));
  p.setPen(Qt::NoPen);
  // The head is the same downward-pointing triangle wherever the arc ends; only its position
  // follows the tip.
  p.drawPolygon(QPolygonF({tip + QPointF(-3, -1), tip + QPointF(3, -1), tip + QPointF(0, 3)}));
}

}  // namespace

QPixmap PictorIcon(int size) {
  return Draw(size, [](QPainter& p) {
    // The pale background covers the whole 16 by 16 grid, so the program icon is not transparent
    // around the surface.
    p.fillRect(QRectF(0, 0, 16, 16), QColor(235, 245, 255));
    Surface(p);
  });
}

// An unknown id returns an empty QIcon before anything is drawn, so an action given it shows no
// picture.
QIcon CommandIcon(int id) {
  std::function<void(QPainter&)> paint;
  switch (id) {
    case 57600:  // new: an empty page
      paint = Page;
      break;
    case 57601:  // open: a folder
      paint = [](QPainter& p) {
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(QColor(240, 200, 80));
        p.drawPolygon(QPolygonF({{1.5, 4.5}, {6, 4.5}, {7.5, 6}, {14.5, 6}, {14.5, 13.5}, {1.5, 13.5}}));
        p.setBrush(QColor(255, 225, 120));
        p.drawPolygon(QPolygonF({{3.5, 8.5}, {15.5, 8.5}, {13.5, 13.5}, {1.5, 13.5}}));
      };
      break;
    case 57603:  // save: a diskette
      paint = [](QPainter& p) {
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(QColor(60, 80, 160));
        p.drawRect(QRectF(1.5, 1.5, 13, 13));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 1.5, 7, 5));
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(QRectF(3.5, 9.5, 9, 5));
      };
      break;
    case 57634:  // copy: two pages
      paint = [](QPainter& p) {
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(1.5, 1.5, 8, 10));
        p.drawRect(QRectF(6.5, 4.5, 8, 10));
      };
      break;
    case 57607:  // print: a printer with its sheet
      paint = [](QPainter& p) {
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 1.5, 7, 6));
        p.setBrush(QColor(190, 190, 190));
        p.drawRect(QRectF(1.5, 7.5, 13, 5));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 11.5, 7, 3));
      };
      break;
    case 32774:  // surface
      paint = Surface;
      break;
    case 32783:  // surface conditions
      paint = WithPencil(Surface);
      break;
    case 32780:  // wire: the grid alone
      paint = [](QPainter& p) {
        p.setPen(QPen(Qt::black, 0.8));
        p.setBrush(Qt::NoBrush);
        p.drawPolygon(QPolygonF({{1, 10}, {8, 13.5}, {15, 7}, {8, 2.5}}));
        p.drawLine(QPointF(4.5, 6.2), QPointF(11.5, 10.2));
        p.drawLine(QPointF(4.5, 11.7), QPointF(11.5, 4.7));
      };
      break;
    case 32797:  // colour: the colour scale
      paint = [](QPainter& p) {
        QLinearGradient ramp(1, 0, 15, 0);
        ramp.setColorAt(0, Qt::blue);
        ramp.setColorAt(0.25, Qt::cyan);
        ramp.setColorAt(0.5, Qt::green);
        ramp.setColorAt(0.75, Qt::yellow);
        ramp.setColorAt(1, Qt::red);
        p.setPen(QPen(Qt::black, 0.8));
        p.setBrush(ramp);
        p.drawRect(QRectF(1, 4.5, 14, 7));
      };
      break;
    case 32788:  // balance
      paint = Triangles;
      break;
    case 32789:  // balance conditions
      paint = WithPencil(Triangles);
      break;
    case 32775:  // zoom
      paint = Magnifier;
      break;
    case 32777:  // fit all: a frame with arrows out to its corners
      paint = [](QPainter& p) {
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(1.5, 1.5, 13, 13));
        p.setPen(QPen(QColor(0, 100, 0), 1.5));
        p.drawLine(QPointF(5, 5), QPointF(11, 11));
        p.drawLine(QPointF(11, 5), QPointF(5, 11));
      };
      break;
    case 32778:  // redraw: a circling arrow
      // Starting at 90 degrees (top) and sweeping 270 degrees, the arc ends at 360 degrees, the
      // right-hand point (13.5, 8) of the ring, where the head is drawn.
      paint = [](QPainter& p) { Arrow(p, 90, 270); };
      break;
    case 32779:  // rotate: a turning arrow round the surface
      paint = [](QPainter& p) {
        Surface(p);
        // From 200 to 340 degrees the arc passes under the centre of the ring, with the head at
        // its right-hand end.
        Arrow(p, 200, 140);
      };
      break;
    case 57664:  // about: a question mark
      paint = [](QPainter& p) {
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(QColor(255, 255, 200));
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        QFont font;
        // The pixel size is in logical units, so the scaled painter draws it 22 pixels high at
        // size 32.
        font.setPixelSize(11);
        font.setBold(true);
        p.setFont(font);
        p.setPen(QColor(0, 0, 160));
        p.drawText(QRectF(1.5, 1.5, 13, 13), Qt::AlignCenter, QStringLiteral("?"));
      };
      break;
    default:
      return {};
  }
  QIcon icon;
  // Both sizes go into one icon; QIcon picks among the added pixmaps by the requested size.
  for (int size : {16, 32}) icon.addPixmap(Draw(size, paint));
  return icon;
}

}  // namespace brel::viewer
