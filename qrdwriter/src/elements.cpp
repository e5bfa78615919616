// Element records of the ELEMENT section: type byte, common header, geometry
// block, the type's own fields, tag list.
#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/numbers.h"
#include "qrdwriter/src/out.h"

namespace wrqrd {
namespace {

// 0 unless SetTagWriteSwitch sets it. It is one value for the whole process, read by every tag
// written afterwards on any handle. Only the value 1 changes anything: tag types 1 and 2 are then
// written as the raw bytes of their text.
int g_tag_write_switch = 0;

// The type byte that opens each element header. The numbering has gaps: there is no 11, no 24 to
// 29 and no 32 to 40.
enum ElementType : uint8_t {
  kMark = 1, kLine = 2, kCircle = 3, kArc = 4, kEllipse = 5, kEllArc = 6, kString = 7,
  kPolygon = 8, kClothoid = 9, kHatch = 10, kSizeStndd = 12, kSizeAngle = 13, kSizeArc = 14,
  kSizeRad = 15, kSizeDiameter = 16, kSizeSlope = 17, kSizeAll = 18, kSizePoint = 19,
  kSizeOrdinate = 20, kLeader = 21, kRefDraw = 22, kGroup = 23, kBalloon = 30,
  kDefinedSymbol = 31, kSymbol = 41, kExtent = 42, kSolid = 43, kPolyline = 44,
  kBezierSpline = 45, kHatchOutSide = 46, kHatchPattern = 47, kRefParts = 48,
};

// Used where angles are written in degrees, for balloons and defined symbols; pi/2 gives 90.
// Elsewhere angles are written divided by pi or through Out::Angle.
double Degrees(double radians) { return radians / kPi * 180.0; }

void WriteArrow(Out& out, const QrdArrow& arrow) {
  out.Short(arrow.kind);
  out.Double(arrow.value1);
  out.Double(arrow.value2);
  out.Short(arrow.flag);
}

// The first `width` bytes of a tag value, zero bytes past its end.
void WriteRawValue(Out& out, const std::string& value, std::size_t width) {
  // Never more than 8 bytes; the callers pass 8 or 4. Example: "12" at width 4 is written as '1',
  // '2', 0, 0, and a longer text is cut at the width.
  char bytes[8] = {};
  std::memcpy(bytes, value.data(), std::min(width, value.size()));
  out.Bytes(bytes, width);
}

void WriteTagValue(Out& out, const QrdTag& tag) {
  const bool binary = g_tag_write_switch == 1;
  switch (tag.type) {
    case 1:
      if (binary) {
        WriteRawValue(out, tag.value, 8);
      } else {
        // Text mode writes the leading number parsed from the text, as QrdFValAttrAdd stored it.
        out.Double(brel::LeadingDouble(tag.value));
      }
      break;
    case 2:
      if (binary) {
        WriteRawValue(out, tag.value, 4);
      } else {
        // Text mode parses the leading integer and clamps it to the 32-bit range, so "5000000000"
        // becomes 2147483647.
        out.Long(static_cast<int32_t>(std::clamp<long long>(brel::LeadingInt(tag.value), INT32_MIN, INT32_MAX)));
      }
      break;
    case 3:
      out.String(tag.value);
      break;
    case 4:
      // Type 4 takes its bytes from the binary field, with their count first, whatever the switch
      // says.
      out.Count(tag.binary.size());
      out.Bytes(tag.binary.data(), tag.binary.size());
      break;
    // Any other type gets no value, although WriteTags has already written its name and type.
    default:
      break;
  }
}

// ----- geometry and own fields of each element kind

QrdPoint Offset(const QrdPoint& p, double dx, double dy) { return {p.x + dx, p.y + dy, p.z}; }

// Ellipses are stored with their shape angle acos(b / a), which needs b <= a:
// a taller ellipse is written turned a quarter turn with its axes exchanged.
struct EllipseShape {
  double a, b, rotation, start, end;
};
EllipseShape Shape(double a, double b, double rotation, double start, double end) {
  // Example: a 1, b 2, rotation 0 becomes a 2, b 1, rotation pi/2. Start and end each lose pi/2,
  // so they still name the same points of the curve.
  if (b > a) return {b, a, rotation + kPi / 2, start - kPi / 2, end - kPi / 2};
  return {a, b, rotation, start, end};
}
bool ShapeAcceptable(double a, double b) {
  // At least one axis must be positive, so that after Shape a is positive and b / a lies in 0 to
  // 1, the range acos needs. A 0 by 0 ellipse, or a negative or infinite axis, is refused.
  return std::isfinite(a) && std::isfinite(b) && a >= 0.0 && b >= 0.0 && std::max(a, b) > 0.0;
}

// Kinds without an overload of their own are always acceptable. For the kinds below, the plain
// overload is chosen over this template because it matches exactly.
template <typename Record>
bool Acceptable(const Record&) { return true; }
bool Acceptable(const QrdEllipse& r) { return ShapeAcceptable(r.a, r.b); }
bool Acceptable(const QrdEllArc& r) { return ShapeAcceptable(r.a, r.b); }
bool Acceptable(const QrdPolyline& r) {
  // Between 2 and kMaxShortCount points, with exactly one segment between each pair of points: 5
  // points need 4 segments.
  return r.points.size() >= 2 && r.points.size() <= kMaxShortCount &&
         r.segments.size() + 1 == r.points.size();
}
bool Acceptable(const QrdPolygon& r) {
  // Given lengths must number one per point, the same count that Put writes when it computes them.
  return r.points.size() >= 2 && r.points.size() <= kMaxShortCount &&
         (!r.lengths || r.lengths->size() == r.points.size());
}
bool Acceptable(const QrdBezierSpline& r) {
  // first and second are written after a single count, so they must be the same length.
  return r.points.size() <= kMaxShortCount && r.first.size() == r.second.size() &&
         r.first.size() <= kMaxShortCount;
}
bool Acceptable(const QrdLeader& r) {
  // Two fewer integers than points. LeaderWriteHandle appends one more, so the list written has
  // one entry fewer than the points.
  return r.points.size() >= 2 && r.points.size() < kMaxShortCount &&
         r.integers.size() + 2 == r.points.size();
}
// The two lists are written in pairs after a single count, so they must be the same length.
bool Acceptable(const QrdHatchFrame& r) { return r.shorts.size() == r.longs.size(); }
// At least one leader point, and few enough that n + 1 still fits the 32-bit count that Put
// writes.
bool Acceptable(const QrdBalloon& r) { return !r.leader.empty() && r.leader.size() < INT32_MAX; }

// The layout shared by every element written through here. Put for a balloon writes its own
// layout, because whole elements sit between its geometry and its own fields.
void PutElement(Out& out, const QrdElementCommon& common, const QrdTagList* tags, uint8_t type,
                const QrdGeometry& geometry, auto&& own_fields) {
  WriteHeader(out, common, type);
  WriteGeometryBlock(out, geometry);
  own_fields(out);
  WriteTags(out, tags);
}

void Put(Out& out, const QrdElementCommon& c, const QrdTagList* t, const QrdLine& r) {
  PutElement(out, c, t, kLine, {{r.p1, r.p2}, {}, {}}, [&](Out& o) {
    o.Short(r.s1);
    o.Short(r.s2);
  });
}

void Put(Out& out, const QrdElementCommon& c, const QrdTagList* t, const QrdCircle& r) {
  PutElement(out, c, t, kCircle, {{r.centre}, {r.radius}, {}}, [](Out&) {});
}

void Put(Out& out, const QrdElementCommon& c, const QrdTagList* t, const QrdArc& r) {
  const QrdPoint& m = r.centre;
  // The end points are worked out from the angles in radians, while the angles themselves are
  // stored in half-turns. Example: centre 0,0, radius 10 and start pi/2 give a start point of 0,10
  // and a stored start of 0.5.
  const QrdPoint s{m.x + r.radius * std::cos(r.start), m.y + r.radius * std::sin(r.start), m.z};
  const QrdPoint e{m.x + r.radius * std::cos(r.end), m.y + r.radius * std::sin(r.end), m.z};
  PutElement(out, c, t, kArc, {{m, s, e}, {r.radius}, {r.start / kPi, r.end / kPi}},
             [&](Out& o) { o.Byte(r.direction); });
}

void Put(Out& out, const QrdElementCommon& c, const QrdTagList* t, const QrdEllipse& r) {
  // An ellipse has no start or end, so 0 is passed and only the axes and rotation from Shape are
  // used. Example: a 2, b 1 give acos(0.5) / pi = 1/3 as the stored shape value.
  const EllipseShape e = Shape(r.a, r.b, r.rotation, 0.0, 0.0);
  PutElement(out, c, t, kEllipse,
             {{r.centre}, {e.a}, {std::acos(e.b / e.a) / kPi, e.rotation / kPi}}, [](Out&) {});
}

void Put(Out& out, const QrdElementCommon& c, const QrdTagList* t, const QrdEllArc& r) {
  const EllipseShape e = Shape(r.a, r.b, r.rotation, r.start, r.end);
  const QrdPoint& m = r.centre;
  // The point at parameter p, using the axes from Shape turned by its rotation. With rotation 0
  // and p 0 it is the centre plus a along x.
  auto at = [&](double p) {
    return QrdPoint{m.x + e.a * std::cos(p) * std::cos(e.rotation) - e.b * std::sin(p) * std::sin(e.rotation),
                    m.y + e.a * std::cos(p) * std::sin(e.rotation) + e.b * std::sin(p) * std::cos(e.rotation),
                    m.z};
  };
  PutElement(out, c, t, kEllArc,
             {{m, at(e.start), at(e.end)},
              {e.a},
              {std::acos(e.b / e.a) / kPi, e.rotation / kPi, e.start / kPi, e.end / kPi}},
             [&](Out& o) { o.Byte(r.direction); });
}

void Put(Out& out, const QrdElementCommon& c, const QrdTagList* t, const QrdString& r) {
  // Without the second-point flag, the stored second point is 100 right and 100 up of the first,
  // and r.p2 is not used.
  const QrdPoint second = r.style.second_point_flag != 0 ? r.p2 : Offset(r.p1, 100.0, 100.0);
  PutElement(out, c, t, kString, {{r.p1, second}, {}, {r.angle / kPi}},
             [&](Out& o) { WriteSizeText(o, r.style); });
}

void Put(Out& out, const QrdElementCommon& c, const QrdTagList* t, const QrdMark& r) {
  PutElement(out, c, t, kMark, {{r.point}, {}, {r.angle / kPi}}, [&](Out& o) {
    o.Short(r.code);
    o.Double(r.size);
  });
}

void Put(Out& out, const QrdElementCommon& c, const QrdTagList* t, const QrdPolyline& r) {
  PutElement(out, c, t, kPolyline, {r.points, {}, {}}, [&](Out& o) {
    for (const QrdSegment& s : r.segments) {
      // Each segment writes a signed turn, 1 for straight or 2 for arc, then its value. The turn
      // is 0 for a straight segment; for an arc it is the arc angle over pi, negated when
      // clockwise, so a clockwise quarter circle gives -0.5. The four fields after the loop are
      // the same for every polyline.
      const double turn = s.arc_angle / kPi;
      o.Double(s.straight != 0 ? 0.0 : (s.clockwise != 0 ? -turn : turn));
      o.Byte(s.straight != 0 ? 1 : 2);
      o.Double(s.value);
    }
    o.Double(0.0);
    o.Byte(1);
    o.Double(0.0);
    o.Byte(2);
  });
}

void Put(Out& out, const QrdElementCommon& c, const QrdTagList* t, const QrdPolygon& r) {
  PutElement(out, c, t, kPolygon, {r.points, {}, {r.angle1, r.angle2}}, [&](Out& o) {
    if (r.lengths) {
      for (double v : *r.lengths) o.Double(v);
    } else {
      // Without given lengths, each point gets its distance from the point before, in x and y only
      // (z is ignored), and the first point gets 0. Points 0,0 and 3,4 give 0 and 5.
      o.Double(0.0);
      for (std::size_t i = 1; i < r.points.size(); ++i)
        o.Double(std::hypot(r.points[i].x - r.points[i - 1].x, r.points[i].y - r.points[i - 1].y));
    }
    o.Short(r.s);
    o.Long(r.l1);
    o.Long(r.l2);
  });
}

void Put(Out& out, const QrdElementCommon& c, const QrdTagList* t, const QrdClothoid& r) {
  // The clothoid's values array supplies the length list of its geometry block.
  PutElement(out, c, t, kClothoid, {{r.p1, r.p2}, {r.values.begin(), r.values.end()}, {}},
             [&](Out& o) { o.Byte(r.b); });
}

void Put(Out& out, const QrdElementCommon& c, const QrdTagList* t, const QrdBezierSpline& r) {
  PutElement(out, c, t, kBezierSpline, {r.points, {}, {}}, [&](Out& o) {
    o.Short(r.s);
    o.Count(r.first.size());
    for (double v : r.first) o.Double(v);
    for (double v : r.second) o.Double(v);
  });
}

// Declared here because extents, solids and symbols embed elements, and PutEmbedded in turn calls
// the Put overloads.
void PutEmbedded(Out& out, const QrdElementCommon& common, const QrdSolidElement& element);

void Put(Out& out, const QrdElementCommon& c, const QrdTagList* t, const QrdExtent& r) {
  PutElement(out, c, t, kExtent, {{QrdPoint{}, QrdPoint{}}, {r.l1, r.l2}, {}}, [&](Out& o) {
    o.Short(r.s);
    for (double v : r.values) o.Double(v);
    o.Short(r.t);
    o.Byte(r.b);
    // An extent always carries one element: with none set, it embeds a line from the origin to
    // 100,100. Embedded elements use the outer element's common header and have no tags.
    if (std::holds_alternative<std::monostate>(r.element)) {
      PutEmbedded(o, c, QrdLine{{}, 0, {100.0, 100.0, 0.0}, 0});
    } else {
      std::visit([&](const auto& e) { PutEmbedded(o, c, e); }, r.element);
    }
  });
}

// An element inside another, with an empty tag list. Its record was not looked
// at before the outer element began, so a record the format cannot hold fails
// the output.
void PutEmbedded(Out& out, const QrdElementCommon& common, const QrdSolidElement& element) {
  std::visit(
      [&](const auto& r) {
        if constexpr (!std::is_same_v<std::decay_t<decltype(r)>, std::monostate>) {
          if (!Acceptable(r)) {
            out.Refuse();
          } else {
            Put(out, common, nullptr, r);
          }
        }
      },
      element);
}

// No count is written here; each caller writes the count before the elements.
void PutElements(Out& out, const QrdElementCommon& common, const std::vector<QrdSolidElement>& elements) {
  for (const QrdSolidElement& e : elements) PutEmbedded(out, common, e);
}

// The part a solid's outline and each of its holes share.
void PutSolidContour(Out& out, const QrdElementCommon& common, double h, const std::vector<QrdSolidElement>& elements,
                     int32_t e, int16_t f, int16_t g) {
  out.Double(h);
  out.Long(1);
  out.Long(static_cast<int32_t>(elements.size()));
  PutElements(out, common, elements);
  // After the elements the file takes e, then g, then f.
  out.Long(e);
  out.Long(g);
  out.Long(f);
}

void PutSolidBody(Out& out, const QrdElementCommon& common, const QrdSolid& s) {
  // Fixed values surround the outline: a 0 comes before it, and after it come 0, d, 0, 1, six zero
  // doubles and c, then the hole count and each hole behind a 0. present chooses between the two
  // marker values at the start.
  out.Long(s.present ? 0x1111 : 0x1112);
  out.Long(1);
  out.Long(s.a);
  out.Long(0);
  PutSolidContour(out, common, s.h, s.boundary, s.e, s.f, s.g);
  out.Long(0);
  out.Long(s.d);
  out.Long(0);
  out.Long(1);
  for (int i = 0; i < 6; ++i) out.Double(0.0);
  out.Long(s.c);
  out.Long(static_cast<int32_t>(s.holes.size()));
  for (const QrdSolidHole& hole : s.holes) {
    out.Long(0);
    PutSolidContour(out, common, hole.h, hole.elements, hole.e, hole.f, hole.g);
  }
}

void Put(Out& out, const QrdElementCommon& c, const QrdTagList* t, const QrdSolid& r) {
  // A solid has an empty geometry block; all its data is in the body.
  PutElement(out, c, t, kSolid, {}, [&](Out& o) { PutSolidBody(o, c, r); });
}

void Put(Out& out, const QrdElementCommon& c, const QrdTagList* t, const QrdSymbol& r) {
  PutElement(out, c, t, kSymbol, {{r.point}, {}, {}}, [&](Out& o) {
    // The symbol's own elements follow its solid body, after a 0 and their count.
    PutSolidBody(o, c, r.solid);
    o.Long(0);
    o.Long(static_cast<int32_t>(r.elements.size()));
    PutElements(o, c, r.elements);
  });
}

void PutReference(Out& out, const QrdElementCommon& c, const QrdTagList* t, uint8_t type,
                  const QrdReference& ref, const std::string& text1, const std::string* text2) {
  // The reference's point, two lengths and angle are written as given; the angle is not divided by
  // pi. Then come s, a fixed 1 and the texts: both texts for a RefDraw, only the name for a
  // RefParts.
  PutElement(out, c, t, type, {{ref.point}, {ref.value1, ref.value2}, {ref.angle}}, [&](Out& o) {
    o.Short(ref.s);
    o.Short(1);
    o.String(text1);
    if (text2 != nullptr) o.String(*text2);
  });
}

void Put(Out& out, const QrdElementCommon& c, const QrdTagList* t, const QrdRefDraw& r) {
  PutReference(out, c, t, kRefDraw, r.reference, r.text1, &r.text2);
}

void Put(Out& out, const QrdElementCommon& c, const QrdTagList* t, const QrdRefParts& r) {
  PutReference(out, c, t, kRefParts, r.reference, r.name, nullptr);
}

void Put(Out& out, const QrdElementCommon& c, const QrdTagList* t, const QrdGroup& r) {
  PutElement(out, c, t, kGroup, {}, [&](Out& o) {
    o.Long(r.l);
    o.String(r.name);
    o.Short(1);
  });
}

void Put(Out& out, const QrdElementCommon& c, const QrdTagList* t, const QrdBalloon& r) {
  const std::size_t n = r.leader.size();
  WriteHeader(out, c, kBalloon);
  WriteGeometryBlock(out, {});
  out.Long(static_cast<int32_t>(n + 1));
  QrdElementCommon plain = c;
  plain.start_arrow.kind = 0;
  plain.end_arrow.kind = 0;
  QrdElementCommon first = plain;
  first.start_arrow.kind = static_cast<int16_t>(r.arrow_kind);
  first.start_arrow.value1 = r.arrow_value;
  for (std::size_t i = 0; i + 1 < n; ++i)
    Put(out, i == 0 ? first : plain, t, QrdLine{r.leader[i], 0, r.leader[i + 1], 0});
  Put(out, c, t, QrdCircle{r.centre, r.radius});
  Put(out, c, t, QrdString{r.text_position, r.text_angle, QrdPoint{}, r.style});
  // Then the same balloon again as plain fields: leader points in x and y only, the circle, the
  // arrow, the text and its style, with the angles in degrees.
  out.Long(0);
  out.Long(static_cast<int32_t>(n));
  for (const QrdPoint& p : r.leader) {
    out.Double(p.x);
    out.Double(p.y);
  }
  out.Double(r.centre.x);
  out.Double(r.centre.y);
  out.Double(r.radius);
  out.Long(r.arrow_kind);
  out.Double(r.arrow_value);
  out.Long(r.l);
  out.String(r.style.text);
  out.Double(r.text_position.x);
  out.Double(r.text_position.y);
  out.Double(r.style.height);
  out.Double(r.style.width);
  out.Double(r.style.spacing);
  out.Double(Degrees(r.text_angle));
  out.Double(Degrees(r.style.char_angle));
  out.Long(r.style.value_b);
  out.Long(r.style.value_a);
  out.String(TextOr(r.style.font, kQrdStandardVectorFont));
  WriteTags(out, t);
}

// Checks the pointers and the record, then writes one element.
template <typename Record>
int WriteOne(QrdHandle handle, const QrdElementCommon* common, const QrdTagList* tags, const Record* record) {
  // A null pointer, or a record the format cannot hold, is refused before any Out is made for it.
  if (common == nullptr || record == nullptr || !Acceptable(*record)) return Refused(handle);
  return Guarded(handle, [&] {
    Out out(handle);
    Put(out, *common, tags, *record);
    return out.Result();
  });
}

void WriteSizeCommonString(Out& out, const QrdSizeCommon& size) {
  WriteSizeText(out, size.style);
  out.Short(size.value_p);
  out.Short(size.value_q);
}

void WriteDisplaySwitches(Out& out, const QrdSizeCommon& size) {
  for (int16_t v : size.switches) out.Short(v);
}

// A dimension: the base point before the record's points, the dimension angle
// first among the angles, then the text style, the record's integers, the
// display switches and the kind's trailing fields.
template <typename Record, typename Integers, typename Trailing>
int WriteDimension(QrdHandle handle, const QrdElementCommon* common, const QrdSizeCommon* size,
                   const QrdTagList* tags, const Record* record, uint8_t type,
                   std::initializer_list<double> lengths, const Integers& integers, Trailing&& trailing) {
  if (common == nullptr || size == nullptr || record == nullptr || !Acceptable(*record)) return Refused(handle);
  return Guarded(handle, [&] {
    // The geometry holds the base point and then the record's points, the lengths as the caller
    // gives them, and one angle: the dimension angle over pi.
    QrdGeometry geometry{{size->base}, lengths, {size->angle / kPi}};
    geometry.points.insert(geometry.points.end(), std::begin(record->points), std::end(record->points));
    Out out(handle);
    PutElement(out, *common, tags, type, geometry, [&](Out& o) {
      WriteSizeCommonString(o, *size);
      WriteShortArray(o, integers);
      WriteDisplaySwitches(o, *size);
      trailing(o);
    });
    return out.Result();
  });
}

// The trailing fields for dimension kinds that have none.
void NoFields(Out&) {}

// A piece with no element header of its own.
template <typename Record>
int WritePiece(QrdHandle handle, const Record* record, auto&& fields) {
  // Neither header nor tags; fields receives the record once it has been checked.
  if (record == nullptr || !Acceptable(*record)) return Refused(handle);
  return Guarded(handle, [&] {
    Out out(handle);
    fields(out, *record);
    return out.Result();
  });
}

// The head of a hatch or defined symbol: header, empty geometry, fields, no tags.
template <typename Record>
int WriteHead(QrdHandle handle, const QrdElementCommon* common, uint8_t type, const Record* record,
              auto&& fields) {
  if (common == nullptr || record == nullptr) return Refused(handle);
  return Guarded(handle, [&] {
    Out out(handle);
    WriteHeader(out, *common, type);
    WriteGeometryBlock(out, {});
    fields(out, *record);
    return out.Result();
  });
}

}  // namespace

// The header every element starts with. The trailing field comes right after the arrows, and a
// scale without text is written as "1/1".
void WriteHeader(Out& out, const QrdElementCommon& common, uint8_t type) {
  out.Byte(type);
  out.Short(common.attr.page);
  out.Short(common.attr.layer);
  out.Short(common.attr.colour);
  out.Short(common.attr.line_type);
  out.Short(common.attr.line_width);
  WriteArrow(out, common.start_arrow);
  WriteArrow(out, common.end_arrow);
  out.Short(common.trailing);
  out.String(TextOr(common.scale.text, "1/1"));
  out.Double(common.scale.value1);
  out.Double(common.scale.value2);
  out.Short(common.image_in);
  out.Long(common.protect);
}

void WriteTags(Out& out, const QrdTagList* tags) {
  // A null list writes a zero count and nothing else. Example: entries named "A", "" and "B" give
  // a count of 2, and only A and B follow.
  if (tags == nullptr) {
    out.Short(0);
    return;
  }
  // Only named entries are written, and only they are counted.
  const auto named = [](const QrdTag& tag) { return !tag.name.empty(); };
  out.Count(static_cast<std::size_t>(std::count_if(tags->entries.begin(), tags->entries.end(), named)));
  for (const QrdTag& tag : tags->entries) {
    if (!named(tag)) continue;
    out.String(tag.name);
    out.Short(tag.type);
    WriteTagValue(out, tag);
  }
}

// The text style in file order. Between the font and the text come an empty string and a 0 that no
// field supplies, and a style without a font gets the standard vector font.
void WriteSizeText(Out& out, const QrdTextStyle& s) {
  out.Double(s.height);
  out.Double(s.width);
  out.Double(s.spacing);
  out.Angle(s.char_angle);
  out.Angle(s.second_angle);
  out.Double(s.pitch);
  out.Long(s.value_a);
  out.Short(s.value_b);
  out.Double(s.value_c);
  out.Double(s.value_d);
  out.Long(s.value_e);
  out.Long(s.second_point_flag);
  out.String(TextOr(s.font, kQrdStandardVectorFont));
  out.String("");
  out.Long(0);
  out.String(s.text);
}

}  // namespace wrqrd

