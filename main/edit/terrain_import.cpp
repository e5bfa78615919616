#include "main/edit/terrain_import.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "main/model/geometry.h"
#include "platform/files.h"
#include "platform/numbers.h"
#include "platform/ui.h"

namespace {

// No line of a sound DXF or CSV file comes near this; a longer one means the file
// is something else, and reading stops before it eats the memory.
constexpr std::size_t kMaxLineBytes = 4096;

// A damaged file: the number of the offending line, and whether it holds a
// number too large to be a position.
struct FileFault {
  long line;
  bool outOfRange = false;
};

// The UTF-8 byte-order mark some programs put before a table's first row.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Text lines of a file, without LF and a CR before it, counted from 1; a
// byte-order mark at the very start is not part of the first line.
class LineSource {
 public:
  explicit LineSource(std::istream& in) : in_(in) {}

  // False at the end of the file.
  bool Next(std::string& line) {
    line.clear();
    std::streambuf* buf = in_.rdbuf();
    if (number_ == 0) SkipByteOrderMark(*buf);
    int c = buf->sbumpc();
    if (c == std::char_traits<char>::eof()) return false;
    ++number_;
    while (c != std::char_traits<char>::eof() && c != '\n') {
      if (line.size() >= kMaxLineBytes) throw FileFault{number_};
      line.push_back(static_cast<char>(c));
      c = buf->sbumpc();
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
  }
  long Number() const { return number_; }

 private:
  static void SkipByteOrderMark(std::streambuf& buf) {
    const std::streampos start = buf.pubseekoff(0, std::ios::cur, std::ios::in);
    char head[kByteOrderMark.size()];
    const std::streamsize got = buf.sgetn(head, static_cast<std::streamsize>(sizeof head));
    if (std::string_view(head, static_cast<std::size_t>(got)) == kByteOrderMark) return;
    // No mark: the bytes belong to the first line.
    buf.pubseekpos(start, std::ios::in);
  }

  std::istream& in_;
  long number_ = 0;
};

// A run of positions (metres, rounded to 3 decimals) joined in order; a closed
// run is joined back to its first position as well.
struct Run {
  std::vector<CPointD> points;
  bool closed = false;
};

// Adding 0.0 turns a rounded −0.0 (sin 360°) into 0.0, so no "-0.000" shows later.
// A value finite as written can overflow in the scaling or the rounding (1e308,
// an arc of that radius): the project could not be opened again once it holds
// such a point, so the file is refused at `line`.
CPointD ImportedPosition(double x, double y, double factor, long line) {
  const CPointD p{RoundToDecimals(x * factor, 3) + 0.0, RoundToDecimals(y * factor, 3) + 0.0};
  if (!StorablePoint(p)) throw FileFault{line, true};
  return p;
}

// The document's points and lines as one import meets them: points in cells of
// the merge tolerance, so the nearest point is sought among nine cells instead
// of the whole table, and the joined pairs in a set. Searching the tables for
// every position made imports of ordinary survey files take minutes.
class ImportIndex {
 public:
  explicit ImportIndex(CBrel_WinDoc& doc) : doc_(doc) {
    doc.m_Sokuten.ForEachInUse([&](int slot, const CSokutenZokusei& point) { Insert(slot, point.GetPoint()); });
    doc.m_Line.ForEachInUse(
        [&](int, const CLineZokusei& line) { joined_.insert(PairKey(line.GetStartIndex(), line.GetEndIndex())); });
  }

  // The in-use point within the merge tolerance, or a new point there: the
  // nearest one, the lowest slot among equally near ones, as CSokuten::FindNearPoint.
  int Resolve(const CPointD& p) {
    const double tol = kImportMergeTolerance;
    const Cell home = CellOf(p);
    double best = 999999999.999;
    int index = -1;
    for (double dx : {-1.0, 0.0, 1.0})
      for (double dy : {-1.0, 0.0, 1.0}) {
        const auto found = cells_.find(Cell{home.x + dx, home.y + dy});
        if (found == cells_.end()) continue;
        for (int slot : found->second) {
          const CPointD q = doc_.m_Sokuten.GetAt(slot).GetPoint();
          const double ex = std::fabs(q.x - p.x), ey = std::fabs(q.y - p.y);
          if (ex > tol || ey > tol) continue;
          const double d = ex * ex + ey * ey;
          if (d < best || (d == best && slot < index)) {
            best = d;
            index = slot;
          }
        }
      }
    if (index >= 0 && std::sqrt(best) < tol) return index;
    const int slot = doc_.m_Sokuten.AddPoint(p.x, p.y, 0, 0.0, brel::Cp932String());
    Insert(slot, p);
    return slot;
  }

