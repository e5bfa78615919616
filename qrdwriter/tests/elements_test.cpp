// Element records, checked against the byte layout.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "qrdwriter/tests/qrd_test_util.h"

namespace {

using namespace qrdtest;

const double kPi = std::acos(-1.0);
// Every record in these tests is written with this common record. Expected bytes start with
// ConverterHeader(type), the 79-byte header it gives.
const QrdElementCommon kCommon = ConverterCommon();
// An empty list, which appears as the final I16(0) count in the expected records.
const QrdTagList kNoTags;

// Offsets in an element written with kCommon: the header is 79 bytes, then the
// point count and the first point.
constexpr std::size_t kPointCount = 79;
// 79 header bytes plus the 2-byte point count; each point then takes 24 bytes, three doubles.
constexpr std::size_t kFirstPoint = 81;

TEST(QrdElementSize, RecordsOfTheConverterKinds) {
  // A polyline needs one segment fewer than it has points, so two points get one and five get
  // four.
  QrdPolyline two{{{0, 0}, {1, 1}}, {{}}};
  QrdPolyline five{{{0, 0}, {1, 1}, {2, 0}, {3, 1}, {4, 0}}, std::vector<QrdSegment>(4)};
  QrdString text;
  text.style.font = kQrdGothicFont;
  text.style.text = "ABC";
  QrdString empty_text = text;
  empty_text.style.text.clear();
  struct Case {
    const char* what;
    std::function<int(QrdHandle)> write;
    std::size_t size;
  };
  const QrdLine line;
  const QrdCircle circle{{}, 1};
  const QrdArc arc{{}, 1, 0, 1, 0};
  const QrdEllipse ellipse{{}, 2, 1, 0};
  const QrdEllArc ellarc{{}, 2, 1, 0, 0, 1, 0};
  const QrdMark mark{{}, 21, 1, 0};
  const Case cases[] = {
      {"line", [&](QrdHandle h) { return LineWriteHandle(h, &kCommon, &kNoTags, &line); }, 139},
      {"circle", [&](QrdHandle h) { return CircleWriteHandle(h, &kCommon, &kNoTags, &circle); }, 119},
      {"arc", [&](QrdHandle h) { return ArcWriteHandle(h, &kCommon, &kNoTags, &arc); }, 184},
      {"ellipse", [&](QrdHandle h) { return EllipseWriteHandle(h, &kCommon, &kNoTags, &ellipse); }, 135},
      {"elliptic arc", [&](QrdHandle h) { return EllArcWriteHandle(h, &kCommon, &kNoTags, &ellarc); }, 200},
      {"mark", [&](QrdHandle h) { return MarkWriteHandle(h, &kCommon, &kNoTags, &mark); }, 129},
      {"polyline of 2", [&](QrdHandle h) { return PolylineWriteHandle(h, &kCommon, &kNoTags, &two); }, 88 + 41 * 2},
      {"polyline of 5", [&](QrdHandle h) { return PolylineWriteHandle(h, &kCommon, &kNoTags, &five); }, 88 + 41 * 5},
      {"string of 3", [&](QrdHandle h) { return StringWriteHandle(h, &kCommon, &kNoTags, &text); }, 241 + 3},
      {"empty string", [&](QrdHandle h) { return StringWriteHandle(h, &kCommon, &kNoTags, &empty_text); }, 241},
  };
  for (const Case& c : cases) {
    Memory m;
    EXPECT_EQ(c.write(m.handle()), 1) << c.what;
    EXPECT_EQ(m.bytes.size(), c.size) << c.what;
  }
}

TEST(QrdLine, WholeRecord) {
  Memory m;
  const QrdLine line{{1, 2, 3}, 5, {4, 5, 6}, 7};
  ASSERT_EQ(LineWriteHandle(m.handle(), &kCommon, &kNoTags, &line), 1);
  // Type 2, two points, then two zero shorts, the line's 5 and 7 as shorts, and the tag count.
  EXPECT_EQ(m.bytes, ConverterHeader(2) + I16(2) + Pt(1, 2, 3) + Pt(4, 5, 6) + I16(0) + I16(0) + I16(5) + I16(7) +
                         I16(0));
}

// attr is given as page, layer, line type, colour and width, but the file holds colour (4) before
// line type (3). Each arrow is a short kind, two doubles and a short flag. A missing scale text is
// written as "1/1". protect is stored in 32 bits, which is why 65537 survives.
TEST(QrdHeader, ColourComesBeforeLineTypeAndMissingScaleTextIsOneToOne) {
  QrdElementCommon c;
  c.attr = {1, 2, 3, 4, 5};  // page, layer, line type, colour, width
  c.start_arrow = {2, 1.0, 7.5, 1};
  c.end_arrow = {0, 1.0, 0.0, 0};
  c.trailing = -1;
  c.scale = {std::nullopt, 1.0, 50.0};
  c.image_in = 1;
  c.protect = 65537;
  Memory m;
  ASSERT_EQ(ElementCommonWriteHandle(m.handle(), &c, 44), 1);
  EXPECT_EQ(m.bytes, U8(44) + I16(1) + I16(2) + I16(4) + I16(3) + I16(5) + I16(2) + F64(1.0) + F64(7.5) + I16(1) +
                         I16(0) + F64(1.0) + F64(0.0) + I16(0) + I16(-1) + Str("1/1") + F64(1.0) + F64(50.0) +
                         I16(1) + I32(65537));
}

TEST(QrdArc, QuarterArcOfRadiusTen) {
  Memory m;
  const QrdArc arc{{0, 0, 0}, 10.0, 0.0, kPi / 2, 1};
  ASSERT_EQ(ArcWriteHandle(m.handle(), &kCommon, &kNoTags, &arc), 1);
  const std::string& b = m.bytes;
  // Three points: the centre (0, 0, 0), the start at angle 0, (10, 0, 0), and the end at pi/2, (0,
  // 10, 0).
  EXPECT_EQ(ShortAt(b, kPointCount), 3);
  const double expected[9] = {0, 0, 0, 10, 0, 0, 0, 10, 0};
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(DoubleAt(b, kFirstPoint + 8 * i), expected[i], 1e-12) << i;
  // One length, the radius 10, then two angles in units of pi (0 and 0.5), the arc's last field 1
  // as a byte, and the tag count.
  EXPECT_EQ(b.substr(kFirstPoint + 72), I16(1) + F64(10.0) + I16(2) + F64(0.0) + F64(0.5) + U8(1) + I16(0));
}

TEST(QrdString, SecondPointIsFirstPlusHundredUnlessFlagged) {
  QrdString s;
  s.p1 = {10, 20, 3};
  s.p2 = {7, 7, 7};
  for (int flag : {0, 1}) {
    s.style.second_point_flag = flag;
    Memory m;
    ASSERT_EQ(StringWriteHandle(m.handle(), &kCommon, &kNoTags, &s), 1);
    // With flag 0, p2 is ignored and the second point is p1 + (100, 100, 0) = (110, 120, 3); with
    // flag 1, p2 is written.
    EXPECT_EQ(m.bytes.substr(kFirstPoint + 24, 24), flag ? Pt(7, 7, 7) : Pt(110, 120, 3)) << flag;
  }
}

TEST(QrdString, TextStyleFields) {
  QrdString s;
  s.angle = kPi / 4;
  s.style = {4, 2, 1, kPi / 2, kPi, 5, 1, 2, 0.25, 0.75, 3, 0, std::nullopt, "AB"};
  Memory m;
  ASSERT_EQ(StringWriteHandle(m.handle(), &kCommon, &kNoTags, &s), 1);
  // No lengths, then one angle, pi/4 stored as 0.25. The style follows: 4, 2, 1, its two angles as
  // 0.5 and 1.0, pitch 5, and the remaining values. The empty optional font becomes
  // kQrdStandardVectorFont, and the text comes last, before the tag count.
  EXPECT_EQ(m.bytes.substr(kFirstPoint + 48),
            I16(0) + I16(1) + F64(0.25) + F64(4) + F64(2) + F64(1) + F64(0.5) + F64(1.0) + F64(5) + I32(1) + I16(2) +
                F64(0.25) + F64(0.75) + I32(3) + I32(0) + Str(kQrdStandardVectorFont) + Str("") + I32(0) + Str("AB") +
                I16(0));
}

TEST(QrdPolyline, SegmentsAndClosingBytes) {
  QrdPolyline p{{{0, 0}, {1, 0}, {1, 1}},
                {{1, 2.0, 0.3, 0}, {0, 3.0, kPi / 2, 1}}};
  Memory m;
  ASSERT_EQ(PolylineWriteHandle(m.handle(), &kCommon, &kNoTags, &p), 1);
  const std::string own = F64(0.0) + U8(1) + F64(2.0) + F64(-0.5) + U8(2) + F64(3.0) + F64(0.0) + U8(1) + F64(0.0) +
                          U8(2) + I16(0);
  // The segment bytes follow the points and end with the tag count; only this tail is compared.
  EXPECT_EQ(m.bytes.substr(m.bytes.size() - own.size()), own);
  EXPECT_EQ(m.bytes.substr(kFirstPoint + 72, 4), I16(0) + I16(0)) << "no lengths, no angles";
}

TEST(QrdEllipse, ShapeAngleAndAxes) {
  struct Case {
    const char* what;
    double a, b, rotation;
    double length, shape, turn;
  };
  // The stored length is the longer axis, and shape is acos(shorter / longer) in units of pi. 3
  // and 3 give acos(1) = 0, 4 and 0 give acos(0) = 0.5, and 2 and 5 give acos(0.4). When b is
  // longer, the turn adds a quarter: 0 becomes 0.5, and a rotation of pi becomes 1.
  const Case cases[] = {
      {"circle-like", 3, 3, 0, 3, 0.0, 0.0},
      {"flat", 4, 0, kPi, 4, 0.5, 1.0},
      {"taller than wide turns a quarter", 2, 5, 0, 5, std::acos(0.4) / kPi, 0.5},
  };
  for (const Case& c : cases) {
    const QrdEllipse e{{}, c.a, c.b, c.rotation};
    Memory m;
    ASSERT_EQ(EllipseWriteHandle(m.handle(), &kCommon, &kNoTags, &e), 1) << c.what;
    // After the centre point: +2 skips the length count, +12 also skips the length and the angle
    // count, and +20 is the second angle.
    EXPECT_EQ(DoubleAt(m.bytes, kFirstPoint + 24 + 2), c.length) << c.what;
    EXPECT_NEAR(DoubleAt(m.bytes, kFirstPoint + 24 + 12), c.shape, 1e-15) << c.what;
    EXPECT_NEAR(DoubleAt(m.bytes, kFirstPoint + 24 + 20), c.turn, 1e-15) << c.what;
  }
}

// With b > a the axes are exchanged: the rotation gains pi/2 and the parameters lose pi/2. The end
// points computed from the original a, b, th and t must therefore still match.
TEST(QrdEllArc, ExchangedAxesKeepTheArcEnds) {
  const double a = 2, b = 5, th = 0.3, t0 = 0.4, t1 = 1.9;
  const QrdEllArc arc{{1, 1, 0}, a, b, th, t0, t1, 0};
  Memory m;
  ASSERT_EQ(EllArcWriteHandle(m.handle(), &kCommon, &kNoTags, &arc), 1);
  for (int k = 0; k < 2; ++k) {
    const double t = k == 0 ? t0 : t1;
    const double x = 1 + a * std::cos(t) * std::cos(th) - b * std::sin(t) * std::sin(th);
    const double y = 1 + a * std::cos(t) * std::sin(th) + b * std::sin(t) * std::cos(th);
    EXPECT_NEAR(DoubleAt(m.bytes, kFirstPoint + 24 * (k + 1)), x, 1e-12);
    EXPECT_NEAR(DoubleAt(m.bytes, kFirstPoint + 24 * (k + 1) + 8), y, 1e-12);
  }
  // Past the three points, the length count and one length, and the angle count.
  const std::size_t angles = kFirstPoint + 72 + 2 + 8 + 2;
  EXPECT_NEAR(DoubleAt(m.bytes, angles + 8), (th + kPi / 2) / kPi, 1e-15);
  EXPECT_NEAR(DoubleAt(m.bytes, angles + 16), (t0 - kPi / 2) / kPi, 1e-15);
}

// Each refused write returns 0, writes nothing and marks the sink as failed, so closing does not
// finish the file.
TEST(QrdElementRefusal, RecordsTheFormatCannotHoldWriteNothing) {
  const QrdEllipse zero{{}, 0, 0, 0};
  const QrdEllipse negative{{}, -1, 0.5, 0};
  const QrdEllArc zero_arc{{}, 0, 0, 0, 0, 1, 0};
  const QrdPolyline one{{{0, 0}}, {}};
  const QrdPolyline unmatched{{{0, 0}, {1, 1}}, {}};
  QrdPolygon lone;
  lone.points = {{0, 0}};
  QrdLeader leader;
  leader.points = {{0, 0}, {1, 1}, {2, 2}};
  const std::pair<const char*, std::function<int(QrdHandle)>> cases[] = {
      {"ellipse without axes", [&](QrdHandle h) { return EllipseWriteHandle(h, &kCommon, &kNoTags, &zero); }},
      {"negative axis", [&](QrdHandle h) { return EllipseWriteHandle(h, &kCommon, &kNoTags, &negative); }},
      {"elliptic arc without axes", [&](QrdHandle h) { return EllArcWriteHandle(h, &kCommon, &kNoTags, &zero_arc); }},
      {"polyline of one point", [&](QrdHandle h) { return PolylineWriteHandle(h, &kCommon, &kNoTags, &one); }},
      {"polyline without segments", [&](QrdHandle h) { return PolylineWriteHandle(h, &kCommon, &kNoTags, &unmatched); }},
      {"polygon of one point", [&](QrdHandle h) { return PolygonWriteHandle(h, &kCommon, &kNoTags, &lone); }},
      {"leader missing an integer", [&](QrdHandle h) {
         QrdSizeCommon size;
         return LeaderWriteHandle(h, &kCommon, &size, &kNoTags, &leader);
       }},
      {"no common record", [&](QrdHandle h) { return LineWriteHandle(h, nullptr, &kNoTags, nullptr); }},
      // -1 ends the layer table, and 65535 is -1 as a short.
      {"layer number -1", [&](QrdHandle h) {
         QrdConfig config;
         config.layers.push_back(QrdLayer{-1, "A", "", 1, 0, 0});
         return ConfigWriteHandle(h, &config);
       }},
      {"layer number 65535", [&](QrdHandle h) {
         QrdConfig config;
         config.layers.push_back(QrdLayer{65535, "A", "", 1, 0, 0});
         return ConfigWriteHandle(h, &config);
       }},
  };
  // A refused record used to leave the handle good, so a caller that went on
  // ended a drawing with the record missing and replaced the old file with it.
  for (const auto& [what, write] : cases) {
    Memory m;
    EXPECT_EQ(write(m.handle()), 0) << what;
    EXPECT_TRUE(m.bytes.empty()) << what;
    EXPECT_TRUE(m.sink->Failed()) << what << ": the file is not to be finished";
  }
}

// A NaN or an infinity used to be stored as it came; no reader makes sense of it.
TEST(QrdElementRefusal, NonFiniteNumbersFailTheFile) {
  // A NaN in any coordinate fails the write and the sink.
  QrdLine line;
  line.p2 = {std::nan(""), 1, 0};
  Memory m;
  EXPECT_EQ(LineWriteHandle(m.handle(), &kCommon, &kNoTags, &line), 0);
  EXPECT_TRUE(m.sink->Failed());
}

TEST(QrdPolygon, MissingLengthsAreTheSides) {
  QrdPolygon p;
  p.points = {{0, 0}, {3, 0}, {3, 4}};
  p.s = 2;
  p.angle1 = 1.0;
  p.angle2 = 2.0;
  p.l1 = 3;
  p.l2 = 4;
  Memory m;
  // The tail holds s = 2 as a short, the given angles 1.0 and 2.0 as they are, then l1 and l2 as
  // 32-bit integers.
  ASSERT_EQ(PolygonWriteHandle(m.handle(), &kCommon, &kNoTags, &p), 1);
  EXPECT_EQ(m.bytes.substr(kFirstPoint + 72), I16(0) + I16(2) + F64(1.0) + F64(2.0) + F64(0) + F64(3) + F64(4) +
                                                  I16(2) + I32(3) + I32(4) + I16(0));
}

TEST(QrdTags, NamedEntriesByTypeAndSwitch) {
  QrdTagList tags;
  // The nameless entry is dropped, so the count is 5, not 6. Type 4 is written as a 2-byte length
  // and the raw bytes. The unknown type 9 keeps only its name and type.
  tags.entries = {{"", 2, "5", ""},          {"n", 2, "12", ""},     {"d", 1, "2.5", ""},
                  {"t", 3, "abc", ""},       {"b", 4, "", "\x01\x02"}, {"x", 9, "zz", ""}};
  struct Case {
    int tag_switch;
    std::string expected;
  };
  const std::string tail = Str("t") + I16(3) + Str("abc") + Str("b") + I16(4) + I16(2) + "\x01\x02" + Str("x") + I16(9);
  // Switch 0 writes numbers in binary (I32 12, F64 2.5). Switch 1 writes their text padded with
  // zero bytes to 4 and 8 bytes.
  const Case cases[] = {
      {0, I16(5) + Str("n") + I16(2) + I32(12) + Str("d") + I16(1) + F64(2.5) + tail},
      {1, I16(5) + Str("n") + I16(2) + std::string("12\0\0", 4) + Str("d") + I16(1) + std::string("2.5\0\0\0\0\0", 8) +
              tail},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SetTagWriteSwitch(c.tag_switch), c.tag_switch);
    Memory m;
    EXPECT_EQ(TagWriteHandle(m.handle(), &tags), 1);
    EXPECT_EQ(m.bytes, c.expected) << "switch " << c.tag_switch;
  }
  // The switch is global, so it is reset to 0 for the tests that run later.
  SetTagWriteSwitch(0);
}

