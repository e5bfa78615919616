#include "solver/core/state.h"

#include <gtest/gtest.h>

#include "solver/tests/test_support.h"

namespace brel::solver {
namespace {

struct ReservedState : ::testing::Test {
  SolverState s;
  float estimate = 0.0f;
  void Reserve(int rows, int columns, int split) { ASSERT_TRUE(testing::ReserveFor(s, rows, columns, split, &estimate)); }
  void TearDown() override { ReleaseWorkArrays(s); }
};

// The estimate is the bytes the run takes, worked out by hand from the arrays
// a run reserves. With extents X = 12, Y = 13 (a 2 x 3 grid) and N = 5 classes:
//   cells 0..X by 0..Y, 182 of them: 24 arrays of 4 bytes (floats and the
//     height-class counters) and one 1-byte mask         97 * 182 = 17654
//   faces 1..X by 1..Y, 156: 32 arrays of 4 bytes, 2 masks  130 * 156 = 20280
//   rows: 3 arrays 1..Y and one 0..Y                  12 * 13 + 4 * 14 =   212
//   EDGEH 0..X                                                 4 * 13 =    52
//   HCLASS 0..X by 0..Y by 0..N, HSORT 0..N          4 * 182 * 6 + 4 * 6 =  4392
//   the slope memo: 4 floats a cell of the 2 x 3 grid           16 * 6 =    96
// in all 42686 bytes.
TEST_F(ReservedState, MemoryEstimateIsWhatTheRunTakes) {
  Reserve(2, 3, 5);
  EXPECT_EQ(estimate, 42686.0f);
  // 500 x 400 nodes and 30 periods, by the sum above: 76806373 bytes, 26
  // million of them height classes, to the nearest float.
  EXPECT_EQ(WorkArrayEstimate(510, 410, 30), 76806376.0f);
}

TEST_F(ReservedState, ArraysHaveTheirIndexRanges) {
  Reserve(2, 3, 5);
  struct Range {
    const char* name;
    const FloatArray* a;
    int lo1, hi1, lo2, hi2;
  };
  const Range ranges[] = {
      {"ZCELL", &s.ZCELL, 0, 12, 0, 13},     {"QXNEW", &s.QXNEW, 1, 12, 1, 13},
      {"XBREAK", &s.XBREAK, 1, 13, 0, 0},    {"ROWSLOPE", &s.ROWSLOPE, 0, 13, 0, 0},
      {"EDGEH", &s.EDGEH, 0, 12, 0, 0},      {"HSORT", &s.HSORT, 0, 5, 0, 0},
  };
  for (const Range& r : ranges) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(r.a->Lower(0), r.lo1);
    EXPECT_EQ(r.a->Upper(0), r.hi1);
    EXPECT_EQ(r.a->Lower(1), r.lo2);
    EXPECT_EQ(r.a->Upper(1), r.hi2);
  }
  EXPECT_EQ(s.HCLASS.Count(), 13u * 14u * 6u);
  EXPECT_EQ(s.YOPENCODE.Count(), 12u * 13u);
}

TEST_F(ReservedState, ClearingZeroesComponentArraysOnly) {
  Reserve(2, 3, 5);
  for (FloatArray* a : {&s.XCELL, &s.WAVEDIR, &s.ROWSLOPE, &s.EXTRA4, &s.QMAXY, &s.CALGRID, &s.ESUM, &s.HCOMB,
                        &s.EDGEH, &s.ZOFFSET})
    a->Fill(7.0f);
  for (IntArray* a : {&s.IBREAK, &s.YOPENCODE, &s.HCOUNT}) a->Fill(3);
  s.CELLMASK.Fill(3);
  // The damping a wave above its limit left is the component's own: the next
  // one starts without it.
  s.OVERLIMITDAMP.assign(13u * 14u, 0.5f);
  CLEARWORKARRAYS(s);
  auto all = [](const auto& a, auto v) {
    for (std::size_t k = 0; k < a.Count(); ++k)
      if (a.Data()[k] != v) return false;
    return true;
  };
  EXPECT_TRUE(all(s.XCELL, 0.0f));
  EXPECT_TRUE(all(s.WAVEDIR, 0.0f));
  EXPECT_TRUE(all(s.ROWSLOPE, 0.0f));
  EXPECT_TRUE(all(s.EXTRA4, 0.0f));
  EXPECT_TRUE(all(s.QMAXY, 0.0f));
  EXPECT_TRUE(all(s.CELLMASK, 0));
  EXPECT_TRUE(all(s.IBREAK, 0));
  EXPECT_TRUE(all(s.YOPENCODE, 0));
  EXPECT_TRUE(s.OVERLIMITDAMP.empty());
  for (const FloatArray* kept : {&s.CALGRID, &s.ESUM, &s.HCOMB, &s.EDGEH, &s.ZOFFSET}) EXPECT_TRUE(all(*kept, 7.0f));
  EXPECT_TRUE(all(s.HCOUNT, 3));
}

// The walls' history keeps each cell's levels back a quarter period and a
// step: 8 steps a period, 4 samples a slot. Sample b steps back from the
// level step n under way starts from (that of step n - 1) is the level of
// step n - 1 - b, 0 before the first step.
TEST(WallHistory, EachSlotReadsItsOwnPastAcrossTheWrap) {
  WallHistory h;
  h.Reset(2, 8);
  EXPECT_EQ(WallHistory::Bytes(2, 8), 4.0 * 2 * 4);
  EXPECT_EQ(h.LongestLag(), 2);
  auto level = [](std::size_t slot, int step) { return step >= 1 ? 100.0f * slot + step : 0.0f; };
  for (int n = 1; n <= 11; ++n) {
    // Step n is under way: what the walls read.
    for (std::size_t slot : {0, 1}) {
      SCOPED_TRACE(::testing::Message() << "step " << n << ", slot " << slot);
      for (int back = 0; back <= h.LongestLag() + 1; ++back) EXPECT_EQ(h.Sample(slot, back), level(slot, n - 1 - back));
    }
    for (std::size_t slot : {0, 1}) h.Record(slot, level(slot, n));
    h.Advance();
  }
  // A new listing starts from a sea at rest.
  h.Reset(1, 8);
  EXPECT_EQ(h.Sample(0, 0), 0.0f);
}

TEST(WorkArrays, FailedReservationLeavesNothingReserved) {
  SolverState s;
  s.NXA = 12;
  s.NYA = 13;
  float estimate = 0.0f;
  // The height-class array comes last but one; ten million classes overflow its byte count.
  EXPECT_FALSE(ReserveWorkArrays(s, 10'000'000, estimate));
  EXPECT_FALSE(s.CALGRID.Reserved());
  EXPECT_FALSE(s.ESUM.Reserved());
  EXPECT_FALSE(s.HCLASS.Reserved());
}

TEST(WorkArrays, RefusesSizesBeyondThirtyTwoBitBytesAndNegativeExtents) {
  FloatArray a;
  EXPECT_FALSE(a.Reserve(0, 40000, 0, 40000));  // 6.4 GB
  EXPECT_FALSE(a.Reserve(0, -2, 0, 5));
  EXPECT_TRUE(a.Reserve(0, 0, 0, 0));
  EXPECT_EQ(a.Count(), 1u);
}

TEST(WorkArrays, SecondIndexIsContiguous) {
  FloatArray a;
  ASSERT_TRUE(a.Reserve(1, 3, 1, 4));
  EXPECT_EQ(&a(2, 2) + 1, &a(2, 3));
  EXPECT_EQ(&a(1, 4) + 1, &a(2, 1));
}

}  // namespace
}  // namespace brel::solver
