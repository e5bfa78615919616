#include "platform/gl/software_gl.h"

#include <gtest/gtest.h>

#include <array>
#include <thread>

namespace brel::gl {
namespace {

using Rgba = std::array<int, 4>;

Rgba Pixel(const RgbaImage& image, int x, int y) {
  const std::uint8_t* p = &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

std::unique_ptr<Context> MakeCurrentContext(int width, int height) {
  std::string error;
  auto context = Context::Create(width, height, error);
  EXPECT_TRUE(context) << error;
  if (context) {
    EXPECT_TRUE(context->MakeCurrent());
  }
  return context;
}

// This test links the vendor-neutral libOpenGL ahead of the renderer, as a Qt
// program does. Calls that went through it would leave the buffer untouched.
TEST(SoftwareGlTest, ClearToRedReadsBackRed) {
  auto context = MakeCurrentContext(8, 6);
  ASSERT_TRUE(context);
  const Functions& gl = context->gl();
  gl.ClearColor(1, 0, 0, 1);
  gl.Clear(GL_COLOR_BUFFER_BIT);
  gl.Finish();
  EXPECT_EQ(Pixel(context->Image(), 3, 2), (Rgba{255, 0, 0, 255}));
  Context::ReleaseCurrent();
}

TEST(SoftwareGlTest, ImageRowsComeFromTheTop) {
  auto context = MakeCurrentContext(4, 4);
  ASSERT_TRUE(context);
  const Functions& gl = context->gl();
  gl.ClearColor(1, 0, 0, 1);
  gl.Clear(GL_COLOR_BUFFER_BIT);
  gl.Color3f(0, 1, 0);  // upper half green with the identity matrices
  gl.Begin(GL_QUADS);
  gl.Vertex3f(-1, 0, 0);
  gl.Vertex3f(1, 0, 0);
  gl.Vertex3f(1, 1, 0);
  gl.Vertex3f(-1, 1, 0);
  gl.End();
  gl.Finish();
  RgbaImage image = context->Image();
  EXPECT_EQ(Pixel(image, 1, 0), (Rgba{0, 255, 0, 255}));
  EXPECT_EQ(Pixel(image, 1, 3), (Rgba{255, 0, 0, 255}));
}

// With a 90-degree field of view, y = z at the top edge: a band from the axis up
// to half the distance fills the second quarter of the rows from the top.
TEST(SoftwareGlTest, PerspectiveMapsTheFieldOfViewOntoTheImage) {
  auto context = MakeCurrentContext(40, 40);
  ASSERT_TRUE(context);
  const Functions& gl = context->gl();
  gl.Viewport(0, 0, 40, 40);
  gl.MatrixMode(GL_PROJECTION);
  gl.LoadIdentity();
  Perspective(gl, 90.0, 1.0, 1.0, 10.0);
  gl.MatrixMode(GL_MODELVIEW);
  gl.LoadIdentity();
  gl.ClearColor(1, 1, 1, 1);
  gl.Clear(GL_COLOR_BUFFER_BIT);
  gl.Color3f(0, 0, 1);
  gl.Begin(GL_QUADS);
  gl.Vertex3f(-2, 0, -2);
  gl.Vertex3f(2, 0, -2);
  gl.Vertex3f(2, 1, -2);
  gl.Vertex3f(-2, 1, -2);
  gl.End();
  gl.Finish();
  RgbaImage image = context->Image();
  EXPECT_EQ(Pixel(image, 20, 7), (Rgba{255, 255, 255, 255}));  // above the band
  EXPECT_EQ(Pixel(image, 20, 12), (Rgba{0, 0, 255, 255}));     // the band
  EXPECT_EQ(Pixel(image, 20, 28), (Rgba{255, 255, 255, 255}));  // below the axis
}

TEST(SoftwareGlTest, EachThreadDrawsIntoItsOwnContext) {
  std::array<Rgba, 2> seen{};
  auto draw = [&](int i, float red) {
    auto context = MakeCurrentContext(2, 2);
    if (!context) return;
    context->gl().ClearColor(red, 0, 1, 1);
    context->gl().Clear(GL_COLOR_BUFFER_BIT);
    context->gl().Finish();
    seen[i] = Pixel(context->Image(), 0, 0);
    Context::ReleaseCurrent();
  };
  std::thread a(draw, 0, 0.0f), b(draw, 1, 1.0f);
  a.join();
  b.join();
  EXPECT_EQ(seen[0], (Rgba{0, 0, 255, 255}));
  EXPECT_EQ(seen[1], (Rgba{255, 0, 255, 255}));
}

TEST(SoftwareGlTest, EmptyAreaGivesNoContext) {
  std::string error;
  EXPECT_FALSE(Context::Create(0, 10, error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace brel::gl
