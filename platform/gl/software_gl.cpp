/*
 * Creates an off-screen OpenGL context that renders into a CPU-side RGBA buffer, fetches every GL
 * entry point through the renderer's own lookup, and reads that buffer back with rows flipped to
 * run from the top. Create must succeed first; MakeCurrent then binds the context and its buffer
 * to the calling thread, drawing goes through gl(), and Image copies the result. The destructor
 * unbinds the context if it is current on the destroying thread before destroying it.
 */
#include "platform/gl/software_gl.h"

#include <GL/osmesa.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace brel::gl {

struct Context::Native {
  OSMesaContext context = nullptr;
  std::vector<std::uint8_t> buffer;  // rows from the bottom, as GL has them
};

namespace {

template <typename F>
bool Fetch(F& slot, const char* name) {
  // A name the renderer does not know leaves the slot null and fails the fetch.
  slot = reinterpret_cast<F>(OSMesaGetProcAddress(name));
  return slot != nullptr;
}

bool FetchAll(Functions& f) {
  // The && chain stops at the first missing name, so later slots stay null; Create then returns no
  // context at all.
  return Fetch(f.Viewport, "glViewport") && Fetch(f.MatrixMode, "glMatrixMode") &&
         Fetch(f.LoadIdentity, "glLoadIdentity") && Fetch(f.Frustum, "glFrustum") &&
         Fetch(f.Translatef, "glTranslatef") && Fetch(f.Rotatef, "glRotatef") &&
         Fetch(f.ShadeModel, "glShadeModel") && Fetch(f.Enable, "glEnable") && Fetch(f.Disable, "glDisable") &&
         Fetch(f.ClearColor, "glClearColor") && Fetch(f.Clear, "glClear") &&
         Fetch(f.CullFace, "glCullFace") && Fetch(f.PolygonOffset, "glPolygonOffset") &&
         Fetch(f.Begin, "glBegin") && Fetch(f.End, "glEnd") && Fetch(f.Color3f, "glColor3f") &&
         Fetch(f.Vertex3f, "glVertex3f") && Fetch(f.Finish, "glFinish") && Fetch(f.LoadMatrixd, "glLoadMatrixd") &&
         Fetch(f.PolygonMode, "glPolygonMode") && Fetch(f.FrontFace, "glFrontFace") &&
         Fetch(f.LineWidth, "glLineWidth") && Fetch(f.Color3d, "glColor3d") && Fetch(f.Vertex3d, "glVertex3d") &&
         Fetch(f.EnableClientState, "glEnableClientState") && Fetch(f.DisableClientState, "glDisableClientState") &&
         Fetch(f.VertexPointer, "glVertexPointer") && Fetch(f.ColorPointer, "glColorPointer") &&
         Fetch(f.DrawArrays, "glDrawArrays");
}

}  // namespace

std::unique_ptr<Context> Context::Create(int width, int height, std::string& error) {
  if (width <= 0 || height <= 0) {
    error = "empty drawing area";
    return nullptr;
  }
  std::unique_ptr<Context> c(new Context);
  c->native_ = std::make_unique<Native>();
  // As deep a depth buffer as the renderer offers, 32 bits first.
  for (GLint depthBits : {32, 24, 16}) {
    // A null context means this depth was refused, so the loop tries the next smaller one.
    c->native_->context = OSMesaCreateContextExt(OSMESA_RGBA, depthBits, 0, 0, nullptr);
    if (c->native_->context) break;
  }
  if (!c->native_->context) {
    error = "the software renderer gives no context";
    return nullptr;
  }
  if (!FetchAll(c->functions_)) {
    error = "the software renderer lacks an OpenGL 1.1 function";
    return nullptr;
  }
  c->width_ = width;
  c->height_ = height;
  // Four bytes per pixel, with the product taken in size_t: an 8×6 area gives 192 bytes.
  c->native_->buffer.assign(static_cast<std::size_t>(width) * height * 4, 0);
  return c;
}

Context::~Context() {
  if (!native_ || !native_->context) return;
  // Unbinding first keeps the thread from staying bound to a destroyed context.
  if (OSMesaGetCurrentContext() == native_->context) ReleaseCurrent();
  OSMesaDestroyContext(native_->context);
}

bool Context::MakeCurrent() {
  // The renderer writes straight into the vector's storage, so the buffer must not be resized
  // while bound.
  return OSMesaMakeCurrent(native_->context, native_->buffer.data(), GL_UNSIGNED_BYTE, width_, height_) == GL_TRUE;
}

void Context::ReleaseCurrent() { OSMesaMakeCurrent(nullptr, nullptr, GL_UNSIGNED_BYTE, 0, 0); }

RgbaImage Context::Image() const {
  RgbaImage image;
  image.width = width_;
  image.height = height_;
  image.pixels.resize(native_->buffer.size());
  const std::size_t row = static_cast<std::size_t>(width_) * 4;
  for (int y = 0; y < height_; ++y)
    std::memcpy(image.pixels.data() + y * row, native_->buffer.data() + (height_ - 1 - y) * row, row);
  return image;
}

void Perspective(const Functions& gl, double fovyDegrees, double aspect, double zNear, double zFar) {
  // top is zNear·tan(fovy/2): 90 degrees with zNear 1 gives top 1, and aspect 1 makes right 1 too.
  const double top = zNear * std::tan(fovyDegrees * std::numbers::pi / 360.0);
  const double right = top * aspect;
  gl.Frustum(-right, right, -top, top, zNear, zFar);
}

}  // namespace brel::gl
