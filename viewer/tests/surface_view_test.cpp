/*
 * Tests the core surface view with no widget. It covers the colours for values and for the legend,
 * quaternion rotation, the conditions filled on first display, the mouse and wheel modes, and
 * rendered pictures. Each view works on a document from Mesh, is sized with OnSize and is started
 * with OnInitialUpdate before other calls. Render returns an image and fills an Overlay with the
 * legend rectangles and texts drawn over it. RenderPage does the same at a page size.
 */
#include "viewer/core/surface_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace brel::viewer {
namespace {

// Builds an nx x ny mesh of the given pitch, with values from the function.
CPictorDoc Mesh(int nx, int ny, double pitch, double (*value)(int, int)) {
  CPictorDoc doc;
  doc.mesh.SetCountX(nx);
  doc.mesh.SetCountY(ny);
  doc.mesh.Allocate();
  doc.mesh.SetMin(0, 0);
  doc.mesh.SetMax((nx - 1) * pitch, (ny - 1) * pitch);
  // The bounds start at the opposite extremes, so the first value replaces both and each later
  // value can only widen them.
  doc.valueMaximum = -1e300, doc.valueMinimum = 1e300;
  for (int i = 0; i < nx; ++i)
    for (int j = 0; j < ny; ++j) {
      doc.mesh.SetCell(i, j, i * pitch, j * pitch, value(i, j));
      doc.valueMaximum = std::max(doc.valueMaximum, value(i, j));
      doc.valueMinimum = std::min(doc.valueMinimum, value(i, j));
    }
  doc.lowerCorner = {0, 0};
  doc.upperCorner = {(nx - 1) * pitch, (ny - 1) * pitch};
  return doc;
}

TEST(SurfaceColors, LevelsBandsAndOutOfRange) {
  const double L[5] = {0, 1, 2, 3, 4};
  struct Case {
    double v;
    bool three, white;
    double r, g, b;
  };
  for (const Case& c : {Case{1.0, false, false, 0, 1, 1},         // exactly L1: cyan
                        Case{3 - 0.5e-4, false, false, 1, 1, 0},  // just below L3: yellow already
                        Case{0.5, false, false, 0, 0.5, 1}, Case{2.5, false, false, 0.5, 1, 0},
                        Case{4.0, false, false, 1, 0, 0}, Case{-0.1, false, false, 0, 0, 0},
                        Case{4.1, false, true, 1, 1, 1}, Case{1.5, true, false, 0.7, 0.5, 0},
                        Case{0.5, true, false, 0.35, 1, 0}, Case{2.5, true, false, 0, 0, 0}}) {
    double r, g, b;
    const double three[5] = {0, 1, 2, 2, 2};
    // Below the lowest level gives black, and above the highest gives white only with the white
    // flag. A value within 0.5e-4 under L3 already takes L3's yellow. With levels 0, 1, 2, 2, 2
    // the three-colour mode gives black above 2.
    SurfaceValueToColor(c.v, c.three ? three : L, c.three, c.white, &r, &g, &b);
    EXPECT_NEAR(r, c.r, 1e-9) << c.v;
    EXPECT_NEAR(g, c.g, 1e-9) << c.v;
    EXPECT_NEAR(b, c.b, 1e-9) << c.v;
  }
  // All levels equal (a flat table): one colour, no NaN.
  const double flat[5] = {2, 2, 2, 2, 2};
  double r, g, b;
  // With all levels at 2, the value 2 gives yellow (1, 1, 0) and no NaN from the zero gaps.
  SurfaceValueToColor(2, flat, false, false, &r, &g, &b);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(g, 1);
  EXPECT_EQ(b, 0);
}

TEST(SurfaceColors, LegendRunsBlueToRedOrGreenToRed) {
  // Steps of 10 pass blue, cyan, green, yellow and red from 0 to 40. The second scheme runs green
  // to red, with red held at 179.
  EXPECT_EQ(SurfaceLegendColor(0, false), (Rgb{0, 0, 255}));
  EXPECT_EQ(SurfaceLegendColor(10, false), (Rgb{0, 255, 255}));
  EXPECT_EQ(SurfaceLegendColor(20, false), (Rgb{0, 255, 0}));
  EXPECT_EQ(SurfaceLegendColor(30, false), (Rgb{255, 255, 0}));
  EXPECT_EQ(SurfaceLegendColor(40, false), (Rgb{255, 0, 0}));
  EXPECT_EQ(SurfaceLegendColor(0, true), (Rgb{0, 255, 0}));
  EXPECT_EQ(SurfaceLegendColor(20, true), (Rgb{179, 255, 0}));
  EXPECT_EQ(SurfaceLegendColor(40, true), (Rgb{179, 0, 0}));
}

TEST(Quaternions, ProductAndMatrix) {
  const double h = std::sqrt(0.5);
  const Quat turnY = {h, 0, h, 0};  // 90 degrees about y
  // The quaternion is stored w first. {h, 0, h, 0} with h = √0.5 turns 90 degrees about y, and its
  // square is {0, 0, 1, 0}, 180 degrees.
  const Quat twice = QuatMultiply(turnY, turnY);
  EXPECT_NEAR(twice[0], 0, 1e-12);
  EXPECT_NEAR(twice[2], 1, 1e-12);
  const Mat4 m = QuatToMatrix(turnY);
  // x axis goes to -z
  EXPECT_NEAR(m[0], 0, 1e-12);
  EXPECT_NEAR(m[2], -1, 1e-12);
  EXPECT_NEAR(m[8], 1, 1e-12);
  EXPECT_EQ(m[15], 1);
}

TEST(SurfaceView, FirstDisplayFillsTheConditions) {
  // 45 x 12 points at pitch 10 span 440 by 110, and the values i * 0.1 run from 0 to 4.4.
  CPictorDoc doc = Mesh(45, 12, 10.0, [](int i, int) { return i * 0.1; });
  SurfaceView view(doc);
  view.OnSize(400, 400);
  view.OnInitialUpdate();
  EXPECT_EQ(doc.surfaceConditionsSet, 1);
  // Only viewing: closing used to ask "harbour.kka への変更を保存しますか？".
  EXPECT_FALSE(doc.modified);
  EXPECT_EQ(doc.surfaceAxes[1], 440.0);
  EXPECT_EQ(doc.surfaceAxes[2], 50.0);  // 440 in ten ticks of 50
  // surfaceAxes[7] holds the value maximum 4.4.
  EXPECT_DOUBLE_EQ(doc.surfaceAxes[7], 4.4);
  // wireSpacing[0] of 2 draws every second of the 45 x wires; wireSpacing[1] of 1 draws all 12 y
  // wires.
  EXPECT_EQ(doc.wireSpacing[0], 2);  // 45 points: every second wire
  EXPECT_EQ(doc.wireSpacing[1], 1);
  // The levels split 0..4.4 into four steps, so level 1 is 1.1. The height divisor 8.8 is twice
  // that range.
  EXPECT_DOUBLE_EQ(view.levels()[1], 1.1);
  EXPECT_DOUBLE_EQ(view.heightDivisor(), 8.8);
  // Scale 400 / 440 fits the larger extent to the 400-pixel client.
  EXPECT_DOUBLE_EQ(view.transform().GetScale(), 400.0 / 440.0);
  EXPECT_DOUBLE_EQ(view.transform().GetUnitFactor(), 1.0 / 400);
}

TEST(SurfaceView, SwitchesMouseAndWheel) {
  CPictorDoc doc = Mesh(3, 3, 1.0, [](int i, int j) { return double(i + j); });
  SurfaceView view(doc);
  view.OnSize(200, 100);
  view.OnInitialUpdate();
  view.OnColor();  // colour off: the wire stays on
  view.OnWire();   // without colour the wire cannot go
  EXPECT_TRUE(view.wireOn());
  view.OnColor();
  view.OnWire();
  view.OnColor();  // colour off with the wire off turns the wire on
  EXPECT_TRUE(view.wireOn());
  EXPECT_FALSE(view.colorOn());

  view.OnRotate();
  view.OnLButtonDown(50, 50);
  view.OnLButtonUp();
  EXPECT_EQ(view.rotation(), (Quat{1, 0, 0, 0}));  // a click turns nothing
  view.OnLButtonDown(0, 50);
  view.OnMouseMove(100, 50, true);  // half the width: 180 degrees about y
  EXPECT_NEAR(view.rotation()[0], 0, 1e-12);
  EXPECT_NEAR(view.rotation()[2], 1, 1e-12);
  view.OnLButtonUp();

  view.OnZoom();
  view.OnLButtonDown(150, 50);
  // The 150-pixel drag to the left is three quarters of the 200-pixel width, and the upward drag
  // of half the height gives a Y scale of 1.75.
  view.OnMouseMove(0, 0, true);  // left by 3/4 of the width: X stretch 0
  view.OnLButtonUp();
  EXPECT_EQ(view.transform().GetScaleX(), 0.0);
  EXPECT_DOUBLE_EQ(view.transform().GetScaleY(), 1.75);

  view.OnFitAll();  // resets rotation and zoom
  EXPECT_EQ(view.rotation(), (Quat{1, 0, 0, 0}));
  // Each +120 wheel step multiplies the Z scale by 0.9 and each -120 step by 1.1. Five up and one
  // down give 0.9^5 * 1.1, not 0.9^4.
  for (int k = 0; k < 5; ++k) view.OnMouseWheel(120);
  EXPECT_NEAR(view.transform().GetScaleZ(), std::pow(0.9, 5), 1e-12);
  view.OnMouseWheel(-120);
  EXPECT_NEAR(view.transform().GetScaleZ(), std::pow(0.9, 5) * 1.1, 1e-12);
}

TEST(SurfaceView, ConditionsMoveLevelsButNotTheVerticalScale) {
  CPictorDoc doc = Mesh(3, 3, 1.0, [](int i, int) { return double(i); });
  SurfaceView view(doc);
  view.OnInitialUpdate();
  EXPECT_FALSE(doc.modified);
  DrawConditionsDialog d = view.Conditions();
  EXPECT_EQ(d.max[2], 2.0);
  d.min[2] = 1.0;
  d.max[2] = 5.0;
  d.zoom[1] = 3.0;  // the Y zoom is the transform's Z stretch
  d.title = "波高";
  view.ApplyConditions(d);
  EXPECT_EQ(view.levels()[0], 1.0);
  EXPECT_EQ(view.levels()[4], 5.0);
  // The height divisor stays 4, twice the first range 0..2, though the levels now run from 1 to 5.
  EXPECT_EQ(view.heightDivisor(), 4.0);
  EXPECT_EQ(view.transform().GetScaleZ(), 3.0);
  // ApplyConditions stores the typed title in the document's byte form.
  EXPECT_EQ(doc.surfaceTitle.bytes(), "\x94\x67\x8d\x82");
  EXPECT_TRUE(doc.modified);  // the user's conditions are a change
}

int CountColour(const RgbaImage& image, Rgb c, int rows = -1) {
  int n = 0;
  // A negative rows counts the whole image; otherwise only the top rows are counted.
  for (int y = 0; y < (rows < 0 ? image.height : rows); ++y)
    for (int x = 0; x < image.width; ++x) n += PixelAt(image, x, y) == c;
  return n;
}

TEST(SurfaceRendering, FlatTableIsOneColourBand) {
  CPictorDoc doc = Mesh(6, 6, 10.0, [](int, int) { return 2.0; });
  SurfaceView view(doc);
  view.OnSize(300, 300);
  view.OnInitialUpdate();
  view.OnWire();  // no wires: only the fill
  Overlay overlay;
  std::string error;
  const RgbaImage image = view.Render(false, 96, overlay, error);
  ASSERT_EQ(image.width, 300) << error;
  EXPECT_EQ(PixelAt(image, 150, 150), (Rgb{255, 255, 0}));
  // The legend: 41 colours and a frame, below the picture.
  ASSERT_EQ(overlay.rects.size(), 42u);
  // The legend's first rectangle marks where the legend starts. Counting only above it keeps the
  // legend's blue and red out of the surface check.
  const int above = overlay.rects[0].top;
  EXPECT_GT(above, 150);
  // The surface is yellow; nothing above the legend is blue or red.
  EXPECT_GT(CountColour(image, {255, 255, 0}, above), 3000);
  EXPECT_EQ(CountColour(image, {0, 0, 255}, above) + CountColour(image, {255, 0, 0}, above), 0);
}

TEST(SurfaceRendering, SlopeColoursRunBlueToRedAndWireOnlyIsBlackOnWhite) {
  CPictorDoc doc = Mesh(21, 21, 1.0, [](int i, int) { return double(i); });
  SurfaceView view(doc);
  view.OnSize(300, 300);
  view.OnInitialUpdate();
  Overlay overlay;
  std::string error;
  RgbaImage image = view.Render(false, 96, overlay, error);
  ASSERT_FALSE(image.pixels.empty()) << error;
  int blue = 0, red = 0;
  // Scans the top 220 rows of the 300-pixel image for strongly blue and strongly red pixels.
  for (int y = 0; y < 220; ++y)
    for (int x = 0; x < 300; ++x) {
      const Rgb p = PixelAt(image, x, y);
      blue += p.b > 200 && p.r < 50 && p.g < 100;
      red += p.r > 200 && p.b < 50 && p.g < 100;
    }
  EXPECT_GT(blue, 50);
  EXPECT_GT(red, 50);
  EXPECT_FALSE(overlay.texts.empty());

  // Turning colour off turns the wire on. The picture is then only greys and black, and no legend
  // rectangles are made.
  view.OnColor();
  overlay = {};
  image = view.Render(false, 96, overlay, error);
  int other = 0, black = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const Rgb p = PixelAt(image, x, y);
      black += p == Rgb{0, 0, 0};
      other += !(p.r == p.g && p.g == p.b);
    }
  EXPECT_GT(black, 500);
  EXPECT_EQ(other, 0);
  EXPECT_TRUE(overlay.rects.empty());  // no legend without colour
}

