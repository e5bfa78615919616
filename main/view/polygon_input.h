// A polygon entered with the mouse, one vertex a click, while its open edge
// follows the cursor: the averaging polygon and the selection polygon of the
// release and delete-inside modes.
#pragma once

#include <memory>

#include "main/model/points.h"

class PolygonInput {
 public:
  // Whether a polygon is open: it has its first vertex and is not dropped or
  // handed over. A closed polygon stays open until then.
  bool IsOpen() const { return polygon_ != nullptr; }
  // The vertices entered; nullptr when none is open.
  const CPointList* Vertices() const { return polygon_.get(); }
  // Where the open edge runs to, world coordinates; unset while nothing is
  // open and once the polygon is closed.
  CPointD Cursor() const { return cursor_; }

  // A click: the first vertex opens the polygon with the cursor on it. A repeat
  // of the last vertex, an edge crossing the outline, or a vertex no record can
  // hold (StorablePoint) is refused (false).
  bool AddVertex(CPointD p);
  // The open edge follows the mouse; false while nothing is open.
  bool MoveCursor(CPointD p);
  // Closes the open polygon's outline with its first vertex again and unsets the cursor. A
  // polygon of fewer than 3 vertices, or whose closing edge crosses the
  // outline, is dropped instead (false).
  bool Close();
  // Gives the polygon up.
  void Drop();
  // The polygon, handed over; nothing is open after.
  std::unique_ptr<CPointList> Take();

 private:
  std::unique_ptr<CPointList> polygon_;
  CPointD cursor_{kUnsetCoordD, kUnsetCoordD};
};