TEST(QrdSolidElements, UnknownEntryWritesNothing) {
  // The monostate entry adds no bytes. A null tag list gives the same bytes as the empty list.
  const std::vector<QrdSolidElement> list{std::monostate{}, QrdCircle{{1, 2}, 3}};
  Memory listed, alone;
  ASSERT_EQ(MultiSolidElmWriteHandle(listed.handle(), &kCommon, &list), 1);
  const QrdCircle circle{{1, 2}, 3};
  ASSERT_EQ(CircleWriteHandle(alone.handle(), &kCommon, nullptr, &circle), 1);
  EXPECT_EQ(listed.bytes, alone.bytes);
}

TEST(QrdExtent, WithoutAnElementCarriesTheDefaultLine) {
  QrdExtent e;
  e.l1 = 1;
  e.l2 = 2;
  Memory m;
  ASSERT_EQ(ExtentWriteHandle(m.handle(), &kCommon, &kNoTags, &e), 1);
  // 79 header bytes, two points, two lengths, fields of 2, 2, 32, 2 and 1 bytes: 186 bytes up to
  // the embedded line, whose defaults run from (0, 0) to (100, 100).
  const std::size_t embedded = 79 + 2 + 48 + 2 + 16 + 2 + 2 + 32 + 2 + 1;
  EXPECT_EQ(m.bytes.substr(embedded), ConverterHeader(2) + I16(2) + Pt(0, 0) + Pt(100, 100) + I16(0) + I16(0) +
                                          I16(0) + I16(0) + I16(0) + I16(0));
}

