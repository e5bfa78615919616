/*
 * Round-trips CPointD and CPointF through CArchive under schema 3, pinning record sizes and byte
 * order, checks that a short record raises ArchiveError, and walks a CPointList in both
 * directions, including its answers for indexes out of range and for an empty list.
 */
#include "main/model/points.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

template <class Point>
Point RoundTrip(const Point& p, std::size_t expectedSize) {
  CArchive ar = CArchive::ForStoring();
  // Serialize is called on a copy because p is const.
  Point copy = p;
  copy.Serialize(ar, 3);
  EXPECT_EQ(ar.Bytes().size(), expectedSize);
  CArchive in = CArchive::ForLoading(ar.Bytes());
  Point back;
  back.Serialize(in, 3);
  // The load must use up exactly the bytes the store wrote.
  EXPECT_EQ(in.Remaining(), 0u);
  return back;
}

TEST(Points, RecordsHoldXThenY) {
  // 16 bytes are two doubles; 8 bytes are two floats.
  EXPECT_EQ(RoundTrip(CPointD(1.25, -3.5), 16), CPointD(1.25, -3.5));
  EXPECT_EQ(RoundTrip(CPointF(kUnsetCoordF, 0.5f), 8), CPointF(kUnsetCoordF, 0.5f));

  CArchive ar = CArchive::ForStoring();
  CPointF(1.0f, 2.0f).Serialize(ar, 3);
  // X comes first, then Y, each as a little-endian IEEE float: 1.0f, then 2.0f.
  EXPECT_EQ(ar.Bytes(), std::string("\x00\x00\x80\x3F\x00\x00\x00\x40", 8));
}

TEST(Points, TruncatedRecordRaisesArchiveError) {
  // 15 bytes, one short of the 16 a CPointD needs.
  CArchive in = CArchive::ForLoading(std::string(15, '\0'));
  CPointD p;
  EXPECT_THROW(p.Serialize(in, 3), ArchiveError);
}

TEST(PointList, WalksBothWaysAndAnswersOutOfRangeWithTheOrigin) {
  CPointList list(CPointD(1, 1));
  list.AddTail(CPointD(2, 2));
  list.AddTail(CPointD(3, 3));
  ASSERT_EQ(list.GetCount(), 3);
  EXPECT_EQ(list.GetHead(), CPointD(1, 1));
  EXPECT_EQ(list.GetTail(), CPointD(3, 3));

  std::vector<CPointD> forwards, backwards;
  for (CPointList::Position pos = list.GetHeadPosition(); pos != CPointList::kNoPosition;)
    forwards.push_back(list.GetNext(pos));
  for (CPointList::Position pos = list.GetTailPosition(); pos != CPointList::kNoPosition;)
    backwards.push_back(list.GetPrev(pos));
  EXPECT_EQ(forwards, (std::vector<CPointD>{{1, 1}, {2, 2}, {3, 3}}));
  EXPECT_EQ(backwards, (std::vector<CPointD>{{3, 3}, {2, 2}, {1, 1}}));

  // Index 3 is one past the last element. Both it and -1 give a default point instead of failing.
  EXPECT_EQ(list.GetAt(3), CPointD());
  EXPECT_EQ(list.GetAt(-1), CPointD());
  const CPointList empty;
  EXPECT_EQ(empty.GetCount(), 0);
  EXPECT_EQ(empty.GetHeadPosition(), CPointList::kNoPosition);
  EXPECT_EQ(empty.GetTailPosition(), CPointList::kNoPosition);
  EXPECT_EQ(empty.GetHead(), CPointD());
}

}  // namespace
