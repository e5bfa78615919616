#include "viewer/core/gl_api.h"

namespace brel::viewer {


RgbaImage RenderOffscreen(int width, int height, const std::function<void(const GlApi&)>& draw, std::string& error) {
  std::unique_ptr<gl::Context> context = gl::Context::Create(width, height, error);
  if (!context) return {};
  if (!context->MakeCurrent()) {
    error = "the software renderer cannot draw into memory";
    return {};
  }
  draw(context->gl());
  context->gl().Finish();
  RgbaImage image = context->Image();
  gl::Context::ReleaseCurrent();
  return image;
}

}  // namespace brel::viewer