using namespace wrqrd;

// Writes only the header, with no geometry, own fields or tags after it.
int ElementCommonWriteHandle(QrdHandle handle, const QrdElementCommon* common, uint8_t type) {
  if (common == nullptr) return Refused(handle);
  Out out(handle);
  WriteHeader(out, *common, type);
  return out.Result();
}

// With null tags, only the zero count is written.
int TagWriteHandle(QrdHandle handle, const QrdTagList* tags) {
  Out out(handle);
  WriteTags(out, tags);
  return out.Result();
}

// Takes effect for every tag written afterwards, on every handle; returns the value given.
int SetTagWriteSwitch(int value) {
  g_tag_write_switch = value;
  return value;
}

int SizeCommonStringWriteHandle(QrdHandle handle, const QrdSizeCommon* size_common) {
  return WritePiece(handle, size_common, WriteSizeCommonString);
}

int SizeCommonDispSwWriteHandle(QrdHandle handle, const QrdSizeCommon* size_common) {
  return WritePiece(handle, size_common, WriteDisplaySwitches);
}

int LineWriteHandle(QrdHandle h, const QrdElementCommon* c, const QrdTagList* t, const QrdLine* r) { return WriteOne(h, c, t, r); }
int CircleWriteHandle(QrdHandle h, const QrdElementCommon* c, const QrdTagList* t, const QrdCircle* r) { return WriteOne(h, c, t, r); }
int ArcWriteHandle(QrdHandle h, const QrdElementCommon* c, const QrdTagList* t, const QrdArc* r) { return WriteOne(h, c, t, r); }
int EllipseWriteHandle(QrdHandle h, const QrdElementCommon* c, const QrdTagList* t, const QrdEllipse* r) { return WriteOne(h, c, t, r); }
int EllArcWriteHandle(QrdHandle h, const QrdElementCommon* c, const QrdTagList* t, const QrdEllArc* r) { return WriteOne(h, c, t, r); }
int StringWriteHandle(QrdHandle h, const QrdElementCommon* c, const QrdTagList* t, const QrdString* r) { return WriteOne(h, c, t, r); }
int MarkWriteHandle(QrdHandle h, const QrdElementCommon* c, const QrdTagList* t, const QrdMark* r) { return WriteOne(h, c, t, r); }
int PolylineWriteHandle(QrdHandle h, const QrdElementCommon* c, const QrdTagList* t, const QrdPolyline* r) { return WriteOne(h, c, t, r); }
int PolygonWriteHandle(QrdHandle h, const QrdElementCommon* c, const QrdTagList* t, const QrdPolygon* r) { return WriteOne(h, c, t, r); }
int BezierSplineWriteHandle(QrdHandle h, const QrdElementCommon* c, const QrdTagList* t, const QrdBezierSpline* r) { return WriteOne(h, c, t, r); }
int ClothoidWriteHandle(QrdHandle h, const QrdElementCommon* c, const QrdTagList* t, const QrdClothoid* r) { return WriteOne(h, c, t, r); }
int RefDrawWriteHandle(QrdHandle h, const QrdElementCommon* c, const QrdTagList* t, const QrdRefDraw* r) { return WriteOne(h, c, t, r); }
int RefPartsWriteHandle(QrdHandle h, const QrdElementCommon* c, const QrdTagList* t, const QrdRefParts* r) { return WriteOne(h, c, t, r); }
int GroupWriteHandle(QrdHandle h, const QrdElementCommon* c, const QrdTagList* t, const QrdGroup* r) { return WriteOne(h, c, t, r); }
int SolidWriteHandle(QrdHandle h, const QrdElementCommon* c, const QrdTagList* t, const QrdSolid* r) { return WriteOne(h, c, t, r); }
int SymbolWriteHandle(QrdHandle h, const QrdElementCommon* c, const QrdTagList* t, const QrdSymbol* r) { return WriteOne(h, c, t, r); }
int ExtentWriteHandle(QrdHandle h, const QrdElementCommon* c, const QrdTagList* t, const QrdExtent* r) { return WriteOne(h, c, t, r); }
int BalloonWriteHandle(QrdHandle h, const QrdElementCommon* c, const QrdTagList* t, const QrdBalloon* r) { return WriteOne(h, c, t, r); }

