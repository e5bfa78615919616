/*
 * Table-driven tests of free helpers for geometry, rounding, number parsing and pair sorting. Each
 * test runs a list of cases through one function and compares its integer result and
 * out-parameters with the expected values. Out-parameters start at -7, so a case can show whether
 * the function wrote them at all. Square, MakeList and PointCase are shared fixtures: Square
 * builds a closed five-vertex square in either orientation, MakeList copies vertices into a
 * CPointList, and PointCase pairs a point with its expected inside/outside code for both
 * point-in-polygon tests.
 */
#include "main/model/geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;

// The first case traced: (1, 0) minus the origin (0, 0), turned by -90 degrees, gives (0, -1);
// scaled by 2 it is (0, -2); moved by (10, 20) it lands on (10, 18). In the third, (2, 1) - (1, 1)
// = (1, 0) turns by -180 to (-1, 0) and halves to (-0.5, 0).
TEST(WorldToPaper, TurnsByMinusTheAngleThenScalesThenMoves) {
  struct Case {
    double x, y, x0, y0, degrees, k, ox, oy, X, Y;
  };
  const Case cases[] = {
      {1, 0, 0, 0, 90, 2, 10, 20, 10, 18},
      {3, 4, 1, 1, 0, 1, 0, 0, 2, 3},
      {2, 1, 1, 1, 180, 0.5, 0, 0, -0.5, 0},
  };
  for (const Case& c : cases) {
    const double t = c.degrees * kPi / 180;
    double X = 0, Y = 0;
    EXPECT_EQ(WorldToPaper(c.x, c.y, c.x0, c.y0, std::cos(t), std::sin(t), c.k, c.ox, c.oy, X, Y), 0);
    EXPECT_NEAR(X, c.X, 1e-12);
    EXPECT_NEAR(Y, c.Y, 1e-12);
  }
}

