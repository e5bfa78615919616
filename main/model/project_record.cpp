/*
 * Holds the project record's defaults, its versioned load and store and its drawable-size
 * derivation, the computation area's checked load, and the averaging areas' polygon list with its
 * parallel value and label arrays. Both checked loads read into a copy and assign it only once
 * every field has been read, so a throw leaves the object as it was. The averaging areas keep
 * their count and capacity apart from the number of polygons. AddArea and the load keep the two
 * arrays sized to the capacity, and the arrays hold meaningful entries only below the count.
 */
#include "main/model/project_record.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "main/model/geometry.h"
#include "main/model/record_fields.h"

namespace {

// Saturates rather than wraps: 3000000000 becomes INT_MAX, and -3000000000 becomes INT_MIN.
int ClampToInt(std::int64_t v) {
  return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

void CBrel_Inf::SetDefaults() {
  m_nWaveModel = 0;
  m_nSuperposeOrder = 0;
  m_dMagneticNorth = 0.0;
  m_dWaveHeight = 0.0;
  m_dWavePeriod = 0.0;
  m_dDesignTide = 0.0;
  m_dBreakGroundHeight = 0.0;
  m_dDeepGroundHeight = 0.0;
  m_strCompass = brel::Cp932String();
  m_nDirectionMode = 0;
  m_dDirection = 0.0;
  m_dAreaRotation = 270.0;
  m_dSmax = 0.0;
  m_dSpreadRight = 90.0;
  m_dSpreadLeft = 90.0;
  m_nDirectionDivisions = 20;
  m_nHeightDivisions = 100;
  m_nPeriodDivisions = 5;
  m_nEdgeColumnLand = 0;
  m_nRepetitions = 0;
  m_nTimeStepIndex = 0;
  m_nFullReflection = 0;
  m_strRemarks = brel::Cp932String();
  m_nPaperSize = 3;
  m_nOrientation = 0;
  m_nMarginTop = 10;
  m_nMarginBottom = 10;
  m_nMarginRight = 10;
  m_nMarginLeft = 10;
  m_nDrawHeight = 267;
  m_nDrawWidth = 400;
  m_dCenterX = 0.0;
  m_dCenterY = 0.0;
  m_nScale = 500;
  m_dRotation = 0.0;
  m_dSavedRotation = kUnsetCoordD;
  m_nShowFileName = 1;
  m_nShowReflectivity = 1;
  m_nDepthContour = 1;
  m_nDepthContourValue = 1;
  m_nAreaGrid = 0;
  m_nLandFill = 0;
  m_nLandColor = 2;
  m_nMouseTolerance = 5;
  m_dTabletTolerance = 1.0;
  m_nValueKind = 0;
  m_nResultDrawing = 0;
  m_nColorContour = 0;
  m_nColorCount = 0;
  m_nContourLineColor = 0;
  m_nCheckContour = 0;
  m_nCheckDigitalMap = 0;
  m_dAverageTextSize = 2.5;
  m_dContourTextSize = 2.5;
  m_dMapTextSize = 2.5;
  m_nAverageMethod = 1;
  m_ptNorthArrow = CPointD(kUnsetCoordD, kUnsetCoordD);
  m_ptIncidentInfo = CPointD(kUnsetCoordD, kUnsetCoordD);
  // Kind k starts with reflectivity k × 0.1, from 0.0 for kind 0 up to 0.9 for kind 9.
  for (int k = 0; k < kReflectKinds; ++k) m_dReflectivity[k] = k * 0.1;
  // Entries 0..9 get line styles 1..10, and the record-only entries 10..16 get 0, which means not
  // drawn.
  for (int k = 0; k < kLineStyleEntries; ++k) m_nLineStyle[k] = k < kReflectKinds ? k + 1 : 0;
  m_nLegendCount = 0;
  m_nContourColor[0] = 10;
  m_nContourColor[1] = 11;
  m_nContourColor[2] = 4;
  m_nContourColor[3] = 5;
  m_ptDepthMapBase = CPointF(kUnsetCoordF, kUnsetCoordF);
  m_dDepthMapRowStep = -1.0;
  m_dDepthMapColStep = -1.0;
  m_ptResultMapBase = CPointF(kUnsetCoordF, kUnsetCoordF);
  m_dResultMapRowStep = -1.0;
  m_dResultMapColStep = -1.0;
  m_nCalcState = 0;
}

void CBrel_Inf::Serialize(CArchive& ar, int schema) {
  if (ar.IsStoring()) {
    // A store always writes the newest layout, schema 3, so every conditional field is written.
    Transfer(ar, 3);
    return;
  }
  if (schema < 0 || schema > 3)
    throw ArchiveError("プロジェクト情報の版 " + std::to_string(schema) + " は読めません");
  // The copy starts from the current values, so a field the older schema lacks keeps its present
  // value instead of a default.
  CBrel_Inf loaded = *this;
  loaded.Transfer(ar, schema);
  *this = std::move(loaded);
}

void CBrel_Inf::Transfer(CArchive& ar, int schema) {
  TransferField(ar, m_nWaveModel);
  // Under schemas 0..2 the superposition order is not read and keeps the value carried over in the
  // copy.
  if (schema > 2) TransferField(ar, m_nSuperposeOrder);
  TransferAngle(ar, m_dMagneticNorth);
  TransferFinite(ar, m_dWaveHeight);
  TransferFinite(ar, m_dWavePeriod);
  TransferFinite(ar, m_dDesignTide);
  TransferFinite(ar, m_dBreakGroundHeight);
  TransferFinite(ar, m_dDeepGroundHeight);
  TransferField(ar, m_strCompass);
  TransferField(ar, m_nDirectionMode);
  TransferAngle(ar, m_dDirection);
  TransferAngle(ar, m_dAreaRotation);
  TransferFinite(ar, m_dSmax);
  TransferFinite(ar, m_dSpreadRight);
  TransferFinite(ar, m_dSpreadLeft);
  TransferField(ar, m_nDirectionDivisions);
  TransferField(ar, m_nHeightDivisions);
  if (schema > 1) TransferField(ar, m_nPeriodDivisions);
  // The range check comes after the conditional read, so under schemas 0 and 1 it tests the
  // carried-over value.
  if (ar.Checks() && (m_nPeriodDivisions < 0 || m_nPeriodDivisions > kMaxPeriodDivisions))
    throw ArchiveError("周期分割数 " + std::to_string(m_nPeriodDivisions) + " が0～30の範囲にありません");
  TransferField(ar, m_nEdgeColumnLand);
  TransferField(ar, m_nRepetitions);
  TransferField(ar, m_nTimeStepIndex);
  // Records of the first schema hold an index into an older step list.
  if (schema == 0) m_nTimeStepIndex = 0;
  TransferField(ar, m_nFullReflection);
  TransferField(ar, m_strRemarks);
  TransferField(ar, m_nPaperSize);
  TransferField(ar, m_nOrientation);
  TransferField(ar, m_nMarginTop);
  TransferField(ar, m_nMarginBottom);
  TransferField(ar, m_nMarginRight);
  TransferField(ar, m_nMarginLeft);
  TransferField(ar, m_nDrawHeight);
  TransferField(ar, m_nDrawWidth);
  TransferFinite(ar, m_dCenterX);
  TransferFinite(ar, m_dCenterY);
  TransferField(ar, m_nScale);
  TransferAngle(ar, m_dRotation);
  TransferFinite(ar, m_dSavedRotation);
  TransferField(ar, m_nShowFileName);
  TransferField(ar, m_nShowReflectivity);
  TransferField(ar, m_nDepthContour);
  TransferField(ar, m_nDepthContourValue);
  TransferField(ar, m_nAreaGrid);
  TransferField(ar, m_nLandFill);
  TransferField(ar, m_nLandColor);
  TransferField(ar, m_nMouseTolerance);
  TransferField(ar, m_dTabletTolerance);
  TransferField(ar, m_nValueKind);
  TransferField(ar, m_nResultDrawing);
  TransferField(ar, m_nColorContour);
  TransferField(ar, m_nColorCount);
  TransferField(ar, m_nContourLineColor);
  TransferField(ar, m_nCheckContour);
  TransferField(ar, m_nCheckDigitalMap);
  TransferField(ar, m_dAverageTextSize);
  TransferField(ar, m_dContourTextSize);
  TransferField(ar, m_dMapTextSize);
  TransferField(ar, m_nAverageMethod);
  // The two annotation points are handed the same schema as the surrounding record.
  m_ptNorthArrow.Serialize(ar, schema);
  m_ptIncidentInfo.Serialize(ar, schema);
  TransferFinite(ar, m_dReflectivity);
  TransferField(ar, m_nLineStyle);
  TransferField(ar, m_nLegendCount);
  TransferField(ar, m_nContourColor);
  // Under a checking archive the map bases and steps are read without the finite check the other
  // doubles get, because they use TransferField rather than TransferFinite.
  m_ptDepthMapBase.Serialize(ar, schema);
  TransferField(ar, m_dDepthMapRowStep);
  TransferField(ar, m_dDepthMapColStep);
  m_ptResultMapBase.Serialize(ar, schema);
  TransferField(ar, m_dResultMapRowStep);
  TransferField(ar, m_dResultMapColStep);
  TransferField(ar, m_nCalcState);
}

// With the defaults (A3, index 3, 420 × 297, landscape, all margins 10), the width is 420 − 20 =
// 400 and the height is 297 − 30 = 267.
void CBrel_Inf::UpdateDrawableSize() {
  if (m_nPaperSize >= 0 && m_nPaperSize < static_cast<int>(PaperSizeTable.size())) {
    const PaperSize paper = PaperSizeTable[m_nPaperSize];
    // Only orientation 0 is landscape; any other value puts the long side vertical.
    const bool landscape = m_nOrientation == 0;
    const std::int64_t width = landscape ? paper.longSide : paper.shortSide;
    const std::int64_t height = landscape ? paper.shortSide : paper.longSide;
    // Wide arithmetic: margins come from user input.
    m_nDrawWidth = ClampToInt(width - (std::int64_t{m_nMarginLeft} + m_nMarginRight));
    m_nDrawHeight = ClampToInt(height - (std::int64_t{m_nMarginTop} + m_nMarginBottom + 10));
  }
  // Negative results are clamped to 0 even when the paper index is out of range and the stored
  // sizes were left as they were.
  if (m_nDrawWidth < 0) m_nDrawWidth = 0;
  if (m_nDrawHeight < 0) m_nDrawHeight = 0;
}

bool AreaCountsUsable(std::int64_t countX, std::int64_t countY) {
  // The product is taken only after both counts are bounded, so it fits in 64 bits. For example,
  // 99999 × 99999 = 9999800001 exceeds INT32_MAX and is refused, while 46340 × 46340 is accepted.
  return countX >= 0 && countY >= 0 && countX <= kMaxAreaCount && countY <= kMaxAreaCount &&
         countX * countY <= kMaxAreaNodes;
}

void CCalArea::Serialize(CArchive& ar, int schema) {
  // A throw from any field or from the count check leaves this area unchanged.
  CCalArea record = *this;
  record.origin_.Serialize(ar, schema);
  TransferFinite(ar, record.pitch_);
  TransferField(ar, record.countX_);
  TransferField(ar, record.countY_);
  if (ar.Checks() && !AreaCountsUsable(record.countX_, record.countY_))
    throw ArchiveError("計算領域のﾒｯｼｭ数 " + std::to_string(record.countX_) + " × " + std::to_string(record.countY_) +
                       " は大きすぎます。" + kAreaCountsTooLargeText);
  *this = record;
}

// The arrays are freed and reallocated zeroed at the reset capacity of 10.
void CAveArea::RemoveAll() {
  polygons_.clear();
  count_ = 0;
  capacity_ = 10;
  growStep_ = 10;
  FreeValues();
  FreeLabelPos();
  AllocValues();
  AllocLabelPos();
}

void CAveArea::AddPolygon(std::unique_ptr<CPointList> polygon) {
  if (polygon) polygons_.push_back(std::move(polygon));
}

void CAveArea::RemovePolygon(const CPointList* polygon) {
  // Erasing the unique_ptr deletes the polygon. A pointer that is not held matches nothing, so
  // nothing is removed.
  std::erase_if(polygons_, [polygon](const std::unique_ptr<CPointList>& p) { return p.get() == polygon; });
}

// With two polygons, pos 0 yields the first and becomes 1, and pos 1 yields the second and becomes
// kNoPosition. An out-of-range pos yields null.
const CPointList* CAveArea::GetNext(Position& pos) const {
  if (pos < 0 || pos >= GetPolygonCount()) {
    pos = kNoPosition;
    return nullptr;
  }
  const CPointList* polygon = polygons_[static_cast<std::size_t>(pos)].get();
  pos = pos + 1 < GetPolygonCount() ? pos + 1 : kNoPosition;
  return polygon;
}

int CAveArea::AddArea(std::unique_ptr<CPointList> polygon) {
  // The pointer is taken before the move. A null polygon is not appended, but it is still counted,
  // with a (0, 0) label.
  const CPointList* added = polygon.get();
  AddPolygon(std::move(polygon));
  // The capacity is raised first because both Grow calls do nothing unless count < capacity. With
  // count 10 and capacity 10, the capacity becomes 20 and both arrays are reallocated keeping
  // their 10 entries.
  if (count_ >= capacity_) {
    AddCapacity();
    GrowValues();
    GrowLabelPos();
  }
  SetLabelPos(count_, added);
  return count_++;
}

void CAveArea::AllocValues() { AllocateCounted(values_, capacity_, 0.0); }
void CAveArea::AllocLabelPos() { AllocateCounted(labelPos_, capacity_, CPointD()); }

void CAveArea::GrowValues() {
  // This guard makes growing effective only after AddCapacity has moved the capacity above the
  // count.
  if (count_ < capacity_) GrowCounted(values_, count_, capacity_, 0.0);
}

void CAveArea::GrowLabelPos() {
  if (count_ < capacity_) GrowCounted(labelPos_, count_, capacity_, CPointD());
}

void CAveArea::FreeValues() { FreeCounted(values_); }
void CAveArea::FreeLabelPos() { FreeCounted(labelPos_); }

double CAveArea::GetValue(int i) const { return CountedValue(values_, count_, i, 0.0); }
void CAveArea::SetValue(int i, double value) { SetCountedValue(values_, capacity_, i, value); }
CPointD CAveArea::GetLabelPos(int i) const { return CountedValue(labelPos_, count_, i, CPointD()); }

// For the closed rectangle (0,0) (4,0) (4,2) (0,2) (0,0), the bounding box is 0..4 by 0..2 and the
// label goes to (2, 1).
void CAveArea::SetLabelPos(int i, const CPointList* polygon) {
  CPointD centre;
  if (polygon != nullptr && polygon->GetCount() > 0) {
    const CPointD first = polygon->GetAt(0);
    double minX = first.x, maxX = first.x, minY = first.y, maxY = first.y;
    for (int k = 1; k < polygon->GetCount(); ++k) {
      const CPointD v = polygon->GetAt(k);
      // The else is sound because min never exceeds max, so one vertex cannot lower the minimum
      // and raise the maximum at once.
      if (v.x < minX)
        minX = v.x;
      else if (v.x > maxX)
        maxX = v.x;
      if (v.y < minY)
        minY = v.y;
      else if (v.y > maxY)
        maxY = v.y;
    }
    centre = CPointD((minX + maxX) / 2, (minY + maxY) / 2);
  }
  SetCountedValue(labelPos_, capacity_, i, centre);
}

void CAveArea::RemoveAt(int i) {
  const std::span<double> values = CountedPrefix(values_, count_);
  const std::span<CPointD> labels = CountedPrefix(labelPos_, count_);
  // Only the arrays and the count change here; the polygon list is left to the caller.
  if (count_ <= 0 || i < 0 || i >= count_) return;
  // Both arrays hold count entries unless they were freed behind the count's back.
  if (static_cast<std::size_t>(i) < values.size()) {
    // With values [a, b, c] and i = 1, the values become [b shifted out, so a, c, 0] and the count
    // drops to 2.
    std::shift_left(values.begin() + i, values.end(), 1);
    values.back() = 0.0;
  }
  if (static_cast<std::size_t>(i) < labels.size()) {
    std::shift_left(labels.begin() + i, labels.end(), 1);
    labels.back() = CPointD();
  }
  --count_;
}

const CPointList* CAveArea::FindNearPolygon(double x, double y, double tolerance, int& index) const {
  // r is the box half-width for the quick reject, and best is the squared distance to beat.
  // Starting from tolerance² lets a hit at exactly the tolerance count.
  double r = tolerance;
  double best = tolerance * tolerance;
  const CPointList* result = nullptr;
  index = 0;
  for (std::size_t pos = 0; pos < polygons_.size(); ++pos) {
    const CPointList& polygon = *polygons_[pos];
    // Polygons of three or fewer vertices are never matched.
    if (polygon.GetCount() <= 3) continue;
    for (int k = 0; k + 1 < polygon.GetCount(); ++k) {
      const CPointD v = polygon.GetAt(k);
      const CPointD w = polygon.GetAt(k + 1);
      const double ax = v.x - x, ay = v.y - y;
      const double bx = w.x - x, by = w.y - y;
      // An edge is skipped when both ends lie more than r beyond (x, y) on the same side in x or
      // in y. Since r shrinks to each better hit, later edges are filtered more tightly.
      if ((ax > r && bx > r) || (ax < -r && bx < -r) || (ay > r && by > r) || (ay < -r && by < -r)) continue;
      double fx = 0.0;
      double fy = 0.0;
      // The coordinates are relative to (x, y), so the query point is the origin. When
      // ProjectOnSegment returns 0, the distance is that of the point (fx, fy) it gives; otherwise
      // it is the nearer endpoint's.
      const double d = ProjectOnSegment(ax, ay, bx, by, 0.0, 0.0, fx, fy, 0) == 0
                           ? fx * fx + fy * fy
                           : std::min(ax * ax + ay * ay, bx * bx + by * by);
      // The comparison is on squared distances, and a tie replaces the earlier hit.
      if (d <= best) {
        result = &polygon;
        index = static_cast<int>(pos);
        r = std::sqrt(d);
        best = d;
      }
    }
  }
  return result;
}

void CAveArea::Serialize(CArchive& ar, int) {
  if (ar.IsStoring()) return;
  // A negative count is refused before it can drive the capacity arithmetic.
  if (count_ < 0) throw ArchiveError("平均領域の数が負です");
  // With a step of 10, a count of 23 gives capacity 30, a count of 20 also gives 30, and a count
  // of 0 gives 10, so the capacity always exceeds the count.
  capacity_ = SaturatingAdd(count_ / growStep_ * growStep_, growStep_);
  FreeValues();
  FreeLabelPos();
  AllocValues();
  AllocLabelPos();
}
