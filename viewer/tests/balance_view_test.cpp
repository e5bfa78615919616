/*
 * Tests the core balance view with no widget. Each test builds a small regular mesh document and
 * writes a balance file of one value per line under BREL_HOME. It then drives the view with
 * OnSize, OnInitialUpdate and Render, in that order. OnInitialUpdate reads the file, makes two
 * triangles per mesh cell and fills the document's balance conditions, so levels, triangles and
 * pictures are read only after it. Pixel checks turn world points into device pixels with the
 * view's transform, then subtract the client's top-left corner, which sits at 10000 minus half the
 * client size.
 */
#include "viewer/core/balance_view.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace brel::viewer {
namespace {

// Writes the text in binary mode so the "\n" endings stay as given, and returns the path. The
// tests need BREL_HOME set to a writable directory.
std::filesystem::path Brs(const std::string& name, const std::string& text) {
  const auto path = std::filesystem::path(std::getenv("BREL_HOME")) / name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// nx x ny points of pitch 10, value i + j.
CPictorDoc Mesh(int nx, int ny) {
  // The corners span the whole mesh, and the value bounds are the extremes of i + j: 0 and nx + ny
  // - 2. For 3 x 2 that is 0 to 3.
  CPictorDoc doc;
  doc.mesh.SetCountX(nx);
  doc.mesh.SetCountY(ny);
  doc.mesh.Allocate();
  doc.mesh.SetMin(0, 0);
  doc.mesh.SetMax((nx - 1) * 10.0, (ny - 1) * 10.0);
  for (int i = 0; i < nx; ++i)
    for (int j = 0; j < ny; ++j) doc.mesh.SetCell(i, j, i * 10.0, j * 10.0, i + j);
  doc.lowerCorner = {0, 0};
  doc.upperCorner = doc.mesh.GetMax();
  doc.valueMinimum = 0;
  doc.valueMaximum = nx + ny - 2;
  return doc;
}

// Levels 0 to 4 run red, yellow, green, cyan, blue, blending between neighbours: 0.5 is halfway
// from red to yellow and gives green 127, not 128. Values outside the levels give white when the
// flag is true and black when it is false.
TEST(BalanceColors, RedThroughGreenToBlue) {
  const double L[5] = {0, 1, 2, 3, 4};
  struct Case {
    double v;
    Rgb want;
  };
  for (const Case& c : {Case{0, {255, 0, 0}}, Case{1, {255, 255, 0}}, Case{2, {0, 255, 0}}, Case{3, {0, 255, 255}},
                        Case{4, {0, 0, 255}}, Case{0.5, {255, 127, 0}}, Case{4.5, {255, 255, 255}},
                        Case{-1, {255, 255, 255}}}) {
    EXPECT_EQ(BalanceValueToColor(c.v, L, true), c.want) << c.v;
  }
  EXPECT_EQ(BalanceValueToColor(5, L, false), (Rgb{0, 0, 0}));
}

TEST(BalanceView, TrianglesTakeTheFileValuesInCellOrder) {
  // A 3 x 2 mesh has two cells and so four triangles. The file's fifth value, 9, has no triangle
  // and is ignored.
  CPictorDoc doc = Mesh(3, 2);
  BalanceView view(doc);
  view.OnSize(400, 300);
  ASSERT_EQ(view.OnInitialUpdate(Brs("a.brs", "0\n1\n2\n4\n9\n")), "");
  const CTriangleData& t = doc.triangleData;
  ASSERT_EQ(t.GetCount(), 4);
  // Cell (1, 0): its first half at corner (1, 0), the second at (2, 1).
  EXPECT_EQ(t.GetVertex(2, 0).x, 10.0);
  // Triangle 3 is the second half of cell (1, 0), and its first vertex is at (20, 10).
  EXPECT_EQ(t.GetVertex(3, 0).x, 20.0);
  EXPECT_EQ(t.GetVertex(3, 0).y, 10.0);
  EXPECT_EQ(t.GetValue(3), 4.0);  // the fifth line has no triangle
  // The levels split the triangles' range 0..4 into four equal steps, so the ignored 9 does not
  // widen it; balanceConditions[7] holds the maximum 4.
  for (int k = 0; k < 5; ++k) EXPECT_EQ(view.levels()[k], k);
  EXPECT_EQ(doc.balanceConditionsSet, 1);
  EXPECT_EQ(doc.balanceConditions[7], 4.0);

  Overlay overlay;
  std::string error;
  const RgbaImage image = view.Render(96, overlay, error);
  ASSERT_EQ(image.width, 400) << error;
  // The centroid of each triangle, in client pixels.
  const Rgb want[4] = {{255, 0, 0}, {255, 255, 0}, {0, 255, 0}, {0, 0, 255}};
  for (int k = 0; k < 4; ++k) {
    double cx = 0, cy = 0;
    for (int c = 0; c < 3; ++c) {
      int dx, dy;
      view.transform().WorldToDeviceXY(t.GetVertex(k, c).x, t.GetVertex(k, c).y, &dx, &dy);
      // A 400 x 300 client starts at device (9800, 9850). Averaging the three corners gives the
      // centroid, a point inside the triangle and away from its outlines.
      cx += (dx - (10000 - 200)) / 3.0;
      cy += (dy - (10000 - 150)) / 3.0;
    }
    EXPECT_EQ(PixelAt(image, static_cast<int>(cx), static_cast<int>(cy)), want[k]) << k;
  }
}

// Black pixels among the `size` x `size` pixels around the middle of the client.
int BlackInTheMiddle(const RgbaImage& image, int size) {
  int black = 0;
  // For size 40 on a 300 x 300 image this scans x and y from 130 to 169, 1600 pixels.
  for (int y = image.height / 2 - size / 2; y < image.height / 2 + size / 2; ++y)
    for (int x = image.width / 2 - size / 2; x < image.width / 2 + size / 2; ++x)
      black += PixelAt(image, x, y) == Rgb{0, 0, 0};
  return black;
}

TEST(BalanceView, OutlinesNeverHideTheColours) {
  // Triangles a few pixels across (a computation grid seen whole) show their
  // colours; large ones get their black outlines.
  struct Case {
    int nx, ny;
    bool outlines;
  };
  // Meshes of 60 x 60 and 120 x 80 points on 300 pixels give triangles a few pixels across, so
  // fewer than a tenth of the 1600 middle pixels may be black; the 3 x 3 mesh must show at least
  // one outline pixel.
  for (const Case& c : {Case{60, 60, false}, Case{120, 80, false}, Case{3, 3, true}}) {
    CPictorDoc doc = Mesh(c.nx, c.ny);
    BalanceView view(doc);
    view.OnSize(300, 300);
    std::string values;
    // Each of the (nx - 1) * (ny - 1) cells takes two values. Cycling 0..6 keeps neighbouring
    // triangles in different colours.
    for (int k = 0; k < (2 * c.ny - 2) * (c.nx - 1); ++k) values += std::to_string(k % 7) + "\n";
    ASSERT_EQ(view.OnInitialUpdate(Brs("fine.brs", values)), "");
    Overlay overlay;
    std::string error;
    const RgbaImage image = view.Render(96, overlay, error);
    ASSERT_EQ(image.width, 300) << error;
    const int black = BlackInTheMiddle(image, 40);
    if (c.outlines)
      EXPECT_GT(black, 0) << c.nx;
    else
      EXPECT_LT(black, 40 * 40 / 10) << c.nx << " x " << c.ny;
  }
}

TEST(BalanceView, ScrollingMovesThePicture) {
  CPictorDoc doc = Mesh(3, 2);
  BalanceView view(doc);
  view.OnSize(400, 300);
  ASSERT_EQ(view.OnInitialUpdate(Brs("s.brs", "0\n1\n2\n4\n")), "");
  Overlay overlay;
  std::string error;
  int x, y;
  // A point just inside the first triangle, next to the origin corner, moved into client pixels as
  // above.
  view.transform().WorldToDeviceXY(0.2, 0.2, &x, &y);  // the first triangle's corner
  x -= 10000 - 200, y -= 10000 - 150;
  EXPECT_EQ(PixelAt(view.Render(96, overlay, error), x, y), (Rgb{255, 0, 0}));
  // After this call the red pixel is found at (x + 30, y - 20), and the old spot shows white
  // background.
  view.SetScrollOffset(-30, 20);  // the picture moves right and up
  EXPECT_EQ(PixelAt(view.Render(96, overlay, error), x + 30, y - 20), (Rgb{255, 0, 0}));
  EXPECT_EQ(PixelAt(view.Render(96, overlay, error), x, y), (Rgb{255, 255, 255}));
}

TEST(BalanceView, NoDataValuesAndMissingFiles) {
  CPictorDoc doc = Mesh(3, 2);
  BalanceView view(doc);
  // The values -999 and -1000 are both skipped. With no value left, the minimum and maximum
  // conditions keep 99999999.9 and -99999999.9, so the minimum is above the maximum.
  ASSERT_EQ(view.OnInitialUpdate(Brs("none.brs", "-999\n-1000\n-999\n-999\n")), "");
  EXPECT_EQ(doc.balanceConditions[6], 99999999.9);
  EXPECT_EQ(doc.balanceConditions[7], -99999999.9);

  CPictorDoc other = Mesh(3, 2);
  BalanceView missing(other);
  // A file that cannot be opened returns kCannotOpenBalance and leaves balanceConditionsSet at 0.
  EXPECT_EQ(missing.OnInitialUpdate("/nonexistent.brs"), kCannotOpenBalance);
  EXPECT_EQ(other.balanceConditionsSet, 0);

  // A mesh of one row has no triangles: refused with a message, not ended.
  CPictorDoc row = Mesh(4, 1);
  BalanceView single(row);
  EXPECT_EQ(single.OnInitialUpdate(Brs("b.brs", "1\n")), kBalanceNeedsMesh);
}

TEST(BalanceView, ReopeningUsesTheDocumentsValues) {
  CPictorDoc doc = Mesh(3, 2);
  BalanceView first(doc);
  // The file's -998.9 lies just above -999 and is kept as a value.
  const auto file = Brs("c.brs", "0\n1\n2\n-998.9\n");
  ASSERT_EQ(first.OnInitialUpdate(file), "");
  EXPECT_EQ(doc.balanceConditions[6], -998.9);  // -998.9 is data
  // The second view opens the same document after the file is deleted and still succeeds, taking
  // its first level from the stored conditions.
  std::filesystem::remove(file);
  BalanceView second(doc);
  EXPECT_EQ(second.OnInitialUpdate(file), "");
  EXPECT_EQ(second.levels()[0], -998.9);
}

TEST(BalanceView, ZoomDragPastTwoThirdsLeftFlattensX) {
  CPictorDoc doc = Mesh(3, 2);
  BalanceView view(doc);
  view.OnSize(300, 300);
  ASSERT_EQ(view.OnInitialUpdate(Brs("d.brs", "0\n1\n2\n3\n")), "");
  view.OnZoom();
  // Zoom mode: dragging left from x 250 to 40 covers 210 pixels, more than two thirds of the
  // 300-pixel width. That makes the X scale 0, while the Y scale, with no vertical movement, stays
  // 1.
  view.OnLButtonDown(250, 100);
  view.OnMouseMove(40, 100, true);
  Overlay band;
  std::string error;
  view.Render(96, band, error);
  EXPECT_EQ(band.rects.size(), 1u);  // only the rubber band while dragging
  view.OnLButtonUp();
  EXPECT_EQ(view.transform().GetScaleX(), 0.0);
  EXPECT_EQ(view.transform().GetScaleY(), 1.0);
}

}  // namespace
}  // namespace brel::viewer
