#include "main/model/points.h"

void CPointD::Serialize(CArchive& ar, int /*schema*/) {
  if (ar.IsStoring())
    ar << x << y;
  else
    ar >> x >> y;
}

void CPointF::Serialize(CArchive& ar, int /*schema*/) {
  if (ar.IsStoring())
    ar << x << y;
  else
    ar >> x >> y;
}

CPointD CPointList::GetAt(int i) const {
  if (i < 0 || i >= GetCount()) return CPointD();
  return vertices_[static_cast<std::size_t>(i)];
}

CPointD CPointList::GetNext(Position& pos) const {
  const CPointD p = GetAt(pos);
  pos = (pos == kNoPosition || pos + 1 >= GetCount()) ? kNoPosition : pos + 1;
  return p;
}

CPointD CPointList::GetPrev(Position& pos) const {
  const CPointD p = GetAt(pos);
  pos = (pos <= 0) ? kNoPosition : pos - 1;
  return p;
}
