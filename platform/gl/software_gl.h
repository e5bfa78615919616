// OpenGL 1.1 rendered in software into memory (Mesa's off-screen renderer), for
// pictures drawn without any window: the solver's preview and the result viewer.
#pragma once

#include "platform/ui.h"

#include <GL/gl.h>

#include <memory>
#include <string>

namespace brel::gl {

// The GL entry points, fetched from the software renderer by name. Calling the
// gl* symbols directly would bind them to whichever libGL/libOpenGL the process
// loaded first (Qt brings the vendor-neutral one), and through that library
// every call silently does nothing.
struct Functions {
  void (*Viewport)(GLint x, GLint y, GLsizei width, GLsizei height);
  void (*MatrixMode)(GLenum mode);
  void (*LoadIdentity)();
  void (*Frustum)(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear, GLdouble zFar);
  void (*Translatef)(GLfloat x, GLfloat y, GLfloat z);
  void (*Rotatef)(GLfloat angle, GLfloat x, GLfloat y, GLfloat z);
  void (*ShadeModel)(GLenum mode);
  void (*Enable)(GLenum cap);
  void (*Disable)(GLenum cap);
  void (*ClearColor)(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha);
  void (*Clear)(GLbitfield mask);
  void (*CullFace)(GLenum face);
  void (*PolygonOffset)(GLfloat factor, GLfloat units);
  void (*Begin)(GLenum mode);
  void (*End)();
  void (*Color3f)(GLfloat red, GLfloat green, GLfloat blue);
  void (*Vertex3f)(GLfloat x, GLfloat y, GLfloat z);
  void (*Finish)();
  // Also used by the result viewer's pictures.
  void (*LoadMatrixd)(const GLdouble* m);
  void (*PolygonMode)(GLenum face, GLenum mode);
  void (*FrontFace)(GLenum mode);
  void (*LineWidth)(GLfloat width);
  void (*Color3d)(GLdouble red, GLdouble green, GLdouble blue);
  void (*Vertex3d)(GLdouble x, GLdouble y, GLdouble z);
  // Whole meshes at once from client arrays (the solver's preview).
  void (*EnableClientState)(GLenum array);
  void (*DisableClientState)(GLenum array);
  void (*VertexPointer)(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer);
  void (*ColorPointer)(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer);
  void (*DrawArrays)(GLenum mode, GLint first, GLsizei count);
};

// One context with its own RGBA colour buffer and a depth buffer. Create it,
// make it current on the thread that draws, draw, then take Image().
class Context {
 public:
  // nullptr with `error` filled when the renderer gives no context of this size.
  static std::unique_ptr<Context> Create(int width, int height, std::string& error);
  ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  // Binds the context and its buffer to the calling thread; false on failure.
  bool MakeCurrent();
  // Unbinds whatever context is current on the calling thread.
  static void ReleaseCurrent();

  const Functions& gl() const { return functions_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // The colour buffer, rows from the top.
  RgbaImage Image() const;

 private:
  Context() = default;
  struct Native;
  std::unique_ptr<Native> native_;
  Functions functions_{};
  int width_ = 0, height_ = 0;
};

// Perspective projection multiplied onto the current matrix: vertical field of
// view in degrees, aspect width/height, near and far planes (both > 0), the
// frustum of a symmetric pyramid around the view axis.
void Perspective(const Functions& gl, double fovyDegrees, double aspect, double zNear, double zFar);

}  // namespace brel::gl
