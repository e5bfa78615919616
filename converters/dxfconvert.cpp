/*
 * Turns plot files into DXF drawings in two passes over each file. CountPlotFile reads the records
 * once to count line types, layers and entity handles. ConvertPlotToDxf then reopens the file,
 * hands those counts to the DxfWriter through Begin, and feeds every record to SecondPass.
 * SecondPass moves through header, line types, layers and entities, and writes each record only in
 * its own stage. The drawing is built in memory and put in place with StagedFile only when the
 * pass reaches the entity stage without an error; ConvertPlotsToDxf takes the offsets and path
 * pairs from the hand-over file and converts each pair with a new writer.
 */
#include "converters/dxfconvert.h"

#include <unistd.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "converters/plotrecord.h"
#include "platform/files.h"
#include "platform/numbers.h"
#include "platform/text.h"
#include "platform/ui.h"

namespace brel::conv {
namespace {

constexpr const char* kHandOverName = "dxf_conv.tmp";
// Line type and layer names are cut to at most this many bytes by TruncateAtCharBoundary before
// they reach the writer.
constexpr std::size_t kNameLimit = 63;

// These are the codes whose values Fixed pads to six characters; for example code 70 with "0" is
// written as five spaces and then 0.
bool IsShortIntCode(int code) {
  return (code >= 60 && code <= 79) || (code >= 170 && code <= 179) || (code >= 270 && code <= 299) ||
         (code >= 370 && code <= 389);
}

void ShowError(const std::string& text) { ShowMessage(text, "error", MsgButtons::Ok, MsgIcon::Error); }

// Handles of one AP mark: a share for its frame (tens digit) plus a share for its symbol (units
// digit), and 0 for a digit outside the tables. For example, code 32 gives 6 + 1 = 7.
int MarkHandles(int code) {
  static constexpr int kFrame[] = {0, 1, 2, 6, 5};
  static constexpr int kSymbol[] = {0, 0, 1, 2, 2, 1, 1};
  const int frame = code / 10, symbol = code % 10;
  return (frame >= 1 && frame <= 4 ? kFrame[frame] : 0) + (symbol >= 0 && symbol <= 6 ? kSymbol[symbol] : 0);
}

// Handles the second pass will take for one record; CountPlotFile adds these up. An LL vertex with
// pen 0 or 2 counts 2, any other counts 1. AH counts its two barbs, plus the shaft above kind 9
// and the tail's two barbs from kind 20 on, so kind 25 gives 5.
int EntityHandles(PlotRecord& r) {
  const std::string& key = r.key;
  if (key == "DL" || key == "EL" || key == "GC") return 1;
  if (key == "LL") return r.ints[2] == 0 || r.ints[2] == 2 ? 2 : 1;
  if (key == "AP") return MarkHandles(r.ints[3]);
  if (key == "AH") return 2 + (r.ints[6] > 9 ? 1 : 0) + (r.ints[6] >= 20 ? 2 : 0);
  if (key == "VJ") return CountTextRuns(r.text);
  return 0;
}

// Where the second pass stands in the file's structure; a record is written
// only in the stage it belongs to.
enum class Stage { NotOpen, Header, LineTypes, Layers, Entities };

// The second pass as a stage machine. EM opens the header and SZ closes it; LT records then run
// until counts_.lineTypes are written, and LY records until counts_.layers. Every later record is
// a drawing record. A record met outside its stage is dropped, and stage() shows how far the pass
// got.
class SecondPass {
 public:
  // The writer and counts are held by reference, so both must outlive the pass.
  SecondPass(DxfWriter& writer, const DxfCounts& counts, double xOffset, double yOffset)
      : w_(writer), counts_(counts), dx_(xOffset), dy_(yOffset) {}

  Stage stage() const { return stage_; }

