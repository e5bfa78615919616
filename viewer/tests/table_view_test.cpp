/*
 * Checks LayoutTable, which takes a mesh document, two resolutions and a visible rectangle and
 * returns the column width, row height, total size and cells: column heads, then row heads, then
 * value cells. Mesh makes an nx by ny document with x = 10 i, y = 5 j and every value 12.345.
 */
#include "viewer/core/table_view.h"

#include <gtest/gtest.h>

namespace brel::viewer {
namespace {

CPictorDoc Mesh(int nx, int ny) {
  CPictorDoc doc;
  doc.mesh.SetCountX(nx);
  doc.mesh.SetCountY(ny);
  doc.mesh.Allocate();
  for (int i = 0; i < nx; ++i)
    for (int j = 0; j < ny; ++j) doc.mesh.SetCell(i, j, i * 10.0, j * 5.0, 12.345);
  return doc;
}

TEST(TableView, MeasuresAtScreenResolution) {
  const int all[4] = {0, 0, 100000, 100000};
  // At 96 dpi the size counts one head column and row beside the mesh: 66 x 201 = 13266 and 19 x
  // 151 = 2869.
  const TableLayout t = LayoutTable(Mesh(200, 150), 96, 96, all);
  EXPECT_EQ(t.columnWidth, 66);
  EXPECT_EQ(t.rowHeight, 19);
  EXPECT_EQ(t.width, 13266);
  EXPECT_EQ(t.height, 2869);
  EXPECT_EQ(t.cells.size(), 200u + 150u + 200u * 150u);
  EXPECT_EQ(t.cells[1].text, "10.0");      // second column head
  EXPECT_EQ(t.cells[201].text, "5.0");     // second row head
  EXPECT_EQ(t.cells.back().text, "12.3");  // values with one decimal
  EXPECT_TRUE(t.cells.back().rightAligned);
}

TEST(TableView, FormatsOnlyVisibleValuesAndEmptyMeshHasNoCells) {
  const int corner[4] = {0, 0, 140, 40};  // columns 0..1, rows 0..1 overlap
  const TableLayout t = LayoutTable(Mesh(10, 10), 96, 96, corner);
  // Heads come for every column and row; values only for the 2 x 2 cells inside the rectangle.
  EXPECT_EQ(t.cells.size(), 10u + 10u + 2u * 2u);
  const int all[4] = {0, 0, 1000, 1000};
  // A document with no mesh still measures one column width by one row height.
  const TableLayout e = LayoutTable(CPictorDoc{}, 96, 96, all);
  EXPECT_TRUE(e.cells.empty());
  EXPECT_EQ(e.width, 66);
  EXPECT_EQ(e.height, 19);
}

}  // namespace
}  // namespace brel::viewer