TEST(SurfaceRendering, DragShowsOnlyTheBoxAndPrintingFitsThePage) {
  CPictorDoc doc = Mesh(5, 5, 1.0, [](int i, int) { return double(i); });
  SurfaceView view(doc);
  view.OnSize(200, 100);
  view.OnInitialUpdate();
  view.OnRotate();
  // While a rotate drag is held, the picture has no colour and the overlay has no texts.
  view.OnLButtonDown(10, 10);
  Overlay overlay;
  std::string error;
  RgbaImage image = view.Render(false, 96, overlay, error);
  int coloured = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const Rgb p = PixelAt(image, x, y);
      coloured += !(p.r == p.g && p.g == p.b);
    }
  EXPECT_EQ(coloured, 0);
  EXPECT_TRUE(overlay.texts.empty());
  view.OnLButtonUp();

  // A client twice as wide as high on a tall page: the page's width, centred.
  int offset = -1;
  // The 200 x 100 client fills the 400-pixel page width at 400 x 200. It is placed (600 - 200) / 2
  // = 200 from the top.
  image = view.RenderPage(400, 600, 96, overlay, &offset, error);
  EXPECT_EQ(image.width, 400);
  EXPECT_EQ(image.height, 200);
  EXPECT_EQ(offset, 200);
  EXPECT_DOUBLE_EQ(view.transform().GetUnitFactor(), 1.0 / 100);  // the screen fit is back
}

