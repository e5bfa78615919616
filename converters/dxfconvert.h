// The DXF converters (DxfR15, dxf_r12): every plot file named in dxf_conv.tmp
// becomes one DXF drawing in millimetres, shifted by the file's two offsets.
// Each plot file is read twice: the first pass counts line types, layers and
// entity handles, the second writes the drawing record by record. The two DXF
// versions differ only in their writer (DxfWriter below).
#pragma once

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "converters/dxfgeometry.h"

namespace brel::conv {

// What the first pass finds in a plot file.
struct DxfCounts {
  int lineTypes = 0;      // LT records before the first drawing record
  int layers = 1;         // layer "0" and the LY records before the first drawing record
  int entityHandles = 0;  // handles the drawing records will take
};

DxfCounts CountPlotFile(std::istream& plot);

// Writes DXF groups: the code right-aligned in 3 characters, then the value, each
// line ended by CR LF. Integer values of the codes that carry 16-bit integers are
// right-aligned in 6 characters, code 90's in 9.
class DxfGroups {
 public:
  explicit DxfGroups(std::ostream& out) : out_(out) {}
  void Text(int code, std::string_view value);
  // A value given as written; integer codes are right-aligned.
  void Fixed(int code, std::string_view value);
  struct FixedGroup {
    int code;
    const char* value;
  };
  void Fixed(std::initializer_list<FixedGroup> groups);
  void Int(int code, int value);
  // A computed real, with six decimals.
  void Real(int code, double value);
  void Handle(int code, unsigned handle);
  void Point(double x, double y);  // 10/20 computed, 30 0.0
  // Entity and table delimiters ("  0" name).
  void Start(std::string_view name) { Text(0, name); }
  void Section(std::string_view name);
  void EndSection() { Start("ENDSEC"); }

 private:
  std::ostream& out_;
};

// The body of the one VPORT, *ACTIVE, from its name to group 78: the view
// centred on the paper, as high as the paper.
void WriteActiveViewport(DxfGroups& g, double paperWidth, double paperHeight);

// One DXF version's writer of one drawing. The converter calls the section
// writers in the order the plot records come, and the entity writers (through
// DxfEntitySink and Ellipse) for the drawing records.
// The most segments of the polyline an AC1009 drawing makes of one ellipse: a
// tenth of a degree each around a whole ellipse.
inline constexpr int kMaxEllipseSegments = 3600;

class DxfWriter : public DxfEntitySink {
 public:
  ~DxfWriter() override = default;

  // Starts a drawing on `out`: the counts of the first pass.
  void Begin(std::ostream& out, const DxfCounts& counts);

  virtual void HeaderStart(double xMin, double yMin, double xMax, double yMax) = 0;
  // The rest of the header, the tables up to the fixed line types.
  virtual void HeaderTemplate(double paperWidth, double paperHeight) = 0;
  // Writes line type i (0-based) when its kind has a pattern.
  virtual void LineTypeEntry(int i, double dash, double gap, int kind, const std::string& name) = 0;
  // Closes the line types and opens the layer table with layer "0".
  virtual void LayerTableStart() = 0;
  virtual void LayerEntry(int j, const std::string& lineType, int penWidth, int colour,
                          const std::string& name) = 0;
  // The remaining tables and blocks; opens the entities.
  virtual void TablesEnd() = 0;
  virtual void End() = 0;
  // An ellipse (angles in degrees, start and end in the ellipse's own axes).
  virtual void Ellipse(double cx, double cy, double rx, double ry, double rotation, double start, double end,
                       int layer) = 0;

  // The name tables: line type i + 1 and layer j, by position in the plot file.
  void StoreLineTypeName(int i, std::string name);
  void StoreLayerName(int j, std::string name);
  const std::string& LineTypeName(int index) const;
  const std::string& LayerName(int index) const;

 protected:
  DxfGroups& groups() { return *groups_; }
  const DxfCounts& counts() const { return counts_; }

 private:
  std::unique_ptr<DxfGroups> groups_;
  DxfCounts counts_;
  std::vector<std::string> lineTypeNames_;
  std::vector<std::string> layerNames_;
};

// A line type's dash pattern: description and elements (dashes positive, gaps
// negative). Empty elements for a kind without a pattern (a continuous line).
struct LineTypePattern {
  const char* description = nullptr;  // UTF-8
  std::vector<double> elements;
  double TotalLength() const;
};
LineTypePattern PatternOfKind(int kind, double dash, double gap);

// Converts the pairs of dxf_conv.tmp in the current directory with writers made
// by `makeWriter`; returns the program's exit code: 0 when every drawing was
// written, -1 when a DXF file cannot be written (the pairs after it are left),
// the hand-over file is unusable or names no pair, or a plot file was missing,
// incomplete or refused (the other pairs are converted).
int ConvertPlotsToDxf(const std::function<std::unique_ptr<DxfWriter>()>& makeWriter);

// One plot file to one DXF file, offsets added to every coordinate.
enum class DxfResult { Written, PlotMissing, Incomplete, CannotCreate, WriteFailed };
DxfResult ConvertPlotToDxf(const std::filesystem::path& plotPath, const std::filesystem::path& dxfPath,
                           double xOffset, double yOffset, DxfWriter& writer);

}  // namespace brel::conv