int SizeStnddWriteHandle(QrdHandle h, const QrdElementCommon* c, const QrdSizeCommon* s, const QrdTagList* t, const QrdSizeStndd* r) {
  // r is checked here because its fields are read to build WriteDimension's arguments before
  // WriteDimension can check it. The same holds for each dimension writer below.
  if (r == nullptr) return Refused(h);
  return WriteDimension(h, c, s, t, r, kSizeStndd, {r->length}, std::array<int32_t, 4>{r->j1, r->j2, r->j3, r->j4}, [&](Out& o) {
    // The trailing fields of a standard dimension: angle_a, s, then each value.
    o.Angle(r->angle_a);
    o.Short(r->s);
    for (double v : r->values) o.Double(v);
  });
}

int SizeAngleWriteHandle(QrdHandle h, const QrdElementCommon* c, const QrdSizeCommon* s, const QrdTagList* t, const QrdSizeAngle* r) {
  if (r == nullptr) return Refused(h);
  return WriteDimension(h, c, s, t, r, kSizeAngle, {}, r->integers, [&](Out& o) {
    for (double v : r->values) o.Double(v);
  });
}

int SizeArcWriteHandle(QrdHandle h, const QrdElementCommon* c, const QrdSizeCommon* s, const QrdTagList* t, const QrdSizeArc* r) {
  if (r == nullptr) return Refused(h);
  return WriteDimension(h, c, s, t, r, kSizeArc, {r->length}, r->integers, [&](Out& o) {
    for (double v : r->values) o.Double(v);
  });
}

