// The AC1009 (R12) form of a drawing: no handles, no subclass markers, no
// CLASSES or OBJECTS, an empty BLOCKS section, ellipses as polylines.
#include <algorithm>
#include <cmath>

#include "converters/dxfversions.h"
#include "platform/numbers.h"
#include "platform/text.h"

namespace brel::conv {
namespace {

// Each override leaves a table or section open for the next one to close, so calls must come as
// HeaderStart, HeaderTemplate, any LineTypeEntry calls, LayerTableStart, any LayerEntry calls,
// TablesEnd, the entities, End: HeaderTemplate closes HEADER and leaves LTYPE open,
// LayerTableStart leaves LAYER open, TablesEnd leaves ENTITIES open and End closes it.
class Ac1009Writer : public DxfWriter {
 public:
  void HeaderStart(double xMin, double yMin, double xMax, double yMax) override {
    DxfGroups& g = groups();
    g.Section("HEADER");
    g.Text(9, "$ACADVER");
    g.Text(1, "AC1009");
    // The texts are Shift-JIS: a reader on a system of another code page
    // learns it here instead of guessing.
    g.Text(9, "$DWGCODEPAGE");
    g.Text(3, "ANSI_932");
    g.Text(9, "$EXTMIN");
    g.Point(xMin, yMin);
    g.Text(9, "$EXTMAX");
    g.Point(xMax, yMax);
  }

  void HeaderTemplate(double paperWidth, double paperHeight) override {
    DxfGroups& g = groups();
    g.Text(9, "$LIMMIN");
    g.Real(10, 0.0);
    g.Real(20, 0.0);
    g.Text(9, "$LIMMAX");
    g.Real(10, paperWidth);
    g.Real(20, paperHeight);
    g.Text(9, "$LTSCALE");
    g.Text(40, "1.0");
    g.EndSection();
    g.Section("TABLES");
    Table("VPORT", 1);
    g.Start("VPORT");
    WriteActiveViewport(g, paperWidth, paperHeight);
    g.Start("ENDTAB");
    // The count is the caller's line types plus the CONTINUOUS entry written just below.
    Table("LTYPE", counts().lineTypes + 1);
    LineTypeStart("CONTINUOUS", ToCp932("実線").bytes());
    // Group 72 holds 65, the character code of A, and group 73 the count of dash elements, none
    // for a continuous line.
    g.Int(72, 65);
    g.Int(73, 0);
    g.Text(40, "0.0");
  }

  // These records have no handles, so the index goes unused; a kind whose pattern has no elements
  // writes nothing. Group 40 is the sum of the elements and each element follows as its own group
  // 49.
  void LineTypeEntry(int, double dash, double gap, int kind, const std::string& name) override {
    const LineTypePattern pattern = PatternOfKind(kind, dash, gap);
    if (pattern.elements.empty()) return;
    DxfGroups& g = groups();
    LineTypeStart(name, ToCp932(pattern.description).bytes());
    g.Int(72, 65);
    g.Int(73, static_cast<int>(pattern.elements.size()));
    g.Real(40, pattern.TotalLength());
    for (double element : pattern.elements) g.Real(49, element);
  }

  void LayerTableStart() override {
    groups().Start("ENDTAB");
    Table("LAYER", counts().layers);
    // Layer "0", continuous and colour 7, is written here, so the LayerEntry calls add the other
    // layers after it.
    LayerEntry(0, "CONTINUOUS", 0, 7, "0");
  }

  // Index and pen width are ignored: these layer records carry only name, flags, colour and line
  // type.
  void LayerEntry(int, const std::string& lineType, int, int colour, const std::string& name) override {
    DxfGroups& g = groups();
    g.Start("LAYER");
    g.Text(2, name);
    g.Int(70, 0);
    g.Int(62, colour);
    g.Text(6, lineType);
  }

  void TablesEnd() override {
    DxfGroups& g = groups();
    g.Start("ENDTAB");
    // The single Standard style is the one every TEXT entity names in group 7; the VIEW table
    // stays empty and BLOCKS holds no block.
    Table("STYLE", 1);
    g.Start("STYLE");
    g.Text(2, "Standard");
    g.Int(70, 0);
    g.Text(40, "0.0");
    g.Text(41, "0.0");
    g.Text(50, "0.0");
    g.Int(71, 0);
    g.Text(42, "0.0");
    g.Text(3, "monotxt");
    g.Text(4, "bigfont");
    g.Start("ENDTAB");
    Table("VIEW", 0);
    g.Start("ENDTAB");
    g.EndSection();
    g.Section("BLOCKS");
    g.EndSection();
    g.Section("ENTITIES");
  }

  void End() override {
    groups().EndSection();
    groups().Start("EOF");
  }

