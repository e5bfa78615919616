/*
 * Tests two depth-interpolation helpers. InterpolateAlongCrossings adds one scan line's share at a
 * node from crossings given as positions and values. SortIndicesByValue orders an index array by
 * the values it points to. Each table row feeds a running sum, weight and count in through
 * pointers and checks what comes back, so the rows show how that state carries over from earlier
 * scan lines.
 */
#include "main/compute/depth_interp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <string>
#include <vector>

namespace brel::depth {
namespace {

// One table row: the inputs, then what r, w and c must be after the call.
struct Call {
  std::string name;
  std::vector<double> positions, values;
  double x;
  double a, w;
  int c;
  // Expected:
  double r, wAfter;
  int cAfter;
};

// One scan line's contribution; crossings are given out of order to show that
// they are sorted by position first. Tide 0: values above 0 are dry.
TEST(InterpolateAlongCrossingsTest, Contributions) {
  // The contribution is the linearly interpolated value divided by the distance to the nearer
  // crossing, and the weight grows by one over that distance. In the fourth row, -5 at x = 5 gives
  // -1 + -5/5 = -2, and w goes from 0.5 to 0.7.
  const std::vector<Call> calls = {
      {"midway between two wet crossings: weight 1/half the gap", {20, 0}, {-6, -4}, 10, 0, 0, 0, -5.0 / 10, 0.1, 0},
      {"weighted by the nearer crossing", {0, 10}, {-4, -6}, 2.5, 0, 0, 0, -4.5 / 2.5, 0.4, 0},
      {"a bracket drops the end values gathered before", {0, 10}, {-4, -6}, 5, -7, 0, 1, -5.0 / 5, 0.2, 1},
      {"later brackets add up", {0, 10}, {-4, -6}, 5, -1, 0.5, 0, -1 + -5.0 / 5, 0.7, 0},
      {"before the first crossing: an end value", {5, 10}, {-2, -3}, 1, 0, 0, 0, -2, 0, 1},
      {"after the last crossing: an end value", {5, 10}, {-2, -3}, 12, -1, 0, 1, -4, 0, 2},
      {"exactly on the first crossing counts as an end value", {5, 10}, {-2, -3}, 5, 0, 0, 0, -2, 0, 1},
      {"end values stop counting once a bracket was found", {5, 10}, {-2, -3}, 12, 1.5, 0.5, 0, 1.5, 0.5, 0},
      {"a dry end value does not count", {5, 10}, {-2, 99}, 12, 0, 0, 0, 0, 0, 0},
      {"a dry crossing is never interpolated across", {0, 10}, {-5, 99}, 4, 0, 0, 0, -5, 0, 1},
      {"so is a dry crossing before the node", {0, 10}, {99, -5}, 4, 0, 0, 0, -5, 0, 1},
      {"two dry crossings give nothing", {0, 10}, {99, 3}, 4, 0, 0, 0, 0, 0, 0},
      {"on an inner crossing: its value, the count drops to -1", {0, 10, 20}, {-1, -2, -3}, 10, 7, 0, 0, -2, 0, -1},
      {"no crossings", {}, {}, 3, 1.25, 0, 1, 1.25, 0, 1},
      // Used to read past the one crossing: a NaN escapes both end tests.
      {"a lone NaN crossing counts as none", {std::nan("")}, {-4}, 3, 1.25, 0, 1, 1.25, 0, 1},
  };
  for (const Call& k : calls) {
    SCOPED_TRACE(k.name);
    // These are copies because the call updates them through pointers, and the table stays const.
    double w = k.w;
    int c = k.c;
    // The last argument is the tide level that decides which values are dry.
    double r = InterpolateAlongCrossings(static_cast<int>(k.positions.size()), k.positions.data(), k.values.data(),
                                         k.x, k.a, &w, &c, 0.0);
    EXPECT_DOUBLE_EQ(r, k.r);
    EXPECT_DOUBLE_EQ(w, k.wAfter);
    EXPECT_EQ(c, k.cAfter);
  }
}

TEST(SortIndicesByValueTest, SortsByValueAndLeavesNearTiesAlone) {
  std::vector<double> values = {5, 3, 9, 1, 7, 2, 8, 0, 6, 4, 11, 10, 12};
  std::vector<int> idx(values.size());
  std::iota(idx.begin(), idx.end(), 0);
  SortIndicesByValue(static_cast<int>(idx.size()), values.data(), idx.data());
  // Strict order can be checked because all thirteen values differ.
  for (std::size_t k = 1; k < idx.size(); ++k) EXPECT_LT(values[idx[k - 1]], values[idx[k]]);

  // Values closer than 1e-10 are never exchanged.
  std::vector<double> close = {1.0 + 5e-11, 1.0};
  std::vector<int> two = {0, 1};
  // The gap of 5e-11 is below the 1e-10 threshold, so the pair stays out of order.
  SortIndicesByValue(2, close.data(), two.data());
  EXPECT_EQ(two, (std::vector<int>{0, 1}));

  std::vector<int> one = {0};
  // A single index has nothing to exchange.
  SortIndicesByValue(1, close.data(), one.data());
  EXPECT_EQ(one, std::vector<int>{0});
}

}  // namespace
}  // namespace brel::depth
