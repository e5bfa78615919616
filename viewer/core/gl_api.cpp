/*
 * Runs a drawing callback against a fresh off-screen software GL context and returns its pixels.
 * The GL 1.1 entry points are looked up by name once and handed to the callback as a GlApi table.
 */
#include "viewer/core/gl_api.h"

#include <GL/osmesa.h>

namespace brel::viewer {

namespace {
template <typename F>
bool Fetch(F& slot, const char* name) {
  // The result is null when the renderer does not export the name; FetchAll stops at the first
  // missing one.
  slot = reinterpret_cast<F>(OSMesaGetProcAddress(name));
  return slot != nullptr;
}

bool FetchAll(GlApi& f) {
  return Fetch(f.Viewport, "glViewport") && Fetch(f.MatrixMode, "glMatrixMode") &&
         Fetch(f.LoadMatrixd, "glLoadMatrixd") && Fetch(f.ShadeModel, "glShadeModel") && Fetch(f.Enable, "glEnable") &&
         Fetch(f.Disable, "glDisable") && Fetch(f.ClearColor, "glClearColor") && Fetch(f.Clear, "glClear") &&
         Fetch(f.PolygonMode, "glPolygonMode") && Fetch(f.PolygonOffset, "glPolygonOffset") &&
         Fetch(f.FrontFace, "glFrontFace") && Fetch(f.LineWidth, "glLineWidth") && Fetch(f.Begin, "glBegin") &&
         Fetch(f.End, "glEnd") && Fetch(f.Color3d, "glColor3d") && Fetch(f.Vertex3d, "glVertex3d") &&
         Fetch(f.Finish, "glFinish");
}
}  // namespace

RgbaImage RenderOffscreen(int width, int height, const std::function<void(const GlApi&)>& draw, std::string& error) {
  std::unique_ptr<gl::Context> context = gl::Context::Create(width, height, error);
  if (!context) return {};
  // Function-local statics fill the table once, on the first call, after a context exists. Later
  // calls reuse it, and a failed fetch makes every later call fail too.
  static GlApi api;
  static const bool fetched = FetchAll(api);
  if (!fetched) {
    error = "the software renderer lacks an OpenGL 1.1 function";
    return {};
  }
  if (!context->MakeCurrent()) {
    error = "the software renderer cannot draw into memory";
    return {};
  }
  draw(api);
  // Finish waits for all drawing to complete before the pixels are read.
  api.Finish();
  RgbaImage image = context->Image();
  gl::Context::ReleaseCurrent();
  return image;
}

}  // namespace brel::viewer
