#include "solver/core/preview.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <utility>

#include "solver/core/progress.h"

namespace brel::solver {
namespace {

using Colour = std::array<float, 3>;

TEST(PreviewColourTest, BandsAndTheirEdges) {
  const std::array<float, 5> t = {0.0f, 1.0f, 2.0f, 3.0f, 4.0f};
  struct Case {
    float v;
    Colour rgb;
  } const cases[] = {
      {-5.0f, {0, 0, 1}},         // below the ramp: blue
      {0.0f, {0, 0, 1}},          // t0
      {0.5f, {0, 0.5f, 1}},       // green rises towards cyan
      {0.9999f, {0, 1, 1}},       // t1 less the margin: still the lowest band, cyan
      {1.0f, {0, 1, 1}},          // t1: cyan
      {1.5f, {0, 1, 0.5f}},       // blue falls towards green
      {2.0f, {0, 1, 0}},          // t2: green
      {2.5f, {0.5f, 1, 0}},       // red rises towards yellow
      {3.0f, {1, 1, 0}},          // t3: yellow
      {3.5f, {1, 0.5f, 0}},       // green falls towards red
      {4.0f, {1, 0, 0}},          // t4: red
      {9.0f, {1, 0, 0}},          // above the ramp: red
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v);
    Colour rgb;
    PREVIEWCOLOR(c.v, t, rgb);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(rgb[k], c.rgb[k], 2e-4f);
  }
}

TEST(PreviewColourTest, EqualThresholdsGiveTheTopBandsFixedColour) {
  const std::array<float, 5> t = {2.0f, 2.0f, 2.0f, 2.0f, 2.0f};
  Colour rgb;
  PREVIEWCOLOR(2.0f, t, rgb);
  EXPECT_EQ(rgb, (Colour{1, 1, 0}));
}

// A grid of nx x ny cells of pitch 2 x 3 with cell-centre coordinates.
struct Grid {
  SolverState s;
  Grid(int nx, int ny, const std::function<float(int, int)>& height, const std::function<int(int, int)>& mask) {
    s.NX = nx;
    s.NY = ny;
    s.DX = 2.0f;
    s.DY = 3.0f;
    for (auto* a : {&s.HCOMB, &s.XCELL, &s.YCELL}) EXPECT_TRUE(a->Reserve(0, nx + 1, 0, ny + 1));
    EXPECT_TRUE(s.CELLMASK.Reserve(0, nx + 1, 0, ny + 1));
    for (int i = 0; i <= nx + 1; ++i)
      for (int j = 0; j <= ny + 1; ++j) {
        s.XCELL(i, j) = (i - 0.5f) * s.DX;
        s.YCELL(i, j) = (j - 0.5f) * s.DY;
        s.HCOMB(i, j) = height(i, j);
        s.CELLMASK(i, j) = mask(i, j);
      }
  }
};

using Rgb = std::array<int, 3>;

std::set<Rgb> Colours(const RgbaImage& image) {
  std::set<Rgb> seen;
  for (std::size_t k = 0; k < image.pixels.size(); k += 4)
    seen.insert({image.pixels[k], image.pixels[k + 1], image.pixels[k + 2]});
  return seen;
}

Rgb At(const RgbaImage& image, int x, int y) {
  const std::uint8_t* p = &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 4];
  return {p[0], p[1], p[2]};
}

bool Near(const Rgb& a, const Rgb& b) {
  for (int k = 0; k < 3; ++k)
    if (std::abs(a[k] - b[k]) > 1) return false;
  return true;
}

const Rgb kWhite{255, 255, 255}, kBrown{191, 128, 64}, kYellow{255, 255, 0};

// The first and last pixel of a row that is not background; -1, -1 when none is.
std::pair<int, int> DrawnSpan(const RgbaImage& image, int row) {
  int left = -1, right = -1;
  for (int x = 0; x < image.width; ++x)
    if (At(image, x, row) != kWhite) {
      if (left < 0) left = x;
      right = x;
    }
  return {left, right};
}

struct PreviewRenderTest : ::testing::Test {
  std::unique_ptr<gl::Context> context;
  void SetUp() override {
    std::string error;
    context = gl::Context::Create(120, 90, error);
    ASSERT_TRUE(context) << error;
    ASSERT_TRUE(context->MakeCurrent());
  }
  void TearDown() override { gl::Context::ReleaseCurrent(); }
};