int SizeRadWriteHandle(QrdHandle h, const QrdElementCommon* c, const QrdSizeCommon* s, const QrdTagList* t, const QrdSizeRad* r) {
  if (r == nullptr) return Refused(h);
  return WriteDimension(h, c, s, t, r, kSizeRad, {}, r->integers, NoFields);
}

int SizeDiameterWriteHandle(QrdHandle h, const QrdElementCommon* c, const QrdSizeCommon* s, const QrdTagList* t, const QrdSizeDiameter* r) {
  if (r == nullptr) return Refused(h);
  return WriteDimension(h, c, s, t, r, kSizeDiameter, {}, r->integers, NoFields);
}

int SizeSlopeWriteHandle(QrdHandle h, const QrdElementCommon* c, const QrdSizeCommon* s, const QrdTagList* t, const QrdSizeSlope* r) {
  if (r == nullptr) return Refused(h);
  return WriteDimension(h, c, s, t, r, kSizeSlope, {}, r->integers, NoFields);
}

int SizeAllWriteHandle(QrdHandle h, const QrdElementCommon* c, const QrdSizeCommon* s, const QrdTagList* t, const QrdSizeAll* r) {
  if (r == nullptr) return Refused(h);
  // j1 to j3 form the integer list; the trailing fields are angle_a and the values.
  return WriteDimension(h, c, s, t, r, kSizeAll, {r->length}, std::array<int32_t, 3>{r->j1, r->j2, r->j3}, [&](Out& o) {
    o.Angle(r->angle_a);
    for (double v : r->values) o.Double(v);
  });
}

