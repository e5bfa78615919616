// The bay of the guide's recipe (tests/data/first_bay.cal, as its project
// wrote it: 229 x 286 cells of 3.5 m, 13.18 m at its deepest, 8 s waves of
// 1 m, a shore at 0 m, depth lines at -5, -10 and -15 m, two breakwater
// arms), read into a basin of its own for each test.
#pragma once

#include <gtest/gtest.h>

#include <fstream>

#include "solver/core/cal_input.h"
#include "solver/tests/physics_basin.h"
#include "solver/tests/test_support.h"

namespace brel::solver::testing {

class FirstBay : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ifstream in(TestDataFile("first_bay.cal"));
    ASSERT_TRUE(in.is_open());
    b.s.CALGRID.Fill(0.0f);
    ASSERT_TRUE(READCAL(b.s, in, kRows, kColumns));
  }
  static constexpr int kRows = 229, kColumns = 286;
  Basin b{kRows, kColumns, 3.5f, 3.5f};
};

}  // namespace brel::solver::testing
