/*
 * Draws on small QImages through the Qt canvases and reads the pixels back, checking how lines,
 * fills, text, arcs and clipping come out. Each test starts the shared Qt application in SetUp.
 * Where a test closes a canvas in its own scope, the pixels are read only after that scope has
 * ended. QtPainterCanvas is checked against QtRasterCanvas pixel for pixel, and also against a
 * painter with its own transform.
 */
#include "platform/qt/canvas_qt.h"
#include "platform/qt/tests/qt_test_app.h"

#include <QGuiApplication>
#include <QPainter>

#include <gtest/gtest.h>

#include <climits>
#include <set>

namespace brel {
namespace {

struct CanvasQtTest : ::testing::Test {
  void SetUp() override { TestApp<QGuiApplication>(); }
  // Black background, so any pixel that is not qRgb(0, 0, 0) counts as ink.
  static QImage Black(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
  }
  // Rows of ink (non-black pixels) of the image.
  static std::pair<int, int> InkRows(const QImage& image) {
    // With no ink the result stays {INT_MAX, -1}, which fails every bound the callers check.
    int top = INT_MAX, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        if (image.pixel(x, y) == qRgb(0, 0, 0)) continue;
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
    return {top, bottom};
  }
};

TEST_F(CanvasQtTest, LineToLeavesOutTheEndPixelAndMovesTheCurrentPosition) {
  QImage image = Black(12, 12);
  {
    QtRasterCanvas canvas(image);
    canvas.SetPen(PenStyle::kSolid, 1, {255, 0, 0});
    canvas.MoveTo(1, 1);
    // Paints x 1 to 5 on row 1; (6, 1) itself is painted only as the start of the next line.
    canvas.LineTo(6, 1);
    canvas.LineTo(6, 6);  // continues from (6, 1)
    canvas.MoveTo(8, 8);
    canvas.LineTo(11, 11);
  }
  EXPECT_EQ(image.pixel(1, 1), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(5, 1), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(6, 1), qRgb(255, 0, 0));  // start of the second line
  EXPECT_EQ(image.pixel(6, 5), qRgb(255, 0, 0));
  // The end of the second line, left out like every end pixel.
  EXPECT_EQ(image.pixel(6, 6), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(10, 10), qRgb(255, 0, 0));
  // (8, 8) to (11, 11) stops at (10, 10).
  EXPECT_EQ(image.pixel(11, 11), qRgb(0, 0, 0));
}

TEST_F(CanvasQtTest, XorDrawnTwiceRestoresTheImageByteForByte) {
  QImage image(80, 60, QImage::Format_RGB32);
  for (int y = 0; y < 60; ++y) {
    // Each pixel gets its own colour (at most 237, 236 and 255 per channel), so a wrong XOR
    // anywhere shows.
    for (int x = 0; x < 80; ++x) image.setPixel(x, y, qRgb(x * 3, y * 4, (x + y) % 256));
  }
  const QImage before = image.copy();
  QtRasterCanvas canvas(image);
  canvas.SetRasterOp(RasterOp::kXor);
  canvas.SetPen(PenStyle::kDot, 1, {255, 255, 255});
  canvas.SetBrush(true, {0, 128, 255});
  canvas.SetBackground(BackgroundMode::kTransparent, {0, 0, 0});
  canvas.SetTextColour({255, 255, 0});
  canvas.SetFont(CanvasFont{14, 300, 400});
  const CanvasPoint triangle[] = {{5, 5}, {60, 10}, {30, 50}};
  for (int pass = 0; pass < 2; ++pass) {
    canvas.MoveTo(0, 59);
    canvas.LineTo(79, 0);
    canvas.Rectangle(10, 10, 40, 30);
    canvas.Polygon(triangle, 3);
    canvas.Ellipse(40, 20, 70, 50);
    canvas.Arc(5, 30, 35, 58, 35, 44, 5, 44);
    canvas.TextOut(20, 35, Cp932String::FromBytes("AB\x82\xa0"));
    // Without a visible change after the first pass, the final equality would prove nothing.
    if (pass == 0) {
      EXPECT_NE(image, before);
    }
  }
  EXPECT_EQ(image, before);
}

TEST_F(CanvasQtTest, OpaqueBackgroundFillsTheGapsOfADottedPen) {
  QImage image = Black(60, 5);
  {
    QtRasterCanvas canvas(image);
    canvas.SetPen(PenStyle::kDot, 1, {255, 255, 255});
    canvas.SetBackground(BackgroundMode::kOpaque, {0, 0, 255});
    canvas.MoveTo(0, 2);
    canvas.LineTo(60, 2);
    canvas.SetBackground(BackgroundMode::kTransparent, {0, 0, 255});
    canvas.MoveTo(0, 4);
    canvas.LineTo(60, 4);
  }
  std::set<QRgb> opaque, transparent;
  for (int x = 0; x < 60; ++x) {
    opaque.insert(image.pixel(x, 2));
    transparent.insert(image.pixel(x, 4));
  }
  // Along the dotted row, the gaps take the blue background when it is opaque and keep the black
  // beneath when it is transparent.
  EXPECT_EQ(opaque, (std::set<QRgb>{qRgb(255, 255, 255), qRgb(0, 0, 255)}));
  EXPECT_EQ(transparent, (std::set<QRgb>{qRgb(255, 255, 255), qRgb(0, 0, 0)}));
}

TEST_F(CanvasQtTest, TextHangsFromItsCellTopLeftAndFillsTheCellHeight) {
  for (int height : {14, 40}) {
    SCOPED_TRACE(height);
    QImage image = Black(200, 100);
    {
      QtRasterCanvas canvas(image);
      canvas.SetTextColour({255, 255, 255});
      canvas.SetBackground(BackgroundMode::kTransparent, {0, 0, 0});
      canvas.SetFont(CanvasFont{height, 0, 400});
      // Capitals, descenders and a bar, so the ink spans most of the cell.
      canvas.TextOut(10, 20, Cp932String::FromBytes("Hgy|"));
    }
    auto [top, bottom] = InkRows(image);
    EXPECT_GE(top, 20);
    EXPECT_LT(bottom, 20 + height);
    // For height 40 the ink must span at least 30 rows; for 14, at least 10 (14 * 3 / 4 in
    // integers).
    EXPECT_GE(bottom - top + 1, height * 3 / 4);  // letters reach well into the cell
  }
}

TEST_F(CanvasQtTest, EscapementTurnsTextAboutItsAnchor) {
  QImage image = Black(100, 100);
  {
    QtRasterCanvas canvas(image);
    canvas.SetTextColour({255, 255, 255});
    canvas.SetFont(CanvasFont{20, 900, 400});  // 90 degrees: the text runs up the picture
    canvas.SetBackground(BackgroundMode::kTransparent, {0, 0, 0});
    canvas.TextOut(40, 80, Cp932String::FromBytes("HHH"));
  }
  auto [top, bottom] = InkRows(image);
  // Turned 90 degrees about (40, 80), the text rises from its anchor: nothing below row 80, and
  // three letters reach above row 60.
  EXPECT_LE(bottom, 80);
  EXPECT_LT(top, 60);
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 100; ++x) {
      if (image.pixel(x, y) == qRgb(0, 0, 0)) continue;
      // The cell, 20 high, lies on the anchor's right once turned, so every ink pixel stays in
      // columns 40 to 59.
      ASSERT_TRUE(x >= 40 && x < 60) << x << "," << y;
    }
  }
}

