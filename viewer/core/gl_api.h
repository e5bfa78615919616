// The OpenGL 1.1 calls the viewer draws with, fetched from the software
// renderer by name (never bound to whatever libGL the process loaded first),
// and one off-screen picture of a given size.
#pragma once

#include "platform/gl/software_gl.h"

#include <GL/gl.h>

#include <functional>
#include <string>

namespace brel::viewer {

struct GlApi {
  void (*Viewport)(GLint, GLint, GLsizei, GLsizei);
  void (*MatrixMode)(GLenum);
  void (*LoadMatrixd)(const GLdouble*);
  void (*ShadeModel)(GLenum);
  void (*Enable)(GLenum);
  void (*Disable)(GLenum);
  void (*ClearColor)(GLclampf, GLclampf, GLclampf, GLclampf);
  void (*Clear)(GLbitfield);
  void (*PolygonMode)(GLenum, GLenum);
  void (*PolygonOffset)(GLfloat, GLfloat);
  void (*FrontFace)(GLenum);
  void (*LineWidth)(GLfloat);
  void (*Begin)(GLenum);
  void (*End)();
  void (*Color3d)(GLdouble, GLdouble, GLdouble);
  void (*Vertex3d)(GLdouble, GLdouble, GLdouble);
  void (*Finish)();
};

// Renders into a fresh width x height picture: `draw` runs with a current
// context. Empty image with `error` filled when no context can be had.
RgbaImage RenderOffscreen(int width, int height, const std::function<void(const GlApi&)>& draw, std::string& error);

}  // namespace brel::viewer
