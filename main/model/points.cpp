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
