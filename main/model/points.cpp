/*
 * Stores the point types, reads a vertex list with bounds checks, keeps a survey point's
 * fixed-size list of attached lines, and manages the survey point slots with near and nearest
 * searches. Searches visit only slots in use.
 */
#include "main/model/points.h"

#include <cmath>

#include "main/model/record_fields.h"

// The record layout is fixed as x then y, and the schema is ignored.
void CPointD::Serialize(CArchive& ar, int /*schema*/) {
  TransferFinite(ar, x);
  TransferFinite(ar, y);
}

void CPointF::Serialize(CArchive& ar, int /*schema*/) {
  TransferFinite(ar, x);
  TransferFinite(ar, y);
}

bool StorablePoint(const CPointD& p) { return StorableNumber(p.x) && StorableNumber(p.y); }

CPointD CPointList::GetAt(int i) const {
  // An out-of-range index gives a default point instead of touching memory.
  if (i < 0 || i >= GetCount()) return CPointD();
  return vertices_[static_cast<std::size_t>(i)];
}

CPointD CPointList::GetNext(Position& pos) const {
  const CPointD p = GetAt(pos);
  // Advances the index, or ends the walk after the last vertex. For example, with 3 vertices,
  // position 2 becomes kNoPosition.
  pos = (pos == kNoPosition || pos + 1 >= GetCount()) ? kNoPosition : pos + 1;
  return p;
}

CPointD CPointList::GetPrev(Position& pos) const {
  const CPointD p = GetAt(pos);
  // Position 0 or below ends the backward walk.
  pos = (pos <= 0) ? kNoPosition : pos - 1;
  return p;
}

void CSokutenZokusei::ClearLinks() {
  links_.fill(-1);
  linkCount_ = 0;
}

bool CSokutenZokusei::AddLink(int line) {
  // At most kMaxLinks lines are kept; further ones are refused and the list is unchanged.
  if (linkCount_ >= kMaxLinks) return false;
  links_[static_cast<std::size_t>(linkCount_++)] = line;
  return true;
}

// Only position, state and height are transferred; the name and the links are not.
void CSokutenZokusei::Serialize(CArchive& ar, int schema) {
  position_.Serialize(ar, schema);
  TransferField(ar, state_);
  TransferFinite(ar, height_);
}

void CSokuten::RemoveAll() {
  slots_.RemoveAll();
  extentMin_ = kFreshExtentMin;
  extentMax_ = kFreshExtentMax;
}

int CSokuten::FindNearPoint(double x, double y, double tol) const {
  double best = 999999999.999;
  int index = -1;
  ForEachInUse([&](int slot, const CSokutenZokusei& point) {
    const CPointD p = point.GetPoint();
    const double dx = std::fabs(p.x - x);
    // Each axis is checked against `tol` before any squaring.
    if (dx > tol) return;
    const double dy = std::fabs(p.y - y);
    if (dy > tol) return;
    const double d = dx * dx + dy * dy;
    if (d < best) {
      best = d;
      index = slot;
    }
  });
  // With tol 1, a point at dx 0.8, dy 0.8 passes the box test, but its distance is 1.13, so the
  // result is -1. On equal distances the earlier slot wins.
  return std::sqrt(best) >= tol ? -1 : index;
}

int CSokuten::FindNearestPoint(double x, double y) const {
  double best = 999999999.999;
  int index = -1;
  ForEachInUse([&](int slot, const CSokutenZokusei& point) {
    const CPointD p = point.GetPoint();
    const double d = (p.x - x) * (p.x - x) + (p.y - y) * (p.y - y);
    if (d < best) {
      best = d;
      index = slot;
    }
  });
  // Returns -1 when no slot is in use.
  return index;
}

int CSokuten::AddPoint(double x, double y, int state, double height, const brel::Cp932String& name) {
  CSokutenZokusei point;
  point.SetState(state);
  point.SetPoint(x, y);
  point.SetHeight(height);
  point.SetName(name);
  return slots_.Add(point);
}

bool CSokuten::DeletePoint(int i) {
  slots_.Free(i);
  return true;
}
