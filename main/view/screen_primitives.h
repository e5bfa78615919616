// Drawing primitives of the main view's layers and edit steps. Coordinates are
// device units of the target canvas (world points already turned through the
// frame, the scroll position already subtracted).
#pragma once

#include "platform/canvas.h"
#include "platform/text.h"

// The face of every text the view draws.
inline constexpr const char* kGothicFace = "ＭＳ ゴシック";

// The screen colour of a colour code: 1 blue, 2 red, 3 magenta, 4 green, 5 cyan,
// 6 yellow, 7 white, 8 light grey; 0 and every other code black.
brel::Rgb ColorCodeToRgb(int code);

// A filled square of `size` centred on (x, y): left x − size / 2, top
// y − size / 2 (integer division). A non-zero half flag halves the size first.
void DrawSquareMarker(int x, int y, int size, brel::Rgb colour, unsigned char half, brel::Canvas& dc);

// A line from (x1, y1) to (x2, y2), each coordinate truncated toward zero, with
// the current pen (the end pixel left out).
void DrawLine(double x1, double y1, double x2, double y2, brel::Canvas& dc);

// The pen a SelectNewPen replaced.
struct SelectedPen {
  brel::PenStyle style;
  int width;
  brel::Rgb colour;
};
SelectedPen SelectNewPen(brel::Canvas& dc, int width, brel::PenStyle style, brel::Rgb colour);
void RestorePen(brel::Canvas& dc, const SelectedPen& previous);

// A line in a pen of the style, width and colour code: one stroke with the thin
// flag set, else three (one unit right, one unit down, then in place) so the line
// looks twice as heavy. The pen is restored afterwards.
void DrawPenLine(double x1, double y1, double x2, double y2, brel::PenStyle style, int colourCode, int width,
                 unsigned char thin, brel::Canvas& dc);

// CP932 text drawn character by character along a baseline turned by `angle`
// degrees from (x, y): character height `height`, pitch `pitch` (a two-byte
// character advances by the pitch, a one-byte one by half of it). "\U" (or "\u")
// raises and "\D" (or "\d") lowers the next character at half height. Each glyph
// is turned by the angle truncated to whole degrees; the background is
// transparent while the text is drawn.
void DrawRotatedText(double x, double y, double height, double pitch, const brel::Cp932String& text, double angle,
                     int colourCode, brel::Canvas& dc);