// With report 0 the out-parameters get the foot on the line through the segment, and the result is
// 1 when the foot lies outside it. With report 1 and a foot outside, fx gets the overshoot as a
// share of the segment's length instead: 15 on a 0..10 segment is 5 past the end, 5 / 10 = 0.5,
// and -5 is 0.5 before the start. A foot exactly on an end counts as inside.
TEST(ProjectOnSegment, FootAndHowFarOutside) {
  struct Case {
    const char* name;
    double ax, ay, bx, by, px, py;
    int report, result;
    double fx, fy;
  };
  const Case cases[] = {
      {"foot inside", 0, 0, 10, 0, 4, 3, 0, 0, 4, 0},
      {"foot on the start", 0, 0, 10, 0, 0, 5, 1, 0, 0, 0},
      {"foot on the end", 0, 0, 10, 0, 10, -5, 1, 0, 10, 0},
      {"beyond the end, foot", 0, 0, 10, 0, 15, 3, 0, 1, 15, 0},
      {"beyond the end, reported", 0, 0, 10, 0, 15, 3, 1, 1, 0.5, 0},
      {"before the start, reported", 0, 0, 10, 0, -5, 2, 1, 1, 0.5, 0},
      {"slanted", 0, 0, 2, 2, 2, 0, 0, 0, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double fx = -7, fy = -7;
    EXPECT_EQ(ProjectOnSegment(c.ax, c.ay, c.bx, c.by, c.px, c.py, fx, fy, c.report), c.result);
    EXPECT_DOUBLE_EQ(fx, c.fx);
    EXPECT_DOUBLE_EQ(fy, c.fy);
  }
}

// The segment is about 7e-6 long; the function rejects it with -1 and leaves both out-parameters
// untouched.
TEST(ProjectOnSegment, TooShortSegmentWritesNothing) {
  double fx = -7, fy = -7;
  EXPECT_EQ(ProjectOnSegment(1, 1, 1 + 5e-6, 1 + 5e-6, 3, 3, fx, fy, 1), -1);
  EXPECT_EQ(fx, -7);
  EXPECT_EQ(fy, -7);
}

// The vertex is the origin. The angle is measured counter-clockwise from the direction (cx, cy) to
// the direction (bx, by), in the range [0, 2*pi): from (0, 1) to (1, 0) is 3*pi/2, from (1, 1) to
// (1, -1) is also 3*pi/2, and two equal directions give 0.
TEST(AngleBetween, CounterClockwiseFromSecondToFirstDirection) {
  struct Case {
    double bx, by, cx, cy, angle;
  };
  const Case cases[] = {
      {0, 1, 1, 0, kPi / 2}, {1, 0, 0, 1, 3 * kPi / 2}, {-1, 0, 1, 0, kPi}, {2, 2, 1, 1, 0},
      {1, -1, 1, 1, 3 * kPi / 2},
  };
  for (const Case& c : cases) EXPECT_NEAR(AngleBetween(0, 0, c.bx, c.by, c.cx, c.cy), c.angle, 1e-12);
}

// The result is 0 when the crossing lies on both segments, 1 when only outside the first, 2 when
// only outside the second, and 3 when outside both; the point is still written each time.
// Parallel, collinear and zero-length input gives -1 with the point set to (0, 0).
TEST(IntersectSegments, ResultTellsWhichSegmentsHoldThePoint) {
  struct Case {
    const char* name;
    double ax, ay, bx, by, cx, cy, dx, dy;
    int result;
    double x, y;
  };
  const Case cases[] = {
      {"crossing", 0, 0, 10, 10, 0, 10, 10, 0, 0, 5, 5},
      {"touching at an end", 0, 0, 10, 0, 10, 0, 10, 10, 0, 10, 0},
      {"outside the first", 0, 0, 1, 0, 5, -1, 5, 1, 1, 5, 0},
      {"outside the second", 0, 0, 10, 0, 5, 1, 5, 2, 2, 5, 0},
      {"outside both", 0, 0, 1, 0, 5, 1, 5, 2, 3, 5, 0},
      {"parallel", 0, 0, 10, 0, 0, 1, 10, 1, -1, 0, 0},
      {"collinear", 0, 0, 10, 0, 5, 0, 15, 0, -1, 0, 0},
      {"degenerate", 0, 0, 0, 0, 0, 1, 10, 1, -1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double x = -7, y = -7;
    EXPECT_EQ(IntersectSegments(c.ax, c.ay, c.bx, c.by, c.cx, c.cy, c.dx, c.dy, x, y), c.result);
    EXPECT_NEAR(x, c.x, 1e-12);
    EXPECT_NEAR(y, c.y, 1e-12);
  }
}

// The ends are clipped in place. The result is 0 when both ends are already inside or on the
// border, 1 or 2 when only that end moved, 3 when both moved, and -1 for a miss, which leaves the
// ends as given. A segment that only touches a corner collapses both ends onto it.
TEST(ClipSegmentToRect, VisiblePartOfTheSegment) {
  struct Case {
    const char* name;
    double x1, y1, x2, y2;
    int result;
    double rx1, ry1, rx2, ry2;
  };
  const Case cases[] = {
      {"inside", 2, 2, 8, 3, 0, 2, 2, 8, 3},
      {"both ends on the border", 0, 5, 10, 5, 0, 0, 5, 10, 5},
      {"a point inside", 4, 4, 4, 4, 0, 4, 4, 4, 4},
      {"misses", 11, 0, 20, 5, -1, 11, 0, 20, 5},
      {"first end outside", -5, 5, 5, 5, 1, 0, 5, 5, 5},
      {"second end outside", 5, 5, 5, 15, 2, 5, 5, 5, 10},
      {"through two edges", -5, 5, 15, 5, 3, 0, 5, 10, 5},
      {"through two edges, backwards", 15, 5, -5, 5, 3, 10, 5, 0, 5},
      {"through top and right", 5, 12, 12, 5, 3, 7, 10, 10, 7},
      {"along an edge", -5, 0, 15, 0, 3, 0, 0, 10, 0},
      // A crossing through a corner used to count twice, which collapsed the first
      // segment to a point and left the second unclipped.
      {"out through a corner", 5, 5, 15, 15, 2, 5, 5, 10, 10},
      {"through two corners", -5, -5, 15, 15, 3, 0, 0, 10, 10},
      {"touching a corner", -5, 5, 5, 15, 3, 0, 10, 0, 10},
  };
  // Every case is clipped against the square from (0, 0) to (10, 10).
  const CPointD lower(0, 0), upper(10, 10);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
    EXPECT_EQ(ClipSegmentToRect(x1, y1, x2, y2, lower, upper), c.result);
    EXPECT_NEAR(x1, c.rx1, 1e-9);
    EXPECT_NEAR(y1, c.ry1, 1e-9);
    EXPECT_NEAR(x2, c.rx2, 1e-9);
    EXPECT_NEAR(y2, c.ry2, 1e-9);
  }
}

// Far from the origin, each edge computes the corner slightly differently; the test checks that
// the crossing still counts once.
TEST(ClipSegmentToRect, CornerCountsOnceAwayFromTheOrigin) {
  // Away from the origin the two edges' computations of a corner differ in the last
  // bits; they are still one crossing.
  const double x0 = 494.44787093397463, y0 = -50880.026424215815;
  const double w = 976.9531625774664, h = 116.29883765107625;
  const CPointD lower(x0, y0), upper(x0 + w, y0 + h);
  // From inside out through the upper-right corner.
  double x1 = x0 + w * 0.37, y1 = y0 + h * 0.61;
  // The second end is the first end reflected through the upper corner, so the segment leaves the
  // rectangle exactly at that corner and only the second end moves.
  double x2 = x1 + 2 * (upper.x - x1), y2 = y1 + 2 * (upper.y - y1);
  EXPECT_EQ(ClipSegmentToRect(x1, y1, x2, y2, lower, upper), 2);
  EXPECT_NEAR(x2, upper.x, 1e-8);
  EXPECT_NEAR(y2, upper.y, 1e-8);
}

// Both functions place a point relative to B = (10, 0) on the segment from A = (0, 0).
// PerpendicularPoint goes a distance d at right angles, to the left of A to B for positive d (d =
// 2 gives (10, 2)). ExtendSegment goes d along the segment's direction (d = 5 gives (15, 0), d =
// -4 gives (6, 0)).
TEST(PerpendicularAndExtend, PointsFromTheSegmentEnd) {
  struct Case {
    const char* name;
    bool perpendicular;
    double d;
    int result;
    double x, y;
  };
  const Case cases[] = {
      {"left of A to B", true, 2, 0, 10, 2},
      {"right for a negative distance", true, -2, 0, 10, -2},
      {"beyond B", false, 5, 0, 15, 0},
      {"short of B", false, -4, 0, 6, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double x = -7, y = -7;
    const int r = c.perpendicular ? PerpendicularPoint(0, 0, 10, 0, c.d, x, y) : ExtendSegment(0, 0, 10, 0, c.d, x, y);
    EXPECT_EQ(r, c.result);
    EXPECT_NEAR(x, c.x, 1e-12);
    EXPECT_NEAR(y, c.y, 1e-12);
  }
  double x = -7, y = -7;
  // Segments of length 1e-11 and 0 are refused with -1, and neither call writes the point.
  EXPECT_EQ(PerpendicularPoint(3, 3, 3, 3 + 1e-11, 1, x, y), -1);
  EXPECT_EQ(ExtendSegment(3, 3, 3, 3, 1, x, y), -1);
  EXPECT_EQ(x, -7);
  EXPECT_EQ(y, -7);
}

// The square with corners (0, 0) and (10, 10), closed, in either orientation.
std::vector<CPointD> Square(bool counterClockwise) {
  std::vector<CPointD> v = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
  if (!counterClockwise) std::reverse(v.begin(), v.end());
  return v;
}

// Shared by the PointInPolygon and PointInPointList tables; result 0 means inside and 1 means
// outside.
struct PointCase {
  const char* name;
  double x, y;
  int result;
};

// The left and bottom edges count as inside, while the right and top edges and both tested corners
// count as outside. The results must not change with the square's orientation or with the reverse
// flag.
TEST(PointInPolygon, InsideOutsideAndTheOutline) {
  const PointCase cases[] = {
      {"inside", 5, 5, 0},         {"outside", 15, 5, 1},        {"far outside", -100, -50, 1},
      {"left edge", 0, 5, 0},      {"bottom edge", 5, 0, 0},     {"right edge", 10, 5, 1},
      {"top edge", 5, 10, 1},      {"corner (0, 0)", 0, 0, 1},   {"corner (10, 10)", 10, 10, 1},
  };
  for (bool ccw : {true, false}) {
    const std::vector<CPointD> v = Square(ccw);
    std::vector<double> mirrored;
    // The second array gets each vertex's y mirrored as 30000 - y.
    for (const CPointD& p : v) mirrored.push_back(30000 - p.y);
    for (int reverse : {0, 1}) {
      for (const PointCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " ccw=" << ccw << " reverse=" << reverse);
        // The count passed is 4 although the closed square holds five vertices, the last repeating
        // the first.
        EXPECT_EQ(PointInPolygon(c.x, c.y, v.data(), mirrored.data(), 4, reverse), c.result);
      }
    }
  }
  // No vertices at all: every point is outside.
  EXPECT_EQ(PointInPolygon(5, 5, nullptr, nullptr, 0, 0), 1);
}

// Copies the vertices in order with AddTail, so the list's head is v[0].
CPointList MakeList(const std::vector<CPointD>& v) {
  CPointList list;
  for (const CPointD& p : v) list.AddTail(p);
  return list;
}

// The result is 1 for counter-clockwise, 0 for clockwise, and -1 for an empty or null list. The
// diamond cases put the lowest vertex mid-list to show that the answer does not depend on where
// the list starts.
TEST(PolygonWinding, OrientationAtTheLowestVertex) {
  struct Case {
    const char* name;
    std::vector<CPointD> vertices;
    int result;
  };
  const Case cases[] = {
      {"counter-clockwise, lowest at the head", Square(true), 1},
      {"clockwise, lowest at the head", Square(false), 0},
      {"counter-clockwise, lowest in the middle", {{5, 10}, {0, 5}, {5, 0}, {10, 5}, {5, 10}}, 1},
      {"clockwise, lowest in the middle", {{5, 10}, {10, 5}, {5, 0}, {0, 5}, {5, 10}}, 0},
      {"empty", {}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CPointList list = MakeList(c.vertices);
    EXPECT_EQ(PolygonWinding(&list), c.result);
  }
  EXPECT_EQ(PolygonWinding(nullptr), -1);
}

// The direction comes from PolygonWinding. This edge rule differs from PointInPolygon's: the left
// and top edges and corner (10, 10) are inside, while the bottom and right edges and corner (0, 0)
// are outside, whatever the orientation.
TEST(PointInPointList, WalkedClockwiseByItsWinding) {
  const PointCase cases[] = {
      {"inside", 5, 5, 0},          {"outside", 15, 5, 1},          {"left edge", 0, 5, 0},
      {"top edge", 5, 10, 0},       {"corner (10, 10)", 10, 10, 0}, {"bottom edge", 5, 0, 1},
      {"right edge", 10, 5, 1},     {"corner (0, 0)", 0, 0, 1},
  };
  for (bool ccw : {true, false}) {
    const CPointList square = MakeList(Square(ccw));
    for (const PointCase& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << " ccw=" << ccw);
      EXPECT_EQ(PointInPointList(c.x, c.y, PolygonWinding(&square), &square), c.result);
    }
  }
}

// Square(true) winds counter-clockwise (winding 1), so passing 0 gives 2, as do an empty list and
// a null pointer.
TEST(PointInPointList, WrongDirectionAndEmptyAreUndecided) {
  const CPointList square = MakeList(Square(true));
  EXPECT_EQ(PointInPointList(5, 5, 0, &square), 2);
  const CPointList empty;
  EXPECT_EQ(PointInPointList(5, 5, 0, &empty), 2);
  EXPECT_EQ(PointInPointList(5, 5, 0, nullptr), 2);
}

// The segment runs from the list's tail to (bx, by); 1 means it is refused. It is refused when it
// crosses an edge or goes back onto the vertex before the tail. Closing onto the first vertex,
// even 0.0005 off in each axis, is accepted, as is a single vertex or a null list.
TEST(SegmentCrossesPointList, RefusesCrossingsAndTurningBack) {
  struct Case {
    const char* name;
    std::vector<CPointD> vertices;
    double bx, by;
    int result;
  };
  const std::vector<CPointD> open = {{0, 0}, {10, 0}, {10, 10}};
  const Case cases[] = {
      {"crosses the first edge", open, 5, -5, 1},
      {"closes on the first vertex", open, 0, 0, 0},
      {"closes near the first vertex", open, 0.0005, -0.0005, 0},
      {"turns back onto the vertex before", open, 10, 0, 1},
      {"clear of every edge", open, -5, 5, 0},
      {"two vertices, straight back", {{0, 0}, {10, 0}}, 0, 0, 1},
      {"two vertices, onwards", {{0, 0}, {10, 0}}, 5, 5, 0},
      {"one vertex", {{0, 0}}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CPointList list = MakeList(c.vertices);
    const CPointD a = list.GetTail();
    EXPECT_EQ(SegmentCrossesPointList(a.x, a.y, c.bx, c.by, &list), c.result);
  }
  EXPECT_EQ(SegmentCrossesPointList(0, 0, 1, 1, nullptr), 0);
}

// On the horizontal segment from 0 to 10, n = 2 and w = 1 put the label's start at x = 4, 1 before
// the midpoint 5, and an offset of 1 moves it to y = -1. A segment running up the screen (y
// falling) gives 90 degrees with its start at y = 6. A zero-length segment keeps its start point
// and angle 0.
TEST(CenterTextOnSegment, LabelCentredAlongTheSegment) {
  struct Case {
    const char* name;
    double x1, y1, x2, y2;
    int n;
    double w, o, x, y, angle;
  };
  const Case cases[] = {
      {"horizontal", 0, 0, 10, 0, 2, 1, 0, 4, 0, 0},
      {"upwards on the screen", 0, 10, 0, 0, 2, 1, 0, 0, 6, 90},
      {"offset across", 0, 0, 10, 0, 2, 1, 1, 4, -1, 0},
      {"zero length", 3, 4, 3, 4, 0, 1, 0, 3, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double x = 0, y = 0, angle = 0;
    CenterTextOnSegment(c.x1, c.y1, c.x2, c.y2, c.n, c.w, c.o, x, y, angle);
    EXPECT_NEAR(x, c.x, 1e-12);
    EXPECT_NEAR(y, c.y, 1e-12);
    EXPECT_NEAR(angle, c.angle, 1e-12);
  }
}

// 1.005 and 0.125 round up even though their binary values may sit just below the half. A negative
// count rounds left of the point (1234.5678 to -2 gives 1200), and a subnormal input gives 0.
TEST(RoundToDecimals, HalfAwayFromZeroWithAGuard) {
  struct Case {
    double x, n, result;
  };
  const Case cases[] = {
      {2.345, 2, 2.35},   {1.005, 2, 1.01},   {-0.5, 0, -1},      {0.0, 3, 0},
      {-2.345, 2, -2.35}, {-1.005, 2, -1.01}, {1.004, 2, 1.0},    {0.125, 2, 0.13},
      {2.5, 0, 3},        {2.4999, 0, 2},     {1234.5678, -2, 1200}, {123456.7895, 3, 123456.79},
      {1e-320, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " to " << c.n);
    EXPECT_DOUBLE_EQ(RoundToDecimals(c.x, c.n), c.result);
  }
}

// Each newline within the first `length` characters becomes a NUL, and so does the last character
// of that range, as "abc" with length 3 shows. Length 0 leaves the buffer as it was.
TEST(CutAtNewline, EndsTheTextAtTheNewline) {
  struct Case {
    std::string text;
    std::size_t length;
    std::string result;
  };
  const Case cases[] = {
      {"ab\ncd\n", 6, std::string("ab\0cd\0", 6)},
      {"abc", 3, std::string("ab\0", 3)},
      {"a\nbc", 2, std::string("a\0bc", 4)},
      {"xyz", 0, "xyz"},
  };
  for (const Case& c : cases) {
    std::string buffer = c.text;
    CutAtNewline(buffer.data(), c.length);
    EXPECT_EQ(buffer, c.result);
  }
}

// A minus anywhere in a token makes the whole number negative ("4-2" is -42), and a lone minus
// carries to the next number. The letter e is skipped rather than read as an exponent, and the int
// copies truncate towards zero and saturate at INT_MAX. Parsing stops at a NUL.
TEST(ParseNumbers, SplitsAtBlanksAndCommas) {
  struct Case {
    const char* name;
    std::string text;
    int count;
    std::vector<double> values;
    std::vector<int> ints;
  };
  const Case cases[] = {
      {"empty field between", "12.5,-3,,7", 3, {12.5, -3, 7}, {12, -3, 7}},
      {"blanks and a line end", " 1  2\r\n", 2, {1, 2}, {1, 2}},
      {"minus inside a number", "4-2", 1, {-42}, {-42}},
      {"a lone minus carries to the next number", "- 5", 1, {-5}, {-5}},
      {"no exponent", "1e5", 1, {15}, {15}},
      {"truncated towards zero", "7.9 -7.9", 2, {7.9, -7.9}, {7, -7}},
      {"only separators", ",, ,", 0, {}, {}},
      {"ends at a NUL", std::string("5\0 6", 4), 1, {5}, {5}},
      {"int saturates", "99999999999", 1, {99999999999.0}, {INT_MAX}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> values(8, -1);
    std::vector<int> ints(8, -1);
    ASSERT_EQ(ParseNumbers(c.text, values, ints), c.count);
    for (int k = 0; k < c.count; ++k) {
      EXPECT_NEAR(values[k], c.values[k], 1e-12);
      EXPECT_EQ(ints[k], c.ints[k]);
    }
    EXPECT_EQ(values[c.count], 0.0) << "the entry after the last number";
  }
  std::vector<double> values(2);
  std::vector<int> ints(2);
  // Empty text, or text starting with a NUL, gives -1, whereas text of only separators gives 0.
  EXPECT_EQ(ParseNumbers("", values, ints), -1);
  EXPECT_EQ(ParseNumbers(std::string("\0 1", 3), values, ints), -1);
}

// The count is limited by the smaller of the two spans, here 2; nothing is written past it in
// either span, not even the trailing 0.0. Empty spans give 0.
TEST(ParseNumbers, NeverWritesPastTheCallersRoom) {
  std::vector<double> values = {-1, -1, -1, -1};
  std::vector<int> ints = {-1, -1, -1, -1};
  EXPECT_EQ(ParseNumbers("1 2 3 4", std::span(values).first(2), std::span(ints).first(3)), 2);
  EXPECT_EQ(values, (std::vector<double>{1, 2, -1, -1}));
  EXPECT_EQ(ints, (std::vector<int>{1, 2, -1, -1}));
  EXPECT_EQ(ParseNumbers("1", {}, {}), 0);
}

// The pairs (2,1), (1,5), (2,1), (1,3) sort by a, then b, into (1,3), (1,5), (2,1). The repeated
// pair is dropped, and both the return value and n become 3.
TEST(CombSort11, SortsAndDropsRepeatedPairs) {
  std::vector<int> a = {2, 1, 2, 1};
  std::vector<int> b = {1, 5, 1, 3};
  int n = 4;
  EXPECT_EQ(CombSort11(a.data(), b.data(), n), 3);
  EXPECT_EQ(n, 3);
  a.resize(3);
  b.resize(3);
  EXPECT_EQ(a, (std::vector<int>{1, 1, 2}));
  EXPECT_EQ(b, (std::vector<int>{3, 5, 1}));

  // An empty list used to come back with one pair.
  int zero = 0;
  // With n = 0 the arrays must not be touched; the sentinel would show any write.
  int sentinel = 9;
  EXPECT_EQ(CombSort11(&sentinel, &sentinel, zero), 0);
  EXPECT_EQ(zero, 0);
  EXPECT_EQ(sentinel, 9);
}

// The fixed seed makes the random pairs repeatable. The result is checked against std::sort
// followed by std::unique on the same pairs, and FindPair must return each pair's index in the
// sorted list; an empty list gives -1.
TEST(CombSort11, AgreesWithASortedUniqueListAndFindPairFindsEveryPair) {
  std::mt19937 random(7);
  for (int n : {1, 2, 12, 13, 14, 100, 1000}) {
    SCOPED_TRACE(n);
    std::vector<int> a(n), b(n);
    std::vector<std::pair<int, int>> reference;
    for (int i = 0; i < n; ++i) {
      a[i] = static_cast<int>(random() % 20) - 5;
      b[i] = static_cast<int>(random() % 7);
      reference.emplace_back(a[i], b[i]);
    }
    std::sort(reference.begin(), reference.end());
    reference.erase(std::unique(reference.begin(), reference.end()), reference.end());
    int count = n;
    ASSERT_EQ(CombSort11(a.data(), b.data(), count), static_cast<int>(reference.size()));
    for (int i = 0; i < count; ++i) {
      EXPECT_EQ(std::make_pair(a[i], b[i]), reference[i]);
      EXPECT_EQ(FindPair(a[i], b[i], a.data(), b.data(), count), i);
    }
  }
  EXPECT_EQ(FindPair(1, 1, nullptr, nullptr, 0), -1);
}

}  // namespace