TEST(QrdBalloon, FirstLeaderLineCarriesTheArrow) {
  QrdBalloon b;
  b.leader = {{0, 0}, {10, 0}, {10, 10}};
  b.arrow_kind = 2;
  b.arrow_value = 7.5;
  b.radius = 5;
  QrdElementCommon c = kCommon;
  c.end_arrow.kind = 3;
  Memory m;
  ASSERT_EQ(BalloonWriteHandle(m.handle(), &c, &kNoTags, &b), 1);
  const std::string& s = m.bytes;
  EXPECT_EQ(s.substr(79, 10), I16(0) + I16(0) + I16(0) + I32(4)) << "empty geometry, n + 1 elements";
  // Each embedded line is a 139-byte line record. +11 is the start arrow's kind (1 type byte plus
  // 5 shorts), and +31 is the end arrow's kind (11 + 2 + 8 + 8 + 2).
  const std::size_t first = 89, second = first + 139, circle = second + 139;
  EXPECT_EQ(s[first], 2);
  // Only the first leader line takes the balloon's arrow kind 2 and value 7.5; the second has
  // none.
  EXPECT_EQ(s.substr(first + 11, 10), I16(2) + F64(7.5));
  EXPECT_EQ(ShortAt(s, first + 31), 0) << "end arrow kind";
  EXPECT_EQ(ShortAt(s, second + 11), 0);
  EXPECT_EQ(ShortAt(s, second + 31), 0);
  EXPECT_EQ(s[circle], 3);
  EXPECT_EQ(ShortAt(s, circle + 31), 3) << "the circle keeps the caller's arrows";
}

