/*
 * Lays out the input-data table in device pixels: a header row of X coordinates from the mesh's
 * first row of points, a header column of Y coordinates from its first column, and one value cell
 * per mesh point.
 */
#include "viewer/core/table_view.h"

#include "platform/numbers.h"

namespace brel::viewer {

TableLayout LayoutTable(const CPictorDoc& doc, double ppiX, double ppiY, const int visible[4]) {
  constexpr double kCharMm = 3.5, kPerInch = 0.03937007874015748;
  // Pixels per millimetre: at 96 ppi mmY is about 3.78, so fontHeight is 13, rowHeight 19 and
  // columnWidth (mmX 3.78) is 66.
  const double mmX = ppiX * kPerInch, mmY = ppiY * kPerInch;
  TableLayout t;
  t.fontHeight = static_cast<int>(mmY * kCharMm);
  const int r = t.rowHeight = static_cast<int>(mmY * kCharMm * 1.5);
  const int c = t.columnWidth = static_cast<int>(mmX * kCharMm * 5);
  const CMeshData& m = doc.mesh;
  const int nx = m.HasCells() ? m.GetCountX() : 0, ny = m.HasCells() ? m.GetCountY() : 0;
  t.width = (nx + 1) * c;
  t.height = (ny + 1) * r;
  for (int i = 0; i < nx; ++i)
    t.cells.push_back({c * (i + 1), 0, c * (i + 2), r, Format("%1.1lf", m.GetPoint(i, 0).x), false});
  for (int j = 0; j < ny; ++j)
    t.cells.push_back({0, r * (j + 1), c, r * (j + 2), Format("%1.1lf", m.GetPoint(0, j).y), false});
  // Header cells are always added; a value cell is skipped only when it lies wholly outside
  // `visible`, and a shared edge counts as overlap.
  for (int i = 0; i < nx; ++i) {
    if (c * (i + 2) < visible[0] || c * (i + 1) > visible[2]) continue;
    for (int j = 0; j < ny; ++j) {
      if (r * (j + 2) < visible[1] || r * (j + 1) > visible[3]) continue;
      t.cells.push_back({c * (i + 1), r * (j + 1), c * (i + 2), r * (j + 2), Format("%1.1lf", m.GetValue(i, j)), true});
    }
  }
  return t;
}

}  // namespace brel::viewer
