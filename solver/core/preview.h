// The live 3-D picture of the wave field in the progress box: the grid drawn in
// perspective as quadrilaterals between neighbouring cells, each corner raised
// by its value and coloured on a five-level ramp (blue, cyan, green, yellow,
// red), land brown. Rendered in software OpenGL on the solver's thread and handed
// to the box as an image.
#pragma once

#include <array>

#include "platform/gl/software_gl.h"
#include "platform/ui.h"
#include "solver/core/state.h"

namespace brel::solver {

// Prepares the renderer of the open box, once per run right after the box has
// opened; sets PREVIEWWIDTH and PREVIEWHEIGHT. Without an open box it does
// nothing. When the renderer gives no context the user is told and the run goes
// on without pictures. The renderer is freed with the box.
void INITPREVIEW(SolverState& s);

// Draws one picture of HCOMB / `scale` over cells 1..NX by 1..NY into the open
// box: nothing without one, without a renderer, while nobody can see the box,
// or within kPictureInterval of the last picture.
void DRAWPREVIEW(SolverState& s, const float& scale);

// The picture itself, drawn with `context` current on the calling thread.
RgbaImage RenderPreview(const SolverState& s, gl::Context& context, float scale);

// Colour (red, green, blue in 0..1) of value v on the ramp with thresholds t0..t4:
// above t3 red with falling green, above t2 green with rising red, above t1
// green with falling blue, below blue with rising green (0.0001 to spare at each
// band edge). Where two thresholds coincide the band takes its colour at its
// lower edge.
void PREVIEWCOLOR(const float& value, const std::array<float, 5>& thresholds, std::array<float, 3>& colour);

}  // namespace brel::solver
