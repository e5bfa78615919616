/*
 * Writes the CBrel_Inf record layout out as a table of fields, each with a name, a way to reach
 * the member in any record, a default and the oldest schema that reads it. The stored-record,
 * default, older-schema and refused-load tests are all driven from that one table. The remaining
 * tests cover the drawable size computed from paper and margins, CCalArea's fixed record, and
 * CAveArea's growth, removal, polygon search and load. Table order is the stored order, so any
 * change to the record layout needs a matching change to RecordLayout.
 */
#include "main/model/project_record.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "main/model/geometry.h"
#include "main/model/tests/model_test_support.h"

namespace {

// ---- the project record's layout, written out from the record table ----

using FieldRef = std::variant<int*, std::int16_t*, double*, float*, brel::Cp932String*>;

// One row of the layout table.
struct Field {
  std::string name;
  // Returns a pointer into whichever record it is given, so the same table reads and writes
  // members of the record under test and of a scratch record.
  std::function<FieldRef(CBrel_Inf&)> ref;
  // Numbers are compared after a cast to the member's own type.
  double defaultValue;  // texts default to empty
  int minSchema = 0;    // loaded only under this schema or above
};

// Appends a field with minSchema 0. Rows that need a higher schema change fields.back() right
// after.
#define MEMBER(name, expr, def) fields.push_back({name, [](CBrel_Inf& r) -> FieldRef { return &r.expr; }, def})

std::vector<Field> RecordLayout() {
  std::vector<Field> fields;
  MEMBER("wave model", m_nWaveModel, 0);
  MEMBER("superposition order", m_nSuperposeOrder, 0);
  // Read only under schema 3 or above.
  fields.back().minSchema = 3;
  MEMBER("magnetic north", m_dMagneticNorth, 0);
  MEMBER("wave height", m_dWaveHeight, 0);
  MEMBER("wave period", m_dWavePeriod, 0);
  MEMBER("design tide", m_dDesignTide, 0);
  MEMBER("breaking ground height", m_dBreakGroundHeight, 0);
  MEMBER("deepest ground height", m_dDeepGroundHeight, 0);
  MEMBER("compass text", m_strCompass, 0);
  MEMBER("direction convention", m_nDirectionMode, 0);
  MEMBER("incident direction", m_dDirection, 0);
  MEMBER("area rotation", m_dAreaRotation, 270.0);
  MEMBER("concentration parameter", m_dSmax, 0);
  MEMBER("right spread", m_dSpreadRight, 90.0);
  MEMBER("left spread", m_dSpreadLeft, 90.0);
  MEMBER("direction divisions", m_nDirectionDivisions, 20);
  MEMBER("height divisions", m_nHeightDivisions, 100);
  MEMBER("period divisions", m_nPeriodDivisions, 5);
  // Read only under schema 2 or above.
  fields.back().minSchema = 2;
  MEMBER("edge-column switch", m_nEdgeColumnLand, 0);
  MEMBER("repetitions", m_nRepetitions, 0);
  MEMBER("time-step index", m_nTimeStepIndex, 0);
  MEMBER("full reflection", m_nFullReflection, 0);
  MEMBER("remarks", m_strRemarks, 0);
  MEMBER("paper size", m_nPaperSize, 3);
  MEMBER("orientation", m_nOrientation, 0);
  MEMBER("top margin", m_nMarginTop, 10);
  MEMBER("bottom margin", m_nMarginBottom, 10);
  MEMBER("right margin", m_nMarginRight, 10);
  MEMBER("left margin", m_nMarginLeft, 10);
  MEMBER("drawable height", m_nDrawHeight, 267);
  MEMBER("drawable width", m_nDrawWidth, 400);
  MEMBER("centre X", m_dCenterX, 0);
  MEMBER("centre Y", m_dCenterY, 0);
  MEMBER("scale", m_nScale, 500);
  MEMBER("rotation", m_dRotation, 0);
  MEMBER("saved rotation", m_dSavedRotation, 99999999.999);
  MEMBER("show file name", m_nShowFileName, 1);
  MEMBER("show reflectivity", m_nShowReflectivity, 1);
  MEMBER("depth contours", m_nDepthContour, 1);
  MEMBER("depth contour values", m_nDepthContourValue, 1);
  MEMBER("area grid", m_nAreaGrid, 0);
  MEMBER("land fill", m_nLandFill, 0);
  MEMBER("land colour", m_nLandColor, 2);
  MEMBER("mouse tolerance", m_nMouseTolerance, 5);
  MEMBER("tablet tolerance", m_dTabletTolerance, 1.0);
  MEMBER("value kind", m_nValueKind, 0);
  MEMBER("result drawings", m_nResultDrawing, 0);
  MEMBER("colour contour", m_nColorContour, 0);
  MEMBER("colour count", m_nColorCount, 0);
  MEMBER("contour line colour", m_nContourLineColor, 0);
  MEMBER("depth-check contour", m_nCheckContour, 0);
  MEMBER("depth-check digital map", m_nCheckDigitalMap, 0);
  MEMBER("average text size", m_dAverageTextSize, 2.5);
  MEMBER("contour text size", m_dContourTextSize, 2.5);
  MEMBER("map text size", m_dMapTextSize, 2.5);
  MEMBER("averaging method", m_nAverageMethod, 1);
  MEMBER("north arrow x", m_ptNorthArrow.x, 99999999.999);
  MEMBER("north arrow y", m_ptNorthArrow.y, 99999999.999);
  MEMBER("incident mark x", m_ptIncidentInfo.x, 99999999.999);
  MEMBER("incident mark y", m_ptIncidentInfo.y, 99999999.999);
  // Reflectivity k defaults to k * 0.1. The expected value is computed the same way, so no
  // rounding gap appears.
  for (int k = 0; k < 10; ++k)
    fields.push_back({"reflectivity " + std::to_string(k),
                      [k](CBrel_Inf& r) -> FieldRef { return &r.m_dReflectivity[k]; }, k * 0.1});
  // The first ten line styles default to 1 through 10, the remaining seven to 0.
  for (int k = 0; k < 17; ++k)
    fields.push_back({"line style " + std::to_string(k),
                      [k](CBrel_Inf& r) -> FieldRef { return &r.m_nLineStyle[k]; }, k < 10 ? k + 1.0 : 0.0});
  MEMBER("legend entry count", m_nLegendCount, 0);
  const double colours[4] = {10, 11, 4, 5};
  for (int k = 0; k < 4; ++k)
    fields.push_back({"contour colour " + std::to_string(k),
                      [k](CBrel_Inf& r) -> FieldRef { return &r.m_nContourColor[k]; }, colours[k]});
  MEMBER("depth map base x", m_ptDepthMapBase.x, 99999000.0);
  MEMBER("depth map base y", m_ptDepthMapBase.y, 99999000.0);
  MEMBER("depth map row spacing", m_dDepthMapRowStep, -1.0);
  MEMBER("depth map column spacing", m_dDepthMapColStep, -1.0);
  MEMBER("result map base x", m_ptResultMapBase.x, 99999000.0);
  MEMBER("result map base y", m_ptResultMapBase.y, 99999000.0);
  MEMBER("result map row spacing", m_dResultMapRowStep, -1.0);
  MEMBER("result map column spacing", m_dResultMapColStep, -1.0);
  MEMBER("computation state", m_nCalcState, 0);
  return fields;
}

#undef MEMBER

// A value for field k that no other field has. Field 17, the period divisions,
// must stay within the 0..30 a load accepts; every other value is 1000 or more.
double DistinctValue(std::size_t k) {
  // Other fields give distinct numbers, for example 1002 for field 2 and 1003.5 for field 3.
  // Integer fields drop the .5 through the same cast on both sides of a comparison, so 1003.5 is
  // expected as 1003.
  if (k == 17) return 17.0;
  return 1000.0 + static_cast<double>(k) + (k % 2 ? 0.5 : 0.0);
}
// The two text fields are 8, the compass, and 22, the remarks, giving "text 8" and "text 22".
std::string DistinctText(std::size_t k) { return "text " + std::to_string(k); }

// A text field takes the text; every other field takes v cast to its member type.
void SetField(CBrel_Inf& r, const Field& f, double v, const std::string& text) {
  std::visit(
      [&](auto* p) {
        using T = std::remove_pointer_t<decltype(p)>;
        if constexpr (std::is_same_v<T, brel::Cp932String>)
          *p = brel::Cp932String::FromBytes(text);
        else
          *p = static_cast<T>(v);
      },
      f.ref(r));
}

// Writes a field into a hand-built stream with its own width.
void WriteField(CArchive& ar, CBrel_Inf& scratch, const Field& f, double v, const std::string& text) {
  std::visit(
      [&](auto* p) {
        using T = std::remove_pointer_t<decltype(p)>;
        if constexpr (std::is_same_v<T, brel::Cp932String>)
          ar << brel::Cp932String::FromBytes(text);
        else
          ar << static_cast<T>(v);
      },
      f.ref(scratch));
}

// Reads the next field of a stored record and checks it against (v, text).
void ExpectNextField(CArchive& in, CBrel_Inf& scratch, const Field& f, double v, const std::string& text) {
  // Each field is read at the width its member type has, so a wrong width in the record shifts
  // every later field and fails here.
  SCOPED_TRACE(f.name);
  std::visit(
      [&](auto* p) {
        using T = std::remove_pointer_t<decltype(p)>;
        if constexpr (std::is_same_v<T, brel::Cp932String>)
          EXPECT_EQ(ReadField<brel::Cp932String>(in).bytes(), text);
        else
          EXPECT_EQ(ReadField<T>(in), static_cast<T>(v));
      },
      f.ref(scratch));
}

// Checks the member of a loaded record against (v, text).
void ExpectMember(CBrel_Inf& r, const Field& f, double v, const std::string& text) {
  SCOPED_TRACE(f.name);
  std::visit(
      [&](auto* p) {
        using T = std::remove_pointer_t<decltype(p)>;
        if constexpr (std::is_same_v<T, brel::Cp932String>)
          EXPECT_EQ(p->bytes(), text);
        else
          EXPECT_EQ(*p, static_cast<T>(v));
      },
      f.ref(r));
}

// A record whose every member differs from its default and from every other member.
CBrel_Inf DistinctRecord() {
  CBrel_Inf r;
  const std::vector<Field> layout = RecordLayout();
  for (std::size_t k = 0; k < layout.size(); ++k) SetField(r, layout[k], DistinctValue(k), DistinctText(k));
  return r;
}

TEST(ProjectRecord, StoresEveryMemberInTableOrderWithItsWidth) {
  CBrel_Inf r = DistinctRecord();
  // Stored output is compared field by field against the table rather than against a byte string.
  const std::string bytes = Stored(r);
  const std::vector<Field> layout = RecordLayout();
  CArchive in = CArchive::ForLoading(bytes);
  CBrel_Inf scratch;
  for (std::size_t k = 0; k < layout.size(); ++k)
    ExpectNextField(in, scratch, layout[k], DistinctValue(k), DistinctText(k));
  EXPECT_EQ(in.Remaining(), 0u);
  // 536 bytes plus the two texts with their one-byte prefixes.
  EXPECT_EQ(bytes.size(), 536u + 1 + DistinctText(8).size() + 1 + DistinctText(22).size());
}

TEST(ProjectRecord, FreshRecordStoresAndReloadsEveryDefault) {
  CBrel_Inf fresh;
  const std::string bytes = Stored(fresh);
  EXPECT_EQ(bytes.size(), 538u);  // 536 + two empty texts
  const std::vector<Field> layout = RecordLayout();
  CArchive in = CArchive::ForLoading(bytes);
  CBrel_Inf scratch;
  for (const Field& f : layout) ExpectNextField(in, scratch, f, f.defaultValue, "");

  // Loading over a record with distinct values shows that the load writes every default, rather
  // than leaving old values in place.
  CBrel_Inf loaded = DistinctRecord();
  LoadFrom(loaded, bytes);
  for (const Field& f : layout) ExpectMember(loaded, f, f.defaultValue, "");
}

TEST(ProjectRecord, OlderSchemasReadFewerMembers) {
  const std::vector<Field> layout = RecordLayout();
  for (int schema : {0, 1, 2, 3}) {
    SCOPED_TRACE(schema);
    // A stream as a writer of that schema made it.
    CArchive ar = CArchive::ForStoring();
    CBrel_Inf scratch;
    for (std::size_t k = 0; k < layout.size(); ++k)
      if (layout[k].minSchema <= schema) WriteField(ar, scratch, layout[k], DistinctValue(k), DistinctText(k));

    CBrel_Inf loaded;  // members the stream lacks keep these values
    loaded.m_nSuperposeOrder = 1;
    loaded.m_nPeriodDivisions = 7;
    LoadUnderSchema(loaded, ar.Bytes(), schema);
    for (std::size_t k = 0; k < layout.size(); ++k) {
      const Field& f = layout[k];
      if (f.minSchema > schema) continue;
      // Under schema 0 the time-step index is expected as 0, although the stream carries 1020 for
      // it.
      if (f.name == "time-step index" && schema == 0)
        ExpectMember(loaded, f, 0, "");
      else
        ExpectMember(loaded, f, DistinctValue(k), DistinctText(k));
    }
    // DistinctValue(1) is 1001.5, which the cast turns into 1001. Below schema 3 the preset 1 is
    // kept.
    EXPECT_EQ(loaded.m_nSuperposeOrder, schema > 2 ? static_cast<int>(DistinctValue(1)) : 1);
    // DistinctValue(17) is 17 for schemas 2 and 3. Below that, the preset 7 is kept.
    EXPECT_EQ(loaded.m_nPeriodDivisions, schema > 1 ? static_cast<int>(DistinctValue(17)) : 7);
  }
}

TEST(ProjectRecord, RefusedLoadLeavesTheRecordAsItWas) {
  CBrel_Inf source = DistinctRecord();
  const std::string bytes = Stored(source);
  struct Case {
    const char* what;
    std::string bytes;
    int schema;
  };
  // Every case must raise ArchiveError, whether the fault is the schema number, missing bytes or a
  // value out of range.
  const Case cases[] = {
      {"unknown newer schema", bytes, 4},
      {"negative schema", bytes, -1},
      {"record cut before its last member", bytes.substr(0, bytes.size() - 1), 3},
      {"text length past the end", bytes.substr(0, 60), 3},
      // Used to be taken: the spectrum split then looped over two billion parts.
      {"period divisions above 30", [&] {
         CBrel_Inf damaged = source;
         damaged.m_nPeriodDivisions = 2000000000;
         return Stored(damaged);
       }(), 3},
      {"negative period divisions", [&] {
         CBrel_Inf damaged = source;
         damaged.m_nPeriodDivisions = -1;
         return Stored(damaged);
       }(), 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CBrel_Inf target;
    CBrel_Inf fresh;
    CArchive in = CArchive::ForLoading(c.bytes);
    EXPECT_THROW(target.Serialize(in, c.schema), ArchiveError);
    // Comparing stored bytes with a fresh record catches any member changed before the throw.
    EXPECT_EQ(Stored(target), Stored(fresh));
  }
}

TEST(ProjectRecord, DrawableSizeFollowsPaperOrientationAndMargins) {
  struct Case {
    const char* what;
    int paper, orientation, top, bottom, right, left;
    int width, height;  // expected
  };
  // Going by the standard paper sizes, the width is the long side less both side margins in
  // landscape. The height is the short side less the top and bottom margins and a further 10: A3
  // gives 420 − 20 = 400 and 297 − 20 − 10 = 267, A0 gives 841 − 10 = 831. A result below zero
  // becomes 0, as with B5's 257 − 300.
  const Case cases[] = {
      {"A3 landscape, margins 10", 3, 0, 10, 10, 10, 10, 400, 267},
      {"A4 portrait, margins 10", 4, 1, 10, 10, 10, 10, 190, 267},
      {"any non-zero orientation is portrait", 4, 7, 10, 10, 10, 10, 190, 267},
      {"A0 landscape, no margins", 0, 0, 0, 0, 0, 0, 1189, 831},
      {"B5 with side margins of 150", 10, 0, 10, 10, 150, 150, 0, 152},
      {"margins larger than the paper", 5, 0, 100, 100, 200, 200, 0, 0},
      {"paper outside the table keeps the size", 11, 0, 10, 10, 10, 10, 123, 45},
      {"negative paper keeps the size", -1, 0, 10, 10, 10, 10, 123, 45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CBrel_Inf r;
    r.m_nPaperSize = c.paper;
    r.m_nOrientation = c.orientation;
    r.m_nMarginTop = c.top;
    r.m_nMarginBottom = c.bottom;
    r.m_nMarginRight = c.right;
    r.m_nMarginLeft = c.left;
    r.m_nDrawWidth = 123;
    r.m_nDrawHeight = 45;
    // Sizes are preset to 123 and 45 so that the cases with paper outside the table can show they
    // are left alone.
    r.UpdateDrawableSize();
    EXPECT_EQ(r.m_nDrawWidth, c.width);
    EXPECT_EQ(r.m_nDrawHeight, c.height);
  }
  // Outside the table a negative size left from elsewhere still becomes 0.
  CBrel_Inf r;
  r.m_nPaperSize = 20;
  // Only the negative width is clamped; the height of 7 stays as it was.
  r.m_nDrawWidth = -5;
  r.m_nDrawHeight = 7;
  r.UpdateDrawableSize();
  EXPECT_EQ(r.m_nDrawWidth, 0);
  EXPECT_EQ(r.m_nDrawHeight, 7);
}

// ---- computation area ----

TEST(CalArea, RecordIsOriginPitchAndTwoCounts) {
  CCalArea area;
  area.SetOrigin(1.5, -2.0);
  area.SetPitch(0.25);
  area.SetCountX(7);
  area.SetCountY(9);
  const std::string bytes = Stored(area);
  // Three doubles and two 32-bit counts: 24 + 8 = 32 bytes.
  ASSERT_EQ(bytes.size(), 32u);
  CArchive in = CArchive::ForLoading(bytes);
  EXPECT_EQ(ReadField<double>(in), 1.5);
  EXPECT_EQ(ReadField<double>(in), -2.0);
  EXPECT_EQ(ReadField<double>(in), 0.25);
  EXPECT_EQ(ReadField<std::int32_t>(in), 7);
  EXPECT_EQ(ReadField<std::int32_t>(in), 9);

  CCalArea loaded;
  LoadFrom(loaded, bytes);
  EXPECT_EQ(loaded.GetOrigin(), CPointD(1.5, -2.0));
  EXPECT_EQ(loaded.GetPitch(), 0.25);
  EXPECT_EQ(loaded.GetCountX(), 7);
  EXPECT_EQ(loaded.GetCountY(), 9);

  // Reset gives origin (0, 0), pitch 1 and zero counts.
  loaded.Reset();
  EXPECT_EQ(loaded.GetOrigin(), CPointD(0, 0));
  EXPECT_EQ(loaded.GetPitch(), 1.0);
  EXPECT_EQ(loaded.GetCountX(), 0);
  EXPECT_EQ(loaded.GetCountY(), 0);

  // One byte short of the second count. The failed load leaves CountY, the last field, at its
  // earlier 9.
  CArchive cut = CArchive::ForLoading(bytes.substr(0, 31));
  EXPECT_THROW(area.Serialize(cut, 3), ArchiveError);
  EXPECT_EQ(area.GetCountY(), 9);
}

// ---- averaging areas ----

TEST(AveArea, AddingAreasGrowsTheArraysAndKeepsEntries) {
  CAveArea areas;
  // The arrays start at a capacity of 10.
  EXPECT_EQ(areas.GetCapacity(), 10);
  for (int k = 0; k < 11; ++k) {
    const double x = 10.0 * k;
    // AddArea returns the new entry's index. The eleventh add, at count 10, grows the capacity to
    // 20.
    EXPECT_EQ(areas.AddArea(Ring({{x, 0}, {x + 4, 0}, {x + 4, 2}})), k);
    areas.SetValue(k, k + 0.5);
  }
  EXPECT_EQ(areas.GetCapacity(), 20);
  EXPECT_EQ(areas.GetCount(), 11);
  EXPECT_EQ(areas.GetPolygonCount(), 11);
  for (int k = 0; k < 11; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(areas.GetValue(k), k + 0.5);
    // Centre of the bounding box of the triangle.
    EXPECT_EQ(areas.GetLabelPos(k), CPointD(10.0 * k + 2, 1));
  }
  // Indexes out of range give 0 and the origin instead of failing.
  EXPECT_EQ(areas.GetValue(11), 0.0);
  EXPECT_EQ(areas.GetValue(-1), 0.0);
  EXPECT_EQ(areas.GetLabelPos(11), CPointD(0, 0));
}

TEST(AveArea, PolygonListWalkAndRemoval) {
  CAveArea areas;
  areas.AddPolygon(nullptr);  // ignored
  EXPECT_EQ(areas.GetHeadPosition(), CAveArea::kNoPosition);
  for (int k = 0; k < 3; ++k) areas.AddPolygon(Ring({{0, 0}, {1.0 + k, 0}, {0, 1}}));
  std::vector<const CPointList*> walked;
  for (CAveArea::Position pos = areas.GetHeadPosition(); pos != CAveArea::kNoPosition;) walked.push_back(areas.GetNext(pos));
  ASSERT_EQ(walked.size(), 3u);
  EXPECT_EQ(walked[1]->GetAt(1), CPointD(2, 0));

  // Removal is by pointer, a null pointer changes nothing, and the remaining polygons keep their
  // order.
  areas.RemovePolygon(walked[1]);
  areas.RemovePolygon(nullptr);
  ASSERT_EQ(areas.GetPolygonCount(), 2);
  CAveArea::Position pos = areas.GetHeadPosition();
  EXPECT_EQ(areas.GetNext(pos), walked[0]);
  EXPECT_EQ(areas.GetNext(pos), walked[2]);
  EXPECT_EQ(pos, CAveArea::kNoPosition);

  // RemoveAll also brings the capacity back to its starting 10.
  areas.RemoveAll();
  EXPECT_EQ(areas.GetPolygonCount(), 0);
  EXPECT_EQ(areas.GetCapacity(), 10);
}

TEST(AveArea, RemoveAtShiftsDownAndClearsTheLast) {
  CAveArea areas;
  for (int k = 0; k < 3; ++k) {
    areas.AddArea(Ring({{0, 0}, {2.0 * k, 0}, {2.0 * k, 2}}));
    areas.SetValue(k, k + 1.0);
  }
  areas.RemoveAt(3);  // at the count: nothing
  areas.RemoveAt(-1);
  EXPECT_EQ(areas.GetCount(), 3);

  // Entries shift down: the values become 2 and 3. The label of the former entry 2, a triangle
  // spanning 0 to 4 by 0 to 2, now sits at index 1 with (2, 1).
  areas.RemoveAt(0);
  EXPECT_EQ(areas.GetCount(), 2);
  EXPECT_EQ(areas.GetValue(0), 2.0);
  EXPECT_EQ(areas.GetValue(1), 3.0);
  EXPECT_EQ(areas.GetLabelPos(1), CPointD(2, 1));

  areas.RemoveAt(1);  // the last entry
  EXPECT_EQ(areas.GetCount(), 1);
  areas.SetCount(2);  // the cleared entry reads as zero
  EXPECT_EQ(areas.GetValue(1), 0.0);
  EXPECT_EQ(areas.GetLabelPos(1), CPointD(0, 0));
}

TEST(AveArea, FindNearPolygon) {
  CAveArea areas;
  // Position 0: a closed ring of two points (3 vertices) is never found.
  auto degenerate = std::make_unique<CPointList>(CPointD(0, 0));
  degenerate->AddTail(CPointD(10, 0));
  degenerate->AddTail(CPointD(0, 0));
  areas.AddPolygon(std::move(degenerate));
  // Position 1: square 0..10; position 2: square 20..30; position 3: same edge as 2.
  areas.AddPolygon(Ring({{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
  areas.AddPolygon(Ring({{20, 0}, {30, 0}, {30, 10}, {20, 10}}));
  areas.AddPolygon(Ring({{20, 0}, {30, 0}, {30, -10}, {20, -10}}));

  struct Case {
    const char* what;
    double x, y, tolerance;
    int position;  // -1: none
  };
  // Expected positions count the degenerate ring at position 0 even though it is never returned.
  const Case cases[] = {
      // The square shares the ring's edge: the ring is passed over but counted.
      {"a degenerate ring is skipped", 5, 0.0, 0.5, 1},
      {"near the first square's right edge", 10.4, 5, 0.5, 1},
      {"beyond the tolerance", 15, 5, 0.5, -1},
      {"equal distance: the later polygon wins", 25, 0.2, 0.5, 3},
      {"past the end of an edge measures to the corner", 10.3, 10.4, 0.6, 1},
      {"the corner lies beyond the tolerance", 10.3, 10.4, 0.45, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The index starts at 99 to show the search always overwrites it: 0 when nothing is found.
    int index = 99;
    const CPointList* found = areas.FindNearPolygon(c.x, c.y, c.tolerance, index);
    if (c.position < 0) {
      EXPECT_EQ(found, nullptr);
      EXPECT_EQ(index, 0);
    } else {
      ASSERT_NE(found, nullptr);
      EXPECT_EQ(index, c.position);
    }
  }
  CAveArea empty;
  int index = 5;
  EXPECT_EQ(empty.FindNearPolygon(0, 0, 1, index), nullptr);
  EXPECT_EQ(index, 0);
}

// CAveArea stores no bytes. Its load only resizes the arrays from the current count, to the next
// multiple of 10 above it: 0 or 9 give 10, 10 gives 20, 25 gives 30.
TEST(AveArea, LoadSetsCapacityFromTheCountAndStoresNothing) {
  CAveArea areas;
  EXPECT_EQ(Stored(areas).size(), 0u);
  struct Case {
    int count, capacity;
  };
  for (const Case c : {Case{0, 10}, Case{9, 10}, Case{10, 20}, Case{25, 30}}) {
    SCOPED_TRACE(c.count);
    areas.SetCount(c.count);
    // The value set before the load reads 0 afterwards, so the load clears the arrays.
    areas.SetValue(0, 4.0);
    LoadFrom(areas, "");
    EXPECT_EQ(areas.GetCapacity(), c.capacity);
    EXPECT_EQ(areas.GetValue(0), 0.0);
    // The last slot of the capacity can be written and read once the count reaches it.
    areas.SetValue(c.capacity - 1, 1.0);  // the arrays hold the whole capacity
    areas.SetCount(c.capacity);
    EXPECT_EQ(areas.GetValue(c.capacity - 1), 1.0);
  }
  areas.SetCount(-1);
  // A negative count makes the load raise ArchiveError.
  EXPECT_THROW(LoadFrom(areas, ""), ArchiveError);
}

}  // namespace