TEST_F(PreviewRenderTest, AllLandDrawsOnlyLandColour) {
  Grid g(6, 5, [](int, int) { return 0.0f; }, [](int, int) { return 1; });
  const std::set<Rgb> seen = Colours(RenderPreview(g.s, *context, 1.0f));
  EXPECT_TRUE(seen.count(kWhite));
  for (const Rgb& c : seen) EXPECT_TRUE(c == kWhite || Near(c, kBrown)) << c[0] << " " << c[1] << " " << c[2];
}

TEST_F(PreviewRenderTest, SingleRowOrColumnDrawsTheBackgroundOnly) {
  for (auto [nx, ny] : {std::pair{1, 5}, std::pair{5, 1}}) {
    Grid g(nx, ny, [](int i, int) { return float(i); }, [](int, int) { return 0; });
    EXPECT_EQ(Colours(RenderPreview(g.s, *context, 1.0f)), std::set<Rgb>{kWhite});
  }
}

// Equal heights fall in the top band; the grid is centred on the view axis, so
// the picture is symmetric left to right.
TEST_F(PreviewRenderTest, FlatSeaIsOneColourAndCentred) {
  Grid g(8, 8, [](int, int) { return 0.6f; }, [](int, int) { return 0; });
  RgbaImage image = RenderPreview(g.s, *context, 2.0f);
  EXPECT_EQ(Colours(image), (std::set<Rgb>{kWhite, kYellow}));
  const int row = image.height / 2;
  int left = image.width, right = -1;
  for (int x = 0; x < image.width; ++x)
    if (At(image, x, row) != kWhite) left = std::min(left, x), right = std::max(right, x);
  ASSERT_LE(left, right);
  EXPECT_NEAR(left + right, image.width - 1, 2);
}

// Heights rising along the plan's rows: the low side blue, the high side red.
TEST_F(PreviewRenderTest, RampRunsFromBlueToRedAlongTheHeights) {
  Grid g(10, 10, [](int, int j) { return 0.1f * j; }, [](int, int) { return 0; });
  RgbaImage image = RenderPreview(g.s, *context, 1.0f);
  const int row = image.height / 2;
  const auto [left, right] = DrawnSpan(image, row);
  ASSERT_GE(left, 0);
  const Rgb low = At(image, left + 1, row), high = At(image, right - 1, row);
  EXPECT_GT(low[2], 200);
  EXPECT_LT(low[0], 60);
  EXPECT_GT(high[0], 200);
  EXPECT_LT(high[2], 60);
}

// A quadrilateral that turns away from the eye (here: the grid mirrored along x)
// shows only its outline; facing the eye it is filled.
TEST_F(PreviewRenderTest, BackFacesShowAsOutlines) {
  for (bool mirrored : {false, true}) {
    SCOPED_TRACE(mirrored ? "back face" : "front face");
    Grid g(2, 2, [](int, int) { return 1.0f; }, [](int, int) { return 0; });
    if (mirrored)
      for (int i = 0; i <= 3; ++i)
        for (int j = 0; j <= 3; ++j) g.s.XCELL(i, j) = (2.5f - i) * g.s.DX;
    RgbaImage image = RenderPreview(g.s, *context, 1.0f);
    const std::set<Rgb> colours = Colours(image);
    EXPECT_TRUE(colours.count(kYellow));
    EXPECT_EQ(At(image, image.width / 2, image.height / 2), mirrored ? kWhite : kYellow);
  }
}

// A grid far finer than the picture goes to the renderer thinned: the surface
// still shows whole, without gaps, blue on its low side and red on its high side.
TEST_F(PreviewRenderTest, FineGridIsThinnedWithoutGaps) {
  Grid fine(500, 600, [](int, int j) { return 0.5f / 600 * (j - 0.5f); }, [](int, int) { return 0; });
  const RgbaImage image = RenderPreview(fine.s, *context, 1.0f);
  for (const int row : {image.height / 3, image.height / 2, 2 * image.height / 3}) {
    SCOPED_TRACE(row);
    const auto [left, right] = DrawnSpan(image, row);
    ASSERT_GE(left, 0);
    EXPECT_GT(right - left, image.width / 2);
    for (int x = left; x <= right; ++x) EXPECT_NE(At(image, x, row), kWhite) << x;
    EXPECT_GT(At(image, left + 1, row)[2], 200);
    EXPECT_GT(At(image, right - 1, row)[0], 200);
  }
}

