// Drawing primitives of the main view's layers and edit steps. Coordinates are
// device units of the target canvas (world points already turned through the
// frame, the scroll position already subtracted).
#pragma once

#include "platform/canvas.h"

// The screen colour of a colour code: 1 blue, 2 red, 3 magenta, 4 green, 5 cyan,
// 6 yellow, 7 white, 8 light grey; 0 and every other code black.
brel::Rgb ColorCodeToRgb(int code);
