#include "main/model/points.h"

#include <gtest/gtest.h>

namespace {

template <class Point>
Point RoundTrip(const Point& p, std::size_t expectedSize) {
  CArchive ar = CArchive::ForStoring();
  Point copy = p;
  copy.Serialize(ar, 3);
  EXPECT_EQ(ar.Bytes().size(), expectedSize);
  CArchive in = CArchive::ForLoading(ar.Bytes());
  Point back;
  back.Serialize(in, 3);
  EXPECT_EQ(in.Remaining(), 0u);
  return back;
}

TEST(Points, RecordsHoldXThenY) {
  EXPECT_EQ(RoundTrip(CPointD(1.25, -3.5), 16), CPointD(1.25, -3.5));
  EXPECT_EQ(RoundTrip(CPointF(kUnsetCoordF, 0.5f), 8), CPointF(kUnsetCoordF, 0.5f));

  CArchive ar = CArchive::ForStoring();
  CPointF(1.0f, 2.0f).Serialize(ar, 3);
  EXPECT_EQ(ar.Bytes(), std::string("\x00\x00\x80\x3F\x00\x00\x00\x40", 8));
}

TEST(Points, TruncatedRecordRaisesArchiveError) {
  CArchive in = CArchive::ForLoading(std::string(15, '\0'));
  CPointD p;
  EXPECT_THROW(p.Serialize(in, 3), ArchiveError);
}

}  // namespace