int SizePointWriteHandle(QrdHandle h, const QrdElementCommon* c, const QrdSizeCommon* s, const QrdTagList* t, const QrdSizePoint* r) {
  if (r == nullptr) return Refused(h);
  return WriteDimension(h, c, s, t, r, kSizePoint, {r->length}, std::array<int32_t, 2>{r->j1, r->j2}, NoFields);
}

int SizeOrdinateWriteHandle(QrdHandle h, const QrdElementCommon* c, const QrdSizeCommon* s, const QrdTagList* t, const QrdSizeOrdinate* r) {
  if (r == nullptr) return Refused(h);
  return WriteDimension(h, c, s, t, r, kSizeOrdinate, {}, r->integers, NoFields);
}

int LeaderWriteHandle(QrdHandle h, const QrdElementCommon* c, const QrdSizeCommon* s, const QrdTagList* t, const QrdLeader* r) {
  if (r == nullptr) return Refused(h);
  return Guarded(h, [&] {
    // A copy with last appended: a record with 4 points holds 2 integers, and 3 are written.
    std::vector<int32_t> integers = r->integers;
    integers.push_back(r->last);
    return WriteDimension(h, c, s, t, r, kLeader, {}, integers, NoFields);
  });
}

int HatchWriteTopHandle(QrdHandle h, const QrdElementCommon* c, const QrdHatch* r) {
  // Header, empty geometry and the hatch's fields, with no tags; HatchWriteBottomHandle writes the
  // tag list on its own.
  return WriteHead(h, c, kHatch, r, [](Out& o, const QrdHatch& x) {
    o.Short(x.s);
    o.Double(x.d);
    o.Angle(x.angle);
    o.Double(x.pair.a);
    o.Double(x.pair.b);
    o.Long(x.l);
  });
}