  // A plain line between two points, unless they are one point or already
  // joined, whichever way round (as CLine::CheckDuplicate finds a line).
  void Join(int a, int b) {
    if (a == b || joined_.count(PairKey(a, b))) return;
    CPointD pa = doc_.m_Sokuten.GetAt(a).GetPoint();
    CPointD pb = doc_.m_Sokuten.GetAt(b).GetPoint();
    doc_.m_Line.AddLine(pa.x, pa.y, pb.x, pb.y, 0, kGroundHeightLine, 0, 0.0, 0.0, kPlainLine, a, b);
    joined_.insert(PairKey(a, b));
  }

 private:
  // Cell numbers kept as doubles: no position is too far out for them.
  struct Cell {
    double x, y;
    bool operator==(const Cell&) const = default;
  };
  struct CellHash {
    std::size_t operator()(const Cell& c) const {
      return std::hash<double>()(c.x) * 1000003u ^ std::hash<double>()(c.y);
    }
  };
  static Cell CellOf(const CPointD& p) {
    return {std::floor(p.x / kImportMergeTolerance), std::floor(p.y / kImportMergeTolerance)};
  }
  // One key for a pair of points in either order.
  static std::uint64_t PairKey(int a, int b) {
    const auto low = static_cast<std::uint32_t>(std::min(a, b));
    const auto high = static_cast<std::uint32_t>(std::max(a, b));
    return static_cast<std::uint64_t>(low) << 32 | high;
  }
  void Insert(int slot, const CPointD& p) { cells_[CellOf(p)].push_back(slot); }

  CBrel_WinDoc& doc_;
  std::unordered_map<Cell, std::vector<int>, CellHash> cells_;
  std::unordered_set<std::uint64_t> joined_;
};

void ApplyRuns(CBrel_WinDoc& doc, const std::vector<Run>& runs) {
  ImportIndex index(doc);
  for (const Run& run : runs) {
    int first = -1;
    int previous = -1;
    for (const CPointD& p : run.points) {
      int slot = index.Resolve(p);
      if (previous >= 0) index.Join(previous, slot);
      else first = slot;
      previous = slot;
    }
    if (run.closed && previous >= 0) index.Join(previous, first);
  }
}

// Far beyond any survey table or drawing of terrain (a million points take
// about 25 MB as CSV); reading a larger file would hold the window.
constexpr std::uintmax_t kMaxImportBytes = std::uintmax_t{256} << 20;

// Opens the file for reading line by line; a message and false when it cannot
// be opened, is no regular file (a FIFO would block the window for ever) or is
// too large.
bool OpenForReading(std::ifstream& in, const std::filesystem::path& path, const char* caption) {
  brel::ReadRefusal refusal = brel::ReadRefusal::kNone;
  if (brel::OpenRegularStream(path, kMaxImportBytes, in, &refusal)) return true;
  if (refusal == brel::ReadRefusal::kCannotOpen)
    brel::ShowMessage("FILE OPEN ERROR", caption);
  else
    brel::ShowMessage(brel::ReadRefusalText(path, refusal, kMaxImportBytes), caption, brel::MsgButtons::Ok,
                      brel::MsgIcon::Warning);
  return false;
}

// ---- DXF ----

struct GroupPair {
  int code;
  std::string value;
  long line;  // line number of the value
};

class DxfParser {
 public:
  DxfParser(std::istream& in, double factor) : lines_(in), factor_(factor) {}

  std::vector<Run> Parse() {
    std::vector<GroupPair> entity;
    std::string name;
    bool inEntity = false;
    GroupPair pair;
    while (NextPair(pair)) {
      // Whatever follows the end marker (a blank line, a DOS end-of-file byte)
      // is not part of the drawing.
      if (pair.code == 0 && pair.value == "EOF") break;
      if (pair.code != 0) {
        if (inEntity) entity.push_back(std::move(pair));
        continue;
      }
      if (inEntity) Entity(name, entity);
      name = pair.value;
      entity.clear();
      inEntity = true;
    }
    if (inEntity) Entity(name, entity);
    EndPolyline(false);
    return std::move(runs_);
  }

 private:
  bool NextPair(GroupPair& pair) {
    std::string codeLine;
    if (!lines_.Next(codeLine)) return false;
    long long code = 0;
    if (!brel::ParseInt(codeLine, code) || code < -5 || code > 1071) throw FileFault{lines_.Number()};
    if (!lines_.Next(pair.value)) throw FileFault{lines_.Number() + 1};
    pair.code = static_cast<int>(code);
    pair.line = lines_.Number();
    return true;
  }

  static long long IntValue(const GroupPair& pair) {
    long long v = 0;
    if (!brel::ParseInt(pair.value, v)) throw FileFault{pair.line};
    return v;
  }
  static double NumberValue(const GroupPair& pair) {
    double v = 0.0;
    if (!brel::ParseDouble(pair.value, v) || !std::isfinite(v)) throw FileFault{pair.line};
    return v;
  }

