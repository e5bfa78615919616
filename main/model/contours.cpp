/*
 * Implements the contour and triangulation records: range-checked access to their counted arrays,
 * hit-testing and selection edits on contour segments, and archive transfer. Each record keeps its
 * count apart from its storage, so reads go through helpers that answer a default outside either,
 * and writes outside are dropped. CContGroup holds CContPolyLine objects, which hold CContPoint
 * vertices. The drawn, label and selected flags of those vertices drive the picking and deletion
 * methods, and a hidden segment stays in the data with drawn set to 0. The hand-written loads of
 * CContPara, CContPolyLine and CContGroup read into a local object and move it into place only at
 * the end, so a thrown ArchiveError leaves the target unchanged.
 */
#include "main/model/contours.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "main/model/area_polygon.h"
#include "main/model/geometry.h"
#include "main/model/model_arrays.h"
#include "main/model/record_fields.h"

namespace {

// Band indices 0..3 match the four-element bandMin_ and bandMax_ arrays; any other index makes the
// band accessors return 0 or do nothing.
bool IsBand(int i) { return i >= 0 && i < 4; }

// Distance from (x, y) to the segment P1P2: to the foot of the perpendicular when
// it lies on the segment, else to the nearer end.
double SegmentDistance(const CPointF& p1, const CPointF& p2, double x, double y) {
  double fx = 0.0;
  double fy = 0.0;
  // A zero return from ProjectOnSegment is the foot-on-segment case, with fx and fy then holding
  // the foot.
  if (ProjectOnSegment(p1.x, p1.y, p2.x, p2.y, x, y, fx, fy, 0) == 0) return std::hypot(fx - x, fy - y);
  return std::min(std::hypot(p1.x - x, p1.y - y), std::hypot(p2.x - x, p2.y - y));
}

}  // namespace

// ---- CContPara ----

std::span<const double> CContPara::GetExtraLevels() const { return CountedPrefix(extraLevels_, extraCount_); }

void CContPara::SetExtraLevels(std::span<const double> levels) {
  // With no positive extra count the old levels stay untouched, even when levels is non-empty.
  if (extraCount_ <= 0) return;
  extraLevels_.assign(static_cast<std::size_t>(extraCount_), 0.0);
  // Input beyond the count is dropped, and a shorter input leaves the tail at 0, e.g. count 3 with
  // {5, 7} gives {5, 7, 0}.
  std::copy_n(levels.begin(), std::min(levels.size(), extraLevels_.size()), extraLevels_.begin());
}

void CContPara::AllocExtraLevels() { AllocateCounted(extraLevels_, extraCount_, 0.0); }
void CContPara::FreeExtraLevels() { FreeCounted(extraLevels_); }

double CContPara::GetBandMin(int i) const { return IsBand(i) ? bandMin_[i] : 0.0; }
void CContPara::SetBandMin(int i, double v) {
  if (IsBand(i)) bandMin_[i] = v;
}
double CContPara::GetBandMax(int i) const { return IsBand(i) ? bandMax_[i] : 0.0; }
void CContPara::SetBandMax(int i, double v) {
  if (IsBand(i)) bandMax_[i] = v;
}

void CContPara::Serialize(CArchive& ar, int) {
  // Fields pass through a copy. When storing it only mirrors *this; when loading it takes the new
  // values and replaces *this at the end, so an exception midway leaves the object as it was.
  CContPara record = *this;
  TransferField(ar, record.minLevel_);
  TransferField(ar, record.maxLevel_);
  TransferField(ar, record.interval_);
  if (ar.IsStoring()) {
    const std::span<const double> levels = GetExtraLevels();
    // The count written is the number of levels that exist, so the record stays readable even when
    // extraCount_ runs ahead of the allocated array.
    ar << static_cast<std::int32_t>(levels.size());
    for (double level : levels) ar << level;
  } else {
    ar >> record.extraCount_;
    // Eight bytes per double level; the count is checked against the archive before the array is
    // sized from it.
    ar.CheckCount(record.extraCount_, 8);
    // The levels copied in from *this are dropped before allocating, so every level comes from the
    // archive.
    record.extraLevels_.clear();
    record.AllocExtraLevels();
    for (double& level : record.extraLevels_) ar >> level;
  }
  TransferField(ar, record.colorMin_);
  TransferField(ar, record.colorMax_);
  for (int i = 0; i < 4; ++i) {
    TransferField(ar, record.bandMin_[i]);
    TransferField(ar, record.bandMax_[i]);
  }
  if (ar.IsLoading()) *this = std::move(record);
}

