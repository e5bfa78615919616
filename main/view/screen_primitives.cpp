/*
 * Draws the view's basic marks on a brel::Canvas: colour-coded lines, square markers and CP932
 * text turned to any angle. Every coordinate goes through TruncShift, which truncates toward zero,
 * adds an offset and holds the sum to the int range, so a far-off point stays on its own side
 * instead of wrapping round. Pen changes are bracketed: SelectNewPen returns the old pen for
 * RestorePen to put back. DrawRotatedText saves the font and background before its first font
 * change and restores them once at the end.
 */
#include "main/view/screen_primitives.h"

#include <algorithm>
#include <cmath>

#include "platform/numbers.h"

namespace {

using brel::kPi;

// A coordinate truncated toward zero and moved by d units, held to the int range.
int TruncShift(double v, int d) { return brel::ClampToInt(static_cast<long long>(brel::TruncateToInt(v)) + d); }

}  // namespace

// Codes outside 1 to 8, negatives included, take the default branch and come out black.
brel::Rgb ColorCodeToRgb(int code) {
  switch (code) {
    case 1: return {0, 0, 255};
    case 2: return {255, 0, 0};
    case 3: return {255, 0, 255};
    case 4: return {0, 255, 0};
    case 5: return {0, 255, 255};
    case 6: return {255, 255, 0};
    case 7: return {255, 255, 255};
    case 8: return {192, 192, 192};
    default: return {0, 0, 0};
  }
}

void DrawSquareMarker(int x, int y, int size, brel::Rgb colour, unsigned char half, brel::Canvas& dc) {
  // The size is halved before the offset is taken. For example, size 7 with the flag set becomes
  // 3, and the square covers x − 1 to x + 1.
  if (half != 0) size /= 2;
  dc.FillSolidRect(TruncShift(x, -(size / 2)), TruncShift(y, -(size / 2)), size, size, colour);
}

void DrawLine(double x1, double y1, double x2, double y2, brel::Canvas& dc) {
  dc.MoveTo(TruncShift(x1, 0), TruncShift(y1, 0));
  dc.LineTo(TruncShift(x2, 0), TruncShift(y2, 0));
}

SelectedPen SelectNewPen(brel::Canvas& dc, int width, brel::PenStyle style, brel::Rgb colour) {
  const brel::CanvasState& state = dc.State();
  // The old pen is read before SetPen overwrites the canvas state.
  SelectedPen previous{state.penStyle, state.penWidth, state.penColour};
  dc.SetPen(style, width, colour);
  return previous;
}

void RestorePen(brel::Canvas& dc, const SelectedPen& previous) {
  dc.SetPen(previous.style, previous.width, previous.colour);
}

void DrawPenLine(double x1, double y1, double x2, double y2, brel::PenStyle style, int colourCode, int width,
                 unsigned char thin, brel::Canvas& dc) {
  // The pen this replaces is held until RestorePen, so the caller's pen survives the call.
  SelectedPen previous = SelectNewPen(dc, width, style, ColorCodeToRgb(colourCode));
  if (thin == 0) {
    // The extra strokes are offset from the truncated end points, so they stay exactly one unit
    // from the stroke drawn in place.
    dc.MoveTo(TruncShift(x1, 1), TruncShift(y1, 0));
    dc.LineTo(TruncShift(x2, 1), TruncShift(y2, 0));
    dc.MoveTo(TruncShift(x1, 0), TruncShift(y1, 1));
    dc.LineTo(TruncShift(x2, 0), TruncShift(y2, 1));
  }
  DrawLine(x1, y1, x2, y2, dc);
  RestorePen(dc, previous);
}