  void Entity(const std::string& name, const std::vector<GroupPair>& pairs) {
    if (name == "VERTEX") return Vertex(pairs);
    if (name == "SEQEND") return EndPolyline(true);
    if (name == "POLYLINE") return Polyline(pairs);
    if (name == "LINE") return Line(pairs);
    if (name == "LWPOLYLINE") return Polygonal(pairs, 90, 10, 20);
    if (name == "SPLINE") return Polygonal(pairs, 74, 11, 21);
    if (name == "ARC") return Arc(pairs);
  }

  // The values of the given codes, the last of each winning; false when one is missing.
  template <std::size_t N>
  static bool Collect(const std::vector<GroupPair>& pairs, const int (&codes)[N], double (&out)[N]) {
    bool seen[N] = {};
    for (const GroupPair& pair : pairs)
      for (std::size_t k = 0; k < N; ++k)
        if (pair.code == codes[k]) {
          out[k] = NumberValue(pair);
          seen[k] = true;
        }
    for (bool s : seen)
      if (!s) return false;
    return true;
  }

  void AddRun(Run run) {
    EndPolyline(false);
    runs_.push_back(std::move(run));
  }

  void Line(const std::vector<GroupPair>& pairs) {
    static constexpr int kCodes[] = {10, 20, 11, 21};
    double v[4] = {};
    if (!Collect(pairs, kCodes, v)) return;
    const long at = pairs.back().line;
    AddRun(Run{{ImportedPosition(v[0], v[1], factor_, at), ImportedPosition(v[2], v[3], factor_, at)}, false});
  }

  // LWPOLYLINE and SPLINE: a vertex count, the closed bit of 70, and vertices whose
  // y ends each one. The run closes only when the announced count was reached.
  void Polygonal(const std::vector<GroupPair>& pairs, int countCode, int xCode, int yCode) {
    Run run;
    long long expected = 0;
    double x = 0.0;
    for (const GroupPair& pair : pairs) {
      if (pair.code == countCode) {
        expected = IntValue(pair);
        if (expected < 2) return;
      } else if (pair.code == 70) {
        if (IntValue(pair) & 1) run.closed = true;
      } else if (pair.code == xCode) {
        x = NumberValue(pair);
      } else if (pair.code == yCode) {
        run.points.push_back(ImportedPosition(x, NumberValue(pair), factor_, pair.line));
        if (static_cast<long long>(run.points.size()) == expected) break;
      }
    }
    if (run.points.size() < 2) return;
    run.closed = run.closed && static_cast<long long>(run.points.size()) == expected;
    AddRun(std::move(run));
  }

  void Polyline(const std::vector<GroupPair>& pairs) {
    bool closed = false;
    for (const GroupPair& pair : pairs)
      if (pair.code == 70) {
        closed = (IntValue(pair) & 1) != 0;
        break;
      }
    EndPolyline(false);
    polyline_ = Run{{}, closed};
    inPolyline_ = true;
  }

  // A vertex outside a POLYLINE starts a run of its own rather than joining the
  // last point of whatever entity came before.
  void Vertex(const std::vector<GroupPair>& pairs) {
    static constexpr int kCodes[] = {10, 20};
    double v[2] = {};
    bool frameControl = false;
    for (const GroupPair& pair : pairs)
      if (pair.code == 70 && (IntValue(pair) & 16)) frameControl = true;
    if (!Collect(pairs, kCodes, v) || frameControl) return;
    if (!inPolyline_) {
      polyline_ = Run{};
      inPolyline_ = true;
    }
    polyline_.points.push_back(ImportedPosition(v[0], v[1], factor_, pairs.back().line));
  }

  // Ends the POLYLINE being read; only its SEQEND closes it.
  void EndPolyline(bool sequenceEnd) {
    if (!inPolyline_) return;
    inPolyline_ = false;
    if (!sequenceEnd) polyline_.closed = false;
    if (!polyline_.points.empty()) runs_.push_back(std::move(polyline_));
  }

  // Start, middle and end of the arc, counter-clockwise from the start angle.
  void Arc(const std::vector<GroupPair>& pairs) {
    static constexpr int kCodes[] = {10, 20, 40, 50, 51};
    double v[5] = {};
    if (!Collect(pairs, kCodes, v)) return;
    double start = v[3];
    double end = v[4];
    if (start > end) end += 360.0;
    Run run;
    for (double a : {start, (start + end) / 2.0, end}) {
      double rad = brel::Radians(a);
      run.points.push_back(
          ImportedPosition(v[0] + v[2] * std::cos(rad), v[1] + v[2] * std::sin(rad), factor_, pairs.back().line));
    }
    AddRun(std::move(run));
  }