int HatchUserTopWriteHandle(QrdHandle h, const QrdElementCommon* c, const QrdHatchUser* r) {
  return WriteHead(h, c, kHatch, r, [](Out& o, const QrdHatchUser& x) {
    o.Short(x.s);
    // A single count, then each line's value, angle, values and shorts.
    o.Count(x.lines.size());
    for (const QrdHatchUserLine& line : x.lines) {
      o.Double(line.value);
      o.Angle(line.angle);
      for (double v : line.values) o.Double(v);
      for (int16_t v : line.shorts) o.Short(v);
    }
  });
}

int HatchSolidTopWriteHandle(QrdHandle h, const QrdElementCommon* c, const QrdHatchSolid* r) {
  // Written with the solid's type byte, not the hatch's.
  return WriteHead(h, c, kSolid, r, [](Out& o, const QrdHatchSolid& x) {
    o.Long(x.l1);
    o.Short(x.s);
    o.Long(x.l2);
  });
}

int HatchOutSideTopWriteHandle(QrdHandle h, const QrdElementCommon* c, const QrdHatchOutSide* r) {
  return WriteHead(h, c, kHatchOutSide, r, [](Out& o, const QrdHatchOutSide& x) {
    o.String(x.name);
    o.Angle(x.angle1);
    o.Angle(x.angle2);
    o.Double(x.value);
  });
}