void DrawRotatedText(double x, double y, double height, double pitch, const brel::Cp932String& text, double angle,
                     int colourCode, brel::Canvas& dc) {
  const double theta = brel::Radians(angle);
  // (c, s) is the direction of advance and (c90, s90) is the upward perpendicular. Screen y grows
  // downward, so every y term is subtracted.
  const double c = std::cos(theta), s = std::sin(theta);
  const double c90 = std::cos(theta + kPi / 2.0), s90 = std::sin(theta + kPi / 2.0);
  // A one-byte glyph is set a quarter of the gap in, a two-byte glyph half of it. For example,
  // height 10, pitch 12 and angle 0 give gap 2: a two-byte glyph is drawn at (px + 1, py − 10) and
  // px moves on by 12, while a one-byte glyph is drawn at px + 0.5 and px moves on by 6.
  const double gap = pitch - height;
  const std::string& bytes = text.bytes();
  const std::size_t length = bytes.size();

  double px = x, py = y;
  bool fontMade = false;
  double madeHeight = -9999.9;
  brel::CanvasFont previousFont;
  brel::BackgroundMode previousMode = brel::BackgroundMode::kTransparent;
  brel::Rgb previousBackground{};

  for (std::size_t i = 0; i < length;) {
    double fontHeight = height, drawX = 0.0, drawY = 0.0;
    bool escaped = false;
    // A backslash with nothing after it is drawn as an ordinary character.
    if (bytes[i] == '\\' && i + 1 < length) {
      char e = bytes[i + 1];
      if (e == 'U' || e == 'u' || e == 'D' || e == 'd') {
        // Raised characters hang from the top of the line, lowered ones from its middle.
        double drop = (e == 'U' || e == 'u') ? height : 0.5 * height;
        i += 2;
        escaped = true;
        fontHeight = 0.5 * height;
        drawX = px + 0.25 * gap * c + drop * c90;
        drawY = py - 0.25 * gap * s - drop * s90;
        // An escape advances half a pitch whatever the width of the character after it, and that
        // character adds no advance of its own.
        px += 0.5 * pitch * c;
        py -= 0.5 * pitch * s;
        // A trailing "\U" or "\D" draws nothing.
        if (i >= length) break;
      }
    }
    std::size_t width = brel::IsCp932LeadByte(static_cast<unsigned char>(bytes[i])) ? 2 : 1;
    // The width is clamped so that a lead byte at the end never reads past the string.
    width = std::min(width, length - i);
    if (!escaped) {
      double share = width == 2 ? 0.5 : 0.25;
      drawX = px + share * gap * c + height * c90;
      drawY = py - share * gap * s - height * s90;
      px += 2.0 * share * pitch * c;
      py -= 2.0 * share * pitch * s;
    }
    i += width;

    // A font is made only when the height changes. For example, "a\Ubc" sets heights 10, 5 and 10,
    // which means three SetFont calls.
    if (!fontMade || madeHeight != fontHeight) {
      // The caller's state is captured only before the first change, so the restore brings back
      // the original and not an intermediate font.
      if (!fontMade) {
        const brel::CanvasState& state = dc.State();
        previousFont = state.font;
        previousMode = state.backgroundMode;
        previousBackground = state.backgroundColour;
      }
      brel::CanvasFont font;
      font.height = brel::TruncateToInt(fontHeight);
      font.escapement = brel::EscapementTenths(angle);
      font.weight = 400;
      font.face = kGothicFace;
      dc.SetFont(font);
      dc.SetTextColour(ColorCodeToRgb(colourCode));
      // Only the mode changes here; the current background colour is passed through unchanged.
      dc.SetBackground(brel::BackgroundMode::kTransparent, dc.State().backgroundColour);
      fontMade = true;
      madeHeight = fontHeight;
    }
    // The index i has already moved past the character, so its bytes start at i − width.
    dc.TextOut(TruncShift(drawX, 0), TruncShift(drawY, 0),
               brel::Cp932String::FromBytes(bytes.substr(i - width, width)));
  }
  // If no glyph was drawn, nothing was changed, so nothing is restored.
  if (fontMade) {
    dc.SetBackground(previousMode, previousBackground);
    dc.SetFont(previousFont);
  }
}
