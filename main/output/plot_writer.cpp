/*
 * Builds the plot file in memory as CR LF ended text lines and writes it out whole at the end. The
 * constructor writes the title line, and each Plt method formats one record through Record.
 * Lengths and angles are scaled by Scaled and joined by Lengths, while names and texts are
 * flattened to one line by OneLine. PltClose hands the collected bytes to WriteFileAtomically. The
 * two placement helpers use Place to find where a label along a segment starts: Place turns an
 * along/offset pair into the segment's direction.
 */
#include "main/output/plot_writer.h"

#include "platform/files.h"
#include "platform/numbers.h"

#include <cmath>
#include <initializer_list>

namespace brel::output {

namespace {

// A length or angle as the file stores it: times 100000, rounded to a whole
// number (a tiny negative value keeps its sign: "-0").
std::string Scaled(double v) { return Format("%1.0f", v * 100000.0); }

// Fields are joined by commas, with none before the first or after the last: {1.5, 2} gives
// "150000,200000".
std::string Lengths(std::initializer_list<double> values) {
  std::string out;
  for (double v : values) {
    if (!out.empty()) out += ',';
    out += Scaled(v);
  }
  return out;
}

// Each CR or LF byte becomes one blank, so the text keeps its byte count.
std::string OneLine(const Cp932String& text) {
  std::string s = text.bytes();
  for (char& c : s)
    if (c == '\r' || c == '\n') c = ' ';
  return s;
}

}  // namespace

// The title is the file's first line; every later call adds one record after it.
PlotWriter::PlotWriter(const Cp932String& title) { Record(OneLine(title)); }

void PlotWriter::Record(const std::string& line) {
  bytes_ += line;
  bytes_ += "\r\n";
}

void PlotWriter::PltScale(int scale, double a, double b, double c) {
  Record(Format("SC%d,", scale) + Lengths({a, b, c}));
}

void PlotWriter::PltExtent(double xMin, double yMin, double xMax, double yMax) {
  Record("EM" + Lengths({xMin, yMin, xMax, yMax}));
}

void PlotWriter::PltSize(double width, double height) { Record("SZ" + Lengths({width, height})); }

void PlotWriter::PltLineType(double dash, double gap, int kind, int number, const Cp932String& name) {
  // Dash and gap are scaled like lengths, and kind and number are written as given. The flattened
  // name is the last field, so commas inside it stay part of it.
  Record("LT" + Lengths({dash, gap}) + Format(",%d,%d,", kind, number) + OneLine(name));
}

void PlotWriter::PltLayer(int lineType, int penWidth, int colour, int number, const Cp932String& name) {
  Record(Format("LY%d,%d,%d,%d,", lineType, penWidth, colour, number) + OneLine(name));
}

void PlotWriter::PltLine(double x1, double y1, double x2, double y2, int layer) {
  Record("DL" + Lengths({x1, y1, x2, y2}) + Format(",%d", layer));
}

void PlotWriter::PltPolyline(double x, double y, int pen, int closed, int layer) {
  Record("LL" + Lengths({x, y}) + Format(",%d,%d,%d", pen, closed, layer));
}

void PlotWriter::PltMark(double x, double y, double size, int code, int layer) {
  Record("AP" + Lengths({x, y, size}) + Format(",%d,%d", code, layer));
}

void PlotWriter::PltEllipse(double cx, double cy, double rx, double ry, double rotation, double start, double end,
                            int layer) {
  Record("EL" + Lengths({cx, cy, rx, ry, rotation, start, end}) + Format(",%d", layer));
}

void PlotWriter::PltArc(double sx, double sy, double cx, double cy, double ex, double ey, int direction, int layer) {
  Record("GC" + Lengths({sx, sy, cx, cy, ex, ey}) + Format(",%d,%d", direction, layer));
}

void PlotWriter::PltArrow(double tailX, double tailY, double tipX, double tipY, double headLength, double headWidth,
                          int kind, int layer) {
  Record("AH" + Lengths({tailX, tailY, tipX, tipY, headLength, headWidth}) + Format(",%d,%d", kind, layer));
}

int PlotWriter::PltText(double x, double y, double height, double width, const Cp932String& text, double angle,
                        int layer) {
  const std::string line = OneLine(text);
  Record("VJ" + Lengths({x, y, height, width, angle}) + Format(",%d,", layer) + line);
  // The count is in bytes of the flattened text, so a two-byte character counts 2.
  return static_cast<int>(line.size());
}

bool PlotWriter::PltClose(const std::filesystem::path& path, std::string* error) const {
  // The method is const, so the records stay collected after the write and the same bytes can be
  // written again.
  return WriteFileAtomically(
      path,
      [this](std::ostream& out) {
        out << bytes_;
        return true;
      },
      error);
}

namespace {

// From base point B, along-distance a and offset o on the segment's direction.
TextPlacement Place(double bx, double by, double x1, double y1, double x2, double y2, double a, double o) {
  // The segment's direction is 0 when the segment is under 0.001 in both axes. The offset's own
  // angle is then added, so (a, o) is turned by theta and added to B. With theta 90°, a 2 and o 1,
  // the point lands at B + (-1, 2): 2 along the segment and 1 to its left.
  const double theta =
      std::fabs(x1 - x2) > 0.001 || std::fabs(y1 - y2) > 0.001 ? std::atan2(y2 - y1, x2 - x1) : 0.0;
  const double phi = std::fabs(o) > 0.001 || std::fabs(a) > 0.001 ? std::atan2(o, a) : 0.0;
  const double r = std::sqrt(a * a + o * o);
  return {bx + r * std::cos(phi + theta), by + r * std::sin(phi + theta), brel::Degrees(theta)};
}

}  // namespace

TextPlacement PltTextAlongSegment(double x1, double y1, double x2, double y2, int n, double p, double o) {
  const double length = std::hypot(x2 - x1, y2 - y1);
  // The start lies half the leftover length from P1. A 20 mm segment with n 5 and p 2 gives a =
  // (20 - 10) / 2 = 5, so the 10 mm of text end 5 mm before P2.
  return Place(x1, y1, x1, y1, x2, y2, (length - n * p) / 2.0, o);
}

TextPlacement PltTextAtSegmentEnd(double x1, double y1, double x2, double y2, bool atEnd, int n, double d,
                                  double o) {
  // The start is measured back from P2 by d(n + 1). With n 4 and d 1.5 it lies 7.5 before P2, and
  // the 6 mm of text stop 1.5 before it.
  if (atEnd) return Place(x2, y2, x1, y1, x2, y2, -d * (n + 1), o);
  return Place(x1, y1, x1, y1, x2, y2, d, o);
}

}  // namespace brel::output