int HatchPatternTopWriteHandle(QrdHandle h, const QrdElementCommon* c, const QrdHatchPattern* r) {
  return WriteHead(h, c, kHatchPattern, r, [](Out& o, const QrdHatchPattern& x) {
    for (double v : x.values) o.Double(v);
    for (double v : x.angles) o.Angle(v);
    o.String(x.name);
    o.Double(x.value1);
    o.Double(x.value2);
    o.Long(x.l);
  });
}

int DefinedSymbolTopWriteHandle(QrdHandle h, const QrdElementCommon* c, const int32_t* value) {
  // The single int32 is the whole record and the only field written.
  return WriteHead(h, c, kDefinedSymbol, value, [](Out& o, int32_t v) { o.Long(v); });
}

// Only a tag list, the part WriteHead leaves out.
int HatchWriteBottomHandle(QrdHandle h, const QrdTagList* t) { return TagWriteHandle(h, t); }

int HatchFrameTopWriteHandle(QrdHandle h, const int32_t* value) {
  return WritePiece(h, value, [](Out& o, int32_t v) { o.Long(v); });
}

int HatchFrameBottomWriteHandle(QrdHandle h, const QrdHatchFrame* r) {
  return WritePiece(h, r, [](Out& o, const QrdHatchFrame& x) {
    // A single count, then a short and a long for each index; Acceptable made the two lists the
    // same length.
    o.Count(x.shorts.size());
    for (std::size_t i = 0; i < x.shorts.size(); ++i) {
      o.Short(x.shorts[i]);
      o.Long(x.longs[i]);
    }
  });
}