// ---- CContHgtPos ----

void CContHgtPos::Alloc() {
  // The three arrays share count_, so entry i is the triple of level, line number and point
  // number.
  AllocateCounted(levels_, count_, 0.0);
  AllocateCounted(lineNos_, count_, 0);
  AllocateCounted(pointNos_, count_, 0);
}

void CContHgtPos::Free() {
  FreeCounted(levels_);
  FreeCounted(lineNos_);
  FreeCounted(pointNos_);
}

double CContHgtPos::GetLevel(int i) const { return CountedValue(levels_, count_, i, 0.0); }
int CContHgtPos::GetLineNo(int i) const { return CountedValue(lineNos_, count_, i, 0); }
int CContHgtPos::GetPointNo(int i) const { return CountedValue(pointNos_, count_, i, 0); }
void CContHgtPos::SetLevel(int i, double level) { SetCountedValue(levels_, count_, i, level); }
void CContHgtPos::SetLineNo(int i, int lineNo) { SetCountedValue(lineNos_, count_, i, lineNo); }
void CContHgtPos::SetPointNo(int i, int pointNo) { SetCountedValue(pointNos_, count_, i, pointNo); }

void CContHgtPos::Serialize(CArchive& ar, int) {
  // Sixteen bytes per entry: a double level plus two int32 indices. Stores go through the
  // range-checked getters, while loads write straight into the arrays of the record being filled.
  TransferCountedEntries(
      ar, *this, &CContHgtPos::count_, 16,
      [&](int i) { ar << GetLevel(i) << std::int32_t{GetLineNo(i)} << std::int32_t{GetPointNo(i)}; },
      [&](CContHgtPos& r, int i) { ar >> r.levels_[i] >> r.lineNos_[i] >> r.pointNos_[i]; });
}

// ---- CContPoint and CContPolyLine ----

void CContPoint::Serialize(CArchive& ar, int schema) {
  // Reset before reading so label, selected and drawn return to their defaults (drawn 1) instead
  // of keeping the old vertex's flags.
  if (ar.IsLoading()) *this = CContPoint();
  point.Serialize(ar, schema);
}

void CContPolyLine::AllocPoints() { AllocateCounted(points_, count_, CContPoint()); }
void CContPolyLine::FreePoints() { FreeCounted(points_); }

CContPoint CContPolyLine::GetPoint(int i) const { return CountedValue(points_, count_, i, CContPoint()); }
void CContPolyLine::SetPoint(int i, const CContPoint& p) { SetCountedValue(points_, count_, i, p); }

std::span<CContPoint> CContPolyLine::Vertices() { return CountedPrefix(points_, count_); }
std::span<const CContPoint> CContPolyLine::Vertices() const { return CountedPrefix(points_, count_); }

void CContPolyLine::Store(CArchive& ar, int schema) const {
  ar << count_ << level_;
  // Goes through GetPoint, so a count larger than the vertex array still writes count vertex
  // records, the missing ones as default vertices, matching what a load reads.
  for (int i = 0; i < count_; ++i) GetPoint(i).Serialize(ar, schema);
}

void CContPolyLine::Serialize(CArchive& ar, int schema) {
  if (ar.IsStoring()) {
    Store(ar, schema);
    return;
  }
  CContPolyLine record;
  ar >> record.count_ >> record.level_;
  // Eight bytes per vertex: the two floats of its position.
  ar.CheckCount(record.count_, 8);
  record.AllocPoints();
  // Iterates the allocated array rather than count_, reading one vertex record per slot.
  for (CContPoint& p : record.points_) p.Serialize(ar, schema);
  *this = std::move(record);
}

