/*
 * Reads a .hqw or .eqj archive into an ImportedProject and checks every value before the document
 * is touched. ImportArchive drives the steps. ReadArchiveBytes loads the whole file. A format
 * parser then walks the fields in their fixed order through the small readers below, and any
 * impossible value makes them throw ArchiveError. Apply then empties the document and rebuilds its
 * conditions, points, lines, blocks and area from the project. For .hqw, averaging areas from the
 * companion .pvx file are parsed before Apply and set after it, so a damaged companion costs only
 * those areas.
 */
#include "main/edit/archive_import.h"

#include <climits>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "main/model/archive.h"
#include "main/model/record_fields.h"
#include "platform/files.h"
#include "platform/ui.h"

namespace {

// Archives of these programs hold a few thousand points; anything near this size
// is not one of them and is refused before it is read into memory.
constexpr std::uintmax_t kMaxArchiveBytes = 64u << 20;

// One point as read: slot is its index in the document's point table, and a negative state marks a
// slot not in use for CheckLines and Apply.
struct PointRecord {
  int slot;
  double x, y;
  int state;
  double height;
};

// start and end are point slots; Apply skips a line whose state is negative.
struct LineRecord {
  int start, end, state, boundaryMode, reflectionKind;
  double transmissivity, lineHeight;
  int lineClass;
};

// Everything an archive brings, read and checked before the document changes.
struct ImportedProject {
  CBrel_Inf inf;  // built-in defaults plus what the archive sets
  // Upper bound for slots in ReadPoints, so each parser sets it before reading points.
  int slotCount = 0;
  std::vector<PointRecord> points;
  std::vector<LineRecord> lines;
  // Only block positions are kept; the rest of each block record is read and dropped.
  std::vector<CPointD> blocks;
  // Only .hqw sets it; when empty, Apply leaves m_CalArea as it is.
  std::optional<CCalArea> area;
  // When set, Apply derives m_dAreaRotation from the normalized wave direction.
  bool rotateAreaToDirection = false;
  // Set for .eqj schemas below 7; Apply then overwrites point heights from the lines ending at
  // each point.
  bool pointHeightsFromLines = false;
};

// Every check of a parsed value ends here, and the throw unwinds the parser to ImportArchive's
// catch before Apply runs.
void Require(bool ok) {
  if (!ok) throw ArchiveError("アーカイブにあり得ない値があります");
}

// Reads one 32-bit integer; calls that discard the result use it to step over a field.
std::int32_t Int(CArchive& ar) {
  std::int32_t v = 0;
  ar >> v;
  return v;
}

double Double(CArchive& ar) {
  double v = 0.0;
  ar >> v;
  return v;
}

double FiniteDouble(CArchive& ar) {
  double v = Double(ar);
  Require(std::isfinite(v));
  return v;
}

// An angle the project file can hold: a project taken in must open again once
// saved.
double Angle(CArchive& ar) {
  const double v = FiniteDouble(ar);
  Require(AngleInBounds(v));
  return v;
}

brel::Cp932String String(CArchive& ar) {
  brel::Cp932String s;
  ar >> s;
  return s;
}

// n can come from the archive (see the block records), so CheckCount sees it at 4 bytes each
// before the byte count is formed; n = 17 skips 68 bytes.
void SkipInts(CArchive& ar, std::int64_t n) {
  ar.CheckCount(n, 4);
  ar.ReadBytes(static_cast<std::size_t>(n) * 4);
}

// Called only with constant counts in this file; 17 doubles skip 136 bytes.
void SkipDoubles(CArchive& ar, int n) { ar.ReadBytes(static_cast<std::size_t>(n) * 8); }

// An int that must lie in [low, high].
int IntIn(CArchive& ar, int low, int high) {
  int v = Int(ar);
  Require(v >= low && v <= high);
  return v;
}

// The archive's bytes; nullopt when the file cannot be opened or is no regular
// file (a FIFO is not waited on). A file too large to be an archive comes back
// as empty bytes, which fail as a damaged archive.
std::optional<std::string> ReadArchiveBytes(const std::filesystem::path& path) {
  brel::ReadRefusal refusal = brel::ReadRefusal::kNone;
  std::optional<std::string> bytes = brel::ReadRegularFile(path, kMaxArchiveBytes, &refusal);
  // Only the too-large refusal becomes bytes. The empty string runs out at the first read, so the
  // user sees the damaged-archive message rather than the cannot-open one.
  if (!bytes && refusal == brel::ReadRefusal::kTooLarge) return std::string();
  return bytes;
}

// Point records share their slot, position and state fields; the rest is read by
// `extra`. Slots must be distinct and below the slot count.
template <class Extra>
void ReadPoints(CArchive& ar, ImportedProject& project, std::int32_t n, Extra extra) {
  // 24 bytes is the least each record holds (slot 4, x and y 16, state 4), checked before the loop
  // so a huge n is refused up front.
  ar.CheckCount(n, 24);
  std::set<int> seen;
  for (std::int32_t i = 0; i < n; ++i) {
    PointRecord p{};
    // With slotCount 0 the range [0, -1] is empty, so any point record fails.
    p.slot = IntIn(ar, 0, project.slotCount - 1);
    // insert reports false for a slot already seen, so a duplicate slot throws.
    Require(seen.insert(p.slot).second);
    p.x = FiniteDouble(ar);
    p.y = FiniteDouble(ar);
    p.state = Int(ar);
    // extra reads or sets the height after the shared fields, keeping each format's field order.
    extra(p);
    project.points.push_back(p);
  }
}

// Lines in use must join two points in use.
void CheckLines(const ImportedProject& project) {
  // Only points with state >= 0 count; a line in use that ends on an unused or unlisted slot
  // throws.
  std::set<int> inUse;
  for (const PointRecord& p : project.points)
    if (p.state >= 0) inUse.insert(p.slot);
  for (const LineRecord& l : project.lines)
    if (l.state >= 0) Require(inUse.count(l.start) && inUse.count(l.end));
}

ImportedProject ParseHqw(CArchive& ar) {
  ImportedProject t;
  CBrel_Inf& inf = t.inf;
  // Held in 64 bits so that -first cannot overflow when the archive holds INT32_MIN.
  const std::int64_t first = Int(ar);
  // A negative first value is the negated schema and is followed by the paper size; otherwise it
  // is the paper size and the schema is 0. Example: -3 gives schema 3, so a variant and then the
  // paper size are read; 4 gives schema 0 and paper size 4.
  const std::int64_t schema = first < 0 ? -first : 0;
  const int variant = schema >= 2 ? Int(ar) : 0;
  inf.m_nPaperSize = first < 0 ? Int(ar) : static_cast<int>(first);
  inf.m_nOrientation = Int(ar);
  inf.m_nMarginTop = Int(ar);
  inf.m_nMarginBottom = Int(ar);
  inf.m_nMarginRight = Int(ar);
  inf.m_nMarginLeft = Int(ar);
  // The upper bound INT_MAX - 10 keeps the added 10 from overflowing int.
  inf.m_nDrawHeight = IntIn(ar, INT_MIN, INT_MAX - 10) + 10;
  inf.m_nDrawWidth = Int(ar);
  inf.m_dCenterX = FiniteDouble(ar);
  inf.m_dCenterY = FiniteDouble(ar);
  inf.m_nScale = Int(ar);
  inf.m_dRotation = Angle(ar);
  Int(ar);
  inf.m_strRemarks = String(ar);
  inf.m_nShowFileName = Int(ar);
  String(ar);
  if (schema > 3) inf.m_nShowReflectivity = Int(ar);
  inf.m_nMouseTolerance = Int(ar);
  inf.m_dTabletTolerance = Double(ar);
  // The size of m_nLineStyle fixes how many ints are read.
  for (int& style : inf.m_nLineStyle) style = Int(ar);
  if (schema >= 1)
    for (double& r : inf.m_dReflectivity) r = FiniteDouble(ar);
  SkipInts(ar, 17);
  SkipDoubles(ar, 17);
  Int(ar);
  String(ar);
  Int(ar);
  inf.m_nValueKind = IntIn(ar, 0, 1);
  inf.m_nResultDrawing = Int(ar);
  inf.m_nColorContour = Int(ar);
  // Not in the archive; set to zero.
  inf.m_nColorCount = 0;
  inf.m_nDepthContour = Int(ar);
  inf.m_nContourLineColor = Int(ar);
  inf.m_nDepthContourValue = Int(ar);
  // Any nonzero value maps to model 2, zero to 0.
  inf.m_nWaveModel = Int(ar) != 0 ? 2 : 0;
  SkipInts(ar, 2);
  inf.m_dWaveHeight = FiniteDouble(ar);
  inf.m_dWavePeriod = FiniteDouble(ar);
  inf.m_dDesignTide = FiniteDouble(ar);
  // One archived value sets both heights.
  inf.m_dBreakGroundHeight = inf.m_dDeepGroundHeight = FiniteDouble(ar);
  Double(ar);
  inf.m_dMagneticNorth = Angle(ar);
  inf.m_strCompass = String(ar);
  inf.m_dDirection = Angle(ar);
  inf.m_nDirectionMode = 0;
  inf.m_dSmax = FiniteDouble(ar);
  inf.m_dSpreadRight = FiniteDouble(ar);
  inf.m_dSpreadLeft = FiniteDouble(ar);
  inf.m_nDirectionDivisions = IntIn(ar, 0, 30);
  inf.m_nPeriodDivisions = IntIn(ar, 0, 30);
  Double(ar);
  inf.m_nAverageMethod = IntIn(ar, 0, 2);
  inf.m_dAverageTextSize = Double(ar);
  inf.m_dContourTextSize = Double(ar);
  inf.m_dMapTextSize = Double(ar);
  if (schema > 2) Double(ar);
  const int incidentInfo = Int(ar);
  inf.m_nLegendCount = Int(ar);
  inf.m_ptNorthArrow.x = FiniteDouble(ar);
  inf.m_ptNorthArrow.y = FiniteDouble(ar);
  const double infoX = FiniteDouble(ar);
  const double infoY = FiniteDouble(ar);
  // Both coordinates were read either way to keep the stream aligned; the position is kept only
  // when the flag is at least 1.
  if (incidentInfo >= 1) {
    Require(std::isfinite(infoX) && std::isfinite(infoY));
    inf.m_ptIncidentInfo = CPointD(infoX, infoY);
  }
  SkipDoubles(ar, 18);

  t.slotCount = kHqwPointSlots;
  const std::int32_t n = Int(ar);
  Int(ar);
  // .hqw point records hold no height, so every point starts at 0.
  ReadPoints(ar, t, n, [](PointRecord& p) { p.height = 0.0; });

  const std::int32_t m = Int(ar);
  Int(ar);
  // Records are 5 ints and 2 doubles (40 bytes); variant 1 adds the kind int, making 44.
  ar.CheckCount(m, variant == 1 ? 44 : 40);
  for (std::int32_t i = 0; i < m; ++i) {
    LineRecord l{};
    Int(ar);
    l.start = Int(ar);
    l.end = Int(ar);
    l.state = Int(ar);
    const int kind = variant == 1 ? Int(ar) : 0;
    l.reflectionKind = Int(ar);
    Double(ar);
    l.transmissivity = FiniteDouble(ar);
    l.lineClass = Int(ar);
    // Archive classes 2 and 3 become kTerrainLine and kPlainLine; other values stay as read.
    if (l.lineClass == 2) l.lineClass = kTerrainLine;
    else if (l.lineClass == 3) l.lineClass = kPlainLine;
    // Terrain lines get kBoundaryValid and every other class gets kGroundHeightLine.
    l.boundaryMode = l.lineClass == kTerrainLine ? kBoundaryValid : kGroundHeightLine;
    // Variant 1 lines of kind 2 are read in full, so the stream stays aligned, then dropped before
    // their reflection kind is checked.
    if (variant == 1 && kind == 2) continue;
    Require(l.reflectionKind >= 0 && l.reflectionKind < kReflectKinds);
    t.lines.push_back(l);
  }
  // Runs after all lines are read, so it sees every point and line.
  CheckLines(t);

  const std::int32_t k = Int(ar);
  // Smallest block record: two zero counts (4+4), a string of at least one byte, x and y (16),
  // kind (4) and four doubles (32), 61 bytes in all.
  ar.CheckCount(k, 4 + 4 + 1 + 16 + 4 + 32);
  for (std::int32_t i = 0; i < k; ++i) {
    SkipInts(ar, Int(ar));
    SkipInts(ar, Int(ar));
    String(ar);
    const double x = FiniteDouble(ar);
    const double y = FiniteDouble(ar);
    const int kind = Int(ar);
    if (variant == 1) {
      Int(ar);
      Double(ar);
    }
    SkipDoubles(ar, 4);
    // Only kinds 1 and 2 become blocks.
    if (kind == 1 || kind == 2) t.blocks.emplace_back(x, y);
  }

  CCalArea area;
  const double ox = FiniteDouble(ar);
  const double oy = FiniteDouble(ar);
  area.SetOrigin(ox, oy);
  area.SetPitch(FiniteDouble(ar));
  // Both counts must be non-negative; AreaCountsUsable then judges the pair.
  area.SetCountX(IntIn(ar, 0, INT_MAX));
  area.SetCountY(IntIn(ar, 0, INT_MAX));
  Require(AreaCountsUsable(area.GetCountX(), area.GetCountY()));
  t.area = area;
  t.rotateAreaToDirection = true;
  return t;
}

// Sets only the tolerances, magnetic north and, from schema 6, the rotation; every other condition
// keeps CBrel_Inf's defaults.
ImportedProject ParseEqj(CArchive& ar) {
  ImportedProject t;
  const int schema = Int(ar);
  t.inf.m_nMouseTolerance = Int(ar);
  t.inf.m_dTabletTolerance = Double(ar);
  SkipInts(ar, 17);
  SkipDoubles(ar, 17);
  Int(ar);
  t.inf.m_dMagneticNorth = Angle(ar);
  if (schema > 5) t.inf.m_dRotation = Angle(ar);
  for (int area = 0; area < 2; ++area) {
    SkipDoubles(ar, 3);
    SkipInts(ar, 2);
  }

  // The point count precedes the slot count in the stream, but ReadPoints needs slotCount first,
  // so n is held.
  const std::int32_t n = Int(ar);
  // No more slots than a project file may hold: an import never takes what a load refuses.
  t.slotCount = IntIn(ar, 0, SlotTable<CSokutenZokusei>::kMaxSlots);
  Int(ar);
  // Each point record carries a skipped run of ints whose length it states, then, from schema 6,
  // its own height.
  ReadPoints(ar, t, n, [&](PointRecord& p) {
    SkipInts(ar, Int(ar));
    p.height = schema > 5 ? FiniteDouble(ar) : 0.0;
  });

  const std::int32_t m = Int(ar);
  SkipInts(ar, 2);
  ar.CheckCount(m, 24);
  for (std::int32_t i = 0; i < m; ++i) {
    LineRecord l{};
    Int(ar);
    l.start = Int(ar);
    l.end = Int(ar);
    l.state = Int(ar);
    // Boundary mode is stored only from schema 9; older lines take kGroundHeightLine.
    l.boundaryMode = schema > 8 ? Int(ar) : kGroundHeightLine;
    if (schema > 7) Double(ar);
    l.lineHeight = FiniteDouble(ar);
    l.lineClass = Int(ar);
    // Class 4 becomes kPlainLine; other classes stay as read.
    if (l.lineClass == 4) l.lineClass = kPlainLine;
    t.lines.push_back(l);
  }
  CheckLines(t);

  const std::int32_t k = Int(ar);
  SkipInts(ar, 2);
  ar.CheckCount(k, 16);
  for (std::int32_t i = 0; i < k; ++i) {
    const double x = FiniteDouble(ar);
    // x is read into its own variable because the evaluation order of constructor arguments is
    // unspecified; this keeps x read before y.
    t.blocks.emplace_back(x, FiniteDouble(ar));
  }
  t.pointHeightsFromLines = schema < 7;
  return t;
}

// Every in-use point takes the line height of the first line in use that ends there.
void HeightsFromLines(CBrel_WinDoc& doc) {
  // Rebuilt first so the link lists include the lines Apply just added.
  doc.RebuildPointLinks(0);
  // Heights are gathered during the walk and written after it, so the table is not changed while
  // ForEachInUse iterates it.
  std::vector<std::pair<int, double>> heights;
  doc.m_Sokuten.ForEachInUse([&](int slot, const CSokutenZokusei& p) {
    for (int i = 0; i < p.GetLinkCount(); ++i) {
      CLineZokusei line = doc.m_Line.GetAt(p.GetLink(i));
      // Lines out of use are passed over; a point with no line in use keeps its height.
      if (line.GetState() < 0) continue;
      heights.emplace_back(slot, line.GetLineHeight());
      break;
    }
  });
  for (auto [slot, height] : heights) {
    CSokutenZokusei p = doc.m_Sokuten.GetAt(slot);
    p.SetHeight(height);
    doc.m_Sokuten.SetAt(slot, p);
  }
}

void Apply(CBrel_WinDoc& doc, const ImportedProject& t) {
  // Reached only with a fully parsed project, so a damaged archive never empties the document.
  doc.ResetContents();
  doc.m_Inf = t.inf;
  int inUse = 0;
  doc.m_Sokuten.SetCapacity(t.slotCount);
  // Capacity is set before Allocate; slots the archive does not name stay as Allocate leaves them.
  doc.m_Sokuten.Allocate();
  for (const PointRecord& r : t.points) {
    CSokutenZokusei p = doc.m_Sokuten.GetAt(r.slot);
    p.SetPoint(r.x, r.y);
    p.SetState(r.state);
    p.SetHeight(r.height);
    doc.m_Sokuten.SetAt(r.slot, p);
    if (r.state >= 0) ++inUse;
  }
  // Counts the records in use, not every record.
  doc.m_Sokuten.SetCount(inUse);
  for (const LineRecord& l : t.lines) {
    if (l.state < 0) continue;
    // End coordinates come from the points already placed; CheckLines proved both ends in use.
    CPointD a = doc.m_Sokuten.GetAt(l.start).GetPoint();
    CPointD b = doc.m_Sokuten.GetAt(l.end).GetPoint();
    doc.m_Line.AddLine(a.x, a.y, b.x, b.y, l.state, l.boundaryMode, l.reflectionKind, l.transmissivity, l.lineHeight,
                       l.lineClass, l.start, l.end);
  }
  for (const CPointD& b : t.blocks) doc.m_Block.AddBlock(b.x, b.y);
  if (t.area) doc.m_CalArea = *t.area;
  if (t.rotateAreaToDirection) {
    // Example: a normalized direction of 90 gives 270. A direction of 0 gives 360, and the next
    // line folds any result above 359.99999 back to 0.
    double rotation = 360.0 - doc.NormalizeDirection();
    if (rotation > 359.99999) rotation -= 360.0;
    doc.m_Inf.m_dAreaRotation = rotation;
  }
  // Runs after the lines are added, because it reads their links.
  if (t.pointHeightsFromLines) HeightsFromLines(doc);
  doc.InvalidateResults();
  doc.ClearWaveResults();
}

// The averaging areas of the companion file; nullopt when there is none, and a
// warning (the import goes on without them) when it is damaged.
std::optional<CAveArea> ReadCompanionAreas(const std::filesystem::path& archivePath) {
  std::filesystem::path path = archivePath;
  // The companion has the archive's name with the .pvx extension.
  path.replace_extension("pvx");
  // Archives copied from other systems often carry upper-case names (BAY.PVX).
  path = brel::ResolveNoCase(path);
  std::optional<std::string> bytes = ReadArchiveBytes(path);
  // A missing or unreadable companion is silent: the import goes on without averaging areas.
  if (!bytes) return std::nullopt;
  DocumentContext none;
  // Parsed into a scratch document, so a failure partway through never touches the real document's
  // areas.
  CBrel_WinDoc scratch(none);
  try {
    CArchive ar = CArchive::ForLoading(std::move(*bytes));
    const int schema = Int(ar);
    scratch.SerializeAveragePolygons(ar, schema);
    scratch.m_AveArea.Serialize(ar, schema);
  } catch (const ArchiveError&) {
    brel::ShowMessage("平均化範囲ファイル(" + path.filename().string() + ")が壊れています。平均化範囲なしで読み込みます。",
                      "HQW", brel::MsgButtons::Ok, brel::MsgIcon::Warning);
    return std::nullopt;
  }
  return std::move(scratch.m_AveArea);
}

// Reads, checks and applies one archive; the message texts name the program.
template <class Parse>
int ImportArchive(CBrel_WinDoc& doc, const std::filesystem::path& path, const char* program, Parse parse,
                  bool withCompanion) {
  std::optional<std::string> bytes = ReadArchiveBytes(path);
  if (!bytes) {
    brel::ShowMessage(std::string(program) + "データファイルをオープンできません", "HQW");
    return -1;
  }
  ImportedProject project;
  try {
    CArchive ar = CArchive::ForLoading(std::move(*bytes));
    project = parse(ar);
  } catch (const ArchiveError&) {
    brel::ShowMessage(std::string(program) + "データファイルが壊れています。読み込みを中止します。", "HQW",
                      brel::MsgButtons::Ok, brel::MsgIcon::Warning);
    return -1;
  }
  // The companion is read, and any warning about it shown, before Apply changes the document.
  std::optional<CAveArea> areas = withCompanion ? ReadCompanionAreas(path) : std::nullopt;
  Apply(doc, project);
  if (areas) {
    doc.m_AveArea = std::move(*areas);
    // Averages are recomputed once the imported project and its areas are both in place.
    doc.UpdateAverageValues();
  }
  doc.SetModifiedFlag();
  return 0;
}

}  // namespace

int ImportHqwFile(CBrel_WinDoc& doc, const std::filesystem::path& path) {
  // Only .hqw reads the companion file.
  return ImportArchive(doc, path, "波高", ParseHqw, true);
}

int ImportEqjFile(CBrel_WinDoc& doc, const std::filesystem::path& path) {
  return ImportArchive(doc, path, "エネ法", ParseEqj, false);
}