TEST(QrdDimension, StandardDimensionLayout) {
  QrdSizeCommon size;
  size.base = {9, 9, 0};
  size.angle = kPi / 4;
  size.value_p = 4;
  size.value_q = 2;
  size.switches = {1, 2, 3, 4, 5, 6, 7};
  QrdSizeStndd d;
  d.points[0] = {1, 1, 0};
  d.j1 = 11;
  d.j2 = 12;
  d.j3 = 13;
  d.j4 = 0x10014;
  d.angle_a = kPi;
  d.length = 30;
  d.s = 5;
  d.values = {1, 2, 3, 4};
  Memory m;
  ASSERT_EQ(SizeStnddWriteHandle(m.handle(), &kCommon, &size, &kNoTags, &d), 1);
  // By the formula in RecordSizesOfEveryKind: 79 + 166 geometry + 97 style + 4 + 10 integers + 14
  // switches + 42 trailing + 2 tags = 414.
  EXPECT_EQ(m.bytes.size(), 414u);
  EXPECT_EQ(m.bytes.substr(kPointCount, 2 + 48), I16(6) + Pt(9, 9) + Pt(1, 1));
  // One length, 30, and the angle pi/4 stored as 0.25.
  EXPECT_EQ(m.bytes.substr(kFirstPoint + 144, 20), I16(1) + F64(30) + I16(1) + F64(0.25));
  // P and Q, then four integers, where j4 = 0x10014 keeps only its low 16 bits, 0x14. Then the
  // seven switches, angle_a pi as 1.0, s as a short, the four values and the tag count.
  const std::string tail = I16(4) + I16(2) + I16(4) + I16(11) + I16(12) + I16(13) + I16(0x14) + I16(1) + I16(2) +
                           I16(3) + I16(4) + I16(5) + I16(6) + I16(7) + F64(1.0) + I16(5) + F64(1) + F64(2) + F64(3) +
                           F64(4) + I16(0);
  EXPECT_EQ(m.bytes.substr(m.bytes.size() - tail.size()), tail);
}