// Text is turned about its anchor and the painter's own transform (a shifted
// page) comes back whole: what is drawn after it lies where it lies without it.
TEST_F(CanvasQtTest, TurnedTextLeavesThePaintersTransformAsItWas) {
  const auto draw = [](QImage& image, bool text) {
    QPainter painter(&image);
    painter.translate(5, 5);
    // The translate(5, 5) puts the rectangle's corner (1, 1) at (6, 6), and the text at (55, 75),
    // outside the 30 by 30 corner compared below.
    QtPainterCanvas canvas(painter, PrintingDeviceOf(image));
    if (text) {
      canvas.SetTextColour({255, 255, 255});
      canvas.SetBackground(BackgroundMode::kTransparent, {0, 0, 0});
      canvas.SetFont(CanvasFont{20, 900, 400});
      canvas.TextOut(50, 70, Cp932String::FromBytes("HH"));
    }
    canvas.SetPen(PenStyle::kSolid, 1, {255, 0, 0});
    canvas.SetBrush(true, {0, 0, 255});
    canvas.Rectangle(1, 1, 16, 12);
  };
  QImage alone = Black(100, 100), after = Black(100, 100);
  draw(alone, false);
  draw(after, true);
  EXPECT_EQ(alone.pixel(6, 6), qRgb(255, 0, 0));
  EXPECT_EQ(alone.copy(0, 0, 30, 30), after.copy(0, 0, 30, 30));
  EXPECT_NE(alone, after);  // the text was drawn, away from the rectangle
}

