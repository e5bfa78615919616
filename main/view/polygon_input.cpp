/*
 * Keeps the polygon being clicked in and the end of its open edge. AddVertex opens or extends it,
 * Close finishes or drops it, and Take or Drop leaves nothing open.
 */
#include "main/view/polygon_input.h"

#include <cmath>
#include <utility>

#include "main/model/geometry.h"

bool PolygonInput::AddVertex(CPointD p) {
  // A vertex the project file could not hold (the view zoomed out beyond any
  // model) is refused like one whose edge crosses the polygon.
  if (!StorablePoint(p)) return false;
  if (!polygon_) {
    polygon_ = std::make_unique<CPointList>(p);
    cursor_ = p;
    return true;
  }
  const CPointD last = polygon_->GetTail();
  // A click within 1e-10 of the last vertex on both axes counts as a repeat and adds nothing.
  if (std::fabs(p.x - last.x) < 1e-10 && std::fabs(p.y - last.y) < 1e-10) return false;
  if (SegmentCrossesPointList(last.x, last.y, p.x, p.y, polygon_.get())) return false;
  polygon_->AddTail(p);
  return true;
}

bool PolygonInput::MoveCursor(CPointD p) {
  if (!polygon_) return false;
  cursor_ = p;
  return true;
}

// Needs an open polygon, because the head and tail are read before any check. A polygon of two
// vertices, for example, fails the count and is dropped.
bool PolygonInput::Close() {
  const CPointD first = polygon_->GetHead(), last = polygon_->GetTail();
  if (polygon_->GetCount() < 3 || SegmentCrossesPointList(last.x, last.y, first.x, first.y, polygon_.get())) {
    Drop();
    return false;
  }
  polygon_->AddTail(first);
  cursor_ = CPointD(kUnsetCoordD, kUnsetCoordD);
  return true;
}

void PolygonInput::Drop() {
  polygon_.reset();
  cursor_ = CPointD(kUnsetCoordD, kUnsetCoordD);
}

std::unique_ptr<CPointList> PolygonInput::Take() {
  cursor_ = CPointD(kUnsetCoordD, kUnsetCoordD);
  return std::move(polygon_);
}
