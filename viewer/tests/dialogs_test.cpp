/*
 * Tests the dialog data of the core without widgets. It covers the input-data dialog's OK check
 * and the import parameters it builds. It also covers the helpers that reformat, read and show the
 * numbers typed in boxes.
 */
#include "viewer/core/dialogs.h"

#include "viewer/core/table_import.h"
#include "testsupport/test_data.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace brel::viewer {
namespace {

TEST(Dialogs, InputDataOkNeedsMeshCountsOrCoordinates) {
  InputDataDialog d;
  // A new dialog has neither mesh counts nor coordinate mode, so OK is refused with kBadMeshCount.
  // Either coordinate mode or counts of 2 x 2 make it acceptable.
  EXPECT_EQ(d.CheckOk(), kBadMeshCount);
  d.coordinateMode = 1;
  EXPECT_EQ(d.CheckOk(), "");
  d.coordinateMode = 0;
  d.countX = d.countY = 2;
  EXPECT_EQ(d.CheckOk(), "");
}

// Counts typed before 座標指定 was ticked used to cap the mesh, so cells of
// the table were silently lost; in coordinate mode the data's range decides.
TEST(Dialogs, InputDataCountsCountOnlyForARegularMesh) {
  struct Case {
    int coordinateMode;
    int countX, countY;  // typed
    int meshX, meshY;    // made from small.kka (3 x 2 nodes at 10 m)
  } cases[] = {{1, 0, 0, 3, 2}, {1, 2, 1, 3, 2}, {1, 9, 9, 3, 2}, {0, 2, 3, 2, 3}};
  // In coordinate mode the typed counts are ignored, whether 0, smaller or larger, and small.kka
  // decides a 3 x 2 mesh. In regular mode the typed 2 x 3 is the shape.
  for (const Case& c : cases) {
    // Labels each case by the digits of mode, countX and countY: 121 is mode 1 with counts 2 and
    // 1.
    SCOPED_TRACE(c.coordinateMode * 100 + c.countX * 10 + c.countY);
    InputDataDialog d;
    d.coordinateMode = c.coordinateMode;
    d.countX = c.countX, d.countY = c.countY;
    d.pitchX = d.pitchY = 10.0;
    const ImportParams p = d.Params((brel::testing::TestDataDir() / "small.kka").string());
    EXPECT_EQ(p.coordinateMode, c.coordinateMode != 0);
    const MeshShape shape = ShapeOf(p, ReadTextTable(p));
    EXPECT_EQ(shape.countX, c.meshX);
    EXPECT_EQ(shape.countY, c.meshY);
  }
}

TEST(Dialogs, BoxesReformatAndExchange) {
  struct Case {
    const char* typed;
    int decimals;
    const char* shown;
  };
  // Unreadable text shows as zero with the decimals asked for; 2.26 at one decimal shows 2.3 and
  // -0.05 shows -0.1.
  for (const Case& c : {Case{"2.26", 1, "2.3"}, Case{"abc", 3, "0.000"}, Case{"1", 1, "1.0"}, Case{"1", 3, "1.000"},
                        Case{"-0.05", 1, "-0.1"}}) {
    EXPECT_EQ(Reformat(c.typed, c.decimals), c.shown) << c.typed;
  }
  EXPECT_EQ(ExchangeReal("2.3"), 2.3);
  // ExchangeReal and ExchangeInt return a false result for text they cannot read. ExchangeInt
  // accepts surrounding spaces but refuses a fraction and a number beyond the range of int.
  // ShowReal drops trailing zeros.
  EXPECT_FALSE(ExchangeReal("abc"));
  EXPECT_EQ(ExchangeInt(" 12 "), 12);
  EXPECT_FALSE(ExchangeInt("1.5"));
  EXPECT_FALSE(ExchangeInt("99999999999"));
  EXPECT_EQ(ShowReal(1.0), "1");
  EXPECT_EQ(ShowReal(0.1), "0.1");
}

}  // namespace
}  // namespace brel::viewer
