// The OpenGL 1.1 calls the viewer draws with, fetched from the software
// renderer by name (never bound to whatever libGL the process loaded first),
// and one off-screen picture of a given size.
#pragma once

#include "platform/gl/software_gl.h"

#include <GL/gl.h>

#include <functional>
#include <string>

namespace brel::viewer {

// The calls the viewer draws with: those of the software renderer.
using GlApi = gl::Functions;

// Renders into a fresh width x height picture: `draw` runs with a current
// context. Empty image with `error` filled when no context can be had.
RgbaImage RenderOffscreen(int width, int height, const std::function<void(const GlApi&)>& draw, std::string& error);

}  // namespace brel::viewer
