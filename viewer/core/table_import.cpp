#include "viewer/core/table_import.h"

#include "platform/files.h"
#include "platform/numbers.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace brel::viewer {

namespace {

[[noreturn]] void BadArgument(int position, const std::string& text, const char* why) {
  throw ImportError(Format("コマンドライン引数 %d \"%s\" が正しくありません: %s", position, text.c_str(), why));
}

// A field's leading integer held to the int range.
int HeldInt(std::string_view text) {
  return static_cast<int>(std::clamp<long long>(LeadingInt(text), INT32_MIN, INT32_MAX));
}

int ColumnArgument(const std::vector<std::string>& args, int position) {
  const long long v = LeadingInt(args[static_cast<std::size_t>(position - 1)]);
  if (v < 1 || v > 99) BadArgument(position, args[static_cast<std::size_t>(position - 1)], "列番号は 1～99");
  return static_cast<int>(v);
}

int CountArgument(const std::vector<std::string>& args, int position) {
  const long long v = LeadingInt(args[static_cast<std::size_t>(position - 1)]);
  if (v > kMaxElements) BadArgument(position, args[static_cast<std::size_t>(position - 1)], "メッシュ数が大きすぎます");
  return static_cast<int>(std::max<long long>(v, -1));
}

// A regular file only (a FIFO would hold the viewer for ever), of a size a
// table can have: 13 million records of about 80 bytes.
constexpr std::uintmax_t kMaxTableBytes = std::uintmax_t{1} << 30;

std::ifstream OpenText(const std::filesystem::path& path) {
  std::ifstream in;
  ReadRefusal refusal = ReadRefusal::kNone;
  if (!OpenRegularStream(path, kMaxTableBytes, in, &refusal))
    throw ImportError(refusal == ReadRefusal::kCannotOpen ? std::string(kCannotOpenFile)
                                                          : ReadRefusalText(path, refusal, kMaxTableBytes));
  return in;
}

// Stores a line's fields into `table`, up to its size; the others keep their text.
void KeepFields(const std::string& line, std::vector<std::string>& table) {
  const std::vector<std::string> fields = SplitFields(line);
  for (std::size_t k = 0; k < fields.size() && k < table.size(); ++k) table[k] = fields[k];
}

double Real(const std::vector<std::string>& table, int column) {
  return LeadingDouble(table[static_cast<std::size_t>(column - 1)]);
}

}  // namespace

ImportParams ParseViewerCommandLine(const std::vector<std::string>& args) {
  if (args.size() < 14)
    throw ImportError(Format("コマンドライン引数が足りません (14 個必要、%zu 個)", args.size()));
  ImportParams p;
  p.path = args[0];
  p.xColumn = ColumnArgument(args, 2);
  p.yColumn = ColumnArgument(args, 3);
  p.dataColumn = ColumnArgument(args, 4);
  p.countX = CountArgument(args, 5);
  p.countY = CountArgument(args, 6);
  p.pitchX = LeadingDouble(args[6]);
  p.pitchY = LeadingDouble(args[7]);
  for (int k = 0; k < 4; ++k) p.extent[k] = LeadingDouble(args[static_cast<std::size_t>(8 + k)]);
  p.viewFlags = args[12];
  p.colorScheme = HeldInt(args[13]);
  if (args.size() > 14) p.lineDataPath = args[14];
  p.coordinateMode = p.countX >= 1 && p.countY >= 1;
  if (p.coordinateMode) {
    p.mirrorX = p.pitchX < 0.0;
    p.mirrorY = p.pitchY < 0.0;
    p.pitchX = std::fabs(p.pitchX);
    p.pitchY = std::fabs(p.pitchY);
    if (!(p.pitchX > 0.0)) BadArgument(7, args[6], "ピッチは 0 以外の数");
    if (!(p.pitchY > 0.0)) BadArgument(8, args[7], "ピッチは 0 以外の数");
  }
  return p;
}

bool ReadBufferLine(std::istream& in, std::string& line) {
  line.clear();
  char c;
  bool any = false;
  while (line.size() < 1023 && in.get(c)) {
    any = true;
    if (c == '\n') return true;
    line.push_back(c);
  }
  return any;
}