// The leftmost column with a pixel that is not white.
int LeftEdge(const RgbaImage& image) {
  for (int x = 0; x < image.width; ++x)
    for (int y = 0; y < image.height; ++y)
      if (!(PixelAt(image, x, y) == Rgb{255, 255, 255})) return x;
  return -1;
}

TEST(SurfaceRendering, ScrollingMovesThePictureAndFittingBringsItBack) {
  CPictorDoc doc = Mesh(5, 5, 1.0, [](int i, int) { return double(i); });
  SurfaceView view(doc);
  view.OnSize(300, 200);
  view.OnInitialUpdate();
  Overlay overlay;
  std::string error;
  const int fitted = LeftEdge(view.Render(false, 96, overlay, error));
  ASSERT_GT(fitted, 40);
  // A scroll of +40 moves the left edge 40 pixels left, within a pixel. OnFitAll sets scrollX back
  // to 0 and the edge returns.
  view.SetScrollOffset(40, 0);
  EXPECT_NEAR(LeftEdge(view.Render(false, 96, overlay, error)), fitted - 40, 1);
  view.OnFitAll();
  EXPECT_EQ(view.scrollX(), 0);
  EXPECT_EQ(LeftEdge(view.Render(false, 96, overlay, error)), fitted);
}

TEST(SurfaceRendering, OneRowMeshDrawsNoCellsButTheBox) {
  CPictorDoc doc = Mesh(5, 1, 1.0, [](int i, int) { return double(i); });
  SurfaceView view(doc);
  view.OnSize(200, 200);
  view.OnInitialUpdate();
  Overlay overlay;
  std::string error;
  const RgbaImage image = view.Render(false, 96, overlay, error);
  ASSERT_FALSE(image.pixels.empty());
  // One row of points has no cells, but the black box is still drawn.
  EXPECT_GT(CountColour(image, {0, 0, 0}), 50);
  // Only the legend has colour.
  int coloured = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const Rgb p = PixelAt(image, x, y);
      coloured += !(p.r == p.g && p.g == p.b);
    }
  int legend = 0;
  // Adds up the area of the filled legend rectangles, clipped to the 200 x 200 image, as the most
  // coloured pixels there may be.
  for (const OverlayRect& r : overlay.rects)
    if (r.filled) legend += (std::min(r.right, 200) - std::max(r.left, 0)) * (std::min(r.bottom, 200) - std::max(r.top, 0));
  EXPECT_LE(coloured, legend);
}

}  // namespace
}  // namespace brel::viewer