  void Line(double x1, double y1, double x2, double y2, int layer) override {
    DxfGroups& g = groups();
    Entity("LINE", layer);
    g.Point(x1, y1);
    g.Real(11, x2);
    g.Real(21, y2);
    g.Text(31, "0.0");
  }

  // Each call writes one vertex. Pen 0 first opens the POLYLINE with 66 = 1, meaning vertices
  // follow, a zero point and, for closed == 1, flag 70 = 1; pen 2 ends the run with SEQEND after
  // its vertex. Three calls with pens 0, 1, 2 give POLYLINE, three VERTEX entities and SEQEND.
  void Polyline(double x, double y, int pen, int closed, int layer) override {
    DxfGroups& g = groups();
    if (pen == 0) {
      Entity("POLYLINE", layer);
      g.Int(66, 1);
      g.Text(10, "0.0");
      g.Text(20, "0.0");
      g.Text(30, "0.0");
      if (closed == 1) g.Int(70, 1);
    }
    Entity("VERTEX", layer);
    g.Point(x, y);
    if (pen == 2) Entity("SEQEND", layer);
  }

  void Circle(double cx, double cy, double radius, int layer) override {
    Entity("CIRCLE", layer);
    groups().Point(cx, cy);
    groups().Real(40, radius);
  }

  void Arc(double cx, double cy, double radius, double start, double end, int layer) override {
    Entity("ARC", layer);
    groups().Point(cx, cy);
    groups().Real(40, radius);
    groups().Real(50, start);
    groups().Real(51, end);
  }

  void Text(const std::string& run, double startX, double startY, double height, double widthFactor, double endX,
            double endY, double angle, int layer) override {
    DxfGroups& g = groups();
    Entity("TEXT", layer);
    g.Point(startX, startY);
    g.Real(40, height);
    g.Text(1, run);
    g.Real(50, angle);
    g.Real(41, widthFactor);
    g.Text(7, "Standard");
    // Alignment 5 is fit: the text is stretched between the start point and the point in groups 11
    // and 21.
    g.Int(72, 5);
    g.Real(11, endX);
    g.Real(21, endY);
    g.Text(31, "0.0");
  }

  // The ellipse as a polyline of at least 8 segments, about 10 a millimetre of
  // the longer axis along the sweep, and at most kMaxEllipseSegments: without
  // the cap a 30 m ellipse would become two million vertices and 127 MB.
  void Ellipse(double cx, double cy, double rx, double ry, double rotation, double start, double end,
               int layer) override {
    // A sweep across zero, such as 350 to 10 degrees, becomes 350 to 370, a sweep of 20 degrees.
    if (end < start) end += 360;
    const double sweep = (end - start) * kDegree;
    const double wanted = std::max(rx, ry) * std::fabs(sweep) * 10;
    // Example: rx 50, ry 20 over 20 degrees, 0.349 rad, want 50 × 0.349 × 10 = 174.5, so 174
    // segments and 175 points; an ellipse wanting only 0.5 still gets 8.
    const int segments = wanted < kMaxEllipseSegments ? std::max(8, static_cast<int>(wanted)) : kMaxEllipseSegments;
    const double step = sweep / segments;
    const double turn = std::fabs(end - start);
    // A full turn does not repeat its start point: it writes segments points and closes the
    // polyline instead; the tolerance absorbs rounding in the degree difference.
    const bool full = turn > 359.999999 && turn < 360.000001;
    const int points = full ? segments : segments + 1;
    const double r = rotation * kDegree, cosR = std::cos(r), sinR = std::sin(r);
    for (int k = 0; k < points; ++k) {
      const double t = start * kDegree + k * step;
      const double u = rx * std::cos(t), v = ry * std::sin(t);
      // The first point opens the polyline and the last ends it; there are always at least 8
      // points, so the two never fall on one call.
      Polyline(cx + u * cosR - v * sinR, cy + u * sinR + v * cosR, k == 0 ? 0 : k == points - 1 ? 2 : 1,
               full ? 1 : 0, layer);
    }
  }

 private:
  void Table(const char* name, int count) {
    groups().Start("TABLE");
    groups().Text(2, name);
    groups().Int(70, count);
  }

  void LineTypeStart(const std::string& name, const std::string& description) {
    groups().Start("LTYPE");
    groups().Text(2, name);
    groups().Int(70, 0);
    groups().Text(3, description);
  }

  void Entity(const char* name, int layer) {
    groups().Start(name);
    // Every entity begins with its type and, in group 8, the name LayerName gives its layer index.
    groups().Text(8, LayerName(layer));
  }
};

}  // namespace

std::unique_ptr<DxfWriter> MakeDxfAc1009Writer() { return std::make_unique<Ac1009Writer>(); }

}  // namespace brel::conv