TEST_F(CanvasQtTest, ArcWithCoincidingRadialsIsAFullEllipse) {
  QImage image = Black(40, 40);
  {
    QtRasterCanvas canvas(image);
    canvas.SetPen(PenStyle::kSolid, 1, {0, 255, 0});
    // Both radials end at (35, 20); the box 5..35 gives a circle of centre (20, 20) and radius 15,
    // so ink is looked for within one pixel of (34, 20), (5, 20), (20, 5) and (20, 34).
    canvas.Arc(5, 5, 35, 35, 35, 20, 35, 20);
  }
  // Ink near all four extremes of the circle.
  auto inkNear = [&](int cx, int cy) {
    for (int y = cy - 1; y <= cy + 1; ++y) {
      for (int x = cx - 1; x <= cx + 1; ++x) {
        if (image.pixel(x, y) == qRgb(0, 255, 0)) return true;
      }
    }
    return false;
  };
  EXPECT_TRUE(inkNear(34, 20));
  EXPECT_TRUE(inkNear(5, 20));
  EXPECT_TRUE(inkNear(20, 5));
  EXPECT_TRUE(inkNear(20, 34));
}

TEST_F(CanvasQtTest, HugeCoordinatesAreClippedNotWrapped) {
  QImage image = Black(20, 20);
  {
    QtRasterCanvas canvas(image);
    canvas.SetPen(PenStyle::kSolid, 1, {255, 0, 0});
    canvas.MoveTo(INT_MIN + 1, 5);
    // The line covers all of row 5 however far its ends lie outside the image.
    canvas.LineTo(INT_MAX, 5);
    canvas.SetBrush(true, {0, 255, 0});
    canvas.SetPen(PenStyle::kNull, 1, {0, 0, 0});
    const CanvasPoint band[] = {{-2000000000, 10}, {2000000000, 10}, {2000000000, 13}, {-2000000000, 13}};
    // The band covers rows 10 to 12, so row 11 is filled end to end.
    canvas.Polygon(band, 4);
    canvas.SetOrigin(INT_MAX, 0);
    // Origin plus x overflows: wrapped to 32 bits, INT_MAX + INT_MAX gives -2 and the rectangle
    // would cover columns 0 to 7 of row 15, which must stay black.
    canvas.FillSolidRect(INT_MAX, 15, 10, 2, {0, 0, 255});  // far right: nothing
    canvas.SetOrigin(0, 0);
    canvas.SetPen(PenStyle::kSolid, 1, {255, 255, 255});
    canvas.SetBrush(false, {0, 0, 0});
    // A circle far larger than the picture whose right edge crosses it at x = 17
    // (to a pixel: the rasteriser rounds at this size).
    canvas.Arc(18 - 2000000000, -1000000000, 18, 1000000000, 0, 0, 0, 0);
  }
  for (int y = 0; y < 20; ++y) {
    const bool edge = image.pixel(16, y) == qRgb(255, 255, 255) || image.pixel(17, y) == qRgb(255, 255, 255);
    EXPECT_TRUE(edge) << y;
  }
  for (int x = 0; x < 20; ++x) {
    // Columns 16 and 17 hold the huge circle's white edge, which overdraws the rows checked here.
    if (x == 16 || x == 17) continue;
    EXPECT_EQ(image.pixel(x, 5), qRgb(255, 0, 0)) << x;
    EXPECT_EQ(image.pixel(x, 11), qRgb(0, 255, 0)) << x;
    EXPECT_EQ(image.pixel(x, 15), qRgb(0, 0, 0)) << x;
  }
}