  void Record(PlotRecord& r) {
    const std::string& key = r.key;
    const double* v = r.values;
    const int* n = r.ints;
    if (key == "EM") {
      if (stage_ != Stage::NotOpen) return;
      // Offsets go on both extent corners.
      w_.HeaderStart(v[0] + dx_, v[1] + dy_, v[2] + dx_, v[3] + dy_);
      stage_ = Stage::Header;
    } else if (key == "SZ") {
      if (stage_ != Stage::Header) return;
      w_.HeaderTemplate(v[0], v[1]);
      stage_ = Stage::LineTypes;
      // With no line types counted this goes straight on to layers. With only layer "0" counted it
      // goes on to entities too, so SZ alone can open the entity stage.
      AfterLineTypes();
    } else if (key == "LT") {
      if (stage_ != Stage::LineTypes) return;
      const std::string name = TruncateAtCharBoundary(r.text, kNameLimit);
      w_.LineTypeEntry(lineType_, v[0], v[1], n[2], name);
      // Layers refer to a kind without a pattern (kind 0 or 5, say) as CONTINUOUS, and to other
      // kinds by the record's name. The pattern's emptiness depends only on the kind, so dash and
      // gap are passed as 0.
      w_.StoreLineTypeName(lineType_, PatternOfKind(n[2], 0, 0).elements.empty() ? "CONTINUOUS" : name);
      ++lineType_;
      AfterLineTypes();
    } else if (key == "LY") {
      if (stage_ != Stage::Layers) return;
      const std::string name = TruncateAtCharBoundary(r.text, kNameLimit);
      w_.StoreLayerName(layer_, name);
      // n[0] picks the line type by stored index: 0 is CONTINUOUS, i + 1 is LT record i, and an
      // index out of range falls back to 0.
      w_.LayerEntry(layer_, w_.LineTypeName(n[0]), n[1], n[2], name);
      ++layer_;
      AfterLayers();
    } else if (stage_ == Stage::Entities) {
      Drawing(r);
    }
  }

 private:
  // This runs after SZ and after each LT, so an empty table passes straight through.
  void AfterLineTypes() {
    if (lineType_ < counts_.lineTypes) return;
    w_.LayerTableStart();
    stage_ = Stage::Layers;
    AfterLayers();
  }
  void AfterLayers() {
    if (layer_ < counts_.layers) return;
    w_.TablesEnd();
    stage_ = Stage::Entities;
  }

  // Offsets go only on positions. Sizes, radii, angles and arrow-head dimensions (EL's v[2] to
  // v[6], AH's v[4] and v[5]) pass unchanged.
  void Drawing(PlotRecord& r) {
    const std::string& key = r.key;
    const double* v = r.values;
    const int* n = r.ints;
    if (key == "DL") {
      w_.Line(v[0] + dx_, v[1] + dy_, v[2] + dx_, v[3] + dy_, n[4]);
    } else if (key == "LL") {
      w_.Polyline(v[0] + dx_, v[1] + dy_, n[2], n[3], n[4]);
    } else if (key == "AP") {
      WriteMark(w_, v[0] + dx_, v[1] + dy_, v[2], n[3], n[4]);
    } else if (key == "EL") {
      w_.Ellipse(v[0] + dx_, v[1] + dy_, v[2], v[3], v[4], v[5], v[6], n[7]);
    } else if (key == "GC") {
      WriteArcByThreePoints(w_, v[0] + dx_, v[1] + dy_, v[2] + dx_, v[3] + dy_, v[4] + dx_, v[5] + dy_, n[6], n[7]);
    } else if (key == "AH") {
      WriteArrow(w_, v[0] + dx_, v[1] + dy_, v[2] + dx_, v[3] + dy_, v[4], v[5], n[6], n[7]);
    } else if (key == "VJ") {
      LayoutTextRuns(w_, v[0] + dx_, v[1] + dy_, v[2], v[3], r.text, v[4], n[5]);
    }
  }

