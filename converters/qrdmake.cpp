/*
 * Converts the plot files named in the hand-over file qrd_conv.tmp into one QRD drawing, one page
 * per plot file. ReadHandOver gets the offsets, output path and plot paths. FindSheets keeps the
 * files that open, with their titles, and ReadDrawingHeader takes scale, centre, paper size, line
 * types and layers from the first sheet only. WriteDrawing then writes, in a fixed sequence, the
 * information, tables and configuration, followed by every sheet's elements through one QrdDrawing
 * between ElementIn and ElementOut. Any library call that returns 0 becomes QrdWriteFailed; that
 * error and PlotFileError are turned into a message and exit code 1 by ConvertPlotsToQrd.
 */
#include "converters/qrdmake.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "converters/dxfgeometry.h"
#include "converters/plotrecord.h"
#include "platform/files.h"
#include "platform/numbers.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "qrdwriter/qrdsink.h"
#include "qrdwriter/wrqrd600.h"

namespace brel::conv {
namespace {

constexpr char kHandOverName[] = "qrd_conv.tmp";
// Sheets are numbered 1 to 299, both as pages and as title slots.
constexpr std::size_t kMaxSheets = 299;
constexpr std::size_t kTitleLimit = 40;
constexpr std::size_t kLayerNameLimit = 64;
// This is the largest number of points in one polyline element.
constexpr std::size_t kMaxPolylinePoints = 32767;
constexpr double kRadiansPerDegree = 0.017453292519943278;

// A library write that reported 0.
struct QrdWriteFailed {};

// Every library write goes through this check, so one failed write stops the whole drawing.
void Check(int result) {
  if (result == 0) throw QrdWriteFailed{};
}

void ShowError(const char* utf8) { ShowMessage(utf8, "ERROR", MsgButtons::Ok, MsgIcon::Error); }

// The hand-over file holds the x offset, the y offset, the QRD path, and then one plot path a
// line. Missing lines leave the defaults.
struct HandOver {
  double xOffset = 0, yOffset = 0;
  std::string qrdPath;
  std::vector<std::string> plotPaths;
};

bool ReadHandOver(HandOver& handOver) {
  const auto path = FindHandOverFile(kHandOverName);
  if (!path) return false;
  std::ifstream in;
  if (!OpenRegularStream(*path, kMaxSmallFileBytes, in)) return false;
  std::string line;
  for (int k = 0; k < 3 && ReadTerminatedLine(in, line); ++k) {
    if (k == 0) handOver.xOffset = LeadingDouble(line);
    if (k == 1) handOver.yOffset = LeadingDouble(line);
    if (k == 2) handOver.qrdPath = line;
  }
  // Empty lines among the plot paths are skipped.
  while (ReadTerminatedLine(in, line)) {
    if (!line.empty()) handOver.plotPaths.push_back(line);
  }
  return true;
}

struct Sheet {
  std::string path;
  std::string title;
};

void ReportMissing(const std::string& path) {
  ShowMessage(path + "ﾌｧｲﾙが見付かりません。", "ERROR", MsgButtons::Ok, MsgIcon::Error);
}

// The plot files that open, at most 299, with their titles; the others are reported.
std::vector<Sheet> FindSheets(const std::vector<std::string>& plotPaths) {
  std::vector<Sheet> sheets;
  for (const std::string& path : plotPaths) {
    // Paths after the 299th kept sheet are ignored without a report.
    if (sheets.size() == kMaxSheets) break;
    std::ifstream plot;
    if (!OpenPlotFile(path, plot)) {
      ReportMissing(path);
      continue;
    }
    // Read with the line limit of every other plot line: a file of one endless
    // line was taken whole into memory for a title of 40 bytes.
    std::string first;
    ReadTerminatedLine(plot, first);
    // A first line that begins with "SC" is already a header record, so the sheet has no title. An
    // empty file gives an empty title as well.
    sheets.push_back({path, first.starts_with("SC") ? std::string() : TruncateAtCharBoundary(first, kTitleLimit)});
  }
  return sheets;
}

// The whole millimetres of a paper size, held within the int range.
int TruncatedToInt(double value) {
  // Clamping keeps the conversion within int, then truncates towards zero: 1189.7 becomes 1189.
  return static_cast<int>(std::clamp(value, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

// Line type kinds 1 to 4 become codes 21 to 24; any other kind becomes 0.
int16_t LineTypeCode(int kind) { return kind >= 1 && kind <= 4 ? static_cast<int16_t>(20 + kind) : 0; }

// Only the listed widths have a code, for example 50 gives 10; any other width gives 0.
int16_t WidthCode(int width) {
  static constexpr int kWidths[][2] = {{13, 1},  {15, 2},  {18, 3},  {20, 4},  {25, 5},  {30, 6},
                                       {35, 7},  {40, 8},  {50, 10}, {60, 11}, {70, 12}, {80, 13},
                                       {90, 14}, {100, 15}, {140, 16}, {200, 18}};
  for (const auto& w : kWidths) {
    if (w[0] == width) return static_cast<int16_t>(w[1]);
  }
  return 0;
}

int16_t MarkCode(int code) {
  static constexpr int kMarks[][2] = {{3, 3},   {4, 4},   {12, 22}, {13, 23}, {14, 24}, {21, 11}, {22, 12},
                                      {31, 31}, {32, 32}, {33, 33}, {34, 34}, {41, 51}, {42, 52}};
  for (const auto& m : kMarks) {
    if (m[0] == code) return static_cast<int16_t>(m[1]);
  }
  // Mark codes not in the table fall back to 21.
  return 21;
}

// What the first sheet's header records give the whole drawing.
struct DrawingHeader {
  int scale = 1;
  double centreX = 0, centreY = 0;
  int paperWidth = 1189, paperHeight = 841;
  // The leading 0 makes LT records count from 1, so an LY record's line type number 0 selects no
  // line type.
  std::vector<int> lineTypeKinds{0};
  std::vector<QrdLayer> layers;
};

// Layer "0" always heads the layer table, ahead of the LY layers.
QrdLayer FixedLayer() {
  QrdLayer layer;
  layer.number = 0;
  layer.name = "0";
  layer.colour = 6;
  return layer;
}

bool ReadDrawingHeader(const std::string& path, const HandOver& handOver, DrawingHeader& header) {
  std::ifstream plot;
  if (!OpenPlotFile(path, plot)) return false;
  header.layers = {FixedLayer()};
  std::string line;
  PlotRecord r;
  // Only the records before the first drawing record are read. Later SC, EM and SZ records
  // overwrite earlier ones, while LT and LY records are appended.
  while (ReadTerminatedLine(plot, line) && !IsDrawingRecord(line)) {
    if (!ReadPlotRecord(line, RawScale::DividedByHundredThousand, r)) continue;
    const double* v = r.values;
    const int* n = r.ints;
    if (r.key == "SC") {
      header.scale = n[0];
    } else if (r.key == "EM") {
      // The centre is the middle of the EM box plus the offset: corners (0,0) and (400,300) with
      // offsets 10 and 0 give (210,150).
      header.centreX = (v[0] + v[2]) / 2 + handOver.xOffset;
      header.centreY = (v[1] + v[3]) / 2 + handOver.yOffset;
    } else if (r.key == "SZ") {
      header.paperWidth = TruncatedToInt(v[0]);
      header.paperHeight = TruncatedToInt(v[1]);
    } else if (r.key == "LT") {
      header.lineTypeKinds.push_back(n[2]);
    } else if (r.key == "LY") {
      QrdLayer layer;
      layer.number = n[3];
      layer.name = TruncateAtCharBoundary(r.text, kLayerNameLimit);
      layer.colour = static_cast<int16_t>(n[2] - 1);
      const int k = n[0];
      // A line type number must refer to an LT record read before this LY record; otherwise the
      // layer has line type 0.
      layer.line_type = k >= 1 && k < static_cast<int>(header.lineTypeKinds.size())
                            ? LineTypeCode(header.lineTypeKinds[k]) : 0;
      layer.line_width = WidthCode(n[1]);
      header.layers.push_back(layer);
    }
  }
  return true;
}

QrdConfig MakeConfig(const DrawingHeader& header) {
  QrdConfig config;
  config.head_flag = 1;
  config.centre = {header.centreX, header.centreY, 0.0};
  config.scale = 1.0;
  config.short_a = 0;
  QrdCoordSystem system;
  system.name = "TEST";
  system.number = 1;
  config.coord_systems.assign(20, system);
  config.paper_width = header.paperWidth;
  config.paper_height = header.paperHeight;
  config.margins = {0, 0, 0, 0};
  config.further = {10, 10, 10, 10};
  config.flags = {1, 0, 0};
  // Orientation is 1 when the paper is not wider than it is high.
  config.orientation = header.paperWidth <= header.paperHeight ? 1 : 0;
  config.layers = header.layers;
  config.value_k = 0;
  config.frame_attrs = {0, 0, 0, 2, 4, 4, 0, 0, 1, 16, 1, 1};
  return config;
}

constexpr QrdArrow kNoArrow{0, 1.0, 0.0, 0};
constexpr QrdArrow kOpenArrow{2, 1.0, 7.5, 0};

// The elements of the drawing pass, all with z = 0.
class QrdDrawing {
 public:
  // One common_ serves every element. Page and layer are set again by Place, and the arrows by
  // each writer. A scale of 50 gives the text "1/50" with value2 50.
  QrdDrawing(QrdHandle handle, const HandOver& handOver, int scale)
      : h_(handle), dx_(handOver.xOffset), dy_(handOver.yOffset) {
    common_.attr = {1, 0, -10000, -10000, -10000};
    common_.scale.text = Format("1/%d", scale);
    common_.scale.value1 = 1.0;
    common_.scale.value2 = scale;
    common_.image_in = 0;
    common_.protect = 0;
    common_.trailing = -1;
  }

  // Header records and the title line reach Record too, or fail to parse, and are ignored there.
  void DrawSheet(std::istream& plot, int sheet) {
    std::string line;
    PlotRecord r;
    while (ReadTerminatedLine(plot, line)) {
      if (ReadPlotRecord(line, RawScale::DividedByHundredThousand, r)) Record(r, sheet);
    }
  }

 private:
  // Must run before each element's write, since page and layer live in the shared common_.
  void Place(int sheet, int layer) {
    // Stored as a short: 65535 would become -1, the end of the layer table.
    if (!QrdLayerNumberFits(layer)) throw QrdWriteFailed{};
    common_.attr.page = static_cast<int16_t>(sheet);
    common_.attr.layer = static_cast<int16_t>(layer);
  }

  // The offsets move positions only. Radii, sizes, head dimensions and angles are used as read.
  void Record(PlotRecord& r, int sheet) {
    const double* v = r.values;
    const int* n = r.ints;
    const std::string& key = r.key;
    if (key == "DL") {
      Place(sheet, n[4]);
      Line(v[0] + dx_, v[1] + dy_, v[2] + dx_, v[3] + dy_, kNoArrow, kNoArrow);
    } else if (key == "LL") {
      // Only the pen-0 point sets the layer, so a whole polyline lies on the layer of its first
      // point.
      if (n[2] == 0) Place(sheet, n[4]);
      AddPolylinePoint(v[0] + dx_, v[1] + dy_, n[2], n[3]);
    } else if (key == "AP") {
      Place(sheet, n[4]);
      Mark(v[0] + dx_, v[1] + dy_, v[2], n[3]);
    } else if (key == "EL") {
      Place(sheet, n[7]);
      Ellipse(v[0] + dx_, v[1] + dy_, v[2], v[3], v[4], v[5], v[6]);
    } else if (key == "GC") {
      Place(sheet, n[7]);
      Arc(v[0] + dx_, v[1] + dy_, v[2] + dx_, v[3] + dy_, v[4] + dx_, v[5] + dy_, n[6]);
    } else if (key == "AH") {
      Place(sheet, n[7]);
      Arrow(v[0] + dx_, v[1] + dy_, v[2] + dx_, v[3] + dy_, v[4], v[5], n[6]);
    } else if (key == "VJ") {
      Place(sheet, n[5]);
      LayoutTextRuns(v[0] + dx_, v[1] + dy_, v[2], v[3], r.text, v[4]);
    }
  }

  void Line(double x1, double y1, double x2, double y2, const QrdArrow& start, const QrdArrow& end) {
    common_.start_arrow = start;
    common_.end_arrow = end;
    QrdLine line;
    line.p1 = {x1, y1, 0.0};
    line.p2 = {x2, y2, 0.0};
    Check(LineWriteHandle(h_, &common_, &tags_, &line));
  }

  void NoArrows() {
    common_.start_arrow = kNoArrow;
    common_.end_arrow = kNoArrow;
  }

  // Pen 0 starts a polyline, pen 1 adds a point, and pen 2 adds the last point and writes it; a
  // close flag of 1 repeats the first point. With 40000 points, the first piece holds points
  // 0-32766 and the second holds 32766-39999. A single point writes nothing.
  void AddPolylinePoint(double x, double y, int pen, int closed) {
    if (pen == 0) points_.clear();
    points_.push_back({x, y, 0.0});
    if (pen != 2) return;
    if (closed == 1) points_.push_back(points_.front());
    NoArrows();
    // The format counts points in a short: a longer polyline goes out in pieces
    // that share their end points.
    for (std::size_t first = 0; first + 1 < points_.size(); first += kMaxPolylinePoints - 1) {
      QrdPolyline polyline;
      const std::size_t last = std::min(points_.size(), first + kMaxPolylinePoints);
      polyline.points.assign(points_.begin() + first, points_.begin() + last);
      polyline.segments.assign(polyline.points.size() - 1, QrdSegment{1, 0.0, 0.0, 0});
      Check(PolylineWriteHandle(h_, &common_, &tags_, &polyline));
    }
    // A finished polyline is gone: the next one starts afresh whatever its first pen.
    points_.clear();
  }

  void Mark(double x, double y, double size, int code) {
    NoArrows();
    QrdMark mark;
    mark.point = {x, y, 0.0};
    mark.code = MarkCode(code);
    // The plot size is divided by 2.3 for the mark size.
    mark.size = size / 2.3;
    mark.angle = 0.0;
    Check(MarkWriteHandle(h_, &common_, &tags_, &mark));
  }

  void Ellipse(double cx, double cy, double rx, double ry, double rotation, double start, double end) {
    // An ellipse without extent (or with a negative radius) has no shape to write.
    if (!(rx >= 0 && ry >= 0 && std::max(rx, ry) > 0)) return;
    NoArrows();
    const double sweep = std::fabs(end - start);
    // A sweep within 1e-6 of 360 degrees, in either direction, is a whole ellipse. Anything else
    // is an elliptic arc with its angles in radians.
    if (sweep > 359.999999 && sweep < 360.000001) {
      QrdEllipse ellipse;
      ellipse.centre = {cx, cy, 0.0};
      ellipse.a = rx;
      ellipse.b = ry;
      ellipse.rotation = rotation * kRadiansPerDegree;
      Check(EllipseWriteHandle(h_, &common_, &tags_, &ellipse));
      return;
    }
    QrdEllArc arc;
    arc.centre = {cx, cy, 0.0};
    arc.a = rx;
    arc.b = ry;
    arc.rotation = rotation * kRadiansPerDegree;
    arc.start = start * kRadiansPerDegree;
    arc.end = end * kRadiansPerDegree;
    arc.direction = 0;
    Check(EllArcWriteHandle(h_, &common_, &tags_, &arc));
  }

  void Arc(double sx, double sy, double cx, double cy, double ex, double ey, int direction) {
    NoArrows();
    // The centre, radius, angles and full-circle flag all come from ArcFromThreePoints.
    const ThreePointArc a = ArcFromThreePoints(sx, sy, cx, cy, ex, ey, direction);
    if (a.full) {
      QrdCircle circle;
      circle.centre = {a.centreX, a.centreY, 0.0};
      circle.radius = a.radius;
      Check(CircleWriteHandle(h_, &common_, &tags_, &circle));
      return;
    }
    QrdArc arc;
    arc.centre = {a.centreX, a.centreY, 0.0};
    arc.radius = a.radius;
    arc.start = brel::Radians(a.start);
    arc.end = brel::Radians(a.end);
    arc.direction = 0;
    Check(ArcWriteHandle(h_, &common_, &tags_, &arc));
  }

  void Arrow(double x1, double y1, double x2, double y2, double headLength, double headWidth, int kind) {
    // Kinds above 19 put an open head at both ends, and kinds 10 to 19 only at the end. Smaller
    // kinds write just the two barb lines to the tip, or nothing when ArrowBarbs fails.
    if (kind > 9) {
      Line(x1, y1, x2, y2, kind > 19 ? kOpenArrow : kNoArrow, kOpenArrow);
      return;
    }
    Barb barbs[2];
    if (!ArrowBarbs(x1, y1, x2, y2, headLength, headWidth, barbs)) return;
    for (const Barb& barb : barbs) Line(barb.fromX, barb.fromY, x2, y2, kNoArrow, kNoArrow);
  }

  // Runs of a text, each a String element: single-byte runs at half pitch,
  // double-byte runs (with their raise and lower switches) at full pitch.
  void LayoutTextRuns(double x, double y, double height, double width, std::string& text, double angle) {
    const double radians = angle * kRadiansPerDegree;
    const double c = std::cos(radians), s = std::sin(radians);
    // g is the gap between character pitch and height. Class 2 runs start half of it along the
    // text direction, and other classes a quarter.
    const double g = width - height;
    std::string run;
    for (;;) {
      int cells = 0, units = 0;
      const int cls = SplitQrdTextRun(text, run, cells, units);
      // An empty text gives no cells, which ends the layout.
      if (cells == 0 || units == 0) return;
      // Trailing two-byte pairs equal to this sequence are dropped, one unit each. The run's cells
      // still advance the position, so the next run keeps its place.
      while (run.size() >= 2 && run.compare(run.size() - 2, 2, "\x81\x40") == 0) {
        run.resize(run.size() - 2);
        --units;
      }
      if (units > 0) {
        const double shift = cls == 2 ? 0.5 * g : 0.25 * g;
        String(x + shift * c, y + shift * s, height, width, run, angle, cls == 1 ? 1 : 2);
      }
      // Each cell is half a pitch: 3 cells at a width of 4 move the start 6 along the angle.
      x += cells * 0.5 * width * c;
      y += cells * 0.5 * width * s;
    }
  }

  void String(double x, double y, double height, double width, const std::string& run, double angle, int kind) {
    NoArrows();
    QrdString string;
    string.p1 = {x, y, 0.0};
    string.angle = brel::Radians(angle);
    string.p2 = {0.0, 0.0, 0.0};
    QrdTextStyle& style = string.style;
    style.height = height;
    // Kind 1 is half-width, so the character is half as wide as high and has half the gap as
    // spacing.
    style.width = kind == 1 ? height / 2 : height;
    style.spacing = kind == 1 ? (width - height) / 2 : width - height;
    style.char_angle = 1.570796327;
    style.second_angle = 0.0;
    style.pitch = width;
    style.value_a = 1;
    style.value_b = 1;
    style.value_c = 0.0;
    style.value_d = 0.0;
    style.value_e = 0;
    style.second_point_flag = 0;
    style.font = kQrdGothicFont;
    style.text = run;
    Check(StringWriteHandle(h_, &common_, &tags_, &string));
  }

  QrdHandle h_;
  double dx_, dy_;
  QrdElementCommon common_;
  QrdTagList tags_;
  std::vector<QrdPoint> points_;
};

QrdInformation MakeInformation(const std::vector<Sheet>& sheets) {
  QrdInformation information;
  information.title = std::string();
  const QrdDate today = QrdToday();
  // Only the last two digits of the year are kept, with 2000 added.
  information.year = static_cast<int16_t>(today.year % 100 + 2000);
  information.month = today.month;
  information.day = today.day;
  // Title slot k + 1 matches the page number DrawSheet gives sheet k.
  for (std::size_t k = 0; k < sheets.size(); ++k) information.sheet_titles[k + 1] = sheets[k].title;
  return information;
}

// Writes the drawing on an open handle; throws QrdWriteFailed.
void WriteDrawing(QrdHandle handle, const HandOver& handOver, const std::vector<Sheet>& sheets,
                  const DrawingHeader& header) {
  const QrdInformation information = MakeInformation(sheets);
  Check(InformationWriteHandle(handle, &information));
  const QrdElmParamTable parameters;
  Check(ElementParameterTableWriteHandle(handle, &parameters));
  const QrdConfig config = MakeConfig(header);
  Check(ConfigWriteHandle(handle, &config));
  Check(DrawPartsTableWriteHandle(handle));
  const QrdSubsetTable subsets;
  Check(SubsetTableWriteHandle(handle, &subsets));
  Check(ElementInWriteHandle(handle));
  // One QrdDrawing serves every sheet, so its common_ and its polyline points carry from one sheet
  // into the next.
  QrdDrawing drawing(handle, handOver, header.scale);
  for (std::size_t k = 0; k < sheets.size(); ++k) {
    std::ifstream plot;
    // A sheet that no longer opens is reported and skipped, but its page number stays reserved, so
    // later pages still match their titles.
    if (!OpenPlotFile(sheets[k].path, plot)) {
      ReportMissing(sheets[k].path);
      continue;
    }
    drawing.DrawSheet(plot, static_cast<int>(k + 1));
  }
  Check(ElementOutWriteHandle(handle));
}

int ConvertPlots() {
  HandOver handOver;
  if (!ReadHandOver(handOver)) {
    ShowError("QRD_CONV OPEN ERROR");
    return 1;
  }
  if (handOver.plotPaths.empty()) {
    ShowError("QRD_CONV: no plot file");
    return 1;
  }
  const std::vector<Sheet> sheets = FindSheets(handOver.plotPaths);
  // Each missing file has already been reported, so there is no further message.
  if (sheets.empty()) return 1;
  DrawingHeader header;
  if (!ReadDrawingHeader(sheets.front().path, handOver, header)) {
    ShowError("PLT OPEN ERROR");
    return 1;
  }
  QrdHandle handle = nullptr;
  if (QrdStart(handOver.qrdPath.c_str(), &handle) == 0) {
    ShowError("QRDファイルが作成できません。");
    return 1;
  }
  try {
    WriteDrawing(handle, handOver, sheets, header);
  } catch (...) {
    handle->MarkFailed();  // whatever stopped the drawing, the old file stays
    QrdEnd(handle);
    throw;
  }
  if (QrdEnd(handle) == 0) {
    ShowError("QRDファイルが書き込めません。");
    return 1;
  }
  return 0;
}

}  // namespace

// Only QrdWriteFailed and PlotFileError are caught here; any other exception reaches the caller.
int ConvertPlotsToQrd() {
  try {
    return ConvertPlots();
  } catch (const QrdWriteFailed&) {
    ShowError("QRDファイルが書き込めません。");
  } catch (const PlotFileError& fault) {
    ShowError(fault.what());
  }
  return 1;
}

}  // namespace brel::conv