// ---- CContGroup ----

const CContPolyLine* CContGroup::LineAt(int i) const { return CountedElement(lines_, lineCount_, i); }

CContPolyLine* CContGroup::WritableLine(int i) {
  // Writing needs AllocLines or Grow to have run and an index below capacity; lines_ itself may be
  // shorter.
  if (!allocated_ || i < 0 || i >= capacity_) return nullptr;
  // Slots up to i come into being as default polylines, e.g. with 3 slots present, a write to
  // index 10 creates slots 3..10.
  if (static_cast<std::size_t>(i) >= lines_.size()) lines_.resize(static_cast<std::size_t>(i) + 1);
  return &lines_[static_cast<std::size_t>(i)];
}

std::span<CContPolyLine> CContGroup::LinesInUse() { return CountedPrefix(lines_, lineCount_); }
std::span<const CContPolyLine> CContGroup::LinesInUse() const { return CountedPrefix(lines_, lineCount_); }

void CContGroup::AllocLines() {
  // With no positive capacity nothing changes, allocated_ included, so later writes stay refused.
  if (capacity_ <= 0) return;
  // Old polylines are dropped; WritableLine then creates slots as they are written.
  lines_.clear();
  allocated_ = true;
}

void CContGroup::Grow() {
  capacity_ = SaturatingAdd(capacity_, growStep_);
  // When the new capacity does not exceed the line count, only the capacity changes.
  if (capacity_ <= 0 || capacity_ <= lineCount_) return;
  // Only polylines in use that hold points move into the new array.
  const std::size_t kept = std::min(static_cast<std::size_t>(std::max(lineCount_, 0)), lines_.size());
  lines_.resize(kept);
  for (CContPolyLine& line : lines_)
    if (line.GetCount() <= 0) line = CContPolyLine();
  allocated_ = true;
}

void CContGroup::FreeLines() {
  // With allocated_ false, WritableLine refuses every write until AllocLines or Grow runs.
  FreeCounted(lines_);
  allocated_ = false;
}

int CContGroup::GetPointCount(int i) const {
  const CContPolyLine* line = LineAt(i);
  return line ? line->GetCount() : 0;
}

void CContGroup::SetPointCount(int i, int n) {
  if (CContPolyLine* line = WritableLine(i)) line->SetCount(n);
}

void CContGroup::AllocPoints(int i) {
  if (CContPolyLine* line = WritableLine(i)) line->AllocPoints();
}

double CContGroup::GetLevel(int i) const {
  const CContPolyLine* line = LineAt(i);
  return line ? line->GetLevel() : 0.0;
}

void CContGroup::SetLevel(int i, double level) {
  if (CContPolyLine* line = WritableLine(i)) line->SetLevel(level);
}

CContPoint CContGroup::GetPoint(int i, int j) const {
  const CContPolyLine* line = LineAt(i);
  return line ? line->GetPoint(j) : CContPoint();
}

void CContGroup::SetPoint(int i, int j, const CContPoint& p) {
  if (CContPolyLine* line = WritableLine(i)) line->SetPoint(j, p);
}

template <class Visit>
void CContGroup::ForEachDrawnSegment(Visit visit) const {
  const std::span<const CContPolyLine> lines = LinesInUse();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::span<const CContPoint> v = lines[i].Vertices();
    // The condition j + 1 < size skips an empty polyline and stops before the last vertex, which
    // starts no segment.
    for (std::size_t j = 0; j + 1 < v.size(); ++j)
      if (v[j].drawn != 0) visit(static_cast<int>(i), static_cast<int>(j), v[j], v[j + 1]);
  }
}

