#include "viewer/core/dialogs.h"

#include "viewer/core/table_import.h"

#include <gtest/gtest.h>

namespace brel::viewer {
namespace {

TEST(Dialogs, InputDataOkNeedsMeshCountsOrCoordinates) {
  InputDataDialog d;
  EXPECT_EQ(d.CheckOk(), kBadMeshCount);
  d.coordinateMode = 1;
  EXPECT_EQ(d.CheckOk(), "");
  d.coordinateMode = 0;
  d.countX = d.countY = 2;
  EXPECT_EQ(d.CheckOk(), "");
  d.dataColumn = 100;
  EXPECT_EQ(d.CheckOk(), kEnterColumn);
  d.dataColumn = 0;
  EXPECT_EQ(d.CheckOk(), kEnterColumn);
}

TEST(Dialogs, BoxesReformatAndExchange) {
  struct Case {
    const char* typed;
    int decimals;
    const char* shown;
  };
  for (const Case& c : {Case{"2.26", 1, "2.3"}, Case{"abc", 3, "0.000"}, Case{"1", 1, "1.0"}, Case{"1", 3, "1.000"},
                        Case{"-0.05", 1, "-0.1"}}) {
    EXPECT_EQ(Reformat(c.typed, c.decimals), c.shown) << c.typed;
  }
  EXPECT_EQ(ExchangeReal("2.3"), 2.3);
  EXPECT_FALSE(ExchangeReal("abc"));
  EXPECT_EQ(ExchangeInt(" 12 "), 12);
  EXPECT_FALSE(ExchangeInt("1.5"));
  EXPECT_FALSE(ExchangeInt("99999999999"));
  EXPECT_EQ(ShowReal(1.0), "1");
  EXPECT_EQ(ShowReal(0.1), "0.1");
}

}  // namespace
}  // namespace brel::viewer