// The picture shows the harbour as the plan does. Cells i are the plan's rows
// from the top (the solver input's order), cells j its columns from the left.
// Land along the plan's left edge shows on the picture's left; a coast along
// its bottom edge shows at the picture's front (its lower part), a far edge at
// the back.
TEST_F(PreviewRenderTest, HarbourShowsAsThePlanDoes) {
  constexpr int rows = 12, columns = 16;
  struct Case {
    const char* land;
    std::function<int(int, int)> mask;
    bool left, right, front, back;  // where the picture shows land
  } const cases[] = {
      {"left columns", [](int, int j) { return j <= 4 ? 1 : 0; }, true, false, true, true},
      {"bottom rows", [](int i, int) { return i > rows - 4 ? 1 : 0; }, true, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.land);
    Grid g(rows, columns, [](int, int) { return 0.5f; }, c.mask);
    const RgbaImage image = RenderPreview(g.s, *context, 1.0f);
    // Land in each quarter of the drawn surface: left, right, front, back.
    int top = image.height, bottom = -1;
    for (int y = 0; y < image.height; ++y)
      if (DrawnSpan(image, y).first >= 0) top = std::min(top, y), bottom = std::max(bottom, y);
    ASSERT_LT(top, bottom);
    bool left = false, right = false, front = false, back = false;
    for (int y = top; y <= bottom; ++y) {
      const auto [from, to] = DrawnSpan(image, y);
      const int middle = (from + to) / 2;
      for (int x = from; x <= to; ++x) {
        if (!Near(At(image, x, y), kBrown)) continue;
        (x < middle ? left : right) = true;
        (y > (top + bottom) / 2 ? front : back) = true;
      }
    }
    EXPECT_EQ(left, c.left);
    EXPECT_EQ(right, c.right);
    EXPECT_EQ(front, c.front);
    EXPECT_EQ(back, c.back);
  }
}

TEST(PreviewInBoxTest, PicturesGoToTheOpenBoxAndStopWithIt) {
  ScriptedUi ui;
  Grid g(4, 3, [](int i, int j) { return float(i + j); }, [](int, int) { return 0; });
  INITPREVIEW(g.s);  // no box yet: nothing
  DRAWPREVIEW(g.s, 1.0f);
  const float zero = 0.0f;
  const int meshPoints = 12, quiet = 1, showCancel = -1;
  ASSERT_EQ(DISPLAYPROGRESSBOX(&g.s.BOX, nullptr, "t", 1, &zero, &zero, &meshPoints, &quiet, &showCancel), 1);
  INITPREVIEW(g.s);
  const DialogControl& area = *SolverBoxTemplate().Find("preview");
  EXPECT_EQ(g.s.PREVIEWWIDTH, PictureClientWidth(area));
  EXPECT_EQ(g.s.PREVIEWHEIGHT, PictureClientHeight(area));
  ui.SetPictureVisible(false);  // minimised, or no display: no picture
  DRAWPREVIEW(g.s, 1.0f);
  ui.SetPictureVisible(true);
  DRAWPREVIEW(g.s, 1.0f);
  DRAWPREVIEW(g.s, 1.0f);  // within a second of the last: skipped
  const std::string image =
      "solver:image=" + std::to_string(g.s.PREVIEWWIDTH) + "x" + std::to_string(g.s.PREVIEWHEIGHT);
  EXPECT_EQ(ui.progressLog().back(), image);
  const int normalEnd = 0;
  EXPECT_EQ(DESTROYPROGRESSBOX(&g.s.BOX, &normalEnd), 1);
  DRAWPREVIEW(g.s, 1.0f);
  const std::vector<std::string> log = ui.progressLog();
  EXPECT_EQ(std::count(log.begin(), log.end(), image), 1);
  EXPECT_TRUE(ui.messages().empty());
}

}  // namespace
}  // namespace brel::solver