void CContGroup::FindNearSegment(double x, double y, double t, int& line, int& point) const {
  struct Candidate {
    double best;
    int line = -1;
    int point = -1;
  };
  // Both candidates start with t as their limit, so only segments within distance t qualify.
  Candidate labelled{t};
  Candidate plain{t};
  line = -1;
  ForEachDrawnSegment([&](int i, int j, const CContPoint& a, const CContPoint& b) {
    const double mx = (static_cast<double>(a.point.x) + b.point.x) / 2.0;
    const double my = (static_cast<double>(a.point.y) + b.point.y) / 2.0;
    // A box test on the midpoint, 2t either way on both axes, skips far segments before any
    // distance is computed.
    if (!(x - 2 * t <= mx && mx <= x + 2 * t && y - 2 * t <= my && my <= y + 2 * t)) return;
    const double d = SegmentDistance(a.point, b.point, x, y);
    // Labelled and plain segments compete separately; d <= best lets a later segment at equal
    // distance replace an earlier one.
    Candidate& c = a.label != 0 ? labelled : plain;
    if (d <= c.best) c = Candidate{d, i, j};
  });
  // Any labelled candidate wins over a nearer plain one, e.g. a labelled segment at 0.8t beats a
  // plain one at 0.1t.
  const Candidate& found = labelled.line >= 0 ? labelled : plain;
  if (found.line < 0) return;
  line = found.line;
  point = found.point;
}

void CContGroup::PickSegment(double x, double y, double t, int& line, int& point) const {
  line = -1;
  // The limit is 2t, and the 4t box is tested on the start vertex only, so a segment that passes
  // close but starts far away is never picked.
  double best = 2 * t;
  ForEachDrawnSegment([&](int i, int j, const CContPoint& a, const CContPoint& b) {
    const CPointF p1 = a.point;
    if (!(x - 4 * t <= p1.x && p1.x <= x + 4 * t && y - 4 * t <= p1.y && p1.y <= y + 4 * t)) return;
    const double d = SegmentDistance(p1, b.point, x, y);
    if (d <= best) {
      best = d;
      line = i;
      point = j;
    }
  });
}

void CContGroup::ToggleRunSelection(int line, int point) {
  // LineAt checks the index against the line count and the slots present, so lines_ can then be
  // indexed directly.
  if (LineAt(line) == nullptr) return;
  const std::span<CContPoint> v = lines_[static_cast<std::size_t>(line)].Vertices();
  const int n = static_cast<int>(v.size());
  if (point < 0 || point >= n) return;
  // The new value is the opposite of the flag on the given vertex and is applied to the whole run.
  const std::int16_t selected = v[point].selected == 0 ? 1 : 0;
  // Walks forward from point while the segment from j is drawn, stopping before the last vertex,
  // then backward from point - 1 while drawn. E.g. with five vertices whose drawn flags begin 1,
  // 1, 0, 1 and point 1, vertices 1 and 0 change and vertex 2 ends the forward walk.
  for (int j = point; j < n - 1 && v[j].drawn != 0; ++j) v[j].selected = selected;
  for (int j = point - 1; j >= 0 && v[j].drawn != 0; --j) v[j].selected = selected;
}

int CContGroup::SelectInPolygon(const AreaFrame& frame, const CPointList* polygon) {
  // Built once for the polygon and reused for every vertex.
  const AreaPolygonTest inside(frame, polygon);
  int any = 0;
  for (CContPolyLine& line : LinesInUse()) {
    for (CContPoint& p : line.Vertices()) {
      if (!inside.Contains(p.point)) continue;
      p.selected = 1;
      any = 1;
    }
  }
  return any;
}

void CContGroup::ClearSelection() {
  for (CContPolyLine& line : LinesInUse())
    for (CContPoint& p : line.Vertices()) p.selected = 0;
}

void CContGroup::DeleteSelected() {
  for (CContPolyLine& line : LinesInUse()) {
    const std::span<CContPoint> v = line.Vertices();
    // Visits only vertices that start a segment.
    for (std::size_t j = 0; j + 1 < v.size(); ++j) {
      if (v[j].selected == 0) continue;
      v[j].selected = 0;
      // The vertex itself remains; what is hidden is the segment it starts, through its drawn
      // flag.
      v[j].drawn = 0;
    }
  }
}