std::vector<std::string> SplitFields(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  for (char c : line) {
    if (c == ' ' || c == ',' || c == '\t' || c == '\r' || c == '\0') {
      if (!field.empty()) fields.push_back(std::move(field));
      field.clear();
    } else {
      field.push_back(c);
    }
  }
  if (!field.empty()) fields.push_back(std::move(field));
  return fields;
}

TableValues ReadTextTable(const ImportParams& p) {
  std::ifstream in = OpenText(p.path);
  const int width = p.coordinateMode ? std::max({p.xColumn, p.yColumn, p.dataColumn}) : p.dataColumn;
  std::vector<std::string> table(static_cast<std::size_t>(std::max(width, 1)));
  TableValues t;
  std::string line;
  while (ReadBufferLine(in, line)) {
    KeepFields(line, table);
    if (p.coordinateMode) {
      const double x = Real(table, p.xColumn), y = Real(table, p.yColumn);
      // Grown by doubling: steps of 500 made a million lines take minutes.
      t.x.push_back(x);
      t.y.push_back(y);
      t.minX = std::min(t.minX, x), t.maxX = std::max(t.maxX, x);
      t.minY = std::min(t.minY, y), t.maxY = std::max(t.maxY, y);
    }
    t.data.push_back(Real(table, p.dataColumn));
  }
  if (p.mirrorX)
    for (double& x : t.x) x = t.minX + t.maxX - x;
  if (p.mirrorY)
    for (double& y : t.y) y = t.minY + t.maxY - y;
  return t;
}

namespace {

// Whole cells in `f` pitches. A value on a mesh point that the division by
// the pitch (5.4, 3.3, ...) leaves a hair short of it still counts that point:
// else a table written on the pitch loses cells to rounding and shows holes.
int WholeCells(double f) { return static_cast<int>(f + 1e-6); }

}  // namespace

MeshShape ShapeOf(const ImportParams& p, const TableValues& t) {
  MeshShape s;
  if (p.coordinateMode) {
    // A range that stays at its start values (no lines) gives a negative count.
    const double nx = (t.maxX - t.minX) / p.pitchX + 1.0;
    const double ny = (t.maxY - t.minY) / p.pitchY + 1.0;
    // No larger than the counts given: two stray points far apart would
    // otherwise make a mesh of hundreds of megabytes. Cells beyond it are left out.
    auto bounded = [](double n, int given) {
      if (!(n >= 1.0 && n < kMaxElements)) return 0;
      return given >= 1 ? std::min(WholeCells(n), given) : WholeCells(n);
    };
    s.countX = bounded(nx, p.countX);
    s.countY = bounded(ny, p.countY);
    s.min = {t.minX, t.minY};
    s.max = {t.maxX, t.maxY};
  } else {
    s.countX = p.countX;
    s.countY = p.countY;
    s.min = {0.0, 0.0};
    s.max = {(p.countX - 1) * p.pitchX, (p.countY - 1) * p.pitchY};
  }
  return s;
}