  DxfWriter& w_;
  const DxfCounts& counts_;
  double dx_, dy_;
  Stage stage_ = Stage::NotOpen;
  int lineType_ = 0;
  // Starts at 1 because index 0 is layer "0", which LayerTableStart writes.
  int layer_ = 1;
};

// Whether a file can be made in the folder of `path` (else it "cannot be opened").
bool CanCreateIn(const std::filesystem::path& path) {
  // A bare file name has an empty parent, which means the current directory.
  const std::filesystem::path dir = path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
  std::error_code ec;
  // The error_code keeps is_directory from throwing; access tests write permission for this
  // process.
  return std::filesystem::is_directory(dir, ec) && access(dir.c_str(), W_OK) == 0;
}

// The stage where the pass stopped names what was missing. For example, LT records that come
// before SZ are counted but dropped, which leaves the pass in LineTypes.
std::string MissingPart(Stage stage) {
  switch (stage) {
    case Stage::NotOpen: return "no EM record in ";
    case Stage::Header: return "no SZ record in ";
    default: return "line types or layers out of order in ";
  }
}

}  // namespace

void DxfGroups::Text(int code, std::string_view value) {
  // %3d right-aligns the code, so code 0 is written as two spaces and 0.
  out_ << Format("%3d", code) << "\r\n" << value << "\r\n";
}

void DxfGroups::Fixed(int code, std::string_view value) {
  // The precision is the view's size, so formatting stops at the view's end even without a
  // terminating null. Longer values are padded, never cut.
  if (IsShortIntCode(code)) Text(code, Format("%6.*s", static_cast<int>(value.size()), value.data()));
  else if (code == 90) Text(code, Format("%9.*s", static_cast<int>(value.size()), value.data()));
  else Text(code, value);
}

void DxfGroups::Fixed(std::initializer_list<FixedGroup> groups) {
  for (const FixedGroup& group : groups) Fixed(group.code, group.value);
}

// Goes through Fixed so that integer codes get their padding.
void DxfGroups::Int(int code, int value) { Fixed(code, Format("%d", value)); }

void DxfGroups::Real(int code, double value) {
  // The PlotFileError is caught in ConvertPlotToDxf, which returns Incomplete and writes nothing.
  if (!std::isfinite(value)) throw PlotFileError("図面の数値が大きすぎます。");
  Text(code, Format("%f", value));
}

// Upper-case hex, so 255 becomes FF.
void DxfGroups::Handle(int code, unsigned handle) { Text(code, Format("%X", handle)); }

void DxfGroups::Point(double x, double y) {
  Real(10, x);
  Real(20, y);
  Text(30, "0.0");
}

void DxfGroups::Section(std::string_view name) {
  Start("SECTION");
  Text(2, name);
}

void WriteActiveViewport(DxfGroups& g, double paperWidth, double paperHeight) {
  g.Text(2, "*ACTIVE");
  g.Int(70, 0);
  g.Fixed({{10, "0.0"}, {20, "0.0"}, {11, "1.0"}, {21, "1.0"}});
  // The centre is half the paper; a 420 by 297 paper gives 210.0 and 148.5, and group 41 is then
  // about 1.414141.
  g.Real(12, paperWidth / 2);
  g.Real(22, paperHeight / 2);
  g.Fixed({{13, "0.0"}, {23, "0.0"}, {14, "1.0"}, {24, "1.0"}, {15, "0.0"}, {25, "0.0"}, {16, "0.0"}, {26, "0.0"},
           {36, "1.0"}, {17, "0.0"}, {27, "0.0"}, {37, "0.0"}});
  g.Real(40, paperHeight);
  // A paper without height (bad input) must not put "inf" into the file.
  g.Real(41, paperHeight != 0 ? paperWidth / paperHeight : 1.0);
  g.Fixed({{42, "50.0"}, {43, "0.0"}, {44, "0.0"}, {50, "0.0"}, {51, "0.0"}, {71, "0"}, {72, "100"}, {73, "1"},
           {74, "1"}, {75, "0"}, {76, "0"}, {77, "0"}, {78, "0"}});
}

DxfCounts CountPlotFile(std::istream& plot) {
  DxfCounts counts;
  // Goes false at the first drawing record and stays false, so LT and LY records after it are not
  // counted. Handles are still counted for every record.
  bool tables = true;
  std::string line;
  PlotRecord r;
  while (ReadTerminatedLine(plot, line)) {
    if (IsDrawingRecord(line)) tables = false;
    // Same scale as the second pass, so both passes accept the same records.
    if (!ReadPlotRecord(line, RawScale::TimesHundredThousandth, r)) continue;
    if (tables && r.key == "LT") ++counts.lineTypes;
    if (tables && r.key == "LY") ++counts.layers;
    counts.entityHandles += EntityHandles(r);
  }
  return counts;
}

void DxfWriter::Begin(std::ostream& out, const DxfCounts& counts) {
  groups_ = std::make_unique<DxfGroups>(out);
  counts_ = counts;
  // One slot more than the line types: index 0 stays CONTINUOUS and LT record i goes to i + 1. All
  // layer names stay "0" until they are stored.
  lineTypeNames_.assign(counts.lineTypes + 1, "CONTINUOUS");
  layerNames_.assign(counts.layers, "0");
}

void DxfWriter::StoreLineTypeName(int i, std::string name) {
  if (i >= 0 && i + 1 < static_cast<int>(lineTypeNames_.size())) lineTypeNames_[i + 1] = std::move(name);
}

void DxfWriter::StoreLayerName(int j, std::string name) {
  // j 0 is refused, so layer "0" keeps its name.
  if (j >= 1 && j < static_cast<int>(layerNames_.size())) layerNames_[j] = std::move(name);
}

const std::string& DxfWriter::LineTypeName(int index) const {
  return index >= 0 && index < static_cast<int>(lineTypeNames_.size()) ? lineTypeNames_[index] : lineTypeNames_[0];
}

const std::string& DxfWriter::LayerName(int index) const {
  return index >= 0 && index < static_cast<int>(layerNames_.size()) ? layerNames_[index] : layerNames_[0];
}

double LineTypePattern::TotalLength() const {
  double total = 0;
  // Gaps are negative, so absolute values are summed; {2, -0.5, 0.5, -0.5} gives 3.5.
  for (double e : elements) total += e < 0 ? -e : e;
  return total;
}

LineTypePattern PatternOfKind(int kind, double dash, double gap) {
  switch (kind) {
    case 1: return {"点線", {dash, -gap}};
    case 2: return {"破線", {dash, -gap}};
    // Kinds 3 and 4 add short dashes as long as the gap; kind 3 with dash 2 and gap 0.5 gives {2,
    // -0.5, 0.5, -0.5}.
    case 3: return {"一点鎖線", {dash, -gap, gap, -gap}};
    case 4: return {"二点鎖線", {dash, -gap, gap, -gap, gap, -gap}};
    default: return {};
  }
}

DxfResult ConvertPlotToDxf(const std::filesystem::path& plotPath, const std::filesystem::path& dxfPath,
                           double xOffset, double yOffset, DxfWriter& writer) {
  // The plot file is read twice; it may go missing in between.
  auto open = [&](std::ifstream& plot) {
    if (OpenPlotFile(plotPath, plot)) return true;
    ShowError("error not found " + plotPath.string());
    return false;
  };
  // The whole drawing stays in memory, so a failure part way through leaves dxfPath untouched.
  std::ostringstream out;
  try {
    DxfCounts counts;
    {
      std::ifstream plot;
      if (!open(plot)) return DxfResult::PlotMissing;
      // The block closes the first stream before the file is opened again.
      counts = CountPlotFile(plot);
    }
    std::ifstream plot;
    if (!open(plot)) return DxfResult::PlotMissing;
    writer.Begin(out, counts);
    SecondPass pass(writer, counts, xOffset, yOffset);
    std::string line;
    PlotRecord r;
    while (ReadTerminatedLine(plot, line)) {
      if (ReadPlotRecord(line, RawScale::TimesHundredThousandth, r)) pass.Record(r);
    }
    // Anything before the entity stage means the tables never finished, and nothing is written.
    if (pass.stage() != Stage::Entities) {
      ShowError(MissingPart(pass.stage()) + plotPath.string());
      return DxfResult::Incomplete;
    }
    writer.End();
  } catch (const PlotFileError& fault) {
    ShowError(fault.what() + (" " + plotPath.string()));
    return DxfResult::Incomplete;
  }
  // The drawing goes in place whole or not at all.
  auto staged = StagedFile::Write(dxfPath, out.str());
  if (staged && staged->Commit()) return DxfResult::Written;
  // A failed write is CannotCreate when the folder is unusable, and WriteFailed otherwise.
  if (!CanCreateIn(dxfPath)) {
    ShowError("can not open " + dxfPath.string());
    return DxfResult::CannotCreate;
  }
  ShowError("can not write " + dxfPath.string());
  return DxfResult::WriteFailed;
}

// Reads the hand-over file: the x offset, the y offset, then plot and DXF paths in line pairs, and
// an odd last line is ignored. Each pair gets a new writer, so name tables never carry over.
int ConvertPlotsToDxf(const std::function<std::unique_ptr<DxfWriter>()>& makeWriter) {
  const auto handOver = FindHandOverFile(kHandOverName);
  std::ifstream in;
  // A regular file only: a FIFO in its place would hold the converter for ever.
  if (!handOver || !OpenRegularStream(*handOver, kMaxSmallFileBytes, in)) {
    ShowError(std::string("error not found ") + kHandOverName);
    return -1;
  }
  std::string xLine, yLine;
  if (!ReadLine(in, xLine) || !ReadLine(in, yLine)) {
    ShowError(std::string("no offsets in ") + kHandOverName);
    return -1;
  }
  // Only the number at the start of each line is taken.
  const double xOffset = LeadingDouble(xLine), yOffset = LeadingDouble(yLine);
  std::string plotPath, dxfPath;
  int pairs = 0;
  bool allWritten = true;
  while (ReadLine(in, plotPath) && ReadLine(in, dxfPath)) {
    ++pairs;
    const std::unique_ptr<DxfWriter> writer = makeWriter();
    const DxfResult result = ConvertPlotToDxf(plotPath, dxfPath, xOffset, yOffset, *writer);
    // A DXF write failure stops at once; the pairs after it are not converted.
    if (result == DxfResult::CannotCreate || result == DxfResult::WriteFailed) return -1;
    // A missing or incomplete plot only marks the run as failed, and the loop goes on.
    allWritten = allWritten && result == DxfResult::Written;
  }
  if (pairs == 0) {
    ShowError(std::string("no plot file in ") + kHandOverName);
    return -1;
  }
  // A drawing that was not written (its message was shown) is no success either.
  return allWritten ? 0 : -1;
}

}  // namespace brel::conv