void CContGroup::DeleteSelectedInPolygon() {
  for (CContPolyLine& line : LinesInUse()) {
    const std::span<CContPoint> v = line.Vertices();
    for (std::size_t j = 0; j + 1 < v.size(); ++j) {
      CContPoint& a = v[j];
      CContPoint& b = v[j + 1];
      // The flag of b is read before b is cleared on the next iteration, so each segment sees the
      // original flags at both ends. E.g. selected flags 1, 1, 0, 1: segment 0 is hidden, segments
      // 1 and 2 stay drawn, and every flag ends at 0.
      if (a.selected == 1) {
        a.selected = 0;
        // Hidden only when both ends were inside the polygon.
        if (b.selected == 1) a.drawn = 0;
      }
      // The last vertex is never a start vertex, so its flag is cleared while handling the final
      // segment.
      if (j + 2 == v.size() && b.selected == 1) b.selected = 0;
    }
  }
}

void CContGroup::Serialize(CArchive& ar, int schema) {
  if (ar.IsStoring()) {
    // A capacity below the line count would make the record unreadable.
    ar << lineCount_ << std::max(capacity_, lineCount_) << growStep_;
    for (int i = 0; i < lineCount_; ++i) {
      // A line count beyond the slots present still writes that many records, the missing ones as
      // empty polylines.
      const CContPolyLine* line = LineAt(i);
      (line ? *line : CContPolyLine()).Store(ar, schema);
    }
    return;
  }
  CContGroup record;
  ar >> record.lineCount_ >> record.capacity_ >> record.growStep_;
  // Each polyline record takes at least its count and level.
  ar.CheckCount(record.lineCount_, 12);
  // Refused so that a loaded group never has more lines in use than it may write.
  if (record.lineCount_ > record.capacity_)
    throw ArchiveError("ｺﾝﾀｰの線数 " + std::to_string(record.lineCount_) + " が容量 " +
                       std::to_string(record.capacity_) + " を超えています");
  record.AllocLines();
  // AllocLines marks the group allocated when the capacity is positive; the resize then creates
  // exactly the lines in use before they are read.
  record.lines_.resize(static_cast<std::size_t>(record.lineCount_));
  for (CContPolyLine& line : record.lines_) line.Serialize(ar, schema);
  *this = std::move(record);
}

// ---- CHCheckPoint ----

void CHCheckPoint::Alloc() {
  AllocateCounted(points_, count_, CPointF());
  AllocateCounted(heights_, count_, 0.0f);
}

void CHCheckPoint::Grow(int n) {
  const int old = count_;
  // old holds the previous count so the growth helpers can keep those entries. A negative n lowers
  // the count but leaves the arrays as they are.
  count_ = SaturatingAdd(count_, n);
  if (count_ <= 0 || count_ <= old) return;
  GrowCounted(points_, old, count_, CPointF());
  GrowCounted(heights_, old, count_, 0.0f);
}

void CHCheckPoint::Free() {
  FreeCounted(points_);
  FreeCounted(heights_);
}

CPointF CHCheckPoint::GetPoint(int i) const { return CountedValue(points_, count_, i, CPointF()); }
void CHCheckPoint::SetPoint(int i, const CPointF& p) { SetCountedValue(points_, count_, i, p); }
float CHCheckPoint::GetHeight(int i) const { return CountedValue(heights_, count_, i, 0.0f); }
void CHCheckPoint::SetHeight(int i, float height) { SetCountedValue(heights_, count_, i, height); }

void CHCheckPoint::Serialize(CArchive& ar, int schema) {
  // Twelve bytes per vertex: two position floats and the height float.
  TransferCountedEntries(
      ar, *this, &CHCheckPoint::count_, 12,
      [&](int i) {
        GetPoint(i).Serialize(ar, schema);
        ar << GetHeight(i);
      },
      [&](CHCheckPoint& r, int i) {
        r.points_[i].Serialize(ar, schema);
        ar >> r.heights_[i];
      });
}