CPictorDoc BuildDocument(const ImportParams& p, const TableValues& t, const MeshShape& shape, CPointD extentMin,
                         CPointD extentMax, CPointD reference) {
  CPictorDoc doc;
  CMeshData& mesh = doc.mesh;
  mesh.SetCountX(shape.countX);
  mesh.SetCountY(shape.countY);
  mesh.SetMin(extentMin.x, extentMin.y);
  mesh.SetMax(extentMax.x, extentMax.y);
  try {
    if (mesh.Allocate() != 0) throw ImportError(kBadMeshCount);
  } catch (const ViewerDataError&) {
    throw ImportError(kBadMeshCount);
  }
  if (p.coordinateMode) {
    const double rx = 1.0 / p.pitchX, ry = 1.0 / p.pitchY;
    for (std::size_t r = 0; r < t.data.size(); ++r) {
      const double fi = (t.x[r] - reference.x) * rx, fj = (t.y[r] - reference.y) * ry;
      // Cells beyond the table (values left of the reference, or far beyond
      // the extent) have nowhere to go.
      if (!(fi > -1.0 && fi < INT32_MAX && fj > -1.0 && fj < INT32_MAX)) continue;
      mesh.SetCell(WholeCells(fi), WholeCells(fj), t.x[r], t.y[r], t.data[r]);
    }
  } else {
    int i = 0, j = 0;
    for (double v : t.data) {
      if (!mesh.SetCell(i, j, i * p.pitchX, j * p.pitchY, v)) break;
      if (++i > shape.countX - 1) i = 0, ++j;
    }
  }
  const CPointD a = mesh.GetMin(), b = mesh.GetMax();
  doc.upperCorner = {std::max(a.x, b.x), std::max(a.y, b.y)};
  doc.lowerCorner = {std::min(a.x, b.x), std::min(a.y, b.y)};
  doc.valueMaximum = -9999.9;
  doc.valueMinimum = 9999.9;
  for (int i = 0; i < shape.countX; ++i)
    for (int j = 0; j < shape.countY; ++j) {
      doc.valueMaximum = std::max(doc.valueMaximum, mesh.GetValue(i, j));
      doc.valueMinimum = std::min(doc.valueMinimum, mesh.GetValue(i, j));
    }
  // A table taken in as it stands is nothing the user changed: closing it asks
  // nothing (and a save never goes over the table).
  doc.modified = false;
  doc.colorScheme = p.colorScheme;
  return doc;
}

CPictorDoc ImportWithArguments(const ImportParams& p) {
  const TableValues t = ReadTextTable(p);
  const MeshShape shape = ShapeOf(p, t);
  return BuildDocument(p, t, shape, {p.extent[0], p.extent[2]}, {p.extent[1], p.extent[3]},
                       {p.extent[0], p.extent[2]});
}

void ReadLineData(const std::filesystem::path& path, CLineData& lines) {
  std::ifstream in = OpenText(path);
  // Each line is parsed as it comes: keeping every line's field table would
  // take a hundred times the file's size.
  struct Header {
    int red = 0, green = 0, blue = 0, style = 0, red2 = 0, green2 = 0, blue2 = 0;
    double width = 0.0;
  };
  struct Point {
    double x, y, z;
  };
  struct Entry {
    Header header;
    std::vector<Point> points;
  };
  std::vector<Entry> entries;
  std::vector<std::string> table(20);
  auto I = [&](int k) { return HeldInt(table[static_cast<std::size_t>(k)]); };
  auto D = [&](int k) { return LeadingDouble(table[static_cast<std::size_t>(k)]); };
  std::string line;
  while (ReadBufferLine(in, line)) {
    const bool header = !line.empty() && line[0] == '#';
    if (!header && entries.empty()) continue;
    KeepFields(line, table);
    if (header) {
      entries.push_back({Header{I(1), I(2), I(3), I(5), I(6), I(7), I(8), D(4)}, {}});
    } else {
      entries.back().points.push_back({D(0), D(1), D(2)});
    }
  }
  CLineData result;
  result.SetCount(static_cast<int>(entries.size()));
  try {
    if (result.Allocate() == 0) {
      for (std::size_t i = 0; i < entries.size(); ++i) {
        const int n = static_cast<int>(i);
        const Header& h = entries[i].header;
        result.SetColor(n, h.red, h.green, h.blue);
        result.SetWidth(n, h.width);
        result.SetStyle(n, h.style);
        result.SetColor2(n, h.red2, h.green2, h.blue2);
        result.SetPointCount(n, static_cast<int>(entries[i].points.size()));
        if (result.AllocatePoints(n) != 0) continue;
        for (std::size_t j = 0; j < entries[i].points.size(); ++j) {
          const Point& p = entries[i].points[j];
          result.SetPoint(n, static_cast<int>(j), p.x, p.y, p.z);
        }
      }
    }
  } catch (const ViewerDataError& e) {
    throw ImportError(std::string(kCannotOpenFile) + " (" + e.what() + ")");
  }
  lines = std::move(result);
}

}  // namespace brel::viewer