TEST(QrdDimension, LeaderIntegersEndWithTheLast) {
  QrdSizeCommon size;
  QrdLeader leader;
  leader.points = {{0, 0}, {1, 1}, {2, 2}};
  leader.integers = {7};
  leader.last = 9;
  Memory m;
  ASSERT_EQ(LeaderWriteHandle(m.handle(), &kCommon, &size, &kNoTags, &leader), 1);
  // The base point plus the three leader points.
  EXPECT_EQ(ShortAt(m.bytes, kPointCount), 4) << "base point and n + 1 points";
  // The count 2 covers the integer 7 and last 9, followed by 14 zero bytes and the tag count.
  const std::string tail = I16(2) + I16(7) + I16(9) + std::string(14, '\0') + I16(0);
  EXPECT_EQ(m.bytes.substr(m.bytes.size() - tail.size()), tail);
}

}  // namespace

namespace {

// Expected geometry block: a short count before each of points, lengths and angles.
std::string Geometry(const std::vector<std::string>& points, const std::vector<double>& lengths,
                     const std::vector<double>& angles) {
  std::string s = I16(static_cast<int>(points.size()));
  for (const std::string& p : points) s += p;
  s += I16(static_cast<int>(lengths.size()));
  for (double v : lengths) s += F64(v);
  s += I16(static_cast<int>(angles.size()));
  for (double v : angles) s += F64(v);
  return s;
}

// Three zero counts, six bytes.
const std::string kNoGeometry = Geometry({}, {}, {});

TEST(QrdOtherElements, WholeRecords) {
  const QrdClothoid clothoid{{1, 2}, {3, 4}, {5, 6, 7}, 8};
  QrdBezierSpline bezier;
  bezier.points = {{0, 0}, {1, 1}};
  bezier.s = 3;
  bezier.first = {1, 2};
  bezier.second = {3, 4};
  // The fields go to disk in another order: 1, 2.0, the angle kPi as 1, 3, 4, then 5 as a 32-bit
  // integer.
  const QrdHatch hatch{1, 2.0, kPi, {3, 4}, 5};
  const QrdHatchUser user{2, {{1.5, kPi / 2, {1, 2, 3}, {4, 5, 6}}}};
  const QrdHatchSolid solid_head{7, 8, 9};
  const QrdHatchOutSide outside{"N", kPi, kPi / 2, 3.0};
  const QrdHatchPattern pattern{{1, 2, 3, 4, 5}, {kPi, 0, kPi / 4}, "P", 6, 7, 8};
  const QrdReference ref{{1, 2, 3}, 0.5, 4, 5, 6};
  const QrdRefDraw refdraw{"A", "B", ref};
  const QrdRefParts refparts{"N", ref};
  const QrdGroup group{9, "G"};
  const int32_t eleven = 11, twelve = 12;
  // The angle kPi / 2 of a defined symbol's end is written as 90, in degrees, unlike the other
  // records, which divide by pi.
  const QrdDefinedSymbol symbol_end{1, 2, "S", 3, 4, kPi / 2, 5};
  const QrdHatchFrame frame{{1, 2}, {3, 4}};
  // A reference's 0.5 goes into the geometry's angles as it is, not divided by pi.
  const std::string ref_geometry = Geometry({Pt(1, 2, 3)}, {4, 5}, {0.5});

  struct Case {
    const char* what;
    std::function<int(QrdHandle)> write;
    std::string expected;
  };
  const Case cases[] = {
      {"clothoid", [&](QrdHandle h) { return ClothoidWriteHandle(h, &kCommon, &kNoTags, &clothoid); },
       ConverterHeader(9) + Geometry({Pt(1, 2), Pt(3, 4)}, {5, 6, 7}, {}) + U8(8) + I16(0)},
      {"bezier", [&](QrdHandle h) { return BezierSplineWriteHandle(h, &kCommon, &kNoTags, &bezier); },
       ConverterHeader(45) + Geometry({Pt(0, 0), Pt(1, 1)}, {}, {}) + I16(3) + I16(2) + F64(1) + F64(2) + F64(3) +
           F64(4) + I16(0)},
      {"hatch head", [&](QrdHandle h) { return HatchWriteTopHandle(h, &kCommon, &hatch); },
       ConverterHeader(10) + kNoGeometry + I16(1) + F64(2) + F64(1) + F64(3) + F64(4) + I32(5)},
      {"user hatch head", [&](QrdHandle h) { return HatchUserTopWriteHandle(h, &kCommon, &user); },
       ConverterHeader(10) + kNoGeometry + I16(2) + I16(1) + F64(1.5) + F64(0.5) + F64(1) + F64(2) + F64(3) + I16(4) +
           I16(5) + I16(6)},
      {"solid hatch head", [&](QrdHandle h) { return HatchSolidTopWriteHandle(h, &kCommon, &solid_head); },
       ConverterHeader(43) + kNoGeometry + I32(7) + I16(8) + I32(9)},
      {"outside hatch head", [&](QrdHandle h) { return HatchOutSideTopWriteHandle(h, &kCommon, &outside); },
       ConverterHeader(46) + kNoGeometry + Str("N") + F64(1) + F64(0.5) + F64(3)},
      {"pattern hatch head", [&](QrdHandle h) { return HatchPatternTopWriteHandle(h, &kCommon, &pattern); },
       ConverterHeader(47) + kNoGeometry + F64(1) + F64(2) + F64(3) + F64(4) + F64(5) + F64(1) + F64(0) + F64(0.25) +
           Str("P") + F64(6) + F64(7) + I32(8)},
      {"hatch frame head", [&](QrdHandle h) { return HatchFrameTopWriteHandle(h, &twelve); }, I32(12)},
      {"hatch frame end", [&](QrdHandle h) { return HatchFrameBottomWriteHandle(h, &frame); },
       I16(2) + I16(1) + I32(3) + I16(2) + I32(4)},
      {"hatch end", [&](QrdHandle h) { return HatchWriteBottomHandle(h, nullptr); }, I16(0)},
      {"drawing reference", [&](QrdHandle h) { return RefDrawWriteHandle(h, &kCommon, &kNoTags, &refdraw); },
       ConverterHeader(22) + ref_geometry + I16(6) + I16(1) + Str("A") + Str("B") + I16(0)},
      {"parts reference", [&](QrdHandle h) { return RefPartsWriteHandle(h, &kCommon, &kNoTags, &refparts); },
       ConverterHeader(48) + ref_geometry + I16(6) + I16(1) + Str("N") + I16(0)},
      {"group", [&](QrdHandle h) { return GroupWriteHandle(h, &kCommon, &kNoTags, &group); },
       ConverterHeader(23) + kNoGeometry + I32(9) + Str("G") + I16(1) + I16(0)},
      {"defined symbol head", [&](QrdHandle h) { return DefinedSymbolTopWriteHandle(h, &kCommon, &eleven); },
       ConverterHeader(31) + kNoGeometry + I32(11)},
      {"defined symbol end", [&](QrdHandle h) { return DefinedSymbolBottomWriteHandle(h, &kNoTags, &symbol_end); },
       I32(1) + I32(2) + Str("S") + F64(3) + F64(4) + F64(90) + F64(5) + I16(0)},
  };
  for (const Case& c : cases) {
    Memory m;
    EXPECT_EQ(c.write(m.handle()), 1) << c.what;
    EXPECT_EQ(m.bytes, c.expected) << c.what;
  }
}

TEST(QrdOtherElements, SolidWithAHoleAndSymbol) {
  QrdSolid solid;
  solid.a = 1;
  solid.present = true;
  solid.c = 2;
  solid.d = 3;
  solid.boundary = {QrdCircle{{0, 0}, 1}};
  solid.e = 4;
  solid.f = 5;
  solid.g = 6;
  solid.h = 7.5;
  solid.holes = {{{std::monostate{}}, 8, 9, 10, 11}};
  // A circle record embedded in the solid: type 3, its centre, and its radius as the one length.
  const std::string circle = ConverterHeader(3) + Geometry({Pt(0, 0)}, {1}, {}) + I16(0);
  const std::string zeros = F64(0) + F64(0) + F64(0) + F64(0) + F64(0) + F64(0);
  Memory m;
  ASSERT_EQ(SolidWriteHandle(m.handle(), &kCommon, &kNoTags, &solid), 1);
  EXPECT_EQ(m.bytes, ConverterHeader(43) + kNoGeometry + I32(0x1111) + I32(1) + I32(1) + I32(0) + F64(7.5) + I32(1) +
                         I32(1) + circle + I32(4) + I32(6) + I32(5) + I32(0) + I32(3) + I32(0) + I32(1) + zeros +
                         I32(2) + I32(1) + I32(0) + F64(11) + I32(1) + I32(1) + I32(8) + I32(10) + I32(9) + I16(0));

  QrdSymbol symbol;
  symbol.point = {1, 1};
  symbol.elements = {QrdLine{}};
  const std::string line = ConverterHeader(2) + Geometry({Pt(0, 0), Pt(0, 0)}, {}, {}) + I16(0) + I16(0) + I16(0);
  Memory s;
  ASSERT_EQ(SymbolWriteHandle(s.handle(), &kCommon, &kNoTags, &symbol), 1);
  // A symbol wraps its elements the way a solid does, with its own marker and an embedded default
  // line record.
  EXPECT_EQ(s.bytes, ConverterHeader(41) + Geometry({Pt(1, 1)}, {}, {}) + I32(0x1112) + I32(1) + I32(0) + I32(0) +
                         F64(0) + I32(1) + I32(0) + I32(0) + I32(0) + I32(0) + I32(0) + I32(0) + I32(0) + I32(1) +
                         zeros + I32(0) + I32(0) + I32(0) + I32(1) + line + I16(0));
}

// Every dimension: base point and its points, its lengths, the dimension angle,
// the text style (97 bytes with no text), P and Q, its integers, seven switches
// and its trailing fields.
TEST(QrdDimension, RecordSizesOfEveryKind) {
  QrdSizeCommon size;
  const QrdSizeStndd stndd;
  const QrdSizeAngle angle;
  const QrdSizeArc arc;
  const QrdSizeRad rad;
  const QrdSizeDiameter diameter;
  const QrdSizeSlope slope;
  const QrdSizeAll all;
  const QrdSizePoint point;
  const QrdSizeOrdinate ordinate;
  struct Case {
    int type, points, lengths, integers, trailing;
    std::function<int(QrdHandle)> write;
  };
  const Case cases[] = {
      {12, 5, 1, 4, 42, [&](QrdHandle h) { return SizeStnddWriteHandle(h, &kCommon, &size, &kNoTags, &stndd); }},
      {13, 6, 0, 5, 32, [&](QrdHandle h) { return SizeAngleWriteHandle(h, &kCommon, &size, &kNoTags, &angle); }},
      {14, 7, 1, 5, 32, [&](QrdHandle h) { return SizeArcWriteHandle(h, &kCommon, &size, &kNoTags, &arc); }},
      {15, 7, 0, 3, 0, [&](QrdHandle h) { return SizeRadWriteHandle(h, &kCommon, &size, &kNoTags, &rad); }},
      {16, 6, 0, 3, 0, [&](QrdHandle h) { return SizeDiameterWriteHandle(h, &kCommon, &size, &kNoTags, &diameter); }},
      {17, 3, 0, 2, 0, [&](QrdHandle h) { return SizeSlopeWriteHandle(h, &kCommon, &size, &kNoTags, &slope); }},
      {18, 5, 1, 3, 32, [&](QrdHandle h) { return SizeAllWriteHandle(h, &kCommon, &size, &kNoTags, &all); }},
      {19, 5, 1, 2, 0, [&](QrdHandle h) { return SizePointWriteHandle(h, &kCommon, &size, &kNoTags, &point); }},
      {20, 6, 0, 4, 0, [&](QrdHandle h) { return SizeOrdinateWriteHandle(h, &kCommon, &size, &kNoTags, &ordinate); }},
  };
  for (const Case& c : cases) {
    Memory m;
    ASSERT_EQ(c.write(m.handle()), 1) << c.type;
    // Worked for type 12: 79 + (2 + 144 + 2 + 8 + 2 + 8) + 97 + 4 + 10 + 14 + 42 + 2 = 414, the
    // size checked in StandardDimensionLayout.
    const std::size_t expected = 79 + (2 + 24 * (1 + c.points) + 2 + 8 * c.lengths + 2 + 8) + 97 + 4 +
                                 (2 + 2 * c.integers) + 14 + c.trailing + 2;
    EXPECT_EQ(m.bytes.size(), expected) << c.type;
    // The record's first byte is its type code, from 12 to 20.
    EXPECT_EQ(m.bytes[0], c.type);
    // The point count includes the base point.
    EXPECT_EQ(ShortAt(m.bytes, kPointCount), 1 + c.points) << c.type;
  }
}

}  // namespace
