// Writing the plot file pdata000.plt: a title line, then one record a line, a
// two-letter key and comma-separated fields. Lengths (mm on the sheet) and angles
// (degrees) are stored times 100000 as whole numbers; codes, counts and layer
// numbers as they are. The converters and the print playback read the same file.
#pragma once

#include "platform/text.h"

#include <filesystem>
#include <string>

namespace brel::output {

inline constexpr const char* kPlotFileName = "pdata000.plt";

// Collects the records of one drawing and puts the file in place whole.
// Texts are CP932 bytes; a line break inside a text would end its record early,
// so line-break bytes in texts and names are written as blanks.
class PlotWriter {
 public:
  explicit PlotWriter(const Cp932String& title);

  // Header records, written before any drawing record: scale denominator and
  // three reserved lengths, drawing extent, paper size, line types and layers.
  void PltScale(int scale, double a, double b, double c);
  void PltExtent(double xMin, double yMin, double xMax, double yMax);
  void PltSize(double width, double height);
  // Pattern kind 1 and 2: dash, gap; 3: dash, gap, gap, gap; 4: dash and two short
  // dashes; others continuous. `number` is the record's place among the line
  // types (first = 1), as layers refer to them.
  void PltLineType(double dash, double gap, int kind, int number, const Cp932String& name);
  // Line type 0 is continuous; pen width in 1/100 mm; colour 7 black, 255 white.
  void PltLayer(int lineType, int penWidth, int colour, int number, const Cp932String& name);

  // Drawing records; layer 0 is the built-in continuous black layer.
  void PltLine(double x1, double y1, double x2, double y2, int layer);
  // Pen state 0 starts a polyline, 1 continues it, 2 ends it (closing it back to
  // the first vertex when `closed` is 1).
  void PltPolyline(double x, double y, int pen, int closed, int layer);
  // Code: tens digit the frame (circle, double circle, square, triangle), units
  // digit the inner symbol (dot, plus, cross, vertical bar, horizontal bar).
  void PltMark(double x, double y, double size, int code, int layer);
  void PltEllipse(double cx, double cy, double rx, double ry, double rotation, double start, double end,
                  int layer);
  // Direction 1: counter-clockwise from start to end; other values clockwise.
  void PltArc(double sx, double sy, double cx, double cy, double ex, double ey, int direction, int layer);
  // Kind 0..9 head only, 10..19 shaft and head, 20 and above heads at both ends.
  void PltArrow(double tailX, double tailY, double tipX, double tipY, double headLength, double headWidth,
                int kind, int layer);
  // (x, y) is the lower-left corner of the first character cell; `width` is the
  // advance of a full-width character. Returns the text's length in bytes.
  int PltText(double x, double y, double height, double width, const Cp932String& text, double angle, int layer);

  // The file's bytes so far (CR LF line ends).
  const std::string& Bytes() const { return bytes_; }
  // Writes the file through a temporary file renamed over `path`, so a failed
  // write leaves no half drawing behind; false (and `error` set) on failure.
  bool PltClose(const std::filesystem::path& path, std::string* error = nullptr) const;

 private:
  void Record(const std::string& line);
  std::string bytes_;
};

// Where a text that labels the segment P1-P2 starts and at which angle (degrees)
// it runs, the offset `o` measured to the left of P1 -> P2.
struct TextPlacement {
  double x = 0.0, y = 0.0, angle = 0.0;
};
// Centred along the segment: n bytes advancing p each.
TextPlacement PltTextAlongSegment(double x1, double y1, double x2, double y2, int n, double p, double o);
// With `atEnd` false the text starts d after P1; otherwise it ends one step d
// before P2 (n bytes of step d).
TextPlacement PltTextAtSegmentEnd(double x1, double y1, double x2, double y2, bool atEnd, int n, double d,
                                  double o);

}  // namespace brel::output
