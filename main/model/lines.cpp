/*
 * Stores, loads and searches the model's line elements, terrain blocks and land outlines. CLine
 * keeps its lines in a SlotTable and measures nearness through ProjectOnSegment, the one distance
 * every line search uses. CBlock keeps a dense vector beside a capacity and growth step that only
 * its bookkeeping and record use. CBlkXY touches its content stamp on each change and writes only
 * what it holds. Loads read into temporaries and replace the members after every record has been
 * read.
 */
#include "main/model/lines.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "main/model/geometry.h"
#include "main/model/record_fields.h"

namespace {
// Size of one CPointD record, as the 16-byte block record shows; outline loads check vertex counts
// against it.
constexpr std::size_t kPointRecordBytes = 16;
}  // namespace

void CLineZokusei::Serialize(CArchive& ar, int /*schema*/) {
  // The order of these transfers is the record layout; the two positions are not part of it.
  TransferField(ar, startIndex_);
  TransferField(ar, endIndex_);
  TransferField(ar, state_);
  TransferField(ar, boundaryMode_);
  TransferField(ar, reflectionKind_);
  TransferFinite(ar, transmissivity_);
  TransferFinite(ar, lineHeight_);
  TransferField(ar, lineClass_);
}

namespace {

// The squared distance FindNearLine measures: to the foot of the perpendicular
// when it lies on the line, else to the nearer end.
double SquaredDistance(const CLineZokusei& line, double x, double y) {
  const CPointD s = line.GetStartPoint();
  const CPointD e = line.GetEndPoint();
  double fx = 0, fy = 0;
  // A result of −1 (a zero-length line) or 1 falls back to the ends, so a degenerate line measures
  // to its single point.
  if (ProjectOnSegment(s.x, s.y, e.x, e.y, x, y, fx, fy, 0) == 0) return (x - fx) * (x - fx) + (y - fy) * (y - fy);
  return std::min((x - s.x) * (x - s.x) + (y - s.y) * (y - s.y), (x - e.x) * (x - e.x) + (y - e.y) * (y - e.y));
}

bool ClassPasses(int filter, int c) {
  switch (filter) {
    case 0: return c == kPlainLine || c == kDepthLine;
    case 1: return c == kDepthLine;
    case 2: return c == kPlainLine || c == kTerrainLine;
    case 3: return c == kTerrainLine;
    case 4: return c == kPlainLine || c == kAuxiliaryLine;
    case 5: return c == kAuxiliaryLine;
    // Any filter outside 0..5, negative ones included, passes every class.
    default: return true;
  }
}

}  // namespace

template <class Accept>
int CLine::FindNearest(double x, double y, Accept accept) const {
  double best = 999999999999.999;
  int index = -1;
  ForEachInUse([&](int slot, const CLineZokusei& line) {
    if (!accept(line.GetLineClass())) return;
    const double d = SquaredDistance(line, x, y);
    // ForEachInUse runs in slot order, so >= lets a later slot take a tie.
    if (best >= d) {
      best = d;
      index = slot;
    }
  });
  return index;
}

int CLine::FindNearLine(double x, double y) const {
  return FindNearest(x, y, [](int) { return true; });
}

int CLine::FindNearLineOfClass(double x, double y, int filter) const {
  return FindNearest(x, y, [filter](int c) { return ClassPasses(filter, c); });
}

std::vector<int> CLine::FindLinesOfClassWithin(double x, double y, int filter, double reach) const {
  std::vector<std::pair<double, int>> near;
  ForEachInUse([&](int slot, const CLineZokusei& line) {
    if (!ClassPasses(filter, line.GetLineClass())) return;
    const double d = SquaredDistance(line, x, y);
    // Comparing squares ignores reach's sign. Storing −slot makes the ascending sort put the
    // higher slot first among equal distances: slots 3 and 7 sort as −7, −3.
    if (d <= reach * reach) near.emplace_back(d, -slot);
  });
  std::sort(near.begin(), near.end());
  std::vector<int> slots;
  for (const auto& [d, slot] : near) slots.push_back(-slot);
  return slots;
}

int CLine::CheckDuplicate(int a, int b) const {
  // AddLine stores the lower index as start, so (5, 2) is looked up as (2, 5).
  if (a > b) std::swap(a, b);
  bool found = false;
  ForEachInUse([&](int, const CLineZokusei& line) {
    if (line.GetStartIndex() == a && line.GetEndIndex() == b) found = true;
  });
  return found ? -1 : 0;
}

int CLine::AddLine(double x1, double y1, double x2, double y2, int state, int boundaryMode, int reflectionKind,
                   double transmissivity, double lineHeight, int lineClass, int pointIndex1, int pointIndex2) {
  CLineZokusei line;
  line.SetState(state);
  line.SetBoundaryMode(boundaryMode);
  line.SetReflectionKind(reflectionKind);
  line.SetTransmissivity(transmissivity);
  line.SetLineHeight(lineHeight);
  line.SetLineClass(lineClass);
  if (pointIndex1 < pointIndex2) {
    line.SetStartPoint(x1, y1);
    line.SetEndPoint(x2, y2);
    line.SetStartIndex(pointIndex1);
    line.SetEndIndex(pointIndex2);
  } else {
    line.SetStartPoint(x2, y2);
    line.SetEndPoint(x1, y1);
    line.SetStartIndex(pointIndex2);
    line.SetEndIndex(pointIndex1);
  }
  return slots_.Add(line);
}

bool CLine::DeleteLine(int i) {
  slots_.Free(i);
  return true;
}

