// Reading the plot file back as typed records in file order, for printing: one
// page of line types, layers and drawing records, and the order they came in.
// Lengths and angles are back in millimetres and degrees.
#pragma once

#include "platform/text.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brel::output {

struct PlotLineType {
  double dash = 0.0, gap = 0.0;
  int kind = 0, number = 0;
  Cp932String name;
};

struct PlotLayer {
  int lineType = 0, penWidth = 0, colour = 0, number = 0;
  Cp932String name;
};

struct PlotLine {
  double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
  int layer = 0;
};

struct PlotPolyVertex {
  double x = 0.0, y = 0.0;
  int pen = 0, closed = 0, layer = 0;
};

struct PlotMark {
  double x = 0.0, y = 0.0, size = 0.0;
  int code = 0, layer = 0;
};

struct PlotEllipse {
  double cx = 0.0, cy = 0.0, rx = 0.0, ry = 0.0, rotation = 0.0, start = 0.0, end = 0.0;
  int layer = 0;
};

struct PlotArc {
  double sx = 0.0, sy = 0.0, cx = 0.0, cy = 0.0, ex = 0.0, ey = 0.0;
  int direction = 1, layer = 0;
};

struct PlotArrow {
  double tailX = 0.0, tailY = 0.0, tipX = 0.0, tipY = 0.0, headLength = 0.0, headWidth = 0.0;
  int kind = 0, layer = 0;
};

struct PlotText {
  double x = 0.0, y = 0.0, height = 0.0, width = 0.0;
  Cp932String text;
  double angle = 0.0;
  int layer = 0;
};

// Kinds of PlotItemRef, in the order the records are drawn.
enum PlotItemKind {
  kItemLineType = 1,
  kItemLayer = 2,
  kItemLine = 3,
  kItemPolyVertex = 4,
  kItemMark = 5,
  kItemEllipse = 6,
  kItemArc = 7,
  kItemArrow = 8,
  kItemText = 9
};

// A record's place: its kind and its index in that kind's list.
struct PlotItemRef {
  int kind = 0, index = 0;
  friend bool operator==(const PlotItemRef&, const PlotItemRef&) = default;
};

// One page. Line type 0 is the continuous line and layer 0 the built-in layer
// "0" (continuous, thinnest pen, colour 7), so the file's n-th LT and LY records
// are entries n, as the layer and line-type numbers of the records count them.
struct PlotPage {
  std::vector<PlotLineType> lineTypes;
  std::vector<PlotLayer> layers;
  std::vector<PlotLine> lines;
  std::vector<PlotPolyVertex> polyVertices;
  std::vector<PlotMark> marks;
  std::vector<PlotEllipse> ellipses;
  std::vector<PlotArc> arcs;
  std::vector<PlotArrow> arrows;
  std::vector<PlotText> texts;
  std::vector<PlotItemRef> items;
};

// The page held in the plot file; empty when the file cannot be opened. The
// title line, SC, EM, SZ and lines of other keys leave no item. A field that is
// missing or no number reads as 0.
std::optional<PlotPage> ReadPlotFile(const std::filesystem::path& path);

// The n fields after a record's two-letter key, each ended by a comma or by the
// line's end; fields the line lacks are empty.
std::vector<std::string> SplitPlotFields(std::string_view line, int n);
// The n fields after the key, each ended by a comma, then everything left (commas
// and all) as field n + 1. A field without its comma is empty and the rest stays
// for the text.
std::vector<std::string> SplitPlotFieldsAndText(std::string_view line, int n);

}  // namespace brel::output