  LineSource lines_;
  double factor_;
  std::vector<Run> runs_;
  Run polyline_;
  bool inPolyline_ = false;
};

// ---- CSV ----

enum class CsvRow { kPosition, kNoPosition, kOutOfRange };

// The first number of the line and the number after its first comma. Out of
// range when either field starts with a number beyond a double (1e999); no
// position when the line has no comma or either field does not start with a
// number.
CsvRow CsvPosition(std::string_view line, double& first, double& second) {
  std::size_t comma = line.find(',');
  if (comma == std::string_view::npos) return CsvRow::kNoPosition;
  std::size_t used1 = 0;
  std::size_t used2 = 0;
  bool beyond1 = false;
  bool beyond2 = false;
  first = brel::LeadingDouble(line.substr(0, comma), &used1, &beyond1);
  second = brel::LeadingDouble(line.substr(comma + 1), &used2, &beyond2);
  if (beyond1 || beyond2) return CsvRow::kOutOfRange;
  return used1 > 0 && used2 > 0 ? CsvRow::kPosition : CsvRow::kNoPosition;
}

bool IsBlankLine(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

// Every position of the table; a first line without numbers is its heading.
std::vector<CPointD> ParseCsv(std::istream& in, CsvAxes axes) {
  LineSource lines(in);
  std::vector<CPointD> points;
  std::string line;
  bool first = true;
  while (lines.Next(line)) {
    if (IsBlankLine(line)) continue;
    double a = 0.0;
    double b = 0.0;
    const CsvRow row = CsvPosition(line, a, b);
    bool heading = first && row == CsvRow::kNoPosition;
    first = false;
    if (heading) continue;
    if (row != CsvRow::kPosition) throw FileFault{lines.Number(), row == CsvRow::kOutOfRange};
    const long at = lines.Number();
    points.push_back(axes == CsvAxes::kMathematical ? ImportedPosition(a, b, 1.0, at) : ImportedPosition(b, a, 1.0, at));
  }
  return points;
}

}  // namespace

int ReadDxfTerrain(CBrel_WinDoc& doc, const std::filesystem::path& path, const AskDxfUnit& askUnit) {
  std::ifstream in;
  if (!OpenForReading(in, path, "DXF")) return -1;
  std::optional<DxfUnit> unit = askUnit();
  if (!unit) return -1;
  std::vector<Run> runs;
  try {
    runs = DxfParser(in, *unit == DxfUnit::kMillimetres ? 0.001 : 1.0).Parse();
  } catch (const FileFault& fault) {
    brel::ShowMessage(brel::Format("DXFファイルの%ld行目が正しくありません。読み込みを中止します。", fault.line), "DXF",
                      brel::MsgButtons::Ok, brel::MsgIcon::Warning);
    return -1;
  }
  ApplyRuns(doc, runs);
  doc.SetModifiedFlag();
  return 0;
}

std::string DxfStatedUnit(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  static const char* const kUnits[] = {"",         "インチ", "フィート", "マイル", "ミリメートル",
                                       "センチメートル", "メートル", "キロメートル"};
  try {
    LineSource lines(in);
    std::string code, value;
    bool named = false;  // the value of $INSUNITS comes next
    while (lines.Next(code) && lines.Next(value)) {
      long long number = 0;
      if (!brel::ParseInt(code, number)) return {};
      if (number == 0 && value == "ENDSEC") return {};  // the header (the first section) is over
      if (number == 9) {
        named = value == "$INSUNITS";
      } else if (named && number == 70) {
        long long unit = -1;
        if (!brel::ParseInt(value, unit) || unit < 0 || unit >= static_cast<long long>(std::size(kUnits))) return {};
        return kUnits[unit];
      }
    }
  } catch (const FileFault&) {
  }
  return {};
}

int ReadCsvTerrain(CBrel_WinDoc& doc, const std::filesystem::path& path, const AskCsvAxes& askAxes) {
  std::ifstream in;
  if (!OpenForReading(in, path, "CSV")) return -1;
  std::optional<CsvAxes> axes = askAxes();
  if (!axes) return -1;
  std::vector<CPointD> points;
  try {
    points = ParseCsv(in, *axes);
  } catch (const FileFault& fault) {
    brel::ShowMessage(brel::Format(fault.outOfRange ? "CSVファイルの%ld行目の値が範囲外です。読み込みを中止します。"
                                                    : "CSVファイルの%ld行目に座標がありません。読み込みを中止します。",
                                   fault.line),
                      "CSV", brel::MsgButtons::Ok, brel::MsgIcon::Warning);
    return -1;
  }
  ImportIndex index(doc);
  for (const CPointD& p : points) index.Resolve(p);
  doc.SetModifiedFlag();
  return 0;
}