void CBlock::RemoveAll() {
  blocks_.clear();
  // The capacity and growth step also return to their initial values.
  capacity_ = kInitialCapacity;
  growth_ = kGrowthStep;
}

bool CBlock::Grow() { return GrowCount(capacity_, growth_); }

int CBlock::FindNearBlock(double x, double y) const {
  int index = -1;
  double best = 0;
  for (int i = 0; i < GetCount(); ++i) {
    const CPointD p = blocks_[static_cast<std::size_t>(i)].GetPoint();
    const double e = std::sqrt((p.x - x) * (p.x - x) + (p.y - y) * (p.y - y));
    // i == 0 seeds best; the strict < keeps the lowest index on a tie.
    if (i == 0 || e < best) {
      best = e;
      index = i;
    }
  }
  return index;
}

int CBlock::AddBlock(double x, double y) {
  // The vector itself is unbounded; the stored capacity is raised by the step when the count
  // reaches it, and a failed Grow throws before anything changes.
  if (GetCount() >= capacity_ && !Grow())
    throw std::length_error("block list has no room for another block");
  CBlockZokusei block;
  block.SetPoint(x, y);
  blocks_.push_back(block);
  return GetCount();
}

void CBlock::DeleteBlock(int i) {
  if (i < 0 || i >= GetCount()) throw std::out_of_range("block index outside the list");
  blocks_.erase(blocks_.begin() + i);
}

void CBlock::Serialize(CArchive& ar, int schema) {
  if (ar.IsStoring()) {
    // A capacity set below the count would make the record unreadable.
    ar << static_cast<std::int32_t>(GetCount()) << static_cast<std::int32_t>(std::max(capacity_, GetCount()))
       << static_cast<std::int32_t>(growth_);
    for (CBlockZokusei& block : blocks_) block.Serialize(ar, schema);
    return;
  }
  std::int32_t count = 0, capacity = 0, growth = 0;
  ar >> count >> capacity >> growth;
  if (growth < 1) throw ArchiveError("地形ブロックの表の増分が1未満です");
  if (count < 0 || count > capacity) throw ArchiveError("地形ブロックの数が表の大きさを超えています");
  ar.CheckCount(count, kRecordBytes);
  // Blocks are read into a temporary and assigned after all have been read, so a throw partway
  // leaves the old list.
  std::vector<CBlockZokusei> blocks(static_cast<std::size_t>(count));
  for (CBlockZokusei& block : blocks) block.Serialize(ar, schema);
  blocks_ = std::move(blocks);
  capacity_ = capacity;
  growth_ = growth;
}

void CBlkXY::AllocOutlines() {
  if (count_ <= 0) return;
  // assign drops existing outlines; a count of 0 or less returns early, leaving them and the stamp
  // alone.
  outlines_.assign(static_cast<std::size_t>(count_), Outline());
  stamp_.Touch();
}

void CBlkXY::AllocPoints(int i) {
  Outline& outline = outlines_.at(static_cast<std::size_t>(i));
  outline.points.assign(static_cast<std::size_t>(std::max(outline.count, 0)), CPointD());
  stamp_.Touch();
}

void CBlkXY::SetPoints(int i, std::span<const CPointD> source) {
  Outline& outline = outlines_.at(static_cast<std::size_t>(i));
  const std::size_t n = static_cast<std::size_t>(std::max(outline.count, 0));
  // The check precedes any change, so a short source leaves the outline as it was.
  if (source.size() < n) throw std::invalid_argument("fewer outline points than the outline's count");
  outline.points.assign(source.begin(), source.begin() + static_cast<std::ptrdiff_t>(n));
  stamp_.Touch();
}

// A negative count holds nothing; count 5 with 3 outlines allocated holds 3.
int CBlkXY::HeldCount() const { return std::min(std::max(count_, 0), GetAllocatedCount()); }

std::span<const CPointD> CBlkXY::HeldPoints(int i) const {
  const Outline& outline = outlines_.at(static_cast<std::size_t>(i));
  return std::span<const CPointD>(outline.points)
      .first(std::min(static_cast<std::size_t>(std::max(outline.count, 0)), outline.points.size()));
}

void CBlkXY::Serialize(CArchive& ar, int schema) {
  if (ar.IsStoring()) {
    // What is written is what is held: an outline count or a vertex count that ran
    // ahead of its allocation cannot make the record unreadable.
    const int outlines = HeldCount();
    ar << static_cast<std::int32_t>(outlines);
    for (int i = 0; i < outlines; ++i) {
      const std::span<const CPointD> points = HeldPoints(i);
      ar << static_cast<std::int32_t>(points.size());
      for (CPointD p : points) p.Serialize(ar, schema);
    }
    return;
  }
  std::int32_t count = 0;
  ar >> count;
  // Four bytes per outline, its vertex count, is the least each outline's record takes.
  ar.CheckCount(count, sizeof(std::int32_t));
  std::vector<Outline> outlines(static_cast<std::size_t>(count));
  for (Outline& outline : outlines) {
    std::int32_t n = 0;
    ar >> n;
    ar.CheckCount(n, kPointRecordBytes);
    // The stored count matches the points read, so HeldPoints gives them all.
    outline.count = n;
    outline.points.resize(static_cast<std::size_t>(n));
    for (CPointD& p : outline.points) p.Serialize(ar, schema);
  }
  // Count and outlines are replaced together after every outline has been read, so a failed load
  // keeps the old ones.
  count_ = count;
  outlines_ = std::move(outlines);
  stamp_.Touch();
}