int DefinedSymbolBottomWriteHandle(QrdHandle h, const QrdTagList* t, const QrdDefinedSymbol* r) {
  // The tags are written inside this piece, after the fields, which include the angle in degrees.
  return WritePiece(h, r, [t](Out& o, const QrdDefinedSymbol& x) {
    o.Long(x.a);
    o.Long(x.b);
    o.String(x.name);
    o.Double(x.d1);
    o.Double(x.d2);
    o.Double(Degrees(x.angle));
    o.Double(x.d3);
    WriteTags(o, t);
  });
}

int MultiSolidElmWriteHandle(QrdHandle h, const QrdElementCommon* c, const std::vector<QrdSolidElement>* elements) {
  // Writes the elements back to back with no count. Any element the format cannot hold fails the
  // output through PutEmbedded.
  if (c == nullptr || elements == nullptr) return Refused(h);
  return Guarded(h, [&] {
    Out out(h);
    PutElements(out, *c, *elements);
    return out.Result();
  });
}

// Writes a solid's body with no header, geometry or tags.
int OnlySolidWriteHandle(QrdHandle h, const QrdElementCommon* c, const QrdSolid* r) {
  if (c == nullptr || r == nullptr) return Refused(h);
  return Guarded(h, [&] {
    Out out(h);
    PutSolidBody(out, *c, *r);
    return out.Result();
  });
}