// ---- CHCheckLine ----

void CHCheckLine::Alloc() {
  AllocateCounted(starts_, count_, 0);
  AllocateCounted(ends_, count_, 0);
}

void CHCheckLine::Grow(int n) {
  const int old = count_;
  count_ = SaturatingAdd(count_, n);
  if (count_ <= 0 || count_ <= old) return;
  GrowCounted(starts_, old, count_, 0);
  GrowCounted(ends_, old, count_, 0);
}

void CHCheckLine::Free() {
  FreeCounted(starts_);
  FreeCounted(ends_);
}

int CHCheckLine::GetStart(int i) const { return CountedValue(starts_, count_, i, 0); }
int CHCheckLine::GetEnd(int i) const { return CountedValue(ends_, count_, i, 0); }
void CHCheckLine::SetStart(int i, int vertex) { SetCountedValue(starts_, count_, i, vertex); }
void CHCheckLine::SetEnd(int i, int vertex) { SetCountedValue(ends_, count_, i, vertex); }

bool CHCheckLine::VerticesBelow(int vertexCount) const {
  for (int i = 0; i < count_; ++i)
    if (GetStart(i) >= vertexCount || GetEnd(i) >= vertexCount) return false;
  return true;
}

void CHCheckLine::Serialize(CArchive& ar, int) {
  // The range belongs to the triangulation, not to this record.
  const float minHeight = minHeight_;
  const float maxHeight = maxHeight_;
  // Eight bytes per segment. A load refuses negative indices, while indices beyond the vertex
  // count are left to VerticesBelow.
  TransferCountedEntries(
      ar, *this, &CHCheckLine::count_, 8,
      [&](int i) { ar << std::int32_t{GetStart(i)} << std::int32_t{GetEnd(i)}; },
      [&](CHCheckLine& r, int i) {
        ar >> r.starts_[i] >> r.ends_[i];
        if (r.starts_[i] < 0 || r.ends_[i] < 0) throw ArchiveError("水深ﾁｪｯｸの線分に負の頂点番号があります");
      });
  // Put back after the transfer, so a load neither reads nor resets the range.
  minHeight_ = minHeight;
  maxHeight_ = maxHeight;
}

// ---- CTriLineZokusei and CTriLine ----

void CTriLineZokusei::Serialize(CArchive& ar, int) {
  TransferField(ar, start_);
  TransferField(ar, end_);
}

void CTriLine::Alloc() { AllocateCounted(edges_, count_, CTriLineZokusei()); }
void CTriLine::Free() { FreeCounted(edges_); }

CTriLineZokusei CTriLine::GetAt(int i) const { return CountedValue(edges_, count_, i, CTriLineZokusei()); }
void CTriLine::SetAt(int i, const CTriLineZokusei& edge) { SetCountedValue(edges_, count_, i, edge); }

bool CTriLine::NodesBelow(int nodeCount) const {
  for (int i = 0; i < count_; ++i) {
    const CTriLineZokusei edge = GetAt(i);
    if (edge.GetStart() >= nodeCount || edge.GetEnd() >= nodeCount) return false;
  }
  return true;
}

void CTriLine::Serialize(CArchive& ar, int schema) {
  // Eight bytes per edge record; the upper bound on node indices is left to NodesBelow once the
  // node count is known.
  TransferCountedEntries(
      ar, *this, &CTriLine::count_, 8, [&](int i) { GetAt(i).Serialize(ar, schema); },
      [&](CTriLine& r, int i) {
        CTriLineZokusei& edge = r.edges_[i];
        edge.Serialize(ar, schema);
        if (edge.GetStart() < 0 || edge.GetEnd() < 0) throw ArchiveError("三角網の辺に負の節点番号があります");
      });
}