TEST_F(CanvasQtTest, FillsAndPixelRowsAreCutAtTheImageEdges) {
  QImage image = Black(6, 3);
  {
    QtRasterCanvas canvas(image);
    canvas.SetOrigin(-2, 0);
    const Rgb row[] = {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}};
    // Device x is logical x plus the origin: logical 0..3 become -2..1, so the colours 3 and 4
    // land at columns 0 and 1.
    canvas.PutPixelRow(0, 0, row, 4);       // the first two fall off the left edge
    // Logical 6..16 become columns 4..14, cut to 4 and 5; rows 1..6 are cut to 1 and 2.
    canvas.FillSolidRect(6, 1, 10, 5, {9, 9, 9});
    // Logical (7, 2) is device (5, 2), painted over the fill.
    canvas.SetPixel(7, 2, {7, 7, 7});
  }
  EXPECT_EQ(image.pixel(0, 0), qRgb(3, 3, 3));
  EXPECT_EQ(image.pixel(1, 0), qRgb(4, 4, 4));
  EXPECT_EQ(image.pixel(3, 1), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(4, 1), qRgb(9, 9, 9));
  EXPECT_EQ(image.pixel(5, 1), qRgb(9, 9, 9));
  EXPECT_EQ(image.pixel(5, 2), qRgb(7, 7, 7));
}

TEST_F(CanvasQtTest, PainterCanvasDrawsTheSameRectangleAsTheRasterOne) {
  QImage viaRaster = Black(10, 10), viaPainter = Black(10, 10);
  auto draw = [](Canvas& canvas) {
    canvas.SetPen(PenStyle::kSolid, 1, {255, 0, 0});
    canvas.SetBrush(true, {0, 0, 255});
    // Right and bottom are exclusive: the outline runs on column 5 and row 4, and the inside is
    // filled blue.
    canvas.Rectangle(1, 1, 6, 5);
    canvas.SetPixel(8, 8, {0, 255, 0});
  };
  {
    QtRasterCanvas canvas(viaRaster);
    draw(canvas);
  }
  {
    QPainter painter(&viaPainter);
    CanvasDevice device = PrintingDeviceOf(viaPainter);
    QtPainterCanvas canvas(painter, device);
    // PrintingDeviceOf describes the image as a printing device of the image's own width.
    EXPECT_TRUE(canvas.Device().printing);
    EXPECT_EQ(canvas.Device().width, 10);
    draw(canvas);
  }
  EXPECT_EQ(viaRaster, viaPainter);
  EXPECT_EQ(viaRaster.pixel(5, 4), qRgb(255, 0, 0));  // outline on the last column and row
  EXPECT_EQ(viaRaster.pixel(6, 4), qRgb(0, 0, 0));
  EXPECT_EQ(viaRaster.pixel(3, 3), qRgb(0, 0, 255));
}

TEST_F(CanvasQtTest, GothicFacesMapToTheInstalledGothicFont) {
  // The full-width gothic face names resolve to the IPA families the dialogs also ask for.
  EXPECT_EQ(CanvasFontFamily("ＭＳ ゴシック"), "IPAGothic");
  EXPECT_EQ(CanvasFontFamily("ＭＳ Ｐゴシック"), "IPAPGothic");
}

}  // namespace
}  // namespace brel
